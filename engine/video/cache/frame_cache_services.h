#pragma once
// What the dynamic frame cache asks of the parts around it: the playback
// engine's play unit and clock, the drawing code (render-and-draw, painting a
// cached frame into the project's output device), the main frame (the fault
// beep, the status-bar progress, key state, the play cursor) and the frame
// workers' picture cache. Each is a seam installed at start-up; tests install
// fakes. The defaults answer honestly: no play unit, nothing painted, no beep.

#include <cstdint>

#include "platform/base/hresult.h"

struct IQZVideoFrame;
struct PlayListEntry;
struct ProjektInfo;

// States of a play unit the cache tells apart.
inline constexpr int32_t kPlayUnitNone = 0;        // the project has no play unit
inline constexpr int32_t kPlayUnitStarted = 0x200;
inline constexpr int32_t kPlayUnitRunning = 0x300;

// The playback engine's side: its play units, play clock and loop.
class IFrameCachePlayback {
public:
    virtual ~IFrameCachePlayback() = default;
    // The project's play unit state; kPlayUnitNone without a unit.
    virtual int32_t PlayUnitState(ProjektInfo* /*project*/) { return kPlayUnitNone; }
    // True while any project plays.
    virtual bool IsPlaying() { return false; }
    // The frame the play clock stands at (negative before the start).
    virtual int32_t CurrentPlayFrame(ProjektInfo* /*project*/) { return -1; }
    // The play start position (samples) of the playing project.
    virtual int32_t PlayStartPosition(ProjektInfo* /*project*/) { return 0; }
    // The loop range in samples; false when the project plays without loop.
    virtual bool LoopRange(ProjektInfo* /*project*/, int32_t* /*start*/, int32_t* /*end*/) { return false; }
    // The engine's last frame number (-1 with `quiet` suppresses its trace).
    virtual void SetLastFrameNumber(int32_t /*frame*/, bool /*quiet*/) {}
    // Forgets the frame the high-priority timer path drew last.
    virtual void ResetTimerLastDrawnFrame() {}
    // Stops playback so that the caller may change what it plays.
    virtual void StopPlaybackForEdit() {}
};

// What a hardware output device's actions get about a cached frame: the
// record's size first, then the out-cache entry's project, tag, frame and
// height. The frame is valid for the duration of the action.
struct CacheDeviceActionRecord {
    uint32_t size;
    ProjektInfo* project;
    int32_t tag;
    IQZVideoFrame* frame;
    int32_t height;
    uint8_t reserved[64];
};
static_assert(sizeof(CacheDeviceActionRecord) == 104);
inline constexpr int32_t kCacheDeviceActionSelect = 3;
inline constexpr int32_t kCacheDeviceActionFrame = 4;

// The own frame buffer of a hardware output device, which plays the frames
// put into it by their numbers.
class ICacheDeviceFrameBuffer {
public:
    virtual ~ICacheDeviceFrameBuffer() = default;
    virtual void Reset() = 0;
    // The frames it holds at most, and its state (2: take the preload count).
    virtual void GetCapacity(int32_t* capacity, int32_t* state) = 0;
    virtual void PutFrame(int32_t frameNumber) = 0;
    // The device's objects, each told about a frame by actions 3 and 4.
    virtual int32_t DeviceObjectCount() = 0;
    virtual HRESULT DoDeviceAction(int32_t object, int32_t action, CacheDeviceActionRecord* record) = 0;
};

// Takes the frames of a run that the drawing code renders at once
// (IFrameCacheHost::RenderFrameRun), one call per frame, in the run's order,
// until the sink asks to stop.
class ICacheFrameSink {
public:
    // Frame `index` of the run: one reference, the sink's; null where the
    // render gave none.
    virtual void TakeFrame(int32_t index, IQZVideoFrame* frame) = 0;
    // Asked after each frame: true cancels the rest of the run, whose frames
    // are then never handed over (a playback stopping under a render-ahead).
    virtual bool StopRequested() { return false; }

protected:
    ~ICacheFrameSink() = default;
};

// The drawing code and the main frame.
class IFrameCacheHost {
public:
    virtual ~IFrameCacheHost() = default;
    // Renders the project's frame at the position, draws it and, while the
    // out cache is active, stores it there. The default renders through the
    // engine and stores the frame; with nothing stored (no output device to
    // paint on) it answers E_NOTIMPL.
    virtual HRESULT DrawRealTimeBMPandAvi(ProjektInfo* project, int32_t position, uint32_t flags);
    // The frames at the positions, each as DrawRealTimeBMPandAvi renders it,
    // rendered several at once and handed to the sink in order (the sink
    // stores them). False, with the sink never called, when the frames must
    // be drawn one at a time instead. The default renders them through the
    // engine's sequence render on its workers while the out cache is active,
    // for two frames or more; a render that cannot start (another render
    // runs) answers false.
    virtual bool RenderFrameRun(ProjektInfo* project, const int32_t* positions, int32_t count, ICacheFrameSink& sink);
    // Paints a cached frame into the project's output device (made and
    // released by the call). Default: no output device, E_NOTIMPL.
    virtual HRESULT DrawCachedFrame(ProjektInfo* /*project*/, IQZVideoFrame* /*frame*/) { return E_NOTIMPL; }
    // The frame buffer of the project's output device when it is a hardware
    // device that has one; null for software output (the default).
    virtual ICacheDeviceFrameBuffer* DeviceFrameBuffer(ProjektInfo* /*project*/) { return nullptr; }
    // The current video mode has a hardware mixer, and whether it is usable.
    virtual bool HasHardwareMixer() { return false; }
    virtual bool HardwareMixerUsable() { return false; }
    // Posts the beep request (message 1200, frequency and duration) to the
    // main frame; false when there is no main frame.
    virtual bool PostCacheFaultBeep(uint32_t /*hertz*/, uint32_t /*milliseconds*/) { return false; }
    // The measured processor clock in kHz; the default reads the system's.
    virtual int64_t ProcessorClockKHz();
    // The status-bar progress.
    virtual void OpenProgress(int32_t /*stringId*/, int32_t /*count*/) {}
    virtual void AdvanceProgress(int32_t /*step*/) {}
    virtual void CloseProgress() {}
    // The numeric-keypad minus key is held.
    virtual bool IsNumPadMinusDown() { return false; }
    // Redraws the play cursor.
    virtual void UpdatePlayCursor(ProjektInfo* /*project*/) {}
};

// The frame workers: their picture cache, their settings and the threaded
// preloading of pictures.
class IFrameCacheWorkers {
public:
    virtual ~IFrameCacheWorkers() = default;
    // Removes the project's picture-cache entries of the kinds in the mask
    // (bit n: kind n). Default: no picture cache, nothing held.
    virtual void RemoveProjectPictures(ProjektInfo* /*project*/, uint32_t /*kindMask*/) {}
    // The threading settings: "ThreadedArrangerHandlingFlags" (bit 0x10:
    // pictures are prepared ahead of playback) and "BitmapPreloadTime" in
    // milliseconds. Default: no workers, nothing prepared ahead.
    virtual uint32_t ThreadedArrangerHandlingFlags() { return 0; }
    virtual int32_t BitmapPreloadTimeMs() { return 0; }
    // Prepares the object's picture as the render at the position will ask
    // for it and starts a threaded load when no cache holds it. Default: no
    // workers, false (nothing started).
    virtual bool PreloadPicture(ProjektInfo* /*project*/, PlayListEntry* /*object*/, int32_t /*position*/) { return false; }
};

// Installs a seam; null returns to the default.
void SetFrameCachePlayback(IFrameCachePlayback* playback);
void SetFrameCacheHost(IFrameCacheHost* host);
void SetFrameCacheWorkers(IFrameCacheWorkers* workers);
IFrameCachePlayback& FrameCachePlayback();
IFrameCacheHost& FrameCacheHost();
IFrameCacheWorkers& FrameCacheWorkers();

// The processor clock from /proc/cpuinfo ("cpu MHz" × 1000); 0 when unknown.
int64_t ReadProcessorClockKHz();
