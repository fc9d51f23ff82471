/*
 * Feeds a looping buffer to a sink from a thread of its own. Open fills the ring with silence and
 * starts the feeder, which sleeps until Play, then hands over a chunk at a time and advances
 * fedFrames_, the running count both cursors are derived from. Lock and Unlock keep the feeder out
 * while the caller writes samples. A failed write marks the ring lost and parks the feeder until
 * Close joins it.
 */
#include "platform/audio/sound_ring.h"

#include <algorithm>

namespace plat::audio {

SoundRing::SoundRing(std::unique_ptr<PcmSink> sink) : sink_(std::move(sink)) {}

SoundRing::~SoundRing() { Close(); }

MMRESULT SoundRing::Open(const WaveFormat& format, DWORD ringBytes, const SinkSettings& settings) {
    std::lock_guard lock(stateMutex_);
    if (open_) return kAllocated;
    if (!sink_) return kNoDriver;
    if (!CheckFormat(format).empty()) return kBadFormat;
    if (ringBytes == 0 || ringBytes % format.BlockAlign() != 0) return kInvalidParam;
    if (const MMRESULT r = sink_->Open(format, settings); r != kOk) return r;
    format_ = format;
    // Silence: 0x80 for unsigned 8-bit samples, 0 for the rest.
    ring_.assign(ringBytes, format.bitsPerSample == 8 ? 0x80 : 0);
    // The sink may have rounded the period, so its actual one sets the chunk; at least 1, since a
    // chunk of 0 would never advance.
    chunkFrames_ = std::max<uint32_t>(1, sink_->Actual().periodFrames);
    fedFrames_ = 0;
    playing_ = stopping_ = lost_ = false;
    open_ = true;
    thread_ = std::thread([this] { FeedLoop(); });
    return kOk;
}

MMRESULT SoundRing::Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second,
                         DWORD* secondBytes) {
    if (!first || !firstBytes) return kInvalidParam;
    {
        std::lock_guard lock(stateMutex_);
        if (!open_) return kInvalidHandle;
        if (lost_) return kNoDriver;
    }
    const DWORD size = static_cast<DWORD>(ring_.size());
    if (offset >= size || bytes > size || bytes == 0) return kInvalidParam;
    if (offset + bytes > size && (!second || !secondBytes)) return kInvalidParam;
    if (locked_) return kInvalidParam;
    // Stays held after the return. Unlock must come from the same thread, as std::mutex requires,
    // and before Close, which joins a feeder that may be waiting here.
    ringMutex_.lock();
    locked_ = true;
    // In a ring of 3840 bytes, 960 bytes from offset 3360 split into 480 up to the end and 480
    // from the start.
    const DWORD head = std::min(bytes, size - offset);
    *first = ring_.data() + offset;
    *firstBytes = head;
    if (second) *second = head < bytes ? ring_.data() : nullptr;
    if (secondBytes) *secondBytes = bytes - head;
    return kOk;
}

MMRESULT SoundRing::Unlock() {
    if (!locked_) return kInvalidParam;
    locked_ = false;
    ringMutex_.unlock();
    return kOk;
}

MMRESULT SoundRing::Play() {
    std::lock_guard lock(stateMutex_);
    if (!open_) return kInvalidHandle;
    if (lost_) return kNoDriver;
    playing_ = true;
    sink_->Pause(false);
    wake_.notify_all();
    return kOk;
}

MMRESULT SoundRing::Stop() {
    std::lock_guard lock(stateMutex_);
    if (!open_) return kInvalidHandle;
    playing_ = false;
    sink_->Pause(true);
    return kOk;
}

uint64_t SoundRing::FramesPlayed() {
    std::lock_guard lock(stateMutex_);
    if (!open_ || lost_) return fedFrames_;
    const uint64_t delay = sink_->Delay();
    return fedFrames_ > delay ? fedFrames_ - delay : 0;
}

MMRESULT SoundRing::GetCurrentPosition(DWORD* play, DWORD* write) {
    const uint64_t played = FramesPlayed();
    std::lock_guard lock(stateMutex_);
    if (!open_) return kInvalidHandle;
    const uint64_t frames = ring_.size() / format_.BlockAlign();
    // With 960 frames of 4 bytes, 1000 fed and 240 still queued: 760 played puts play at 3040, and
    // write wraps to frame 40, byte 160.
    if (play) *play = static_cast<DWORD>((played % frames) * format_.BlockAlign());
    if (write) *write = static_cast<DWORD>((fedFrames_ % frames) * format_.BlockAlign());
    return lost_ ? kNoDriver : kOk;
}

DWORD SoundRing::Status() const {
    std::lock_guard lock(stateMutex_);
    DWORD s = 0;
    if (playing_) s |= kRingPlaying | kRingLooping;
    if (lost_) s |= kRingLost;
    return s;
}

void SoundRing::Close() {
    {
        std::lock_guard lock(stateMutex_);
        if (!open_) return;
        stopping_ = true;
        wake_.notify_all();
    }
    // Joined with stateMutex_ released, because the feeder needs it to see stopping_ and leave.
    thread_.join();
    std::lock_guard lock(stateMutex_);
    sink_->Drop();
    if (!lost_) sink_->Close();
    open_ = false;
}

void SoundRing::FeedLoop() {
    const uint32_t align = format_.BlockAlign();
    const uint64_t ringFrames = ring_.size() / align;
    for (;;) {
        {
            std::unique_lock lock(stateMutex_);
            wake_.wait(lock, [this] { return stopping_ || (playing_ && !lost_); });
            if (stopping_) return;
        }
        int64_t n;
        {
            // Taken before stateMutex_, so a feeder held up by a caller's Lock does not block
            // Play, Stop or Status meanwhile.
            std::lock_guard ringLock(ringMutex_);
            std::lock_guard lock(stateMutex_);
            // Stop or Close may have come while this thread waited for the two mutexes.
            if (!playing_ || stopping_) continue;
            const uint64_t at = fedFrames_ % ringFrames;
            // A chunk ends at the ring's end: at frame 900 of 960 a chunk of 240 is cut to 60, and
            // the next starts at 0.
            const uint32_t frames = static_cast<uint32_t>(std::min<uint64_t>(chunkFrames_, ringFrames - at));
            n = sink_->Write(ring_.data() + at * align, frames);
            if (n < 0) {
                lost_ = true;
                playing_ = false;
                continue;
            }
            fedFrames_ += static_cast<uint64_t>(n);
        }
        // Device full: wait with both mutexes free, so callers can lock the ring or stop it.
        if (n == 0) sink_->WaitForRoom(2);
    }
}

}  // namespace plat::audio
