/*
 * Draws a skin bitmap into a rectangle as border strips, corners and a centre, where the strips
 * and the centre can be split again around an inner piece. DrawPlaced is the way in for an image:
 * it draws it directly or puts it in a layer, from which BlitWithPlacement picks the blit
 * operation and starts the rendering. RenderPlacement hands strips and centre to SplitAroundInner,
 * which cuts them into pieces for DrawPiece to tile or stretch. These stages find the operation
 * through CurrentBltOperation, a shared slot that has to be set before one of them is called on
 * its own.
 */
#include "gui/drawing/bitmap_placement.h"

#include <algorithm>
#include <cstdlib>

#include "engine/video/bitmaps/dc_layer.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/drawing/blit_operations.h"

namespace {

// Goes up when a layer object is constructed, before its device context is checked, so a layer
// that failed counts too.
int64_t layersMade = 0;

// Means "not given" in a placement. A rectangle such as {5, 5, 5, 5} is empty but still counts as
// given.
bool AllZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A zero-filled 32-bit bottom-up layer of the size.
BITMAPINFO LayerInfo(int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

int64_t PlacementLayersMade() { return layersMade; }
void ResetPlacementLayersMade() { layersMade = 0; }

bool DrawPlaced(const CQZ_DIBBase& image, CDC* dc, const RECT& d, const QZBitmapPlacement& placement) {
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || !image.IsUsable()) return false;
    // Worked on as a copy, because the defaults are filled in below and the caller's placement
    // must stay as it was.
    QZBitmapPlacement p = placement;
    // A DIB's height is negative when its rows run top-down; the rectangles need the plain number
    // of rows.
    const int w = image.GetWidth(), h = std::abs(image.GetHeight());
    if (AllZero(p.source)) p.source = RECT{0, 0, w, h};
    // The plain blit operation passes rop on as it is, so the default has to be put in before
    // rendering.
    if (p.rop == 0) p.rop = SRCCOPY;
    const RECT& s = p.source;
    // On this path the borders, modes, inner piece, centre colour and constant alpha are not
    // looked at; only the transparent flag is.
    if (d.right - d.left == s.right - s.left && d.bottom - d.top == s.bottom - s.top && s.left == 0 && s.top == 0) {
        if ((p.flags & QZDIB_IMG_FLAG_TRANSPARENT) != 0)
            image.DrawDirect(dc, d.left, d.top);
        else
            image.Draw(dc, d.left, d.top, SRCCOPY);
        return true;
    }
    if (w <= 0 || h <= 0) return false;
    const BITMAPINFO info = LayerInfo(w, h);
    CQZDCLayer layer(dc->GetSafeHdc(), &info);
    ++layersMade;
    if (layer.GetDC() == nullptr) return false;
    CDC layerDC;
    layerDC.AttachTemporary(layer.GetDC());
    // Drawn at (0, 0), so that the layer has the image's own coordinates and p.source can be used
    // on it unchanged.
    image.Draw(&layerDC, 0, 0, SRCCOPY);
    // The handle belongs to layer; the wrapper is emptied as soon as the drawing is done.
    layerDC.AttachTemporary(nullptr);
    return BlitWithPlacement(dc->GetSafeHdc(), d, layer.GetDC(), p, image.HasAlpha());
}

bool DrawPlacedTransparent(const CQZ_DIBBase& image, CDC* dc, const RECT& destRect,
                           const QZBitmapPlacement& placement) {
    QZBitmapPlacement p = placement;
    p.flags |= QZDIB_IMG_FLAG_TRANSPARENT;
    return DrawPlaced(image, dc, destRect, p);
}

bool DrawWithBorders(const CQZ_DIBBase& image, CDC* dc, const RECT& destRect, const RECT& sourceRect,
                     const RECT& borders, uint32_t mode, const int32_t* sideModes, const RECT* inner,
                     int32_t centerColor) {
    QZBitmapPlacement p;
    p.source = sourceRect;
    p.inner = inner != nullptr ? *inner : RECT{0, 0, 0, 0};
    p.borders = borders;
    const int32_t m = static_cast<int32_t>(mode);
    // A 0 in sideModes does not ask for a plain copy: RenderPlacement replaces it by the centre
    // mode.
    p.leftMode = sideModes != nullptr ? sideModes[0] : m;
    p.topMode = sideModes != nullptr ? sideModes[1] : m;
    p.rightMode = sideModes != nullptr ? sideModes[2] : m;
    p.bottomMode = sideModes != nullptr ? sideModes[3] : m;
    p.centerMode = static_cast<uint16_t>(mode);
    p.centerColor = centerColor;
    return DrawPlaced(image, dc, destRect, p);
}

bool BlitWithPlacement(HDC destDC, const RECT& destRect, HDC sourceDC, const QZBitmapPlacement& p, bool alpha) {
    if (IsEmpty(p.source)) return false;
    if (alpha) {
        // The choice stays in the shared slot after the call. On this branch the transparent flag
        // has no effect, since the pixels bring their own alpha.
        CurrentBltOperation() = SharedAlphaBlendOperation();
        return RenderPlacement(destDC, destRect, sourceDC, p);
    }
    CurrentBltOperation() = SharedBitBltOperation();
    if ((p.flags & QZDIB_IMG_FLAG_TRANSPARENT) != 0) return RenderTransparent(destDC, destRect, sourceDC, p);
    return RenderPlacement(destDC, destRect, sourceDC, p);
}

bool RenderPlacement(HDC destDC, const RECT& d, HDC sourceDC, const QZBitmapPlacement& p) {
    // A copy of the shared pointer, which keeps the operation alive for the corner blits even if
    // the slot is given another one meanwhile.
    const BltOperationPtr op = CurrentBltOperation();
    if (op == nullptr) return false;
    const RECT& s = p.source;
    const RECT& in = p.inner;
    int bl = p.borders.left, bt = p.borders.top, br = p.borders.right, bb = p.borders.bottom;
    const bool hasInner = !AllZero(in);
    if (hasInner) {
        // Borders end one pixel before the inner piece, and never below 0.
        if (bl + s.left >= in.left) bl = std::max<int>(0, in.left - s.left - 1);
        if (bt + s.top >= in.top) bt = std::max<int>(0, in.top - s.top - 1);
        // With s.right 100, in.right 80 and a right border of 25, the strip would start at 75,
        // inside the inner piece; it becomes 100 - 80 - 1 = 19 wide and starts at 81.
        if (s.right - br <= in.right) br = std::max<int>(0, s.right - in.right - 1);
        if (s.bottom - bb <= in.bottom) bb = std::max<int>(0, s.bottom - in.bottom - 1);
    }
    // An inner piece without area is passed on unprojected. Projected onto the bottom strip, an
    // all-zero one would get the height bb, and SplitAroundInner would no longer see it as absent
    // and draw the strip whole.
    const bool innerEmpty = IsEmpty(in);
    auto modeOf = [&](int32_t side) { return side == 0 ? static_cast<uint32_t>(p.centerMode) : static_cast<uint32_t>(side); };
    auto strip = [&](int width, int32_t side, const RECT& dest, const RECT& src, const RECT& projected) {
        const uint32_t mode = modeOf(side);
        if (width == 0 || mode == QZDIB_IMG_SPARE) return;
        SplitAroundInner(destDC, dest, sourceDC, src, innerEmpty ? in : projected, mode, p);
    };
    // The inner piece is stretched over the strip's whole thickness, keeping its columns (or its
    // rows for the side strips). The strip therefore gets the same offset as the centre, and its
    // fixed-size part lines up with the inner piece.
    strip(bb, p.bottomMode, {d.left + bl, d.bottom - bb, d.right - br, d.bottom},
          {s.left + bl, s.bottom - bb, s.right - br, s.bottom}, {in.left, s.bottom - bb, in.right, s.bottom});
    strip(br, p.rightMode, {d.right - br, d.top + bt, d.right, d.bottom - bb},
          {s.right - br, s.top + bt, s.right, s.bottom - bb}, {s.right - br, in.top, s.right, in.bottom});
    strip(bt, p.topMode, {d.left + bl, d.top, d.right - br, d.top + bt}, {s.left + bl, s.top, s.right - br, s.top + bt},
          {in.left, s.top, in.right, s.top + bt});
    strip(bl, p.leftMode, {d.left, d.top + bt, d.left + bl, d.bottom - bb},
          {s.left, s.top + bt, s.left + bl, s.bottom - bb}, {s.left, in.top, s.left + bl, in.bottom});
    // Corners at their size, only where both widths are positive.
    if (br > 0 && bb > 0) op->Blit(destDC, d.right - br, d.bottom - bb, br, bb, sourceDC, s.right - br, s.bottom - bb, &p);
    // The side modes are not asked here, so the corners appear even next to a side that is SPARE.
    if (bl > 0 && bb > 0) op->Blit(destDC, d.left, d.bottom - bb, bl, bb, sourceDC, s.left, s.bottom - bb, &p);
    if (br > 0 && bt > 0) op->Blit(destDC, d.right - br, d.top, br, bt, sourceDC, s.right - br, s.top, &p);
    if (bl > 0 && bt > 0) op->Blit(destDC, d.left, d.top, bl, bt, sourceDC, s.left, s.top, &p);
    // The destination keeps what it had in the centre; the borders are already drawn.
    if (p.centerMode == QZDIB_IMG_SPARE) return true;
    const RECT centre{d.left + bl, d.top + bt, d.right - br, d.bottom - bb};
    if (p.centerColor != -1) {
        const COLORREF previous = SetBkColor(destDC, static_cast<COLORREF>(p.centerColor));
        // With a text length of 0, ETO_OPAQUE just paints the rectangle in the background colour.
        // The inner piece is not drawn in this case.
        ExtTextOut(destDC, 0, 0, ETO_OPAQUE, &centre, "", 0, nullptr);
        SetBkColor(destDC, previous);
        return true;
    }
    SplitAroundInner(destDC, centre, sourceDC, {s.left + bl, s.top + bt, s.right - br, s.bottom - bb}, in,
                     p.centerMode, p);
    // True means that an operation was there; the results of the single blits are not collected.
    return true;
}

// Cuts source and destination into a grid of three by three around the inner piece. The inner cell
// keeps its size, and the eight cells around it take up the change in size by the mode.
bool SplitAroundInner(HDC destDC, const RECT& d, HDC sourceDC, const RECT& s, const RECT& in, uint32_t mode,
                      const QZBitmapPlacement& p) {
    if (CurrentBltOperation() == nullptr) return false;
    const int iw = in.right - in.left, ih = in.bottom - in.top;
    if (iw == 0 && ih == 0) return DrawPiece(destDC, d, sourceDC, s, mode, p), true;
    const int halfW = iw / 2, halfH = ih / 2;
    const int64_t sw = s.right - s.left, sh = s.bottom - s.top, dw = d.right - d.left, dh = d.bottom - d.top;
    // Keeps the middle of the inner piece at the same proportion. For a source of 0 to 100, an
    // inner piece of 40 to 60 and a destination 200 wide, it is (40 + 10) * 200 / 100 - 10 = 90,
    // so the piece covers 90 to 110. An inner piece as wide as the source starts at 0, and an
    // empty source must not become a divisor.
    const int gx = sw == iw || sw == 0 ? 0 : static_cast<int>((int64_t{in.left - s.left + halfW} * dw) / sw - halfW);
    const int gy = sh == ih || sh == 0 ? 0 : static_cast<int>((int64_t{in.top - s.top + halfH} * dh) / sh - halfH);
    auto piece = [&](const RECT& from, const RECT& to) { DrawPiece(destDC, to, sourceDC, from, mode, p); };
    // Cells that come out without width or height need no test here, because DrawPiece turns them
    // down.
    piece({in.right, in.bottom, s.right, s.bottom}, {d.left + gx + iw, d.top + gy + ih, d.right, d.bottom});
    piece({s.left, in.bottom, in.left, s.bottom}, {d.left, d.top + gy + ih, d.left + gx, d.bottom});
    piece({in.right, s.top, s.right, in.top}, {d.left + gx + iw, d.top, d.right, d.top + gy});
    piece({s.left, s.top, in.left, in.top}, {d.left, d.top, d.left + gx, d.top + gy});
    if (iw != 0) {
        piece({in.left, s.top, in.right, in.top}, {d.left + gx, d.top, d.left + gx + iw, d.top + gy});
        piece({in.left, in.bottom, in.right, s.bottom}, {d.left + gx, d.top + gy + ih, d.left + gx + iw, d.bottom});
    }
    if (ih != 0) {
        piece({s.left, in.top, in.left, in.bottom}, {d.left, d.top + gy, d.left + gx, d.top + gy + ih});
        piece({in.right, in.top, s.right, in.bottom}, {d.left + gx + iw, d.top + gy, d.right, d.top + gy + ih});
    }
    const BltOperationPtr op = CurrentBltOperation();
    if (iw > 0 && ih > 0 && op != nullptr) op->Blit(destDC, d.left + gx, d.top + gy, iw, ih, sourceDC, in.left, in.top, &p);
    return true;
}

bool DrawPiece(HDC destDC, const RECT& d, HDC sourceDC, const RECT& s, uint32_t mode, const QZBitmapPlacement& p) {
    const BltOperationPtr op = CurrentBltOperation();
    if (op == nullptr) return false;
    const int dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return false;
    // Big enough for the whole source piece and for the whole tiled area, whichever is larger in
    // each direction.
    const int lw = std::max(dw, sw), lh = std::max(dh, sh);
    const BITMAPINFO info = LayerInfo(lw, lh);
    CQZDCLayer layer(destDC, &info);
    ++layersMade;
    HDC l = layer.GetDC();
    if (l == nullptr) return false;
    op->Blit(l, 0, 0, sw, sh, sourceDC, s.left, s.top, &p);
    int curW = sw, curH = sh;
    // Each further tile is the layer's first one again; it is read from the
    // source piece, which holds the same pixels, because a copy inside one
    // surface costs a snapshot of the whole surface.
    if ((mode & QZDIB_IMG_TILEX) != 0) {
        // The last tile may stick out and is cut by the layer's edge: for dw 25 and sw 10 the
        // tiles start at 0, 10 and 20.
        for (int x = sw; x < dw; x += sw) op->Blit(l, x, 0, sw, sh, sourceDC, s.left, s.top, &p);
        curW = std::max(curW, dw);
    }
    // Runs after the horizontal tiling and relies on its curW: each further row is as wide as the
    // first one, or a single column without TILEX.
    if ((mode & QZDIB_IMG_TILEY) != 0) {
        for (int y = sh; y < dh; y += sh)
            for (int x = 0; x < curW; x += sw) op->Blit(l, x, y, std::min(sw, curW - x), sh, sourceDC, s.left, s.top, &p);
        curH = std::max(sh, dh);
    }
    // Only the filled area is scaled. With TILEX and STRETCH, a 10 by 20 piece going to 100 by 50
    // is tiled to 100 by 20 and then stretched in height alone. Without STRETCH the layer is
    // copied pixel for pixel, and what exceeds the destination is cut off.
    if ((mode & QZDIB_IMG_STRETCH) != 0)
        op->StretchBlit(destDC, d.left, d.top, dw, dh, l, 0, 0, curW, curH, &p);
    else
        op->Blit(destDC, d.left, d.top, dw, dh, l, 0, 0, &p);
    return true;
}

// Puts the whole placement together in a layer first, so that the transparency colour is tested
// once, on the finished picture. It renders with the current operation, which BlitWithPlacement
// has set to the plain one.
bool RenderTransparent(HDC destDC, const RECT& d, HDC sourceDC, const QZBitmapPlacement& p) {
    const int dw = d.right - d.left, dh = d.bottom - d.top;
    CQZDCLayer layer(destDC, RECT{0, 0, dw, dh}, false);
    ++layersMade;
    if (!layer.IsValid()) return false;
    // The layer starts at (0, 0), so the placement is rendered in local coordinates and moved to d
    // only by the final copy.
    const RECT area{0, 0, dw, dh};
    if (!RenderPlacement(layer.GetDC(), area, sourceDC, p)) return false;
    return TransparentBlitLayer(destDC, d, layer.GetDC(), area, p.transparency) != FALSE;
}
