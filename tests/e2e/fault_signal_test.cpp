// Signals at every state in which the program waits: the endings (SIGTERM, SIGHUP, SIGQUIT, and
// every other signal whose default action ends the process), a Break (SIGINT), a stop and continue
// (SIGTSTP, SIGCONT) and a window change (SIGWINCH). After each, the run must end with its own
// status and leave the terminal exactly as it found it.
#include "fault_support.h"

namespace e2e {
namespace {

struct StateAndSignal {
  const WaitingState* state;
  int signal;
};

void PrintTo(const StateAndSignal& c, std::ostream* out) {
  *out << c.state->name << " " << signal_name(c.signal);
}

std::vector<StateAndSignal> every_state_with(std::initializer_list<int> signals) {
  std::vector<StateAndSignal> cases;
  for (const WaitingState& state : waiting_states()) {
    for (int sig : signals) cases.push_back({&state, sig});
  }
  return cases;
}

std::vector<const WaitingState*> every_state() {
  std::vector<const WaitingState*> states;
  for (const WaitingState& state : waiting_states()) states.push_back(&state);
  return states;
}

std::string state_name(const testing::TestParamInfo<const WaitingState*>& info) {
  return test_name(std::string(info.param->name));
}

class FaultTest {
 protected:
  FaultTest() { forbid_core_files(); }
};

// SIGTERM, SIGHUP and SIGQUIT end the run wherever it waits, by that very signal once the terminal
// is given back, even at the key prompt and while paused.
class EndingSignalAt : public testing::TestWithParam<StateAndSignal>, FaultTest {};

TEST_P(EndingSignalAt, EndsByTheSignalWithTheTerminalGivenBack) {
  const WaitingState& state = *GetParam().state;
  const int sig = GetParam().signal;
  PtySession s(with_shell_screen());
  ASSERT_NO_FATAL_FAILURE(reach(s, state));
  s.signal(sig);
  expect_ended_and_given_back(s, ExitStatus::of_signal(sig));
}

INSTANTIATE_TEST_SUITE_P(States, EndingSignalAt,
                         testing::ValuesIn(every_state_with({SIGTERM, SIGHUP, SIGQUIT})),
                         [](const testing::TestParamInfo<StateAndSignal>& info) {
                           return test_name(std::string(info.param.state->name) + "_" +
                                            signal_name(info.param.signal));
                         });

// The three endings the program documents end it even when the parent had them ignored (as nohup
// does SIGHUP): the run ends by the signal all the same, once the terminal is given back.
class EndingSignalIgnoredAtStart : public testing::TestWithParam<int>, FaultTest {};

TEST_P(EndingSignalIgnoredAtStart, StillEndsTheRunByTheSignal) {
  const int sig = GetParam();
  SessionOptions options = with_shell_screen();
  options.in_child = [sig] {
    if (::signal(sig, SIG_IGN) == SIG_ERR) _exit(kChildSetupFailed);
  };
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(reach_menu(s));
  s.signal(sig);
  expect_ended_and_given_back(s, ExitStatus::of_signal(sig));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalIgnoredAtStart, testing::Values(SIGTERM, SIGHUP, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) { return signal_name(info.param); });

// Every other signal whose default action ends the process ends the run the same way: the
// terminal given back, then ended by that very signal. The faults, sent from outside here, go back
// through their own handler. Each row sets the signal's disposition the program inherits: a signal
// the parent ignores stays ignored, and the run goes on.
struct OtherSignal {
  int signal;
  bool ignored_by_parent;
};

void PrintTo(const OtherSignal& c, std::ostream* out) {
  *out << signal_name(c.signal) << (c.ignored_by_parent ? " ignored" : "");
}

std::vector<OtherSignal> other_signals() {
  std::vector<OtherSignal> signals;
  for (int sig : {SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN,
                  SIGRTMIN + 1, SIGRTMAX, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP}) {
    signals.push_back({sig, false});
  }
  signals.push_back({SIGALRM, true});
  signals.push_back({SIGRTMIN, true});
  return signals;
}

class OtherEndingSignalAt : public testing::TestWithParam<std::tuple<const WaitingState*, OtherSignal>>,
                            FaultTest {};

TEST_P(OtherEndingSignalAt, EndsByTheSignalWithTheTerminalGivenBack) {
  const WaitingState& state = *std::get<0>(GetParam());
  const OtherSignal c = std::get<1>(GetParam());
  SessionOptions options = with_shell_screen();
  options.in_child = [c] {
    if (::signal(c.signal, c.ignored_by_parent ? SIG_IGN : SIG_DFL) == SIG_ERR) _exit(kChildSetupFailed);
  };
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(reach(s, state));
  s.signal(c.signal);
  if (!c.ignored_by_parent) {
    expect_ended_and_given_back(s, ExitStatus::of_signal(c.signal));
    return;
  }
  s.settle(200ms);
  ASSERT_TRUE(s.running()) << "an ignored signal ended the run";
  s.type(state.finish);
  expect_ended_and_given_back(s, ExitStatus::of_code(state.finish_status));
}

INSTANTIATE_TEST_SUITE_P(
    States, OtherEndingSignalAt,
    testing::Combine(testing::ValuesIn([] {
                       // A key poll, the key prompt's own wait and a pause: the three loops that wait.
                       std::vector<const WaitingState*> states;
                       for (const WaitingState& state : waiting_states()) {
                         if (state.name == "menu" || state.name == "key_prompt" ||
                             state.name == "pause_by_signal")
                           states.push_back(&state);
                       }
                       return states;
                     }()),
                     testing::ValuesIn(other_signals())),
    [](const testing::TestParamInfo<std::tuple<const WaitingState*, OtherSignal>>& info) {
      const OtherSignal c = std::get<1>(info.param);
      return test_name(std::string(std::get<0>(info.param)->name) + "_" + signal_name(c.signal) +
                       (c.ignored_by_parent ? "_ignored" : ""));
    });

// SIGINT is the Break request: it stops the run with "*Break*" and the key prompt, except at the
// key prompt itself (which goes on waiting) and in a pause (which it only ends).
class BreakAt : public testing::TestWithParam<const WaitingState*>, FaultTest {};

TEST_P(BreakAt, ActsAsTheBreakKeyDoesThere) {
  const WaitingState& state = *GetParam();
  PtySession s(with_shell_screen());
  ASSERT_NO_FATAL_FAILURE(reach(s, state));
  const std::string before = screen_image(s.view());
  s.signal(SIGINT);
  switch (state.on_break) {
    case BreakEffect::kStops: {
      const auto prompt_below_report = [](const TerminalView& v) {
        const int row = row_with(v, "*Break*");
        return row != 0 && row < v.rows() && v.text(row + 1).starts_with(kKeyPrompt);
      };
      ASSERT_TRUE(s.wait_until(prompt_below_report)) << s.view().dump();
      s.settle(400ms);
      ASSERT_TRUE(s.running()) << "the key prompt did not wait";
      answer_key_prompt(s);
      expect_ended_and_given_back(s, ExitStatus::of_code(130));
      break;
    }
    case BreakEffect::kIgnored:
      s.settle(300ms);
      EXPECT_EQ(screen_image(s.view()), before);
      ASSERT_TRUE(s.running()) << "a Break ended the key prompt";
      s.type(state.finish);
      expect_ended_and_given_back(s, ExitStatus::of_code(state.finish_status));
      break;
    case BreakEffect::kResumes:
      s.settle(200ms);
      EXPECT_EQ(screen_image(s.view()), before);
      ASSERT_TRUE(s.running()) << "a Break during a pause stopped the run";
      // The pause is over and the menu takes the very next key.
      s.type("s");
      expect_ended_and_given_back(s, ExitStatus::of_code(0));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(States, BreakAt, testing::ValuesIn(every_state()), state_name);

// A stop from outside hands the terminal back while the program is stopped; on SIGCONT the
// program takes it over again, draws the very screen it left, and goes on where it was.
class StopAndContinueAt : public testing::TestWithParam<const WaitingState*>, FaultTest {};

TEST_P(StopAndContinueAt, GivesTheTerminalBackWhileStoppedAndRedrawsAfter) {
  const WaitingState& state = *GetParam();
  SessionOptions options = with_shell_screen();
  options.under_shell = true;
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(reach(s, state));
  const std::string before = screen_image(s.view());

  s.signal(SIGTSTP);
  ASSERT_TRUE(eventually(s, [&] { return s.stopped(); })) << "SIGTSTP did not stop the program";
  s.settle(50ms);
  EXPECT_TRUE(s.transcript().ends_with(kGiveBackTail)) << "drawn after the give-back";
  {
    SCOPED_TRACE("while stopped");
    expect_given_back(s);
  }

  s.signal(SIGCONT);
  ASSERT_TRUE(s.wait_until([&](const TerminalView& v) {
    return v.alternate_screen() && screen_image(v) == before;
  })) << "expected:\n"
      << before << "shown:\n"
      << screen_image(s.view());
  EXPECT_FALSE(s.stopped());
  s.type(state.finish);
  expect_ended_and_given_back(s, ExitStatus::of_code(state.finish_status));
}

INSTANTIATE_TEST_SUITE_P(States, StopAndContinueAt, testing::ValuesIn(every_state()), state_name);

// SIGWINCH repaints the whole screen (the terminal may have lost it), and the program goes on.
class WindowChangeAt : public testing::TestWithParam<const WaitingState*>, FaultTest {};

TEST_P(WindowChangeAt, RepaintsTheWholeScreenAndGoesOn) {
  const WaitingState& state = *GetParam();
  PtySession s(with_shell_screen());
  ASSERT_NO_FATAL_FAILURE(reach(s, state));
  const std::string before = screen_image(s.view());
  // What the terminal showed is gone; only a full repaint brings it back.
  s.emulator().feed("\x1b[0m\x1b[2J");
  s.signal(SIGWINCH);
  ASSERT_TRUE(s.wait_until([&](const TerminalView& v) { return screen_image(v) == before; }))
      << "expected:\n"
      << before << "shown:\n"
      << screen_image(s.view());
  s.type(state.finish);
  expect_ended_and_given_back(s, ExitStatus::of_code(state.finish_status));
}

INSTANTIATE_TEST_SUITE_P(States, WindowChangeAt, testing::ValuesIn(every_state()), state_name);

}  // namespace
}  // namespace e2e
