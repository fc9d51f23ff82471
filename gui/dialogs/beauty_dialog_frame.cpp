// The skinned dialog's frame: the standard frame removed or clipped away,
// the window region, the caption buttons, what a size change redoes, and
// the answers to the non-client messages.
#include <algorithm>

#include "gui/dialogs/beauty_dialog.h"
#include "gui/windows/skin_regions.h"
#include "gui/windows/window_anchoring.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/painting.h"
#include "platform/afx/app.h"
#include "platform/resources/resources.h"

namespace {

bool IsEmptyRect(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RECT ClientRectOnScreen(HWND window) {
    RECT client;
    ::GetClientRect(window, &client);
    POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
    ::ClientToScreen(window, &corners[0]);
    ::ClientToScreen(window, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

void CQZ_BeautyDialog::SaveFrameStyles() {
    if (stylesKept_ || m_hWnd == nullptr) return;
    keptStyle_ = GetStyle();
    keptExStyle_ = GetExStyle();
    stylesKept_ = true;
}

DWORD CQZ_BeautyDialog::GetKeptStyle(bool extended) const {
    if (stylesKept_) return extended ? keptExStyle_ : keptStyle_;
    if (m_hWnd == nullptr) return 0;
    return extended ? GetExStyle() : GetStyle();
}

void CQZ_BeautyDialog::RemoveStandardFrame() {
    if (m_hWnd == nullptr) return;
    const RECT client = ClientRectOnScreen(m_hWnd);
    SaveFrameStyles();
    ModifyStyle(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 0);
    ModifyStyleEx(WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME, 0,
                  SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CQZ_BeautyDialog::ApplyFrameRegion() {
    if (m_hWnd == nullptr) return;
    RECT window;
    GetWindowRect(&window);
    const RECT client = ClientRectOnScreen(m_hWnd);
    frameInsets_ = RECT{client.left - window.left, client.top - window.top, window.right - client.right,
                        window.bottom - client.bottom};
    const RECT r{frameInsets_.left, frameInsets_.top, client.right - window.left, client.bottom - window.top};
    if (frameRegion_ != nullptr && std::equal(&r.left, &r.left + 4, &frameRegionRect_.left)) return;
    ::SetWindowRgn(m_hWnd, nullptr, FALSE);  // the window frees the region it held
    frameRegion_ = ::CreateRectRgn(r.left, r.top, r.right, r.bottom);
    frameRegionRect_ = r;
    if (frameRegion_ != nullptr) ::SetWindowRgn(m_hWnd, frameRegion_, TRUE);
}

POINT CQZ_BeautyDialog::MapRegionPoint(const QZRegionPoint& p, const RECT& rect) {
    // Skin numbers are outside input: held to 16384 pixels either way, beyond
    // any screen (a polygon's region costs its height in rows).
    auto held = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, -16384, 16384)); };
    return POINT{held(p.x >= 0 ? int64_t{rect.left} + p.x : int64_t{rect.right} - p.rightOffset),
                 held(p.y >= 0 ? int64_t{rect.top} + p.y : int64_t{rect.bottom} - p.bottomOffset)};
}

void CQZ_BeautyDialog::ApplyWindowRegion() {
    if (m_hWnd == nullptr) return;
    RECT window;
    GetWindowRect(&window);
    const RECT rect{0, 0, window.right - window.left, window.bottom - window.top};
    CRgn region;
    bool built = false;
    if (regionBitmap_ && regionBitmap_->IsUsable()) {
        built = BuildSkinWindowRegion(&region, rect, generic_.borders, regionBitmap_.get(), regionPlacement_, 0xFF00FF,
                                      0x141414);
    } else if (cornerWidth_ != 0 && cornerHeight_ != 0) {
        built = region.CreateRoundRectRgn(rect.left, rect.top, rect.right, rect.bottom, cornerWidth_, cornerHeight_);
    } else if (!regionPoints_.empty()) {
        std::vector<POINT> points;
        points.reserve(regionPoints_.size());
        for (const QZRegionPoint& p : regionPoints_) points.push_back(MapRegionPoint(p, rect));
        built = region.CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING);
    }
    // A frame region of the hidden frame gives way to the skin's shape.
    frameRegion_ = nullptr;
    frameRegionRect_ = RECT{0, 0, 0, 0};
    if (built) {
        ::SetWindowRgn(m_hWnd, static_cast<HRGN>(region.Detach()), TRUE);
    } else {
        ::SetWindowRgn(m_hWnd, nullptr, TRUE);
    }
}

void CQZ_BeautyDialog::RelayoutAnchors(int cx, int cy) {
    if (anchors_.empty()) return;
    const RECT& reference = anchors_.front().rect;
    const int dx = cx - (reference.right - reference.left);
    const int dy = cy - (reference.bottom - reference.top);
    for (size_t i = 1; i < anchors_.size(); ++i) {
        const QZAnchorRecord& a = anchors_[i];
        if (a.window == nullptr || !::IsWindow(a.window)) continue;
        RECT r{0, 0, 0, 0};
        if ((a.flags & 1) != 0) r.left += dx, r.right += dx;
        if ((a.flags & 2) != 0) r.top += dy, r.bottom += dy;
        if ((a.flags & 4) != 0) r.right += dx;
        if ((a.flags & 8) != 0) r.bottom += dy;
        if (IsEmptyRect(r)) continue;
        r.left += a.rect.left, r.top += a.rect.top, r.right += a.rect.right, r.bottom += a.rect.bottom;
        ::SetWindowPos(a.window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOACTIVATE | SWP_NOZORDER);
    }
}

CQZ_UniButton* CQZ_BeautyDialog::MakeCaptionButton(const RECT& rect) {
    auto* button = new CQZ_UniButton();
    if (!button->CreateButton(rect, this, FindFreeDlgItemId(m_hWnd))) {
        delete button;
        return nullptr;
    }
    button->AddListenerForEvents(this, 0);
    return button;
}

void CQZ_BeautyDialog::CreateCaptionButtons() {
    DeleteCaptionButtons();
    if (m_hWnd == nullptr) return;
    RECT client;
    GetClientRect(&client);
    const LONG R = client.right, T = client.top;
    if ((flags_ & QZBDLG_FLG_CLOSE_BUTTON) != 0) closeButton_ = MakeCaptionButton(RECT{R - 30, T + 5, R - 20, T + 15});
    if ((flags_ & QZBDLG_FLG_MAXIMIZE_BUTTON) != 0 && (flags_ & QZBDLG_FLG_RESTORE_BUTTON) != 0) {
        maximizeButton_ = MakeCaptionButton(RECT{R - 40, T + 5, R - 30, T + 15});
        restoreButton_ = MakeCaptionButton(RECT{R - 40, T + 5, R - 30, T + 15});
    }
    if ((flags_ & QZBDLG_FLG_MINIMIZE_BUTTON) != 0)
        minimizeButton_ = MakeCaptionButton(RECT{R - 50, T + 5, R - 40, T + 15});
}

void CQZ_BeautyDialog::PositionCaptionButtons() {
    if (m_hWnd == nullptr) return;
    RECT client;
    GetClientRect(&client);
    if (closeButton_ != nullptr && closeButton_->m_hWnd != nullptr) {
        RECT r;
        closeButton_->GetWindowRect(&r);
        const int width = r.right - r.left;
        ::SetWindowPos(closeButton_->m_hWnd, nullptr, client.right - buttonOffset_.x - width,
                       client.top + buttonOffset_.y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    const bool both = restoreButton_ != nullptr && maximizeButton_ != nullptr;
    if (both && closeButton_ != nullptr) {
        AlignWindowToWindow(restoreButton_, closeButton_, QZGUI_LEFT | QZGUI_TOP, QZGUI_RIGHT | QZGUI_TOP, false,
                            nullptr, 0);
        AlignWindowToWindow(maximizeButton_, closeButton_, QZGUI_LEFT | QZGUI_TOP, QZGUI_RIGHT | QZGUI_TOP, false,
                            nullptr, 0);
    }
    if (minimizeButton_ != nullptr) {
        CQZ_UniButton* reference = restoreButton_ != nullptr ? restoreButton_ : closeButton_;
        if (reference != nullptr)
            AlignWindowToWindow(minimizeButton_, reference, QZGUI_LEFT | QZGUI_TOP, QZGUI_RIGHT | QZGUI_TOP, false,
                                nullptr, 0);
    }
}

bool CQZ_BeautyDialog::LayoutOnSize(UINT, int cx, int cy) {
    bool result = (flags_ & QZBDLG_FLG_GENERICDRAWING) != 0;
    bool cacheBuilt = false;
    if ((flags_ & QZBDLG_FLG_CACHE_BACKGROUND) != 0 && m_hWnd != nullptr) {
        RECT client;
        GetClientRect(&client);
        CWindowDC dc(this);
        cacheBuilt = BuildBackgroundCache(&dc, &client, 0);
    }
    if (IsActive() && m_hWnd != nullptr) {
        CWindowDC dc(this);
        controlRC_.BeginDraw(&dc);
        if (CDC* rcDC = controlRC_.GetDC(); rcDC != nullptr) {
            const RECT r{0, 0, cx, cy};
            if (cacheBuilt) BlitBackgroundCache(rcDC, &r);
            else RenderBackground(rcDC, &r);
        }
        controlRC_.EndDraw();
        rcDirty_ |= 1;
    }
    if ((regionBitmap_ && regionBitmap_->IsUsable()) || (cornerWidth_ != 0 && cornerHeight_ != 0) ||
        !regionPoints_.empty())
        ApplyWindowRegion();
    if ((flags_ & QZBDLG_FLG_NO_NONCLIENT) != 0) ApplyFrameRegion();
    if (!anchors_.empty()) RelayoutAnchors(cx, cy);
    if (HasSurface() && m_hWnd != nullptr) {
        CopyRegionToSurface(this);
        RECT window;
        GetWindowRect(&window);
        const CQZSize<int> size{window.right - window.left, window.bottom - window.top};
        SetSurfaceSize(&size);
    }
    PositionCaptionButtons();
    if (GetLayoutManager() != nullptr) {
        ApplyLayout(cx, cy);
        return true;
    }
    return result;
}

void CQZ_BeautyDialog::OnSize(UINT type, int cx, int cy) {
    Default();
    if (IsActive()) controlRC_.propSize.Set(CQZSize<int>{cx, cy});
    if (LayoutOnSize(type, cx, cy)) Invalidate(TRUE);
    CQZ_Sender sender(this, 0);
    NotifyPropertyChanged(&sender, 8);
}

void CQZ_BeautyDialog::OnMove(int, int) {
    Default();
    if (HasSurface() && m_hWnd != nullptr) {
        RECT window;
        GetWindowRect(&window);
        const CQZPoint<int> at{window.left, window.top};
        SetSurfacePosition(&at);
    }
    CQZ_Sender sender(this, 0);
    NotifyPropertyChanged(&sender, 7);
}

BOOL CQZ_BeautyDialog::SetFramePos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (m_hWnd == nullptr) return FALSE;
    if ((flags_ & QZBDLG_FLG_NO_NONCLIENT) != 0) {
        x -= frameInsets_.left;
        y -= frameInsets_.top;
        cx += frameInsets_.left + frameInsets_.right;
        cy += frameInsets_.top + frameInsets_.bottom;
    }
    return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
}

void CQZ_BeautyDialog::GetFrameRect(RECT* rect) const {
    if (rect == nullptr || m_hWnd == nullptr) return;
    GetWindowRect(rect);
    if ((flags_ & QZBDLG_FLG_NO_NONCLIENT) != 0) {
        rect->left += frameInsets_.left;
        rect->top += frameInsets_.top;
        rect->right -= frameInsets_.right;
        rect->bottom -= frameInsets_.bottom;
    }
}

bool CQZ_BeautyDialog::IsResizable() {
    if (m_hWnd == nullptr || ::IsZoomed(m_hWnd)) return false;
    const DWORD style = (flags_ & QZBDLG_FLG_NO_DLGFRAME) != 0 ? GetKeptStyle(false) : GetStyle();
    return (style & WS_THICKFRAME) != 0;
}

LRESULT CQZ_BeautyDialog::OnNcHitTest(CPoint point) {
    const LRESULT standard = Default();
    if ((flags_ & QZBDLG_FLG_NO_DRAGNDROP) != 0) return standard;
    if ((flags_ & (QZBDLG_FLG_NO_NONCLIENT | QZBDLG_FLG_NO_DLGFRAME | QZBDLG_FLG_DRAGNDROP |
                   QZBDLG_FLG_DRAGNDROP_EVERYWHERE)) == 0)
        return standard;
    if ((flags_ & QZBDLG_FLG_DRAGNDROP_EVERYWHERE) != 0) return HTCAPTION;
    RECT f;
    GetFrameRect(&f);
    const POINT p{point.x, point.y};
    const LONG L = borders_.left, T = borders_.top, R = borders_.right, B = borders_.bottom;
    if (IsResizable()) {
        if (InRect(RECT{f.left, f.top, f.left + L, f.top + T}, p)) return HTTOPLEFT;
        if (InRect(RECT{f.right - R, f.top, f.right, f.top + T}, p)) return HTTOPRIGHT;
        if (InRect(RECT{f.left, f.bottom - B, f.left + L, f.bottom}, p)) return HTBOTTOMLEFT;
        if (InRect(RECT{f.right - R, f.bottom - B, f.right, f.bottom}, p)) return HTBOTTOMRIGHT;
        if (InRect(RECT{f.left, f.top, f.left + L, f.bottom}, p)) return HTLEFT;
        if (InRect(RECT{f.left, f.top, f.right, f.top + T}, p)) return HTTOP;
        if (InRect(RECT{f.right - R, f.top, f.right, f.bottom}, p)) return HTRIGHT;
        if (InRect(RECT{f.left, f.bottom - B, f.right, f.bottom}, p)) return HTBOTTOM;
    }
    if (InRect(RECT{f.left, f.top, f.right, f.top + captionBarHeight_}, p)) return HTCAPTION;
    return standard;
}

void CQZ_BeautyDialog::OnNcMouseMove(UINT, CPoint) {
    Default();
    if ((flags_ & QZBDLG_FLG_DRAGNDROP_EVERYWHERE) == 0) return;
    const auto found = cursors_.find(1);
    if (found == cursors_.end()) return;
    if (HCURSOR cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(found->second))) ::SetCursor(cursor);
}

void CQZ_BeautyDialog::OnNcPaint() {
    if ((flags_ & QZBDLG_FLG_NO_NONCLIENT) == 0) Default();
}

void CQZ_BeautyDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
    if ((flags_ & QZBDLG_FLG_NO_NONCLIENT) != 0 && info != nullptr) {
        const LONG w = borders_.left + borders_.right, h = borders_.top + borders_.bottom;
        info->ptMaxPosition.x -= borders_.left;
        info->ptMaxPosition.y -= borders_.top;
        info->ptMaxSize.x += w;
        info->ptMaxSize.y += h;
        info->ptMinTrackSize.x += w;
        info->ptMinTrackSize.y += h;
        info->ptMaxTrackSize.x += w;
        info->ptMaxTrackSize.y += h;
    }
    Default();
}

void CQZ_BeautyDialog::OnLButtonDown(UINT, CPoint) {
    if ((flags_ & QZBDLG_FLG_HANDLE_FOCUS) != 0) SetFocus();
    Default();
}

void CQZ_BeautyDialog::OnNcLButtonDown(UINT, CPoint) {
    if ((flags_ & QZBDLG_FLG_HANDLE_FOCUS) != 0) SetFocus();
    Default();
}
