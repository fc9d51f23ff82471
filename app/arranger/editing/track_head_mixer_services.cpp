/*
 * Keeps the mute and solo state shown at the track heads in flags on the tracks themselves. Mixer
 * bits are translated to track flags on writing and back on reading, and callers reach the object
 * through a slot that starts with this flags-only version and can be given another. Control groups
 * and record controls have no effect here.
 */
#include "app/arranger/editing/track_head_mixer_services.h"

#include "core/messages/service_slot.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"

namespace {

constexpr uint32_t kTrackFlagOwnMute = 0x1;
constexpr uint32_t kTrackFlagOwnSolo = 0x4;

uint32_t TrackFlagOfMixerBit(uint32_t mixerBit) { return mixerBit == kMixerStateMute ? kTrackFlagOwnMute : mixerBit == kMixerStateSolo ? kTrackFlagOwnSolo : 0; }

}  // namespace

uint32_t ITrackHeadMixerServices::GetTrackMixerState(const SampleInfo* track) {
    if (track == nullptr) return 0;
    return ((track->si_TrackFlags & kTrackFlagOwnMute) != 0 ? kMixerStateMute : 0) |
           ((track->si_TrackFlags & kTrackFlagOwnSolo) != 0 ? kMixerStateSolo : 0);
}

void ITrackHeadMixerServices::SetTrackMixerState(ProjektInfo* pi, SampleInfo* track, bool on, uint32_t bit,
                                             bool clearAllFirst) {
    // The bit must be exactly mute or solo; a combination of both gives 0 and changes nothing.
    const uint32_t own = TrackFlagOfMixerBit(bit);
    if (own == 0) return;
    // Clearing comes before setting because the given track is normally among those cleared.
    if (clearAllFirst && pi != nullptr)
        for (int32_t i = 0; SampleInfo* t = GetTrack(pi, i); ++i) t->si_TrackFlags &= ~own;
    if (track == nullptr) return;
    if (on)
        track->si_TrackFlags |= own;
    else
        track->si_TrackFlags &= ~own;
}

int32_t ITrackHeadMixerServices::GetTrackControlGroup(ProjektInfo*, SampleInfo*, int32_t) { return 0; }

void ITrackHeadMixerServices::UpdateTrackRecordControls(ProjektInfo*, SampleInfo*) {}

namespace {
ITrackHeadMixerServices g_trackMixerFlagsOnly;
constinit ServiceSlot<ITrackHeadMixerServices> g_trackMixerSlot{g_trackMixerFlagsOnly};
}  // namespace

ITrackHeadMixerServices& TrackHeadMixerServices() { return g_trackMixerSlot.Get(); }
void SetTrackHeadMixerServices(ITrackHeadMixerServices* services) { g_trackMixerSlot.Set(services); }
