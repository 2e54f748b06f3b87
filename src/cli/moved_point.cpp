#include "cli/moved_point.h"

#include <algorithm>

#include "console/number.h"

namespace cli {

namespace {

using console::skipped_before_number;
using console::skipped_in_decimal;

bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}

// An exponent's magnitude counts no further: the reader caps its own at 32767, and beyond that
// both the typed and the moved exponent lie past every power of ten it can scale by.
constexpr int kExponentCap = 100000;

// The decimal number at the start of a field, as the reader takes it apart.
struct DecimalParts {
  bool negative = false;
  std::string digits;      // every digit, in order
  std::size_t before = 0;  // how many stand before the point
  bool point = false;
  char letter = 0;  // the exponent letter, or 0
  int exponent = 0;
  std::string_view rest;  // from the first character after the number
};

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  char peek() {
    while (pos_ < text_.size() && skipped_in_decimal(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  bool at_end() {
    peek();
    return pos_ >= text_.size();
  }
  void take() { ++pos_; }
  std::string_view rest() {
    peek();
    return text_.substr(pos_);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool take_sign(Cursor& in) {
  const char ch = in.at_end() ? '\0' : in.peek();
  if (ch != '+' && ch != '-') return false;
  in.take();
  return ch == '-';
}

DecimalParts decimal_parts(std::string_view text) {
  DecimalParts parts;
  Cursor in(text);
  parts.negative = take_sign(in);
  for (; !in.at_end(); in.take()) {
    const char ch = in.peek();
    if (is_digit(ch)) {
      parts.digits += ch;
      if (!parts.point) ++parts.before;
    } else if (ch == '.' && !parts.point) {
      parts.point = true;
    } else {
      break;
    }
  }
  const char letter = in.at_end() ? '\0' : in.peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    parts.letter = letter;
    in.take();
    const bool negative = take_sign(in);
    for (; !in.at_end() && is_digit(in.peek()); in.take()) {
      parts.exponent = std::min(parts.exponent * 10 + (in.peek() - '0'), kExponentCap);
    }
    if (negative) parts.exponent = -parts.exponent;
  }
  parts.rest = in.rest();
  return parts;
}

// The digits with the point as typed, and the exponent changed.
std::string with_exponent_moved(const DecimalParts& p, int places) {
  std::string text = p.digits.substr(0, p.before);
  if (p.point) text += '.' + p.digits.substr(p.before);
  return text + p.letter + std::to_string(p.exponent + places);
}

// The digits with the point moved: leading zeros dropped, zeros added where the point moves past
// the digits, no point when the number comes out whole.
std::string with_point_moved(const DecimalParts& p, int places) {
  const std::size_t first = p.digits.find_first_not_of('0');
  const std::string digits = p.digits.substr(first);
  const auto count = static_cast<long>(digits.size());
  const long before = static_cast<long>(p.before) - static_cast<long>(first) + places;
  if (before >= count) return digits + std::string(static_cast<std::size_t>(before - count), '0');
  if (before > 0) {
    const auto at = static_cast<std::size_t>(before);
    return digits.substr(0, at) + '.' + digits.substr(at);
  }
  return '.' + std::string(static_cast<std::size_t>(-before), '0') + digits;
}

}  // namespace

std::optional<std::string> moved_point(std::string_view field, int places) {
  if (places == 0) return std::string(field);
  std::size_t start = 0;
  while (start < field.size() && skipped_before_number(field[start])) ++start;
  if (start < field.size() && field[start] == '&') return std::nullopt;
  const DecimalParts parts = decimal_parts(field.substr(start));
  if (parts.digits.find_first_not_of('0') == std::string::npos) return std::string(field);
  std::string text = parts.negative ? "-" : "";
  text += parts.letter != 0 ? with_exponent_moved(parts, places) : with_point_moved(parts, places);
  return text + std::string(parts.rest);
}

}  // namespace cli
