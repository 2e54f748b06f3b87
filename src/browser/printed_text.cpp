#include "browser/printed_text.h"

#include "console/cp437.h"
#include "console/utf8.h"

namespace browser {

std::string printed_text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char byte : bytes) {
    const int code = static_cast<unsigned char>(byte);
    if (code == '\r' || code == '\n') {
      text += byte;
    } else {
      console::append_utf8(text, console::cp437_to_unicode(code));
    }
  }
  return text;
}

}  // namespace browser
