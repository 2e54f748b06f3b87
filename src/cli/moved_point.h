// A typed value moved into another unit by a power of ten, done on its text: the decimal point
// moved, or after an exponent the exponent changed, so that the number reader reads exactly what
// it would read had the same quantity been typed in that unit. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The field (the text the line editor hands to the number reader) with its number multiplied by
// 10^places. The sign, the digits and the exponent are written without the blanks the reader
// passes over, and whatever follows the number (a type character, ignored text) is kept as it
// stands; the type character then applies to the number in the new unit. A field moved by 0
// places, without a digit, or with only zeros, is its own result. Otherwise nullopt for a radix
// number (&H, &O, &), which has no decimal point to move.
std::optional<std::string> moved_point(std::string_view field, int places);

}  // namespace cli
