// Numbers as the program reads, keeps and shows them: read_number (the text of a typed line to
// double), to_single (into the stored single-precision form), format_number and show_number
// (the 7-digit text), power and round_down. Faults stop the program through stop_on_error.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/extended.h"
#include "console/text.h"

namespace console {

// Reads the number at the start of text (decimal with blanks skipped, sign, point, E/D exponent;
// or &H, &O, & radix), with one type character (% & # !) after it. A text without a number gives
// 0. Stops with "Overflow" (6) when the value is too large for a double, and with
// "Type mismatch" (13) for a % or & after a number that is not an integer of that size.
double read_number(std::string_view text);

// What read_number passes over: blanks, tabs and line feeds before a number, and carriage
// returns too inside a decimal one.
constexpr bool skipped_before_number(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n';
}
constexpr bool skipped_in_decimal(char ch) {
  return skipped_before_number(ch) || ch == '\r';
}

// Rounds to the nearest single, ties to even; a magnitude of 2^128 - 2^103 or more stops with
// "Overflow" (6). The Extended form first tests the sticky flags of the step (check_arithmetic).
float to_single(double value);
float to_single(Extended value);

// The text of a single: a sign position (blank or "-") and at most 7 significant digits in the
// fixed form (no zero before the point) or the exponent form (1.234568E+07). No blank after it.
Text format_number(float value);

// Prints format_number(value) and one blank as one item, without a line end.
void show_number(Console& c, float value);

// base raised to exponent, in extended precision. For the exponent 2 this is base * base, one
// rounding. A negative base with a non-integral exponent, or a zero base with a negative one,
// stops with "Illegal function call"; a result beyond the extended range with "Overflow".
Extended power(Extended base, int exponent);

// The greatest integer not above x, exact, in extended precision.
Extended round_down(Extended x);

}  // namespace console
