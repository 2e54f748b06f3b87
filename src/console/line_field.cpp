#include "console/line_field.h"

namespace console {

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';
constexpr char kComma = ',';

}  // namespace

std::optional<Text> take_field(std::string_view line) {
  std::size_t start = line.find_first_not_of(kBlank);
  if (start == std::string_view::npos) return Text{};
  if (line[start] == kQuote) {
    const std::size_t close = line.find(kQuote, start + 1);
    if (close == std::string_view::npos) return Text(line.substr(start + 1));
    if (line.find_first_not_of(kBlank, close + 1) != std::string_view::npos) return std::nullopt;
    return Text(line.substr(start + 1, close - start - 1));
  }
  const std::size_t comma = line.find(kComma, start);
  if (comma != std::string_view::npos) return std::nullopt;
  const std::size_t last = line.find_last_not_of(kBlank);
  return Text(line.substr(start, last + 1 - start));
}

}  // namespace console
