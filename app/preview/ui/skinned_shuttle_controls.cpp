/*
 * Turns the mouse, wheel and key messages of two skinned controls into calls on their driver
 * behaviours. Each WindowProc feeds a ShuttleDragState, which works out the value and sends a
 * WM_COMMAND back to the same window; the drag's start and end reach the behaviour only through
 * that command. The send is synchronous, so the driver has been told by the time Press, Changed or
 * Release returns. The command carries no value: the handler reads it from drag_, so Move must run
 * before Changed. The jog keeps captured mouse moves to itself, while the shuttle passes them on
 * to its slider.
 */
#include "app/preview/ui/skinned_shuttle_controls.h"

#include <cmath>

#include "app/preview/transport_shuttle.h"
#include "platform/desktop/painting.h"
#include "platform/ui/update_region.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

namespace {

int ClientWidth(HWND window) {
    RECT r{0, 0, 0, 0};
    ::GetClientRect(window, &r);
    return r.right - r.left;
}

// Tells the control's own drag commands from those of other windows, which go on to the base
// class.
bool IsOwnNotification(HWND window, LPARAM lParam) {
    return window != nullptr && reinterpret_cast<HWND>(lParam) == window;
}

}  // namespace

void ShuttleDragState::Notify(HWND window, WORD code) {
    if (window == nullptr) return;
    const auto id = static_cast<WORD>(::GetDlgCtrlID(window));
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(window));
}

// The start is announced before the value becomes the drag's base, so a change the handler makes
// to it counts.
void ShuttleDragState::Press(HWND window, LPARAM point) {
    lastX = GET_X_LPARAM(point);
    lastY = GET_Y_LPARAM(point);
    Notify(window, kShuttleDragStart);
    dragBase = value;
    ::SetFocus(window);
    ::SetCapture(window);
    dragging = true;
}

// Dragging across the whole client width changes the value by twice the sensitivity: 50 pixels
// right in a 200 pixel control at sensitivity 1 adds 0.5.
bool ShuttleDragState::Move(HWND window, LPARAM point, double sensitivity) {
    const int width = ClientWidth(window);
    if (width <= 0) return false;
    const int x = GET_X_LPARAM(point);
    value = dragBase + sensitivity * (static_cast<double>(x - lastX) / width) * 2.0;
    lastX = x;
    lastY = GET_Y_LPARAM(point);
    // Base and point advance with each move, so a sensitivity changed by Shift applies to the
    // movement still to come and does not make the value jump.
    dragBase = value;
    return true;
}

bool ShuttleDragState::SpringBack(double tolerance) {
    const bool moved = std::fabs(value) > tolerance;
    value = 0.0;
    return moved;
}

void ShuttleDragState::Changed(HWND window) { Notify(window, kShuttleValueChanged); }

bool ShuttleDragState::Release(HWND window) {
    if (::GetCapture() != window || window == nullptr) return false;
    // Cleared before the capture goes: ReleaseCapture sends WM_CAPTURECHANGED at once, and
    // CaptureLost would otherwise announce the end a second time.
    dragging = false;
    ::ReleaseCapture();
    Notify(window, kShuttleDragEnd);
    return true;
}

void ShuttleDragState::CaptureLost(HWND window) {
    if (!dragging) return;
    dragging = false;
    Notify(window, kShuttleDragEnd);
}

// ---- the jog over the skinned static ----

CVovevJogControl_CQZ_Static::CVovevJogControl_CQZ_Static()
    : CVovevJogControl_CQZ_Static(TransportShuttleButtons()) {}

// The behaviour keeps a reference, so the driver must outlive the control.
CVovevJogControl_CQZ_Static::CVovevJogControl_CQZ_Static(CTransportShuttleButtons& driver) : behaviour_(driver) {}

CVovevJogControl_CQZ_Static::~CVovevJogControl_CQZ_Static() {
    // Covers an object destroyed while its window still exists. Once this destructor is done, the
    // WM_DESTROY case of this class can no longer run for it.
    if (m_hWnd != nullptr) RemoveShuttleControlWindow(m_hWnd);
}

void CVovevJogControl_CQZ_Static::PreSubclassWindow() {
    CQZ_Static::PreSubclassWindow();
    AddShuttleControlWindow(m_hWnd);
}

int CVovevJogControl_CQZ_Static::CreateJog(CWnd* parent, UINT id, const QZStaticDesign* record) {
    const int made = Create(parent, id, record);
    if (made != 0) AddShuttleControlWindow(m_hWnd);
    return made;
}

// Turns the icon by the change in step since the last call, not by the whole value. A value of
// 0.05 gives step -5; from frame 2 of 8 with lastStep_ 0 that is -3, wrapped to frame 5.
void CVovevJogControl_CQZ_Static::TurnAnimation() {
    const auto frames = static_cast<int>(GetIconFrameCount());
    const int step = static_cast<int>(std::floor(drag_.value * -100.0 + 0.5));
    if (frames >= 1) {
        int frame = (GetIconFrame() + step - lastStep_) % frames;
        // The remainder of a negative number is negative or zero in C++, hence the wrap.
        if (frame < 0) frame += frames;
        SetIconFrame(frame);
        InvalidateIcon();
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    lastStep_ = step;
}

LRESULT CVovevJogControl_CQZ_Static::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // A static lets the pointer through to its parent; the jog is dragged.
        case WM_NCHITTEST: return HTCLIENT;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            drag_.Press(m_hWnd, lParam);
            // Steps count from the drag's start, while the icon stays at the frame where it was
            // left.
            lastStep_ = 0;
            return 0;  // the static's own press handling does not run
        case WM_MOUSEMOVE:
            if (::GetCapture() != m_hWnd) break;
            if (drag_.Move(m_hWnd, lParam, GetSensitivity(static_cast<UINT>(wParam)))) {
                Redraw();
                drag_.Changed(m_hWnd);
            }
            TurnAnimation();
            return 0;
        case WM_LBUTTONUP:
            if (!drag_.Release(m_hWnd)) break;
            return 0;
        case WM_ENABLE: {
            const LRESULT result = CQZ_Static::WindowProc(message, wParam, lParam);
            Redraw();
            return result;
        }
        case WM_KEYDOWN:
        case WM_KEYUP: Redraw(); break;
        case WM_MOUSEWHEEL: {
            bool redraw = false;
            // The high word is signed: without the cast to short, turning the wheel backwards
            // would give a large positive delta.
            behaviour_.Wheel(static_cast<short>(HIWORD(wParam)), LOWORD(wParam), &drag_.value, &redraw);
            if (redraw) Redraw();
            return 1;
        }
        case WM_COMMAND:
            if (!IsOwnNotification(m_hWnd, lParam)) break;
            switch (HIWORD(wParam)) {
                case kShuttleDragStart: behaviour_.DragStart(); break;
                case kShuttleValueChanged: behaviour_.ValueChanged(drag_.value); break;
                case kShuttleDragEnd:
                    behaviour_.DragEnd();
                    // The value returns to 0 without TurnAnimation, so the icon does not turn
                    // back. DragEnd comes first.
                    if (drag_.SpringBack(0.0)) Redraw();
                    break;
                default: break;
            }
            return 0;
        case WM_CAPTURECHANGED: drag_.CaptureLost(m_hWnd); break;
        case WM_DESTROY: RemoveShuttleControlWindow(m_hWnd); break;
        default: break;
    }
    return CQZ_Static::WindowProc(message, wParam, lParam);
}

// ---- the shuttle over the skinned slider ----

CVovevShuttleControl_CQZ_Fader::CVovevShuttleControl_CQZ_Fader()
    : CVovevShuttleControl_CQZ_Fader(TransportShuttleButtons()) {}

CVovevShuttleControl_CQZ_Fader::CVovevShuttleControl_CQZ_Fader(CTransportShuttleButtons& driver)
    : behaviour_(driver) {}

CVovevShuttleControl_CQZ_Fader::~CVovevShuttleControl_CQZ_Fader() {
    if (m_hWnd != nullptr) RemoveShuttleControlWindow(m_hWnd);
}

void CVovevShuttleControl_CQZ_Fader::PreSubclassWindow() {
    CQZ_Fader::PreSubclassWindow();
    AddShuttleControlWindow(m_hWnd);
}

bool CVovevShuttleControl_CQZ_Fader::CreateShuttle(CWnd* parent, const RECT& rect, UINT id) {
    if (!CreateFader(parent, rect, id)) return false;
    AddShuttleControlWindow(m_hWnd);
    return true;
}

LRESULT CVovevShuttleControl_CQZ_Fader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCHITTEST: return HTCLIENT;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            drag_.Press(m_hWnd, lParam);
            // Then the slider's own press (a double click pressing too).
            return CQZ_Fader::WindowProc(WM_LBUTTONDOWN, wParam, lParam);
        case WM_MOUSEMOVE:
            // Unlike the jog, the move goes on to the slider afterwards, captured or not, so that
            // it can move its thumb.
            if (::GetCapture() == m_hWnd && drag_.Move(m_hWnd, lParam, GetSensitivity(static_cast<UINT>(wParam)))) {
                Redraw();
                drag_.Changed(m_hWnd);
            }
            break;
        case WM_LBUTTONUP: {
            // The result is ignored because the slider needs the release even when no drag was
            // ended here.
            drag_.Release(m_hWnd);
            const LRESULT result = CQZ_Fader::WindowProc(message, wParam, lParam);
            // The thumb's position is separate from drag_.value, which SpringBack resets. It is
            // set after the slider's own release handling, so that this position is the one that
            // stays.
            SetPosClamped(GetDefault(), true, false);
            return result;
        }
        case WM_ENABLE: {
            const LRESULT result = CQZ_Fader::WindowProc(message, wParam, lParam);
            Redraw();
            return result;
        }
        case WM_KEYDOWN:
        case WM_KEYUP: {
            Redraw();
            const LRESULT result = CQZ_Fader::WindowProc(message, wParam, lParam);
            // Pressing or letting go of Shift changes the speed for an unchanged value, so it is
            // applied again without waiting for a mouse move.
            if (wParam == VK_SHIFT) behaviour_.ApplySpeed(drag_.value);
            return result;
        }
        case WM_COMMAND:
            if (!IsOwnNotification(m_hWnd, lParam)) break;
            switch (HIWORD(wParam)) {
                case kShuttleDragStart: behaviour_.DragStart(); break;
                case kShuttleValueChanged: behaviour_.ApplySpeed(drag_.value); break;
                case kShuttleDragEnd:
                    behaviour_.DragEnd();
                    if (drag_.SpringBack(1e-6)) Redraw();
                    break;
                default: break;
            }
            return 0;
        case WM_CAPTURECHANGED: drag_.CaptureLost(m_hWnd); break;
        case WM_DESTROY: RemoveShuttleControlWindow(m_hWnd); break;
        default: break;
    }
    return CQZ_Fader::WindowProc(message, wParam, lParam);
}
