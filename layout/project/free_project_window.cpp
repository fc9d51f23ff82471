/*
 * Runs a pop-up dialog that hosts a project's draw-mode window and relays messages to the view
 * inside it. Creation builds a dialog template in memory, and the dialog's init step registers the
 * control names before it loads the layout that may use them. After that WindowProc looks the view
 * up again as messages arrive, sends some on to it, notifies it of others and leaves the rest to
 * the skinned dialog. A size or move puts the view back on its area. The second class registers
 * the window with the layout manager and reacts to layout changes.
 */
#include "layout/project/free_project_window.h"

#include "gui/windows/safe_windows.h"
#include "layout/layout_services.h"
#include "platform/desktop/controls.h"
#include "platform/ui/clipboard.h"

namespace layout {
namespace {

// The tool-tip text request a tool tip sends its owner.
constexpr int kToolTipTextRequest = -520;

// The template is a run of 16-bit words, so a 32-bit field goes in low word first: 0x12345678
// becomes 0x5678, then 0x1234.
void Dword(std::vector<uint16_t>& words, uint32_t v) {
    words.push_back(static_cast<uint16_t>(v));
    words.push_back(static_cast<uint16_t>(v >> 16));
}

// Template 8420: an empty sizable pop-up; the layout file brings the rest.
std::vector<uint16_t> FreeProjectTemplate() {
    std::vector<uint16_t> words;
    Dword(words, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN);
    Dword(words, 0);
    words.push_back(0);  // no items
    for (short v : {short(0), short(0), short(227), short(186)}) words.push_back(static_cast<uint16_t>(v));
    words.push_back(0);  // no menu
    words.push_back(0);  // the dialog class
    words.push_back(0);  // no title
    // The style has no DS_SETFONT, so no font data follows the title.
    return words;
}

// The range is 0x0200 to 0x020A: client-area moves, left, right and middle buttons and the
// vertical wheel. Non-client mouse messages and WM_MOUSEHWHEEL fall outside it.
bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL; }

}  // namespace

IMPLEMENT_DYNCREATE(CFreeProjectWindow, CQZ_BeautyDialog)
IMPLEMENT_DYNCREATE(CFreeProjectWindowLayoutWnd, CFreeProjectWindow)

CFreeProjectWindow::CFreeProjectWindow() : CMainScreenNameTableTmpl<CQZTuvo_BeautyDialog>(kTemplateId, nullptr, 0) {}

CFreeProjectWindow::~CFreeProjectWindow() = default;

// OnInitDialog runs inside CreateIndirect and may end the dialog when the layout fails to load, so
// the handle is checked again after a successful return.
bool CFreeProjectWindow::CreateFromTemplate(CWnd* parent) {
    m_template = FreeProjectTemplate();
    if (!CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(m_template.data()), parent)) return false;
    return m_hWnd != nullptr;
}

// GW_CHILD gives the child at the top of the Z order, so a draw-mode window lying below another
// child is not found.
HWND CFreeProjectWindow::GetViewWindow() const {
    if (m_hWnd == nullptr) return nullptr;
    auto* drawMode = dynamic_cast<IDrawModeWindow*>(CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_CHILD)));
    if (drawMode == nullptr) return nullptr;
    const HWND view = drawMode->GetViewWindow();
    return dynamic_cast<IProjectView*>(CWnd::FromHandlePermanent(view)) != nullptr ? view : nullptr;
}

IProjectView* CFreeProjectWindow::GetView() const {
    return dynamic_cast<IProjectView*>(CWnd::FromHandlePermanent(GetViewWindow()));
}

BOOL CFreeProjectWindow::OnInitDialog() {
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    CQZTuvo_BeautyDialog::OnInitDialog();
    // The system posts WM_DROPFILES only to windows that accept files, so the pop-up must accept
    // them before it can pass a drop to the view.
    DragAcceptFiles(m_hWnd, TRUE);
    RegisterDrawModeControlNames(Designer());
    if (!LoadDialogLayout(kLayoutFile, true, kLayoutFolder)) return TRUE;  // the dialog is ending
    LoadCaptionBitmapFont("IDC_TITLE_CAPTION");
    if (LayoutServices().DisplayOptionFlags() & kDisplayOptionToolTips) EnableToolTips(TRUE);
    return TRUE;
}

// The area and the view have different parents, so the rectangle goes through screen coordinates
// into those of the view's parent, which MoveWindow expects. An area at screen 120,150 to 520,450
// with that parent's client origin at 110,140 puts the view at 10,10, sized 400 by 300.
void CFreeProjectWindow::PlaceView() {
    const HWND view = GetViewWindow();
    if (view == nullptr) return;
    RECT r{};
    if (const HWND area = ::GetDlgItem(m_hWnd, kViewAreaId)) {
        ::GetWindowRect(area, &r);
    } else {
        ::GetClientRect(m_hWnd, &r);
        MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    }
    MapWindowPoints(nullptr, ::GetParent(view), reinterpret_cast<POINT*>(&r), 2);
    ::MoveWindow(view, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

LRESULT CFreeProjectWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A message the view hands back up (its default handling of the cursor
    // or the wheel asks its parents) takes the dialog's path, not the view's again.
    const HWND view = m_forwarding ? nullptr : GetViewWindow();
    // While the flag is set view is null, so sends cannot nest and a plain false restores it.
    // Without the flag, WM_SETCURSOR would go round between view and host without end.
    const auto forward = [this, view](UINT m, WPARAM w, LPARAM l) {
        m_forwarding = true;
        const LRESULT r = ::SendMessage(view, m, w, l);
        m_forwarding = false;
        return r;
    };
    if (view != nullptr) {
        switch (message) {
            case WM_SETCURSOR:
            case WM_DROPFILES:
            case WM_HSCROLL: return forward(message, wParam, lParam);
            case WM_NOTIFY: {
                const auto* header = reinterpret_cast<const NMHDR*>(lParam);
                CWnd* main = LayoutServices().GetMainFrame();
                // Notification codes are negative numbers kept in an unsigned field, hence the
                // cast before comparing.
                if (header != nullptr && static_cast<int>(header->code) == kToolTipTextRequest && main != nullptr &&
                    main->m_hWnd != nullptr)
                    return ::SendMessage(main->m_hWnd, message, wParam, lParam);
                break;
            }
            // A non-null view means the same lookup has just succeeded, so GetView needs no check
            // here. These three cases break instead of returning, so the dialog still does its own
            // focus and activation work.
            case WM_SETFOCUS: GetView()->OnHostSetFocus(); break;
            case WM_MOUSEACTIVATE: GetView()->OnHostMouseActivate(); break;
            case WM_ACTIVATE: GetView()->OnHostActivate(LOWORD(wParam), HIWORD(wParam)); break;
            default:
                if (IsMouseMessage(message)) {
                    // The point goes from this window into the view's area.
                    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                    // With the area at 40,30 in the window, a click at 50,60 reaches the view as
                    // 10,30.
                    if (const HWND area = ::GetDlgItem(m_hWnd, kViewAreaId)) MapWindowPoints(m_hWnd, area, &p, 1);
                    return forward(message, wParam, MAKELPARAM(p.x, p.y));
                }
                break;
        }
    }
    const LRESULT result = CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
    // Comes after the dialog's own handling, which may have moved the area control; placing the
    // view first would use the old rectangle.
    if (message == WM_SIZE || message == WM_MOVE) PlaceView();
    return result;
}

// ---- the layout part ----------------------------------------------------------

CFreeProjectWindowLayoutWnd::CFreeProjectWindowLayoutWnd() = default;

CFreeProjectWindowLayoutWnd::~CFreeProjectWindowLayoutWnd() = default;

// A window that could not be made is never registered. The false is the show-with-layout setting.
int CFreeProjectWindowLayoutWnd::CreateLayoutWindow(CWnd* parent, _tLayoutWndID id, const char*) {
    if (!CreateFromTemplate(parent)) return 0;
    RegisterWithLayout(kRegistrationName, id, m_manager, false);
    return 1;
}

void CFreeProjectWindowLayoutWnd::OnShownByLayout(int32_t, int32_t) {
    if (IProjectView* view = GetView()) view->RedrawDrawModeWindow();
}

void CFreeProjectWindowLayoutWnd::ShowActiveFrame(bool show) {
    if (m_hWnd == nullptr) return;
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(h)))
            ShowDlgItemSafe(dialog, IDC_ACTIVE_FRAME, show ? SW_SHOW : SW_HIDE);
}

// SWP_FRAMECHANGED makes the system recalculate the frame although size, place and Z order stay as
// they are.
int CFreeProjectWindowLayoutWnd::ChangeStyle(_tLayoutWndID visibleWindows, int32_t options) {
    const int changed = CChildLayoutWndTmpl::ChangeStyle(visibleWindows, options);
    // The skinned dialog draws its frame anew for the new style.
    if (changed && m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return changed;
}

}  // namespace layout
