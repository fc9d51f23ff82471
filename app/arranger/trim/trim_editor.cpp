/*
 * Edits either one object or the cut between two objects in frame steps, on the real arrangement
 * and under an undo restore point. OpenTrimEditor takes that restore point, picks the target with
 * SetTarget and registers the key filter; keys and typed values then reach the edit methods. An
 * edit first narrows its delta to what the objects and their media allow, then hands it to the
 * move engine or changes the fades, and asks for a redraw. CloseTrimEditor ends playback and
 * either commits the changes or rolls them back. A kind above 1 means the cut trimmer; otherwise a
 * set object means the object trimmer, and methods called in the wrong mode do nothing.
 */
#include "app/arranger/trim/trim_editor.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <memory>
#include <vector>

#include "app/arranger/trim/trim_playback.h"
#include "app/arranger/trim_editor_services.h"
#include "app/frame/main_frame_messages.h"
#include "engine/video/render/video_engine.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/edit_limits.h"
#include "model/editing/object_moves_engine.h"
#include "model/editing/object_moves.h"
#include "model/editing/object_transitions.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/records/program_settings.h"
#include "model/timecode/time_units.h"
#include "model/undo/undo_history.h"
#include "model/views/mouse_mode.h"
#include "platform/ui/input_state.h"
#include "platform/ui/messages.h"

namespace {

// Move flags: the edited object keeps its transitions; a neighbour taken
// along also moves as an object of its own.
constexpr uint32_t kEditedObject = kMoveKeepTransitions;
constexpr uint32_t kNeighbourAlong = kMoveKeepTransitions | kMoveObjectMode;

// The casts rely on the list node sitting at the very start of the entry.
PlayListEntry* PrevOnTrack(PlayListEntry* ple) {
    return reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(ple)));
}

bool IsLinkedPart(const PlayListEntry* ple) { return (ple->ple_Flags2 & PLE2_LINKED_PART) != 0; }

// The next (previous) object on the track, linked parts skipped.
PlayListEntry* NextObject(PlayListEntry* ple) {
    for (PlayListEntry* o = ListNextAs(ple); o != nullptr; o = ListNextAs(o))
        if (!IsLinkedPart(o)) return o;
    return nullptr;
}
PlayListEntry* PrevObject(PlayListEntry* ple) {
    for (PlayListEntry* o = PrevOnTrack(ple); o != nullptr; o = PrevOnTrack(o))
        if (!IsLinkedPart(o)) return o;
    return nullptr;
}

// Exact equality: a gap or an overlap of a single sample does not count as touching. Null is
// allowed, so the result of a neighbour search can be passed in unchecked.
bool Touches(const PlayListEntry* first, const PlayListEntry* second) {
    return first != nullptr && second != nullptr && first->ple_EndZeit == second->ple_StartZeit;
}

// One word of the move state, then the move engine on one object.
int32_t TrimEnd(ProjektInfo* pi, PlayListEntry* ple, int32_t delta, uint32_t flags) {
    ResetMoveState();
    return ShiftObjectWithNextLinkEx(pi, delta, ple, nullptr, flags);
}
int32_t TrimStart(ProjektInfo* pi, PlayListEntry* ple, int32_t delta, uint32_t flags) {
    ResetMoveState();
    return ShiftObjectWithPrevLinkEx(pi, delta, ple, nullptr, flags);
}
int32_t MoveWhole(ProjektInfo* pi, PlayListEntry* ple, int32_t delta, uint32_t flags) {
    ResetMoveState();
    return MoveObjectEx(pi, delta, 0, ple, nullptr, flags);
}

// The end (start) of an object and of its audio partner by delta; the
// partner is trimmed itself only when it did not follow as a group member.
void ShiftEnds(ProjektInfo* pi, PlayListEntry* ple, PlayListEntry* partner, int32_t delta) {
    // Remembered before the trim, because the engine may move the partner along with its group.
    const int32_t partnerEnd = partner != nullptr ? partner->ple_EndZeit : 0;
    TrimEnd(pi, ple, delta, kEditedObject);
    // Without this check a grouped partner would move twice. If both end at 1000 and delta is 40,
    // a partner already at 1040 is left alone and one still at 1000 is trimmed here.
    if (partner != nullptr && partner->ple_EndZeit == partnerEnd)
        TrimEnd(pi, partner, delta, kEditedObject);
}
void ShiftStarts(ProjektInfo* pi, PlayListEntry* ple, PlayListEntry* partner, int32_t delta) {
    const int32_t partnerStart = partner != nullptr ? partner->ple_StartZeit : 0;
    TrimStart(pi, ple, delta, kEditedObject);
    // The same test as for the ends: a start that has already moved is not moved again.
    if (partner != nullptr && partner->ple_StartZeit == partnerStart)
        TrimStart(pi, partner, delta, kEditedObject);
}

int32_t Length(const PlayListEntry* ple) { return ple->ple_EndZeit - ple->ple_StartZeit; }

// A delta for the media's sample edges that keeps both within the media
// (a looped or free-length object has no ends to keep).
void ClampMediaSlide(const PlayListEntry* ple, int32_t* d) {
    if (ple == nullptr) return;
    ClampStartSampleDelta(ple, d, false);
    ClampEndSampleDelta(ple, d, false);
}

// The object's media slides by d under its unchanged position (its edges
// show d samples later material); the partner slides along when it did not
// as a group member. d is already limited for both.
void SlideMedia(ProjektInfo* pi, PlayListEntry* ple, PlayListEntry* partner, int32_t d) {
    if (d == 0) return;
    const int32_t partnerStart = partner != nullptr ? partner->ple_StartSample : 0;
    ResetMoveState();
    // The sign turns round: to show material 100 samples later, the media start has to move 100
    // samples earlier against the object.
    MoveMediaStartEx(pi, -d, ple, nullptr, kEditedObject);
    // Compared by start sample, since a slide changes no position on the track.
    if (partner != nullptr && partner->ple_StartSample == partnerStart) {
        ResetMoveState();
        MoveMediaStartEx(pi, -d, partner, nullptr, kEditedObject);
    }
}

// The lock on the object alone is not enough; the lock options must also say that offsets are
// kept.
bool KeepsOffsets(const PlayListEntry* ple) {
    return (ple->ple_Flags & kObjectFlagLocked) != 0 && (GetMoveLockOptions() & kLockKeepsOffsets) != 0;
}

// The object's track is marked changed, so the arranger draws it again.
void MarkTrackOf(ProjektInfo* pi, PlayListEntry* ple) {
    const int32_t index = FindTrackIndexOfObject(pi, ple);
    // An object that is on no track still gets its redraw flag below; just the track marks are
    // skipped.
    if (SampleInfo* track = index >= 0 ? GetTrack(pi, index) : nullptr) {
        track->si_ChangeCount[0] = 1;
        track->si_ChangeCount[1] = 1;
    }
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

}  // namespace

// Turns the dynamic frame cache off for as long as the editor lives. The inner block ends the
// settings access before the mouse mode is switched.
CTrimEditor::CTrimEditor(bool switchMouseMode) {
    {
        ProgramSettingsAccess settings;
        savedDynamicFrameCache_ = settings->UseDynamicFrameCache;
        settings->UseDynamicFrameCache = 0;
    }
    if (switchMouseMode) {
        savedMouseMode_ = GetMouseMode();
        SetMouseMode(MouseModeFromCommand(kMouseCommandIntelligent));
        switchedMouseMode_ = true;
    }
}

// Puts back what the constructor changed. The mouse mode is restored only if it was switched, the
// cache setting in either case. This also runs when opening fails, so a refused target leaves no
// altered settings behind.
CTrimEditor::~CTrimEditor() {
    transitions_.Clear();
    if (switchedMouseMode_) SetMouseMode(savedMouseMode_);
    ProgramSettingsAccess settings;
    settings->UseDynamicFrameCache = savedDynamicFrameCache_;
}

// Drops the old target, its render notes and the play state before it checks anything. After a
// false return the editor therefore has no target, rather than the previous one.
bool CTrimEditor::SetTarget(ProjektInfo* pi, PlayListEntry* object, int32_t command,
                            bool recordReferences) {
    kind_ = 0;
    object_ = nullptr;
    entry_ = TransitionInfoStruct{};
    transitions_.Clear();
    playState = kTrimIdle;
    transitionNoted_ = false;
    objectNoted_ = false;
    if (pi == nullptr || object == nullptr) return false;
    pi_ = pi;
    // -1 means not noted yet. Later targets keep the values from opening, which
    // RestoreRangeMarkers needs when the editor closes.
    if (startAtOpen_ == -1) startAtOpen_ = GetStartCursorPos(pi);
    if (endAtOpen_ == -1) endAtOpen_ = GetEndCursorPos(pi);

    if (command == kCommandCutTrimmer) {
        const int32_t kind =
            transitions_.AddForObject(pi, object, -1, kEntryWithOwnTransitionObject);
        // A kind below 2 means that no cut was found at this object.
        if (kind < 2 || transitions_.GetFirst() == nullptr) {
            transitions_.Clear();
            ShowMessageID(kStringNoFadeToTheLeft, MB_OK);
            return false;
        }
        kind_ = kind;
        // A copy, so FitTransitionObject can clear its transition object without touching the
        // list. That object may also be missing from the start.
        entry_ = *transitions_.GetFirst();
        if (entry_.middle != nullptr) entry_.middle->ple_Flags &= ~(PLE_SELECTED | 0x2u);
        // Needs the kind and the entry set above, because the range is worked out from the
        // transition's bounds.
        AdjustRangeMarkers(true);
        if (recordReferences) RecordReferences();
        return true;
    }
    if (command == kCommandObjectTrimmer) {
        // The kind stays 0 for a single object; GetMode reports it as 1.
        object_ = object;
        AdjustRangeMarkers(true);
        if (recordReferences) RecordReferences();
        return true;
    }
    return false;
}

// 0 without a target, 1 for the object trimmer, 2 and above for the kind of cut.
int32_t CTrimEditor::GetMode() const {
    if (kind_ > 1) return kind_;
    return object_ != nullptr ? 1 : 0;
}

int32_t CTrimEditor::StepSamples(int32_t frames) const {
    if (pi_ == nullptr) return 0;
    // Converts the whole count before rounding, so errors do not add up. If a frame is 1837.5
    // samples, one frame gives 1838 and two give 3675, not 3676. Halves round away from zero, so
    // steps back and forth have equal size.
    return static_cast<int32_t>(std::lround(FramesToSamples(pi_, static_cast<double>(frames))));
}

// Type 4 is bounded by the fades on both sides of the cut, types 5 to 7 by their transition
// object, and the rest by the overlap. For type 4, a predecessor ending at 1000 with a fade-out of
// 200 and a successor starting there with a fade-in of 100 give 800 to 1100. Types 5 to 7 without
// a transition object fall back to the overlap.
int32_t CTrimEditor::TransitionStart() const {
    if (kind_ < 2) return -1;
    if (Type() == 4) return entry_.a->ple_EndZeit - entry_.a->ple_EndOffset;
    if (Type() >= 5 && Type() <= 7 && entry_.middle != nullptr) return entry_.middle->ple_StartZeit;
    return entry_.b->ple_StartZeit;
}

int32_t CTrimEditor::TransitionEnd() const {
    if (kind_ < 2) return -1;
    if (Type() == 4) return entry_.b->ple_StartZeit + entry_.b->ple_StartOffset;
    if (Type() >= 5 && Type() <= 7 && entry_.middle != nullptr) return entry_.middle->ple_EndZeit;
    return entry_.a->ple_EndZeit;
}

void CTrimEditor::Redraw() {
    if (pi_ != nullptr) InvalidateChangedTracks(pi_);
}

void CTrimEditor::FitTransitionObject() {
    PlayListEntry* t = entry_.middle;
    if (t == nullptr) return;
    // This type's object takes the overlap directly, and its temporary end is kept equal to the
    // real one.
    if (Type() == 6) {
        t->ple_StartZeit = entry_.b->ple_StartZeit;
        t->ple_EndZeit = entry_.a->ple_EndZeit;
        t->ple_TempEndZeit = t->ple_EndZeit;
        return;
    }
    // Asked first, because fitting needs the track the part lies on.
    const int32_t track = FindTrackIndexOfObject(pi_, t);
    if (track < 0) return;
    // The part may be gone after this call, so its pointer is afterwards only looked up on the
    // tracks and not read. Clearing the record keeps later calls away from it.
    FitLinkedPart(GetTrack(pi_, track), t, entry_.a, entry_.b);
    // An empty span deleted the part: the record forgets it.
    if (FindTrackIndexOfObject(pi_, t) < 0) entry_.middle = nullptr;
}

void CTrimEditor::MarkSuccessorIfNext() {
    // Linked parts do not count as being in between. A successor on another track is not flagged.
    if (NextObject(entry_.a) == entry_.b) entry_.b->ple_Flags |= PLE_NEEDS_REDRAW;
}

// The frame forms serve the keys; the forms ending in By take samples, so that SetValue can pass
// an exact difference.
void CTrimEditor::ChangeEndIn(int32_t frames) { ChangeEndInBy(StepSamples(frames)); }

// The predecessor's end and the whole successor move by the same amount, so their overlap keeps
// its length. All limits narrow one shared delta before anything moves. A predecessor of 1000
// samples that carries a transition object of 200 can lose at most 799, which leaves it 201 long.
void CTrimEditor::ChangeEndInBy(int32_t k) {
    if (kind_ < 2) return;
    PlayListEntry* p = entry_.a;
    PlayListEntry* s = entry_.b;
    ClampObjectEndDelta(p, &k);
    if (entry_.aPartner != nullptr) ClampObjectEndDelta(entry_.aPartner, &k);
    ClampObjectMove(s, &k);
    if (entry_.bPartner != nullptr) ClampObjectMove(entry_.bPartner, &k);
    // The predecessor never becomes shorter than the transition object it carries.
    if (entry_.middle != nullptr && k < 0) k = std::max(k, Length(entry_.middle) - Length(p) + 1);
    if (k == 0) return;
    ShiftEnds(pi_, p, entry_.aPartner, k);
    MoveWhole(pi_, s, k, 0);
    Redraw();
}

// Moves the predecessor's end and the successor's start together. The transition wanders over the
// material at unchanged length, while the outer edges stay in place.
void CTrimEditor::MoveTransition(int32_t frames) {
    if (kind_ < 2) return;
    int32_t d = StepSamples(frames);
    ClampObjectEndDelta(entry_.a, &d);
    if (entry_.aPartner != nullptr) ClampObjectEndDelta(entry_.aPartner, &d);
    ClampStartEdgeDelta(entry_.b, &d);
    if (entry_.bPartner != nullptr) ClampStartEdgeDelta(entry_.bPartner, &d);
    if (d == 0) return;
    // The later edge first, so the two never pass each other on the way.
    if (d > 0) {
        ShiftStarts(pi_, entry_.b, entry_.bPartner, d);
        ShiftEnds(pi_, entry_.a, entry_.aPartner, d);
    } else {
        ShiftEnds(pi_, entry_.a, entry_.aPartner, d);
        ShiftStarts(pi_, entry_.b, entry_.bPartner, d);
    }
    // Types 5 to 7 have a part that must be fitted to the new overlap. The fades of type 4 are
    // measured from the moved edges and follow by themselves.
    if (Type() >= 5 && Type() <= 7)
        FitTransitionObject();
    else if (Type() != 4)
        UpdateProjectTransitions(pi_, true);
    Redraw();
}

// Type 4 changes its two fades and moves no edge. The other types move the predecessor's end and
// the successor's start in opposite directions, so the overlap changes by twice the step.
void CTrimEditor::ChangeTransitionLength(int32_t frames) {
    if (kind_ < 2) return;
    PlayListEntry* p = entry_.a;
    PlayListEntry* s = entry_.b;
    int32_t d = StepSamples(frames);
    if (Type() == 4) {
        // Both fades change by the same whole number of frames, within the objects.
        const int32_t pRoom = Length(p) - p->ple_StartOffset - p->ple_EndOffset;
        const int32_t sRoom = Length(s) - s->ple_StartOffset - s->ple_EndOffset;
        // Down, the shorter of the two fades sets the limit: with 300 and 200 it is -200. Up, it
        // is the smaller of the two stretches not covered by a fade, and no growth if such a
        // stretch is negative.
        d = std::clamp(d, std::max(-p->ple_EndOffset, -s->ple_StartOffset),
                       std::max(0, std::min(pRoom, sRoom)));
        const int32_t frame = StepSamples(1);
        if (frame <= 0) return;
        // With a frame of 1000 samples, a change limited to 2500 becomes two frames, 2000.
        d = StepSamples(d / frame);  // toward zero to whole frames
        if (d == 0) return;
        p->ple_EndOffset += d;
        // The temporary offsets are kept equal to the real ones here and below.
        p->ple_TempEndOffset = p->ple_EndOffset;
        s->ple_StartOffset += d;
        s->ple_TempStartOffset = s->ple_StartOffset;
        p->ple_Flags |= PLE_NEEDS_REDRAW;
        s->ple_Flags |= PLE_NEEDS_REDRAW;
    } else {
        // The overlap may shrink to nothing, each side by half of it.
        const int32_t overlap = std::max(0, p->ple_EndZeit - s->ple_StartZeit);
        // Each side gives up d, so an overlap of 1001 allows -500 and leaves one sample.
        d = std::max(d, -(overlap / 2));
        ClampObjectEndDelta(p, &d);
        // The successor's start runs the other way, so the delta is negated for its limit and
        // turned back. What the successor cannot do thus also limits the predecessor, and the
        // change stays even on both sides.
        int32_t back = -d;
        ClampStartEdgeDelta(s, &back);
        d = -back;
        if (d == 0) return;
        ShiftEnds(pi_, p, entry_.aPartner, d);
        ShiftStarts(pi_, s, entry_.bPartner, -d);
        if ((kind_ == 3 || kind_ == 4) && Type() != 5 && Type() != 6) {
            // Read again from the edges that have just moved, so the fades on both sides span
            // exactly the new overlap.
            const int32_t fade = std::max(0, p->ple_EndZeit - s->ple_StartZeit);
            for (PlayListEntry* o : {p, entry_.aPartner})
                if (o != nullptr) o->ple_EndOffset = fade;
            for (PlayListEntry* o : {s, entry_.bPartner})
                if (o != nullptr) o->ple_StartOffset = fade;
        }
        if (Type() >= 5 && Type() <= 7)
            FitTransitionObject();
        else
            UpdateProjectTransitions(pi_, true);
    }
    // Comes before Redraw, which asks for the tracks marked as changed.
    MarkSuccessorIfNext();
    Redraw();
}

void CTrimEditor::MoveOut(int32_t frames) { MoveOutBy(StepSamples(frames), true); }

// Moves the whole successor while the predecessor stays, so the overlap itself grows or shrinks.
// Type 6 does not allow this. A typed position passes false and may open a gap.
void CTrimEditor::MoveOutBy(int32_t k, bool untilTouching) {
    if (kind_ < 2 || Type() == 6) return;
    PlayListEntry* p = entry_.a;
    PlayListEntry* s = entry_.b;
    // Later at most until the two touch.
    if (untilTouching) {
        // If the predecessor ends at 1000 and the successor starts at 900, at most 100 later is
        // allowed. Once they touch or have a gap, no step later is possible; steps earlier are not
        // limited here.
        k = std::min(k, std::max(0, p->ple_EndZeit - s->ple_StartZeit));
        if (entry_.aPartner != nullptr && entry_.bPartner != nullptr)
            k = std::min(k, std::max(0, entry_.aPartner->ple_EndZeit - entry_.bPartner->ple_StartZeit));
    }
    ClampObjectMove(s, &k);
    if (k == 0) return;
    MoveWhole(pi_, s, k, kEditedObject);
    // The part is fitted after the move, since it is measured from the successor's new place.
    FitTransitionObject();
    MarkSuccessorIfNext();
    UpdateProjectTransitions(pi_, true);
    Redraw();
}

void CTrimEditor::MoveSingle(int32_t frames) { MoveSingleBy(StepSamples(frames)); }

// Moves the object as a whole and lets a touching predecessor adapt its end. Objects behind it are
// pushed only if the next one touches it.
void CTrimEditor::MoveSingleBy(int32_t v) {
    PlayListEntry* o = object_;
    if (o == nullptr || kind_ > 1) return;
    ClampObjectMove(o, &v);
    if (v == 0) return;
    const bool intelligent = IsMouseModeActive(kMouseModeIntelligent, pi_);
    PlayListEntry* prev = PrevObject(o);
    // Moving earlier takes room from a touching predecessor in every mouse mode. Moving later
    // stretches it to fill the gap only in the intelligent mode.
    const bool prevFollows = Touches(prev, o) && (v < 0 || intelligent);
    if (v > 0 && Touches(o, NextObject(o))) {
        // Intelligent move: the objects in the way are pushed along, the last first.
        std::vector<PlayListEntry*> pushed;
        // The reach grows with each pushed object. If the object ends at 1000 and moves by 100,
        // the reach is 1100; a neighbour from 1000 to 1500 is pushed and raises it to 1600. An
        // object starting at 1550 is then pushed too, one starting at 1600 stays.
        int32_t reach = o->ple_EndZeit + v;
        for (PlayListEntry* n = NextObject(o); n != nullptr && n->ple_StartZeit < reach;
             n = NextObject(n)) {
            pushed.push_back(n);
            reach = std::max(reach, n->ple_EndZeit + v);
        }
        for (auto it = pushed.rbegin(); it != pushed.rend(); ++it)
            MoveWhole(pi_, *it, v, kNeighbourAlong);
    }
    // The predecessor makes room before the object moves into it. For a move later it is stretched
    // only afterwards, when the room is free.
    if (prevFollows && v < 0) TrimEnd(pi_, prev, v, kNeighbourAlong);
    MoveWhole(pi_, o, v, kEditedObject);
    if (prevFollows && v > 0) TrimEnd(pi_, prev, v, kNeighbourAlong);
    o->ple_Flags |= PLE_NEEDS_REDRAW;
    Redraw();
}

void CTrimEditor::ChangeSingleStart(int32_t frames) { ChangeSingleStartBy(StepSamples(frames)); }

// Trims the start in place, with the same rule for a touching predecessor as MoveSingleBy.
void CTrimEditor::ChangeSingleStartBy(int32_t v) {
    PlayListEntry* o = object_;
    if (o == nullptr || kind_ > 1) return;
    ClampStartEdgeDelta(o, &v);
    if (v == 0) return;
    PlayListEntry* prev = PrevObject(o);
    const bool prevFollows =
        Touches(prev, o) && (v < 0 || IsMouseModeActive(kMouseModeIntelligent, pi_));
    // Shortened before the start moves earlier, lengthened after it has moved later, so the two do
    // not overlap on the way.
    if (prevFollows && v < 0) TrimEnd(pi_, prev, v, kNeighbourAlong);
    TrimStart(pi_, o, v, kEditedObject);
    if (prevFollows && v > 0) TrimEnd(pi_, prev, v, kNeighbourAlong);
    Redraw();
}

void CTrimEditor::ChangeSingleEnd(int32_t frames) { ChangeSingleEndBy(StepSamples(frames)); }

// A touching successor moves along only in the intelligent mode. Otherwise lengthening runs over
// it and shortening leaves a gap.
void CTrimEditor::ChangeSingleEndBy(int32_t v) {
    PlayListEntry* o = object_;
    if (o == nullptr || kind_ > 1) return;
    ClampObjectEndDelta(o, &v);
    if (v == 0) return;
    PlayListEntry* next = NextObject(o);
    const bool nextFollows = Touches(o, next) && IsMouseModeActive(kMouseModeIntelligent, pi_);
    // Growing, the next object gets out of the way first; shrinking, it closes up after the end
    // has moved.
    if (nextFollows && v > 0) MoveWhole(pi_, next, v, kNeighbourAlong);
    TrimEnd(pi_, o, v, kEditedObject);
    if (nextFollows && v < 0) MoveWhole(pi_, next, v, kNeighbourAlong);
    Redraw();
}

void CTrimEditor::MoveOutContent(int32_t frames, bool inPoint) { MoveOutContentBy(StepSamples(frames), inPoint); }

// Without inPoint the media slides under a fixed object and both edges show other material. With
// inPoint the first frame changes while the start position and the last frame stay, so the length
// has to change. An object at 0 to 1000 showing samples 500 to 1500, stepped by 100, ends at 900
// and shows 600 to 1500.
void CTrimEditor::MoveOutContentBy(int32_t v, bool inPoint) {
    if (kind_ < 2) return;
    PlayListEntry* s = entry_.b;
    PlayListEntry* partner = entry_.bPartner;
    if (!inPoint) {
        // Both are limited before anything slides, so the picture and its audio partner move by
        // the same amount.
        ClampMediaSlide(s, &v);
        ClampMediaSlide(partner, &v);
        if (v == 0) return;
        SlideMedia(pi_, s, partner, v);
        Redraw();
        return;
    }
    // The first frame moves by v within the media; the end by -v keeps at
    // least a sample and the fades, and a longer successor stops at the
    // next object it did not reach yet.
    for (PlayListEntry* o : {s, partner}) {
        if (o == nullptr) continue;
        ClampStartSampleDelta(o, &v, false);
        // The matching change of the end. What limits it is carried back into v, and the partner's
        // turn can narrow v further. An end that may grow by just 30 turns a step of -100 into
        // -30.
        int32_t e = -v;
        ClampEndPositionDelta(o, &e);
        PlayListEntry* next = NextObject(o);
        if (e > 0 && next != nullptr && next->ple_StartZeit >= o->ple_EndZeit)
            e = std::min(e, next->ple_StartZeit - o->ple_EndZeit);
        v = -e;
    }
    if (v == 0) return;
    // Shorter first, so the media's end sample never leaves the media on the way.
    if (v > 0) ShiftEnds(pi_, s, partner, -v);
    // Runs between the two end shifts: after the one that shortens, before the one that lengthens.
    SlideMedia(pi_, s, partner, v);
    if (v < 0) ShiftEnds(pi_, s, partner, -v);
    MarkSuccessorIfNext();
    Redraw();
}

// Slides the material under an object that keeps its position and length. Both sample edges stay
// within the media, and the step shrinks to fit.
void CTrimEditor::MoveSingleContent(int32_t frames) {
    PlayListEntry* o = object_;
    if (o == nullptr || kind_ > 1) return;
    int32_t v = StepSamples(frames);
    ClampMediaSlide(o, &v);
    if (v == 0) return;
    SlideMedia(pi_, o, nullptr, v);
    MarkTrackOf(pi_, o);
    Redraw();
}

namespace {

// A fade change d limited to [low, high] and then to whole frames toward
// zero; reaching the closed fade (low) is allowed from part of a frame.
int32_t WholeFrameFadeDelta(const CTrimEditor& e, int32_t d, int32_t low, int32_t high) {
    // Zero stays inside the limits even if the room is negative, as when the fades overlap. This
    // also keeps the lower bound from exceeding the upper one, which std::clamp requires.
    d = std::clamp(d, std::min(0, low), std::max(0, high));
    const int32_t frame = e.StepSamples(1);
    if (frame <= 0) return 0;
    // With a frame of 1000 and a fade of 2500, a step of -3000 is limited to -2500 and closes the
    // fade completely. Growing into a room of 2500 gives whole frames, 2000.
    if (d == low && low < 0) return d;
    return e.StepSamples(d / frame);
}

}  // namespace

void CTrimEditor::ChangeSingleFadeIn(int32_t frames) { ChangeSingleFade(true, StepSamples(frames)); }

// The fade-out's start moves by the step: the fade-out changes by its negation.
void CTrimEditor::ChangeSingleFadeOut(int32_t frames) { ChangeSingleFade(false, -StepSamples(frames)); }

// Changes one fade of the single object. No edge and no media moves, so the move engine is not
// used. An object whose lock keeps its offsets is refused.
void CTrimEditor::ChangeSingleFade(bool in, int32_t samples) {
    PlayListEntry* o = object_;
    if (o == nullptr || kind_ > 1 || KeepsOffsets(o)) return;
    // A reference, so the one calculation below writes back to whichever fade was chosen.
    int32_t& fade = in ? o->ple_StartOffset : o->ple_EndOffset;
    // What neither fade covers yet; the chosen fade can grow by at most this much.
    const int32_t room = Length(o) - o->ple_StartOffset - o->ple_EndOffset;
    const int32_t d = WholeFrameFadeDelta(*this, samples, -fade, room);
    if (d == 0) return;
    fade += d;
    (in ? o->ple_TempStartOffset : o->ple_TempEndOffset) = fade;
    MarkTrackOf(pi_, o);
    Redraw();
}

// ---- read-outs and set forms ----

namespace {

// Ties a value to the mode it belongs to. Cut and object rows share the reference indices 0 to 4,
// which works because only one mode has values at a time.
struct ValueRow {
    TrimValue value;
    bool cut;       // a value of the cut trimmer, else of the object trimmer
    int reference;  // the index of its reference value
};
// Rows must stand in the order of TrimValue, since RowOf uses the enum's number as the index and
// checks nothing.
constexpr ValueRow kValueRows[] = {
    {TrimValue::kEndIn, true, 0},         {TrimValue::kTransitionStart, true, 1},
    {TrimValue::kTransitionEnd, true, 2}, {TrimValue::kOutStart, true, 3},
    {TrimValue::kOutLocalStart, true, 4}, {TrimValue::kLocalStart, false, 0},
    {TrimValue::kLocalEnd, false, 1},     {TrimValue::kStart, false, 2},
    {TrimValue::kFadeIn, false, 3},       {TrimValue::kFadeOut, false, 4},
};

const ValueRow& RowOf(TrimValue v) { return kValueRows[static_cast<int>(v)]; }

}  // namespace

// False for all values when there is no target. Value and SetValue rely on this before they read
// the object pointers.
bool CTrimEditor::HasValue(TrimValue v) const {
    const ValueRow& row = RowOf(v);
    return row.cut ? kind_ > 1 : (kind_ <= 1 && object_ != nullptr);
}

// -1 stands for a value that the current mode does not have.
int32_t CTrimEditor::Value(TrimValue v) const {
    if (!HasValue(v)) return -1;
    const PlayListEntry* p = entry_.a;
    const PlayListEntry* s = entry_.b;
    const PlayListEntry* o = object_;
    switch (v) {
        case TrimValue::kEndIn: return CalcLocalPosition(p, p->ple_EndZeit, 0);
        case TrimValue::kTransitionStart: return TransitionStart();
        case TrimValue::kTransitionEnd: return TransitionEnd();
        case TrimValue::kOutStart: return s->ple_StartZeit;
        case TrimValue::kOutLocalStart: return CalcLocalPosition(s, s->ple_StartZeit, 0);
        case TrimValue::kLocalStart: return CalcLocalPosition(o, o->ple_StartZeit, 0);
        case TrimValue::kLocalEnd: return CalcLocalPosition(o, o->ple_EndZeit, 0);
        case TrimValue::kStart: return o->ple_StartZeit;
        case TrimValue::kFadeIn: return o->ple_StartOffset;
        case TrimValue::kFadeOut: return o->ple_EndOffset;
    }
    return -1;
}

int64_t CTrimEditor::Difference(TrimValue v) const {
    if (!HasValue(v)) return 0;
    // Taken in 64 bits, so two values far apart cannot overflow the subtraction.
    return int64_t{Value(v)} - references_[RowOf(v).reference];
}

// Fills only the current mode's rows, so the shared slots are not written by the other mode.
void CTrimEditor::RecordReferences() {
    for (const ValueRow& row : kValueRows)
        if (HasValue(row.value)) references_[row.reference] = Value(row.value);
}

// Turns a typed target into the difference from the present value and runs the same edit as the
// keys. True means the value can be typed and the edit was tried; limits may have stopped it short
// of the target.
bool CTrimEditor::SetValue(TrimValue v, int32_t target) {
    if (!HasValue(v) || target < 0) return false;
    const auto delta = [&](int32_t now) {
        // Subtracted in 64 bits and then limited: a difference of 3000000000 becomes 2147483647
        // instead of wrapping to a negative step.
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{target} - now, INT32_MIN, INT32_MAX));
    };
    switch (v) {
        case TrimValue::kEndIn: ChangeEndInBy(delta(Value(v))); break;
        // Typed positions may leave the two objects apart, so the limit at touching is switched
        // off.
        case TrimValue::kOutStart: MoveOutBy(delta(Value(v)), false); break;
        case TrimValue::kOutLocalStart: MoveOutContentBy(delta(Value(v)), false); break;
        case TrimValue::kLocalStart: ChangeSingleStartBy(delta(Value(v))); break;
        case TrimValue::kLocalEnd: ChangeSingleEndBy(delta(Value(v))); break;
        case TrimValue::kStart:
            MoveSingleBy(delta(Value(v)));
            object_->ple_Flags |= PLE_NEEDS_REDRAW;
            break;
        default: return false;  // shown, not typed
    }
    return true;
}

// Looks for the object whose picture comes before this one. A direct neighbour on the same track
// that ends exactly at the start wins; otherwise the nearby tracks are searched.
PlayListEntry* FindPrecedingObject(ProjektInfo* pi, PlayListEntry* o) {
    if (pi == nullptr || o == nullptr) return nullptr;
    PlayListEntry* prev = PrevObject(o);
    if (prev != nullptr && prev->ple_EndZeit == o->ple_StartZeit) return prev;
    const int32_t track = FindTrackIndexOfObject(pi, o);
    if (track < 0) return nullptr;
    // The first video object of a track whose span holds the object's start,
    // without and with the storyboard's leave-out bit.
    struct Found {
        PlayListEntry* plain = nullptr;
        PlayListEntry* left = nullptr;
    };
    const auto search = [&](int32_t index) {
        Found f;
        // A track number beyond either end of the project gives an empty result, so the callers
        // below need no check.
        SampleInfo* t = index >= 0 ? GetTrack(pi, index) : nullptr;
        if (t == nullptr) return f;
        for (auto* c = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); c != nullptr; c = ListNextAs(c)) {
            // Relies on the track's list being in order of start time.
            if (c->ple_StartZeit >= o->ple_StartZeit) break;
            // An object ending exactly at the start still counts, since just an earlier end is
            // skipped.
            if (c->ple_EndZeit < o->ple_StartZeit || IsLinkedPart(c) || !ObjectMatches(c, kMaterialVideoFile))
                continue;
            PlayListEntry*& slot = (c->ple_Flags5 & PLE5_NOT_IN_STORYBOARD) != 0 ? f.left : f.plain;
            if (slot == nullptr) slot = c;
        }
        return f;
    };
    const Found above = search(track - 1);
    const Found twoAbove = search(track - 2);
    const Found below = search(track + 1);
    if (above.plain != nullptr) return above.plain;
    // Two tracks above ranks behind the track below, so the order is above, below, two above.
    if (twoAbove.plain != nullptr) return below.plain != nullptr ? below.plain : twoAbove.plain;
    if (below.plain != nullptr) return below.plain;
    // Objects left out of the storyboard are a last resort, tried in the same order.
    for (const Found* f : {&above, &below, &twoAbove})
        if (f->left != nullptr) return f->left;
    return nullptr;
}

// ---- what a render depends on ----

namespace {

// Copies what a render depends on, so later edits show up as a difference. Null gives an empty
// record, which equals another empty one.
CTrimEditor::RenderedObject NoteObject(const PlayListEntry* o) {
    CTrimEditor::RenderedObject r;
    if (o == nullptr) return r;
    r.object = o;
    // Of the flags only the disabled bit is taken, so selecting an object or marking it for redraw
    // does not count as a change. The size check below fails the build if a word is added on one
    // side only.
    const int32_t words[] = {o->ple_StartZeit,      o->ple_EndZeit,       o->ple_TempEndZeit,      o->ple_StartSample,
                             o->ple_EndSample,      o->ple_StartOffset,   o->ple_EndOffset,        o->ple_TempStartOffset,
                             o->ple_TempEndOffset,  o->ple_LowerLimit,    o->ple_UpperLimit,       o->ple_Loop,
                             o->ple_HotOffset,      static_cast<int32_t>(o->ple_Flags & PLE_DISABLED), o->ple_FadeOut};
    static_assert(sizeof words == sizeof r.words);
    std::copy(std::begin(words), std::end(words), r.words);
    r.tempoFactor = o->ple_TempoFactor;
    return r;
}

}  // namespace

// Notes START, END and the objects of the cut at the time of a render. In the object trimmer the
// three records stay empty and the markers alone decide.
void CTrimEditor::SnapshotTransition() {
    transitionNoted_ = pi_ != nullptr;
    renderedStart_ = pi_ != nullptr ? GetStartCursorPos(pi_) : -1;
    renderedEnd_ = pi_ != nullptr ? GetEndCursorPos(pi_) : -1;
    const bool cut = kind_ > 1;
    renderedCut_[0] = NoteObject(cut ? entry_.a : nullptr);
    renderedCut_[1] = NoteObject(cut ? entry_.middle : nullptr);
    renderedCut_[2] = NoteObject(cut ? entry_.b : nullptr);
}

bool CTrimEditor::IsTransitionChanged() const {
    // With nothing noted the answer is changed, so a first preview is rendered.
    if (!transitionNoted_ || pi_ == nullptr) return true;
    if (GetStartCursorPos(pi_) != renderedStart_ || GetEndCursorPos(pi_) != renderedEnd_) return true;
    const bool cut = kind_ > 1;
    return !(renderedCut_[0] == NoteObject(cut ? entry_.a : nullptr) &&
             renderedCut_[1] == NoteObject(cut ? entry_.middle : nullptr) &&
             renderedCut_[2] == NoteObject(cut ? entry_.b : nullptr));
}

void CTrimEditor::SnapshotObject() {
    objectNoted_ = true;
    // Empty in the cut trimmer, so switching between the modes shows up as a change.
    renderedObject_ = NoteObject(kind_ > 1 ? nullptr : object_);
}

bool CTrimEditor::IsObjectChanged() const {
    return !objectNoted_ || !(renderedObject_ == NoteObject(kind_ > 1 ? nullptr : object_));
}

bool CTrimEditor::TakeUndoSnapshot(ProjektInfo* pi) {
    // Before a first target the project and its markers are noted here, while START and END are
    // still where the user left them. SetTarget then finds them set and keeps them.
    if (pi != nullptr && pi_ == nullptr) {
        pi_ = pi;
        startAtOpen_ = GetStartCursorPos(pi);
        endAtOpen_ = GetEndCursorPos(pi);
    }
    if (pi_ == nullptr) return false;
    // A restore point that is already current is used again; a new one is made only when there is
    // none.
    if (GetCurrentUndoSnapshot(pi_) == nullptr) CreateUndoSnapshot(pi_);
    snapshot_ = TakeCurrentUndoSnapshot(pi_);
    return snapshot_ != nullptr;
}

void CTrimEditor::CommitChanges() {
    if (pi_ == nullptr || snapshot_ == nullptr) return;
    SelectUndoSnapshotKeep(pi_, snapshot_);
    CommitTransitionBounds(pi_);
    // Once cleared, a second commit or a rollback does nothing.
    snapshot_ = nullptr;
}

void CTrimEditor::ReleaseUndoSnapshot() {
    // Takes the mark off the restore point without restoring from it; the project stays as it is.
    if (snapshot_ != nullptr) snapshot_->pi_State &= ~PI_STATE_SNAPSHOT_TAKEN;
    snapshot_ = nullptr;
}

void CTrimEditor::RollBackChanges() {
    if (pi_ == nullptr || snapshot_ == nullptr) return;
    SelectUndoSnapshotRestore(pi_, snapshot_);
    snapshot_ = nullptr;
    // The restore copied the objects back: the old records are gone.
    transitionNoted_ = false;
    objectNoted_ = false;
    // The target pointers would lead to objects that no longer exist. The project and the noted
    // markers are kept, so RestoreRangeMarkers still works after this.
    kind_ = 0;
    object_ = nullptr;
    entry_ = TransitionInfoStruct{};
    transitions_.Clear();
}

// Puts START and END around the part being trimmed, so that a preview shows some of what comes
// before and after. Without force a marker moves only if it does not enclose that part; with force
// also if it lies more than three seconds away.
void CTrimEditor::AdjustRangeMarkers(bool force) {
    if (pi_ == nullptr) return;
    int32_t from = -1, to = -1;
    if (kind_ > 1) {
        from = TransitionStart();
        to = TransitionEnd();
    } else if (object_ != nullptr) {
        from = object_->ple_StartZeit;
        to = object_->ple_StartZeit + object_->ple_StartOffset;
        PlayListEntry* prev = FindPrecedingObject(pi_, object_);
        if (prev != nullptr) {
            // Widens the part to the predecessor's fade-out, from where it begins to its end.
            from = std::min(from, prev->ple_TempEndZeit - prev->ple_EndOffset);
            to = std::max(to, prev->ple_TempEndZeit);
        }
    }
    if (from < 0 || to < 0) return;
    const int64_t second = pi_->pi_Periods;
    int32_t start = GetStartCursorPos(pi_);
    int32_t end = GetEndCursorPos(pi_);
    if (start < 0 || end < 0) return;
    // If the part begins at 10 s, a START at 5 s moves to 9 s when forced, one at 8 s stays, and
    // one at 10 s moves to 9 s in either case. Near the beginning it stops at 0.
    if (start >= from || (force && start < from - 3 * second))
        start = static_cast<int32_t>(std::max<int64_t>(0, from - second));
    if (end <= to || (force && end > to + 3 * second)) end = static_cast<int32_t>(to + second);
    SetRangeCursors(pi_, start, end);
}

void CTrimEditor::RestoreRangeMarkers() {
    if (pi_ == nullptr) return;
    // A marker that was not noted keeps its present position. Nothing is set unless both positions
    // are valid.
    const int32_t start = startAtOpen_ != -1 ? startAtOpen_ : GetStartCursorPos(pi_);
    const int32_t end = endAtOpen_ != -1 ? endAtOpen_ : GetEndCursorPos(pi_);
    if (start >= 0 && end >= 0) SetRangeCursors(pi_, start, end);
}

// The program's editor.

namespace {

// Holds and owns the one open editor; an empty pointer means that none is open.
std::unique_ptr<CTrimEditor>& ProgramEditor() {
    static std::unique_ptr<CTrimEditor> editor;
    return editor;
}

// The key filter's and the main frame's way to the open editor.
class OpenEditorKeys final : public ITrimEditorServices {
public:
    // The leading :: is needed, or the method would call itself without end.
    bool HandleTrimEditorKeys(MSG* msg) override { return ::HandleTrimEditorKeys(msg); }
};
OpenEditorKeys g_openEditorKeys;

// Takes off the flag bit before comparing the command. True says that the command was one of ours,
// even if the object could not be taken as the target.
bool RetargetFromMainFrame(WPARAM wParam, LPARAM lParam) {
    const auto command = static_cast<int32_t>(wParam & ~kRetargetRecordReferences);
    if (command != kCommandCutTrimmer && command != kCommandObjectTrimmer) return false;
    OnRetargetTrimEditorMessage(wParam, lParam);
    return true;
}

}  // namespace

// Keeps the changes of an editor that is still open, then builds the new one completely before
// making it the program's. If the target is refused, the local editor is destroyed and its
// destructor restores the mouse mode and the cache setting.
TrimOpenResult OpenTrimEditor(ProjektInfo* pi, PlayListEntry* object, int32_t command) {
    if (IsTrimEditorOpen()) CloseTrimEditor(true);
    if (pi == nullptr || object == nullptr) {
        ShowMessageID(kStringNoVideoOrVfxObject, MB_OK);
        return TrimOpenResult::kNoObject;
    }
    auto editor = std::make_unique<CTrimEditor>(true);
    // The restore point comes before the target moves START and END, so an
    // undo after OK puts them back too.
    editor->TakeUndoSnapshot(pi);
    if (!editor->SetTarget(pi, object, command, true)) {
        // Nothing changed: the restore point is given back without restoring,
        // which would copy every object anew under whoever holds them.
        editor->ReleaseUndoSnapshot();
        return TrimOpenResult::kNoNeighbour;
    }
    // Stored before the services are registered, because both of them look the editor up here.
    ProgramEditor() = std::move(editor);
    SetTrimEditorServices(&g_openEditorKeys);
    SetTrimRetargetHandler(&RetargetFromMainFrame);
    return TrimOpenResult::kOpened;
}

// Does nothing when no editor is open. The mouse mode and the cache setting come back at the end,
// when the local editor is destroyed.
void CloseTrimEditor(bool keepChanges) {
    if (!ProgramEditor()) return;
    // Stopped first, while the editor that playback works on still exists.
    if (CTrimPlayback* playing = CTrimPlayback::Active()) playing->Stop();
    // Moved out of its place, so the program already counts as having no editor during the commit
    // or rollback.
    std::unique_ptr<CTrimEditor> editor = std::move(ProgramEditor());
    SetTrimEditorServices(nullptr);
    SetTrimRetargetHandler(nullptr);
    if (keepChanges) {
        // The markers go back before the commit, so the committed state holds the user's range and
        // not the trimming range.
        editor->RestoreRangeMarkers();
        editor->CommitChanges();
    } else {
        // Here the order is reversed: the project is restored first and the markers are set on the
        // result.
        editor->RollBackChanges();
        editor->RestoreRangeMarkers();
    }
}

bool IsTrimEditorOpen() { return ProgramEditor() != nullptr; }
// A borrowed pointer, null without an editor and invalid once it is closed.
CTrimEditor* CurrentTrimEditor() { return ProgramEditor().get(); }

// Gives the open editor another target under the same restore point, so closing still commits or
// undoes all edits together. If the new target is refused, the editor stays open without one.
bool RetargetTrimEditor(int32_t command, PlayListEntry* object, bool recordReferences) {
    CTrimEditor* editor = CurrentTrimEditor();
    if (editor == nullptr) return false;
    // The object came through the message queue: it is used only while it is
    // still one of the movie's (compared as an address, never read before).
    if (object == nullptr || FindTrackIndexOfObject(editor->Project(), object) < 0) return false;
    return editor->SetTarget(editor->Project(), object, command, recordReferences);
}

bool OnRetargetTrimEditorMessage(WPARAM wParam, LPARAM lParam) {
    // The low part carries the command and one bit the wish to record references; the object's
    // address comes in lParam.
    const auto command = static_cast<int32_t>(wParam & ~kRetargetRecordReferences);
    return RetargetTrimEditor(command, reinterpret_cast<PlayListEntry*>(lParam),
                              (wParam & kRetargetRecordReferences) != 0);
}

namespace {

// One key in one mode. Letter keys arrive with the code of their capital, so a character serves as
// the key.
struct StepKey {
    int key;
    bool cut;  // the cut trimmer's key, else the object trimmer's
    void (*step)(CTrimEditor&, int32_t);
    int32_t direction;
};

// A letter may stand twice, once per mode: X shortens the predecessor in the cut trimmer but moves
// the start in the object trimmer. For the fade-out the direction is that of its start, so U, a
// step of -1, makes the fade one frame longer.
constexpr StepKey kStepKeys[] = {
    {'X', true, [](CTrimEditor& e, int32_t n) { e.ChangeEndIn(n); }, -1},
    {'C', true, [](CTrimEditor& e, int32_t n) { e.ChangeEndIn(n); }, 1},
    {'U', true, [](CTrimEditor& e, int32_t n) { e.MoveTransition(n); }, -1},
    {'I', true, [](CTrimEditor& e, int32_t n) { e.MoveTransition(n); }, 1},
    {'E', true, [](CTrimEditor& e, int32_t n) { e.ChangeTransitionLength(n); }, -1},
    {'R', true, [](CTrimEditor& e, int32_t n) { e.ChangeTransitionLength(n); }, 1},
    {'N', true, [](CTrimEditor& e, int32_t n) { e.MoveOutContent(n, true); }, -1},
    {'M', true, [](CTrimEditor& e, int32_t n) { e.MoveOutContent(n, true); }, 1},
    {'J', true, [](CTrimEditor& e, int32_t n) { e.MoveOutContent(n, false); }, -1},
    {'K', true, [](CTrimEditor& e, int32_t n) { e.MoveOutContent(n, false); }, 1},
    {'V', true, [](CTrimEditor& e, int32_t n) { e.MoveOut(n); }, -1},
    {'B', true, [](CTrimEditor& e, int32_t n) { e.MoveOut(n); }, 1},
    {'V', false, [](CTrimEditor& e, int32_t n) { e.MoveSingle(n); }, -1},
    {'B', false, [](CTrimEditor& e, int32_t n) { e.MoveSingle(n); }, 1},
    {'J', false, [](CTrimEditor& e, int32_t n) { e.MoveSingleContent(n); }, -1},
    {'K', false, [](CTrimEditor& e, int32_t n) { e.MoveSingleContent(n); }, 1},
    {'X', false, [](CTrimEditor& e, int32_t n) { e.ChangeSingleStart(n); }, -1},
    {'C', false, [](CTrimEditor& e, int32_t n) { e.ChangeSingleStart(n); }, 1},
    {'N', false, [](CTrimEditor& e, int32_t n) { e.ChangeSingleEnd(n); }, -1},
    {'M', false, [](CTrimEditor& e, int32_t n) { e.ChangeSingleEnd(n); }, 1},
    {'E', false, [](CTrimEditor& e, int32_t n) { e.ChangeSingleFadeIn(n); }, -1},
    {'R', false, [](CTrimEditor& e, int32_t n) { e.ChangeSingleFadeIn(n); }, 1},
    {'U', false, [](CTrimEditor& e, int32_t n) { e.ChangeSingleFadeOut(n); }, -1},
    {'I', false, [](CTrimEditor& e, int32_t n) { e.ChangeSingleFadeOut(n); }, 1},
};

// Bit 30 of lParam tells that the key was already down before this message.
constexpr LPARAM kKeyRepeatBit = 0x40000000;

}  // namespace

// True means the message is used up and must not be dispatched. A running preview is asked first,
// so step keys do not edit while it plays.
bool HandleTrimEditorKeys(const MSG* msg) {
    CTrimEditor* editor = CurrentTrimEditor();
    if (editor == nullptr || msg == nullptr) return false;
    // While a preview plays, a click or Escape stops it and other input is ignored.
    if (CTrimPlayback* playing = CTrimPlayback::Active();
        playing != nullptr && playing->FilterInput(*msg))
        return true;
    // System keys are included, so a step key also works while Alt is held.
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return false;
    const bool cut = editor->IsCutTrimmer();
    for (const StepKey& k : kStepKeys) {
        if (k.key != static_cast<int>(msg->wParam) || k.cut != cut) continue;
        // A held key's repeats are taken and ignored: one step per press.
        if ((msg->lParam & kKeyRepeatBit) != 0) return true;
        // GetKeyState is negative while the key is down. Ctrl with X therefore gives -5, X alone
        // -1.
        const int32_t frames = (GetKeyState(VK_CONTROL) < 0 ? 5 : 1) * k.direction;
        k.step(*editor, frames);
        // Taken even if the limits left nothing to move, so the letter does not go on to a window.
        return true;
    }
    return false;
}

// Clears the open editor's pending help mark; without an editor there is nothing to clear. The
// result is 0 either way.
int ResetTrimEditorHelpState() {
    if (CTrimEditor* editor = CurrentTrimEditor()) editor->helpPending = false;
    return 0;
}
