// Buffer-queue playback: the caller writes prepared buffers, the play thread
// hands them to the device in order and reports each one done, in the order
// written, on the play thread (the engine posts its own message from there).
// A buffer counts as done when the device has taken all of its frames, so its
// memory may be refilled at once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/pcm_sink.h"
#include "platform/audio/wave_header.h"

namespace plat::audio {

class WaveOut {
public:
    // Done reports come on the play thread, in the order written; buffers
    // given back by Reset or a failure are reported the same way.
    using DoneCallback = plat::audio::DoneCallback;
    using ErrorCallback = plat::audio::ErrorCallback;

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
    mutable std::mutex mutex_;  // the play lock: queue, state and every sink call
    std::condition_variable wake_;
    std::deque<WaveHeader*> queue_;
    DoneReports reports_;
    DWORD frontOffset_ = 0;              // bytes of queue_.front() already taken
    uint64_t written_ = 0;               // frames the device took since Open/Reset
    uint64_t lastPosition_ = 0;
    bool open_ = false;
    bool paused_ = false;
    bool stopping_ = false;
    MMRESULT failure_ = kOk;
    std::thread thread_;
};

}  // namespace plat::audio
