// Filling a placeholder chain with the material of a clip, taking material
// out of a template again, and turning a template into a plain arrangement.

#include "model/templates/template_fill.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/ripple.h"
#include "model/import/replace_objects.h"
#include "model/import/virtual_clip.h"
#include "model/objects/object_queries.h"
#include "model/placement/add_file_log.h"
#include "model/placement/file_to_add.h"
#include "model/records/placeholder_info.h"
#include "model/templates/template_placeholders.h"
#include "model/templates/template_services.h"

namespace {

// Holds a record for the length of an operation.
class PlaceHolderHold {
public:
    // Takes a reference of its own, so the record can still be read after the objects that carried
    // it have been deleted.
    explicit PlaceHolderHold(PlaceHolderInfo* phi) : phi_(AddRefPlaceHolder(phi)) {}
    ~PlaceHolderHold() { ReleasePlaceHolder(phi_); }
    // A copied hold would release the record twice for one reference taken.
    PlaceHolderHold(const PlaceHolderHold&) = delete;
    PlaceHolderHold& operator=(const PlaceHolderHold&) = delete;
    PlaceHolderInfo* get() const { return phi_; }

private:
    PlaceHolderInfo* phi_;
};

// The cast relies on the list node standing at the very start of the entry. Linked parts count as
// neighbours here, unlike in PrevObjectSkipLinked.
PlayListEntry* PrevOnTrack(PlayListEntry* ple) {
    return reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(ple)));
}

// False only for an object that carries an empty placeholder; that is how the empty rest of a
// chain is recognised.
bool IsPlainOrFilled(const PlayListEntry* ple) {
    return ple->ple_PlaceHolder == nullptr || IsFilledPlaceHolder(ple->ple_PlaceHolder);
}

bool HasId(const PlayListEntry* ple, int32_t id) {
    return ple->ple_PlaceHolder != nullptr && ple->ple_PlaceHolder->phi_Id == id;
}

// Where the object's own part starts: behind a transition from the previous object.
int32_t InnerStart(PlayListEntry* ple) {
    // If the previous object ends at 500 and this one, joined to it, starts at 480, the result is
    // 500. Not joined and with a start offset of 30, it would be 510.
    PlayListEntry* prev = PrevOnTrack(ple);
    if ((ple->ple_Flags & PLE_JOINED_PREV) != 0 && prev != nullptr) return prev->ple_EndZeit;
    return ple->ple_StartZeit + ple->ple_StartOffset;
}

// The object leaves the track but stays alive, so the caller has to link it again or delete it.
void UnlinkFromTrack(SampleInfo* track, PlayListEntry* ple) {
    UnlinkTrackObject(track, ple);
}

// The sum is made in 64 bits and each time is clamped by itself. At the limits an object can
// therefore get shorter: 100 to 300 shifted by -150 becomes 0 to 150.
void ShiftTimes(PlayListEntry* ple, int64_t delta) {
    auto shifted = [delta](int32_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v + delta, 0, INT_MAX));
    };
    ple->ple_StartZeit = shifted(ple->ple_StartZeit);
    ple->ple_EndZeit = shifted(ple->ple_EndZeit);
    ple->ple_TempEndZeit = shifted(ple->ple_TempEndZeit);
}

// A film longer than the chain: the user may rather pick parts of it.
HRESULT CheckClipLength(CVirtClip& clip, int32_t chainLength) {
    ProjektInfo* clipPi = clip.ClipProjectIfMade();
    // A clip that has no project yet ends here, which is why RemoveMaterialFromObject switches
    // this check off for its empty clip.
    if (clipPi == nullptr || chainLength <= 0) return E_INVALIDARG;
    PlayListEntry* first = GetFirstObject(clipPi, nullptr);
    // The first object alone decides: when it is not a video file, the clip passes at whatever
    // length it has.
    if (first == nullptr || (ObjectMaterial(first) & kMaterialVideoFile) == 0) return S_OK;
    if (first->ple_EndZeit - first->ple_StartZeit <= chainLength) return S_OK;
    // Answer 1 stops the fill before anything on the track has changed; the other answer goes on
    // with the whole film.
    if (AskTwoButtonsByIDs(kStringFilmTooLong, kStringOK, kStringContinue) == 1)
        return kTemplateUserInsertsParts;
    return S_OK;
}

// The clip's material from the clip position on is removed on every track.
void CutClipAt(ProjektInfo* clipPi, int32_t position) {
    // INT_MAX stands for the open end. A negative position is raised to 0, which empties the clip.
    if (clipPi != nullptr) ClearRange(clipPi, std::max(position, 0), INT_MAX, 0, -1);
}

// Searches from the track's tail and accepts filled and empty records alike.
// ReinsertRestPlaceholder calls it while the rest is off the track, so the rest cannot find
// itself.
PlayListEntry* LastWithIdOnTrack(SampleInfo* track, int32_t id) {
    for (auto* o = reinterpret_cast<PlayListEntry*>(ListLast(&track->si_PlayListEntryList));
         o != nullptr; o = PrevOnTrack(o))
        if (HasId(o, id)) return o;
    return nullptr;
}

// Puts a kept linked part back beside `neighbour` (before or behind it),
// keeping its distance to the edge it was joined to.
void RelinkBeside(SampleInfo* track, PlayListEntry* part, PlayListEntry* neighbour, bool before,
                  int64_t delta) {
    // The delta is the new place of the joined edge minus its old one. An edge that went from 1000
    // to 800 gives -200, so a part at 990 to 1040 lands on 790 to 840.
    ShiftTimes(part, delta);
    if (before)
        LinkTrackObjectBefore(track, part, neighbour);
    else
        LinkTrackObjectAfter(track, part, neighbour);
}

// The empty rest of a placeholder goes back behind the material that now
// carries the id (or the object before the chain), up to the new end; when
// there is no room it is deleted. True when it is on the track again.
bool ReinsertRestPlaceholder(SampleInfo* track, PlayListEntry* rest, PlayListEntry* before,
                             int32_t id, int64_t newEnd) {
    // Works only after the clip has landed on the track, because the anchor is found by the id the
    // new material brought along.
    PlayListEntry* anchor = LastWithIdOnTrack(track, id);
    if (anchor == nullptr) anchor = before;
    const int32_t start = anchor != nullptr ? anchor->ple_EndZeit : rest->ple_StartZeit;
    PlayListEntry* behind = anchor != nullptr
                                ? ListNextAs(anchor)
                                : ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
    // No room means that the anchor already reaches the new end, or that the next object starts
    // before the anchor has ended.
    if (start >= newEnd || (behind != nullptr && behind->ple_StartZeit < start)) {
        // The rest is already off the track, so the entry itself is deleted. After a false result
        // the caller must not touch it again.
        DeletePlayListEntry(rest);
        return false;
    }
    // Measured before the times are overwritten, since the media ends below move by the
    // difference.
    const int32_t oldLength = rest->ple_EndZeit - rest->ple_StartZeit;
    // An empty chain from 0 to 1000 that received 600 of material gets a rest from 600 to 1000.
    // Its length goes from 1000 to 400, so both media ends move back by 600.
    const int32_t newLength = static_cast<int32_t>(std::min<int64_t>(newEnd, INT_MAX) - start);
    rest->ple_StartZeit = start;
    rest->ple_EndZeit = rest->ple_TempEndZeit = start + newLength;
    // The placeholder shows as much more or less of its media.
    rest->ple_EndSample += newLength - oldLength;
    rest->ple_OrigEndSample += newLength - oldLength;
    LinkTrackObjectAfter(track, rest, anchor);
    return true;
}

}  // namespace

// The clip is prepared first, then the objects that make way leave the track, then the arrangement
// is rippled or the clip cut, and only then does the clip land and get its edges joined. Up to the
// check for the clip's first track, the early returns leave the arrangement as it was.
HRESULT ReplacePlaceholder(CVirtClip& clip, PlayListEntry* ple, SampleInfo* track, ProjektInfo* pi,
                           uint32_t flags) {
    if (ple == nullptr || ple->ple_PlaceHolder == nullptr) return kTemplateNotAPlaceholder;
    if (track == nullptr || pi == nullptr) return E_INVALIDARG;
    // Kind and audio name are read after chain objects may have been deleted, so the record is
    // held until the function returns.
    const PlaceHolderHold record(ple->ple_PlaceHolder);
    const int32_t id = record.get()->phi_Id;

    std::vector<PlayListEntry*> chain;
    // The chain is written down before any change, because the walk goes by neighbours on the
    // track and those are unlinked and moved below. It holds at least the object itself, so front
    // and back are valid.
    for (PlayListEntry* o = FirstOfPlaceholderChain(ple); o != nullptr; o = NextSamePlaceholder(o))
        chain.push_back(o);
    PlayListEntry* const first = chain.front();
    PlayListEntry* const last = chain.back();
    PlayListEntry* const before = PrevObjectSkipLinked(first);

    PlayListEntry* chosen = ple;
    bool behindChain = false;
    // By selection, the first selected object of the chain is the one replaced. With none
    // selected, filled material stays and the clip goes behind the chain, while an empty
    // placeholder is itself the place to fill. kTemplateBehindChain counts only without
    // kTemplateBySelection.
    if ((flags & kTemplateBySelection) != 0) {
        if (PlayListEntry* selected = FirstSelectedInChain(ple))
            chosen = selected;
        else
            behindChain = IsFilledPlaceHolder(ple->ple_PlaceHolder);
    } else {
        behindChain = (flags & kTemplateBehindChain) != 0;
    }

    PlayListEntry* templ = FindTemplatePlaceholder(pi, id);
    // The id may belong to a template list of another project, so all listed projects are searched
    // next.
    if (templ == nullptr) templ = FindTemplatePlaceholderInAnyProject(id);
    // Offsets, effects and aspect ratio are read from the template placeholder further down, so
    // the fill cannot go on without one.
    if (templ == nullptr) {
        INSERT_MODE_LOG("%s(%ld) ReplacePlaceholder:  ERROR no template placeholder for id %ld\n",
                        static_cast<long>(id));
        return E_UNEXPECTED;
    }

    const int32_t chainStart = first->ple_StartZeit;
    const int32_t chainEnd = last->ple_EndZeit;
    const int32_t insertAt = behindChain ? chainEnd : chosen->ple_StartZeit;
    const int32_t clipLength = clip.GetLength();
    PlayListEntry* after = NextObjectSkipLinked(last);
    // INT_MAX means nothing follows the chain; the ripple position then depends on the chain end
    // alone.
    const int32_t nextStart = after != nullptr ? after->ple_StartZeit : INT_MAX;
    if ((flags & kTemplateNoLengthCheck) == 0) {
        const HRESULT checked = CheckClipLength(clip, chainEnd - chainStart);
        if (checked != S_OK) return checked;
    }
    // A project is needed even for the empty clip of a removal, because chain material that stays
    // is moved into its first track further down.
    ProjektInfo* clipPi = clip.GetClipProject();
    if (clipPi == nullptr) return E_OUTOFMEMORY;
    auto* clipTrack = ListFirstAs<SampleInfo>(&clipPi->pi_SampleInfoList);
    if (clipTrack == nullptr) return E_FAIL;

    // Transitions into and out of the chain are the template's again below.
    if (IsPlainOrFilled(first)) first->ple_StartOffset = 0;
    // When the chain ends in an empty rest, the last material is the object before it, so that one
    // loses its end offset.
    if (IsPlainOrFilled(last))
        last->ple_EndOffset = 0;
    else if (PlayListEntry* filledBefore = PrevSamePlaceholder(last))
        filledBefore->ple_EndOffset = 0;

    // Has to run while the chain's first object still exists. It also gives the clip objects the
    // id by which they are found again after landing.
    if (FAILED(AttachPlaceholderToClip(clip, first))) return E_OUTOFMEMORY;
    CopyEffectsToClip(clip, templ);
    ApplyPlaceholderAspect(clip, templ);

    const bool material = GetFirstObject(clipPi, nullptr) != nullptr;
    // The clip's first object need not start at 0, so positions are turned into clip time by way
    // of this base.
    const int32_t clipBase = GetStartOfFirstObject(clipPi);
    // Asked now, while the chain is still whole on the track.
    const bool chosenEndsChain = NextSamePlaceholder(chosen) == nullptr;
    // The end the chain will have, kept in 64 bits because start plus length can pass the 32-bit
    // range. Insert point 1000 and a clip of 600 give 1600.
    int64_t newEnd = static_cast<int64_t>(insertAt) + clipLength;
    // Only for a selected last object that is kept: with an end offset of 40 in the template, the
    // 1600 becomes 1560.
    if (IsPlainOrFilled(last) && !behindChain && material && chosenEndsChain &&
        IsSelectedObject(chosen) && (flags & kTemplateKeepObject) != 0)
        newEnd -= templ->ple_EndOffset;
    // Removing the last piece of a longer chain. With pieces at 0 to 500 and, joined, 480 to 1000,
    // deleting the second gives a new end of 500, and the chain shrinks by 500.
    if (!material && chosenEndsChain && chain.size() > 1) newEnd = InnerStart(chosen);

    // The empty rest of the chain waits aside with its linked parts.
    PlayListEntry* rest = nullptr;
    PlayListEntry* restLinkBefore = nullptr;
    PlayListEntry* restLinkAfter = nullptr;
    // The old edges are noted because ReinsertRestPlaceholder overwrites the times, and the linked
    // parts are shifted by the difference to them.
    int32_t restOldStart = 0;
    int32_t restOldEnd = 0;
    // Objects off the track, some of them already deleted. Look an object up here before reading
    // it; the stored pointers serve for comparison only.
    std::unordered_set<PlayListEntry*> gone;
    if (!IsPlainOrFilled(last)) {
        rest = last;
        restOldStart = rest->ple_StartZeit;
        restOldEnd = rest->ple_EndZeit;
        // Both neighbours are read before the rest is unlinked, as afterwards it no longer leads
        // to them.
        PlayListEntry* p = PrevOnTrack(rest);
        PlayListEntry* n = ListNextAs(rest);
        if (p != nullptr && IsLinkedPartObject(p)) restLinkBefore = p;
        if (n != nullptr && IsLinkedPartObject(n)) restLinkAfter = n;
        for (PlayListEntry* o : {restLinkBefore, rest, restLinkAfter}) {
            if (o == nullptr) continue;
            UnlinkFromTrack(track, o);
            gone.insert(o);
        }
    }

    // Material put behind the chain takes nobody's place.
    if ((flags & kTemplateKeepObject) == 0 && !behindChain) {
        // Removes the chosen object and the selected ones directly following it in the chain; the
        // first unselected one ends the run. If the chosen object is the rest itself, it is
        // already set aside and nothing is deleted.
        for (PlayListEntry* o = chosen;
             o != nullptr && gone.count(o) == 0 && IsSelectedObject(o);) {
            // The successor is fetched first, since the object is gone after the delete.
            PlayListEntry* next = NextSamePlaceholder(o);
            gone.insert(o);
            DeleteObjectWithAudioPartner(track, o);
            o = next;
        }
    }

    // Material of the chain from the insert point on stays behind the new
    // material; what lies before the insert point stays where it is.
    if (!behindChain) {
        std::vector<PlayListEntry*> left;
        // The look-up in gone comes first in the condition, so a deleted object is not read.
        for (PlayListEntry* o : chain)
            if (gone.count(o) == 0 && IsFilledPlaceHolder(o->ple_PlaceHolder) &&
                o->ple_StartZeit >= insertAt)
                left.push_back(o);
        if (!left.empty()) {
            // The first remaining piece is to start in the clip where the new material ends. With
            // insert point 1000, clip base 0 and new end 1600 that is 600, so a piece at 1200 is
            // moved back by 600.
            const int64_t landing = clipBase + (newEnd - insertAt);
            const int64_t shift = left.front()->ple_StartZeit - landing;
            // Measured from the first start to the last end, so gaps and overlaps between the
            // pieces are kept. Pieces from 1200 to 2000 add 800, and the new end goes from 1600 to
            // 2400.
            const int64_t grown =
                static_cast<int64_t>(left.back()->ple_EndZeit) - left.front()->ple_StartZeit;
            // The pieces travel inside the clip and return to the arrangement with it, their sound
            // on the clip's second track if there is one.
            for (PlayListEntry* o : left)
                MoveObjectWithAudioPartner(clipTrack, static_cast<int32_t>(shift), track, o);
            newEnd += grown;
        }
    }

    // Nothing left for the placeholder: the template's own placeholder comes back.
    if (newEnd == chainStart) {
        // Reached, for example, when the only filled object of a chain is removed: the empty clip
        // has length 0, so the new end falls back onto the chain start. If no copy can be made,
        // the place stays empty.
        if (PlayListEntry* copy = DuplicatePlayListEntry(templ)) {
            const int32_t length = templ->ple_EndZeit - templ->ple_StartZeit;
            copy->ple_StartZeit = clipBase;
            copy->ple_EndZeit = copy->ple_TempEndZeit = clipBase + length;
            copy->ple_Flags &= ~PLE_SELECTED;
            InsertObjectSorted(copy, clipTrack, true);
            // The clip now contains the copy, so its length is asked for again.
            newEnd = static_cast<int64_t>(insertAt) + clip.GetLength();
        }
    }

    const int32_t kind = record.get()->phi_Kind;
    bool cut = kind == PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER;
    if (kind == PLACE_HOLDER_PLACE_HOLDER_TO_MATERIAL) {
        PlayListEntry* audio = nullptr;
        if (record.get()->phi_AudioName != nullptr && record.get()->phi_AudioName[0] != '\0')
            audio = FindObjectByNameIn(pi, record.get()->phi_AudioName);
        // Negative when the chain got shorter, and then the objects behind move up. A chain end of
        // 1400 and a new end of 1600 give 200; with 0 there is no ripple at all.
        const int64_t growth = newEnd - chainEnd;
        if (growth != 0 && FAILED(ExtendWithRipple(pi, audio, chainEnd, nextStart,
                                                   static_cast<int32_t>(growth)))) {
            INSERT_MODE_LOG(
                "%s(%ld) ReplacePlaceholder:  WARNING arrangement could not follow the material, "
                "cut\n");
            cut = true;
        }
    }
    if (cut) {
        // The chain end in clip time: insert point 1000, chain end 1400 and clip base 50 cut the
        // clip at 450.
        CutClipAt(clipPi, clipBase + (chainEnd - insertAt));
        newEnd = chainEnd;
    }

    const int32_t trackIndex = FindTrackIndex(pi, track);
    // The first object on the clip's first track can start later than the clip base. Its distance
    // is added so it is not lost: base 50, first object at 80 and insert point 1000 land at 1030.
    auto* landingObject = ListFirstAs<PlayListEntry>(&clipTrack->si_PlayListEntryList);
    const int32_t landing =
        insertAt + ((landingObject != nullptr ? landingObject->ple_StartZeit : 0) - clipBase);
    clip.MoveIntoTracks(pi, landing, trackIndex);

    // Follows the landing, because the rest is placed behind the new material. If it does not come
    // back it has been deleted, so restBack must be asked before rest is used.
    const bool restBack =
        rest != nullptr && ReinsertRestPlaceholder(track, rest, before, id, newEnd);

    PlayListEntry* firstFilled = nullptr;
    PlayListEntry* lastFilled = nullptr;
    // The whole track is scanned, since kept pieces and new material together form the filled
    // chain; the empty rest is passed over.
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;
         o = ListNextAs(o)) {
        if (!HasId(o, id) || !IsFilledPlaceHolder(o->ple_PlaceHolder)) continue;
        if (firstFilled == nullptr) firstFilled = o;
        lastFilled = o;
    }
    if (firstFilled != nullptr) {
        // A linked part kept from the rest takes over the front edge. Without one, the template's
        // own offset is restored there, which was set to 0 for the fill.
        if (restLinkBefore != nullptr) {
            RelinkBeside(track, restLinkBefore, firstFilled, true,
                         static_cast<int64_t>(firstFilled->ple_StartZeit) - restOldStart);
            // Null marks the part as placed, so the block for leftover parts does not link it a
            // second time.
            restLinkBefore = nullptr;
        } else {
            firstFilled->ple_StartOffset = templ->ple_StartOffset;
        }
        if (restLinkAfter != nullptr) {
            RelinkBeside(track, restLinkAfter, lastFilled, false,
                         static_cast<int64_t>(lastFilled->ple_EndZeit) - restOldEnd);
            restLinkAfter = nullptr;
        } else {
            lastFilled->ple_EndOffset = templ->ple_EndOffset;
        }
    }
    // Linked parts with nothing to join stay with the rest placeholder, or go with it.
    if (restLinkBefore != nullptr) {
        // The rest may be read only when it is back on the track; otherwise the part has nothing
        // to join and is deleted, already being unlinked.
        if (restBack)
            RelinkBeside(track, restLinkBefore, rest, true,
                         static_cast<int64_t>(rest->ple_StartZeit) - restOldStart);
        else
            DeletePlayListEntry(restLinkBefore);
    }
    if (restLinkAfter != nullptr) {
        if (restBack)
            RelinkBeside(track, restLinkAfter, rest, false,
                         static_cast<int64_t>(rest->ple_EndZeit) - restOldEnd);
        else
            DeletePlayListEntry(restLinkAfter);
    }

    // Comes last, when the objects, their neighbours and their offsets are final.
    TemplateServices().RebuildTransitions(pi);
    return S_OK;
}

// The object found may be plain; then a placeholder beside it on the same track takes over, and
// ReplacePlaceholder does the rest.
HRESULT ReplacePlaceholderAt(CVirtClip& clip, ProjektInfo* pi, int32_t position, int32_t trackIndex,
                             uint32_t flags) {
    if (pi == nullptr || trackIndex < 0 || trackIndex >= pi->pi_SampleInfoCount)
        return E_INVALIDARG;
    PlayListEntry* ple = nullptr;
    SampleInfo* track = nullptr;
    // By time the object whose start is nearest; a storyboard drop names its slot.
    const HRESULT found = FindObjectToReplace(clip, &ple, &track, pi, position, trackIndex,
                                              (flags & kAddStoryboard) | kAddAtPosition);
    if (FAILED(found)) {
        INSERT_MODE_LOG(
            "%s(%ld) CAddFileToTemplateArrangement::Add:  ERROR finding PLE to replace\n");
        return found;
    }
    if (ple != nullptr && ple->ple_PlaceHolder == nullptr) {
        // A plain object: the nearer placeholder beside it on the track.
        PlayListEntry* prev = PrevOnTrack(ple);
        while (prev != nullptr && prev->ple_PlaceHolder == nullptr) prev = PrevOnTrack(prev);
        PlayListEntry* next = ListNextAs(ple);
        while (next != nullptr && next->ple_PlaceHolder == nullptr) next = ListNextAs(next);
        // With a placeholder on one side only, that side is taken. With none, the plain object is
        // passed on and comes back as kTemplateNotAPlaceholder.
        bool takePrev = prev != nullptr;
        if (prev != nullptr && next != nullptr) {
            // An object at 500 to 700 with the next placeholder at 760 and the previous one ending
            // at 400 has gaps of 60 and 100, so the next is taken. Equal gaps go to the previous
            // one.
            const int64_t gapAfter = static_cast<int64_t>(next->ple_StartZeit) - ple->ple_EndZeit;
            const int64_t gapBefore = static_cast<int64_t>(ple->ple_StartZeit) - prev->ple_EndZeit;
            takePrev = !(gapAfter < gapBefore);
        }
        if (takePrev) {
            ple = prev;
            // The position lies behind the previous placeholder, so the material is added after
            // that chain and does not replace part of it.
            flags |= kTemplateBehindChain;
        } else if (next != nullptr) {
            ple = next;
        }
    }
    return ReplacePlaceholder(clip, ple, track, pi, flags);
}

// The selected object need not be a placeholder; a plain one is answered with
// kTemplateNotAPlaceholder.
HRESULT ReplaceSelectedPlaceholder(CVirtClip& clip, ProjektInfo* pi, uint32_t flags) {
    SampleInfo* track = nullptr;
    PlayListEntry* ple = FindFirstSelectedObject(pi, &track);
    if (ple == nullptr) return E_FAIL;
    return ReplacePlaceholder(clip, ple, track, pi, flags);
}

// Filled material is removed by running the fill with an empty clip, so the gap, the rest and the
// transitions are handled by the same steps as in a real fill.
HRESULT RemoveMaterialFromObject(SampleInfo* track, PlayListEntry* ple, ProjektInfo* pi) {
    if (track == nullptr || ple == nullptr || pi == nullptr) return E_INVALIDARG;
    if (!IsFilledPlaceHolder(ple->ple_PlaceHolder)) {
        DeleteTrackObject(track, ple);
        return S_OK;
    }
    // The object the user deletes is the one that goes, selected or not.
    ple->ple_Flags |= PLE_SELECTED;
    CVirtClip clip;
    // No keep flag is passed, so the object is deleted, and selected objects directly after it in
    // the chain go with it.
    return ReplacePlaceholder(clip, ple, track, pi, kTemplateNoLengthCheck);
}

HRESULT RemoveMaterialFromObjectOf(PlayListEntry* ple) {
    SampleInfo* track = nullptr;
    // Project and track are found from the object itself; one that belongs to no project is
    // refused below.
    ProjektInfo* pi = ple != nullptr ? FindVirtualProjektAndTrackOfObject(ple, &track) : nullptr;
    if (pi == nullptr || track == nullptr) return E_INVALIDARG;
    return RemoveMaterialFromObject(track, ple, pi);
}

// Plain objects stay untouched, and so does the project's template list, which this function does
// not clear.
void StripPlaceholders(ProjektInfo* pi) {
    if (pi == nullptr) return;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr;
         si = ListNextAs(si)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr;) {
            // Read ahead, because the object may be deleted in this pass.
            PlayListEntry* next = ListNextAs(o);
            if (IsFilledPlaceHolder(o->ple_PlaceHolder)) {
                // The object gives back its reference and then forgets the pointer, so the record
                // is not released again when the object itself goes.
                ReleasePlaceHolder(o->ple_PlaceHolder);
                o->ple_PlaceHolder = nullptr;
            } else if (o->ple_PlaceHolder != nullptr) {
                DeleteTrackObject(si, o);
            }
            o = next;
        }
    }
}
