/*
 * Runs a skinned picture button on top of a static control and reports its clicks to the parent
 * window as posted WM_COMMAND messages. Init must come first to load the pictures, caption, help
 * text and sound. After that WindowProc sorts the window messages to the mouse, timer and paint
 * methods. These share a few flags: the tracked mouse button, hovering, checked, shown pressed and
 * enabled. Handlers change the flags and call Redraw, and Paint picks the picture from them alone.
 */
#include "gui/Spindo/tq_uni_button.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/log/logger.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/kit_control_base.h"
#include "gui/Spindo/kit_playback.h"
#include "gui/Spindo/skin_readers.h"
#include "gui/program/gui_app_services.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/text.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/ui/input_state.h"
#include "platform/ui/timers.h"
#include "platform/ui/window_tree.h"

namespace {

constexpr BYTE kButtonCaptionCharset = 1;
constexpr COLORREF kDisabledCaption = 0x646464;

// The caller owns the picture. Null stands for an empty name as well as for a failed load, so
// callers need only one test before falling back to another look.
std::unique_ptr<CDIB> LoadButtonPicture(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    CDIB* picture = nullptr;
    if (LoadSkinBitmap(name, &picture, false, nullptr) == 0 || picture == nullptr) return nullptr;
    return std::unique_ptr<CDIB>(picture);
}

// Tests by opening the file for reading. Init keeps the answer, so a file that appears later is
// not noticed until the next Init.
bool ButtonSoundOpens(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

}  // namespace

// Replaces each "%s" by the next string of a list that must end with null. With "%s of %s" and the
// list {"A", null} the result is "A of " plus a warning. A lone "%" is copied unchanged, and
// surplus strings are ignored without a warning.
std::string FillHelpPlaceholders(const std::string& text, const char* const* placeholders, int32_t id,
                                 std::vector<std::string>* warning) {
    std::string out;
    bool short_ = false;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            // `next` stays on the terminating null once it is reached, so further "%s" never read
            // past the end of the list.
            const char* value = placeholders != nullptr ? placeholders[next] : nullptr;
            if (value != nullptr) {
                out += value;
                ++next;
            } else {
                short_ = true;
            }
            ++i;
            continue;
        }
        out += text[i];
    }
    // The warning is written only when strings ran out; otherwise the caller's vector keeps its
    // content.
    if (short_ && warning != nullptr) {
        const std::string stars(64, '*');
        char idLine[96];
        std::snprintf(idLine, sizeof idLine, "* (TQ_UniButton, function init, object id: %ld)            *\n",
                      static_cast<long>(id));
        *warning = {stars + "\n", "* WARNING!!!                                                   *\n",
                    "* Zu wenige Strings uebergeben oder zuviele %s im Hilfestring! *\n", idLine, stars + "\n"};
    }
    return out;
}

TQ_UniButton::TQ_UniButton() : normal_(std::make_unique<CDIB>()), pressed_(std::make_unique<CDIB>()) {}

TQ_UniButton::~TQ_UniButton() {
    // The window goes while the members used by WindowProc still exist, because destroying it can
    // still send messages here.
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

// Can run before or after the window exists; the window text and the redraw are used only when
// there is one. The result tells whether the normal picture loaded, but everything else is set up
// either way.
bool TQ_UniButton::Init(const TQ_UniButtonInit& init) {
    id_ = init.id;
    flags_ = init.flags;
    normalColour_ = init.normalColour;
    pressedColour_ = init.pressedColour;
    offsetX_ = init.captionOffsetX;
    offsetY_ = init.captionOffsetY;
    if ((flags_ & kUniExtraValue) != 0) extraValue_ = init.extraValue;
    checked_ = false;
    if (init.soundFile != nullptr && *init.soundFile != '\0') {
        soundFile_ = init.soundFile;
        soundExists_ = ButtonSoundOpens(init.soundFile);
    }
    helpItemId_ = init.helpItemId;
    if (init.helpTextId != 0) {
        CString text;
        text.LoadString(init.helpTextId);
        helpText_ = text.GetString();
        if ((flags_ & kUniPlaceholders) != 0 && init.placeholders != nullptr) {
            std::vector<std::string> warning;
            helpText_ = FillHelpPlaceholders(helpText_, init.placeholders, id_, &warning);
            for (const std::string& line : warning) TraceLine(line.c_str());
        }
    }
    normal_ = LoadButtonPicture(init.normal);
    pressed_ = LoadButtonPicture(init.pressed);
    noPressedPicture_ = pressed_ == nullptr;
    disabled_ = LoadButtonPicture(init.disabled);
    hover_ = LoadButtonPicture(init.hover);
    if (init.caption != nullptr && *init.caption != '\0') {
        caption_ = init.caption;
        // An explicit caption wins over the window's own text, of which at most 255 bytes are
        // taken.
        hasCaption_ = true;
    } else if ((flags_ & kUniWindowText) != 0 && GetSafeHwnd() != nullptr) {
        char buffer[256] = {};
        ::GetWindowText(m_hWnd, buffer, sizeof buffer);
        caption_ = buffer;
        hasCaption_ = true;
    } else {
        caption_.clear();
        hasCaption_ = false;
    }
    if (GetSafeHwnd() != nullptr) Redraw(true);
    return normal_ != nullptr;
}

// Sets the state from code without posting a command. Ignored for buttons that are not two-state
// and for values other than 0 and 1.
void TQ_UniButton::SetState(int state) {
    if ((flags_ & kUniTwoState) == 0 || (state != 0 && state != 1)) return;
    checked_ = shownPressed_ = state == 1;
    Redraw(false);
}

// -1 tells "has no check state" apart from unchecked, which is 0.
int TQ_UniButton::GetCheckState() const { return (flags_ & kUniTwoState) != 0 ? (checked_ ? 1 : 0) : -1; }

// Right and bottom edges are outside: a client area 20 wide accepts x from 0 to 19.
bool TQ_UniButton::Inside(int x, int y) const {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

// Writes the help text into a sibling control of the parent, or empties that control. Does nothing
// without a help item id or when the parent has no such control.
void TQ_UniButton::ShowHelp(bool show) const {
    if (helpItemId_ == 0) return;
    HWND parent = ::GetParent(m_hWnd);
    if (HWND item = parent != nullptr ? ::GetDlgItem(parent, helpItemId_) : nullptr)
        ::SetWindowText(item, show ? helpText_.c_str() : "");
}

// Posted, not sent, so the parent handles the command after the button has finished its own
// message. The whole code goes into wParam, with the button's window in lParam.
void TQ_UniButton::Post(uint32_t code) const {
    if (HWND parent = ::GetParent(m_hWnd))
        ::PostMessage(parent, WM_COMMAND, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(m_hWnd));
}

void TQ_UniButton::Redraw(bool erase) {
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | (erase ? RDW_ERASE : 0));
}

// As a move outside the button: the capture, the sound, the hover look and
// the help text end.
void TQ_UniButton::EndHover() {
    // A capture held for a pressed mouse button must survive, or its release outside the window
    // would be missed. Callers that start tracking therefore call EndHover before they set the
    // tracking flag.
    if (::GetCapture() == m_hWnd && !trackLeft_ && !trackRight_) ::ReleaseCapture();
    if (soundPlaying_) {
        GuiAppServices().PlayWave(soundFile_);
        soundPlaying_ = false;
    }
    if (hovering_) {
        hovering_ = false;
        Redraw(false);
    }
    ShowHelp(false);
}

void TQ_UniButton::OnMouseMove(int x, int y) {
    // While the left button is held, the look and the help text stay as the press left them; the
    // release settles both.
    if (trackLeft_) return;
    if (Inside(x, y) && enabled_) {
        ShowHelp(true);
        // Marked playing only when something started, so leaving stops only that.
        if (soundExists_ && !soundPlaying_) soundPlaying_ = GuiAppServices().PlayWave(soundFile_);
        if (hover_ != nullptr && !hovering_) {
            hovering_ = true;
            Redraw(false);
        }
        // With the capture, moves outside the window still arrive here, which is how the end of
        // hovering is noticed.
        if ((soundPlaying_ || hovering_) && ::GetCapture() != m_hWnd) ::SetCapture(m_hWnd);
    } else if (!trackRight_) {
        EndHover();
    }
}

void TQ_UniButton::OnLeftDown(int x, int y) {
    if (!Inside(x, y)) return;
    EndHover();
    ::SetCapture(m_hWnd);
    trackLeft_ = true;
    if ((flags_ & kUniNoPressedLook) == 0) shownPressed_ = true;
    Redraw(true);
    // With this flag the command goes out on the press, and the release posts none.
    if ((flags_ & kUniCommandOnPress) != 0) Post(static_cast<uint32_t>(id_));
    if ((flags_ & kUniAutoRepeat) != 0) {
        // Counting starts anew for each press, so the initial delay in OnTimer applies every time.
        ticks_ = 0;
        ::SetTimer(m_hWnd, static_cast<UINT_PTR>(id_), m_repeatInterval, nullptr);
    }
}

void TQ_UniButton::OnLeftUp(int x, int y) {
    // A release without a press that began on this button is ignored.
    if (!trackLeft_) return;
    ::KillTimer(m_hWnd, static_cast<UINT_PTR>(id_));
    trackLeft_ = false;
    ::ReleaseCapture();
    const bool inside = Inside(x, y);
    if ((flags_ & kUniTwoState) != 0) {
        // Only a release inside flips the state. A checked button pressed and then released
        // outside stays checked, and the next line restores its pressed look from `checked_`.
        if (inside && (flags_ & kUniNoPressedLook) == 0) checked_ = !checked_;
        shownPressed_ = checked_;
    } else {
        shownPressed_ = false;
    }
    Redraw(true);
    if (inside && (flags_ & kUniCommandOnPress) == 0) Post(static_cast<uint32_t>(id_));
    ticks_ = 0;
    ShowHelp(inside);
}

void TQ_UniButton::OnTimer(UINT_PTR id) {
    if (id != static_cast<UINT_PTR>(id_)) return;
    // The first four ticks post nothing and act as the delay before repeating. With an interval of
    // 100 ms the first repeat comes about 500 ms after the press, then one per tick until the
    // release stops the timer.
    if (++ticks_ >= 5) Post(static_cast<uint32_t>(id_));
}

LRESULT TQ_UniButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Sign-extended because captured moves can lie left of or above the window: 0xFFFF means -1,
    // not 65535.
    const int x = static_cast<int16_t>(lParam & 0xFFFF);
    const int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // Claims the background is erased so that Windows does not clear it before Paint,
            // which would flicker.
            return 1;
        case WM_MOUSEMOVE:
            OnMouseMove(x, y);
            return 0;
        case WM_LBUTTONDOWN:
            OnLeftDown(x, y);
            return 0;
        case WM_LBUTTONUP:
            OnLeftUp(x, y);
            return 0;
        case WM_LBUTTONDBLCLK:
            // Starts tracking like a press, so the release that follows goes through OnLeftUp and
            // can post the plain command after the double-click code.
            if (Inside(x, y)) {
                ::SetCapture(m_hWnd);
                trackLeft_ = true;
                shownPressed_ = true;
                Redraw(true);
                Post(static_cast<uint32_t>(id_) + kUniDoubleClick);
            }
            return 0;
        case WM_RBUTTONDOWN:
            EndHover();
            if (Inside(x, y)) {
                ::SetCapture(m_hWnd);
                trackRight_ = true;
            }
            return 0;
        case WM_RBUTTONUP:
            // Only a right press that began on the button counts, and its command needs the
            // release inside too.
            if (trackRight_) {
                trackRight_ = false;
                ::ReleaseCapture();
                if (Inside(x, y)) Post(static_cast<uint32_t>(id_) + kUniRightClick);
                ShowHelp(Inside(x, y));
            }
            return 0;
        case WM_TIMER:
            OnTimer(static_cast<UINT_PTR>(wParam));
            return 0;
        case WM_ENABLE:
            // Paint and the hover code read this copy rather than asking the window.
            enabled_ = wParam != 0;
            Redraw(false);
            return 0;
        case WM_GETDLGCODE:
            // Adds the button code to the static control's answer, so that a dialog treats the
            // control as a button.
            return CStatic::WindowProc(message, wParam, lParam) | DLGC_BUTTON;
        case WM_KEYDOWN:
            TraceLine("KEYDOWN in TQ_UniButton\n");
            // Bit 30: the key was already down (a repeat).
            if (wParam == VK_SPACE && (lParam & (1L << 30)) == 0) {
                // The space bar toggles playback of the playing project instead of clicking the
                // button; hovering, with its sound, ends first.
                if (ProjektInfo* pi = GetPlayingProject()) {
                    EndHover();
                    ToggleProjectPlayback(pi, 0);
                }
            }
            return 0;
        case BM_SETCHECK:
            // Refused during a left press, since the release sets the state itself.
            if (!trackLeft_ && (wParam == 0 || wParam == 1)) SetState(static_cast<int>(wParam));
            return 0;
        case BM_GETCHECK:
            return checked_ ? 1 : 0;
        case WM_SETTEXT:
            // Paint draws the caption from this copy, so it has to follow the window text. Null
            // text counts as empty.
            caption_ = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            hasCaption_ = true;
            CStatic::WindowProc(message, wParam, lParam);
            Redraw(false);
            return 1;
        default:
            break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void TQ_UniButton::DrawPicture(HDC dc, CDIB* picture, const RECT& area) const {
    // Also skips the empty pictures the constructor creates, which stand in until Init replaces
    // them.
    if (picture == nullptr || picture->GetWidth() <= 0) return;
    if ((flags_ & kUniStretch) != 0) {
        const int old = SetStretchBltMode(dc, HALFTONE);
        picture->StretchDraw(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, 0, 0,
                             picture->GetWidth(), picture->GetHeight());
        SetStretchBltMode(dc, old);
    } else {
        picture->Draw(dc, area.left, area.top);
    }
}

void TQ_UniButton::Paint() {
    PAINTSTRUCT ps{};
    HDC screen = BeginPaint(m_hWnd, &ps);
    if (screen == nullptr) {
        EndPaint(m_hWnd, &ps);
        return;
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    ++paintCount_;
    // Direct mode draws straight onto the window with the key colour left out, so what lies behind
    // shows through. A disabled button draws nothing here.
    if ((flags_ & kUniDirect) != 0) {
        if (enabled_ && normal_ != nullptr) {
            const int w = normal_->GetWidth(), h = normal_->GetHeight();
            // Alignment uses the normal picture's size for every look: a client 100 wide and a
            // picture 30 wide give left = 70.
            const int left = (flags_ & kUniRight) != 0 ? client.right - w : client.left;
            const int top = (flags_ & kUniBottom) != 0 ? client.bottom - h : client.top;
            CDIB* picture = shownPressed_ && pressed_ != nullptr ? pressed_.get()
                            : hovering_ && hover_ != nullptr     ? hover_.get()
                                                                 : normal_.get();
            picture->DrawTransparent(screen, left, top, 0, 0, -1, -1, kSkinKeyColour);
        }
        EndPaint(m_hWnd, &ps);
        return;
    }
    RECT area = client;
    if ((flags_ & kUniPictureSize) != 0 && normal_ != nullptr)
        area = RECT{0, 0, normal_->GetWidth(), normal_->GetHeight()};
    CKitSurface surface;
    // The size is kept at 1 or more, so an empty client area still gives a valid surface. Drawing
    // there first and copying once avoids flicker.
    if (surface.Ensure(screen, std::max<int>(area.right, 1), std::max<int>(area.bottom, 1))) {
        HDC dc = surface.Dc();
        FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        if (enabled_ && shownPressed_) {
            // Without a pressed picture the normal one is shifted by one pixel right and down
            // inside a sunken edge.
            if (pressed_ == nullptr) {
                if (normal_ != nullptr) normal_->Draw(dc, area.left + 1, area.top + 1);
                RECT edge = area;
                DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
            } else {
                DrawPicture(dc, pressed_.get(), area);
            }
        } else if (enabled_) {
            // Without a hover picture the normal one stays.
            DrawPicture(dc, hovering_ && hover_ != nullptr ? hover_.get() : normal_.get(), area);
        } else if (disabled_ != nullptr) {
            DrawPicture(dc, disabled_.get(), area);
        } else if (normal_ != nullptr) {
            // Last choice for a disabled button: the normal picture in grey.
            normal_->DrawGrey(dc, area.left, area.top);
        }
        if (hasCaption_ && !caption_.empty()) DrawCaption(dc, area);
        BitBlt(screen, area.left, area.top, area.right - area.left, area.bottom - area.top, dc, area.left, area.top,
               SRCCOPY);
    }
    EndPaint(m_hWnd, &ps);
}

void TQ_UniButton::DrawCaption(HDC dc, const RECT& area) const {
    LOGFONT lf{};
    lf.lfHeight = 14;
    lf.lfWeight = m_captionWeight;
    lf.lfCharSet = kButtonCaptionCharset;
    lf.lfQuality = static_cast<BYTE>(GuiAppServices().GetFontQuality());
    lf.lfPitchAndFamily = FF_SWISS;
    // The structure starts zeroed and its last byte is never written, so a long font name is cut
    // but still terminated.
    std::strncpy(lf.lfFaceName, GuiAppServices().GetDefaultFontName().c_str(), sizeof lf.lfFaceName - 1);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SIZE size{};
    GetTextExtentPoint32(dc, caption_.c_str(), static_cast<int>(caption_.size()), &size);
    const bool pressed = enabled_ && shownPressed_;
    // Centres the text, then nudges it by state. In an area 100 wide, text 40 wide gives x = 50 -
    // 20 + 1 = 31 when enabled and 32 when pressed; the caption itself is drawn one pixel further
    // left and up.
    int x = area.left + (area.right - area.left) / 2 - size.cx / 2 + (pressed ? 2 : enabled_ ? 1 : 3);
    int y = area.top + (area.bottom - area.top) / 2 - size.cy / 2 + (pressed || !enabled_ ? 1 : 0);
    x += offsetX_;
    // The vertical offset is left out while pressed, whereas the horizontal one always applies.
    if (!pressed) y += offsetY_;
    // The white copy lies one pixel right of and below the caption, so it must be drawn first.
    if ((flags_ & kUniShadow) != 0 && enabled_) {
        ::SetTextColor(dc, 0xFFFFFF);
        TextOut(dc, x, y, caption_.c_str(), static_cast<int>(caption_.size()));
    }
    ::SetTextColor(dc, pressed ? pressedColour_ : enabled_ ? normalColour_ : kDisabledCaption);
    TextOut(dc, x - 1, y - 1, caption_.c_str(), static_cast<int>(caption_.size()));
    // The font has to leave the context before it is deleted.
    if (old != nullptr) SelectObject(dc, old);
    if (font != nullptr) DeleteObject(font);
}
