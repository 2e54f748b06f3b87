// Job control as a full-screen program meets it: whether its process group holds the terminal, and
// the wait, stopped, of a group continued in the background until its shell brings it to the
// foreground.
#pragma once

namespace terminal {

// True when the process's group is the foreground group of the terminal fd, and when there is no
// group to compare with (fd < 0, not the controlling terminal, no foreground group).
bool in_foreground(int fd);

// While the process group is in the background of the terminal fd, waits stopped: the group is sent
// SIGTTOU, which stops it as the terminal stops a background job that changes its settings, and
// the shell continues it when it brings it to the foreground (bash's fg continues a stopped job;
// a running one gets nothing). True once in the foreground. False, without waiting, where nothing
// would stop the group (SIGTTOU ignored or blocked, an orphaned group), and once an ending signal
// has come, so that the run can end.
bool wait_for_foreground(int fd);

}  // namespace terminal
