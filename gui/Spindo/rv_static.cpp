/*
 * Two text controls share this code: a clickable link and a skinned label. The link follows the
 * mouse by holding the capture while hovered; a click opens a target through the desktop, sends a
 * command to the main window or opens a help topic, with a callback for clicks that opened
 * nothing. The label keeps its own text, font and background, composes them on an off-screen
 * surface and copies the result to the window. A label made from the skin has its window created
 * first, then its text style read, and only then Setup called, because Setup looks up the parent
 * window and builds the font from that style.
 */
#include "gui/Spindo/rv_static.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/log/logger.h"
#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/resources/resources.h"
#include "gui/Spindo/skin_readers.h"
#include "gui/program/gui_app_services.h"
#include "engine/video/bitmaps/cdib.h"
#include "platform/text/nocase.h"
#include "platform/text/utf8.h"
#include "platform/ui/window_tree.h"

extern char** environ;

IMPLEMENT_DYNAMIC(CStaticUrl, CStatic)

namespace {

// Added to a control's id to form the help context, so id 1000 asks for topic 66536.
constexpr uint32_t kHelpContextBase = 0x10000;

// A cursor of the program's resources, set when they have it.
void SetProgramCursor(WORD id) {
    if (HCURSOR cursor = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id))) SetCursor(cursor);
}

// The text must be longer than the scheme: a bare "http:" does not count as an address and is then
// tried as a file name.
bool HasScheme(const std::string& text, std::string_view scheme) {
    return text.size() > scheme.size() && plat::EqualsNoCase(std::string_view(text).substr(0, scheme.size()), scheme);
}

}  // namespace

// Addresses are accepted by scheme alone, and anything else must name an existing file or
// directory. Control characters are refused first. The loop reads unsigned bytes, so UTF-8 bytes
// from 0x80 up pass instead of turning negative and failing the 0x20 test.
bool IsOpenableLinkTarget(const std::string& target) {
    if (target.empty() || target.size() > kLinkTargetLimit) return false;
    for (unsigned char c : target)
        if (c < 0x20 || c == 0x7F) return false;
    for (std::string_view scheme : {"http:", "https:", "mailto:", "file:"})
        if (HasScheme(target, scheme)) return true;
    // With the error_code argument a path that cannot be examined gives false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_regular_file(target, error) || std::filesystem::is_directory(target, error);
}

// Blocks until xdg-open exits, and returns true only for a normal exit with status 0. Callers on
// the window thread wait for that long.
bool OpenLinkTarget(const std::string& target) {
    if (!IsOpenableLinkTarget(target)) {
        TraceLine("CStaticUrl: not opened: %s\n", target.c_str());
        return false;
    }
    // A file goes as an absolute path, so that no name is read as an option.
    std::string argument = target;
    bool address = false;
    for (std::string_view scheme : {"http:", "https:", "mailto:", "file:"}) address = address || HasScheme(target, scheme);
    if (!address) {
        std::error_code error;
        argument = std::filesystem::absolute(target, error).string();
        if (error) return false;
    }
    // A writable array, because argv takes char pointers that are not const. The arguments go
    // straight to the program with no shell between, so spaces and quotes in the target stay part
    // of one argument.
    char program[] = "xdg-open";
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) {
        TraceLine("CStaticUrl: xdg-open could not be started\n");
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait before the child ends; only that case is retried. Waiting
    // also collects the child, which would otherwise remain as a zombie process.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

CStaticUrl::CStaticUrl() = default;

CStaticUrl::~CStaticUrl() {
    // The window goes before the font it paints with.
    if (GetSafeHwnd() != nullptr) DestroyWindow();
    if (font_ != nullptr) DeleteObject(font_);
}

// A null text clears the target. An empty target makes a link click fall back to the window text,
// which is also what Paint shows when display_ is empty.
void CStaticUrl::SetUrl(const char* text) {
    target_ = text != nullptr ? text : "";
    if (!m_keepWindowText && GetSafeHwnd() != nullptr) SetWindowText(target_.c_str());
}

void CStaticUrl::SetLinkFont(LOGFONT font) {
    if (font_ != nullptr) DeleteObject(font_);
    // A zero height replaces the whole description, not just the height: the caller's face, weight
    // and other fields are dropped for underlined Arial with 11-unit characters (a negative height
    // measures the character, not the cell).
    if (font.lfHeight == 0) {
        font = LOGFONT{};
        font.lfHeight = -11;
        font.lfUnderline = 1;
        std::strncpy(font.lfFaceName, "Arial", sizeof font.lfFaceName - 1);
    }
    font_ = CreateFontIndirect(&font);
}

void CStaticUrl::EndHover() {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    ReleaseCapture();
    hovering_ = false;
    Invalidate(TRUE);
}

// Handles a completed click according to kind_. Only a link that was really opened suppresses the
// callback; after a main window command or a help topic opened is still false, so the callback
// runs as well.
void CStaticUrl::OnClick() {
    // The capture is given up before anything else happens, since opening a link can block and a
    // command can bring up other windows.
    if (hovering_) EndHover();
    bool opened = false;
    switch (kind_) {
        case kOpenLink: {
            std::string target = target_;
            if (target.empty()) {
                // Room for one character beyond the limit plus the terminator, so an overlong text
                // comes back with n above the limit and can be told from one that just fits.
                char text[kLinkTargetLimit + 2] = {};
                const int n = ::GetWindowText(m_hWnd, text, sizeof text);
                // A text too long for the field is refused, never cut.
                target = n > static_cast<int>(kLinkTargetLimit) ? std::string() : std::string(text, n);
                if (target.empty() && ::GetWindowTextLength(m_hWnd) > static_cast<int>(kLinkTargetLimit))
                    TraceLine("CStaticUrl: the window text is too long to open\n");
            }
            opened = !target.empty() && OpenLinkTarget(target);
            break;
        }
        case kMainFrameCommand:
            if (CWnd* main = AfxGetMainWnd())
                ::SendMessage(main->GetSafeHwnd(), WM_COMMAND, static_cast<WPARAM>(id_), 0);
            break;
        case kHelpTopic:
            if (CWinApp* app = AfxGetApp()) app->WinHelp(id_ + kHelpContextBase);
            break;
        default:
            break;
    }
    if (!opened && m_clickCallback) m_clickCallback();
}

LRESULT CStaticUrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        // Returning 1 reports the background as erased. Without a brush the base class does the
        // erasing.
        case WM_ERASEBKGND:
            if (background_ != nullptr) {
                RECT client{};
                GetClientRect(&client);
                FillRect(reinterpret_cast<HDC>(wParam), &client, background_);
                return 1;
            }
            break;
        case WM_MOUSEMOVE: {
            const LRESULT result = CStatic::WindowProc(message, wParam, lParam);
            // The casts keep the sign: while the mouse is captured, positions left of or above the
            // window are negative, for example 0xFFFF is -1.
            const int x = static_cast<int16_t>(lParam & 0xFFFF), y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
            RECT client{};
            GetClientRect(&client);
            const bool inside = x >= client.left && x < client.right && y >= client.top && y < client.bottom;
            if (inside) {
                SetProgramCursor(kLinkHandCursor);
                if (!hovering_) {
                    // With the capture held, moves outside the window still arrive here, which is
                    // how leaving is noticed and EndHover gets called.
                    SetCapture(m_hWnd);
                    hovering_ = true;
                    Invalidate(TRUE);
                }
            } else if (hovering_) {
                EndHover();
            }
            return result;
        }
        case WM_CAPTURECHANGED:
            // lParam is the window gaining the capture. If it is another one, hovering ends here,
            // because no further moves outside this window would report the exit.
            hovering_ = hovering_ && reinterpret_cast<HWND>(lParam) == m_hWnd;
            break;
        case WM_LBUTTONUP:
            OnClick();
            return 0;
        default:
            break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void CStaticUrl::Paint() {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (dc != nullptr) {
        char text[kLinkTargetLimit + 1] = {};
        if (display_.empty()) ::GetWindowText(m_hWnd, text, sizeof text);
        const std::string shown = display_.empty() ? std::string(text) : display_;
        HGDIOBJ old = font_ != nullptr ? SelectObject(dc, font_) : nullptr;
        ::SetTextColor(dc, hovering_ ? hover_ : normal_);
        SetBkMode(dc, TRANSPARENT);
        RECT client{};
        GetClientRect(&client);
        UINT format = DT_SINGLELINE | DT_VCENTER;
        const DWORD type = GetStyle() & SS_TYPEMASK;
        format |= type == SS_RIGHT ? DT_RIGHT : (type == SS_CENTER ? DT_CENTER : DT_LEFT);
        DrawText(dc, shown.c_str(), static_cast<int>(shown.size()), &client, format);
        // The font must not stay selected in a device context, or a later DeleteObject on it would
        // fail.
        if (old != nullptr) SelectObject(dc, old);
    }
    EndPaint(m_hWnd, &ps);
}

// ---- the skinned text static ----

IMPLEMENT_DYNAMIC(RV_Static, CStatic)

POINT StaticLineOrigin(uint32_t flags, uint32_t placement, DWORD style, const RECT& client, int i, int n, int w,
                       int h, POINT textOffset) {
    const int width = client.right - client.left, height = client.bottom - client.top;
    const int centredTop = static_cast<int>(client.top + height / 2 - (n / 2.0 - i) * h + 1);
    const int fromTop = client.top + i * h + 1;
    const int centredLeft = client.left + width / 2 - w / 2 + 1;
    const int rightLeft = client.right - w + 1;
    POINT p{client.left, client.top};
    // Placement bits override the window style and ignore textOffset. An axis without a bit stays
    // at the client edge; where both bits of an axis are set, top wins over centred block and
    // right over centred line.
    if (placement != 0) {
        if ((placement & kPlaceCentreBlock) != 0) p.y = centredTop;
        if ((placement & kPlaceTop) != 0) p.y = fromTop;
        if ((placement & kPlaceCentreLine) != 0) p.x = centredLeft;
        if ((placement & kPlaceRight) != 0) p.x = rightLeft;
        return p;
    }
    const DWORD type = style & SS_TYPEMASK;
    // Without kStaticStyleAlignment text is centred both ways, whatever the style. With it, right
    // and left text start at the top, and textOffset moves left-aligned text only.
    if ((flags & kStaticStyleAlignment) == 0 || type == SS_CENTER) return POINT{centredLeft, centredTop};
    if (type == SS_RIGHT) return POINT{rightLeft, fromTop};
    return POINT{client.left + textOffset.x, fromTop + textOffset.y};
}

RV_Static::RV_Static() = default;

RV_Static::~RV_Static() {
    surface_.Free();
    parentBackground_.Free();
    if (GetSafeHwnd() != nullptr) DestroyWindow();
    if (font_ != nullptr) DeleteObject(font_);
}

void RV_Static::Setup(int id, const char* text, int fontHeight, COLORREF textColour, uint32_t flags,
                      const CDIB* background, int left, int top, int right, int bottom, HWND owner) {
    flags_ = flags;
    // Without an explicit owner the parent window gets the press messages, so the window should
    // exist before Setup when the parent is meant.
    owner_ = owner != nullptr ? owner : (GetSafeHwnd() != nullptr ? ::GetParent(m_hWnd) : nullptr);
    id_ = id;
    textColour_ = textColour;
    fontHeight_ = fontHeight;
    // Each Setup resets the solid colour, so one set earlier is lost.
    solid_ = 0x808080;
    if (background != nullptr) background_ = CutSkinPicture(background, RECT{left, top, right, bottom});
    // A given text wins over the window text. With neither, the text already held stays, just as a
    // null background keeps the current picture.
    if (text != nullptr && *text != '\0') {
        SetText(text);
    } else if ((flags & kStaticWindowText) != 0 && GetSafeHwnd() != nullptr) {
        char buffer[256] = {};
        ::GetWindowText(m_hWnd, buffer, sizeof buffer);
        SetText(buffer);
    }
    LOGFONT lf{};
    lf.lfHeight = fontHeight;
    lf.lfWeight = (flags & kStaticNormalWeight) != 0 ? 0 : FW_BOLD;
    lf.lfQuality = static_cast<BYTE>(GuiAppServices().GetFontQuality());
    lf.lfPitchAndFamily = FF_SWISS;
    std::strncpy(lf.lfFaceName, GuiAppServices().GetDefaultFontName().c_str(), sizeof lf.lfFaceName - 1);
    if (font_ != nullptr) DeleteObject(font_);
    font_ = CreateFontIndirect(&lf);
    if (font_ == nullptr) TraceLine("RV_Static: font creation failed\n");
}

// The new font is made before the old one is deleted, so font_ is valid throughout. The base
// control is told through WM_SETFONT, as the handle it may hold has just been deleted.
void RV_Static::SetFont(const LOGFONT& font) {
    HFONT made = CreateFontIndirect(&font);
    if (made == nullptr) return;  // the current font stays
    if (font_ != nullptr) DeleteObject(font_);
    font_ = made;
    if (GetSafeHwnd() != nullptr) {
        ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        Invalidate(FALSE);
    }
}

void RV_Static::SetText(const char* text) {
    text_ = text != nullptr ? text : "";
    // At most 255 bytes are kept, cut through Utf8CutPoint so that no multi-byte character is
    // split.
    text_.resize(plat::Utf8CutPoint(text_, 255));
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

// Shortens text into s until it measures narrower than width. Each pass keeps up to length - 3
// bytes, adds three dots and lowers length: "Playlist" becomes "Playl...", "Play...", "Pla...". It
// ends at one kept byte at the least, even if that is still too wide, and texts under 4 bytes are
// never cut. Since length falls on every pass, the loop ends even when two cuts land on the same
// character boundary.
void RV_Static::FitText(HDC dc, std::string_view text, int width, std::string& s) const {
    auto measure = [dc](const std::string& s) {
        SIZE size{};
        GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &size);
        return static_cast<int>(size.cx);
    };
    s.assign(text);
    size_t length = s.size();
    // Each cut is no longer than the text, so it stays in the string's room.
    for (int w = measure(s); w >= width && w > 0 && length >= 4; w = measure(s)) {
        s.resize(plat::Utf8CutPoint(s, length - 3));
        s += "...";
        --length;
    }
}

LRESULT RV_Static::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = static_cast<int16_t>(lParam & 0xFFFF), y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // Paint covers the whole client area, so erasing first would only cause flicker.
            return 1;
        case WM_SETTEXT:
            // The text is held in text_ and the message is not passed on to the base class.
            SetText(reinterpret_cast<const char*>(lParam));
            return 1;
        case WM_LBUTTONDOWN:
            // The owner is told of the press before any drag starts. Dragging needs a mouse
            // callback, and the capture keeps moves coming when the pointer leaves the label.
            if (owner_ != nullptr) ::SendMessage(owner_, kMsgStaticPressed, static_cast<WPARAM>(id_), 0);
            if (m_mouseCallback) {
                if (GetCapture() != m_hWnd) SetCapture(m_hWnd);
                dragging_ = true;
            }
            return 0;
        case WM_MOUSEMOVE:
            if (m_mouseCallback) {
                if ((flags_ & kStaticDragCursor) != 0) SetProgramCursor(kStaticDragCursorId);
                if (dragging_) m_mouseCallback(x, y, this);
                return 0;
            }
            ShowInfoText();
            break;
        case WM_LBUTTONUP: {
            const LRESULT result = CStatic::WindowProc(message, wParam, lParam);
            if (dragging_) {
                // dragging_ is not cleared here: losing the capture brings WM_CAPTURECHANGED,
                // whose handler clears it. That also ends a drag when another window takes the
                // capture.
                ReleaseCapture();
                ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            }
            return result;
        }
        case WM_CAPTURECHANGED:
            dragging_ = false;
            break;
        default:
            break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void RV_Static::Paint() {
    PAINTSTRUCT ps{};
    HDC screen = BeginPaint(m_hWnd, &ps);
    RECT client{};
    GetClientRect(&client);
    if (id_ == -1) TraceLine("RV_STATIC Draw without init \n");
    // A transparent label copies what the parent shows beneath it, before its own first drawing
    // reaches the screen. Later paints reuse the copy while parentTaken_ is set, so new text is
    // drawn over a clean background and not over the old text. If the copy cannot be taken, Draw
    // uses the other backgrounds.
    if (screen != nullptr && (flags_ & kStaticTransparent) != 0 && !parentTaken_) {
        HWND parent = ::GetParent(m_hWnd);
        HDC parentDc = parent != nullptr ? GetDC(parent) : nullptr;
        POINT origin{0, 0};
        if (parentDc != nullptr) {
            MapWindowPoints(m_hWnd, parent, &origin, 1);
            if (parentBackground_.Ensure(parentDc, client.right, client.bottom)) {
                BitBlt(parentBackground_.Dc(), 0, 0, client.right, client.bottom, parentDc, origin.x, origin.y,
                       SRCCOPY);
                GdiFlush();
                parentTaken_ = true;
            }
            ReleaseDC(parent, parentDc);
        }
    }
    // Everything is composed off screen and shown in one copy, so half-drawn states are not
    // visible.
    if (screen != nullptr && surface_.Ensure(screen, client.right, client.bottom)) {
        Draw(surface_.Dc(), client);
        BitBlt(screen, 0, 0, client.right, client.bottom, surface_.Dc(), 0, 0, SRCCOPY);
        ++paintCount_;
    } else if (screen != nullptr) {
        TraceLine("RV_STATC CreateCompatibleDC failed\n");
    }
    // Needed even when nothing was drawn: EndPaint closes the BeginPaint above.
    EndPaint(m_hWnd, &ps);
}

void RV_Static::Draw(HDC dc, const RECT& client) {
    auto fill = [&](COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    };
    // The first background that applies is used: parent copy, black, solid colour, stretched
    // picture, then plain light grey.
    if (parentTaken_) {
        BitBlt(dc, 0, 0, client.right, client.bottom, parentBackground_.Dc(), 0, 0, SRCCOPY);
    } else if ((flags_ & kStaticBlack) != 0) {
        fill(0);
    } else if ((flags_ & kStaticSolid) != 0) {
        fill(solid_);
    } else if (background_ != nullptr) {
        const int old = SetStretchBltMode(dc, HALFTONE);
        background_->StretchDraw(dc, 0, 0, client.right, client.bottom, 0, 0, background_->GetWidth(),
                                 background_->GetHeight());
        // The off-screen context can outlive this call, so its stretch mode is put back.
        SetStretchBltMode(dc, old);
    } else {
        fill(0xC0C0C0);
    }
    if ((flags_ & kStaticFrame) != 0) {
        HBRUSH brush = CreateSolidBrush(m_frameColor);
        FrameRect(dc, &client, brush);
        DeleteObject(brush);
    }
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = font_ != nullptr ? SelectObject(dc, font_) : nullptr;
    // The member vector is reused to save allocations between paints. Its entries only point into
    // text_ and fitted_ and become stale once either changes.
    std::vector<std::string_view>& lines = lines_;
    lines.clear();
    const std::string_view text = text_;
    // Splits at line feeds. Empty text gives one empty line, and a trailing line feed adds an
    // empty last line that counts in n and so shifts centred text up.
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Only a single line is shortened with dots; lines of a longer text are drawn at full length.
    if (lines.size() == 1) {
        FitText(dc, lines[0], client.right - client.left, fitted_);
        lines[0] = fitted_;
    }
    const int n = static_cast<int>(lines.size());
    for (int i = 0; i < n; ++i) {
        SIZE size{};
        GetTextExtentPoint32(dc, lines[i].data(), static_cast<int>(lines[i].size()), &size);
        const POINT p = StaticLineOrigin(flags_, m_placement, GetStyle(), client, i, n, size.cx, size.cy, m_textOffset);
        // The shadow goes first at p, then the text one pixel up and left over it. The text uses
        // that offset even without a shadow, so switching the shadow does not move it.
        if ((flags_ & kStaticShadow) != 0) {
            ::SetTextColor(dc, 0xFFFFFF);
            TextOut(dc, p.x, p.y, lines[i].data(), static_cast<int>(lines[i].size()));
        }
        ::SetTextColor(dc, textColour_);
        TextOut(dc, p.x - 1, p.y - 1, lines[i].data(), static_cast<int>(lines[i].size()));
    }
    if (oldFont != nullptr) SelectObject(dc, oldFont);
}

// Returns false, without calling Setup, when the window cannot be created at the skin's rectangle.
// That rectangle also serves as the part of the background picture the label shows.
bool CreateStaticFromSkin(RV_Static& label, const char* key, int id, const char* text, int fontHeight,
                          COLORREF textColour, DWORD extraStyle, uint32_t flags, CWnd* parent, const char* section,
                          const CDIB* background, const POINT* extraOffset) {
    RECT source{};
    // Without SS_NOTIFY a standard static control lets mouse messages through to its parent, so
    // labels that react to the mouse need kStaticNotify.
    const DWORD style = extraStyle | WS_VISIBLE | 0x20 | ((flags & kStaticNotify) != 0 ? SS_NOTIFY : 0);
    if (!CreateAtSkinRect(label, key, static_cast<UINT>(id), parent, section, extraOffset, style, MoveToSkinRect,
                          &source))
        return false;
    // Colour and height go in by address: the caller's values are defaults that the skin may
    // replace, which has to happen before Setup builds the font.
    ReadSkinTextStyle(section, key, &textColour, &fontHeight);
    label.Setup(id, text, fontHeight, textColour, flags, background, source.left, source.top, source.right,
                source.bottom, nullptr);
    return true;
}
