#pragma once
// "Extract sound channels": the 5.1 sound of a video object becomes three
// stereo wave projects (front, centre and low frequency, rear) whose objects
// replace the video's soundtrack object on the tracks below the video, placed
// in the surround panner.

#include "model/soundtracks/surround_services.h"

struct ProjektInfo;
struct PlayListEntry;

// The name prefix of the objects made.
inline constexpr const char* kExtractedChannelNamePrefix = "PU RAM: ";

// `object` is the video, `reference` its soundtrack object. The media's sound
// must have six channels; its three pair projects are taken when loaded from
// an earlier extraction, else decoded into the audio working folder. The
// soundtrack object goes when it plays that media; the new objects take its
// settings, the video's timing and one new group with the video. With
// surround off at the start, surround goes on, the video's track takes the
// soundtrack track's speaker mask and the new objects are placed by their
// tracks' masks. False (nothing changed in the arrangement) when the media
// cannot be read, has another channel count, the decoding fails or is
// cancelled, or the tracks below are missing.
bool ExtractSoundChannels(ProjektInfo* pi, PlayListEntry* object, PlayListEntry* reference);

// The surround services of a program with this extraction: placement and the
// mixer rebuild go on to `next` (the mixer's, when there is one).
class SoundChannelExtraction : public ISurroundServices {
public:
    explicit SoundChannelExtraction(ISurroundServices* next = nullptr) : next_(next) {}
    void SetObjectSurroundPlacement(ProjektInfo* pi, PlayListEntry* ple, int32_t code) override;
    void UpdateMixerFromProject(ProjektInfo* pi) override;
    // Extracts the channels of the video's soundtrack (its audio partner).
    bool ExtractStereoTracks(ProjektInfo* pi, PlayListEntry* video, void* soundtrackRecord) override;

private:
    ISurroundServices* next_;
};
