// Process-wide signal plumbing: a self-pipe the handlers write signal numbers to (read by the
// key source's poll), and the emergency restore that fatal signals, atexit and std::terminate
// run with nothing but async-signal-safe calls.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace terminal {

// Signals that are written to the self-pipe: the requests, the endings, resize and job control.
constexpr int kPipedSignals[] = {SIGINT,  SIGUSR1,  SIGUSR2, SIGTERM, SIGHUP,
                                 SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT};

// Creates the self-pipe (once per process) and installs the handlers; SIGPIPE is ignored.
// Returns the pipe's read end, or -1 when no pipe could be made.
int install_signal_pipe();

// Set by every handler that writes the self-pipe, just before it writes: a key source that
// clears it before reading the pipe can skip the pipe while it stays clear.
volatile sig_atomic_t* signal_arrived_flag();

// Installs the handlers for SIGTSTP again (after a suspension reset it to the default).
void reinstall_stop_handler();

// Fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) on an alternate stack, plus the
// atexit and std::terminate hooks: each runs emergency_restore first.
void install_fatal_restore();

// What emergency_restore does: write the reset bytes to display_fd (if >= 0) and put the saved
// settings back on tty_fd (if saved is not null). Bytes beyond the internal room are cut.
void arm_emergency_restore(int display_fd, std::string_view reset, int tty_fd, const termios* saved);
void disarm_emergency_restore();
// Runs the armed restore once; async-signal-safe.
void emergency_restore();

// Stops the process as SIGTSTP would by default; returns after SIGCONT.
void stop_self();

// Resets sig to its default action, unblocks it and raises it.
void raise_with_default_action(int sig);

}  // namespace terminal
