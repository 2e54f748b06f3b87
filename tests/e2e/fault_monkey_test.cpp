// A monkey at the keyboard: hundreds of runs on a pseudo-terminal, each fed a bounded burst of
// random keys (text, digits, unit letters, editing keys, escape sequences of every form a terminal
// sends, the request chords, Ctrl-C, Esc, raw bytes), then ended by an ending signal or a closed
// terminal unless the keys ended it first. Some runs start in a hostile environment (few
// descriptors, a limit on address space, a standard descriptor closed) or under a job-control
// shell that stops and continues them between keys. No run may crash, end with a status the
// program does not define, hang, or leave the terminal other than it found it. Every run is
// reproducible from its seed.
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

#include "fault_support.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSessions = 500;
constexpr int kMostKeys = 60;
constexpr std::uint32_t kDefaultSeed = 20240607;

// Escape sequences from the key tables: cursor and editing keys in their CSI, SS3, tmux, rxvt and
// Linux forms, function keys, modified keys, the keyboard-protocol and modifyOtherKeys forms, the
// request chords, Alt keys, the ambiguous prefixes, and sequences cut short.
const std::vector<std::string> kSequences = {
    "\x1b[A",
    "\x1b[B",
    "\x1b[C",
    "\x1b[D",
    "\x1bOA",
    "\x1bOB",
    "\x1bOC",
    "\x1bOD",
    "\x1b[H",
    "\x1b[F",
    "\x1bOH",
    "\x1bOF",
    "\x1b[1~",
    "\x1b[4~",
    "\x1b[7~",
    "\x1b[8~",
    "\x1b[2~",
    "\x1b[3~",
    "\x1b[5~",
    "\x1b[6~",
    "\x1b[1;5D",
    "\x1b[1;5C",
    "\x1b[1;5A",
    "\x1b[1;5H",
    "\x1b[1;5F",
    "\x1b[5;5~",
    "\x1b[6;5~",
    "\x1b[1;3D",
    "\x1b[1;2C",
    "\x1b[Z",
    "\x1b\t",
    "\x1bOP",
    "\x1bOQ",
    "\x1bOR",
    "\x1bOS",
    "\x1b[15~",
    "\x1b[17~",
    "\x1b[21~",
    "\x1b[23~",
    "\x1b[24~",
    "\x1b[1;2P",
    "\x1b[1;5Q",
    "\x1b[13;3~",
    "\x1b[25~",
    "\x1b[34~",
    "\x1b[[A",
    "\x1b[[E",
    "\x1b[E",
    "\x1bOE",
    "\x1bOM",
    "\x1bO5M",
    "\x1bOp",
    "\x1bOy",
    "\x1bOk",
    "\x1b[57362u",
    "\x1b[57362;5u",
    "\x1b[57361;5u",
    "\x1b[57411;5u",
    "\x1b[13;5u",
    "\x1b[127;5u",
    "\x1b[27u",
    "\x1b[45;5u",
    "\x1b[99;7u",
    "\x1b[115;7u",
    "\x1b[97;129u",
    "\x1b[1;133D",
    "\x1b[27;5;13~",
    "\x1b[27;5;9~",
    "\x1b\x03",
    "\x1b\x13",
    "\x1b\x10",
    "\x1b"
    "a",
    "\x1bZ",
    "\x1b"
    "1",
    "\x1b-",
    "\x1b=",
    "\x1b\r",
    "\x1b\x7f",
    "\x1bO",
    "\x1bP",
    "\x1b[",
    "\x1b\x1b[1~",
    "\x1b[1;",
    "\x1b[?1;2c",
    "\x1bP1$r2 q\x1b\\",
    "\x1b]0;x\x07",
    "\x1b[200~",
    "é",
    "ñ",
    "½",
    "²",
    "⌂",
    "─",
    "╬",
    "€",
    "\xc3",
    "\xe2\x94",
    "\xff",
};

// One key (or a few bytes) drawn from a mix weighted towards what moves the program along.
std::string draw_key(std::mt19937& rng) {
  const auto pick = [&](std::string_view from) { return std::string(1, from[rng() % from.size()]); };
  const unsigned roll = rng() % 100;
  if (roll < 18) return std::string(1, static_cast<char>(32 + rng() % 95));
  if (roll < 33) return pick("0123456789.E-+D,");
  if (roll < 44) return pick("PUMKpumk123sScC ");
  if (roll < 54) return "\r";
  if (roll < 61) return pick("\x7f\x08");
  if (roll < 77) return kSequences[rng() % kSequences.size()];
  if (roll < 81) return "\x03";
  if (roll < 85) return "\x1b";
  if (roll < 90) return std::string(1, static_cast<char>(rng() % 32));
  std::string bytes;
  for (unsigned n = 1 + rng() % 3; n > 0; --n) bytes += static_cast<char>(rng() % 256);
  return bytes;
}

// Exit statuses the program defines for a run on a terminal: a normal end, the run-time errors
// its operations raise (the printer's among them), and a Break.
bool defined_exit(int code) {
  for (int defined : {0, 6, 7, 13, 24, 25, 27, 57, 68, 70, 130}) {
    if (code == defined) return true;
  }
  return false;
}

enum class Ending { kByItself, kTerminated, kClosed };

struct SessionResult {
  Ending ending = Ending::kByItself;
  std::size_t keys = 0;
  std::string problems;  // empty when the run behaved
};

// Where a session runs, drawn from its seed: most as a user would run it.
struct Surroundings {
  std::string name;                // for the failure message; empty: as a user would run it
  std::function<void()> in_child;  // limits and closed descriptors, set just before the start
  bool under_shell = false;        // stopped and continued between keys
  // The program may refuse to start (status 1, the terminal untouched), the system may not even
  // load it (127), and "Out of memory" (7) may stop it anywhere.
  bool short_of_memory = false;
};

Surroundings draw_surroundings(std::mt19937& rng) {
  Surroundings s;
  switch (rng() % 16) {
    case 0:
      // Enough descriptors for the signal pipe and nothing besides: no display of its own to
      // write without blocking, no printer. (The sanitizers' runtime needs some of its own.)
      if (kUnderAddressSanitizer) break;
      s.name = "5 descriptors";
      s.in_child = [] {
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        const rlimit files{5, 5};
        setrlimit(RLIMIT_NOFILE, &files);
      };
      break;
    case 1: {
      // From too little to start up to enough for a whole run. AddressSanitizer needs more
      // address space than any such limit: the session then runs without one.
      const rlim_t limit = (2560 + rng() % 2048) * rlim_t{1024};
      if (kUnderAddressSanitizer) break;
      s.name = "address space " + std::to_string(limit / 1024) + " KiB";
      s.in_child = [limit] {
        const rlimit space{limit, limit};
        setrlimit(RLIMIT_AS, &space);
      };
      s.short_of_memory = true;
      break;
    }
    case 2:
      s.name = "standard error closed";
      s.in_child = [] { close(2); };
      break;
    case 3:
    case 4:
      s.name = "under a job-control shell";
      s.under_shell = true;
      break;
    default:
      break;
  }
  return s;
}

// Stops and continues the program as a user's shell would: a stop from the terminal's owner,
// or one that nothing can catch, then a continue; or a lone continue.
void stop_and_continue(PtySession& s, std::mt19937& rng, std::string& typed) {
  const int first = std::array{SIGTSTP, SIGSTOP, 0}[rng() % 3];
  if (first != 0) {
    typed += "<" + signal_name(first) + ">";
    s.signal(first);
    eventually(
        s, [&] { return s.stopped() || !s.running(); }, 2s);
  }
  typed += "<SIGCONT>";
  s.signal(SIGCONT);
  s.settle(5ms);
}

// Every ending signal ends a run the same way; these stand for the rest.
constexpr int kEndingSignals[] = {SIGTERM, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGXCPU, SIGVTALRM};

// The terminal of a session as it was once the program had written the given part of its output:
// a fresh emulator fed what the terminal held before, then that output; the modes are the
// session's own. Stands in for the session in given_back_problems.
class GivenBackTerminal {
 public:
  GivenBackTerminal(const PtySession& session, std::string_view output)
      : session_(session), view_(session.view().rows(), session.view().columns(), [](std::string_view) {}) {
    view_.feed(with_shell_screen().terminal_before);
    view_.feed(output);
  }
  const TerminalView& view() const { return view_; }
  TerminalView& emulator() { return view_; }
  const TerminalModes& modes_before() const { return session_.modes_before(); }
  std::optional<TerminalModes> modes_now() const { return session_.modes_now(); }

 private:
  const PtySession& session_;
  TerminalView view_;
};

std::mutex g_spawn;  // one launch at a time: a fork in another thread would inherit the new terminal

SessionResult run_session(std::uint32_t seed) {
  SessionResult result;
  std::mt19937 rng(seed);
  std::string typed;
  const auto problem = [&](const std::string& what) { result.problems += "  " + what + "\n"; };

  const Surroundings surroundings = draw_surroundings(rng);
  SessionOptions options = with_shell_screen();
  options.in_child = surroundings.in_child;
  options.under_shell = surroundings.under_shell;
  std::unique_ptr<PtySession> session;
  {
    const std::lock_guard<std::mutex> lock(g_spawn);
    session = std::make_unique<PtySession>(options);
  }
  PtySession& s = *session;
  if (!s.wait_for_text(22, 3, "Continuar < SPC >")) {
    // Refused before it took the terminal: nothing of the program's own on it.
    // Its output has ended, or the title is late: either way it must have ended by now. (A
    // process can close its terminal on the way out a while before it can be reaped.)
    const ExitStatus early = s.wait_exit(3s);
    const bool refused = surroundings.short_of_memory &&
                         (early == ExitStatus::of_code(1) || early == ExitStatus::of_code(127)) &&
                         s.transcript().find('\x1b') == std::string::npos;
    if (!refused) problem("the title never showed");
  }

  const int count = 1 + static_cast<int>(rng() % kMostKeys);
  for (int i = 0; i < count && s.running(); ++i) {
    std::string key = draw_key(rng);
    // Now and then a request arrives as a signal instead of a key, and under a shell the run is
    // stopped and continued.
    if (rng() % 50 == 0) {
      const int sig = std::array{SIGINT, SIGUSR2, SIGWINCH}[rng() % 3];
      typed += "<" + signal_name(sig) + ">";
      s.signal(sig);
    }
    if (surroundings.under_shell && rng() % 15 == 0) stop_and_continue(s, rng, typed);
    typed += key;
    s.type(key);
    ++result.keys;
    // A lone Esc is only an Esc once its deadline passes with nothing after it.
    if (key == "\x1b" && rng() % 2 == 0) {
      s.settle(120ms);
    } else if (rng() % 3 == 0) {
      s.settle(2ms);
    }
  }
  s.settle(30ms);

  if (s.running()) result.ending = rng() % 2 == 0 ? Ending::kTerminated : Ending::kClosed;
  const int ending_signal = kEndingSignals[rng() % std::size(kEndingSignals)];
  ExitStatus status;
  if (result.ending == Ending::kClosed) {
    s.close_terminal();
    status = s.wait_exit(3s);
  } else {
    if (result.ending == Ending::kTerminated) {
      typed += "<" + signal_name(ending_signal) + ">";
      s.signal(ending_signal);
    }
    status = s.wait_exit();
  }

  std::ostringstream shown;
  shown << status;
  const bool by_ending =
      (result.ending == Ending::kTerminated && status == ExitStatus::of_signal(ending_signal)) ||
      (result.ending == Ending::kClosed && status == ExitStatus::of_signal(SIGHUP));
  const bool short_of_memory_end =
      surroundings.short_of_memory && status.exited && (status.code == 1 || status.code == 127);
  if (status.timed_out) {
    problem(result.ending == Ending::kClosed ? "still running 3 s after its terminal was closed"
                                             : "still running at the deadline");
  } else if (!by_ending && !short_of_memory_end && !(status.exited && defined_exit(status.code))) {
    problem("ended with " + shown.str());
  }
  if (short_of_memory_end) {
    // Refused (or not loaded) before the terminal was touched: it must be exactly as it was.
    for (const std::string& what : given_back_problems(s)) problem(what);
  } else if (result.ending != Ending::kClosed && !status.timed_out) {
    const std::string& out = s.transcript();
    // After the give-back only plain text may come: a stop's report, written again on the user's
    // screen, and keys typed in the instant the program ended (perhaps just after the last check
    // that it still ran), which reach the terminal in its own modes again. Its line discipline
    // echoes them, control characters as ^X, so never an escape byte: that is the terminal's
    // output, not the program's. Ctrl-C, Ctrl-\ and Ctrl-Z also make it throw away the output not
    // yet read, which can be the program's give-back itself: then only the modes can be checked.
    const std::size_t tail = out.rfind(kGiveBackTail);
    const std::size_t given_back = tail == std::string::npos ? tail : tail + kGiveBackTail.size();
    const bool plain_after =
        given_back != std::string::npos && out.find('\x1b', given_back) == std::string::npos;
    const std::size_t last_escape = out.rfind('\x1b');
    const std::string_view after_last =
        std::string_view(out).substr(last_escape == std::string::npos ? 0 : last_escape);
    const bool flushed =
        status.exited && tail == std::string::npos &&
        (after_last.find("^C") != std::string::npos || after_last.find("^\\") != std::string::npos ||
         after_last.find("^Z") != std::string::npos);
    if (!flushed && !plain_after) {
      problem("output after the give-back (an escape sequence)");
    }
    if (plain_after) {
      // The echo can end in the middle of a character (a UTF-8 lead byte), where the probes would
      // land a cell off: they are made on the terminal as the program left it, up to its give-back.
      GivenBackTerminal left(s, std::string_view(out).substr(0, given_back));
      for (const std::string& what : given_back_problems(left)) problem(what);
    } else {
      for (const std::string& what : given_back_problems(s, !flushed)) problem(what);
    }
  }
  if (!result.problems.empty()) {
    // A problem that only timing brings shows in the output: its end goes with the seed.
    const std::string& out = s.transcript();
    result.problems =
        "seed " + std::to_string(seed) + (surroundings.name.empty() ? "" : ", " + surroundings.name) + ", " +
        shown.str() + ", keys " + escaped(typed) + "\n" + result.problems +
        "  the output's end: " + escaped(out.substr(out.size() > 400 ? out.size() - 400 : 0)) + "\n";
  }
  return result;
}

std::uint32_t base_seed() {
  const char* value = std::getenv("SINTOVERDA_MONKEY_SEED");
  return value != nullptr ? static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10)) : kDefaultSeed;
}

TEST(Monkey, RandomKeysNeverCrashTheProgramOrLeaveTheTerminalChanged) {
  forbid_core_files();
  const std::uint32_t seed = base_seed();
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 12u);
  std::atomic<int> next{0};
  std::mutex collect;
  std::vector<std::string> failures;
  int endings[3] = {0, 0, 0};
  std::size_t keys = 0;

  const Clock::time_point start = Clock::now();
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (int i = next++; i < kSessions; i = next++) {
        SessionResult r;
        try {
          r = run_session(seed + static_cast<std::uint32_t>(i));
        } catch (const std::exception& e) {
          r.problems = "seed " + std::to_string(seed + i) + ": " + e.what() + "\n";
        }
        const std::lock_guard<std::mutex> lock(collect);
        ++endings[static_cast<int>(r.ending)];
        keys += r.keys;
        if (!r.problems.empty()) failures.push_back(std::move(r.problems));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  std::cout << "monkey: " << kSessions << " sessions from seed " << seed << ", " << keys << " keys, "
            << workers << " at a time, " << seconds << " s; ended by their keys " << endings[0]
            << ", by SIGTERM " << endings[1] << ", by a closed terminal " << endings[2] << "\n";
  RecordProperty("sessions", kSessions);
  RecordProperty("seconds", std::to_string(seconds));
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << kSessions << " sessions went wrong";
  for (std::size_t i = 0; i < failures.size() && i < 10; ++i) ADD_FAILURE() << failures[i];
}

}  // namespace
}  // namespace e2e
