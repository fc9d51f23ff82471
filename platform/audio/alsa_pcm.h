// What the ALSA playback and capture devices share: quiet error printing (ALSA
// prints a missing card or an unknown PCM to stderr; we report absent devices
// through our results) and setting up an opened PCM for a format.
#pragma once

#include <alsa/asoundlib.h>

#include "platform/audio/pcm_sink.h"

namespace plat::audio {

void QuietAlsaErrors();

// Interleaved access in the format, with period and buffer near the settings
// and a start threshold of one period. kBadFormat when the device refuses the
// format or the exact rate; the sizes granted go to *actual.
MMRESULT ConfigureAlsaPcm(snd_pcm_t* pcm, const WaveFormat& format, const SinkSettings& settings,
                          SinkSettings* actual, bool* canPause);

}  // namespace plat::audio
