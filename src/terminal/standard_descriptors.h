// The three standard descriptors, made valid before the program opens anything: a closed one is
// opened on /dev/null. Otherwise the first descriptor the program opens (the self-pipe, the
// terminal, the printer) would take its number and be mistaken for standard input or output.
#pragma once

namespace terminal {

// False when a closed one cannot be opened; the program must not start then.
bool make_standard_descriptors_valid();

}  // namespace terminal
