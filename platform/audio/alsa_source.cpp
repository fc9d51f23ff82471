// An ALSA capture PCM opened non-blocking, so the record thread can be
// stopped while no samples come; over-runs are recovered and counted.
#include <cerrno>

#include "platform/audio/alsa_pcm.h"
#include "platform/audio/pcm_source.h"

namespace plat::audio {

namespace {

// Between Open and Start the PCM rests in the prepared state, where Read delivers nothing. Start
// sets it running, Stop brings it back to prepared, so the pair can be repeated without opening
// again. Failures from Read come back as negated result codes, for example -5 for kInvalidHandle.
class AlsaSource final : public PcmSource {
public:
    explicit AlsaSource(std::string name) : name_(std::move(name)) {}
    ~AlsaSource() override { Close(); }

    MMRESULT Open(const WaveFormat& format, const SinkSettings& settings) override {
        if (!CheckFormat(format).empty()) return kBadFormat;
        if (settings.periodFrames == 0 || settings.bufferFrames < settings.periodFrames) return kInvalidParam;
        if (pcm_) return kAllocated;
        if (snd_pcm_open(&pcm_, name_.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0) {
            pcm_ = nullptr;
            return kNoDriver;
        }
        SinkSettings actual;
        const MMRESULT r = ConfigureAlsaPcm(pcm_, format, settings, &actual, nullptr);
        // Closing resets pcm_ to null; otherwise the next Open would answer kAllocated.
        if (r != kOk) Close();
        return r;
    }

    MMRESULT Start() override {
        if (!pcm_) return kInvalidHandle;
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_RUNNING) return kOk;
        return snd_pcm_start(pcm_) < 0 ? kNoDriver : kOk;
    }

    void Stop() override {
        if (!pcm_) return;
        // Drop discards frames not yet read and leaves the PCM needing a prepare before it can
        // start again.
        snd_pcm_drop(pcm_);
        snd_pcm_prepare(pcm_);
    }

    int64_t Read(void* data, uint32_t frames) override {
        if (!pcm_) return -static_cast<int64_t>(kInvalidHandle);
        // Without this check a read of at least the start threshold, one period, would itself
        // start a prepared capture PCM.
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) return 0;  // stopped
        for (int attempt = 0; attempt < 3; ++attempt) {
            const snd_pcm_sframes_t n = snd_pcm_readi(pcm_, data, frames);
            if (n >= 0) return n;
            if (n == -EAGAIN) return 0;
            if (n == -EPIPE) {  // over-run: samples were lost, go on recording
                ++overRuns_;
                // Prepare alone would leave the PCM in the state Read takes for stopped, so
                // capture is started again explicitly.
                if (snd_pcm_prepare(pcm_) < 0 || snd_pcm_start(pcm_) < 0) break;
                continue;
            }
            if (n == -ESTRPIPE) {
                // The device is still waking up; 0 frames lets the caller wait and try again.
                if (snd_pcm_resume(pcm_) == -EAGAIN) return 0;
                if (snd_pcm_prepare(pcm_) < 0 || snd_pcm_start(pcm_) < 0) break;
                continue;
            }
            break;
        }
        // Reached by an unrecoverable error or after three attempts that each needed recovery.
        return -static_cast<int64_t>(kNoDriver);
    }

    void WaitForData(uint32_t ms) override {
        if (pcm_) snd_pcm_wait(pcm_, static_cast<int>(ms));
    }

    void Close() override {
        if (pcm_) snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }

    uint32_t OverRuns() const override { return overRuns_; }

private:
    std::string name_;
    snd_pcm_t* pcm_ = nullptr;
    uint32_t overRuns_ = 0;
};

}  // namespace

std::unique_ptr<PcmSource> MakeAlsaSource(const std::string& pcmName) {
    QuietAlsaErrors();
    return std::make_unique<AlsaSource>(pcmName);
}

}  // namespace plat::audio
