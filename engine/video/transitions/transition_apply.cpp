// Applying a transition description to the objects around a cut: moving the
// incoming object to the transition's overlap or gap, writing both fades,
// replacing transition objects, and keeping END and the play cursor in place.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/video/transitions/transition_apply.h"
#include "engine/video/transitions/transition_entries.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_info.h"
#include "engine/video/transitions/transition_services.h"
#include "core/events/program_events.h"
#include "engine/video/mixing/mix_modes.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"
#include "model/import/load_file_as_object.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/editing/object_stretch_services.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_transition_bounds.h"
#include "model/objects/partner_objects.h"
#include "model/projects/virtual_project_file.h"

namespace {

// Turns a transition description into changes on the arrangement. ApplyToObject finds a length
// that fits, loads a needed file before anything moves, and hands over to one of three paths:
// before the first object, between two, or behind the last. These write fades, shift objects and,
// for file kinds, insert an object whose media comes from a thread-local slot. ApplyToEntry serves
// a given pair, and a template is read into a description and sent down the same path. Positions
// and lengths are in samples. END and the cursors are adjusted last, once the objects have their
// final places.
constexpr uint32_t kCursorMoveFlags = 20;

// Rounded up, so a margin of one frame is never short: 44100 / 29.97 is 1471.5 and gives 1472.
// Without a usable rate or frame rate, 44100 and 25 stand in.
int32_t FrameSamplesUp(ProjektInfo* pi) {
    const double rate = pi != nullptr && pi->pi_Periods > 0 ? pi->pi_Periods : 44100;
    const double frames = pi != nullptr && pi->pi_FrameRate > 0 ? pi->pi_FrameRate : 25.0;
    return static_cast<int32_t>(std::ceil(rate / frames));
}

int32_t ObjectLength(const PlayListEntry* ple) { return ple->ple_EndZeit - ple->ple_StartZeit; }

bool IsFileKind(int32_t kind) {
    return kind == kTransitionPlugin || kind == kTransitionAlphaVideo || kind == kTransition3D;
}

// The transition object sorts: 3D/VFX objects serve kinds 5 and 7, alpha objects kind 6.
bool IsOtherSort(const PlayListEntry* t, int32_t kind) {
    if (ObjectMatches(t, kMaterial3DEffect)) return kind != kTransitionPlugin && kind != kTransition3D;
    // For a cut or a fade both sorts come out as other, so changing to such a kind removes
    // whatever transition object is there.
    return kind != kTransitionAlphaVideo;
}

void RemoveTransitionObject(ProjektInfo* pi, PlayListEntry* t) {
    if (t == nullptr) return;
    // Announced while the object is still on its track; after the deletion the pointer must not be
    // used.
    TransitionServices().BeforeTransitionObjectRemoved(t);
    SampleInfo* track = FindTrackOfObjectIn(pi, t);
    if (track != nullptr) DeleteTrackObject(track, t);
}

// Moves the object (and what follows it on its track) so that it starts at `start`.
void MoveObjectStartTo(ProjektInfo* pi, PlayListEntry* ple, int32_t start) {
    const int32_t delta = start - ple->ple_StartZeit;
    if (delta != 0) ReinsertObjectWrap(pi, ple, delta);
}

// Reads the transition into X from the previous object, or X's own start.
int32_t IncomingLength(ProjektInfo* pi, PlayListEntry* x) {
    CTransitionInfo info;
    if (PlayListEntry* prev = PrevObjectSkipLinked(x)) {
        info.ReadFromObject(prev, pi);
    } else {
        // The first object has no predecessor to read from. The bit makes ReadFromObject take the
        // transition at the object's own start, and the saved word is put back so that asking for
        // a length leaves no trace.
        const uint32_t saved = x->ple_Flags3;
        x->ple_Flags3 |= kPleReadAsFirst;
        info.ReadFromObject(x, pi);
        x->ple_Flags3 = saved;
    }
    int32_t len = info.m_lLength == kTransitionLengthNotSet ? info.GetDefaultLength(pi) : info.m_lLength;
    // A negative length is a gap, not an overlap, so the part of the object in use is the fade. A
    // fade of -1 stands for the default.
    if (len < 0) len = info.m_lFadeIn == -1 ? info.GetDefaultFadeLength(pi) : info.m_lFadeIn;
    return len;
}

// The same reckoning for the transition behind X, which is read from X itself and so needs no
// neighbour.
int32_t OutgoingLength(ProjektInfo* pi, PlayListEntry* x) {
    CTransitionInfo info;
    info.ReadFromObject(x, pi);
    int32_t len = info.m_lLength == kTransitionLengthNotSet ? info.GetDefaultLength(pi) : info.m_lLength;
    if (len < 0) len = info.m_lFadeIn == -1 ? info.GetDefaultFadeLength(pi) : info.m_lFadeIn;
    return len;
}

// The media an apply loaded before it changed anything, for the transition
// object it inserts (one apply at a time per thread).
struct CheckedMediaSlot {
    std::string path;
    ProjektInfo* media = nullptr;
};
thread_local CheckedMediaSlot t_checked;

// Holds the slot for the length of one apply. Load fills it and the destructor empties it, so
// media left over from an apply that failed halfway cannot reach a later one. Not copyable, as a
// copy would empty the slot too early.
class CheckedMedia {
public:
    CheckedMedia() = default;
    CheckedMedia(const CheckedMedia&) = delete;
    CheckedMedia& operator=(const CheckedMedia&) = delete;
    ~CheckedMedia() {
        if (set_) t_checked = {};
    }
    bool Load(const std::string& path, ProjektInfo* pi) {
        ProjektInfo* media = TransitionServices().LoadTransitionMedia(path.c_str(), pi);
        // A failed load leaves the slot and set_ alone, so the destructor has nothing to clear.
        if (media == nullptr) return false;
        t_checked = {path, media};
        set_ = true;
        return true;
    }

private:
    bool set_ = false;
};

// The checked media of the apply for this file (handed over once), else a load.
ProjektInfo* TakeTransitionMedia(const char* path, ProjektInfo* pi) {
    if (t_checked.media != nullptr && t_checked.path == path) {
        ProjektInfo* media = t_checked.media;
        // Emptied on handing over, so a second request for the same path goes through the loader
        // again.
        t_checked.media = nullptr;
        return media;
    }
    return TransitionServices().LoadTransitionMedia(path, pi);
}

}  // namespace

// Carries the fades of one object over to the members of its group that share an edge with it.
// Group number 0 means no group, and without the flag nothing is copied.
void CopyFadesToGroup(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr || (ple->ple_Flags2 & kPleFadesWithGroup) == 0 || ple->ple_GroupNumber == 0)
        return;
    const int32_t second = pi->pi_Periods > 0 ? pi->pi_Periods : 44100;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (o == ple || o->ple_GroupNumber != ple->ple_GroupNumber) continue;
            // At least one second of a member stays free of the fade. A member of 5 seconds takes
            // at most 4, so a fade of 6 is cut to 4; one shorter than a second gets 0.
            const int32_t limit = std::max(0, ObjectLength(o) - second);
            bool changed = false;
            if (o->ple_StartZeit == ple->ple_StartZeit) {
                o->ple_StartOffset = std::min(ple->ple_StartOffset, limit);
                changed = true;
            }
            // Tested apart from the start: a member that only ends together with the object takes
            // only the fade out.
            if (o->ple_EndZeit == ple->ple_EndZeit) {
                o->ple_EndOffset = std::min(ple->ple_EndOffset, limit);
                changed = true;
            }
            if (changed) o->ple_Flags |= PLE_NEEDS_REDRAW;
        }
    }
}

// Makes an object from the first sample of the file's media and puts it on the given track.
// Returns null for a length below 1, or when media, track or sample is missing.
PlayListEntry* CreateTransitionObject(ProjektInfo* pi, int32_t start, int32_t length, int32_t trackIndex,
                                      uint32_t flags, const char* path) {
    if (pi == nullptr || path == nullptr || length < 1) return nullptr;
    // Has to come before the media is taken, since a load there can add the very project looked
    // for. The result is needed in the failure branch.
    ProjektInfo* before = FindWaveProjektBySource(path, nullptr);
    ProjektInfo* media = TakeTransitionMedia(path, pi);
    if (media == nullptr) return nullptr;
    // A negative index, such as that of a track not found, becomes the first track.
    SampleInfo* track = GetTrack(pi, std::max(0, trackIndex));
    SampleInfo* source = ListFirstAs<SampleInfo>(&media->pi_SampleInfoList);
    PlayListEntry* ple = track != nullptr && source != nullptr ? CreatePlayListEntry(__FILE__, __LINE__, false) : nullptr;
    if (ple == nullptr) {
        // A file that gives no object leaves nothing loaded behind.
        CloseUnusedMedia(media, before);
        return nullptr;
    }
    ple->ple_SampleInfo = LockSample(source);
    ple->ple_Projekt = media;
    // InsertTransitionObject passes the linked-part bit, which ties the object to its cut;
    // ApplyToEntry passes 0 for an object that stands by itself.
    ple->ple_Flags2 |= flags;
    ple->ple_Flags &= ~PLE_SELECTED;
    ple->ple_StartZeit = start;
    if (ObjectMatches(ple, kMaterialVideoFile)) {
        // The whole alpha video plays over the length.
        ple->ple_Flags4 |= kPleAlphaTransition;
        ple->ple_Flags |= PLE_FOLLOWS_STRETCH;
        // The video is the transition's matte: its brightness from black to
        // white lets the incoming object through, which the engine mixes
        // only for an object in the alpha mix mode.
        VideoMixFlagWord(ple, 0) = (VideoMixFlagWord(ple, 0) & ~kVideoMixModeMask) | GRAPHIC_ALPHA_KEYING;
        ple->ple_KeyingParams[kMixAlphaLower] = 0;
        ple->ple_KeyingParams[kMixAlphaUpper] = 100;
        // The end is put on a frame, so the object can come out slightly longer or shorter than
        // asked.
        ple->ple_EndZeit = SnapToFrame(pi, start + length, 0.5);
    } else {
        ple->ple_StartSample = ple->ple_OrigStartSample = 0;
        ple->ple_EndSample = ple->ple_OrigEndSample = length;
        // The start sample was just set to 0, so this is start + length before snapping: 44100 and
        // 22050 give 66150.
        ple->ple_EndZeit = SnapToFrame(pi, start - ple->ple_StartSample + ple->ple_EndSample, 0.5);
    }
    ple->ple_TempEndZeit = ple->ple_EndZeit;
    InsertObjectSorted(ple, track, false);
    return ple;
}

// Places a file's object at a cut. With both neighbours and length -1 it fills their overlap; with
// only A it covers A's tail, and with only B it covers B's head.
PlayListEntry* InsertTransitionObject(PlayListEntry* a, PlayListEntry* b, int32_t offset, int32_t length,
                                      const char* path, const TransitionEffectData* effectData,
                                      const TransitionPrivateData& privateData, uint32_t options) {
    (void)offset;
    if ((a == nullptr && b == nullptr) || path == nullptr || path[0] == '\0') return nullptr;
    if (length == -1) {
        if (a == nullptr || b == nullptr) return nullptr;
        // A ending at 100000 and B starting at 78000 give 22000. Objects that only touch, or leave
        // a gap, give 0 or less and are refused below.
        length = a->ple_EndZeit - b->ple_StartZeit;
    }
    if (length < 1) return nullptr;
    PlayListEntry* base = a != nullptr ? a : b;
    SampleInfo* track = nullptr;
    ProjektInfo* pi = FindVirtualProjektAndTrackOfObject(base, &track);
    if (pi == nullptr || track == nullptr) return nullptr;
    PlayListEntry* old = a != nullptr ? NextLinkedPart(a) : PrevLinkedPart(b);
    // One cut holds one transition object, so the old one goes first. The comparisons make sure
    // that A or B itself is never deleted.
    if (old != nullptr && old != a && old != b) DeleteTrackObject(track, old);
    // Without B the object ends together with A: an end of 100000 and a length of 25000 start it
    // at 75000.
    const int32_t start = b != nullptr ? b->ple_StartZeit : a->ple_EndZeit - length;
    PlayListEntry* t = CreateTransitionObject(pi, start, length, FindTrackIndex(pi, track), PLE2_LINKED_PART, path);
    if (t == nullptr) return nullptr;
    if (effectData != nullptr) TransitionPluginData().SetEffectData(t, *effectData);
    if (privateData) TransitionPluginData().SetPrivateData(t, privateData);
    SetTransitionObjectOptions(t, options);
    // Sent last, so that listeners find the object with its data and options already in place.
    BroadcastObjectEvent(pi, t, 40);
    return t;
}

// ---- Lengths ------------------------------------------------------------------

int32_t CTransitionInfo::GetMaxTransitionLength(ProjektInfo* pi, PlayListEntry* x) {
    if (x == nullptr) return 0;
    int64_t room = static_cast<int64_t>(ObjectLength(x)) - IncomingLength(pi, x);
    if (PlayListEntry* n = NextObjectSkipLinked(x))
        room = std::min<int64_t>(room, static_cast<int64_t>(ObjectLength(n)) - OutgoingLength(pi, n));
    const int32_t frame = FrameSamplesUp(pi);
    // One frame is kept free. With rests of 80000 and 60000 samples and a frame of 1764 the result
    // is 58236; a result of one frame or less counts as no room at all.
    const int64_t result = room - frame;
    return result > frame ? static_cast<int32_t>(result) : 0;
}

int32_t CTransitionInfo::GetApplyLength(ProjektInfo* pi, PlayListEntry* x, int32_t requested, bool* ownLengths) {
    const int32_t own = GetLength(pi);
    int32_t len = own;
    // A cut keeps its own length whatever is asked, and a request of 0 or less, such as the -1 of
    // a template, means the description's own length.
    if (m_nKind != kTransitionCut && requested > 0) len = requested;
    const int32_t max = GetMaxTransitionLength(pi, x);
    // Only the upper side is limited, so a negative length, a gap, passes unchanged.
    const int32_t result = std::min(len, max);
    // Both tests are needed. With an own length of 50000, a request of 80000 and room for 50000,
    // the result equals the own length only by chance, and the lengths still have to be set anew.
    if (ownLengths != nullptr) *ownLengths = result == own && len == own;
    return result;
}

// ---- Applying -----------------------------------------------------------------

bool CTransitionInfo::ApplyToObject(PlayListEntry* ple, int32_t length, bool redraw) {
    if (ple == nullptr) return false;
    SampleInfo* track = nullptr;
    ProjektInfo* pi = FindVirtualProjektAndTrackOfObject(ple, &track);
    bool result = false;
    if (pi == nullptr || track == nullptr) {
        ple->ple_ViewFlags &= ~kViewTransitionEdit;
        return false;
    }
    if (IsTemplateTransition()) {
        // Comes back into this method with the description read from the file. The length asked
        // for is not passed on, so the template's own lengths apply.
        result = ApplyTransitionTemplate(pi, ple, m_szPath.c_str());
        ple->ple_ViewFlags &= ~kViewTransitionEdit;
        return result;
    }
    if (m_nKind == kTransitionNone) {
        ple->ple_ViewFlags &= ~kViewTransitionEdit;
        return false;
    }
    bool own = false;
    const int32_t len = GetApplyLength(pi, ple, length, &own);
    // A transition file that gives no media changes nothing: it is loaded
    // before any object moves, and the object the apply inserts takes it.
    CheckedMedia checked;
    if (IsFileKind(m_nKind) && !checked.Load(m_szPath, pi)) {
        ple->ple_ViewFlags &= ~kViewTransitionEdit;
        return false;
    }
    PlayListEntry* b = NextObjectSkipLinked(ple);
    const int32_t end = GetEndCursorPos(pi);
    // Compared before anything moves: END follows the last object only if it stood exactly at its
    // end, and an END placed elsewhere stays.
    const bool endAtLast = end >= 0 && end == GetEndOfLastObject(pi, 0);
    int64_t cursorOffset = 0;
    PlayListEntry* reference = nullptr;
    const int32_t cursor = GetPlayCursorPos(pi);
    if (b != nullptr && cursor >= 0) {
        // The cursor keeps its distance from the incoming object. With B at 50000 and the cursor
        // at 60000 the distance is 10000; if B moves to 30000, the cursor goes to 40000.
        cursorOffset = static_cast<int64_t>(cursor) - b->ple_StartZeit;
        reference = b;
    }
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
    if (b != nullptr) b->ple_Flags |= PLE_NEEDS_REDRAW;
    if (ple->ple_Flags3 & kPleReadAsFirst) {
        const int32_t start = GetStartCursorPos(pi);
        // In front of the first object the START cursor is kept in place of the play cursor, so
        // the reference chosen above is dropped. Without a START cursor neither is moved.
        reference = nullptr;
        if (start >= 0) {
            cursorOffset = static_cast<int64_t>(start) - ple->ple_StartZeit;
            reference = ple;
        }
        result = ApplyAtStart(pi, track, ple, len, own);
        // The mark serves for one apply and is taken off whether it succeeded or not.
        ple->ple_Flags3 &= ~kPleReadAsFirst;
    } else if (b != nullptr) {
        result = ApplyBetween(pi, ple, b, len, own);
    } else {
        result = ApplyAtEnd(pi, track, ple, len, own);
    }
    // After a refusal the bounds, END and the cursors are left as they are, and no redraw is asked
    // for.
    if (result) {
        ObjectStretchServices().UpdateProjectTransitions(pi, 0);
        // The objects' working ends follow the new overlap and transition
        // object: the outgoing object plays on under a file transition.
        UpdateObjectTransitionBounds(pi, track);
        if (endAtLast)
            if (MarkerListEntry* e = FindCursorEntry(pi, MARKER_END, nullptr))
                MoveCursorEntry(pi, e, GetEndOfLastObject(pi, 0), -1, kCursorMoveFlags, nullptr);
        if (reference != nullptr) {
            const int64_t wanted = reference->ple_StartZeit + cursorOffset;
            // A position before the start of the project is not set, and an unchanged one is not
            // set again.
            if (wanted >= 0 && wanted != (reference == ple ? GetStartCursorPos(pi) : GetPlayCursorPos(pi))) {
                if (reference == ple) {
                    if (MarkerListEntry* s = FindCursorEntry(pi, MARKER_START, nullptr))
                        MoveCursorEntry(pi, s, static_cast<int32_t>(wanted), -1, kCursorMoveFlags, nullptr);
                } else {
                    SetPlayCursor(pi, static_cast<int32_t>(wanted), -1, 16);
                }
            }
        }
        if (redraw) TransitionServices().DrawInvalidatedTracks(pi);
        TransitionServices().AfterTransitionApplied(pi, ple);
    }
    ple->ple_ViewFlags &= ~kViewTransitionEdit;
    return result;
}

bool CTransitionInfo::ApplyAtStart(ProjektInfo* pi, SampleInfo* track, PlayListEntry* b, int32_t len, bool own) {
    // Nothing changes without a project; a 3D series is inserted, not applied.
    if (pi == nullptr || b == nullptr || m_nKind == kTransition3DSeries) return false;
    b->ple_Flags &= ~kPleTransitionInFront;
    int32_t fadeIn = m_lFadeIn == -1 ? GetDefaultFadeLength(pi) : m_lFadeIn;
    int32_t length = m_lLength == kTransitionLengthNotSet ? GetDefaultLength(pi) : m_lLength;
    // When the description's own lengths fit, they are used as they stand. Otherwise the fitted
    // length goes to the one value the kind uses: the length of the object for files, the fade for
    // fades.
    if (!own) {
        if (IsFileKind(m_nKind)) {
            b->ple_Flags |= kPleTransitionInFront;
            length = len;
            fadeIn = 0;
        } else if (m_nKind >= kTransitionFadeIn && m_nKind <= kTransitionThroughBlack) {
            length = 0;
            fadeIn = len;
        } else if (m_nKind != kTransitionCut) {
            return false;
        }
    }
    // Only an object of the wrong sort is removed here; one of the right sort is replaced by
    // InsertTransitionObject.
    if (PlayListEntry* t = PrevLinkedPart(b); t != nullptr && IsTransitionObject(t) && IsOtherSort(t, m_nKind)) {
        TransitionServices().BeforeTransitionObjectRemoved(t);
        DeleteTrackObject(track, t);
    }
    b->ple_StartOffset = fadeIn;
    // With no length the object starts at 0, and a negative length is a gap before it: -22050 puts
    // the start at 22050.
    if (length < 1 && b->ple_StartZeit != -length) MoveObjectStartTo(pi, b, -length);
    if (IsFileKind(m_nKind) && length > 0) {
        if (InsertTransitionObject(nullptr, b, m_lFileOffset, length, m_szPath.c_str(), m_pEffectData.get(),
                                   m_pPrivateData, static_cast<uint32_t>(m_nObjectOptions)) == nullptr) {
            b->ple_Flags &= ~kPleTransitionInFront;  // no object, no claim
            return false;
        }
    }
    CopyFadesToGroup(pi, b);
    return true;
}

bool CTransitionInfo::ApplyBetween(ProjektInfo* pi, PlayListEntry* a, PlayListEntry* b, int32_t len, bool own) {
    // Checked before anything changes; a 3D series is inserted, not applied.
    if (pi == nullptr || a == nullptr || b == nullptr || m_nKind == kTransition3DSeries) return false;
    if (!own && !(m_nKind >= kTransitionCut && m_nKind <= kTransition3D)) return false;
    CTransitionInfo current;
    // Read before the fades are reset below, because the through-black case scales the old values.
    current.ReadFromObject(a, pi);
    a->ple_Flags &= ~kPleTransitionBehind;
    b->ple_Flags &= ~kPleTransitionInFront;
    a->ple_EndOffset = 0;
    b->ple_StartOffset = 0;
    // Positive for an overlap, negative for a gap: A ending at 100000 and B starting at 90000 give
    // 10000.
    int64_t overlap = static_cast<int64_t>(TransitionServices().SnapToGrid(pi, a->ple_EndZeit, 1)) - b->ple_StartZeit;
    int32_t fadeIn = m_lFadeIn == -1 ? GetDefaultFadeLength(pi) : m_lFadeIn;
    int32_t fadeOut = m_lFadeOut == -1 ? GetDefaultFadeLength(pi) : m_lFadeOut;
    int32_t length = m_lLength == kTransitionLengthNotSet ? GetDefaultLength(pi) : m_lLength;
    if (!own) {
        switch (m_nKind) {
            case kTransitionCut: break;
            case kTransitionCrossfade: fadeIn = fadeOut = length = len; break;
            case kTransitionThroughBlack: {
                const int32_t l = current.m_nKind == kTransitionThroughBlack ? current.GetLength(pi) : 0;
                if (l > 0) {
                    // A through-black already on the cut keeps its proportions. Fades of 10000 and
                    // 30000 with a total of 40000 become 5000 and 15000 when 20000 is asked for.
                    const double r = static_cast<double>(len) / l;
                    fadeIn = static_cast<int32_t>(std::lround(current.m_lFadeIn * r));
                    fadeOut = static_cast<int32_t>(std::lround(current.m_lFadeOut * r));
                    length = static_cast<int32_t>(std::lround(current.m_lLength * r));
                } else {
                    // Without one to scale, the length is shared equally and the objects just
                    // touch.
                    fadeIn = fadeOut = len / 2;
                    length = 0;
                }
                break;
            }
            case kTransitionFadeIn:
            case kTransitionFadeOut: fadeIn = fadeOut = len, length = 0; break;
            default: fadeIn = fadeOut = 0, length = len; break;  // file kinds
        }
    }
    // Unlike at the start or end, a transition object of either sort goes, and before B moves, so
    // it is no longer on the track when the objects shift.
    if (PlayListEntry* t = NextLinkedPart(a); t != nullptr && IsTransitionObject(t)) RemoveTransitionObject(pi, t);
    if (overlap != length) {
        // The target is A's snapped end less the length: 90000 + 10000 - 25000 = 75000, from where
        // B overlaps A by 25000. The objects behind B move with it.
        const int32_t target = TransitionServices().SnapToGrid(
            pi, static_cast<int32_t>(b->ple_StartZeit + overlap - length), 2);
        MoveObjectStartTo(pi, b, target);
    }
    b->ple_StartOffset = fadeIn;
    a->ple_EndOffset = fadeOut;
    if (IsFileKind(m_nKind) && length > 0) {
        b->ple_Flags |= kPleTransitionInFront;
        a->ple_Flags |= kPleTransitionBehind;
        // Length -1 has the overlap measured anew after the move, so the object fits it even where
        // the grid shifted the target.
        if (InsertTransitionObject(a, b, m_lFileOffset, -1, m_szPath.c_str(), m_pEffectData.get(), m_pPrivateData,
                                   static_cast<uint32_t>(m_nObjectOptions)) == nullptr) {
            // The file could not be made into an object: no bits claim one.
            b->ple_Flags &= ~kPleTransitionInFront;
            a->ple_Flags &= ~kPleTransitionBehind;
            return false;
        }
    }
    CopyFadesToGroup(pi, a);
    CopyFadesToGroup(pi, b);
    return true;
}

// The counterpart of ApplyAtStart for an object with nothing behind it: no object is moved, and a
// file's object is laid over A's tail.
bool CTransitionInfo::ApplyAtEnd(ProjektInfo* pi, SampleInfo* track, PlayListEntry* a, int32_t len, bool own) {
    if (pi == nullptr || a == nullptr || m_nKind == kTransition3DSeries) return false;
    a->ple_Flags &= ~kPleTransitionBehind;
    // Changes the description itself: nothing follows that could fade in, and whoever uses this
    // description again finds the 0.
    m_lFadeIn = 0;
    a->ple_EndOffset = 0;
    int32_t fadeOut = m_lFadeOut == -1 ? GetDefaultFadeLength(pi) : m_lFadeOut;
    int32_t length = m_lLength == kTransitionLengthNotSet ? GetDefaultLength(pi) : m_lLength;
    if (!own) {
        if (IsFileKind(m_nKind)) {
            a->ple_Flags |= kPleTransitionBehind;
            length = len;
            fadeOut = 0;
        } else if (m_nKind >= kTransitionFadeIn && m_nKind <= kTransitionThroughBlack) {
            length = 0;
            fadeOut = len;
        } else if (m_nKind != kTransitionCut) {
            return false;
        }
    }
    if (PlayListEntry* t = NextLinkedPart(a); t != nullptr && IsTransitionObject(t) && IsOtherSort(t, m_nKind)) {
        TransitionServices().BeforeTransitionObjectRemoved(t);
        DeleteTrackObject(track, t);
    }
    a->ple_EndOffset = fadeOut;
    if (IsFileKind(m_nKind) && length > 0) {
        if (InsertTransitionObject(a, nullptr, m_lFileOffset, length, m_szPath.c_str(), m_pEffectData.get(),
                                   m_pPrivateData, static_cast<uint32_t>(m_nObjectOptions)) == nullptr) {
            a->ple_Flags &= ~kPleTransitionBehind;
            return false;
        }
    }
    CopyFadesToGroup(pi, a);
    return true;
}

// Applies to a pair the caller names, with T as its present transition object, which may be null.
// File kinds get an object of their own on a separate track; the other kinds go through
// ApplyBetween.
bool CTransitionInfo::ApplyToEntry(ProjektInfo* pi, PlayListEntry* a, PlayListEntry* b, PlayListEntry* t,
                                   int32_t length) {
    if (pi == nullptr || a == nullptr || b == nullptr || m_nKind == kTransitionNone) return false;
    bool own = false;
    // Not constant, because PlaceTransitionObject can put the pair's overlap in its place.
    int32_t len = GetApplyLength(pi, a, length, &own);
    const int32_t end = GetEndCursorPos(pi);
    const bool endAtLast = end >= 0 && end == GetEndOfLastObject(pi, 0);
    if (IsFileKind(m_nKind)) {
        int32_t start = 0, track = -1;
        if (!PlaceTransitionObject(a, b, &start, &track, &len, m_nKind)) return false;
        if (CreateTransitionObject(pi, start, len, track, 0, m_szPath.c_str()) == nullptr) return false;
        // The file's object does the blending, so the fades of the pictures are taken out.
        a->ple_EndOffset = 0;
        b->ple_StartOffset = 0;
    } else if (m_nKind >= kTransitionCut && m_nKind <= kTransitionThroughBlack) {
        // Cuts and fades work without an object, so the present one goes before the pair is set
        // anew.
        if (t != nullptr) RemoveTransitionObject(pi, t);
        if (!ApplyBetween(pi, a, b, len, own)) return false;
    } else {
        return false;
    }
    // The sound below follows the pictures' overlap.
    const int32_t overlap = std::max(0, a->ple_EndZeit - b->ple_StartZeit);
    // Sets one fade of the sound object that lies at the picture's position, if there is one, and
    // marks it for redrawing only when the value changes.
    auto partnerFade = [pi](PlayListEntry* ple, bool atEnd, int32_t value) {
        PlayListEntry* partner = FindAudioPartnerAtSamePosition(ple, FindTrackOfObjectIn(pi, ple));
        if (partner == nullptr) return;
        int32_t& fade = atEnd ? partner->ple_EndOffset : partner->ple_StartOffset;
        if (fade != value) {
            fade = value;
            partner->ple_Flags |= PLE_NEEDS_REDRAW;
        }
    };
    // The sounds fade over the pictures' overlap, A's out and B's in. An overlap of 25000 gives
    // both that length; pictures with a gap give 0.
    partnerFade(a, true, overlap);
    partnerFade(b, false, overlap);
    if (endAtLast)
        if (MarkerListEntry* e = FindCursorEntry(pi, MARKER_END, nullptr))
            MoveCursorEntry(pi, e, GetEndOfLastObject(pi, 0), -1, 4, nullptr);
    TransitionServices().DrawInvalidatedTracks(pi);
    return true;
}

// ---- Templates ----------------------------------------------------------------

bool ApplyTransitionTemplate(ProjektInfo* pi, PlayListEntry* ple, const char* path) {
    if (pi == nullptr || ple == nullptr || path == nullptr) return false;
    TransitionTemplate tmpl;
    // A file that can be read but holds no transition is refused as well.
    if (!ReadTransitionTemplateFile(path, tmpl, nullptr) || !tmpl.hasInfo) return false;
    const TransitionEffectData effect(tmpl.effectData.begin(), tmpl.effectData.end());
    CTransitionInfo info(&tmpl.info, tmpl.hasEffectData ? &effect : nullptr, pi, &tmpl.header);
    // ApplyToObject sends a template back to this function, so one that named itself would never
    // come to an end.
    if (!info.Valid() || info.IsTemplateTransition()) return false;  // a template never names another
    return info.ApplyToObject(ple, -1, true);
}

bool SaveTransitionTemplate(ProjektInfo* pi, PlayListEntry* ple, const char* path, std::string* error) {
    if (pi == nullptr || ple == nullptr || path == nullptr) return false;
    CTransitionInfo info;
    info.ReadFromObject(ple);
    const double rate = pi->pi_Periods > 0 ? pi->pi_Periods : 44100;
    TransitionTemplate tmpl;
    // The whole header of the project, as its own file would carry it.
    tmpl.header = BuildFileProjectHeader(pi);
    tmpl.hasHeader = true;
    tmpl.hasInfo = true;
    tmpl.info.tfi_Kind = info.m_nKind;
    // Defaults are written out as real values, so the file does not depend on the defaults in
    // force when it is read.
    const int32_t length = info.m_lLength == kTransitionLengthNotSet ? info.GetDefaultLength(pi) : info.m_lLength;
    // Stored in milliseconds, which do not depend on the project's sample rate: 22050 samples at
    // 44100 are 500. The rate is a double, so fractions are kept.
    tmpl.info.tfi_LengthMs = length * 1000.0 / rate;
    tmpl.info.tfi_OffsetMs = info.m_nKind == kTransitionAlphaVideo ? info.m_lFileOffset * 1000.0 / rate : 0.0;
    tmpl.info.tfi_Path = info.m_szPath;
    tmpl.info.tfi_Options = info.m_nObjectOptions;
    tmpl.info.tfi_FadeInMs = (info.m_lFadeIn == -1 ? info.GetDefaultFadeLength(pi) : info.m_lFadeIn) * 1000.0 / rate;
    tmpl.info.tfi_FadeOutMs = (info.m_lFadeOut == -1 ? info.GetDefaultFadeLength(pi) : info.m_lFadeOut) * 1000.0 / rate;
    // Only plug-in and 3D transitions carry the plug-in's data; a stale
    // block on another kind would be applied with it on reading.
    if (info.m_pEffectData && (info.m_nKind == kTransitionPlugin || info.m_nKind == kTransition3D)) {
        tmpl.effectData.assign(info.m_pEffectData->begin(), info.m_pEffectData->end());
        tmpl.hasEffectData = true;
    }
    return WriteTransitionTemplateFile(path, tmpl, error);
}

void TransitionFileLoaderServices::ApplyTransitionFile(ProjektInfo* pi, PlayListEntry* left, const char* path) {
    // The result is dropped, so a caller does not learn from here whether the file could be
    // applied.
    ApplyTransitionTemplate(pi, left, path);
}

TransitionFileLoaderServices& TransitionFileLoader() {
    // Made on the first call and shared by all callers from then on.
    static TransitionFileLoaderServices services;
    return services;
}
