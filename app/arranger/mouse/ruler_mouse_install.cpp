/*
 * Puts the ruler's, range's and scroll bars' mouse handling behind the seams the views call.
 * RulerActions hands each seam call to a free function, unpacking the point on the way; the drag
 * state lives behind those functions, so the object itself holds nothing. Installing keeps the
 * handler it finds and adds the table of ruler answers. Uninstalling clears the answers, puts that
 * handler back and drops a drag or bar press still running. Repeated calls of either do nothing.
 */
#include "app/arranger/mouse/ruler_mouse_install.h"

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/editing/range_preview.h"
#include "app/arranger/editing/scroll_view_to_position.h"
#include "app/arranger/mouse/ruler_mouse_actions.h"
#include "app/arranger/mouse/ruler_strip.h"
#include "app/arranger/mouse/scroll_bar_mouse_actions.h"
#include "app/arranger/views/arranger_view_services.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"

namespace {

class RulerActions final : public IRulerMouseActions {
public:
    // The view's right click comes as a press and release without the left
    // button: a synthetic click, which sets the range's end instead of the play cursor.
    void ButtonDown(HDC dc, ProjektInfo* pi, POINT point, UINT keys) override {
        const bool synthetic = (keys & MK_LBUTTON) == 0;
        RulerButtonDown(dc, pi, point.x, point.y, keys, synthetic);
    }
    void MouseMove(ProjektInfo* pi, POINT point, bool shift, UINT keys, int, int) override {
        RulerMouseMove(pi, point.x, point.y, shift, keys);
    }
    void ButtonUp(HDC dc, ProjektInfo* pi, POINT point, UINT keys, DWORD msSincePress) override {
        // A release without a measured press (the view's own click) counts as synthetic.
        const int32_t ms = msSincePress > 0x7FFFFFFF ? -1 : static_cast<int32_t>(msSincePress);
        RulerButtonUp(dc, pi, point.x, point.y, keys, ms);
    }
    void DoubleClick(ProjektInfo* pi, POINT point, UINT keys) override { ViewDoubleClick(pi, point.x, point.y, keys); }
    void CaptureLost(ProjektInfo* pi) override { CancelRulerAction(pi); }
    bool RightButtonDown(HDC dc, ProjektInfo* pi, POINT point, UINT keys) override {
        return ViewRightButtonDown(dc, pi, point.x, point.y, keys);
    }
    bool DragActive() override { return MouseDrag().active; }
    // The leading :: is needed: without it the method would call itself without end.
    void AutoScrollDrag() override { ::AutoScrollDrag(); }
};

// The seam's anchors (0 left, 1 right, 2 centre) in the view's own terms.
void ScrollCurrentViewToPosition(ProjektInfo* pi, int32_t position, int anchor) {
    SampleViewRecord* record = pi != nullptr ? GetCurrentViewTrackRecord(pi) : nullptr;
    if (record == nullptr) return;
    // An anchor other than 1 or 2 counts as left.
    const int at = anchor == 1 ? kViewAnchorAtRight : anchor == 2 ? kViewAnchorAtMiddle : kViewAnchorAtLeft;
    ScrollViewToPosition(pi, &record->svr_Rect, position, at, 0);
}

RulerActions g_rulerActions;
IRulerMouseActions* g_previousRuler = nullptr;
bool g_rulerInstalled = false;

}  // namespace

void InstallRulerMouseActions() {
    // A second install would store g_rulerActions as its own predecessor, and uninstalling could
    // no longer bring the earlier handler back.
    if (g_rulerInstalled) return;
    g_previousRuler = RulerMouseActions();
    SetRulerMouseActions(&g_rulerActions);
    const ArrangerRulerAnswers answers{&RulerRowAtInActiveView, &RulerRowOfMarker, &HitMarkerLabelInActiveView,
                                       &ScrollCurrentViewToPosition, &ScrollActiveViewForCursor,
                                       &IsRangePreviewPlaying};
    SetArrangerRulerAnswers(&answers);
    g_rulerInstalled = true;
}

void UninstallRulerMouseActions() {
    if (!g_rulerInstalled) return;
    SetArrangerRulerAnswers(nullptr);
    SetRulerMouseActions(g_previousRuler);
    ResetRulerDrag();
    // No redraw: the project whose bar or button is held may already be gone.
    CancelScrollBarPress(false);
    g_rulerInstalled = false;
}
