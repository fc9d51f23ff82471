/*
 * Hosts a skinned tool dialog inside a docked control bar and draws a line of hint text over one
 * of its controls. Create makes the bar, then the dialog, whose layout reports its size back
 * through the listener call; PlaceToolDialog then fits the dialog to the bar and records the work
 * rectangle. That rectangle is in bar coordinates and all work drawing depends on it. Text goes
 * straight to the dialog's surface, or into an off-screen layer between BeginWorkPaint and
 * EndWorkPaint. The lower bar adds itself to the CPU load registry.
 */
#include "app/widgets/toolbars/gui_tool_bar.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/widgets/toolbars/toolbar_services.h"
#include "core/config/ini_file_reader.h"
#include "core/config/program_folders.h"
#include "gui/program/gui_app_services.h"
#include "layout/layout_services.h"
#include "platform/desktop/painting.h"
#include "platform/text/utf8.h"

IMPLEMENT_DYNCREATE(CToolDialogBarBase, CDialogBar)
IMPLEMENT_DYNCREATE(CQZGUIToolBar, CToolDialogBarBase)
IMPLEMENT_DYNCREATE(CToolDialogBarBottom, CQZGUIToolBar)

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The first four integers of the text, blanks or commas between them; false
// for fewer and for numbers outside 32 bits.
bool ParseFourIntegers(const char* text, long values[4]) {
    // "0, 0, 1024, 80" gives 0, 0, 1024 and 80; text after the fourth number is ignored. On
    // failure the earlier slots may already be filled, so the values count only when the result is
    // true.
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        while (*p == ' ' || *p == '\t' || *p == ',') ++p;
        if (*p == '\0') return false;
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        // end == p means no digits were found. ERANGE catches overflow of long, and the explicit
        // limits matter where long is wider than 32 bits.
        if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
        values[i] = v;
        p = end;
    }
    return true;
}

}  // namespace

void MakeSkinLogFont(LOGFONT* font, const char* faceName, int size, int /*style*/) {
    if (font == nullptr) return;
    *font = LOGFONT{};
    // GDI takes a positive height as the cell height and a negative one as the character height,
    // so the sign dropped here changes what the number measures.
    font->lfHeight = size < 0 ? -size : size;
    font->lfWeight = 500;  // the regular style, the only one the tool bars use
    font->lfQuality = static_cast<BYTE>(GuiAppServices().GetFontQuality());
    if (faceName != nullptr) {
        const std::string_view face(faceName);
        // Leaves one byte for the terminator, which is already there from the zeroed record, and
        // cuts a long name without splitting a UTF-8 character.
        const size_t n = plat::Utf8CutPoint(face, sizeof font->lfFaceName - 1);
        std::memcpy(font->lfFaceName, faceName, n);
    }
}

std::string GetTopToolbarIniName(int mainScreenMode) {
    const char* name = mainScreenMode == 1 ? "TopToolbarBurn.ini" : "TopToolbar.ini";
    char path[1024] = {};
    const std::string relative = std::string("Bitmaps/qzgui.4.0/mainscreen/") + name;
    const DWORD copied = GetProgramFilePath(path, relative.c_str(), sizeof path);
    // Without a complete path no skin variant can be looked up, so the plain name is returned.
    if (copied == 0 || copied > sizeof path) return name;
    const std::string selected = GuiAppServices().SelectSkinFile(path);
    const size_t slash = selected.find_last_of("/\\");
    return slash == std::string::npos ? selected : selected.substr(slash + 1);
}

// ---- the bar ----------------------------------------------------------------------

CQZGUIToolBar::CQZGUIToolBar() = default;

CQZGUIToolBar::~CQZGUIToolBar() {
    dialog_.reset();  // before the listener it names goes
    layer_.reset();
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CQZGUIToolBar::Create(const char* layoutIniName, CWnd* parent, DWORD barStyle, DWORD, UINT innerTemplate) {
    if (!CDialogBar::Create(parent, kBarTemplate, barStyle, kBarId)) return FALSE;
    // Both alignment and border bits must match exactly: 0x2800 is a top bar, but 0x2A00, with a
    // border at the top as well, falls to the default and gets no tool dialog.
    switch (barStyle & kStyleMask) {
        case kStyleTop: dialog_ = std::make_unique<CToolDialogTop>(); break;
        case kStyleBottom: dialog_ = std::make_unique<CToolDialogBottom>(); break;
        default: return TRUE;  // a bar without a tool dialog
    }
    // Registered before Create so that a section read during creation reaches
    // qzbddDialogSectionRead and sets the fixed size before the frame lays out its bars.
    dialog_->AddListenerForEvents(this, 0);
    if (dialog_->Create(layoutIniName, this, innerTemplate)) {
        ::SetParent(dialog_->m_hWnd, m_hWnd);
        // SetParent does not change window styles, so WS_CHILD has to be added separately once the
        // bar is the parent.
        dialog_->ModifyStyle(0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    }
    EnableToolTipsAll((layout::LayoutServices().DisplayOptionFlags() & layout::kDisplayOptionToolTips) != 0);
    PlaceToolDialog();
    if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();  // the design's height
    return TRUE;
}

int CQZGUIToolBar::ReloadDesign(const char* layoutIniName) {
    if (!dialog_) return 0;
    dialog_->ReloadDesign(layoutIniName);
    // A new design can move the work display control, so its rectangle is taken again before the
    // frame asks for the new height.
    PlaceToolDialog();
    if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
    return 0;
}

int CQZGUIToolBar::FixedHeight() const { return fixedSize_.cy != 0 ? fixedSize_.cy : CDialogBar::FixedHeight(); }

void CQZGUIToolBar::EnableToolTipsAll(bool on) {
    if (m_hWnd != nullptr) EnableToolTips(on ? TRUE : FALSE);
    if (dialog_ && dialog_->m_hWnd != nullptr) dialog_->EnableToolTips(on ? TRUE : FALSE);
}

void CQZGUIToolBar::qzbddDialogSectionRead(CQZ_Sender*, const char*, void* layoutReader) {
    auto* reader = static_cast<CQZIniFileReader*>(layoutReader);
    if (reader == nullptr) return;
    char text[1025] = {};
    if (reader->GetString("dialog", "position", nullptr, text, sizeof text) == 0) return;
    long v[4] = {};
    // Equal edges pass and give a size of 0; with a height of 0 FixedHeight falls back to the
    // bar's own. "0,0,1024,80" gives 1024 by 80.
    if (!ParseFourIntegers(text, v) || v[2] < v[0] || v[3] < v[1]) return;  // a size below 0 is none
    fixedSize_ = SIZE{static_cast<LONG>(v[2] - v[0]), static_cast<LONG>(v[3] - v[1])};
}

// Fits the dialog to the bar's client area and refreshes workRect_. It runs after creation, after
// a design reload and on each WM_SIZE, and does nothing until both windows exist.
void CQZGUIToolBar::PlaceToolDialog() {
    if (m_hWnd == nullptr || !dialog_ || dialog_->m_hWnd == nullptr) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    ::MoveWindow(dialog_->m_hWnd, 0, 0, client.right, client.bottom, TRUE);
    if (const HWND work = FindDescendantControl(dialog_->m_hWnd, IDC_WORK_DISPLAY)) {
        RECT r{};
        ::GetWindowRect(work, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        // Held in bar coordinates, converted from the screen above, so drawing on another window
        // has to map it first or rely on a shared origin.
        workRect_ = r;
    }
}

LRESULT CQZGUIToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            const LRESULT result = CToolDialogBarBase::WindowProc(message, wParam, lParam);
            // The base handles the size first, then the dialog follows the new client area.
            PlaceToolDialog();
            return result;
        }
        case WM_PAINT: {  // the tool dialog and the work display paint
            // BeginPaint and EndPaint validate the update region even though nothing is drawn;
            // without them Windows would keep sending WM_PAINT.
            PAINTSTRUCT paint{};
            ::BeginPaint(m_hWnd, &paint);
            ::EndPaint(m_hWnd, &paint);
            return 0;
        }
        // Reports the background as erased, which avoids flicker under the dialog that covers the
        // bar.
        case WM_ERASEBKGND: return 1;
        case WM_DESTROY:
            // WM_DESTROY reaches a parent before its children are destroyed, so the tool dialog is
            // released while its window still exists.
            dialog_.reset();
            layer_.reset();
            break;
        default: break;
    }
    return CToolDialogBarBase::WindowProc(message, wParam, lParam);
}

// ---- the work display -----------------------------------------------------------

void CQZGUIToolBar::SetWorkText(const char* text, bool frame) {
    // A null text keeps the stored one and only redraws. While the display is suspended the new
    // text is stored but not drawn.
    if (text != nullptr) workText_.assign(text, plat::Utf8CutPoint(std::string_view(text), kWorkTextMax));
    if (!ToolBarServices().IsWorkDisplaySuspended()) RedrawWorkDisplay(frame);
}

void CQZGUIToolBar::RedrawWorkDisplay(bool frame) {
    if (ToolBarServices().IsWorkDisplaySuspended() || IsEmpty(workRect_) || !dialog_ || dialog_->m_hWnd == nullptr)
        return;
    // The dialog covers the whole bar, so its DC is used; drawing on the bar itself would stay
    // hidden.
    const HDC dc = ::GetDC(dialog_->m_hWnd);
    if (dc == nullptr) return;
    DrawWorkBackground(dc, frame);
    DrawWorkText(dc);
    ::ReleaseDC(dialog_->m_hWnd, dc);
}

void CQZGUIToolBar::DrawWorkBackground(HDC dc, bool frame) {
    if (dc == nullptr || IsEmpty(workRect_) || !dialog_ || dialog_->m_hWnd == nullptr) return;
    // The dialog paints its background in its own coordinates, so the rectangle is mapped from the
    // bar to the dialog first.
    RECT area = workRect_;
    ::MapWindowPoints(m_hWnd, dialog_->m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    RECT client{};
    ::GetClientRect(dialog_->m_hWnd, &client);
    // Saving the DC confines the clip to the background painting; the frame below is drawn with
    // the caller's clip region back in place.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    const POINT at{area.left, area.top};
    dialog_->PaintBackground(CDC::FromHandle(dc), &client, &area, &at, false);
    ::RestoreDC(dc, saved);
    if (frame) DrawFrameRect(dc, area, ToolBarServices().GetSkinColor(12));
}

void CQZGUIToolBar::DrawWorkText(HDC dc) {
    if (dc == nullptr || IsEmpty(workRect_)) return;
    // Used without mapping, also on the dialog's DC, which relies on PlaceToolDialog putting the
    // dialog at the bar's origin.
    RECT area = workRect_;
    area.left += 5;
    area.right -= 5;
    int x = area.left;
    if (!workText_.empty()) {
        DrawWorkMarker(dc, workRect_);
        // With the rectangle's left edge at 100 the marker fills columns 104 to 107 and the text
        // starts at 100 + 5 + 7 = 112.
        x += 7;
    }
    LOGFONT logFont;
    MakeSkinLogFont(&logFont, GuiAppServices().GetDefaultFontName().c_str(), -13, 0);
    const HFONT font = ::CreateFontIndirect(&logFont);
    const HGDIOBJ oldFont = ::SelectObject(dc, font);
    const COLORREF oldColour = ::SetTextColor(dc, ToolBarServices().GetSkinColor(10));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    // With TA_BOTTOM the y passed to ExtTextOut is the lower edge of the text, hence
    // workRect_.bottom below.
    const UINT oldAlign = ::SetTextAlign(dc, TA_LEFT | TA_BOTTOM);
    ::ExtTextOut(dc, x, workRect_.bottom, ETO_CLIPPED, &area, workText_.c_str(), static_cast<UINT>(workText_.size()),
                 nullptr);
    ::SetTextAlign(dc, oldAlign);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColour);
    ::SelectObject(dc, oldFont);
    ::DeleteObject(font);
}

void CQZGUIToolBar::DrawWorkMarker(HDC dc, const RECT& rect) {
    const HPEN pen = ::CreatePen(PS_SOLID, 1, ToolBarServices().GetSkinColor(11));
    const HGDIOBJ old = ::SelectObject(dc, pen);
    const int x = rect.left + 4;
    // Centres the 8 pixel high marker: in a rectangle 20 high it starts 6 below the top.
    const int y = rect.top + (rect.bottom - rect.top - 8) / 2;
    // Four vertical lines, each starting one pixel lower and two shorter, form a triangle pointing
    // right. LineTo leaves out its end point, so they are 8, 6, 4 and 2 pixels long.
    for (int i = 0; i < 4; ++i) {
        ::MoveToEx(dc, x + i, y + i, nullptr);
        ::LineTo(dc, x + i, y + i + 8 - 2 * i);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

void CQZGUIToolBar::DrawFrameRect(HDC dc, const RECT& rect, COLORREF colour) {
    const HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    const HGDIOBJ oldPen = ::SelectObject(dc, pen);
    // Rectangle fills with the selected brush, so the null brush keeps the content inside the
    // frame.
    const HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

// Returns the layer's DC with a fresh background, or null when there is no window or layer. The
// layer keeps the DC, so the caller must not release it; EndWorkPaint copies the result to the
// screen.
HDC CQZGUIToolBar::BeginWorkPaint(bool withText) {
    if (m_hWnd == nullptr) return nullptr;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The layer is reused between paints and made anew only when the bar's client area has
    // changed.
    if (layer_ && !SameRect(client, layerRect_)) layer_.reset();
    if (!layer_) {
        const HDC window = ::GetDC(m_hWnd);
        if (window == nullptr) return nullptr;
        auto layer = std::make_unique<CQZDCLayer>(window, client, false);
        ::ReleaseDC(m_hWnd, window);
        if (!layer->IsValid()) return nullptr;
        // Stored only after the validity check, so a failed attempt leaves layer_ empty and
        // EndWorkPaint returns 0.
        layer_ = std::move(layer);
        layerRect_ = client;
    }
    const HDC dc = layer_->GetDC();
    DrawWorkBackground(dc, false);
    if (withText) DrawWorkText(dc);
    return dc;
}

int CQZGUIToolBar::EndWorkPaint(bool withText) {
    if (!layer_) return 0;
    const HDC layer = layer_->GetDC();
    if (withText) DrawWorkText(layer);
    // The tool dialog covers the bar: the display shows on its surface.
    const HWND target = dialog_ && dialog_->m_hWnd != nullptr ? dialog_->m_hWnd : m_hWnd;
    const HDC dc = target != nullptr ? ::GetDC(target) : nullptr;
    if (dc == nullptr) return 1;
    // The layer uses bar coordinates, so only the destination is mapped; the source of the copy
    // stays at workRect_.
    RECT r = workRect_;
    ::MapWindowPoints(m_hWnd, target, reinterpret_cast<POINT*>(&r), 2);
    ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, layer, workRect_.left, workRect_.top, SRCCOPY);
    ::ReleaseDC(target, dc);
    return 1;
}

// ---- the lower bar ----------------------------------------------------------------

BOOL CToolDialogBarBottom::Create(const char* layoutIniName, CWnd* parent, DWORD barStyle, DWORD ignored,
                                  UINT innerTemplate) {
    const BOOL created = CQZGUIToolBar::Create(layoutIniName, parent, barStyle, ignored, innerTemplate);
    // Registered last, because the search for the load control needs the tool dialog's windows to
    // exist.
    if (created) RegisterCPUDisplay(this);
    return created;
}

LRESULT CToolDialogBarBottom::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Leaves the registry before the base class releases the dialog, so no broadcast looks for a
    // control in a bar being torn down.
    if (message == WM_DESTROY) UnregisterCPUDisplayOwner(this);
    // Posted by RegisterCPUDisplay, so the empty value appears once the message loop runs; the
    // message still goes on to the base.
    if (message == WM_USER) ClearCPULoad();
    return CQZGUIToolBar::WindowProc(message, wParam, lParam);
}
