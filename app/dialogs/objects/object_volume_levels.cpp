/*
 * Turns decibels into fader steps and back, and writes a level or mute state into arrangement
 * objects. Both writers hand their change to one shared walk, which picks the targets. Nothing is
 * kept between calls.
 */
#include "app/dialogs/objects/object_volume_levels.h"

#include <algorithm>

#include "core/memory/node_list.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_volume.h"
#include "model/objects/object_queries.h"

namespace {

template <class Change>
void ForTargets(ProjektInfo* pi, PlayListEntry* ple, bool allObjects, Change change) {
    // A single object is changed whatever its material; the sound test applies only to the walk
    // over the whole project.
    if (!allObjects) {
        if (ple != nullptr) change(ple);
        return;
    }
    if (pi == nullptr) return;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (IsSoundObject(o)) change(o);
        }
    }
}

}  // namespace

long DbToFaderPos(double decibels) {
    const double clamped = std::clamp(decibels, kVolumeFaderMinDb, kVolumeFaderMaxDb);
    // For example -37.26 dB lies 2.74 above the bottom, gives 27.4 and lands on 27, which reads
    // back as -37.3 dB.
    return RoundToInt((clamped - kVolumeFaderMinDb) * 10.0, kRoundNearest);
}

double FaderPosToDb(long position) { return static_cast<double>(position) * 0.1 + kVolumeFaderMinDb; }

long ObjectFaderPos(const PlayListEntry* ple) {
    // A silent object's decibels are a tiny positive number: its fader stands at the bottom.
    if (ple != nullptr && ple->ple_Volume <= 0) return DbToFaderPos(kVolumeFaderMinDb);
    // A null object skips the test above and gets whatever level this call reports for it.
    const double db = GetObjectVolumeDb(ple);
    return DbToFaderPos(db < kVolumeFaderMinDb ? kVolumeFaderMinDb : db);
}

bool IsSoundObject(const PlayListEntry* ple) { return (ObjectMaterial(ple) & kSoundObjectMaterial) != 0; }

void ApplyFaderPos(ProjektInfo* pi, PlayListEntry* ple, bool allObjects, long position) {
    const double db = FaderPosToDb(position);
    ForTargets(pi, ple, allObjects, [db](PlayListEntry* o) { SetObjectVolumeDb(o, db, 0, 1); });
}

void ApplyMute(ProjektInfo* pi, PlayListEntry* ple, bool allObjects, bool mute) {
    ForTargets(pi, ple, allObjects, [mute](PlayListEntry* o) {
        if (mute) o->ple_Flags |= PLE_MUTED;
        else o->ple_Flags &= ~PLE_MUTED;
        // Set on muting and unmuting alike, even if the mute bit already had that value.
        o->ple_Flags |= PLE_NEEDS_REDRAW;
    });
}
