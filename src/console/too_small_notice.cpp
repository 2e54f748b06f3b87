#include "console/too_small_notice.h"

#include <algorithm>
#include <string>

namespace console {

// The notice's text broken into pieces of the width, as many as the rows hold.
std::vector<Text> too_small_notice(int columns, int rows, int rows_needed) {
  std::vector<Text> lines;
  if (columns <= 0 || rows <= 0) return lines;
  const Text text = "Ventana demasiado pequena: se necesitan 80 x " + std::to_string(rows_needed);
  const auto width = static_cast<std::size_t>(columns);
  for (std::size_t at = 0; at < text.size() && lines.size() < static_cast<std::size_t>(rows); at += width) {
    lines.push_back(text.substr(at, std::min(width, text.size() - at)));
  }
  return lines;
}

}  // namespace console
