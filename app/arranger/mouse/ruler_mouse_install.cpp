#include "app/arranger/mouse/ruler_mouse_install.h"

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/mouse/ruler_mouse_actions.h"
#include "app/arranger/mouse/ruler_strip.h"
#include "app/arranger/mouse/scroll_bar_mouse_actions.h"
#include "app/arranger/views/arranger_view_services.h"

namespace {

class RulerActions final : public IRulerMouseActions {
public:
    void ButtonDown(HDC dc, ProjektInfo* pi, POINT point, UINT keys) override {
        RulerButtonDown(dc, pi, point.x, point.y, keys, false);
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
    bool DragActive() override { return MouseDrag().active; }
    void AutoScrollDrag() override { ::AutoScrollDrag(); }
};

RulerActions g_rulerActions;
IRulerMouseActions* g_previousRuler = nullptr;
bool g_rulerInstalled = false;

}  // namespace

void InstallRulerMouseActions() {
    if (g_rulerInstalled) return;
    g_previousRuler = RulerMouseActions();
    SetRulerMouseActions(&g_rulerActions);
    const ArrangerRulerAnswers answers{&RulerRowAtInActiveView, &RulerRowOfMarker, &HitMarkerLabelInActiveView};
    SetArrangerRulerAnswers(&answers);
    g_rulerInstalled = true;
}

void UninstallRulerMouseActions() {
    if (!g_rulerInstalled) return;
    SetArrangerRulerAnswers(nullptr);
    SetRulerMouseActions(g_previousRuler);
    ResetRulerDrag();
    CancelScrollBarPress();
    g_rulerInstalled = false;
}
