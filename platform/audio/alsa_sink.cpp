// An ALSA PCM opened non-blocking, so the play thread can be stopped while the
// device is full; under-runs and suspends are recovered here, a vanished
// device is reported as kNoDriver.
#include <cerrno>

#include "platform/audio/alsa_pcm.h"
#include "platform/audio/pcm_sink.h"

namespace plat::audio {

namespace {

class AlsaSink final : public PcmSink {
public:
    explicit AlsaSink(std::string name) : name_(std::move(name)) {}
    ~AlsaSink() override { Release(); }

    MMRESULT Open(const WaveFormat& format, const SinkSettings& settings) override {
        if (!CheckFormat(format).empty()) return kBadFormat;
        if (settings.periodFrames == 0 || settings.bufferFrames < settings.periodFrames) return kInvalidParam;
        if (pcm_) return kAllocated;
        if (snd_pcm_open(&pcm_, name_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            pcm_ = nullptr;
            return kNoDriver;
        }
        const MMRESULT r = ConfigureAlsaPcm(pcm_, format, settings, &actual_, &canPause_);
        if (r != kOk) Release();
        return r;
    }

    int64_t Write(const void* data, uint32_t frames) override {
        if (!pcm_) return -static_cast<int64_t>(kInvalidHandle);
        if (paused_) return 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, data, frames);
            if (n >= 0) return n;
            if (n == -EAGAIN) return 0;
            if (n == -EPIPE) {  // under-run: start again where we are
                ++underRuns_;
                if (snd_pcm_prepare(pcm_) < 0) break;
                continue;
            }
            if (n == -ESTRPIPE) {  // suspended
                if (snd_pcm_resume(pcm_) == -EAGAIN) return 0;
                if (snd_pcm_prepare(pcm_) < 0) break;
                continue;
            }
            break;  // -ENODEV, -EBADFD, -EIO: the device is gone
        }
        return -static_cast<int64_t>(kNoDriver);
    }

    void WaitForRoom(uint32_t ms) override {
        if (pcm_ && !paused_) snd_pcm_wait(pcm_, static_cast<int>(ms));
    }

    uint64_t Delay() override {
        snd_pcm_sframes_t d = 0;
        if (!pcm_ || snd_pcm_delay(pcm_, &d) < 0 || d < 0) return 0;
        return static_cast<uint64_t>(d);
    }

    void Pause(bool on) override {
        if (!pcm_ || on == paused_) return;
        paused_ = on;
        // Devices that cannot pause play out what they hold; the position
        // then stops when it is heard.
        if (canPause_ && snd_pcm_state(pcm_) == (on ? SND_PCM_STATE_RUNNING : SND_PCM_STATE_PAUSED))
            snd_pcm_pause(pcm_, on ? 1 : 0);
    }

    void Drop() override {
        if (!pcm_) return;
        snd_pcm_drop(pcm_);
        snd_pcm_prepare(pcm_);
    }

    void Close() override {
        if (!pcm_) return;
        snd_pcm_nonblock(pcm_, 0);
        if (!paused_) snd_pcm_drain(pcm_);
        Release();
    }

    uint32_t UnderRuns() const override { return underRuns_; }
    SinkSettings Actual() const override { return actual_; }

private:
    void Release() {
        if (pcm_) snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }

    std::string name_;
    snd_pcm_t* pcm_ = nullptr;
    SinkSettings actual_;
    bool canPause_ = false;
    bool paused_ = false;
    uint32_t underRuns_ = 0;
};

}  // namespace

std::unique_ptr<PcmSink> MakeAlsaSink(const std::string& pcmName) {
    QuietAlsaErrors();
    return std::make_unique<AlsaSink>(pcmName);
}

}  // namespace plat::audio
