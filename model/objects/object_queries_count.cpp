// Counting objects by position, kind and state.

#include <string>

#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "platform/text/nocase.h"

namespace {

// Counts a project's objects under various conditions, walking the lists afresh on each call. Most
// counts pass a test to one shared walk over the tracks and their objects, while the count of
// visible visual objects walks the first track alone. Several give 0 unless the project is
// virtual. The position counts differ in whether an object's end belongs to it and in which end
// they read, so they are not interchangeable.
bool IsVirtualProject(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL; }

// The number of objects of the project's tracks that the test accepts.
template <class Test>
int32_t CountIn(ProjektInfo* pi, Test test) {
    if (pi == nullptr) return 0;
    int32_t count = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (test(o)) ++count;
        }
    }
    return count;
}

bool IsBackgroundLayer(const PlayListEntry* o) { return (o->ple_KeyingFlags & kKeyingBackgroundLayer) != 0; }

// Border pictures of the program's own "borders" folder are frames, not content.
bool IsBorderPicture(const PlayListEntry* o) {
    // Unifying the slashes lets one pattern fit both path styles. The pattern needs a whole folder
    // name, so "/myborders/" does not match.
    return plat::FindNoCase(ToForwardSlashes(o->ple_SourceFileName), "/borders/") != std::string::npos;
}

}  // namespace

int32_t CountVideoObjectsAt(ProjektInfo* pi, int32_t position) {
    return CountIn(pi, [position](const PlayListEntry* o) {
        // The end is exclusive: an object from 100 to 200 counts at 199 but not at 200, so where
        // two objects abut only the later one counts. The working end is read, which a transition
        // can set before ple_EndZeit.
        return o->ple_StartZeit <= position && position < o->ple_TempEndZeit && ObjectMatches(o, kMaterialVideoFile) &&
               (o->ple_Flags & PLE_MUTED) == 0;
    });
}

int32_t CountPlainVideoObjects(ProjektInfo* pi) {
    if (!IsVirtualProject(pi)) return 0;
    return CountIn(pi, [](const PlayListEntry* o) {
        // This is equality, not a mask test: any further material bit rules the object out.
        return ObjectMaterial(o) == kMaterialVideoFile && !IsLinkedPartObject(o) && !IsBackgroundLayer(o) &&
               o->ple_CollageSlot == 0;
    });
}

int32_t CountVisibleVisualObjects(ProjektInfo* pi) {
    if (!IsShownProjekt(pi)) return 0;
    SampleInfo* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (first == nullptr) return 0;
    int32_t count = 0;
    for (auto* o = ListFirstAs<PlayListEntry>(&first->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        const uint32_t material = ObjectMaterial(o);
        if ((material & kMaterialVideoOrPicture) == 0 || IsLinkedPartObject(o)) continue;
        if ((material & kMaterial3DEffect) != 0) continue;
        if ((material & kMaterialVisualCore) != 0 && IsBackgroundLayer(o)) continue;
        if (IsBorderPicture(o)) continue;
        ++count;
    }
    return count;
}

int32_t CountObjectsAtPosition(ProjektInfo* pi, int32_t position) {
    if (!IsVirtualProject(pi)) return 0;
    return CountIn(pi, [position](const PlayListEntry* o) {
        // Both ends are inclusive, so two objects that meet at 200 both count there.
        return o->ple_StartZeit <= position && position <= o->ple_TempEndZeit;
    });
}

int32_t CountSelectedObjectsAt(ProjektInfo* pi, int32_t position, uint32_t option) {
    const bool strictly = (option & 0x1) != 0;
    return CountIn(pi, [position, strictly](const PlayListEntry* o) {
        if (!IsSelectedObject(o)) return false;
        // An object from 100 to 200 counts from 101 to 199 when bit 0 of option is set, otherwise
        // from 100 to 200.
        if (strictly) return o->ple_StartZeit < position && position < o->ple_EndZeit;
        return o->ple_StartZeit <= position && position <= o->ple_EndZeit;
    });
}

int32_t CountAudibleObjects(ProjektInfo* pi) {
    if (!IsVirtualProject(pi)) return 0;
    return CountIn(pi, [](PlayListEntry* o) {
        if (IsDisabledObject(o)) return false;
        // Synth and MIDI objects count without the music data test.
        if ((ObjectMaterial(o) & (kMaterialSynth | kMaterialMidi)) != 0) return true;
        return ObjectMatches(o, kMaterialAudio) && ObjectQueryServices().HasMusicData(o->ple_Projekt, o);
    });
}

int32_t CountEnabledObjects(ProjektInfo* pi) {
    // In a smart preview project disabled objects count too, whatever the project's type.
    if (IsSmartPreviewProject(pi)) return CountIn(pi, [](const PlayListEntry*) { return true; });
    if (!IsVirtualProject(pi)) return 0;
    return CountIn(pi, [](const PlayListEntry* o) { return !IsDisabledObject(o); });
}
