#include "console/too_small_notice.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace console {

namespace {

// The forms of the notice, longest first: its words, then the size needed with what stands between
// the two numbers. ñ is code 0xA4.
struct Form {
  std::string_view words;
  std::string_view times;
};
constexpr std::array<Form, 6> kForms = {{
    {"Ventana demasiado peque\xA4"
     "a: se necesitan",
     " x "},
    {"Ventana peque\xA4"
     "a: se necesitan",
     " x "},
    {"Ventana peque\xA4"
     "a:",
     " x "},
    {"Peque\xA4"
     "a:",
     " x "},
    {"", " x "},
    {"", "x"},
}};

std::string size_needed(int rows_needed, std::string_view times) {
  return std::to_string(kColumns) + std::string(times) + std::to_string(rows_needed);
}

// Adds a word to the lines: on the last line when it fits there, else on a line of its own; false
// when it is wider than the window.
bool add_word(std::vector<Text>& lines, std::string_view word, std::size_t columns) {
  if (word.size() > columns) return false;
  if (!lines.empty() && lines.back().size() + 1 + word.size() <= columns) {
    lines.back() += ' ';
    lines.back() += word;
  } else {
    lines.emplace_back(word);
  }
  return true;
}

// Adds the blank-separated words of a text, in order; false when one is wider than the window.
bool add_words(std::vector<Text>& lines, std::string_view text, std::size_t columns) {
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    if (!add_word(lines, text.substr(0, blank), columns)) return false;
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
  }
  return true;
}

// The form wrapped at its blanks into lines of at most columns, or nullopt if a word is wider. The
// size stays whole where a line can hold it.
std::optional<std::vector<Text>> wrapped(const Form& form, std::size_t columns, int rows_needed) {
  std::vector<Text> lines;
  if (!add_words(lines, form.words, columns)) return std::nullopt;
  const std::string size = size_needed(rows_needed, form.times);
  const bool placed =
      size.size() <= columns ? add_word(lines, size, columns) : add_words(lines, size, columns);
  if (!placed) return std::nullopt;
  return lines;
}

}  // namespace

std::vector<Text> too_small_notice(int columns, int rows, int rows_needed) {
  if (columns <= 0 || rows <= 0) return {};
  const auto width = static_cast<std::size_t>(columns);
  const auto most_lines = static_cast<std::size_t>(rows);
  for (const Form& form : kForms) {
    std::optional<std::vector<Text>> lines = wrapped(form, width, rows_needed);
    if (lines && lines->size() <= most_lines) return *lines;
  }
  // Not even the size fits whole: it is cut into pieces as wide as the window.
  const std::string size = size_needed(rows_needed, kForms.back().times);
  std::vector<Text> pieces;
  for (std::size_t at = 0; at < size.size() && pieces.size() < most_lines; at += width) {
    pieces.push_back(size.substr(at, width));
  }
  return pieces;
}

}  // namespace console
