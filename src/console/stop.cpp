#include "console/stop.h"

#include <algorithm>
#include <array>
#include <charconv>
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

// The code location of a failing site. The code area is the failing operation's, the position in
// it the statement line's: distinct (site, line) pairs give distinct locations for every line
// 0-9999.
void write_location(char (&buffer)[16], Site site, int line) {
  const unsigned area = 0x1A20u + 0x40u * static_cast<unsigned>(site);
  const unsigned position = 0x0100u + 6u * static_cast<unsigned>(line);
  std::snprintf(buffer, sizeof buffer, "%04X:%04X", area & 0xFFFFu, position & 0xFFFFu);
}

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

std::string stop_report(const Stop& stop, int line) {
  return std::string(report_text(stop, line).view());
}

ReportText report_text(const Stop& stop, int line) {
  ReportText text;
  const auto append = [&text](std::string_view piece) {
    const std::size_t n = std::min(piece.size(), text.bytes.size() - text.size);
    std::copy_n(piece.data(), n, text.bytes.data() + text.size);
    text.size += n;
  };
  switch (stop.kind) {
    case StopKind::kBreak:
      append("*Break*");
      break;
    case StopKind::kArithmeticSupport:
      append("\r\nrun-time error R6002\r\n- floating point not loaded\r\n");
      break;
    case StopKind::kError: {
      append("\r\n");
      append(message_text(stop.code));
      if (stop.code < kRequiresVersionCode) {
        char number[16];
        const auto [end, error] = std::to_chars(std::begin(number), std::end(number), line);
        char location[16];
        write_location(location, stop.site, line);
        append(" in ");
        append("line ");
        append(std::string_view(number, static_cast<std::size_t>(end - number)));
        append(" of ");
        append("module ");
        append(kModuleName);
        append(" at address ");
        append(location);
      }
      append("\r\n");
      break;
    }
    case StopKind::kEnd:
    case StopKind::kSignal:
      break;
  }
  return text;
}

int exit_status(const Stop& stop) {
  switch (stop.kind) {
    case StopKind::kEnd:
      return 0;
    case StopKind::kBreak:
      return kBreakStatus;
    case StopKind::kArithmeticSupport:
      return kNoArithmeticStatus;
    case StopKind::kError:
      return stop.code < kRequiresVersionCode ? stop.code : kStartUpStopStatus;
    case StopKind::kSignal:
      return 128 + stop.signal;
  }
  return 1;
}

}  // namespace console
