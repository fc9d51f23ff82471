// The buffer header of the wave queues, and the reports of finished buffers
// that playback and recording share.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/audio/audio_result.h"

namespace plat::audio {

inline constexpr DWORD kHeaderDone = 0x1;
inline constexpr DWORD kHeaderPrepared = 0x2;
inline constexpr DWORD kHeaderInQueue = 0x10;

struct WaveHeader {
    void* data = nullptr;
    DWORD bytes = 0;          // a whole number of frames
    DWORD bytesRecorded = 0;  // recording: how much of the buffer holds samples
    DWORD flags = 0;
    uintptr_t user = 0;
};

// kOk when h may join a queue: prepared and not queued already.
MMRESULT CheckQueueable(const WaveHeader* h);
// Marks h queued and not done.
inline void MarkQueued(WaveHeader* h) { h->flags = (h->flags & ~kHeaderDone) | kHeaderInQueue; }

// Called on the device thread, never under the queue's lock, so it may queue
// the next buffer.
using DoneCallback = std::function<void(WaveHeader*)>;
// Called once on the device thread when the device fails (kNoDriver: it was
// removed); every queued buffer is then given back.
using ErrorCallback = std::function<void(MMRESULT)>;

// Buffers given back by the device thread, by a reset or by a failure are
// reported one at a time, in order, on the device thread and outside the
// lock. Every call is made under the queue's lock, passed in.
class DoneReports {
public:
    void SetCallbacks(DoneCallback done, ErrorCallback error);
    void GiveBack(WaveHeader* h) { pending_.push_back(h); }
    bool Busy() const { return !pending_.empty() || reporting_; }
    // On the device thread: reports the next buffer given back; false when
    // there was none.
    bool ReportNext(std::unique_lock<std::mutex>& lock);
    // On the device thread.
    void ReportError(std::unique_lock<std::mutex>& lock, MMRESULT r);
    // Wakes the waiters of WaitUntilReported when nothing is left to report.
    void NotifyIdle() { idle_.notify_all(); }
    // Waits until every buffer given back was reported; from the device
    // thread (a callback) it returns at once, the reports follow it.
    void WaitUntilReported(std::unique_lock<std::mutex>& lock, std::thread::id deviceThread);
    // Waits up to ms until nothing is left to report and `drained` holds.
    bool WaitDrained(std::unique_lock<std::mutex>& lock, DWORD ms, const std::function<bool()>& drained);

private:
    DoneCallback done_;
    ErrorCallback error_;
    std::deque<WaveHeader*> pending_;
    bool reporting_ = false;
    std::condition_variable idle_;
};

}  // namespace plat::audio
