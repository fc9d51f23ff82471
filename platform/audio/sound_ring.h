// Ring playback: one looping buffer that the device plays round and round
// while the caller writes fresh samples behind the play cursor (the 2 ms pump
// writes a quarter of the ring at a time). A feeder thread hands the ring to
// the device from the write cursor on; the bytes between the play and the
// write cursor are already with the device and must not be written. The
// device must consume at a pace (ALSA or the null device): a WAV file takes
// the endless loop as fast as the disk allows.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/pcm_sink.h"

namespace plat::audio {

inline constexpr DWORD kRingPlaying = 0x1;
inline constexpr DWORD kRingLooping = 0x4;
inline constexpr DWORD kRingLost = 0x2;  // the device failed or vanished

class SoundRing {
public:
    explicit SoundRing(std::unique_ptr<PcmSink> sink);
    ~SoundRing();
    SoundRing(const SoundRing&) = delete;
    SoundRing& operator=(const SoundRing&) = delete;

    // A silent ring of ringBytes (a whole number of frames) on the device.
    MMRESULT Open(const WaveFormat& format, DWORD ringBytes, const SinkSettings& settings);
    // Two regions for `bytes` from `offset`, the second one non-empty when
    // the range wraps. The ring stays locked against the feeder until Unlock,
    // so keep it short; one Lock at a time.
    MMRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second, DWORD* secondBytes);
    MMRESULT Unlock();
    // Starts (always looping) or goes on from where Stop left it.
    MMRESULT Play();
    MMRESULT Stop();
    // Byte offsets in the ring: what is heard now, and the first byte not yet
    // handed to the device.
    MMRESULT GetCurrentPosition(DWORD* play, DWORD* write);
    DWORD Status() const;
    // Frames heard since Open, over every loop.
    uint64_t FramesPlayed();
    void Close();

private:
    void FeedLoop();

    std::unique_ptr<PcmSink> sink_;
    WaveFormat format_;
    std::vector<uint8_t> ring_;
    uint32_t chunkFrames_ = 0;

    std::mutex ringMutex_;  // held from Lock to Unlock, and while the feeder copies
    mutable std::mutex stateMutex_;  // state and sink calls; taken inside ringMutex_ when both
    std::condition_variable wake_;
    uint64_t fedFrames_ = 0;
    std::atomic<bool> locked_{false};  // between Lock and Unlock
    bool open_ = false;
    bool playing_ = false;
    bool stopping_ = false;
    bool lost_ = false;
    std::thread thread_;
};

}  // namespace plat::audio
