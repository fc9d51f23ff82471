// "Button" and "Static", the helpers every control shares, and the class registration.
#include "platform/desktop/controls.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/desktop/controls_internal.h"
#include "platform/ui/cursors.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/update_region.h"

// Draws and runs buttons and static controls on the Win32 message model. A message enters
// ButtonProc or StaticProc, which fetches the per-window state, handles what is special to the
// control and passes the rest to CommonMessage and then DefWindowProc. Painting comes back through
// the callback given to CommonMessage, asks the parent for colours and falls back on the system
// colour table. User actions change the state first and reach the parent afterwards as WM_COMMAND.
// The state exists between WM_NCCREATE and WM_NCDESTROY, and RegisterStandardControls must run
// before windows of these classes can be created.
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TrackBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TabControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TreeViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StatusBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HotKeyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT RichEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DateTimePickProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MonthCalendarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

// Indexed directly by the COLOR_* constants, so the order of the entries is fixed: COLOR_WINDOW is
// 5 and finds white, COLOR_BTNFACE is 15 and finds RGB(212, 208, 200). The brush array in
// GetSysColorBrush has the same length and must grow with this one.
constexpr std::array<COLORREF, 25> kSysColors = {
    RGB(212, 208, 200),  // scroll bar
    RGB(58, 110, 165),   // desktop
    RGB(10, 36, 106),    // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(212, 208, 200),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(10, 36, 106),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(212, 208, 200),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(212, 208, 200),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(64, 64, 64),     // 3-D dark shadow
    RGB(212, 208, 200),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
};

}  // namespace

// An index outside 0 to 24 gives 0, which is also the value of black, so a caller cannot tell a
// bad index from a black entry.
COLORREF GetSysColor(int index) {
    return index >= 0 && index < static_cast<int>(kSysColors.size())
               ? kSysColors[static_cast<size_t>(index)]
               : 0;
}

// Unlike GetSysColor, a bad index can be told apart here, because it gives null.
HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= static_cast<int>(kSysColors.size())) return nullptr;
    // The brushes are made together on the first valid call and then shared by all callers for the
    // life of the process. A caller must not delete the one it gets, or later painting with that
    // colour would use a dead handle.
    static const std::array<HBRUSH, 25> brushes = [] {
        std::array<HBRUSH, 25> b{};
        for (size_t i = 0; i < b.size(); ++i) b[i] = CreateSolidBrush(kSysColors[i]);
        return b;
    }();
    return brushes[static_cast<size_t>(index)];
}

namespace plat::desktop::ctl {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

// Packs the control's ID into the low word of wParam and the code into the high word, with the
// control's handle in lParam. The ID is cut to 16 bits, so ID 0x10005 arrives as 5. SendMessage
// returns after the parent has handled the notification, so the parent may have changed or
// destroyed the control by then.
void Notify(HWND control, WORD code) {
    const HWND parent = GetParent(control);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                reinterpret_cast<LPARAM>(control));
}

// The header is normally the first member of a larger notification struct, and the parent gets the
// caller's own pointer, so it can write answers back into that struct. The header is filled in
// even when there is no parent; the result is then 0.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header) {
    const HWND parent = GetParent(control);
    header->hwndFrom = control;
    header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header->code = code;
    if (!parent) return 0;
    return SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

// The parent may set the text and background colours of the DC while handling the message, and
// returns the brush for the background. A null answer, or no parent, leads to DefaultColors, which
// sets both colours again. The brush stays with its owner, so callers here don't delete it.
HBRUSH ControlColors(HWND control, HDC dc, UINT message) {
    const HWND parent = GetParent(control);
    const auto brush =
        reinterpret_cast<HBRUSH>(parent ? SendMessage(parent, message, reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(control))
                                        : 0);
    return brush ? brush : DefaultColors(dc, message);
}

// Edits and list boxes get window colours, everything else button colours. Scroll bars take the
// button text and background colours too, but their own brush.
HBRUSH DefaultColors(HDC dc, UINT message) {
    const bool white = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(white ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(white ? COLOR_WINDOW : COLOR_BTNFACE));
    if (message == WM_CTLCOLORSCROLLBAR) return GetSysColorBrush(COLOR_SCROLLBAR);
    return GetSysColorBrush(white ? COLOR_WINDOW : COLOR_BTNFACE);
}

// The fallback is a stock font, which needs no deleting, so callers can select the result without
// tracking who owns it.
HFONT FontOr(HFONT font) {
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Measures on a temporary memory DC, so it works outside painting. The metrics start zeroed, so a
// failed GetTextMetrics leaves a height of 0 and the result becomes 13, which keeps layouts that
// divide or step by it from getting zero.
int LineHeight(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOr(font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The font must be out of the DC before the DC goes, since a font still selected somewhere
    // can't be deleted properly by its owner.
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : 13;
}

void FillSys(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

// The value 0xFF000000 means no colour was chosen and selects the system colour `sys`. RGB()
// leaves the top byte zero, so a real black, which is 0, is not mistaken for it.
void FillColourOr(HDC dc, const RECT& r, COLORREF colour, int sys) {
    if (colour == 0xFF000000) {
        FillSys(dc, r, sys);
        return;
    }
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// Keeps the new colour and returns the one it replaces, as the set-colour messages of the common
// controls do. The reference must point into the control's live state, because the repaint reads
// it later.
LRESULT SwapColour(HWND hwnd, COLORREF& kept, LPARAM colour) {
    const COLORREF old = std::exchange(kept, static_cast<COLORREF>(colour));
    Repaint(hwnd);
    return static_cast<LRESULT>(old);
}

// Draws two one-pixel rings just inside `r` and leaves the middle untouched, so the caller fills
// the face first. On a 13 x 13 box the rings use pixels 0 and 12, then 1 and 11, leaving 9 x 9
// pixels inside.
void DrawEdge3D(HDC dc, const RECT& r, bool sunken) {
    // Outer and inner rings, each a top-left and a bottom-right pair.
    const int outer[2] = {sunken ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT,
                          sunken ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW};
    const int inner[2] = {sunken ? COLOR_3DDKSHADOW : COLOR_3DLIGHT,
                          sunken ? COLOR_3DLIGHT : COLOR_BTNSHADOW};
    RECT ring = r;
    for (const int* pair : {outer, inner}) {
        FillSys(dc, RECT{ring.left, ring.top, ring.right - 1, ring.top + 1}, pair[0]);
        FillSys(dc, RECT{ring.left, ring.top, ring.left + 1, ring.bottom - 1}, pair[0]);
        // The bottom and right lines run the full length and come last, so the top-right and
        // bottom-left corner pixels take the bottom-right colour.
        FillSys(dc, RECT{ring.left, ring.bottom - 1, ring.right, ring.bottom}, pair[1]);
        FillSys(dc, RECT{ring.right - 1, ring.top, ring.right, ring.bottom}, pair[1]);
        ring = RECT{ring.left + 1, ring.top + 1, ring.right - 1, ring.bottom - 1};
    }
}

// The buffer has one extra byte for the terminator GetWindowText writes. The string is then cut to
// the count really copied, which drops that terminator and any unused tail.
std::string TextOf(HWND hwnd) {
    const int n = GetWindowTextLength(hwnd);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    s.resize(static_cast<size_t>(GetWindowText(hwnd, s.data(), n + 1)));
    return s;
}

// `size` counts the terminator, so "hello" with a size of 4 gives "hel" and returns 3. A size of 0
// has to be turned away first, because size - 1 would wrap round to a huge count.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

void SendDrawItem(HWND control, UINT type, UINT item, UINT action, UINT state, HDC dc,
                  const RECT& r, ULONG_PTR data) {
    // The struct lives on this stack frame. That works because SendMessage waits for the parent,
    // which must finish drawing before it returns and must not keep the pointer.
    DRAWITEMSTRUCT dis{
        type, static_cast<UINT>(GetDlgCtrlID(control)), item, action, state, control, dc, r, data};
    if (HWND parent = GetParent(control))
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// Marks the whole client area as needing paint and returns; the drawing happens later in WM_PAINT.
// Several calls in a row therefore merge into one paint.
void Repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// For controls that scroll by whole items: the same rules as ScrolledPixels with a line step of 1.
int ScrolledTop(WORD code, int top, int page, int last, int thumb) {
    return ScrolledPixels(code, top, 1, page, last, thumb);
}

// Works out the new position for a scroll bar code without moving anything; the caller applies it.
// `thumb` matters only for the two thumb codes, and an unknown code keeps the position apart from
// the clamp.
int ScrolledPixels(WORD code, int at, int line, int page, int last, int thumb) {
    switch (code) {
        case SB_LINEUP: at -= line; break;
        case SB_LINEDOWN: at += line; break;
        case SB_PAGEUP: at -= page; break;
        case SB_PAGEDOWN: at += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: at = thumb; break;
        case SB_TOP: at = 0; break;
        case SB_BOTTOM: at = last; break;
        default: break;
    }
    // At 95 with a line of 10 and a last position of 100, SB_LINEDOWN gives 105 and is held at
    // 100. When the content is smaller than the view `last` can be negative; the inner max then
    // makes the range 0 to 0, as std::clamp needs a lower bound no greater than the upper.
    return std::clamp(at, 0, std::max(0, last));
}

// Returns true when the message is dealt with, and the window procedure must then return *result.
// On false the caller goes on to DefWindowProc. `font` refers to the control's own state, so the
// caller must have found that state before calling.
bool CommonMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HFONT& font,
                   const std::function<void(HDC)>& paint, LRESULT* result) {
    *result = 0;
    switch (message) {
        case WM_SETFONT:
            // Only the handle is kept. Whoever sent it still owns the font and must keep it alive
            // while the control uses it.
            font = reinterpret_cast<HFONT>(wParam);
            if (lParam) Repaint(hwnd);
            return true;
        case WM_GETFONT: *result = reinterpret_cast<LRESULT>(font); return true;
        case WM_SETTEXT:
            *result = DefWindowProc(hwnd, message, wParam, lParam);
            // DefWindowProc stores the new text first; the paint that follows reads it back from
            // the window.
            Repaint(hwnd);
            return true;
        case WM_ENABLE: Repaint(hwnd); return true;
        // Claims the background is erased, which avoids a flash between erasing and painting. In
        // return the paint callback has to cover the whole client area itself, or old pixels stay
        // visible.
        case WM_ERASEBKGND: *result = 1; return true;
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            // BeginPaint also clears the pending update region. Without it the window would keep
            // receiving WM_PAINT. EndPaint is paired with it only when a DC was obtained.
            if (HDC dc = BeginPaint(hwnd, &ps)) {
                paint(dc);
                EndPaint(hwnd, &ps);
            }
            return true;
        }
        // The caller supplies the DC here, so the same paint callback runs without BeginPaint and
        // leaves the update region alone.
        case WM_PRINTCLIENT:
            if (HDC dc = reinterpret_cast<HDC>(wParam)) paint(dc);
            return true;
        default: return false;
    }
}

}  // namespace plat::desktop::ctl

using namespace plat::desktop::ctl;

namespace {

// ---- Button ----

struct ButtonState {
    // Holds 0, 1 or 2 for unchecked, checked and indeterminate. BM_SETCHECK is where it changes,
    // and it limits the value to what the button type allows.
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;    // drawn pressed (mouse held inside, space held, BM_SETSTATE)
    bool tracking = false;  // the left button went down on us and capture is ours
    bool focused = false;
    HFONT font = nullptr;
    // Belongs to whoever set it with BM_SETIMAGE; the button never deletes it. It is used only
    // while imageType fits what is asked for.
    HANDLE image = nullptr;
    UINT imageType = IMAGE_BITMAP;
};

// The button type is a number held in the low style bits, not a set of flags, so it must be masked
// out and compared as a whole. Testing single bits would confuse one type with another.
DWORD ButtonType(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }
bool IsCheckType(DWORD t) {
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool IsRadioType(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

// An auto radio button checks itself and unchecks the other auto radio
// buttons of its group (from the WS_GROUP item at or above it to the next one).
void CheckInGroup(HWND hwnd) {
    // Take siblings A, B, C and D in order, with WS_GROUP on A and D. A click on C walks back to
    // A, unchecks A and B, stops at D and then checks C. If no sibling above has WS_GROUP, the
    // group starts at the first sibling.
    HWND first = hwnd;
    while (!(StyleOf(first) & WS_GROUP)) {
        const HWND prev = GetWindow(first, GW_HWNDPREV);
        if (!prev) break;
        first = prev;
    }
    for (HWND other = first; other; other = GetWindow(other, GW_HWNDNEXT)) {
        // The first item normally carries WS_GROUP itself, so the flag ends the group only on a
        // later one.
        if (other != first && (StyleOf(other) & WS_GROUP)) break;
        char cls[16];
        // The class is checked before the type because other classes give the same low style bits
        // other meanings. A name too long for the buffer is cut short and still can't equal
        // "Button". The comparison is case-sensitive and relies on the name used in
        // RegisterStandardControls.
        if (other != hwnd && GetClassName(other, cls, sizeof cls) &&
            std::strcmp(cls, "Button") == 0 && (StyleOf(other) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

// A completed click: auto types change their state first, then the parent hears BN_CLICKED.
void Clicked(HWND hwnd) {
    const DWORD type = ButtonType(hwnd);
    ButtonState* s = StateOf<ButtonState>(hwnd);
    if (!s) return;
    if (type == BS_AUTOCHECKBOX)
        SendMessage(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    // Steps 0, 1, 2 and back to 0: unchecked, checked, indeterminate, unchecked.
    if (type == BS_AUTO3STATE) SendMessage(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
    if (type == BS_AUTORADIOBUTTON) CheckInGroup(hwnd);
    // Plain BS_CHECKBOX and BS_RADIOBUTTON types reach this with their check unchanged, and the
    // parent decides what to set. The notification comes last because the handler may destroy the
    // button; `s` must not be used after it.
    Notify(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, ButtonState* s, bool pushed) {
    // The early return matters during a drag, when every mouse move calls this: the button
    // repaints only as the cursor crosses its edge.
    if (s->pushed == pushed) return;
    s->pushed = pushed;
    Repaint(hwnd);
}

void DrawCaption(HDC dc, HWND hwnd, RECT r, UINT format) {
    const std::string text = TextOf(hwnd);
    // Overrides whatever text colour the parent or caller chose, so a disabled control shows grey.
    // When enabled, the colour already in the DC is used, so callers must set it beforehand.
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // The caller has already filled the background, and opaque text would paint boxes of the
    // background colour over it.
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text.c_str(), -1, &r, format);
}

// An icon's or bitmap's size; 0 x 0 for a bad handle.
SIZE ImageSize(HANDLE image, UINT type) {
    BITMAP bm{};
    if (type == IMAGE_BITMAP) {
        if (!image || !GetObject(static_cast<HBITMAP>(image), sizeof bm, &bm)) return SIZE{0, 0};
        return SIZE{bm.bmWidth, bm.bmHeight};
    }
    ICONINFO info{};
    if (type != IMAGE_ICON || !GetIconInfo(static_cast<HICON>(image), &info)) return SIZE{0, 0};
    // GetIconInfo hands out new bitmaps that the caller has to delete, so both are freed here once
    // the size has been read.
    GetObject(info.hbmMask, sizeof bm, &bm);
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    // An icon without a colour bitmap stacks its two masks in one bitmap of double height: a 32 x
    // 64 mask means a 32 x 32 icon. The colour handle is only tested for null here, so its having
    // been deleted doesn't matter.
    return SIZE{bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
}

// Draws an icon or bitmap at its own size with its top-left corner at (x, y).
void DrawImage(HDC dc, HANDLE image, UINT type, int x, int y) {
    const SIZE size = ImageSize(image, type);
    if (type == IMAGE_ICON) {
        DrawIconEx(dc, x, y, static_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    HDC from = CreateCompatibleDC(nullptr);
    // A bitmap can be selected into only one DC at a time. It is taken out again before the DC is
    // deleted, so the next paint can select it.
    HGDIOBJ old = SelectObject(from, image);
    BitBlt(dc, x, y, size.cx, size.cy, from, 0, 0, SRCCOPY);
    SelectObject(from, old);
    DeleteDC(from);
}

// The image at cx x cy on white in a 32-bit picture, for the disabled look.
std::vector<uint32_t> OnWhite(HANDLE image, UINT type, int cx, int cy) {
    BITMAPINFO info{};
    // The negative height asks for rows from the top down, so pixel (col, row) is at row * cx +
    // col. At 32 bits a pixel the rows have no padding.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!picture) return {};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    // Transparent parts of an icon leave this white showing, which DrawState then reads as empty.
    PatBlt(dc, 0, 0, cx, cy, WHITENESS);
    if (type == IMAGE_ICON) {
        DrawIconEx(dc, 0, 0, static_cast<HICON>(image), cx, cy, 0, nullptr, DI_NORMAL);
    } else {
        const SIZE size = ImageSize(image, IMAGE_BITMAP);
        HDC from = CreateCompatibleDC(nullptr);
        HGDIOBJ oldFrom = SelectObject(from, image);
        StretchBlt(dc, 0, 0, cx, cy, from, 0, 0, size.cx, size.cy, SRCCOPY);
        SelectObject(from, oldFrom);
        DeleteDC(from);
    }
    // The pixel memory belongs to the bitmap and vanishes with it, so it is copied before
    // DeleteObject.
    std::vector<uint32_t> out(static_cast<const uint32_t*>(bits),
                              static_cast<const uint32_t*>(bits) + static_cast<size_t>(cx) * static_cast<size_t>(cy));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    return out;
}

// Paints the pixels marked in `ink` (cx x cy) at (x, y) in one colour.
void PaintInk(HDC hdc, const std::vector<bool>& ink, int cx, int cy, int x, int y, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    for (int row = 0; row < cy; ++row) {
        for (int col = 0; col < cx;) {
            if (!ink[static_cast<size_t>(row) * static_cast<size_t>(cx) + static_cast<size_t>(col)]) {
                ++col;
                continue;
            }
            int end = col;
            while (end < cx && ink[static_cast<size_t>(row) * static_cast<size_t>(cx) + static_cast<size_t>(end)]) ++end;
            const RECT run{x + col, y + row, x + end, y + row + 1};
            FillRect(hdc, &run, brush);
            col = end;
        }
    }
    DeleteObject(brush);
}

// The button's text, or with BS_ICON or BS_BITMAP its image of that kind,
// centred in `r` (or at its left edge for DT_LEFT).
void DrawLabel(HDC dc, HWND hwnd, const ButtonState* s, RECT r, UINT format) {
    const DWORD style = StyleOf(hwnd);
    if (!(style & (BS_ICON | BS_BITMAP))) return DrawCaption(dc, hwnd, r, format);
    // BS_ICON wins when both style bits are set. If the stored image is of the other kind nothing
    // is drawn, and the text isn't used in its place.
    const UINT wanted = (style & BS_ICON) ? IMAGE_ICON : IMAGE_BITMAP;
    if (!s->image || s->imageType != wanted) return;
    const SIZE size = ImageSize(s->image, wanted);
    // A 16-pixel image in a label from 0 to 75 starts at (0 + 75 - 16) / 2 = 29. Vertically the
    // image is centred whatever `format` says.
    const int x = (format & DT_CENTER) ? (r.left + r.right - size.cx) / 2 : r.left;
    DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(s->image), 0, x, (r.top + r.bottom - size.cy) / 2, 0, 0,
              (wanted == IMAGE_ICON ? DST_ICON : DST_BITMAP) | (IsWindowEnabled(hwnd) ? DSS_NORMAL : DSS_DISABLED));
}

// Runs as the paint callback of CommonMessage, after ButtonProc has found the state, so `s` is
// used without a null test.
void PaintButton(HWND hwnd, HDC dc) {
    ButtonState* s = StateOf<ButtonState>(hwnd);
    RECT r{};
    GetClientRect(hwnd, &r);
    const DWORD style = StyleOf(hwnd);
    const DWORD type = style & BS_TYPEMASK;
    // An owner-drawn button leaves the whole face to the parent, including the focus mark and the
    // disabled look, which is why those travel as state flags.
    if (type == BS_OWNERDRAW) {
        UINT state = (s->pushed ? ODS_SELECTED : 0) | (s->focused ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
        SendDrawItem(hwnd, ODT_BUTTON, 0, ODA_DRAWENTIRE, state, dc, r, 0);
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
    const bool pushLike =
        type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE);
    // The parent is asked for every type drawn here, but push-like buttons then set their own face
    // and text colour. Its answer therefore shows on group boxes, check boxes and radio buttons.
    HBRUSH back = ControlColors(hwnd, dc, pushLike ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    if (pushLike) {
        FillSys(dc, r, COLOR_BTNFACE);
        RECT face = r;
        // The default button gives up one pixel on every side to a dark frame, and the 3-D edge is
        // drawn inside that.
        if (type == BS_DEFPUSHBUTTON) {
            FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
            face = RECT{face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
        }
        // A check box or radio button with BS_PUSHLIKE looks pressed for as long as it is checked,
        // not just while held.
        const bool down = s->pushed || (style & BS_PUSHLIKE && s->check == BST_CHECKED);
        if (down) {
            FrameRect(dc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
        } else {
            DrawEdge3D(dc, face, false);
        }
        RECT text = face;
        // Moving the label one pixel right and down makes the face seem to sink.
        if (down) text = RECT{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawLabel(dc, hwnd, s, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (s->focused) {
            RECT f{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
            DrawFocusRect(dc, &f);
        }
    } else if (type == BS_GROUPBOX) {
        FillRect(dc, &r, back);
        const int h = LineHeight(s->font);
        // The top line runs through the middle of the caption: with a line height of 13 it is
        // drawn 6 pixels down. The lighter frame one pixel further in gives the etched look.
        RECT frame{r.left, r.top + h / 2, r.right, r.bottom};
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
        RECT inner{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
        FrameRect(dc, &inner, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        const std::string text = TextOf(hwnd);
        if (!text.empty()) {
            RECT label{r.left + 8, r.top, r.right - 8, r.top + h};
            // DT_CALCRECT draws nothing; it shrinks `label` to the size of the text. The rectangle
            // is then widened by 2 pixels on both sides and filled to cut a gap in the frame, and
            // its left edge is moved back so the text starts at 8.
            DrawText(dc, text.c_str(), -1, &label, DT_CALCRECT | DT_SINGLELINE);
            label.left -= 2;
            label.right += 2;
            FillRect(dc, &label, back);
            label.left += 2;
            DrawCaption(dc, hwnd, label, DT_LEFT | DT_SINGLELINE);
        }
    } else {
        // Check boxes and radio buttons: a 13-pixel box or circle beside the text.
        FillRect(dc, &r, back);
        constexpr int kBox = 13;
        const bool boxRight = (style & BS_LEFTTEXT) != 0;
        // In a client area 20 pixels high the box starts at (20 - 13) / 2 = 3 and covers rows 3 to
        // 15.
        const int top = r.top + (r.bottom - r.top - kBox) / 2;
        const RECT box = boxRight ? RECT{r.right - kBox, top, r.right, top + kBox}
                                  : RECT{r.left, top, r.left + kBox, top + kBox};
        // While held down the box turns grey too, so a press is visible before the check changes
        // on release.
        const bool grey = s->check == BST_INDETERMINATE || s->pushed;
        if (IsRadioType(type)) {
            HGDIOBJ oldBrush =
                SelectObject(dc, GetSysColorBrush(grey ? COLOR_BTNFACE : COLOR_WINDOW));
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
            if (s->check == BST_CHECKED) {
                // The brush and pen returned by these two calls can be ignored, because the DC's
                // original ones are already kept in oldBrush and oldPen.
                SelectObject(dc, GetSysColorBrush(COLOR_WINDOWTEXT));
                SelectObject(dc, GetStockObject(NULL_PEN));
                Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
            }
            // The pen must leave the DC before it is deleted. The brushes are shared system ones
            // and stay alive.
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            DeleteObject(pen);
        } else {
            FillSys(dc, box, grey ? COLOR_BTNFACE : COLOR_WINDOW);
            DrawEdge3D(dc, box, true);
            if (s->check != BST_UNCHECKED) {
                // A tick, three pixels thick, from the left middle down and up to the right.
                const int color = s->check == BST_INDETERMINATE ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
                const int x0 = box.left + 3, y0 = box.top + 5;
                // The seven columns start at y0, y0+1, y0+2, y0+1, y0, y0-1 and y0-2, so the
                // stroke turns at the third. With x0 and y0 as set above, the tick fills columns 3
                // to 9 and rows 3 to 9 of the 13-pixel box, clear of the edge.
                for (int i = 0; i < 7; ++i) {
                    const int y = i <= 2 ? y0 + i : y0 + 4 - i;
                    FillSys(dc, RECT{x0 + i, y, x0 + i + 1, y + 3}, color);
                }
            }
        }
        RECT text = boxRight ? RECT{r.left, r.top, r.right - kBox - 4, r.bottom}
                             : RECT{r.left + kBox + 4, r.top, r.right, r.bottom};
        DrawLabel(dc, hwnd, s, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (s->focused) DrawFocusRect(dc, &text);
    }
    // The DC belongs to the caller, so it gets its own font back.
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonState* s = StateOf<ButtonState>(hwnd);
    const DWORD type = ButtonType(hwnd);
    switch (message) {
        // The case breaks out rather than returning, since DefWindowProc must still see
        // WM_NCCREATE to store the window text and let creation go on. `s` was read before the
        // state existed and is fetched again below.
        case WM_NCCREATE: MakeState<ButtonState>(hwnd); break;
        case WM_NCDESTROY: DropState<ButtonState>(hwnd); break;
        case WM_GETDLGCODE:
            // The dialog code reads these answers to choose the default button and to move among
            // radio buttons with the arrow keys. DLGC_UNDEFPUSHBUTTON marks a button that can
            // become the default.
            if (type == BS_GROUPBOX) return DLGC_STATIC;
            if (IsRadioType(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW)
                return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            return DLGC_BUTTON;
        case WM_NCHITTEST:
            // Lets the mouse through to the windows behind, so controls placed within the frame
            // still get their clicks.
            if (type == BS_GROUPBOX) return HTTRANSPARENT;
            break;
        case BM_GETCHECK:
            return s && (IsCheckType(type) || IsRadioType(type)) ? static_cast<LRESULT>(s->check)
                                                                 : 0;
        case BM_SETCHECK:
            // Push buttons and group boxes have no check; two-state boxes take 2 as checked.
            if (!s || !(IsCheckType(type) || IsRadioType(type))) return 0;
            // For three-state types 5 becomes 2. This message neither notifies the parent nor
            // touches the rest of the group, which lets CheckInGroup send it to every member
            // without setting off further changes.
            wParam = (type == BS_3STATE || type == BS_AUTO3STATE)
                         ? std::min<WPARAM>(wParam, BST_INDETERMINATE)
                         : (wParam ? BST_CHECKED : BST_UNCHECKED);
            if (s->check != wParam) {
                s->check = wParam;
                Repaint(hwnd);
            }
            // A checked radio button becomes the group's tab stop.
            if (IsRadioType(type) && s->check == BST_CHECKED)
                SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG>(StyleOf(hwnd) | WS_TABSTOP));
            else if (IsRadioType(type))
                SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG>(StyleOf(hwnd) & ~WS_TABSTOP));
            return 0;
        // The check value fills the lowest bits and the flags go above it: a checked button with
        // the focus gives 1 | 8 = 9.
        case BM_GETSTATE:
            return s ? static_cast<LRESULT>(s->check | (s->pushed ? BST_PUSHED : 0) |
                                            (s->focused ? BST_FOCUS : 0))
                     : 0;
        case BM_SETSTATE:
            if (s) SetPushed(hwnd, s, wParam != 0);
            return 0;
        // Replaces only the low 16 bits, where the button styles are. Style 0x50010000 with wParam
        // 1 becomes 0x50010001, so visibility, WS_TABSTOP and WS_GROUP are kept.
        case BM_SETSTYLE:
            SetWindowLongPtr(hwnd, GWL_STYLE,
                             static_cast<LONG>((StyleOf(hwnd) & ~0xFFFFu) | (wParam & 0xFFFF)));
            if (lParam) Repaint(hwnd);
            return 0;
        case BM_CLICK:
            // As a press and release of the mouse on the button.
            if (!IsWindowEnabled(hwnd)) return 0;
            Clicked(hwnd);
            return 0;
        case BM_SETIMAGE: {
            // The previous image of the kind asked for; the caller keeps ownership.
            if (!s || (wParam != IMAGE_BITMAP && wParam != IMAGE_ICON)) return 0;
            // An image of the other kind is dropped without being returned, since the caller would
            // take the handle for the wrong type.
            const HANDLE old = s->imageType == wParam ? s->image : nullptr;
            s->image = reinterpret_cast<HANDLE>(lParam);
            s->imageType = static_cast<UINT>(wParam);
            Repaint(hwnd);
            return reinterpret_cast<LRESULT>(old);
        }
        case BM_GETIMAGE:
            return s && s->imageType == wParam ? reinterpret_cast<LRESULT>(s->image) : 0;
        case WM_LBUTTONDBLCLK:
            // These types report the second press of a double click and start no tracking, so the
            // release after it does nothing. Other types treat it as a fresh press, so two quick
            // clicks on a check box change it twice.
            if ((StyleOf(hwnd) & BS_NOTIFY) || IsRadioType(type) || type == BS_OWNERDRAW) {
                Notify(hwnd, BN_DOUBLECLICKED);
                return 0;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            if (!s) return 0;
            SetFocus(hwnd);
            // Capture keeps mouse moves and the release coming here even when the cursor has left
            // the button.
            SetCapture(hwnd);
            s->tracking = true;
            SetPushed(hwnd, s, true);
            return 0;
        case WM_MOUSEMOVE:
            if (s && s->tracking) {
                RECT r{};
                GetClientRect(hwnd, &r);
                // Dragging off the button lifts it and dragging back presses it again, so `pushed`
                // also records whether a release now would count as a click.
                SetPushed(hwnd, s, Contains(r, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            }
            return 0;
        case WM_LBUTTONUP:
            if (s && s->tracking) {
                // Must be read before SetPushed clears it.
                const bool inside = s->pushed;
                // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED then finds no tracking to
                // cancel. Capture is given up before Clicked, so a handler that opens a dialog or
                // takes the capture itself isn't hindered.
                s->tracking = false;
                SetPushed(hwnd, s, false);
                ReleaseCapture();
                if (inside) Clicked(hwnd);
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the capture in the middle of a press, so the press is dropped
            // without a click.
            if (s && s->tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
                s->tracking = false;
                SetPushed(hwnd, s, false);
            }
            return 0;
        case WM_KEYDOWN:
            // Holding the space bar repeats WM_KEYDOWN; the repeats find the button already
            // pressed. The click itself comes on release.
            if (wParam == VK_SPACE && s && !s->pushed) SetPushed(hwnd, s, true);
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && s && s->pushed) {
                SetPushed(hwnd, s, false);
                Clicked(hwnd);
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (!s) return 0;
            s->focused = message == WM_SETFOCUS;
            // Losing the focus with the space bar held cancels the press, as the key release will
            // go to another window. A mouse press is left alone, because capture still brings its
            // release here.
            if (!s->focused && s->pushed && !s->tracking) SetPushed(hwnd, s, false);
            Repaint(hwnd);
            if (StyleOf(hwnd) & BS_NOTIFY) Notify(hwnd, s->focused ? BN_SETFOCUS : BN_KILLFOCUS);
            return 0;
        default: break;
    }
    LRESULT result = 0;
    s = StateOf<ButtonState>(hwnd);  // none before WM_NCCREATE and after WM_NCDESTROY
    if (s && CommonMessage(
                 hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintButton(hwnd, dc); },
                 &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

namespace {

// ---- Static ----

struct StaticState {
    HFONT font = nullptr;
    HANDLE image = nullptr;  // a bitmap (SS_BITMAP) or an icon (SS_ICON)
    bool ownsBitmap = false;  // loaded from the creator's resources, deleted with the control
};

// The bitmap is taken out of the DC again because DrawImage selects it into another one straight
// afterwards.
COLORREF TopLeftPixel(HBITMAP bitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF c = GetPixel(dc, 0, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

// Called through CommonMessage, so the state is known to exist. The plain rectangles and frames
// return before the parent is asked for colours; etched lines, pictures and text do ask.
void PaintStatic(HWND hwnd, HDC dc) {
    StaticState* s = StateOf<StaticState>(hwnd);
    RECT r{};
    GetClientRect(hwnd, &r);
    const DWORD style = StyleOf(hwnd);
    const DWORD type = style & SS_TYPEMASK;
    switch (type) {
        case SS_OWNERDRAW: SendDrawItem(hwnd, ODT_STATIC, 0, ODA_DRAWENTIRE, 0, dc, r, 0); return;
        case SS_BLACKRECT: FillSys(dc, r, COLOR_WINDOWFRAME); return;
        case SS_GRAYRECT: FillSys(dc, r, COLOR_BACKGROUND); return;
        case SS_WHITERECT: FillSys(dc, r, COLOR_WINDOW); return;
        case SS_BLACKFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
        case SS_GRAYFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BACKGROUND)); return;
        case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOW)); return;
        case SS_ETCHEDHORZ:
        case SS_ETCHEDVERT:
        case SS_ETCHEDFRAME: {
            FillRect(dc, &r, ControlColors(hwnd, dc, WM_CTLCOLORSTATIC));
            const RECT shadow = type == SS_ETCHEDHORZ ? RECT{r.left, r.top, r.right, r.top + 1}
                                : type == SS_ETCHEDVERT
                                    ? RECT{r.left, r.top, r.left + 1, r.bottom}
                                    : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
            const RECT light = type == SS_ETCHEDHORZ ? RECT{r.left, r.top + 1, r.right, r.top + 2}
                               : type == SS_ETCHEDVERT
                                   ? RECT{r.left + 1, r.top, r.left + 2, r.bottom}
                                   : RECT{r.left + 1, r.top + 1, r.right, r.bottom};
            // The frames are one pixel apart and cross each other. Drawing the dark one last keeps
            // it unbroken.
            if (type == SS_ETCHEDFRAME) {
                FrameRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
                FrameRect(dc, &shadow, GetSysColorBrush(COLOR_BTNSHADOW));
            } else {
                FillSys(dc, shadow, COLOR_BTNSHADOW);
                FillSys(dc, light, COLOR_BTNHIGHLIGHT);
            }
            return;
        }
        default: break;
    }
    HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    if (type == SS_ICON) {
        FillRect(dc, &r, back);
        auto* icon = static_cast<HICON>(s->image);
        const SIZE size = ImageSize(icon, IMAGE_ICON);
        // The client area starts at 0, 0, so `right` and `bottom` are its width and height and the
        // icon is stretched to fill it.
        if (style & SS_REALSIZECONTROL)
            DrawIconEx(dc, 0, 0, icon, r.right, r.bottom, 0, nullptr, DI_NORMAL);
        else if (style & SS_CENTERIMAGE)
            DrawImage(dc, icon, IMAGE_ICON, (r.right - size.cx) / 2, (r.bottom - size.cy) / 2);
        else
            DrawImage(dc, icon, IMAGE_ICON, 0, 0);
        return;
    }
    if (type == SS_BITMAP) {
        auto* bitmap = static_cast<HBITMAP>(s->image);
        const SIZE size = ImageSize(bitmap, IMAGE_BITMAP);
        // Covers both a missing bitmap and a bad handle: ImageSize gives 0 x 0 and only the
        // background is painted.
        if (size.cx == 0) {
            FillRect(dc, &r, back);
            return;
        }
        int x = 0, y = 0;
        if (style & SS_CENTERIMAGE) {
            // The rest takes the colour of the bitmap's top-left pixel.
            HBRUSH fill = CreateSolidBrush(TopLeftPixel(bitmap));
            FillRect(dc, &r, fill);
            DeleteObject(fill);
            // A bitmap wider than the control gives a negative start: 100 pixels in 60 start at
            // -20, so the middle part shows.
            x = (r.right - size.cx) / 2;
            y = (r.bottom - size.cy) / 2;
        } else {
            FillRect(dc, &r, back);
        }
        DrawImage(dc, bitmap, IMAGE_BITMAP, x, y);
        return;
    }
    FillRect(dc, &r, back);
    UINT format = DT_EXPANDTABS;
    if (type == SS_CENTER)
        format |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT)
        format |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_LEFT)
        format |= DT_LEFT | DT_WORDBREAK;
    else
        format |= DT_LEFT | DT_SINGLELINE;
    // DT_VCENTER works only on single-line text, so centring gives up word wrap.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // The ellipsis style is a two-bit number, and the word form has both bits set. Testing the
    // path bit alone would take it for a path, so the whole field is compared. The end and word
    // forms both become DT_END_ELLIPSIS.
    if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS)
        format |= DT_PATH_ELLIPSIS;
    else if (style & SS_ELLIPSISMASK)
        format |= DT_END_ELLIPSIS;
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
    DrawCaption(dc, hwnd, r, format);
    SelectObject(dc, oldFont);
}

// Image statics take the size of their picture unless told otherwise.
void FitToImage(HWND hwnd) {
    StaticState* s = StateOf<StaticState>(hwnd);
    const DWORD style = StyleOf(hwnd);
    const DWORD type = style & SS_TYPEMASK;
    // With these two styles the control keeps its size and the picture is centred or stretched
    // instead. Callers must have checked that the state exists, as it is used just below.
    if ((type != SS_BITMAP && type != SS_ICON) || (style & (SS_CENTERIMAGE | SS_REALSIZECONTROL))) return;
    const SIZE size = ImageSize(s->image, type == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP);
    // A picture that failed to load measures 0, and the control then keeps the size it was created
    // with.
    if (size.cx > 0)
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    StaticState* s = StateOf<StaticState>(hwnd);
    const DWORD type = StyleOf(hwnd) & SS_TYPEMASK;
    switch (message) {
        case WM_NCCREATE: MakeState<StaticState>(hwnd); break;
        case WM_NCDESTROY: DropState<StaticState>(hwnd); break;
        case WM_CREATE: {
            // An image static's text names its picture among the creator's resources.
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            const std::string name = TextOf(hwnd);
            if (!s || name.empty() || (type != SS_ICON && type != SS_BITMAP)) break;
            s->image = type == SS_ICON
                           ? static_cast<HANDLE>(LoadIcon(create->hInstance, name.c_str()))
                           : static_cast<HANDLE>(LoadImage(create->hInstance, name.c_str(), IMAGE_BITMAP, 0, 0, 0));
            // LoadIcon returns a shared icon that must not be destroyed, so ownership is recorded
            // for bitmaps alone, and only when loading succeeded.
            s->ownsBitmap = type == SS_BITMAP && s->image;
            FitToImage(hwnd);
            break;
        }
        case WM_DESTROY:
            // Clearing the handle as the bitmap is deleted keeps later messages from using it; the
            // state itself lives on until WM_NCDESTROY.
            if (s && s->ownsBitmap) DeleteObject(std::exchange(s->image, nullptr));
            break;
        case WM_GETDLGCODE: return DLGC_STATIC;
        // Without SS_NOTIFY the mouse goes to the window behind, so the click cases below get
        // mouse input only from statics that have it.
        case WM_NCHITTEST: return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        case WM_LBUTTONDOWN: Notify(hwnd, STN_CLICKED); return 0;
        case WM_LBUTTONDBLCLK: Notify(hwnd, STN_DBLCLK); return 0;
        case STM_SETIMAGE:
        case STM_SETICON: {
            if (!s) return 0;
            const bool bitmap = message == STM_SETIMAGE && wParam == IMAGE_BITMAP;
            // A bitmap is accepted only by an SS_BITMAP control and an icon only by an SS_ICON
            // one. The second test turns away text and frame statics, which would pass the first
            // with a non-bitmap.
            if (bitmap != (type == SS_BITMAP) || (!bitmap && type != SS_ICON)) return 0;
            // STM_SETICON carries the handle in wParam, while STM_SETIMAGE has the kind there and
            // the handle in lParam.
            const auto image = reinterpret_cast<HANDLE>(
                message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
            HANDLE old = std::exchange(s->image, image);
            // A bitmap the control loaded itself is deleted here, and the caller gets null rather
            // than a dead handle. Otherwise the old image goes back to the caller, who owns it.
            // The new image is not owned by the control in either case.
            if (std::exchange(s->ownsBitmap, false)) {
                DeleteObject(old);
                old = nullptr;
            }
            FitToImage(hwnd);
            Repaint(hwnd);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETIMAGE:
            return s && ((wParam == IMAGE_BITMAP) == (type == SS_BITMAP))
                       ? reinterpret_cast<LRESULT>(s->image)
                       : 0;
        case STM_GETICON: return s && type == SS_ICON ? reinterpret_cast<LRESULT>(s->image) : 0;
        default: break;
    }
    LRESULT result = 0;
    s = StateOf<StaticState>(hwnd);  // none before WM_NCCREATE and after WM_NCDESTROY
    if (s && CommonMessage(
                 hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintStatic(hwnd, dc); },
                 &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Draws icons and bitmaps in the normal or disabled state and returns FALSE for other kinds and
// states. The brush, callback and wParam are not used. A width or height of 0 means the image's
// own size.
BOOL DrawState(HDC hdc, HBRUSH, DRAWSTATEPROC, LPARAM data, WPARAM, int x, int y, int cx, int cy, UINT flags) {
    const UINT kind = flags & 0xF;
    const UINT state = flags & 0x7FF0;
    if ((kind != DST_ICON && kind != DST_BITMAP) || (state != DSS_NORMAL && state != DSS_DISABLED) || cx < 0 || cy < 0)
        return FALSE;
    const auto image = reinterpret_cast<HANDLE>(data);
    const UINT type = kind == DST_ICON ? IMAGE_ICON : IMAGE_BITMAP;
    const SIZE size = ImageSize(image, type);
    if (size.cx == 0) return FALSE;
    if (cx == 0) cx = size.cx;
    if (cy == 0) cy = size.cy;
    if (state == DSS_NORMAL) {
        if (type == IMAGE_ICON) return DrawIconEx(hdc, x, y, static_cast<HICON>(image), cx, cy, 0, nullptr, DI_NORMAL);
        HDC from = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(from, image);
        const BOOL done = StretchBlt(hdc, x, y, cx, cy, from, 0, 0, size.cx, size.cy, SRCCOPY);
        SelectObject(from, old);
        DeleteDC(from);
        return done;
    }
    const std::vector<uint32_t> picture = OnWhite(image, type, cx, cy);
    if (picture.empty()) return FALSE;
    std::vector<bool> ink(picture.size());
    // The top byte is masked off because it isn't part of the colour. Any pixel that isn't pure
    // white counts as ink, so 0xFEFFFF is marked and 0xFFFFFF is not.
    for (size_t i = 0; i < picture.size(); ++i) ink[i] = (picture[i] & 0xFFFFFFu) != 0xFFFFFFu;
    // The light copy goes down first, one pixel right and down, and the dark copy covers it except
    // along the lower right edges. That gives the embossed look, and the other order would hide
    // the dark shape.
    PaintInk(hdc, ink, cx, cy, x + 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    PaintInk(hdc, ink, cx, cy, x, y, GetSysColor(COLOR_BTNSHADOW));
    return TRUE;
}

// TRUE means the control was found, not that it took the check: a push button ignores BM_SETCHECK.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    const HWND b = GetDlgItem(dialog, id);
    if (!b) return FALSE;
    SendMessage(b, BM_SETCHECK, check, 0);
    return TRUE;
}

// Gives 0, 1 or 2. A missing control also gives 0, the same as an unchecked one.
UINT IsDlgButtonChecked(HWND dialog, int id) {
    const HWND b = GetDlgItem(dialog, id);
    return b ? static_cast<UINT>(SendMessage(b, BM_GETCHECK, 0, 0)) : 0;
}

// Covers the IDs from first to last, both included, and skips gaps. With 10, 12 and 11 it checks
// 11 and unchecks 10 and 12; a `check` outside the range unchecks them all. The parent hears no
// BN_CLICKED, and radio buttons move their tab stop along with the check.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    bool found = false;
    for (int id = first; id <= last; ++id) {
        const HWND b = GetDlgItem(dialog, id);
        if (!b) continue;
        found = true;
        SendMessage(b, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return found ? TRUE : FALSE;
}

namespace plat::desktop {

void RegisterStandardControls() {
    // A name taken already (by a program's own class) keeps its class. Edits
    // show the text cursor, the others the arrow.
    const auto arrow = reinterpret_cast<intptr_t>(plat::ui::SystemCursor(32512));
    const auto ibeam = reinterpret_cast<intptr_t>(plat::ui::SystemCursor(32513));
    // The redraw styles repaint the whole button on a resize, which its centred label and edges
    // need. CS_DBLCLKS makes WM_LBUTTONDBLCLK arrive at all. CheckInGroup compares against this
    // exact class name.
    plat::ui::RegisterWindowClass("Button", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ButtonProc, 0,
                                  kStateBytes, arrow);
    plat::ui::RegisterWindowClass("Static", CS_DBLCLKS, StaticProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("Edit", CS_DBLCLKS, EditProc, 0, kStateBytes, ibeam);
    plat::ui::RegisterWindowClass("ListBox", CS_DBLCLKS, ListBoxProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("ComboBox", CS_DBLCLKS, ComboBoxProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("ComboLBox", CS_DBLCLKS, ComboListProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("ScrollBar", CS_DBLCLKS, ScrollBarProc, 0, kStateBytes, arrow);
    // Classes registered without CS_DBLCLKS receive the second press of a double click as an
    // ordinary WM_LBUTTONDOWN.
    plat::ui::RegisterWindowClass(TRACKBAR_CLASS, 0, TrackBarProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("tooltips_class32", CS_DBLCLKS, ToolTipProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("msctls_updown32", 0, UpDownProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("msctls_progress32", 0, ProgressProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("SysTabControl32", CS_DBLCLKS, TabControlProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("SysHeader32", CS_DBLCLKS, HeaderProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("SysListView32", CS_DBLCLKS, ListViewProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("SysTreeView32", CS_DBLCLKS, TreeViewProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("msctls_statusbar32", CS_DBLCLKS, StatusBarProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("msctls_hotkey32", 0, HotKeyProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("RichEdit20A", CS_DBLCLKS, RichEditProc, 0, kStateBytes, ibeam);
    plat::ui::RegisterWindowClass("SysDateTimePick32", CS_DBLCLKS, DateTimePickProc, 0, kStateBytes, arrow);
    plat::ui::RegisterWindowClass("SysMonthCal32", 0, MonthCalendarProc, 0, kStateBytes, arrow);
}

}  // namespace plat::desktop
