/*
 * Forwards each drawing form to the picture's device-context counterpart, after Prepared has
 * passed the picture's alpha to the context and fetched its device context. All forms share that
 * helper, so they treat a null context alike.
 */
#include "gui/rendering/render_context_drawing.h"

namespace {

// The context's device context once it knows the picture's alpha; null when
// there is nothing to draw into.
CDC* Prepared(const CQZ_DIBBase& image, IQZMemoryRC* context) {
    if (context == nullptr) return nullptr;
    // The flag is overwritten, not accumulated: the last picture drawn decides how the whole
    // context is composed. It is set even when GetDC then answers null.
    context->SetAlpha(image.HasAlpha());
    return context->GetDC();
}

}  // namespace

int Draw(const CQZ_DIBBase& image, IQZMemoryRC* context, int x, int y, DWORD rop) {
    CDC* dc = Prepared(image, context);
    return dc == nullptr ? 0 : image.Draw(dc, x, y, rop);
}

int DrawPart(const CQZ_DIBBase& image, IQZMemoryRC* context, int x, int y, int w, int h, int srcX, int srcY) {
    CDC* dc = Prepared(image, context);
    return dc == nullptr ? 0 : image.DrawPart(dc, x, y, w, h, srcX, srcY);
}

int StretchDraw(const CQZ_DIBBase& image, IQZMemoryRC* context, int x, int y, int w, int h, int srcX, int srcY,
                int srcW, int srcH, DWORD rop) {
    CDC* dc = Prepared(image, context);
    return dc == nullptr ? 0 : image.StretchDraw(dc, x, y, w, h, srcX, srcY, srcW, srcH, rop);
}

bool DrawPlaced(const CQZ_DIBBase& image, IQZMemoryRC* context, const RECT& destRect,
                const QZBitmapPlacement& placement) {
    CDC* dc = Prepared(image, context);
    // dc is a CDC pointer, so overload resolution picks the device-context form and this does not
    // call itself.
    return dc != nullptr && DrawPlaced(image, dc, destRect, placement);
}
