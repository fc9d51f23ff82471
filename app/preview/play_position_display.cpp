#include "app/preview/play_position_display.h"

#include "app/preview/transport_commands.h"
#include "core/events/program_events.h"
#include "engine/audio/play/play_display.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/play_cursor.h"
#include "model/records/sample_memory_playback.h"
#include "platform/ui/input_state.h"

namespace {

// The project whose playing line is drawn, and where.
ProjektInfo* g_project = nullptr;
int32_t g_drawnAt = -1;

// The cursor event names the first frame of a buffer; the sound heard is
// on from there by what the device played since.
void DrawCursorOfPlayback(ProjektInfo*, int32_t) { FollowPlayingPosition(); }

// While the view follows the cursor (and the mouse is not held), the current
// view scrolls when the position leaves it, and pages on from three quarters
// unless the whole play range is in sight.
void FollowWithView(IArrangerServices& ui, ProjektInfo* pi, int32_t position) {
    int32_t start = 0, end = 0;
    if (!ui.ViewFollowsCursor() || !ui.GetCurrentViewRange(pi, &start, &end)) return;
    const PlayUnit& pu = PlayUnits()[0];
    const bool rangeInView = pu.pu_Project == pi && pu.pu_LoopStart >= start && pu.pu_LoopEnd <= end;
    const int64_t to = FollowCursorViewStart(start, end, position, GetPlayStartPosition(pi),
                                             ::GetAsyncKeyState(VK_LBUTTON) < 0, true, rangeInView);
    if (to >= 0 && to != start) ui.ScrollViewToPosition(pi, static_cast<int32_t>(to), 0);
}

}  // namespace

void ShowPlayingPosition(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr || position < 0) return;
    // Another project's line (a playback that followed another) goes first.
    if (g_project != nullptr && g_project != pi) ShowStoppedPosition();
    IArrangerServices& ui = ArrangerServices();
    FollowWithView(ui, pi, position);
    ui.RedrawPlayCursor(pi, position, g_project == pi ? g_drawnAt : -1);
    g_project = pi;
    g_drawnAt = position;
    NotifyPlayPositionChanged(pi, position, false);
    BroadcastProjectEvent(pi, nullptr, kPositionEventRedraw, position);
}

void FollowPlayingPosition() {
    ProjektInfo* pi = GetPlayingProject();
    const int32_t heard = GetAudiblePlayPosition();
    if (pi == nullptr || heard < 0 || (pi == g_project && heard == g_drawnAt)) return;
    ShowPlayingPosition(pi, heard);
}

void ShowStoppedPosition() {
    ProjektInfo* pi = g_project;
    const int32_t drawnAt = g_drawnAt;
    g_project = nullptr;
    g_drawnAt = -1;
    if (pi == nullptr || !IsLoadedProjekt(pi)) return;
    const int32_t stoppedAt = GetPlayCursorPosition(pi);
    ArrangerServices().RedrawPlayCursor(pi, stoppedAt, drawnAt);
    NotifyPlayPositionChanged(pi, stoppedAt, false);
}

int32_t ShownPlayingPosition() { return g_drawnAt; }

void InstallPlayPositionDisplay() {
    PlayDisplayHooks hooks;
    hooks.drawCursor = &DrawCursorOfPlayback;
    SetPlayDisplayHooks(hooks);
}

void UninstallPlayPositionDisplay() {
    SetPlayDisplayHooks({});
    g_project = nullptr;
    g_drawnAt = -1;
}
