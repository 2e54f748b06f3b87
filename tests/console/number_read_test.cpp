// read_number on the documented examples: the decimal form with its blanks, signs, points and
// exponents, the clamps and the overflow, the radix forms, the type characters and the length
// limit; and that reading leaves the caller's arithmetic flags as it found them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "console/number.h"
#include "support/stop_capture.h"

namespace {

using testing_support::stop_code_of;

// Checks read_number against hand-written tables of texts and results. Rows that must yield a
// number go through expect_reads, which first rules out a stop and then compares the doubles bit
// by bit; rows that must stop are compared by stop code. Further tests cover the length limit, the
// step from double to single, and the arithmetic flags, which are shared state that one test sets
// and has to clear again.
std::uint64_t bits_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

struct ReadCase {
  const char* name;
  std::string text;
  double expected;
};

void expect_reads(const ReadCase& c) {
  SCOPED_TRACE(c.name);
  // No row expects this value, so a result that was never assigned cannot pass for a correct one.
  double got = -12345;
  const auto stop = stop_code_of([&] { got = console::read_number(c.text); });
  // A stop leaves no reading in got, so the comparison below would mean nothing. ASSERT returns
  // from this helper only, and the caller's loop goes on with its next row.
  ASSERT_FALSE(stop.has_value()) << "stopped with " << *stop;
  // Comparing bits keeps the sign of zero, which == would ignore: "-0.000" has to give +0, but
  // "-1E-400" has to give -0.
  EXPECT_EQ(bits_of(got), bits_of(c.expected)) << got << " for \"" << c.text << "\"";
}

TEST(ReadNumber, DecimalExamples) {
  // Only 18 significant digits count, yet dropped ones still hold their decimal place: 1 followed
  // by 21 zeros is kept as 10^17 and scaled by 10^4. Twenty nines after the point are cut to
  // eighteen, which is 1 - 10^-18, much nearer to 1 than to the next double below, 1 - 2^-53.
  const ReadCase cases[] = {
      {"plain decimal", "4.7", 4.7},
      {"a blank inside joins the digits", "12 34", 1234},
      {"a comma ends the number", "1,5", 1},
      {"no digit before the point", ".5", 0.5},
      {"no digit after the point", "5.", 5},
      {"plus sign", "+7", 7},
      {"minus sign", "-7", -7},
      {"a second sign ends the number before any digit", "--5", 0},
      {"letters give zero", "abc", 0},
      {"empty text", "", 0},
      {"E exponent, lower case", "1e3", 1000},
      {"D exponent", "1D2", 100},
      {"d exponent with a sign", "25d-1", 2.5},
      {"exponent letter without digits", "1E", 1},
      {"exponent letter and sign without digits", "1E-", 1},
      {"a second point ends the number", "1.2.3", 1.2},
      {"huge negative exponent", "1E-99999", 0},
      {"the smallest exponent that can be written", "0.1E-32767", 0},
      {"leading zeros are not significant", "000012.50", 12.5},
      {"zeros after the point move the place", "0.000125", 0.000125},
      {"only zeros give +0 whatever the sign", "-0.000", 0},
      {"blanks, tabs and line feeds before the number", " \t\n 42", 42},
      {"tabs, carriage returns and line feeds inside", "-\t1\r2\n.\r5 E 1", -125},
      {"blanks between sign, digits and exponent sign", "- 1 e - 2", -0.01},
      {"a carriage return before the number belongs to it", "\r7", 7},
      {"exponent digits with blanks between", "1E1 0", 1E10},
      {"exponent with plus sign", "3E+2", 300},
      {"what follows the number is ignored", "12abc", 12},
      // 576460752303423552 lies halfway between 2^59 and 2^59 + 128: the dropped 9 must not make
      // it round up, the tie goes to the even 2^59.
      {"the 19th significant digit is dropped, not rounded", "576460752303423552.9", 576460752303423488.0},
      {"the same digits without the tie round up", "576460752303423553", 576460752303423616.0},
      {"dropped digits before the point keep their place", "1000000000000000000000", 1E21},
      {"twenty nines after the point round to 1", "0.99999999999999999999", 1.0},
      {"negative value too small for a double gives -0", "-1E-400", -0.0},
      {"smallest subnormal double", "4.9406564584124654E-324", 4.9406564584124654E-324},
      {"just below half the smallest subnormal is zero", "2.4703282292062327E-324", 0},
      {"largest double", "1.7976931348623157E308", 1.7976931348623157E308},
      {"exponent that only the cap keeps finite", "0.1E-99999", 0},
  };
  for (const ReadCase& c : cases) expect_reads(c);
}

TEST(ReadNumber, RadixExamples) {
  // Without a trailing &, a pattern that fits 16 bits is read as signed 16-bit: FFFF is 65535 -
  // 65536 = -1. A minus sign negates in 32 bits first, so &H-FFFF becomes the pattern FFFF0001,
  // which no longer fits 16 bits and stays -65535.
  const ReadCase cases[] = {
      {"&H10", "&H10", 16},
      {"&HFFFF is -1", "&HFFFF", -1},
      {"&H8000 is -32768", "&H8000", -32768},
      {"&HFFFF& is 65535", "&HFFFF&", 65535},
      {"&H10000 is 65536", "&H10000", 65536},
      {"&O17", "&O17", 15},
      {"& alone selects octal", "&17", 15},
      {"&H-1", "&H-1", -1},
      {"lower case letters", "&h1f", 31},
      {"&H without digits", "&H", 0},
      {"& alone", "&", 0},
      {"the blank after & is not skipped", "& H10", 0},
      {"a letter beyond F ends the digits", "&H1G", 1},
      {"8 is no octal digit", "&O78", 7},
      {"blanks before the & are skipped", "  &H7FFF", 32767},
      {"the largest 32-bit value", "&H7FFFFFFF", 2147483647},
      {"2^31 without a sign is out of range and reads as a pattern", "&H80000000", -2147483648.0},
      {"-2^31 is in range", "&H-80000000", -2147483648.0},
      {"negation of a 16-bit value gives a 32-bit pattern", "&H-FFFF", -65535},
      {"plus sign", "&H+A", 10},
      {"all 32 bits set", "&HFFFFFFFF", -1},
      {"octal 32-bit pattern", "&O37777777777", -1},
      {"nothing is skipped inside a radix number", "&H1 0", 1},
      {"a 16-bit pattern followed by & stays positive", "&O177777&", 65535},
  };
  for (const ReadCase& c : cases) expect_reads(c);
}

TEST(ReadNumber, TypeCharacters) {
  const ReadCase accepted[] = {
      {"short integer with %", "12%", 12},
      {"smallest short integer", "-32768%", -32768},
      {"largest short integer", "32767%", 32767},
      {"long integer with &", "40000&", 40000},
      {"smallest long integer", "-2147483648&", -2147483648.0},
      {"# after a fraction", "2.5#", 2.5},
      {"! after a fraction", "2.5!", 2.5},
      {"blanks before the type character are skipped", "5 %", 5},
      {"the blank ends a radix number, so the % is not looked at", "&H5 %", 5},
      {"leading zeros count as digits", "00%", 0},
      {"a short radix number with %", "&HFFFF%", -1},
      {"a long radix number with &", "&H7FFFFFFF&", 2147483647},
      {"a radix number without digits is short", "&H%", 0},
      {"only the first character after the number is examined", "5#%", 5},
  };
  for (const ReadCase& c : accepted) expect_reads(c);

  // A type character refuses a value outside its range, and also a point or an exponent letter,
  // even where the value is whole, as in "5.%". "1E400%" has to report the mismatch and not the
  // overflow. &H80000000 reads as a pattern on its own but is refused once & follows.
  const char* mismatched[] = {
      "2.5%",   "40000%", "1E2%",  "%",        "-32769%",     "2147483648&", "5.%", "1E400%",
      "1E400&", "1E%",    "2.5 &", "&H10000%", "&HFFFFFFFF&", "&H80000000&", "-%",
  };
  for (const char* text : mismatched) {
    SCOPED_TRACE(text);
    // An empty result differs from the code too, so a text that is read without a stop also fails
    // here.
    EXPECT_EQ(stop_code_of([&] { console::read_number(text); }), console::kTypeMismatch);
  }
}

TEST(ReadNumber, OverflowStops) {
  // 179769313486231581E291 is the smallest 18-digit value above the threshold; its neighbour
  // ending in 580 still reads as the largest double, as the table below shows.
  const char* overflowing[] = {
      "1E99999", "1E400", "-1E309", "1.7976931348623159E308", "179769313486231581E291", "1E314", "9E313",
  };
  for (const char* text : overflowing) {
    SCOPED_TRACE(text);
    EXPECT_EQ(stop_code_of([&] { console::read_number(text); }), console::kOverflow);
  }
  // The threshold is (2 - 2^-53) * 2^1023 = 1.797693134862315807937...E308. Written digits above it
  // but truncated to 18 digits (179769313486231580) below it round to the largest double.
  const ReadCase largest[] = {
      {"truncated to just below the threshold", "17976931348623158079E289", 1.7976931348623157E308},
      {"long digits above the threshold", "1797693134862315807937289714053034150799341327710E260",
       1.7976931348623157E308},
  };
  for (const ReadCase& c : largest) expect_reads(c);
}

TEST(ReadNumber, LooksAtMost255Characters) {
  struct Case {
    const char* name;
    std::string text;
    double expected;
  };
  // One more character makes 255, so a digit put directly after these zeros is the last one
  // examined, and an extra zero pushes it out. In the row with inner blanks, 1 + 253 characters
  // put the 2 at place 255 and the 3 at 256, hence 12.
  const std::string zeros_254(254, '0');
  const Case cases[] = {
      {"the 255th character is read", zeros_254 + "7", 7},
      {"the 256th character is not", zeros_254 + "07", 0},
      {"the skipped blanks before the number do not count", std::string(300, ' ') + zeros_254 + "7", 7},
      {"blanks inside count", "1" + std::string(253, ' ') + "23", 12},
      {"for a radix number the prefix does not count", "&H" + zeros_254 + "F", 15},
      {"nor the & of the octal form", "&" + zeros_254 + "7", 7},
  };
  for (const Case& c : cases) expect_reads({c.name, c.text, c.expected});
  // A type character beyond the limit is not looked at.
  EXPECT_EQ(stop_code_of([&] { console::read_number("2." + std::string(253, '0') + "%"); }), std::nullopt);
}

TEST(ReadNumber, StoresAsDocumented) {
  EXPECT_EQ(static_cast<double>(console::to_single(console::read_number("4.7"))), 4.69999980926513671875);
  // The text lies slightly above the largest single but below the halfway point to 2^128, about
  // 3.40282357E+38, so it rounds down instead of stopping. 3.4028236E+38 is past that point.
  EXPECT_EQ(console::to_single(console::read_number("3.4028235E+38")), 3.40282347E+38f);
  for (const char* text : {"3.4028236E+38", "1E39", "-1E39"}) {
    SCOPED_TRACE(text);
    double read = 0;
    // These values fit a double easily, so reading must succeed; the stop belongs to to_single
    // alone.
    EXPECT_EQ(stop_code_of([&] { read = console::read_number(text); }), std::nullopt);
    const auto stop = stop_code_of([&] { console::to_single(read); });
    EXPECT_EQ(stop, console::kOverflow);
  }
  // Too small for a single is no error: the value becomes zero without a stop.
  EXPECT_EQ(console::to_single(console::read_number("1E-50")), 0.0f);
}

TEST(ReadNumber, LeavesTheArithmeticFlagsAsFound) {
  // Starting from no flags shows up a flag that reading adds, starting from all of them one that
  // it loses.
  for (float80::Flags found : {float80::Flags{0}, float80::kOverflow,
                               float80::kDivideByZero | float80::kInvalid, float80::kAllFlags}) {
    // The texts cover underflow to zero, an inexact value, both kinds of stop and a subnormal
    // result, so the flags are checked on the normal and the stopping way out.
    for (const char* text : {"1E-400", "4.7", "1E400", "2.5%", "1.5E-320"}) {
      SCOPED_TRACE(std::string(text) + " with flags " + std::to_string(found));
      // Clearing first makes the starting set exactly found, with nothing left over from the
      // previous round.
      console::clear_arithmetic_flags();
      console::raise_arithmetic_flags(found);
      stop_code_of([&] { console::read_number(text); });
      EXPECT_EQ(console::arithmetic_flags(), found);
    }
  }
  // The last round leaves all flags raised, and they would outlive this test.
  console::clear_arithmetic_flags();
}

}  // namespace
