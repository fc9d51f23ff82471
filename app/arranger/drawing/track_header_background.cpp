// The background picture of a track's head, copied or blended over the
// track with the skin's alpha.
#include <algorithm>
#include <memory>

#include "app/arranger/drawing/arranger_skin_values.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/track_header.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/views/markers/marker_drawing.h"
#include "core/log/logger.h"
#include "engine/video/bitmaps/cdib.h"

namespace {

// The picture stretched to the head's size before it is blended; kept and
// grown so that drawing heads allocates nothing once the largest was drawn.
std::unique_ptr<MemoryCanvas>& HeaderBlendScratch() {
    static std::unique_ptr<MemoryCanvas> canvas;
    return canvas;
}

HDC HeaderBlendScratchOfSize(int width, int height) {
    std::unique_ptr<MemoryCanvas>& c = HeaderBlendScratch();
    if (c == nullptr || c->width() < width || c->height() < height) {
        const int w = std::max(width, c != nullptr ? c->width() : 0), h = std::max(height, c != nullptr ? c->height() : 0);
        c = std::make_unique<MemoryCanvas>(nullptr, w, h);
    }
    return c->dc();
}

}  // namespace

bool DrawTrackHeaderBackground(HDC dc, const CDIB* picture, const RECT& target, int32_t alpha, const RECT* excluded,
                               COLORREF underneath) {
    const int width = target.right - target.left, height = target.bottom - target.top;
    if (dc == nullptr || picture == nullptr || width <= 0 || height <= 0) return false;
    auto* p = const_cast<CDIB*>(picture);
    if (p->GetWidth() <= 0 || p->GetHeight() <= 0) return false;
    if (alpha <= 0) {
        p->StretchDraw(dc, target.left, target.top, width, height, 0, 0, p->GetWidth(), p->GetHeight());
        return true;
    }
    HDC scratch = HeaderBlendScratchOfSize(2 * width, height);
    if (scratch == nullptr) {
        TraceLine("%s(%d): no surface to blend the track head's background; copied instead\n",
                  "track_header_background.cpp", __LINE__);
        p->StretchDraw(dc, target.left, target.top, width, height, 0, 0, p->GetWidth(), p->GetHeight());
        return true;
    }
    // The picture is blended over the track's own colour, not over what the
    // window shows: a head drawn again (hover, a meter's change) over itself
    // would otherwise darken or fade with every drawing.
    const RECT base{0, 0, width, height};
    HBRUSH brush = ::CreateSolidBrush(underneath);
    ::FillRect(scratch, &base, brush);
    ::DeleteObject(brush);
    p->StretchDraw(scratch, width, 0, width, height, 0, 0, p->GetWidth(), p->GetHeight());
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::min(alpha, 255)), 0};
    ::AlphaBlend(scratch, 0, 0, width, height, scratch, width, 0, width, height, blend);
    // The ruler's band keeps what it shows.
    const int saved = ::SaveDC(dc);
    if (excluded != nullptr && excluded->right > excluded->left && excluded->bottom > excluded->top)
        ::ExcludeClipRect(dc, excluded->left, excluded->top, excluded->right, excluded->bottom);
    ::BitBlt(dc, target.left, target.top, width, height, scratch, 0, 0, SRCCOPY);
    ::RestoreDC(dc, saved);
    return true;
}

bool DrawTrackHeaderBackground(HDC dc, ProjektInfo* pi, SampleInfo* track, const CDIB* picture, const RECT& target) {
    const int32_t alpha = GetArrangerSkinValues().headerBackgroundAlpha;
    RECT ruler{};
    const bool hasRuler = alpha > 0 && GetRulerRect(pi, 0, 0, &ruler);
    const int32_t index = TrackIndexInProject(pi, track);
    const COLORREF underneath = TrackBackgroundColor(pi, track, index >= 0 && (index & 1) != 0);
    return DrawTrackHeaderBackground(dc, picture, target, alpha, hasRuler ? &ruler : nullptr, underneath);
}
