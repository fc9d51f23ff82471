/*
 * Keeps a private copy of a picture, with an optional placement, and paints it into a device
 * context. SetPicture replaces both parts through Clear, so a placement never outlives its
 * picture. Draw then takes one of three ways: plain copy, placed drawing, or placed drawing by way
 * of an off-screen layer.
 */
#include "gui/controls/image/image.h"

#include <algorithm>
#include <cstdlib>

#include "engine/video/bitmaps/dc_layer.h"

CQZImage::~CQZImage() = default;

void CQZImage::Clear() {
    picture_.reset();
    placement_.reset();
}

bool CQZImage::SetPicture(const CQZ_DIBBase* source, const RECT* part, const QZBitmapPlacement* placement) {
    if (source == nullptr) return false;
    Clear();
    picture_ = std::make_unique<CQZ_DIB>();
    const RECT whole{0, 0, std::max(0, source->GetWidth()), std::abs(source->GetHeight())};
    if (picture_->CopyFrom(*source, part != nullptr ? part : &whole) == 0) return false;
    if (placement == nullptr) return true;
    placement_ = std::make_unique<QZBitmapPlacement>(*placement);
    // The copy starts at its own corner, so the caller's source rectangle no longer fits.
    placement_->source = RECT{0, 0, picture_->GetWidth(), std::abs(picture_->GetHeight())};
    return true;
}

void CQZImage::Draw(CDC* dc, const RECT& target, const RECT* layer) const {
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || !picture_ || !picture_->IsUsable()) return;
    const int w = target.right - target.left, h = target.bottom - target.top;
    if (!placement_) {
        // Never more than the picture holds.
        const int cw = std::min(w, picture_->GetWidth()), ch = std::min(h, std::abs(picture_->GetHeight()));
        if (cw > 0 && ch > 0) picture_->DrawPart(dc, target.left, target.top, cw, ch, 0, 0);
        return;
    }
    if (layer == nullptr) {
        DrawPlaced(*picture_, dc, target, *placement_);
        return;
    }
    // Only the layer's size counts, its position is ignored: {10, 10, 10, 30} has width 0 and
    // draws nothing.
    const int lw = layer->right - layer->left, lh = layer->bottom - layer->top;
    if (lw <= 0 || lh <= 0) return;
    CQZDCLayer off(dc->GetSafeHdc(), RECT{0, 0, lw, lh}, false);
    if (!off.IsValid()) return;
    CDC on;
    on.AttachTemporary(off.GetDC());
    DrawPlaced(*picture_, &on, RECT{0, 0, lw, lh}, *placement_);
    on.AttachTemporary(nullptr);
    ::BitBlt(dc->GetSafeHdc(), target.left, target.top, w, h, off.GetDC(), 0, 0, SRCCOPY);
}
