/*
 * Paints a mixer panel and its controls with GDI. SctrlPaintPanel sets up the zoom, the paint
 * context and the fader buffer, then SctrlPaint walks the tree: panel background, children in
 * sibling order, and for a control its picture, frames and texts. The layer flags on the panel
 * decide which of these layers are drawn and whether controls must restore what lies under them.
 * Coordinates stay in panel units until the drawing helpers add the surface offset and the zoom.
 * The selected pen and font are remembered on the panel, so code that switches contexts or deletes
 * a pen must clear that memory. Pens and fonts are created by separate calls, which have to come
 * before the paint that uses them.
 */
#include "gui/NewStyleMixer/sctrl_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "gui/NewStyleMixer/mixer_kit_services.h"
#include "gui/NewStyleMixer/sctrl_strips.h"
#include "gui/NewStyleMixer/sctrl_values.h"

// Indexes 2, 4 and 6 are not filled by the functions here. UsePen skips a null entry and leaves
// the present pen selected.
HPEN SctrlPens[kSctrlPens] = {};
SctrlPaintCounts SctrlPaintStats;
int SctrlCornerMarkSize = 4;
// 0 means no font at this index, a positive height is fixed, and a negative one is multiplied by
// the zoom in SctrlUpdateFonts.
int32_t SctrlFontHeights[kSctrlFonts] = {};
HFONT SctrlFonts[kSctrlFonts] = {};
// The zoom the fonts were last made for, in thousandths: 1.25 gives 1250.
int32_t SctrlFontZoomStamp = 0;
COLORREF SctrlHighlightTextColour = 0x00FFFF;
// A percentage of the vertical zoom: with 60, a vertical fader changes to its small-zoom face
// below 0.6.
int SctrlZoomedFaderScale = 60;
COLORREF SctrlMeterFillColour = 0x00C800;
// The wanted buffer size, not the present one. BufferFits raises it for larger faders, and
// EnsureBuffer rebuilds the buffer to match at the next panel paint.
int SctrlBufferWidth = 150;
int SctrlBufferHeight = 300;

namespace {

// Truncates, so 7 at zoom 0.75 becomes 5. Rectangles convert both edges this way instead of
// converting a width, so neighbours that share an edge still meet after zooming.
int ZoomX(int v) { return static_cast<int>(v * NsmZoomX); }
int ZoomY(int v) { return static_cast<int>(v * NsmZoomY); }

// Where the painter draws: the panel's paint context, or while a vertical
// fader composes itself, the buffer with the fader's top-left at 0,0.
struct Surface {
    // Null while drawing goes straight to the window; PaintDc and UsePen test this to find the
    // current target.
    HDC dc = nullptr;
    int dx = 0, dy = 0;
};
Surface g_surface;

// The painter's own buffer. The bitmap that came with the context is kept in g_bufferOld, because
// it must be selected back before ours can be deleted.
HDC g_bufferDc = nullptr;
HBITMAP g_bufferBitmap = nullptr;
HGDIOBJ g_bufferOld = nullptr;
int g_bufferW = 0, g_bufferH = 0;

HDC PaintDc(SctrlControl* c) {
    if (g_surface.dc != nullptr) return g_surface.dc;
    return c->panel != nullptr ? c->panel->paintDc : nullptr;
}

bool LayerOn(SctrlControl* c, uint32_t flag) { return c->panel != nullptr && (c->panel->layerFlags & flag) != 0; }

// Set by PaintPanelBackground during the same paint. When it is on, the pixels under the controls
// are fresh and need no restoring from the parent's picture.
bool BackgroundRepainted(SctrlControl* c) { return LayerOn(c, SCTRL_LAYER_BACKGROUND_REPAINTED); }

// Selects the pen only when the context does not hold it already.
void UsePen(SctrlPanel* p, HPEN pen) {
    // currentPen describes one context only, which is why EnterBuffer and LeaveBuffer set it to
    // null when the target changes.
    if (pen == nullptr || p->currentPen == pen) return;
    SelectObject(g_surface.dc != nullptr ? g_surface.dc : p->paintDc, pen);
    p->currentPen = pen;
    ++SctrlPaintStats.penSelections;
}

void UseFont(SctrlPanel* p, HDC dc, HFONT font) {
    // The same memory as for pens. SctrlPaint clears it at a panel, so the first text of a paint
    // selects its font anew.
    if (font == nullptr || p->currentFont == font) return;
    SelectObject(dc, font);
    p->currentFont = font;
    ++SctrlPaintStats.fontSelections;
}

// A line in panel units on the current surface.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
    // LineTo leaves out its end point, so callers pass one past the last pixel: Mark goes from x -
    // 2 to x + 3 to get five pixels at zoom 1.
    MoveToEx(dc, ZoomX(x0 + g_surface.dx), ZoomY(y0 + g_surface.dy), nullptr);
    LineTo(dc, ZoomX(x1 + g_surface.dx), ZoomY(y1 + g_surface.dy));
}

void Fill(HDC dc, RECT r, COLORREF colour) {
    const RECT z{ZoomX(r.left + g_surface.dx), ZoomY(r.top + g_surface.dy), ZoomX(r.right + g_surface.dx),
                 ZoomY(r.bottom + g_surface.dy)};
    // A thin area can vanish when zoomed: 10 to 11 at zoom 0.5 becomes 5 to 5, and nothing is
    // drawn.
    if (z.right <= z.left || z.bottom <= z.top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &z, brush);
    DeleteObject(brush);
}

// A pen of the colour for one drawing; the context is given a stock pen
// back before it goes.
struct OwnPen {
    SctrlPanel* panel;
    HPEN pen = nullptr;
    OwnPen(SctrlPanel* p, COLORREF colour, int width) : panel(p) {
        pen = CreatePen(0, width, colour);
        UsePen(p, pen);
    }
    ~OwnPen() {
        if (pen == nullptr) return;
        // GDI does not delete a pen that is still selected, so a stock pen has to replace it
        // first.
        SelectObject(g_surface.dc != nullptr ? g_surface.dc : panel->paintDc, GetStockObject(BLACK_PEN));
        // The stock pen is not in the kit's memory, and a remembered handle of a deleted pen could
        // match a later pen and stop it from being selected.
        panel->currentPen = nullptr;
        DeleteObject(pen);
    }
};

// All bits set lies outside the 0x00BBGGRR range of real colours, so it can mark a colour as not
// set.
constexpr COLORREF kNoColour = static_cast<COLORREF>(-1);

// True when the zoomed rectangle shares at least one pixel with the clip box. Touching edges do
// not count, and a rectangle without width or height never passes. The surface offset is not
// applied, so the test belongs before EnterBuffer.
bool RectOnDc(HDC dc, const RECT& r) {
    RECT clip{};
    if (dc == nullptr || GetClipBox(dc, &clip) == 0) return false;
    const RECT z{ZoomX(r.left), ZoomY(r.top), ZoomX(r.right), ZoomY(r.bottom)};
    return std::max(z.left, clip.left) < std::min(z.right, clip.right) &&
           std::max(z.top, clip.top) < std::min(z.bottom, clip.bottom);
}

RECT DisplayRect(const SctrlFader* f) {
    // The right and bottom of valueDisplay hold a width and a height. A fader at 100, 20 with {5,
    // 60, 30, 12} gives {105, 80, 135, 92}.
    return RECT{f->left + f->valueDisplay.left, f->top + f->valueDisplay.top,
                f->left + f->valueDisplay.left + f->valueDisplay.right, f->top + f->valueDisplay.top + f->valueDisplay.bottom};
}

bool HasValueDisplay(SctrlControl* c) {
    const SctrlFader* f = SctrlAsFader(c);
    return f != nullptr && (f->faderStyle & SCTRL_FADER_VALUE_DISPLAY) != 0;
}

bool AwayFromDefault(const SctrlFader* f) {
    // A difference equal to the tolerance already counts as away, so a tolerance of 0 makes the
    // fader count as away even on its default.
    return (f->style & SCTRL_STYLE_AWAY_FROM_DEFAULT) != 0 || std::fabs(f->faderValue - f->defaultValue) >= f->defaultTolerance;
}

// Draws the slot's bitmap (with its source rectangle) at x, y in panel units.
void DrawSlot(SctrlControl* c, NsmBitmap* b, int slot, int x, int y) {
    if (b == nullptr) return;
    // A source whose right edge is 0 means the whole bitmap. Slot -1, which FaceOf reports for the
    // small-zoom face, also ends up here without a source.
    const RECT* src = slot >= 0 && slot < kSctrlSlots && c->sources[slot].right != 0 ? &c->sources[slot] : nullptr;
    NsmDraw(b, PaintDc(c), x + g_surface.dx, y + g_surface.dy, src, 0);
}

// The picture of the slot that the control's parent (or grandparent) holds
// under it, and the point of that picture under the control's top-left.
NsmBitmap* ParentPicture(SctrlControl* c, int slot, POINT* origin) {
    // Climbs from the parent until a holder has a picture, adding the offsets on the way. A
    // control at offset 10, 4 in a parent at 50, 0, whose own parent holds the picture with source
    // left 200 and top 30, gets the origin 260, 34.
    if (c == nullptr || c->parent == nullptr || slot < 0 || slot >= kSctrlSlots) return nullptr;
    SctrlControl* holder = c->parent;
    int32_t dx = c->offsetX;
    int32_t dy = c->offsetY;
    int useSlot = slot;
    NsmBitmap* picture = holder->bitmaps[slot];
    if (picture == nullptr && holder->parent != nullptr) {
        SctrlControl* grand = holder->parent;
        // A paged parent without a picture in slot 0 takes the grandparent's slot numbered by its
        // value. If that slot is empty, slot 0 stays in use.
        if ((holder->state & SCTRL_STATE_PAGED) != 0 && slot == 0 && holder->value >= 0 && holder->value < kSctrlSlots &&
            grand->bitmaps[holder->value] != nullptr)
            useSlot = holder->value;
        dx += holder->offsetX;
        dy += holder->offsetY;
        picture = grand->bitmaps[useSlot];
        holder = grand;
        // A track group without a picture passes the search one level further up; other
        // grandparents end it here.
        if (picture == nullptr && grand->type == SCTRL_TRACK_GROUP && grand->parent != nullptr) {
            dx += grand->offsetX;
            dy += grand->offsetY;
            holder = grand->parent;
            picture = holder->bitmaps[useSlot];
        }
    }
    if (picture == nullptr) return nullptr;
    // The source must come from the holder that supplied the picture, and from the slot really
    // used, or the origin would belong to another picture.
    const RECT& base = holder->sources[useSlot];
    *origin = POINT{base.left + dx, base.top + dy};
    return picture;
}

// The parent's piece under `area` (panel units) drawn at the area's place.
int ParentPieceAt(SctrlControl* c, int slot, const RECT& area, HDC dc, int x, int y) {
    POINT o{};
    NsmBitmap* picture = ParentPicture(c, slot, &o);
    if (picture == nullptr || dc == nullptr) return 0;
    const int sx = o.x + (area.left - c->left), sy = o.y + (area.top - c->top);
    const RECT src{sx, sy, sx + (area.right - area.left), sy + (area.bottom - area.top)};
    // Just the top row is tested: a source top of 0 or below, or one at or past the picture's
    // height, counts as no piece.
    if (!(src.top > 0 && src.top < picture->height)) return 0;
    NsmDrawPart(picture, dc, x, y, &src, 0);
    return 1;
}

// The panel's tiled picture (slot 1, else slot 0; 95-pixel tiles) over the area, unzoomed.
void TiledBackgroundAt(SctrlControl* c, const RECT& area) {
    SctrlPanel* p = c->panel;
    NsmBitmap* b = p->bitmaps[1] != nullptr ? p->bitmaps[1] : p->bitmaps[0];
    if (b == nullptr) return;
    constexpr int kTile = 95;
    const int left = area.left - p->left, top = area.top - p->top;
    const int right = area.right - p->left, bottom = area.bottom - p->top;
    // Starts at the tile that contains the area's edge. With left at 200 the first tile begins at
    // 200 / 95 * 95 = 190, and its source starts at column 10. The limit to 0 keeps tiles from
    // being drawn left of or above the panel.
    for (int ty = (std::max(top, 0) / kTile) * kTile; ty < bottom; ty += kTile) {
        for (int tx = (std::max(left, 0) / kTile) * kTile; tx < right; tx += kTile) {
            const int l = std::max(left, tx), t = std::max(top, ty);
            const int r = std::min(right, tx + kTile), btm = std::min(bottom, ty + kTile);
            if (r <= l || btm <= t) continue;
            const RECT src{l - tx, t - ty, r - tx, btm - ty};
            NsmDrawPart(b, PaintDc(c), p->left + l + g_surface.dx, p->top + t + g_surface.dy, &src, kNsmUnscaled);
        }
    }
}

void PaintChildren(SctrlControl* c) {
    auto* container = SctrlAsContainer(c);
    // Later siblings are painted later and so lie on top where controls overlap.
    for (SctrlControl* child = SctrlFirstChild(container); child != nullptr; child = SctrlNextSibling(child))
        SctrlPaint(child);
    // Track groups of a strip area come from the mixer services in addition to its child list, and
    // go on top of those children.
    if (c->type == SCTRL_STRIP_AREA || c->type == SCTRL_STRIP_AREA_UNSEARCHED) {
        for (SctrlContainer* g : MixerKitServices().TrackGroups(c->panel))
            if (g != nullptr) SctrlPaint(g);
    }
}

void PaintPanelBackground(SctrlPanel* p) {
    // The background is left out only when controls changed and the background did not. With
    // neither flag set, as in a plain window repaint, it is drawn.
    const bool repaint = (p->layerFlags & SCTRL_LAYER_BACKGROUND_CHANGED) != 0 ||
                         (p->layerFlags & SCTRL_LAYER_CONTROLS_CHANGED) == 0;
    // The flags are used up here, so a request counts for one paint. The repainted flag is set
    // again below once a background has really been drawn.
    p->layerFlags &= ~(SCTRL_LAYER_BACKGROUND_CHANGED | SCTRL_LAYER_CONTROLS_CHANGED | SCTRL_LAYER_BACKGROUND_REPAINTED);
    // Leaving here keeps the repainted flag off, which tells the controls to restore the parent's
    // piece under themselves.
    if (!repaint || (p->layerFlags & SCTRL_LAYER_BITMAPS) == 0) return;
    NsmBitmap* b = p->bitmaps[0];
    if (p->backgroundMode == 0) {
        DrawSlot(p, b, 0, p->left, p->top);
        SctrlFillEmptyStrips(p);
    } else if (p->backgroundMode == 1 && b != nullptr) {
        // The tile size is that of the source rectangle, or of the whole bitmap when no source is
        // set; 95 replaces a size that is not positive.
        int tw = p->sources[0].right - p->sources[0].left;
        int th = p->sources[0].bottom - p->sources[0].top;
        if (p->sources[0].right == 0) tw = b->width, th = b->height;
        if (tw <= 0 || th <= 0) tw = th = 95;
        const bool zoomed = p->zoomMode == 3;
        // Tiles are drawn unscaled, so the loop must run over the zoomed panel size. The extra 10
        // pixels cover the edge that truncation would cut short.
        const int w = zoomed ? ZoomX(p->width) + 10 : p->width;
        const int h = zoomed ? ZoomY(p->height) + 10 : p->height;
        const RECT* src = p->sources[0].right != 0 ? &p->sources[0] : nullptr;
        for (int y = 0; y < h; y += th)
            for (int x = 0; x < w; x += tw) NsmDraw(b, p->paintDc, x, y, src, kNsmUnscaled);
    } else if (p->backgroundMode >= 2 && p->backgroundMode <= 4) {
        SctrlPaintStripBackground(p);
    } else {
        // Other modes, and mode 1 without a picture, draw nothing and must not claim a fresh
        // background.
        return;
    }
    p->layerFlags |= SCTRL_LAYER_BACKGROUND_REPAINTED;
    ++SctrlPaintStats.backgroundPaints;
}

void PaintPicture(SctrlControl* c) {
    // A picture without a bitmap still has work to do in the controls layer: when the background
    // was not repainted, it puts the parent's piece back to erase old pixels.
    if (!LayerOn(c, SCTRL_LAYER_BITMAPS)) return;
    if (c->bitmaps[0] != nullptr) DrawSlot(c, c->bitmaps[0], 0, c->left, c->top);
    else if ((c->style & SCTRL_STYLE_CONTROLS_LAYER) != 0 && !BackgroundRepainted(c)) SctrlDrawParentPiece(c, 0, 0);
}

void PaintSwitch(SctrlControl* c) {
    if (LayerOn(c, SCTRL_LAYER_BITMAPS)) {
        int parentSlot = -1;
        int ownSlot = -1;
        NsmBitmap* face = SctrlSwitchFace(c, &parentSlot, &ownSlot);
        // The parent's piece goes first because an own face may be drawn over it.
        if (parentSlot >= 0) SctrlDrawParentPiece(c, parentSlot, 0);
        if (face != nullptr) DrawSlot(c, face, ownSlot, c->left, c->top);
        // A set colours[1] covers the whole rectangle, including the face just drawn.
        if (c->colours[1] != kNoColour) Fill(PaintDc(c), RECT{c->left, c->top, c->right, c->bottom}, c->colours[1]);
    }
    if (LayerOn(c, SCTRL_LAYER_OVERLAY) && (SctrlAsSwitch(c)->switchStyle & 0x1) != 0 && c->value != 0)
        SctrlDraw3dFrame(c, 1);
}

// Picks the thumb by two states: away from the default it is slot 5 with a non-zero value, else 1;
// at the default 6 or 2. A missing bitmap falls back to slot 1, and the slot reported is the one
// used, so DrawSlot takes the matching source. The result can still be null.
NsmBitmap* VerticalThumb(SctrlFader* f, int* slot) {
    auto pick = [&](int wanted) {
        *slot = f->bitmaps[wanted] != nullptr ? wanted : 1;
        return f->bitmaps[*slot];
    };
    if (AwayFromDefault(f)) return pick(f->value != 0 ? 5 : 1);
    return pick(f->value != 0 ? 6 : 2);
}

bool SmallZoom(const SctrlFader* f) {
    return f->geometry.smallZoomFace != nullptr && NsmZoomY < SctrlZoomedFaderScale / 100.0;
}

// Faces: slot 0 of a vertical fader (the small-zoom face when zoomed out),
// slot 1 of horizontal faders and knobs.
NsmBitmap* FaceOf(SctrlFader* f, int* slot) {
    if (f->type == SCTRL_VFADER) {
        *slot = 0;
        if (SmallZoom(f)) {
            *slot = -1;
            // This face is not one of the slots, so slot -1 keeps DrawSlot from applying the
            // source rectangle of another bitmap.
            return f->geometry.smallZoomFace;
        }
        return f->bitmaps[0];
    }
    *slot = 1;
    return f->bitmaps[1];
}

void DrawFace(SctrlFader* f) {
    int slot = 0;
    NsmBitmap* face = FaceOf(f, &slot);
    DrawSlot(f, face, slot, f->left, f->top);
}

// Whether a vertical fader composes itself in the buffer during this paint.
bool g_buffered = false;

// Whether the fader's face or background covers the buffer by itself.
bool FillsBuffer(SctrlFader* f) {
    int slot = 0;
    NsmBitmap* face = FaceOf(f, &slot);
    POINT o{};
    switch (f->drawMode) {
        case 0: case 5: return face != nullptr;
        case 4: return ParentPicture(f, 0, &o) != nullptr;
        default: return face != nullptr || f->bitmaps[9] != nullptr;
    }
}

void EnterBuffer(SctrlFader* f) {
    SctrlPanel* p = f->panel;
    // Without a picture of its own under it the buffer starts as the window
    // shows the place, so that no stale pixels are copied back.
    if (!FillsBuffer(f))
        BitBlt(p->bufferDc, 0, 0, ZoomX(f->width), ZoomY(f->height), p->paintDc, ZoomX(f->left), ZoomY(f->top), SRCCOPY);
    // The negative offset moves the fader to the buffer's corner: a fader at left 40 draws its
    // left edge at 40 - 40 = 0.
    g_surface = Surface{p->bufferDc, -f->left, -f->top};
    g_buffered = true;
    p->currentPen = nullptr;
}

void LeaveBuffer(SctrlFader* f) {
    // SctrlPaint calls this for vertical faders whether or not they were buffered.
    if (!g_buffered) return;
    // The surface is reset before the texts follow, so that they go to the window at their normal
    // place.
    g_surface = Surface{};
    g_buffered = false;
    SctrlPanel* p = f->panel;
    p->currentPen = nullptr;
    BitBlt(p->paintDc, ZoomX(f->left), ZoomY(f->top), ZoomX(f->width), ZoomY(f->height), p->bufferDc, 0, 0, SRCCOPY);
    ++SctrlPaintStats.bufferCopies;
}

bool BufferFits(SctrlFader* f) {
    SctrlPanel* p = f->panel;
    if (p->bufferDc == nullptr) return false;
    // An owner's own buffer is made in the asked size; this painter's own knows its size.
    const int haveW = p->bufferDc == g_bufferDc ? g_bufferW : SctrlBufferWidth;
    const int haveH = p->bufferDc == g_bufferDc ? g_bufferH : SctrlBufferHeight;
    const int w = ZoomX(f->width), h = ZoomY(f->height);
    // A fader that is too large draws directly this time and asks for more. With 150 × 300 and a
    // fader 60 × 420, the wanted height becomes 420 and the next panel paint makes a buffer that
    // fits. Requests stop at 800.
    SctrlBufferWidth = std::max(SctrlBufferWidth, std::min(800, w));
    SctrlBufferHeight = std::max(SctrlBufferHeight, std::min(800, h));
    return w <= haveW && h <= haveH;
}

void PaintVerticalFader(SctrlFader* f) {
    if (!LayerOn(f, SCTRL_LAYER_BITMAPS)) return;
    const bool repainted = BackgroundRepainted(f);
    // In mode 4 on a repainted background no face is drawn, so there is nothing to compose and the
    // thumb goes straight to the window.
    if (!(f->drawMode == 4 && repainted) && BufferFits(f)) EnterBuffer(f);
    if (f->drawMode != 4 || !repainted) SctrlDrawFaderFace(f, 0);
    int slot = 1;
    NsmBitmap* thumb = VerticalThumb(f, &slot);
    if (thumb != nullptr && (f->style & SCTRL_STYLE_DISABLED) == 0) {
        // The thumb travels over the height less its own length, with 1 at the top. Height 200,
        // thumb 40 and value 0.75 give 160 * 0.25 = 40 below the fader's top.
        const int y = f->top + static_cast<int>((f->height - f->geometry.thumbLength) * (1 - f->faderValue));
        DrawSlot(f, thumb, slot, f->left + f->geometry.thumbX, y);
    }
    // A negative second value means there is no marker. Otherwise it uses the thumb's travel, so
    // equal values lie at equal heights.
    if (f->secondValue >= 0 && f->geometry.marker != nullptr) {
        const int y = f->top + static_cast<int>((f->height - f->geometry.thumbLength) * (1 - f->secondValue));
        NsmDraw(f->geometry.marker, PaintDc(f), f->left + f->geometry.thumbX + g_surface.dx, y + g_surface.dy, nullptr, 0);
    }
}

// The inner rectangle of a horizontal fader: the insets when the third is
// above 0, else one pixel inside the control.
RECT HorizontalInner(const SctrlFader* f) {
    const int32_t* in = f->geometry.insets;
    // The four insets count from the top-left corner, the last two included: {3, 4, 97, 12} on a
    // fader at 100, 50 gives {103, 54, 197, 62}.
    if (in[2] > 0) return RECT{f->left + in[0], f->top + in[1], f->left + in[2], f->top + in[3]};
    return RECT{f->left + 1, f->top + 1, f->right - 1, f->bottom - 1};
}

void PaintHorizontalFader(SctrlFader* f) {
    const bool away = AwayFromDefault(f);
    // A source in slot 2 as wide as the fader marks that picture as a bar to be revealed, not as a
    // thumb to be moved.
    const bool fillBar = f->sources[2].right - f->sources[2].left == f->width && f->colours[1] == kNoColour;
    const bool bitmapThumb = f->colours[1] == kNoColour && f->bitmaps[1] != nullptr;
    if (LayerOn(f, SCTRL_LAYER_BITMAPS)) {
        if (away || fillBar) {
            // Away from the default, or under a bar, the fader's own face is needed. A resting
            // fader prefers the parent's slot 1 piece, then its own slot 4, then the face.
            SctrlDrawFaderFace(f, 0);
        } else if (SctrlDrawParentPiece(f, 1, 0) == 0) {
            if (f->bitmaps[4] != nullptr) DrawSlot(f, f->bitmaps[4], 4, f->left, f->top);
            else SctrlDrawFaderFace(f, 0);
        }
        if (bitmapThumb) {
            if (fillBar && f->bitmaps[2] != nullptr) {
                RECT bar = f->sources[2];
                // The bar is cut in its source, not scaled: width 100 at value 0.3 shows the first
                // 30 columns. At 0 the rectangle is empty and is skipped.
                bar.right = bar.left + static_cast<LONG>(f->width * f->faderValue);
                if (bar.right > bar.left) NsmDraw(f->bitmaps[2], PaintDc(f), f->left + g_surface.dx, f->top + g_surface.dy, &bar, 0);
            } else {
                NsmBitmap* thumb = !away && f->bitmaps[2] != nullptr ? f->bitmaps[2] : f->bitmaps[1];
                // hThumbOffset1 is taken off the travel: width 100, offset 10 and value 0.5 put
                // the thumb 45 to the right.
                const int x = f->left + static_cast<int>((f->width - f->geometry.hThumbOffset1) * f->faderValue);
                NsmDraw(thumb, PaintDc(f), x + g_surface.dx, f->top + f->geometry.hThumbOffset2 + g_surface.dy, nullptr, 0);
            }
        }
    }
    // A bitmap thumb already shows the value, so the line or colour fill below is for faders
    // without one.
    if (bitmapThumb || !LayerOn(f, SCTRL_LAYER_OVERLAY)) return;
    HDC dc = PaintDc(f);
    // The value runs between the one-pixel borders: width 102 at 0.5 ends at left + 51.
    const int xEnd = f->left + 1 + static_cast<int>((f->width - 2) * f->faderValue);
    if (f->colours[1] == kNoColour) {
        UsePen(f->panel, SctrlPens[away ? 11 : 12]);
        Line(dc, xEnd, f->top + 1, xEnd, f->bottom - 2);
        return;
    }
    COLORREF colour = f->colours[1];
    // At the default colours[4] is preferred. Otherwise a value of 0 to 3 selects colours[1] to
    // colours[4], and an unset entry falls back to colours[1].
    if (!away && f->colours[4] != kNoColour) colour = f->colours[4];
    else if (f->value >= 0 && f->value <= 3 && f->colours[1 + f->value] != kNoColour) colour = f->colours[1 + f->value];
    const RECT inner = HorizontalInner(f);
    Fill(dc, RECT{inner.left, inner.top, xEnd, inner.bottom}, colour);
    // With a fill of at most one pixel the fader would look empty, so this style outlines its top,
    // bottom and left sides in the same colour.
    if ((f->faderStyle & 0x80) != 0 && xEnd <= f->left + 2) {
        OwnPen pen(f->panel, colour, 1);
        Line(dc, inner.left, inner.top, inner.right, inner.top);
        Line(dc, inner.left, inner.bottom - 1, inner.right, inner.bottom - 1);
        Line(dc, inner.left, inner.top, inner.left, inner.bottom);
    }
}

void PaintKnob(SctrlFader* f) {
    if (LayerOn(f, SCTRL_LAYER_BITMAPS)) SctrlDrawFaderFace(f, 0);
    if (!LayerOn(f, SCTRL_LAYER_OVERLAY)) return;
    const bool away = AwayFromDefault(f);
    // The pointer has one colour away from the default and another at it. If that one is not set,
    // scheme pen 11 or 12 takes its place.
    const COLORREF colour = away ? f->colours[1] : f->colours[4];
    HDC dc = PaintDc(f);
    POINT from{}, to{};
    SctrlKnobPointer(f, &from, &to);
    if (colour != kNoColour) {
        OwnPen pen(f->panel, colour, 2);
        Line(dc, from.x, from.y, to.x, to.y);
    } else {
        UsePen(f->panel, SctrlPens[away ? 11 : 12]);
        Line(dc, from.x, from.y, to.x, to.y);
    }
    if (f->secondValue >= 0) {
        const double a = SctrlKnobPointerAngle(f->secondValue) * std::numbers::pi / 180;
        const int cx = f->left + f->geometry.knobCentreX;
        const int cy = f->top + f->geometry.knobCentreY;
        UsePen(f->panel, SctrlPens[13]);
        const int r = f->geometry.knobRadius - 1;
        // Sine is subtracted because screen rows grow downwards while the angle turns
        // counter-clockwise. This second pointer starts at the centre, unlike the main one, which
        // starts at the inner radius.
        Line(dc, cx, cy, cx + static_cast<int>(std::lround(r * std::cos(a))), cy - static_cast<int>(std::lround(r * std::sin(a))));
    }
}

void PaintMeter(SctrlMeter* m) {
    if (!LayerOn(m, SCTRL_LAYER_BITMAPS)) return;
    IMixerKitServices& mixer = MixerKitServices();
    void* meter = nullptr;
    // Style 0x10 leaves out the lookup, so the meter stays null and just the kit's own bars can be
    // drawn.
    if ((m->meterStyle & 0x10) == 0)
        meter = mixer.FindMeter(mixer.PanelProject(m->panel), (m->meterStyle & 0x2) != 0, m->sub1, m->sub2);
    const bool kitBars = (m->meterStyle & 0x8) != 0;
    if ((m->meterStyle & 0x4) == 0 && meter != nullptr) {
        // When the kit draws the bars, the mixer's meter is placed with left -1 and is not drawn
        // here.
        mixer.PlaceMeter(meter, RECT{kitBars ? -1 : m->left, m->top, m->right, m->bottom});
        if (!kitBars) mixer.DrawMeter(meter, m, PaintDc(m));
    }
    // Drawing only the change is valid when the old bars are still on the window and their length
    // is known. A repainted background or a negative last length forces a full draw.
    if (kitBars) SctrlDrawMeterBars(m, PaintDc(m), !BackgroundRepainted(m) && m->lastLevelLength >= 0, 0);
}

// A point mark: a 3 × 3 square with a 5-pixel stroke each way through it.
void Mark(SctrlPanel* p, HDC dc, int x, int y, COLORREF colour) {
    Fill(dc, RECT{x - 1, y - 1, x + 2, y + 2}, colour);
    OwnPen pen(p, colour, 1);
    Line(dc, x - 2, y, x + 3, y);
    Line(dc, x, y - 2, x, y + 3);
}

void PaintXy(SctrlXy* xy) {
    if (LayerOn(xy, SCTRL_LAYER_BITMAPS)) DrawSlot(xy, xy->bitmaps[0], 0, xy->left, xy->top);
    if (!LayerOn(xy, SCTRL_LAYER_OVERLAY)) return;
    // As with the horizontal fader, the inset edges all count from the top-left corner; without
    // them the field is one pixel inside the control.
    const RECT inner = xy->inset.right >= 1 ? RECT{xy->left + xy->inset.left, xy->top + xy->inset.top,
                                                   xy->left + xy->inset.right, xy->top + xy->inset.bottom}
                                            : RECT{xy->left + 1, xy->top + 1, xy->right - 1, xy->bottom - 1};
    SctrlDrawLabel(xy, &inner);
    HDC dc = PaintDc(xy);
    const int w = inner.right - inner.left, h = inner.bottom - inner.top;
    auto mark = [&](double x, double y, COLORREF colour) {
        // The negated test also rejects values that are not numbers, so points outside 0 to 1
        // leave no mark.
        if (!(x >= 0 && x <= 1 && y >= 0 && y <= 1)) return;
        // y grows upwards from the bottom: in a field 100 high, 0.25 lies 25 above the lower edge.
        Mark(xy->panel, dc, inner.left + static_cast<int>(x * w), inner.bottom - static_cast<int>(y * h), colour);
    };
    const COLORREF extra = xy->colours[2] != kNoColour ? xy->colours[2] : xy->pointColour;
    const COLORREF main = xy->colours[1] != kNoColour ? xy->colours[1] : xy->mainColour;
    // The extra points are drawn first so that the main and second points stay visible on top of
    // them.
    for (int i = 0; i < 32; ++i) mark(xy->extraX[i], xy->extraY[i], extra);
    mark(xy->x, xy->y, main);
    mark(xy->secondX, xy->secondY, main);
}

void DrawGroupNumber(SctrlControl* c) {
    char text[16];
    SctrlGroupNumberText(c->group, text, sizeof text);
    if (text[0] == '\0') return;
    SctrlPanel* p = c->panel;
    HDC dc = PaintDc(c);
    const int index = p->fontIndexes[1];
    if (index >= 0 && index < kSctrlFonts) UseFont(p, dc, SctrlFonts[index]);
    SetBkMode(dc, 1);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOut(dc, ZoomX(c->left + 2 + g_surface.dx), ZoomY(c->top + 2 + g_surface.dy), text, static_cast<int>(std::strlen(text)));
}

// Frames of the common overlay (steps a to d).
void PaintFrames(SctrlControl* c) {
    SctrlPanel* p = c->panel;
    if (c->colours[5] != kNoColour) SctrlDrawFrame(c, -1, 0);
    // A switch with a value above 10 is framed as if it had the focus.
    const bool focusFrame = (c->state & SCTRL_STATE_FOCUS) != 0 || (c->type == SCTRL_SWITCH && c->value > 10);
    if (focusFrame) {
        SctrlDrawFrame(c, c->id == 285 ? 16 : 5, 0);
    } else if ((p->panelFlags & 0x20) != 0) {
        // With panel flag 0x20 each control that reaches this gets a full frame: pen 5 for the
        // panel's focus, pen 0 for the others. The selection and group marks below are then left
        // out.
        SctrlDrawFrame(c, p->focus == c ? 5 : 0, 0);
    } else {
        // Marks for a multiple selection: the focus control, the other selected ones, and a group
        // number for those not selected. Bit 4 of groupFlags exchanges the pens 10 and 7 for 9 and
        // 8.
        if ((p->panelFlags & 0x100) != 0 && c->id == 200 && p->selectedCount > 1) {
            const bool inverted = (c->groupFlags & 4) != 0;
            if (p->focus == c) SctrlDrawFrame(c, inverted ? 9 : 10, 0);
            else if ((c->style & SCTRL_STYLE_SELECTED) != 0) SctrlDrawFrame(c, inverted ? 8 : 7, 0);
            else if (c->group >= 65000) DrawGroupNumber(c);
        }
        if (p->hotGroup != 0 && c->group == p->hotGroup) SctrlDrawFrame(c, 5, 0);
        if ((c->style & SCTRL_STYLE_SUNKEN) != 0) SctrlDraw3dFrame(c, 0);
        else if ((c->style & SCTRL_STYLE_FRAME) != 0) SctrlDrawFrame(c, 0, 0);
    }
}

HFONT LabelFont(const SctrlControl* c);

void PaintValueDisplay(SctrlFader* f) {
    SctrlPanel* p = f->panel;
    // The text is formatted before the early return, so valueText is current even when the zoom
    // hides the display.
    SctrlFormatValue(f);
    if (!(NsmZoomY > 0.6) || f->valueDisplay.top < 0) return;
    // Restores the background under the old digits, since text is drawn transparently and would
    // pile up. Style 0x4 skips this step.
    if ((f->faderStyle & 0x4) == 0) SctrlDrawFaderFace(f, 1);
    if (p->focus == f) {
        int pen = 5;
        if ((p->panelFlags & 0x20) == 0 && (p->panelFlags & 0x200) != 0) pen = (f->groupFlags & 4) != 0 ? 9 : 10;
        SctrlDrawFrame(f, pen, 1);
    }
    HDC dc = PaintDc(f);
    UseFont(p, dc, LabelFont(f));
    COLORREF colour = AwayFromDefault(f) ? f->activeTextColour : f->inactiveTextColour;
    // Disabled wins over highlighted, and both win over the fader's own colours. The panel's
    // default fills in for a colour that is not set.
    if ((f->style & SCTRL_STYLE_DISABLED) != 0) colour = p->greyTextColour;
    else if ((f->state & SCTRL_STATE_HIGHLIGHT) != 0) colour = SctrlHighlightTextColour;
    if (colour == kNoColour) colour = p->defaultTextColour;
    SetBkMode(dc, 1);
    SetTextColor(dc, colour);
    const RECT d = DisplayRect(f);
    if (p->zoomMode == 3) {
        // In zoom mode the text starts at the zoomed top-left corner; unzoomed it is centred in
        // the display's rectangle.
        TextOut(dc, ZoomX(d.left), ZoomY(d.top), f->valueText, static_cast<int>(std::strlen(f->valueText)));
    } else {
        RECT r = d;
        DrawText(dc, f->valueText, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
}

// Labels and value displays of the common overlay (steps e and f).
void PaintTexts(SctrlControl* c) {
    if (c->type != SCTRL_XY) {  // XY fields draw their own label
        const RECT r{c->left, c->top, c->right, c->bottom};
        SctrlDrawLabel(c, &r);
    }
    if (HasValueDisplay(c)) PaintValueDisplay(SctrlAsFader(c));
}

}  // namespace

void SctrlCreatePens() {
    // Makes a second call release the earlier pens. It also removes 11 and 12, so
    // SctrlSetSchemePens has to follow this function.
    SctrlDeletePens();
    // COLORREF is 0x00BBGGRR, so pen 5 with 0x0000FF is red.
    const struct { int index; COLORREF colour; int width; } table[] = {
        {0, 0x000000, 1}, {1, 0x141414, 1}, {3, 0xDCDCDC, 1}, {5, 0x0000FF, 1}, {7, 0xC87878, 1},
        {8, 0x7878C8, 1}, {9, 0x5050C8, 1}, {10, 0x505050, 1}, {13, 0x969696, 2}, {14, 0x9696FF, 2},
        {15, 0x96FFFF, 2}, {16, 0x00FF00, 1}};
    for (const auto& e : table) SctrlPens[e.index] = CreatePen(0, e.width, e.colour);
}

void SctrlSetSchemePens(COLORREF pen11, COLORREF pen12) {
    // GDI does not delete a selected pen, so this must not run while a context holds one of the
    // two.
    for (int i : {11, 12})
        if (SctrlPens[i] != nullptr) DeleteObject(SctrlPens[i]);
    SctrlPens[11] = CreatePen(0, 2, pen11);
    SctrlPens[12] = CreatePen(0, 2, pen12);
}

void SctrlDeletePens() {
    for (HPEN& pen : SctrlPens) {
        if (pen != nullptr) DeleteObject(pen);
        pen = nullptr;
    }
}

// Degrees counter-clockwise from the right: 0 gives 240, 0.5 gives 90 (straight up) and 1 gives
// -60, a clockwise sweep of 300.
double SctrlKnobPointerAngle(double value) { return (4 - 5 * value) * 60; }

// The pointer runs from the inner radius to one pixel inside the outer one. With radii 5 and 20
// and value 0.5 it goes from 5 to 19 pixels above the centre. The points are in panel units,
// without zoom or surface offset.
void SctrlKnobPointer(const SctrlFader* f, POINT* from, POINT* to) {
    if (f == nullptr || from == nullptr || to == nullptr) return;
    const double a = SctrlKnobPointerAngle(f->faderValue) * std::numbers::pi / 180;
    const int cx = f->left + f->geometry.knobCentreX;
    const int cy = f->top + f->geometry.knobCentreY;
    const int inner = f->geometry.knobInnerRadius;
    const int outer = f->geometry.knobRadius - 1;
    *from = POINT{cx + static_cast<LONG>(std::lround(inner * std::cos(a))), cy - static_cast<LONG>(std::lround(inner * std::sin(a)))};
    *to = POINT{cx + static_cast<LONG>(std::lround(outer * std::cos(a))), cy - static_cast<LONG>(std::lround(outer * std::sin(a)))};
}

void SctrlGroupNumberText(int32_t group, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    // Groups below 65000 keep this empty text, which DrawGroupNumber takes as nothing to draw.
    out[0] = '\0';
    if (group >= 65000 && group < 70000) std::snprintf(out, size, ".");
    else if (group >= 70000 && group < 76000) std::snprintf(out, size, "%d", group % 1000 + 1);
    else if (group >= 76000) std::snprintf(out, size, "%d", group - 75999);
}

// Decides what a switch shows without drawing it. An own bitmap is returned with its slot in
// ownSlot; a piece of the parent's picture is reported through parentSlot. Both slots stay -1 when
// there is nothing to draw.
NsmBitmap* SctrlSwitchFace(SctrlControl* c, int* parentSlot, int* ownSlot) {
    *parentSlot = -1;
    *ownSlot = -1;
    if (c == nullptr) return nullptr;
    const int32_t v = c->value;
    const bool hot = (c->state & SCTRL_STATE_HOT) != 0;
    auto own = [&](int slot) -> NsmBitmap* {
        if (slot < 0 || slot >= kSctrlSlots || c->bitmaps[slot] == nullptr) return nullptr;
        *ownSlot = slot;
        return c->bitmaps[slot];
    };
    // The fallback for a switch that is on or hot: the parent's slot 1 for value 1 or with
    // parentPicture set, else the switch's own slot 1.
    auto onPicture = [&]() -> NsmBitmap* {
        if (c->parentPicture != 0 || v == 1) {
            *parentSlot = 1;
            return nullptr;
        }
        return own(1);
    };
    if (v == 0 && !hot) {
        // An idle switch without a face of its own needs the parent's normal picture back, or its
        // earlier on or hot look would remain.
        if ((c->style & SCTRL_STYLE_CONTROLS_LAYER) != 0 && !BackgroundRepainted(c) && c->bitmaps[1] == nullptr) *parentSlot = 0;
        return own(1);
    }
    if (v == 0) {
        // Hovering over a switch that is off prefers the parent's slot 8, then the own slot 8,
        // then the look of a switch that is on.
        if (c->parent != nullptr && c->parent->bitmaps[8] != nullptr) {
            *parentSlot = 8;
            return nullptr;
        }
        if (NsmBitmap* b = own(8)) return b;
        return onPicture();
    }
    // Values 1 to 8 use the slots 2 to 9, so value 3 shows slot 4. Other values and empty slots
    // take the fallback.
    if (v >= 1 && v <= 8) {
        if (NsmBitmap* b = own(v + 1)) return b;
    }
    return onPicture();
}

int SctrlDrawParentPiece(SctrlControl* c, int slot, int intoBuffer) {
    if (c == nullptr || c->panel == nullptr) return 0;
    const RECT area{c->left, c->top, c->right, c->bottom};
    // The buffer variant draws at 0, 0 because there the control's corner is the origin.
    if (intoBuffer != 0 && c->panel->bufferDc != nullptr) return ParentPieceAt(c, slot, area, c->panel->bufferDc, 0, 0);
    return ParentPieceAt(c, slot, area, PaintDc(c), c->left + g_surface.dx, c->top + g_surface.dy);
}

// Makes or draws the background for a fader or its value display by drawMode. A returned bitmap is
// the new cache for the caller to store. Null means none was made, either because the mode draws
// directly or because its picture is missing.
NsmBitmap* SctrlDrawCached(SctrlControl* c, int valueDisplay, const RECT* target, NsmBitmap* cache, NsmBitmap* face) {
    if (c == nullptr || c->panel == nullptr || target == nullptr) return nullptr;
    SctrlPanel* p = c->panel;
    HDC dc = PaintDc(c);
    if (dc == nullptr) return nullptr;
    (void)valueDisplay;
    const RECT onSurface{target->left + g_surface.dx, target->top + g_surface.dy, target->right + g_surface.dx,
                         target->bottom + g_surface.dy};
    switch (c->drawMode) {
        // Mode 1 copies what the surface shows now, so the caller must have drawn the face
        // already.
        case 1:
            ++SctrlPaintStats.cacheBuilds;
            return NsmGrabArea(&p->pool, dc, &onSurface, cache);
        case 2: {
            if (p->bitmaps[0] == nullptr) return nullptr;
            // The target becomes a place relative to the panel and then within the panel picture's
            // source rectangle.
            const int sx = target->left - p->left + p->sources[0].left, sy = target->top - p->top + p->sources[0].top;
            const RECT part{sx, sy, sx + (target->right - target->left), sy + (target->bottom - target->top)};
            ++SctrlPaintStats.cacheBuilds;
            return NsmComposeBitmap(&p->pool, dc, &part, cache, p->bitmaps[0], face);
        }
        case 3: {
            POINT o{};
            NsmBitmap* picture = ParentPicture(c, 0, &o);
            if (picture == nullptr) return nullptr;
            const int sx = o.x + (target->left - c->left), sy = o.y + (target->top - c->top);
            const RECT part{sx, sy, sx + (target->right - target->left), sy + (target->bottom - target->top)};
            ++SctrlPaintStats.cacheBuilds;
            return NsmComposeBitmap(&p->pool, dc, &part, cache, picture, face);
        }
        // Modes 4 and 5 put the background straight on the surface and keep no cache.
        case 4: ParentPieceAt(c, 0, *target, dc, onSurface.left, onSurface.top); return nullptr;
        case 5: TiledBackgroundAt(c, *target); return nullptr;
        default: return nullptr;
    }
}

void SctrlDrawFaderFace(SctrlControl* c, int valueDisplay) {
    SctrlFader* f = SctrlAsFader(c);
    if (f == nullptr || f->panel == nullptr) return;
    int faceSlot = 0;
    NsmBitmap* face = FaceOf(f, &faceSlot);
    RECT target{f->left, f->top, f->right, f->bottom};
    // There are two caches: slot 9 holds the face with its background, valueBackground just the
    // piece under the value text.
    NsmBitmap** cache = &f->bitmaps[9];
    if (valueDisplay != 0) {
        target = DisplayRect(f);
        cache = &f->valueBackground;
        face = nullptr;
    } else if (f->drawMode == 0 || f->drawMode == 5) {
        DrawFace(f);
        return;
    }
    const bool repainted = BackgroundRepainted(f);
    if (f->drawMode == 4) {
        // Mode 4 relies on the parent's picture, which is already in place after a background
        // repaint.
        if (!repainted) SctrlDrawCached(f, valueDisplay, &target, nullptr, nullptr);
        return;
    }
    const bool moved = (f->state & SCTRL_STATE_MOVED) != 0;
    // A moved fader lies over another part of the background, so its cache has to be built again.
    if (*cache == nullptr || moved) {
        // The face must be on the surface before mode 1 grabs it. For the same reason the new
        // cache is not drawn again below.
        if (f->drawMode == 1 && valueDisplay == 0) DrawFace(f);
        // A null result leaves the old cache pointer in place.
        if (NsmBitmap* made = SctrlDrawCached(f, valueDisplay, &target, *cache, face)) *cache = made;
        if (f->drawMode != 1) {
            if (*cache != nullptr) NsmDraw(*cache, PaintDc(f), target.left + g_surface.dx, target.top + g_surface.dy, nullptr, 0);
            else if (valueDisplay == 0) DrawFace(f);
        }
        // The face is painted before the value display, and both caches depend on this flag. A
        // fader with a display therefore keeps it until the display's call, or valueBackground
        // would stay that of the old place.
        if (valueDisplay != 0 || (f->faderStyle & SCTRL_FADER_VALUE_DISPLAY) == 0) f->state &= ~SCTRL_STATE_MOVED;
        return;
    }
    if (!repainted) {
        NsmDraw(*cache, PaintDc(f), target.left + g_surface.dx, target.top + g_surface.dy, nullptr, 0);
    } else if (valueDisplay == 0) {
        // The repainted background lies under the face already: the face alone goes on it.
        DrawFace(f);
    }
}

// Draws the level and peak from a lit and an unlit picture. With incremental set, a vertical meter
// draws just the rows between the last and the new level; a horizontal one is drawn whole. With
// flat set, vertical lit rows are filled with one colour and the horizontal lit part is left out.
void SctrlDrawMeterBars(SctrlMeter* m, HDC dc, int incremental, int flat) {
    if (m == nullptr || dc == nullptr || m->panel == nullptr) return;
    POINT litAt{m->sources[1].left, m->sources[1].top};
    const int unlitSlot = (m->meterStyle & 0x10000) != 0 ? 2 : 0;
    POINT unlitAt{m->sources[unlitSlot].left, m->sources[unlitSlot].top};
    NsmBitmap* lit = m->bitmaps[1];
    NsmBitmap* unlit = m->bitmaps[unlitSlot];
    // A missing picture is replaced by the parent's, and litAt or unlitAt moves to the matching
    // point in it.
    if (lit == nullptr) lit = ParentPicture(m, 0, &litAt);
    if (unlit == nullptr) unlit = ParentPicture(m, 0, &unlitAt);
    const int w = m->width, h = m->height;
    const double level = std::clamp(m->level, 0.0, 1.0), peak = std::clamp(m->peak, 0.0, 1.0);
    // A piece of a picture given in the meter's own coordinates.
    auto piece = [&](NsmBitmap* b, POINT at, int l, int t, int r, int btm) {
        if (b == nullptr || r <= l || btm <= t) return;
        const RECT src{at.x + l, at.y + t, at.x + r, at.y + btm};
        NsmDrawPart(b, dc, m->left + l, m->top + t, &src, 0);
    };
    auto fillPart = [&](int l, int t, int r, int btm) {
        const RECT z{ZoomX(m->left + l), ZoomY(m->top + t), ZoomX(m->left + r), ZoomY(m->top + btm)};
        if (z.right <= z.left || z.bottom <= z.top) return;
        HBRUSH brush = CreateSolidBrush(SctrlMeterFillColour);
        FillRect(dc, &z, brush);
        DeleteObject(brush);
    };
    if ((m->meterStyle & 0x1) != 0) {
        const int g = static_cast<int>(w * level), pk = static_cast<int>(w * peak);
        if (flat == 0) piece(lit, litAt, 0, 0, g, h);
        piece(unlit, unlitAt, g, 0, w, h);
        if (g < pk) {
            // The peak mark is 4 pixels wide and is kept inside the meter: at width 100 a peak of
            // 1 starts at 96, not 100.
            const int at = std::min(pk, w - 4);
            piece(lit, litAt, at, 0, at + 4, h);
        }
        // The next incremental draw starts from these lengths, so they must match what is now on
        // the window.
        m->lastLevelLength = g;
        m->lastPeakPosition = pk;
    } else {
        const int g = static_cast<int>(h * level), pk = static_cast<int>(h * peak);
        const int last = m->lastLevelLength;
        auto litRows = [&](int from, int to) {  // rows counted from the bottom
            if (flat != 0) fillPart(0, h - to, w, h - from);
            else piece(lit, litAt, 0, h - to, w, h - from);
        };
        if (incremental != 0 && last >= 0 && last <= h) {
            // With height 100, a rise from 40 to 60 lights the rows 40 to 60 from the top. A fall
            // from 60 to 40 covers the same rows with the unlit picture.
            if (g > last) litRows(last, g);
            else piece(unlit, unlitAt, 0, h - last, w, h - g);
        } else {
            litRows(0, g);
            piece(unlit, unlitAt, 0, 0, w, h - g);
        }
        if (g < pk) {
            // Turns the peak's height into a top row: height 100 and peak 70 put the mark on rows
            // 30 to 33. A peak of 0 cannot get here, as the level would have to be lower.
            const int top = std::max(0, h - std::min(pk, h));
            piece(lit, litAt, 0, top, w, std::min(h, top + 4));
        }
        m->lastLevelLength = g;
        m->lastPeakPosition = pk;
    }
    if (m->colours[1] != kNoColour) {
        const RECT z{ZoomX(m->left), ZoomY(m->bottom - 4), ZoomX(m->left + 4), ZoomY(m->bottom)};
        HBRUSH brush = CreateSolidBrush(m->colours[1]);
        FillRect(dc, &z, brush);
        DeleteObject(brush);
    }
}

void SctrlDraw3dFrame(SctrlControl* c, int sunken) {
    if (c == nullptr || c->panel == nullptr || PaintDc(c) == nullptr) return;
    const int l = c->left + 1, t = c->top + 1, r = c->right - 2, b = c->bottom - 2;
    // Dark pen 1 on the top and left with light pen 3 opposite looks pressed in; exchanging the
    // two looks raised.
    UsePen(c->panel, SctrlPens[sunken != 0 ? 1 : 3]);
    Line(PaintDc(c), l, b, l, t);
    Line(PaintDc(c), l, t, r + 1, t);
    UsePen(c->panel, SctrlPens[sunken != 0 ? 3 : 1]);
    Line(PaintDc(c), r, t + 1, r, b);
    Line(PaintDc(c), r, b, l, b);
}

// Pen -1 stands for the control's own colours[5] and other values index SctrlPens; out of range
// nothing is drawn. With valueDisplay set, the frame goes round the fader's display instead of the
// control.
void SctrlDrawFrame(SctrlControl* c, int pen, int valueDisplay) {
    if (c == nullptr || c->panel == nullptr || PaintDc(c) == nullptr) return;
    SctrlPanel* p = c->panel;
    RECT r{c->left, c->top, c->right, c->bottom};
    if (valueDisplay != 0) {
        const SctrlFader* f = SctrlAsFader(c);
        if (f == nullptr) return;
        r = RECT{c->left + f->valueDisplay.left, c->top + f->valueDisplay.top,
                 c->left + f->valueDisplay.left + f->valueDisplay.right, c->top + f->valueDisplay.top + f->valueDisplay.bottom};
    }
    HPEN own = nullptr;
    if (pen == -1) {
        if (c->colours[5] == static_cast<COLORREF>(-1)) return;
        own = CreatePen(0, 1, c->colours[5]);
    } else if (pen < 0 || pen >= kSctrlPens) {
        return;
    }
    HDC dc = PaintDc(c);
    // In corner-mark mode pens 5 and 16 and an own colour keep their full frame. For other pens a
    // small mark replaces it, and a value display gets none.
    if ((p->panelFlags & 0x400) != 0 && (p->panelFlags & 0x20) == 0 && pen != 5 && pen != 16 && own == nullptr) {
        if (valueDisplay != 0) return;
        // Corner marks: nested right triangles in the top-left corner.
        UsePen(p, SctrlPens[9]);
        // The limit keeps the diagonals inside a control smaller than the mark size.
        const int n = std::min({SctrlCornerMarkSize, static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)});
        for (int leg = 1; leg <= n; ++leg) Line(dc, r.left, r.top + leg, r.left + leg, r.top);
        return;
    }
    UsePen(p, own != nullptr ? own : SctrlPens[pen]);
    // A control less than 2 high has no room for a rectangle, so its frame is a single line.
    if (r.bottom - r.top < 2) {
        Line(dc, r.left, r.top, r.right, r.top);
    } else {
        Line(dc, r.left, r.top, r.right - 1, r.top);
        Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1);
        Line(dc, r.right - 1, r.bottom - 1, r.left, r.bottom - 1);
        Line(dc, r.left, r.bottom - 1, r.left, r.top);
    }
    if (own != nullptr) {
        SelectObject(dc, GetStockObject(BLACK_PEN));
        p->currentPen = nullptr;
        DeleteObject(own);
    }
}

void SctrlPaint(SctrlControl* c) {
    if (c == nullptr || c->panel == nullptr || (c->state & SCTRL_STATE_VISIBLE) == 0 || PaintDc(c) == nullptr) return;
    NsmAssertUiThread();
    if (c->type == SCTRL_PANEL || c->type == SCTRL_PANEL_EMBEDDED) {
        auto* p = static_cast<SctrlPanel*>(c);
        PaintPanelBackground(p);
        // Painting the background may have changed what the context holds, so the children start
        // with nothing assumed to be selected.
        p->currentPen = nullptr;
        p->currentFont = nullptr;
        PaintChildren(p);
        return;
    }
    HDC dc = PaintDc(c);
    if (!RectOnDc(dc, RECT{c->left, c->top, c->right, c->bottom})) {
        switch (c->type) {
            case SCTRL_PICTURE: case SCTRL_OWNER_DRAWN: case SCTRL_HOSTED_WINDOW:
                // A framed picture at most 1 high can fail the overlap test and still show a frame
                // line, so it is painted anyway.
                if (!(c->height <= 1 && (c->style & SCTRL_STYLE_FRAME) != 0)) return;
                break;
            case SCTRL_VFADER: case SCTRL_HFADER: case SCTRL_KNOB:
                // The value display can lie outside the fader's rectangle, so a visible display is
                // enough to go on.
                if (!HasValueDisplay(c) || !RectOnDc(dc, DisplayRect(SctrlAsFader(c)))) return;
                break;
            case SCTRL_SWITCH: case SCTRL_SCROLLBAR: case SCTRL_METER: case SCTRL_XY: case SCTRL_COLOUR_LABEL:
            case SCTRL_WINDOW_MOVER:
                return;
            // Containers go on even when outside the clip box; their children are tested one by
            // one.
            default: break;
        }
    }
    switch (c->type) {
        case SCTRL_PICTURE: case SCTRL_HOSTED_WINDOW: case SCTRL_WINDOW_MOVER: PaintPicture(c); break;
        case SCTRL_OWNER_DRAWN: {
            auto* od = static_cast<SctrlOwnerDrawn*>(c);
            if (od->draw != nullptr) od->draw(c, dc);
            else PaintPicture(c);
            break;
        }
        case SCTRL_SWITCH:
            PaintSwitch(c);
            if (!LayerOn(c, SCTRL_LAYER_OVERLAY)) return;
            break;
        case SCTRL_VFADER: PaintVerticalFader(SctrlAsFader(c)); break;
        case SCTRL_HFADER: PaintHorizontalFader(SctrlAsFader(c)); break;
        case SCTRL_KNOB: PaintKnob(SctrlAsFader(c)); break;
        case SCTRL_SCROLLBAR: SctrlPaintStripScroller(SctrlAsScrollBar(c)); break;
        case SCTRL_METER: PaintMeter(static_cast<SctrlMeter*>(c)); break;
        case SCTRL_XY: PaintXy(static_cast<SctrlXy*>(c)); break;
        default:
            if (SctrlIsContainerType(c->type)) {
                PaintChildren(c);
                // Containers have no frames or texts of their own here, so they leave after their
                // children.
                return;
            }
            break;
    }
    // Frames come before LeaveBuffer so that they are composed with the fader and reach the window
    // in the same copy.
    if (LayerOn(c, SCTRL_LAYER_OVERLAY)) PaintFrames(c);
    // A buffered fader goes to the window before its label and value
    // display, which lie on the window around it.
    if (c->type == SCTRL_VFADER) LeaveBuffer(SctrlAsFader(c));
    if (LayerOn(c, SCTRL_LAYER_OVERLAY)) PaintTexts(c);
}

void SctrlDeleteBuffer() {
    if (g_bufferDc == nullptr) return;
    // The order matters to GDI: the bitmap must be out of the context before it can be deleted,
    // and the context goes last.
    SelectObject(g_bufferDc, g_bufferOld);
    DeleteObject(g_bufferBitmap);
    DeleteDC(g_bufferDc);
    g_bufferDc = nullptr;
    g_bufferBitmap = nullptr;
    g_bufferW = g_bufferH = 0;
}

namespace {

// The owner's fader buffer in the size the faders asked for.
HDC EnsureBuffer(HDC dc) {
    // The buffer is kept until the wanted size differs from its own, which happens after
    // BufferFits has raised the request.
    if (g_bufferDc != nullptr && g_bufferW == SctrlBufferWidth && g_bufferH == SctrlBufferHeight) return g_bufferDc;
    SctrlDeleteBuffer();
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(dc, SctrlBufferWidth, SctrlBufferHeight) : nullptr;
    if (bitmap == nullptr) {
        if (memory != nullptr) DeleteDC(memory);
        // Without a buffer BufferFits returns false, and vertical faders draw directly to the
        // window.
        return nullptr;
    }
    g_bufferDc = memory;
    g_bufferBitmap = bitmap;
    g_bufferOld = SelectObject(memory, bitmap);
    g_bufferW = SctrlBufferWidth;
    g_bufferH = SctrlBufferHeight;
    return g_bufferDc;
}

}  // namespace

void SctrlPaintPanel(SctrlPanel* panel, HDC dc) {
    if (panel == nullptr || dc == nullptr) return;
    NsmAssertUiThread();
    // The zoom is global, so the earlier values are saved and put back for code that works with
    // another panel.
    const double oldX = NsmZoomX, oldY = NsmZoomY;
    NsmZoomX = NsmZoomY = 1.0;
    if (panel->zoomMode == 3) {
        // A zoom below 0.01, such as one not set, counts as 1, since controls would otherwise
        // shrink to nothing.
        NsmZoomX = panel->zoomX < 0.01 ? 1.0 : panel->zoomX;
        NsmZoomY = panel->zoomY < 0.01 ? 1.0 : panel->zoomY;
    }
    HDC oldDc = panel->paintDc;
    HDC oldBuffer = panel->bufferDc;
    panel->paintDc = dc;
    // A buffer supplied by the owner takes precedence over the painter's own.
    if (panel->bufferDc == nullptr) panel->bufferDc = EnsureBuffer(dc);
    panel->currentPen = nullptr;
    panel->currentFont = nullptr;
    const int oldMode = SetBkMode(dc, 1);
    panel->layerFlags |= SCTRL_LAYER_BITMAPS | SCTRL_LAYER_OVERLAY;
    SctrlPaint(panel);
    SetBkMode(dc, oldMode);
    panel->paintDc = oldDc;
    // The panel must not keep the painter's buffer after the paint, as EnsureBuffer may delete it
    // when the size changes.
    panel->bufferDc = oldBuffer;
    panel->currentPen = nullptr;
    panel->currentFont = nullptr;
    NsmZoomX = oldX;
    NsmZoomY = oldY;
}

namespace {

HFONT MakeFont(const char* face, LONG height, LONG weight) {
    LOGFONT f{};
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfPitchAndFamily = 0x20;  // Swiss
    std::snprintf(f.lfFaceName, sizeof f.lfFaceName, "%s", face);
    return CreateFontIndirect(&f);
}

int FontIndexFor(const SctrlControl* c) {
    const SctrlPanel* p = c->panel;
    // The first matching style wins, and k selects an entry of the panel's index table, not a font
    // directly. Index 3 is not reached here, and an index outside the font table becomes font 0.
    int k = 0;
    if ((c->style & SCTRL_STYLE_FONT2) != 0) k = 1;
    else if ((c->style & SCTRL_STYLE_FONT3) != 0) k = 2;
    else if ((c->style & SCTRL_STYLE_FONT12) != 0) k = 4;
    else if ((c->style & SCTRL_STYLE_FONT14) != 0) k = 5;
    const int index = p->fontIndexes[k];
    return index >= 0 && index < kSctrlFonts ? index : 0;
}

HFONT LabelFont(const SctrlControl* c) { return SctrlFonts[FontIndexFor(c)]; }

}  // namespace

void SctrlUpdateFonts(double zoom) {
    for (int i = 0; i < kSctrlFonts; ++i) {
        const int32_t h = SctrlFontHeights[i];
        if (h == 0) continue;
        if (h > 0 && SctrlFonts[i] != nullptr) continue;  // a fixed font is made once
        // Scaled fonts are made again at each call, so none of them may be selected in a context
        // at this time.
        if (SctrlFonts[i] != nullptr) DeleteObject(SctrlFonts[i]);
        // A height of -12 at zoom 1.5 gives 18.
        const LONG height = h > 0 ? h : static_cast<LONG>(-h * zoom);
        if (i == 2) {
            // The program's default user-interface face is not known to the
            // kit: the small face at 16 stands in, as when it cannot be made.
            SctrlFonts[i] = MakeFont("SMALL FONTS", -16, FW_BOLD);
        } else if (i == 12 || i == 13) {
            SctrlFonts[i] = MakeFont("IMPACT", height, 400);
        } else if (i == 14) {
            SctrlFonts[i] = MakeFont("ARIAL", height, FW_BOLD);
        } else {
            SctrlFonts[i] = MakeFont(height >= 12 ? "ARIAL" : "SMALL FONTS", height, 400);
        }
    }
    // The half rounds to the nearest thousandth instead of cutting off.
    SctrlFontZoomStamp = static_cast<int32_t>(zoom * 1000 + 0.5);
}

void SctrlDeleteFonts() {
    for (HFONT& f : SctrlFonts) {
        if (f != nullptr) DeleteObject(f);
        f = nullptr;
    }
}

void SctrlSetTextColour(HDC dc, SctrlControl* c) {
    if (dc == nullptr || c == nullptr || c->panel == nullptr) return;
    COLORREF colour = c->textColour != static_cast<COLORREF>(-1) ? c->textColour : c->panel->defaultTextColour;
    // Disabled wins over highlighted, and both win over the control's own colour or the panel's
    // default.
    if ((c->style & SCTRL_STYLE_DISABLED) != 0) colour = c->panel->greyTextColour;
    else if ((c->state & SCTRL_STATE_HIGHLIGHT) != 0) colour = SctrlHighlightTextColour;
    SetTextColor(dc, colour);
}

void SctrlDrawLabel(SctrlControl* c, const RECT* rect) {
    if (c == nullptr || rect == nullptr || c->panel == nullptr || c->label[0] == '\0') return;
    SctrlPanel* p = c->panel;
    // Labels go to the paint context itself, not the buffer, which is why SctrlPaint leaves the
    // buffer first.
    HDC dc = p->paintDc;
    if (dc == nullptr) return;
    UseFont(p, dc, LabelFont(c));
    SetBkMode(dc, 1);
    const bool zoomed = p->zoomMode == 3;
    RECT r{ZoomX(rect->left), ZoomY(rect->top), ZoomX(rect->right), ZoomY(rect->bottom)};
    UINT format = DT_SINGLELINE;
    int x = c->left + c->labelX, y = c->top + c->labelY;
    if ((c->style & SCTRL_STYLE_LABEL_RIGHT) != 0) {
        format |= DT_RIGHT | DT_VCENTER;
    } else if ((c->style & SCTRL_STYLE_LABEL_CENTRED) != 0) {
        format |= DT_CENTER | DT_VCENTER;
        // Unzoomed, labelX and labelY move the left and top edges of the box, which shifts the
        // centre by half as much.
        if (!zoomed) r.left = ZoomX(x), r.top = ZoomY(y);
    } else {
        // Format 0 marks a label without alignment, which TextOut places at the label offset
        // instead of within the rectangle.
        format = 0;
    }
    auto draw = [&](int shift) {
        if (format == 0) {
            TextOut(dc, ZoomX(x) + shift, ZoomY(y) + shift, c->label, static_cast<int>(std::strlen(c->label)));
        } else {
            RECT moved{r.left + shift, r.top + shift, r.right + shift, r.bottom + shift};
            DrawText(dc, c->label, -1, &moved, format);
        }
    };
    // The shadow is a white copy one pixel right and down, drawn first so that the text covers it.
    // In zoom mode it is left out at 0.8 and below.
    if ((c->style & SCTRL_STYLE_LABEL_SHADOW) != 0 && (!zoomed || NsmZoomY > 0.8)) {
        SetTextColor(dc, RGB(255, 255, 255));
        draw(1);
    }
    SctrlSetTextColour(dc, c);
    draw(0);
}
