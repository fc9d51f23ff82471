// Flag bits spread to an object's linked partners, and the redraw of the
// tracks a move changed.

#include <algorithm>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"
#include "model/editing/track_invalidation.h"
#include "model/objects/object_link_numbers.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"

namespace {

// Partner kind of the object that belongs to a video or picture by chapter id.
constexpr int32_t kChapterPartnerKind = 4;
// What a visual object covers below it and takes its flags along.
constexpr uint32_t kCoveredPartnerMask = 0x802B;

// Chapter id 0 is "no chapter": it pairs nothing.
PlayListEntry* FindChapterPartner(ProjektInfo* pi, PlayListEntry* ple) {
    if (ple->ple_ChapterId == 0) return nullptr;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr;
         t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o)) {
            if (o != ple && o->ple_PartnerKind == kChapterPartnerKind &&
                o->ple_ChapterId == ple->ple_ChapterId)
                return o;
        }
    }
    return nullptr;
}

// Steps 1 to 5 of the partner walk: the object, its audio partner, the
// picture overlay below it, the object it covers, and for a video or picture
// its chapter partner (with the objects of the partner's link number), or
// without partners-only the title it covers.
std::vector<PlayListEntry*> CloseLinkedObjects(ProjektInfo* pi, PlayListEntry* ple,
                                               bool partnersOnly) {
    std::vector<PlayListEntry*> found{ple};
    SampleInfo* track = FindTrackOfObjectIn(pi, ple);
    if (track == nullptr) return found;
    for (PlayListEntry* p :
         {FindAudioPartnerByOverlap(ple, track), FindBestOverlappingPictureBelow(ple, track),
          FindCoveredObjectBelow(ple, track, kCoveredPartnerMask, 0)})
        if (p != nullptr) found.push_back(p);
    if (ObjectMatches(ple, kMaterialVideoOrPicture)) {
        PlayListEntry* partner = FindChapterPartner(pi, ple);
        if (partner == nullptr && !partnersOnly)
            partner = FindCoveredObjectBelow(ple, track, kMaterialTitle, 0);
        if (partner != nullptr) {
            std::vector<PlayListEntry*> linked =
                CollectObjectsWithLinkNumber(pi, partner->ple_LinkNumber);
            if (linked.empty()) linked.push_back(partner);
            found.insert(found.end(), linked.begin(), linked.end());
        }
    }
    return found;
}

}  // namespace

void SetFlagsOnLinkedObjects(ProjektInfo* pi, PlayListEntry* ple, uint32_t flags,
                             bool partnersOnly) {
    if (pi == nullptr || ple == nullptr) return;
    for (PlayListEntry* o : CloseLinkedObjects(pi, ple, partnersOnly)) o->ple_Flags |= flags;
    for (PlayListEntry* o : CollectObjectsWithLinkNumber(pi, ple->ple_LinkNumber))
        o->ple_Flags |= flags;
    if (ple->ple_GroupNumber == 0) return;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr;
         t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o)) {
            if (IsGroupedOverlap(ple, o)) o->ple_Flags |= flags;
        }
    }
}

void ClearFlagsOnLinkedObjects(ProjektInfo* pi, PlayListEntry* ple, uint32_t flags,
                               bool partnersOnly) {
    if (pi == nullptr || ple == nullptr) return;
    for (PlayListEntry* o : CloseLinkedObjects(pi, ple, partnersOnly)) o->ple_Flags &= ~flags;
}

void InvalidateChangedTracks(ProjektInfo* pi) {
    if (pi == nullptr) return;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr;
         t = ListNextAs(t)) {
        if (!HasTrackChanges(t)) continue;
        InvalidateTrackView(t, -1);
        ClearTrackChanges(t);
    }
}
