// A value moved into another unit on its text: the point moved, or the exponent changed, and
// everything the number reader passes over or ignores kept; the reader then gets the same number
// as from the same quantity written out in that unit, checked over many generated values.
#include "cli/moved_point.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "calc/quantity.h"
#include "cli/asking.h"

namespace {

using cli_testing::with_point;

using cli::moved_point;

TEST(MovedPoint, MovesThePointOrTheExponent) {
  struct Case {
    const char* field;
    int places;
    const char* moved;  // nullptr: no decimal point to move
  } table[] = {
      {"100", 3, "100000"},
      {"4.7", 3, "4700"},
      {"4.7", -3, ".0047"},
      {"0.0047", 3, "4.7"},
      {"10", -3, ".010"},
      {"18", -3, ".018"},
      {"1.2", 3, "1200"},
      {".5", 6, "500000"},
      {"5.", -1, ".5"},
      {"00120.50", 3, "120500"},  // leading zeros dropped
      {"1.5E2", 3, "1.5E5"},      // the exponent changed, the digits as typed
      {"1.5e-2", -3, "1.5e-5"},
      {"2D3", 6, "2D9"},
      {"1E", 3, "1E3"},  // an exponent letter without digits is 10^0
      {"1E-", 3, "1E3"},
      {"1E40000", 3, "1E40003"},
      {"1E999999", 3, "1E100003"},  // past every power the reader scales by, either way
      {"-5", 3, "-5000"},
      {"+5", 3, "5000"},
      {" 1 0 0", 3, "100000"},  // the blanks the reader passes over go
      {"1 . 5", 3, "1500"},
      {"100%", 3, "100000%"},  // the type character stays, for the number in the new unit
      {"1.5%", 3, "1500%"},
      {"10#", -3, ".010#"},
      {"100abc", 3, "100000abc"},  // what follows the number stays, ignored as before
      {"100 x", 3, "100000x"},
      {"abc", 3, "abc"},  // no digit: the text itself
      {"", 3, ""},
      {"0", 3, "0"},
      {"0.000%", 3, "0.000%"},  // only zeros: the text itself
      {"&H64", 3, nullptr},
      {" &O12", -3, nullptr},
      {"&H64", 0, "&H64"},      // no move, nothing to refuse
      {"\r&H64", 3, "\r&H64"},  // no radix for the reader either: a number without digits
  };
  for (const auto& t : table) {
    SCOPED_TRACE(testing::Message() << "'" << t.field << "' by " << t.places);
    const std::optional<std::string> moved = moved_point(t.field, t.places);
    ASSERT_EQ(moved.has_value(), t.moved != nullptr) << moved.value_or("");
    if (moved) {
      EXPECT_EQ(*moved, t.moved);
    }
  }
}

// A generated value written in one unit and moved by the unit's places is read exactly as the
// same value written out by hand in the other unit: the same single, or the same stop.
TEST(MovedPoint, TheReaderGetsTheNumberWrittenOutInTheOtherUnit) {
  std::mt19937 random(63);
  for (int i = 0; i < 50000; ++i) {
    std::string digits;
    const int count = 1 + static_cast<int>(random() % 12);
    for (int k = 0; k < count; ++k) digits += static_cast<char>('0' + random() % 10);
    const int after = static_cast<int>(random() % 20) - 8;
    const int places = static_cast<int>(random() % 13) - 6;
    const std::string typed = with_point(digits, after);
    const std::string by_hand = with_point(digits, after + places);
    SCOPED_TRACE(testing::Message() << typed << " by " << places << ", by hand " << by_hand);
    const std::optional<std::string> moved = moved_point(typed, places);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(calc::stored_value(*moved), calc::stored_value(by_hand));
    // In the exponent form, the exponent moves instead.
    const std::string exponent = typed + "E" + std::to_string(places % 3);
    const std::string exponent_by_hand = with_point(digits, after + places + places % 3);
    EXPECT_EQ(calc::stored_value(moved_point(exponent, places).value_or("")),
              calc::stored_value(exponent_by_hand));
  }
}

}  // namespace
