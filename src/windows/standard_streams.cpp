#include "windows/standard_streams.h"

#include "windows/text_handles.h"

namespace windows {

namespace {

constexpr std::size_t kChunk = std::size_t{64} * 1024;
constexpr DWORD kConsoleRead = 4096;   // characters
constexpr wchar_t kConsoleEnd = 0x1A;  // Ctrl+Z at the start of a line ends a console's input

HANDLE standard(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

}  // namespace

std::optional<std::string_view> StandardStreams::read_input() {
  flush();
  if (output_error_ != 0 || input_error_ != 0) return std::nullopt;
  const HANDLE in = standard(STD_INPUT_HANDLE);
  if (in == nullptr) {
    input_error_ = ERROR_INVALID_HANDLE;
    return std::nullopt;
  }
  if (is_console(in)) {
    std::wstring typed(kConsoleRead, L'\0');
    DWORD count = 0;
    if (ReadConsoleW(in, typed.data(), kConsoleRead, &count, nullptr) == 0) {
      input_error_ = GetLastError();
      return std::nullopt;
    }
    typed.resize(count);
    if (count == 0 || typed.front() == kConsoleEnd) return std::nullopt;
    input_ = utf8_of(typed);
    return std::string_view(input_);
  }
  input_.resize(kChunk);
  DWORD count = 0;
  if (ReadFile(in, input_.data(), static_cast<DWORD>(input_.size()), &count, nullptr) == 0) {
    const DWORD error = GetLastError();
    if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) input_error_ = error;
    return std::nullopt;
  }
  if (count == 0) return std::nullopt;
  return std::string_view(input_.data(), count);
}

void StandardStreams::write_output(std::string_view bytes) {
  if (output_error_ != 0) return;
  output_ += bytes;
  if (output_.size() >= kChunk) flush();
}

void StandardStreams::write_error(std::string_view bytes) {
  flush();
  if (output_error_ != 0) return;
  // A message that cannot be written to standard error has nowhere else to go; the exit status
  // still tells the refusal.
  (void)write_text(standard(STD_ERROR_HANDLE), bytes);
}

void StandardStreams::flush() {
  if (output_.empty() || output_error_ != 0) return;
  output_error_ = write_text(standard(STD_OUTPUT_HANDLE), output_);
  output_.clear();
}

int StandardStreams::finish(int status) {
  flush();
  const auto fail = [](const char* stream, DWORD error) {
    (void)write_text(standard(STD_ERROR_HANDLE),
                     std::string("sintoverda: ") + stream + ": " + error_text(error) + "\n");
    return 1;
  };
  if (output_error_ != 0) return fail("standard output", output_error_);
  if (input_error_ != 0) return fail("standard input", input_error_);
  return status;
}

}  // namespace windows
