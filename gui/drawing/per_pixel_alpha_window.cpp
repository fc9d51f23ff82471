#include "gui/drawing/per_pixel_alpha_window.h"

#include <cstring>

#include "platform/afx/app.h"

CQZ_PerPixelAlphaWindow::CQZ_PerPixelAlphaWindow(CWnd* owner)
    : CQZ_LayeredWindow(owner != nullptr ? owner : AfxGetMainWnd()) {}

CQZ_PerPixelAlphaWindow::~CQZ_PerPixelAlphaWindow() { CListenerAccu<IQZ_PerPixelAlphaWindowListener>::RemoveAll(); }

bool CQZ_PerPixelAlphaWindow::Place(int x, int y, int width, int height) {
    if (m_hWnd == nullptr) return false;
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    const bool placed = ::SetWindowPos(m_hWnd, nullptr, x, y, width, height, SWP_NOACTIVATE | SWP_NOZORDER) != FALSE;
    TakeRealRect();
    return placed;
}

void CQZ_PerPixelAlphaWindow::Show(bool show) {
    if (m_hWnd != nullptr) ::ShowWindow(m_hWnd, show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

bool CQZ_PerPixelAlphaWindow::IsShown() const { return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd); }

COLORREF CQZ_PerPixelAlphaWindow::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return CLR_INVALID;
    const uint32_t p = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

uint8_t CQZ_PerPixelAlphaWindow::AlphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return 0;
    return static_cast<uint8_t>(
        pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] >> 24);
}

void CQZ_PerPixelAlphaWindow::Update() {
    if (m_hWnd == nullptr) return;
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    if (w <= 0 || h <= 0) return;
    HDC screen = ::GetDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // rows top-down, so that pixel (x, y) is bits[y * w + x]
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC layer = bitmap != nullptr ? ::CreateCompatibleDC(screen) : nullptr;
    if (layer == nullptr || bits == nullptr) {
        if (bitmap != nullptr) ::DeleteObject(bitmap);
        ::ReleaseDC(nullptr, screen);
        return;
    }
    HGDIOBJ previous = ::SelectObject(layer, bitmap);
    CDC* dc = CDC::FromHandle(layer);
    using PerPixel = CListenerAccu<IQZ_PerPixelAlphaWindowListener>;

    bool useColorKey = false;
    {
        PLAT_LOCK_GUARD(hold, PerPixel::lock_);
        PerPixel::Walk([&](const PerPixel::Node& node) {
            node.listener->PaintPerPixelWindow(dc, client, &useColorKey);
            return true;
        });
    }
    ::GdiFlush();
    auto* pixel = static_cast<uint32_t*>(bits);
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (useColorKey) {
        // Key pixels clear, every other pixel opaque: opaque pixels need no premultiplying.
        const uint32_t key = ((colorKey_ & 0xFF) << 16) | (colorKey_ & 0xFF00) | ((colorKey_ >> 16) & 0xFF);
        for (size_t i = 0; i < count; ++i) pixel[i] = (pixel[i] & 0xFFFFFF) == key ? 0u : (pixel[i] | 0xFF000000u);
    }
    {
        PLAT_LOCK_GUARD(hold, PerPixel::lock_);
        PerPixel::Walk([&](const PerPixel::Node& node) {
            node.listener->PaintPerPixelWindowDone(dc, client);
            return true;
        });
    }
    ::GdiFlush();
    usedColorKey_ = useColorKey;
    ++paints_;
    width_ = w;
    height_ = h;
    pixels_.assign(pixel, pixel + count);
    UpdateLayer(screen, layer);
    ::SelectObject(layer, previous);
    ::DeleteDC(layer);
    ::DeleteObject(bitmap);
    ::ReleaseDC(nullptr, screen);
}

void CQZ_PerPixelAlphaWindow::UpdateLayer(HDC screen, HDC layer) {
    if (updateLayered_ == nullptr || !IsLayeringAvailable()) return;
    RECT r{0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &r);
    const POINT at{r.left, r.top}, from{0, 0};
    const SIZE size{r.right - r.left, r.bottom - r.top};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha_, AC_SRC_ALPHA};
    updateLayered_(m_hWnd, screen, &at, &size, layer, &from, colorKey_, &blend, ULW_ALPHA);
}

LRESULT CQZ_PerPixelAlphaWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CQZ_LayeredWindow::WindowProc(message, wParam, lParam);
    // UpdateLayeredWindow places the window itself: that move is not painted again.
    if (message == WM_WINDOWPOSCHANGED && !updating_) {
        updating_ = true;
        Update();
        updating_ = false;
    }
    return result;
}
