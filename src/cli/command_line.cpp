#include "cli/command_line.h"

#include "cli/help.h"
#include "cli/shown_text.h"
#include "cli/standard_values.h"
#include "cli/units.h"

namespace cli {

namespace {

constexpr std::string_view kSeriesOption = "--series";

bool is_option(std::string_view a) {
  if (a.size() < 2 || a[0] != '-') return false;
  // -5pF and -.5pF are values: refused by their range, not taken for options.
  return !((a[1] >= '0' && a[1] <= '9') || a[1] == '.');
}

Request usage_error(const std::string& message) {
  Request r;
  r.kind = Request::Kind::kUsageError;
  r.text = "sintoverda: " + message + "\n" + std::string(kHelpHint) + "\n";
  return r;
}

// The first of -h, --help and --version, before any "--", answers whatever else stands there.
const char* help_or_version(int argc, const char* const argv[]) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view a(argv[i]);
    if (a == "--") break;
    if (a == "-h" || a == "--help" || a == "--version") return argv[i];
  }
  return nullptr;
}

// The series named by --series NAME or --series=NAME at argv[i]; i moves past NAME.
std::optional<std::string> read_series(int argc, const char* const argv[], int& i, Request& r) {
  const std::string_view a(argv[i]);
  std::string_view name;
  if (a == kSeriesOption) {
    if (i + 1 >= argc || argv[i + 1] == nullptr) {
      return std::string(kSeriesOption) + " needs the name of a series: " + series_names();
    }
    name = argv[++i];
  } else {
    name = a.substr(kSeriesOption.size() + 1);
  }
  r.question.series = standard_series(name);
  if (r.question.series == nullptr) return "unknown series " + shown_text(name) + " (" + series_names() + ")";
  return std::nullopt;
}

Request question(Request r) {
  if (r.words.empty()) return usage_error("no calculation given (frequency, capacitance or inductance)");
  const Word name = r.words.front();
  r.question.calculation = calculation_named(name.text);
  if (r.question.calculation == nullptr) {
    return usage_error("unknown calculation " + shown_text(name.text) +
                       " (frequency, capacitance or inductance)");
  }
  if (r.question.series != nullptr &&
      answer_kind(*r.question.calculation) == calc::QuantityKind::kFrequency) {
    return usage_error(std::string(kSeriesOption) +
                       " gives the standard parts next to a capacitance or an inductance; frequency answers "
                       "with a frequency");
  }
  r.words.erase(r.words.begin());
  r.kind = Request::Kind::kQuestion;
  for (const Word& w : r.words) {
    if (w.text != "-") continue;
    if (r.words.size() != 1) {
      return usage_error("argument " + std::to_string(w.argument) + ": - stands alone for both quantities");
    }
    r.kind = Request::Kind::kQuestionLines;
    r.words.clear();
  }
  return r;
}

}  // namespace

const calc::Calculation* calculation_named(std::string_view name) {
  for (const calc::Calculation& calc : calc::kCalculations) {
    if (calculation_name(calc) == name) return &calc;
  }
  return nullptr;
}

std::string_view calculation_name(const calc::Calculation& calc) {
  return kind_name(answer_kind(calc)).word;
}

Request read_command_line(int argc, const char* const argv[]) {
  Request r;
  if (const char* answer = help_or_version(argc, argv)) {
    r.kind = Request::Kind::kText;
    r.text = std::string_view(answer) == "--version" ? version_text() : help_text();
    return r;
  }
  bool options = true;
  bool any = false;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view a(argv[i]);
    any = true;
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "-t" || a == "--terse")) {
      r.question.form = AnswerForm::kTerse;
    } else if (options && (a == kSeriesOption || a.starts_with(std::string(kSeriesOption) + "="))) {
      if (std::optional<std::string> error = read_series(argc, argv, i, r)) return usage_error(*error);
    } else if (options && is_option(a)) {
      return usage_error("unknown option " + shown_text(a));
    } else {
      r.words.push_back(Word{a, i});
    }
  }
  if (!any) return r;
  return question(std::move(r));
}

}  // namespace cli
