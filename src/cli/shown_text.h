// Text from the command line or an input line, made safe to echo in a message: nothing in it can
// reach a terminal as a control sequence. Pure.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// The text in single quotes. Valid UTF-8 is kept as it is; every control character (C0, DEL and
// the C1 range U+0080-U+009F), every byte that is not part of valid UTF-8, the backslash and the
// single quote are written as escapes: \xNN (two upper-case hexadecimal digits), \\ and \'.
std::string shown_text(std::string_view text);

}  // namespace cli
