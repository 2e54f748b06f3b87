#include "console/text.h"

#include "console/stop.h"

namespace console {

Text char_text(int code) {
  if (code < 0 || code > 255) stop_on_error(kIllegalFunctionCall, Site::kCharText);
  return Text(1, static_cast<char>(code));
}

Text repeat_text(int count, std::string_view text) {
  if (count < 0 || count > 32767 || text.empty()) stop_on_error(kIllegalFunctionCall, Site::kRepeatText);
  return Text(static_cast<std::size_t>(count), text[0]);
}

}  // namespace console
