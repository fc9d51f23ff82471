/*
 * Runs the dialogs that fill the main window's tool bars. Creation and a design reload both go
 * through LoadDesign, which reads the named layout, fits the dialog to its bar and reports the
 * skinned buttons; the caption text is set after it. Commands and tooltip requests go on to the
 * main window, and painting ends with a redraw of the bar's work display. The upper bar's dialog
 * adds dragging and maximising the main window by its caption band, and leaves what it does not
 * handle itself to the shared window procedure.
 */
#include "app/widgets/toolbars/tool_dialog.h"

#include <strings.h>

#include <cstdint>
#include <string_view>

#include "app/widgets/toolbars/cpu_display.h"
#include "app/widgets/toolbars/toolbar_services.h"
#include "app/widgets/toolbars/work_display.h"
#include "gui/controls/uni_button.h"
#include "layout/layout_services.h"
#include "platform/afx/app.h"
#include "platform/desktop/painting.h"
#include "platform/desktop/tooltips.h"

namespace {

// The application's main window: commands, tooltip texts and the caption drag go there.
CWnd* MainWindow() {
    // A CWnd without a window counts as none, so callers need only test for null before sending.
    CWnd* main = layout::LayoutServices().GetMainFrame();
    if (main == nullptr) main = AfxGetMainWnd();
    return main != nullptr && main->m_hWnd != nullptr ? main : nullptr;
}

std::string WindowText(HWND window) {
    char text[1024] = {};
    ::GetWindowText(window, text, sizeof text);
    return text;
}

// A tooltip's text is there when it points at one (a resource id with its
// module counts too) or the inline buffer holds one.
bool HasToolTipText(const NMTTDISPINFO& info) {
    const auto address = reinterpret_cast<uintptr_t>(info.lpszText);
    // Values up to 0xFFFF are resource ids and -1 is the callback marker; neither may be read as a
    // string.
    if (address != 0 && address <= 0xFFFF) return info.hinst != nullptr;
    if (address > 0xFFFF && address != static_cast<uintptr_t>(-1) && info.lpszText[0] != '\0') return true;
    return info.szText[0] != '\0';
}

}  // namespace

CToolDialogBase::CToolDialogBase() : layout::CMainScreenNameTableTmpl<CQZTuvo_BeautyDialog>(0, nullptr, 0) {}

CToolDialogBase::~CToolDialogBase() {
    if (m_hWnd != nullptr) DestroyWindow();
}

bool CToolDialogBase::Create(const char* layoutIniName, CWnd* parent, UINT templateId) {
    // Stored before the window is made, because OnInitDialog runs during creation and loads the
    // layout by this name.
    if (layoutIniName != nullptr) layoutIniName_ = layoutIniName;
    return CQZ_BeautyDialog::Create(templateId, parent) != FALSE && m_hWnd != nullptr;
}

// True means that a reload was tried, not that it worked; DesignLoaded tells that. The new name is
// kept even after a failure, so asking for it again does nothing.
bool CToolDialogBase::ReloadDesign(const char* layoutIniName) {
    if (layoutIniName == nullptr || ::strcasecmp(layoutIniName, layoutIniName_.c_str()) == 0) return false;
    layoutIniName_ = layoutIniName;
    ShowWindow(SW_HIDE);
    LoadDesign();
    SetCaptionText();
    ShowWindow(SW_SHOW);
    return true;
}

bool CToolDialogBase::LoadDesign() {
    designLoaded_ = LoadDialogLayout(layoutIniName_.c_str(), true, kLayoutFolder);
    if (!designLoaded_) return false;
    RECT parentClient{0, 0, 0, 0};
    if (const HWND parent = ::GetParent(m_hWnd)) ::GetClientRect(parent, &parentClient);
    RECT own{};
    ::GetWindowRect(m_hWnd, &own);
    // The width comes from the bar and the height from the dialog itself: in a bar 700 wide, a
    // dialog 24 high becomes 700 x 24. The layout is then applied to that size.
    const int width = parentClient.right - parentClient.left;
    const int height = own.bottom - own.top;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Designer().ApplyLayout(width, height);
    for (int i = 0; i < GetDrawModeControlCount(); ++i) {
        const HWND control = ::GetDlgItem(m_hWnd, GetDrawModeControls()[i].id);
        // FromHandlePermanent gives null for a control without a lasting object, and the cast then
        // fails, so only real CQZ_UniButton objects are added.
        if (control != nullptr && dynamic_cast<CQZ_UniButton*>(CWnd::FromHandlePermanent(control)) != nullptr)
            ToolBarServices().AddSkinnedButton(control);
    }
    ToolBarServices().OnToolDialogLoaded(this);
    return true;
}

BOOL CToolDialogBase::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    RegisterDrawModeControlNames(Designer());
    const bool loaded = LoadDesign();
    SetCaptionText();
    return loaded ? TRUE : FALSE;
}

void CToolDialogBase::SetCaptionText() {
    if (m_hWnd == nullptr) return;
    std::string title;
    if (CWnd* main = MainWindow()) title = WindowText(main->m_hWnd);
    static constexpr std::string_view kMaker = "Tovek ";
    // After an erase the rest moves up to the same position, so the search resumes there and also
    // finds a repeat that follows directly. The blank is part of the match, so the word at the
    // very end of a title stays.
    for (size_t at = title.find(kMaker); at != std::string::npos; at = title.find(kMaker, at)) title.erase(at, kMaker.size());
    const QZDialogDesignRecord* design = GetDesign();
    // In this mode the title is the dialog's own window text; otherwise a caption control shows
    // it.
    if (design != nullptr && (design->caption.mode & QZBDLG_CFM_USEDIALOGTEXT) != 0) {
        if (GetCaptionFont() != nullptr) ::SetWindowText(m_hWnd, title.c_str());
        return;
    }
    if (const HWND caption = FindDescendantControl(m_hWnd, IDC_GENERALCONTROLS_STC_CAPTION))
        ::SetWindowText(caption, title.c_str());
}

// The main window gets the request first and answers in the same structure, so its text wins over
// the command's.
LRESULT CToolDialogBase::ForwardToolTipRequest(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    LRESULT result = 0;
    if (CWnd* main = MainWindow()) result = ::SendMessage(main->m_hWnd, message, wParam, lParam);
    if (info == nullptr || HasToolTipText(*info)) return result;
    // The main frame gave none: the command's text with its shortcut names.
    UINT id = static_cast<UINT>(info->hdr.idFrom);
    // With this flag idFrom holds a window handle, which must be turned into the control's id.
    if ((info->uFlags & TTF_IDISHWND) != 0) id = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(info->hdr.idFrom)));
    // Kept in a member because the tooltip reads the pointer after this call returns; the next
    // request that gets this far replaces it.
    toolTipText_ = ToolTipTextWithShortcuts(id);
    if (!toolTipText_.empty()) {
        info->lpszText = toolTipText_.data();
        info->hinst = nullptr;
    }
    return result;
}

LRESULT HelpHitTestOf(HWND window, LPARAM lParam) {
    const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const HWND child = ::ChildWindowFromPoint(window, p);
    // A control's id is offset by 0x10000, so 5819 gives 71355; the dialog's own id gets 0x50000,
    // and 0 means neither has one.
    if (child != nullptr && child != window && ::GetDlgCtrlID(child) != 0) return ::GetDlgCtrlID(child) + 0x10000;
    const int own = ::GetDlgCtrlID(window);
    return own != 0 ? own + 0x50000 : 0;
}

LRESULT CToolDialogBase::HelpHitTest(LPARAM lParam) { return HelpHitTestOf(m_hWnd, lParam); }

LRESULT CToolDialogBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header != nullptr && header->code == TTN_NEEDTEXT) return ForwardToolTipRequest(message, wParam, lParam);
            break;
        }
        case WM_COMMAND:
            if (CWnd* main = MainWindow()) return ::SendMessage(main->m_hWnd, message, wParam, lParam);
            break;
        case WM_MOUSEMOVE: layout::LayoutServices().SetMainFrameHintText(""); break;
        case WM_PAINT: {
            // The dialog paints first, as its background would otherwise cover the work display.
            const LRESULT result = CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
            if (auto* display = dynamic_cast<COldWorkDisplay*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
                display->RedrawWorkDisplay(false);
            return result;
        }
        case WM_HELPHITTEST: return HelpHitTest(lParam);
        default: break;
    }
    return CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
}

// ---- the upper bar's dialog ----------------------------------------------------

bool CToolDialogTop::IsInDragArea(POINT client) const {
    if (m_hWnd == nullptr) return false;
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    // The lower edge is exclusive: with a caption height of 14, row 13 drags and row 14 does not.
    return client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < GetCaptionBarHeight();
}

LRESULT CToolDialogTop::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
    switch (message) {
        case WM_LBUTTONDOWN:
            if (IsInDragArea(p) && top != nullptr && !::IsZoomed(top)) {
                ::SetCapture(m_hWnd);
                // The drag state must be set before the main window gets the press: it may run its
                // own move loop inside that call and take the capture, and WM_CAPTURECHANGED then
                // clears the state.
                dragStart_ = p;
                dragging_ = 1;
                if (CWnd* main = MainWindow()) {
                    POINT screen = p;
                    ::ClientToScreen(m_hWnd, &screen);
                    ::SendMessage(main->m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
                }
            }
            return CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
        case WM_MOUSEMOVE:
            if (dragging_ == 0) {
                // This case bypasses CToolDialogBase::WindowProc, so the hint line is cleared here
                // too, though not during a drag.
                layout::LayoutServices().SetMainFrameHintText("");
            } else if ((p.x != dragStart_.x || p.y != dragStart_.y)) {
                if (CWnd* main = MainWindow()) {
                    RECT r{};
                    ::GetWindowRect(main->m_hWnd, &r);
                    // The dialog moves along with the main window, which brings the press point
                    // back under the pointer, so dragStart_ stays fixed. A press at (30, 5) and a
                    // move to (45, 12) shift the window by 15 and 7.
                    const LONG dx = p.x - dragStart_.x, dy = p.y - dragStart_.y;
                    // Still in screen coordinates, as WM_MOVING expects; its receiver may change
                    // the rectangle before it is applied.
                    r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
                    ::SendMessage(main->m_hWnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
                    if (const HWND parent = ::GetParent(main->m_hWnd))
                        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
                    ::MoveWindow(main->m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
                }
            }
            return CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
        case WM_LBUTTONUP:
            if (::GetCapture() == m_hWnd) ::ReleaseCapture();
            dragging_ = 0;
            dragStart_ = POINT{0, 0};
            break;
        // Losing the capture ends the drag even when no button release arrives here.
        case WM_CAPTURECHANGED: dragging_ = 0; break;
        case WM_LBUTTONDBLCLK:
            // The style is read at each double click, so a window without a maximise box ignores
            // it.
            if (IsInDragArea(p) && top != nullptr && (::GetWindowLongPtr(top, GWL_STYLE) & WS_MAXIMIZEBOX) != 0)
                ::SendMessage(top, WM_COMMAND, ::IsZoomed(top) ? ID_MAIN_RESTORE : ID_MAIN_MAXIMIZE, 0);
            break;
        default: break;
    }
    return CToolDialogBase::WindowProc(message, wParam, lParam);
}
