/*
 * Works on a collage object together with the objects that share its group number. The three
 * public functions turn away an object without the collage mark or a group number, then gather the
 * rest of the group through GroupMembers. One fits the members' start and end parts to the
 * collage's edges, one deletes the collage and lines its slot members up on its track, and one
 * draws its middle frame. After a successful dissolve the collage pointer is no longer valid.
 */
#include "model/templates/collage_members.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_moves.h"
#include "model/editing/project_length.h"
#include "model/objects/object_queries.h"
#include "model/templates/collage_services.h"
#include "model/templates/collage_template.h"

namespace {

constexpr int32_t kCollageSlotMax = 100;

// Group number 0 stands for no group; letting it through would make GroupMembers return the
// ungrouped objects of the project.
bool IsCollage(const PlayListEntry* ple) {
    return ple != nullptr && (ple->ple_Flags2 & PLE2_COLLAGE) != 0 && ple->ple_GroupNumber != 0;
}

// The other objects of the collage's group, track by track.
std::vector<PlayListEntry*> GroupMembers(ProjektInfo* pi, const PlayListEntry* collage) {
    std::vector<PlayListEntry*> members;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (o != collage && o->ple_GroupNumber == collage->ple_GroupNumber) members.push_back(o);
        }
    }
    return members;
}

// The length of a part that fits into the member beside its other part and one second.
int32_t FittedPart(int32_t wanted, const PlayListEntry* member, int32_t otherPart, int32_t oneSecond) {
    // With 25 units to the second, a member of 200 units and another part of 50 leave room for
    // 125, so a wanted 150 becomes 125. A member of 60 gives -15, which is raised to 0 because
    // std::clamp needs an upper bound not below the lower one.
    const int32_t room = member->ple_EndZeit - member->ple_StartZeit - otherPart - oneSecond;
    return std::clamp(wanted, 0, std::max(room, 0));
}

std::string Lower(const char* text) {
    std::string s(text);
    // std::tolower is undefined for most negative values, so the characters go in as unsigned
    // char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

int32_t AlignCollageMembers(ProjektInfo* pi, PlayListEntry* collage) {
    if (pi == nullptr || !IsCollage(collage)) return 0;
    int32_t startPart = collage->ple_StartOffset;
    int32_t endPart = collage->ple_EndOffset;
    // Joined to a neighbour, the part is the overlap with it.
    if ((collage->ple_Flags & PLE_JOINED_PREV) != 0) {
        // A neighbour ending at 120 over a collage starting at 100 gives a start part of 20; a gap
        // would come out negative and counts as 0. With no neighbour found, the stored offset
        // stands.
        if (PlayListEntry* prev = PrevObjectSkipLinked(collage))
            startPart = std::max(prev->ple_EndZeit - collage->ple_StartZeit, 0);
    }
    if ((collage->ple_Flags & PLE_JOINED_NEXT) != 0) {
        if (PlayListEntry* next = NextObjectSkipLinked(collage))
            endPart = std::max(collage->ple_EndZeit - next->ple_StartZeit, 0);
    }
    const int32_t oneSecond = pi->pi_Periods;
    int32_t changed = 0;
    for (PlayListEntry* m : GroupMembers(pi, collage)) {
        if ((m->ple_Flags2 & PLE2_COLLAGE_MEMBER) == 0) continue;
        bool touched = false;
        if (m->ple_StartZeit == collage->ple_StartZeit) {
            // The start part is fitted against the old end part, and the end part below against
            // the new start part, so the order matters. With length 100, a second of 25, an old
            // end of 10 and wanted parts of 40 and 60, the start becomes 40 and the end 35.
            const int32_t part = FittedPart(startPart, m, m->ple_EndOffset, oneSecond);
            touched = touched || part != m->ple_StartOffset;
            m->ple_StartOffset = part;
        }
        if (m->ple_EndZeit == collage->ple_EndZeit) {
            const int32_t part = FittedPart(endPart, m, m->ple_StartOffset, oneSecond);
            touched = touched || part != m->ple_EndOffset;
            m->ple_EndOffset = part;
        }
        if (touched) {
            m->ple_Flags |= PLE_NEEDS_REDRAW;
            ++changed;
        }
    }
    return changed;
}

bool DissolveCollage(ProjektInfo* pi, PlayListEntry* collage) {
    if (pi == nullptr || !IsCollage(collage)) return false;
    SampleInfo* collageTrack = FindTrackOfObjectIn(pi, collage);
    if (collageTrack == nullptr) return false;
    const int32_t start = collage->ple_StartZeit;
    const int32_t end = collage->ple_EndZeit;

    // The members over the collage: slot members by slot number (those
    // without one numbered after the largest, one number per source file),
    // decoration members apart.
    const std::vector<PlayListEntry*> group = GroupMembers(pi, collage);
    std::vector<std::pair<int32_t, PlayListEntry*>> slots;
    std::vector<PlayListEntry*> decorations;
    // Slot numbers run from 1 to 100; any other number (a damaged project
    // file) counts as none, so the numbering after the largest cannot overflow.
    auto validSlot = [](int32_t n) { return n >= 1 && n <= kCollageSlotMax; };
    // Takes in the whole group, even members away from the collage's time range, so a new number
    // cannot collide with a valid one.
    int32_t largest = 0;
    for (PlayListEntry* m : group) {
        if ((m->ple_Flags2 & PLE2_COLLAGE_SLOT) != 0 && validSlot(m->ple_CollageSlot))
            largest = std::max(largest, m->ple_CollageSlot);
    }
    std::map<std::string, int32_t> numberOfSource;
    for (PlayListEntry* m : group) {
        if (m->ple_StartZeit >= end || m->ple_EndZeit <= start) continue;
        if ((m->ple_Flags2 & PLE2_COLLAGE_SLOT) != 0) {
            int32_t n = m->ple_CollageSlot;
            if (!validSlot(n)) {
                // emplace keeps an existing entry, so pieces of one source file share a number.
                // With 3 as the largest slot, two pieces of A.mpg and then one of b.mpg get 4, 4
                // and 5; case is ignored.
                auto [it, made] = numberOfSource.emplace(Lower(m->ple_SourceFileName), largest + 1);
                if (made) ++largest;
                n = it->second;
            }
            slots.emplace_back(n, m);
        } else if ((m->ple_Flags2 & PLE2_COLLAGE_DECORATION) != 0) {
            decorations.push_back(m);
        }
    }
    // Nothing to spread out: the collage stays as it is.
    if (slots.empty() && decorations.empty()) return false;

    ICollageServices& services = CollageServices();
    // Members outside the collage's time range lose their group number too, but are not laid out
    // or deleted with the others.
    for (PlayListEntry* o : group) o->ple_GroupNumber = 0;
    collage->ple_GroupNumber = 0;
    for (PlayListEntry* d : decorations) DeleteTrackObject(FindTrackOfObjectIn(pi, d), d);
    // A stable sort keeps members with equal numbers in the order in which they were gathered,
    // track by track.
    std::stable_sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // The first object behind the collage that is not one of its members.
    PlayListEntry* behind = NextObjectSkipLinked(collage);
    auto isSlot = [&slots](const PlayListEntry* o) {
        return std::any_of(slots.begin(), slots.end(), [o](const auto& s) { return s.second == o; });
    };
    while (behind != nullptr && isSlot(behind)) behind = NextObjectSkipLinked(behind);
    // The collage can go only now, because the search for the object behind it started from it.
    // Its track, start and end were copied beforehand for the layout below.
    DeleteTrackObject(collageTrack, collage);

    int32_t position = start;
    for (auto& [n, m] : slots) {
        if (ObjectMatches(m, kMaterialVideoFile)) services.ClearObjectLoop(m);
        if (ObjectMatches(m, kMaterialPicture)) {
            m->ple_EndZeit = m->ple_TempEndZeit = m->ple_StartZeit + services.DefaultPictureLength(pi);
        }
        const int32_t length = m->ple_EndZeit - m->ple_StartZeit;
        // The object behind is pushed only when the next member would run into it: position 100,
        // length 50 and a start of 120 move it by 30.
        if (behind != nullptr && behind->ple_StartZeit < position + length)
            ReinsertObject(pi, behind, position + length - behind->ple_StartZeit);
        SampleInfo* from = FindTrackOfObjectIn(pi, m);
        if (from != nullptr) UnlinkTrackObject(from, m);
        // The times change after the member has left its old track, so that the sorted insertion
        // puts it at its new place.
        const int32_t delta = position - m->ple_StartZeit;
        m->ple_StartZeit += delta;
        m->ple_EndZeit += delta;
        m->ple_TempEndZeit = m->ple_EndZeit;
        InsertObjectSorted(m, collageTrack, true);
        services.RefreshObjectEffects(pi, m);
        m->ple_StartOffset = 0;
        m->ple_EndOffset = 0;
        m->ple_CollageSlot = 0;
        m->ple_Flags2 &= ~PLE2_COLLAGE_SLOT;  // no collage holds it any more
        position += length;
    }
    UpdateProjektSize(pi, true, true, true);
    services.RedrawArrangement(pi);
    return true;
}

bool DrawCollagePreview(void* window, const int32_t area[4], ProjektInfo* pi, PlayListEntry* collage) {
    if (window == nullptr || area == nullptr || pi == nullptr || !IsCollage(collage)) return false;
    std::vector<int32_t> tracks{FindTrackIndexOfObject(pi, collage)};
    for (PlayListEntry* m : GroupMembers(pi, collage)) {
        const int32_t n = FindTrackIndexOfObject(pi, m);
        if (std::find(tracks.begin(), tracks.end(), n) == tracks.end()) tracks.push_back(n);
    }
    std::sort(tracks.begin(), tracks.end());
    // Half the length is added to the start: 100 to 201 gives 150, as the integer division drops
    // the remainder.
    const int32_t middle = collage->ple_StartZeit + (collage->ple_EndZeit - collage->ple_StartZeit) / 2;
    return CollageServices().DrawArrangementFrame(window, area, pi, middle, tracks);
}
