/*
 * Keeps a bitmap selected into a memory device context and copies, blends or merges it into other
 * contexts. Building from a rectangle or an image ends in MakeSurface, which replaces the handles
 * in the state; the valid flag is set only after that succeeded, and merging and blitting test it
 * before they touch a handle. ReleaseSurface undoes the work and clears the flag. Constant alpha
 * goes through AlphaBlend and the magenta key through TransparentBlt, both fetched at run time and
 * possibly null, so the methods that need them have a fallback or do nothing.
 */
#include "engine/video/bitmaps/dc_layer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/video/bitmaps/blend_functions.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "platform/afx/gdi_objects.h"

namespace {

// Full red and blue without green, so the value reads the same whether red or blue comes first in
// the integer.
constexpr COLORREF kLayerKey = 0xFF00FF;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A memory context holding a compatible bitmap, for the blended merge.
struct Scratch {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    bool selected = false;
    Scratch(HDC like, int w, int h) {
        dc = CreateCompatibleDC(like);
        bitmap = dc != nullptr ? CreateCompatibleBitmap(like, w, h) : nullptr;
        // The success flag is kept apart from the previous object, because SelectObject may hand
        // back null for a fresh context that had nothing selected.
        if (bitmap != nullptr) previous = SelectObject(dc, bitmap), selected = true;
    }
    ~Scratch() {
        if (previous != nullptr) SelectObject(dc, previous);
        // The context goes before the bitmap, since GDI does not delete a bitmap that is still
        // selected into a context.
        if (dc != nullptr) DeleteDC(dc);
        if (bitmap != nullptr) DeleteObject(bitmap);
    }
    bool ok() const { return selected; }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

}  // namespace

CQZDCLayer::CQZDCLayer() : state_(std::make_unique<State>()) {}

// Copies pixels, alpha and rectangle into a surface of its own; the offsets stay 0. An invalid
// source, or a surface that cannot be made, leaves an empty layer.
CQZDCLayer::CQZDCLayer(const CQZDCLayer& other) : CQZDCLayer() {
    if (!other.IsValid()) return;
    const RECT& r = other.state_->rect;
    if (!MakeSurface(other.state_->dc, r.right, r.bottom)) return;
    BitBlt(state_->dc, 0, 0, r.right, r.bottom, other.state_->dc, 0, 0, SRCCOPY);
    state_->alpha = other.state_->alpha;
    state_->rect = r;
    state_->valid = true;
}

CQZDCLayer::CQZDCLayer(HDC hdc, CQZ_DIBBase& image) : CQZDCLayer() { BuildFromImage(hdc, image); }

CQZDCLayer::CQZDCLayer(HDC hdc, const BITMAPINFO* info) : CQZDCLayer() {
    if (info == nullptr || hdc == nullptr) return;
    HDC dc = CreateCompatibleDC(hdc);
    if (dc == nullptr) return;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(hdc, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr) {
        DeleteDC(dc);
        return;
    }
    SetStretchBltMode(dc, HALFTONE);
    // GDI asks for the brush origin to be set after switching to HALFTONE, or the dither pattern
    // may be misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    state_->dc = dc;
    state_->bitmap = section;
    state_->previous = SelectObject(dc, section);
    state_->alpha = 255;
    state_->rect = RECT{0, 0, info->bmiHeader.biWidth, info->bmiHeader.biHeight};
    state_->valid = true;
}

CQZDCLayer::CQZDCLayer(HDC hdc, const RECT& rect, bool copyBackground) : CQZDCLayer() {
    BuildFromRect(hdc, rect, 255, copyBackground);
}

CQZDCLayer::CQZDCLayer(HDC hdc, const RECT& rect, BYTE alpha) : CQZDCLayer() { BuildFromRect(hdc, rect, alpha, true); }

CQZDCLayer::~CQZDCLayer() {
    if (state_->valid) ReleaseSurface();
    if (!ownsState_) (void)state_.release();
}

// The arguments are checked before the old surface is released, so a bad call leaves the old one
// in place, while a failed allocation leaves the layer empty. The caller sets the valid flag once
// the surface is filled.
bool CQZDCLayer::MakeSurface(HDC hdc, int w, int h) {
    if (hdc == nullptr || w <= 0 || h <= 0) return false;
    ReleaseSurface();
    HDC dc = CreateCompatibleDC(hdc);
    if (dc == nullptr) return false;
    // Made from the given context, not from the new one: a fresh memory context holds a monochrome
    // bitmap, and a bitmap compatible with it would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, w, h);
    if (bitmap == nullptr) {
        DeleteDC(dc);
        return false;
    }
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    state_->dc = dc;
    state_->bitmap = bitmap;
    state_->previous = SelectObject(dc, bitmap);
    return true;
}

// Alpha, rectangle and offsets survive; only the handles and the valid flag are reset. A second
// call finds null handles and frees nothing.
void CQZDCLayer::ReleaseSurface() {
    // A fresh memory context may have had no object to give back; deleting
    // the context first frees the bitmap from it either way.
    if (state_->dc != nullptr && state_->previous != nullptr) SelectObject(state_->dc, state_->previous);
    if (state_->dc != nullptr) DeleteDC(state_->dc);
    if (state_->bitmap != nullptr) DeleteObject(state_->bitmap);
    state_->dc = nullptr;
    state_->bitmap = nullptr;
    state_->previous = nullptr;
    state_->valid = false;
}

// The bitmap measures right by bottom, not the rectangle's width by height: {10, 20, 110, 70}
// gives 110 x 70 pixels. Rectangle and alpha are stored even when no surface can be made, so
// callers have to ask IsValid.
void CQZDCLayer::BuildFromRect(HDC hdc, const RECT& rect, BYTE alpha, bool copyBackground) {
    state_->offsetX = state_->offsetY = 0;
    state_->rect = rect;
    state_->alpha = alpha;
    // Only a layer with a surface is valid.
    if (!MakeSurface(hdc, rect.right, rect.bottom)) return;
    if (copyBackground) BitBlt(state_->dc, 0, 0, rect.right, rect.bottom, hdc, 0, 0, SRCCOPY);
    state_->valid = true;
}

void CQZDCLayer::BuildFromImage(HDC hdc, CQZ_DIBBase& image) {
    // The height of a DIB is negative when its rows run from the top down, so the surface takes
    // the absolute value.
    const int w = image.GetWidth(), h = std::abs(image.GetHeight());
    state_->offsetX = state_->offsetY = 0;
    state_->alpha = 255;
    state_->rect = RECT{0, 0, w, h};
    if (!image.IsUsable() || !MakeSurface(hdc, w, h)) return;
    CDC dc;
    dc.AttachTemporary(state_->dc);
    if (GetTransparentBltProc() != nullptr)
        image.DrawColorKeyed(&dc, 0, 0, kLayerKey, 0, false);
    else
        image.Draw(&dc, 0, 0, SRCCOPY);
    // The wrapper lets go of the context before it leaves scope; the handle stays with the layer's
    // state.
    dc.AttachTemporary(nullptr);
    state_->valid = true;
}

void CQZDCLayer::Recreate(HDC hdc, const RECT& rect, BYTE alpha, bool copyBackground) {
    // Released here because BuildFromRect can fail before MakeSurface releases anything. With an
    // empty rectangle the old surface would otherwise stay valid under the new rectangle.
    if (state_->valid) ReleaseSurface();
    BuildFromRect(hdc, rect, alpha, copyBackground);
}

void CQZDCLayer::RecreateWithBackground(HDC hdc, const RECT& rect) { Recreate(hdc, rect, 255, true); }

void CQZDCLayer::RecreateFromImage(HDC hdc, CQZ_DIB image) {
    // Needed for the same reason as in Recreate: an unusable image makes BuildFromImage return
    // before the old surface is dropped.
    if (state_->valid) ReleaseSurface();
    BuildFromImage(hdc, image);
}

bool CQZDCLayer::Release() {
    ReleaseSurface();
    return true;
}

// Layers with equal rectangles and no offsets are combined over their full area. Otherwise the
// other layer is placed at its own offset inside this one, and this layer's offset plays no part.
void CQZDCLayer::Merge(const CQZDCLayer& other) {
    State& me = *state_;
    const State& o = *other.state_;
    if (SameRect(me.rect, o.rect) && me.valid && o.valid && me.offsetX == 0 && me.offsetY == 0 && o.offsetX == 0 &&
        o.offsetY == 0) {
        // An opaque layer simply replaces the pixels, magenta included, and this is tested before
        // the receiver's own alpha of 0 can stop the merge.
        if (o.alpha == 255) {
            BitBlt(me.dc, 0, 0, o.rect.right, o.rect.bottom, o.dc, 0, 0, SRCCOPY);
            return;
        }
        if (me.alpha == 0) return;
        if (const AlphaBlendProc blend = GetAlphaBlendProc(); blend != nullptr) {
            // The format byte of 0 means that only the constant alpha counts, not the alpha bytes
            // of the pixels.
            blend(me.dc, 0, 0, me.rect.right, me.rect.bottom, o.dc, 0, 0, o.rect.right, o.rect.bottom,
                  BLENDFUNCTION{AC_SRC_OVER, 0, o.alpha, 0});
            return;
        }
        // The bytes of both bitmaps mixed by the other's alpha.
        const int64_t w = o.rect.right - o.rect.left, h = o.rect.bottom - o.rect.top;
        if (w <= 0 || h <= 0) return;
        const int64_t size = 4 * w * h;
        std::vector<uint8_t> mine(static_cast<size_t>(size)), theirs(static_cast<size_t>(size)),
            mixed(static_cast<size_t>(size));
        // Both reads must deliver four bytes per pixel. With rectangles starting at the origin,
        // 16-bit bitmaps yield only half of that and the layer stays unchanged.
        if (GetBitmapBits(me.bitmap, static_cast<LONG>(size), mine.data()) != size ||
            GetBitmapBits(o.bitmap, static_cast<LONG>(size), theirs.data()) != size)
            return;
        // With alpha 64 the factor is about 0.251, so 200 over 100 gives 125.1, stored as 125.
        const double x = o.alpha / 255.0;
        for (size_t i = 0; i < mixed.size(); ++i)
            mixed[i] = static_cast<uint8_t>(x * theirs[i] + (1 - x) * mine[i]);
        SetBitmapBits(me.bitmap, static_cast<DWORD>(size), mixed.data());
        return;
    }
    if (!me.valid || !o.valid || o.offsetX >= me.rect.right || o.offsetY >= me.rect.bottom) return;
    const int ow = o.rect.right - o.rect.left, oh = o.rect.bottom - o.rect.top;
    if (o.alpha == 255) {
        BitBlt(me.dc, o.offsetX, o.offsetY, ow, oh, o.dc, 0, 0, SRCCOPY);
        return;
    }
    const AlphaBlendProc blend = GetAlphaBlendProc();
    const TransparentBltProc transparent = GetTransparentBltProc();
    if (blend == nullptr || transparent == nullptr) return;  // nothing happens without both
    const int w = o.rect.right, h = o.rect.bottom;
    if (w <= 0 || h <= 0) return;
    // AlphaBlend knows no key colour, so the work is done on two copies of the background. The
    // other layer is drawn over the second without its magenta, then the second is blended onto
    // the first. Where the layer was magenta both copies are equal, and the background comes out
    // as it was.
    Scratch first(me.dc, w, h), second(me.dc, w, h);
    if (!first.ok() || !second.ok()) return;
    BitBlt(first.dc, 0, 0, w, h, me.dc, o.offsetX, o.offsetY, SRCCOPY);
    BitBlt(second.dc, 0, 0, w, h, first.dc, 0, 0, SRCCOPY);
    transparent(second.dc, 0, 0, w, h, o.dc, 0, 0, w, h, kLayerKey);
    blend(first.dc, 0, 0, w, h, second.dc, 0, 0, w, h, BLENDFUNCTION{AC_SRC_OVER, 0, o.alpha, 0});
    BitBlt(me.dc, o.offsetX, o.offsetY, ow, oh, first.dc, 0, 0, SRCCOPY);
}

// Ignores alpha and offsets. Source and target use the same area from the origin, so nothing is
// scaled.
void CQZDCLayer::MergeTransparent(const CQZDCLayer& other) {
    if (!IsValid() || !other.IsValid()) return;
    const RECT area{0, 0, other.state_->rect.right, other.state_->rect.bottom};
    TransparentBlitLayer(state_->dc, area, other.state_->dc, area, kLayerKey);
}

// The rectangle serves as position in both contexts, which puts pixels back where the layer
// mirrors them.
void CQZDCLayer::BlitTo(const HDC* target, const RECT* r) const {
    if (!IsValid() || r == nullptr || target == nullptr) return;
    BitBlt(*target, r->left, r->top, r->right - r->left, r->bottom - r->top, state_->dc, r->left, r->top, SRCCOPY);
}

void CQZDCLayer::AlphaBlitRect(const HDC* target, const RECT* dest, const RECT* src) const {
    if (target == nullptr || dest == nullptr || src == nullptr) return;
    const AlphaBlendProc blend = GetAlphaBlendProc();
    // Without AlphaBlend the source rectangle and the alpha are dropped, and the destination
    // rectangle is copied opaquely from the same coordinates of the layer.
    if (blend == nullptr) return BlitTo(target, dest);
    // Negative source corners are raised to 0, because AlphaBlend fails for a source that starts
    // outside its surface.
    const int sx = std::max<int>(src->left, 0), sy = std::max<int>(src->top, 0);
    const RECT& r = state_->rect;
    if (src->right - sx > r.right - r.left || src->bottom - sy > r.bottom - r.top || !IsValid()) return;
    blend(*target, dest->left, dest->top, dest->right - dest->left, dest->bottom - dest->top, state_->dc, sx, sy,
          src->right - sx, src->bottom - sy, BLENDFUNCTION{AC_SRC_OVER, 0, state_->alpha, 0});
}

// Shows the whole layer unscaled at its offset: 100 x 50 pixels at offset (30, 40) go to {30, 40,
// 130, 90}. The second argument is only compared with null, its contents are not read.
void CQZDCLayer::AlphaBlitToOffset(const HDC* target, const void* check) const {
    if (target == nullptr || check == nullptr) return;
    const RECT& r = state_->rect;
    const int w = r.right - r.left, h = r.bottom - r.top;
    const RECT dest{state_->offsetX, state_->offsetY, state_->offsetX + w, state_->offsetY + h};
    const RECT src{0, 0, w, h};
    AlphaBlitRect(target, &dest, &src);
}

bool CQZDCLayer::CopyToImage(CQZ_DIBBase& image, int bitCount) const {
    const RECT& r = state_->rect;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (!IsValid() || !image.CreateFromParams(w, h, bitCount, 0)) return false;
    // GetDIBits returns the number of rows copied, so anything but the full height counts as
    // failure.
    return GetDIBits(state_->dc, state_->bitmap, 0, static_cast<UINT>(h), image.GetBits(), image.GetHeader(),
                     DIB_RGB_COLORS) == h;
}

BOOL TransparentBlitLayer(HDC target, const RECT& tr, HDC source, const RECT& sr, COLORREF key) {
    if (target == nullptr || source == nullptr) return FALSE;
    const int tw = tr.right - tr.left, th = tr.bottom - tr.top;
    const int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    // This branch comes before the test for empty rectangles, so the mask method receives the
    // sizes as they are.
    if (qzlibs::graphics::IsOldWindows()) return MaskTransparentBlit(target, tr.left, tr.top, tw, th, source, sr.left, sr.top, sw, sh, key);
    if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0) return FALSE;
    const TransparentBltProc transparent = GetTransparentBltProc();
    if (transparent == nullptr) return FALSE;
    return transparent(target, tr.left, tr.top, tw, th, source, sr.left, sr.top, sw, sh, key) == 1 ? TRUE : FALSE;
}
