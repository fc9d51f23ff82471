// Buffer-queue recording: the caller adds empty buffers, the record thread
// fills them in order from Start on and reports each one done (with
// bytesRecorded) on the record thread, in the order added.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/pcm_source.h"
#include "platform/audio/wave_header.h"

namespace plat::audio {

class WaveIn {
public:
    explicit WaveIn(std::unique_ptr<PcmSource> source);
    ~WaveIn();
    WaveIn(const WaveIn&) = delete;
    WaveIn& operator=(const WaveIn&) = delete;

    MMRESULT Open(const WaveFormat& format, const SinkSettings& settings, DoneCallback done,
                  ErrorCallback error = {});
    MMRESULT AddBuffer(WaveHeader* h);  // flagged kHeaderPrepared
    MMRESULT Start();
    // Stops recording; the buffer being filled is given back with what it holds.
    MMRESULT Stop();
    // Stops and gives every buffer back; the position returns to 0.
    MMRESULT Reset();
    // Frames recorded into buffers since Start.
    MMRESULT GetPosition(uint64_t& frames);
    // kStillPlaying while buffers are queued (Reset first).
    MMRESULT Close();
    uint32_t OverRuns() const;

private:
    void RecordLoop();

    std::unique_ptr<PcmSource> source_;
    WaveFormat format_;
    mutable std::mutex mutex_;  // queue, state and every source call
    std::condition_variable wake_;
    std::deque<WaveHeader*> queue_;
    DoneReports reports_;
    uint64_t recorded_ = 0;
    bool open_ = false;
    bool running_ = false;
    bool stopping_ = false;
    MMRESULT failure_ = kOk;
    std::thread thread_;
};

}  // namespace plat::audio
