#pragma once
// What the surround soundtrack code asks of the mixer and surround panner,
// and of the media import's stereo track extraction.
//
// Surround mixing of a project is a state of the project itself (bit 0x80 of
// pi_Flags, which playback hands to the effects rack). The placements, the
// mixer rebuild and the extraction belong to subsystems that are not in this
// build: ISurroundServices answers as a program without them would (nothing
// placed, nothing rebuilt, nothing extracted). Their owners install the real
// implementation at start-up; tests install fakes.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

inline constexpr uint32_t kProjektFlagSurroundMix = 0x80;

// Surround placement codes of the three objects of a triple.
inline constexpr int32_t kSurroundPlacementFront = 4;
inline constexpr int32_t kSurroundPlacementCenterLfe = 2;
inline constexpr int32_t kSurroundPlacementRear = 8;

// Switches surround mixing of the project on or off; nothing when the state
// is unchanged or for a null project.
void SetSurroundActive(ProjektInfo* pi, bool on);
bool IsSurroundActive(const ProjektInfo* pi);

class ISurroundServices {
public:
    virtual ~ISurroundServices() = default;

    // Places the object's sound in the surround panner (codes 2, 4 and 8 here).
    virtual void SetObjectSurroundPlacement(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/, int32_t /*code*/) {}
    // Rebuilds the mixer's state from the project.
    virtual void UpdateMixerFromProject(ProjektInfo* /*pi*/) {}
    // Extracts the stereo tracks of the video's multichannel soundtrack into
    // stereo objects; false when the user cancels or nothing can be extracted.
    virtual bool ExtractStereoTracks(ProjektInfo* /*pi*/, PlayListEntry* /*video*/, void* /*soundtrackRecord*/) {
        return false;
    }
};

// The installed services, or the process-wide defaults.
ISurroundServices& SurroundServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetSurroundServices(ISurroundServices* services);
