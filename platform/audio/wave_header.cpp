/*
 * Checks whether a buffer header may be queued and hands finished headers to a queue's callbacks.
 * GiveBack fills pending_, the device thread empties it through ReportNext, and the two waits
 * sleep on idle_ until Busy turns false.
 */
#include "platform/audio/wave_header.h"

namespace plat::audio {

MMRESULT CheckQueueable(const WaveHeader* h) {
    if (!h) return kInvalidParam;
    if (!(h->flags & kHeaderPrepared)) return kUnprepared;
    if (h->flags & kHeaderInQueue) return kStillPlaying;
    return kOk;
}

void DoneReports::SetCallbacks(DoneCallback done, ErrorCallback error) {
    done_ = std::move(done);
    error_ = std::move(error);
    pending_.clear();
}

bool DoneReports::ReportNext(std::unique_lock<std::mutex>& lock) {
    if (pending_.empty()) return false;
    WaveHeader* h = pending_.front();
    pending_.pop_front();
    h->flags = (h->flags & ~kHeaderInQueue) | kHeaderDone;
    // Keeps Busy true while the lock is open and pending_ may already be empty, so waiters don't
    // return before the callback ends.
    reporting_ = true;
    lock.unlock();
    if (done_) done_(h);
    lock.lock();
    reporting_ = false;
    idle_.notify_all();
    return true;
}

void DoneReports::ReportError(std::unique_lock<std::mutex>& lock, MMRESULT r) {
    if (!error_) return;
    reporting_ = true;
    lock.unlock();
    error_(r);
    lock.lock();
    reporting_ = false;
}

void DoneReports::WaitUntilReported(std::unique_lock<std::mutex>& lock, std::thread::id deviceThread) {
    // Waiting here would never end, as this thread makes the reports itself.
    if (std::this_thread::get_id() == deviceThread) return;
    idle_.wait(lock, [this] { return !Busy(); });
}

bool DoneReports::WaitDrained(std::unique_lock<std::mutex>& lock, DWORD ms, const std::function<bool()>& drained) {
    return idle_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !Busy() && drained(); });
}

}  // namespace plat::audio
