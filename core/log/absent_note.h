#pragma once
// The one log line a stand-in of a subsystem that is not built writes the
// first time it is asked for something.

#include <atomic>

// Logs "<subsystem>: not available in this build (first asked for <call>)"
// once per `noted` flag.
void NoteAbsentOnce(std::atomic<bool>& noted, const char* subsystem, const char* call);
