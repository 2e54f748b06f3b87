// The command line: which argument lists are answered (and with which text) and which run the
// calculator; the texts' form.
#include "flow/command_line.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

namespace {

// kRun stands for an empty optional from command_line_answer; the other two stand for the text it
// must hold.
enum class Expect { kRun, kHelp, kVersion };

struct Case {
  const char* name;
  std::vector<const char*> arguments;  // after argv[0]
  Expect expect;
};

// Builds the argument vector as main receives it: the program name first and a null pointer last.
// The count passed leaves the null out, so {"--help"} makes three pointers but an argc of 2.
std::optional<std::string> answer_for(const std::vector<const char*>& arguments) {
  std::vector<const char*> argv{"sintoverda"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(nullptr);
  return flow::command_line_answer(static_cast<int>(argv.size()) - 1, argv.data());
}

TEST(CommandLine, WhichArgumentsAreAnswered) {
  const Case cases[] = {
      {"no arguments", {}, Expect::kRun},
      {"help", {"--help"}, Expect::kHelp},
      {"version", {"--version"}, Expect::kVersion},
      {"ignored argument", {"x"}, Expect::kRun},
      {"ignored arguments before help", {"-q", "file", "--help"}, Expect::kHelp},
      {"first of the two decides: help", {"--help", "--version"}, Expect::kHelp},
      {"first of the two decides: version", {"--version", "--help"}, Expect::kVersion},
      {"no abbreviations", {"--hel", "--vers"}, Expect::kRun},
      {"case matters", {"--HELP", "--Version"}, Expect::kRun},
      {"single dash is not the option", {"-help", "-version"}, Expect::kRun},
      {"no attached value", {"--help=1", "--version=2"}, Expect::kRun},
      {"empty argument", {""}, Expect::kRun},
  };
  const std::string help = flow::help_text();
  const std::string version = flow::version_text();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> answer = answer_for(c.arguments);
    switch (c.expect) {
      case Expect::kRun:
        EXPECT_FALSE(answer.has_value());
        break;
      case Expect::kHelp:
        // Dereferencing an empty optional is undefined, so a missing answer has to end the test
        // here, before the comparison. The cases after it are then not run.
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, help);
        break;
      case Expect::kVersion:
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, version);
        break;
    }
  }
}

TEST(CommandLine, EmptyArgumentVector) {
  // A program started with no argv[0] at all (argc 0) still runs.
  const char* argv[] = {nullptr};
  EXPECT_FALSE(flow::command_line_answer(0, argv).has_value());
}

TEST(CommandLine, VersionIsNameAndThreePartNumber) {
  // regex_match has to consume the whole text, so a missing final newline, a second line or a
  // two-part number such as 1.2 fails.
  EXPECT_TRUE(std::regex_match(flow::version_text(), std::regex("sintoverda [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << flow::version_text();
}

TEST(CommandLine, HelpFitsAnEightyColumnTerminal) {
  const std::string help = flow::help_text();
  // With a start position of 0, rfind can match at the very beginning only, which makes this a
  // prefix test.
  EXPECT_EQ(help.rfind("Usage: sintoverda", 0), 0u);
  // The loop below measures a line when it finds its newline; without this last one, the final
  // line would go unmeasured.
  EXPECT_EQ(help.back(), '\n');
  std::size_t start = 0;
  for (std::size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', start)) {
    // The difference leaves out the newline itself: a line starting at 0 with its newline at 79
    // has 79 characters and just passes.
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    start = end + 1;
  }
  for (const char* option : {"--help", "--version"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  for (unsigned char ch : help) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << int(ch);
}

}  // namespace
