/*
 * Plays queued buffers through a sink. Write appends a header to queue_, PlayLoop feeds the front
 * one to the sink on its own thread, and frontOffset_ marks how far it got; buffers taken in full
 * go through reports_ to the done callback. The mutex covers the queue and state, and wake_ rouses
 * the loop when these change. Open starts the thread, and Close ends it once the queue is empty
 * and its reports are made.
 */
#include "platform/audio/wave_out.h"

namespace plat::audio {

WaveOut::WaveOut(std::unique_ptr<PcmSink> sink) : sink_(std::move(sink)) {}

WaveOut::~WaveOut() {
    if (!IsOpen()) return;
    Reset();
    Close(0);
}

MMRESULT WaveOut::QueryFormat(PcmSink& sink, const WaveFormat& format, const SinkSettings& settings) {
    if (!CheckFormat(format).empty()) return kBadFormat;
    const MMRESULT r = sink.Open(format, settings);
    if (r == kOk) sink.Close();
    return r;
}

MMRESULT WaveOut::Open(const WaveFormat& format, const SinkSettings& settings, DoneCallback done,
                       ErrorCallback error) {
    std::lock_guard lock(mutex_);
    if (open_) return kAllocated;
    if (!sink_) return kNoDriver;
    if (!CheckFormat(format).empty()) return kBadFormat;
    if (const MMRESULT r = sink_->Open(format, settings); r != kOk) return r;
    format_ = format;
    reports_.SetCallbacks(std::move(done), std::move(error));
    queue_.clear();
    frontOffset_ = 0;
    written_ = lastPosition_ = 0;
    paused_ = stopping_ = false;
    failure_ = kOk;
    open_ = true;
    // The new thread waits for the mutex that Open holds, so it sees the finished state and an
    // assigned thread_.
    thread_ = std::thread([this] { PlayLoop(); });
    return kOk;
}

MMRESULT WaveOut::Prepare(WaveHeader* h) {
    if (!h || !h->data) return kInvalidParam;
    h->flags |= kHeaderPrepared;
    return kOk;
}

MMRESULT WaveOut::Unprepare(WaveHeader* h) {
    if (!h) return kInvalidParam;
    std::lock_guard lock(mutex_);
    if (h->flags & kHeaderInQueue) return kStillPlaying;
    h->flags &= ~kHeaderPrepared;
    return kOk;
}

MMRESULT WaveOut::Write(WaveHeader* h) {
    if (!h) return kInvalidParam;
    std::lock_guard lock(mutex_);
    if (!open_) return kInvalidHandle;
    if (failure_ != kOk) return failure_;
    if (const MMRESULT r = CheckQueueable(h); r != kOk) return r;
    // Whole frames only, as PlayLoop divides by the frame size: of 10 bytes in 4-byte frames, 2
    // would never go out and the queue would stick there.
    if (h->bytes % format_.BlockAlign() != 0) return kInvalidParam;
    MarkQueued(h);
    queue_.push_back(h);
    wake_.notify_all();
    return kOk;
}

MMRESULT WaveOut::Pause() {
    std::lock_guard lock(mutex_);
    if (!open_) return kInvalidHandle;
    paused_ = true;
    sink_->Pause(true);
    return kOk;
}

MMRESULT WaveOut::Restart() {
    std::lock_guard lock(mutex_);
    if (!open_) return kInvalidHandle;
    paused_ = false;
    sink_->Pause(false);
    wake_.notify_all();
    return kOk;
}

// Moves the whole queue to the reports, in order. frontOffset_ belongs to the front buffer, so it
// goes back to 0 with the queue.
void WaveOut::GiveBackAll() {
    for (WaveHeader* h : queue_) reports_.GiveBack(h);
    queue_.clear();
    frontOffset_ = 0;
    wake_.notify_all();
}

MMRESULT WaveOut::Reset() {
    std::unique_lock lock(mutex_);
    if (!open_) return kInvalidHandle;
    sink_->Drop();
    GiveBackAll();
    written_ = lastPosition_ = 0;
    paused_ = false;
    sink_->Pause(false);
    // Every buffer is reported done before Reset returns, except when Reset is
    // called from a done callback (the play thread reports them right after).
    reports_.WaitUntilReported(lock, thread_.get_id());
    return kOk;
}

MMRESULT WaveOut::GetPosition(uint64_t& frames) {
    std::lock_guard lock(mutex_);
    if (!open_) return kInvalidHandle;
    // Frames taken but still waiting in the device aren't heard yet: 1000 written with a delay of
    // 300 gives 700. If the delay then grows to 450, lastPosition_ keeps the answer at 700 rather
    // than 550.
    const uint64_t delay = failure_ == kOk ? sink_->Delay() : 0;
    const uint64_t heard = written_ > delay ? written_ - delay : 0;
    if (heard > lastPosition_) lastPosition_ = heard;
    frames = lastPosition_;
    return failure_;
}

MMRESULT WaveOut::Close(DWORD waitMs) {
    std::unique_lock lock(mutex_);
    if (!open_) return kInvalidHandle;
    if (std::this_thread::get_id() == thread_.get_id()) return kStillPlaying;  // not from a callback
    // The wait releases the lock, so the play thread can drain the queue. A paused queue that
    // holds buffers doesn't drain, and the wait times out.
    if (!reports_.WaitDrained(lock, waitMs, [this] { return queue_.empty(); })) return kStillPlaying;
    stopping_ = true;
    wake_.notify_all();
    // PlayLoop must take the mutex to see stopping_ and return, so the join is made unlocked.
    lock.unlock();
    thread_.join();
    lock.lock();
    if (failure_ == kOk) sink_->Close();
    open_ = false;
    return kOk;
}

bool WaveOut::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

uint32_t WaveOut::UnderRuns() const {
    std::lock_guard lock(mutex_);
    return sink_ ? sink_->UnderRuns() : 0;
}

SinkSettings WaveOut::Actual() const {
    std::lock_guard lock(mutex_);
    return sink_->Actual();
}

void WaveOut::PlayLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (reports_.ReportNext(lock)) continue;
        if (stopping_) return;
        if (queue_.empty() || paused_ || failure_ != kOk) {
            reports_.NotifyIdle();
            wake_.wait(lock);
            continue;
        }
        WaveHeader* h = queue_.front();
        const DWORD align = format_.BlockAlign();
        const uint32_t frames = (h->bytes - frontOffset_) / align;
        // An empty buffer skips the sink; with n at 0 it counts as finished below and is still
        // reported in its turn.
        const int64_t n = frames ? sink_->Write(static_cast<const char*>(h->data) + frontOffset_, frames) : 0;
        if (n < 0) {
            failure_ = static_cast<MMRESULT>(-n);
            GiveBackAll();
            reports_.ReportError(lock, failure_);
            continue;
        }
        written_ += static_cast<uint64_t>(n);
        frontOffset_ += static_cast<DWORD>(n) * align;
        if (frontOffset_ >= h->bytes) {
            queue_.pop_front();
            frontOffset_ = 0;
            reports_.GiveBack(h);
            continue;
        }
        // The device is full: wait for room outside the lock so the position
        // can be read meanwhile.
        lock.unlock();
        sink_->WaitForRoom(5);
        // Reset may have emptied the queue meanwhile, so the loop starts over instead of using h
        // again.
        lock.lock();
    }
}

}  // namespace plat::audio
