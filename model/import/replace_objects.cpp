// Replacing objects: the clip's first object (and its sound) takes the place
// of an object of the arrangement, fitted to the old span.

#include "model/import/replace_objects.h"

#include <algorithm>
#include <climits>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch_length_edits.h"
#include "model/editing/object_stretch_services.h"
#include "model/editing/ripple.h"
#include "model/import/virtual_clip.h"
#include "model/import/virtual_clip_stand_ins.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/placement/add_file_log.h"

namespace {

// Material of objects that make sound (audio, MIDI, synthesizer).
constexpr uint32_t kMaterialSound = 0x802B;
// The snap step of the ripple behind a replacement comes from this snap mode.
constexpr int kReplaceSnapMode = 6;

int32_t SaturatedAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT_MIN, INT_MAX));
}

// Half of the clip view's snap step (the step of position 1 snapped
// upwards; 1 when nothing snaps), rounded up.
int32_t HalfSnapStep(ProjektInfo* clipPi) {
    const int32_t step = std::max(ArrangerServices().SnapToGridInActiveView(clipPi, 1, 1.0, kReplaceSnapMode), 1);
    return step / 2 + step % 2;
}

// Moves the object's end to `end` (media end along); the working end follows.
void SetObjectEnd(PlayListEntry* ple, int32_t end, ProjektInfo* pi) {
    const int32_t delta = end - ple->ple_EndZeit;
    if (delta == 0) return;
    const int32_t before = ple->ple_EndZeit;
    ShiftObjectEnd(ple, delta, pi);
    ple->ple_TempEndZeit = SaturatedAdd(ple->ple_TempEndZeit, ple->ple_EndZeit - before);
}

// The other object of a pair: the audio partner of a visual object, the
// visual partner of an audio object, by the default partner rules.
PlayListEntry* FindPairPartner(PlayListEntry* ple, SampleInfo* track) {
    if (ObjectMatches(ple, kMaterialVideoOrPicture))
        return FindAudioPartnerOfVideo(ple, track, kPartnerRulesDefault, -1);
    if (ObjectMatches(ple, kMaterialAudio)) return FindVideoPartnerOfAudio(ple, track, kPartnerRulesDefault, -1);
    return nullptr;
}

// What of a replaced object is still needed once it is deleted.
struct ReplacedObject {
    int32_t startOffset = 0;
    int32_t endOffset = 0;
};

// The new object takes over the transition offsets of the one it replaces
// (when it replaces one) and leaves the clip for the target track, unselected.
void MoveIn(PlayListEntry* fresh, SampleInfo* from, SampleInfo* to, const ReplacedObject* replaced) {
    if (replaced != nullptr) {
        fresh->ple_StartOffset = replaced->startOffset;
        fresh->ple_EndOffset = replaced->endOffset;
    }
    fresh->ple_Flags = (fresh->ple_Flags & ~PLE_SELECTED) | PLE_NEEDS_REDRAW;
    MoveObjectToTrack(from, to, fresh, 0);
}

}  // namespace

HRESULT FindObjectToReplace(CVirtClip& clip, PlayListEntry** object, SampleInfo** track, ProjektInfo* pi,
                            int32_t position, int32_t trackIndex, uint32_t flags) {
    if (object != nullptr) *object = nullptr;
    if (track != nullptr) *track = nullptr;
    if (object == nullptr || position < 0) return E_INVALIDARG;
    SampleInfo* si = GetTrack(pi, trackIndex);
    if (si == nullptr) return E_FAIL;
    PlayListEntry* found = nullptr;
    if ((flags & kAddStoryboard) != 0) {
        found = reinterpret_cast<PlayListEntry*>(ListNth(&si->si_PlayListEntryList, si->si_PlayListEntryCount, position));
    } else {
        // By time, the clip's length decides which object it covers.
        const int32_t length = clip.ClipProjectIfMade() != nullptr ? clip.GetLength() : 0;
        if (length <= 0) return E_FAIL;
        if ((flags & kAddAtPosition) != 0)
            found = FindNearestObjectOnTrack(si, position, true, kMaskAny);
        else
            found = FindLargestOverlapInSpan(si, position, SaturatedAdd(position, length), kMaskAny);
    }
    if (track != nullptr) *track = si;
    if (found == nullptr) return S_FALSE;
    *object = found;
    return S_OK;
}

void FitReplacement(PlayListEntry* object, SampleInfo* clipTrack, PlayListEntry* clipPartner, ProjektInfo* clipPi,
                    ProjektInfo* target, SampleInfo* /*targetTrack*/, int32_t oldStart, int32_t oldEnd, bool ripple) {
    if (object == nullptr || clipTrack == nullptr) return;
    // The new object (and its sound) start where the old one started. The
    // two are shifted directly: other material of the clip must not block them.
    const int32_t shift = object->ple_StartZeit - oldStart;
    if (shift != 0) {
        if (clipPartner != nullptr) {
            if (SampleInfo* partnerTrack = FindTrackOfObjectIn(clipPi, clipPartner))
                MoveObjectToTrack(partnerTrack, partnerTrack, clipPartner, shift);
        }
        MoveObjectToTrack(clipTrack, clipTrack, object, shift);
    }
    const int32_t newEnd = object->ple_EndZeit;
    if (newEnd == oldEnd) return;
    // A picture, title or 3D object has no length of its own: it takes the old one.
    if (IsFreeLengthObject(object) && clipPartner == nullptr) {
        SetObjectEnd(object, oldEnd, clipPi);
        return;
    }
    if (ripple && target != nullptr) {
        // Everything from the old end on (less half a snap step) moves by the
        // difference, on every track, with its groups and neighbours. Objects
        // that merely end where the old one ended (the video above a replaced
        // sound, a title over a replaced video) keep their place: moving them
        // as well would shift a kept partner off its start and move what
        // follows twice.
        const int32_t from = std::max(oldEnd - HalfSnapStep(clipPi), 0);
        if (SUCCEEDED(RippleObjectsFromPosition(target, from, newEnd - oldEnd, true, -1, -1))) return;
    }
    // No room was made: a longer replacement is cut to the old end, together
    // with its sound so that the pair stays in step; a shorter one leaves its gap.
    if (newEnd > oldEnd) {
        SetObjectEnd(object, oldEnd, clipPi);
        if (clipPartner != nullptr && clipPartner->ple_EndZeit > oldEnd) SetObjectEnd(clipPartner, oldEnd, clipPi);
    }
}

HRESULT CVirtClip::Replace(PlayListEntry* object, SampleInfo* track, ProjektInfo* target, uint32_t flags) {
    if (object == nullptr || track == nullptr || target == nullptr) return E_INVALIDARG;
    if (FindTrackOfObjectIn(target, object) != track) return E_INVALIDARG;
    const int32_t oldStart = object->ple_StartZeit;
    const int32_t oldEnd = object->ple_EndZeit;
    const bool ripple = (flags & kAddShift) == 0;
    const ReplacedObject given{object->ple_StartOffset, object->ple_EndOffset};
    ReplacedObject visualOld;
    ReplacedObject audioOld;

    // The pair the object belongs to.
    const bool givenVisual = ObjectMatches(object, kMaterialVideoOrPicture);
    PlayListEntry* partner = FindPairPartner(object, track);
    SampleInfo* partnerTrack = nullptr;
    if (partner != nullptr) {
        partnerTrack = FindTrackOfObjectIn(target, partner);
        if (partnerTrack == nullptr) return E_INVALIDARG;
    }

    // The clip's first object, with its sound when it is visual.
    SampleInfo* clipTrack = nullptr;
    PlayListEntry* fresh = m_clip != nullptr ? GetFirstObject(m_clip, &clipTrack) : nullptr;
    if (fresh == nullptr) {
        INSERT_MODE_LOG("%s(%ld) CVirtClip::Replace:  WARNING nothing in clip VIP to insert\n");
        return E_FAIL;
    }
    PlayListEntry* clipPartner = nullptr;
    SampleInfo* clipPartnerTrack = nullptr;
    if (ObjectMatches(fresh, kMaterialVideoOrPicture)) {
        clipPartner = FindAudioPartnerOfVideo(fresh, clipTrack, kPartnerRulesDefault, -1);
        if (clipPartner != nullptr) clipPartnerTrack = FindTrackOfObjectIn(m_clip, clipPartner);
        if (clipPartnerTrack == nullptr) clipPartner = nullptr;
    }

    // The new objects must fit at the old start.
    const int64_t shift = static_cast<int64_t>(fresh->ple_StartZeit) - oldStart;
    for (const PlayListEntry* o : {fresh, clipPartner}) {
        if (o != nullptr && (o->ple_StartZeit - shift < 0 || std::max(o->ple_EndZeit, o->ple_TempEndZeit) - shift > INT_MAX))
            return E_FAIL;
    }

    // Where the new objects go, and which old ones give way.
    PlayListEntry* removeA = object;
    SampleInfo* removeATrack = track;
    PlayListEntry* removeB = nullptr;
    SampleInfo* removeBTrack = nullptr;
    SampleInfo* freshTo = track;
    ReplacedObject freshTakes = given;
    SampleInfo* partnerTo = nullptr;
    const ReplacedObject* partnerTakes = nullptr;  // a sound moved along keeps its own offsets
    if (partner == nullptr) {
        // A single object: the clip's sound goes onto the track below.
        if (clipPartner != nullptr) {
            partnerTo = ListNextAs(track);
            if (partnerTo == nullptr) {
                // Nowhere for the sound: refused rather than dropped.
                INSERT_MODE_LOG("%s(%ld) CVirtClip::Replace:  WARNING no track below for the sound of the clip\n");
                return E_FAIL;
            }
        }
    } else {
        PlayListEntry* visual = givenVisual ? object : partner;
        PlayListEntry* audio = givenVisual ? partner : object;
        SampleInfo* visualTrack = givenVisual ? track : partnerTrack;
        SampleInfo* audioTrack = givenVisual ? partnerTrack : track;
        visualOld = {visual->ple_StartOffset, visual->ple_EndOffset};
        audioOld = {audio->ple_StartOffset, audio->ple_EndOffset};
        if (clipPartner != nullptr) {
            // Pair for pair.
            removeA = visual;
            removeATrack = visualTrack;
            removeB = audio;
            removeBTrack = audioTrack;
            freshTo = visualTrack;
            freshTakes = visualOld;
            partnerTo = audioTrack;
            partnerTakes = &audioOld;
        } else if (ObjectMatches(fresh, kMaterialSound)) {
            // New sound under the old picture.
            removeA = audio;
            removeATrack = audioTrack;
            freshTo = audioTrack;
            freshTakes = audioOld;
        } else if (givenVisual) {
            removeB = partner;
            removeBTrack = partnerTrack;
        }
    }

    // Nothing can refuse from here on. The clip's groups must not join groups
    // of the arrangement.
    if (IsVirtualProjekt(m_clip)) RenewGroupNumbers(m_clip);
    DeleteTrackObject(removeATrack, removeA);
    if (removeB != nullptr) DeleteTrackObject(removeBTrack, removeB);
    FitReplacement(fresh, clipTrack, clipPartner, m_clip, target, track, oldStart, oldEnd, ripple);
    MoveIn(fresh, clipTrack, freshTo, &freshTakes);
    if (clipPartner != nullptr && partnerTo != nullptr) MoveIn(clipPartner, clipPartnerTrack, partnerTo, partnerTakes);
    ObjectStretchServices().UpdateProjectTransitions(target, 0);
    return S_OK;
}

HRESULT ReplaceOrPaste(CVirtClip& clip, ProjektInfo* pi, int32_t position, int32_t trackIndex, uint32_t flags) {
    if (pi == nullptr || trackIndex < 0 || trackIndex >= pi->pi_SampleInfoCount) return E_INVALIDARG;
    PlayListEntry* object = nullptr;
    SampleInfo* track = nullptr;
    if (FAILED(FindObjectToReplace(clip, &object, &track, pi, position, trackIndex, flags))) return E_FAIL;
    if (object != nullptr) return clip.Replace(object, track, pi, flags);
    ResolveStoryboardPosition(pi, &position, trackIndex, flags);
    return clip.PasteAt(pi, position, trackIndex, flags);
}
