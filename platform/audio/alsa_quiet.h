// ALSA prints its own errors to stderr (a missing card, an unknown PCM); we
// report absent devices through our results instead.
#pragma once

namespace plat::audio {

void QuietAlsaErrors();

}  // namespace plat::audio
