/*
 * Draws a translucent frame straight into a device context and takes it off again from a saved
 * copy of what lay beneath. DrawCursor clips the rectangle, rebuilds the frame picture if its size
 * changed, restores the old place, saves the new one and puts a composed copy on screen. shown_
 * tells whether background_ holds pixels that still have to go back to shownAt_. The InView
 * methods wrap this with view 0's device context and its track area.
 */
#include "app/arranger/drawing/big_cursor.h"

#include <algorithm>
#include <cstring>

#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"

namespace {

// Premultiplied BGRA of a colour at an alpha.
uint32_t Premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // The product is computed as int, so it cannot overflow a byte, and the division rounds down.
    // For kMiddle, 0x60 at alpha 0x50 is 96 * 80 / 255 = 30.
    auto m = [a](uint8_t c) { return static_cast<uint32_t>(c * a / 255); };
    return (static_cast<uint32_t>(a) << 24) | (m(r) << 16) | (m(g) << 8) | m(b);
}

const uint32_t kEdge = Premultiplied(0xFF, 0xFF, 0xFF, 0xD0);
const uint32_t kCorner = Premultiplied(0xFF, 0xFF, 0xFF, 0xF0);
const uint32_t kMiddle = Premultiplied(0x60, 0x90, 0xE0, 0x50);

}  // namespace

bool CBigCursor::Picture::Make(HDC like, int w, int h) {
    // A picture of the same size is reused with its old contents, so callers overwrite all of it.
    if (dc != nullptr && width == w && height == h) return true;
    Free();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = ::CreateCompatibleDC(like);
    bitmap = ::CreateDIBSection(like, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc == nullptr || bitmap == nullptr || bits == nullptr) {
        TraceLine("%s, line %ld, CBigCursor: no picture of %d x %d\n", __FILE__, static_cast<long>(__LINE__), w, h);
        Free();
        return false;
    }
    // The context's former bitmap is kept so that Free can select it again before the deletions.
    old = ::SelectObject(dc, bitmap);
    width = w;
    height = h;
    return true;
}

void CBigCursor::Picture::Free() {
    if (dc != nullptr && old != nullptr) ::SelectObject(dc, old);
    // The context goes first: a fresh context had no bitmap to put back
    // (`old` is null), and a bitmap still selected could not be deleted.
    if (dc != nullptr && !::DeleteDC(dc))
        TraceLine("%s, line %ld, Failed to delete dc\n", __FILE__, static_cast<long>(__LINE__));
    if (bitmap != nullptr && !::DeleteObject(bitmap))
        TraceLine("%s, line %ld, Failed to delete bitmap\n", __FILE__, static_cast<long>(__LINE__));
    *this = Picture{};
}

CBigCursor::CBigCursor(int32_t keyColour) : keyColour_(keyColour) {}

CBigCursor::~CBigCursor() { FreeAll(); }

// Clearing shown_ drops the saved picture without putting it back, so a frame still on screen
// stays there until the window is painted.
void CBigCursor::FreeAll() {
    frame_.Free();
    background_.Free();
    composed_.Free();
    rect_ = RECT{};
    ready_ = false;
    shown_ = false;
}

bool CBigCursor::BuildFrame(HDC dc, int left, int top, int right, int bottom) {
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0) return false;
    if (!frame_.Make(dc, w, h)) return false;
    pixels_.resize(static_cast<size_t>(w) * h);
    // Smaller sizes have no room for two 4-pixel corners a side. At exactly 8 x 8 the corners meet
    // and cover the whole frame; at 10 x 10 columns and rows 4 and 5 lie between them.
    const bool nine = w >= 8 && h >= 8;
    const int corner = nine ? 4 : 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool edgeX = x < 1 || x >= w - 1, edgeY = y < 1 || y >= h - 1;
            const bool inCornerX = x < corner || x >= w - corner, inCornerY = y < corner || y >= h - corner;
            uint32_t p = kMiddle;
            if (nine && inCornerX && inCornerY) p = kCorner;
            else if (edgeX || edgeY) p = kEdge;
            pixels_[static_cast<size_t>(y) * w + x] = p;
        }
    }
    if (keyColour_ != -1) {
        // A transparent copy: opaque frame pixels, the key colour where nothing is drawn.
        const uint32_t key = static_cast<uint32_t>(keyColour_);
        // A COLORREF has red in its low byte, a 32-bit DIB pixel has blue there, so the two are
        // swapped: 0x0000FF (red) becomes 0xFF0000.
        const uint32_t keyPixel = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
        for (uint32_t& p : pixels_) p = p == kMiddle ? keyPixel : (p | 0xFF000000u);
    }
    // One copy is enough because 32-bit rows carry no padding and both buffers run top-down.
    std::memcpy(frame_.bits, pixels_.data(), pixels_.size() * sizeof(uint32_t));
    rect_ = RECT{left, top, right, bottom};
    size_ = SIZE{w, h};
    // Half the size, negated; the division rounds towards zero, so a width of 5 gives -2.
    hotSpot_ = POINT{-w / 2, -h / 2};
    ++builds_;
    return true;
}

void CBigCursor::ClipToTrackArea(const RECT& area) {
    clip_ = area;
    ready_ = true;
}

bool CBigCursor::DrawCursor(HDC dc, int left, int top, int right, int bottom) {
    if (dc == nullptr) return false;
    // Clipping shrinks the frame instead of shifting it: 900 to 1100 against a right limit of 1000
    // becomes 100 wide, and the frame is then rebuilt at that width with a full border.
    left = std::max<int>(left, clip_.left);
    top = std::max<int>(top, clip_.top);
    right = std::min<int>(right, clip_.right);
    bottom = std::min<int>(bottom, clip_.bottom);
    if (right <= left || bottom <= top) {
        // Entirely outside the area, the frame must vanish rather than stay at its last place.
        Erase(dc);
        return false;
    }
    const int w = right - left, h = bottom - top;
    if (!ready_ || frame_.dc == nullptr || frame_.width != w || frame_.height != h) {
        if (!BuildFrame(dc, left, top, right, bottom)) return false;
        ready_ = true;
    }
    rect_ = RECT{left, top, right, bottom};
    ::GdiFlush();
    // The old place is restored before the new one is saved; where the two overlap, the saved
    // picture would otherwise contain the old frame. It also has to precede background_.Make,
    // which frees the saved pixels when the size changes.
    if (shown_) {
        ::BitBlt(dc, shownAt_.left, shownAt_.top, shownAt_.right - shownAt_.left, shownAt_.bottom - shownAt_.top,
                 background_.dc, 0, 0, SRCCOPY);
        shown_ = false;
    }
    // The blend happens in composed_, so the window receives the finished picture in one copy and
    // never shows the bare background in between.
    if (!background_.Make(dc, w, h) || !composed_.Make(dc, w, h)) return false;
    ::BitBlt(background_.dc, 0, 0, w, h, dc, left, top, SRCCOPY);
    ::BitBlt(composed_.dc, 0, 0, w, h, background_.dc, 0, 0, SRCCOPY);
    if (keyColour_ == -1) {
        // AC_SRC_ALPHA expects premultiplied colours, which is why the frame is built that way;
        // the constant 255 leaves each pixel's own alpha unchanged.
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::AlphaBlend(composed_.dc, 0, 0, w, h, frame_.dc, 0, 0, w, h, blend);
    } else {
        ::TransparentBlt(composed_.dc, 0, 0, w, h, frame_.dc, 0, 0, w, h, static_cast<UINT>(keyColour_));
    }
    ::GdiFlush();
    ::BitBlt(dc, left, top, w, h, composed_.dc, 0, 0, SRCCOPY);
    ::GdiFlush();
    // Erasing uses this rectangle and not rect_, which already holds the next place when the old
    // one is restored.
    shownAt_ = rect_;
    shown_ = true;
    return true;
}

void CBigCursor::Erase(HDC dc) {
    if (!shown_ || dc == nullptr) {
        // Without a context the saved picture is given up, and a later Erase does nothing.
        shown_ = false;
        return;
    }
    ::BitBlt(dc, shownAt_.left, shownAt_.top, shownAt_.right - shownAt_.left, shownAt_.bottom - shownAt_.top,
             background_.dc, 0, 0, SRCCOPY);
    ::GdiFlush();
    shown_ = false;
}

bool CBigCursor::DrawInView(ProjektInfo* pi, int left, int top, int right, int bottom) {
    HDC dc = FetchViewDC(pi, 0);
    if (dc == nullptr) return false;
    // The area is taken anew for each drawing, as scrolling changes the visible tracks.
    ClipToTrackArea(BigCursorTrackArea(pi));
    const bool drawn = DrawCursor(dc, left, top, right, bottom);
    ReturnViewDC(pi, 0, dc);
    return drawn;
}

void CBigCursor::EraseInView(ProjektInfo* pi) {
    // Checked here as well as in Erase, to spare fetching a device context for nothing.
    if (!shown_) return;
    HDC dc = FetchViewDC(pi, 0);
    if (dc == nullptr) {
        shown_ = false;
        return;
    }
    Erase(dc);
    ReturnViewDC(pi, 0, dc);
}

RECT BigCursorTrackArea(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0) return RECT{0, 0, 1024, 768};
    const int32_t first = std::max(0, pi->pi_ViewFirstTrack[0]);
    // The end track is exclusive: with 10 tracks and an end of 6 the last is 5. If the end does
    // not lie beyond the first track, the maximum below makes the first track serve as both.
    const int32_t last = std::min(pi->pi_SampleInfoCount, pi->pi_ViewEndTrack[0]) - 1;
    SampleInfo* a = GetTrack(pi, first);
    SampleInfo* b = GetTrack(pi, std::max(first, last));
    if (a == nullptr || b == nullptr) return RECT{0, 0, 1024, 768};
    ViewRect area{};
    TrackAreaOfView(&area, &a->si_ViewRecords[0].svr_Rect);
    const ViewRect& lastRect = b->si_ViewRecords[0].svr_Rect;
    // Left, top and width come from the first track's area, while the bottom comes from the last
    // track's own rectangle.
    return RECT{area.Left, area.Top, area.Left + area.Width, lastRect.Top + lastRect.Height};
}
