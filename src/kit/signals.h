// Hang-up and termination signals, turned into a flag that the kernel reads as the
// caller's carrier being lost, so the door leaves through its one way out.
#pragma once

namespace kit {

// SIGHUP, SIGTERM, SIGINT and SIGQUIT set the flag; SIGPIPE is ignored so that a
// write to a vanished caller fails with EPIPE instead of killing the door. Safe to
// call more than once.
void install_signal_handlers();

// The signal that asked the door to end, 0 when none has.
int pending_end_signal();

// Forgets a signal already handled (one process runs several kits in the tests).
void clear_end_signal();

}  // namespace kit
