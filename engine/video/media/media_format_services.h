#pragma once
// The model's questions about media aspect ratios and frame rates answered
// by the media properties (installed at start-up); the tempo of MIDI and
// synthesizer objects through the music services.

#include "engine/audio/services/music_services.h"
#include "model/projects/movie_format_services.h"

class MediaMovieFormatServices : public IMovieFormatServices {
public:
    double GetAspectRatio(ProjektInfo* pi) override;
    bool GetMediaFrameRate(ProjektInfo* media, double& rate) override;
    double GetObjectDisplayAspect(PlayListEntry* ple) override;
};

class MediaObjectStretchServices : public MusicObjectStretchServices {
public:
    bool GetMediaFrameRate(const PlayListEntry* ple, ProjektInfo* source, double* frameRate) override;
};

MediaMovieFormatServices& MediaMovieFormat();
MediaObjectStretchServices& MediaObjectStretch();
