/*
 * Keeps the play engine's start function in one atomic pointer, null until a starter is installed.
 */
#include "engine/audio/services/playback_services.h"

#include <atomic>

namespace {
std::atomic<DspPlaybackStarter> g_playbackStarter{nullptr};
}  // namespace

void SetDspPlaybackStarter(DspPlaybackStarter starter) { g_playbackStarter.store(starter); }
DspPlaybackStarter GetDspPlaybackStarter() { return g_playbackStarter.load(); }
