// How a question's quantities are written: the words grouped into quantities, each split into
// its value and its unit, and a range taken apart into its first value, its last value and its
// step or count. Only the form: nothing here reads a number. Pure.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/units.h"

namespace cli {

// One word of a question, and where it came from: its index in argv (0 for a word of an input
// line).
struct Word {
  std::string_view text;
  int argument = 0;
};

// One quantity as it was written: one word ("100pF", "10pF..365pF/5pF"), or a word and the word
// after it that is a unit alone ("100" "pF").
struct Written {
  Word word;         // the first word, which names the quantity in messages
  std::string text;  // the words, joined by a blank
};

// Groups words into quantities: a word that is a unit alone joins the word before it when that
// one ends in no letters at all ("100" "pF", but not "100pX" "pF").
std::vector<Written> written_quantities(std::span<const Word> words);

// A value and its unit: "100pF", "100 pF", "1.2GHz". The unit is the longest unit symbol the
// text ends in; a unit other than the screen's six must not follow a letter ("1mF" names no
// unit, it is not 1 F with an "m" the number reader would pass over).
struct ValueText {
  std::string_view text;   // the whole, blanks at its ends dropped
  std::string_view value;  // the text before the unit, blanks at its ends dropped
  const SpelledUnit* unit = nullptr;
  std::string_view unit_text;  // when there is no unit: the letters at the end ("pX"), if any
};
ValueText split_unit(std::string_view text);

// A range: FROM..TO/STEP, or FROM..TO:N for N values spread evenly. Each part may carry the
// range's unit ("10pF..365pF/5pF", "10..365pF/5", "10..365:8 pF").
struct WrittenRange {
  ValueText from;
  ValueText to;
  ValueText step;  // STEP, or N
  bool count = false;
};

// The range the text writes, or why it is none; nullopt when the text holds no "..".
struct RangeOrRefusal {
  WrittenRange range;
  std::string refusal;  // empty for a range
};
std::optional<RangeOrRefusal> written_range(std::string_view text);

// The text with blanks and tabs at its ends dropped.
std::string_view trim_blanks(std::string_view text);

}  // namespace cli
