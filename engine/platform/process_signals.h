// engine/platform/process_signals.h — how the game process reacts to signals.
// InstallProcessSignals() (once, at start, before any thread is made):
//  - SIGXFSZ and SIGPIPE are ignored: a write past a file-size limit or into a closed pipe fails
//    with EFBIG / EPIPE and is reported like any failed write instead of killing the game;
//  - SIGTERM, SIGINT and SIGHUP ask the game to end: TerminationRequested() turns true and the
//    main loop ends through the same orderly shutdown as a normal quit (the settings store is
//    flushed, the window closed). A second signal of the same kind while that shutdown has not
//    finished ends the process at once with the signal's default action.
#pragma once

namespace ostrel {

void InstallProcessSignals();
// True once a termination signal arrived (async-signal-safe flag).
bool TerminationRequested();
// The signal that asked for the end, or 0.
int TerminationSignal();

}  // namespace ostrel
