#include "cli/written.h"

#include <algorithm>

namespace cli {

namespace {

constexpr std::string_view kRangeForm = "a range is written FROM..TO/STEP or FROM..TO:N";

bool is_unit_letter(char ch) {
  const auto b = static_cast<unsigned char>(ch);
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0x80;
}

RangeOrRefusal refused(std::string refusal) {
  return RangeOrRefusal{{}, std::move(refusal)};
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

ValueText split_unit(std::string_view text) {
  ValueText v;
  v.text = trim_blanks(text);
  v.value = v.text;
  const std::string_view t = v.text;
  for (std::size_t n = std::min(kLongestSymbol, t.size()); n >= 1; --n) {
    const SpelledUnit* unit = spelled_unit(t.substr(t.size() - n));
    if (unit == nullptr) continue;
    const std::string_view before = t.substr(0, t.size() - n);
    if (unit->shift != 0 && !before.empty() && is_unit_letter(before.back())) break;
    v.unit = unit;
    v.value = trim_blanks(before);
    return v;
  }
  std::size_t start = t.size();
  while (start > 0 && is_unit_letter(t[start - 1])) --start;
  v.unit_text = t.substr(start);
  return v;
}

std::vector<Written> written_quantities(std::span<const Word> words) {
  std::vector<Written> quantities;
  bool last_takes_unit = false;  // the last word ends in no letters at all
  for (const Word& w : words) {
    const ValueText v = split_unit(w.text);
    const bool unit_alone = v.unit != nullptr && v.value.empty();
    if (unit_alone && last_takes_unit) {
      quantities.back().text += ' ';
      quantities.back().text += w.text;
      last_takes_unit = false;
      continue;
    }
    quantities.push_back(Written{w, std::string(w.text)});
    last_takes_unit = v.unit == nullptr && v.unit_text.empty();
  }
  return quantities;
}

std::optional<RangeOrRefusal> written_range(std::string_view text) {
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos) return std::nullopt;
  const std::string_view rest = text.substr(dots + 2);
  const std::size_t mark = rest.find_first_of("/:");
  if (rest.find('.') == 0 || rest.find("..") != std::string_view::npos ||
      (mark != std::string_view::npos && rest.find_first_of("/:", mark + 1) != std::string_view::npos)) {
    return refused(std::string(kRangeForm));
  }
  if (mark == std::string_view::npos) {
    return refused("a range needs its step (FROM..TO/STEP) or its number of values (FROM..TO:N)");
  }
  RangeOrRefusal r;
  r.range.from = split_unit(text.substr(0, dots));
  r.range.to = split_unit(rest.substr(0, mark));
  r.range.step = split_unit(rest.substr(mark + 1));
  r.range.count = rest[mark] == ':';
  if (r.range.from.text.empty()) return refused("the range has no first value: " + std::string(kRangeForm));
  if (r.range.to.text.empty()) return refused("the range has no last value: " + std::string(kRangeForm));
  if (r.range.step.text.empty()) {
    return refused(r.range.count ? "the range has no number of values after its ':'"
                                 : "the range has no step after its '/'");
  }
  return r;
}

}  // namespace cli
