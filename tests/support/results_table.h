// One row of the fixed results table: a question put to the number code or to a whole
// calculation, and the answer this build gives. tools/results_table.cpp writes the questions with
// the answers of the build it runs on; tests/flow/results_table_test.cpp asks every question again
// on the processor it runs on and expects the same answer.
//
// A row is KIND, QUESTION and ANSWER separated by tabs:
//   R  a typed text          read_number, then the stored single: "DDDDDDDDDDDDDDDD SSSSSSSS" (the
//                            bits of the double and of the single in hexadecimal), the double and
//                            "stop N" when storing stops with error N, or "stop N" alone when
//                            reading does
//   F  a single's bits (hex) the text of format_number
//   C  "1 P100 U10"          the menu key, then each entry's unit letter and typed value: row 14
//                            of the finished calculation from column 3, trailing blanks removed
// Lines starting with # are comments.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "console/extended.h"
#include "console/number.h"
#include "console/stop.h"
#include "support/fake_host.h"
#include "support/screen_text.h"
#include "support/whole_program.h"

namespace results_table {

struct Row {
  char kind = 0;
  std::string_view question;
  std::string_view answer;
};

// Splits "KIND\tQUESTION\tANSWER"; nullopt for a line of any other shape.
inline std::optional<Row> parse_row(std::string_view line) {
  if (line.size() < 2 || line[1] != '\t') return std::nullopt;
  const std::size_t tab = line.find('\t', 2);
  if (tab == std::string_view::npos) return std::nullopt;
  return Row{line[0], line.substr(2, tab - 2), line.substr(tab + 1)};
}

inline std::string hex(std::uint64_t bits, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(bits));
  return text;
}

inline std::string stop_text(const console::Stop& stop) {
  return "stop " + std::to_string(stop.code);
}

inline std::string read_answer(std::string_view text) {
  double value = 0;
  try {
    value = console::read_number(text);
  } catch (const console::Stop& stop) {
    return stop_text(stop);
  }
  std::uint64_t double_bits = 0;
  std::memcpy(&double_bits, &value, sizeof double_bits);
  std::string answer = hex(double_bits, 16) + " ";
  try {
    const float single = console::to_single(value);
    std::uint32_t single_bits = 0;
    std::memcpy(&single_bits, &single, sizeof single_bits);
    return answer + hex(single_bits, 8);
  } catch (const console::Stop& stop) {
    return answer + stop_text(stop);
  }
}

inline std::string format_answer(std::string_view bits_text) {
  std::uint32_t bits = 0;
  const auto [end, error] = std::from_chars(bits_text.data(), bits_text.data() + bits_text.size(), bits, 16);
  if (error != std::errc{} || end != bits_text.data() + bits_text.size()) return "bad question";
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return console::format_number(value);
}

// The whole program with the keys typed: the title, the menu key, each entry's unit letter and
// value with Enter; the program then waits at the continue prompt until the keys run out.
inline std::string calculation_answer(std::string_view question) {
  std::string keys = " ";
  std::size_t at = 0;
  for (int part = 0; part < 3; ++part) {
    const std::size_t blank = question.find(' ', at);
    const std::string_view word = question.substr(at, blank - at);
    if (word.empty() || (part < 2) == (blank == std::string_view::npos)) return "bad question";
    keys.append(word);
    if (part > 0) keys.push_back('\r');
    at = blank + 1;
  }
  testing_support::FakeHost host;
  return testing_support::trimmed_cells(testing_support::run_on_keys(host, keys), 14, 3);
}

// The answer this build gives to a question of the kind. Each row starts from clear flags, so
// rows do not depend on each other or on their order.
inline std::string answer(char kind, std::string_view question) {
  console::clear_arithmetic_flags();
  switch (kind) {
    case 'R':
      return read_answer(question);
    case 'F':
      return format_answer(question);
    case 'C':
      return calculation_answer(question);
    default:
      return "bad kind";
  }
}

// What asking a table's questions found.
struct Comparison {
  int asked = 0;
  int differences = 0;
  std::string shown;      // the first 20 differences, one line each
  std::string malformed;  // a line of the wrong shape, which ended the reading; or empty
};

inline constexpr char kEveryKind = 0;

// Asks every question of the kind (or of every kind) in the table read from in.
inline Comparison compare(std::istream& in, char kind = kEveryKind) {
  Comparison c;
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    const std::optional<Row> row = parse_row(line);
    if (!row) {
      c.malformed = "line " + std::to_string(line_number) + " is not KIND TAB QUESTION TAB ANSWER: " + line;
      return c;
    }
    if (kind != kEveryKind && row->kind != kind) continue;
    ++c.asked;
    const std::string given = answer(row->kind, row->question);
    if (given == row->answer) continue;
    if (++c.differences <= 20) {
      c.shown += "line " + std::to_string(line_number) + ": " + row->kind + " \"" +
                 std::string(row->question) + "\": table \"" + std::string(row->answer) + "\", here \"" +
                 given + "\"\n";
    }
  }
  return c;
}

}  // namespace results_table
