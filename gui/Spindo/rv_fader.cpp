/*
 * Runs a skinned slider whose value is position_; except for silent changes, the owner hears of a
 * new value by scroll messages and the fader's own messages. Setup takes the range and cuts the
 * pictures, and needs an existing window to accept a thumb size. Mouse input goes from WindowProc
 * to OnPress, OnDrag and OnRelease, which turn a thumb centre in pixels into a value; CentreOf
 * goes the other way for drawing and hit tests. Paint composes parent background, track, level bar
 * and thumb on an off-screen surface and copies the result to the window in one step.
 */
#include "gui/Spindo/rv_fader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/log/logger.h"
#include "engine/video/bitmaps/cdib.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/drawing/bitmap_placement.h"
#include "gui/Spindo/skin_readers.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(RV_Fader, CStatic)

namespace {

constexpr int kScrollThumbPosition = 4;  // SB_THUMBPOSITION

// Both halves are read as signed 16-bit numbers, because a captured mouse can be left of or above
// the window: 0xFFFB becomes -5, not 65531.
void PointOf(LPARAM l, int* x, int* y) {
    *x = static_cast<int16_t>(l & 0xFFFF);
    *y = static_cast<int16_t>((l >> 16) & 0xFFFF);
}

// Packs the code into the low word and the position into the high word, as scroll messages expect:
// code 4 at position 300 gives 0x012C0004. Just 16 bits of the position survive, while the fader's
// own messages carry it whole.
WPARAM ScrollParam(int code, int position) {
    return static_cast<WPARAM>(static_cast<uint32_t>(code & 0xFFFF) | static_cast<uint32_t>(position) << 16);
}

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// LineTo leaves out the end point, so a line from x 0 to 100 paints pixels 0 to 99; callers pass
// the edge just beyond the last pixel.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    if (pen == nullptr) return;
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Copies a part of the picture unscaled, cut to what the picture holds.
void CopyPart(CDIB& picture, HDC dc, int x, int y, int srcX, int srcY, int width, int height) {
    // A source start before the picture moves the destination by the same amount, so the remaining
    // pixels keep their place: srcX -3, x 20 and width 10 become srcX 0, x 23 and width 7.
    if (srcX < 0) {
        x -= srcX;
        width += srcX;
        srcX = 0;
    }
    if (srcY < 0) {
        y -= srcY;
        height += srcY;
        srcY = 0;
    }
    width = std::min(width, picture.GetWidth() - srcX);
    height = std::min(height, picture.GetHeight() - srcY);
    if (width <= 0 || height <= 0) return;
    picture.StretchDraw(dc, x, y, width, height, srcX, srcY, width, height);
}

// A part of the picture scaled into the destination: smoothly, or plainly
// in half-tone mode.
void StretchPart(CDIB& picture, HDC dc, const RECT& d, int srcX, int srcY, int srcWidth, int srcHeight, bool smooth) {
    const int width = d.right - d.left, height = d.bottom - d.top;
    // Empty pieces are dropped here, so callers may pass slices that have shrunk to nothing or
    // turned negative.
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
    if (smooth) {
        picture.DrawDibDrawScaled(dc, d.left, d.top, width, height, srcX, srcY, srcWidth, srcHeight);
        return;
    }
    const int old = SetStretchBltMode(dc, HALFTONE);
    picture.StretchDraw(dc, d.left, d.top, width, height, srcX, srcY, srcWidth, srcHeight);
    SetStretchBltMode(dc, old);
}

// The picture in three slices along the track: caps of 4 pixels at their
// size and the middle stretched between them; across, the whole height (or
// width) is stretched.
void DrawThreeSlices(CDIB& picture, HDC dc, const RECT& d, bool horizontal, bool smooth) {
    const int pw = picture.GetWidth(), ph = picture.GetHeight();
    if (horizontal) {
        // The caps shrink when the picture or the destination is too short for two of them. A
        // picture 30 wide drawn 50 wide keeps caps of 4 and stretches the middle 22 pixels to 42;
        // a destination 6 wide gets caps of 3 and no middle.
        const int cap = std::min({4, pw / 2, (d.right - d.left) / 2});
        StretchPart(picture, dc, RECT{d.left, d.top, d.left + cap, d.bottom}, 0, 0, cap, ph, smooth);
        StretchPart(picture, dc, RECT{d.left + cap, d.top, d.right - cap, d.bottom}, cap, 0, pw - 2 * cap, ph, smooth);
        StretchPart(picture, dc, RECT{d.right - cap, d.top, d.right, d.bottom}, pw - cap, 0, cap, ph, smooth);
    } else {
        const int cap = std::min({4, ph / 2, (d.bottom - d.top) / 2});
        StretchPart(picture, dc, RECT{d.left, d.top, d.right, d.top + cap}, 0, 0, pw, cap, smooth);
        StretchPart(picture, dc, RECT{d.left, d.top + cap, d.right, d.bottom - cap}, 0, cap, pw, ph - 2 * cap, smooth);
        StretchPart(picture, dc, RECT{d.left, d.bottom - cap, d.right, d.bottom}, 0, ph - cap, pw, cap, smooth);
    }
}

}  // namespace

RV_Fader::RV_Fader() = default;

RV_Fader::~RV_Fader() {
    surface_.Free();
    parentBackground_.Free();
    // The window is destroyed here, while the object is still an RV_Fader, so messages sent during
    // the destruction still find this class's WindowProc.
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

// May be called again on the same fader: the cached surfaces are dropped and the parent background
// is taken anew at the next transparent paint. The range starts at 0, and initial is stored
// unchecked, so the caller must keep it within 0 to maximum. A picture that cannot be cut ends the
// setup early, leaving the thumb size and page step as they were.
void RV_Fader::Setup(int id, int maximum, int defaultValue, int initial, HWND owner, const CDIB* background,
                     const CDIB* thumb, uint32_t flags, int left, int top, int right, int bottom, int thumbWidth,
                     int thumbHeight) {
    surface_.Free();
    parentBackground_.Free();
    id_ = id;
    owner_ = owner;
    maximum_ = maximum;
    default_ = defaultValue;
    // The initial value also serves as the one a double click returns to until another has been
    // remembered.
    remembered_ = position_ = initial;
    minimum_ = 0;
    flags_ = flags;
    parentTaken_ = false;
    source_ = RECT{left, top, right, bottom};

    background_ = CutSkinPicture(background, source_);
    if (background_ == nullptr) {
        TraceLine("Cannot load BackGroundBitmap\n");
        return;
    }
    // A stretched thumb is cut from the control's whole rectangle; otherwise the first thumb
    // picture starts at the rectangle's top left corner.
    RECT thumbRect = (flags & kFaderStretchedThumb) != 0 ? source_
                                                         : RECT{left, top, left + thumbWidth, top + thumbHeight};
    thumb_ = CutSkinPicture(thumb, thumbRect);
    if (thumb_ == nullptr) {
        TraceLine("Cannot load ThumbBitmap\n");
        return;
    }
    // The normal, default and flash pictures lie next to each other along the track. For a
    // horizontal fader at left 10 with a thumb 12 wide they start at 10, 22 and 34; a vertical one
    // steps down by the thumb's height instead.
    if ((flags & kFaderStretchedThumb) == 0) {
        const int dx = Horizontal() ? thumbWidth : 0;
        const int dy = Horizontal() ? 0 : thumbHeight;
        thumbRect = RECT{thumbRect.left + dx, thumbRect.top + dy, thumbRect.right + dx, thumbRect.bottom + dy};
        thumbDefault_ = CutSkinPicture(thumb, thumbRect);
        if (thumbDefault_ == nullptr) {
            TraceLine("Cannot load ThumbDefaultBitmap\n");
            return;
        }
        thumbRect = RECT{thumbRect.left + dx, thumbRect.top + dy, thumbRect.right + dx, thumbRect.bottom + dy};
        thumbFlash_ = CutSkinPicture(thumb, thumbRect);
        if (thumbFlash_ == nullptr) {
            TraceLine("Cannot load ThumbFlashBitmap\n");
            return;
        }
    }
    SetThumbSize(thumbWidth, thumbHeight);
    pageStep_ = 10;
}

void RV_Fader::SetupWithoutThumb(int id, int maximum, int defaultValue, int initial, HWND owner,
                                 const CDIB* background, uint32_t flags, int left, int top, int right, int bottom) {
    Setup(id, maximum, defaultValue, initial, owner, background, nullptr, flags, left, top, right, bottom, 0, 0);
}

// Creates no window; it sets up a fader without a thumb and may add a frame that keeps its
// thickness when the background is stretched. bordered_ is assigned only after its copy succeeded,
// and DrawBackground takes a non-null bordered_ as the sign that borders_ applies.
void RV_Fader::CreateWithArea(const RV_FaderArea& a, const RECT* borders) {
    SetupWithoutThumb(a.id, a.maximum, a.defaultValue, a.initial, a.owner, a.background, a.flags, a.left, a.top,
                      a.right, a.bottom);
    bordered_.reset();
    borders_ = RECT{};
    if (borders == nullptr || background_ == nullptr) return;
    auto bordered = std::make_unique<CQZ_DIB>();
    if (bordered->CopyFromBitmapInfo(reinterpret_cast<const BITMAPINFO*>(background_->Header()),
                                     background_->Pixels()) == 0)
        return;  // plain stretching stays
    borders_ = RECT{std::max<LONG>(0, borders->left), std::max<LONG>(0, borders->top),
                    std::max<LONG>(0, borders->right), std::max<LONG>(0, borders->bottom)};
    bordered_ = std::move(bordered);
}

void RV_Fader::LoadAreaBackgroundBitmap(const CDIB* skin, int left, int top, int right, int bottom) {
    // A failed cut leaves areaBackground_ null, and DrawBackgroundPieces then draws the plain
    // background over the whole track.
    areaBackground_ = CutSkinPicture(skin, RECT{left, top, right, bottom});
    if (areaBackground_ == nullptr) TraceLine("Cannot load AreaBackGroundBitmap\n");
}

// The range is shown when start is below end and an area background is loaded; equal ends
// therefore switch it off.
void RV_Fader::SetArea(int start, int end, bool redraw) {
    if (start == areaStart_ && end == areaEnd_) return;
    areaStart_ = start;
    areaEnd_ = end;
    if (redraw) Repaint();
}

// Replaces the thumb after Setup, with a free place for the default picture. Unlike Setup it
// carries on after a failed cut and still takes the size from thumbRect. The flash picture is left
// untouched.
void RV_Fader::LoadThumbBitmaps(const CDIB* thumb, const RECT& thumbRect, const RECT& defaultRect) {
    thumb_ = CutSkinPicture(thumb, thumbRect);
    if (thumb_ == nullptr) TraceLine("Cannot load ThumbBitmap\n");
    if ((flags_ & kFaderStretchedThumb) == 0) {
        thumbDefault_ = CutSkinPicture(thumb, defaultRect);
        if (thumbDefault_ == nullptr) TraceLine("Cannot load ThumbDefaultBitmap\n");
    }
    SetThumbSize(thumbRect.right - thumbRect.left, thumbRect.bottom - thumbRect.top);
    pageStep_ = 10;
}

// Width and height are judged separately, and one that exceeds the client area leaves the old
// value. In a window of 100 x 20, a request for 12 x 30 sets the width to 12 and keeps the height.
// Without a window the client area is empty, so nothing but 0 is accepted.
void RV_Fader::SetThumbSize(int width, int height) {
    RECT client{};
    if (GetSafeHwnd() != nullptr) GetClientRect(&client);
    if (height >= 0 && height <= client.bottom - client.top) thumbHeight_ = height;
    if (width >= 0 && width <= client.right - client.left) thumbWidth_ = width;
}

int RV_Fader::LowestCentre() const { return Horizontal() ? thumbWidth_ / 2 : thumbHeight_ / 2; }

// The half thumb is rounded up here and down in LowestCentre, so a thumb of odd size just fits at
// both ends: 11 pixels in a track of 100 give centres 5 to 94, and at 94 the thumb covers 89 to
// 99.
int RV_Fader::HighestCentre() const {
    RECT area{};
    ::GetClientRect(m_hWnd, &area);
    return Horizontal() ? area.right - (thumbWidth_ + 1) / 2 - area.left
                        : area.bottom - (thumbHeight_ + 1) / 2 - area.top;
}

int RV_Fader::CentreOf(int value) const {
    const int high = HighestCentre();
    const int low = LowestCentre();
    // An empty range would divide by zero below, so it puts the thumb at the high end.
    if (maximum_ == minimum_) return high;
    // A vertical fader has its maximum at the top, hence the reversed distance. With a track of
    // 100, a thumb of 10 and a range of 0 to 100, the centres run from 5 to 95: value 25 lies at
    // 27 horizontally (27.5 cut off) and at 72 vertically.
    const double along = Horizontal() ? value - minimum_ : maximum_ - value;
    return static_cast<int>(static_cast<double>(high - low) / (maximum_ - minimum_) * along + low);
}

int RV_Fader::ThumbCentre() const {
    // During a drag the thumb follows the mouse by pixels, even where the value moves in coarser
    // steps or snaps. The upper bound is raised to the lower one because std::clamp requires
    // ordered bounds, which a thumb longer than the track would break.
    return dragging_ ? std::clamp(dragCentre_, LowestCentre(), std::max(LowestCentre(), HighestCentre()))
                     : CentreOf(position_);
}

RECT RV_Fader::ThumbRect() const {
    RECT area{};
    ::GetClientRect(m_hWnd, &area);
    const int centre = ThumbCentre();
    RECT r{};
    if (Horizontal()) {
        const int inset = (area.bottom - area.top - thumbHeight_) / 2;
        r.top = area.top + inset;
        r.bottom = area.bottom - inset;
        // Along the track the rectangle keeps at least 8 pixels, and its start stays 8 short of
        // the end. A thumb 4 wide at centre 50 covers 48 to 56, not 48 to 52.
        r.left = std::clamp(area.left + centre - thumbWidth_ / 2, 0, std::max(0, area.right - 8));
        r.right = std::clamp(r.left + thumbWidth_, r.left + 8, std::max(r.left + 8, area.right));
    } else {
        const int inset = (area.right - area.left - thumbWidth_) / 2;
        r.left = area.left + inset;
        r.right = area.right - inset;
        r.top = std::clamp(area.top + centre - thumbHeight_ / 2, 0, std::max(0, area.bottom - 8));
        r.bottom = std::clamp(r.top + thumbHeight_, r.top + 8, std::max(r.top + 8, area.bottom));
    }
    return r;
}

bool RV_Fader::HitThumb(int x, int y) {
    RECT r = ThumbRect();
    // The rectangle is kept at least 8 pixels long, so a thin thumb is
    // known by its own size along the track.
    if ((Horizontal() ? thumbWidth_ : thumbHeight_) <= 6) {
        if (Horizontal()) {
            r.left -= 3;
            r.right += 3;
        } else {
            r.top -= 3;
            r.bottom += 3;
        }
    }
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void RV_Fader::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    // SendMessage returns after the owner has handled the message, so callers update position_ and
    // the drag state first.
    if (owner_ != nullptr) ::SendMessage(owner_, message, wParam, lParam);
}

void RV_Fader::SetPos(int value, bool notify, bool force) {
    // A change from outside must not pull the thumb away from the user's hand, so it is ignored
    // during a drag unless forced.
    if (dragging_ && !force) return;
    // Values out of range are refused, not clamped; StepBy clamps before it calls. An unchanged
    // value sends no message, which also ends a loop in which the owner sets the same value again
    // from its handler.
    if (value < minimum_ || value > maximum_ || value == position_) return;
    position_ = value;
    Invalidate(FALSE);
    if (!notify) return;
    Send(Horizontal() ? WM_HSCROLL : WM_VSCROLL, ScrollParam(0, position_), reinterpret_cast<LPARAM>(m_hWnd));
    Send(Horizontal() ? kMsgFaderHorzPos : kMsgFaderVertPos, static_cast<WPARAM>(id_), position_);
}

// Unlike SetPos this works during a drag too, but the thumb stays at dragCentre_, and the next
// mouse move computes the value from there again.
void RV_Fader::SetPosSilent(int value) {
    if (value < minimum_ || value > maximum_ || value == position_) return;
    position_ = value;
    Invalidate(FALSE);
}

void RV_Fader::StepBy(int amount) {
    // A step beyond an end goes to that end: position 97 with a step of 5 and a maximum of 100
    // reaches 100.
    const int target = std::clamp(position_ + amount, minimum_, std::max(minimum_, maximum_));
    if (target != position_) SetPos(target, true);
}

void RV_Fader::SetEnabledLook(bool enabled) {
    enabledLook_ = enabled;
    Paint();
    if (!m_keepWindowEnabled) EnableWindow(enabled);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void RV_Fader::Repaint() {
    // The immediate route paints before returning, so in OnDrag the new thumb is visible before
    // the owner starts on its messages.
    if ((flags_ & kFaderRedrawAtOnce) != 0)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    else
        Invalidate(FALSE);
}

void RV_Fader::OnPress(int x, int y) {
    // With the big click area a press anywhere starts a drag, but the thumb does not jump to the
    // mouse: just the movement from the press point counts.
    if (HitThumb(x, y) || (flags_ & kFaderBigClickArea) != 0) {
        SetCapture(m_hWnd);
        lastX_ = x;
        lastY_ = y;
        // Set before dragging_, since ThumbCentre reads it as soon as that flag is on.
        dragCentre_ = CentreOf(position_);
        dragging_ = true;
        Send(kMsgFaderDragBegin, static_cast<WPARAM>(id_), 0);
        return;
    }
    // Paging towards the press; the half thumb is measured along the track.
    const int centre = CentreOf(position_);
    // A page that would pass an end is dropped, not shortened: at 95 with a step of 10 and a
    // maximum of 100 the position stays. On a vertical fader a press above the thumb raises the
    // value.
    int candidate = position_;
    if (Horizontal()) {
        if (x > centre + thumbWidth_ / 2) candidate = position_ + pageStep_;
        if (x < centre - thumbWidth_ / 2) candidate = position_ - pageStep_;
    } else {
        if (y < centre - thumbHeight_ / 2) candidate = position_ + pageStep_;
        if (y > centre + thumbHeight_ / 2) candidate = position_ - pageStep_;
    }
    if (candidate != position_ && candidate >= minimum_ && candidate <= maximum_) SetPos(candidate, true);
}

void RV_Fader::OnDrag(int x, int y) {
    int movement = Horizontal() ? x - lastX_ : y - lastY_;
    // Here moving up counts like moving right, so 3 pixels right and 2 up give a movement of 5.
    if (Horizontal() && (flags_ & kFaderBigClickArea) != 0) movement += lastY_ - y;
    lastX_ = x;
    lastY_ = y;
    // The sum is not clamped, so a mouse that went 20 pixels past the end must come back those 20
    // before the thumb leaves the end. Only the local centre is limited below.
    dragCentre_ += movement;
    const int low = LowestCentre();
    const int high = HighestCentre();
    int centre = dragCentre_;
    int code = 0;
    // The code is set only when the mouse is beyond an end; standing exactly on it reports 0.
    if (centre >= high) {
        code = centre > high ? kScrollTop : 0;
        centre = high;
    }
    if (centre <= low) {
        code = centre < low ? kScrollBottom : code;
        centre = low;
    }
    const int old = static_cast<int16_t>(position_);
    const int span = maximum_ - minimum_;
    int value = maximum_;
    // A track without travel would divide by zero and keeps the maximum. Otherwise, with centres
    // from 5 to 95 and a range of 0 to 100, centre 59 gives 54 / 90 * 100 = 60 horizontally and 40
    // vertically.
    if (high != low) {
        const double product = static_cast<double>(centre - low) / (high - low) * span;
        value = Horizontal() ? static_cast<int>(std::lround(product)) + minimum_
                             : static_cast<int>(std::lround(span - product)) + minimum_;
    }
    // Pulls the value to a grid line closer than the tolerance. With a grid of 10 and a tolerance
    // of 3, 32 becomes 30 and 38 becomes 40, while 33 to 37 stay free. The grid counts from the
    // minimum.
    if (m_snap && m_snapGrid > 0) {
        const int r = (value - minimum_) % m_snapGrid;
        if (r < m_snapTolerance)
            value -= r;
        else if (m_snapGrid - r < m_snapTolerance)
            value += m_snapGrid - r;
    }
    // Stored directly, because SetPos ignores unforced changes during a drag and its messages
    // carry no end code.
    position_ = value;
    Repaint();
    Notify(old, code);
}

// Reports a drag move. Stepwise faders repeat the message once per unit moved, each time with the
// final position: going from 40 to 43 sends three messages that say 43. The vertical form also
// wraps these in a begin message with the count and an end message, even when the count is 0; the
// horizontal form sends neither these nor WM_HSCROLL. Without stepping, one pair goes out per
// mouse move, changed value or not.
void RV_Fader::Notify(int old, int code) {
    const LPARAM self = reinterpret_cast<LPARAM>(m_hWnd);
    const int steps = std::abs(position_ - old);
    const WPARAM id = static_cast<WPARAM>(id_);
    if (Horizontal() && (flags_ & kFaderNotifyAsVertical) == 0) {
        if ((flags_ & kFaderStepwise) != 0) {
            for (int i = 0; i < steps; ++i) Send(kMsgFaderHorzPos, id, position_);
        } else {
            Send(WM_HSCROLL, ScrollParam(code, position_), self);
            Send(kMsgFaderHorzPos, id, position_);
        }
        return;
    }
    if ((flags_ & kFaderStepwise) != 0) {
        Send(kMsgFaderStepsBegin, id, steps);
        for (int i = 0; i < steps; ++i) {
            Send(WM_VSCROLL, ScrollParam(code, position_), self);
            Send(kMsgFaderVertPos, id, position_);
        }
        Send(kMsgFaderStepsEnd, id, 0);
    } else {
        Send(WM_VSCROLL, ScrollParam(code, position_), self);
        Send(kMsgFaderVertPos, id, position_);
    }
}

void RV_Fader::OnRelease(WPARAM flags, LPARAM point) {
    ReleaseCapture();
    // Cleared before any message goes out, so a handler that calls SetPos in answer to the release
    // is not refused.
    dragging_ = false;
    // The closing scroll message goes to the parent window, while the drag end goes to owner_,
    // which may be another window. The button release is posted, so the parent sees it after
    // these; its point is still in the fader's coordinates.
    const HWND parent = ::GetParent(m_hWnd);
    if (parent != nullptr)
        ::SendMessage(parent, Horizontal() ? WM_HSCROLL : WM_VSCROLL, ScrollParam(kScrollThumbPosition, position_),
                      reinterpret_cast<LPARAM>(m_hWnd));
    Send(kMsgFaderDragEnd, static_cast<WPARAM>(id_), position_);
    if (parent != nullptr) ::PostMessage(parent, WM_LBUTTONUP, flags, point);
    Invalidate(FALSE);
}

// Switches between the default and the last other value. With default 50 and position 70, the
// first double click stores 70 and goes to 50, the next returns to 70.
void RV_Fader::OnDoubleClick(int x, int y) {
    if ((flags_ & kFaderNoDoubleClick) != 0 || !HitThumb(x, y)) return;
    if (position_ == default_) {
        SetPos(remembered_, true);
    } else {
        remembered_ = position_;
        SetPos(default_, true);
    }
}

LRESULT RV_Fader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    int x = 0, y = 0;
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // Claims the erase as done, because Paint covers the client area from its surface;
            // erasing first would flicker.
            return 1;
        case WM_SIZE:
            // Dropped so that the next paint makes a surface of the new size.
            surface_.Free();
            return CStatic::WindowProc(message, wParam, lParam);
        case WM_LBUTTONDOWN:
            PointOf(lParam, &x, &y);
            OnPress(x, y);
            break;
        case WM_MOUSEMOVE:
            ShowInfoText();
            PointOf(lParam, &x, &y);
            if (dragging_) OnDrag(x, y);
            break;
        case WM_LBUTTONUP:
            if (dragging_) OnRelease(wParam, lParam);
            break;
        case WM_CAPTURECHANGED:
            // Another window took the mouse, so the button release may never arrive here. The
            // value reached so far stays, and the thumb settles at its centre.
            if (dragging_ && reinterpret_cast<HWND>(lParam) != m_hWnd) {
                dragging_ = false;
                Invalidate(FALSE);
            }
            break;
        case WM_LBUTTONDBLCLK: {
            PointOf(lParam, &x, &y);
            OnDoubleClick(x, y);
            if (HWND parent = ::GetParent(m_hWnd)) ::PostMessage(parent, WM_LBUTTONDBLCLK, wParam, lParam);
            return 0;
        }
        case WM_KEYDOWN:
            // Bit 30 says the key was already down, so auto-repeat is swallowed and the parent
            // sees one key-down per press.
            if ((lParam & (1 << 30)) != 0) return 0;
            [[fallthrough]];
        case WM_KEYUP:
            if (HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, message, wParam, lParam);
            break;
        case WM_TIMER:
            // Each timer tick swaps between the flash picture and the usual one; the timer's id is
            // not looked at.
            m_flash = !m_flash;
            Invalidate(FALSE);
            return 0;
        case kMsgWheel:
            StepBy(WheelStep(wParam));
            return 1;
        default:
            break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void RV_Fader::TakeParentBackground(const RECT& client) {
    HWND parent = ::GetParent(m_hWnd);
    // Taken once and kept until the next Setup, because a later copy from the parent's screen area
    // could contain the fader itself.
    if (parent == nullptr || parentTaken_) return;
    HDC parentDc = GetDC(parent);
    if (parentDc == nullptr) return;
    POINT origin{0, 0};
    MapWindowPoints(m_hWnd, parent, &origin, 1);
    if (parentBackground_.Ensure(parentDc, client.right, client.bottom)) {
        BitBlt(parentBackground_.Dc(), 0, 0, client.right, client.bottom, parentDc, origin.x, origin.y, SRCCOPY);
        GdiFlush();
        parentTaken_ = true;
    }
    ReleaseDC(parent, parentDc);
}

void RV_Fader::Paint() {
    PAINTSTRUCT ps{};
    HDC screen = BeginPaint(m_hWnd, &ps);
    RECT client{};
    GetClientRect(&client);
    if (screen != nullptr && (flags_ & kFaderTransparent) != 0) TakeParentBackground(client);
    // Drawing off screen and copying once keeps half-drawn layers from showing. Without a surface
    // the paint is skipped, but EndPaint below still runs, since BeginPaint must be paired with
    // it.
    if (screen != nullptr && surface_.Ensure(screen, client.right, client.bottom)) {
        Draw(surface_.Dc(), client);
        BitBlt(screen, 0, 0, client.right, client.bottom, surface_.Dc(), 0, 0, SRCCOPY);
        ++paintCount_;
    } else if (screen != nullptr) {
        TraceLine("RV_Fader: cannot make the drawing surface\n");
    }
    EndPaint(m_hWnd, &ps);
}

RECT RV_Fader::DrawingArea(const RECT& client) const {
    if ((flags_ & kFaderAreaFromBackground) == 0 || background_ == nullptr) return client;
    return RECT{client.left, client.top, client.left + background_->GetWidth() + 1,
                client.top + background_->GetHeight() + 1};
}

void RV_Fader::Draw(HDC dc, const RECT& client) {
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // The layers go from back to front. The system track replaces the background and level bar
    // altogether, and the thumb is placed within the whole client area, not the track's area.
    if (parentTaken_) BitBlt(dc, 0, 0, width, height, parentBackground_.Dc(), 0, 0, SRCCOPY);
    const RECT area = DrawingArea(client);
    if ((flags_ & kFaderSystemTrack) != 0) {
        DrawSystemTrack(dc, area);
    } else {
        if (background_ != nullptr) DrawBackgroundPieces(dc, area);
        if (m_levelBar && m_bar != nullptr)
            DrawBarPicture(dc, area);
        else if (m_levelBar)
            DrawLevelBar(dc, area);
    }
    if (!m_hideThumb) DrawThumb(dc, client);
}

void RV_Fader::DrawBackgroundPieces(HDC dc, const RECT& area) {
    RECT d = area;
    if ((flags_ & kFaderAreaFromBackground) != 0) {
        // The area ends one pixel beyond the picture, which is drawn one
        // pixel smaller than the area: at its own size.
        d.right -= 1;
        d.bottom -= 1;
    }
    const int bw = background_->GetWidth(), bh = background_->GetHeight();
    const int areaWidth = area.right - area.left;
    if (areaBackground_ != nullptr && Horizontal() && maximum_ != minimum_ && areaStart_ < areaEnd_ && bw > 0 &&
        areaWidth > 0) {
        // The range's ends split the control and both pictures at the same fractions.
        const double fs = std::clamp(static_cast<double>(CentreOf(areaStart_)) / areaWidth, 0.0, 1.0);
        const double fe = std::clamp(static_cast<double>(CentreOf(areaEnd_)) / areaWidth, fs, 1.0);
        const int dw = d.right - d.left;
        const int xs = d.left + static_cast<int>(std::lround(fs * dw));
        const int xe = d.left + static_cast<int>(std::lround(fe * dw));
        const int ps = static_cast<int>(std::lround(fs * bw)), pe = static_cast<int>(std::lround(fe * bw));
        const int aw = areaBackground_->GetWidth(), ah = areaBackground_->GetHeight();
        const int qs = static_cast<int>(std::lround(fs * aw)), qe = static_cast<int>(std::lround(fe * aw));
        DrawBackground(dc, RECT{d.left, d.top, xs, d.bottom}, RECT{0, 0, ps, bh});
        StretchPart(*areaBackground_, dc, RECT{xs, d.top, xe, d.bottom}, qs, 0, qe - qs, ah, true);
        DrawBackground(dc, RECT{xe, d.top, d.right, d.bottom}, RECT{pe, 0, bw, bh});
        return;
    }
    DrawBackground(dc, d, RECT{0, 0, bw, bh});
    if (m_passedPart != nullptr && Horizontal())
        CopyPart(*m_passedPart, dc, area.left, area.top, 0, 0, ThumbCentre(), m_passedPart->GetHeight());
}

void RV_Fader::DrawBackground(HDC dc, const RECT& d, const RECT& strip) {
    if (d.right <= d.left || d.bottom <= d.top || strip.right <= strip.left || strip.bottom <= strip.top) return;
    const int bw = background_->GetWidth();
    if (bordered_ != nullptr) {
        // Only the parts of the left and right frame inside the strip.
        const int stripWidth = strip.right - strip.left;
        RECT b = borders_;
        // A piece cut from the middle must not get a frame at its cut edge. With a picture 100
        // wide and borders of 10, the strip 0 to 40 keeps its left 10, while its right border is
        // 10 - 60, clamped to 0.
        b.left = std::clamp<LONG>(borders_.left - strip.left, 0, stripWidth);
        b.right = std::clamp<LONG>(borders_.right - (bw - strip.right), 0, stripWidth - b.left);
        CDC target;
        target.AttachTemporary(dc);
        const bool drawn = DrawWithBorders(*bordered_, &target, d, strip, b, QZDIB_IMG_STRETCH, nullptr, nullptr, -1);
        // The context belongs to the caller, so target lets go of it before it is destroyed.
        target.AttachTemporary(nullptr);
        if (drawn) return;
    }
    if (strip.left == 0 && strip.right == bw && strip.top == 0 && strip.bottom == background_->GetHeight())
        background_->DrawDibDrawSized(dc, d.left, d.top, d.right - d.left, d.bottom - d.top);
    else
        StretchPart(*background_, dc, d, strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top,
                    true);
}

// The level bar from the bar picture, between the default's position and the thumb.
void RV_Fader::DrawBarPicture(HDC dc, const RECT& area) {
    CDIB& bar = *m_bar;
    const int centre = ThumbCentre();
    int from = CentreOf(default_);
    // With the default at the low end the bar starts at the control's edge, not half a thumb
    // inside it.
    if (from == LowestCentre()) from = 0;
    const int lo = std::min(from, centre), hi = std::max(from, centre);
    const int bw = bar.GetWidth(), bh = bar.GetHeight();
    if (!Horizontal()) {
        CopyPart(bar, dc, area.left, area.top + lo, 0, lo, bw, hi - lo);
        return;
    }
    const int cap = m_barCapWidth;
    // Without caps, or with the thumb at or before the default, the bar is a plain window onto the
    // picture: the pixels between both centres are copied from the same place in it.
    if (centre <= from || cap <= 0) {
        CopyPart(bar, dc, area.left + lo, area.top, lo, 0, hi - lo, bh);
        return;
    }
    CopyPart(bar, dc, area.left + from, area.top, 0, 0, cap, bh);
    int endSource = bw - cap;
    // Here the picture holds left cap, middle and end cap side by side. With caps of 5, a middle
    // of 10, the default at 20 and the thumb at 60, source 5 to 15 is stretched over 25 to 60, and
    // the end cap comes from 15 to 20. Without a middle width the pixels are copied unscaled and
    // the end cap is the picture's last 5.
    if (m_barMiddleWidth > 0) {
        StretchPart(bar, dc, RECT{area.left + from + cap, area.top, area.left + centre, area.top + bh}, cap, 0,
                    std::min(m_barMiddleWidth, bw - cap), bh, true);
        endSource = cap + m_barMiddleWidth;
    } else {
        CopyPart(bar, dc, area.left + from + cap, area.top, from + cap, 0, centre - from - cap, bh);
    }
    CopyPart(bar, dc, area.left + centre, area.top, endSource, 0, cap, bh);
}

void RV_Fader::DrawSystemTrack(HDC dc, const RECT& area) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    FillSolid(dc, area, face);
    if (Horizontal()) {
        // Two adjacent lines, dark then light, make the track look engraved: an area 20 high has
        // them at 9 and 10.
        const int y = area.top + (area.bottom - area.top) / 2 - 1;
        Line(dc, area.left, y, area.right, y, shadow);
        Line(dc, area.left, y + 1, area.right, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    } else {
        const int x = area.left + (area.right - area.left) / 2 - 1;
        Line(dc, x, area.top, x, area.bottom, shadow);
        Line(dc, x + 1, area.top, x + 1, area.bottom, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    if ((flags_ & kFaderDefaultMarker) == 0) return;
    const int at = CentreOf(default_);
    RECT box = Horizontal() ? RECT{at - thumbWidth_ / 2, area.top + (area.bottom - area.top - thumbHeight_) / 2, 0, 0}
                            : RECT{area.left + (area.right - area.left - thumbWidth_) / 2, at - thumbHeight_ / 2, 0, 0};
    box.right = box.left + thumbWidth_;
    box.bottom = box.top + thumbHeight_;
    // The marker stands 3 pixels out around the thumb's place at the default, cut to the area.
    // Filling it dark and then filling all but its outermost pixels with the face colour leaves a
    // one-pixel outline.
    box = RECT{std::max(area.left, box.left - 3), std::max(area.top, box.top - 3), std::min(area.right, box.right + 3),
               std::min(area.bottom, box.bottom + 3)};
    FillSolid(dc, box, shadow);
    FillSolid(dc, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, face);
}

// The solid level bar of a big-click-area horizontal fader.
void RV_Fader::DrawLevelBar(HDC dc, const RECT& area) {
    if (!Horizontal() || (flags_ & kFaderBigClickArea) == 0) return;
    const int centre = CentreOf(position_);
    const int atDefault = CentreOf(default_);
    // Colours are stored as 0x00BBGGRR, so 0x0D0DF0 is red. The lowest centre is half the thumb
    // width, so a fader without a thumb reaches 0 at its start.
    const COLORREF frame = centre <= 1 && (flags_ & kFaderRedAtStart) != 0 ? 0x0D0DF0 : 0x323232;
    FillSolid(dc, area, frame);
    const RECT inside{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    // The value -1 means that no separate colour is set for the default position.
    const COLORREF fill = centre == atDefault && m_barColorAtDefault != static_cast<COLORREF>(-1)
                              ? m_barColorAtDefault
                              : m_barColor;
    FillSolid(dc, RECT{inside.left, inside.top, std::min(inside.right, area.left + centre), inside.bottom}, fill);
    FillSolid(dc, RECT{std::max(inside.left, area.left + centre), inside.top, inside.right, inside.bottom}, 0xBEBEBE);
    if (centre != atDefault && centre != 0) Line(dc, area.left + centre, inside.top, area.left + centre, inside.bottom, 0);
}

void RV_Fader::DrawThumb(HDC dc, const RECT& area) {
    const RECT r = ThumbRect();
    if ((flags_ & kFaderStretchedThumb) != 0) {
        if (thumb_ == nullptr) return;
        // A stretched thumb fills the control across the track; only its extent along the track
        // comes from ThumbRect.
        const RECT full = Horizontal() ? RECT{r.left, area.top, r.right, area.bottom}
                                       : RECT{area.left, r.top, area.right, r.bottom};
        if ((flags_ & kFaderThreeSliceThumb) != 0)
            DrawThreeSlices(*thumb_, dc, full, Horizontal(), (flags_ & kFaderSmoothThumb) != 0);
        else
            CopyPart(*thumb_, dc, full.left, full.top, 0, 0, full.right - full.left, full.bottom - full.top);
    } else if (m_flash && thumbFlash_ != nullptr) {
        thumbFlash_->Draw(dc, r.left, r.top);
    } else {
        // The default picture shows the user that the value is exactly the default; if it is
        // missing, the normal one is used.
        CDIB* picture = position_ == default_ && thumbDefault_ != nullptr ? thumbDefault_.get() : thumb_.get();
        if (picture == nullptr) return;
        if ((flags_ & kFaderSmoothThumb) != 0)
            picture->DrawDibDrawToRect(dc, r);
        else
            picture->DrawTransparent(dc, r.left, r.top, 0, 0, -1, -1, kSkinKeyColour);
    }
    // Laid over the thumb already drawn, so it can mark the disabled state without replacing the
    // picture below.
    if (!enabledLook_ && m_thumbDisabled != nullptr) m_thumbDisabled->DrawTransparent(dc, r.left, r.top, 0, 0, -1, -1, kSkinKeyColour);
}

bool CreateFaderFromSkin(RV_Fader& fader, const char* key, int id, int maximum, int defaultValue, int initial,
                         int thumbWidth, int thumbHeight, uint32_t flags, CWnd* owner, const char* section,
                         const CDIB* background, const CDIB* thumb, const POINT* extraOffset) {
    RECT source{};
    // The window must come first: Setup checks the thumb against its client area and would refuse
    // the size without one. The rectangle received in source then tells Setup where to cut the
    // pictures.
    if (!CreateAtSkinRect(fader, key, static_cast<UINT>(id), owner, section, extraOffset, kKitControlStyle,
                          MoveToSkinRect, &source))
        return false;
    fader.Setup(id, maximum, defaultValue, initial, owner != nullptr ? owner->GetSafeHwnd() : nullptr, background,
                thumb, flags, source.left, source.top, source.right, source.bottom, thumbWidth, thumbHeight);
    return true;
}
