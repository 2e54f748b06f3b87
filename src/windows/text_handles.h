// Text through Win32 handles: UTF-8 and UTF-16 converted both ways, and bytes or text written to a
// standard handle as what it is: a console gets UTF-16 text (WriteConsoleW), a file or pipe the
// UTF-8 bytes (WriteFile).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace windows {

// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8_of(std::wstring_view text);
// UTF-8 as UTF-16; an invalid sequence becomes U+FFFD.
std::wstring utf16_of(std::string_view text);

// Code page 437 bytes (the console's texts) as Unicode: control codes stay control characters
// (CR, LF, BEL), every other code is its glyph.
std::wstring unicode_of_cp437(std::string_view bytes);

// True when the handle is a console's input or one of its screen buffers.
bool is_console(HANDLE handle);

// Writes all of bytes to a file or pipe: 0, or the Win32 error that stopped it.
DWORD write_bytes(HANDLE handle, std::string_view bytes);
// Writes UTF-8 text to the handle as it takes text: a console the UTF-16 characters, anything else
// the bytes themselves. 0, or the Win32 error.
DWORD write_text(HANDLE handle, std::string_view utf8);

// The system's message for a Win32 error, without its line end, and the number: "Access is
// denied (error 5)".
std::string error_text(DWORD error);

}  // namespace windows
