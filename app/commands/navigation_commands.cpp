/*
 * Document commands turn into calls on the view, mouse, transport and arranger services, mostly
 * for the project in the command context and in a few cases for the project of the main preview
 * window. Plain scrolls and zooms forward directly, while the step and range commands look their
 * arguments up by command id in two constant tables, so one handler serves many ids. The frame
 * zooms share a calculation based on the width of a ruler label, and rewind and fast forward share
 * a wrapper that halts playback around the move. The update functions at the end decide what is
 * enabled or checked, or pass the question on.
 */
#include "app/commands/navigation_commands.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/arranger_view_services.h"
#include "app/arranger/view_zoom.h"
#include "app/commands/command_availability.h"
#include "app/frame/current_project.h"
#include "app/preview/transport_services.h"
#include "app/views/project_view.h"
#include "app/views/view_refresh.h"
#include "app/views/view_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/placement/target_track.h"
#include "model/records/sample_memory_playback.h"

namespace {

constexpr UINT kFirstJumpMarkerCommand = 33092;
constexpr UINT kPlayRangeCommand = 52373;
constexpr UINT kRecordingSelectionCommand = 52375;
constexpr int kExplorerPageOperation = 15;
// The preview's states: the bit of the play-wave, pending, paused smart
// preview and show states, in which the main frame's transport entries
// belong to the preview; the range playback; the states in which a running
// playback or preview is told that its project changed.
constexpr uint32_t kPreviewOwnsTransport = 0x100000;
// Compared with the whole state, not tested as a bit: 0x40001 and 0x40002 contain it, but do not
// set the check mark by themselves.
constexpr uint32_t kPreviewPlaysRange = 0x40000;
constexpr uint32_t kPlayingStates[] = {0x40001, 0x40002, 0x110001, 0x110002, 0x110003};
// The frame zoom's ruler label of the first video or picture object: nine of its lengths.
constexpr double kFirstObjectLengths = 9.0;

// Null when there is no project or no current view record, so callers test the result before using
// it. The pointer leads into the record itself and is no copy.
ViewRect* ActiveRect(ProjektInfo* pi) {
    SampleViewRecord* record = pi != nullptr ? GetCurrentViewTrackRecord(pi) : nullptr;
    return record != nullptr ? &record->svr_Rect : nullptr;
}

// Frame zoom: N frames per ruler label.
void ZoomToFrames(ProjektInfo* pi, double frames) {
    ViewRect* rect = ActiveRect(pi);
    if (rect == nullptr || pi->pi_FrameRate <= 0.0 || frames <= 0.0) return;
    // The target is that one ruler label spans the given number of frames. At 25 frames per
    // second, 5 frames last 200 ms; with a view 1000 pixels wide and a label 50 wide, 20 labels
    // fit, and the view is set to 20 * 200 - 1 = 3999 ms, or 3.999 seconds.
    const double ms = 1000.0 / pi->pi_FrameRate * frames;
    const int32_t half = (rect->EndSample - rect->StartSample) / 2;
    int32_t centre = rect->StartSample + half;
    const int32_t start = pi->pi_RangeInfo.ri_Left;
    // With the range start in view, the label is measured half a view after it instead of at the
    // view's right end. The end itself is outside the test, as the interval is half open.
    if (start >= rect->StartSample && start < rect->EndSample) centre = start;
    IArrangerViewServices& views = ArrangerViewServices();
    const std::string label = views.FormatPositionText(pi, centre + half);
    if (label.empty()) return;
    // The extra digit makes the measured label wider than the text, which leaves a gap between
    // neighbouring labels.
    const int32_t width = views.RulerLabelWidth(pi, label + "0");
    // The label width is the divisor below, so a zero or negative width must end the zoom here.
    if (width <= 0 || rect->Width <= 0) return;
    const double durationMs = ms * (static_cast<double>(rect->Width) / width) - 1.0;
    views.SetViewWidthSeconds(pi, durationMs * 0.001, 0);
}

// The product is cut to whole frames: 29.97 frames per second give 29 for one second and 299 for
// ten. Without a project the result is 0, which the frame zoom rejects, so callers need no check
// of their own.
int32_t FrameCount(const ProjektInfo* pi, double perSecond) {
    return pi != nullptr ? static_cast<int32_t>(pi->pi_FrameRate * perSecond) : 0;
}

// The project's markers beyond the range ends and the play cursor.
bool HasMarkers(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    for (auto* mle = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); mle != nullptr; mle = ListNextAs(mle)) {
        // One marker of another kind is enough, so the walk ends at the first hit.
        if (mle->mle_Kind != MARKER_START && mle->mle_Kind != MARKER_END && mle->mle_Kind != MARKER_PLAY) return true;
    }
    return false;
}

// One row per step command. The two marker kinds matter to the marker mode and are 0 in the rows
// of the other modes; a second kind of 0 leaves a single kind to step through.
struct Step {
    UINT id;
    int mode;
    int direction;
    int32_t kind1;
    int32_t kind2;
    bool previewProject;  // the project of the main preview window, not the document's
};
constexpr Step kSteps[] = {
    {34649, kStepPage, kStepRight, 0, 0, false},
    {34650, kStepPage, kStepLeft, 0, 0, false},
    {34651, kStepSnapUnit, kStepRight, 0, 0, false},
    {34652, kStepSnapUnit, kStepLeft, 0, 0, false},
    {33075, kStepObjectEdge, kStepRight, 0, 0, false},
    {33074, kStepObjectEdge, kStepLeft, 0, 0, false},
    {34653, kStepMarker, kStepRight, MARKER_CHAPTER, 0, false},
    {34654, kStepMarker, kStepLeft, MARKER_CHAPTER, 0, false},
    {34657, kStepMarker, kStepRight, MARKER_COMM_START, MARKER_COMM_END, false},
    {34658, kStepMarker, kStepLeft, MARKER_COMM_START, MARKER_COMM_END, false},
    {34659, kStepMarker, kStepRight, MARKER_POSITION, 0, false},
    {34660, kStepMarker, kStepLeft, MARKER_POSITION, 0, false},
    {34655, kStepMarker, kStepRight, MARKER_SCENE, 0, true},
    {34656, kStepMarker, kStepLeft, MARKER_SCENE, 0, true},
    {33077, kStepMarker, kStepRight, kMarkerKindAnyButGeneral, 0, true},
    {33076, kStepMarker, kStepLeft, kMarkerKindAnyButGeneral, 0, true},
};

// One row per range command. The amount is nonzero just in the rows of type 0, where its sign
// gives the direction; the other types carry 0.
struct RangeMove {
    UINT id;
    bool extend;  // the end moves (clamped at the project length); else the range (clamped at 0)
    int type;
    int32_t amount;
};
constexpr RangeMove kRangeMoves[] = {
    {32970, false, 5, 0}, {32971, true, 5, 0},   {32973, false, 6, 0},  {32974, true, 6, 0},
    {32972, true, 7, 0},  {32975, false, 0, -1}, {32976, true, 0, 1},   {33112, false, 0, -20},
    {33113, true, 0, 20}, {33090, false, 3, 0},  {33091, true, 3, 0},
};

// Linear search by the id member that both row types have; the table length is deduced from the
// array. The result points into the constant table and stays valid, or is null for an id without a
// row, which callers must test.
template <class Row, size_t N>
const Row* RowOf(const Row (&rows)[N], UINT id) {
    const auto* row = std::find_if(std::begin(rows), std::end(rows), [id](const Row& r) { return r.id == id; });
    return row != std::end(rows) ? row : nullptr;
}

// Negative percentages go left and positive ones right; 100 is a full page.
void Scroll(DocumentCommandContext& context, int percent) {
    if (context.project != nullptr) ArrangerViewServices().ScrollViewByPercent(context.project, percent);
}

// The move is a pointer to a member of the transport services, so both directions share the same
// order: cancel a pending restart, stop, move, arm the restart. Without a view there is no timer
// to handle, and the move is called at once, even with a null project.
void Transport(DocumentCommandContext& context, void (ITransportServices::*move)(ProjektInfo*)) {
    ProjektInfo* pi = context.project;
    ITransportServices& transport = TransportServices();
    CWem4View* view = pi != nullptr ? GetProjectView(pi) : nullptr;
    if (view == nullptr) {
        (transport.*move)(pi);
        return;
    }
    // A restart still pending from an earlier press is cancelled first, so that it cannot start
    // playback in the middle of this move.
    view->KillTimer(kTimerRestartPlayback);
    // Read before the stop, because afterwards the answer would be lost. It is asked with a null
    // project, not with the document's one, and is handed to the restart at the end even when it
    // is false.
    const bool stopped = IsPlaying(nullptr, 0);
    if (stopped) ProjectViewServices().StopPlaybackForEdit(pi, 0);
    (transport.*move)(pi);
    view->ArmPlaybackRestart(stopped);
}

}  // namespace

void ScrollToProjectStartCommand(DocumentCommandContext& context) {
    if (context.project != nullptr) ArrangerViewServices().ScrollViewToPosition(context.project, 0, kScrollAnchorLeft);
}
void ScrollPageLeftCommand(DocumentCommandContext& context) { Scroll(context, -100); }
void ScrollHalfPageLeftCommand(DocumentCommandContext& context) { Scroll(context, -50); }
void ScrollHalfPageRightCommand(DocumentCommandContext& context) { Scroll(context, 50); }
void ScrollPageRightCommand(DocumentCommandContext& context) { Scroll(context, 100); }
void ScrollToProjectEndCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi != nullptr) ArrangerViewServices().ScrollViewToPosition(pi, pi->pi_Size, kScrollAnchorRight);
}

void ZoomOneSamplePerPixelCommand(DocumentCommandContext& context) { ZoomOneSamplePerPixel(context.project); }
void ZoomInCommand(DocumentCommandContext& context) { ZoomInView(context.project, true); }
void ZoomOutCommand(DocumentCommandContext& context) { ZoomOutView(context.project, true); }

// A reversed range, with its left end beyond its right, is treated like an empty one and just
// scrolled to its left end.
void ZoomToRangeCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr) return;
    // An empty range is only centred.
    if (pi->pi_RangeInfo.ri_Left >= pi->pi_RangeInfo.ri_Right)
        ArrangerViewServices().ScrollViewToPosition(pi, pi->pi_RangeInfo.ri_Left, kScrollAnchorMiddle);
    else
        ZoomViewToRange(pi, true);
}

void ZoomToProjectCommand(DocumentCommandContext& context) { ZoomViewToProject(context.project, true); }
void ZoomToContentCommand(DocumentCommandContext& context) { ZoomViewToContent(context.project, true); }

void ZoomToFirstVisualObjectCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    const PlayListEntry* ple = pi != nullptr ? FindFirstVideoOrPictureObject(pi) : nullptr;
    if (ple == nullptr || pi->pi_Periods <= 0) return;
    // The periods are the units per second and the divisor, hence the check above. An object 96000
    // units long at 48000 periods lasts 2 seconds, and the whole view becomes 18 seconds wide.
    const double seconds = static_cast<double>(ple->ple_EndZeit - ple->ple_StartZeit) / pi->pi_Periods;
    ArrangerViewServices().SetViewWidthSeconds(pi, seconds * kFirstObjectLengths, 0);
}

void ZoomOneFrameCommand(DocumentCommandContext& context) { ZoomToFrames(context.project, 1); }
void ZoomFiveFramesCommand(DocumentCommandContext& context) { ZoomToFrames(context.project, 5); }
void ZoomOneSecondCommand(DocumentCommandContext& context) {
    ZoomToFrames(context.project, FrameCount(context.project, 1));
}
void ZoomTenSecondsCommand(DocumentCommandContext& context) {
    ZoomToFrames(context.project, FrameCount(context.project, 10));
}
void ZoomOneMinuteCommand(DocumentCommandContext& context) {
    ZoomToFrames(context.project, FrameCount(context.project, 60));
}
void ZoomTenMinutesCommand(DocumentCommandContext& context) {
    ZoomToFrames(context.project, FrameCount(context.project, 600));
}

void ZoomStepCommand(DocumentCommandContext& context, UINT id) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr) return;
    switch (id) {
        case 34596:
        case 34597: {
            const bool in = id == 34596;
            // The draw-mode window gets the first chance; when it reports that it handled the
            // zoom, the arranger view keeps its width.
            if (ArrangerViewServices().DrawModeWindowZoom(pi, in)) return;
            if (in)
                ZoomInView(pi, true);
            else
                ZoomOutView(pi, true);
            return;
        }
        case 34598: ArrangerMouseServices().ZoomTracksIn(pi); return;
        case 34599: ArrangerMouseServices().ZoomTracksOut(pi); return;
        default: return;
    }
}

void ScrollTracksCommand(DocumentCommandContext& context, UINT id) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr) return;
    // Just the one id is tested, so whatever else is routed here scrolls down.
    if (id == 34732)
        ArrangerMouseServices().ScrollTracksUp(pi, 1, 0);
    else
        ArrangerMouseServices().ScrollTracksDown(pi, 1, 0);
}

void StepCommand(DocumentCommandContext& context) {
    const Step* step = RowOf(kSteps, context.id);
    if (step == nullptr) return;
    // The table row, not the caller, decides whose view moves: scene steps and the two general
    // marker steps act on the preview's project, which may differ from the document's.
    ProjektInfo* pi = step->previewProject ? GetMainPreviewProject() : context.project;
    if (pi == nullptr) return;
    // In a storyboard an object edge is a snap unit.
    const int mode = step->mode == kStepObjectEdge && IsSlotDrawMode(pi) ? kStepSnapUnit : step->mode;
    ArrangerViewServices().ScrollViewByStep(pi, mode, step->direction, step->kind1, step->kind2);
}

void ScrollToRangeStartCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi != nullptr) ArrangerViewServices().ScrollViewToPosition(pi, pi->pi_RangeInfo.ri_Left, kScrollAnchorMiddle);
}
void ScrollToRangeEndCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi != nullptr) ArrangerViewServices().ScrollViewToPosition(pi, pi->pi_RangeInfo.ri_Right, kScrollAnchorMiddle);
}

// Works on the main preview's project and ignores the command context. The markers are drawn after
// the cursor has moved, so that they show its new place.
void PreviewToContentEndCommand(DocumentCommandContext&) {
    ProjektInfo* pi = GetMainPreviewProject();
    if (pi == nullptr) return;
    MovePlayCursorToEnd(pi);
    ArrangerServices().DrawMarkers(pi);
}

void PlayCursorToContentEndCommand(DocumentCommandContext& context) {
    // A result of 1 uses up the command: the cursor then stays where it is.
    if (LeaveContextHelpMode() == 1) return;
    if (context.project != nullptr) MovePlayCursorToEnd(context.project);
}

void TransportToStartCommand(DocumentCommandContext&) { TransportServices().TransportToStart(GetMainPreviewProject()); }
void FastForwardCommand(DocumentCommandContext& context) {
    Transport(context, &ITransportServices::TransportFastForward);
}
void RewindCommand(DocumentCommandContext& context) { Transport(context, &ITransportServices::TransportRewind); }

void RangeMoveCommand(DocumentCommandContext& context) {
    const RangeMove* move = RowOf(kRangeMoves, context.id);
    ProjektInfo* pi = context.project;
    if (move == nullptr || pi == nullptr) return;
    if (move->extend)
        ExtendRangeSelection(pi, move->type, move->amount);
    else
        OffsetRangeSelection(pi, move->type, move->amount);
}

void SetJumpMarkerCommand(DocumentCommandContext& context, UINT id) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr || id < kFirstJumpMarkerCommand) return;
    // Id 33092 gives marker 1 and 33101 gives marker 10. The lower bound tested above keeps the
    // unsigned subtraction from wrapping to a huge number.
    SetPositionMarker(pi, static_cast<int32_t>(id - kFirstJumpMarkerCommand + 1), IsPlaying(pi, 0));
}

void PlayingProjectChangedCommand(DocumentCommandContext& context) {
    const uint32_t state = TransportServices().PreviewState();
    const bool playing =
        std::find(std::begin(kPlayingStates), std::end(kPlayingStates), state) != std::end(kPlayingStates);
    // The state must equal one of the listed values; sharing bits with one is not enough. A
    // playing state without a project also takes the other branch and runs the explorer operation.
    if (context.project != nullptr && playing)
        ArrangerServices().MarkPlayingProjectChanged(context.project);
    else
        ArrangerViewServices().ExplorerRunCommand(kExplorerPageOperation);
}

void UpdatePreviousMarker(DocumentCommandContext& context, CCmdUI& ui) {
    EnableIfComputedStates(ui, HasMarkers(context.project));
}

void UpdateNextMarker(DocumentCommandContext& context, CCmdUI& ui) {
    // While the main preview window shows another project, that project's document answers.
    ProjektInfo* shown = GetMainPreviewProject();
    if (shown != nullptr && shown != context.project) {
        // Leaves the item untouched and lets the routing go on to the next handler. With no
        // preview project, the document answers for itself below.
        ui.m_bContinueRouting = TRUE;
        return;
    }
    EnableIfComputedStates(ui, HasMarkers(context.project));
}

void UpdateMarkerStep(DocumentCommandContext& context, CCmdUI& ui) {
    EnableOutsideStoryboard(&ui, context.project, context.id);
}

void UpdateZoomFiveFrames(DocumentCommandContext& context, CCmdUI& ui) {
    // At exactly 10 frames per second the entry is already disabled.
    ui.Enable(context.project != nullptr && context.project->pi_FrameRate > 10.0);
}

void UpdateTransport(DocumentCommandContext& context, CCmdUI& ui) {
    ITransportServices& transport = TransportServices();
    const uint32_t state = transport.PreviewState();
    if ((state & kPreviewOwnsTransport) != 0) {
        // The recording selection is the one entry answered here while the preview owns the
        // transport; the others are routed onward.
        if (context.id == kRecordingSelectionCommand)
            ui.Enable(TRUE);
        else
            ui.m_bContinueRouting = TRUE;
        return;
    }
    ui.Enable(TRUE);
    if (context.id == kPlayRangeCommand) {
        // Either condition is enough for the check mark. This update also changes state: once the
        // mark is set, it clears the one-shot range flag.
        ui.SetCheck(state == kPreviewPlaysRange || transport.PlayRangeMode() == 2 ? 1 : 0);
        transport.ClearOneShotRangeFlag();
    }
}
