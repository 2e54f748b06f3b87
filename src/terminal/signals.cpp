#include "terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/signalfd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

namespace terminal {

namespace {

// Raised against the program by the processor or the C library: the handler gives the terminal
// back with async-signal-safe calls only, since the program's state cannot be trusted any more.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP};

// The signals besides SIGTERM, SIGHUP and SIGQUIT whose default action ends the process (signal(7)
// lists them as Term or Core), the real-time ones aside. SIGIO is listed only where it ends the
// process by default (the BSDs ignore it).
constexpr int kOtherEndingSignals[] = {
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef __linux__
    SIGIO,     SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#endif
};
constexpr std::size_t kResetRoom = 512;

// State the handlers read: plain data, set before the handlers can run.
int g_pipe_write = -1;
int g_pipe_read = -1;
int g_stop_fd = -1;
volatile sig_atomic_t g_signal_arrived = 0;
volatile sig_atomic_t g_ending_arrived = 0;
volatile sig_atomic_t g_last_job_control = 0;
volatile sig_atomic_t g_continues = 0;

struct EmergencyRestore {
  volatile sig_atomic_t armed = 0;
  int display_fd = -1;
  int tty_fd = -1;
  bool have_saved = false;
  termios saved{};
  char reset[kResetRoom]{};
  std::size_t reset_length = 0;
};
EmergencyRestore g_restore;

std::terminate_handler g_previous_terminate = nullptr;

void pipe_handler(int sig) {
  const int saved_errno = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  if (is_ending_signal(sig)) g_ending_arrived = 1;
  if (sig == SIGTSTP || sig == SIGCONT) g_last_job_control = sig;
  // Only this handler writes it, and SIGCONT is held while it runs.
  if (sig == SIGCONT) g_continues = g_continues + 1;
  g_signal_arrived = 1;
  if (g_pipe_write >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(g_pipe_write, &byte, 1);
  }
  errno = saved_errno;
}

void fatal_handler(int sig) {
  emergency_restore();
  // SA_RESETHAND has put the default action back; the signal is delivered once this returns
  // (or raised now for one that was sent rather than caused).
  raise(sig);
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, nullptr);
}

bool is_real_time_signal(int sig) {
#ifdef SIGRTMIN
  return sig >= SIGRTMIN && sig <= SIGRTMAX;
#else
  return false;
#endif
}

// Installs the pipe handler for an ending signal the program documents no meaning for, unless it
// was found ignored.
void install_unless_ignored(int sig) {
  struct sigaction found {};
  if (sigaction(sig, nullptr, &found) != 0 || found.sa_handler == SIG_IGN) return;
  install(sig, pipe_handler, SA_RESTART);
}

// pipe2 is not in POSIX (macOS lacks it): a plain pipe, then each end set close-on-exec and
// non-blocking.
bool open_signal_pipe(int fds[2]) {
  if (pipe(fds) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    const int status = fcntl(fds[i], F_GETFL);
    if (status < 0 || fcntl(fds[i], F_SETFL, status | O_NONBLOCK) != 0 ||
        fcntl(fds[i], F_SETFD, FD_CLOEXEC) != 0) {
      close(fds[0]);
      close(fds[1]);
      return false;
    }
  }
  return true;
}

// The stack room a signal handler needs: the running system's figure where it can be asked
// (_SC_SIGSTKSZ is missing in musl, macOS and the BSDs), else the compile-time one.
std::size_t signal_stack_room() {
#ifdef _SC_SIGSTKSZ
  const long room = sysconf(_SC_SIGSTKSZ);
  if (room > 0) return static_cast<std::size_t>(room);
#endif
  return SIGSTKSZ;
}

void restore_at_exit() {
  emergency_restore();
}

[[noreturn]] void restore_on_terminate() {
  emergency_restore();
  if (g_previous_terminate != nullptr) g_previous_terminate();
  // A terminate handler must not return; this is what std::terminate does by default.
  std::abort();
}

sigset_t stop_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  return set;
}

}  // namespace

bool is_ending_signal(int sig) {
  if (sig == SIGTERM || sig == SIGHUP || sig == SIGQUIT || is_real_time_signal(sig)) return true;
  return std::find(std::begin(kOtherEndingSignals), std::end(kOtherEndingSignals), sig) !=
         std::end(kOtherEndingSignals);
}

int install_signal_pipe() {
  if (g_pipe_read < 0) {
    int fds[2];
    if (!open_signal_pipe(fds)) return -1;
    g_pipe_read = fds[0];
    g_pipe_write = fds[1];
  }
#ifdef __linux__
  // Held until hold_stop_signal has its descriptor, or lets it go: none is lost meanwhile.
  const sigset_t stop = stop_signal_set();
  if (g_stop_fd < 0) sigprocmask(SIG_BLOCK, &stop, nullptr);
#endif
  for (int sig : kPipedSignals) install(sig, pipe_handler, SA_RESTART);
  for (int sig : kOtherEndingSignals) install_unless_ignored(sig);
#ifdef SIGRTMIN
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install_unless_ignored(sig);
#endif
  install(SIGPIPE, SIG_IGN, 0);
  return g_pipe_read;
}

volatile sig_atomic_t* signal_arrived_flag() {
  return &g_signal_arrived;
}

bool ending_signal_arrived() {
  return g_ending_arrived != 0;
}

int hold_stop_signal() {
#ifdef __linux__
  if (g_stop_fd < 0) {
    const sigset_t stop = stop_signal_set();
    g_stop_fd = signalfd(-1, &stop, SFD_NONBLOCK | SFD_CLOEXEC);
    // Without a descriptor a pending SIGTSTP reaches its handler now, and the self-pipe.
    if (g_stop_fd < 0) sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  }
#endif
  return g_stop_fd;
}

bool stop_wanted() {
  if (g_stop_fd < 0) return g_last_job_control != SIGCONT;
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, SIGTSTP) == 1;
}

void stop_self() {
  const sigset_t stop = stop_signal_set();
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  signal(SIGTSTP, SIG_DFL);
  bool undone = false;
  if (g_stop_fd < 0) {
    // The handler has taken the SIGTSTP: another is sent, held pending, which a SIGCONT from now on
    // discards; one that came before is seen here. (A SIGCONT sent in the very moment of this
    // sending can still be lost: only a SIGTSTP held from the start leaves the order to the system.)
    kill(getpid(), SIGTSTP);
    undone = g_last_job_control == SIGCONT;
    if (undone) {
      signal(SIGTSTP, SIG_IGN);  // discards the one sent
      install(SIGTSTP, pipe_handler, SA_RESTART);
    }
  }
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // a stop still pending happens here
  if (g_stop_fd >= 0) sigprocmask(SIG_BLOCK, &stop, nullptr);
  if (!undone) install(SIGTSTP, pipe_handler, SA_RESTART);
}

sig_atomic_t continues_seen() {
  return g_continues;
}

void install_fatal_restore() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  const std::size_t size = signal_stack_room() + std::size_t{64} * 1024;
  // Left uninitialised (new without a value): its pages cost no memory until a fatal signal
  // runs on them.
  static const std::unique_ptr<char[]> stack(new char[size]);
  stack_t alternate{};
  alternate.ss_sp = stack.get();
  alternate.ss_size = size;
  sigaltstack(&alternate, nullptr);
  for (int sig : kFatalSignals) install(sig, fatal_handler, SA_RESETHAND | SA_ONSTACK);
  std::atexit(restore_at_exit);
  g_previous_terminate = std::set_terminate(restore_on_terminate);
}

void arm_emergency_restore(int display_fd, std::string_view reset, int tty_fd, const termios* saved) {
  g_restore.armed = 0;
  g_restore.display_fd = display_fd;
  g_restore.tty_fd = tty_fd;
  g_restore.have_saved = saved != nullptr;
  if (saved != nullptr) g_restore.saved = *saved;
  g_restore.reset_length = std::min(reset.size(), kResetRoom);
  std::memcpy(g_restore.reset, reset.data(), g_restore.reset_length);
  g_restore.armed = 1;
}

void disarm_emergency_restore() {
  g_restore.armed = 0;
}

void emergency_restore() {
  if (!g_restore.armed) return;
  g_restore.armed = 0;
  if (g_restore.display_fd >= 0) {
    const char* p = g_restore.reset;
    std::size_t left = g_restore.reset_length;
    while (left > 0) {
      const ssize_t n = ::write(g_restore.display_fd, p, left);
      if (n > 0) {
        p += n;
        left -= static_cast<std::size_t>(n);
      } else if (!(n < 0 && errno == EINTR)) {
        break;
      }
    }
  }
  if (g_restore.have_saved && g_restore.tty_fd >= 0) tcsetattr(g_restore.tty_fd, TCSAFLUSH, &g_restore.saved);
}

void raise_with_default_action(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

}  // namespace terminal
