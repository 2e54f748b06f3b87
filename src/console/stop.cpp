#include "console/stop.h"

#include <array>
#include <cstdio>

namespace console {

namespace {

struct Message {
  std::uint16_t code;
  std::string_view text;
};

constexpr std::array kMessages = {
    Message{kIllegalFunctionCall, "Illegal function call"},
    Message{kOverflow, "Overflow"},
    Message{kOutOfMemoryError, "Out of memory"},
    Message{kDivisionByZero, "Division by zero"},
    Message{kTypeMismatch, "Type mismatch"},
    Message{kDeviceTimeout, "Device timeout"},
    Message{kDeviceFault, "Device fault"},
    Message{kOutOfPaper, "Out of paper"},
    Message{kDeviceIoError, "Device I/O error"},
    Message{kInputPastEndOfFile, "Input past end of file"},
    Message{kDeviceUnavailable, "Device unavailable"},
    Message{kPermissionDenied, "Permission denied"},
    Message{71, "Disk not ready"},
    Message{72, "Disk-media error"},
    Message{kRequiresVersionCode, "Requires DOS 2.10 or later"},
    Message{kInitializationErrorCode, "Error during run-time initialization"},
    Message{kOutOfMemoryCode, "Out of memory"},
    Message{kMemoryArenaCode, "DOS memory-arena error"},
    Message{kFarHeapCode, "Far heap corrupt"},
};

constexpr std::string_view kModuleName = "SINTO   ";

}  // namespace

void end_program() {
  throw Stop{StopKind::kEnd, 0, Site::kNone, 0};
}

void stop_on_error(std::uint16_t code, Site site) {
  throw Stop{StopKind::kError, code, site, 0};
}

void stop_on_break() {
  throw Stop{StopKind::kBreak, kBreakCode, Site::kNone, 0};
}

void stop_on_signal(int signal) {
  throw Stop{StopKind::kSignal, 0, Site::kNone, signal};
}

std::string_view message_text(std::uint16_t code) {
  for (const Message& m : kMessages) {
    if (m.code == code) return m.text;
  }
  return "Unprintable error";
}

std::string code_location(Site site, int line) {
  // The code area is the failing operation's, the position in it the statement line's:
  // distinct (site, line) pairs give distinct locations for every line 0-9999.
  const unsigned area = 0x1A20u + 0x40u * static_cast<unsigned>(site);
  const unsigned position = 0x0100u + 6u * static_cast<unsigned>(line);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04X:%04X", area & 0xFFFFu, position & 0xFFFFu);
  return buffer;
}

std::string stop_report(const Stop& stop, int line) {
  switch (stop.kind) {
    case StopKind::kBreak:
      return "*Break*";
    case StopKind::kArithmeticSupport:
      return "\r\nrun-time error R6002\r\n- floating point not loaded\r\n";
    case StopKind::kError: {
      if (stop.code >= kRequiresVersionCode) {
        std::string report;
        for (std::string_view piece : start_up_report(stop.code)) report += piece;
        return report;
      }
      std::string report = "\r\n";
      report += message_text(stop.code);
      report += " in ";
      report += "line ";
      report += std::to_string(line);
      report += " of ";
      report += "module ";
      report += kModuleName;
      report += " at address ";
      report += code_location(stop.site, line);
      report += "\r\n";
      return report;
    }
    case StopKind::kEnd:
    case StopKind::kSignal:
      break;
  }
  return {};
}

std::array<std::string_view, 3> start_up_report(std::uint16_t code) {
  return {"\r\n", message_text(code), "\r\n"};
}

int exit_status(const Stop& stop) {
  switch (stop.kind) {
    case StopKind::kEnd:
      return 0;
    case StopKind::kBreak:
      return 130;
    case StopKind::kArithmeticSupport:
      return 255;
    case StopKind::kError:
      return stop.code < kRequiresVersionCode ? stop.code : 1;
    case StopKind::kSignal:
      return 128 + stop.signal;
  }
  return 1;
}

}  // namespace console
