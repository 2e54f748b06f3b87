// The field rule of line entry: the one field an entered line hands back, or the refusal of a
// line that holds more than one field (answered with "Redo from start").
#pragma once

#include <optional>
#include <string_view>

#include "console/text.h"

namespace console {

// The field of line: leading blanks skipped; a quoted field up to the closing quote (or the end)
// with only blanks after it; else up to the first comma or the end, trailing blanks removed.
// nullopt when the line is refused: a comma ends an unquoted field, or a closing quote is
// followed by anything but blanks.
std::optional<Text> take_field(std::string_view line);

}  // namespace console
