#pragma once
// What the drawing objects' tests share: a render context filled with one
// colour before a paint, and its pixels read back as 0xRRGGBB.
#include <cstdint>
#include <vector>

#include "gui/rendering/memory_render_context.h"

namespace render_context_test_support {

// A COLORREF as the context's pixels hold it (0xRRGGBB).
inline uint32_t Px(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// The context made w × h and filled with the colour.
inline void Prefill(CQZControlRC& context, int w, int h, COLORREF colour) {
    context.SetSize(w, h);
    context.BeginDraw(nullptr);
    RECT all{0, 0, w, h};
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(context.GetDC()->GetSafeHdc(), &all, brush);
    ::DeleteObject(brush);
    context.EndDraw();
}

// The context's w × h pixels, rows from the top (none without a picture).
inline std::vector<uint32_t> Pixels(const CQZControlRC& context, int w, int h) {
    const uint32_t* p = context.Pixels();
    std::vector<uint32_t> out;
    for (int i = 0; p != nullptr && i < w * h; ++i) out.push_back(p[i] & 0xFFFFFF);
    return out;
}

}  // namespace render_context_test_support
