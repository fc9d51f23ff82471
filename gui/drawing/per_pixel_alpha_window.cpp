#include "gui/drawing/per_pixel_alpha_window.h"

#include <algorithm>

#include "platform/afx/app.h"
#include "platform/desktop/painting.h"
#include "platform/module/built_in_modules.h"

CQZ_PerPixelAlphaWindow::~CQZ_PerPixelAlphaWindow() {
    if (m_hWnd != nullptr) DestroyWindow();
}

bool CQZ_PerPixelAlphaWindow::LayeredWindowsAvailable() {
    return plat::BuiltInFunction("User32.DLL", "UpdateLayeredWindow") != nullptr;
}

bool CQZ_PerPixelAlphaWindow::CreatePopup() {
    if (m_hWnd != nullptr) return true;
    layered_ = LayeredWindowsAvailable();
    CWnd* main = AfxGetMainWnd();
    const DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | (layered_ ? WS_EX_LAYERED : 0);
    return CreateEx(exStyle, nullptr, "", WS_POPUP, 0, 0, 0, 0, main != nullptr ? main->m_hWnd : nullptr, nullptr) != 0;
}

void CQZ_PerPixelAlphaWindow::AddListener(IQZ_PerPixelAlphaWindowListener* listener) {
    if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void CQZ_PerPixelAlphaWindow::RemoveListener(IQZ_PerPixelAlphaWindowListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

bool CQZ_PerPixelAlphaWindow::Place(int x, int y, int width, int height) {
    if (m_hWnd == nullptr) return false;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    ::SetWindowPos(m_hWnd, nullptr, x, y, width_, height_, SWP_NOACTIVATE | SWP_NOZORDER);
    Repaint();
    return true;
}

void CQZ_PerPixelAlphaWindow::Show(bool show) {
    if (m_hWnd != nullptr) ::ShowWindow(m_hWnd, show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

bool CQZ_PerPixelAlphaWindow::IsShown() const { return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd); }

COLORREF CQZ_PerPixelAlphaWindow::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return CLR_INVALID;
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void CQZ_PerPixelAlphaWindow::PaintInto(HDC dc, const RECT& window) {
    CDC* cdc = CDC::FromHandle(dc);
    for (IQZ_PerPixelAlphaWindowListener* listener : std::vector(listeners_)) {
        listener->OnPerPixelAlphaPaint(cdc, window, &painted_);
        listener->OnPerPixelAlphaPaintEdge(cdc, window);
    }
    ++paints_;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), CLR_INVALID);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = ::GetPixel(dc, x, y);
}

void CQZ_PerPixelAlphaWindow::Repaint() {
    if (m_hWnd == nullptr || width_ == 0 || height_ == 0) return;
    if (!layered_) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::UpdateWindow(m_hWnd);
        return;
    }
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width_, height_);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const RECT window{0, 0, width_, height_};
    PaintInto(memory, window);
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    const POINT at{r.left, r.top}, from{0, 0};
    const SIZE size{width_, height_};
    ::UpdateLayeredWindow(m_hWnd, screen, &at, &size, memory, &from, kTransparentKey, nullptr, ULW_COLORKEY);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

LRESULT CQZ_PerPixelAlphaWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && !layered_) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        PaintInto(dc, RECT{0, 0, width_, height_});
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
