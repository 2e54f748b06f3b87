// The printer of the page: the bytes the printer echo sends, as UTF-8 text for the page's printer
// panel and the file saved from it. Pure.
#pragma once

#include <string>
#include <string_view>

namespace browser {

// Each byte as its code page 437 glyph, except carriage return and line feed, which stay the
// line breaks they are on a printer.
std::string printed_text(std::string_view bytes);

}  // namespace browser
