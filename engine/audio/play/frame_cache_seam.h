#pragma once
// The video engine's frame cache as playback uses it: the play position, the
// frames to prepare ahead of the cursor and the frame to show. The video
// engine installs its cache at start-up; until then the default answers "not
// available": nothing is prepared, showing fails, and telling it positions
// does nothing. Frames are numbered at the project's frame rate; a position
// given for a frame is that frame's first sample (FrameToPosition).

#include <atomic>
#include <cstdint>

struct ProjektInfo;

class IPlayFrameCache {
public:
    virtual ~IPlayFrameCache() = default;
    // The play cursor position (project frames of audio).
    virtual void SetVideoPlayPosition(ProjektInfo* /*pi*/, int64_t /*position*/) {}
    virtual bool IsFrameCacheInUse() { return false; }
    // The render-ahead (on its own worker while playing): renders the frames
    // the cache lacks ahead of the frame shown last (the cache keeps to its
    // own limits, loop and overload rules). `stop`, when given and set by
    // another thread, ends it between two frames. The number rendered; 0
    // until the cache exists.
    virtual int32_t PrepareFramesAhead(ProjektInfo* /*pi*/, const std::atomic<bool>* /*stop*/) { return 0; }
    // Shows the frame of an audio position; false when it could not be shown.
    virtual bool ShowCachedFrameAt(ProjektInfo* /*pi*/, int64_t /*position*/) { return false; }
    // The frame playing now (told by the pump every 40 ms).
    virtual void SetCurrentCachedFrame(ProjektInfo* /*pi*/, int64_t /*frame*/) {}
    virtual void FrameCachePlayStart(ProjektInfo* /*pi*/, int64_t /*position*/) {}
    virtual void FrameCachePlayStop(ProjektInfo* /*pi*/) {}
    // A diagnostic colour code of the video timer's outcome.
    virtual void DrawFrameCacheDiagnostics(int32_t /*colour*/) {}
};

// The installed cache, or the default. Called from the UI thread, the pump's
// timer thread, the display worker and the render-ahead worker: an installed
// cache is safe from all of them.
IPlayFrameCache& PlayFrameCache();
// Null restores the default. The cache must outlive its installation.
void SetPlayFrameCache(IPlayFrameCache* cache);
