// Hang-up and termination signals, turned into a flag that the kernel reads as the
// caller's carrier being lost, so the door leaves through its one way out; and the
// terminal's changes of size, counted for the local console.
#pragma once

namespace kit {

// SIGHUP, SIGTERM, SIGINT and SIGQUIT set the flag; SIGPIPE is ignored so that a
// write to a vanished caller fails with EPIPE instead of killing the door; SIGWINCH
// is counted. Safe to call more than once.
void install_signal_handlers();

// How many times the terminal has changed size (SIGWINCH) since the program started:
// a console that saw another count measures its terminal again.
unsigned window_resizes();

// The signal that asked the door to end, 0 when none has.
int pending_end_signal();

// Forgets a signal already handled (one process runs several kits in the tests).
void clear_end_signal();

}  // namespace kit
