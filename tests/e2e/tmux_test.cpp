// The calculator in a pane of tmux, driven with tmux's own names for the keys: the multiplexer
// re-encodes the numeric pad for the pane by the pane's keypad mode, so this shows that the mode
// the program asks for makes keypad Enter end an entry (in numeric keypad mode tmux would send
// byte 10, which is Ctrl-J). Skipped where tmux is not installed.
#include <unistd.h>

#include <atomic>
#include <thread>

#include "e2e_support.h"

namespace e2e {
namespace {

// A tmux server of its own (a private socket, no configuration file) with one detached 80 x 25
// session running the program; the server ends with it.
class TmuxSession {
 public:
  TmuxSession() : socket_("sintoverda-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++count_)) {
    std::string command;
    for (const std::string& word : program_command()) command += "'" + word + "' ";
    ok_ = tmux({"new-session", "-d", "-x", "80", "-y", "25", "-s", "run", command});
  }
  ~TmuxSession() { tmux({"kill-server"}); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  static bool available() { return run_piped("", launch({"tmux", "-V"})).status == ExitStatus::of_code(0); }
  bool started() const { return ok_; }

  // Keys by tmux's names (Space, KPEnter, KP0 ... KP9, KP/ and so on) or as literal text.
  void keys(std::vector<std::string> names) {
    names.insert(names.begin(), {"send-keys", "-t", "run"});
    tmux(names);
  }
  // The pane's rows as text, from 1.
  std::vector<std::string> rows() const {
    const PipedRun run = run_piped("", launch(with_socket({"capture-pane", "-p", "-t", "run"})));
    std::vector<std::string> lines;
    std::string_view text = run.output;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      lines.emplace_back(text.substr(0, end));
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
  }
  std::string row(int number) const {
    const std::vector<std::string> all = rows();
    return number >= 1 && number <= static_cast<int>(all.size()) ? all[number - 1] : std::string();
  }
  // Waits until the row holds the text; true if it came.
  bool wait_for(int number, std::string_view text) const {
    const auto end = Clock::now() + kWait;
    while (Clock::now() < end) {
      if (row(number).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  std::string screen() const {
    std::string out;
    for (const std::string& line : rows()) out += line + "\n";
    return out;
  }

 private:
  static PipedLaunch launch(std::vector<std::string> command) {
    PipedLaunch l;
    l.command = std::move(command);
    return l;
  }
  std::vector<std::string> with_socket(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
    return arguments;
  }
  bool tmux(const std::vector<std::string>& arguments) const {
    return run_piped("", launch(with_socket(arguments))).status == ExitStatus::of_code(0);
  }

  static inline std::atomic<int> count_{0};
  std::string socket_;
  bool ok_ = false;
};

TEST(UnderTmux, KeypadEnterEndsAnEntryAndTheKeypadTypes) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.wait_for(22, "Continuar < SPC >")) << t.screen();
  t.keys({"Space"});
  ASSERT_TRUE(t.wait_for(9, " Salir       < S >")) << t.screen();
  t.keys({"1", "p"});
  ASSERT_TRUE(t.wait_for(7, "Entre el valor =")) << t.screen();
  t.keys({"KP1", "KP0", "KP0", "KPEnter"});
  ASSERT_TRUE(t.wait_for(9, "Inductancia en Mili/Micro (M/U) ?")) << t.screen();
  EXPECT_NE(t.row(7).find("Entre el valor = 100     picofaradios"), std::string::npos) << t.screen();
  t.keys({"u", "KP1", "KP0", "KPEnter"});
  ASSERT_TRUE(t.wait_for(22, "- Continuar / Salir < C/S >")) << t.screen();
  EXPECT_NE(t.row(14).find("El circuito resuena en 5032.9 KiloHerz"), std::string::npos) << t.screen();

  // The pad's operators and point are typed as they are.
  t.keys({"c", "1", "p"});
  ASSERT_TRUE(t.wait_for(7, "Entre el valor =")) << t.screen();
  t.keys({"KP-", "KP+", "KP*", "KP/", "KP.", "KP9"});
  EXPECT_TRUE(t.wait_for(7, "Entre el valor = -+*/.9")) << t.screen();
}

}  // namespace
}  // namespace e2e
