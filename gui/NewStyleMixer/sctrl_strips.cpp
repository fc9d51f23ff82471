/*
 * Scrolls, folds, resizes and paints the strips of a mixer panel. The functions look up the panel,
 * its layout and its sections through MixerKitServices on entry and return early when a needed one
 * is missing. Fold state lives in the panel's panelFlags: SctrlToggleStripSection can write it,
 * while SctrlStripLayout and SctrlDrawStripColumn test it against the layout's section masks. The
 * scroll position is held in firstVisibleStrip, which SctrlStripScroll brings into range and both
 * the scroll bar and the background painting then read. Sizes and positions are kept unzoomed and
 * multiplied by NsmZoomX and NsmZoomY when drawing.
 */
#include "gui/NewStyleMixer/sctrl_strips.h"

#include <algorithm>

#include "gui/NewStyleMixer/mixer_kit_services.h"
#include "gui/NewStyleMixer/sctrl_paint.h"

namespace {

constexpr uint32_t kMoveNoNestedGroups = 0x10;

struct StripContext {
    SctrlPanel* panel = nullptr;
    const SctrlMixerLayout* layout = nullptr;
    SctrlContainer* strips = nullptr;
};

// Stops at a missing panel because the next two lookups need it. On false, out may be partly
// filled, so callers must return without using it.
bool Open(void* project, int which, StripContext& out) {
    IMixerKitServices& mixer = MixerKitServices();
    out.panel = mixer.MixerPanel(project, which);
    if (out.panel == nullptr) return false;
    out.layout = mixer.MixerLayout(out.panel);
    out.strips = mixer.MixerSection(out.panel, 701);
    return out.layout != nullptr && out.strips != nullptr;
}

// A section counts as folded when all bits of its mask are set: mask 0x6 with panelFlags 0x2 is
// still open. A zero mask would match any flags, so it is ruled out and such a section can't be
// folded.
bool Folded(const StripContext& s, int32_t section) {
    if (section < 0 || section >= 16) return false;
    const uint32_t mask = s.layout->sectionMasks[section];
    return mask != 0 && (s.panel->panelFlags & mask) == mask;
}

int32_t Height(const SctrlMixerLayout& l, int32_t section) { return section >= 0 && section < 16 ? l.sectionHeights[section] : 0; }

// The zero offsets make this a pure visibility change, passed through SctrlMove so that it can be
// limited to one section.
void ShowSection(SctrlControl* root, int32_t section, bool show) { SctrlMove(root, 0, 0, show ? 1 : 0, section); }

void ShowById(SctrlControl* root, int32_t id, int32_t sub1, bool show) {
    SctrlControl* c = SctrlFindById(root, id, sub1, -1);
    if (c == nullptr) return;
    if (show) c->state |= SCTRL_STATE_VISIBLE;
    else c->state &= ~SCTRL_STATE_VISIBLE;
}

}  // namespace

// Brings the first visible strip into range, then walks the tracks once to decide which groups
// show and how far they move. dx and dy are the offsets of one strip column, not a scroll
// distance; the new position must already be in firstVisibleStrip.
void SctrlStripScroll(void* project, int32_t dx, int32_t dy) {
    StripContext s;
    if (!Open(project, -1, s)) return;
    SctrlPanel* p = s.panel;
    const bool single = (s.layout->flags & 0x1) != 0;
    int32_t first = p->firstVisibleStrip;
    // Unless flag 0x1 is set, strips go in pairs, so the first one must be even. With 9 strips and
    // 4 visible the limit 5 becomes 6, and a first strip of 5 drops to 4. The clamp to zero
    // follows the clamp to the limit because the limit is negative when more strips fit than
    // exist.
    int32_t limit = p->stripsTotal - p->stripsVisible;
    if (!single && (limit & 1) != 0) ++limit;
    if (first > limit) first = limit;
    if (first < 0) first = 0;
    if (!single && (first & 1) != 0) --first;
    p->firstVisibleStrip = first;
    if (s.strips->type != SCTRL_STRIP_AREA) return;

    const std::vector<SctrlTrack> tracks = MixerKitServices().ProjectTracks(project);
    // Special tracks (flag 0x4) are counted beforehand, since they may stand anywhere in the list
    // and their places must be held back from the ordinary ones.
    int32_t special = 0;
    for (const SctrlTrack& t : tracks) special += (t.flags & 0x4) != 0 ? 1 : 0;
    int32_t gx = 0, gy = 0;
    int32_t skipped = 0, shown = 0, position = 0, shownCount = 0;
    for (const SctrlTrack& t : tracks) {
        SctrlContainer* g = t.group;
        if (g == nullptr) continue;
        const bool isSpecial = (t.flags & 0x4) != 0;
        if (single && ((t.flags & 0x800) != 0 || (g->state & SCTRL_STATE_ACTIVE) == 0)) {
            // These tracks are hidden but still take the running offset, which keeps them in line
            // with their neighbours. They use up no place and don't change the pairing.
            SctrlMove(g, gx, gy, 0 | kMoveNoNestedGroups, 0);
            continue;
        }
        bool show = false;
        // With first at 2, four visible and one special track, ordinary tracks 0 and 1 are
        // skipped, 2 to 4 are shown and later ones hidden. The special track shows wherever the
        // scroll stands.
        if (!isSpecial && skipped < first) {
            ++skipped;
        } else if (shown < p->stripsVisible - special || isSpecial) {
            show = true;
            if (!isSpecial) ++shown;
        }
        if ((s.layout->flags & 0x4000) != 0 && dx != 0) {
            if (show) {
                ++shownCount;
                const int32_t n = shownCount, half = p->stripsVisible / 2;
                // Both halves of the visible strips start again at the left edge. With 8 visible
                // and dx 50, strips 1 to 4 go to 0, 50, 100 and 150, and strips 5 to 8 go to the
                // same four offsets.
                const int32_t place = n - 1 < half ? (n - 1) * dx : n - 1 < p->stripsVisible ? dx * (n - half - 1) : dx * half;
                const int32_t now = g->left - s.strips->left;
                if (now != place) {
                    // The group goes back to the left edge of the strip area before its layout is
                    // reloaded, and then out to its place. A group already in place skips the
                    // reload.
                    SctrlMove(g, -now, 0, 1 | kMoveNoNestedGroups, 0);
                    MixerKitServices().ReloadStripLayout(project, g);
                    SctrlMove(g, place, 0, 1 | kMoveNoNestedGroups, 0);
                } else {
                    SctrlMove(g, 0, 0, 1 | kMoveNoNestedGroups, 0);
                }
            } else {
                SctrlMove(g, 0, 0, 0, 0);
            }
        } else if ((s.layout->flags & 0x4000) == 0) {
            // Read before SctrlMove changes it, because the offset depends on which strips appear
            // or vanish. If the first strip hides and one further on appears, with dx 50, gx is
            // -50 from the first strip on and returns to 0 at the new one.
            const bool wasVisible = (g->state & SCTRL_STATE_VISIBLE) != 0;
            // In pair mode two strips share a column, so the even one alone changes the offset;
            // counting both would shift by two columns.
            const bool counts = single || (position & 1) == 0;
            if (show && !wasVisible && counts) gx += dx, gy += dy;
            if (!show && wasVisible && counts) gx -= dx, gy -= dy;
            // The flag keeps the call out of nested groups; the show value is what remains (0 or 1).
            SctrlMove(g, gx, gy, (show ? 1 : 0) | kMoveNoNestedGroups, 0);
        }
        ++position;
    }
}

// Applies the stored fold flags, project mode and surround state to the visibility of sections and
// controls. Returns 1 when applied, and 0 for another value of which or when the panel, layout or
// strip area is missing.
int SctrlStripLayout(void* project, int which) {
    if (which != -1 && which != 1) return 0;
    StripContext s;
    if (!Open(project, which, s)) return 0;
    IMixerKitServices& mixer = MixerKitServices();
    SctrlPanel* p = s.panel;
    // In layouts without flag 0x100000, section 700 hides when there are no strips, except in
    // project mode 1, where it stays and loses just control 652.
    if ((s.layout->flags & 0x100000) == 0) {
        if (SctrlContainer* left = mixer.MixerSection(p, 700)) {
            const bool strips = p->stripsVisible > 0 && p->stripsTotal > 0;
            const bool keep = mixer.ProjectMode(project) == 1;
            SctrlMove(left, 0, 0, strips || keep ? 1 : 0, 0);
            if (!strips && keep) ShowById(p, 652, -1, false);
        }
    }
    // Folded sections are hidden here, but open ones aren't shown again; that is done by
    // SctrlToggleStripSection when it unfolds one.
    for (int32_t section : s.layout->order)
        if (Folded(s, section)) ShowSection(p, section, false);
    const bool six = Height(*s.layout, 6) != 0, nine = Height(*s.layout, 9) != 0;
    // The same rule by which SctrlToggleStripSection makes section 6 follow another, here worked
    // out from the stored flags. Change the two together.
    if ((Folded(s, 2) && !six && !nine) || (Folded(s, 9) && !six && nine)) ShowSection(p, 6, false);
    // With section 1 folded and 2 open, sections 10, 11 and 12 show and 13 hides. Folding both
    // hides all four.
    const bool one = Folded(s, 1), two = Folded(s, 2);
    ShowSection(p, 10, !(one && two));
    ShowSection(p, 11, !(one && two));
    ShowSection(p, 12, !two);
    ShowSection(p, 13, !one && !two);
    const bool surround = mixer.IsSurroundActive(project);
    for (const SctrlTrack& t : mixer.ProjectTracks(project)) {
        SctrlContainer* g = t.group;
        if (g == nullptr) continue;
        // Sections 4 and 5 stand in for each other: surround picks which one may show, and that
        // one still obeys its own fold flag.
        ShowSection(g, 4, !surround && !Folded(s, 4));
        ShowSection(g, 5, surround && !Folded(s, 5));
        const bool special = (t.flags & 0x4) != 0;
        if (special) ShowById(g, 285, -1, false), ShowById(g, 305, -1, false);
        ShowById(g, 225, -1, false);
        // Control 277 is left as it is unless it has a positive top; then it shows for special
        // tracks, the opposite of control 304.
        if (SctrlControl* c277 = SctrlFindById(g, 277, -1, -1); c277 != nullptr && c277->top > 0) ShowById(g, 277, -1, special);
        ShowById(g, 304, -1, !special);
    }
    ShowById(p, 319, 0xFFFF, !surround);
    if (mixer.ProjectMode(project) != 1)
        for (int32_t id : {411, 421, 414, 415}) ShowById(p, id, -1, false);
    return 1;
}

// The layout pass comes second so that what it hides inside the groups is applied after the scroll
// pass has set the groups' own visibility.
void SctrlStripRelayout(void* project, int32_t dx, int32_t dy) {
    SctrlStripScroll(project, dx, dy);
    SctrlStripLayout(project, -1);
}

// Folds (flag 0x1) or unfolds one section and shifts what follows it in the layout order. Returns
// the height change: folding a section 30 high gives -30. The current fold state isn't consulted,
// so a call must stand for a real change. A section absent from the order moves nothing in the
// loop and gives 0.
int32_t SctrlToggleStripSection(SctrlControl* container, int32_t section, uint32_t flags) {
    if (container == nullptr || container->panel == nullptr) return 0;
    SctrlPanel* p = container->panel;
    const SctrlMixerLayout* layout = MixerKitServices().MixerLayout(p);
    if (layout == nullptr) return 0;
    const bool fold = (flags & 0x1) != 0;
    // Without flag 0x2 the controls move but panelFlags stays as it was, so later layout and
    // painting still see the old fold state.
    if ((flags & 0x2) != 0 && section >= 0 && section < 16) {
        if (fold) p->panelFlags |= layout->sectionMasks[section];
        else p->panelFlags &= ~layout->sectionMasks[section];
    }
    // Section 6 follows section 2 (6 and 9 empty) or section 9 (6 empty, 9 not).
    const bool sixEmpty = Height(*layout, 6) == 0;
    const int32_t sixFollows = !sixEmpty ? -1 : Height(*layout, 9) == 0 ? 2 : 9;
    int32_t s = 0;
    bool hasThree = false;
    for (int32_t n : layout->order) {
        int32_t show = -1;
        if (n == 3) hasThree = true;
        if (n == section) {
            // The sum is updated before the move below, so the toggled section shifts along with
            // those after it, while earlier ones stay put.
            s += fold ? -Height(*layout, n) : Height(*layout, n);
            show = fold ? 0 : 1;
        } else if (n == 6 && sixFollows == section) {
            // Section 6 has no height in this case, so it changes visibility without adding to the
            // sum.
            show = fold ? 0 : 1;
        }
        // A show value of -1 leaves visibility alone; sections with neither a shift nor a
        // visibility change are skipped.
        if (s != 0 || show != -1) SctrlMove(container, 0, s, show, n);
    }
    // When the order has no section 3, sections 4 and 5 take the full shift here. This must follow
    // the loop, once the sum is final.
    if (!hasThree) {
        SctrlMove(container, 0, s, -1, 4);
        SctrlMove(container, 0, s, -1, 5);
        SctrlMove(container, 0, 0, 1, 3);
    }
    return s;
}

namespace {

// Zooms the edges instead of the width, so rectangles sharing an edge also share its pixel. At
// zoom 0.5, edges 3 and 5 become 1 and 2. Rectangles that shrink to nothing return before a brush
// is made.
void FillZoomed(HDC dc, int l, int t, int r, int b, COLORREF colour) {
    const RECT z{static_cast<LONG>(l * NsmZoomX), static_cast<LONG>(t * NsmZoomY), static_cast<LONG>(r * NsmZoomX),
                 static_cast<LONG>(b * NsmZoomY)};
    if (z.right <= z.left || z.bottom <= z.top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &z, brush);
    DeleteObject(brush);
}

// Uses the pen already selected in the context. LineTo leaves out the end point.
void LineZoomed(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, static_cast<int>(x0 * NsmZoomX), static_cast<int>(y0 * NsmZoomY), nullptr);
    LineTo(dc, static_cast<int>(x1 * NsmZoomX), static_cast<int>(y1 * NsmZoomY));
}

}  // namespace

// Works out the thumb from the strip counts and paints it in one of three ways: caps with a tiled
// middle, a stretched picture, or plain colours. Without a layout it assumes single strips.
void SctrlPaintStripScroller(SctrlScrollBar* bar) {
    if (bar == nullptr || bar->panel == nullptr || bar->panel->paintDc == nullptr) return;
    SctrlPanel* p = bar->panel;
    if ((p->layerFlags & SCTRL_LAYER_BITMAPS) == 0) return;
    HDC dc = p->paintDc;
    const SctrlMixerLayout* layout = MixerKitServices().MixerLayout(p);
    const uint32_t flags = layout != nullptr ? layout->flags : 0x1;
    const bool threePiece = (flags & 0x40000) != 0;
    int64_t total = p->stripsTotal, visible = p->stripsVisible, first = p->firstVisibleStrip;
    const int w = bar->width;
    // If there is nothing to scroll, the thumb keeps the full width set above.
    const bool scrolls = total > 0 && (total > visible || threePiece);
    int start = 0, end = w;
    if (scrolls) {
        // In pair mode the bar counts columns, rounding up so that an odd last strip still gets
        // one.
        if ((flags & 0x1) == 0) total = (total + 1) / 2, visible = (visible + 1) / 2, first = (first + 1) / 2;
        // Leaves 6 units free on the left and 5 on the right. With width 211, 20 strips, 8 visible
        // and first 4, the thumb runs from 46 to 126. The 64-bit counts keep the products from
        // overflowing.
        start = static_cast<int>((w - 11) * first / total + 6);
        end = start + static_cast<int>((w - 11) * std::min(visible, total) / total);
    }
    NsmBitmap* track = bar->bitmaps[0];
    NsmBitmap* thumb = bar->bitmaps[1];
    const int x = bar->left, y = bar->top;
    if (thumb != nullptr && bar->bitmaps[2] != nullptr && bar->bitmaps[3] != nullptr && threePiece) {
        if (scrolls) {
            // The three-piece thumb has no end margins, so its extent is worked out again over the
            // full width.
            start = static_cast<int>(w * first / total);
            end = start + static_cast<int>(w * std::min(visible, total) / total);
        }
        // Caps and a tiled middle over a tiled track, unzoomed tiles at zoomed places.
        const int zx = static_cast<int>(x * NsmZoomX), zy = static_cast<int>(y * NsmZoomY);
        auto at = [&](int units) { return static_cast<int>((x + units) * NsmZoomX); };
        if (track != nullptr) NsmTile(track, dc, zx, at(w), zy, nullptr);
        NsmBitmap* leftCap = bar->bitmaps[2];
        NsmBitmap* rightCap = bar->bitmaps[3];
        // A thumb narrower than both caps together is drawn as middle tiles alone, since the caps
        // would overlap.
        const bool capsFit = leftCap->width + rightCap->width <= end - start;
        const int middleFrom = capsFit ? start + leftCap->width : start;
        const int middleTo = capsFit ? end - rightCap->width : end;
        NsmTile(thumb, dc, at(middleFrom), at(middleTo), zy, nullptr);
        if (capsFit) {
            NsmDraw(leftCap, dc, x + start, y, nullptr, 0);
            NsmDraw(rightCap, dc, x + end - rightCap->width, y, nullptr, 0);
        }
    } else if (thumb != nullptr) {
        if (track != nullptr) NsmStretchColumns(track, dc, x, y, 0, w, 0, track->width);
        const int tw = thumb->width;
        // The last three picture columns are kept apart so that stretching doesn't smear the right
        // edge. A picture 20 wide has columns 0 to 16 stretched and 17 to 19 placed at the end.
        // Small zooms and tiny thumbs stretch it whole.
        if (tw > 3 && NsmZoomX > 0.9 && end - start > 3) {
            NsmStretchColumns(thumb, dc, x + start, y, start, end - 3, 0, tw - 3);
            NsmStretchColumns(thumb, dc, x + end - 3, y, end - 3, end, tw - 3, tw);
        } else {
            NsmStretchColumns(thumb, dc, x + start, y, start, end, 0, tw);
        }
    } else {
        FillZoomed(dc, x, y, bar->right, bar->bottom, bar->trackColour);
        const int l = x + start + 1, t = y + 1, r = x + end - 1, b = bar->bottom - 1;
        FillZoomed(dc, l, t, r, b, bar->thumbColour);
        if (NsmZoomY > 0.4 && (bar->style & 0x1) == 0 && r - l > 1 && b - t > 1) {
            SelectObject(dc, SctrlPens[3]);
            LineZoomed(dc, l, b - 1, l, t);
            LineZoomed(dc, l, t, r, t);
            SelectObject(dc, SctrlPens[1]);
            LineZoomed(dc, r - 1, t, r - 1, b - 1);
            LineZoomed(dc, r - 1, b - 1, l, b - 1);
            // The second pen stays selected in the context, so the panel's record has to match it.
            p->currentPen = SctrlPens[1];
        }
    }
    // Stored in unzoomed panel coordinates, after the three-piece branch may have replaced the
    // extent.
    bar->thumbStart = x + start;
    bar->thumbEnd = x + end;
}

namespace {

SctrlControl* Section(SctrlPanel* p, int32_t id) {
    if (SctrlContainer* c = MixerKitServices().MixerSection(p, id)) return c;
    return nullptr;
}

// Changes edges and sizes together so they stay in agreement; left and top don't move. Null is
// accepted, so lookup results can be passed straight in.
void Grow(SctrlControl* c, int32_t dw, int32_t dh) {
    if (c == nullptr) return;
    c->right += dw, c->width += dw;
    c->bottom += dh, c->height += dh;
    c->state |= SCTRL_STATE_MOVED;
}

// An active value of -1 means leave the state as it is.
void SetActive(SctrlControl* c, int active) {
    if (c == nullptr || active == -1) return;
    if (active != 0) c->state |= SCTRL_STATE_ACTIVE;
    else c->state &= ~SCTRL_STATE_ACTIVE;
}

SctrlPanel* ProjectPanel(void* project) { return MixerKitServices().MixerPanel(project, -1); }

}  // namespace

// Control 502 widens by dx and moves down by dy, while 504 (last lookup argument 0) moves by both.
// The other controls follow dy alone, and the pair looked up with 1 is also shown.
void SctrlMoveMaster(void* project, int32_t dx, int32_t dy, int active) {
    SctrlPanel* p = ProjectPanel(project);
    if (p == nullptr) return;
    if (SctrlControl* c = SctrlFindById(p, 502, -1, -1)) {
        Grow(c, dx, 0);
        SetActive(c, active);
        SctrlMove(c, 0, dy, active == -1 ? -1 : (active != 0 ? 1 : 0), 0);
    }
    SctrlMove(SctrlFindById(p, 504, -1, 0), dx, dy, -1, 0);
    SctrlMove(SctrlFindById(p, 503, -1, 0), 0, dy, -1, 0);
    SctrlMove(SctrlFindById(p, 504, -1, 1), 0, dy, 1, 0);
    SctrlMove(SctrlFindById(p, 503, -1, 1), 0, dy, 1, 0);
}

SctrlControl* SctrlGrowStripArea(void* project, int32_t dw, int32_t dh) {
    SctrlPanel* p = ProjectPanel(project);
    if (p == nullptr) return nullptr;
    SctrlControl* strips = Section(p, 701);
    if (strips == nullptr) return nullptr;
    Grow(strips, dw, dh);
    // The strip groups span the area's height, so they grow with it; a change of width stays with
    // the area.
    if (dh != 0 && strips->type == SCTRL_STRIP_AREA)
        for (const SctrlTrack& t : MixerKitServices().ProjectTracks(project)) Grow(t.group, 0, dh);
    return strips;
}

void SctrlShiftById(void* project, int32_t id, int32_t dx, int32_t dh, int active) {
    SctrlPanel* p = ProjectPanel(project);
    if (p == nullptr) return;
    SctrlControl* c = SctrlFindById(p, id, -1, -1);
    if (c == nullptr) return;
    SctrlMove(c, dx, 0, -1, 0);
    SetActive(c, active);
    Grow(c, 0, dh);
}

// Applies one height change to the strip area, its neighbours and the content height, so they
// remain in step. A negative dh shrinks them.
void SctrlGrowSections(void* project, int32_t dh) {
    SctrlPanel* p = ProjectPanel(project);
    if (p == nullptr) return;
    SctrlGrowStripArea(project, 0, dh);
    for (int32_t id : {702, 705, 703}) Grow(Section(p, id), 0, dh);
    p->contentHeight += dh;
}

void SctrlShiftSections(void* project, int32_t dx) {
    SctrlPanel* p = ProjectPanel(project);
    if (p == nullptr) return;
    for (int32_t id : {702, 703}) SctrlMove(Section(p, id), dx, 0, -1, 0);
    p->contentWidth += dx;
}

// Toggles the section on the panel itself and passes the signed height change on. Values of which
// other than -1 and 1 adjust the content height alone.
int32_t SctrlToggleStripSectionOf(void* project, int32_t section, uint32_t flags, int which) {
    SctrlPanel* p = MixerKitServices().MixerPanel(project, which == 1 ? 1 : -1);
    if (p == nullptr) return 0;
    const int32_t change = SctrlToggleStripSection(p, section, flags);
    if (which == -1 || which == 1) SctrlGrowSections(project, change);
    else p->contentHeight += change;
    return change;
}

// Copies a strip picture in bands, leaving out folded sections so the rest closes up. With
// sections of 20, 30 and 50, the second folded, and a picture 120 high, rows 0 to 19 are drawn
// first, then rows 50 to 119 directly below them.
void SctrlDrawStripColumn(SctrlPanel* p, SctrlControl* c, int32_t xShift, int32_t x, int slot, int32_t extraLeft,
                          int32_t width, int32_t bottomClip) {
    if (p == nullptr || c == nullptr || p->paintDc == nullptr || slot < 0 || slot >= kSctrlSlots) return;
    if ((c->state & SCTRL_STATE_ACTIVE) == 0 || c->bitmaps[slot] == nullptr) return;
    const SctrlMixerLayout* layout = MixerKitServices().MixerLayout(p);
    NsmBitmap* b = c->bitmaps[slot];
    // A source rectangle whose right edge is 0 counts as unset, and the whole bitmap is used.
    RECT src = c->sources[slot].right != 0 ? c->sources[slot] : RECT{0, 0, b->width, b->height};
    // A negative extraLeft starts further into the picture, which is how the right half of a
    // column is drawn. Setting the width afterwards measures it from the moved edge.
    src.left -= extraLeft;
    if (width > 0) src.right = src.left + width;
    if (bottomClip > 0 && src.bottom - src.top > bottomClip) src.bottom = src.top + bottomClip;
    const int32_t dx = (x != -1 ? x : c->left) + xShift;
    int32_t srcRow = src.top, dstRow = c->top, run = 0;
    auto draw = [&](int32_t rows) {
        if (rows <= 0) return;
        const RECT part{src.left, srcRow, src.right, srcRow + rows};
        NsmDrawPart(b, p->paintDc, dx, dstRow, &part, 0);
        srcRow += rows;
        dstRow += rows;
    };
    if (layout != nullptr) {
        for (int32_t n : layout->order) {
            if (n < 0 || n >= 16) continue;
            const int32_t h = layout->sectionHeights[n];
            const uint32_t mask = layout->sectionMasks[n];
            if (mask != 0 && (p->panelFlags & mask) == mask) {
                // The open rows collected so far must be drawn before the skip, because draw moves
                // srcRow to the start of the folded section. dstRow isn't moved by the skip, and
                // that closes the gap.
                draw(run);
                run = 0;
                srcRow += h;  // the folded section is left out of the picture
            } else {
                run += h;
            }
        }
    }
    // Covers the last open run, which was never drawn in the loop, and the picture rows below the
    // listed sections.
    draw(src.bottom - srcRow);
}

namespace {

// Lends the strip area's alternate pictures to a group, or clears them. The bitmap pointers are
// shared, not copied. With a pagedValue of 0 an alternate group keeps its paged state and value.
void SetGroupPictures(SctrlContainer* strips, SctrlContainer* g, bool alternate, int32_t pagedValue) {
    if (g == nullptr) return;
    if (alternate) {
        g->bitmaps[0] = strips->bitmaps[3], g->sources[0] = strips->sources[3];
        g->bitmaps[1] = strips->bitmaps[4], g->sources[1] = strips->sources[4];
        if (pagedValue != 0) g->state |= SCTRL_STATE_PAGED, g->value = pagedValue;
    } else {
        g->bitmaps[0] = g->bitmaps[1] = nullptr;
        g->sources[0] = g->sources[1] = RECT{};
        g->state &= ~SCTRL_STATE_PAGED;
    }
}

// The mask includes the special flag 0x4, so special tracks are always drawn as alternate.
bool Alternate(const SctrlTrack& t) { return (t.flags & 0x6) != 0; }

// The strip headers (control 206 of each shown group) are painted before
// the strip pictures and cut out of the clip, so the background never draws
// over them; the caller's clip comes back when the background is done.
class HeaderCutOuts {
public:
    explicit HeaderCutOuts(HDC dc) : dc_(dc) {}
    // Puts back the saved region, or removes clipping if the caller had none (0). At -1 nothing
    // was cut, so the clip is left alone. SelectClipRgn works on a copy, so the region must still
    // be deleted.
    ~HeaderCutOuts() {
        if (saved_ == nullptr) return;
        if (hadClip_ >= 0) SelectClipRgn(dc_, hadClip_ == 1 ? saved_ : nullptr);
        DeleteObject(saved_);
    }
    HeaderCutOuts(const HeaderCutOuts&) = delete;
    HeaderCutOuts& operator=(const HeaderCutOuts&) = delete;

    void PaintAndCut(SctrlContainer* group) {
        SctrlControl* header = group != nullptr ? SctrlFindById(group, 206, -1, -1) : nullptr;
        if (header == nullptr || (header->state & SCTRL_STATE_VISIBLE) == 0) return;
        // The clip is saved once, before the first cut; saving again later would keep an already
        // cut region.
        if (saved_ == nullptr) {
            saved_ = CreateRectRgn(0, 0, 0, 0);
            hadClip_ = saved_ != nullptr ? GetClipRgn(dc_, saved_) : -1;
        }
        SctrlPaint(header);
        // Without a copy of the caller's clip nothing is cut out, so nothing
        // is left on the caller's context.
        if (hadClip_ < 0) return;
        // Must come after the header is painted, or the cut would block the header itself.
        ExcludeClipRect(dc_, static_cast<int>(header->left * NsmZoomX), static_cast<int>(header->top * NsmZoomY),
                        static_cast<int>(header->right * NsmZoomX), static_cast<int>(header->bottom * NsmZoomY));
    }

private:
    HDC dc_;
    HRGN saved_ = nullptr;
    int hadClip_ = -1;
};

}  // namespace

// Paints from back to front: the left column, the strip columns, the footer, the master section
// and then the panel's own pictures. It also updates the pictures and paged state of the groups it
// passes.
void SctrlPaintStripBackground(SctrlPanel* p) {
    if (p == nullptr || p->paintDc == nullptr) return;
    IMixerKitServices& mixer = MixerKitServices();
    const SctrlMixerLayout* layout = mixer.MixerLayout(p);
    // The cast back is valid because Section returns what MixerSection gave it, which is a
    // SctrlContainer.
    auto* strips = static_cast<SctrlContainer*>(Section(p, 701));
    if (layout == nullptr || strips == nullptr) return;
    void* project = mixer.PanelProject(p);
    const int mode = p->backgroundMode;
    const bool single = (layout->flags & 0x1) != 0;
    // Lives until the function returns, so the footer, master and panel pictures are kept off the
    // headers as well.
    HeaderCutOuts headers(p->paintDc);
    if (mode == 2 && (strips->state & SCTRL_STATE_ACTIVE) != 0 && strips->bitmaps[0] != nullptr)
        NsmDraw(strips->bitmaps[0], p->paintDc, p->left, p->top, strips->sources[0].right != 0 ? &strips->sources[0] : nullptr, 0);
    const int32_t xShift = mode == 4 && (p->panelFlags & 0x1) != 0 ? -layout->leftColumnWidth : 0;
    SctrlDrawStripColumn(p, Section(p, 700), xShift, -1, 0, 0, 0, 0);
    SctrlControl* footer = p->footer;
    const bool footerInactive = footer != nullptr && (footer->state & SCTRL_STATE_ACTIVE) == 0;
    const int32_t columns = single ? p->stripsVisible : p->stripsVisible / 2;
    if ((layout->flags & 0x4000) == 0) {
        // The tracks shown, in place order: the others from the first visible
        // strip, the special ones in the last places.
        const std::vector<SctrlTrack> tracks = mixer.ProjectTracks(project);
        std::vector<SctrlTrack> others, special;
        for (const SctrlTrack& t : tracks) ((t.flags & 0x4) != 0 ? special : others).push_back(t);
        std::vector<SctrlTrack> places;
        // With 8 visible, 2 special tracks and first at 4, ordinary tracks 4 to 9 fill six places
        // and the special ones the last two. This has to agree with the choice made in
        // SctrlStripScroll.
        const int32_t room = std::max<int32_t>(0, p->stripsVisible - static_cast<int32_t>(special.size()));
        for (int32_t i = p->firstVisibleStrip; i < static_cast<int32_t>(others.size()) && static_cast<int32_t>(places.size()) < room; ++i)
            places.push_back(others[static_cast<size_t>(i)]);
        places.insert(places.end(), special.begin(), special.end());
        // Stops the strip pictures at the footer's top edge; 0 means no limit.
        const int32_t clip = footerInactive && (layout->flags & 0x40000) != 0 ? footer->top - strips->top : 0;
        const int32_t perColumn = single ? 1 : 2;
        for (int32_t k = 0; k < columns; ++k) {
            const size_t firstPlace = static_cast<size_t>(k * perColumn);
            if (firstPlace >= places.size()) break;
            const SctrlTrack& a = places[firstPlace];
            headers.PaintAndCut(a.group);
            SetGroupPictures(strips, a.group, Alternate(a), 0);
            const int32_t x = strips->left + k * layout->stripWidth + layout->stripOrigin;
            int slotA = single && Alternate(a) ? 3 : 0;
            if (!single && firstPlace + 1 < places.size()) {
                const SctrlTrack& b = places[firstPlace + 1];
                headers.PaintAndCut(b.group);
                SetGroupPictures(strips, b.group, Alternate(b), 3);
                // A mixed pair takes its halves from different pictures. For a strip width of 101
                // the left half is 50 wide and the right 51, so no column is lost.
                if (Alternate(a) != Alternate(b)) {
                    const int32_t half = layout->stripWidth / 2;
                    SctrlDrawStripColumn(p, strips, 0, x, Alternate(a) ? 3 : 0, 0, half, clip);
                    SctrlDrawStripColumn(p, strips, 0, x + half, Alternate(b) ? 3 : 0, -half, layout->stripWidth - half, clip);
                    continue;
                }
                slotA = Alternate(a) ? 3 : 0;
            }
            SctrlDrawStripColumn(p, strips, 0, x, slotA, 0, 0, clip);
        }
    }
    if (footerInactive && (layout->flags & 0x40000) == 0 && footer->bitmaps[2] != nullptr) {
        NsmBitmap* f = footer->bitmaps[2];
        const int32_t x = strips->left + layout->stripOrigin;
        if (columns == 4 || f->width <= 3) {
            NsmDraw(f, p->paintDc, x, footer->top, nullptr, 0);
        } else {
            // Designed for four strips: stretched, its last three columns kept.
            const int32_t w = columns * layout->stripWidth - 3;
            // With 6 columns of 60, the stretched part covers 357 units and the kept end fills the
            // last 3.
            NsmStretchColumns(f, p->paintDc, x, footer->top, 0, w, 0, f->width - 3);
            const RECT end{f->width - 3, 0, f->width, f->height};
            NsmDrawPart(f, p->paintDc, x + w, footer->top, &end, 0);
        }
    }
    if (SctrlControl* master = Section(p, 702)) {
        master->state &= ~SCTRL_STATE_PAGED;
        // The surround picture in slot 3 wins over slot 2, and slot 0 is the fallback. The paged
        // flag is cleared first so that an earlier choice doesn't linger.
        int slot = 0;
        if (master->bitmaps[2] != nullptr) slot = 2;
        if (master->bitmaps[3] != nullptr && mixer.IsSurroundActive(project)) slot = 3;
        if (slot != 0) master->state |= SCTRL_STATE_PAGED, master->value = slot;
        SctrlDrawStripColumn(p, master, 0, -1, slot, 0, 0, 0);
    }
    if (mode == 4) {
        if (p->bitmaps[1] != nullptr) NsmDraw(p->bitmaps[1], p->paintDc, xShift, 0, nullptr, 0);
        else if (p->bitmaps[0] != nullptr) NsmDraw(p->bitmaps[0], p->paintDc, 0, 0, nullptr, 0);
    }
    if (mode == 2) SctrlFillEmptyStrips(p);
}

void SctrlFillEmptyStrips(SctrlPanel* p) {
    if (p == nullptr || p->type != SCTRL_PANEL_EMBEDDED || p->paintDc == nullptr) return;
    const SctrlMixerLayout* layout = MixerKitServices().MixerLayout(p);
    SctrlControl* strips = Section(p, 701);
    if (layout == nullptr || strips == nullptr) return;
    int32_t i = p->stripsTotal;
    // Captures i by reference, so the drawing position follows the loop below. An absent bitmap
    // draws nothing, but the loop still advances.
    auto draw = [&](int slot) {
        NsmBitmap* b = strips->bitmaps[slot];
        if (b == nullptr) return;
        NsmDraw(b, p->paintDc, strips->left + i * layout->stripWidth + layout->stripOrigin - 1, strips->top + 5,
                strips->sources[slot].right != 0 ? &strips->sources[slot] : nullptr, 0);
    };
    // An odd strip count leaves half a pair empty, which slot 2 fills. With 5 strips and 10
    // visible, slot 2 goes at place 5, then slot 1 at places 6 and 8, each covering two.
    if ((i & 1) != 0 && i < p->stripsVisible) {
        draw(2);
        ++i;
    }
    for (; i < p->stripsVisible; i += 2) draw(1);
}
