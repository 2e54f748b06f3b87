// read_number: the decimal and radix forms of a typed number, the type character after it, and
// the conversion of the decimal digits to double through extended-precision products. It
// computes with flags of its own and leaves the program's as they were.
#include <algorithm>
#include <cstdint>

#include "console/decimal_powers.h"
#include "console/number.h"

namespace console {

namespace {

constexpr std::size_t kLookLimit = 255;  // characters looked at after the blanks or the prefix
constexpr int kSignificantDigits = 18;   // later digits are dropped, not rounded
constexpr int kExponentCap = 32767;      // an exponent's magnitude grows no further
constexpr int kSmallestPowerOfTen = -346;
constexpr int kLargestPowerOfTen = 314;
// (2 - 2^-53) * 2^1023: from here on the magnitude would round beyond the largest double.
constexpr float80::Value kDoubleOverflow = float80::from_bits(0x3FFF + 1023, 0xFFFFFFFFFFFFFC00);
// Digit values at or beyond this only tell that the number is no 32-bit integer.
constexpr std::int64_t kIntegerCeiling = std::int64_t{1} << 40;

constexpr std::int64_t kShortMin = -32768;
constexpr std::int64_t kShortMax = 32767;
constexpr std::int64_t kLongMin = -2147483648LL;
constexpr std::int64_t kLongMax = 2147483647LL;

constexpr int kEnd = -1;

bool is_digit(int ch) {
  return ch >= '0' && ch <= '9';
}

// The type character after a decimal or a prefixed number: "%" needs a short integer, "&" a
// long one; "#", "!" and anything else pass. The rest of the text is ignored, so consuming the
// character changes nothing.
void check_type_character(int ch, bool is_short, bool is_long) {
  if ((ch == '%' && !is_short) || (ch == '&' && !is_long)) stop_on_error(kTypeMismatch, Site::kReadNumber);
}

// A decimal number's characters with blanks, tabs, line feeds and carriage returns passed over.
class DecimalCursor {
 public:
  explicit DecimalCursor(std::string_view window) : window_(window) {}
  int peek() {
    while (pos_ < window_.size() && skipped_in_decimal(window_[pos_])) ++pos_;
    return pos_ < window_.size() ? static_cast<unsigned char>(window_[pos_]) : kEnd;
  }
  void take() { ++pos_; }

 private:
  std::string_view window_;
  std::size_t pos_ = 0;
};

// The digits of a decimal number: the first significant ones kept, the place of the last of
// them, and all of them as an integer for the type character.
struct DecimalDigits {
  std::uint64_t kept_value = 0;  // the first significant digits, at most 18 of them
  int kept = 0;
  int shift = 0;  // power of ten of the last kept digit, from the point's position
  bool any_digit = false;
  bool point = false;
  std::int64_t whole_value = 0;  // all digits as an integer, capped

  void add(int digit) {
    any_digit = true;
    whole_value = std::min(whole_value * 10 + digit, kIntegerCeiling);
    if (kept == 0 && digit == 0) {
      if (point) --shift;  // a leading zero after the point only moves the place
    } else if (kept < kSignificantDigits) {
      kept_value = kept_value * 10 + static_cast<std::uint64_t>(digit);
      ++kept;
      if (point) --shift;
    } else if (!point) {
      ++shift;  // a dropped digit before the point still counts for the place
    }
  }
};

// Step by step through a decimal number; the cursor ends on the character after it.
bool read_sign(DecimalCursor& in) {
  const int ch = in.peek();
  if (ch != '+' && ch != '-') return false;
  in.take();
  return ch == '-';
}

DecimalDigits read_digits(DecimalCursor& in) {
  DecimalDigits digits;
  for (;;) {
    const int ch = in.peek();
    if (is_digit(ch)) {
      digits.add(ch - '0');
    } else if (ch == '.' && !digits.point) {
      digits.point = true;
    } else {
      return digits;
    }
    in.take();
  }
}

struct DecimalExponent {
  bool letter = false;
  int value = 0;
};

// The exponent letter is taken even after no digit at all: the value is 0 either way, and the
// character examined as the type character is the one after the exponent.
DecimalExponent read_exponent(DecimalCursor& in) {
  DecimalExponent exponent;
  const int ch = in.peek();
  if (ch != 'E' && ch != 'e' && ch != 'D' && ch != 'd') return exponent;
  exponent.letter = true;
  in.take();
  const bool negative = read_sign(in);
  while (is_digit(in.peek())) {
    exponent.value = std::min(exponent.value * 10 + (in.peek() - '0'), kExponentCap);
    in.take();
  }
  if (negative) exponent.value = -exponent.value;
  return exponent;
}

// M * 10^e with M below 10^18, each power of ten the nearest extended value and each product
// rounded to 64 bits; factors of 1 are skipped.
float80::Value scale_by_power_of_ten(std::uint64_t m, int e) {
  float80::Flags flags = 0;  // flags of its own: the program's are not touched
  float80::Value value = float80::from_int64(static_cast<std::int64_t>(m));
  const bool down = e < 0;
  const int magnitude = down ? -e : e;
  const auto factor = [&](const auto& up_table, const auto& down_table, int index) {
    if (index != 0) {
      const auto i = static_cast<std::size_t>(index);
      value = float80::multiply(value, down ? down_table[i] : up_table[i], flags);
    }
  };
  factor(kTenToUnits, kTenToMinusUnits, magnitude % 8);
  factor(kTenToEights, kTenToMinusEights, magnitude / 8 % 8);
  factor(kTenToSixtyFours, kTenToMinusSixtyFours, magnitude / 64);
  return value;
}

// The kept digits, made up to kSignificantDigits with zeros, scaled by their power of ten in 80
// bits and rounded to double; Overflow when that would round beyond the largest double.
double decimal_value(const DecimalDigits& digits, int exponent, bool negative) {
  if (digits.kept == 0) return 0.0;
  std::uint64_t m = digits.kept_value;
  for (int i = digits.kept; i < kSignificantDigits; ++i) m *= 10;
  const int e = std::clamp(digits.shift - (kSignificantDigits - digits.kept) + exponent, kSmallestPowerOfTen,
                           kLargestPowerOfTen);
  const float80::Value magnitude = scale_by_power_of_ten(m, e);
  float80::Flags flags = 0;  // underflow and inexact pass silently
  if (float80::compare(magnitude, kDoubleOverflow, flags) != float80::Ordering::kLess) {
    stop_on_error(kOverflow, Site::kReadNumber);
  }
  return float80::to_double(negative ? float80::negate(magnitude) : magnitude, flags);
}

double read_decimal(std::string_view window) {
  DecimalCursor in(window);
  const bool negative = read_sign(in);
  const DecimalDigits digits = read_digits(in);
  const DecimalExponent exponent = read_exponent(in);

  const bool integer = digits.any_digit && !digits.point && !exponent.letter;
  const std::int64_t signed_value = negative ? -digits.whole_value : digits.whole_value;
  check_type_character(in.peek(), integer && signed_value >= kShortMin && signed_value <= kShortMax,
                       integer && signed_value >= kLongMin && signed_value <= kLongMax);
  return decimal_value(digits, exponent.value, negative);
}

int radix_digit(int ch, int bits) {
  if (ch >= '0' && ch <= '7') return ch - '0';
  if (bits == 3) return kEnd;
  if (ch == '8' || ch == '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return kEnd;
}

// After the "&": "H" hexadecimal, "O" octal, any other character octal and part of the number.
double read_radix(std::string_view rest) {
  int bits = 3;
  if (!rest.empty() && (rest[0] == 'H' || rest[0] == 'h')) {
    bits = 4;
    rest.remove_prefix(1);
  } else if (!rest.empty() && (rest[0] == 'O' || rest[0] == 'o')) {
    rest.remove_prefix(1);
  }
  const std::string_view window = rest.substr(0, kLookLimit);
  std::size_t i = 0;
  bool negative = false;
  if (i < window.size() && (window[i] == '+' || window[i] == '-')) {
    negative = window[i] == '-';
    ++i;
  }
  std::uint32_t u = 0;
  bool overflowed = false;
  for (; i < window.size(); ++i) {
    const int digit = radix_digit(static_cast<unsigned char>(window[i]), bits);
    if (digit == kEnd) break;
    if (u >> (32 - bits) != 0) {
      overflowed = true;  // reading ends at the digit that would not fit in 32 bits
      break;
    }
    u = (u << bits) | static_cast<std::uint32_t>(digit);
  }
  const int next = i < window.size() ? static_cast<unsigned char>(window[i]) : kEnd;

  const std::uint32_t pattern = negative ? 0u - u : u;
  const bool in_range = !overflowed && (negative ? u <= 0x80000000u : u < 0x80000000u);
  std::int32_t result = static_cast<std::int32_t>(pattern);
  if (in_range && next != '&' && (pattern >> 16) == 0) {
    result = static_cast<std::int16_t>(static_cast<std::uint16_t>(pattern));
  }
  check_type_character(next, in_range && result >= kShortMin && result <= kShortMax, in_range);
  return result;
}

}  // namespace

double read_number(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && skipped_before_number(text[start])) ++start;
  if (start < text.size() && text[start] == '&') return read_radix(text.substr(start + 1));
  return read_decimal(text.substr(start, kLookLimit));
}

}  // namespace console
