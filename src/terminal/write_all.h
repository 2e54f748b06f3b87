// Writing a whole byte string to a descriptor: partial writes, EINTR and EAGAIN (waiting for
// POLLOUT) are handled; any other error ends the attempt.
#pragma once

#include <string_view>

namespace terminal {

// 0 when every byte went out, else the errno that stopped it.
int write_all(int fd, std::string_view bytes);

}  // namespace terminal
