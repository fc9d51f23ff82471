/*
 * Implements two band controls, a shuttle that sets playback speed and a jog that moves the
 * playback offset. The shared button class turns mouse drags into value_ and sends itself
 * WM_COMMAND notifications; the derived controls receive them in OnShuttleNotify and pass them to
 * a behaviour object, which commands the transport driver. The driver's button mode tells who is
 * using it: the shuttle acts only in keyboard mode, the jog's drag only in jog-drag mode. When a
 * drag ends, the behaviour finishes first and value_ then springs back to 0. The band picture and
 * its border are painted here too, without the button's own drawing.
 */
#include "app/preview/ui/shuttle_control.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/preview/transport_shuttle.h"
#include "app/preview/ui/band_drawing.h"
#include "app/preview/ui/band_pictures.h"
#include "app/skin/program_data_lookup.h"
#include "core/messages/message_box.h"
#include "core/usage/feature_use.h"
#include "gui/program/gui_app_services.h"
#include "model/timecode/time_units.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/gdi.h"
#include "platform/image/picture_file.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

namespace {

constexpr const char* kUsageSection = "SESSION";

// The high bit of GetKeyState means held down; the low bit is only the toggle state.
bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// Maps the band's value to a speed on a logarithmic scale that is symmetric about 0. Before
// quantising, 0 gives 0, 1 gives 10 - 1 = 9, -1 gives -9, and the limit 2 gives 99. Values beyond
// -2..2 are clamped, so dragging further adds no speed.
double ShuttleSpeedForValue(double value, bool shift) {
    const double v = std::clamp(value, -2.0, 2.0);
    const double raw = v >= 0.0 ? std::pow(10.0, v) - 1.0 : 1.0 - std::pow(10.0, -v);
    double speed = QuantiseShuttleSpeed(raw);
    // Applied after the quantising, so Shift gives exactly ten times the plain step.
    if (shift) speed *= 10.0;
    return speed;
}

// ---- the drag protocol and the band ----

CShuttleControl_CButton::CShuttleControl_CButton() : bandFile_(kShuttleBandFile) {}

CShuttleControl_CButton::~CShuttleControl_CButton() = default;

// Only notes the name and the style. The picture is read in Create or PreSubclassWindow, so a name
// set after that does not load by itself.
void CShuttleControl_CButton::SetBandImage(const std::string& file, bool cylinder) {
    bandFile_ = file;
    cylinder_ = cylinder;
}

// Stores the two rectangles and copies the `outer` part of the picture as the frame overlay.
// `inner` and `outer` are in the picture's coordinates; only the distances between their sides
// matter for the control.
void CShuttleControl_CButton::SetBorders(const RECT& inner, const RECT& outer,
                                         const vidcraft::image::Picture* picture) {
    inner_ = inner;
    outer_ = outer;
    // The old overlay goes first, so a missing or unsuitable picture leaves the borders in force
    // but no frame drawn.
    overlay_ = vidcraft::image::Picture{};
    if (picture == nullptr || picture->layout != vidcraft::image::Layout::Bgr24) return;
    // The copy below relies on this check: `outer` must lie within the picture, and the pixel
    // buffer must hold all of its rows.
    if (outer.left < 0 || outer.top < 0 || outer.right > picture->width || outer.bottom > picture->height ||
        Width(outer) <= 0 || Height(outer) <= 0 || picture->pixels.size() < picture->stride * picture->height)
        return;
    vidcraft::image::Picture part;
    part.width = Width(outer);
    part.height = Height(outer);
    part.layout = vidcraft::image::Layout::Bgr24;
    // Rows are padded to four bytes, as GDI expects of a DIB: a width of 5 needs 15 bytes and gets
    // (15 + 3) & ~3 = 16.
    part.stride = (static_cast<size_t>(part.width) * 3 + 3) & ~size_t{3};
    part.pixels.assign(part.stride * static_cast<size_t>(part.height), 0);
    for (int y = 0; y < part.height; ++y)
        std::memcpy(part.Row(y), picture->Row(outer.top + y) + static_cast<size_t>(outer.left) * 3,
                    static_cast<size_t>(part.width) * 3);
    overlay_ = std::move(part);
}

// Draws the frame as a grid of three by three cells, so that the corners keep their size while the
// edges and the middle stretch to the client area.
void CShuttleControl_CButton::DrawOverlay(HDC dc, const RECT& client) {
    if (!HasOverlay()) return;
    const int W = overlay_.width;
    const int H = overlay_.height;
    // The frame's sides, within the picture and the client area.
    const int l = std::clamp<int>(std::abs(inner_.left - outer_.left), 0, W);
    // Limited to what the left side leaves over, so the source columns cannot overlap; the bottom
    // is limited in the same way.
    const int r = std::clamp<int>(std::abs(outer_.right - inner_.right), 0, W - l);
    const int t = std::clamp<int>(std::abs(inner_.top - outer_.top), 0, H);
    const int b = std::clamp<int>(std::abs(outer_.bottom - inner_.bottom), 0, H - t);
    const int cw = Width(client);
    const int ch = Height(client);
    const int sx[4] = {0, l, W - r, W};
    const int sy[4] = {0, t, H - b, H};
    // With a client width of 200 and sides of 8 the columns start at 0, 8 and 192. In a client
    // area too narrow for both sides the left one wins: width 10 with sides 8 and 6 gives 0, 8, 8,
    // 10, which is an empty middle and a right column of 2.
    const int dx[4] = {0, std::min(l, cw), std::max(std::min(l, cw), cw - r), cw};
    const int dy[4] = {0, std::min(t, ch), std::max(std::min(t, ch), ch - b), ch};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = W;
    info.bmiHeader.biHeight = H;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const int dw = dx[col + 1] - dx[col];
            const int dh = dy[row + 1] - dy[row];
            const int sw = sx[col + 1] - sx[col];
            const int sh = sy[row + 1] - sy[row];
            // Empty cells are normal here, for example when a side has no border.
            if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) continue;
            StretchDIBits(dc, client.left + dx[col], client.top + dy[row], dw, dh, sx[col], sy[row], sw, sh,
                          overlay_.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        }
    }
}

// Creates the window itself, in contrast to PreSubclassWindow, which prepares a control that
// already exists. A band picture that fails to load does not stop the creation.
BOOL CShuttleControl_CButton::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    LoadBandImage();
    // CButton::Create can reach PreSubclassWindow on its way; the flag keeps that from loading the
    // picture and registering the window a second time.
    creating_ = true;
    // The low 16 bits hold the button's own styles. Clearing them leaves a plain push button,
    // whatever type the caller asked for.
    const BOOL made = CButton::Create(text, style & ~DWORD{0xFFFF}, rect, parent, id);
    creating_ = false;
    if (!made) return FALSE;
    AddShuttleControlWindow(m_hWnd);
    return TRUE;
}

void CShuttleControl_CButton::PreSubclassWindow() {
    if (creating_) return;
    LoadBandImage();
    // The same style reset as in Create, made on the existing window, which then has to be
    // repainted.
    const auto style = static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<intptr_t>(style & ~DWORD{0xFFFF}));
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    AddShuttleControlWindow(m_hWnd);
}

// Resets the value and reads the band picture. On failure it shows a message and leaves band_
// empty, and DrawBand then paints nothing.
bool CShuttleControl_CButton::LoadBandImage() {
    value_ = 0.0;
    band_ = vidcraft::image::Picture{};
    // Inside the program's data only: exactly, else without case.
    std::string path;
    // The name is checked before the lookup, and the path is cleared on any failure, so the one
    // test for an empty path below covers both.
    if (!IsPlainDataName(bandFile_) || FindInProgramFolder(bandFile_, &path) != DataFileLookup::Found) path.clear();
    // The skin may put its own file in place of the one found.
    if (!path.empty()) path = GuiAppServices().SelectSkinFile(path);
    vidcraft::image::LoadOptions options;
    options.layout = vidcraft::image::Layout::Bgr24;
    vidcraft::image::Picture loaded;
    if (path.empty() || vidcraft::image::LoadPictureFile(path, options, loaded) != vidcraft::image::Status::Ok ||
        loaded.width <= 0 || loaded.height <= 0) {
        const std::string text = "\"" + bandFile_ + "\" missing.";
        ShowMessage(text.c_str());
        return false;
    }
    band_ = std::move(loaded);
    return true;
}

double CShuttleControl_CButton::GetSensitivity(UINT) { return 1.0; }

// The client area less the border widths. With `outer` 0..100 and `inner` 4..96, a client width of
// 200 gives a band from 4 to 196. An empty `inner` means no border, and the band fills the client
// area.
RECT CShuttleControl_CButton::BandRect() const {
    RECT r{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &r);
    if (inner_.right > inner_.left && inner_.bottom > inner_.top) {
        r.left += std::abs(outer_.left - inner_.left);
        r.top += std::abs(outer_.top - inner_.top);
        r.right -= std::abs(outer_.right - inner_.right);
        r.bottom -= std::abs(outer_.bottom - inner_.bottom);
    }
    return r;
}

void CShuttleControl_CButton::DrawBand(HDC dc) {
    if (!HasBandImage() || dc == nullptr) return;
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    if (Width(client) <= 1) return;
    const RECT target = BandRect();
    // Borders wider than the control leave no room for the band; the frame is then not drawn
    // either.
    if (Width(target) <= 0 || Height(target) <= 0) return;
    // The frame comes first because its stretched middle lies under the band, which is drawn over
    // it.
    DrawOverlay(dc, client);
    DrawShuttleBand(band_, value_, cylinder_, Width(target), Height(target), drawing_);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = drawing_.width;
    info.bmiHeader.biHeight = drawing_.height;  // bottom row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, target.left, target.top, static_cast<DWORD>(drawing_.width),
                      static_cast<DWORD>(drawing_.height), 0, 0, 0, static_cast<UINT>(drawing_.height),
                      drawing_.pixels.data(), &info, DIB_RGB_COLORS);
}

// Paints at once instead of invalidating, so the band keeps up with the mouse during a drag.
void CShuttleControl_CButton::Redraw() {
    if (m_hWnd == nullptr) return;
    HDC dc = ::GetDC(m_hWnd);
    DrawBand(dc);
    ::ReleaseDC(m_hWnd, dc);
}

// Sends the notification to the control itself, not to its parent. SendMessage returns only after
// OnShuttleNotify has run, so the steps after a Notify call can rely on its effects.
void CShuttleControl_CButton::Notify(WORD code) {
    if (m_hWnd == nullptr) return;
    const auto id = static_cast<WORD>(GetDlgCtrlID());
    ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(m_hWnd));
}

void CShuttleControl_CButton::SpringBack(double tolerance) {
    // The value is set to exactly 0 in either case; the tolerance only decides whether the change
    // is worth a repaint.
    const bool moved = std::fabs(value_) > tolerance;
    value_ = 0.0;
    if (moved) Redraw();
}

LRESULT CShuttleControl_CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
        // The second press of a double click arrives as this message instead of WM_LBUTTONDOWN,
        // and it must start a drag as well.
        case WM_LBUTTONDBLCLK:
            lastX_ = GET_X_LPARAM(lParam);
            lastY_ = GET_Y_LPARAM(lParam);
            Notify(kShuttleDragStart);
            // Read after the notification, so a value changed by the start handler is taken as the
            // base.
            dragBase_ = value_;
            ::SetFocus(m_hWnd);
            ::SetCapture(m_hWnd);
            dragging_ = true;
            return 0;
        case WM_MOUSEMOVE:
            if (::GetCapture() == m_hWnd) {
                RECT client{0, 0, 0, 0};
                ::GetClientRect(m_hWnd, &client);
                const int w = Width(client);
                if (w > 0) {
                    const int x = GET_X_LPARAM(lParam);
                    // A move across the whole width changes the value by 2: at a width of 200, 50
                    // pixels give 50 / 200 * 2 = 0.5, or 2.5 with a sensitivity of 5.
                    value_ = dragBase_ + GetSensitivity(static_cast<UINT>(wParam)) *
                                             (static_cast<double>(x - lastX_) / w) * 2.0;
                    // Position and base are moved along with each step, so pressing or releasing
                    // Shift mid-drag affects only the movement that follows and the band does not
                    // jump.
                    lastX_ = x;
                    lastY_ = GET_Y_LPARAM(lParam);
                    dragBase_ = value_;
                    Redraw();
                    Notify(kShuttleValueChanged);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (::GetCapture() == m_hWnd) {
                // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight away;
                // otherwise the drag end would be notified twice.
                dragging_ = false;
                ::ReleaseCapture();
                Notify(kShuttleDragEnd);
            }
            return 0;
        case WM_CAPTURECHANGED:
            // The mouse taken away mid-drag (another window, a menu): the
            // drag ends as at a release, or the driver would run on.
            if (dragging_) {
                dragging_ = false;
                Notify(kShuttleDragEnd);
            }
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_ENABLE: {
            // The button may paint itself while it handles these messages, so the band is drawn
            // again afterwards.
            const LRESULT result = CButton::WindowProc(message, wParam, lParam);
            Redraw();
            return result;
        }
        case WM_MOUSEWHEEL:
            return OnWheel(static_cast<short>(HIWORD(wParam)), LOWORD(wParam)) ? 1 : 0;
        case WM_COMMAND:
            // Takes only the control's own notifications, known by its handle in lParam; other
            // commands go to the base class.
            if (reinterpret_cast<HWND>(lParam) == m_hWnd && m_hWnd != nullptr) {
                OnShuttleNotify(HIWORD(wParam));
                return 0;
            }
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = ::BeginPaint(m_hWnd, &paint);
            DrawBand(dc);
            ::EndPaint(m_hWnd, &paint);
            return 0;
        }
        case WM_DESTROY:
            RemoveShuttleControlWindow(m_hWnd);
            break;
        default: break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

// ---- what the shuttle and the jog do ----

void ShuttleSpeedBehaviour::DragStart() {
    vidcraft::RecordFeatureUse("UseShuttleMode", kUsageSection, vidcraft::kFeatureUseExactKey);
    // Ends whatever button mode is in force before taking the driver. Keyboard mode is set only if
    // the start succeeds, and ApplySpeed and DragEnd test for it.
    driver_.ReleaseButtonMode();
    if (driver_.Start(0, 0)) driver_.SetButtonMode(kShuttleButtonKeyboard);
}

void ShuttleSpeedBehaviour::ApplySpeed(double value) {
    // If something else has taken over the driver since the drag began, its speed is left alone.
    if (!driver_.IsActive() || driver_.ButtonMode() != kShuttleButtonKeyboard) return;
    driver_.SetSpeed(ShuttleSpeedForValue(value, ShiftDown()));
}

void ShuttleSpeedBehaviour::DragEnd() {
    // Stops only a run that is still in the shuttle's mode, so a drag that never started, or was
    // taken over, stops nothing.
    if (driver_.IsActive() && driver_.ButtonMode() == kShuttleButtonKeyboard) {
        driver_.SetButtonMode(kShuttleButtonNone);
        driver_.Stop();
    }
}

double JogSensitivity(UINT keyFlags) { return (keyFlags & MK_SHIFT) != 0 ? 5.0 : 1.0; }

bool JogBehaviour::Jogging() const { return driver_.IsActive() && driver_.ButtonMode() == kShuttleButtonJogDrag; }

// A unit stands for kJogFramesPerUnit frames, so at 25 frames per second it lasts
// kJogFramesPerUnit / 25 seconds. Without a project, or with a rate below 1, units count as
// seconds, which also avoids a division by zero. SecondsToUnits uses the same limit, so the two
// stay inverse.
double JogBehaviour::UnitsToSeconds(double units) const {
    const double fps = driver_.GetProject() != nullptr ? TimeFrameRate(driver_.GetProject()) : 0.0;
    return fps >= 1.0 ? units * kJogFramesPerUnit / fps : units;
}

double JogBehaviour::SecondsToUnits(double seconds) const {
    const double fps = driver_.GetProject() != nullptr ? TimeFrameRate(driver_.GetProject()) : 0.0;
    return fps >= 1.0 ? seconds * fps / kJogFramesPerUnit : seconds;
}

// Puts the driver into jog mode at speed 0 and keeps the earlier speed for End. After false the
// jog mode is not set, and End must not be called.
bool JogBehaviour::Start() {
    driver_.ReleaseButtonMode();
    driver_.ClearShiftHeld();
    if (!driver_.Start(0, 0)) return false;
    savedSpeed_ = driver_.GetSpeed();
    // The driver keeps the speed its jog mode began with (put back when the
    // mode is released), so the mode is set before the speed goes to 0.
    driver_.SetButtonMode(kShuttleButtonJogDrag);
    driver_.SetSpeed(0.0);
    return true;
}

void JogBehaviour::End() {
    // The speed from before the jog is put back while the driver is still running; the mode is
    // cleared last.
    driver_.SetSpeed(savedSpeed_);
    driver_.Stop();
    driver_.SetButtonMode(kShuttleButtonNone);
}

void JogBehaviour::DragStart() {
    vidcraft::RecordFeatureUse("UseJogMode", kUsageSection, vidcraft::kFeatureUseExactKey);
    wheelTotal_ = 0.0;
    // The result is not needed: after a failed start Jogging() is false, and the later calls do
    // nothing.
    Start();
}

void JogBehaviour::ValueChanged(double value) {
    // The value is the whole distance since the drag began, not a step, so each call sets the
    // offset anew.
    if (Jogging()) driver_.SetOffset(UnitsToSeconds(value));
}

bool JogBehaviour::DragEnd() {
    if (!Jogging()) return false;
    End();
    return true;
}

// Works in two ways. During a drag the step is added to the drag's value and the band moves with
// it. Otherwise the jog is started, moved by one step and ended within this call, and `value`
// stays untouched.
void JogBehaviour::Wheel(short delta, UINT keyFlags, double* value, bool* redraw) {
    *redraw = false;
    vidcraft::RecordFeatureUse("UseJogModeMouseweel", kUsageSection, vidcraft::kFeatureUseExactKey);
    double step = delta * kJogUnitsPerWheelUnit;
    if ((keyFlags & MK_SHIFT) != 0) step *= 5.0;
    if (Jogging()) {
        wheelTotal_ += step;
        *value += step;
        *redraw = true;
        driver_.SetOffset(UnitsToSeconds(*value));
        return;
    }
    if (!Start()) return;
    // The step is added in units to the driver's current offset, then converted back to the
    // seconds that SetOffset takes.
    driver_.SetOffset(UnitsToSeconds(SecondsToUnits(driver_.GetOffset()) + step));
    End();
}

// ---- the shuttle ----

CVovevShuttleControl_CButton::CVovevShuttleControl_CButton()
    : CVovevShuttleControl_CButton(TransportShuttleButtons()) {}

CVovevShuttleControl_CButton::CVovevShuttleControl_CButton(CTransportShuttleButtons& driver) : behaviour_(driver) {
    SetBandImage(kShuttleBandFile, false);
}

void CVovevShuttleControl_CButton::OnShuttleNotify(WORD code) {
    switch (code) {
        case kShuttleDragStart: behaviour_.DragStart(); break;
        // value_ has already been updated when the notification arrives.
        case kShuttleValueChanged: behaviour_.ApplySpeed(value_); break;
        case kShuttleDragEnd:
            behaviour_.DragEnd();
            SpringBack(1e-6);
            break;
        default: break;
    }
}

LRESULT CVovevShuttleControl_CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CShuttleControl_CButton::WindowProc(message, wParam, lParam);
    // Pressing or releasing Shift changes the speed at once, without waiting for the mouse to
    // move. Outside a drag ApplySpeed ignores the call.
    if ((message == WM_KEYDOWN || message == WM_KEYUP) && wParam == VK_SHIFT) behaviour_.ApplySpeed(value_);
    return result;
}

// ---- the jog ----

CVovevJogControl_CButton::CVovevJogControl_CButton() : CVovevJogControl_CButton(TransportShuttleButtons()) {}

CVovevJogControl_CButton::CVovevJogControl_CButton(CTransportShuttleButtons& driver) : behaviour_(driver) {
    SetBandImage(kJogBandFile, true);
}

// With Shift held the same mouse movement jogs five times as far.
double CVovevJogControl_CButton::GetSensitivity(UINT keyFlags) { return JogSensitivity(keyFlags); }

void CVovevJogControl_CButton::OnShuttleNotify(WORD code) {
    switch (code) {
        case kShuttleDragStart: behaviour_.DragStart(); break;
        case kShuttleValueChanged: behaviour_.ValueChanged(value_); break;
        case kShuttleDragEnd:
            behaviour_.DragEnd();
            // Zero tolerance: even the smallest displacement is drawn back to the middle.
            SpringBack(0.0);
            break;
        default: break;
    }
}

bool CVovevJogControl_CButton::OnWheel(short delta, UINT keyFlags) {
    bool redraw = false;
    behaviour_.Wheel(delta, keyFlags, &value_, &redraw);
    // Only a wheel step during a drag changes value_, so only then does the band need drawing.
    if (redraw) Redraw();
    return true;
}
