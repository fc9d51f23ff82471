#pragma once
// The arranger's processing commands on wave projects (normalise, the
// object-volume normalise, surround, reverse, splitting stereo into two mono
// projects) reach the offline processing of the audio engine through this
// seam. The engine installs its implementation at start-up; until then the
// defaults trace "<command>: not available" and answer false, changing
// nothing.

struct ProjektInfo;

class IWaveProcessingServices {
public:
    virtual ~IWaveProcessingServices() = default;

    // Scales every channel of the wave project to the common full-scale level.
    virtual bool NormaliseProject(ProjektInfo* pi);
    // Sets the volume of the current project's first selected audio object so
    // that its media peak plays at full scale; the samples stay as they are.
    virtual bool NormaliseObjectVolume(ProjektInfo* wave);
    // Left becomes the mid of both channels and right its negation.
    virtual bool MakeSurround(ProjektInfo* pi);
    // Reverses the project's marked range.
    virtual bool ReverseRange(ProjektInfo* pi);
    // Splits the stereo wave project (or the first selected stereo object of
    // an arrangement) into two mono wave projects.
    virtual bool SplitStereo(ProjektInfo* pi);
};

// The installed services, or the process-wide defaults.
IWaveProcessingServices& WaveProcessingServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetWaveProcessingServices(IWaveProcessingServices* services);
