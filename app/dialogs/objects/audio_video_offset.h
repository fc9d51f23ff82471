#pragma once
// Moving the sound of an object against its picture in whole video frames.
// The offset built up so far lives in the object (ple_AVOffset, samples), so
// that a later use continues from it and a reset returns to 0. Each step
// records an undo step of the project; the dialog settles the history.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

// What the offset dialog asks of the preview and of playback. The defaults
// answer that nothing is available (no preview to refresh, playback cannot
// be toggled) until the transport installs its answer.
class IAudioVideoOffsetServices {
public:
    virtual ~IAudioVideoOffsetServices() = default;
    virtual void RefreshVideoPreview(ProjektInfo* /*pi*/) {}
    // Stops a playing project, else starts it at its start marker; false when not available.
    virtual bool TogglePlayback(ProjektInfo* /*pi*/) { return false; }
    virtual bool StopPlayback(ProjektInfo* /*pi*/) { return false; }
};
IAudioVideoOffsetServices& AudioVideoOffsetServices();
// Installs a host (null restores the defaults). The caller keeps ownership.
void SetAudioVideoOffsetServices(IAudioVideoOffsetServices* host);

// The object the offset applies to: the current object when its material is
// audio, else the audio partner of the current object; null without either.
PlayListEntry* GetOffsetAudioObject(ProjektInfo* pi);
// The offset in whole video frames at the project's rates (truncated).
long AudioVideoOffsetFrames(ProjektInfo* pi, const PlayListEntry* ple);
// The sample count of `frames` video frames, truncated, the same magnitude
// in both directions.
int32_t AudioVideoStepSamples(ProjektInfo* pi, int frames);
// One step of `frames` (a positive count moves the sound earlier and adds
// to the offset), or with
// `reset` back to offset 0; each records an undo step and redraws. A step the
// move carries out only in part still adds the whole step to the offset (the
// trace line shows the difference).
void ShiftAudioVideoOffset(ProjektInfo* pi, PlayListEntry* ple, int frames, bool reset);
