#pragma once
// The project's side of the mixer: the settings block copied from the
// program's default, the master mixer channel record, and the release calls
// made when a project goes. The mixer windows and surround panners belong to
// the user interface; without them these calls only clear what the project holds.

#include <cstdint>

#include "model/records/mixer_settings.h"

struct ProjektInfo;
struct SampleInfo;

inline constexpr int32_t kMasterMixerChannelMemType = 43;

// The master mixer channel of a virtual project.
struct MasterMixerChannel {
    int32_t mmc_Volume;          // 0xFFFF = unity
    int32_t mmc_Pan;
    int32_t mmc_Values[30];
};

// The program's default mixer block (copied into every new virtual project).
MixerSettingsBlock GetDefaultMixerBlock();
void SetDefaultMixerBlock(const MixerSettingsBlock& block);

// Sets up the mix track of every track and copies the default block into the
// project; the first word gets 0x81 when the first track is stereo.
void InitProjectMixer(ProjektInfo* pi);
void InitMixTrack(SampleInfo* track);
void FreeMixTrackBuffers(SampleInfo* track);
void FreeProjectMixer(ProjektInfo* pi);

// The project's master mixer channel: created with (pi, -1), freed with (pi, 1).
MasterMixerChannel* CreateMasterMixerChannel(ProjektInfo* pi, int32_t mode);
void FreeMasterMixerChannel(ProjektInfo* pi, int32_t mode);
// The master channel for index 0 or 0xFFFF, null otherwise.
MasterMixerChannel* GetMasterMixerChannel(ProjektInfo* pi, int32_t index);

// The outputs an arrangement plays on: an even channel count from 2 to
// kMaxArrangementOutputChannels (stereo by default, and always while every
// track is routed to one output). With more than two channels each track
// plays on the channel pair of its index modulo the number of pairs.
inline constexpr int32_t kMaxArrangementOutputChannels = 8;
int32_t GetArrangementOutputChannels(const ProjektInfo* pi);
// False (nothing changed) for an odd count or one outside 2..8.
bool SetArrangementOutputChannels(ProjektInfo* pi, int32_t channels);
bool RoutesAllTracksToOneOutput(const ProjektInfo* pi);
void SetRoutesAllTracksToOneOutput(ProjektInfo* pi, bool on);

void CloseSurroundPanners(ProjektInfo* pi, int32_t flag);
void FreeMixerObject(ProjektInfo* pi);
