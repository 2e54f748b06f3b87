#include "cli/value_reading.h"

#include "cli/moved_point.h"
#include "cli/shown_text.h"
#include "console/line_field.h"
#include "console/number.h"
#include "console/stop.h"

namespace cli {

namespace {

bool has_decimal_digit(std::string_view text) {
  return text.find_first_of("0123456789") != std::string_view::npos;
}

ValueRefusal refused(std::string reason) {
  return ValueRefusal{kRefusedStatus, std::move(reason)};
}

std::string too_long() {
  return "longer than the " + std::to_string(kLongestValue) + " characters the line editor holds";
}

// The first character that is not ASCII, with its UTF-8 continuation bytes; empty if none.
std::string_view first_not_ascii(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  if (i == text.size()) return {};
  std::size_t end = i + 1;
  while (end < text.size() && end < i + 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return text.substr(i, end - i);
}

// The field the line entry would hand back, or the reason it answers the line with "Redo from
// start".
std::optional<console::Text> field_of(std::string_view value, std::optional<ValueRefusal>& refusal) {
  std::optional<console::Text> field = console::take_field(value);
  if (!field) {
    const bool comma = value.find(',') != std::string_view::npos;
    refusal = refused(shown_text(value) + " is not one number: " +
                      (comma ? "the decimal point is a full stop, not a comma"
                             : "nothing may follow its closing double quote"));
  }
  return field;
}

// The field in the screen's unit: its point moved by the unit's power of ten.
std::optional<std::string> in_screen_unit(const console::Text& field, const SpelledUnit& unit,
                                          std::optional<ValueRefusal>& refusal) {
  std::optional<std::string> moved = moved_point(field, unit.shift);
  if (!moved) {
    refusal = refused(shown_text(field) + " is a radix number, which has no decimal point to move into " +
                      std::string(spelled_unit(*unit.screen).symbol));
  } else if (moved->size() > kLongestValue) {
    refusal = refused("in " + std::string(spelled_unit(*unit.screen).symbol) + ", " + too_long());
    moved.reset();
  }
  return moved;
}

}  // namespace

std::optional<ValueRefusal> read_value(std::string_view value, const SpelledUnit& unit, float& base) {
  if (value.size() > kLongestValue) return refused(too_long());
  if (const std::string_view other = first_not_ascii(value); !other.empty()) {
    return refused(shown_text(other) +
                   " is not ASCII: values are written in ASCII (a range as FROM..TO/STEP)");
  }
  std::optional<ValueRefusal> refusal;
  const std::optional<console::Text> field = field_of(value, refusal);
  if (!field) return refusal;
  const std::optional<std::string> text = in_screen_unit(*field, unit, refusal);
  if (!text) return refusal;
  try {
    const float stored = calc::stored_value(*text);
    if (stored == 0 && !has_decimal_digit(*field)) return refused(shown_text(*field) + " is not a number");
    if (!calc::in_range(stored, *unit.screen)) {
      return refused("outside " + range_text(unit) + " " + std::string(unit.symbol));
    }
    base = calc::to_base_unit(stored, *unit.screen);
  } catch (const console::Stop& stop) {
    return ValueRefusal{console::exit_status(stop), std::string(console::message_text(stop.code))};
  }
  return std::nullopt;
}

}  // namespace cli
