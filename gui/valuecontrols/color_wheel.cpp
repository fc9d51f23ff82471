/*
 * Draws a hue and saturation disc with a movable reticle and tells listeners when the user changes
 * the colour or the zoom. Positions are fractions of the wheel's size from the middle, y upwards,
 * with the rim at 0.5; marker_ is the reticle's top left corner, and Centre and SetCentre convert.
 * Mouse messages, direct or as drawer events through HandleMouseEvent, end in Press, DragTo,
 * Release and DoubleClick. Painting is lazy: changes clear backgroundValid_, and GenerateDisc
 * rebuilds the disc at the next paint. While listeners run, notifying_ makes SetPointPercent
 * refuse.
 */
#include "gui/valuecontrols/color_wheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"

namespace {

// Set by each press, on the reticle or beside it. While it is set, HitTest accepts any point.
constexpr uint32_t kStateDragging = 0x8;
// While the design state has this bit, Refresh does not invalidate the window.
constexpr uint32_t kStateFrozen = 0x400;
// Degrees per radian: multiply to get degrees, divide to get radians.
constexpr double kDegrees = 180.0 / std::numbers::pi;

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Clamped before scaling, so rounding errors slightly outside 0..1 cannot wrap the byte; 0.5 gives
// 128.
uint8_t Channel(double c) {
    return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
}

// The standard conversion: h in degrees (0 .. 360), s and v in 0 .. 1.
void HsvToRgb(double h, double s, double v, uint8_t* bgr) {
    // The sector is the sixth of the circle and f the place within it. Hue 90 with s = v = 1 gives
    // sector 1 and f 0.5, so red is 0.5, green 1 and blue 0: the bytes 0, 255, 128.
    const double sector = std::floor(h / 60.0);
    const double f = h / 60.0 - sector;
    const double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    double r = v, g = t, b = p;
    // The remainder maps hue 360, sector 6, back to sector 0.
    switch (static_cast<int>(sector) % 6) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
    // Blue first, the byte order of a 24-bit DIB.
    bgr[0] = Channel(b), bgr[1] = Channel(g), bgr[2] = Channel(r);
}

}  // namespace

// Fills the image pixel by pixel, with hue from the direction and saturation from the distance to
// the middle. For a size of 0 or less it returns before touching the image.
void GenerateHueSaturationDisc(CQZ_DIB& image, int w, int h, float zoom, float brightness,
                               COLORREF background) {
    if (w <= 0 || h <= 0 || !image.CreateFromParams(w, h, 24, 0)) return;
    // A COLORREF holds blue in its third byte and red in the lowest, so the bytes are taken in
    // reverse for the DIB.
    const uint8_t outside[3] = {static_cast<uint8_t>(background >> 16),
                                static_cast<uint8_t>(background >> 8),
                                static_cast<uint8_t>(background)};
    const int64_t stride = image.GetStride();
    for (int y = 0; y < h; ++y) {
        uint8_t* row = image.GetBits() + (h - 1 - y) * stride;  // bottom-up storage
        const int dy = y - h / 2;
        for (int x = 0; x < w; ++x) {
            uint8_t* p = row + 3 * x;
            const int dx = x - w / 2;
            // Each axis is divided by its own size, so a width different from the height gives an
            // ellipse that still touches the edges.
            const double u = static_cast<double>(dx) / w, v = static_cast<double>(dy) / h;
            const double r2 = u * u + v * v;
            // Compares squares: 0.25 is the rim's radius 0.5 squared, which saves the root for
            // pixels outside.
            if (r2 >= 0.25) {
                std::copy_n(outside, 3, p);
                continue;
            }
            // Straight up atan2 gives 180, which is hue 360: the same as 0.
            const double hue = std::fmod(std::atan2(dx, dy) * kDegrees + 180.0, 360.0);
            // Hue grows counterclockwise from the top, so the left side is 90. Zoom stretches the
            // pale middle: halfway to the rim the saturation is 0.5 at zoom 1 and 0.25 at zoom 2,
            // where the rim itself shows 0.5.
            HsvToRgb(hue, std::min(1.0, 2.0 * std::sqrt(r2) / zoom), brightness, p);
        }
    }
}

void CQZ_ColorWheelListenerAccu::NotifyColorChanged(CQZ_Sender* sender) {
    NotifyEach(kColorChanged, [&](CQZ_ColorWheelListener& l) { l.OnColorChanged(sender); });
}

void CQZ_ColorWheelListenerAccu::NotifyColorChangeFinished(CQZ_Sender* sender) {
    NotifyEach(kColorChangeFinished,
               [&](CQZ_ColorWheelListener& l) { l.OnColorChangeFinished(sender); });
}

void CQZ_ColorWheelListenerAccu::NotifyZoomChanged(CQZ_Sender* sender) {
    NotifyEach(kZoomChanged, [&](CQZ_ColorWheelListener& l) { l.OnZoomChanged(sender); });
}

IMPLEMENT_DYNAMIC(CQZ_ColorWheel, CQZ_SimpleControl)

BEGIN_MESSAGE_MAP(CQZ_ColorWheel, CQZ_SimpleControl)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
ON_MESSAGE(WM_PAINT, OnPaintMessage)
ON_MESSAGE(WM_SIZE, OnSizeMessageWheel)
ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheelMessage)
ON_MESSAGE(0x4E0, OnForwardedWheel)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChangedMessage)
ON_MESSAGE(WM_SHOWWINDOW, OnShowWindowMessage)
ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChangingMessage)
END_MESSAGE_MAP()

CQZ_ColorWheel::CQZ_ColorWheel() = default;

// Listeners go first, so that messages sent while the window is destroyed cannot reach them. The
// window goes here, while this class's handlers still exist.
CQZ_ColorWheel::~CQZ_ColorWheel() {
    DetachListeners();
    if (m_hWnd != nullptr) DestroyWindow();
}

// The option bits decide which parts of the record are used. Returns 0 when the dialog or record
// is missing or a requested window cannot be had, 1 otherwise. With neither the subclass nor the
// create bit, the remaining settings are still applied to the object.
int CQZ_ColorWheel::Create(CWnd* dialog, UINT id, const QZColorWheelDesign* record) {
    if (dialog == nullptr || dialog->m_hWnd == nullptr || record == nullptr) return 0;
    const QZColorWheelDesign& d = *record;
    // Gives the record's loosely named fields their use here: unset1 is left, top, right, bottom
    // in dialog coordinates, unset2 the window style.
    const struct {
        uint32_t options;
        RECT rect;
        DWORD style;
    } r{d.options,
        RECT{static_cast<LONG>(d.unset1[0]), static_cast<LONG>(d.unset1[1]),
             static_cast<LONG>(d.unset1[2]), static_cast<LONG>(d.unset1[3])},
        d.unset2};
    if ((r.options & QZCW_OPT_SUBCLASS) != 0) {
        HWND item = ::GetDlgItem(dialog->m_hWnd, static_cast<int>(id));
        // A dialog item that already belongs to another permanent CWnd is refused, since one
        // window cannot serve two objects.
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item))
            return 0;
    }
    if ((r.options & QZCW_OPT_CREATE) != 0) {
        // SS_NOTIFY: a static without it lets the mouse through to its parent.
        if (!CreateEx(0, "Static", "", r.style | SS_NOTIFY, r.rect.left, r.rect.top,
                      r.rect.right - r.rect.left, r.rect.bottom - r.rect.top, dialog->m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
            return 0;
    }
    if (m_hWnd != nullptr) SetId(id);
    if ((r.options & QZCW_OPT_MOVEWINDOW) != 0 && m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, r.rect.left, r.rect.top, r.rect.right - r.rect.left,
                       r.rect.bottom - r.rect.top, SWP_NOACTIVATE | SWP_NOZORDER);
    if ((r.options & QZCW_OPT_INIT) != 0) flags_ = d.flags;
    if ((r.options & QZCW_OPT_RETICLE_GRAPHICS) != 0 && d.background != nullptr)
        SetReticle(1, d.background, &d.reticlePlacement);
    if ((r.options & QZCW_OPT_BACKGROUND_COLOR) != 0) SetColor(1, d.backgroundColor);
    if ((r.options & QZCW_OPT_LINE_COLOR) != 0) SetColor(2, d.lineColor);
    if ((r.options & QZCW_OPT_RETICLE_OFFSET) != 0) reticleOffset_ = d.reticleOffset;
    if ((r.options & QZCW_OPT_SET_L_VALUE) != 0) SetBrightness(d.lightness);
    MarkDesignDirty();
    return 1;
}

// Brings the off-screen buffer to the client size, registers with the parent and draws at once.
// Without a window it ends after the base class's part.
void CQZ_ColorWheel::MarkDesignDirty() {
    CQZ_SimpleControl::MarkDesignDirty();
    if (m_hWnd == nullptr) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    GetControlRC()->SetSize(client.right, client.bottom);
    RegisterDrawerWithParent(this, CWnd::FromHandle(::GetParent(m_hWnd)));
    DrawToRC();
}

// Measures just when the size is unknown, which 0 stands for. The wheel is a square with the
// client area's shorter side. False means there is no window or no room yet, and callers must not
// divide by the size.
bool CQZ_ColorWheel::EnsureSize() {
    if ((width_ <= 0 || height_ <= 0) && m_hWnd != nullptr) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        width_ = height_ = std::max<LONG>(0, std::min(client.right, client.bottom));
    }
    return width_ > 0 && height_ > 0;
}

// Half the reticle's size as a fraction of the wheel: 20 pixels on a 200 pixel wheel give 0.05.
// Zero without a reticle or a size, and marker_ is then the centre itself.
CQZ_ColorWheel::Vec CQZ_ColorWheel::ReticleHalf() const {
    if (!reticle_.IsUsable() || width_ <= 0 || height_ <= 0) return Vec{};
    return Vec{reticle_.GetWidth() / (2.0f * width_),
               std::abs(reticle_.GetHeight()) / (2.0f * height_)};
}

CQZ_ColorWheel::Vec CQZ_ColorWheel::Centre() const {
    const Vec half = ReticleHalf();
    // y runs upwards, so the middle of the reticle lies below its top edge: minus for y, plus for
    // x.
    return Vec{marker_.x + half.x, marker_.y - half.y};
}

void CQZ_ColorWheel::SetCentre(Vec centre) {
    const Vec half = ReticleHalf();
    marker_ = Vec{centre.x - half.x, centre.y + half.y};
}

// Turns a client pixel into wheel fractions and flips y: on a 200 pixel wheel (150, 50) becomes
// (0.25, 0.25).
CQZ_ColorWheel::Vec CQZ_ColorWheel::WheelCoordinates(POINT p) const {
    if (width_ <= 0 || height_ <= 0) return Vec{};
    return Vec{static_cast<float>(p.x - width_ / 2) / width_,
               static_cast<float>(height_ - p.y - height_ / 2) / height_};
}

// Pulls a point outside the disc back along its own direction, so the hue stays: (0.6, 0.8)
// becomes (0.3, 0.4). It is the reticle's centre that is limited, so its edge may stick out over
// the rim.
void CQZ_ColorWheel::LimitToRim() {
    const Vec c = Centre();
    const float d = Length(c.x, c.y);
    if (d > 0.5f) SetCentre(Vec{c.x * 0.5f / d, c.y * 0.5f / d});
}

// step_ points from the middle through the reticle with length 0.01. Wheel relies on that length
// when it counts the distance in steps.
void CQZ_ColorWheel::UpdateStepDirection() {
    const Vec c = Centre();
    const float d = Length(c.x, c.y);
    if (d > 0) {
        step_ = Vec{c.x / d * 0.01f, c.y / d * 0.01f};
        return;
    }
    // At the centre the direction is the stored hue's (straight up without one).
    const double a = (storedAngle_ - 270.0) / kDegrees;
    step_ = Vec{static_cast<float>(std::cos(a) * 0.01), static_cast<float>(std::sin(a) * 0.01)};
}

// The corner position that puts the reticle's centre on the middle. It depends on the reticle's
// and the wheel's sizes, so it is worked out again after changes.
void CQZ_ColorWheel::UpdateCentreMarker() {
    const Vec half = ReticleHalf();
    centreMarker_ = Vec{-half.x, half.y};
}

CQZ_Sender CQZ_ColorWheel::Sender() { return CQZ_Sender(this, 0); }

// With notifying_ set, a listener that calls SetPointPercent gets false, which stops it from
// moving the point in the middle of its own notification.
void CQZ_ColorWheel::Changed() {
    CQZ_Sender sender = Sender();
    notifying_ = true;
    NotifyColorChanged(&sender);
    notifying_ = false;
}

void CQZ_ColorWheel::Finished() {
    CQZ_Sender sender = Sender();
    notifying_ = true;
    NotifyColorChangeFinished(&sender);
    notifying_ = false;
}

bool CQZ_ColorWheel::Managed() { return IsManaged(); }

// Takes a copy of the given part. An empty or inverted rectangle means the whole bitmap, while one
// reaching beyond the bitmap is refused. Kind 1 is the one kind accepted.
bool CQZ_ColorWheel::SetReticle(int kind, const CQZ_DIB* bitmap, const RECT* rect) {
    if (kind != 1 || bitmap == nullptr || !bitmap->IsUsable()) return false;
    const RECT whole{0, 0, bitmap->GetWidth(), std::abs(bitmap->GetHeight())};
    const RECT r =
        rect != nullptr && rect->right > rect->left && rect->bottom > rect->top ? *rect : whole;
    if (r.left < 0 || r.top < 0 || r.right > whole.right || r.bottom > whole.bottom) return false;
    if (reticle_.CopyFrom(*bitmap, &r) == 0) return false;
    // Zero makes EnsureSize measure the client area afresh, so the halves below fit the present
    // window.
    width_ = height_ = 0;
    EnsureSize();
    const Vec half = ReticleHalf();
    // Before the first reticle marker_ is the centre itself; moving it by half the reticle turns
    // it into the corner and leaves the centre in place.
    marker_ = Vec{marker_.x - half.x, marker_.y + half.y};
    UpdateCentreMarker();
    Refresh();
    return true;
}

// Kind 1 is the colour around the disc, kind 2 the lines. Both make the background stale, the
// second because the marks in the disc layer use the line colour. Nothing is repainted here; the
// colour shows at the next paint.
bool CQZ_ColorWheel::SetColor(int kind, COLORREF colour) {
    if (kind == 1) {
        backgroundColour_ = colour;
        backgroundValid_ = false;
        return true;
    }
    if (kind == 2) {
        lineColour_ = colour;
        backgroundValid_ = false;
        return true;
    }
    return false;
}

// Fractions times 200, so the rim is at 100. Without a size both values are 0 and the answer is
// still true.
bool CQZ_ColorWheel::GetPointPercent(float* x, float* y) {
    float px = 0, py = 0;
    if (EnsureSize()) {
        const Vec c = Centre();
        px = c.x * 200, py = c.y * 200;
    }
    if (x != nullptr) *x = px;
    if (y != nullptr) *y = py;
    return true;
}

// Moves the point without notifying listeners. Cutting off the decimals lets 100.9 pass and
// refuses 101. Each axis is checked by itself, so a corner such as (100, 100) is accepted although
// it lies outside the disc.
bool CQZ_ColorWheel::SetPointPercent(float x, float y) {
    if (notifying_ || !std::isfinite(x) || !std::isfinite(y) || std::trunc(std::fabs(x)) > 100 ||
        std::trunc(std::fabs(y)) > 100)
        return false;
    if (!EnsureSize()) return false;
    SetCentre(Vec{x * 0.005f, y * 0.005f});
    centred_ = false;
    // The hue now follows from the position. SetPointPolar writes its own angle back after this
    // call.
    storedAngle_ = 0;
    UpdateCentreMarker();
    Refresh();
    return true;
}

// The inverse of SetPointPolar, matching the disc's hues: the point (-50, 0) on the left has angle
// 90, (50, 0) on the right 270. The saturation is the distance divided by the zoom, so the rim at
// zoom 2 reads 50.
bool CQZ_ColorWheel::GetPointPolar(float* angle, float* saturation) {
    float x = 0, y = 0;
    GetPointPercent(&x, &y);
    const double theta = std::atan2(x, y) * kDegrees;
    double a = theta <= 0 ? -theta : 360.0 - theta;
    const float s = Length(x, y) / zoom_;
    // In the middle a direction does not exist; the stored angle keeps the hue of a colour whose
    // saturation went to 0.
    if (s == 0) a = storedAngle_;
    if (angle != nullptr) *angle = static_cast<float>(a);
    if (saturation != nullptr) *saturation = s;
    return true;
}

bool CQZ_ColorWheel::SetPointPolar(float angle, float saturation) {
    const float wanted = saturation * zoom_;
    // Stops at the rim: saturation 60 at zoom 2 wants 120 and gets 100.
    const float r = std::min(wanted, 100.0f);
    const double a = (angle - 270.0) / kDegrees;
    // A wheel that refuses the place (no size yet) says so too.
    const bool placed =
        SetPointPercent(static_cast<float>(std::cos(a) * r), static_cast<float>(std::sin(a) * r));
    // Must follow SetPointPercent, which resets the stored angle to 0.
    storedAngle_ = angle;
    // False also when the cap took away a whole unit or more, although the point then sits on the
    // rim: 120 cut to 100 is false, 100.4 cut to 100 is still true.
    return placed && std::trunc(std::fabs(wanted - r)) == 0;
}

// Returns the previous zoom. Anything below 1 or not finite becomes 1. Without regenerate the
// present disc is kept.
float CQZ_ColorWheel::SetZoom(float zoom, bool regenerate) {
    const float old = zoom_;
    zoom_ = zoom < 1.0f || !std::isfinite(zoom) ? 1.0f : zoom;
    if (regenerate) backgroundValid_ = false;
    return old;
}

float CQZ_ColorWheel::SetBrightness(float value) {
    const float old = brightness_;
    // NaN fails both comparisons and would pass through, so it is caught by name. The disc takes
    // the value up when GenerateDisc next rebuilds it.
    brightness_ = value <= 0 || std::isnan(value) ? 0.0f : value >= 1 ? 1.0f : value;
    return old;
}

// Just asks for a repaint. A managed wheel also invalidates itself as a drawer, whether or not its
// window is frozen.
void CQZ_ColorWheel::Refresh(bool erase) {
    discDrawn_ = false;
    if (m_hWnd != nullptr && (GetDesignState() & kStateFrozen) == 0)
        ::InvalidateRect(m_hWnd, nullptr, erase);
    if (Managed()) CQZMemoryRCDrawer::Invalidate(true);
}

// Begins a drag when the point lies in the reticle's rectangle; elsewhere the capture and state
// are taken but the reticle stays put.
void CQZ_ColorWheel::Press(POINT p) {
    ::SetCapture(m_hWnd);
    SetDesignState(GetDesignState() | kStateDragging);
    press_ = p;
    const Vec n = WheelCoordinates(p);
    const Vec half = ReticleHalf();
    // y runs upwards, so marker_.y is the upper limit and the lower one is a full reticle height
    // below it.
    if (reticle_.IsUsable() && marker_.x <= n.x && n.x <= marker_.x + 2 * half.x &&
        marker_.y - 2 * half.y <= n.y && n.y <= marker_.y) {
        dragState_ = 2;
        // The grabbed spot relative to the corner. DragTo subtracts it, so the reticle does not
        // jump under the pointer.
        grab_ = Vec{n.x - marker_.x, n.y - marker_.y};
    }
}

// Runs for each mouse move of a drag. The point is limited to the rim before listeners hear of it,
// so they read a colour that lies on the disc.
void CQZ_ColorWheel::DragTo(POINT p) {
    drag_ = p;
    const Vec n = WheelCoordinates(p);
    marker_ = Vec{n.x - grab_.x, n.y - grab_.y};
    LimitToRim();
    // Comes before the stored angle is cleared, since at the exact middle the direction is taken
    // from it.
    UpdateStepDirection();
    centred_ = false;
    storedAngle_ = 0;
    UpdateCentreMarker();
    Changed();
    Refresh();
}

void CQZ_ColorWheel::Release() {
    // ReleaseCapture sends WM_CAPTURECHANGED, whose handler clears the dragging state, also after
    // a press beside the reticle.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // Listeners hear of the end only when the reticle had been grabbed.
    if (dragState_ == 2) {
        SetDesignState(GetDesignState() & ~kStateDragging);
        dragState_ = 1;
        Finished();
    }
}

// Toggles between the middle and the place before it: the first double click saves the position
// and centres, the next one returns. Moving the point in between clears centred_, so the next
// double click centres again.
void CQZ_ColorWheel::DoubleClick() {
    if (centred_) {
        marker_ = savedMarker_;
        savedMarker_ = centreMarker_;
        centred_ = false;
    } else {
        savedMarker_ = marker_;
        marker_ = centreMarker_;
        storedAngle_ = 0;
        centred_ = true;
    }
    Finished();
    if (Managed())
        CQZMemoryRCDrawer::Invalidate(true);
    else if (m_hWnd != nullptr)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

// Three separate uses chosen by keys and flags: Ctrl moves along the radius, Shift turns the hue,
// and no key at all changes the zoom.
void CQZ_ColorWheel::Wheel(int delta, UINT keys) {
    if ((keys & MK_CONTROL) != 0 && (flags_ & QZCW_FLG_MOUSE_WHEEL_LINEAR_VALUE_ADAPTION) != 0) {
        if (!EnsureSize()) return;
        // Along the reticle's own direction (the stored hue's at the centre).
        UpdateStepDirection();
        const Vec c = Centre();
        // The distance is counted in steps of 0.01, then 1.5 steps are added or taken: 0.25
        // becomes 0.265 or 0.235. Close to the middle the count turns negative and the point
        // passes to the other side.
        const float steps = Length(c.x, c.y) / 0.01f + (delta > 0 ? 1.5f : -1.5f);
        SetCentre(Vec{step_.x * steps, step_.y * steps});
        LimitToRim();
        Changed();
        Refresh();
        return;
    }
    if ((keys & MK_SHIFT) != 0 && (flags_ & QZCW_FLG_MOUSE_WHEEL_HUE_VALUE_ADAPTION) != 0) {
        float angle = 0, saturation = 0;
        GetPointPolar(&angle, &saturation);
        // One degree per message, whatever the size of delta; the sign alone counts.
        SetPointPolar(delta > 0 ? angle + 1 : angle - 1, saturation);
        UpdateStepDirection();
        LimitToRim();
        Changed();
        Refresh();
        return;
    }
    if (keys == 0 && (flags_ & QZCW_FLG_MOUSE_WHEEL_Y_INCREASE) != 0) {
        float angle = 0, saturation = 0;
        GetPointPolar(&angle, &saturation);
        // One wheel notch, 120, changes the zoom by 0.01; a positive delta lowers it, down to 1.
        const float z = std::max(1.0f, zoom_ - static_cast<float>(delta) / 12000.0f);
        // The rim shows saturation 100 / z: at zoom 2 a colour of 50 or more refuses the change.
        if (100.0f / z <= saturation) return;  // the colour would leave the disc
        zoom_ = z;
        backgroundValid_ = false;
        CQZ_Sender sender = Sender();
        notifying_ = true;
        NotifyZoomChanged(&sender);
        notifying_ = false;
        Changed();
        Refresh();
        // Puts the same hue and saturation at their place under the new zoom: 50 at zoom 1.01 lies
        // at 50.5. It has to wait until notifying_ is false, or the move would be refused.
        SetPointPolar(angle, saturation);
    }
}

// Keeps two stages: disc_, the plain pixels, and discLayer_, a device copy with the marks. Each is
// rebuilt when stale. With a null DC just the pixels are brought up to date.
const CQZ_DIB& CQZ_ColorWheel::GenerateDisc(HDC like) {
    if (!EnsureSize()) return disc_;
    // Rounded up to a multiple of 4, so 201 becomes 204; a 24-bit row of such a width needs no
    // padding.
    const int rounded = (width_ + 3) / 4 * 4;
    const bool sized =
        disc_.IsUsable() && disc_.GetWidth() == rounded && std::abs(disc_.GetHeight()) == height_;
    if (!backgroundValid_ || !sized) {
        // The layer is made from the disc, so new pixels make it stale as well.
        layerValid_ = false;
        if ((flags_ & QZCW_FLG_ANTIALIASED_BACKGROUND) != 0) {
            // Smooth edges come from drawing at twice the size and reducing the result into disc_.
            CQZ_DIB twice;
            GenerateHueSaturationDisc(twice, 2 * rounded, 2 * height_, zoom_, brightness_,
                                      backgroundColour_);
            if (!disc_.CreateFromParams(rounded, height_, 24, 0) || !twice.Resize(disc_, 3))
                return disc_;
        } else {
            width_ = rounded;
            GenerateHueSaturationDisc(disc_, width_, height_, zoom_, brightness_,
                                      backgroundColour_);
        }
        backgroundValid_ = disc_.IsUsable();
    }
    if (like == nullptr || layerValid_ || !disc_.IsUsable()) return disc_;
    discLayer_.RecreateFromImage(like, disc_);
    // The marks go into the layer and not into disc_, so the returned picture stays free of them.
    if ((flags_ & QZCW_FLG_MARK_FUNDAMENTAL_COLORS) != 0 && discLayer_.IsValid()) {
        HDC dc = discLayer_.GetDC();
        HPEN pen = CreatePen(PS_SOLID, 1, lineColour_);
        HGDIOBJ old = SelectObject(dc, pen);
        const struct {
            // Angles run counterclockwise from the right, 90 being the top. The longer marks, from
            // 0.45, sit at red, blue and green; the shorter ones, from 0.48, at magenta, yellow
            // and cyan.
            double degrees, inner;
        } marks[] = {{-90, 0.48}, {-30, 0.45}, {30, 0.48}, {90, 0.45}, {150, 0.48}, {210, 0.45}};
        for (const auto& m : marks) {
            const double a = m.degrees / kDegrees;
            auto at = [&](double r) {
                return POINT{
                    static_cast<LONG>(std::lround(width_ / 2.0 + width_ * r * std::cos(a))),
                    static_cast<LONG>(std::lround(height_ / 2.0 - height_ * r * std::sin(a)))};
            };
            const POINT from = at(0.5), to = at(m.inner);
            MoveToEx(dc, from.x, from.y, nullptr);
            LineTo(dc, to.x, to.y);
        }
        // A pen has to be deselected before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    layerValid_ = discLayer_.IsValid();
    return disc_;
}

// Composes disc, reticle and line in the control's buffer, then copies it to target through an
// elliptical clip. Each way out after BeginDraw has to call EndDraw and detach the borrowed DC.
void CQZ_ColorWheel::PaintInto(HDC target) {
    if (target == nullptr || m_hWnd == nullptr) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    width_ = height_ = std::max<LONG>(0, std::min(client.right, client.bottom));
    CQZControlRC* rc = GetControlRC();
    const CQZSize<int> size = rc->GetSize();
    if (size.cx != client.right || size.cy != client.bottom)
        rc->SetSize(client.right, client.bottom);
    CDC on;
    on.AttachTemporary(target);
    rc->BeginDraw(&on);
    CDC* dc = rc->GetDC();
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || width_ == 0) {
        rc->EndDraw();
        on.AttachTemporary(nullptr);
        return;
    }
    HDC hdc = dc->GetSafeHdc();
    GenerateDisc(hdc);  // again only when stale or of another size
    if (discLayer_.IsValid()) BitBlt(hdc, 0, 0, width_, height_, discLayer_.GetDC(), 0, 0, SRCCOPY);
    discDrawn_ = true;
    HRGN disc = CreateEllipticRgn(0, 0, width_, height_);
    SelectClipRgn(target, disc);
    // SelectClipRgn works with a copy of the region, so the original can go at once.
    DeleteObject(disc);
    if (reticle_.IsUsable()) {
        // From fractions to pixels with y flipped: on a 200 pixel wheel the corner (-0.05, 0.05)
        // lands at (90, 90).
        const int x = static_cast<int>(marker_.x * width_ + width_ / 2);
        const int y = static_cast<int>(height_ / 2 - marker_.y * height_);
        reticle_.Draw(dc, x, y, SRCCOPY);
    }
    const Vec c = Centre();
    const float d = Length(c.x, c.y);
    const float rx =
        (std::abs(reticle_.IsUsable() ? reticle_.GetWidth() : 0) / 2.0f - reticleOffset_) / width_;
    const float ry =
        (std::abs(reticle_.IsUsable() ? reticle_.GetHeight() : 0) / 2.0f - reticleOffset_) /
        height_;
    // The share of the way to the reticle that the line covers. It stops half the reticle's
    // diagonal short, less the offset, so it ends outside the picture in each direction. With d
    // 0.4 and a 20 pixel reticle on 200 pixels, f is about 0.82.
    const float f = d > 0 ? (d - Length(rx, ry)) / d : 0;
    // No line when less than a tenth of the way would remain; this also covers a reticle in the
    // middle, where f is 0.
    if (f > 0.1f) {
        HPEN pen = CreatePen(PS_SOLID, 1, lineColour_);
        HGDIOBJ old = SelectObject(hdc, pen);
        MoveToEx(hdc, width_ / 2, height_ / 2, nullptr);
        LineTo(hdc, static_cast<int>(width_ / 2 + f * c.x * width_),
               static_cast<int>(height_ / 2 - f * c.y * height_));
        SelectObject(hdc, old);
        DeleteObject(pen);
    }
    rc->EndDraw();
    const QZBlendParams copy;
    rc->Draw(&on, &client, &copy);
    SelectClipRgn(target, nullptr);
    on.AttachTemporary(nullptr);
}

// BeginPaint and EndPaint run even when nothing is drawn, because they validate the window;
// otherwise WM_PAINT would keep coming.
LRESULT CQZ_ColorWheel::OnPaintMessage(WPARAM, LPARAM) {
    PAINTSTRUCT ps{};
    HDC paint = ::BeginPaint(m_hWnd, &ps);
    if (paint != nullptr) {
        if (Managed()) {
            HWND parent = ::GetParent(m_hWnd);
            // A parent with WS_CLIPCHILDREN leaves the wheel's area out of its own painting, so
            // the managed wheel has to paint itself here.
            if (parent != nullptr &&
                (::GetWindowLongPtr(parent, GWL_STYLE) & WS_CLIPCHILDREN) != 0) {
                CDC on;
                on.AttachTemporary(paint);
                Paint(&on);
                on.AttachTemporary(nullptr);
            }
        } else {
            PaintInto(paint);
        }
    }
    ::EndPaint(m_hWnd, &ps);
    return 0;
}

// Draws straight to the client area, outside WM_PAINT, which also fills the control's buffer.
void CQZ_ColorWheel::DrawToRC() {
    if (m_hWnd == nullptr) return;
    HDC client = ::GetDC(m_hWnd);
    if (client == nullptr) return;
    PaintInto(client);
    ::ReleaseDC(m_hWnd, client);
}

bool CQZ_ColorWheel::HitTest(const POINT& point) {
    // A drag goes on outside the wheel's area.
    if ((GetDesignState() & kStateDragging) != 0) return true;
    return CQZMemoryRCDrawer::HitTest(point);
}

void CQZ_ColorWheel::HandleMouseEvent(DrawerMouseEvent* event, bool) {
    if (event == nullptr) return;
    const POINT at{event->x, event->y};
    // On a button up the key flags no longer contain the left button, so the event's own button
    // field is needed.
    const bool left = event->button == 1 || (event->keyFlags & MK_LBUTTON) != 0;
    switch (event->type) {
        case kDrawerMouseDown:
            if (left) Press(at);
            break;
        case kDrawerMouseMove:
            if ((event->keyFlags & MK_LBUTTON) != 0 && dragState_ == 2) DragTo(at);
            break;
        case kDrawerMouseUp:
            if (left) Release();
            break;
        case kDrawerMouseDoubleClick:
            if (left) DoubleClick();
            break;
        default: break;
    }
}

namespace {
// Mouse input of a managed wheel that is not dragging goes through its manager.
bool RouteThroughManager(CQZ_ColorWheel& wheel, int type, WPARAM wParam, LPARAM lParam) {
    // A dragging wheel handles its messages itself, so moves outside its area still reach DragTo.
    if (wheel.IsDragging() || !wheel.IsManaged()) return false;
    DrawerMouseEvent event;
    event.type = type;
    // Signed extraction: with the mouse captured, positions left of or above the window are
    // negative.
    event.x = GET_X_LPARAM(lParam);
    event.y = GET_Y_LPARAM(lParam);
    event.keyFlags = static_cast<int32_t>(wParam);
    event.button = type == kDrawerMouseMove ? 0 : 1;
    wheel.RouteMouseEvent(&event);
    return true;
}
}  // namespace

LRESULT CQZ_ColorWheel::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
    if (!RouteThroughManager(*this, kDrawerMouseDown, wParam, lParam))
        Press(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
}

LRESULT CQZ_ColorWheel::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
    if (!RouteThroughManager(*this, kDrawerMouseUp, wParam, lParam)) Release();
    return 0;
}

LRESULT CQZ_ColorWheel::OnLButtonDblClk(WPARAM wParam, LPARAM lParam) {
    if (!RouteThroughManager(*this, kDrawerMouseDoubleClick, wParam, lParam)) DoubleClick();
    return 0;
}

LRESULT CQZ_ColorWheel::OnMouseMoveMessage(WPARAM wParam, LPARAM lParam) {
    if (RouteThroughManager(*this, kDrawerMouseMove, wParam, lParam)) return 0;
    if ((wParam & MK_LBUTTON) != 0 && dragState_ == 2)
        DragTo(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
}

// Takes the client size as it is; PaintInto reduces it to a square before drawing.
LRESULT CQZ_ColorWheel::OnSizeMessageWheel(WPARAM wParam, LPARAM lParam) {
    const int w = LOWORD(lParam), h = HIWORD(lParam);
    if (w != width_ || h != height_) backgroundValid_ = false;
    width_ = w, height_ = h;
    OnSizeMessage(wParam, lParam);
    GetControlRC()->SetSize(w, h);
    return 0;
}

LRESULT CQZ_ColorWheel::OnMouseWheelMessage(WPARAM wParam, LPARAM) {
    // The wheel delta is signed, hence the cast: without it, turning backwards would look like a
    // large positive value.
    Wheel(static_cast<int16_t>(HIWORD(wParam)), LOWORD(wParam));
    return Default();
}

LRESULT CQZ_ColorWheel::OnForwardedWheel(WPARAM wParam, LPARAM lParam) {
    // This message is packed differently from WM_MOUSEWHEEL: the delta is in wParam's low word,
    // the key flags are in lParam.
    Wheel(static_cast<int16_t>(wParam & 0xFFFF), static_cast<UINT>(lParam));
    return 1;
}

LRESULT CQZ_ColorWheel::OnCaptureChangedMessage(WPARAM, LPARAM) {
    const LRESULT result = Default();
    // The capture can be lost without a button up, for example when another window takes it. The
    // flag must go then too, or HitTest would go on accepting each point.
    if ((GetDesignState() & kStateDragging) != 0)
        SetDesignState(GetDesignState() & ~kStateDragging);
    return result;
}

LRESULT CQZ_ColorWheel::OnShowWindowMessage(WPARAM wParam, LPARAM) {
    if (Managed()) NotifyDrawerShow(this, wParam != 0);
    return Default();
}

LRESULT CQZ_ColorWheel::OnWindowPosChangingMessage(WPARAM, LPARAM lParam) {
    const LRESULT result = Default();
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (pos != nullptr && (pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != 0 && Managed()) {
        const CQZPoint<int> at = GetPosition();
        const CQZSize<int> size = GetSize();
        NotifyDrawerPositionChanging(this, RECT{at.x, at.y, at.x + size.cx, at.y + size.cy});
    }
    return result;
}
