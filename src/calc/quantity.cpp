#include "calc/quantity.h"

#include <string>

#include "console/colours.h"
#include "console/keyboard.h"
#include "console/line_entry.h"
#include "console/number.h"
#include "console/text_output.h"

namespace calc {

using console::Console;
using console::Extended;
using console::Text;
using console::text_equals;
using console::colour::kBlack;
using console::colour::kCyan;
using console::colour::kLightGrey;

namespace {

// Statement lines of one entry, counted from its value-entry line: the stop reports name the
// entry line itself for the faults of reading and storing the typed value.
constexpr int kPromptOffset = -8;
constexpr int kLetterOffset = -6;
constexpr int kLabelOffset = -1;
constexpr int kRangeOffset = 1;
constexpr int kNameOffset = 2;
constexpr int kConvertOffset = 3;

bool is_letter_of(const Text& key, const Unit& unit) {
  return text_equals(key, console::char_text(unit.upper)) || text_equals(key, console::char_text(unit.lower));
}

// The two UTF-8 spellings of micro a symbol may start with instead of its u.
constexpr std::string_view kMicroSign = "\xC2\xB5";  // U+00B5
constexpr std::string_view kGreekMu = "\xCE\xBC";    // U+03BC

char lower_ascii(char ch) {
  return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// The symbol with a leading micro sign or mu spelled as u.
std::string micro_as_u(std::string_view text) {
  for (std::string_view micro : {kMicroSign, kGreekMu}) {
    if (text.substr(0, micro.size()) == micro) return "u" + std::string(text.substr(micro.size()));
  }
  return std::string(text);
}

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

const Quantity& quantity(QuantityKind kind) {
  for (const Quantity& q : kQuantities) {
    if (q.kind == kind) return q;
  }
  return kQuantities[0];
}

std::optional<UnitOf> unit_for_symbol(std::string_view text) {
  const std::string symbol = micro_as_u(text);
  for (const Quantity& q : kQuantities) {
    for (const Unit* u : {&q.named, &q.other}) {
      if (equal_ignoring_case(symbol, u->symbol)) return UnitOf{&q, u};
    }
  }
  return std::nullopt;
}

float stored_value(std::string_view field) {
  return console::to_single(console::read_number(field));
}

bool in_range(float value, const Unit& unit) {
  const Extended v(value);
  return !(v < Extended(unit.lowest)) && !(v > Extended(unit.highest));
}

float to_base_unit(float value, const Unit& unit) {
  const Extended v(value);
  const Extended factor(unit.factor);
  console::clear_arithmetic_flags();
  return console::to_single(unit.multiply ? v * factor : v / factor);
}

float enter_quantity(Console& c, QuantityKind kind, int prompt_row, int entry_line) {
  const Quantity& q = quantity(kind);
  const int entry_row = prompt_row + 1;

  console::statement(c, entry_line + kPromptOffset);
  console::set_colours(c, kCyan, kBlack);
  console::move_cursor(c, prompt_row, 3);
  console::print_text(c, q.unit_prompt, false);

  // Every key but the kind's four letters is dropped without a trace.
  Text letter;
  for (;;) {
    console::statement(c, entry_line + kLetterOffset);
    console::assign_text(letter, console::poll_key(c));
    if (is_letter_of(letter, q.named) || is_letter_of(letter, q.other)) break;
    if (letter.empty()) console::wait_for_key(c);
  }
  const Unit& unit = is_letter_of(letter, q.named) ? q.named : q.other;

  float value = 0;
  for (;;) {
    console::statement(c, entry_line + kLabelOffset);
    console::move_cursor(c, entry_row, 3);
    console::print_text(c, "Entre el valor =", false);

    // Reading the line and storing its number are one statement line.
    console::statement(c, entry_line);
    console::set_colours(c, kLightGrey, kBlack);
    Text field;
    console::assign_text(field, console::read_line(c, " "));
    value = stored_value(field);

    console::statement(c, entry_line + kRangeOffset);
    if (in_range(value, unit)) break;
    // Refused silently: columns 20-28 are blanked and the value is asked for again.
    console::move_cursor(c, entry_row, 20);
    console::print_text(c, "         ", true);
  }

  console::statement(c, entry_line + kNameOffset);
  console::move_cursor(c, entry_row, 28);
  console::print_text(c, unit.name, true);

  console::statement(c, entry_line + kConvertOffset);
  return to_base_unit(value, unit);
}

}  // namespace calc
