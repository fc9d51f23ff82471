// Material tests, walks past linked parts, the project's extent and the
// position and kind queries.

#include "model/objects/object_queries.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/objects/object_queries_services.h"
#include "model/objects/object_transition_bounds.h"
#include "model/objects/partner_objects.h"
#include "platform/text/nocase.h"

namespace {

// The project-wide searches start here, so they see linked parts and disabled objects too, unless
// their own test drops them.
PlayListEntry* FirstOn(SampleInfo* track) { return ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); }

// The casts rely on the list links sitting at the very start of PlayListEntry, because ListPrev
// works on a plain ListNode.
PlayListEntry* Prev(PlayListEntry* ple) {
    return reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(ple)));
}

// The null test comes first, so callers may pass a null project and get the same answer as for a
// project of another type.
bool IsVirtual(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL; }

// The first object of the project's tracks, in order, that the test accepts.
template <class Test>
PlayListEntry* FindFirstIn(ProjektInfo* pi, Test test) {
    // The test runs track by track, so a match on an upper track wins even when a lower track
    // holds one that starts earlier. The test only ever receives non-null objects.
    if (pi == nullptr) return nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (PlayListEntry* o = FirstOn(si); o != nullptr; o = ListNextAs(o)) {
            if (test(o)) return o;
        }
    }
    return nullptr;
}

NodeList* VirtualList() {
    SampleBase* root = GetSampleBase();
    return root != nullptr ? &root->sb_PLProjektList : nullptr;
}

// Compares addresses only and reads nothing through the entry itself.
bool ListHolds(NodeList* list, const PlayListEntry* entry) {
    for (auto* o = ListFirstAs<PlayListEntry>(list); o != nullptr; o = ListNextAs(o)) {
        if (o == entry) return true;
    }
    return false;
}

bool TracksUse(NodeList* tracks, const ProjektInfo* wavePi, bool furtherList) {
    for (auto* si = ListFirstAs<SampleInfo>(tracks); si != nullptr; si = ListNextAs(si)) {
        // Each track carries two lists of the same entry type. The flag picks which one is
        // searched, so the caller can tell the two sorts of reference apart.
        NodeList* list = furtherList ? &si->si_TrackEntryList2 : &si->si_PlayListEntryList;
        for (auto* o = ListFirstAs<PlayListEntry>(list); o != nullptr; o = ListNextAs(o)) {
            if (o->ple_Projekt == wavePi) return true;
        }
    }
    return false;
}

}  // namespace

// Missing media gives 0, which has no bit in common with any mask, so such an object matches
// nothing but kMaskAny.
uint32_t ObjectMaterial(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0;
}

bool ObjectMatches(const PlayListEntry* ple, uint32_t mask) {
    if (ple == nullptr) return false;
    // kMaskAny needs its own test because the bit test fails for an object without media. One
    // common bit is enough: material 0x2000 matches kMaterialVisual (0x32010) but not
    // kMaterialAudio (0x23). A mask of 0 matches nothing here.
    return mask == kMaskAny || (ObjectMaterial(ple) & mask) != 0;
}

PlayListEntry* FirstObjectSkipLinked(SampleInfo* track) {
    if (track == nullptr) return nullptr;
    PlayListEntry* ple = FirstOn(track);
    // The limit of two means that a third linked part in a row is returned as if it were an
    // ordinary object, so the result can still be a linked part. A track holding nothing but one
    // or two linked parts gives null.
    for (int skipped = 0; ple != nullptr && skipped < 2 && IsLinkedPartObject(ple); ++skipped) ple = ListNextAs(ple);
    return ple;
}

PlayListEntry* NextObjectSkipLinked(PlayListEntry* ple) {
    if (ple == nullptr) return nullptr;
    PlayListEntry* next = ListNextAs(ple);
    // The count starts afresh on every call. With A, L, L, B in the list, where L is a linked
    // part, the step from A lands on B; with three L in between it lands on the third.
    for (int skipped = 0; next != nullptr && skipped < 2 && IsLinkedPartObject(next); ++skipped)
        next = ListNextAs(next);
    return next;
}

PlayListEntry* PrevObjectSkipLinked(PlayListEntry* ple) {
    if (ple == nullptr) return nullptr;
    PlayListEntry* prev = Prev(ple);
    for (int skipped = 0; prev != nullptr && skipped < 2 && IsLinkedPartObject(prev); ++skipped) prev = Prev(prev);
    return prev;
}

PlayListEntry* LastObjectSkipLinked(SampleInfo* track) {
    if (track == nullptr) return nullptr;
    // Same layout condition as in Prev: the last list node is taken to be the object itself.
    auto* ple = reinterpret_cast<PlayListEntry*>(ListLast(&track->si_PlayListEntryList));
    for (int skipped = 0; ple != nullptr && skipped < 2 && IsLinkedPartObject(ple); ++skipped) ple = Prev(ple);
    return ple;
}

PlayListEntry* PrevLinkedPart(PlayListEntry* ple) {
    PlayListEntry* prev = ple != nullptr ? Prev(ple) : nullptr;
    // Looks at the direct neighbour only. An ordinary object in between ends the relation, even if
    // a linked part lies beyond it.
    return prev != nullptr && IsLinkedPartObject(prev) ? prev : nullptr;
}

PlayListEntry* NextLinkedPart(PlayListEntry* ple) {
    PlayListEntry* next = ple != nullptr ? ListNextAs(ple) : nullptr;
    return next != nullptr && IsLinkedPartObject(next) ? next : nullptr;
}

PlayListEntry* ObjectAtIndexSkipLinked(SampleInfo* track, int32_t* index) {
    if (track == nullptr || index == nullptr) return nullptr;
    PlayListEntry* ple = FirstObjectSkipLinked(track);
    if (ple == nullptr) return nullptr;
    int32_t i = 0;
    // For three reachable objects and *index 7, the walk stops at i = 2 because there is no
    // further object, writes 2 back and returns the last one. A zero or negative index takes no
    // step: it gives the first object and leaves *index as it was.
    for (; i < *index; ++i) {
        PlayListEntry* next = NextObjectSkipLinked(ple);
        if (next == nullptr) {
            *index = i;
            return LastObjectSkipLinked(track);
        }
        ple = next;
    }
    return ple;
}

PlayListEntry* FindObjectAtDisplayPosition(ProjektInfo* pi, int32_t position, int32_t* index) {
    if (pi == nullptr) return nullptr;
    auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (track == nullptr) return nullptr;
    PlayListEntry* found = nullptr;
    int32_t count = 0;
    // The count advances together with the skipping walk, so the reported index leaves out the
    // linked parts stepped over and fits ObjectAtIndexSkipLinked.
    for (PlayListEntry* ple = FirstObjectSkipLinked(track); ple != nullptr; ple = NextObjectSkipLinked(ple), ++count) {
        int32_t start = 0;
        int32_t end = 0;
        ObjectQueryServices().GetObjectDisplaySpan(ple, start, end);
        // Ending the walk here relies on display starts that do not fall along the track.
        if (position < start) break;
        // The walk goes on after a hit, so where spans overlap the later object wins. With spans 0
        // to 100 and 80 to 200, position 90 gives the second object and index 1. The end itself is
        // outside the span, and *index stays untouched when nothing is found.
        if (position < end) {
            found = ple;
            if (index != nullptr) *index = count;
        }
    }
    return found;
}

int32_t GetStartOfFirstObject(ProjektInfo* pi) {
    if (!IsVirtual(pi)) return 0;
    int32_t first = INT32_MAX;
    // Separates "no objects" from a real start, so that INT32_MAX never reaches the caller for an
    // empty project.
    bool any = false;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        // Objects are sorted by start: the first of each track is its earliest.
        if (PlayListEntry* o = FirstOn(si)) {
            any = true;
            if (o->ple_StartZeit < first) first = o->ple_StartZeit;
        }
    }
    return any ? first : 0;
}

int32_t GetEndOfLastObject(ProjektInfo* pi, int useSize) {
    if (pi == nullptr) return 0;
    if (pi->pi_Type == PI_TYPE_WAVE) {
        SampleInfo* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        if (first == nullptr) return pi->pi_Size;
        // si_Size counts the samples of all channels together, so 1000 with 2 channels makes 500
        // frames. A channel count of 0 or less is taken as 1, which avoids a division by zero.
        const int64_t frames = first->si_Size / (first->si_Channels > 0 ? first->si_Channels : 1);
        // Longer media is capped at the largest 32-bit value, because a plain cast could turn the
        // length into a negative or much too small number.
        return frames > INT32_MAX ? INT32_MAX : static_cast<int32_t>(frames);
    }
    if (pi->pi_Type != PI_TYPE_VIRTUAL) return pi->pi_Size;
    int32_t end = 0;
    bool any = false;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        // Must run before the loop below, which reads ple_TempEndZeit. This means that asking for
        // the end also updates the objects' working bounds.
        UpdateObjectTransitionBounds(pi, si);
        for (PlayListEntry* o = FirstOn(si); o != nullptr; o = ListNextAs(o)) {
            // Every object has to be looked at: the list is sorted by start, and an early long
            // object can end after all later ones. The first object sets the value whatever its
            // sign.
            if (!any || o->ple_TempEndZeit > end) end = o->ple_TempEndZeit;
            any = true;
        }
    }
    if (!any) return useSize ? pi->pi_Size : 0;
    return end;
}

PlayListEntry* GetFirstObject(ProjektInfo* pi, SampleInfo** track) {
    // Cleared before any return, so the caller gets a null track along with a null object.
    if (track != nullptr) *track = nullptr;
    if (pi == nullptr) return nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        if (PlayListEntry* o = FirstOn(si)) {
            if (track != nullptr) *track = si;
            return o;
        }
    }
    return nullptr;
}

PlayListEntry* FindNearestObjectOnTrack(SampleInfo* track, int32_t position, bool skipLinked, uint32_t mask) {
    if (track == nullptr) return nullptr;
    PlayListEntry* best = nullptr;
    int64_t bestDistance = INT64_MAX;
    for (PlayListEntry* o = FirstOn(track); o != nullptr; o = ListNextAs(o)) {
        // Objects left out here do not touch the distance, so they cannot end the walk early.
        if ((skipLinked && IsLinkedPartObject(o)) || !ObjectMatches(o, mask)) continue;
        // Widened to 64 bits before subtracting, since two 32-bit positions far apart could
        // overflow.
        const int64_t distance = std::llabs(int64_t{o->ple_StartZeit} - position);
        // With starts 100, 200 and 300 and position 210 the distances are 110, 10 and 90: the
        // second object is kept and the third ends the walk. Equal distances neither replace the
        // best nor stop the loop, so for position 150 the object at 100 stays.
        if (distance < bestDistance) {
            best = o;
            bestDistance = distance;
        } else if (distance > bestDistance) {
            break;  // sorted by start: the distance only grows from here
        }
    }
    return best;
}

PlayListEntry* FindObjectInSpan(ProjektInfo* /*pi*/, SampleInfo* track, int32_t from, int32_t to) {
    if (track == nullptr) return nullptr;
    for (PlayListEntry* o = FirstTrackObjectReaching(track, from); o != nullptr; o = ListNextAs(o)) {
        // An object starting exactly at the end of the span no longer counts, and as the starts
        // only rise, neither does any after it.
        if (o->ple_StartZeit >= to) break;
        // The end is tested again because objects after the first one reached may be short and end
        // before the span begins. An object ending exactly at its beginning does not count.
        if (o->ple_EndZeit > from && !IsDisabledObject(o) && !IsLinkedPartObject(o)) return o;
    }
    return nullptr;
}

PlayListEntry* FindLargestOverlapInSpan(SampleInfo* track, int32_t from, int32_t to, uint32_t mask) {
    if (track == nullptr) return nullptr;
    PlayListEntry* best = nullptr;
    int64_t bestOverlap = 0;
    // Objects ending before the span overlap it by nothing.
    for (PlayListEntry* o = FirstTrackObjectReaching(track, from); o != nullptr; o = ListNextAs(o)) {
        if (o->ple_StartZeit > to) break;
        if (!ObjectMatches(o, mask) || IsDisabledObject(o) || IsLinkedPartObject(o)) continue;
        // For the span 100 to 200, an object from 50 to 130 overlaps by 30 and one from 120 to 300
        // by 80, so the second wins. Without a common part the result is zero or negative.
        const int64_t overlap = int64_t{std::min(o->ple_EndZeit, to)} - int64_t{std::max(o->ple_StartZeit, from)};
        // As bestOverlap starts at 0, objects that merely touch the span are never chosen, and of
        // equal overlaps the earlier object stays.
        if (overlap > bestOverlap) {
            best = o;
            bestOverlap = overlap;
        }
    }
    return best;
}

PlayListEntry* FindObjectAtPositionOfKind(ProjektInfo* pi, int32_t position, uint32_t mask) {
    if (!IsVirtual(pi)) return nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        // Refreshes the working ends that the loop compares with. Tracks after the one with the
        // hit are not refreshed by this call.
        UpdateObjectTransitionBounds(pi, si);
        for (PlayListEntry* o = FirstOn(si); o != nullptr && o->ple_StartZeit <= position; o = ListNextAs(o)) {
            // The end is included, so where one object ends exactly at the start of the next, the
            // earlier one is returned if it matches the mask.
            if (position <= o->ple_TempEndZeit && ObjectMatches(o, mask)) return o;
        }
    }
    return nullptr;
}

PlayListEntry* FindObjectEndingAfter(ProjektInfo* /*pi*/, SampleInfo* track, int32_t position) {
    if (track == nullptr) return nullptr;
    for (PlayListEntry* o = FirstOn(track); o != nullptr; o = ListNextAs(o)) {
        // Uses the stored end, not the working end, so no transition bounds need updating first.
        // The object may also start after the position.
        if (o->ple_EndZeit > position) return o;
    }
    return nullptr;
}

PlayListEntry* FindNextObjectUsing(ProjektInfo* wavePi, PlayListEntry* after) {
    if (wavePi == nullptr) return nullptr;
    bool passed = after == nullptr;
    for (auto* pi = ListFirstAs<ProjektInfo>(VirtualList()); pi != nullptr; pi = ListNextAs(pi)) {
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
            for (PlayListEntry* o = FirstOn(si); o != nullptr; o = ListNextAs(o)) {
                // Tested before `after` is recognised, so that object is not returned again.
                // Passing each result back in visits all users in turn. `after` need not use the
                // wave project itself, but if no track list holds it, the result is null.
                if (passed && o->ple_Projekt == wavePi) return o;
                if (o == after) passed = true;
            }
        }
    }
    return nullptr;
}

PlayListEntry* FindObjectByName(SampleInfo* track, const char* name) {
    // Refusing an empty name keeps unnamed objects from matching it.
    if (track == nullptr || name == nullptr || name[0] == '\0') return nullptr;
    for (PlayListEntry* o = FirstOn(track); o != nullptr; o = ListNextAs(o)) {
        if (plat::EqualsNoCase(o->ple_Name, name)) return o;
    }
    return nullptr;
}

PlayListEntry* FindObjectByNameIn(ProjektInfo* pi, const char* name) {
    if (pi == nullptr) return nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        // The check for a null or empty name is left to FindObjectByName, which then finds nothing
        // on any track.
        if (PlayListEntry* o = FindObjectByName(si, name)) return o;
    }
    return nullptr;
}

PlayListEntry* FindObjectAtTrackPosition(ProjektInfo* pi, int32_t position, int32_t trackNumber) {
    SampleInfo* track = GetTrack(pi, trackNumber);
    if (track == nullptr) return nullptr;
    return TrackObjectHolding(track, position);
}

ProjektInfo* FindProjektReferringTo(ProjektInfo* wavePi, int* kind) {
    // Set first, so that -1 stands for "no reference" on every path that returns null.
    if (kind != nullptr) *kind = -1;
    if (wavePi == nullptr) return nullptr;
    for (auto* pi = ListFirstAs<ProjektInfo>(VirtualList()); pi != nullptr; pi = ListNextAs(pi)) {
        int found = -1;
        // The three ways are tried in this order and the first that applies is reported. A project
        // that uses the media both in an object and in an undo snapshot therefore reports
        // kReferByObject.
        if (TracksUse(&pi->pi_SampleInfoList, wavePi, false)) {
            found = kReferByObject;
        } else if (TracksUse(&pi->pi_SampleInfoList, wavePi, true)) {
            found = kReferByTrackEntry;
        } else {
            for (auto* snap = ListFirstAs<ProjektInfo>(&pi->pi_UndoPIList); snap != nullptr; snap = ListNextAs(snap)) {
                // For snapshots only the object lists are searched, not the further entry lists.
                if (TracksUse(&snap->pi_SampleInfoList, wavePi, false)) {
                    found = kReferByUndoSnapshot;
                    break;
                }
            }
        }
        // The order of the projects outranks the kind: an earlier project with a mere undo
        // reference is returned before a later one that uses the media in an object.
        if (found >= 0) {
            if (kind != nullptr) *kind = found;
            return pi;
        }
    }
    return nullptr;
}

ProjektInfo* FindVirtualProjektOfEntry(PlayListEntry* entry, SampleInfo** track) {
    if (track != nullptr) *track = nullptr;
    if (entry == nullptr) return nullptr;
    for (auto* pi = ListFirstAs<ProjektInfo>(VirtualList()); pi != nullptr; pi = ListNextAs(pi)) {
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
            // The entry is searched by address in both lists of each track, so a copy with equal
            // contents is not found.
            if (ListHolds(&si->si_PlayListEntryList, entry) || ListHolds(&si->si_TrackEntryList2, entry)) {
                if (track != nullptr) *track = si;
                return pi;
            }
        }
    }
    return nullptr;
}

PlayListEntry* FindFirstAudioObject(ProjektInfo* pi) {
    return FindFirstIn(pi, [](const PlayListEntry* o) { return ObjectMatches(o, kMaterialAudio); });
}

PlayListEntry* FindAudioObjectInSpan(SampleInfo* track, int32_t from, int32_t to) {
    if (track == nullptr) return nullptr;
    // Disabled objects and linked parts count here, unlike in FindObjectInSpan. The walk can stop
    // at the first start at or after `to` because the list is sorted by start.
    for (PlayListEntry* o = FirstOn(track); o != nullptr && o->ple_StartZeit < to; o = ListNextAs(o)) {
        if (o->ple_EndZeit > from && ObjectMatches(o, kMaterialAudio)) return o;
    }
    return nullptr;
}

PlayListEntry* FindFirstVideoFileObject(ProjektInfo* pi) {
    return FindFirstIn(pi, [](const PlayListEntry* o) { return ObjectMatches(o, kMaterialVideoFile); });
}

PlayListEntry* FindFirstVideoOrPictureObject(ProjektInfo* pi) {
    return FindFirstIn(pi, [](const PlayListEntry* o) { return ObjectMatches(o, kMaterialVideoOrPicture); });
}

PlayListEntry* FindFirstVisualObject(ProjektInfo* pi) {
    return FindFirstIn(pi, [](const PlayListEntry* o) { return ObjectMatches(o, kMaterialVisual); });
}

PlayListEntry* FindTitleObjectOfGroup(ProjektInfo* pi, int32_t group) {
    // Group 0 is refused up front, as otherwise every title with group number 0 would match.
    if (group == 0 || !IsShownProjekt(pi)) return nullptr;
    return FindFirstIn(pi, [group](const PlayListEntry* o) {
        return o->ple_GroupNumber == group && ObjectMatches(o, kMaterialTitle);
    });
}

PlayListEntry* FindFirstTitleObject(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    SampleInfo* firstTrack = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    PlayListEntry* first = firstTrack != nullptr ? FirstOn(firstTrack) : nullptr;
    // Only the first object of the first track is considered, and only when it starts exactly at
    // 0. If no covered title turns up, the search below still runs.
    if (first != nullptr && first->ple_StartZeit == 0) {
        if (PlayListEntry* covered = FindCoveredObjectBelow(first, firstTrack, kMaterialTitle, 0)) return covered;
    }
    // No title under an opening object: the earliest title of the project.
    PlayListEntry* best = nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (PlayListEntry* o = FirstOn(si); o != nullptr; o = ListNextAs(o)) {
            if (!ObjectMatches(o, kMaterialTitle)) continue;
            // The strict comparison keeps the title of the upper track when two start together.
            // With first titles at 500 on one track and 300 on the next, the one at 300 is
            // returned.
            if (best == nullptr || o->ple_StartZeit < best->ple_StartZeit) best = o;
            break;  // sorted by start: the first title of a track is its earliest
        }
    }
    return best;
}
