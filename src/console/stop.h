// The one way out of the program: end_program, stop_on_error and stop_on_break throw a Stop,
// caught only by start_program, which writes the report and returns the exit status.
// Stop is deliberately not derived from std::exception, so no stray catch swallows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// Run-time error numbers that operations of this program raise.
constexpr std::uint16_t kIllegalFunctionCall = 5;
constexpr std::uint16_t kOverflow = 6;
constexpr std::uint16_t kOutOfMemoryError = 7;
constexpr std::uint16_t kDivisionByZero = 11;
constexpr std::uint16_t kTypeMismatch = 13;
constexpr std::uint16_t kDeviceTimeout = 24;
constexpr std::uint16_t kDeviceFault = 25;
constexpr std::uint16_t kOutOfPaper = 27;
constexpr std::uint16_t kDeviceIoError = 57;
constexpr std::uint16_t kInputPastEndOfFile = 62;
constexpr std::uint16_t kDeviceUnavailable = 68;
constexpr std::uint16_t kPermissionDenied = 70;

// Stop codes that are not run-time errors.
constexpr std::uint16_t kBreakCode = 0x800D;
constexpr std::uint16_t kRequiresVersionCode = 0x9800;
constexpr std::uint16_t kInitializationErrorCode = 0x9801;
constexpr std::uint16_t kOutOfMemoryCode = 0x9802;
constexpr std::uint16_t kMemoryArenaCode = 0x9803;
constexpr std::uint16_t kFarHeapCode = 0x9804;

// The failing operation. Together with the statement line it names a failing site; the report's
// code location is derived from the pair, so the same site always gives the same location.
enum class Site : std::uint8_t {
  kNone,
  kSelectTextMode,
  kSetColours,
  kMoveCursor,
  kCharText,
  kRepeatText,
  kPrinter,
  kReadNumber,
  kToSingle,
  kArithmetic,
  kPower,
  kLineEntry,
  kStartUp,
  kPollKey,
};

enum class StopKind : std::uint8_t {
  kEnd,                // end_program: the normal end
  kError,              // stop_on_error: a run-time error or a start-up stop
  kBreak,              // stop_on_break
  kSignal,             // the terminal layer was told to go (an ending signal, a closed terminal)
  kArithmeticSupport,  // the extended format is missing: "R6002"
};

struct Stop {
  StopKind kind = StopKind::kEnd;
  std::uint16_t code = 0;  // the stop_code: 0, an error number, kBreakCode or a start-up code
  Site site = Site::kNone;
  int signal = 0;  // for kSignal: the signal to end by once the terminal is given back
};

// The normal end. Never returns.
[[noreturn]] void end_program();
// Stops with a run-time error (1-255) or a start-up code (0x9800 up). Never returns.
[[noreturn]] void stop_on_error(std::uint16_t code, Site site);
// Stops on the user's break. Never returns. The keys typed ahead are discarded by the catcher.
[[noreturn]] void stop_on_break();
// Ends the run because the terminal layer reported the signal (or a hangup as SIGHUP).
[[noreturn]] void stop_on_signal(int signal);

// The message catalogue: an error number's text, or "Unprintable error" for a number without one;
// start-up codes give their messages.
std::string_view message_text(std::uint16_t code);

// The report bytes of a stop, as written to standard output:
// a run-time error: CR LF, message, " in ", "line ", line, " of ", "module ", "SINTO   ",
// " at address ", the site's code location as two four-digit upper-case hexadecimal groups
// "XXXX:XXXX", CR LF; a start-up stop: CR LF, message, CR LF; a break: "*Break*".
std::string stop_report(const Stop& stop, int line);

// The same bytes made without allocating, for where memory may be what is missing.
struct ReportText {
  std::array<char, 128> bytes{};  // every report fits
  std::size_t size = 0;
  std::string_view view() const { return {bytes.data(), size}; }
};
ReportText report_text(const Stop& stop, int line);

// Exit statuses besides 0 (a normal end), an error number (a run-time error) and 128 + the signal.
constexpr int kStartUpStopStatus = 1;
constexpr int kBreakStatus = 130;
constexpr int kNoArithmeticStatus = 255;  // the arithmetic support fails

// The exit status for a stop.
int exit_status(const Stop& stop);

}  // namespace console
