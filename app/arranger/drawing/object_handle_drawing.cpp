// The parts of a timeline object's decoration that depend on its volume:
// the pictures of its volume and fade-curve handles, and the fade-out of a
// joined predecessor drawn again where this object covers it.
#include <algorithm>

#include "app/arranger/drawing/drawing_utilities.h"
#include "app/arranger/drawing/object_drawing.h"
#include "app/arranger/drawing/object_volume_display.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"

namespace {

bool ObjectMediaHasSound(const PlayListEntry* o) {
    const SampleInfo* m = o->ple_SampleInfo;
    if (m == nullptr) return false;
    if ((m->si_Flags & SI_FLAG_VIDEO) != 0) return true;
    return (m->si_Flags & (SI_FLAG_PICTURE | SI_FLAG_TITLE | SI_FLAG_3D_EFFECT | SI_FLAG_MIDI | SI_FLAG_SYNTH)) == 0;
}

}  // namespace

int DrawVolumeHandlesOfFrame(HDC dc, const ObjectHandles& handles, const PlayListEntry* o, const ViewRect&) {
    if (dc == nullptr || o == nullptr || (o->ple_Flags & PLE_DISABLED) != 0 || !ObjectMediaHasSound(o)) return 0;
    if (!handles.Has(kHandleVolume) || !ObjectShowsVolumeHandle(o)) return 0;
    // The handle is centred on the volume's row (the top row without the decibel display).
    const int32_t row = handles.r[kHandleVolume].top + 5;
    return DrawObjectVolumeHandles(dc, handles, o, row);
}

int DrawJoinedPredecessorFadeOut(HDC dc, ProjektInfo*, SampleInfo* track, const ViewRect& r,
                                 const PlayListEntry* o, const ViewRect& area, int32_t bottom) {
    if (dc == nullptr || o == nullptr || track == nullptr || (o->ple_Flags & PLE_JOINED_PREV) == 0) return 0;
    const auto* prev = reinterpret_cast<const PlayListEntry*>(o->ple_Node.ln_Pred);
    if (prev == nullptr || prev->ple_Node.ln_Pred == nullptr) return 0;
    const int64_t end = prev->ple_TempEndZeit, fade = GetFadeOutLength(prev);
    if (end <= o->ple_StartZeit || fade <= 0) return 0;
    const int64_t span = static_cast<int64_t>(area.EndSample) - area.StartSample;
    if (span <= 0 || area.Width <= 0) return 0;
    // Positions on the view's scale, unclamped: the line runs on past this
    // object's left edge, where the predecessor's own picture shows it.
    auto x = [&](int64_t sample) {
        return static_cast<int>(area.Left + (sample - area.StartSample) * area.Width / span);
    };
    const int32_t level = (track->si_TrackFlags & kTrackObjectsFollowTheirVolume) != 0 ? 0
                          : UsesLogVolumeDisplay(prev) ? VolumeToPixel(prev, ObjectVolumeRows{0, bottom / 2, bottom}, true)
                                                       : VolumeToPixel(prev, 0, bottom);
    const int from = x(end - fade), to = std::min(x(end), r.Width - 1);
    if (to <= 0) return 0;
    DrawLineInclusive(dc, from, level, x(end), bottom);
    return 1;
}
