// The printer behind the printer echo: a device opened on its first use and written to in full.
// The device path is fixed by the program (tests give their own); no user setting changes it.
// A printer that takes none of its bytes for kPrinterPatience is not ready: the send fails with
// ETIMEDOUT instead of hanging the program. While it waits, the program's keyboard and signals
// are watched, so that a Break or an ending signal can act at once.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "console/host.h"

namespace terminal {

constexpr const char* kPrinterDevice = "/dev/lp0";

// How long a printer may go without taking a byte (or, for a FIFO, without a reader) before it
// counts as not ready: the console's rule for every printer.
using console::kPrinterPatience;

class Printer {
 public:
  explicit Printer(std::string path = kPrinterDevice, std::chrono::milliseconds patience = kPrinterPatience)
      : path_(std::move(path)), patience_(patience) {}
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Sends the bytes after those an interrupted send kept, opening the device first if it is not
  // open yet. Returns 0 when everything went out; ETIMEDOUT when the printer took nothing for the
  // patience; EINTR when one of the wake descriptors became readable while the printer made the
  // send wait: the bytes not sent yet are kept for the next call, and the patience goes on
  // counting from the printer's last progress; otherwise the errno of the open or write that
  // failed (the bytes are dropped; a failed open is tried again on the next call).
  int print(std::string_view bytes, std::span<const int> wake = {});

 private:
  // What one attempt to move the bytes on did: opened the device or wrote some (progress), was
  // interrupted, found no room (or no reader), found nothing left to send, or failed (error_).
  enum class Attempt { kProgress, kAgain, kBlocked, kDone, kFailed };
  Attempt attempt();
  int send_pending(std::span<const int> wake);
  int open_device();  // 0, -1 for a FIFO nobody reads yet, or the errno

  std::string path_;
  std::chrono::milliseconds patience_;
  int fd_ = -1;
  std::string pending_;  // bytes of an interrupted send
  std::chrono::steady_clock::time_point last_progress_{};
  bool waiting_ = false;  // a send is under way: last_progress_ holds
  int error_ = 0;         // the errno of the last failed attempt
};

}  // namespace terminal
