/*
 * Writes one line per flag, even when several threads ask at once, because the atomic exchange
 * tells only the first caller that the flag was clear.
 */
#include "core/log/absent_note.h"

#include "core/log/logger.h"

void NoteAbsentOnce(std::atomic<bool>& noted, const char* subsystem, const char* call) {
    if (!noted.exchange(true)) TraceLine("%s: not available in this build (first asked for %s)\n", subsystem, call);
}
