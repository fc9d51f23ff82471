#pragma once
// The video engine's frame cache as playback uses it: the play position, the
// frames to prepare ahead of the cursor and the frame to show. The video
// engine installs its cache at start-up; until then the default answers "not
// available": no frame is cached, rendering and showing fail, and telling it
// positions does nothing.

#include <cstdint>

struct ProjektInfo;

class IPlayFrameCache {
public:
    virtual ~IPlayFrameCache() = default;
    // The play cursor position (project frames of audio).
    virtual void SetVideoPlayPosition(ProjektInfo* /*pi*/, int64_t /*position*/) {}
    virtual bool IsFrameCacheInUse() { return false; }
    virtual int32_t CachedFrameCount() { return 0; }
    virtual bool IsFrameCached(ProjektInfo* /*pi*/, int64_t /*frame*/) { return false; }
    // False: the frame could not be rendered (always, until the cache exists).
    virtual bool RenderFrameIntoCache(ProjektInfo* /*pi*/, int64_t /*frame*/) { return false; }
    // Shows the frame of an audio position; false when it could not be shown.
    virtual bool ShowCachedFrameAt(ProjektInfo* /*pi*/, int64_t /*position*/) { return false; }
    // The frame playing now (told by the pump every 40 ms).
    virtual void SetCurrentCachedFrame(ProjektInfo* /*pi*/, int64_t /*frame*/) {}
    virtual void FrameCachePlayStart(ProjektInfo* /*pi*/, int64_t /*position*/) {}
    virtual void FrameCachePlayStop(ProjektInfo* /*pi*/) {}
    // How many video objects cover an audio position: preparing stops where
    // more than one does (those frames are mixed, not read).
    virtual int32_t VideoObjectsAt(ProjektInfo* /*pi*/, int64_t /*position*/) { return 0; }
    // A diagnostic colour code of the video timer's outcome.
    virtual void DrawFrameCacheDiagnostics(int32_t /*colour*/) {}
};

// The installed cache, or the default. Called from the UI thread and the
// pump's timer thread: an installed cache is safe from both.
IPlayFrameCache& PlayFrameCache();
// Null restores the default. The cache must outlive its installation.
void SetPlayFrameCache(IPlayFrameCache* cache);
