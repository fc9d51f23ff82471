/*
 * Turns presses, drags, double-clicks and wheel steps into a whole-number value, reports it to an
 * owner window and draws it as a pointer line or as one frame of a picture strip. Input arrives in
 * WindowProc, which changes value_ itself or through OnPress, OnDrag and StepBy; Report then sends
 * the value and a repaint is requested, so that Paint and Draw show value_. Both setup routes run
 * Init first, because it drops the pictures of an earlier setup. The creation functions at the end
 * make the window before they set up the knob.
 */
#include "gui/Spindo/til_knob.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log/logger.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/skin_readers.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(CTilKnob, CStatic)

namespace {

constexpr double kPi = 3.14159265358979323846;
// Shared by all knobs: the last pointer seen while pressing or dragging.
int g_lastX = 0, g_lastY = 0;

// Takes red, green and blue from the first three of the four numbers: 100, 0, 0 gives 0x000064,
// since a COLORREF holds red in its lowest byte. On false *out is untouched, and ReadKnobColors
// relies on that to keep the colours it was given.
bool ColourKey(const char* section, const char* key, COLORREF* out) {
    int32_t n[4];
    if (ReadSkinRect(section, key, n) == 0) return false;
    auto inByte = [](int32_t v) { return v >= 0 && v <= 255; };
    // A number outside 0 to 255 would spill into the neighbouring colour's byte, so the whole
    // entry is refused.
    if (!inByte(n[0]) || !inByte(n[1]) || !inByte(n[2])) return false;
    *out = static_cast<COLORREF>(n[0]) | static_cast<COLORREF>(n[1]) << 8 | static_cast<COLORREF>(n[2]) << 16;
    return true;
}

}  // namespace

// With maximum 240 the values 0, 120 and 240 give 30, 180 (straight up) and 330 degrees. A maximum
// of zero or less yields the start angle instead of a division by zero.
double KnobAngleDegrees(int value, int maximum, bool fullCircle) {
    if (maximum <= 0) return fullCircle ? 0.0 : 30.0;
    const int v = std::clamp(value, 0, maximum);
    return fullCircle ? v * 360.0 / maximum : v * 300.0 / maximum + 30.0;
}

int KnobFrameIndex(int value, int maximum, int count) {
    if (maximum <= 0 || count <= 0) return 0;
    const int v = std::clamp(value, 0, maximum);
    // Formed in 64 bits because the product can exceed an int. With 60 frames over 240, value 120
    // shows frame 30.
    const int k = static_cast<int>(static_cast<int64_t>(v) * count / maximum);
    // The maximum itself comes out one past the last frame: 240 * 60 / 240 = 60 becomes 59.
    return k >= count ? count - 1 : k;
}

CTilKnob::CTilKnob() = default;

CTilKnob::~CTilKnob() {
    surface_.Free();
    // The window has to go while the object is still a CTilKnob; after this destructor, virtual
    // calls no longer reach its WindowProc.
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

// Stores the state shared by both kinds of knob and releases earlier pictures, so a setup function
// must call it before loading its own. The value is stored without a range check, and nothing is
// reported or repainted.
void CTilKnob::Init(int id, int maximum, int defaultValue, COLORREF marker, int value, HWND owner, uint32_t flags) {
    id_ = id;
    maximum_ = static_cast<int16_t>(maximum);
    default_ = static_cast<int16_t>(defaultValue);
    value_ = remembered_ = static_cast<int16_t>(value);
    marker_ = marker;
    owner_ = owner;
    flags_ = flags | 0x10;
    frameStrip_ = false;
    strip_.reset();
    picture_.reset();
}

void CTilKnob::SetupBitmap(int id, int maximum, int defaultValue, const CDIB* skin, int value, HWND owner,
                           uint32_t flags, int left, int top, int right, int bottom) {
    Init(id, maximum, defaultValue, kSkinKeyColour, value, owner, flags);
    if (skin == nullptr) return;
    const RECT whole{0, 0, skin->GetWidth(), skin->GetHeight()};
    // A rectangle without width or height stands for the whole skin picture.
    const RECT r = left == right || top == bottom ? whole : RECT{left, top, right, bottom};
    picture_ = CutSkinPicture(skin, r);
    if (picture_ == nullptr) TraceLine("CTilKnob: cannot cut the knob picture\n");
}

bool CTilKnob::SetupFrameStrip(int id, int maximum, int defaultValue, const char* pictureName, int value,
                               HWND owner, uint32_t flags, int columns, int rows) {
    Init(id, maximum, defaultValue, kSkinKeyColour, value, owner, flags);
    frameStrip_ = (flags & kKnobFrameStrip) != 0;
    // At least one column and one row, because Draw divides the frame number by columns_.
    columns_ = std::max(columns, 1);
    rows_ = std::max(rows, 1);
    frames_ = columns_ * rows_;
    CDIB* loaded = nullptr;
    const std::string folder = GetSkinBitmapFolder();
    // On failure the knob keeps its new range and value but has no strip, and in frame-strip mode
    // Draw then paints nothing.
    if (LoadSkinBitmapFrom(pictureName, folder.c_str(), &loaded, true, nullptr) == 0) return false;
    strip_.reset(loaded);
    return true;
}

// Sets the value from the program's side: the owner gets no message, and the value double-clicks
// return to stays as it was.
void CTilKnob::SetValue(int value) {
    value_ = static_cast<int16_t>(value);
    if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
}

void CTilKnob::Report() const {
    // SendMessage returns after the owner has handled the value, so callers change value_ first.
    if (owner_ != nullptr) ::SendMessage(owner_, kMsgKnobValue, static_cast<WPARAM>(id_), value_);
}

void CTilKnob::StepBy(int amount) {
    value_ += amount;
    // A full circle wraps round: with maximum 240, 239 + 5 = 244 becomes 4 and -1 becomes 239.
    // Without the test for a positive maximum these loops could run forever.
    if ((flags_ & kKnobFullCircle) != 0 && maximum_ > 0) {
        while (value_ < 0) value_ += maximum_;
        while (value_ > maximum_) value_ -= maximum_;
    }
    // The upper bound is kept at 0 or more because std::clamp needs ordered bounds.
    value_ = std::clamp(value_, 0, std::max(0, maximum_));
    Report();
    if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
}

int CTilKnob::CurrentFrame() const { return frameStrip_ ? KnobFrameIndex(value_, maximum_, frames_) : -1; }

void CTilKnob::Repaint() {
    // RedrawWindow with RDW_UPDATENOW paints before it returns; Invalidate leaves the painting to
    // a later WM_PAINT.
    if ((flags_ & kKnobRedrawAtOnce) != 0)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    else
        Invalidate(TRUE);
}

void CTilKnob::OnPress(int x) {
    RECT client{};
    GetClientRect(&client);
    // A double-click begins with a press that moves the value by 1, hence the tolerance. With
    // default 120 and value 200, the press stores 200 and the double-click goes to 120; the next
    // press makes it 121, keeps the 200, and the double-click returns there.
    if (std::abs(value_ - default_) > 1) remembered_ = value_;
    StepBy(x > client.right / 2 ? 1 : -1);
    SetCapture(m_hWnd);
    // Tells OnDrag that the next move is the first of this press.
    dragPhase_ = 1;
}

// Works in three phases: the first move after a press puts the mouse pointer on the tip of the
// knob's current position, the second is swallowed, and later ones set the value from the angle
// around the centre. Without the jump, the value would leap to wherever the press happened to be.
void CTilKnob::OnDrag(int x, int y) {
    RECT client{};
    GetClientRect(&client);
    const int h = client.bottom / 2;
    const bool full = (flags_ & kKnobFullCircle) != 0;
    if (dragPhase_ == 1) {
        const double g = maximum_ > 0 ? static_cast<double>(value_) / maximum_ : 0.0;
        // Counter-clockwise from the right, as cos and sin expect: over 300 degrees, fraction 0
        // gives 240 degrees (lower left), 0.5 gives 90 (top) and 1 gives -60 (lower right).
        const double angle = full ? (3 - 4 * g) * kPi / 2 : (4 - 5 * g) * kPi / 3;
        POINT tip{static_cast<int>(h + (h - 1) * std::cos(angle)), static_cast<int>(h - (h - 1) * std::sin(angle))};
        ClientToScreen(m_hWnd, &tip);
        dragPhase_ = 2;
        SetCursorPos(tip.x, tip.y);
        return;
    }
    // Drops the move that follows SetCursorPos, so the jump itself does not change the value.
    if (dragPhase_ == 2) {
        dragPhase_ = 0;
        return;
    }
    const int dx = x - h, dy = y - h;
    // Clockwise from straight up, between -pi and pi; the exact centre counts as straight up.
    const double a = dx == 0 && dy == 0 ? 0.0 : std::atan2(static_cast<double>(dx), static_cast<double>(-dy));
    // Straight up is 0.5. Over 300 degrees the ends lie at 5/6 pi to either side, and the gap at
    // the bottom gives fractions below 0 or above 1, which the clamp further down brings back.
    const double fraction = full ? a / (2 * kPi) + 0.5 : a * 3 / (5 * kPi) + 0.5;
    const double current = maximum_ > 0 ? static_cast<double>(value_) / maximum_ : 0.0;
    // Stops a partial-circle knob from jumping across the bottom gap: at the maximum (1.0), a
    // pointer at fraction 0.1 is 0.9 away and leaves the value alone. A full circle may pass from
    // end to end.
    if (full || std::fabs(fraction - current) < 0.5) value_ = static_cast<int>(fraction * maximum_);
    g_lastX = x;
    g_lastY = y;
    value_ = std::clamp(value_, 0, std::max(0, maximum_));
    Report();
    Repaint();
}

LRESULT CTilKnob::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Signed, since a captured mouse reports negative coordinates left of or above the window.
    const int x = static_cast<int16_t>(lParam & 0xFFFF), y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased; Paint copies a finished picture over it, which
            // avoids flicker.
            return 1;
        case WM_LBUTTONDOWN:
            g_lastX = x;
            g_lastY = y;
            OnPress(x);
            break;
        case WM_MOUSEMOVE:
            if ((wParam & MK_LBUTTON) != 0) {
                // Moves with the button held count only while this knob has the capture, so a drag
                // begun in another window does not turn it.
                if (GetCapture() != m_hWnd) return 0;
                OnDrag(x, y);
            }
            break;
        case WM_LBUTTONUP:
            ReleaseCapture();
            if (HWND parent = ::GetParent(m_hWnd)) ::PostMessage(parent, WM_LBUTTONUP, wParam, lParam);
            break;
        case WM_LBUTTONDBLCLK: {
            RECT client{};
            GetClientRect(&client);
            // On a picture knob, a double-click in the outer quarters is a quick second press and
            // steps again; the middle half switches between the default and the remembered value.
            if (!frameStrip_ && (x < client.right / 4 || x > client.right * 3 / 4)) {
                OnPress(x);
                return 0;
            }
            value_ = std::abs(value_ - default_) <= 1 ? remembered_ : default_;
            Report();
            Invalidate(TRUE);
            if (HWND parent = ::GetParent(m_hWnd)) ::PostMessage(parent, WM_LBUTTONDBLCLK, wParam, lParam);
            break;
        }
        case WM_RBUTTONDOWN:
            Report();
            break;
        case kMsgWheel: {
            const int step = WheelStep(wParam);
            if (step == 0) return 1;
            const int size = std::abs(step);
            if ((flags_ & kKnobWheelSnaps) != 0 && value_ % size != 0) {
                // Moves to a neighbouring multiple first, so that StepBy lands on the next one:
                // from 47, step 5 goes to 45 and then 50, step -5 to 50 and then 45. Adding size
                // before the second remainder keeps it positive for negative values.
                const int below = value_ - ((value_ % size) + size) % size;
                value_ = step > 0 ? below : below + size;
            }
            StepBy(step);
            return 1;
        }
        default:
            break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void CTilKnob::Paint() {
    PAINTSTRUCT ps{};
    HDC screen = BeginPaint(m_hWnd, &ps);
    RECT client{};
    GetClientRect(&client);
    // The width serves as both sides, so the knob's window should be square.
    const int side = client.right;
    if (screen != nullptr && surface_.Ensure(screen, side, side)) {
        Draw(surface_.Dc(), side);
        BitBlt(screen, 0, 0, side, side, surface_.Dc(), 0, 0, SRCCOPY);
        ++paintCount_;
    }
    EndPaint(m_hWnd, &ps);
}

void CTilKnob::Draw(HDC dc, int side) {
    if (frameStrip_) {
        if (strip_ == nullptr) return;
        const int k = CurrentFrame();
        // Frames are cut at the window's own size, not at the strip's width divided by columns_.
        // With 5 columns and side 40, frame 7 is column 2, row 1, taken from (80, 40). The limits
        // keep the source inside a strip smaller than announced.
        const int column = std::min(k % columns_, std::max(0, strip_->GetWidth() / std::max(side, 1) - 1));
        const int row = std::min(k / columns_, std::max(0, strip_->GetHeight() / std::max(side, 1) - 1));
        // Rows of the strip count from its top, as the drawing's source coordinates do.
        strip_->StretchDraw(dc, 0, 0, side, side, column * side, row * side, side, side);
        return;
    }
    if (marker_ == kSkinKeyColour && picture_ != nullptr) {
        if ((flags_ & kKnobTransparent) != 0)
            picture_->DrawTransparent(dc, 0, 0, 0, 0, -1, -1, kSkinKeyColour);
        else
            picture_->Draw(dc, 0, 0);
    }
    const float angle = static_cast<float>(KnobAngleDegrees(value_, maximum_, (flags_ & kKnobFullCircle) != 0) *
                                           0.017453333333333335);
    const int m = side / 2;
    // The line stops 6 pixels short of the edge, or up to 9 more with both flags: side 48 gives
    // 18, or 9.
    int r = m - 6;
    if ((flags_ & kKnobShorter6) != 0) r -= 6;
    if ((flags_ & kKnobShorter3) != 0) r -= 3;
    HPEN pen = CreatePen(PS_SOLID, 2, value_ == default_ ? pointerAtDefault_ : pointer_);
    if (pen == nullptr) return;
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, m, m, nullptr);
    // Angle 0 points straight down and grows clockwise, hence minus sine across and plus cosine
    // down.
    LineTo(dc, static_cast<int>(m - r * std::sin(angle)), static_cast<int>(m + r * std::cos(angle)));
    // A pen still selected into a device context cannot be deleted properly, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void ReadKnobColors(CTilKnob& knob, const char* section, const char* key, COLORREF pointer, COLORREF atDefault) {
    // A null key counts as too long, which skips both lookups. The limits leave room for suffix
    // and terminator: 249 + 5 + 1 and 243 + 11 + 1 both make 255.
    const size_t length = key != nullptr ? std::strlen(key) : 1000;
    char composed[256];
    if (length < 250) {
        std::snprintf(composed, sizeof composed, "%sColor", key);
        ColourKey(section, composed, &pointer);
    }
    if (length < 244) {
        std::snprintf(composed, sizeof composed, "%sColorDefPos", key);
        ColourKey(section, composed, &atDefault);
    }
    knob.SetColors(pointer, atDefault);
}

bool CreateKnobFromSkin(CTilKnob& knob, const char* key, int id, int defaultValue, CWnd* owner, const char* section,
                        const CDIB* skin, const POINT* extraOffset) {
    RECT source{};
    if (!CreateAtSkinRect(knob, key, static_cast<UINT>(id), owner, section, extraOffset, kKitControlStyle,
                          MoveToSkinRect, &source))
        return false;
    // Follows the window's creation because it needs the source rectangle found there.
    knob.SetupBitmap(id, 240, defaultValue, skin, defaultValue, owner != nullptr ? owner->GetSafeHwnd() : nullptr, 0,
                     source.left, source.top, source.right, source.bottom);
    ReadKnobColors(knob, section, key, 0x640000, 0x000064);
    return true;
}

bool CreateKnobFromSkinSection(CTilKnob& knob, const char* section, int id, int defaultValue, CWnd* owner,
                               const char* fallbackSection, const CDIB* skin, uint32_t flags,
                               const POINT* extraOffset) {
    if ((flags & kKnobFrameStrip) == 0)
        return CreateKnobFromSkin(knob, section, id, defaultValue, owner, fallbackSection, skin, extraOffset);
    // The window exists before the section is read, so a false return further down leaves it in
    // place for the caller.
    if (!CreateKitWindow(knob, static_cast<UINT>(id), owner, kKitControlStyle)) return false;
    char name[kSkinText] = {};
    RECT placement{0, 0, 1, 1};
    int32_t across = 1, down = 1;
    if (ReadSkinSection(section, name, &placement, &across, &down, true) == 0) return false;
    if (extraOffset != nullptr) {
        placement.left += extraOffset->x;
        placement.right += extraOffset->x;
        placement.top += extraOffset->y;
        placement.bottom += extraOffset->y;
    }
    MoveToSkinRect(knob.GetSafeHwnd(), placement);
    return knob.SetupFrameStrip(id, 240, defaultValue, name, defaultValue,
                                owner != nullptr ? owner->GetSafeHwnd() : nullptr, flags, across, down);
}
