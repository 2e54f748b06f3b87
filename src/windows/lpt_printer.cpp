#include "windows/lpt_printer.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace windows {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMostWake = 4;

struct ErrorMeaning {
  DWORD error;
  int errno_value;
};
constexpr std::array<ErrorMeaning, 12> kErrorMeanings = {{
    {ERROR_FILE_NOT_FOUND, ENODEV},
    {ERROR_PATH_NOT_FOUND, ENODEV},
    {ERROR_BAD_UNIT, ENODEV},
    {ERROR_DEV_NOT_EXIST, ENODEV},
    {ERROR_BAD_NETPATH, ENODEV},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_BUSY, EBUSY},
    {ERROR_NOT_READY, ETIMEDOUT},
    {ERROR_OUT_OF_PAPER, ENOSPC},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_WRITE_FAULT, EIO},
}};

}  // namespace

int printer_errno(DWORD error) {
  const auto* found = std::find_if(kErrorMeanings.begin(), kErrorMeanings.end(),
                                   [error](const ErrorMeaning& m) { return m.error == error; });
  return found != kErrorMeanings.end() ? found->errno_value : EIO;
}

LptPrinter::~LptPrinter() {
  if (device_ != INVALID_HANDLE_VALUE) {
    CancelIo(device_);
    CloseHandle(device_);
  }
  if (written_ != nullptr) CloseHandle(written_);
}

int LptPrinter::print(std::string_view bytes, std::span<const HANDLE> wake) {
  if (!waiting_) {
    last_progress_ = Clock::now();
    waiting_ = true;
  }
  pending_.append(bytes);
  const int result = send_pending(wake);
  if (result != EINTR) {
    pending_.clear();
    waiting_ = false;
  }
  return result;
}

// One overlapped write at a time, until every byte has gone or a write ends the send.
int LptPrinter::send_pending(std::span<const HANDLE> wake) {
  if (device_ == INVALID_HANDLE_VALUE) {
    device_ =
        CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (device_ == INVALID_HANDLE_VALUE) return printer_errno(GetLastError());
    last_progress_ = Clock::now();
  }
  if (written_ == nullptr) written_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (written_ == nullptr) return printer_errno(GetLastError());
  while (!pending_.empty()) {
    if (const std::optional<int> ended = write_some(wake)) return *ended;
  }
  return 0;
}

// One write, waited for together with the wake handles for what is left of the patience since
// the printer last took a byte. nullopt when the send goes on; else how it ended.
std::optional<int> LptPrinter::write_some(std::span<const HANDLE> wake) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = written_;
  // A device ignores the offset; a file standing in for it (a test's) is appended to.
  overlapped.Offset = 0xFFFFFFFF;
  overlapped.OffsetHigh = 0xFFFFFFFF;
  ResetEvent(written_);
  const auto size = static_cast<DWORD>(std::min<std::size_t>(pending_.size(), 1U << 20));
  if (WriteFile(device_, pending_.data(), size, nullptr, &overlapped) == 0 &&
      GetLastError() != ERROR_IO_PENDING) {
    return printer_errno(GetLastError());
  }
  HANDLE handles[kMostWake + 1] = {written_};
  DWORD count = 1;
  for (HANDLE h : wake) {
    if (h != nullptr && count <= kMostWake) handles[count++] = h;
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(last_progress_ + patience_ - Clock::now());
  const DWORD timeout = static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
  const DWORD waited = WaitForMultipleObjects(count, handles, FALSE, timeout);
  if (waited != WAIT_OBJECT_0) CancelIo(device_);
  DWORD done = 0;
  const BOOL finished = GetOverlappedResult(device_, &overlapped, &done, TRUE);
  if (done > 0) {
    pending_.erase(0, done);
    last_progress_ = Clock::now();
  }
  if (finished == 0 && GetLastError() != ERROR_OPERATION_ABORTED) return printer_errno(GetLastError());
  if (waited == WAIT_TIMEOUT && done == 0) return ETIMEDOUT;
  if (waited != WAIT_OBJECT_0 && waited != WAIT_TIMEOUT) return pending_.empty() ? 0 : EINTR;
  return std::nullopt;
}

}  // namespace windows
