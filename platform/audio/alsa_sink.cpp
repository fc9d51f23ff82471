// An ALSA PCM opened non-blocking, so the play thread can be stopped while the
// device is full; under-runs and suspends are recovered here, a vanished
// device is reported as kNoDriver.
#include <alsa/asoundlib.h>

#include <cerrno>

#include "platform/audio/alsa_quiet.h"
#include "platform/audio/pcm_sink.h"

namespace plat::audio {

namespace {

bool AlsaFormat(const WaveFormat& f, snd_pcm_format_t& out) {
    if (f.IsFloat()) {
        out = SND_PCM_FORMAT_FLOAT_LE;
        return f.bitsPerSample == 32;
    }
    switch (f.bitsPerSample) {
        case 8: out = SND_PCM_FORMAT_U8; return true;
        case 16: out = SND_PCM_FORMAT_S16_LE; return true;
        case 24: out = SND_PCM_FORMAT_S24_3LE; return true;
        case 32: out = SND_PCM_FORMAT_S32_LE; return true;
        default: return false;
    }
}

class AlsaSink final : public PcmSink {
public:
    explicit AlsaSink(std::string name) : name_(std::move(name)) {}
    ~AlsaSink() override { Release(); }

    MMRESULT Open(const WaveFormat& format, const SinkSettings& settings) override {
        snd_pcm_format_t alsaFormat;
        if (!CheckFormat(format).empty() || !AlsaFormat(format, alsaFormat)) return kBadFormat;
        if (settings.periodFrames == 0 || settings.bufferFrames < settings.periodFrames) return kInvalidParam;
        if (pcm_) return kAllocated;
        if (snd_pcm_open(&pcm_, name_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            pcm_ = nullptr;
            return kNoDriver;
        }
        const MMRESULT r = Configure(format, alsaFormat, settings);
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
    MMRESULT Configure(const WaveFormat& format, snd_pcm_format_t alsaFormat, const SinkSettings& settings) {
        snd_pcm_hw_params_t* hw;
        snd_pcm_hw_params_alloca(&hw);
        if (snd_pcm_hw_params_any(pcm_, hw) < 0) return kNoDriver;
        unsigned rate = format.samplesPerSec;
        if (snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
            snd_pcm_hw_params_set_format(pcm_, hw, alsaFormat) < 0 ||
            snd_pcm_hw_params_set_channels(pcm_, hw, format.channels) < 0 ||
            snd_pcm_hw_params_set_rate(pcm_, hw, rate, 0) < 0)
            return kBadFormat;
        snd_pcm_uframes_t period = settings.periodFrames;
        snd_pcm_uframes_t buffer = settings.bufferFrames;
        int dir = 0;
        if (snd_pcm_hw_params_set_period_size_near(pcm_, hw, &period, &dir) < 0 ||
            snd_pcm_hw_params_set_buffer_size_near(pcm_, hw, &buffer) < 0 || snd_pcm_hw_params(pcm_, hw) < 0)
            return kBadFormat;
        canPause_ = snd_pcm_hw_params_can_pause(hw) != 0;
        snd_pcm_hw_params_get_period_size(hw, &period, &dir);
        snd_pcm_hw_params_get_buffer_size(hw, &buffer);
        actual_.periodFrames = static_cast<uint32_t>(period);
        actual_.bufferFrames = static_cast<uint32_t>(buffer);

        snd_pcm_sw_params_t* sw;
        snd_pcm_sw_params_alloca(&sw);
        if (snd_pcm_sw_params_current(pcm_, sw) < 0 ||
            snd_pcm_sw_params_set_start_threshold(pcm_, sw, period) < 0 ||
            snd_pcm_sw_params_set_avail_min(pcm_, sw, period) < 0 || snd_pcm_sw_params(pcm_, sw) < 0)
            return kNoDriver;
        return kOk;
    }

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

namespace {

void Silent(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietAlsaErrors() {
    static const bool once = [] {
        snd_lib_error_set_handler(Silent);
        return true;
    }();
    (void)once;
}

std::unique_ptr<PcmSink> MakeAlsaSink(const std::string& pcmName) {
    QuietAlsaErrors();
    return std::make_unique<AlsaSink>(pcmName);
}

}  // namespace plat::audio
