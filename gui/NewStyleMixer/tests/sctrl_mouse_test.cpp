#include "gui/NewStyleMixer/sctrl_mouse.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "gui/NewStyleMixer/nsm_bitmap.h"
#include "gui/NewStyleMixer/sctrl_values.h"
#include "gui/NewStyleMixer/tests/mixer_fixture.h"

namespace sctrl_mouse_test {

struct Panel {
    MixerFixture mixer;
    SctrlPanel* panel = NewPanel(400, 300);
    Panel() { SctrlPendingRepeat = 0, SctrlWarpPending = false; }
    ~Panel() { SctrlDestroy(panel); }
    int Mouse(int x, int y, uint32_t m, uint32_t keys = 0) { return SctrlMouse(panel, x, y, m, keys); }
    // A vertical fader 100 high with a 20-pixel thumb at (0, 0) of the panel.
    SctrlFader* Fader(double value) {
        SctrlFader* f = SctrlAsFader(SctrlCreate(panel, SCTRL_VFADER, 0, 0, 20, 100));
        f->geometry.thumbLength = 20;
        f->faderValue = value;
        return f;
    }
};

TEST(SctrlMouse, VerticalFaderPageStepsAndDrags) {
    Panel p;
    SctrlFader* f = p.Fader(0.5);  // thumb 40 .. 60
    EXPECT_EQ(p.Mouse(10, 70, SCTRL_LBUTTON_DOWN), 1);
    EXPECT_DOUBLE_EQ(f->faderValue, 0.49);
    EXPECT_EQ(SctrlPendingRepeat, SCTRL_REPEAT_DOWN);
    EXPECT_EQ(p.panel->captured, nullptr);
    f->faderValue = 0.5;
    p.Mouse(10, 30, SCTRL_LBUTTON_DOWN);
    EXPECT_DOUBLE_EQ(f->faderValue, 0.51);
    EXPECT_EQ(SctrlPendingRepeat, SCTRL_REPEAT_UP);
    // The repeat the owner's timer sends steps on.
    p.Mouse(10, 30, SCTRL_REPEAT_UP);
    EXPECT_DOUBLE_EQ(f->faderValue, 0.52);

    f->faderValue = 0.5;
    p.Mouse(10, 50, SCTRL_LBUTTON_DOWN);
    EXPECT_EQ(p.panel->captured, f);
    p.Mouse(10, 42, SCTRL_MOUSE_MOVE);
    EXPECT_DOUBLE_EQ(f->faderValue, 0.6);  // 8 pixels of 80
    p.Mouse(10, 34, SCTRL_MOUSE_MOVE, SCTRL_KEY_SHIFT);  // the first fine move re-anchors
    p.Mouse(10, 26, SCTRL_MOUSE_MOVE, SCTRL_KEY_SHIFT);
    EXPECT_NEAR(f->faderValue, 0.71, 1e-9);
    p.Mouse(79, 18, SCTRL_MOUSE_MOVE);  // 60 pixels to the side: re-anchors
    const double before = f->faderValue;
    p.Mouse(79, 10, SCTRL_MOUSE_MOVE);
    EXPECT_NEAR(f->faderValue - before, 0.05, 1e-9);
    p.Mouse(10, -500, SCTRL_MOUSE_MOVE);
    EXPECT_EQ(f->faderValue, 1.0);  // clamped at every entry
    EXPECT_EQ(p.Mouse(10, 10, SCTRL_LBUTTON_UP), 1);
    EXPECT_EQ(p.panel->captured, nullptr);
    EXPECT_EQ(f->state & SCTRL_STATE_TRACKING, 0u);
    EXPECT_EQ(p.Mouse(10, 10, SCTRL_LBUTTON_UP), 0);  // no capture: not taken
}

TEST(SctrlMouse, DoubleClickOnTheThumbTogglesTheDefault) {
    Panel p;
    SctrlFader* f = p.Fader(0.3);  // default 1.0
    const int thumb = 0 + static_cast<int>(80 * 0.7) + 5;
    p.Mouse(10, thumb, SCTRL_LBUTTON_DOUBLE);
    EXPECT_EQ(f->faderValue, 1.0);
    p.Mouse(10, 5, SCTRL_LBUTTON_DOUBLE);
    EXPECT_DOUBLE_EQ(f->faderValue, 0.3);
}

// The value display below a fader: a quick click only reports; held, the
// owner's repeat steps it down; dragged up, one user step per 10 pixels.
TEST(SctrlMouse, ValueDisplayClicksHoldsAndDrags) {
    Panel p;
    SctrlFader* f = p.Fader(0.5);
    SctrlSetValueDisplay(f, 0, 100, 20, 0);
    f->valueDisplay.bottom = 14;
    f->toUser = [](SctrlControl*, void*, int32_t, int32_t, double v) { return v * 10; };
    f->fromUser = [](SctrlControl*, void*, int32_t, int32_t, double u) { return u / 10; };
    std::vector<float> reports;
    static std::vector<float>* sink;
    sink = &reports;
    f->valueCallback = [](SctrlControl*, void*, int32_t, int32_t, float v) { sink->push_back(v); };
    p.Mouse(5, 105, SCTRL_LBUTTON_DOWN);
    EXPECT_EQ(SctrlPendingRepeat, SCTRL_REPEAT_DOWN);  // the owner starts the repeat (800 ms first)
    EXPECT_EQ(p.panel->captured, f);
    p.Mouse(5, 105, SCTRL_LBUTTON_UP);
    EXPECT_DOUBLE_EQ(f->faderValue, 0.49);  // not dragged, not repeated: one user step down
    f->faderValue = 0.5;
    p.Mouse(5, 105, SCTRL_LBUTTON_DOWN);
    p.Mouse(5, 105, SCTRL_REPEAT_DOWN);  // the timer's first repeat
    p.Mouse(5, 105, SCTRL_REPEAT_DOWN);
    EXPECT_DOUBLE_EQ(f->faderValue, 0.48);
    p.Mouse(5, 105, SCTRL_LBUTTON_UP);
    EXPECT_DOUBLE_EQ(f->faderValue, 0.48);  // a release after repeats only reports
    p.Mouse(5, 105, SCTRL_LBUTTON_DOWN);
    p.Mouse(5, 85, SCTRL_MOUSE_MOVE);
    EXPECT_DOUBLE_EQ(f->faderValue, 0.5);  // 20 pixels up: two user steps of 0.1
    EXPECT_EQ(SctrlPendingRepeat, 0u);
    p.Mouse(5, 85, SCTRL_LBUTTON_UP);
    EXPECT_FALSE(reports.empty());
}

TEST(SctrlMouse, KnobsDragByDistanceOrAngle) {
    Panel p;
    SctrlFader* k = SctrlAsFader(SctrlCreate(p.panel, SCTRL_KNOB, 100, 100, 30, 32));
    k->faderStyle = 0;  // by distance
    k->faderValue = 0.4;
    p.Mouse(115, 116, SCTRL_LBUTTON_DOWN);
    p.Mouse(125, 106, SCTRL_MOUSE_MOVE);
    EXPECT_NEAR(k->faderValue, 0.5, 1e-9);
    p.Mouse(135, 96, SCTRL_MOUSE_MOVE, SCTRL_KEY_SHIFT);
    EXPECT_NEAR(k->faderValue, 0.51, 1e-9);
    p.Mouse(135, 96, SCTRL_LBUTTON_UP);

    EXPECT_DOUBLE_EQ(SctrlKnobAngle(0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(SctrlKnobAngle(0, -5, 0), 0.5);
    EXPECT_NEAR(SctrlKnobAngle(5, 0, 0), 0.8, 1e-12);
    EXPECT_NEAR(SctrlKnobAngle(5, 0, 1), 0.75, 1e-12);
    // Angle mode: a move right of the centre turns the knob there; a pending
    // warp skips exactly one move.
    k->faderStyle = SCTRL_FADER_ANGLE_DRAG;
    k->faderValue = 0.5;
    p.Mouse(115, 116, SCTRL_LBUTTON_DOWN);
    EXPECT_FALSE(SctrlWarpPending);  // the cursor cannot be placed here: no move to skip
    SctrlWarpPending = true;
    p.Mouse(125, 116, SCTRL_MOUSE_MOVE);
    EXPECT_EQ(k->faderValue, 0.5);
    p.Mouse(125, 116, SCTRL_MOUSE_MOVE);
    EXPECT_NEAR(k->faderValue, 0.8, 1e-12);
    p.Mouse(114, 140, SCTRL_MOUSE_MOVE);  // just left of straight down: across the gap, refused
    EXPECT_NEAR(k->faderValue, 0.8, 1e-12);
    p.Mouse(116, 140, SCTRL_MOUSE_MOVE);  // just right of it: the end of the sweep
    EXPECT_EQ(k->faderValue, 1.0);
    p.Mouse(115, 140, SCTRL_LBUTTON_UP);
}

TEST(SctrlMouse, SwitchesPushAndImmediate) {
    Panel p;
    SctrlSwitch* push = SctrlAsSwitch(SctrlCreate(p.panel, SCTRL_SWITCH, 10, 10, 10, 10));
    p.Mouse(12, 12, SCTRL_LBUTTON_DOWN);
    EXPECT_EQ(push->value, 1);  // the pressed face
    p.Mouse(12, 12, SCTRL_LBUTTON_UP);
    EXPECT_EQ(push->value, 1);
    p.Mouse(12, 12, SCTRL_LBUTTON_DOWN);
    p.Mouse(12, 12, SCTRL_LBUTTON_UP);
    EXPECT_EQ(push->value, 0);
    // Pressed inside, released outside: the value it had.
    push->value = 1;
    p.Mouse(12, 12, SCTRL_LBUTTON_DOWN);
    p.Mouse(50, 50, SCTRL_LBUTTON_UP);
    EXPECT_EQ(push->value, 1);
    EXPECT_EQ(p.panel->captured, nullptr);

    SctrlSwitch* moment = SctrlAsSwitch(SctrlCreate(p.panel, SCTRL_SWITCH, 30, 10, 10, 10));
    moment->switchStyle = SCTRL_SWITCH_MOMENTARY | SCTRL_SWITCH_REPEAT;
    p.Mouse(32, 12, SCTRL_LBUTTON_DOWN);
    EXPECT_EQ(moment->value, 1);
    EXPECT_EQ(SctrlPendingRepeat, SCTRL_REPEAT_CLICK);
    p.Mouse(32, 12, SCTRL_LBUTTON_UP);
    EXPECT_EQ(moment->value, 0);
    EXPECT_EQ(p.panel->focus, moment);
    p.Mouse(300, 200, SCTRL_LBUTTON_DOWN);  // nobody takes it: the focus goes
    EXPECT_EQ(p.panel->focus, nullptr);

    // Capture loss ends tracking and returns a momentary switch to 0.
    p.Mouse(32, 12, SCTRL_LBUTTON_DOWN);
    SctrlCaptureLost(p.panel);
    EXPECT_EQ(moment->value, 0);
    EXPECT_EQ(moment->state & SCTRL_STATE_TRACKING, 0u);
    EXPECT_EQ(p.panel->captured, nullptr);
}

TEST(SctrlMouse, ZoomedPanelsAndSelection) {
    Panel p;
    SctrlSwitch* s = SctrlAsSwitch(SctrlCreate(p.panel, SCTRL_SWITCH, 95, 45, 10, 10));
    p.panel->zoomMode = 3;
    p.panel->zoomX = p.panel->zoomY = 2.0;
    EXPECT_EQ(p.Mouse(200, 100, SCTRL_LBUTTON_DOWN), 1);
    EXPECT_EQ(p.panel->captured, s);
    p.Mouse(200, 100, SCTRL_LBUTTON_UP);
    EXPECT_EQ(s->value, 1);
    EXPECT_EQ(SctrlLastPress.x, 100);
    EXPECT_EQ(SctrlLastPress.y, 50);

    // Ctrl adds faders to the selection; Ctrl on a selected one takes it out.
    p.panel->zoomMode = 0;
    SctrlFader* a = SctrlAsFader(SctrlCreate(p.panel, SCTRL_VFADER, 200, 0, 20, 100));
    SctrlFader* b = SctrlAsFader(SctrlCreate(p.panel, SCTRL_VFADER, 230, 0, 20, 100));
    p.Mouse(210, 50, SCTRL_LBUTTON_DOWN);
    p.Mouse(210, 50, SCTRL_LBUTTON_UP);
    p.Mouse(240, 50, SCTRL_LBUTTON_DOWN, SCTRL_KEY_CTRL);
    EXPECT_EQ(p.panel->selectedCount, 2);
    EXPECT_EQ(p.panel->focus, b);
    p.Mouse(210, 50, SCTRL_LBUTTON_DOWN, SCTRL_KEY_CTRL);
    EXPECT_EQ(a->style & SCTRL_STYLE_SELECTED, 0u);
    EXPECT_EQ(p.panel->selectedCount, 1);
    // A locked panel takes nothing.
    p.panel->panelFlags2 |= SCTRL_PANEL2_LOCKED;
    EXPECT_EQ(p.Mouse(210, 50, SCTRL_LBUTTON_DOWN), 0);
    p.panel->panelFlags2 &= ~SCTRL_PANEL2_LOCKED;
}

}  // namespace sctrl_mouse_test

#include "platform/ui/update_region.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace sctrl_mouse_window_test {

SctrlPanel* g_panel = nullptr;

// The panel window's duty: a lost capture ends the kit's tracking.
LRESULT PanelProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_CAPTURECHANGED && g_panel != nullptr) SctrlCaptureLost(g_panel);
    return DefWindowProc(hwnd, msg, w, l);
}

// A real (headless) panel window: presses capture the mouse, a capture taken
// away ends tracking and returns a momentary switch to 0, and changes
// invalidate the control's zoomed rectangle.
TEST(SctrlMouseWindow, CaptureAndInvalidation) {
    MixerFixture mixer;
    ASSERT_TRUE(plat::ui::RegisterWindowClass("SctrlPanelTestWindow", 0, PanelProc));
    HWND window = CreateWindowEx(0, "SctrlPanelTestWindow", "panel", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND other = CreateWindowEx(0, "SctrlPanelTestWindow", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(window, nullptr);
    SctrlPanel* panel = NewPanel(400, 300);
    panel->window = window;
    g_panel = panel;
    SctrlSwitch* s = SctrlAsSwitch(SctrlCreate(panel, SCTRL_SWITCH, 10, 10, 20, 20));
    s->switchStyle = SCTRL_SWITCH_MOMENTARY;
    SctrlMouse(panel, 15, 15, SCTRL_LBUTTON_DOWN, 0);
    EXPECT_EQ(GetCapture(), window);
    EXPECT_EQ(s->value, 1);
    SetCapture(other);  // the capture goes elsewhere
    EXPECT_EQ(s->value, 0);
    EXPECT_EQ(s->state & SCTRL_STATE_TRACKING, 0u);
    EXPECT_EQ(panel->captured, nullptr);
    ReleaseCapture();

    ValidateRect(window, nullptr);
    panel->zoomMode = 3;
    panel->zoomX = panel->zoomY = 2.0;
    SctrlApplyValue(s, 1, 0);
    RECT dirty{};
    ASSERT_TRUE(GetUpdateRect(window, &dirty, FALSE));
    EXPECT_EQ((std::tuple{dirty.left, dirty.top, dirty.right, dirty.bottom}), (std::tuple{20, 20, 60, 60}));
    EXPECT_NE(panel->layerFlags & SCTRL_LAYER_BACKGROUND_CHANGED, 0u);  // a background-layer switch

    g_panel = nullptr;
    SctrlDestroy(panel);
    DestroyWindow(other);
    DestroyWindow(window);
    plat::ui::UnregisterWindowClass("SctrlPanelTestWindow");
}

// A dialog item's rectangle in its dialog's client coordinates.
TEST(SctrlMouseWindow, DialogItemClientRect) {
    ASSERT_TRUE(plat::ui::RegisterWindowClass("NsmDialogTestWindow", 0, DefWindowProc));
    HWND dialog = CreateWindowEx(0, "NsmDialogTestWindow", "dialog", WS_POPUP, 100, 50, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND item = CreateWindowEx(0, "NsmDialogTestWindow", "item", WS_CHILD, 10, 20, 30, 40, dialog,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(7)), nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    RECT r{};
    EXPECT_EQ(GetDlgItemClientRect(dialog, 7, &r), 1);
    EXPECT_EQ((std::tuple{r.left, r.top, r.right, r.bottom}), (std::tuple{10, 20, 40, 60}));
    EXPECT_EQ(GetDlgItemClientRect(dialog, 8, &r), 0);
    EXPECT_EQ(GetDlgItemClientRect(dialog, 7, nullptr), 0);
    DestroyWindow(dialog);
    plat::ui::UnregisterWindowClass("NsmDialogTestWindow");
}

}  // namespace sctrl_mouse_window_test
