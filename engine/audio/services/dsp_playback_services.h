#pragma once
// What the DSP plug-in hosts and the audio objects ask of the play engine: the
// arrangement playback of a project. The program installs the play units'
// answer; the head-less default plays nothing and answers false, so its callers
// say that playback is not available.

struct ProjektInfo;

class IDspPlaybackServices {
public:
    virtual ~IDspPlaybackServices() = default;
    // Starts arrangement playback of the project; false when it does not play.
    virtual bool StartProjectPlayback(ProjektInfo* /*project*/) { return false; }
};

// The installed services, or the default.
IDspPlaybackServices& DspPlaybackServices();
// Null restores the default. The caller keeps ownership.
void SetDspPlaybackServices(IDspPlaybackServices* services);
