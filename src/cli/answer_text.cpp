#include "cli/answer_text.h"

#include <optional>

#include "cli/decimal.h"
#include "cli/value_reading.h"
#include "console/stop.h"

namespace cli {

namespace {

using calc::QuantityKind;

// A standard value and the frequency it gives, or why it gives none (a value the program does not
// accept, a fault in the calculation).
struct Standard {
  std::string value;      // "120 pF"
  std::string frequency;  // "459.4 kHz", or the reason there is none
  bool given = false;
};

Standard standard(const Decimal& value, const calc::ResultLine& result, float other) {
  const SpelledUnit& unit = spelled_unit(*result.unit);
  Standard s{value.text() + " " + std::string(unit.symbol), {}};
  float base = 0;
  if (std::optional<ValueRefusal> refusal = read_value(value.text(), unit, base)) {
    s.frequency = refusal->reason;
    return s;
  }
  const bool capacitance = unit.kind == QuantityKind::kCapacitance;
  try {
    const calc::ResultLine f = calc::calculate(calc::calculation(calc::CalculationKind::kFrequency),
                                               capacitance ? base : other, capacitance ? other : base);
    s.frequency = calc::terse_text(f);
    s.given = f.shown;
  } catch (const console::Stop& stop) {
    s.frequency = std::string(console::message_text(stop.code)) + " in the calculation";
  }
  return s;
}

std::string terse_series(const Standard& below, const Standard& above) {
  return "\t" + below.value + "\t" + below.frequency + "\t" + above.value + "\t" + above.frequency;
}

std::string shown_series(const StandardSeries& series, const Standard& below, const Standard& above) {
  const auto gives = [](const Standard& s) { return s.value + (s.given ? " gives " : ": ") + s.frequency; };
  std::string text = " (" + std::string(series.name) + ": " + gives(below);
  if (above.value != below.value) text += ", " + gives(above);
  return text + ")";
}

std::string series_text(const Question& question, const calc::ResultLine& result, float other) {
  const bool terse = question.form == AnswerForm::kTerse;
  const std::optional<Decimal> value =
      result.shown ? Decimal::parse(calc::unsigned_number_text(result.value)) : std::nullopt;
  const std::optional<Neighbours> next = value ? neighbours(*question.series, *value) : std::nullopt;
  if (!next) {
    if (terse) return "\t\t\t\t";
    if (!result.shown) return {};
    return " (" + std::string(question.series->name) + ": no standard value next to 0)";
  }
  const Standard below = standard(next->below, result, other);
  const Standard above = standard(next->above, result, other);
  return terse ? terse_series(below, above) : shown_series(*question.series, below, above);
}

}  // namespace

std::string answer_text(const Question& question, const calc::ResultLine& result, float other) {
  std::string text =
      question.form == AnswerForm::kTerse ? calc::terse_text(result) : calc::result_text(result);
  if (question.series != nullptr) text += series_text(question, result, other);
  return text;
}

std::string row_text(AnswerForm form, std::string_view value, const SpelledUnit& unit, std::size_t width,
                     std::string_view answer) {
  std::string text;
  if (form == AnswerForm::kResultLine && value.size() < width) text.assign(width - value.size(), ' ');
  text += value;
  text += ' ';
  text += unit.symbol;
  text += form == AnswerForm::kTerse ? "\t" : "  ";
  text += answer;
  return text;
}

}  // namespace cli
