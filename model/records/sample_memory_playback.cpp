/*
 * Forwards playback questions and commands to the one installed engine, and keeps the one-shot
 * hook that runs after a playback. Each forwarding call loads the atomic engine pointer once into
 * a local, so the null test and the call see the same engine even if another thread swaps it in
 * between. The atomic covers the pointer only, so the installer must keep the engine alive while
 * calls may still be running.
 */
#include "model/records/sample_memory_playback.h"

#include <atomic>

namespace {
std::atomic<IPlaybackServices*> g_engine{nullptr};
}

void SetPlaybackServices(IPlaybackServices* engine) { g_engine.store(engine); }
IPlaybackServices* GetPlaybackServices() { return g_engine.load(); }

ProjektInfo* GetPlayingProject() {
    IPlaybackServices* e = g_engine.load();
    return e != nullptr ? e->GetPlayingProject() : nullptr;
}

bool IsPlaying(ProjektInfo* pi, uint32_t flags) {
    IPlaybackServices* e = g_engine.load();
    return e != nullptr && e->IsPlaying(pi, flags);
}

void StopPlayback(uint32_t options) {
    if (IPlaybackServices* e = g_engine.load()) e->StopPlayback(options);
}

void AbortPlayback() {
    if (IPlaybackServices* e = g_engine.load()) e->AbortPlayback();
}

int32_t GetPlayStartPosition(ProjektInfo* pi) {
    IPlaybackServices* e = g_engine.load();
    return e != nullptr ? e->GetPlayStartPosition(pi) : -1;
}

void MarkPlayingProjectChanged(ProjektInfo* pi, int32_t from, int32_t to) {
    if (IPlaybackServices* e = g_engine.load()) e->MarkPlayingProjectChanged(pi, from, to);
}

bool StartPreviewPlayback(const PreviewStart& start, std::string& error) {
    IPlaybackServices* e = g_engine.load();
    if (e == nullptr) {
        error = "audio playback is not available";
        return false;
    }
    return e->StartPreviewPlayback(start, error);
}

namespace {
std::atomic<AfterPlaybackHook> g_afterPlayback{nullptr};
}  // namespace

AfterPlaybackHook SetAfterPlaybackHook(AfterPlaybackHook hook) { return g_afterPlayback.exchange(hook); }

int RunAfterPlaybackHook(ProjektInfo* pi) {
    // Taking the hook out before calling it means it cannot run twice, and a hook installed from
    // inside it stays for the next playback.
    const AfterPlaybackHook hook = g_afterPlayback.exchange(nullptr);
    return hook != nullptr ? hook(pi) : 0;
}
