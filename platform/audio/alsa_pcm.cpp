/*
 * Maps a wave format to an ALSA sample format and installs hardware, then software parameters on a
 * PCM the caller has already opened. The hardware step has to succeed first, because the software
 * thresholds are taken from the period the device granted. On failure the PCM stays open, and
 * closing it is left to the caller.
 */
#include "platform/audio/alsa_pcm.h"

namespace plat::audio {

namespace {

void Silent(const char*, int, const char*, int, const char*, ...) {}

bool AlsaFormat(const WaveFormat& f, snd_pcm_format_t& out) {
    if (f.IsFloat()) {
        out = SND_PCM_FORMAT_FLOAT_LE;
        // Float is taken at 32 bits only; out is already set by then, so it means something only
        // when the result is true.
        return f.bitsPerSample == 32;
    }
    switch (f.bitsPerSample) {
        case 8: out = SND_PCM_FORMAT_U8; return true;
        case 16: out = SND_PCM_FORMAT_S16_LE; return true;
        // Packed samples of three bytes, so a 24-bit stereo frame takes 6 bytes, not 8.
        case 24: out = SND_PCM_FORMAT_S24_3LE; return true;
        case 32: out = SND_PCM_FORMAT_S32_LE; return true;
        default: return false;
    }
}

}  // namespace

void QuietAlsaErrors() {
    // Initialising a function-local static runs the lambda once, even when several threads arrive
    // together.
    static const bool once = [] {
        snd_lib_error_set_handler(Silent);
        return true;
    }();
    (void)once;
}

MMRESULT ConfigureAlsaPcm(snd_pcm_t* pcm, const WaveFormat& format, const SinkSettings& settings,
                          SinkSettings* actual, bool* canPause) {
    snd_pcm_format_t alsaFormat;
    if (!AlsaFormat(format, alsaFormat)) return kBadFormat;
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    if (snd_pcm_hw_params_any(pcm, hw) < 0) return kNoDriver;
    // Each call narrows the configuration space that snd_pcm_hw_params_any filled; the final 0 for
    // the rate demands an exact match.
    if (snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
        snd_pcm_hw_params_set_format(pcm, hw, alsaFormat) < 0 ||
        snd_pcm_hw_params_set_channels(pcm, hw, format.channels) < 0 ||
        snd_pcm_hw_params_set_rate(pcm, hw, format.samplesPerSec, 0) < 0)
        return kBadFormat;
    snd_pcm_uframes_t period = settings.periodFrames;
    snd_pcm_uframes_t buffer = settings.bufferFrames;
    int dir = 0;
    // The period is fixed before the buffer, so it gets first choice; both variables are
    // overwritten with what was found near them.
    if (snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, &dir) < 0 ||
        snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer) < 0 || snd_pcm_hw_params(pcm, hw) < 0)
        return kBadFormat;
    if (canPause) *canPause = snd_pcm_hw_params_can_pause(hw) != 0;
    snd_pcm_hw_params_get_period_size(hw, &period, &dir);
    snd_pcm_hw_params_get_buffer_size(hw, &buffer);
    actual->periodFrames = static_cast<uint32_t>(period);
    actual->bufferFrames = static_cast<uint32_t>(buffer);

    snd_pcm_sw_params_t* sw;
    snd_pcm_sw_params_alloca(&sw);
    if (snd_pcm_sw_params_current(pcm, sw) < 0 || snd_pcm_sw_params_set_start_threshold(pcm, sw, period) < 0 ||
        snd_pcm_sw_params_set_avail_min(pcm, sw, period) < 0 || snd_pcm_sw_params(pcm, sw) < 0)
        return kNoDriver;
    return kOk;
}

}  // namespace plat::audio
