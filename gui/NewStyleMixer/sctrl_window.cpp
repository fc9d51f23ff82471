/*
 * Feeds one window's messages to its panel and sets up the bitmaps, fonts and buffer size that
 * panels share. Handle passes mouse messages to SctrlMouse, which can leave a request in
 * SctrlPendingRepeat; StartRepeat collects it and starts the timer, and Tick sends that message
 * again to the held or hot control. The next button message stops the repeat, as does a tick that
 * finds no target. A true result from Handle means the message is dealt with, false leaves it to
 * the caller.
 */
#include "gui/NewStyleMixer/sctrl_window.h"

#include <string>

#include "gui/NewStyleMixer/nsm_bitmap_pool.h"
#include "gui/NewStyleMixer/sctrl_mouse.h"
#include "gui/NewStyleMixer/sctrl_paint.h"
#include "gui/NewStyleMixer/sctrl_values.h"
#include "platform/base/clock.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/ui/input_state.h"
#include "platform/ui/timers.h"

namespace {

bool IsButton(UINT m) { return m >= WM_LBUTTONDOWN && m <= WM_RBUTTONDBLCLK; }

// A second press within the double-click time is a double click; a third
// starts over.
bool SecondPress(DWORD now, DWORD& last, bool& pending) {
    // The unsigned difference stays right when the tick count wraps: 0xFFFFFFF0 to 0x10 is 32 ms.
    const bool second = pending && now - last < GetDoubleClickTime();
    pending = !second;
    last = now;
    return second;
}

uint32_t HeldKeys() {
    uint32_t keys = 0;
    if ((static_cast<uint16_t>(GetKeyState(VK_SHIFT)) & 0x8000) != 0) keys |= SCTRL_KEY_SHIFT;
    if ((static_cast<uint16_t>(GetKeyState(VK_CONTROL)) & 0x8000) != 0) keys |= SCTRL_KEY_CTRL;
    return keys;
}

}  // namespace

void SctrlKitStartUp(const char* bitmapsFolder) {
    NsmBitmapPool* shared = NsmSharedPool();
    const std::string folder = bitmapsFolder != nullptr ? bitmapsFolder : "";
    // A repeated start-up with the same folder keeps the bitmaps already loaded.
    if (shared->searchPath != folder) {
        NsmPoolFreeAll(shared);
        NsmPoolInit(shared, folder.c_str());
    }
    SctrlGlobalFlags = SCTRL_GLOBAL_REPORT_MISSING | SCTRL_GLOBAL_COMMIT_EDITOR;
    for (int i = 0; i < 6; ++i) NsmSharedFind(kSctrlKnobFaces[i], i + 1);
    NsmZoomX = NsmZoomY = 1.0;
    SctrlCreatePens();
    for (int32_t& h : SctrlFontHeights) h = 0;
    const struct { int slot; int32_t height; } heights[] = {{0, -10}, {1, -10}, {2, 10}, {3, 13}, {12, -18}, {13, 18}, {14, -14}};
    for (const auto& h : heights) SctrlFontHeights[h.slot] = h.height;
    SctrlBufferWidth = 150;
    SctrlBufferHeight = 300;
}

void SctrlPanelWindow::StopRepeat(HWND hwnd) {
    if (repeat_ == 0) return;
    KillTimer(hwnd, kRepeatTimer);
    repeat_ = 0;
}

void SctrlPanelWindow::StartRepeat(HWND hwnd) {
    const uint32_t message = SctrlPendingRepeat;
    SctrlPendingRepeat = 0;
    // With no new request a running repeat goes on, so mouse moves do not end it.
    if (message == 0) return;
    UINT delay = 400;
    const SctrlControl* target = panel_->captured != nullptr ? panel_->captured : panel_->hot;
    if (message == SCTRL_REPEAT_DOWN && target != nullptr && SctrlIsFaderType(target->type) && (panel_->panelFlags & 0x40) != 0)
        delay = 800;
    if (message == SCTRL_REPEAT_CLICK) delay = clickRepeatDelay;
    if (SetTimer(hwnd, kRepeatTimer, delay, nullptr) == 0) return;
    repeat_ = message;
    firstTick_ = true;
}

void SctrlPanelWindow::Tick(HWND hwnd) {
    if (firstTick_) {
        firstTick_ = false;
        // Setting the timer under the same id replaces the long first delay with the short
        // interval.
        SetTimer(hwnd, kRepeatTimer, repeat_ == SCTRL_REPEAT_CLICK ? clickRepeatInterval : 100, nullptr);
    }
    // The control being held (a value display tracks without being hot), else the hot one.
    SctrlControl* target = panel_->captured != nullptr ? panel_->captured : panel_->hot;
    if (target == nullptr) {
        StopRepeat(hwnd);
        return;
    }
    // The repeat acts at the place of the press, not where the pointer is now, and reads the keys
    // afresh because WM_TIMER carries none.
    SctrlMouse(target, SctrlLastPress.x, SctrlLastPress.y, repeat_, HeldKeys());
    SctrlPendingRepeat = 0;
}

bool SctrlPanelWindow::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (panel_ == nullptr || result == nullptr) return false;
    *result = 0;
    switch (message) {
        case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: {
            if (IsButton(message)) StopRepeat(hwnd);
            const DWORD now = plat::clock::TickCount();
            uint32_t m = message;
            // Windows' own double-click message counts as a plain press, so SecondPress alone
            // decides, whether or not the window class has CS_DBLCLKS.
            if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
                m = SecondPress(now, lastLeft_, leftPending_) ? SCTRL_LBUTTON_DOUBLE : SCTRL_LBUTTON_DOWN;
            else if (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK)
                m = SecondPress(now, lastRight_, rightPending_) ? SCTRL_RBUTTON_DOUBLE : SCTRL_RBUTTON_DOWN;
            if (message == WM_RBUTTONUP) return false;  // the kit has no use for it
            // The cast to 16 bits keeps the sign: with the mouse captured left of the window,
            // 0xFFFB is −5.
            const int32_t x = static_cast<int16_t>(lParam & 0xFFFF), y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
            SctrlPendingRepeat = 0;
            SctrlMouse(panel_, x, y, m, static_cast<uint32_t>(wParam) & (SCTRL_KEY_SHIFT | SCTRL_KEY_CTRL));
            StartRepeat(hwnd);
            return true;
        }
        case WM_TIMER:
            if (wParam != kRepeatTimer || repeat_ == 0) return false;
            Tick(hwnd);
            return true;
        case WM_MOUSEWHEEL: {
            SctrlControl* focus = panel_->focus;
            if (focus == nullptr) return true;
            const int delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
            const uint32_t keys = static_cast<uint32_t>(wParam & 0xFFFF);
            // 0x20113 is wheel, step up, end, propagate and callback; Shift's 0x20513 adds fine.
            // Adding 0x100 for a negative delta carries the step bit from up to down, 0x20213.
            // Then 0x800 is coarse and 0x1000 user units.
            uint32_t flags = 0x20113;
            if ((keys & MK_SHIFT) != 0) flags = 0x20513;
            if (delta < 0) flags += 0x100;
            if ((keys & MK_CONTROL) != 0) flags += 0x800;
            if ((panel_->panelFlags & 0x40) != 0) flags += 0x1000;
            // A step flag is set, so a fader ignores the −1 and steps from its own value.
            SctrlApplyValue(focus, -1, flags);
            return true;
        }
        case WM_CAPTURECHANGED:
            SctrlCaptureLost(panel_);
            return false;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(hwnd, &paint);
            if (dc == nullptr) return true;
            const double zoom = panel_->zoomMode == 3 && panel_->zoomY >= 0.01 ? panel_->zoomY : 1.0;
            // The stamp is compared with the zoom in thousandths, 1.25 as 1250, so the fonts are
            // updated only when the two differ.
            if (SctrlFontZoomStamp != static_cast<int32_t>(zoom * 1000 + 0.5)) SctrlUpdateFonts(zoom);
            SctrlPaintPanel(panel_, dc);
            EndPaint(hwnd, &paint);
            return true;
        }
        case WM_ERASEBKGND:
            // Result 1 tells Windows the erasing is done; the background is drawn with the next
            // paint.
            panel_->layerFlags |= SCTRL_LAYER_BACKGROUND_CHANGED;
            *result = 1;
            return true;
        case WM_ACTIVATE:
            panel_->layerFlags |= SCTRL_LAYER_BACKGROUND_CHANGED;
            return false;
        default: return false;
    }
}
