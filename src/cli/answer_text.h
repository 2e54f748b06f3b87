// The texts of answers: a calculation's result as the screen's result line or as its number and
// unit, followed, with a series, by the standard values next to it and the frequency each gives;
// and a range's row, its value before the answer. Pure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "calc/calculations.h"
#include "cli/question.h"
#include "cli/units.h"

namespace cli {

// The answer to a question whose calculation gave result. other is the question's quantity
// that is not a frequency, in its base unit: with a series, each standard value is asked with it
// for the frequency it gives, through the same reading and calculation as any question.
//   El Capacitor debe ser de 122.3 picofaradios (E12: 120 pF gives 459.4 kHz, 150 pF gives 410.9 kHz)
//   122.3 pF<TAB>120 pF<TAB>459.4 kHz<TAB>150 pF<TAB>410.9 kHz
// A result outside the range shown is the screen's message; in the terse form its series cells
// are there, empty, so that every row of a range has the same columns.
std::string answer_text(const Question& question, const calc::ResultLine& result, float other);

// A row of a range: the value in the range's unit and the answer. The result-line form pads the
// value on the left to width characters; the terse form puts a tab between the columns.
//        10 pF  El circuito resuena en 3183.1 KiloHerz
//   10 pF<TAB>3183.1 kHz
std::string row_text(AnswerForm form, std::string_view value, const SpelledUnit& unit, std::size_t width,
                     std::string_view answer);

}  // namespace cli
