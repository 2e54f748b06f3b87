// The field rule on its own: which lines hand back which field, and which are refused.
#include "console/line_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Runs a table of input lines through take_field and compares each result with an optional string:
// a value is the field handed back, nullopt a refusal. An empty string and nullopt are different
// outcomes, so a blank line or a pair of empty quotes must be accepted with an empty field, while
// a lone comma must not.
struct FieldCase {
  const char* name;
  std::string line;
  std::optional<std::string> field;  // nullopt: refused with "Redo from start"
};

TEST(LineField, FieldOfEachLine) {
  const FieldCase cases[] = {
      {"empty line", "", ""},
      {"blanks only", "    ", ""},
      {"leading and trailing blanks go", "  1.5  ", "1.5"},
      {"inner blanks stay", " 1 5 ", "1 5"},
      {"case is kept", "AbC", "AbC"},
      {"a comma refuses", "1,5", std::nullopt},
      {"a trailing comma refuses", "15,", std::nullopt},
      {"a comma after blanks refuses", "   ,", std::nullopt},
      {"quoted comma", "\"1,5\"", "1,5"},
      {"quote without its closing quote", "\"1,5", "1,5"},
      {"blanks after the closing quote", "\"12\"   ", "12"},
      {"blanks inside quotes stay", "  \" 12 \"", " 12 "},
      {"anything after the closing quote refuses", "\"12\"x", std::nullopt},
      {"a comma after the closing quote refuses", "\"12\",", std::nullopt},
      {"empty quotes", "\"\"", ""},
      {"a quote that is not first is part of the field", "1\"5", "1\"5"},
      {"only blanks are trimmed, not other codes", "1.5\x01 ", "1.5\x01"},
      {"code 255 at the end stays", "7\xFF", "7\xFF"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT lets the remaining rows run after a mismatch, and the trace names the row that
    // failed.
    EXPECT_EQ(console::take_field(c.line), c.field);
  }
}

}  // namespace
