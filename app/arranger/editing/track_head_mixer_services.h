#pragma once
// What the track heads' switches ask of the mixer: the mute and solo bits of
// a track's mixer channel, their setter, the group a track's mixer control
// belongs to and the refresh of its record controls. Until the mixer window
// installs its own, the answers keep the state in the track's own flags
// (si_TrackFlags 0x1 muted, 0x4 soloed, which the playback mixes by): no
// control belongs to a group and there are no record controls to refresh.
// User-interface thread only.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

// The mixer channel's state bits.
inline constexpr uint32_t kMixerStateMute = 0x2;
inline constexpr uint32_t kMixerStateSolo = 0x4;

// The mixer's control numbers of a track.
inline constexpr int32_t kMixerMuteControl = 301;
inline constexpr int32_t kMixerSoloControl = 302;
inline constexpr int32_t kMixerRecordArmControl = 279;

class ITrackHeadMixerServices {
public:
    virtual ~ITrackHeadMixerServices() = default;
    // The channel's kMixerState* bits; 0 for a null track.
    virtual uint32_t GetTrackMixerState(const SampleInfo* track);
    // Sets (on) or clears `bit` (kMixerStateMute or kMixerStateSolo) for the
    // track; with clearAllFirst every track of the project loses it first. A
    // null track only clears (with clearAllFirst). The caller recomputes the
    // tracks' flags afterwards.
    virtual void SetTrackMixerState(ProjektInfo* pi, SampleInfo* track, bool on, uint32_t bit, bool clearAllFirst);
    // The group number of the track's mixer control; 0 for none.
    virtual int32_t GetTrackControlGroup(ProjektInfo* pi, SampleInfo* track, int32_t control);
    // The track's record controls on the mixer pages show its flags again.
    virtual void UpdateTrackRecordControls(ProjektInfo* pi, SampleInfo* track);
};

// The installed services, else the track-flags answers above.
ITrackHeadMixerServices& TrackHeadMixerServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetTrackHeadMixerServices(ITrackHeadMixerServices* services);
