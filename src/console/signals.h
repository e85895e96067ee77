// Interrupt, hang-up, terminate (and quit) only set a flag here; the input loop wakes up
// through a self-pipe, leaves what it was doing as an abort would and lets the program
// restore the terminal before the signal is raised again.
#pragma once

namespace zorfe {

// Installs the handlers (idempotent) and the self-pipe. A standard descriptor that the
// program was started without is opened on /dev/null first, so that neither the pipe nor
// a file opened later takes its number (a closed standard input would otherwise become
// the pipe the run then waits on, a closed standard error a round file).
void install_signal_handlers();

// The terminal whose output an ending signal restarts (-1: none): output stopped with
// Ctrl-S would otherwise hold every write, and the restoring of the terminal, forever.
void set_signal_terminal(int fd);

// The first ending signal that arrived, or 0.
int pending_signal();

// True once a window-size change arrived; clears the flag.
bool take_resize();

// True once a stop from the terminal (Ctrl-Z) arrived; clears the flag.
bool take_suspend();

// Stops the process as the terminal's stop signal would by default (not at all where no
// shell could continue it) and returns once it is continued; our handler stays.
void stop_process();

// Empties the self-pipe (after a resize has been handled).
void drain_signal_wake_fd();

// Restores the default action and raises the signal again, so the process ends as that
// signal ends it. Returns only if the signal did not end the process.
void raise_default(int signal);

enum class WaitResult { Ready, Timeout, Signal, Resize, Suspend };

// Waits until fd is readable, the timeout (milliseconds, -1 for none) runs out, or a
// signal arrives.
WaitResult wait_readable(int fd, int timeout_ms);

}  // namespace zorfe
