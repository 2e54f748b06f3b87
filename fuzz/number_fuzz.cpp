// Fuzzes the number machinery. The input as text goes through read_number, then to_single and
// format_number, as a typed value is read, stored and shown; its first four bytes, as a bit
// pattern, go straight into format_number.
// Checked: the only stops are "Overflow" and "Type mismatch"; every text of a finite single is
// well formed (sign position, at most 7 significant digits, the fixed form without a zero
// before the point or the exponent form with a sign and two digits, each where the rules put
// it) and stands for a value within one unit of its 7th digit of the single.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/number.h"
#include "console/stop.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool digit(char ch) {
  return ch >= '0' && ch <= '9';
}

void check_text(float value, const std::string& text) {
  check(text.size() >= 2);
  check(text[0] == (std::signbit(value) && value != 0 ? '-' : ' '));
  const std::string_view rest = std::string_view(text).substr(1);
  if (value == 0) {
    check(rest == "0");
    return;
  }
  // Split into the mantissa part and an optional exponent part.
  const std::size_t e = rest.find('E');
  const std::string_view mantissa = rest.substr(0, e);
  const std::size_t point = mantissa.find('.');
  check(point == std::string_view::npos || mantissa.find('.', point + 1) == std::string_view::npos);
  std::string digits;
  for (char ch : mantissa) {
    if (ch != '.') {
      check(digit(ch));
      digits += ch;
    }
  }
  const std::size_t first = digits.find_first_not_of('0');
  check(first != std::string::npos);
  const std::size_t significant = digits.size() - first;
  check(significant >= 1 && significant <= 7);
  if (point != std::string_view::npos) check(mantissa.back() != '.' && mantissa.back() != '0');
  int q;  // power of ten of the last digit
  int n = static_cast<int>(significant);
  if (e != std::string_view::npos) {
    // d[.ddd]E+xx: one digit before the point, never a zero.
    check(mantissa[0] != '0' && (point == std::string_view::npos || point == 1));
    const std::string_view exponent = rest.substr(e + 1);
    check(exponent.size() == 3 && (exponent[0] == '+' || exponent[0] == '-') && digit(exponent[1]) &&
          digit(exponent[2]));
    const int shown = (exponent[1] - '0') * 10 + (exponent[2] - '0');
    q = (exponent[0] == '-' ? -shown : shown) - (n - 1);
    check(!(q >= -7 && q + n <= 7));  // the fixed form would have been used
    check(digits.back() != '0');
  } else {
    // Fixed: no zero before the point; whole numbers may end in zeros (9000000).
    check(mantissa[0] != '0');
    if (point == std::string_view::npos) {
      std::size_t last = digits.find_last_not_of('0');
      n = static_cast<int>(last + 1);
      q = static_cast<int>(digits.size() - 1 - last);
    } else {
      q = -static_cast<int>(mantissa.size() - point - 1);
    }
    check(q >= -7 && q + n <= 7);
  }
  // The value shown is within one unit of its 7th significant digit of the single.
  const double shown_value = std::strtod(rest.data(), nullptr);
  const double exact = std::fabs(static_cast<double>(value));
  const double larger = std::fmax(shown_value, exact);
  const double unit = std::pow(10.0, std::floor(std::log10(larger)) - 6);
  check(std::fabs(shown_value - exact) <= unit * 1.000001);
}

void check_finite(float value) {
  if (std::isfinite(value)) check_text(value, console::format_number(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const double read = console::read_number(text);
    check(!std::isnan(read) && !std::isinf(read));
    check_finite(console::to_single(read));
  } catch (const console::Stop& stop) {
    check(stop.kind == console::StopKind::kError);
    check(stop.code == console::kOverflow || stop.code == console::kTypeMismatch);
  }
  if (size >= 4) {
    std::uint32_t bits;
    std::memcpy(&bits, data, sizeof bits);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    check_finite(value);
  }
  return 0;
}
