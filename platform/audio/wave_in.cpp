/*
 * Records from a source into buffers that the caller queues. AddBuffer appends to queue_,
 * RecordLoop fills the front buffer on its own thread, and full buffers pass through reports_ to
 * the done callback. One mutex covers the queue and state, and wake_ rouses the loop after a
 * change. Open comes first, and Close succeeds only with no buffer queued or being reported, so
 * Reset goes before it.
 */
#include "platform/audio/wave_in.h"

namespace plat::audio {

WaveIn::WaveIn(std::unique_ptr<PcmSource> source) : source_(std::move(source)) {}

WaveIn::~WaveIn() {
    if (!open_) return;
    Reset();
    Close();
}

MMRESULT WaveIn::Open(const WaveFormat& format, const SinkSettings& settings, DoneCallback done,
                      ErrorCallback error) {
    std::lock_guard lock(mutex_);
    if (open_) return kAllocated;
    if (!source_) return kNoDriver;
    if (!CheckFormat(format).empty()) return kBadFormat;
    if (const MMRESULT r = source_->Open(format, settings); r != kOk) return r;
    format_ = format;
    reports_.SetCallbacks(std::move(done), std::move(error));
    recorded_ = 0;
    running_ = stopping_ = false;
    failure_ = kOk;
    open_ = true;
    // The loop blocks on the mutex until Open returns, so thread_ is assigned before a callback
    // can compare ids with it.
    thread_ = std::thread([this] { RecordLoop(); });
    return kOk;
}

MMRESULT WaveIn::AddBuffer(WaveHeader* h) {
    if (!h) return kInvalidParam;
    std::lock_guard lock(mutex_);
    if (!open_) return kInvalidHandle;
    if (failure_ != kOk) return failure_;
    if (const MMRESULT r = CheckQueueable(h); r != kOk) return r;
    // A buffer smaller than one frame could never take any samples.
    if (h->bytes < format_.BlockAlign()) return kInvalidParam;
    h->bytesRecorded = 0;
    MarkQueued(h);
    queue_.push_back(h);
    wake_.notify_all();
    return kOk;
}

MMRESULT WaveIn::Start() {
    std::lock_guard lock(mutex_);
    if (!open_) return kInvalidHandle;
    if (failure_ != kOk) return failure_;
    if (running_) return kOk;
    if (const MMRESULT r = source_->Start(); r != kOk) return r;
    running_ = true;
    wake_.notify_all();
    return kOk;
}

MMRESULT WaveIn::Stop() {
    std::unique_lock lock(mutex_);
    if (!open_) return kInvalidHandle;
    if (running_) source_->Stop();
    running_ = false;
    // Only a partly filled front buffer is given back; untouched ones stay queued for the next
    // Start.
    if (!queue_.empty() && queue_.front()->bytesRecorded > 0) {
        reports_.GiveBack(queue_.front());
        queue_.pop_front();
    }
    wake_.notify_all();  // the record thread reports what was given back
    reports_.WaitUntilReported(lock, thread_.get_id());
    return kOk;
}

MMRESULT WaveIn::Reset() {
    std::unique_lock lock(mutex_);
    if (!open_) return kInvalidHandle;
    if (running_) source_->Stop();
    running_ = false;
    for (WaveHeader* h : queue_) reports_.GiveBack(h);
    queue_.clear();
    recorded_ = 0;
    wake_.notify_all();  // the record thread reports what was given back
    reports_.WaitUntilReported(lock, thread_.get_id());
    return kOk;
}

MMRESULT WaveIn::GetPosition(uint64_t& frames) {
    std::lock_guard lock(mutex_);
    if (!open_) return kInvalidHandle;
    frames = recorded_;
    return failure_;
}

MMRESULT WaveIn::Close() {
    std::unique_lock lock(mutex_);
    if (!open_) return kInvalidHandle;
    if (std::this_thread::get_id() == thread_.get_id()) return kStillPlaying;
    if (!queue_.empty() || reports_.Busy()) return kStillPlaying;
    stopping_ = true;
    wake_.notify_all();
    // RecordLoop needs the mutex to see stopping_, so joining under the lock would hang.
    lock.unlock();
    thread_.join();
    lock.lock();
    source_->Close();
    open_ = running_ = false;
    return kOk;
}

uint32_t WaveIn::OverRuns() const {
    std::lock_guard lock(mutex_);
    return source_ ? source_->OverRuns() : 0;
}

void WaveIn::RecordLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (reports_.ReportNext(lock)) continue;
        if (stopping_) return;
        if (queue_.empty() || !running_ || failure_ != kOk) {
            reports_.NotifyIdle();
            wake_.wait(lock);
            continue;
        }
        WaveHeader* h = queue_.front();
        const DWORD align = format_.BlockAlign();
        // Whole frames only: with 4-byte frames, a 10-byte buffer takes 2 frames, and the 2 bytes
        // left over count as full below.
        const uint32_t frames = (h->bytes - h->bytesRecorded) / align;
        const int64_t n = source_->Read(static_cast<char*>(h->data) + h->bytesRecorded, frames);
        if (n < 0) {
            // A negative count carries the error code. Recording is over until the next Open, and
            // the error callback runs before the buffers are reported.
            failure_ = static_cast<MMRESULT>(-n);
            running_ = false;
            for (WaveHeader* q : queue_) reports_.GiveBack(q);
            queue_.clear();
            reports_.ReportError(lock, failure_);
            continue;
        }
        recorded_ += static_cast<uint64_t>(n);
        h->bytesRecorded += static_cast<DWORD>(n) * align;
        if (h->bytes - h->bytesRecorded < align) {
            queue_.pop_front();
            reports_.GiveBack(h);
            continue;
        }
        // The source had less than asked for. With the lock open other calls can get in, and Reset
        // may empty the queue, so the front is looked up afresh on the next pass.
        lock.unlock();
        source_->WaitForData(5);
        lock.lock();
    }
}

}  // namespace plat::audio
