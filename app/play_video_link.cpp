/*
 * Lets playback and the video frame cache serve each other: playback has the cache prepare and
 * show frames, and the cache asks the play units for state, frame, loop and start. A second set of
 * links carries played sound to the visualisation ring and fills previews from a web stream. The
 * adapters hold no data of their own; they read and write engine state such as the last frame
 * number, where a negative value means that no frame has been shown. They are function-local
 * statics, so the pointers handed out by the Link functions stay valid between playbacks.
 */
#include "app/play_video_link.h"

#include <cstring>

#include "engine/audio/play/play_display.h"
#include "engine/audio/play/play_unit.h"
#include "engine/video/cache/frame_cache.h"
#include "engine/video/modes/video_mode_owner.h"
#include "engine/video/readers/streams/visualisation.h"
#include "engine/video/readers/streams/web_stream.h"
#include "model/records/sample_memory_playback.h"

// The cache tells play unit states by the play units' own values.
static_assert(kPlayUnitStarted == PU_STATE_PRIMED && kPlayUnitRunning == PU_STATE_PLAYING);

PlayUnit* PlayUnitOf(const ProjektInfo* project) { return FindProjectPlayUnit(project); }

// --- The frame cache for playback ---------------------------------------------------

bool CachedPlayFrames::IsFrameCacheInUse() { return IsOutCacheEnabled(); }

int32_t CachedPlayFrames::PrepareFramesAhead(ProjektInfo* pi, const std::atomic<bool>* stop) {
    return PrepCacheFrame(pi, stop);
}

bool CachedPlayFrames::ShowCachedFrameAt(ProjektInfo* pi, int64_t position) {
    if (pi == nullptr) return false;
    const auto at = static_cast<int32_t>(position);
    // With the cache off the frame is drawn at once, and the result tells whether that drawing
    // succeeded.
    if (!IsOutCacheEnabled()) return SUCCEEDED(FrameCacheHost().DrawRealTimeBMPandAvi(pi, at, 0));
    bool cached;
    {
        // Searches under the cache's lock and takes only a yes or no out of the block, so no frame
        // pointer is used after the lock is released.
        PLAT_LOCK_GUARD(hold, OutCacheLock());
        cached = FindOutFrame(pi, at) != nullptr;
    }
    // A miss shows the newest frame the cache holds and marks it overloaded.
    ShowCachedFrame(pi, at);
    // Clears the mark that a miss has just set, so it must follow the drawing; the return value
    // still reports the miss.
    ResetCacheOverload(pi, at);
    return cached;
}

void CachedPlayFrames::SetCurrentCachedFrame(ProjektInfo* pi, int64_t frame) {
    if (pi != nullptr && frame >= 0) ResetCacheOverload(pi, CacheFrameToPosition(pi, static_cast<int32_t>(frame)));
}

void CachedPlayFrames::FrameCachePlayStart(ProjektInfo* pi, int64_t position) {
    FillOutCacheAtPlayStart(pi, static_cast<int32_t>(position));
}

void CachedPlayFrames::FrameCachePlayStop(ProjektInfo* pi) { FlushAllFrameCaches(pi); }

// --- The play units for the cache ----------------------------------------------------

int32_t PlayUnitsForCache::PlayUnitState(ProjektInfo* project) {
    const PlayUnit* pu = PlayUnitOf(project);
    return pu != nullptr ? static_cast<int32_t>(pu->pu_State) : kPlayUnitNone;
}

bool PlayUnitsForCache::IsPlaying() { return IsPlayingNow(nullptr, 0); }

int32_t PlayUnitsForCache::CurrentPlayFrame(ProjektInfo* project) {
    const PlayUnit* pu = PlayUnitOf(project);
    if (pu == nullptr) return -1;
    const int64_t last = GetLastFrameNumber();
    // Frame 0 is a real answer, so only a negative number falls through to the cursors: first the
    // render-ahead worker's, then the unit's own. At 48000 samples and 25 frames per second,
    // cursor 4000 lies 2.08 frames in and gives frame 2.
    if (last >= 0) return static_cast<int32_t>(last);
    int32_t cursor = -1;
    if (!RenderAheadCursor(&cursor)) cursor = pu->pu_Cursor;
    return cursor >= 0 ? static_cast<int32_t>(PositionToFrame(project, cursor, pu->pu_Rate)) : -1;
}

int32_t PlayUnitsForCache::PlayStartPosition(ProjektInfo* project) {
    const PlayUnit* pu = PlayUnitOf(project);
    // 0 stands both for no play unit and for a start at 0; PlayUnitState tells the two apart.
    return pu != nullptr ? static_cast<int32_t>(pu->pu_StartParam) : 0;
}

bool PlayUnitsForCache::LoopRange(ProjektInfo* project, int32_t* start, int32_t* end) {
    const PlayUnit* pu = PlayUnitOf(project);
    // An end at or before the start, such as 0 and 0, counts as no loop. The outputs are written
    // only when the result is true.
    if (pu == nullptr || (pu->pu_PlayModeAtStart & PLAY_MODE_ONCE) != 0 || pu->pu_LoopEnd <= pu->pu_LoopStart)
        return false;
    *start = static_cast<int32_t>(pu->pu_LoopStart);
    *end = static_cast<int32_t>(pu->pu_LoopEnd);
    return true;
}

void PlayUnitsForCache::SetLastFrameNumber(int32_t frame, bool /*quiet*/) { ::SetLastFrameNumber(frame); }

// The video timer measures its distance from the frame shown last: forgetting
// that frame restarts it.
void PlayUnitsForCache::ResetTimerLastDrawnFrame() { ::SetLastFrameNumber(-1); }

void PlayUnitsForCache::StopPlaybackForEdit() { StopPlaybackNow(0); }

// --- The cursor between frames rendered ahead ---------------------------------------------

void PlayCursorCacheHost::UpdatePlayCursor(ProjektInfo* project) {
    if (PlayUnit* pu = PlayUnitOf(project)) ProcessTimedPlayEvents(pu, true, false);
}

bool PlayCursorCacheHost::HasHardwareMixer() { return PublishedModeHasHardwareMixer(); }

void LinkPlaybackAndFrameCache(bool link) {
    static CachedPlayFrames frames;
    static PlayUnitsForCache units;
    static PlayCursorCacheHost host;
    SetPlayFrameCache(link ? &frames : nullptr);
    SetFrameCachePlayback(link ? &units : nullptr);
    SetFrameCacheHost(link ? &host : nullptr);
}

namespace {

// Silence, then whatever the stream's queue holds at the block's end; the
// pump ends the playback itself when the stream is over.
bool FillFromWebStream(PreviewFillRequest& request) {
    if (request.user == nullptr || request.buffer == nullptr) return false;
    std::memset(request.buffer, 0, request.bytes);
    // The user pointer must have been stored as IUnknown*, because a cast from void* cannot adjust
    // a pointer to some other class.
    PumpWebStreamAudio(static_cast<IUnknown*>(request.user), static_cast<uint8_t*>(request.buffer), request.bytes);
    return true;
}

// The played sound goes into the visualisation ring, whose window follows
// the play units' clock.
class PlayedSoundToVisRing final : public IPlayedSoundObserver, public IVisPlayClock {
public:
    void Opened(int32_t bufferCount, int32_t bufferBytes, int32_t channels) override {
        CreateVisAudioRing(bufferCount, bufferBytes, channels);
    }
    void Played(const uint8_t* block, int32_t frames, int32_t bits, int32_t channels) override {
        CopyPlayedBlockToVisRing(block, frames, bits, channels);
    }
    void Closed() override { FreeVisAudioRing(); }
    bool HeardFrames(int64_t* frames) override {
        *frames = GetPlayPosition();
        // Answers true on every call, also when no output is open, so the caller gets the value of
        // GetPlayPosition unfiltered.
        return true;
    }
};

}  // namespace

void LinkPlayedSoundToStreams(bool link) {
    static PlayedSoundToVisRing ring;
    SetPlayedSoundObserver(link ? &ring : nullptr);
    SetVisPlayClock(link ? &ring : nullptr);
    SetPreviewFillNow(kPreviewKindWebStream, link ? &FillFromWebStream : nullptr);
}
