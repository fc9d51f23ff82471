/*
 * Keeps the mixer state that a project carries: its settings block, the mix state of its tracks
 * and an optional master channel record. A process-wide default block, guarded by a mutex, is
 * copied into the project at set-up, and later changes of the default do not reach that copy.
 * Output count and routing are values inside the project's block, so they travel with it. The
 * calls taking a project accept null.
 */
#include "model/arrangement/project_mixer.h"

#include <mutex>

#include "core/memory/tracked_alloc.h"
#include "model/arrangement/project_info.h"

namespace {
std::mutex g_defaultBlockLock;  // guards g_defaultBlock
MixerSettingsBlock g_defaultBlock{};
}  // namespace

// Hands out a copy made under the lock, so a caller cannot see a block that another thread has
// half written.
MixerSettingsBlock GetDefaultMixerBlock() {
    std::lock_guard<std::mutex> hold(g_defaultBlockLock);
    return g_defaultBlock;
}

void SetDefaultMixerBlock(const MixerSettingsBlock& block) {
    std::lock_guard<std::mutex> hold(g_defaultBlockLock);
    g_defaultBlock = block;
}

void InitProjectMixer(ProjektInfo* pi) {
    if (pi == nullptr) return;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track))
        InitMixTrack(track);
    // This replaces the whole block, so the stereo flags have to be added after it or they would
    // be lost.
    pi->pi_Mixer = GetDefaultMixerBlock();
    InitMixerChannelRecord(&pi->pi_MasterChannel);
    auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    // The first track alone decides; a stereo track further down the list does not set the flags.
    if (first != nullptr && first->si_Channels == 2) pi->pi_Mixer.msb_Flags |= kMixerFlagsStereoFirstTrack;
}

void InitMixTrack(SampleInfo* track) {
    if (track != nullptr) InitTrackMixState(&track->si_Mix, track->si_Channels == 2);
}
// The mix buffers belong to the audio engine; the track holds none.
void FreeMixTrackBuffers(SampleInfo* /*track*/) {}

void FreeProjectMixer(ProjektInfo* pi) {
    if (pi == nullptr) return;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track))
        FreeMixTrackBuffers(track);
}

MasterMixerChannel* CreateMasterMixerChannel(ProjektInfo* pi, int32_t /*mode*/) {
    if (pi == nullptr) return nullptr;
    // A second call returns the existing record, which keeps its settings and does not leak the
    // first allocation.
    if (pi->pi_MasterMixerChannel != nullptr) return static_cast<MasterMixerChannel*>(pi->pi_MasterMixerChannel);
    auto* channel =
        static_cast<MasterMixerChannel*>(TrackedAlloc(sizeof(MasterMixerChannel), kMasterMixerChannelMemType));
    if (channel == nullptr) return nullptr;
    *channel = MasterMixerChannel{};
    // The clearing above left the volume at 0, so unity has to be set explicitly.
    channel->mmc_Volume = 0xFFFF;
    pi->pi_MasterMixerChannel = channel;
    return channel;
}

void FreeMasterMixerChannel(ProjektInfo* pi, int32_t /*mode*/) {
    if (pi == nullptr || pi->pi_MasterMixerChannel == nullptr) return;
    // Size and type number must match the ones given to TrackedAlloc in CreateMasterMixerChannel.
    TrackedFree(pi->pi_MasterMixerChannel, sizeof(MasterMixerChannel), kMasterMixerChannelMemType);
    // With the pointer cleared, a second call does nothing and a later create makes a fresh
    // record.
    pi->pi_MasterMixerChannel = nullptr;
}

MasterMixerChannel* GetMasterMixerChannel(ProjektInfo* pi, int32_t index) {
    // A valid index still yields null while no master channel has been created.
    if (pi == nullptr || (index != 0 && index != 0xFFFF)) return nullptr;
    return static_cast<MasterMixerChannel*>(pi->pi_MasterMixerChannel);
}

int32_t GetArrangementOutputChannels(const ProjektInfo* pi) {
    // Routing to one output hides the stored count without changing it, so the count takes effect
    // again once routing is switched off.
    if (pi == nullptr || RoutesAllTracksToOneOutput(pi)) return 2;
    const int32_t channels = pi->pi_Mixer.msb_Values[kMixerOutputChannelsValue];
    // The block can hold a value that never went through the setter, such as the 0 of an untouched
    // default, so it is tested again here: 0, 5 and 10 give 2, while 6 gives 6.
    return channels >= 2 && channels <= kMaxArrangementOutputChannels && channels % 2 == 0 ? channels : 2;
}

bool SetArrangementOutputChannels(ProjektInfo* pi, int32_t channels) {
    if (pi == nullptr || channels < 2 || channels > kMaxArrangementOutputChannels || channels % 2 != 0) return false;
    // The count is stored even while all tracks go to one output; the getter then goes on
    // answering 2.
    pi->pi_Mixer.msb_Values[kMixerOutputChannelsValue] = channels;
    return true;
}

bool RoutesAllTracksToOneOutput(const ProjektInfo* pi) {
    return pi != nullptr && pi->pi_Mixer.msb_Values[kMixerRoutingValue] == kMixerRoutingAllToOne;
}

void SetRoutesAllTracksToOneOutput(ProjektInfo* pi, bool on) {
    if (pi != nullptr) pi->pi_Mixer.msb_Values[kMixerRoutingValue] = on ? kMixerRoutingAllToOne : 0;
}

// The surround panner windows and the mixer object are the mixer window's;
// the project only forgets its reference.
void CloseSurroundPanners(ProjektInfo* /*pi*/, int32_t /*flag*/) {}

void FreeMixerObject(ProjektInfo* pi) {
    if (pi != nullptr) pi->pi_MixerObject = nullptr;
}
