#include "cli/question.h"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "cli/answer_text.h"
#include "cli/shown_text.h"
#include "cli/value_range.h"
#include "console/extended.h"
#include "console/stop.h"

namespace cli {

namespace {

using calc::QuantityKind;

constexpr std::string_view kProgram = "sintoverda: ";

// One quantity of the question as read: a value in its base unit, or a range of values.
struct Asked {
  const Written* written = nullptr;
  const SpelledUnit* unit = nullptr;
  std::string_view value;  // a single value's text, before its unit
  float base = 0;
  std::optional<WrittenRange> written_range;
  Range range;
};

std::string article_of(QuantityKind kind) {
  return std::string(kind_name(kind).with_article);
}

std::string quantities_of(const calc::Calculation& calc) {
  return article_of(calc.first) + " and " + article_of(calc.second);
}

std::string calculation_word(const calc::Calculation& calc) {
  return std::string(kind_name(answer_kind(calc)).word);
}

// "frequency takes a capacitance and an inductance"
std::string takes(const calc::Calculation& calc) {
  return calculation_word(calc) + " takes " + quantities_of(calc);
}

std::string needs(const calc::Calculation& calc) {
  return calculation_word(calc) + " needs " + quantities_of(calc);
}

// "sintoverda: argument 3, '100pX': " or "sintoverda: line 7, '100pX': "; without a quantity
// refusal_prefix(line).
std::string where(int line, const Written* q) {
  if (q == nullptr) return refusal_prefix(line);
  std::string text(kProgram);
  text += line > 0 ? "line " + std::to_string(line) : "argument " + std::to_string(q->word.argument);
  return text + ", " + shown_text(q->text) + ": ";
}

Reply refused_at(int line, const Written* q, const ValueRefusal& refusal) {
  return Reply{refusal.status, where(line, q) + refusal.reason};
}

// The form of one quantity: a range, or a value with one of the units; its unit.
std::optional<ValueRefusal> quantity_form(Asked& asked) {
  if (std::optional<RangeOrRefusal> range = written_range(asked.written->text)) {
    if (!range->refusal.empty()) return ValueRefusal{kRefusedStatus, range->refusal};
    asked.written_range = range->range;
    return range_unit(range->range, asked.unit);
  }
  const ValueText v = split_unit(asked.written->text);
  if (v.unit == nullptr && v.unit_text.empty()) {
    return ValueRefusal{kRefusedStatus, "a value needs its unit (" + unit_list() + ")"};
  }
  if (v.unit == nullptr) {
    return ValueRefusal{kRefusedStatus,
                        "unknown unit " + shown_text(v.unit_text) + " (the units are " + unit_list() + ")"};
  }
  if (v.value.empty()) return ValueRefusal{kRefusedStatus, "a unit without its value"};
  asked.unit = v.unit;
  asked.value = v.value;
  return std::nullopt;
}

// The quantity's value or range, read.
std::optional<ValueRefusal> read_asked(Asked& asked) {
  if (asked.written_range) return read_range(*asked.written_range, *asked.unit, asked.range);
  return read_value(asked.value, *asked.unit, asked.base);
}

// One more quantity of the question read into its place in the calculation's order. A range is
// refused unless ranges are allowed, and so is a second one.
std::optional<Reply> read_into_place(const calc::Calculation& calc, const Written& q, int line, bool ranges,
                                     Asked& first, Asked& second) {
  if (first.written != nullptr && second.written != nullptr) {
    return Reply{kUsageStatus, where(line, &q) + "one quantity too many: " + takes(calc)};
  }
  Asked asked;
  asked.written = &q;
  if (std::optional<ValueRefusal> refusal = quantity_form(asked)) return refused_at(line, &q, *refusal);
  const QuantityKind kind = asked.unit->kind;
  if (kind != calc.first && kind != calc.second) {
    return Reply{kUsageStatus, where(line, &q) + takes(calc) + ", not " + article_of(kind)};
  }
  Asked& slot = kind == calc.first ? first : second;
  if (slot.written != nullptr) {
    return Reply{kUsageStatus,
                 where(line, &q) + "a second " + std::string(kind_name(kind).word) + ": " + takes(calc)};
  }
  if (asked.written_range && !ranges) {
    return Reply{kUsageStatus,
                 where(line, &q) + "a range is asked in the arguments: each line of - gets one answer line"};
  }
  if (asked.written_range && (first.written_range || second.written_range)) {
    return Reply{kUsageStatus, where(line, &q) + "one range per question: the other quantity is a range too"};
  }
  if (std::optional<ValueRefusal> refusal = read_asked(asked)) return refused_at(line, &q, *refusal);
  slot = asked;
  return std::nullopt;
}

// Reads every quantity in turn into the calculation's order; both must be there.
std::optional<Reply> read_quantities(const calc::Calculation& calc, const std::vector<Written>& quantities,
                                     int line, bool ranges, Asked& first, Asked& second) {
  for (const Written& q : quantities) {
    if (std::optional<Reply> refused = read_into_place(calc, q, line, ranges, first, second)) return refused;
  }
  if (first.written == nullptr && second.written == nullptr) {
    return Reply{kUsageStatus, where(line, nullptr) + needs(calc)};
  }
  if (first.written == nullptr || second.written == nullptr) {
    const QuantityKind missing = first.written != nullptr ? calc.second : calc.first;
    return Reply{kUsageStatus,
                 where(line, nullptr) + needs(calc) + ": " + article_of(missing) + " is missing"};
  }
  return std::nullopt;
}

// Refuses every question when the extended arithmetic failed its self-test.
std::optional<Reply> arithmetic_refusal(int line) {
  // The self-test's answer cannot change during a run.
  static const bool arithmetic_works = console::extended_format_available();
  if (arithmetic_works) return std::nullopt;
  return Reply{kNoArithmeticStatus,
               where(line, nullptr) + "run-time error R6002 - floating point not loaded"};
}

// The quantity that is not a frequency, which the frequencies of standard values are asked with.
float other_quantity(const calc::Calculation& calc, float first, float second) {
  return calc.first == QuantityKind::kFrequency ? second : first;
}

// The calculation on two values in base units, answered in one line.
Reply answer_values(const Question& question, float first, float second, int line) {
  try {
    const calc::ResultLine result = calc::calculate(*question.calculation, first, second);
    if (!result.shown) return Reply{kOutOfRangeStatus, where(line, nullptr) + std::string(result.label)};
    return Reply{0, answer_text(question, result, other_quantity(*question.calculation, first, second))};
  } catch (const console::Stop& stop) {
    return Reply{
        console::exit_status(stop),
        where(line, nullptr) + std::string(console::message_text(stop.code)) + " in the calculation"};
  }
}

// The answer of one row: its text and status. A row outside the range shown keeps its place with
// the screen's message.
Reply answer_row(const Question& question, const Asked& ranged, std::string_view value, const Asked& first,
                 const Asked& second) {
  float base = 0;
  if (std::optional<ValueRefusal> refusal = read_value(value, *ranged.unit, base)) {
    return Reply{refusal->status, refusal->reason};
  }
  const float a = &ranged == &first ? base : first.base;
  const float b = &ranged == &second ? base : second.base;
  try {
    const calc::ResultLine result = calc::calculate(*question.calculation, a, b);
    const std::string text = answer_text(question, result, other_quantity(*question.calculation, a, b));
    return Reply{result.shown ? 0 : kOutOfRangeStatus, text};
  } catch (const console::Stop& stop) {
    return Reply{console::exit_status(stop),
                 std::string(console::message_text(stop.code)) + " in the calculation"};
  }
}

// One row per value of the range, each written as it is made. The result-line form first runs
// through the values alone for the width of their column.
int answer_rows(const Question& question, const Asked& first, const Asked& second, AnswerSink& sink) {
  const Asked& ranged = first.written_range ? first : second;
  std::string value;
  std::size_t width = 0;
  if (question.form == AnswerForm::kResultLine) {
    for (RangeRows values(ranged.range); values.next(value);) width = std::max(width, value.size());
  }
  int status = 0;
  for (RangeRows values(ranged.range); !sink.closed() && values.next(value);) {
    const Reply row = answer_row(question, ranged, value, first, second);
    if (status == 0) status = row.status;
    sink.answer(row_text(question.form, value, *ranged.unit, width, row.text));
  }
  return status;
}

int refuse(const Reply& refused, AnswerSink& sink) {
  sink.refusal(refused.text);
  if (refused.status == kUsageStatus) sink.refusal(kHelpHint);
  return refused.status;
}

int answer_arguments_or_stop(const Question& question, std::span<const Word> words, AnswerSink& sink) {
  if (std::optional<Reply> refused = arithmetic_refusal(0)) return refuse(*refused, sink);
  const std::vector<Written> quantities = written_quantities(words);
  Asked first;
  Asked second;
  if (std::optional<Reply> refused =
          read_quantities(*question.calculation, quantities, 0, /*ranges=*/true, first, second)) {
    return refuse(*refused, sink);
  }
  if (first.written_range || second.written_range) return answer_rows(question, first, second, sink);
  const Reply reply = answer_values(question, first.base, second.base, 0);
  if (reply.status != 0) return refuse(reply, sink);
  sink.answer(reply.text);
  return 0;
}

}  // namespace

std::string refusal_prefix(int line) {
  std::string text(kProgram);
  return line > 0 ? text + "line " + std::to_string(line) + ": " : text;
}

Reply answer_in_one_line(const Question& question, std::span<const Word> words, int line) {
  try {
    if (std::optional<Reply> refused = arithmetic_refusal(line)) return *refused;
    const std::vector<Written> quantities = written_quantities(words);
    Asked first;
    Asked second;
    if (std::optional<Reply> refused =
            read_quantities(*question.calculation, quantities, line, /*ranges=*/false, first, second)) {
      return std::move(*refused);
    }
    return answer_values(question, first.base, second.base, line);
  } catch (const std::bad_alloc&) {
    return Reply{kOutOfMemoryStatus, where(line, nullptr) + "Out of memory"};
  }
}

int answer_arguments(const Question& question, std::span<const Word> words, AnswerSink& sink) {
  try {
    return answer_arguments_or_stop(question, words, sink);
  } catch (const std::bad_alloc&) {
    return refuse(Reply{kOutOfMemoryStatus, where(0, nullptr) + "Out of memory"}, sink);
  }
}

}  // namespace cli
