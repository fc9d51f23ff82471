#include "gui/NewStyleMixer/sctrl_mouse.h"

#include <gtest/gtest.h>

#include <string>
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

// Scroll bars: a press beside the thumb reports the page part, a drag on it
// the position from where the strips stood.
TEST(SctrlMouse, ScrollBarPagesAndDrags) {
    Panel p;
    SctrlScrollBar* b = SctrlAsScrollBar(SctrlCreate(p.panel, SCTRL_SCROLLBAR, 0, 200, 100, 10));
    b->thumbStart = 20, b->thumbEnd = 40;
    static std::vector<float> reported;
    reported.clear();
    b->valueCallback = [](SctrlControl*, void*, int32_t, int32_t, float v) { reported.push_back(v); };
    p.Mouse(10, 205, SCTRL_LBUTTON_DOWN);
    p.Mouse(10, 205, SCTRL_LBUTTON_UP);  // nothing captured: not taken
    p.Mouse(60, 205, SCTRL_LBUTTON_DOWN);
    EXPECT_EQ(reported, (std::vector<float>{16, 17}));
    EXPECT_EQ(p.panel->captured, nullptr);
    p.panel->stripsTotal = 10;
    p.panel->firstVisibleStrip = 2;
    p.Mouse(30, 205, SCTRL_LBUTTON_DOWN);  // on the thumb
    EXPECT_EQ(p.panel->captured, b);
    EXPECT_EQ(b->hitPart, 0);
    p.Mouse(55, 260, SCTRL_MOUSE_MOVE);  // 25 of 100 from 0.2, wherever the pointer is
    EXPECT_NEAR(reported.back(), 0.45, 1e-6);
    p.Mouse(500, 205, SCTRL_MOUSE_MOVE);
    EXPECT_EQ(reported.back(), 1.0f);
    p.Mouse(500, 205, SCTRL_LBUTTON_UP);
    EXPECT_EQ(p.panel->captured, nullptr);
    b->style |= SCTRL_STYLE_DISABLED;
    reported.clear();
    p.Mouse(10, 205, SCTRL_LBUTTON_DOWN);
    EXPECT_TRUE(reported.empty());
}

// With panel flag 0x40000 a press slides along switches of one id: the first
// is released and the next pressed as the pointer reaches it.
TEST(SctrlMouse, SlidingOverSwitches) {
    Panel p;
    p.panel->panelFlags |= 0x40000;
    SctrlSwitch* row[3];
    for (int i = 0; i < 3; ++i) {
        row[i] = SctrlAsSwitch(SctrlCreate(p.panel, SCTRL_SWITCH, 20 * i, 0, 20, 20));
        SctrlSetId(row[i], 7, i, 0);
    }
    SctrlSwitch* other = SctrlAsSwitch(SctrlCreate(p.panel, SCTRL_SWITCH, 60, 0, 20, 20));
    SctrlSetId(other, 8, 0, 0);
    p.Mouse(5, 5, SCTRL_LBUTTON_DOWN);
    EXPECT_EQ(p.panel->captured, row[0]);
    p.Mouse(25, 5, SCTRL_MOUSE_MOVE);
    EXPECT_EQ(row[0]->value, 1);  // released inside: toggled on
    EXPECT_EQ(p.panel->captured, row[1]);
    p.Mouse(65, 5, SCTRL_MOUSE_MOVE);  // another id: the slide stops at the second
    EXPECT_EQ(p.panel->captured, row[1]);
    p.Mouse(25, 5, SCTRL_LBUTTON_UP);
    EXPECT_EQ(row[1]->value, 1);
    EXPECT_EQ(row[2]->value, 0);
    EXPECT_EQ(other->value, 0);
    // Without the flag the first switch keeps the press.
    p.panel->panelFlags &= ~0x40000u;
    p.Mouse(45, 5, SCTRL_LBUTTON_DOWN);
    p.Mouse(25, 5, SCTRL_MOUSE_MOVE);
    EXPECT_EQ(p.panel->captured, row[2]);
    p.Mouse(45, 5, SCTRL_LBUTTON_UP);
}

// A double click opens the owner's inline editor on a picture with style
// 0x4000 and on a value display with fader style 0x2; without an editor
// nothing is left open.
TEST(SctrlMouse, DoubleClickOpensTheInlineEditor) {
    Panel p;
    SctrlControl* pic = SctrlCreate(p.panel, SCTRL_PICTURE, 0, 0, 40, 20);
    SctrlSetLabel(pic, "Track 1", 0, 0);
    static std::string heard;
    heard.clear();
    pic->editorTextCallback = [](SctrlControl*, const char* text) { heard = text; };
    p.Mouse(5, 5, SCTRL_LBUTTON_DOUBLE);
    EXPECT_EQ(p.mixer.editorOpens, 0);  // no style 0x4000
    pic->style |= SCTRL_STYLE_EDITOR;
    p.Mouse(5, 5, SCTRL_LBUTTON_DOUBLE);
    EXPECT_EQ(p.mixer.editorOpens, 1);
    EXPECT_EQ(p.panel->editorOwner, nullptr);  // the mixer has no editor: nothing opened
    EXPECT_TRUE(heard.empty());
    p.mixer.editorAvailable = true;
    p.Mouse(5, 5, SCTRL_LBUTTON_DOUBLE);
    EXPECT_EQ(p.panel->editorOwner, pic);
    EXPECT_EQ(heard, "Track 1");
    p.Mouse(5, 5, SCTRL_LBUTTON_DOWN);  // any press closes it
    EXPECT_EQ(p.mixer.editorCloses, 1);
    EXPECT_EQ(p.panel->editorOwner, nullptr);

    SctrlFader* f = SctrlAsFader(SctrlCreate(p.panel, SCTRL_VFADER, 100, 0, 20, 100));
    SctrlSetValueDisplay(f, 0, 100, 30, 0);  // fader style 0x1 | 0x2
    f->faderValue = 0.4;
    p.Mouse(105, 105, SCTRL_LBUTTON_DOWN);
    p.Mouse(105, 105, SCTRL_LBUTTON_UP);
    p.Mouse(105, 105, SCTRL_LBUTTON_DOUBLE);
    EXPECT_DOUBLE_EQ(f->faderValue, 0.4);  // back to the value at the press
    EXPECT_EQ(p.mixer.editorText, "0.40");
    EXPECT_EQ(p.panel->editorOwner, f);
}

}  // namespace sctrl_mouse_test

#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/input.h"
#include "platform/ui/update_region.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace sctrl_mouse_window_test {

SctrlPanel* g_panel = nullptr;
bool g_forwardMoves = false;
int g_moves = 0;

// The panel window's duties: a lost capture ends the kit's tracking; moves
// go to the kit when the test asks for it.
LRESULT PanelProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_CAPTURECHANGED && g_panel != nullptr) SctrlCaptureLost(g_panel);
    if (msg == WM_MOUSEMOVE && g_forwardMoves && g_panel != nullptr) {
        ++g_moves;
        SctrlMouse(g_panel, static_cast<int16_t>(l & 0xFFFF), static_cast<int16_t>((l >> 16) & 0xFFFF), SCTRL_MOUSE_MOVE, 0);
    }
    return DefWindowProc(hwnd, msg, w, l);
}

void Pump() {
    MSG m{};
    for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) DispatchMessage(&m);
}

struct PanelWindow {
    MixerFixture mixer;
    HWND window = nullptr;
    SctrlPanel* panel = NewPanel(400, 300);
    PanelWindow() {
        plat::desktop::ResetInput();
        EXPECT_TRUE(plat::ui::RegisterWindowClass("SctrlWarpTestWindow", 0, PanelProc));
        window = CreateWindowEx(0, "SctrlWarpTestWindow", "panel", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr, nullptr, nullptr);
        panel->window = window;
        g_panel = panel;
        g_moves = 0;
        Pump();
    }
    ~PanelWindow() {
        g_panel = nullptr;
        g_forwardMoves = false;
        SctrlDestroy(panel);
        DestroyWindow(window);
        plat::ui::UnregisterWindowClass("SctrlWarpTestWindow");
        plat::desktop::ResetInput();
    }
};

// A press on an angle-mode knob puts the cursor on its pointer; the one move
// that warp makes is skipped and the next is a drag.
TEST(SctrlMouseWindow, KnobWarpSkipsTheOneMoveItMakes) {
    PanelWindow w;
    SctrlFader* k = SctrlAsFader(SctrlCreate(w.panel, SCTRL_KNOB, 100, 100, 30, 32));  // centre (115, 116)
    k->faderValue = 0.5;
    plat::desktop::MouseMove(115, 118);
    Pump();
    g_forwardMoves = true;
    SctrlMouse(w.panel, 115, 118, SCTRL_LBUTTON_DOWN, 0);
    POINT at{};
    GetCursorPos(&at);
    EXPECT_EQ((std::tuple{at.x, at.y}), (std::tuple{115, 109}));  // radius − 1 straight up
    EXPECT_TRUE(SctrlWarpPending);
    Pump();
    EXPECT_EQ(g_moves, 1);
    EXPECT_FALSE(SctrlWarpPending);
    EXPECT_EQ(k->faderValue, 0.5);
    SctrlMouse(w.panel, 125, 116, SCTRL_MOUSE_MOVE, 0);
    EXPECT_NEAR(k->faderValue, 0.8, 1e-12);
    SctrlMouse(w.panel, 125, 116, SCTRL_LBUTTON_UP, 0);
}

// Dragging the window mover moves the panel window with the cursor, never
// off every screen.
TEST(SctrlMouseWindow, WindowMoverMovesThePanelWindow) {
    PanelWindow w;
    SctrlControl* mover = SctrlCreate(w.panel, SCTRL_WINDOW_MOVER, 0, 0, 400, 20);
    plat::desktop::MouseMove(50, 10);
    Pump();
    EXPECT_EQ(SctrlMouse(w.panel, 50, 10, SCTRL_MOUSE_MOVE, 0), 0);  // a move alone does nothing
    EXPECT_EQ(SctrlMouse(w.panel, 50, 10, SCTRL_LBUTTON_DOWN, 0), 1);
    EXPECT_EQ(w.panel->captured, mover);
    plat::desktop::MouseMove(80, 30);
    Pump();  // the pointer is where the input left it
    SctrlMouse(w.panel, 80, 30, SCTRL_MOUSE_MOVE, 0);
    RECT r{};
    GetWindowRect(w.window, &r);
    EXPECT_EQ((std::tuple{r.left, r.top, r.right, r.bottom}), (std::tuple{30, 20, 430, 320}));
    // The pointer never leaves the screen, so the check that keeps the window
    // on one is asked directly.
    EXPECT_FALSE(w.mixer.AcceptsWindowRect(w.window, RECT{-90000, -90000, -89600, -89700}));
    EXPECT_TRUE(w.mixer.AcceptsWindowRect(w.window, r));
    SctrlMouse(w.panel, 80, 30, SCTRL_LBUTTON_UP, 0);
    EXPECT_EQ(w.panel->captured, nullptr);
    Pump();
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

// The list row under the pointer of the last message, among the rows of the page.
TEST(SctrlMouseWindow, ListItemUnderCursor) {
    plat::desktop::RegisterStandardControls();
    plat::desktop::ResetInput();
    ASSERT_TRUE(plat::ui::RegisterWindowClass("NsmListTestWindow", 0, DefWindowProc));
    HWND dialog = CreateWindowEx(0, "NsmListTestWindow", "dialog", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_LIST, 10, 10, 200, 150, dialog,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(9)), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 3; ++i) {
        const std::string text = "Row " + std::to_string(i);
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<char*>(text.c_str());
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    RECT second{};
    second.left = LVIR_BOUNDS;
    ASSERT_NE(SendMessage(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)), 0);
    POINT over{second.left + 2, second.top + 1};
    ClientToScreen(list, &over);
    // Asked while the move's message is the current one, as its handler would.
    POINT at{};
    auto rowAtMove = [&](int x, int y) {
        plat::desktop::MouseMove(x, y);
        int row = -2;
        MSG m{};
        for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            DispatchMessage(&m);
            if (m.message == WM_MOUSEMOVE) row = GetListItemUnderCursor(dialog, 9, &at);
        }
        return row;
    };
    EXPECT_EQ(rowAtMove(over.x, over.y), 1);
    EXPECT_EQ((std::tuple{at.x, at.y}), (std::tuple{second.left + 2, second.top + 1}));
    EXPECT_EQ(rowAtMove(over.x, over.y + 120), -1);  // below the last row
    EXPECT_EQ(GetListItemUnderCursor(dialog, 8, &at), -1);  // no such list
    DestroyWindow(dialog);
    plat::ui::UnregisterWindowClass("NsmListTestWindow");
    plat::desktop::ResetInput();
}

}  // namespace sctrl_mouse_window_test
