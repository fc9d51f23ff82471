// Buffer-queue playback: the caller writes prepared buffers, the play thread
// hands them to the device in order and reports each one done, in the order
// written, on the play thread (the engine posts its own message from there).
// A buffer counts as done when the device has taken all of its frames, so its
// memory may be refilled at once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/pcm_sink.h"

namespace plat::audio {

inline constexpr DWORD kHeaderDone = 0x1;
inline constexpr DWORD kHeaderPrepared = 0x2;
inline constexpr DWORD kHeaderInQueue = 0x10;

struct WaveHeader {
    const void* data = nullptr;
    DWORD bytes = 0;   // a whole number of frames
    DWORD flags = 0;
    uintptr_t user = 0;
};

class WaveOut {
public:
    // Called on the play thread, never under the play lock, so it may write
    // the next buffer. Buffers given back by Reset or a failure are reported
    // the same way, still in order.
    using DoneCallback = std::function<void(WaveHeader*)>;
    // Called once on the play thread when the device fails while playing
    // (kNoDriver: it was removed); every queued buffer is then given back.
    using ErrorCallback = std::function<void(MMRESULT)>;

    explicit WaveOut(std::unique_ptr<PcmSink> sink);
    ~WaveOut();
    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;

    // Asks the device whether it would take the format, without keeping it.
    static MMRESULT QueryFormat(PcmSink& sink, const WaveFormat& format, const SinkSettings& settings = {});

    MMRESULT Open(const WaveFormat& format, const SinkSettings& settings, DoneCallback done,
                  ErrorCallback error = {});
    MMRESULT Prepare(WaveHeader* h);
    MMRESULT Unprepare(WaveHeader* h);  // kStillPlaying while queued
    MMRESULT Write(WaveHeader* h);
    // Pause holds the queue (also before anything was written, to prime it);
    // Restart plays on.
    MMRESULT Pause();
    MMRESULT Restart();
    // Stops at once, gives every queued buffer back and sets the position to 0.
    MMRESULT Reset();
    // Frames heard since Open or the last Reset: exact to the frame, never
    // going backwards, and going on across under-runs.
    MMRESULT GetPosition(uint64_t& frames);
    // Waits up to waitMs for queued buffers to play out; kStillPlaying (and
    // still open) when some remain.
    MMRESULT Close(DWORD waitMs = 200);

    bool IsOpen() const;
    uint32_t UnderRuns() const;
    const WaveFormat& Format() const { return format_; }
    SinkSettings Actual() const;

private:
    void PlayLoop();
    void GiveBackAll();  // under mutex_

    std::unique_ptr<PcmSink> sink_;
    WaveFormat format_;
    DoneCallback done_;
    ErrorCallback error_;

    mutable std::mutex mutex_;  // the play lock: queue, state and every sink call
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<WaveHeader*> queue_;
    std::deque<WaveHeader*> givenBack_;  // to report done without playing
    DWORD frontOffset_ = 0;              // bytes of queue_.front() already taken
    uint64_t written_ = 0;               // frames the device took since Open/Reset
    uint64_t lastPosition_ = 0;
    bool open_ = false;
    bool paused_ = false;
    bool stopping_ = false;
    MMRESULT failure_ = kOk;
    bool callbackRunning_ = false;
    std::thread thread_;
};

}  // namespace plat::audio
