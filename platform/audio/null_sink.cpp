// The null device: a buffer of bufferFrames that drains at the sample rate of
// the program clock. After an under-run the clock is re-anchored when new
// frames come, so a stream that starves and resumes is consumed at the rate
// again and its position never jumps.
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/audio/pcm_sink.h"
#include "platform/base/clock.h"

namespace plat::audio {

namespace {

class NullSink final : public PcmSink {
public:
    MMRESULT Open(const WaveFormat& format, const SinkSettings& settings) override {
        if (!CheckFormat(format).empty()) return kBadFormat;
        if (settings.periodFrames == 0 || settings.bufferFrames < settings.periodFrames) return kInvalidParam;
        rate_ = format.samplesPerSec;
        settings_ = settings;
        anchor_ = clock::PerformanceCounter();
        return kOk;
    }

    int64_t Write(const void*, uint32_t frames) override {
        const uint64_t consumed = Consumed();
        if (consumed == queued_ && !paused_) {
            // Empty: either never started or starved; the clock starts now.
            if (queued_ > 0 && frames > 0 && started_) ++underRuns_;
            base_ = queued_;
            anchor_ = clock::PerformanceCounter();
        }
        const uint64_t room = settings_.bufferFrames - (queued_ - consumed);
        const uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(room, frames));
        queued_ += take;
        if (take > 0) started_ = true;
        return take;
    }

    void WaitForRoom(uint32_t ms) override {
        // Real sleeps also under the virtual clock, which only moves by Advance.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(ms, 2)));
    }

    uint64_t Delay() override { return queued_ - Consumed(); }

    void Pause(bool on) override {
        if (on == paused_) return;
        if (on) {
            base_ = Consumed();
            paused_ = true;
        } else {
            paused_ = false;
            anchor_ = clock::PerformanceCounter();
        }
    }

    void Drop() override {
        base_ = Consumed();
        queued_ = base_;
        started_ = false;
        anchor_ = clock::PerformanceCounter();
    }

    void Close() override { Drop(); }
    uint32_t UnderRuns() const override { return underRuns_; }
    SinkSettings Actual() const override { return settings_; }

private:
    uint64_t Consumed() const {
        if (paused_) return base_;
        const int64_t ticks = clock::PerformanceCounter() - anchor_;
        const uint64_t elapsed =
            ticks <= 0 ? 0
                       : static_cast<uint64_t>(static_cast<__int128>(ticks) * rate_ / clock::PerformanceFrequency());
        return std::min(queued_, base_ + elapsed);
    }

    uint32_t rate_ = 0;
    SinkSettings settings_;
    uint64_t queued_ = 0;   // frames ever accepted
    uint64_t base_ = 0;     // frames consumed at anchor_
    int64_t anchor_ = 0;    // clock count when consumption last (re)started
    bool paused_ = false;
    bool started_ = false;
    uint32_t underRuns_ = 0;
};

}  // namespace

std::unique_ptr<PcmSink> MakeNullSink() { return std::make_unique<NullSink>(); }

}  // namespace plat::audio
