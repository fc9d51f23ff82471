/*
 * Draws and runs a skinned push or two-state button. Setup cuts the pictures out of the skins and
 * picks font and text. After that WindowProc turns pointer messages into the shared state
 * (pressed_, checked_, hover_, tracking_), which DrawingRect, the drawing methods and the messages
 * to the parent all read. Mouse capture ties the pointer handling together: it is taken when the
 * pointer enters, and losing it ends both hover and tracking. Painting composes background,
 * picture and text off screen, except for direct buttons. Setup has to run before a text style or
 * font height is applied, because it rebuilds the font from the flags.
 */
#include "gui/Spindo/rv_uni_button.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log/logger.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/skin_readers.h"
#include "gui/program/gui_app_services.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/text/utf8.h"
#include "platform/ui/timers.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(RV_UniButton, CRV_Base)

namespace {

constexpr size_t kButtonTextLimit = 255;

// Null becomes an empty text; the cut goes through Utf8CutPoint so that the byte limit does not
// split a character.
std::string CutText(const char* text) {
    std::string s = text != nullptr ? text : "";
    s.resize(plat::Utf8CutPoint(s, kButtonTextLimit));
    return s;
}

// The picture stretched into the rectangle, or with `naturalSize` its part
// of the rectangle's size copied from its top left.
void DrawStretched(CDIB* picture, HDC dc, const RECT& r, bool smooth, bool naturalSize) {
    if (picture == nullptr) return;
    int w = r.right - r.left, h = r.bottom - r.top;
    int sw = picture->GetWidth(), sh = picture->GetHeight();
    // Both sizes shrink to the smaller one, so nothing is scaled: a 100 x 40 picture in a 60 x 50
    // rectangle copies its top left 60 x 40 pixels.
    if (naturalSize) {
        w = sw = std::min(w, sw);
        h = sh = std::min(h, sh);
    }
    if (smooth) {
        picture->DrawDibDrawScaled(dc, r.left, r.top, w, h, 0, 0, sw, sh);
        return;
    }
    // The stretch mode belongs to the caller's device context, so the old one is put back after
    // drawing.
    const int old = SetStretchBltMode(dc, HALFTONE);
    picture->StretchDraw(dc, r.left, r.top, w, h, 0, 0, sw, sh);
    SetStretchBltMode(dc, old);
}

// Moves the window up and left by the dialog frame width and keeps its size: with a frame of 3,
// left 20 becomes 17. A reported width of 0 is replaced by 4. The move does not repaint.
void MoveToDialogFrame(HWND window, const RECT& rect) {
    int frame = GetSystemMetrics(SM_CXDLGFRAME);
    if (frame == 0) frame = 4;
    MoveWindow(window, rect.left - frame, rect.top - frame, rect.right - rect.left, rect.bottom - rect.top, FALSE);
}

void MoveAsGiven(HWND window, const RECT& rect) {
    MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
}

}  // namespace

// The highest set bit from 10 down to 4 decides, giving heights 14 to 8. Flags 0x50 have bits 4
// and 6 set, so bit 6 wins and the height is 10. With none of these bits the height is 14.
int ButtonFontHeight(uint32_t flags) {
    for (int bit = 10; bit >= 4; --bit)
        if ((flags & (1u << bit)) != 0) return bit + 4;
    return 14;
}

// Shortens the text one byte per pass and measures again until it fits 95% of the width, so 95
// pixels of 100. "Hello world" (11 bytes) starts with length 12 and is cut at 9 to "Hello wor...",
// then at 8 to "Hello wo...". A text under 4 bytes is left as it is, so a bare "..." may still be
// too wide.
std::string FitButtonText(const std::string& text, int width, const std::function<int(const std::string&)>& measure) {
    const int limit = static_cast<int>(std::lround(width * 0.95));
    std::string s = text;
    size_t length = s.size() < 254 ? s.size() + 1 : s.size();
    // A measured width of 0, as after a failed measurement, ends the loop, and length >= 3 keeps
    // the unsigned length - 3 from wrapping round.
    for (int w = measure(s); w > limit && w > 0 && s.size() >= 4 && length >= 3; w = measure(s)) {
        s = s.substr(0, plat::Utf8CutPoint(s, length - 3)) + "...";
        --length;
    }
    return s;
}

RV_UniButton::RV_UniButton() = default;

RV_UniButton::~RV_UniButton() {
    // The window is destroyed while this object is still an RV_UniButton, so its last messages
    // still reach this WindowProc. The font goes after the window that may have been told to use
    // it.
    if (GetSafeHwnd() != nullptr) DestroyWindow();
    if (font_ != nullptr) DeleteObject(font_);
}

void RV_UniButton::MakeFont() {
    LOGFONT lf{};
    lf.lfHeight = fontHeight_;
    lf.lfWeight = FW_NORMAL;
    lf.lfQuality = static_cast<BYTE>(GuiAppServices().GetFontQuality());
    lf.lfPitchAndFamily = FF_SWISS;
    // The structure starts zeroed and the copy leaves its last byte alone, so a long face name is
    // cut but stays terminated.
    std::strncpy(lf.lfFaceName, GuiAppServices().GetDefaultFontName().c_str(), sizeof lf.lfFaceName - 1);
    fontDescription_ = lf;
    MakeFontFromDescription();
}

// Replaces the font with one made from fontDescription_. On failure font_ stays null and
// DrawForeground uses whatever font the device context holds. The old font must not be selected
// anywhere at this point, which is why DrawForeground selects it out again.
void RV_UniButton::MakeFontFromDescription() {
    if (font_ != nullptr) DeleteObject(font_);
    font_ = CreateFontIndirect(&fontDescription_);
    if (font_ == nullptr) TraceLine("RV_UniButton : font creation failed\n");
}

void RV_UniButton::SetupEx(int id, const CDIB* up, const CDIB* down, const char* text, uint32_t flags,
                           const CDIB* extra1, const CDIB* extra2, const CDIB* disabled, int left, int top, int right,
                           int bottom, uint32_t secondFlags, const RECT& textRect, int fontHeight) {
    Setup(id, up, down, text, flags, extra1, extra2, disabled, left, top, right, bottom, secondFlags);
    // This has to follow Setup, which sets the height from the flags; 0 keeps that height. The
    // text rectangle counts only with kButtonTextInRect.
    if (fontHeight != 0) SetFontHeight(fontHeight);
    m_textRect = textRect;
}

void RV_UniButton::SetFont(const LOGFONT& font) {
    fontDescription_ = font;
    fontDescription_.lfFaceName[sizeof fontDescription_.lfFaceName - 1] = '\0';
    // Kept in step with the description because Clone passes fontHeight_ on and SetFontHeight
    // returns it as the previous height.
    fontHeight_ = font.lfHeight;
    MakeFontFromDescription();
    if (GetSafeHwnd() != nullptr) ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    Invalidate(FALSE);
}

// Can be called again to change the skin: it unchecks the button, remakes the font and cuts new
// pictures, but leaves the over picture alone. The skin pointers are kept without ownership for
// Clone, so the skins must live as long as the button may be cloned.
void RV_UniButton::Setup(int id, const CDIB* up, const CDIB* down, const char* text, uint32_t flags,
                         const CDIB* extra1, const CDIB* extra2, const CDIB* disabled, int left, int top, int right,
                         int bottom, uint32_t secondFlags) {
    id_ = id;
    upSkin_ = up;
    downSkin_ = down;
    extra1Skin_ = extra1;
    extra2Skin_ = extra2;
    disabledSkin_ = disabled;
    flags_ = flags;
    secondFlags_ = secondFlags;
    checked_ = false;
    fontHeight_ = ButtonFontHeight(flags);
    MakeFont();
    source_ = RECT{left, top, right, bottom};
    up_ = CutSkinPicture(up, source_);
    down_ = CutSkinPicture(down, source_);
    extra1_ = CutSkinPicture(extra1, source_);
    extra2_ = CutSkinPicture(extra2, source_);
    // Without a disabled skin the same piece of the up skin is used, so a disabled button then
    // shows its normal picture with the text in the disabled colour.
    disabled_ = CutSkinPicture(disabled != nullptr ? disabled : up, source_);
    if (text != nullptr && *text != '\0') {
        text_ = CutText(text);
        hasText_ = true;
    } else if ((flags & kButtonWindowText) != 0 && GetSafeHwnd() != nullptr) {
        // One byte more than the limit leaves room for the terminator. This branch needs an
        // existing window, so a button that takes its label from the window text must be created
        // before Setup.
        char buffer[kButtonTextLimit + 1] = {};
        ::GetWindowText(m_hWnd, buffer, sizeof buffer);
        text_ = CutText(buffer);
        hasText_ = true;
    } else {
        text_.clear();
        hasText_ = false;
    }
}

// Besides supplying the picture, an over bitmap switches on pointer hover: OnMouseMove sets its
// hover bit and tells the parent only when over_ exists.
void RV_UniButton::SetOverBitmap(const CDIB* over, int left, int top, int right, int bottom) {
    overSkin_ = over;
    overSource_ = RECT{left, top, right, bottom};
    if (over != nullptr) over_ = CutSkinPicture(over, overSource_);
}

// Sets both flags because painting looks at pressed_, not checked_. The parent is not told, and a
// button without kButtonTwoState ignores the call.
void RV_UniButton::SetState(bool checked) {
    if ((flags_ & kButtonTwoState) == 0) return;
    checked_ = pressed_ = checked;
    Invalidate(FALSE);
}

// -1 tells a caller that the button has no checked state at all; BM_GETCHECK answers 0 in that
// case.
int RV_UniButton::GetState() const { return (flags_ & kButtonTwoState) != 0 ? (checked_ ? 1 : 0) : -1; }

// Shows the button held down from code, painting before it returns. Unlike a pointer press it
// sends the parent nothing and takes no capture.
void RV_UniButton::Press() {
    pressed_ = true;
    if ((flags_ & kButtonTwoState) != 0) checked_ = true;
    RepaintNow();
}

void RV_UniButton::Release() {
    pressed_ = false;
    if ((flags_ & kButtonTwoState) != 0) checked_ = false;
    RepaintNow();
}

// hover_ holds two independent bits: 1 is set here by the program, 2 by the pointer in
// OnMouseMove. If both are set (3), switching this one off leaves 2 and the button stays
// highlighted.
void RV_UniButton::SetHover(bool on) {
    hover_ = on ? (hover_ | 1) : (hover_ & ~1);
    Invalidate(FALSE);
}

void RV_UniButton::SetText(const char* text) {
    text_ = CutText(text);
    hasText_ = true;
    Invalidate(FALSE);
}

COLORREF RV_UniButton::SetTextColor(COLORREF colour) {
    const COLORREF previous = textColor_;
    textColor_ = colour;
    Invalidate(FALSE);
    return previous;
}

// Changes the height and keeps the rest of the description. It does not repaint, so a visible
// button shows the new font at its next paint.
int RV_UniButton::SetFontHeight(int height) {
    const int previous = fontHeight_;
    fontHeight_ = height;
    fontDescription_.lfHeight = height;
    MakeFontFromDescription();
    return previous;
}

// The copy is placed at source_, the skin rectangle, not at this window's current position. The
// pictures are cut again from the kept skins; text colour, other colours and text offsets are not
// carried over. The caller owns the result, which is null when the window cannot be created.
CRV_Base* RV_UniButton::Clone(CWnd* parent) {
    auto copy = std::make_unique<RV_UniButton>();
    if (!copy->Create("", (GetStyle() & ~WS_CHILD) | WS_VISIBLE, source_, parent, static_cast<UINT>(id_)))
        return nullptr;
    copy->SetupEx(id_, upSkin_, downSkin_, text_.c_str(), flags_, extra1Skin_, extra2Skin_, disabledSkin_,
                  source_.left, source_.top, source_.right, source_.bottom, secondFlags_, m_textRect, fontHeight_);
    copy->SetOverBitmap(overSkin_, overSource_.left, overSource_.top, overSource_.right, overSource_.bottom);
    return copy.release();
}

RECT RV_UniButton::DrawingRect() const {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // A picture-sized rectangle at the window's top or bottom, left or right.
    auto anchored = [&](const CDIB* picture) {
        // A missing picture counts as 1 x 1. In a client area 100 wide, a picture 30 wide anchored
        // right covers 70 to 100.
        const int w = picture != nullptr ? picture->GetWidth() : 1, h = picture != nullptr ? picture->GetHeight() : 1;
        const int left = (flags_ & kButtonAnchorRight) != 0 ? client.right - w : 0;
        const int top = (flags_ & kButtonAnchorBottom) != 0 ? client.bottom - h : 0;
        return RECT{left, top, left + w, top + h};
    };
    // The order sets precedence: direct, then picture size, then transparent, then the whole
    // client area. The result serves both drawing and hit testing, so a change here also moves the
    // area that can be clicked.
    if ((flags_ & kButtonDirect) != 0) return anchored(up_.get());
    if ((flags_ & kButtonPictureSize) != 0)
        return up_ != nullptr ? RECT{0, 0, up_->GetWidth(), up_->GetHeight()} : RECT{0, 0, 1, 1};
    if ((flags_ & kButtonTransparent) != 0) return anchored(down_ != nullptr ? down_.get() : up_.get());
    return client;
}

bool RV_UniButton::InDrawingRect(int x, int y) const {
    const RECT r = DrawingRect();
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Paints before returning, which OnPress relies on to show a colour that it sets for a moment.
void RV_UniButton::RepaintNow() { ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

// The code goes in the high word and the id in the low one: code 2 from id 5 gives 0x20005. The
// message is sent, not posted, so the parent has finished handling it when this returns.
void RV_UniButton::Command(WORD code) const {
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(static_cast<uint32_t>(code) << 16 | (id_ & 0xFFFF)),
                      reinterpret_cast<LPARAM>(m_hWnd));
}

// Does nothing unless kButtonExtendedNotify is set. The id is passed whole here, not cut to 16
// bits as in Command.
void RV_UniButton::Notify(UINT message, LPARAM value) const {
    if ((flags_ & kButtonExtendedNotify) == 0) return;
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, message, static_cast<WPARAM>(id_), value);
}

void RV_UniButton::StartHoverSound() {
    if (!m_hoverSound || soundPlaying_ || m_hoverSoundFile.empty()) return;
    // Marked playing only when it started, so that leaving does not start it.
    soundPlaying_ = GuiAppServices().PlayWave(m_hoverSoundFile);
}

void RV_UniButton::StopHoverSound() {
    if (!soundPlaying_) return;
    soundPlaying_ = false;
    // Playing the same file a second time is what stops it, so this must run only after a
    // successful start and with the file name unchanged.
    GuiAppServices().PlayWave(m_hoverSoundFile);
}

void RV_UniButton::OnMouseMove(int x, int y, WPARAM keys) {
    POINT screen{};
    GetCursorPos(&screen);
    const HWND under = WindowFromPoint(screen);
    // The parent and no window at all are accepted as well as the button itself; another window
    // lying over the button counts as outside.
    const bool over = InDrawingRect(x, y) && (under == m_hWnd || under == ::GetParent(m_hWnd) || under == nullptr);
    const bool leftHeld = (keys & MK_LBUTTON) != 0;
    if (over) {
        StartHoverSound();
        ShowInfoText();
        // Capture keeps the moves coming after the pointer has left the button, which is how
        // leaving is noticed.
        if (GetCapture() != m_hWnd) SetCapture(m_hWnd);
        tracking_ = true;
        if (leftHeld) {
            pressed_ = true;
            Notify(kMsgButtonReentered, 1);
        } else if (over_ != nullptr) {
            // The parent hears of hover once per entry, not at each move, because bit 2 is set
            // straight afterwards.
            if ((hover_ & 2) == 0) Notify(kMsgButtonHover, 1);
            hover_ |= 2;
        }
    } else {
        // Dragging out with the button held lifts the picture, except on a checked button, which
        // stays down. Dragging back in presses it again above.
        if (leftHeld && pressed_ && !checked_) {
            pressed_ = false;
            Notify(kMsgButtonLeft, pressed_ ? 1 : 0);
        }
        // Giving up capture brings WM_CAPTURECHANGED, where tracking and pointer hover are
        // cleared; a release outside then does nothing.
        if (GetCapture() == m_hWnd) ReleaseCapture();
        StopHoverSound();
    }
    const RECT r = DrawingRect();
    InvalidateRect(&r, FALSE);
}

void RV_UniButton::OnPress(int x, int y) {
    // Sent before the checks below, so the parent also gets it for a press outside the drawing
    // rectangle or on a button that ignores presses.
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, kMsgButtonPressedFirst, 0, 0);
    if (!InDrawingRect(x, y) || (flags_ & kButtonIgnorePresses) != 0) return;
    StopHoverSound();
    SetCapture(m_hWnd);
    tracking_ = true;
    pressed_ = true;
    // While the press is handled a set press-flash colour is the pressed colour.
    const COLORREF pressedColour = m_pressedColor;
    const bool usePressed = m_usePressedColor;
    if (m_usePressFlashColor) {
        m_pressedColor = m_pressFlashColor;
        m_usePressedColor = true;
    }
    // The flash colour shows in this one immediate paint. The ordinary colours are restored right
    // after it, so any later paint uses them even while the button is still held.
    RepaintNow();
    m_pressedColor = pressedColour;
    m_usePressedColor = usePressed;
    Notify(kMsgButtonDown, 1);
    Command(static_cast<WORD>(kMsgButtonDown));
    // With kButtonClickOnPress the click (code 0) goes out now, and OnRelease leaves it out, so
    // one press gives one click.
    if ((secondFlags_ & kButtonClickOnPress) != 0) Command(0);
    // The first interval is m_firstDelay; OnTimer then changes to m_repeatPeriod. The button's id
    // doubles as the timer id.
    if ((flags_ & kButtonAutoRepeat) != 0) ::SetTimer(m_hWnd, static_cast<uintptr_t>(id_), m_firstDelay, nullptr);
}

void RV_UniButton::OnRelease(int x, int y) {
    if (!tracking_) return;
    StopHoverSound();
    ::KillTimer(m_hWnd, static_cast<uintptr_t>(id_));
    // Taken before ReleaseCapture, and the new state is settled before it too, since losing
    // capture resets tracking and hover.
    const bool inside = InDrawingRect(x, y);
    tracking_ = false;
    if ((flags_ & kButtonTwoState) != 0) {
        // Releasing inside flips the state: a checked button becomes unchecked and comes up.
        // Releasing outside keeps checked_, and pressed_ goes back to match it.
        if (inside) checked_ = !checked_;
        pressed_ = checked_;
    } else {
        pressed_ = false;
    }
    ReleaseCapture();
    RepaintNow();
    if (!inside) return;
    // On a two-state button the value is the new checked state; on a plain button it is 0.
    Notify(kMsgButtonUp, pressed_ ? 1 : 0);
    Command(static_cast<WORD>(kMsgButtonUp));
    if ((secondFlags_ & kButtonClickOnPress) == 0) Command(0);
}

void RV_UniButton::OnTimer(UINT_PTR id) {
    ::KillTimer(m_hWnd, id);
    POINT pointer{};
    GetCursorPos(&pointer);
    RECT window{};
    GetWindowRect(&window);
    const bool inside = pointer.x >= window.left && pointer.x < window.right && pointer.y >= window.top &&
                        pointer.y < window.bottom;
    // The timer was stopped above, so the repeat ends by itself once the pointer is outside the
    // window.
    if (!inside) return;
    ::SetTimer(m_hWnd, id, m_repeatPeriod, nullptr);
    if (id == static_cast<UINT_PTR>(id_) && (flags_ & kButtonAutoRepeat) != 0) {
        // Carries code 0, the same as a click. It is posted, so the timer handling does not wait
        // for the parent.
        if (HWND parent = ::GetParent(m_hWnd))
            ::PostMessage(parent, WM_COMMAND, static_cast<WPARAM>(id_ & 0xFFFF), reinterpret_cast<LPARAM>(m_hWnd));
    }
}

LRESULT RV_UniButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The coordinates are signed: with capture the pointer may be left of or above the window, and
    // 0xFFFB must be read as -5, not 65531.
    const int x = static_cast<int16_t>(lParam & 0xFFFF);
    const int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased, which leaves all drawing to Paint and avoids a
            // flash between the two.
            return 1;
        case WM_MOUSEMOVE:
            OnMouseMove(x, y, wParam);
            break;
        // The one place where pointer hover ends, whether OnMouseMove or OnRelease gave capture up
        // or another window took it. The program's hover bit 1 survives.
        case WM_CAPTURECHANGED: {
            const LRESULT result = CRV_Base::WindowProc(message, wParam, lParam);
            tracking_ = false;
            if ((hover_ & 2) != 0) Notify(kMsgButtonHover, 0);
            hover_ &= ~2;
            Invalidate(FALSE);
            return result;
        }
        case WM_LBUTTONDOWN:
            OnPress(x, y);
            return 0;
        case WM_LBUTTONUP:
            OnRelease(x, y);
            return 0;
        // Tracking is started here as for a press, so the release that follows still counts as a
        // click. The press notifications and the auto-repeat timer are left out.
        case WM_LBUTTONDBLCLK:
            if (InDrawingRect(x, y) && (flags_ & kButtonIgnorePresses) == 0) {
                SetCapture(m_hWnd);
                tracking_ = true;
                pressed_ = true;
                RepaintNow();
                Command(BN_DOUBLECLICKED);
            }
            return 0;
        case WM_RBUTTONDOWN:
            if (InDrawingRect(x, y)) {
                SetCapture(m_hWnd);
                rightPressed_ = true;
            }
            return 0;
        case WM_RBUTTONUP:
            // A right click counts when it was both pressed and released inside; it reaches the
            // parent as code 2.
            if (rightPressed_) {
                ReleaseCapture();
                rightPressed_ = false;
                if (InDrawingRect(x, y)) Command(2);
            }
            return 0;
        case WM_TIMER:
            OnTimer(static_cast<UINT_PTR>(wParam));
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            const LRESULT result = CRV_Base::WindowProc(message, wParam, lParam);
            if ((flags_ & kButtonFocusCorners) != 0) {
                focus_ = message == WM_SETFOCUS;
                Invalidate(FALSE);
            }
            // Losing the focus ends auto-repeat even while the mouse button is still held.
            if (message == WM_KILLFOCUS) ::KillTimer(m_hWnd, static_cast<uintptr_t>(id_));
            return result;
        }
        case WM_ENABLE:
            enabled_ = wParam != 0;
            Invalidate(FALSE);
            break;
        case BM_SETCHECK:
            if (wParam == 0 || wParam == 1) SetState(wParam == 1);
            return 0;
        case BM_GETCHECK:
            return checked_ ? 1 : 0;
        case WM_SETTEXT:
            // Answered without the base class, so the text changes in text_ while the window's own
            // stored text does not.
            SetText(reinterpret_cast<const char*>(lParam));
            return 1;
        default:
            break;
    }
    return CRV_Base::WindowProc(message, wParam, lParam);
}

void RV_UniButton::Paint() {
    PAINTSTRUCT ps{};
    HDC screen = BeginPaint(m_hWnd, &ps);
    if (screen == nullptr) {
        EndPaint(m_hWnd, &ps);
        return;
    }
    const RECT r = DrawingRect();
    // A direct button skips the off-screen bitmap and draws its picture straight to the screen
    // with the key colour left out. It shows no text, and nothing at all when disabled.
    if ((flags_ & kButtonDirect) != 0) {
        CDIB* picture = pressed_ ? down_.get() : (hover_ != 0 && over_ != nullptr ? over_.get() : up_.get());
        if (enabled_ && picture != nullptr) picture->DrawTransparent(screen, r.left, r.top, 0, 0, -1, -1, kSkinKeyColour);
        ++paintCount_;
        EndPaint(m_hWnd, &ps);
        return;
    }
    RECT client{};
    GetClientRect(&client);
    const bool transparent = (flags_ & kButtonTransparent) != 0;
    if (transparent && !parentTaken_) TakeParentBackground(screen, client);
    HDC memory = CreateCompatibleDC(screen);
    // If the memory context or the bitmap cannot be made, this paint draws nothing and paintCount_
    // stays as it was.
    HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(screen, client.right, client.bottom) : nullptr;
    if (bitmap != nullptr) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        // The pictures go over the parent's pixels, which show around them.
        if (transparent && parentTaken_)
            BitBlt(memory, 0, 0, client.right, client.bottom, parentBackground_.Dc(), 0, 0, SRCCOPY);
        DrawBackground(memory);
        DrawForeground(memory);
        // A transparent button copies its whole client area because the parent's pixels fill the
        // rest; otherwise only the drawing rectangle is touched.
        const RECT shown = transparent ? client : r;
        BitBlt(screen, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, memory, shown.left,
               shown.top, SRCCOPY);
        ++paintCount_;
        // The bitmap must be out of the context before it can be deleted.
        SelectObject(memory, old);
        if (!DeleteObject(bitmap))
            TraceLine("%s(%ld) RESOURCE NOT FREED: Failed to delete bitmap object\n", "RV_UniButton",
                      static_cast<long>(__LINE__));
    }
    if (memory != nullptr && !DeleteDC(memory))
        TraceLine("%s(%ld) RESOURCE NOT FREED: Failed to delete DC\n", "RV_UniButton", static_cast<long>(__LINE__));
    EndPaint(m_hWnd, &ps);
}

// The parent's pixels under the button, kept from the first paint.
void RV_UniButton::TakeParentBackground(HDC screen, const RECT& client) {
    HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr) return;
    HDC parentDc = GetDC(parent);
    if (parentDc == nullptr) return;
    POINT origin{0, 0};
    // Turns the button's top left corner into parent coordinates, the place to copy from.
    MapWindowPoints(m_hWnd, parent, &origin, 1);
    if (parentBackground_.Ensure(screen, client.right, client.bottom)) {
        BitBlt(parentBackground_.Dc(), 0, 0, client.right, client.bottom, parentDc, origin.x, origin.y, SRCCOPY);
        BitBlt(screen, 0, 0, client.right, client.bottom, parentBackground_.Dc(), 0, 0, SRCCOPY);
        // Set only after the copy; if an earlier step fails, the next paint tries again.
        parentTaken_ = true;
    }
    ReleaseDC(parent, parentDc);
}

// An angle at each corner, one pixel inside, with legs of a sixth of the
// width and of the height, in a white pen two pixels wide.
void RV_UniButton::DrawFocusCorners(HDC dc, const RECT& r) const {
    HPEN pen = CreatePen(PS_SOLID, 2, 0xFFFFFF);
    if (pen == nullptr) return;
    HGDIOBJ old = SelectObject(dc, pen);
    const int dx = (r.right - r.left) / 6, dy = (r.bottom - r.top) / 6;
    // The right and bottom edges are exclusive, hence 2: a 60 x 30 rectangle at 0, 0 has its last
    // column at 59, so the corners lie at 1 and 58 across, with legs of 10 and 5.
    const int left = r.left + 1, top = r.top + 1, right = r.right - 2, bottom = r.bottom - 2;
    const POINT corners[4][3] = {{{left, top + dy}, {left, top}, {left + dx, top}},
                                 {{right - dx, top}, {right, top}, {right, top + dy}},
                                 {{right, bottom - dy}, {right, bottom}, {right - dx, bottom}},
                                 {{left + dx, bottom}, {left, bottom}, {left, bottom - dy}}};
    for (const auto& corner : corners) {
        MoveToEx(dc, corner[0].x, corner[0].y, nullptr);
        LineTo(dc, corner[1].x, corner[1].y);
        LineTo(dc, corner[2].x, corner[2].y);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void RV_UniButton::DrawBackground(HDC dc) {
    // A disabled button gets its picture from DrawForeground instead.
    if (!enabled_) return;
    const RECT r = DrawingRect();
    if ((flags_ & kButtonTransparent) != 0)
        DrawTransparentPicture(dc, r);
    else
        DrawStretchedPicture(dc, r);
    if ((flags_ & kButtonFocusCorners) != 0 && focus_) DrawFocusCorners(dc, r);
}

// Unscaled over the parent's pixels, except the over picture.
void RV_UniButton::DrawTransparentPicture(HDC dc, const RECT& r) {
    if (pressed_) {
        if (CDIB* picture = down_ != nullptr ? down_.get() : up_.get()) picture->Draw(dc, r.left, r.top);
    } else if (hover_ != 0 && over_ != nullptr) {
        DrawStretched(over_.get(), dc, r, (flags_ & kButtonSmooth) != 0, false);
    } else if (up_ != nullptr) {
        up_->Draw(dc, r.left, r.top);
    }
}

void RV_UniButton::DrawStretchedPicture(HDC dc, const RECT& r) {
    const bool smooth = (flags_ & kButtonSmooth) != 0;
    const bool natural = (secondFlags_ & kButtonNaturalSize) != 0;
    if (pressed_) {
        // Without a down picture the press is shown by the up picture, unscaled, with a sunken
        // edge round the rectangle.
        if (down_ == nullptr) {
            if (up_ != nullptr) up_->Draw(dc, 0, 0);
            RECT edge = r;
            DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
        } else {
            DrawStretched(down_.get(), dc, r, smooth, natural);
        }
        return;
    }
    DrawStretched(hover_ != 0 && over_ != nullptr ? over_.get() : up_.get(), dc, r, smooth, natural);
}

void RV_UniButton::DrawForeground(HDC dc) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (!enabled_) {
        if (disabled_ != nullptr) {
            DrawStretched(disabled_.get(), dc, client, false, false);
        } else if (up_ != nullptr) {
            up_->DrawGrey(dc, 0, 0);
        }
    }
    if (!hasText_ || text_.empty()) return;
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = font_ != nullptr ? SelectObject(dc, font_) : nullptr;
    const RECT area = (flags_ & kButtonTextInRect) != 0 ? m_textRect : DrawingRect();
    auto measure = [dc](const std::string& s) {
        SIZE size{};
        GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &size);
        return static_cast<int>(size.cx);
    };
    const std::string shown =
        (secondFlags_ & kButtonNaturalSize) != 0 ? text_ : FitButtonText(text_, area.right - area.left, measure);
    SIZE size{};
    GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    const int width = (secondFlags_ & kButtonNaturalSize) != 0 && up_ != nullptr ? up_->GetWidth()
                                                                                : area.right - area.left;
    // Centred by default. The later tests win, so left beats right and bottom beats top. For a
    // text 40 wide in an area of 100 at 0, x is 30.
    int x = area.left + (width - size.cx) / 2;
    if ((flags_ & kButtonTextRight) != 0) x = area.right - size.cx;
    if ((flags_ & kButtonTextLeft) != 0) x = area.left;
    const int height = area.bottom - area.top;
    int y = area.top + (height - size.cy) / 2 + 1;
    if ((flags_ & kButtonTextTop) != 0) y = area.top;
    if ((flags_ & kButtonTextBottom) != 0) y = area.top + height - size.cy - 2;
    x += m_textOffsetX;
    y += m_textOffsetY + (pressed_ ? m_pressedTextOffsetY : 0);
    COLORREF colour = textColor_;
    if (enabled_) {
        // The white shadow is drawn first at x, y; the text itself follows one pixel up and left,
        // so it lies over the shadow.
        if ((flags_ & kButtonShadow) != 0) {
            ::SetTextColor(dc, 0xFFFFFF);
            TextOut(dc, x, y, shown.c_str(), static_cast<int>(shown.size()));
        }
        if (pressed_ && m_usePressedColor)
            colour = m_pressedColor;
        else if (hover_ != 0 && m_useHoverColor)
            colour = m_hoverColor;
    } else {
        // A disabled colour of -1 means none was set, and the system's grey is used.
        colour = m_disabledColor != static_cast<COLORREF>(-1) ? m_disabledColor : GetSysColor(COLOR_GRAYTEXT);
    }
    ::SetTextColor(dc, colour);
    TextOut(dc, x - 1, y - 1, shown.c_str(), static_cast<int>(shown.size()));
    if (oldFont != nullptr) SelectObject(dc, oldFont);
}

void ReadButtonTextStyle(RV_UniButton& button, const char* section, const char* key, COLORREF defaultColour,
                         int defaultHeight) {
    // -1 lies outside the 24-bit RGB range, so it can mark that the skin gave no colour.
    COLORREF colour = static_cast<COLORREF>(-1);
    ReadSkinTextStyle(section, key, &colour, nullptr);
    button.SetTextColor(colour != static_cast<COLORREF>(-1) ? colour : defaultColour);
    // 247 bytes, the 6 of "Height" and the terminator make 254, which fits the buffer.
    if (key == nullptr || std::strlen(key) > 247) return;
    char composed[256];
    std::snprintf(composed, sizeof composed, "%sHeight", key);
    int32_t n[4];
    // The button's own height entry is tried first, then the shared TEXT_HEIGHT; with neither, the
    // height from Setup stays.
    if (ReadSkinRect(section, composed, n) == 0 && ReadSkinRect(section, "TEXT_HEIGHT", n) == 0) return;
    // Only -99 to 99 is accepted: -12 is used as it is, while 120 gives the default height.
    button.SetFontHeight(n[0] >= -99 && n[0] <= 99 ? n[0] : defaultHeight);
}

// The window is created first, so that Setup can read its text, and the text style comes last
// because Setup would overwrite its font height. On false the button has not been set up.
bool CreateButtonFromSkin(RV_UniButton& button, const char* key, int id, uint32_t flags, const CDIB* over,
                          CWnd* parent, const char* section, const CDIB* up, const CDIB* down, const POINT* extraOffset,
                          COLORREF defaultColour, int defaultHeight, bool dialogFrame, uint32_t secondFlags) {
    RECT source{};
    if (!CreateAtSkinRect(button, key, static_cast<UINT>(id), parent, section, extraOffset, kKitControlStyle,
                          dialogFrame ? MoveToDialogFrame : MoveAsGiven, &source))
        return false;
    button.Setup(id, up, down, nullptr, flags, nullptr, nullptr, nullptr, source.left, source.top, source.right,
                 source.bottom, secondFlags);
    button.SetOverBitmap(over, source.left, source.top, source.right, source.bottom);
    if ((flags & kButtonSkinTextStyle) != 0) ReadButtonTextStyle(button, section, key, defaultColour, defaultHeight);
    return true;
}
