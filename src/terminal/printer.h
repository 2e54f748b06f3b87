// The printer behind the printer echo: a device opened on its first use and written to in full.
// The device path is fixed by the program (tests give their own); no user setting changes it.
#pragma once

#include <string>
#include <string_view>

namespace terminal {

constexpr const char* kPrinterDevice = "/dev/lp0";

class Printer {
 public:
  explicit Printer(std::string path = kPrinterDevice) : path_(std::move(path)) {}
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Sends the bytes, opening the device first if it is not open yet: 0, or the errno of the
  // open or write that failed. A failed open is tried again on the next call.
  int print(std::string_view bytes);

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace terminal
