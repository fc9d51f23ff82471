/*
 * Keeps one process-wide pointer to the installed mixdown and forwards each request to it, turning
 * its plain failure into an error text.
 */
#include "model/records/arrangement_mixdown.h"

#include <atomic>

namespace {
std::atomic<IArrangementMixdown*> g_mixdown{nullptr};
}

void SetArrangementMixdown(IArrangementMixdown* mixdown) { g_mixdown.store(mixdown); }
bool HasArrangementMixdown() { return g_mixdown.load() != nullptr; }

bool MixArrangement(ProjektInfo* pi, int64_t start, int64_t frames, int32_t bufferFrames, const MixdownSink& sink,
                    std::string& error) {
    // Loaded once, so the null test and the call see the same pointer.
    IArrangementMixdown* mixdown = g_mixdown.load();
    if (mixdown == nullptr) {
        error = "audio mixdown is not available";
        return false;
    }
    if (!mixdown->Mix(pi, start, frames, bufferFrames, sink)) {
        error = "the mixdown failed";
        return false;
    }
    return true;
}
