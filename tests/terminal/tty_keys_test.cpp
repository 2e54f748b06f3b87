// The key source over real descriptors: pipes stand for piped input and for the self-pipe of
// signals, a socket pair for a terminal whose bytes go through the decoder.
#include "terminal/tty_keys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "terminal/wait_guard.h"

namespace terminal {
namespace {

using console::KeyEvent;

struct Pipe {
  Pipe() { EXPECT_EQ(pipe2(fd, O_CLOEXEC), 0); }
  ~Pipe() {
    close_read();
    close_write();
  }
  void write(const std::string& bytes) {
    ASSERT_EQ(::write(fd[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void close_read() {
    if (fd[0] >= 0) ::close(fd[0]);
    fd[0] = -1;
  }
  void close_write() {
    if (fd[1] >= 0) ::close(fd[1]);
    fd[1] = -1;
  }
  int fd[2] = {-1, -1};
};

std::vector<KeyEvent> drain(TtyKeys& keys) {
  std::vector<KeyEvent> events;
  while (std::optional<KeyEvent> e = keys.next_event()) events.push_back(*e);
  return events;
}

std::string key_texts(const std::vector<KeyEvent>& events) {
  std::string keys;
  for (const KeyEvent& e : events)
    if (e.kind == KeyEvent::Kind::kKey) keys += e.key;
  return keys;
}

class RecordingHooks : public KeyHooks {
 public:
  std::optional<Clock::time_point> frame_due() const override { return due; }
  void flush_frame() override {
    ++flushes;
    due.reset();
  }
  void on_signal(int sig) override { signals.push_back(sig); }
  std::optional<Clock::time_point> due;
  int flushes = 0;
  std::vector<int> signals;
};

TEST(TtyKeysPiped, EveryByteIsOneKeyAndTheEndOfInputIsAnEvent) {
  const WaitGuard guard;
  Pipe input;
  TtyKeys keys({input.fd[0], false, -1, {}, {}});
  input.write(std::string("a\x1b[A\r\0\xff", 7));
  input.close_write();
  std::vector<KeyEvent> events;
  for (int round = 0; round < 4 && (events.empty() || events.back().kind != KeyEvent::Kind::kEnd); ++round) {
    keys.wait();
    for (const KeyEvent& e : drain(keys)) events.push_back(e);
  }
  ASSERT_EQ(events.size(), 8u);
  const std::string expected("a\x1b[A\r\0\xff", 7);
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].kind, KeyEvent::Kind::kKey);
    EXPECT_EQ(events[i].key, expected.substr(i, 1));
  }
  EXPECT_EQ(events[7].kind, KeyEvent::Kind::kEnd);
  EXPECT_EQ(keys.next_event(), std::nullopt);
}

TEST(TtyKeysPiped, BytesAreReadOnlyWhenTheProgramWaits) {
  const WaitGuard guard;
  // The console moves every delivered key into its bounded queue, so a long file must not be
  // read ahead while earlier keys are still there.
  Pipe input;
  TtyKeys keys({input.fd[0], false, -1, {}, {}});
  input.write("xyz");
  EXPECT_EQ(keys.next_event(), std::nullopt);
  keys.wait();
  EXPECT_EQ(key_texts(drain(keys)), "xyz");
}

// How piped input stops delivering keys: its end, or a read error, which is not its end.
TEST(TtyKeysPiped, AReadErrorIsNotTheEndOfTheInput) {
  const WaitGuard guard;
  struct Row {
    const char* name;
    int (*open_input)();  // a descriptor the row owns, or -1 for one that is not open
    KeyEvent::Kind kind;
  };
  const Row kRows[] = {
      {"a pipe whose writer has closed",
       [] {
         int fds[2];
         EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
         ::close(fds[1]);
         return fds[0];
       },
       KeyEvent::Kind::kEnd},
      {"an empty file", [] { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }, KeyEvent::Kind::kEnd},
      {"a directory (EISDIR)", [] { return ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC); },
       KeyEvent::Kind::kInputError},
      {"a descriptor that is not open", [] { return -1; }, KeyEvent::Kind::kInputError},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    const int owned = row.open_input();
    int fd = owned;
    if (fd < 0) {
      // The lowest number that is free now, closed again at once: this test opens nothing meanwhile.
      fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      ::close(fd);
    }
    TtyKeys keys({fd, false, -1, {}, {}});
    keys.wait();
    // Neither the end nor a failure is a key typed ahead: discarding keeps it.
    keys.discard_typed_ahead();
    const std::vector<KeyEvent> events = drain(keys);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, row.kind);
    // Nothing follows: the input is not read again, so nothing repeats and nothing spins.
    keys.pump(0);
    EXPECT_EQ(keys.next_event(), std::nullopt);
    if (owned >= 0) ::close(owned);
  }
}

TEST(TtyKeysSignals, SignalsBecomeRequestsEndingsOrHooks) {
  const WaitGuard guard;
  struct Row {
    int sig;
    std::optional<KeyEvent::Kind> kind;
    int event_signal;
  };
  const Row kRows[] = {
      {SIGINT, KeyEvent::Kind::kBreak, 0},
      {SIGUSR1, KeyEvent::Kind::kPrinterEcho, 0},
      {SIGUSR2, KeyEvent::Kind::kPause, 0},
      {SIGTERM, KeyEvent::Kind::kSignal, SIGTERM},
      {SIGHUP, KeyEvent::Kind::kSignal, SIGHUP},
      {SIGQUIT, KeyEvent::Kind::kSignal, SIGQUIT},
      {SIGALRM, KeyEvent::Kind::kSignal, SIGALRM},
      {SIGXCPU, KeyEvent::Kind::kSignal, SIGXCPU},
      {SIGRTMAX, KeyEvent::Kind::kSignal, SIGRTMAX},
      {SIGWINCH, std::nullopt, 0},
      {SIGTSTP, std::nullopt, 0},
      {SIGCONT, std::nullopt, 0},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(strsignal(row.sig));
    Pipe input;
    Pipe signals;
    RecordingHooks hooks;
    TtyKeys keys({input.fd[0], true, signals.fd[0], {}, {}});
    keys.set_hooks(&hooks);
    signals.write(std::string(1, static_cast<char>(row.sig)));
    // Taken up without waiting: a request counts from the moment it arrives.
    const std::vector<KeyEvent> events = drain(keys);
    if (row.kind) {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].kind, *row.kind);
      EXPECT_EQ(events[0].signal, row.event_signal);
      EXPECT_TRUE(hooks.signals.empty());
      EXPECT_EQ(keys.ending_signal(), row.event_signal);
    } else {
      EXPECT_TRUE(events.empty());
      EXPECT_EQ(hooks.signals, std::vector<int>{row.sig});
    }
  }
}

// Stops and continues read in one batch: only the last reaches the owner, whose state the run
// must end in; the other signals of the batch all do, in order.
TEST(TtyKeysSignals, OfTheStopsAndContinuesReadTogetherOnlyTheLastCounts) {
  const WaitGuard guard;
  struct Row {
    const char* name;
    std::string batch;
    std::vector<int> owner_gets;
  };
  const auto bytes = [](std::initializer_list<int> signals) {
    std::string b;
    for (int sig : signals) b += static_cast<char>(sig);
    return b;
  };
  const Row kRows[] = {
      {"pairs, a continue last", bytes({SIGTSTP, SIGCONT, SIGTSTP, SIGCONT}), {SIGCONT}},
      {"pairs, a stop last", bytes({SIGTSTP, SIGCONT, SIGTSTP}), {SIGTSTP}},
      {"a resize among them", bytes({SIGTSTP, SIGWINCH, SIGCONT, SIGWINCH}), {SIGWINCH, SIGCONT, SIGWINCH}},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    Pipe input;
    Pipe signals;
    RecordingHooks hooks;
    TtyKeys keys({input.fd[0], true, signals.fd[0], {}, {}});
    keys.set_hooks(&hooks);
    signals.write(row.batch);
    EXPECT_TRUE(drain(keys).empty());
    EXPECT_EQ(hooks.signals, row.owner_gets);
  }
}

// A descriptor that stays readable while a SIGTSTP is held pending: each wake-up that finds it so
// tells the owner, which acts on the stop; the descriptor itself is never read.
TEST(TtyKeysSignals, AHeldStopIsTheOwnersToActOn) {
  const WaitGuard guard;
  Pipe input;
  Pipe held;
  RecordingHooks hooks;
  TtyKeysOptions options{input.fd[0], true, -1, {}, {}};
  options.stop_fd = held.fd[0];
  TtyKeys keys(options);
  keys.set_hooks(&hooks);
  keys.pump(0);
  EXPECT_TRUE(hooks.signals.empty()) << "nothing held yet";
  held.write("x");
  keys.wait();
  EXPECT_EQ(hooks.signals, std::vector<int>{SIGTSTP});
  char byte = 0;
  EXPECT_EQ(::read(held.fd[0], &byte, 1), 1) << "the key source read the descriptor";
}

TEST(TtyKeysSignals, ASignalWakesAWaitWhilePipedKeysAreStillUndelivered) {
  const WaitGuard guard;
  Pipe input;
  Pipe signals;
  TtyKeys keys({input.fd[0], false, signals.fd[0], {}, {}});
  signals.write(std::string(1, static_cast<char>(SIGINT)));
  keys.wait();
  const std::vector<KeyEvent> events = drain(keys);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, KeyEvent::Kind::kBreak);
}

TEST(TtyKeysSignals, WithTheHandlersFlagEveryFlaggedSignalIsTakenWithoutWaiting) {
  const WaitGuard guard;
  Pipe input;
  Pipe signals;
  volatile sig_atomic_t flag = 0;
  TtyKeysOptions options{input.fd[0], false, signals.fd[0], {}, {}};
  options.signal_flag = &flag;
  TtyKeys keys(options);
  // As the handler does it: the flag first, then the byte; once per round, so a flag left set
  // or cleared too late would lose the second request.
  const KeyEvent::Kind kRounds[] = {KeyEvent::Kind::kBreak, KeyEvent::Kind::kPause};
  const int kSignals[] = {SIGINT, SIGUSR2};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    flag = 1;
    signals.write(std::string(1, static_cast<char>(kSignals[round])));
    const std::vector<KeyEvent> events = drain(keys);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, kRounds[round]);
  }
  // A byte without the flag still wakes a wait and is taken then.
  signals.write(std::string(1, static_cast<char>(SIGUSR1)));
  keys.wait();
  const std::vector<KeyEvent> events = drain(keys);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, KeyEvent::Kind::kPrinterEcho);
}

class TerminalKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd), 0); }
  void TearDown() override {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(fd[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  int fd[2] = {-1, -1};
  const WaitGuard guard;
};

TEST_F(TerminalKeysTest, BytesGoThroughTheDecoder) {
  TtyKeys keys({fd[0], true, -1, {}, {}});
  type("q\x1b[D");
  keys.wait();
  EXPECT_EQ(key_texts(drain(keys)), std::string("q\0\x4b", 3));
}

TEST_F(TerminalKeysTest, ALoneEscIsDecidedWhenItsDeadlineEndsTheWait) {
  TtyKeys keys({fd[0], true, -1, {}, {}});
  type("\x1b");
  keys.wait();  // reads the Esc; the decoder holds it
  std::string got = key_texts(drain(keys));
  // The next wait must end at the Esc deadline by itself: nothing else will come.
  for (int round = 0; round < 3 && got.empty(); ++round) {
    keys.wait();
    got = key_texts(drain(keys));
  }
  EXPECT_EQ(got, "\x1b");
}

TEST_F(TerminalKeysTest, AClosedTerminalIsAHangupDeliveredOnce) {
  TtyKeys keys({fd[0], true, -1, {}, {}});
  type("k");
  ::close(fd[1]);
  fd[1] = -1;
  std::vector<KeyEvent> events;
  for (int round = 0; round < 3 && events.size() < 2; ++round) {
    keys.wait();
    for (const KeyEvent& e : drain(keys)) events.push_back(e);
  }
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].key, "k");
  EXPECT_EQ(events[1].kind, KeyEvent::Kind::kSignal);
  EXPECT_EQ(events[1].signal, SIGHUP);
  // The closed input is not polled again, so nothing turns up and nothing spins.
  EXPECT_EQ(keys.next_event(), std::nullopt);
}

TEST_F(TerminalKeysTest, APauseStillCollectsKeysAndRequests) {
  Pipe signals;
  TtyKeys keys({fd[0], true, signals.fd[0], {}, {}});
  type("ab");
  signals.write(std::string(1, static_cast<char>(SIGINT)));
  keys.pause_for(30);
  const std::vector<KeyEvent> events = drain(keys);
  EXPECT_EQ(key_texts(events), "ab");
  ASSERT_FALSE(events.empty());
  bool break_seen = false;
  for (const KeyEvent& e : events) break_seen |= e.kind == KeyEvent::Kind::kBreak;
  EXPECT_TRUE(break_seen);
}

TEST_F(TerminalKeysTest, DiscardingDropsTypedKeysButNotTheEndOfTheRun) {
  Pipe signals;
  TtyKeys keys({fd[0], true, signals.fd[0], {}, {}});
  type("abc");
  signals.write(std::string(1, static_cast<char>(SIGTERM)));
  keys.pause_for(20);
  keys.discard_typed_ahead();
  const std::vector<KeyEvent> events = drain(keys);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, KeyEvent::Kind::kSignal);
  EXPECT_EQ(events[0].signal, SIGTERM);
}

TEST_F(TerminalKeysTest, AHeldFrameIsSentWhenItsTimeComesDuringAWait) {
  RecordingHooks hooks;
  TtyKeys keys({fd[0], true, -1, {}, {}});
  keys.set_hooks(&hooks);
  hooks.due = Clock::now() + std::chrono::milliseconds(5);
  keys.wait();  // no input at all: only the frame's time ends this wait
  EXPECT_EQ(hooks.flushes, 1);
}

}  // namespace
}  // namespace terminal
