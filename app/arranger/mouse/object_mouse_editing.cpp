#include "app/arranger/mouse/object_mouse_editing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/arranger/arranger_not_joined.h"
#include "app/arranger/object_command_services.h"
#include "app/arranger/curves/curve_mouse.h"
#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/big_cursor.h"
#include "app/arranger/drawing/drag_feedback.h"
#include "app/arranger/drawing/object_drawing.h"
#include "app/arranger/drawing/object_labels.h"
#include "app/arranger/drawing/object_move_marks.h"
#include "app/arranger/drawing/object_volume_display.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/editing/object_deletion.h"
#include "app/arranger/editing/object_edit_snapping.h"
#include "app/arranger/editing/object_selection.h"
#include "app/arranger/editing/range_preview.h"
#include "app/arranger/editing/scroll_tracks.h"
#include "app/arranger/editing/scroll_view_to_position.h"
#include "app/arranger/mouse/object_zone_actions.h"
#include "app/arranger/mouse/held_objects_watch.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_coordinates.h"
#include "app/arranger/views/view_hit_tests.h"
#include "core/events/program_events.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/group_numbers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_copies.h"
#include "model/editing/object_moves.h"
#include "model/editing/object_moves_engine.h"
#include "model/editing/object_transitions.h"
#include "model/editing/project_length.h"
#include "model/editing/object_times.h"
#include "model/editing/object_stretch.h"
#include "model/editing/object_stretch_services.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/object_effects.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/records/marker_list_entry.h"
#include "model/records/sample_memory_playback.h"
#include "model/undo/undo_history.h"
#include "model/views/mouse_mode.h"
#include "platform/desktop/painting.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

namespace {

constexpr uint32_t kMouseModeScrub = 0x8000;
constexpr uint32_t kMouseModeNoTrackChange = 0x200;
constexpr uint32_t kMouseModeDisarm = 0x800;
constexpr uint32_t kMouseModeObjects = 0x2;
constexpr uint32_t kMouseModeCurve = 0x4;
constexpr uint32_t kMouseModeDeleteAtOnce = 0x1000;
constexpr uint32_t kMouseModePreviewAudio = 0x2000;
// ple_Flags: the object has no media end (its length is free).
constexpr uint32_t kObjectFreeLength = 0x40;
constexpr int32_t kScrubPreviewLength = 10000;
constexpr int32_t kUnityVolume = 0xFFFF;
constexpr int kObjectEventMoved = 3;
constexpr int kObjectEventStartEdited = 12;
constexpr int kObjectEventEndEdited = 13;
constexpr int kObjectEventClicked = 16;

ObjectMouseState g_objectMouse;
// The selection the running drag moves, kept from its first step to its end
// so that a step costs what the touched places cost, not the arrangement.
MoveSelectionKeep g_dragSelection;
// The objects the running trim's ripple moves with the trimmed end.
std::vector<MoveMember> g_ripple;
std::vector<PlayListEntry*> g_rippleObjects;
// The ripple's buffers, kept from drag to drag so that its motions allocate nothing.
MoveListScratch g_rippleScratch;
// A start trim's ripple: the trimmed objects with what lies behind (moved
// back together), and the markers behind, which move back with them.
std::vector<MoveMember> g_rippleBack;
std::vector<MarkerListEntry*> g_rippleMarkers;
// The objects the running drag holds; never destroyed (it may be told of frees at exit).
HeldObjectsWatch& HeldObjects() {
    static HeldObjectsWatch& watch = *new HeldObjectsWatch;
    return watch;
}
// Never destroyed at exit (the graphics layer may be gone): the uninstall frees its pictures.
CBigCursor& BigCursor() {
    static CBigCursor& cursor = *new CBigCursor;
    return cursor;
}

// The frame in another movie's tracks while a move is held over them: where
// the pressed object would land there. Its own cursor keeps the picture
// under it in that movie's window.
CBigCursor& OtherMovieCursor() {
    static CBigCursor& cursor = *new CBigCursor;
    return cursor;
}
OtherMovieDropFrame g_otherFrame;  // user-interface thread

bool IsLoadedMovie(const ProjektInfo* pi) {
    SampleBase* root = GetSampleBase();
    if (pi == nullptr || root == nullptr) return false;
    for (auto* p = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); p != nullptr; p = ListNextAs(p))
        if (p == pi) return true;
    return false;
}

// The frame goes; a movie closed under it is not drawn into.
void HideOtherMovieFrame() {
    if (g_otherFrame.target != nullptr && IsLoadedMovie(g_otherFrame.target))
        OtherMovieCursor().EraseInView(g_otherFrame.target);
    else
        OtherMovieCursor().Discard();
    g_otherFrame = OtherMovieDropFrame{};
}

PlayListEntry* LastObject(SampleInfo* track) {
    return reinterpret_cast<PlayListEntry*>(ListLast(&track->si_PlayListEntryList));
}
PlayListEntry* PreviousObject(PlayListEntry* o) {
    return reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(o)));
}

bool Held(int key) { return (::GetAsyncKeyState(key) & 0x8000) != 0; }

template <typename F>
void ForEachObject(ProjektInfo* pi, F&& f) {
    int32_t index = 0;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr;
         track = ListNextAs(track), ++index)
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            f(track, index, o);
}

int32_t TrackIndexOf(ProjektInfo* pi, const SampleInfo* track) {
    int32_t index = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++index)
        if (t == track) return index;
    return -1;
}

SampleInfo* TrackOfObject(ProjektInfo* pi, const PlayListEntry* object, int32_t* index) {
    SampleInfo* found = nullptr;
    ForEachObject(pi, [&](SampleInfo* t, int32_t i, PlayListEntry* o) {
        if (o == object && found == nullptr) {
            found = t;
            if (index != nullptr) *index = i;
        }
    });
    return found;
}

void ClearTrackChangeMarks(ProjektInfo* pi) {
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        t->si_ChangeCount[0] = t->si_ChangeCount[1] = 0;
}

void DeselectAll(ProjektInfo* pi) {
    ForEachObject(pi, [](SampleInfo*, int32_t, PlayListEntry* o) {
        if ((o->ple_Flags & PLE_SELECTED) != 0) o->ple_Flags = (o->ple_Flags & ~PLE_SELECTED) | kObjectChanged;
    });
}

void SelectOne(PlayListEntry* o) {
    o->ple_Flags |= PLE_SELECTED | kObjectChanged;
    o->ple_Flags &= ~0x2u;
}

// The tracks a gesture may have changed, drawn again.
void RedrawTracks(ProjektInfo* pi, int32_t from, int32_t to) {
    from = std::max(0, from);
    to = std::min(pi->pi_SampleInfoCount - 1, to);
    for (int32_t n = from; n <= to; ++n)
        if (SampleInfo* t = GetTrack(pi, n)) RedrawTrack(pi, t);
}

// The edit's reference position: the end for edits of the end, else the start.
// The offset edits follow the bound of the start or end part.
int32_t ReferenceOf(const PlayListEntry* o, ObjectMouseEdit edit) {
    switch (edit) {
        case ObjectMouseEdit::TrimEnd:
        case ObjectMouseEdit::RollEnd: return o->ple_EndZeit;
        case ObjectMouseEdit::StartOffset: return o->ple_StartZeit + o->ple_StartOffset;
        case ObjectMouseEdit::EndOffset: return o->ple_EndZeit - o->ple_EndOffset;
        default: return o->ple_StartZeit;
    }
}

DragMode SnapModeOf(ObjectMouseEdit edit) {
    switch (edit) {
        case ObjectMouseEdit::TrimStart: return DragMode::TrimStart;
        case ObjectMouseEdit::TrimEnd: return DragMode::TrimEnd;
        case ObjectMouseEdit::RollStart: return DragMode::RollStart;
        case ObjectMouseEdit::RollEnd: return DragMode::RollEnd;
        case ObjectMouseEdit::ContentDrag: return DragMode::ContentDrag;
        case ObjectMouseEdit::StartOffset: return DragMode::StartOffset;
        case ObjectMouseEdit::EndOffset: return DragMode::EndOffset;
        default: return DragMode::WholeObject;
    }
}

DragFeedbackEdit FeedbackOf(ObjectMouseEdit edit) {
    switch (edit) {
        case ObjectMouseEdit::TrimStart: return DragFeedbackEdit::TrimStart;
        case ObjectMouseEdit::TrimEnd: return DragFeedbackEdit::TrimEnd;
        case ObjectMouseEdit::RollStart: return DragFeedbackEdit::RollStart;
        case ObjectMouseEdit::RollEnd: return DragFeedbackEdit::RollEnd;
        case ObjectMouseEdit::ContentDrag: return DragFeedbackEdit::ContentDrag;
        case ObjectMouseEdit::Volume: return DragFeedbackEdit::Volume;
        case ObjectMouseEdit::StartOffset: return DragFeedbackEdit::StartOffset;
        case ObjectMouseEdit::EndOffset: return DragFeedbackEdit::EndOffset;
        default: return DragFeedbackEdit::Move;
    }
}

void SetMoveStateFor(ObjectMouseEdit edit) {
    ResetMoveState();
    switch (edit) {
        case ObjectMouseEdit::TrimStart: SetMoveOptionWord(kMoveStateTrimStart, 1); break;
        case ObjectMouseEdit::TrimEnd: SetMoveOptionWord(kMoveStateTrimEnd, 1); break;
        case ObjectMouseEdit::RollStart: SetMoveOptionWord(kMoveStateRollStart, 1); break;
        case ObjectMouseEdit::RollEnd: SetMoveOptionWord(kMoveStateRollEnd, 1); break;
        case ObjectMouseEdit::ContentDrag: SetMoveOptionWord(kMoveStateContentDrag, 1); break;
        case ObjectMouseEdit::StartOffset: SetMoveOptionWord(kMoveStateStartOffset, 1); break;
        case ObjectMouseEdit::EndOffset: SetMoveOptionWord(kMoveStateEndOffset, 1); break;
        default: break;
    }
}

// The neighbour that touches the edited edge within two samples.
bool HasTouchingNeighbour(ProjektInfo* pi, PlayListEntry* o, bool before) {
    SampleInfo* track = TrackOfObject(pi, o, nullptr);
    if (track == nullptr) return false;
    for (auto* n = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); n != nullptr; n = ListNextAs(n)) {
        if (n == o) continue;
        if (before && std::abs(n->ple_EndZeit - o->ple_StartZeit) <= 2) return true;
        if (!before && std::abs(n->ple_StartZeit - o->ple_EndZeit) <= 2) return true;
    }
    return false;
}

// Selected objects get the hot mark for the drag; a roll without a
// touching neighbour is a plain trim.
ObjectMouseEdit PrepareDrag(ProjektInfo* pi, PlayListEntry* o, ObjectMouseEdit edit) {
    ForEachObject(pi, [](SampleInfo*, int32_t, PlayListEntry* p) {
        if ((p->ple_Flags & PLE_SELECTED) != 0) p->ple_Flags |= kObjectHot;
    });
    if (edit == ObjectMouseEdit::RollStart && !HasTouchingNeighbour(pi, o, true)) edit = ObjectMouseEdit::TrimStart;
    if (edit == ObjectMouseEdit::RollEnd && !HasTouchingNeighbour(pi, o, false)) edit = ObjectMouseEdit::TrimEnd;
    return edit;
}

void HideFeedback(ProjektInfo* pi) {
    HideOtherMovieFrame();
    HideObjectMoveTooltip();
    BigCursor().EraseInView(pi);
    EraseObjectBorderMarks(pi);
}

// The big cursor over the hot object's span on its track, the marks and the tooltip.
void ShowFeedback(ProjektInfo* pi) {
    PlayListEntry* o = g_objectMouse.reference;
    // The move engine moves whole objects by the track delta: the hot object
    // is on the start track moved by what the gesture applied.
    SampleInfo* track = GetTrack(pi, g_objectMouse.startTrack + g_objectMouse.appliedTracks);
    if (track == nullptr) return;
    ViewRect area{};
    TrackAreaOfView(&area, &track->si_ViewRecords[0].svr_Rect);
    if (area.Width > 0 && IsTrackVisibleInView(pi, 0, track)) {
        const int32_t left = SampleToPixel(&area, o->ple_StartZeit);
        const int32_t right = std::max(left + 1, SampleToPixel(&area, o->ple_EndZeit));
        BigCursor().DrawInView(pi, left, area.Top, right, area.Top + area.Height);
    }
    ShowDragFeedbackForMode(pi, track, o, FeedbackOf(g_objectMouse.edit), g_objectMouse.moved, 0);
}

// The volume from the pointer's row in the object's media part.
bool DragVolume(ProjektInfo* pi, SampleInfo* track, const ViewRect& area, int32_t y) {
    PlayListEntry* o = g_objectMouse.hot;
    ViewRect r{};
    if (!GetView(&r, &area, o, track, pi, 0)) return false;
    const int32_t before = o->ple_Volume;
    SetVolumeFromPixel(o, ObjectVolumeRange(r), UsesLogVolumeDisplay(o), y);
    if (o->ple_Volume == before) return false;
    o->ple_Flags |= kObjectChanged;
    g_objectMouse.moved = true;
    RedrawTrack(pi, track);
    BigCursor().Discard();
    ShowDragFeedbackForMode(pi, track, o, DragFeedbackEdit::Volume, true, 0);
    return true;
}

// The pitch from the pointer's row in the object's media part. A pitch
// gives an object without a tempo and pitch algorithm one.
bool DragPitch(ProjektInfo* pi, SampleInfo* track, const ViewRect& area, int32_t y) {
    PlayListEntry* o = g_objectMouse.hot;
    ViewRect r{};
    if (!GetView(&r, &area, o, track, pi, 0)) return false;
    const ObjectVolumeRows rows = ObjectVolumeRange(r);
    const double pitch = PitchFromPixel(rows.top, rows.zero, rows.bottom, y);
    double tempo = 1.0, now = 0.0;
    GetPlayListEntryTSPSResParams(o, &tempo, &now);
    if (std::abs(pitch - now) < 1e-9) return false;
    SetPlayListEntryTSPSResParams(o, tempo, pitch, TSPS_RES_FLAG_USER_DEFINED_EFFECT | TSPS_RES_FLAG_SWITCH_ON_OFF |
                                                     TSPS_RES_FLAG_PITCH_ONLY, pi);
    if (pitch != 0.0 && GetPlayListEntryTSPSResAlgorithm(o) == 0) {
        ObjectStretchServices().ChooseTSPSResAlgorithm(o, pi);
        if (GetPlayListEntryTSPSResAlgorithm(o) == 0)
            SetPlayListEntryTSPSResAlgorithm(o, kPitchDragAlgorithm, TSPS_RES_FLAG_SWITCH_ON_OFF);
    }
    o->ple_Flags |= kObjectChanged;
    // The next object overlapping this one shows the change too.
    if (PlayListEntry* next = ListNextAs(o); next != nullptr && next->ple_StartZeit < o->ple_EndZeit)
        next->ple_Flags |= kObjectChanged;
    g_objectMouse.moved = true;
    RedrawTrack(pi, track);
    BigCursor().Discard();
    return true;
}

// The pitch drag cancelled: the pitch and the algorithm the object had.
void RestorePitch(ProjektInfo* pi, PlayListEntry* o) {
    double tempo = 1.0;
    GetPlayListEntryTSPSResParams(o, &tempo, nullptr);
    SetPlayListEntryTSPSResParams(o, tempo, g_objectMouse.pitchAtPress,
                                  TSPS_RES_FLAG_USER_DEFINED_EFFECT | TSPS_RES_FLAG_SWITCH_ON_OFF |
                                      TSPS_RES_FLAG_PITCH_ONLY,
                                  pi);
    if (GetPlayListEntryTSPSResAlgorithm(o) != g_objectMouse.pitchAlgorithmAtPress)
        SetPlayListEntryTSPSResAlgorithm(o, g_objectMouse.pitchAlgorithmAtPress, TSPS_RES_FLAG_SWITCH_ON_OFF);
    o->ple_Flags |= kObjectChanged;
}

// The object event that tells the end of an edit: 13 an end, 12 a start, 3 a move, 16 a click.
int EndEventOf(ObjectMouseEdit edit, bool moved) {
    switch (edit) {
        case ObjectMouseEdit::TrimEnd:
        case ObjectMouseEdit::RollEnd: return kObjectEventEndEdited;
        case ObjectMouseEdit::TrimStart:
        case ObjectMouseEdit::RollStart: return kObjectEventStartEdited;
        case ObjectMouseEdit::Move: return moved ? kObjectEventMoved : kObjectEventClicked;
        default: return kObjectEventClicked;
    }
}

// The markers the ripple flagged follow the objects no more.
void ClearRippleMarkers(ProjektInfo* pi) {
    if (pi == nullptr) return;
    for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
        m->mle_Flags &= ~kMarkerFollowsMove;
}

void ResetState() {
    if (!g_ripple.empty()) ClearRippleMarkers(g_objectMouse.project);
    g_ripple.clear();
    g_rippleObjects.clear();
    g_rippleBack.clear();
    g_rippleMarkers.clear();
    HeldObjects().Stop();
    g_objectMouse = ObjectMouseState{};
    g_dragSelection.Reset();
    ResetMoveState();
}

// The intelligent mode's ripple of an end trim: every object behind the
// trimmed end, on the object's track and the tracks below it, moves with
// the end; so do the markers there other than START, END and PLAY. The
// objects are kept in a list (not selected), so the trim's selection stays
// the user's. Objects of free length ripple nothing.
// `from` is the trimmed end; `along` (may be null) a selected object that
// moves along whole (the pressed object of a roll of its start). A start
// trim's ripple (rippleBack) takes the markers into a list of its own: the
// move engine moves the flagged ones with the trim, the wrong way.
void PrepareRipple(ProjektInfo* pi, int32_t from, int32_t hotTrack, PlayListEntry* along, bool rippleBack) {
    g_ripple.clear();
    g_rippleObjects.clear();
    ForEachObject(pi, [&](SampleInfo* t, int32_t i, PlayListEntry* o) {
        if (o != along && (i < hotTrack || o == g_objectMouse.reference || o->ple_StartZeit < from ||
                           (o->ple_Flags & PLE_SELECTED) != 0))
            return;
        g_ripple.push_back(MoveMember{t, o});
        g_rippleObjects.push_back(o);
        g_objectMouse.rippleLastTrack = std::max(g_objectMouse.rippleLastTrack, i);
    });
    for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
        if (m->mle_Kind == MARKER_START || m->mle_Kind == MARKER_END || m->mle_Kind == MARKER_PLAY) continue;
        if (m->mle_StartSample < from) continue;
        if (rippleBack) g_rippleMarkers.push_back(m);
        else m->mle_Flags |= kMarkerFollowsMove;
    }
}

// The object before o on its track whose end touches o's start within two samples.
PlayListEntry* TouchingObjectBefore(ProjektInfo* pi, PlayListEntry* o) {
    SampleInfo* track = TrackOfObject(pi, o, nullptr);
    if (track == nullptr) return nullptr;
    PlayListEntry* found = nullptr;
    for (auto* n = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); n != nullptr; n = ListNextAs(n))
        if (n != o && !IsLinkedPartObject(n) && std::abs(n->ple_EndZeit - o->ple_StartZeit) <= 2) found = n;
    return found;
}

// The intelligent mode's edits of an edge ripple what lies behind it. A roll
// of the cut after the object trims its end, and a roll of the cut before it
// trims the end of the object before: in both what starts at the cut moves
// along whole with what lies behind it, so no neighbour changes its length
// and nothing behind is covered or left apart. Objects of free length
// ripple nothing.
ObjectMouseEdit PrepareIntelligentEdit(ProjektInfo* pi, PlayListEntry* hot, int32_t hotTrack, ObjectMouseEdit edit) {
    if ((hot->ple_Flags & kObjectFreeLength) != 0) return edit;
    switch (edit) {
        case ObjectMouseEdit::RollEnd:
        case ObjectMouseEdit::TrimEnd:
            PrepareRipple(pi, hot->ple_EndZeit, hotTrack, nullptr, false);
            return ObjectMouseEdit::TrimEnd;
        case ObjectMouseEdit::RollStart: {
            PlayListEntry* before = TouchingObjectBefore(pi, hot);
            if (before == nullptr || (before->ple_Flags & kObjectFreeLength) != 0) break;
            if ((before->ple_Flags & PLE_SELECTED) == 0) {
                SelectOne(before);
                g_objectMouse.referenceSelectedForDrag = true;
            }
            g_objectMouse.reference = before;
            PrepareRipple(pi, before->ple_EndZeit, hotTrack, hot, false);
            return ObjectMouseEdit::TrimEnd;
        }
        case ObjectMouseEdit::TrimStart: {
            g_objectMouse.rippleBack = true;
            PrepareRipple(pi, hot->ple_EndZeit, hotTrack, nullptr, true);
            // The objects the trim trims (those starting with the pressed one)
            // move back with what lies behind.
            g_rippleBack.clear();
            ForEachObject(pi, [&](SampleInfo* t, int32_t, PlayListEntry* o) {
                if ((o->ple_Flags & PLE_SELECTED) != 0 && !IsLinkedPartObject(o) &&
                    std::abs(o->ple_StartZeit - hot->ple_StartZeit) <= 1)
                    g_rippleBack.push_back(MoveMember{t, o});
            });
            g_rippleBack.insert(g_rippleBack.end(), g_ripple.begin(), g_ripple.end());
            return edit;
        }
        default: break;
    }
    return edit;
}

// The markers behind a start trim's ripple moved by d.
void MoveRippleMarkers(ProjektInfo* pi, int32_t d) {
    if (g_rippleMarkers.empty() || d == 0) return;
    constexpr uint32_t kQuiet = MCE_NO_PREVIEW | MCE_NO_GROUP_UPDATE | MCE_NO_RANGE_RESET | MCE_NO_MARKER_REDRAW |
                                MCE_START_ALONE | MCE_EXTEND_PROJECT;
    for (MarkerListEntry* m : g_rippleMarkers)
        MoveCursorEntry(pi, m, std::max<int32_t>(0, m->mle_StartSample + d), 0, kQuiet, nullptr);
    ArrangerServices().DrawMarkers(pi);
}

// The object selected only for the drag is deselected at its end.
void DeselectDragReference() {
    if (!g_objectMouse.referenceSelectedForDrag || g_objectMouse.reference == nullptr) return;
    g_objectMouse.reference->ple_Flags = (g_objectMouse.reference->ple_Flags & ~PLE_SELECTED) | kObjectChanged;
    g_objectMouse.referenceSelectedForDrag = false;
}

// The track area the drag measures pixels in: the start track's, or the
// first shown track's once the start track is scrolled out of the view.
bool DragArea(ProjektInfo* pi, ViewRect* area) {
    SampleInfo* track = GetTrack(pi, g_objectMouse.startTrack);
    if (track != nullptr) TrackAreaOfView(area, &track->si_ViewRecords[0].svr_Rect);
    if (track != nullptr && area->Width > 0) return true;
    track = GetTrack(pi, std::max(0, pi->pi_ViewFirstTrack[0]));
    if (track == nullptr) return false;
    TrackAreaOfView(area, &track->si_ViewRecords[0].svr_Rect);
    return area->Width > 0;
}

// Ctrl and Alt held: the view follows the pointer like a sheet under the
// hand, a quarter of a track's height vertically scrolling one track.
bool AltScrollStep(ProjektInfo* pi, int32_t x, int32_t y) {
    ViewRect area{};
    if (!DragArea(pi, &area)) return false;
    ViewRect* rect = ActiveViewTrackRect(pi);
    bool changed = false;
    const int32_t dx = x - g_objectMouse.altScroll.x;
    if (dx != 0 && rect != nullptr) {
        const int64_t samples = dx >= 0 ? PixelDistanceToSamples(&area, dx) : -int64_t{PixelDistanceToSamples(&area, -dx)};
        const int64_t length = int64_t{rect->EndSample} - rect->StartSample;
        const int64_t start = std::clamp<int64_t>(rect->StartSample - samples, 0, std::max<int64_t>(0, pi->pi_Size - length));
        changed = ShowActiveViewRange(pi, rect, start, start + length, true);
    }
    g_objectMouse.altScrollRows += y - g_objectMouse.altScroll.y;
    g_objectMouse.altScroll = POINT{x, y};
    SampleInfo* first = GetTrack(pi, std::max(0, pi->pi_ViewFirstTrack[0]));
    const int32_t quarter = first != nullptr ? std::max(1, first->si_ViewRecords[0].svr_Rect.Height / 4) : 0;
    if (quarter > 0 && std::abs(g_objectMouse.altScrollRows) >= quarter) {
        // The pointer moving down brings the tracks above into the view.
        changed |= g_objectMouse.altScrollRows > 0 ? ScrollTracksUp(pi, 1, 0) : ScrollTracksDown(pi, 1, 0);
        g_objectMouse.altScrollRows = 0;
    }
    return changed;
}

// The pressed object and the selection it drags, watched until the gesture ends.
void WatchHeldObjects(ProjektInfo* pi, const PlayListEntry* hot) {
    static std::vector<uint64_t> ids;
    ids.clear();
    ids.push_back(hot->ple_ID);
    ForEachObject(pi, [](SampleInfo*, int32_t, PlayListEntry* o) {
        if ((o->ple_Flags & PLE_SELECTED) != 0) ids.push_back(o->ple_ID);
    });
    HeldObjects().Watch(ids);
}

// The model freed an object the drag holds (an undo step restored, a
// deletion): nothing the gesture kept is touched again, no step is recorded,
// and the tracks show what the project holds now.
void LetGoOfFreedObjects(ProjektInfo* pi) {
    TraceLine("Arranger: an object the drag held was freed under it, so the drag ends\n");
    HideOtherMovieFrame();
    HideObjectMoveTooltip();
    BigCursor().Discard();
    EraseObjectBorderMarks(pi);
    ResetState();
    RedrawTracks(pi, 0, pi->pi_SampleInfoCount - 1);
}

// Another movie's arranger window under a screen point, and the point in its
// client coordinates; null when none is there.
ProjektInfo* OtherMovieAt(ProjektInfo* source, POINT screen, POINT* client) {
    const HWND under = ::WindowFromPoint(screen);
    SampleBase* root = GetSampleBase();
    if (under == nullptr || root == nullptr) return nullptr;
    const HWND own = ArrangerWindowOf(source);
    for (auto* p = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); p != nullptr; p = ListNextAs(p)) {
        if (p == source || p->pi_Type != PI_TYPE_VIRTUAL) continue;
        const HWND window = ArrangerWindowOf(p);
        // A window this movie shares (an embedded layout's) is this movie's.
        if (window == nullptr || window == own || (window != under && !::IsChild(window, under))) continue;
        *client = screen;
        ::ScreenToClient(window, client);
        return p;
    }
    return nullptr;
}

// The dragged selection released over another movie's tracks goes there:
// copied to the place and track under the pointer (the pressed object's
// place as the pointer holds it, the others around it as they lie), selected
// there alone, and taken out of this movie; each movie records one undo step
// (this one's is the caller's). Nothing changes when the point is over no
// track of that movie or a copy cannot be made (the copies made go again).
bool DropIntoOtherMovie(ProjektInfo* pi, ProjektInfo* target, POINT at) {
    int32_t targetTrack = -1;
    ViewRect* rect = nullptr;
    if (FindTrackAtPoint(target, at.x, at.y, &targetTrack, &rect) == nullptr) return false;
    ViewRect area{};
    TrackAreaOfView(&area, rect);
    if (at.x < area.Left) return false;
    auto toTarget = [&](int64_t v) {
        if (pi->pi_Periods <= 0 || target->pi_Periods <= 0 || pi->pi_Periods == target->pi_Periods) return v;
        return static_cast<int64_t>(std::llround(static_cast<double>(v) * target->pi_Periods / pi->pi_Periods));
    };
    struct Moving {
        int32_t track;
        PlayListEntry* object;
    };
    std::vector<Moving> moving;
    int64_t firstStart = INT64_MAX;
    int32_t firstTrack = INT32_MAX, lastTrack = -1;
    ForEachObject(pi, [&](SampleInfo*, int32_t i, PlayListEntry* o) {
        if ((o->ple_Flags & PLE_SELECTED) == 0) return;
        moving.push_back(Moving{i, o});
        firstStart = std::min(firstStart, toTarget(o->ple_StartZeit));
        firstTrack = std::min(firstTrack, i);
        lastTrack = std::max(lastTrack, i);
    });
    PlayListEntry* hot = g_objectMouse.hot;
    if (moving.empty() || hot == nullptr) return false;
    // The pressed object starts where the pointer holds it, its grip kept.
    const int64_t grip = toTarget(int64_t{g_objectMouse.anchor} - g_objectMouse.referenceStart);
    const int64_t hotStart = int64_t{PixelToSampleInView(at.x, &area, target)} - grip;
    const int64_t shift = std::max<int64_t>(hotStart - toTarget(hot->ple_StartZeit), -firstStart);
    if (shift > INT32_MAX || shift < INT32_MIN) return false;
    // The tracks: the pressed object's goes to the one under the pointer, the
    // others keep their distance to it as far as the movie has tracks.
    const int32_t hotTrack = g_objectMouse.startTrack + g_objectMouse.appliedTracks;
    int32_t trackDelta = targetTrack - hotTrack;
    trackDelta = std::max(trackDelta, -firstTrack);
    trackDelta = std::min(trackDelta, std::max(-firstTrack, target->pi_SampleInfoCount - 1 - lastTrack));
    DeselectAll(target);
    std::vector<std::pair<SampleInfo*, PlayListEntry*>> copies;
    for (const Moving& m : moving) {
        SampleInfo* track = GetTrack(target, std::clamp(m.track + trackDelta, 0, target->pi_SampleInfoCount - 1));
        PlayListEntry* copy = track != nullptr ? InsertCopyShiftedSorted(track, m.object, static_cast<int32_t>(shift)) : nullptr;
        if (copy == nullptr) {
            TraceLine("Arranger: an object could not be copied into the other movie, so none goes there\n");
            for (const auto& [t, c] : copies) DeleteTrackObject(t, c);
            return false;
        }
        // Groups of the dragged objects stay groups there, sharing no number with that movie's groups.
        copy->ple_Flags = (copy->ple_Flags & ~kObjectHot) | PLE_SELECTED | kObjectChanged | kObjectGroupsToRenumber;
        copies.emplace_back(track, copy);
    }
    RenumberPastedGroups(target);
    UpdateProjectTransitions(target, true);
    UpdateProjektSize(target, false, true, false);
    RedrawArrangement(target, 0);
    MarkProjektChanged(target);
    CreateUndoSnapshot(target);
    DeleteSelectedObjects(pi, kDeleteSelectedNoRedraw);
    ActivateProjektWindow(target);
    return true;
}

// Over another movie's tracks the held move shows there where the pressed
// object would land at a release now (as DropIntoOtherMovie places it: its
// grip kept, the selection's earliest start not before 0); anywhere else no
// frame is shown there. The move in this movie and its auto-scroll go on as
// they were: only the other window is drawn into.
void FollowOtherMovie(ProjektInfo* pi, int32_t x, int32_t y) {
    const HWND own = ArrangerWindowOf(pi);
    PlayListEntry* hot = g_objectMouse.hot;
    POINT screen{x, y}, at{};
    ProjektInfo* target = nullptr;
    if (own != nullptr && hot != nullptr && !IsStoryboardViewMode(pi) && ::ClientToScreen(own, &screen))
        target = OtherMovieAt(pi, screen, &at);
    int32_t track = -1;
    ViewRect* rect = nullptr;
    ViewRect area{};
    if (target != nullptr && FindTrackAtPoint(target, at.x, at.y, &track, &rect) != nullptr) TrackAreaOfView(&area, rect);
    if (target == nullptr || rect == nullptr || at.x < area.Left || area.Width <= 0) {
        HideOtherMovieFrame();
        return;
    }
    auto toTarget = [&](int64_t v) {
        if (pi->pi_Periods <= 0 || target->pi_Periods <= 0 || pi->pi_Periods == target->pi_Periods) return v;
        return static_cast<int64_t>(std::llround(static_cast<double>(v) * target->pi_Periods / pi->pi_Periods));
    };
    int64_t firstStart = INT64_MAX;
    int32_t firstTrack = INT32_MAX, lastTrack = -1;
    ForEachObject(pi, [&](SampleInfo*, int32_t i, PlayListEntry* o) {
        if ((o->ple_Flags & PLE_SELECTED) == 0) return;
        firstStart = std::min(firstStart, toTarget(o->ple_StartZeit));
        firstTrack = std::min(firstTrack, i);
        lastTrack = std::max(lastTrack, i);
    });
    if (lastTrack < 0) {
        HideOtherMovieFrame();
        return;
    }
    // The pressed object's track there, held as the drop holds the selection to that movie's tracks.
    const int32_t hotTrack = g_objectMouse.startTrack + g_objectMouse.appliedTracks;
    int32_t trackDelta = std::max(track - hotTrack, -firstTrack);
    trackDelta = std::min(trackDelta, std::max(-firstTrack, target->pi_SampleInfoCount - 1 - lastTrack));
    SampleInfo* landing = GetTrack(target, std::clamp(hotTrack + trackDelta, 0, target->pi_SampleInfoCount - 1));
    const int view = std::clamp<int>(rect->ViewIndex, 0, kProjektViewCount - 1);
    if (landing == nullptr || !IsTrackVisibleInView(target, view, landing)) {
        HideOtherMovieFrame();
        return;
    }
    ViewRect landingArea{};
    TrackAreaOfView(&landingArea, &landing->si_ViewRecords[view].svr_Rect);
    const int64_t grip = toTarget(int64_t{g_objectMouse.anchor} - g_objectMouse.referenceStart);
    const int64_t hotNow = toTarget(hot->ple_StartZeit);
    const int64_t start = hotNow + std::max<int64_t>(PixelToSampleInView(at.x, &area, target) - grip - hotNow, -firstStart);
    const int64_t end = start + toTarget(int64_t{hot->ple_EndZeit} - hot->ple_StartZeit);
    const auto pixel = [&](int64_t v) {
        return SampleToPixel(&area, static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)));
    };
    const RECT frame{pixel(start), landingArea.Top, std::max(pixel(start) + 1, pixel(end)),
                     landingArea.Top + landingArea.Height};
    if (g_otherFrame.target != target) HideOtherMovieFrame();
    g_otherFrame = OtherMovieDropFrame{target, frame};
    OtherMovieCursor().DrawInView(target, frame.left, frame.top, frame.right, frame.bottom);
}

// Objects are edited in arrangements; a wave project's view selects ranges instead.
bool IsArrangement(const ProjektInfo* pi) {
    return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL && pi->pi_SampleInfoCount > 0;
}

// The lasso as a rectangle of the window, its corners in order.
RECT LassoPixels(ProjektInfo* pi, int32_t x, int32_t y) {
    RECT r{std::min<LONG>(g_objectMouse.press.x, x), std::min<LONG>(g_objectMouse.press.y, y), std::max<LONG>(g_objectMouse.press.x, x),
           std::max<LONG>(g_objectMouse.press.y, y)};
    // Held to the track area of the views.
    const RECT area = BigCursorTrackArea(pi);
    r.left = std::clamp(r.left, area.left, area.right);
    r.right = std::clamp(r.right, area.left, area.right);
    r.top = std::clamp(r.top, area.top, area.bottom);
    r.bottom = std::clamp(r.bottom, area.top, area.bottom);
    return r;
}

}  // namespace

const ObjectMouseState& ObjectMouse() { return g_objectMouse; }

bool IsObjectMouseGestureActive() {
    if (IsCurveGestureActive()) return true;
    return g_objectMouse.dragging || g_objectMouse.lassoState == 2 || g_objectMouse.scrubbing ||
           g_objectMouse.previewing || g_objectMouse.altScroll.x >= 0;
}

bool IsObjectButtonZone(ObjectMouseEdit edit) {
    return edit == ObjectMouseEdit::EffectZone || edit == ObjectMouseEdit::PictureZone ||
           edit == ObjectMouseEdit::PropertiesZone || edit == ObjectMouseEdit::TitleZone;
}

const std::vector<PlayListEntry*>& ObjectMouseRipple() { return g_rippleObjects; }

double PitchFromPixel(int32_t top, int32_t zero, int32_t bottom, int32_t y) {
    constexpr double kSemitones = 7.0;
    double pitch = 0.0;
    if (y < zero && zero > top) pitch = kSemitones * (zero - std::max(y, top)) / (zero - top);
    else if (y > zero && bottom > zero) pitch = -kSemitones * (std::min(y, bottom) - zero) / (bottom - zero);
    return std::abs(pitch) < 0.05 ? 0.0 : pitch;
}

bool PointInRectInclusive(const RECT& r, int32_t x, int32_t y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

SampleInfo* FindTrackAtPoint(ProjektInfo* pi, int32_t x, int32_t y, int32_t* index, ViewRect** rect) {
    if (index != nullptr) *index = -1;
    if (pi == nullptr) return nullptr;
    SampleInfo* track = nullptr;
    ViewRect* r = HitTestTrack(pi, x, y, &track);
    if (r == nullptr || track == nullptr) return nullptr;
    if (rect != nullptr) *rect = r;
    if (index != nullptr) *index = TrackIndexOf(pi, track);
    return track;
}

ObjectMouseEdit HitTestObject(PlayListEntry* o, ProjektInfo* pi, SampleInfo* track, const ViewRect* rect, int32_t x,
                              int32_t y) {
    if (o == nullptr || pi == nullptr || track == nullptr || rect == nullptr) return ObjectMouseEdit::None;
    ViewRect area{};
    TrackAreaOfView(&area, rect);
    ViewRect r{};
    if (!GetView(&r, &area, o, track, pi, 0)) return ObjectMouseEdit::None;
    const RECT body{r.Left, r.Top, r.Left + r.Width - 1, r.Top + r.Height - 1};
    if (!PointInRectInclusive(body, x, y)) return ObjectMouseEdit::None;
    ObjectHandles handles;
    ComputeObjectHandles(&handles, o, area, track, pi);
    // The upper half of an edge zone rolls the cut, the lower half trims.
    auto edge = [&](int index, ObjectMouseEdit roll, ObjectMouseEdit trim) {
        if (!handles.Has(index)) return ObjectMouseEdit::None;
        const RECT& z = handles.r[index];
        if (x < z.left || x >= z.right || y < z.top || y > z.bottom) return ObjectMouseEdit::None;
        return y < (z.top + z.bottom) / 2 ? roll : trim;
    };
    if (handles.Has(kHandleVolume) && ObjectShowsVolumeHandle(o) && PointInRectInclusive(handles.r[kHandleVolume], x, y) &&
        (o->ple_SampleInfo == nullptr || (o->ple_SampleInfo->si_Flags & SI_FLAG_3D_EFFECT) == 0))
        return ObjectMouseEdit::Volume;
    if (ObjectMouseEdit e = edge(kHandleLeftTrim, ObjectMouseEdit::RollStart, ObjectMouseEdit::TrimStart);
        e != ObjectMouseEdit::None)
        return e;
    if (ObjectMouseEdit e = edge(kHandleRightTrim, ObjectMouseEdit::RollEnd, ObjectMouseEdit::TrimEnd);
        e != ObjectMouseEdit::None)
        return e;
    // The fade handles inside the edges drag the start and end parts; a 3D
    // effect object has none to drag.
    const bool effect3D = ObjectMatches(o, kMaterial3DEffect);
    if (!effect3D && handles.Has(kHandleFadeIn) && PointInRectInclusive(handles.r[kHandleFadeIn], x, y))
        return ObjectMouseEdit::StartOffset;
    if (!effect3D && handles.Has(kHandleFadeOut) && PointInRectInclusive(handles.r[kHandleFadeOut], x, y))
        return ObjectMouseEdit::EndOffset;
    if (handles.Has(kHandleEffectButton) && PointInRectInclusive(handles.r[kHandleEffectButton], x, y))
        return o->ple_ActiveFXFlags.IsAnySet() ? ObjectMouseEdit::EffectZone : ObjectMouseEdit::PictureZone;
    if (handles.Has(kHandleLabelEnd) && PointInRectInclusive(handles.r[kHandleLabelEnd], x, y))
        return ObjectMatches(o, kMaterialTitle) ? ObjectMouseEdit::TitleZone : ObjectMouseEdit::PropertiesZone;
    return ObjectMouseEdit::Move;
}

PlayListEntry* FindObjectAtPointInTrack(ProjektInfo* pi, int32_t x, int32_t y, SampleInfo* track) {
    if (pi == nullptr || track == nullptr) return nullptr;
    ViewRect* rect = nullptr;
    SampleInfo* hit = nullptr;
    rect = HitTestTrack(pi, x, y, &hit);
    if (rect == nullptr || hit != track) return nullptr;
    for (auto* o = LastObject(track); o != nullptr; o = PreviousObject(o))
        if (HitTestObject(o, pi, track, rect, x, y) != ObjectMouseEdit::None) return o;
    return nullptr;
}

PlayListEntry* FindObjectAtPoint(ProjektInfo* pi, int32_t x, int32_t y) {
    SampleInfo* track = FindTrackAtPoint(pi, x, y);
    return track != nullptr ? FindObjectAtPointInTrack(pi, x, y, track) : nullptr;
}

bool GetObjectPixelSpan(ProjektInfo* pi, PlayListEntry* o, SampleInfo* track, int32_t* left, int32_t* bottom) {
    if (pi == nullptr || o == nullptr || track == nullptr) return false;
    ViewRect area{}, r{};
    TrackAreaOfView(&area, &track->si_ViewRecords[0].svr_Rect);
    if (!GetView(&r, &area, o, track, pi, 0)) return false;
    if (left != nullptr) *left = r.Left;
    if (bottom != nullptr) *bottom = r.Top + r.Height;
    return true;
}

void SelectObjectWithGroup(ProjektInfo* pi, PlayListEntry* o) {
    if (pi == nullptr || o == nullptr) return;
    SelectOne(o);
    if (o->ple_GroupNumber == 0) return;
    ForEachObject(pi, [&](SampleInfo*, int32_t, PlayListEntry* p) {
        if (p->ple_GroupNumber == o->ple_GroupNumber) SelectOne(p);
    });
}

int32_t SelectObjectsInTrackRange(ProjektInfo* pi, PlayListEntry* object, int32_t trackIndex) {
    if (pi == nullptr || object == nullptr) return 0;
    int32_t from = object->ple_StartZeit, to = object->ple_EndZeit, first = trackIndex, last = trackIndex;
    bool any = false;
    ForEachObject(pi, [&](SampleInfo*, int32_t i, PlayListEntry* o) {
        if ((o->ple_Flags & PLE_SELECTED) == 0) return;
        any = true;
        from = std::min(from, o->ple_StartZeit);
        to = std::max(to, o->ple_EndZeit);
        first = std::min(first, i);
        last = std::max(last, i);
    });
    if (!any) return 0;
    int32_t selected = 0;
    ForEachObject(pi, [&](SampleInfo*, int32_t i, PlayListEntry* o) {
        if (i < first || i > last || o->ple_EndZeit <= from || o->ple_StartZeit >= to) return;
        if ((o->ple_Flags & PLE_SELECTED) == 0) ++selected;
        SelectOne(o);
    });
    return selected;
}

int32_t SelectObjectsInLasso(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    const int32_t from = std::min(g_objectMouse.lassoStart, g_objectMouse.lassoNow);
    const int32_t to = std::max(g_objectMouse.lassoStart, g_objectMouse.lassoNow);
    const int32_t first = std::min(g_objectMouse.lassoFirstTrack, g_objectMouse.lassoTrackNow);
    const int32_t last = std::max(g_objectMouse.lassoFirstTrack, g_objectMouse.lassoTrackNow);
    if (first < 0 || from == to) return 0;
    std::vector<PlayListEntry*> hit;
    ForEachObject(pi, [&](SampleInfo*, int32_t i, PlayListEntry* o) {
        if (i >= first && i <= last && o->ple_EndZeit > from && o->ple_StartZeit < to) hit.push_back(o);
    });
    for (PlayListEntry* o : hit) SelectObjectWithGroup(pi, o);
    return static_cast<int32_t>(hit.size());
}

void SetFocusObject(ProjektInfo* pi, PlayListEntry* object, bool redraw) {
    if (pi == nullptr) return;
    ForEachObject(pi, [](SampleInfo*, int32_t, PlayListEntry* o) { o->ple_Flags3 &= ~kObjectFocus; });
    if (object == nullptr) return;
    object->ple_Flags3 |= kObjectFocus;
    if (redraw) object->ple_Flags |= kObjectChanged;
}

PlayListEntry* GetFocusObject(ProjektInfo* pi, int32_t* trackIndex) {
    if (trackIndex != nullptr) *trackIndex = -1;
    if (pi == nullptr) return nullptr;
    PlayListEntry* found = nullptr;
    ForEachObject(pi, [&](SampleInfo*, int32_t i, PlayListEntry* o) {
        if (found == nullptr && (o->ple_Flags3 & kObjectFocus) != 0) {
            found = o;
            if (trackIndex != nullptr) *trackIndex = i;
        }
    });
    return found;
}

int32_t RemoveZeroLengthTitleObjects(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    int32_t removed = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr;) {
            auto* next = ListNextAs(o);
            if (ObjectMatches(o, kMaterialTitle) && o->ple_EndZeit <= o->ple_StartZeit) {
                DeleteTrackObject(t, o);
                ++removed;
            }
            o = next;
        }
    }
    return removed;
}

void DeselectAfterDrag(ProjektInfo* pi, bool redrawSelection) {
    if (pi == nullptr) return;
    ForEachObject(pi, [&](SampleInfo*, int32_t, PlayListEntry* o) {
        if ((o->ple_Flags & kObjectHot) == 0) return;
        o->ple_Flags &= ~kObjectHot;
        if (redrawSelection) o->ple_Flags |= kObjectChanged;
    });
}

std::vector<PlayListEntry*> SelectedObjects(ProjektInfo* pi) {
    std::vector<PlayListEntry*> list;
    if (pi == nullptr) return list;
    ForEachObject(pi, [&](SampleInfo*, int32_t, PlayListEntry* o) {
        if ((o->ple_Flags & PLE_SELECTED) != 0) list.push_back(o);
    });
    return list;
}

bool DrawLasso(ProjektInfo* pi) {
    HDC dc = pi != nullptr ? FetchViewDC(pi, 0) : nullptr;
    if (dc == nullptr) {
        TraceLine("Kein pDc in DrawLasso\n");
        return false;
    }
    const RECT& r = g_objectMouse.lassoRect;
    HPEN pen = ::CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    const int oldMode = ::SetROP2(dc, R2_NOTXORPEN);
    // Every pixel of the outline once, so that a second drawing restores it.
    ::MoveToEx(dc, r.left, r.top, nullptr);
    ::LineTo(dc, r.right, r.top);
    ::LineTo(dc, r.right, r.bottom);
    ::LineTo(dc, r.left, r.bottom);
    ::LineTo(dc, r.left, r.top);
    ::SetROP2(dc, oldMode);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    ::GdiFlush();
    ReturnViewDC(pi, 0, dc);
    return true;
}

bool ObjectAreaButtonDown(HDC, ProjektInfo* pi, int32_t x, int32_t y, UINT keys, bool rightButton) {
    if (IsObjectMouseGestureActive()) ObjectAreaCancel(g_objectMouse.project);
    ResetState();
    if (!IsArrangement(pi)) return false;
    ClearTrackChangeMarks(pi);
    int32_t trackIndex = -1;
    ViewRect* rect = nullptr;
    SampleInfo* track = FindTrackAtPoint(pi, x, y, &trackIndex, &rect);
    if (track == nullptr) {
        MarkSelectionChangesForRedraw(pi);
        return false;
    }
    ViewRect area{};
    TrackAreaOfView(&area, rect);
    // The track's head is not the object area: its buttons are the view's.
    if (x < area.Left) return false;
    g_objectMouse.project = pi;
    g_objectMouse.press = POINT{x, y};
    g_objectMouse.pressKeys = keys;
    g_objectMouse.startTrack = trackIndex;
    g_objectMouse.anchor = PixelToSampleInView(x, &area, pi);
    g_objectMouse.viewStartAtPress = area.StartSample;

    // Ctrl and Alt: the view follows the pointer until the release.
    if (!rightButton && (keys & MK_CONTROL) != 0 && Held(VK_MENU) && !IsStoryboardViewMode(pi)) {
        g_objectMouse.altScroll = POINT{x, y};
        return true;
    }

    // The curve mode edits the objects' and tracks' envelope curves.
    if (IsMouseModeActive(kMouseModeCurve, pi) && !IsMouseModeActive(kMouseModeObjects, pi) && !rightButton) {
        if (CurveGestureDown(pi, x, y, keys)) return true;
        ResetState();
        return false;
    }

    if (IsMouseModeActive(kMouseModeScrub, pi) && !IsPlaying(pi, 0) && !rightButton) {
        g_objectMouse.scrubbing = true;
        StartRangePreview(pi, kScrubPreviewLength, g_objectMouse.anchor);
        return true;
    }

    PlayListEntry* object = nullptr;
    ObjectMouseEdit edit = ObjectMouseEdit::None;
    for (auto* o = LastObject(track); o != nullptr; o = PreviousObject(o)) {
        edit = HitTestObject(o, pi, track, rect, x, y);
        if (edit != ObjectMouseEdit::None) {
            object = o;
            break;
        }
    }
    const bool shift = (keys & MK_SHIFT) != 0, control = (keys & MK_CONTROL) != 0;
    if (object == nullptr) {
        BroadcastObjectEventHeldBy(pi, nullptr, kObjectEventGeometryChanged);
        if (rightButton) {
            // No object has the focus: the view shows the track's menu.
            SetFocusObject(pi, nullptr, false);
            ResetState();
            return false;
        }
        if (!control) DeselectAll(pi);
        MarkSelectionChangesForRedraw(pi);
        g_objectMouse.lassoState = 2;
        g_objectMouse.lassoStart = g_objectMouse.lassoNow = g_objectMouse.anchor;
        g_objectMouse.lassoFirstTrack = g_objectMouse.lassoTrackNow = trackIndex;
        g_objectMouse.lassoRect = RECT{x, y, x, y};
        g_objectMouse.lassoShown = DrawLasso(pi);
        return true;
    }

    SetFocusObject(pi, object, true);
    BroadcastObjectEventHeldBy(pi, object, kObjectEventGeometryChanged);
    g_objectMouse.pressedSelected = (object->ple_Flags & PLE_SELECTED) != 0;
    if (shift) SelectObjectsInTrackRange(pi, object, trackIndex);
    else if (!control && !g_objectMouse.pressedSelected) DeselectAll(pi);
    SelectObjectWithGroup(pi, object);
    MarkSelectionChangesForRedraw(pi);
    if (rightButton) {
        // The right button picks the object; the view shows its menu.
        ResetState();
        return true;
    }
    if (IsObjectButtonZone(edit)) {
        // A button opens what lies behind it; nothing is dragged.
        ResetState();
        static constexpr ObjectZone kZones[] = {ObjectZone::Effect, ObjectZone::Picture, ObjectZone::Properties,
                                                ObjectZone::Title};
        RunObjectZoneAction(pi, track, object,
                            kZones[static_cast<int>(edit) - static_cast<int>(ObjectMouseEdit::EffectZone)]);
        return true;
    }

    g_objectMouse.hot = object;
    g_objectMouse.reference = object;
    g_objectMouse.edit = PrepareDrag(pi, object, edit);
    if (IsMouseModeActive(kMouseModeIntelligent, pi))
        g_objectMouse.edit = PrepareIntelligentEdit(pi, object, trackIndex, g_objectMouse.edit);
    SetMoveStateFor(g_objectMouse.edit);
    const MovePreparation range = PrepareMove(pi);
    g_objectMouse.firstSelectedTrack = range.firstTrack;
    g_objectMouse.lastSelectedTrack = range.lastTrack;
    g_objectMouse.referenceStart = ReferenceOf(g_objectMouse.reference, g_objectMouse.edit);
    g_objectMouse.volumeAtPress = object->ple_Volume;
    if (g_objectMouse.edit == ObjectMouseEdit::Volume && ShowsPitchHandle(object)) {
        g_objectMouse.edit = ObjectMouseEdit::Pitch;
        GetPlayListEntryTSPSResParams(object, nullptr, &g_objectMouse.pitchAtPress);
        g_objectMouse.pitchAlgorithmAtPress = GetPlayListEntryTSPSResAlgorithm(object);
    }
    if (IsMouseModeActive(kMouseModeDeleteAtOnce, pi)) {
        // This mode deletes what the press selected, one undo step.
        ResetState();
        if (DeleteSelectedObjects(pi, kDeleteSelectedNoRedraw)) {
            UpdateProjektSize(pi, false, true, false);
            RedrawArrangement(pi, 0);
            MarkProjektChanged(pi);
            CreateUndoSnapshot(pi);
        }
        return true;
    }
    g_objectMouse.dragging = !IsMouseModeActive(kMouseModeDisarm, pi);
    if (IsMouseModeActive(kMouseModePreviewAudio, pi) && !IsPlaying(pi, 0)) {
        // The pressed object's span is heard until the release.
        g_objectMouse.previewing = true;
        StartRangePreview(pi, std::max(1, object->ple_EndZeit - object->ple_StartZeit), object->ple_StartZeit);
    }
    if (g_objectMouse.dragging) WatchHeldObjects(pi, object);
    return true;
}

bool ObjectAreaMouseMove(ProjektInfo* pi, int32_t x, int32_t y, UINT keys, UINT) {
    if (pi == nullptr || pi != g_objectMouse.project) return false;
    if (IsCurveGestureActive()) return CurveGestureMove(pi, x, y, keys);
    if (HeldObjects().Gone()) {
        LetGoOfFreedObjects(pi);
        return true;
    }
    if (IsObjectMouseGestureActive() && Held(VK_ESCAPE)) {
        ObjectAreaCancel(pi);
        return true;
    }
    if (g_objectMouse.altScroll.x >= 0) return AltScrollStep(pi, x, y);
    if (g_objectMouse.scrubbing) {
        SampleInfo* track = GetTrack(pi, std::max(0, g_objectMouse.startTrack));
        if (track == nullptr) return false;
        ViewRect area{};
        TrackAreaOfView(&area, &track->si_ViewRecords[0].svr_Rect);
        MoveRangePreview(pi, ClampedPixelToSampleInView(x, &area, pi));
        return true;
    }
    if (g_objectMouse.lassoState == 2) {
        if (g_objectMouse.lassoShown) DrawLasso(pi);
        g_objectMouse.lassoRect = LassoPixels(pi, x, y);
        int32_t index = -1;
        ViewRect* rect = nullptr;
        const int32_t yIn = std::clamp<int32_t>(y, g_objectMouse.lassoRect.top, g_objectMouse.lassoRect.bottom);
        if (FindTrackAtPoint(pi, std::clamp<int32_t>(x, g_objectMouse.lassoRect.left, g_objectMouse.lassoRect.right), yIn,
                             &index, &rect) != nullptr) {
            ViewRect area{};
            TrackAreaOfView(&area, rect);
            g_objectMouse.lassoNow = ClampedPixelToSampleInView(x, &area, pi);
            g_objectMouse.lassoTrackNow = index;
        }
        g_objectMouse.lassoShown = DrawLasso(pi);
        return true;
    }
    if (!g_objectMouse.dragging || g_objectMouse.hot == nullptr) return false;
    if (!g_objectMouse.dragStarted) {
        if (std::abs(x - g_objectMouse.press.x) <= kObjectDragStartPixels &&
            std::abs(y - g_objectMouse.press.y) <= kObjectDragStartPixels)
            return false;
        g_objectMouse.dragStarted = true;
        // Alt as the drag starts: the media moves inside the objects instead.
        if (g_objectMouse.edit == ObjectMouseEdit::Move && Held(VK_MENU)) {
            g_objectMouse.edit = ObjectMouseEdit::ContentDrag;
            SetMoveStateFor(g_objectMouse.edit);
        }
    }
    PlayListEntry* hot = g_objectMouse.hot;
    SampleInfo* startTrack = GetTrack(pi, g_objectMouse.startTrack);
    if (startTrack == nullptr) return false;
    ViewRect area{};
    if (!DragArea(pi, &area)) return false;
    if (g_objectMouse.edit == ObjectMouseEdit::Volume) return DragVolume(pi, startTrack, area, y);
    if (g_objectMouse.edit == ObjectMouseEdit::Pitch) return DragPitch(pi, startTrack, area, y);
    if (g_objectMouse.edit == ObjectMouseEdit::Move) FollowOtherMovie(pi, x, y);

    // The track delta: the track under the pointer less the start track,
    // held so that the selection stays on the tracks there are.
    int32_t wantTracks = g_objectMouse.appliedTracks;  // a content drag stays on its track
    if (g_objectMouse.edit == ObjectMouseEdit::Move && !IsStoryboardViewMode(pi) &&
        !IsMouseModeActive(kMouseModeNoTrackChange, pi)) {
        int32_t under = HitTestTrackIndex(pi, area.Left + 1, y);
        if (under >= 0) {
            wantTracks = under - g_objectMouse.startTrack;
            wantTracks = std::max(wantTracks, -g_objectMouse.firstSelectedTrack);
            wantTracks = std::min(wantTracks, pi->pi_SampleInfoCount - 1 - g_objectMouse.lastSelectedTrack);
        }
    }
    // The new reference position: the anchor moved by the dragged pixels, snapped unless Ctrl is held.
    const int32_t pixels = x - g_objectMouse.press.x;
    // A view scrolled under the drag (the auto-scroll past its edge) moves the objects with it.
    const int32_t scrolled = area.StartSample - g_objectMouse.viewStartAtPress;
    const int32_t samples =
        (pixels >= 0 ? PixelDistanceToSamples(&area, pixels) : -PixelDistanceToSamples(&area, -pixels)) + scrolled;
    int32_t position = g_objectMouse.referenceStart + samples;
    if ((keys & MK_CONTROL) == 0 && !Held(VK_CONTROL)) {
        const int32_t length = hot->ple_EndZeit - hot->ple_StartZeit;
        const bool whole = g_objectMouse.edit == ObjectMouseEdit::Move || g_objectMouse.edit == ObjectMouseEdit::ContentDrag;
        position = SnapDraggedObject(pi, startTrack, &area, position, whole ? hot->ple_HotOffset : 0,
                                     whole ? length : 0, SnapModeOf(g_objectMouse.edit));
    }
    position = std::max(0, position);
    // The step is what the pointer asks for in all less what the gesture moved so far.
    int32_t timeDelta = position - g_objectMouse.referenceStart - g_objectMouse.appliedTime;
    int32_t trackDelta = wantTracks - g_objectMouse.appliedTracks;
    if (timeDelta == 0 && trackDelta == 0) return false;
    const bool back = g_objectMouse.rippleBack;
    if (!g_ripple.empty() && timeDelta != 0) {
        // The edge moves only as far as the objects behind it can follow.
        int32_t none = 0, follow = back ? -timeDelta : timeDelta;
        MoveObjectsOf(pi, g_ripple, pi, &follow, &none, nullptr, nullptr, kMoveSelectedTrial);
        timeDelta = back ? -follow : follow;
    }
    if (timeDelta == 0 && trackDelta == 0) return false;
    if (!MoveObjects(pi, pi, &timeDelta, &trackDelta, g_objectMouse.reference, nullptr, 0, &g_dragSelection))
        return false;
    if (timeDelta == 0 && trackDelta == 0) return false;
    if (back && timeDelta != 0) {
        // The trimmed start goes back to its place, and all behind it with it.
        int32_t follow = -timeDelta, none = 0;
        MoveObjectsOf(pi, g_rippleBack, pi, &follow, &none, nullptr, nullptr, kMoveSelectedReal, &g_rippleScratch);
        MoveRippleMarkers(pi, follow);
        g_objectMouse.rippleApplied += follow;
    } else if (!g_ripple.empty() && timeDelta != 0) {
        int32_t follow = timeDelta, none = 0;
        MoveObjectsOf(pi, g_ripple, pi, &follow, &none, nullptr, nullptr, kMoveSelectedReal, &g_rippleScratch);
        g_objectMouse.rippleApplied += follow;
    }
    g_objectMouse.appliedTime += timeDelta;
    g_objectMouse.appliedTracks += trackDelta;
    g_objectMouse.moved = true;
    // The tracks the selection was on before this step and is on now.
    const int32_t before = g_objectMouse.appliedTracks - trackDelta;
    // The ripple's tracks too: what follows the edge is seen following it.
    RedrawTracks(pi, g_objectMouse.firstSelectedTrack + std::min(before, g_objectMouse.appliedTracks),
                 std::max(g_objectMouse.lastSelectedTrack + std::max(before, g_objectMouse.appliedTracks),
                          g_objectMouse.rippleApplied != 0 ? g_objectMouse.rippleLastTrack : -1));
    // The tracks drawn anew hold the cursor's old place: its kept picture is stale now.
    BigCursor().Discard();
    ShowFeedback(pi);
    return true;
}

bool ObjectAreaButtonUp(HWND view, ProjektInfo* pi, int32_t x, int32_t y, UINT keys) {
    if (IsCurveGestureActive() && pi != nullptr && pi == g_objectMouse.project) {
        CurveGestureUp(pi, x, y, keys);
        ResetState();
        return true;
    }
    if (pi == nullptr || pi != g_objectMouse.project || !IsObjectMouseGestureActive()) {
        // A release whose press we never saw (or one already ended) changes nothing.
        ResetState();
        return false;
    }
    if (HeldObjects().Gone()) {
        LetGoOfFreedObjects(pi);
        return true;
    }
    HideFeedback(pi);
    if (g_objectMouse.altScroll.x >= 0) {
        ResetState();
        return true;
    }
    if (g_objectMouse.scrubbing) {
        StopRangePreview(pi);
        ResetState();
        return true;
    }
    if (g_objectMouse.previewing) StopRangePreview(pi);
    if (g_objectMouse.lassoState == 2) {
        if (g_objectMouse.lassoShown) DrawLasso(pi);
        if ((keys & MK_CONTROL) == 0) {
            SelectObjectsInLasso(pi);
            MarkSelectionChangesForRedraw(pi);
            PlayListEntry* focus = FindObjectAtPoint(pi, x, y);
            if (focus == nullptr) {
                const std::vector<PlayListEntry*> selected = SelectedObjects(pi);
                if (!selected.empty()) focus = selected.front();
            }
            SetFocusObject(pi, focus, true);
        }
        ResetState();
        return true;
    }
    DeselectDragReference();
    PlayListEntry* hot = g_objectMouse.hot;
    const ObjectMouseEdit edit = g_objectMouse.edit;
    const bool moved = g_objectMouse.moved;
    bool removedByExplorer = false;
    if (g_objectMouse.moved) {
        // The ripple's markers follow no later move, nor does the undo step keep them following.
        ClearRippleMarkers(pi);
        DeselectAfterDrag(pi, true);
        bool removed = false;
        POINT screen{x, y}, other{};
        ::ClientToScreen(view, &screen);
        ProjektInfo* target = edit == ObjectMouseEdit::Move && !IsStoryboardViewMode(pi) && view != nullptr
                                  ? OtherMovieAt(pi, screen, &other)
                                  : nullptr;
        if (target != nullptr && DropIntoOtherMovie(pi, target, other)) {
            removed = true;
        } else if (edit == ObjectMouseEdit::Move && IsReleasedOverExplorer(pi, view, x, y)) {
            // The objects leave the arrangement only once the explorer holds them.
            if (SaveObjectsToExplorer(pi, SelectedObjects(pi), screen))
                removed = DeleteSelectedObjects(pi, kDeleteSelectedNoRedraw);
            else
                TraceLine("Arranger: the objects were not saved into the media explorer, so they stay\n");
        }
        removedByExplorer = removed;
        RemoveZeroLengthTitleObjects(pi);
        const int32_t sizeBefore = pi->pi_Size;
        UpdateProjektSize(pi, false, true, false);
        if (pi->pi_Size > sizeBefore || removed) RedrawArrangement(pi, 0);
        else RedrawTracks(pi, 0, pi->pi_SampleInfoCount - 1);
        MarkProjektChanged(pi);
        CreateUndoSnapshot(pi);
    } else if (hot != nullptr && g_objectMouse.pressedSelected) {
        // A click on a selected object: shift takes it out, no key keeps it alone.
        if ((keys & MK_SHIFT) != 0) {
            hot->ple_Flags = (hot->ple_Flags & ~PLE_SELECTED) | kObjectChanged;
        } else if ((keys & MK_CONTROL) == 0) {
            DeselectAll(pi);
            SelectObjectWithGroup(pi, hot);
        }
        DeselectAfterDrag(pi, false);
        MarkSelectionChangesForRedraw(pi);
    } else {
        DeselectAfterDrag(pi, false);
    }
    ResetState();
    if (hot != nullptr && !removedByExplorer) BroadcastObjectEventHeldBy(pi, hot, EndEventOf(edit, moved));
    return true;
}

void ObjectAreaCancel(ProjektInfo* pi) {
    if (IsCurveGestureActive()) CurveGestureCancel(pi);
    if (!IsObjectMouseGestureActive()) {
        ResetState();
        return;
    }
    ProjektInfo* project = g_objectMouse.project;
    if (pi == nullptr) pi = project;
    if (pi != nullptr && pi == project && HeldObjects().Gone()) {
        LetGoOfFreedObjects(pi);
        return;
    }
    if (pi != nullptr && pi == project) {
        HideFeedback(pi);
        if (g_objectMouse.scrubbing || g_objectMouse.previewing) StopRangePreview(pi);
        if (g_objectMouse.lassoState == 2 && g_objectMouse.lassoShown) DrawLasso(pi);
        if (g_objectMouse.edit == ObjectMouseEdit::Volume && g_objectMouse.moved && g_objectMouse.hot != nullptr) {
            g_objectMouse.hot->ple_Volume = g_objectMouse.volumeAtPress;
            g_objectMouse.hot->ple_Flags |= kObjectChanged;
            RedrawTracks(pi, g_objectMouse.startTrack, g_objectMouse.startTrack);
        }
        if (g_objectMouse.edit == ObjectMouseEdit::Pitch && g_objectMouse.moved && g_objectMouse.hot != nullptr) {
            RestorePitch(pi, g_objectMouse.hot);
            RedrawTracks(pi, g_objectMouse.startTrack, g_objectMouse.startTrack);
        }
        if (g_objectMouse.moved && (g_objectMouse.appliedTime != 0 || g_objectMouse.appliedTracks != 0)) {
            // A start trim's ripple goes back first, so that the start is
            // where the trim put it when the trim is undone.
            if (g_objectMouse.rippleBack && g_objectMouse.rippleApplied != 0) {
                int32_t back = -g_objectMouse.rippleApplied, none = 0;
                MoveObjectsOf(pi, g_rippleBack, pi, &back, &none, nullptr, nullptr, kMoveSelectedReal,
                              &g_rippleScratch);
                MoveRippleMarkers(pi, back);
            }
            // Back where the gesture found them; the move engine keeps the move state of the edit.
            int32_t time = -g_objectMouse.appliedTime, tracks = -g_objectMouse.appliedTracks;
            MoveObjects(pi, pi, &time, &tracks, g_objectMouse.reference, nullptr, 0);
            if (time != -g_objectMouse.appliedTime || tracks != -g_objectMouse.appliedTracks)
                TraceLine("Arranger: a cancelled drag went back by %d samples and %d tracks of %d and %d\n", time,
                          tracks, -g_objectMouse.appliedTime, -g_objectMouse.appliedTracks);
            if (!g_objectMouse.rippleBack && !g_ripple.empty() && g_objectMouse.rippleApplied != 0) {
                int32_t back = -g_objectMouse.rippleApplied, none = 0;
                MoveObjectsOf(pi, g_ripple, pi, &back, &none, nullptr, nullptr, kMoveSelectedReal, &g_rippleScratch);
            }
            RedrawTracks(pi, 0, pi->pi_SampleInfoCount - 1);
        }
        DeselectDragReference();
        DeselectAfterDrag(pi, false);
    }
    ResetState();
}

void ReleaseObjectMouseFeedback() {
    BigCursor().Free();
    OtherMovieCursor().Free();
    g_otherFrame = OtherMovieDropFrame{};
    ForgetObjectBorderMarks();
    DestroyObjectMoveTooltip();
}

OtherMovieDropFrame CurrentOtherMovieDropFrame() { return g_otherFrame; }

double StretchRestTempo(ProjektInfo* pi, const PlayListEntry* o) {
    // An audio object whose media knows its detected tempo plays at the
    // arrangement's tempo; anything else at its own.
    const ProjektInfo* media = o->ple_Projekt;
    if (!ObjectMatches(o, ::kMaterialAudio) || media == nullptr || !IsTempoInfoBPMValid(media, 2) || pi->pi_BPM <= 0)
        return 1.0;
    return pi->pi_BPM / GetTempoInfoBPM(media, 2);
}

bool ResetObjectStretch(ProjektInfo* pi, SampleInfo* track, PlayListEntry* o, bool redraw) {
    if (pi == nullptr || o == nullptr) return false;
    double tempo = 1.0, pitch = 0.0;
    GetPlayListEntryTSPSResParams(o, &tempo, &pitch);
    const double rest = StretchRestTempo(pi, o);
    if (std::abs(tempo - rest) < 1e-9) return false;
    // The tempo alone: the pitch the object has stays.
    SetPlayListEntryTSPSResParams(o, rest, pitch, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x5, pi);
    ApplyObjectStretch(pi, o, 0);
    o->ple_Flags |= kObjectChanged;
    UpdateProjektSize(pi, false, true, false);
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
    if (redraw && track != nullptr) RedrawTrack(pi, track);
    return true;
}

bool ObjectAreaDoubleClick(ProjektInfo* pi, int32_t x, int32_t y, UINT) {
    if (IsMouseModeActive(kMouseModeCurve, pi) && CurveDoubleClick(pi, x, y)) return true;
    SampleInfo* track = nullptr;
    ViewRect* rect = nullptr;
    if (pi == nullptr || (track = FindTrackAtPoint(pi, x, y, nullptr, &rect)) == nullptr) return false;
    PlayListEntry* o = FindObjectAtPointInTrack(pi, x, y, track);
    if (o == nullptr) return false;
    ViewRect area{};
    TrackAreaOfView(&area, rect);
    ObjectHandles handles;
    ComputeObjectHandles(&handles, o, area, track, pi);
    // A handle's value back to its rest: one undo step, none when it was there.
    auto reset = [&](int32_t* value, int32_t rest) {
        if (*value == rest) return false;
        *value = rest;
        o->ple_Flags |= kObjectChanged;
        RedrawTrack(pi, track);
        MarkProjektChanged(pi);
        CreateUndoSnapshot(pi);
        return true;
    };
    const ObjectMouseEdit zone = HitTestObject(o, pi, track, rect, x, y);
    switch (zone) {
        case ObjectMouseEdit::Volume: return reset(&o->ple_Volume, kUnityVolume);
        case ObjectMouseEdit::StartOffset: return reset(&o->ple_StartOffset, 0);
        case ObjectMouseEdit::EndOffset: return reset(&o->ple_EndOffset, 0);
        case ObjectMouseEdit::TrimStart:
        case ObjectMouseEdit::TrimEnd:
        case ObjectMouseEdit::RollStart:
        case ObjectMouseEdit::RollEnd: {
            // The stretching mode's edges stretch: a double click there takes the stretch off.
            if (IsMouseModeActive(kMouseModeStretching, pi) && IsObjectTimeStretched(o))
                return ResetObjectStretch(pi, track, o, true);
            // On a cut (the roll zone of an edge a neighbour touches) the trim window opens on it.
            PlayListEntry* cut = nullptr;
            if (zone == ObjectMouseEdit::RollStart && HasTouchingNeighbour(pi, o, true)) cut = o;
            if (zone == ObjectMouseEdit::RollEnd && HasTouchingNeighbour(pi, o, false))
                for (auto* n = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); n != nullptr && cut == nullptr;
                     n = ListNextAs(n))
                    if (n != o && std::abs(n->ple_StartZeit - o->ple_EndZeit) <= 2) cut = n;
            if (cut != nullptr) {
                if (::GetCapture() != nullptr) ::ReleaseCapture();
                constexpr UINT kCutTrimmer = 33402;
                if (ObjectCommandServices().OpenTrimmer(pi, cut, kCutTrimmer) != ObjectToolAnswer::kNotAvailable)
                    return true;
            }
            break;
        }
        default: break;
    }
    if (handles.Has(kHandleVolume) && PointInRectInclusive(handles.r[kHandleVolume], x, y))
        return reset(&o->ple_Volume, kUnityVolume);
    return OpenObjectEditor(pi, o);
}
