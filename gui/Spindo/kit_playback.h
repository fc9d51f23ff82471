#pragma once
// The play/stop toggle the older kit controls give the space bar. A running
// playback stops; a request within 200 ms of the last accepted one is
// ignored, so that a bouncing key cannot stop and restart at once. Starting
// from the play cursor needs the arrangement's play unit, which this layer
// cannot reach: that request answers false ("not available") until the
// program installs a starter.

#include <cstdint>
#include <functional>

struct ProjektInfo;

inline constexpr uint32_t kPlaybackToggleGuardMs = 200;

// True when playback was stopped or started.
bool ToggleProjectPlayback(ProjektInfo* pi, uint32_t flags);
// The program's start from the play cursor (null: not available). The
// starter answers whether playback started.
using PlaybackStarter = std::function<bool(ProjektInfo*, uint32_t)>;
void SetPlaybackStarter(PlaybackStarter starter);
// Forgets the last accepted request (tests).
void ResetPlaybackToggleGuard();
