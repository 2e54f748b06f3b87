// A monkey at the keyboard: hundreds of runs on a pseudo-terminal, each fed a bounded burst of
// random keys (text, digits, unit letters, editing keys, escape sequences of every form a terminal
// sends, the request chords, Ctrl-C, Esc, raw bytes), then ended by SIGTERM or a closed terminal
// unless the keys ended it first. No run may crash, end with a status the program does not define,
// hang, or leave the terminal other than it found it. Every run is reproducible from its seed.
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

std::mutex g_spawn;  // one launch at a time: a fork in another thread would inherit the new terminal

SessionResult run_session(std::uint32_t seed) {
  SessionResult result;
  std::mt19937 rng(seed);
  std::string typed;
  const auto problem = [&](const std::string& what) { result.problems += "  " + what + "\n"; };

  std::unique_ptr<PtySession> session;
  {
    const std::lock_guard<std::mutex> lock(g_spawn);
    session = std::make_unique<PtySession>(with_shell_screen());
  }
  PtySession& s = *session;
  if (!s.wait_for_text(22, 3, "Continuar < SPC >")) problem("the title never showed");

  const int count = 1 + static_cast<int>(rng() % kMostKeys);
  for (int i = 0; i < count && s.running(); ++i) {
    std::string key = draw_key(rng);
    // Now and then a request arrives as a signal instead of a key.
    if (rng() % 50 == 0) {
      const int sig = std::array{SIGINT, SIGUSR2, SIGWINCH}[rng() % 3];
      typed += "<" + signal_name(sig) + ">";
      s.signal(sig);
    }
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
  ExitStatus status;
  if (result.ending == Ending::kClosed) {
    s.close_terminal();
    status = s.wait_exit(3s);
  } else {
    if (result.ending == Ending::kTerminated) s.signal(SIGTERM);
    status = s.wait_exit();
  }

  std::ostringstream shown;
  shown << status;
  const bool by_ending = (result.ending == Ending::kTerminated && status == ExitStatus::of_signal(SIGTERM)) ||
                         (result.ending == Ending::kClosed && status == ExitStatus::of_signal(SIGHUP));
  if (status.timed_out) {
    problem(result.ending == Ending::kClosed ? "still running 3 s after its terminal was closed"
                                             : "still running at the deadline");
  } else if (!by_ending && !(status.exited && defined_exit(status.code))) {
    problem("ended with " + shown.str());
  }
  if (result.ending != Ending::kClosed && !status.timed_out) {
    const std::string& out = s.transcript();
    // A key typed in the instant after the program ended by itself (perhaps just after the last
    // check that it still ran) reaches the terminal in its own modes again. Its line discipline
    // echoes it, control characters as ^X, so never an escape byte: that is the terminal's output,
    // not the program's. Ctrl-C, Ctrl-\ and Ctrl-Z also make it throw away the output not yet
    // read, which can be the program's give-back itself: then only the modes can be checked.
    const std::size_t tail = out.rfind(kGiveBackTail);
    const bool only_echo = status.exited && tail != std::string::npos &&
                           out.find('\x1b', tail + kGiveBackTail.size()) == std::string::npos;
    const std::size_t last_escape = out.rfind('\x1b');
    const std::string_view after_last =
        std::string_view(out).substr(last_escape == std::string::npos ? 0 : last_escape);
    const bool flushed =
        status.exited && tail == std::string::npos &&
        (after_last.find("^C") != std::string::npos || after_last.find("^\\") != std::string::npos ||
         after_last.find("^Z") != std::string::npos);
    if (!flushed && !out.ends_with(kGiveBackTail) && !only_echo) {
      problem("output after the give-back: " + escaped(out.substr(out.size() > 120 ? out.size() - 120 : 0)));
    }
    for (const std::string& what : given_back_problems(s, !flushed)) problem(what);
  }
  if (!result.problems.empty()) {
    result.problems = "seed " + std::to_string(seed) + ", " + shown.str() + ", keys " + escaped(typed) +
                      "\n" + result.problems;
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
