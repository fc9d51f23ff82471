#include "app/views/arranger_window.h"

#include <atomic>
#include <cstring>

#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/views/track_heads.h"
#include "app/widgets/toolbars/tool_dialog.h"
#include "app/widgets/toolbars/toolbar_services.h"
#include "gui/controls/uni_button.h"

namespace {

// How far beyond the window a pull must reach before it leaves the window.
constexpr int kDragOutMarginX = 100;
constexpr int kDragOutMarginY = 50;

bool IsForwardedMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL; }

// Each missing part is named once in the log, at its first use.
void NoteOnce(std::atomic<bool>& noted, const char* text) {
    if (!noted.exchange(true)) TraceLine("%s", text);
}

std::atomic<bool> g_dropsNoted{false};
std::atomic<bool> g_dragOutNoted{false};
std::atomic<bool> g_panesNoted{false};

}  // namespace

// ---- what the arranger and the storyboard share ----------------------------------

CArrOrSBDrawModeWndBase::CArrOrSBDrawModeWndBase(UINT templateId)
    : CDrawModeWndDropDownContainerTmpl<CQZTuvo_BeautyDialog>(templateId) {}

CArrOrSBDrawModeWndBase::~CArrOrSBDrawModeWndBase() {
    if (eraseClip_ != nullptr) ::DeleteObject(eraseClip_);
    if (clientRegion_ != nullptr) ::DeleteObject(clientRegion_);
}

HRESULT CArrOrSBDrawModeWndBase::QueryInterface(REFIID iid, void** out) {
    if (out != nullptr && IsEqualIID(iid, IID_IDrawModeWindowMouseHandler)) {
        *out = static_cast<IDrawModeWindowMouseHandler*>(this);
        AddRef();
        return S_OK;
    }
    return CDrawModeWndDropDownContainerTmpl::QueryInterface(iid, out);
}

ULONG CArrOrSBDrawModeWndBase::AddRef() { return CDrawModeWndDropDownContainerTmpl::AddRef(); }
ULONG CArrOrSBDrawModeWndBase::Release() { return CDrawModeWndDropDownContainerTmpl::Release(); }

HRESULT CArrOrSBDrawModeWndBase::RegisterDragDrop() {
    NoteOnce(g_dropsNoted, "Arranger window: dropping onto the arrangement is not available yet\n");
    return E_NOTIMPL;
}

HRESULT CArrOrSBDrawModeWndBase::RevokeDragDrop() { return E_NOTIMPL; }

HRESULT CArrOrSBDrawModeWndBase::BeginDragOut(int x, int y, void* context) {
    if (context == nullptr || m_hWnd == nullptr) return E_FAIL;
    POINT p{x, y};
    ::ClientToScreen(m_hWnd, &p);
    RECT near{};
    ::GetWindowRect(m_hWnd, &near);
    near.left -= kDragOutMarginX;
    near.right += kDragOutMarginX;
    near.top -= kDragOutMarginY;
    near.bottom += kDragOutMarginY;
    if (p.x >= near.left && p.x < near.right && p.y >= near.top && p.y < near.bottom) return E_FAIL;
    NoteOnce(g_dragOutNoted, "Arranger window: dragging objects out of the arrangement is not available yet\n");
    return E_NOTIMPL;
}

HRESULT CArrOrSBDrawModeWndBase::SetMouseKeys(UINT keys) {
    mouseKeys_ = keys;
    return S_OK;
}

CWem4View* CArrOrSBDrawModeWndBase::OwnerView() {
    return dynamic_cast<CWem4View*>(CWnd::FromHandlePermanent(GetOwnerView()));
}

void CArrOrSBDrawModeWndBase::PaintContent(CDC* dc) {
    CWem4View* view = OwnerView();
    if (dc == nullptr || view == nullptr || view->GetProject() == nullptr) return;
    if (CMainFrame* frame = GetMainFrame()) PaintTrackHeads(dc->GetSafeHdc(), view->GetProject(), frame->Skin().arranger);
    NoteOnce(g_panesNoted, "Arranger window: the arranger does not draw the track panes yet\n");
}

bool CArrOrSBDrawModeWndBase::EraseAroundPanes(CDC* dc) {
    CWem4View* view = OwnerView();
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || view == nullptr) return false;
    view->SetMyViews(0);
    const HDC hdc = dc->GetSafeHdc();
    const CRgn* panes = view->GetPaneRegion();
    if (panes == nullptr || panes->GetSafeHandle() == nullptr) {
        OnEraseBkgnd(dc);  // nothing to keep out, so no clip to change and restore
        return true;
    }
    const int saved = ::SaveDC(hdc);
    if (eraseClip_ == nullptr) eraseClip_ = ::CreateRectRgn(0, 0, 0, 0);
    // The clip the context has (a paint's update region), else the client area, less the panes.
    if (::GetClipRgn(hdc, eraseClip_) != 1) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        if (clientRegion_ == nullptr || std::memcmp(&client, &clientRegionRect_, sizeof client) != 0) {
            if (clientRegion_ != nullptr) ::DeleteObject(clientRegion_);
            clientRegion_ = ::CreateRectRgnIndirect(&client);
            clientRegionRect_ = client;
        }
        ::CombineRgn(eraseClip_, clientRegion_, nullptr, RGN_COPY);
    }
    ::CombineRgn(eraseClip_, eraseClip_, static_cast<HRGN>(panes->GetSafeHandle()), RGN_DIFF);
    ::SelectClipRgn(hdc, eraseClip_);
    OnEraseBkgnd(dc);
    ::RestoreDC(hdc, saved);
    return true;
}

LRESULT CArrOrSBDrawModeWndBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND parent = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
    if (parent != nullptr) {
        if (message == WM_HSCROLL) return ::SendMessage(parent, message, wParam, lParam);
        if (IsForwardedMouseMessage(message)) {
            // The point is taken as a client point of this window (the wheel's too).
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::MapWindowPoints(m_hWnd, parent, &p, 1);
            return ::SendMessage(parent, message, wParam, MAKELPARAM(p.x, p.y));
        }
    }
    switch (message) {
        case WM_PAINT: {
            CPaintDC dc(this);
            PaintContent(&dc);
            return 0;
        }
        case WM_ERASEBKGND:
            EraseAroundPanes(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
            return 1;
        case WM_HELPHITTEST: return HelpHitTestOf(m_hWnd, lParam);
        default: break;
    }
    return CDrawModeWndDropDownContainerTmpl::WindowProc(message, wParam, lParam);
}

// ---- the arranger ------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CArrangerDrawModeWindow, CQZ_BeautyDialog)

CArrangerDrawModeWindow::CArrangerDrawModeWindow() : CArrOrSBDrawModeWndBase(kTemplateId) {}

CArrangerDrawModeWindow::~CArrangerDrawModeWindow() {
    if (m_hWnd != nullptr) DestroyWindow();
}

HRESULT CArrangerDrawModeWindow::Create(ProjektInfo* project, HWND parent, int32_t drawMode) {
    if (project == nullptr || m_hWnd != nullptr) return E_FAIL;
    CWnd* parentWindow = CWnd::FromHandlePermanent(parent);
    if (parentWindow == nullptr || parentWindow->m_hWnd == nullptr) return E_FAIL;
    if (!CQZ_BeautyDialog::Create(kTemplateId, parentWindow) || m_hWnd == nullptr) return E_FAIL;
    ModifyStyle(WS_POPUP, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    ::SetParent(m_hWnd, parent);

    drawMode_ = drawMode;
    RegisterDragDrop();
    return S_OK;
}

bool CArrangerDrawModeWindow::LoadLayout() {
    char file[260] = {};
    if (!GetLayoutIniName(file, sizeof file, nullptr)) return false;
    RegisterDrawModeControlNames(Designer());
    if (!LoadDialogLayout(file, true, kMainScreenLayoutFolder, false)) return false;
    for (int i = 0; i < GetDrawModeControlCount(); ++i) {
        const HWND control = ::GetDlgItem(m_hWnd, GetDrawModeControls()[i].id);
        if (control != nullptr && dynamic_cast<CQZ_UniButton*>(CWnd::FromHandlePermanent(control)) != nullptr)
            ToolBarServices().AddSkinnedButton(control);
    }
    return true;
}

BOOL CArrangerDrawModeWindow::OnInitDialog() {
    // A layout that does not load ends the initialisation here: no skinned controls, no displays.
    if (!LoadLayout()) return TRUE;
    return CArrOrSBDrawModeWndBase::OnInitDialog();
}
