// The printer behind the printer echo on Windows: the first parallel port, opened on its first use
// and written to in full. A printer that takes none of its bytes for console::kPrinterPatience is
// not ready: the send fails with ETIMEDOUT instead of hanging the program. While it waits, the
// keyboard and the requests are watched (their handles), so that a Break can act at once.
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/host.h"

namespace windows {

inline constexpr const wchar_t* kPrinterDevice = L"\\\\.\\LPT1";

class LptPrinter {
 public:
  explicit LptPrinter(std::wstring path = kPrinterDevice,
                      std::chrono::milliseconds patience = console::kPrinterPatience)
      : path_(std::move(path)), patience_(patience) {}
  ~LptPrinter();
  LptPrinter(const LptPrinter&) = delete;
  LptPrinter& operator=(const LptPrinter&) = delete;

  // As Outside::print: 0 when every byte went out; ETIMEDOUT after the patience without
  // progress; EINTR when one of the wake handles was signalled while the printer made the send
  // wait (the bytes not sent are kept for the next call); otherwise the errno that stands for
  // the Win32 error of the open or write (the bytes are dropped; a failed open is tried again).
  int print(std::string_view bytes, std::span<const HANDLE> wake);

 private:
  int send_pending(std::span<const HANDLE> wake);
  std::optional<int> write_some(std::span<const HANDLE> wake);

  std::wstring path_;
  std::chrono::milliseconds patience_;
  HANDLE device_ = INVALID_HANDLE_VALUE;
  HANDLE written_ = nullptr;  // the overlapped write's event
  std::string pending_;
  std::chrono::steady_clock::time_point last_progress_{};
  bool waiting_ = false;
};

// The errno that a Win32 error of the printer stands for, as the console's printer errors read
// them (console/text_output.h).
int printer_errno(DWORD error);

}  // namespace windows
