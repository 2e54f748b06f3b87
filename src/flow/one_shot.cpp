#include "flow/one_shot.h"

#include <new>
#include <optional>
#include <vector>

#include "calc/quantity.h"
#include "console/extended.h"
#include "console/line_field.h"
#include "console/number.h"
#include "console/stop.h"
#include "flow/shown_text.h"

namespace flow {

namespace {

using calc::QuantityKind;

constexpr std::string_view kProgram = "sintoverda: ";
// The longest unit symbol in bytes: "kHz", and "µF" with its two-byte micro sign.
constexpr std::size_t kLongestSymbol = 3;

// One quantity as it was written: one word with its unit at the end ("100pF"), or a value word
// followed by a word that is the unit alone ("100", "pF").
struct Written {
  Word word;               // the first word, which names the quantity in messages
  std::string text;        // the words, joined by a blank
  std::string_view value;  // the text before the unit
  std::optional<calc::UnitOf> unit;
  std::string_view unit_text;  // the letters at the end when they are no unit: "pX"
};

// A refusal: a status and its message, which already names its argument or line.
struct Refused {
  int status;
  std::string message;
};

std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

bool is_unit_letter(char ch) {
  const auto b = static_cast<unsigned char>(ch);
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0x80;
}

Written split_unit(const Word& w) {
  Written q{w, std::string(w.text), trim_blanks(w.text), std::nullopt, {}};
  const std::string_view text = q.value;
  for (std::size_t n = std::min(kLongestSymbol, text.size()); n >= 1; --n) {
    if (auto unit = calc::unit_for_symbol(text.substr(text.size() - n))) {
      q.unit = unit;
      q.value = text.substr(0, text.size() - n);
      return q;
    }
  }
  std::size_t start = text.size();
  while (start > 0 && is_unit_letter(text[start - 1])) --start;
  q.unit_text = text.substr(start);
  return q;
}

// Groups words into quantities: a word that is a unit alone joins the word before it when that
// one ends in no letters at all ("100" "pF", but not "100pX" "pF").
std::vector<Written> written_quantities(std::span<const Word> words) {
  std::vector<Written> quantities;
  for (const Word& w : words) {
    Written q = split_unit(w);
    const bool unit_alone = q.unit && trim_blanks(q.value).empty();
    if (unit_alone && !quantities.empty() && !quantities.back().unit && quantities.back().unit_text.empty()) {
      Written& before = quantities.back();
      before.unit = q.unit;
      before.text += ' ';
      before.text += w.text;
      continue;
    }
    quantities.push_back(std::move(q));
  }
  return quantities;
}

std::string article_of(QuantityKind kind) {
  return std::string(kind_name(kind).with_article);
}

// "pF, uF, uH, mH, kHz, MHz"
std::string unit_list() {
  std::string list;
  for (const calc::Quantity& q : calc::kQuantities) {
    for (const calc::Unit* u : smaller_unit_first(q)) {
      if (!list.empty()) list += ", ";
      list += u->symbol;
    }
  }
  return list;
}

std::string quantities_of(const calc::Calculation& calc) {
  return article_of(calc.first) + " and " + article_of(calc.second);
}

// "frequency takes a capacitance and an inductance"
std::string takes(const calc::Calculation& calc) {
  return std::string(calculation_name(calc)) + " takes " + quantities_of(calc);
}

std::string needs(const calc::Calculation& calc) {
  return std::string(calculation_name(calc)) + " needs " + quantities_of(calc);
}

// "sintoverda: argument 3, '100pX': " or "sintoverda: line 7, '100pX': "; without a quantity
// "sintoverda: " or "sintoverda: line 7: ".
std::string where(int line, const Written* q) {
  std::string text(kProgram);
  if (line > 0) text += "line " + std::to_string(line);
  if (q == nullptr) return line > 0 ? text + ": " : text;
  if (line == 0) text += "argument " + std::to_string(q->word.argument);
  return text + ", " + shown_text(q->text) + ": ";
}

bool has_decimal_digit(std::string_view text) {
  return text.find_first_of("0123456789") != std::string_view::npos;
}

// A quantity needs a value and one of the program's units after it.
std::optional<std::string> unit_refusal(const Written& q) {
  if (q.unit) {
    if (trim_blanks(q.value).empty()) return "a unit without its value";
    return std::nullopt;
  }
  if (q.unit_text.empty()) return "a value needs its unit (" + unit_list() + ")";
  return "unknown unit " + shown_text(q.unit_text) + " (the units are " + unit_list() + ")";
}

// The value of a quantity whose unit is known, in the base unit: the field the line entry would
// hand back, read and stored as the screen does, and tested against the unit's range.
std::optional<Refused> read_quantity(const Written& q, int line, float& base) {
  const std::string prefix = where(line, &q);
  const std::optional<console::Text> field = console::take_field(q.value);
  if (!field) {
    // The line entry answers such a line with "Redo from start".
    const bool comma = q.value.find(',') != std::string_view::npos;
    return Refused{kRefusedStatus, prefix + shown_text(q.value) + " is not one number: " +
                                       (comma ? "the decimal point is a full stop, not a comma"
                                              : "nothing may follow its closing double quote")};
  }
  try {
    const float value = calc::stored_value(*field);
    if (value == 0 && !has_decimal_digit(*field)) {
      return Refused{kRefusedStatus, prefix + shown_text(*field) + " is not a number"};
    }
    if (!calc::in_range(value, *q.unit->unit)) {
      return Refused{kRefusedStatus, prefix + "outside " + range_text(*q.unit->unit) + " " +
                                         std::string(q.unit->unit->symbol)};
    }
    base = calc::to_base_unit(value, *q.unit->unit);
  } catch (const console::Stop& stop) {
    return Refused{console::exit_status(stop), prefix + std::string(console::message_text(stop.code))};
  }
  return std::nullopt;
}

// Checks every quantity in turn and puts their base values in the calculation's order.
std::optional<Refused> read_quantities(const calc::Calculation& calc, const std::vector<Written>& quantities,
                                       int line, float& first, float& second) {
  bool have_first = false;
  bool have_second = false;
  for (const Written& q : quantities) {
    if (have_first && have_second) {
      return Refused{kUsageStatus, where(line, &q) + "one quantity too many: " + takes(calc)};
    }
    if (std::optional<std::string> refusal = unit_refusal(q)) {
      return Refused{kRefusedStatus, where(line, &q) + *refusal};
    }
    const QuantityKind kind = q.unit->quantity->kind;
    if (kind != calc.first && kind != calc.second) {
      return Refused{kUsageStatus, where(line, &q) + takes(calc) + ", not " + article_of(kind)};
    }
    bool& have = kind == calc.first ? have_first : have_second;
    if (have) {
      return Refused{kUsageStatus,
                     where(line, &q) + "a second " + std::string(kind_name(kind).word) + ": " + takes(calc)};
    }
    have = true;
    if (std::optional<Refused> refused = read_quantity(q, line, kind == calc.first ? first : second)) {
      return refused;
    }
  }
  if (!have_first && !have_second) return Refused{kUsageStatus, where(line, nullptr) + needs(calc)};
  if (!have_first || !have_second) {
    const QuantityKind missing = have_first ? calc.second : calc.first;
    return Refused{kUsageStatus,
                   where(line, nullptr) + needs(calc) + ": " + article_of(missing) + " is missing"};
  }
  return std::nullopt;
}

Reply answer_quantities(const calc::Calculation& calc, const std::vector<Written>& quantities,
                        AnswerForm form, int line) {
  float first = 0;
  float second = 0;
  if (std::optional<Refused> refused = read_quantities(calc, quantities, line, first, second)) {
    return Reply{refused->status, std::move(refused->message)};
  }
  try {
    const calc::ResultLine result = calc::calculate(calc, first, second);
    if (!result.shown) return Reply{kOutOfRangeStatus, where(line, nullptr) + std::string(result.label)};
    return Reply{0, form == AnswerForm::kTerse ? calc::terse_text(result) : calc::result_text(result)};
  } catch (const console::Stop& stop) {
    return Reply{
        console::exit_status(stop),
        where(line, nullptr) + std::string(console::message_text(stop.code)) + " in the calculation"};
  }
}

}  // namespace

std::array<const calc::Unit*, 2> smaller_unit_first(const calc::Quantity& q) {
  const auto size = [](const calc::Unit& u) {
    return u.multiply ? static_cast<double>(u.factor) : 1 / static_cast<double>(u.factor);
  };
  if (size(q.named) < size(q.other)) return {&q.named, &q.other};
  return {&q.other, &q.named};
}

KindName kind_name(QuantityKind kind) {
  switch (kind) {
    case QuantityKind::kCapacitance:
      return {"capacitance", "a capacitance"};
    case QuantityKind::kInductance:
      return {"inductance", "an inductance"};
    case QuantityKind::kFrequency:
      return {"frequency", "a frequency"};
  }
  return {};
}

std::string range_text(const calc::Unit& unit) {
  // The program's number text without its sign position, with a zero before a leading point.
  const auto shown = [](float value) {
    std::string text = calc::unsigned_number_text(value);
    if (!text.empty() && text.front() == '.') text.insert(0, "0");
    return text;
  };
  return shown(unit.lowest) + " to " + shown(unit.highest);
}

Reply answer_question(const calc::Calculation& calc, std::span<const Word> words, AnswerForm form, int line) {
  // The self-test's answer cannot change during a run.
  static const bool arithmetic_works = console::extended_format_available();
  if (!arithmetic_works) {
    return Reply{kNoArithmeticStatus,
                 where(line, nullptr) + "run-time error R6002 - floating point not loaded"};
  }
  try {
    return answer_quantities(calc, written_quantities(words), form, line);
  } catch (const std::bad_alloc&) {
    return Reply{kOutOfMemoryStatus, where(line, nullptr) + "Out of memory"};
  }
}

int answer_arguments(const Request& request, AnswerSink& sink) {
  const Reply reply = answer_question(*request.calculation, request.words, request.form, 0);
  if (reply.status == 0) {
    sink.answer(reply.text);
    return 0;
  }
  sink.refusal(reply.text);
  if (reply.status == kUsageStatus) sink.refusal("Try 'sintoverda --help' for more information.");
  return reply.status;
}

QuestionLines::QuestionLines(const Request& request, AnswerSink& sink)
    : calc_(*request.calculation), form_(request.form), sink_(sink) {}

void QuestionLines::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!too_long_ && line_.size() + piece.size() <= kMaxQuestionLine) {
      line_ += piece;
    } else {
      too_long_ = true;
      line_.clear();
    }
    if (end == std::string_view::npos) return;
    answer_line();
    bytes.remove_prefix(end + 1);
  }
}

void QuestionLines::finish() {
  if (!line_.empty() || too_long_) answer_line();
}

void QuestionLines::answer_line() {
  ++line_number_;
  Reply reply;
  if (too_long_) {
    reply = Reply{kRefusedStatus, where(line_number_, nullptr) + "longer than " +
                                      std::to_string(kMaxQuestionLine) + " bytes"};
  } else {
    std::string_view text(line_);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    std::vector<Word> words;
    for (std::size_t start = text.find_first_not_of(" \t"); start != std::string_view::npos;) {
      const std::size_t end = text.find_first_of(" \t", start);
      words.push_back(Word{text.substr(start, end - start), 0});
      start = end == std::string_view::npos ? end : text.find_first_not_of(" \t", end);
    }
    if (!words.empty()) reply = answer_question(calc_, words, form_, line_number_);
  }
  line_.clear();
  too_long_ = false;
  if (reply.text.empty()) return;  // a blank line
  if (reply.status == 0) {
    sink_.answer(reply.text);
    return;
  }
  sink_.refusal(reply.text);
  if (status_ == 0) status_ = reply.status;
}

}  // namespace flow
