#pragma once
// Joins playback with sound and the video frame cache: the play units tell
// the cache where playback stands (state, frame shown, loop, start) and the
// main frame's timer has the cache render ahead and show its frames through
// the preview. The audio side numbers frames by flooring a sample position
// at the project's frame rate and hands the cache each frame's first sample;
// the cache rounds positions to the nearest frame, which gives the same
// frame for those positions.

#include <cstdint>

#include "engine/audio/play/frame_cache_seam.h"
#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/output/output_cache_link.h"

struct PlayUnit;

// The video frame cache as playback asks for it.
class CachedPlayFrames final : public IPlayFrameCache {
public:
    bool IsFrameCacheInUse() override;
    int32_t PrepareFramesAhead(ProjektInfo* pi, const std::atomic<bool>* stop) override;
    // True when the frame came from the cache (or, with the cache off, was drawn).
    bool ShowCachedFrameAt(ProjektInfo* pi, int64_t position) override;
    void SetCurrentCachedFrame(ProjektInfo* pi, int64_t frame) override;
    void FrameCachePlayStart(ProjektInfo* pi, int64_t position) override;
    void FrameCachePlayStop(ProjektInfo* pi) override;
};

// The play units as the frame cache asks about them.
class PlayUnitsForCache final : public IFrameCachePlayback {
public:
    int32_t PlayUnitState(ProjektInfo* project) override;
    bool IsPlaying() override;
    // The frame shown last; before the first, the cursor's frame (on the
    // render-ahead worker the cursor handed to it).
    int32_t CurrentPlayFrame(ProjektInfo* project) override;
    int32_t PlayStartPosition(ProjektInfo* project) override;
    // The unit's loop unless it plays once.
    bool LoopRange(ProjektInfo* project, int32_t* start, int32_t* end) override;
    void SetLastFrameNumber(int32_t frame, bool quiet) override;
    void ResetTimerLastDrawnFrame() override;
    void StopPlaybackForEdit() override;
};

// The preview's drawing for the cache, which also draws the play cursor
// between frames rendered ahead ("CursorDrawMode" 1).
class PlayCursorCacheHost final : public OutputCacheHost {
public:
    void UpdatePlayCursor(ProjektInfo* project) override;
    // The current video mode's answer (no mode of this build mixes in hardware).
    bool HasHardwareMixer() override;
};

// The play unit playing the project, or null.
PlayUnit* PlayUnitOf(const ProjektInfo* project);

// Installs the three (after the preview and the cache are linked), or
// removes them with false, which leaves the cache without the preview's
// drawing too (unlink the preview after it).
void LinkPlaybackAndFrameCache(bool link);

// The kind of preview playback that plays the sound of a web stream reader
// (the start's user pointer is the reader).
inline constexpr int32_t kPreviewKindWebStream = 40;

// Installs (or with false removes) what playback hands the video side: every
// block sent to the device goes into the visualisation ring, which lives as
// long as the playing unit's output, and preview kind 40 is filled by the web
// stream pump.
void LinkPlayedSoundToStreams(bool link);
