// The null source: silence that becomes available at the sample rate of the
// program clock from Start on.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/audio/pcm_source.h"
#include "platform/base/clock.h"

namespace plat::audio {

namespace {

// Turns elapsed clock counts into frames of silence: Start sets the anchor and zeroes the read
// count, and Read works out how many frames are due since then, less those already handed out.
// Unread frames simply stay due for a later Read, so no over-run is ever counted.
class NullSource final : public PcmSource {
public:
    MMRESULT Open(const WaveFormat& format, const SinkSettings&) override {
        if (!CheckFormat(format).empty()) return kBadFormat;
        format_ = format;
        return kOk;
    }
    MMRESULT Start() override {
        // A Start while running keeps the anchor and count; after Stop it sets both afresh, which
        // drops whatever was left unread.
        if (!running_) {
            running_ = true;
            anchor_ = clock::PerformanceCounter();
            read_ = 0;
        }
        return kOk;
    }
    void Stop() override { running_ = false; }

    int64_t Read(void* data, uint32_t frames) override {
        if (!running_) return 0;
        const int64_t ticks = clock::PerformanceCounter() - anchor_;
        // 10 ms at 48000 Hz gives 480 frames; with 240 already read, at most 240 go out now. The
        // product is taken in 128 bits so that a long run cannot overflow it.
        const uint64_t produced =
            ticks <= 0 ? 0
                       : static_cast<uint64_t>(static_cast<__int128>(ticks) * format_.samplesPerSec /
                                               clock::PerformanceFrequency());
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(produced - read_, frames));
        // Unsigned 8-bit silence is 0x80; every other format's is 0.
        std::memset(data, format_.bitsPerSample == 8 ? 0x80 : 0, static_cast<size_t>(n) * format_.BlockAlign());
        read_ += n;
        return n;
    }
    void WaitForData(uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(ms, 2)));
    }
    void Close() override { running_ = false; }
    uint32_t OverRuns() const override { return 0; }

private:
    WaveFormat format_;
    bool running_ = false;
    int64_t anchor_ = 0;
    uint64_t read_ = 0;
};

}  // namespace

std::unique_ptr<PcmSource> MakeNullSource() { return std::make_unique<NullSource>(); }

}  // namespace plat::audio
