#include "gui/NewStyleMixer/sctrl_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "gui/NewStyleMixer/mixer_kit_services.h"
#include "gui/NewStyleMixer/sctrl_values.h"

HPEN SctrlPens[kSctrlPens] = {};
SctrlPaintCounts SctrlPaintStats;
int SctrlCornerMarkSize = 4;
int32_t SctrlFontHeights[kSctrlFonts] = {};
HFONT SctrlFonts[kSctrlFonts] = {};
int32_t SctrlFontZoomStamp = 0;
COLORREF SctrlHighlightTextColour = 0x00FFFF;

namespace {

int ZoomX(int v) { return static_cast<int>(v * NsmZoomX); }
int ZoomY(int v) { return static_cast<int>(v * NsmZoomY); }

HDC PaintDc(SctrlControl* c) { return c->panel != nullptr ? c->panel->paintDc : nullptr; }

bool LayerOn(SctrlControl* c, uint32_t flag) { return c->panel != nullptr && (c->panel->layerFlags & flag) != 0; }

bool BackgroundRepainted(SctrlControl* c) { return LayerOn(c, SCTRL_LAYER_BACKGROUND_REPAINTED); }

// Selects the pen only when the paint context does not hold it already.
void UsePen(SctrlPanel* p, HPEN pen) {
    if (pen == nullptr || p->currentPen == pen) return;
    SelectObject(p->paintDc, pen);
    p->currentPen = pen;
    ++SctrlPaintStats.penSelections;
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, ZoomX(x0), ZoomY(y0), nullptr);
    LineTo(dc, ZoomX(x1), ZoomY(y1));
}

bool Visible(SctrlControl* c) {
    HDC dc = PaintDc(c);
    RECT clip{};
    if (dc == nullptr || GetClipBox(dc, &clip) == 0) return false;
    const RECT r{ZoomX(c->left), ZoomY(c->top), ZoomX(c->right), ZoomY(c->bottom)};
    return std::max(r.left, clip.left) < std::min(r.right, clip.right) &&
           std::max(r.top, clip.top) < std::min(r.bottom, clip.bottom);
}

bool AwayFromDefault(const SctrlFader* f) {
    return (f->style & SCTRL_STYLE_AWAY_FROM_DEFAULT) != 0 || std::fabs(f->faderValue - f->defaultValue) >= f->defaultTolerance;
}

void DrawSlot(SctrlControl* c, NsmBitmap* b, int slot, int x, int y) {
    if (b == nullptr) return;
    const RECT* src = slot >= 0 && c->sources[slot].right != 0 ? &c->sources[slot] : nullptr;
    NsmDraw(b, PaintDc(c), x, y, src, 0);
}

void PaintChildren(SctrlControl* c) {
    auto* container = SctrlAsContainer(c);
    for (SctrlControl* child = SctrlFirstChild(container); child != nullptr; child = SctrlNextSibling(child))
        SctrlPaint(child);
    if (c->type == SCTRL_STRIP_AREA || c->type == SCTRL_STRIP_AREA_UNSEARCHED) {
        for (SctrlContainer* g : MixerKitServices().TrackGroups(c->panel))
            if (g != nullptr) SctrlPaint(g);
    }
}

void PaintPanelBackground(SctrlPanel* p) {
    const bool repaint = (p->layerFlags & SCTRL_LAYER_BACKGROUND_CHANGED) != 0 ||
                         (p->layerFlags & SCTRL_LAYER_CONTROLS_CHANGED) == 0;
    p->layerFlags &= ~(SCTRL_LAYER_BACKGROUND_CHANGED | SCTRL_LAYER_CONTROLS_CHANGED | SCTRL_LAYER_BACKGROUND_REPAINTED);
    if (!repaint || (p->layerFlags & SCTRL_LAYER_BITMAPS) == 0) return;
    NsmBitmap* b = p->bitmaps[0];
    if (p->backgroundMode == 0) {
        DrawSlot(p, b, 0, p->left, p->top);
    } else if (p->backgroundMode == 1 && b != nullptr) {
        int tw = p->sources[0].right - p->sources[0].left;
        int th = p->sources[0].bottom - p->sources[0].top;
        if (p->sources[0].right == 0) tw = b->width, th = b->height;
        if (tw <= 0 || th <= 0) tw = th = 95;
        const bool zoomed = p->zoomMode == 3;
        const int w = zoomed ? ZoomX(p->width) + 10 : p->width;
        const int h = zoomed ? ZoomY(p->height) + 10 : p->height;
        const RECT* src = p->sources[0].right != 0 ? &p->sources[0] : nullptr;
        for (int y = 0; y < h; y += th)
            for (int x = 0; x < w; x += tw) NsmDraw(b, p->paintDc, x, y, src, kNsmUnscaled);
    } else {
        return;  // the strip layouts draw their own background
    }
    p->layerFlags |= SCTRL_LAYER_BACKGROUND_REPAINTED;
    ++SctrlPaintStats.backgroundPaints;
}

void PaintPicture(SctrlControl* c) {
    if (!LayerOn(c, SCTRL_LAYER_BITMAPS)) return;
    if (c->bitmaps[0] != nullptr) DrawSlot(c, c->bitmaps[0], 0, c->left, c->top);
    else if ((c->style & SCTRL_STYLE_CONTROLS_LAYER) != 0 && !BackgroundRepainted(c)) SctrlDrawParentPiece(c, 0, 0);
}

void PaintSwitch(SctrlControl* c) {
    if (LayerOn(c, SCTRL_LAYER_BITMAPS)) {
        int parentSlot = -1;
        int ownSlot = -1;
        NsmBitmap* face = SctrlSwitchFace(c, &parentSlot, &ownSlot);
        if (parentSlot >= 0) SctrlDrawParentPiece(c, parentSlot, 0);
        if (face != nullptr) DrawSlot(c, face, ownSlot, c->left, c->top);
        if (c->colours[1] != static_cast<COLORREF>(-1)) {
            HBRUSH brush = CreateSolidBrush(c->colours[1]);
            const RECT r{ZoomX(c->left), ZoomY(c->top), ZoomX(c->right), ZoomY(c->bottom)};
            FillRect(PaintDc(c), &r, brush);
            DeleteObject(brush);
        }
    }
    if (LayerOn(c, SCTRL_LAYER_OVERLAY) && (SctrlAsSwitch(c)->switchStyle & 0x1) != 0 && c->value != 0)
        SctrlDraw3dFrame(c, 1);
}

NsmBitmap* VerticalThumb(SctrlFader* f, int* slot) {
    auto pick = [&](int wanted) {
        *slot = f->bitmaps[wanted] != nullptr ? wanted : 1;
        return f->bitmaps[*slot];
    };
    if (AwayFromDefault(f)) return pick(f->value != 0 ? 5 : 1);
    return pick(f->value != 0 ? 6 : 2);
}

void PaintVerticalFader(SctrlFader* f) {
    if (!LayerOn(f, SCTRL_LAYER_BITMAPS)) return;
    if (f->drawMode == 4 && !BackgroundRepainted(f)) SctrlDrawParentPiece(f, 0, 0);
    DrawSlot(f, f->bitmaps[0], 0, f->left, f->top);
    int slot = 1;
    NsmBitmap* thumb = VerticalThumb(f, &slot);
    if (thumb != nullptr && (f->style & SCTRL_STYLE_DISABLED) == 0) {
        const int y = f->top + static_cast<int>((f->height - f->geometry.thumbLength) * (1 - f->faderValue));
        DrawSlot(f, thumb, slot, f->left + f->geometry.thumbX, y);
    }
    if (f->secondValue >= 0 && f->geometry.marker != nullptr) {
        const int y = f->top + static_cast<int>((f->height - f->geometry.thumbLength) * (1 - f->secondValue));
        NsmDraw(f->geometry.marker, PaintDc(f), f->left + f->geometry.thumbX, y, nullptr, 0);
    }
}

void PaintKnob(SctrlFader* f) {
    if (LayerOn(f, SCTRL_LAYER_BITMAPS)) {
        if (f->drawMode == 4 && !BackgroundRepainted(f)) SctrlDrawParentPiece(f, 0, 0);
        DrawSlot(f, f->bitmaps[1], 1, f->left, f->top);
    }
    if (!LayerOn(f, SCTRL_LAYER_OVERLAY)) return;
    const bool away = AwayFromDefault(f);
    const COLORREF colour = away ? f->colours[1] : f->colours[4];
    HPEN own = nullptr;
    if (colour != static_cast<COLORREF>(-1)) own = CreatePen(0, 2, colour);
    UsePen(f->panel, own != nullptr ? own : SctrlPens[away ? 11 : 12]);
    POINT from{}, to{};
    SctrlKnobPointer(f, &from, &to);
    Line(PaintDc(f), from.x, from.y, to.x, to.y);
    if (f->secondValue >= 0) {
        const double a = SctrlKnobPointerAngle(f->secondValue) * std::numbers::pi / 180;
        const int cx = f->left + f->geometry.knobCentreX;
        const int cy = f->top + f->geometry.knobCentreY;
        UsePen(f->panel, SctrlPens[13]);
        const int r = f->geometry.knobRadius - 1;
        Line(PaintDc(f), cx, cy, cx + static_cast<int>(std::lround(r * std::cos(a))), cy - static_cast<int>(std::lround(r * std::sin(a))));
    }
    if (own != nullptr) {
        // The context must not keep a pen that is about to go.
        SelectObject(PaintDc(f), GetStockObject(BLACK_PEN));
        f->panel->currentPen = nullptr;
        DeleteObject(own);
    }
}

void PaintOverlay(SctrlControl* c) {
    if (!LayerOn(c, SCTRL_LAYER_OVERLAY)) return;
    SctrlPanel* p = c->panel;
    if (c->colours[5] != static_cast<COLORREF>(-1)) SctrlDrawFrame(c, -1, 0);

    const bool focusFrame = (c->state & SCTRL_STATE_FOCUS) != 0 || (c->type == SCTRL_SWITCH && c->value > 10);
    if (focusFrame) {
        SctrlDrawFrame(c, c->id == 285 ? 16 : 5, 0);
    } else if ((p->panelFlags & 0x20) != 0) {
        SctrlDrawFrame(c, p->focus == c ? 5 : 0, 0);
    } else {
        if ((p->panelFlags & 0x100) != 0 && c->id == 200 && p->selectedCount > 1) {
            const bool inverted = (c->groupFlags & 4) != 0;
            if (p->focus == c) SctrlDrawFrame(c, inverted ? 9 : 10, 0);
            else if ((c->style & SCTRL_STYLE_SELECTED) != 0) SctrlDrawFrame(c, inverted ? 8 : 7, 0);
        }
        if (p->hotGroup != 0 && c->group == p->hotGroup) SctrlDrawFrame(c, 5, 0);
        if ((c->style & SCTRL_STYLE_SUNKEN) != 0) SctrlDraw3dFrame(c, 0);
        else if ((c->style & SCTRL_STYLE_FRAME) != 0) SctrlDrawFrame(c, 0, 0);
    }
    if (c->type != SCTRL_XY) {  // XY fields draw their own label
        const RECT r{c->left, c->top, c->right, c->bottom};
        SctrlDrawLabel(c, &r);
    }
}

}  // namespace

void SctrlCreatePens() {
    SctrlDeletePens();
    const struct { int index; COLORREF colour; int width; } table[] = {
        {0, 0x000000, 1}, {1, 0x141414, 1}, {3, 0xDCDCDC, 1}, {5, 0x0000FF, 1}, {7, 0xC87878, 1},
        {8, 0x7878C8, 1}, {9, 0x5050C8, 1}, {10, 0x505050, 1}, {13, 0x969696, 2}, {14, 0x9696FF, 2},
        {15, 0x96FFFF, 2}, {16, 0x00FF00, 1}};
    for (const auto& e : table) SctrlPens[e.index] = CreatePen(0, e.width, e.colour);
}

void SctrlSetSchemePens(COLORREF pen11, COLORREF pen12) {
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

double SctrlKnobPointerAngle(double value) { return (4 - 5 * value) * 60; }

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
    out[0] = '\0';
    if (group >= 65000 && group < 70000) std::snprintf(out, size, ".");
    else if (group >= 70000 && group < 76000) std::snprintf(out, size, "%d", group % 1000 + 1);
    else if (group >= 76000) std::snprintf(out, size, "%d", group - 75999);
}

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
    auto onPicture = [&]() -> NsmBitmap* {
        if (c->parentPicture != 0 || v == 1) {
            *parentSlot = 1;
            return nullptr;
        }
        return own(1);
    };
    if (v == 0 && !hot) {
        if ((c->style & SCTRL_STYLE_CONTROLS_LAYER) != 0 && !BackgroundRepainted(c) && c->bitmaps[1] == nullptr) *parentSlot = 0;
        return own(1);
    }
    if (v == 0) {
        if (c->parent != nullptr && c->parent->bitmaps[8] != nullptr) {
            *parentSlot = 8;
            return nullptr;
        }
        if (NsmBitmap* b = own(8)) return b;
        return onPicture();
    }
    if (v >= 1 && v <= 8) {
        if (NsmBitmap* b = own(v + 1)) return b;
    }
    return onPicture();
}

int SctrlDrawParentPiece(SctrlControl* c, int slot, int intoBuffer) {
    if (c == nullptr || c->parent == nullptr || slot < 0 || slot >= kSctrlSlots) return 0;
    SctrlControl* holder = c->parent;
    int32_t dx = c->offsetX;
    int32_t dy = c->offsetY;
    int useSlot = slot;
    NsmBitmap* picture = holder->bitmaps[slot];
    if (picture == nullptr && holder->parent != nullptr) {
        SctrlControl* grand = holder->parent;
        if ((holder->state & SCTRL_STATE_PAGED) != 0 && slot == 0 && holder->value >= 0 && holder->value < kSctrlSlots &&
            grand->bitmaps[holder->value] != nullptr)
            useSlot = holder->value;
        dx += holder->offsetX;
        dy += holder->offsetY;
        picture = grand->bitmaps[useSlot];
        holder = grand;
        if (picture == nullptr && grand->type == SCTRL_TRACK_GROUP && grand->parent != nullptr) {
            dx += grand->offsetX;
            dy += grand->offsetY;
            holder = grand->parent;
            picture = holder->bitmaps[useSlot];
        }
    }
    if (picture == nullptr) return 0;
    const RECT& base = holder->sources[useSlot];
    RECT src{base.left + dx, base.top + dy, base.left + dx + c->width, base.top + dy + c->height};
    if (!(src.top > 0 && src.top < picture->height)) return 0;
    HDC dc = intoBuffer != 0 && c->panel->bufferDc != nullptr ? c->panel->bufferDc : PaintDc(c);
    NsmDrawPart(picture, dc, intoBuffer != 0 ? 0 : c->left, intoBuffer != 0 ? 0 : c->top, &src, 0);
    return 1;
}

void SctrlDraw3dFrame(SctrlControl* c, int sunken) {
    if (c == nullptr || c->panel == nullptr || PaintDc(c) == nullptr) return;
    const int l = c->left + 1, t = c->top + 1, r = c->right - 2, b = c->bottom - 2;
    UsePen(c->panel, SctrlPens[sunken != 0 ? 1 : 3]);
    Line(PaintDc(c), l, b, l, t);
    Line(PaintDc(c), l, t, r + 1, t);
    UsePen(c->panel, SctrlPens[sunken != 0 ? 3 : 1]);
    Line(PaintDc(c), r, t + 1, r, b);
    Line(PaintDc(c), r, b, l, b);
}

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
    if ((p->panelFlags & 0x400) != 0 && (p->panelFlags & 0x20) == 0 && pen != 5 && pen != 16 && own == nullptr) {
        if (valueDisplay != 0) return;
        // Corner marks: nested right triangles in the top-left corner.
        UsePen(p, SctrlPens[9]);
        const int n = std::min({SctrlCornerMarkSize, static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)});
        for (int leg = 1; leg <= n; ++leg) Line(dc, r.left, r.top + leg, r.left + leg, r.top);
        return;
    }
    UsePen(p, own != nullptr ? own : SctrlPens[pen]);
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
        p->currentPen = nullptr;
        p->currentFont = nullptr;
        PaintChildren(p);
        return;
    }
    if (!Visible(c)) {
        switch (c->type) {
            case SCTRL_PICTURE: case SCTRL_OWNER_DRAWN: case SCTRL_HOSTED_WINDOW:
                if (!(c->height <= 1 && (c->style & SCTRL_STYLE_FRAME) != 0)) return;
                break;
            case SCTRL_VFADER: case SCTRL_HFADER: case SCTRL_KNOB: return;
            default:
                if (!SctrlIsContainerType(c->type) && c->type != SCTRL_PLAIN) return;
                break;
        }
    }
    switch (c->type) {
        case SCTRL_PICTURE: case SCTRL_HOSTED_WINDOW: case SCTRL_WINDOW_MOVER: PaintPicture(c); break;
        case SCTRL_OWNER_DRAWN: {
            auto* od = static_cast<SctrlOwnerDrawn*>(c);
            if (od->draw != nullptr) od->draw(c, PaintDc(c));
            else PaintPicture(c);
            break;
        }
        case SCTRL_SWITCH:
            PaintSwitch(c);
            if (!LayerOn(c, SCTRL_LAYER_OVERLAY)) return;
            break;
        case SCTRL_VFADER: PaintVerticalFader(SctrlAsFader(c)); break;
        case SCTRL_KNOB: PaintKnob(SctrlAsFader(c)); break;
        default:
            if (SctrlIsContainerType(c->type)) {
                PaintChildren(c);
                return;
            }
            break;
    }
    PaintOverlay(c);
}

void SctrlPaintPanel(SctrlPanel* panel, HDC dc) {
    if (panel == nullptr || dc == nullptr) return;
    NsmAssertUiThread();
    const double oldX = NsmZoomX, oldY = NsmZoomY;
    NsmZoomX = NsmZoomY = 1.0;
    if (panel->zoomMode == 3) {
        NsmZoomX = panel->zoomX < 0.01 ? 1.0 : panel->zoomX;
        NsmZoomY = panel->zoomY < 0.01 ? 1.0 : panel->zoomY;
    }
    HDC oldDc = panel->paintDc;
    panel->paintDc = dc;
    panel->currentPen = nullptr;
    const int oldMode = SetBkMode(dc, 1);
    panel->layerFlags |= SCTRL_LAYER_BITMAPS | SCTRL_LAYER_OVERLAY;
    SctrlPaint(panel);
    SetBkMode(dc, oldMode);
    panel->paintDc = oldDc;
    panel->currentPen = nullptr;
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
    int k = 0;
    if ((c->style & SCTRL_STYLE_FONT2) != 0) k = 1;
    else if ((c->style & SCTRL_STYLE_FONT3) != 0) k = 2;
    else if ((c->style & SCTRL_STYLE_FONT12) != 0) k = 4;
    else if ((c->style & SCTRL_STYLE_FONT14) != 0) k = 5;
    const int index = p->fontIndexes[k];
    return index >= 0 && index < kSctrlFonts ? index : 0;
}

}  // namespace

void SctrlUpdateFonts(double zoom) {
    for (int i = 0; i < kSctrlFonts; ++i) {
        const int32_t h = SctrlFontHeights[i];
        if (h == 0) continue;
        if (h > 0 && SctrlFonts[i] != nullptr) continue;  // a fixed font is made once
        if (SctrlFonts[i] != nullptr) DeleteObject(SctrlFonts[i]);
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
    if ((c->style & SCTRL_STYLE_DISABLED) != 0) colour = c->panel->greyTextColour;
    else if ((c->state & SCTRL_STATE_HIGHLIGHT) != 0) colour = SctrlHighlightTextColour;
    SetTextColor(dc, colour);
}

void SctrlDrawLabel(SctrlControl* c, const RECT* rect) {
    if (c == nullptr || rect == nullptr || c->panel == nullptr || c->label[0] == '\0') return;
    SctrlPanel* p = c->panel;
    HDC dc = p->paintDc;
    if (dc == nullptr) return;
    HFONT font = SctrlFonts[FontIndexFor(c)];
    if (font != nullptr && p->currentFont != font) {
        SelectObject(dc, font);
        p->currentFont = font;
        ++SctrlPaintStats.fontSelections;
    }
    SetBkMode(dc, 1);
    const bool zoomed = p->zoomMode == 3;
    RECT r{ZoomX(rect->left), ZoomY(rect->top), ZoomX(rect->right), ZoomY(rect->bottom)};
    UINT format = DT_SINGLELINE;
    int x = c->left + c->labelX, y = c->top + c->labelY;
    if ((c->style & SCTRL_STYLE_LABEL_RIGHT) != 0) {
        format |= DT_RIGHT | DT_VCENTER;
    } else if ((c->style & SCTRL_STYLE_LABEL_CENTRED) != 0) {
        format |= DT_CENTER | DT_VCENTER;
        if (!zoomed) r.left = ZoomX(x), r.top = ZoomY(y);
    } else {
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
    if ((c->style & SCTRL_STYLE_LABEL_SHADOW) != 0 && (!zoomed || NsmZoomY > 0.8)) {
        SetTextColor(dc, RGB(255, 255, 255));
        draw(1);
    }
    SctrlSetTextColour(dc, c);
    draw(0);
}
