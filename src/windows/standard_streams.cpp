#include "windows/standard_streams.h"

#include <windows.h>

#include "windows/text_handles.h"

namespace windows {

namespace {

constexpr DWORD kConsoleRead = 4096;   // characters
constexpr wchar_t kConsoleEnd = 0x1A;  // Ctrl+Z at the start of a line ends a console's input

HANDLE standard(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

}  // namespace

StandardStreams::Error StandardStreams::read_standard_input(std::string& bytes) {
  bytes.clear();
  const HANDLE in = standard(STD_INPUT_HANDLE);
  if (in == nullptr) return ERROR_INVALID_HANDLE;
  if (is_console(in)) {
    std::wstring typed(kConsoleRead, L'\0');
    DWORD count = 0;
    if (ReadConsoleW(in, typed.data(), kConsoleRead, &count, nullptr) == 0) return GetLastError();
    typed.resize(count);
    if (count != 0 && typed.front() != kConsoleEnd) bytes = utf8_of(typed);
    return 0;
  }
  bytes.resize(kChunk);
  DWORD count = 0;
  if (ReadFile(in, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) == 0) {
    const DWORD error = GetLastError();
    bytes.clear();
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? DWORD{0} : error;
  }
  bytes.resize(count);
  return 0;
}

StandardStreams::Error StandardStreams::write_standard_output(std::string_view bytes) {
  return write_text(standard(STD_OUTPUT_HANDLE), bytes);
}

void StandardStreams::write_standard_error(std::string_view bytes) {
  (void)write_text(standard(STD_ERROR_HANDLE), bytes);
}

std::string StandardStreams::reason(Error error) const {
  return error_text(error);
}

}  // namespace windows
