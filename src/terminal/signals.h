// Process-wide signal plumbing: a self-pipe the handlers write signal numbers to (read by the
// key source's poll), what the handlers saw of job control, and the emergency restore that fatal
// signals, atexit and std::terminate run with nothing but async-signal-safe calls.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace terminal {

// Signals that are written to the self-pipe whatever their disposition was: the requests, the
// endings the program documents, resize and job control.
constexpr int kPipedSignals[] = {SIGINT,  SIGUSR1,  SIGUSR2, SIGTERM, SIGHUP,
                                 SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT};

// True for a signal that ends the run: the program gives the terminal back, then ends by that
// same signal. These are SIGTERM, SIGHUP and SIGQUIT and every other signal whose default action
// ends the process (timers, resource limits, SIGIO, the real-time signals...), apart from those
// the program gives a meaning of its own (SIGINT, SIGUSR1, SIGUSR2), SIGPIPE (ignored: a write
// that fails is reported by its error), the faults of install_fatal_restore, and SIGKILL, which
// cannot be caught.
bool is_ending_signal(int sig);

// Creates the self-pipe (once per process) and installs the handlers: those of kPipedSignals, and
// those of the other ending signals unless the signal was found ignored (a parent that ignores
// SIGXFSZ or SIGALRM keeps it so). SIGPIPE is ignored. Where the system can tell of a pending
// signal through a descriptor (Linux), SIGTSTP is blocked from here on, for hold_stop_signal.
// Returns the pipe's read end, or -1 when no pipe could be made; then nothing is installed.
int install_signal_pipe();

// Where SIGTSTP is blocked: a descriptor that poll() finds readable while one is pending (made once
// per process). The system itself then keeps the state of the stops and continues sent: a SIGCONT
// discards a pending SIGTSTP, however late the program comes to act on it. -1 where none can be
// made: SIGTSTP is unblocked and comes through the self-pipe like the others.
int hold_stop_signal();

// A SIGTSTP is still to be acted on: the blocked one is pending, or, through the self-pipe, no
// SIGCONT has reached its handler since the last SIGTSTP did (one after it has undone it).
bool stop_wanted();

// Stops the process as SIGTSTP does by default, if the stop is still wanted; returns once running
// again, or at once. A SIGCONT that comes meanwhile undoes the stop.
void stop_self();

// How many SIGCONTs have reached their handler: a count that moves tells of a stop that ended.
// Async-signal-safe.
sig_atomic_t continues_seen();

// Set by every handler that writes the self-pipe, just before it writes: a key source that
// clears it before reading the pipe can skip the pipe while it stays clear.
volatile sig_atomic_t* signal_arrived_flag();

// True once an ending signal has reached its handler: the run is ending, so a write that waits
// on a terminal that takes nothing may give up. Async-signal-safe.
bool ending_signal_arrived();

// Faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP), caught on an alternate stack,
// plus the atexit and std::terminate hooks: each runs emergency_restore first; a fault then ends
// the process by the same signal.
void install_fatal_restore();

// What emergency_restore does: write the reset bytes to display_fd (if >= 0) and put the saved
// settings back on tty_fd (if saved is not null). Bytes beyond the internal room are cut.
void arm_emergency_restore(int display_fd, std::string_view reset, int tty_fd, const termios* saved);
void disarm_emergency_restore();
// Runs the armed restore once; async-signal-safe.
void emergency_restore();

// Resets sig to its default action, unblocks it and raises it.
void raise_with_default_action(int sig);

}  // namespace terminal
