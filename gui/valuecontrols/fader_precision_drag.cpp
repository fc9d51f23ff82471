/*
 * Runs a fader's timed drag: a press on an edge band of the thumb starts a timer, and each tick
 * turns the mouse's pull into a speed and adds speed times elapsed time to the value.
 * UpdateHaldorState has to run first, since it creates the shared haldor_ state; without it the
 * drag methods return at once. HaldorDragMove refreshes pull and picture between ticks, but
 * PrecisionTick is where the value moves. The two paint methods draw the stretch window on the
 * side that PlaceStretchWindow picked.
 */
#include "gui/valuecontrols/fader_precision_drag.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/valuecontrols/fader.h"
#include "platform/base/performance_counter.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"

namespace {
constexpr UINT kPrecisionInterval = 40;
constexpr int kZigzagPoints = 50;

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
}  // namespace

haldorFaderState::haldorFaderState() {
    LARGE_INTEGER frequency{};
    if (::QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
        secondsPerTick = 1.0 / static_cast<double>(frequency.QuadPart);
}

int64_t haldorFaderState::Now() {
    LARGE_INTEGER count{};
    return ::QueryPerformanceCounter(&count) ? count.QuadPart : 0;
}

// Speed is in value units per second. It is 1 where the pull is worth 3 units and grows by a
// constant factor for each further unit. With a range of 0 to 1000 on a 100-pixel track, pixelStep
// is 10 and d is ln(1000) / 970, about 0.00712; a pull of 20 pixels gives u = 200 and a speed near
// 4.1, while u = 973 gives 1000, the full range in a second.
void haldorFaderState::RunSpeedLaw(int mouseX) {
    pull = mouseX - grabX - thumbLeft;
    const double ps = pixelStep, k = rangeFactor, w = trackWidth;
    const double u = std::fabs(std::trunc(pull * ps));
    const double d = std::log(k * ps) / ((w - 3.0) * ps);
    const double s = std::exp(d * (u - 3.0));
    speed = std::isfinite(s) ? (pull < 0 ? -s : s) : 0.0;
}

void CQZ_Fader::RefreshPrecisionStep() {
    if (!Has(QZF_HALDOR_FADER) || !haldor_) return;
    haldor_->trackWidth = GetClientSize().cx;
    haldor_->pixelStep = haldor_->trackWidth > 0
                             ? (static_cast<double>(maximum_) - static_cast<double>(minimum_)) / haldor_->trackWidth
                             : 0.0;
}

void CQZ_Fader::UpdateHaldorState() {
    // The state is created even without QZF_HALDOR_FADER, so a set haldor_ does not mean that the
    // style is on; StartPrecisionDrag tests both.
    if (!haldor_) {
        haldor_ = SmartPointer<haldorFaderState>(new haldorFaderState());
        haldor_->trackWidth = GetClientSize().cx;
    }
    if (!Has(QZF_HALDOR_FADER) || !drawing_) return;
    haldorFaderState& s = *haldor_;
    s.trackWidth = GetClientSize().cx;
    s.thumb = drawing_->PartBitmap(2);
    // The stretch window cuts out the library's transparency colour.
    s.stretch.SetColorKey(CQZ_PerPixelAlphaWindow::kTransparentKey);
    s.stretch.AddListener(this);
    s.rangeFactor = static_cast<double>(s.trackWidth);
    if (s.thumb == nullptr) return;
    const RECT p = drawing_->PartPlacement(2);
    // With a thumb 40 pixels wide at x 0 and insets of 5, the pieces are 0 to 5, 35 to 40 and,
    // between them, 5 to 35.
    s.leftPiece = RECT{p.left, p.top, p.left + s.grabInsets.left, p.bottom};
    s.rightPiece = RECT{p.right - s.grabInsets.right, p.top, p.right, p.bottom};
    s.middlePiece = RECT{p.left + s.grabInsets.left, p.top, p.right - s.grabInsets.right, p.bottom};
    RefreshPrecisionStep();
    // The exact value of a running drag is kept; it only moves on.
    if (s.active == 0) s.value = static_cast<double>(position_);
}

bool CQZ_Fader::GetShuttleThumb(QZFaderShuttleThumb* out) const {
    if (out == nullptr || !haldor_) return false;
    const haldorFaderState& s = *haldor_;
    out->bitmap = s.thumb;
    out->left = s.leftPiece;
    out->middle = s.middlePiece;
    out->right = s.rightPiece;
    out->leftWidth = s.grabInsets.left;
    out->rightWidth = s.grabInsets.right;
    out->active = s.active != 0;
    out->stretchedLeft = s.leftSide != 0;
    return true;
}

bool CQZ_Fader::PrecisionDragActive() const { return haldor_ && haldor_->active != 0; }

void CQZ_Fader::StartPrecisionDrag(POINT press) {
    if (!Has(QZF_HALDOR_FADER) || !haldor_ || !drawing_) return;
    haldorFaderState& s = *haldor_;
    const RECT r = drawing_->ThumbRect();
    const RECT inner{r.left + s.grabInsets.left, r.top + s.grabInsets.top, r.right - s.grabInsets.right,
                     r.bottom - s.grabInsets.bottom};
    // The drag starts in the bands between the thumb and its inset rectangle. With a thumb from
    // 100 to 140 and insets of 5, x from 100 to 104 or 135 to 139 qualifies.
    if (!Inside(r, press) || Inside(inner, press)) return;
    // A track too narrow for the speed law, or an empty range, drags ordinarily.
    const int width = GetClientSize().cx;
    if (width <= 3 || maximum_ <= minimum_) return;
    s.trackWidth = width;
    s.rangeFactor = width;
    s.pixelStep = (static_cast<double>(maximum_) - static_cast<double>(minimum_)) / width;
    s.value = static_cast<double>(position_);
    s.active = 1;
    s.thumbLeft = r.left;
    s.thumbTop = r.top;
    s.grabX = press.x - r.left;
    s.grabY = press.y - r.top;
    if (m_hWnd != nullptr) SetTimer(kFaderPrecisionTimer, kPrecisionInterval);
    s.lastReading = haldorFaderState::Now();
}

void CQZ_Fader::HaldorDragMove(int x, int /*y*/) {
    if (!haldor_ || !drawing_) return;
    haldorFaderState& s = *haldor_;
    // Ticks move the thumb under the held mouse, so its place is read anew before the pull is
    // measured from it.
    const RECT r = drawing_->ThumbRect();
    s.thumbLeft = r.left;
    s.thumbTop = r.top;
    s.RunSpeedLaw(x);
    PlaceStretchWindow(x);
    s.stretch.Show(true);
}

void CQZ_Fader::PrecisionTick() {
    if (!PrecisionDragActive() || !drawing_) return;
    haldorFaderState& s = *haldor_;
    // Without a counter the clock has no unit: ticks change nothing.
    if (s.secondsPerTick <= 0.0) return;
    const int64_t now = haldorFaderState::Now();
    // The elapsed time is measured rather than taken as 40 ms, so a late timer message moves the
    // value further and the speed holds.
    const double dt = static_cast<double>(now - s.lastReading) * s.secondsPerTick;
    s.lastReading = now;
    // A mouse held still sends no moves while the pull goes on, so the tick asks for the cursor
    // itself.
    POINT mouse{0, 0};
    ::GetCursorPos(&mouse);
    if (m_hWnd != nullptr) ::ScreenToClient(m_hWnd, &mouse);
    s.RunSpeedLaw(mouse.x);
    const double moved = std::clamp(s.value + dt * s.speed, static_cast<double>(minimum_), static_cast<double>(maximum_));
    if (!std::isfinite(moved)) return;
    s.thumbLeft = drawing_->ThumbRect().left;
    // The position gets whole units, while value keeps the fraction. At speed 4.1 a 40 ms tick
    // adds 0.16, so the position rises about every sixth tick; going on from the truncated
    // position would lose each of these small steps.
    SetPosClamped(static_cast<long>(std::trunc(moved)), false, true);
    s.value = moved;
    RefreshPrecisionStep();
    PlaceStretchWindow(mouse.x);
    Notify(kFaderTracking);
}

void CQZ_Fader::EndPrecisionDrag() {
    if (!haldor_) return;
    haldorFaderState& s = *haldor_;
    s.active = 0;
    s.pull = 0;
    s.speed = 0.0;
    if (m_hWnd != nullptr) KillTimer(kFaderPrecisionTimer);
    s.stretch.Show(false);
}

// Keeps the grabbed point under the mouse, in screen coordinates. Take a thumb from 100 to 140
// with insets of 5. Grabbed at g = 2 and pulled to x = 60, a layered window runs from 58 to 105,
// the inner end of the left band. Grabbed at g = 37 and pulled to 180, it runs from 135 to 183. A
// window that is not layered covers just the mouse end: 58 to 65, or 175 to 183.
void CQZ_Fader::PlaceStretchWindow(int mouseX) {
    if (!haldor_ || !drawing_ || m_hWnd == nullptr) return;
    haldorFaderState& s = *haldor_;
    RECT r = drawing_->ThumbRect();
    POINT corner{r.left, r.top}, far{r.right, r.bottom};
    ::ClientToScreen(m_hWnd, &corner);
    ::ClientToScreen(m_hWnd, &far);
    POINT mouse{mouseX, 0};
    ::ClientToScreen(m_hWnd, &mouse);
    r = RECT{corner.x, corner.y, far.x, far.y};
    const int x = mouse.x, g = s.grabX, wl = s.grabInsets.left, wr = s.grabInsets.right;
    const bool layered = s.stretch.IsLayered();
    int left = 0, width = 0;
    if (x < r.left + g) {
        s.leftSide = 1;
        left = x - g;
        width = layered ? r.left + g + wl - x : wl + g;
    } else if (x > r.left + g) {
        s.leftSide = 0;
        left = layered ? r.right - wr : x - wr;
        width = layered ? x - r.left - g + wr : r.right - r.left - g + wr;
    } else {
        // At the grab point neither side applies, so leftSide and the window's place stay as they
        // were.
        return;
    }
    s.stretch.Place(left, r.top, width, r.bottom - r.top);
}

void CQZ_Fader::PaintPerPixelWindowDone(CDC* dc, const RECT& window) {
    if (m_hWnd != nullptr) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (!haldor_ || haldor_->thumb == nullptr) return;
    const haldorFaderState& s = *haldor_;
    const RECT& piece = s.leftSide != 0 ? s.leftPiece : s.rightPiece;
    const int w = piece.right - piece.left, h = piece.bottom - piece.top;
    const int x = s.leftSide != 0 ? 0 : (window.right - window.left) - w;
    s.thumb->DrawPart(dc, x, 0, w, h, piece.left, piece.top);
}

void CQZ_Fader::PaintPerPixelWindow(CDC* dc, const RECT& window, bool* useColorKey) {
    if (m_hWnd != nullptr) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (!haldor_) return;
    const haldorFaderState& s = *haldor_;
    HDC hdc = dc->GetSafeHdc();
    const int width = window.right - window.left, height = window.bottom - window.top;
    HBRUSH key = ::CreateSolidBrush(CQZ_PerPixelAlphaWindow::kTransparentKey);
    const RECT all{0, 0, width, height};
    ::FillRect(hdc, &all, key);
    ::DeleteObject(key);
    if (s.stretch.IsLayered()) {
        const RECT middle = s.leftSide != 0 ? RECT{s.grabInsets.left, 0, width, height}
                                            : RECT{0, 0, width - s.grabInsets.right, height};
        CQZ_Sender sender = Sender();
        // A listener can draw the band itself; the bars and the zigzag are the fallback when the
        // notification answers false.
        if (!NotifyDrawStretch(&sender, dc, &middle)) {
            HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
            const RECT leftBar{middle.left, 2, middle.left + 3, height - 2};
            const RECT rightBar{middle.right - 3, 2, middle.right, height - 2};
            ::FillRect(hdc, &leftBar, black);
            ::FillRect(hdc, &rightBar, black);
            ::DeleteObject(black);
            // The spacing stays fractional and is multiplied afresh for each point, so rounding
            // does not add up. A band of 42 pixels gives 0.84 per point, where a whole-number
            // spacing would be 0.
            const double spacing = (middle.right - middle.left) / static_cast<double>(kZigzagPoints);
            ::MoveToEx(hdc, middle.left, 3, nullptr);
            for (int i = 0; i < kZigzagPoints; ++i)
                ::LineTo(hdc, middle.left + static_cast<int>((i + 1) * spacing), i % 2 == 0 ? height - 3 : 3);
        }
    }
    if (useColorKey != nullptr) *useColorKey = true;
}
