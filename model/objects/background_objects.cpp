/*
 * Answers whether an object has a background by searching the project, since no pointer joins the
 * two. The queries share one walk over the tracks and one rule for objects that belong together;
 * they differ in which objects they accept. Nothing is changed or cached, so each call walks the
 * lists again.
 */
#include "model/objects/background_objects.h"

#include <cstdlib>

#include "core/memory/node_list.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"

namespace {

// Same group and start, ends at most one second apart.
bool Matches(const ProjektInfo* pi, const PlayListEntry* a, const PlayListEntry* b) {
    // With pi_Periods at 44100, ends at 100000 and 144100 still match, and 144101 does not. The
    // difference is widened first because two 32-bit ends can lie further apart than an int holds.
    return a->ple_GroupNumber == b->ple_GroupNumber && a->ple_StartZeit == b->ple_StartZeit &&
           std::llabs(static_cast<long long>(a->ple_EndZeit) - b->ple_EndZeit) <= pi->pi_Periods;
}

template <class Fn>
PlayListEntry* FindObject(ProjektInfo* pi, Fn&& fn) {
    // Stops at the first hit, so the earliest track wins when several objects match.
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (fn(o)) return o;
    return nullptr;
}

}  // namespace

bool IsBackgroundObject(const PlayListEntry* ple) { return ple != nullptr && (ple->ple_Flags4 & PLE4_BACKGROUND) != 0; }

PlayListEntry* FindBackgroundObject(ProjektInfo* pi, const PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return nullptr;
    return FindObject(pi, [&](const PlayListEntry* o) { return IsBackgroundObject(o) && Matches(pi, o, ple); });
}

bool IsSameObjectPresent(ProjektInfo* pi, const PlayListEntry* ple) {
    if (pi == nullptr || !IsBackgroundObject(ple)) return false;
    return FindObject(pi, [&](const PlayListEntry* o) { return Matches(pi, o, ple); }) != nullptr;
}

bool HasBackground(ProjektInfo* pi, const PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return false;
    // The effect is asked first, which spares the walk through the project when a colour is set.
    return SFXIsActive(ple, kFxIdBackgroundColour) || FindBackgroundObject(pi, ple) != nullptr;
}
