#include "cli/units.h"

#include "calc/calculations.h"
#include "cli/decimal.h"

namespace cli {

namespace {

// A limit of a screen unit as its text: the program's number text, which the limits have in
// fixed form.
Decimal limit_value(float value) {
  return Decimal::parse(calc::unsigned_number_text(value)).value_or(Decimal());
}

}  // namespace

KindName kind_name(calc::QuantityKind kind) {
  switch (kind) {
    case calc::QuantityKind::kCapacitance:
      return {"capacitance", "a capacitance"};
    case calc::QuantityKind::kInductance:
      return {"inductance", "an inductance"};
    case calc::QuantityKind::kFrequency:
      return {"frequency", "a frequency"};
  }
  return {};
}

calc::QuantityKind answer_kind(const calc::Calculation& calc) {
  for (const calc::Quantity& q : calc::kQuantities) {
    if (q.kind != calc.first && q.kind != calc.second) return q.kind;
  }
  return calc.first;
}

const SpelledUnit* spelled_unit(std::string_view text) {
  if (const std::optional<calc::UnitOf> screen = calc::unit_for_symbol(text))
    return &spelled_unit(*screen->unit);
  for (const SpelledUnit& u : kSpelledUnits) {
    if (u.shift != 0 && calc::equal_ignoring_case(text, u.symbol)) return &u;
  }
  return nullptr;
}

const SpelledUnit& spelled_unit(const calc::Unit& screen) {
  for (const SpelledUnit& u : kSpelledUnits) {
    if (u.screen == &screen && u.shift == 0) return u;
  }
  return kSpelledUnits[0];
}

std::string unit_list() {
  std::string list;
  for (const SpelledUnit& u : kSpelledUnits) {
    if (!list.empty()) list += ", ";
    list += u.symbol;
  }
  return list;
}

std::string range_text(const SpelledUnit& unit) {
  const auto in_unit = [&](float limit) { return limit_value(limit).shifted(-unit.shift).text(); };
  return in_unit(unit.screen->lowest) + " to " + in_unit(unit.screen->highest);
}

}  // namespace cli
