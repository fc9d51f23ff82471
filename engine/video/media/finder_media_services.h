#pragma once
// The places of the search for moved media that need the media codecs: a
// compressed original (MP3, Ogg, FLAC, anything FFmpeg decodes) decoded into
// the 16-bit PCM wave file the project expects (installed at start-up).
// Recapturing a camcorder video stays with the capture, which is not built:
// that place answers "not available".

#include <string>

#include "model/loading/project_finder.h"

class MediaFinderServices : public IProjectFinderServices {
public:
    // The original's first audio stream at its own rate and channel count,
    // written whole; nothing is left at `wave` when decoding or writing fails.
    bool DecodeCompressedAudio(const std::string& original, const std::string& wave) override;
};

MediaFinderServices& MediaFinder();
