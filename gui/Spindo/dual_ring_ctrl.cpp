/*
 * Runs a pad that sets two integers with one crosshair and shows them as a composed picture.
 * Setters go from values to crosshair through UpdateFromValues and tell the parent nothing; the
 * mouse goes from crosshair to values through UpdateFromPosition, which posts a change message.
 * Both call Compose, which rebuilds picture_ from the background, the overlay and two masks, and
 * Paint later draws that picture with the crosshair on top. The masks are shared by the pads,
 * counted and guarded by one lock.
 */
#include "gui/Spindo/dual_ring_ctrl.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/Spindo/colour_blend.h"
#include "gui/Spindo/skin_readers.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

namespace {

// The shared masks: loaded by the first pad, freed with the last.
struct DualRingMasks {
    // Compose walks shading in step with its pixels and computes an index into overlay. No width
    // is stored, so both are read as being as wide as the pad's picture.
    std::vector<uint8_t> shading, overlay;
    bool loaded = false;
};
std::mutex g_dualRingMasksLock;
int g_dualRingPads = 0;
DualRingMasks g_dualRingMasks;

// One byte a pixel, the stored rows one after the other (bottom row first):
// the first byte of each pixel for deeper pictures. Empty when unreadable.
std::vector<uint8_t> ReadDualRingMask(const std::string& path) {
    CQZ_DIB picture;
    if (picture.LoadFile(path) == 0 || picture.GetBits() == nullptr) return {};
    const int w = picture.GetWidth(), h = std::abs(picture.GetHeight());
    const int bytes = std::max(picture.GetBitCount() / 8, 1);
    const int64_t stride = picture.GetStride();
    // The stride test keeps the copy below inside a row, and it also turns away a negative stride.
    if (w <= 0 || h <= 0 || picture.GetBitCount() < 8 || stride < static_cast<int64_t>(w) * bytes) return {};
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    const uint8_t* bits = picture.GetBits();
    // Row padding is dropped: 5 pixels of 3 bytes may fill a 16-byte row, but they leave 5 bytes
    // in the result.
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            out[static_cast<size_t>(row) * w + x] = bits[row * stride + static_cast<int64_t>(x) * bytes];
    return out;
}

void AcquireDualRingMasks() {
    std::lock_guard<std::mutex> hold(g_dualRingMasksLock);
    // Later pads just raise the count, even after a failed load, so the skin folder must be set
    // before the first pad is built. A new attempt comes once the count has returned to 0.
    if (g_dualRingPads++ > 0) return;
    const std::string folder = GetSkinBitmapFolder();
    g_dualRingMasks.shading = ReadDualRingMask(folder + "/" + kDualRingShadingMask);
    g_dualRingMasks.overlay = ReadDualRingMask(folder + "/" + kDualRingOverlayMask);
    g_dualRingMasks.loaded = !g_dualRingMasks.shading.empty() && !g_dualRingMasks.overlay.empty();
}

void ReleaseDualRingMasks() {
    std::lock_guard<std::mutex> hold(g_dualRingMasksLock);
    if (--g_dualRingPads > 0) return;
    // Assigning an empty object frees both buffers and resets loaded, ready for the next first
    // pad.
    g_dualRingMasks = DualRingMasks{};
}

// Pixels are stored blue, green, red, while a COLORREF has red in its low byte. The position is
// not checked here, so callers ask DualRingHolds first.
COLORREF DualRingPixelAt(const CDIB* picture, int x, int y) {
    const uint8_t* p = picture->GetPixelAddress(x, y);
    return static_cast<COLORREF>(p[2] | p[1] << 8 | p[0] << 16);
}

bool DualRingHolds(const CDIB* picture, int x, int y) {
    return picture != nullptr && picture->GetBitCount() == 24 && x >= 0 && y >= 0 && x < picture->GetWidth() &&
           y < picture->GetHeight();
}

}  // namespace

void MoveWindowInsideFrame(HWND window, const RECT& rect, bool withCaption, bool repaint) {
    int frame = GetSystemMetrics(SM_CXDLGFRAME);
    if (frame == 0) frame = 3;
    int caption = 0;
    if (withCaption) {
        caption = GetSystemMetrics(SM_CYCAPTION);
        if (caption == 0) caption = 19;
    }
    // Moves the window up and left so that its inside starts at the rectangle's corner: 100, 50
    // with a frame of 3 and a caption of 19 gives 97, 28. The size is taken from the rectangle
    // with nothing added.
    MoveWindow(window, rect.left - frame, rect.top - frame - caption, rect.right - rect.left, rect.bottom - rect.top,
               repaint ? TRUE : FALSE);
}

bool CDualRingCtrl::MasksLoaded() {
    std::lock_guard<std::mutex> hold(g_dualRingMasksLock);
    return g_dualRingMasks.loaded;
}

CDualRingCtrl::CDualRingCtrl() { AcquireDualRingMasks(); }

CDualRingCtrl::~CDualRingCtrl() {
    // The window is destroyed while this pad still counts as a user of the masks.
    if (GetSafeHwnd() != nullptr) DestroyWindow();
    ReleaseDualRingMasks();
}

void CDualRingCtrl::SetRangeX(int32_t minimum, int32_t maximum, int32_t defaultValue) {
    // The current value starts at the default too, and the parent gets no message.
    x_ = Range{minimum, maximum, defaultValue, defaultValue};
    UpdateFromValues();
}

void CDualRingCtrl::SetRangeY(int32_t minimum, int32_t maximum, int32_t defaultValue) {
    y_ = Range{minimum, maximum, defaultValue, defaultValue};
    UpdateFromValues();
}

void CDualRingCtrl::SetValueX(int32_t value) {
    if (value == x_.current) return;
    // A range may run backwards, such as 100 to 0, but std::clamp needs its lower bound first,
    // hence the min and max.
    x_.current = std::clamp(value, std::min(x_.minimum, x_.maximum), std::max(x_.minimum, x_.maximum));
    UpdateFromValues();
}

void CDualRingCtrl::SetValueY(int32_t value) {
    if (value == y_.current) return;
    y_.current = std::clamp(value, std::min(y_.minimum, y_.maximum), std::max(y_.minimum, y_.maximum));
    UpdateFromValues();
}

void CDualRingCtrl::Setup(const CDIB* background, const CDIB* overlay, int left, int top, int right, int bottom,
                          COLORREF colour, uint32_t flags) {
    mainColour_ = colour;
    dimColour_ = BlendColor(colour, 0, 50);
    // The pictures are borrowed: Compose reads them again at each change of value, so they must
    // outlive their use by this pad.
    background_ = background;
    overlay_ = overlay;
    source_ = RECT{left, top, right, bottom};
    flags_ = flags;
    firstFlag_ = flags & 1;
    Refresh();
}

void CDualRingCtrl::Refresh() {
    // The copy comes before the update because Compose takes width, height and depth from
    // picture_.
    if (background_ != nullptr)
        CopyBitmapRect(&picture_, background_, source_.left, source_.top, source_.right, source_.bottom);
    UpdateFromValues();
}

void CDualRingCtrl::SetInactive() {
    active_ = false;
    if (GetSafeHwnd() == nullptr) return;
    // Paint draws nothing while inactive, so hiding the window lets the parent repaint the place
    // and remove the old picture.
    ShowWindow(SW_HIDE);
    ShowWindow(SW_SHOW);
    Invalidate(TRUE);
}

void CDualRingCtrl::SetActive() {
    active_ = true;
    if (GetSafeHwnd() == nullptr) return;
    ShowWindow(SW_SHOW);
    Invalidate(TRUE);
}

// An empty range keeps the crosshair at the range's minimum edge.
void CDualRingCtrl::UpdateFromValues() {
    const double xr = x_.maximum - x_.minimum, yr = y_.maximum - y_.minimum;
    const double fx = xr != 0 ? (x_.current - x_.minimum) / xr : 0.0;
    const double fy = yr != 0 ? (y_.current - y_.minimum) / yr : 0.0;
    // x grows from the left edge and y from the bottom. In an area 100 by 100 with ranges 0 to 10,
    // the values 5 and 2 put the crosshair at 50, 80.
    crosshair_.x = static_cast<LONG>(area_.left + (area_.right - area_.left) * fx);
    crosshair_.y = static_cast<LONG>(area_.bottom - (area_.bottom - area_.top) * fy);
    Compose(fx, fy);
    if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
}

// An empty range (or an area without width or height) maps every point to
// the minimum.
void CDualRingCtrl::UpdateFromPosition() {
    const int64_t xr = static_cast<int64_t>(x_.maximum) - x_.minimum, yr = static_cast<int64_t>(y_.maximum) - y_.minimum;
    const int64_t width = area_.right - area_.left, height = area_.bottom - area_.top;
    // 64-bit arithmetic keeps the product from overflowing with wide ranges. The division
    // truncates: x 55 of 100 in a range of 0 to 10 gives 5.
    const int64_t dx = xr != 0 && width != 0 ? (crosshair_.x - area_.left) * xr / width : 0;
    const int64_t dy = yr != 0 && height != 0 ? (area_.bottom - crosshair_.y) * yr / height : 0;
    x_.current = static_cast<int32_t>(x_.minimum + dx);
    y_.current = static_cast<int32_t>(y_.minimum + dy);
    // The fractions come from the truncated values, here 5 / 10 = 0.5 and not 0.55, so the picture
    // matches the one UpdateFromValues builds for the same values. The crosshair itself stays
    // under the pointer.
    Compose(xr != 0 ? static_cast<double>(dx) / static_cast<double>(xr) : 0.0,
            yr != 0 ? static_cast<double>(dy) / static_cast<double>(yr) : 0.0);
    if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
    PostChanged();
}

void CDualRingCtrl::Compose(double fx, double fy) {
    if (background_ == nullptr || overlay_ == nullptr || picture_.GetBitCount() != 24) return;
    const int w = picture_.GetWidth(), h = picture_.GetHeight();
    std::lock_guard<std::mutex> hold(g_dualRingMasksLock);
    if (!g_dualRingMasks.loaded) {
        // Without both masks the pad turns white; the byte count covers the pixels and leaves the
        // row padding alone.
        for (int y = 0; y < h; ++y) std::memset(picture_.GetPixelAddress(0, y), 0xFF, static_cast<size_t>(w) * 3);
        return;
    }
    const int a = static_cast<int>(w * fx), k = static_cast<int>(h * fy);
    const int bottom = source_.bottom - 1;  // the area's bottom row, from the top
    size_t shadingAt = 0;
    // i counts rows from the bottom up, the order in which the masks are stored, so shadingAt can
    // simply run on.
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j, ++shadingAt) {
            const int bx = source_.left + j, by = bottom - i;
            COLORREF p = DualRingHolds(background_, bx, by) ? DualRingPixelAt(background_, bx, by) : 0xFFFFFF;
            if (j <= a && i <= k) {
                // Bytes and pixels outside the mask or the overlay leave the pixel.
                const int64_t at = static_cast<int64_t>(w) * (h + i - k + 1) + j - a;
                // The overlay slides with the values. With w and h 100, a 50 and k 20, the pixel j
                // 30, i 10 uses overlay column 80 and row 90 from the bottom, and the mask index
                // is 100 * 91 - 20 = 9080, the same row and column.
                const int ox = source_.left + w + j - a, oy = bottom - (h + i - k);
                // The mask is the weight of the pixel already there: 255 keeps it whole and 0
                // replaces it with the overlay.
                if (at >= 0 && at < static_cast<int64_t>(g_dualRingMasks.overlay.size()) && DualRingHolds(overlay_, ox, oy))
                    p = BlendColor(p, DualRingPixelAt(overlay_, ox, oy), g_dualRingMasks.overlay[static_cast<size_t>(at)] * 100 / 255);
            }
            // Shading mixes towards black: 255 leaves the pixel, 128 becomes 50 percent and halves
            // it.
            if (shadingAt < g_dualRingMasks.shading.size()) p = BlendColor(p, 0, g_dualRingMasks.shading[shadingAt] * 100 / 255);
            uint8_t* d = picture_.GetPixelAddress(j, h - 1 - i);
            d[0] = static_cast<uint8_t>(p >> 16), d[1] = static_cast<uint8_t>(p >> 8), d[2] = static_cast<uint8_t>(p);
        }
    }
}

// The message is posted, so the parent handles it later and reads the values of that moment. Its
// wParam is this pad's address, which must still be valid then.
void CDualRingCtrl::PostChanged() const {
    if (HWND parent = ::GetParent(m_hWnd))
        ::PostMessage(parent, kMsgDualRingChanged, reinterpret_cast<WPARAM>(this), 0);
}

// The coordinates stay relative to this pad. The 16-bit casts stop a negative x from spilling into
// the half that holds y.
void CDualRingCtrl::PostMouse(UINT message, WPARAM keys, int x, int y) const {
    if (HWND parent = ::GetParent(m_hWnd))
        ::PostMessage(parent, message, keys, static_cast<LPARAM>(static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

LRESULT CDualRingCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = static_cast<int16_t>(lParam & 0xFFFF);
    const int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_SIZE:
            ::GetClientRect(m_hWnd, &area_);
            break;
        case WM_LBUTTONDOWN:
            ::SetCapture(m_hWnd);
            crosshair_ = POINT{x, y};  // not clamped
            dragging_ = true;
            UpdateFromPosition();
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_) {
                // The inner max keeps the upper bound from falling below the lower one when the
                // area is empty.
                const POINT at{std::clamp<LONG>(x, area_.left, std::max(area_.left, area_.right - 1)),
                               std::clamp<LONG>(y, area_.top, std::max(area_.top, area_.bottom - 1))};
                if (at.x != crosshair_.x || at.y != crosshair_.y) {
                    crosshair_ = at;
                    UpdateFromPosition();
                }
            }
            return 0;
        case WM_LBUTTONUP:
            dragging_ = false;
            if (::GetCapture() == m_hWnd) ::ReleaseCapture();
            PostMouse(WM_LBUTTONUP, wParam, x, y);
            return 0;
        case WM_CAPTURECHANGED:
            dragging_ = false;
            break;
        case WM_LBUTTONDBLCLK:
            // The second press of a double click arrives as this message and starts no drag.
            // UpdateFromValues posts nothing, so the change is posted separately.
            x_.current = x_.defaultValue;
            y_.current = y_.defaultValue;
            UpdateFromValues();
            PostChanged();
            PostMouse(WM_LBUTTONDBLCLK, wParam, x, y);
            return 0;
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CDualRingCtrl::Paint() {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (dc == nullptr || !active_) {
        // BeginPaint and EndPaint run even when nothing is drawn, or the area would stay invalid
        // and WM_PAINT would keep coming.
        EndPaint(m_hWnd, &ps);
        return;
    }
    if (picture_.GetWidth() > 0) picture_.Draw(dc, 0, 0);
    const LONG l = area_.left, t = area_.top, r = area_.right - 1, b = area_.bottom - 1;
    const LONG cx = crosshair_.x, cy = crosshair_.y;
    auto line = [dc](LONG x0, LONG y0, LONG x1, LONG y1) {
        MoveToEx(dc, x0, y0, nullptr);
        LineTo(dc, x1, y1);
    };
    HPEN main = CreatePen(PS_SOLID, 1, mainColour_), dim = CreatePen(PS_SOLID, 1, dimColour_);
    HGDIOBJ old = SelectObject(dc, main);
    // LineTo leaves out its end point, so cx - 3 to cx + 4 draws seven pixels centred on cx.
    line(std::max(cx - 3, l), cy, std::min(cx + 4, r), cy);
    line(cx, std::max(cy - 3, t), cx, std::min(cy + 4, b));
    SelectObject(dc, dim);
    line(l, cy, std::max(cx - 10, l), cy);
    line(cx, t, cx, std::max(cy - 10, t));
    // Drawn from the edge inwards so that the open end faces the centre. With cx at 50 the dim
    // lines stop at 39 and 61 and the bright one covers 47 to 53, which leaves equal gaps.
    line(area_.right, cy, std::min(cx + 10, r), cy);
    line(cx, area_.bottom, cx, std::min(cy + 10, b));
    // The pens must be out of the context before they are deleted.
    SelectObject(dc, old);
    DeleteObject(main);
    DeleteObject(dim);
    EndPaint(m_hWnd, &ps);
}
