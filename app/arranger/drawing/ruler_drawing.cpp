/*
 * Draws the time ruler and the grid of a view, and answers questions about the current scale.
 * DrawGrid is the centre: it obtains the grid steps, paints the ruler band from back to front
 * (background, range bar, numbered ranges, ticks), then adds the grid lines and labels. The scale
 * queries use the same GetGridSteps and draw mode word. Skin values, colours and pens are read on
 * first use and shared by later drawings. Two service objects carry these functions to the rest of
 * the program, between InstallRulerDrawing and UninstallRulerDrawing.
 */
#include "app/arranger/drawing/ruler_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/arranger/arranger_view_services.h"
#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/arranger_colours.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/drawing_utilities.h"
#include "app/arranger/drawing/time_grid.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/ruler_scale_services.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/skin/main_frame_skin.h"
#include "core/memory/node_list.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/colour_blend.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/records/legacy_skin.h"
#include "model/records/marker_list_entry.h"
#include "model/undo/range_list.h"

namespace {

// The label row: its top this far above the band's bottom, as high.
constexpr int kRulerLabelRise = 15;
// Labels start this far right of their line, which runs up the label row.
constexpr int kRulerLabelGap = 3;
// The range bar's row below the band's top.
constexpr int kRangeBarTop = 2;
// Height before the skin's offset; the range label's box has the same height.
constexpr int kRangeBarHeight = 12;
// Added to the measured text width to get the label's full width.
constexpr int kRangeLabelPadding = 10;
// Extra room the bar must have beyond the label's width before the label is centred in it.
constexpr int kRangeLabelCentreRoom = 18;
constexpr int kRangeLabelGap = 10;
constexpr int kNumberedLabelInset = 8;

// Tick pairs are start and end rows relative to the band's bottom, negative upwards. Since LineTo
// leaves out its end point, -1 to -4 gives a tick of three pixels and -1 to -2 one of a single
// pixel. In rangeOffset the elements shift the bar's left edge, top, right edge and height, in
// that order.
struct RulerSkinValues {
    int32_t smallest[2] = {-1, -2};
    int32_t small[2] = {-1, -4};
    int32_t rangeOffset[4] = {};
    int32_t rangeTextOffset[4] = {};
};

// Only as many values as the skin yields are taken over, so a missing or short entry leaves the
// caller's defaults in place.
void ReadRulerPair(const char* section, const char* key, int32_t out[2]) {
    int32_t v[4] = {};
    const int n = ReadSkinNumbers(section, key, v, 2);
    if (n >= 1) out[0] = v[0];
    if (n >= 2) out[1] = v[1];
}
void ReadRulerFour(const char* section, const char* key, int32_t out[4]) {
    int32_t v[4] = {};
    const int n = ReadSkinNumbers(section, key, v, 4);
    for (int i = 0; i < n; ++i) out[i] = v[i];
}

// Filled once, on the first call; later calls return the same values without reading the skin
// again.
const RulerSkinValues& RulerSkinRead() {
    static const RulerSkinValues skin = [] {
        RulerSkinValues s;
        ReadRulerPair("TIMELINE", "GridYOffsetSmallest", s.smallest);
        ReadRulerPair("TIMELINE", "GridYOffsetSmall", s.small);
        ReadRulerFour("ARRANGER", "RULER_RANGE_OFFSET", s.rangeOffset);
        ReadRulerFour("ARRANGER", "RULER_RANGE_TEXT_OFFSET", s.rangeTextOffset);
        return s;
    }();
    return skin;
}

// The track colours serve the lines across the tracks, the text colours the ruler's labels and
// ticks. The highlight variants mark positions where a bar starts.
struct RulerGridColourSet {
    COLORREF textNormal, textHighlight, trackNormal, trackHighlight;
    HPEN trackNormalPen, trackHighlightPen, textNormalPen, textHighlightPen;
};
const RulerGridColourSet& GridColourSetRead() {
    static const RulerGridColourSet c = [] {
        RulerGridColourSet g{};
        g.textNormal =
            ArrangerSkinColorOr("ARRANGER", "COMMON_COLOR_GRID_TEXT_NORMAL", RGB(0xC0, 0xC0, 0xC0));
        g.textHighlight = ArrangerSkinColorOr("ARRANGER", "COMMON_COLOR_GRID_TEXT_HIGHLIGHT",
                                              RGB(0xC0, 0xC0, 0xC0));
        g.trackNormal = ArrangerSkinColorOr("ARRANGER", "COMMON_COLOR_GRID_TRACK_NORMAL",
                                            RGB(0xC0, 0xC0, 0xC0));
        g.trackHighlight = ArrangerSkinColorOr("ARRANGER", "COMMON_COLOR_GRID_TRACK_HIGHLIGHT",
                                               RGB(0xC0, 0xC0, 0xC0));
        // These pens live as long as the program and are shared by every drawing, so callers
        // select them but must not delete them.
        g.trackNormalPen = CreatePen(PS_SOLID, 1, g.trackNormal);
        g.trackHighlightPen = CreatePen(PS_SOLID, 1, g.trackHighlight);
        g.textNormalPen = CreatePen(PS_SOLID, 1, g.textNormal);
        g.textHighlightPen = CreatePen(PS_SOLID, 1, g.textHighlight);
        return g;
    }();
    return c;
}

// The flag word of the project's draw mode. The mode is checked before it indexes the table, and
// an invalid one gives 0, which means no flags.
uint32_t RulerDrawModeWord(const ProjektInfo* pi) {
    const DrawModeTableWords table = GetDrawModeTable();
    return IsValidDrawMode(table, pi->pi_DrawMode)
               ? table[static_cast<size_t>(pi->pi_DrawMode)].first
               : 0;
}

// Draws from top up to but not including bottom, as LineTo omits its last point. The ends may also
// be given upwards: 29 to 15 paints rows 29 down to 16 in number.
void RulerVerticalLine(HDC dc, HPEN pen, int x, int top, int bottom) {
    if (top == bottom) return;
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x, top, nullptr);
    LineTo(dc, x, bottom);
    SelectObject(dc, old);
}

// A pen of one colour kept between drawings, made again when the colour changes.
struct RulerKeptPen {
    HPEN pen = nullptr;
    COLORREF colour = 0;
    HPEN For(COLORREF c) {
        if (pen == nullptr || c != colour) {
            // The previous handle dies here, so it must not be selected in a context when For is
            // called with another colour. DrawNumberedRanges keeps to this by restoring the old
            // pen after each range.
            if (pen != nullptr) DeleteObject(pen);
            pen = CreatePen(PS_SOLID, 1, c);
            colour = c;
        }
        return pen;
    }
};

// Positions k x step from the first at or after the rectangle's start up
// to its end, at most a few per pixel (a step finer than half a pixel draws nothing).
template <typename Visit>
void ForEachGridStep(const ProjektInfo* pi, int format, const ViewRect& rect, double step,
                     Visit visit) {
    if (!(step > 0.0)) return;
    const double samplesPerPixel =
        static_cast<double>(rect.EndSample - rect.StartSample) / rect.Width;
    // For samples 1000 to 5000 on 400 pixels a pixel holds 10 samples, so any step below 5 is
    // dropped.
    if (step < samplesPerPixel * 0.5) return;
    // A bound on the visits that holds whatever the step: 400 pixels allow 1604.
    const int64_t limit = 4LL * rect.Width + 4;
    // The first multiple at or after the start: with start 1000 and step 1500, k is 1 and the
    // visits come at 1500, 3000 and 4500 for an end at 5000.
    double k = std::ceil(rect.StartSample / step);
    for (int64_t n = 0; n < limit; ++n, k += 1.0) {
        // Multiplied afresh from k, not summed, so that rounding errors of a fractional step do
        // not build up along the ruler.
        const double at = k * step;
        if (at >= rect.EndSample) break;
        visit(GridPosition(pi, format, at));
    }
}

int RulerPixelOf(ProjektInfo* pi, const ViewRect& rect, int32_t position) {
    return SampleToPixelInView(position, &rect, pi);
}

// The box is a copy because DrawText takes a modifiable rectangle. DT_NOPREFIX keeps an ampersand
// in a name from turning into an underline. Font, background mode and text colour are put back, so
// the caller's context is unchanged afterwards.
void DrawRulerLabelText(HDC dc, const char* text, RECT box, COLORREF colour, UINT format) {
    HGDIOBJ oldFont = RulerLabelFont() != nullptr ? SelectObject(dc, RulerLabelFont()) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    DrawText(dc, text, -1, &box, format | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
}

void DrawRulerTicks(HDC dc, ProjektInfo* pi, const ViewRect& rect, const RECT& band,
                    const GridSteps& steps) {
    const RulerSkinValues& skin = RulerSkinRead();
    const RulerGridColourSet& colours = GridColourSetRead();
    const int base = band.bottom;
    // The finer level first, the coarser over it.
    for (int level = 1; level >= 0; --level) {
        const int32_t* extent = level == 1 ? skin.smallest : skin.small;
        ForEachGridStep(pi, steps.format, rect, steps.minor[level], [&](int32_t position) {
            const int x = RulerPixelOf(pi, rect, position);
            // Only ticks whose pixel lies inside the band are drawn; the visited position has
            // passed through GridPosition and rounding to a pixel.
            if (x < band.left || x >= band.right) return;
            const HPEN pen =
                IsBarStart(position, pi) ? colours.textHighlightPen : colours.textNormalPen;
            RulerVerticalLine(dc, pen, x, base + extent[0], base + extent[1]);
        });
    }
}

// Each main step gives a line through the track, unless kGridNoTrackLines is set, and with a band
// also a line in the label row and its text. A null band therefore means grid lines alone.
void DrawGridLinesAndLabels(HDC dc, ProjektInfo* pi, const ViewRect& rect, const RECT* band,
                            uint32_t flags, const GridSteps& steps) {
    const RulerGridColourSet& colours = GridColourSetRead();
    const int right = rect.Left + rect.Width;
    ForEachGridStep(pi, steps.format, rect, steps.step, [&](int32_t position) {
        const int x = RulerPixelOf(pi, rect, position);
        if (x < rect.Left || x >= right) return;
        const bool bar = IsBarStart(position, pi);
        if ((flags & kGridNoTrackLines) == 0)
            RulerVerticalLine(dc, bar ? colours.trackHighlightPen : colours.trackNormalPen, x,
                              rect.Top, rect.Top + rect.Height);
        // Returns from the visit for this position only; the loop goes on to the next step.
        if (band == nullptr) return;
        char label[64];
        FormatGridLabel(pi, rect.EndSample, position, label, sizeof label);
        const int top = band->bottom - kRulerLabelRise;
        RulerVerticalLine(dc, bar ? colours.textHighlightPen : colours.textNormalPen, x,
                          band->bottom - 1, top);
        if (label[0] == '\0') return;
        // The text runs from 3 pixels right of its line to 2 pixels before the band's end. A line
        // so close to the end that nothing remains gets no label.
        const RECT box{x + kRulerLabelGap, top, band->right - 2, band->bottom};
        if (box.right > box.left)
            DrawRulerLabelText(dc, label, box, bar ? colours.textHighlight : colours.textNormal,
                               DT_LEFT);
    });
}

// The main frame's range picture; none without a main frame (the bar is then a plain fill).
CDIB* RulerRangePictureNow() {
    CMainFrame* frame = GetMainFrame();
    return frame != nullptr ? frame->Skin().rulerRange.get() : nullptr;
}

// The ruler band of a project view, drawn through the marker strip's
// buffer (moved by shift).
void DrawRulerBand(HDC dc, ProjektInfo* pi, int view, const RECT& ruler, POINT shift,
                   uint32_t flags) {
    // The ruler in the buffer's coordinates: with a shift of -40 an edge at 40 lands on 0.
    const RECT band{ruler.left + shift.x, ruler.top + shift.y, ruler.right + shift.x,
                    ruler.bottom + shift.y};
    (void)flags;
    SampleViewRecord* record = pi != nullptr ? GetViewTrackRecord(pi, view) : nullptr;
    // View 1 as the overview under a storyboard has no scale of its own.
    const bool overview =
        view == 1 && pi != nullptr && (pi->pi_Flags2 & PI_FLAG2_OVERVIEW_VIEW) != 0;
    // Without a track record there is no scale to draw, so the band is only filled; a null project
    // ends here as well.
    if (record == nullptr || overview) {
        FillRectSolid(dc, band, kRulerBackground);
        return;
    }
    ViewRect area;
    TrackAreaOfView(&area, &record->svr_Rect);
    // The area moves by the same shift as the band. Tick positions are computed from the area, and
    // without this they would miss the band in the buffer.
    area.Left += shift.x;
    area.Top += shift.y;
    DrawGrid(dc, pi, area, &band, kGridNoTrackLines, kRulerBackground);
}

// Fills the caller's area and returns a pointer to it, or null when there is no usable scale. A
// result that is not null guarantees a positive width and a positive span, which
// CurrentViewBasicStep needs for its division.
const ViewRect* CurrentRulerView(ProjektInfo* pi, ViewRect* area) {
    SampleViewRecord* record = pi != nullptr ? GetCurrentViewTrackRecord(pi) : nullptr;
    if (record == nullptr) return nullptr;
    TrackAreaOfView(area, &record->svr_Rect);
    return area->Width > 0 && area->EndSample > area->StartSample ? area : nullptr;
}

// Rounds to whole samples and holds the result to 0 up to INT32_MAX, so 2.5 becomes 3 and 3e9
// becomes 2147483647.
int32_t RulerSamples(double v) {
    return static_cast<int32_t>(std::clamp<double>(std::llround(v), 0, INT32_MAX));
}

// The view commands' label measures; the view's other operations keep
// their defaults until they are built.
class RulerViewMeasures final : public IArrangerViewServices {
public:
    int32_t RulerLabelWidth(ProjektInfo*, const std::string& text) override {
        // No context is at hand for this query, so the width is measured with a null one.
        return RulerTextWidth(nullptr, text.c_str());
    }
    std::string FormatPositionText(ProjektInfo* pi, int32_t position) override {
        char label[64];
        // Uses the widest form of the label, so that room reserved from it suffices for the
        // narrower forms.
        FormatWidestGridLabel(pi, position, position, label, sizeof label);
        return label;
    }
};

RulerViewMeasures g_rulerMeasures;
// Passes the program's ruler requests on to the functions of this namespace and the Current...
// queries; it holds no state.
class RulerScaleAnswers final : public IRulerScaleServices {
public:
    void DrawScale(HDC dc, ProjektInfo* pi, int view, const RECT& ruler, POINT shift,
                   uint32_t flags) override {
        DrawRulerBand(dc, pi, view, ruler, shift, flags);
    }
    bool GetRulerScale(ProjektInfo* pi, int32_t units[3]) override {
        return CurrentRulerScale(pi, units);
    }
    int32_t GetViewBasicStep(ProjektInfo* pi) override { return CurrentViewBasicStep(pi); }
    int32_t GetGridStep(ProjektInfo* pi) override { return CurrentGridStep(pi); }
};
RulerScaleAnswers g_rulerAnswers;

}  // namespace

// Tries the places in order: centred in the bar, right of it, left of it. Text 50 wide needs 60
// with padding. A bar from 100 to 200 has the 78 required and centres it at 120. A bar from 100 to
// 150 is too short: the label goes to 160 if the band reaches 220, else to 30 if the band starts
// at 30 or before. If nothing fits, p keeps its default place.
RangeLabelPlacement PlaceRangeLengthLabel(int barLeft, int barRight, int bandLeft, int bandRight,
                                          int textWidth) {
    RangeLabelPlacement p;
    p.width = textWidth + kRangeLabelPadding;
    if (barRight - barLeft >= p.width + kRangeLabelCentreRoom) {
        p.place = RangeLabelPlace::Centred;
        p.x = barLeft + (barRight - barLeft - p.width) / 2;
    } else if (barRight + kRangeLabelGap + p.width <= bandRight) {
        p.place = RangeLabelPlace::Right;
        p.x = barRight + kRangeLabelGap;
    } else if (barLeft - kRangeLabelGap - p.width >= bandLeft) {
        p.place = RangeLabelPlace::Left;
        p.x = barLeft - kRangeLabelGap - p.width;
    }
    return p;
}

// Draws the bar between the start and end markers and the range's length in or beside it. Without
// both markers, or with the range wholly outside the view, it draws nothing. Returns where the
// label went.
RangeLabelPlacement DrawRangeBar(HDC dc, ProjektInfo* pi, const ViewRect& rect, const RECT& band) {
    RangeLabelPlacement none;
    MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    if (start == nullptr || end == nullptr) return none;
    if (start->mle_StartSample >= rect.EndSample || end->mle_StartSample <= rect.StartSample)
        return none;
    const RulerSkinValues& skin = RulerSkinRead();
    // The marker is held to the view before its pixel is computed, so a range that begins earlier
    // starts at the view's edge.
    int left = std::max<int>(
        band.left, RulerPixelOf(pi, rect, std::max(start->mle_StartSample, rect.StartSample)));
    // Two pixels are left free after a start marker that is in view; a bar cut off at the view's
    // edge needs no such gap.
    if (start->mle_StartSample >= rect.StartSample) left += 2;
    int right = std::min<int>(
        band.right, RulerPixelOf(pi, rect, std::min(end->mle_StartSample, rect.EndSample)));
    left += skin.rangeOffset[0];
    right += skin.rangeOffset[2];
    // With a band top of 0 and skin offsets 1 for the top and -2 for the height, the bar covers
    // rows 3 up to 13, the last not included.
    const int top = band.top + kRangeBarTop + skin.rangeOffset[1];
    const int bottom = top + kRangeBarHeight + skin.rangeOffset[3];
    if (ValidateRangeCursors(pi) && right > left) {
        if (CDIB* picture = RulerRangePictureNow(); picture != nullptr && picture->GetWidth() > 0)
            picture->StretchDraw(dc, left, top, right - left, bottom - top, 0, 0,
                                 picture->GetWidth(), picture->GetHeight());
        else
            FillRectSolid(dc, RECT{left, top, right, bottom}, kRulerRangeFallback);
    }
    char text[160];
    if (RangeLengthText(pi, text, sizeof text) == 0) return none;
    const RangeLabelPlacement place =
        PlaceRangeLengthLabel(left, right, band.left, band.right, RulerTextWidth(dc, text));
    if (place.place == RangeLabelPlace::None) return place;
    const int y = top + skin.rangeTextOffset[1];
    TimelineRangeColors colours{};
    GetTimelineRangeColors(&colours);
    // Inside the bar the text takes the range's font colour; beside it the text lies on the
    // ruler's background and uses the ruler's highlight colour.
    const COLORREF colour = place.place == RangeLabelPlace::Centred
                                ? colours.trc_FontColor
                                : GridColourSetRead().textHighlight;
    DrawRulerLabelText(dc, text, RECT{place.x, y, place.x + place.width, y + kRangeBarHeight},
                       colour, DT_CENTER);
    return place;
}

// Draws the named ranges in list order, so later ones cover earlier ones, each with a fill,
// overlap dots, a frame and a label. Only virtual projects outside storyboard mode have them.
// Returns the number of ranges drawn.
int DrawNumberedRanges(HDC dc, ProjektInfo* pi, const ViewRect& rect, const RECT& band) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL || IsStoryboardViewMode(pi)) return 0;
    TimelineRangeColors colours{};
    GetTimelineRangeColors(&colours);
    const int top = band.top + colours.trc_RowTop;
    // At least one row high, even when the bottom row given is not below the top one.
    const int bottom = band.top + std::max(colours.trc_RowBottom, colours.trc_RowTop + 1);
    struct Span {
        int left, right;
    };
    // Holds the pixel spans already painted, for finding overlaps. The loop condition on count
    // keeps writes inside the array; ranges out of view take no slot.
    Span drawn[kMaxNamedRanges];
    int count = 0;
    static RulerKeptPen upperPen, lowerPen;
    const HPEN upper = upperPen.For(colours.trc_UpperFrameColor);
    const HPEN lower = lowerPen.For(colours.trc_LowerFrameColor);
    for (auto* r = ListFirstAs<RangeListEntry>(&pi->pi_RangeList);
         r != nullptr && count < kMaxNamedRanges; r = ListNextAs(r)) {
        if (r->ble_StartPos >= rect.EndSample || r->ble_EndPos <= rect.StartSample) continue;
        const int left = std::max<int>(
            band.left, RulerPixelOf(pi, rect, std::max(r->ble_StartPos, rect.StartSample)));
        const int right = std::min<int>(
            band.right, RulerPixelOf(pi, rect, std::min(r->ble_EndPos, rect.EndSample)));
        if (right <= left) continue;
        const COLORREF colour = GetRangeDrawColor(r, colours);
        FillRectSolid(dc, RECT{left, top, right, bottom}, colour);
        // Darker dots where an earlier range lies under this one.
        const COLORREF dark = BlendColor(colour, RGB(0, 0, 0), 50);
        for (int i = 0; i < count; ++i) {
            // The shared part of both spans; without an overlap from is not below to and the inner
            // loop does nothing. The start column is chosen so that dots fall where x and y are
            // both even or both odd: for an overlap from 30 to 50, row 4 starts at 30 and row 5 at
            // 31. The pattern thus matches between overlaps that start at different columns.
            const int from = std::max(left, drawn[i].left), to = std::min(right, drawn[i].right);
            for (int y = top; y < bottom; ++y)
                for (int x = from + ((y + from) & 1); x < to; x += 2) SetPixel(dc, x, y, dark);
        }
        drawn[count++] = Span{left, right};
        // The upper pen draws the top and left edges, the lower pen the bottom row. The pen that
        // was there before is restored at the end.
        HGDIOBJ old = SelectObject(dc, upper);
        MoveToEx(dc, left, top, nullptr);
        LineTo(dc, right, top);
        MoveToEx(dc, left, top, nullptr);
        LineTo(dc, left, bottom);
        SelectObject(dc, lower);
        MoveToEx(dc, left, bottom - 1, nullptr);
        LineTo(dc, right, bottom - 1);
        SelectObject(dc, old);
        // Room up to the end, or to the next range that starts inside this one.
        int limit = right;
        for (auto* other = ListFirstAs<RangeListEntry>(&pi->pi_RangeList); other != nullptr;
             other = ListNextAs(other))
            if (other != r && other->ble_StartPos > r->ble_StartPos &&
                other->ble_StartPos < r->ble_EndPos)
                limit = std::min(limit, RulerPixelOf(pi, rect, other->ble_StartPos));
        char label[kRangeShortNameSize + kRangeTextSize + 4];
        std::snprintf(label, sizeof label, "%s: %s", r->ble_ShortName, r->ble_Text);
        const int x = left + kNumberedLabelInset;
        // Prefers name and text, then the short name, then nothing. With left at 100 and a limit
        // of 160 the room is 52: a full label of 70 is passed over for a short name of 20. A limit
        // left of x gives negative room, so no label is drawn.
        const char* shown = RulerTextWidth(dc, label) <= limit - x              ? label
                            : RulerTextWidth(dc, r->ble_ShortName) <= limit - x ? r->ble_ShortName
                                                                                : nullptr;
        if (shown != nullptr)
            DrawRulerLabelText(dc, shown, RECT{x, top, limit, bottom}, colours.trc_FontColor,
                               DT_LEFT);
    }
    return count;
}

void DrawGrid(HDC dc, ProjektInfo* pi, const ViewRect& rect, const RECT* ruler, uint32_t flags,
              COLORREF rulerColour) {
    if (dc == nullptr || pi == nullptr) return;
    const uint32_t drawMode = RulerDrawModeWord(pi);
    GridSteps steps;
    // Without grid steps nothing is drawn, not even the band's background.
    if (!GetGridSteps(dc, pi, rect, drawMode, &steps)) return;
    RECT band{};
    const bool withBand = ruler != nullptr && (flags & kGridNoRuler) == 0;
    if (withBand) {
        // The clipped band serves to fill the background and to tell whether any of the ruler is
        // visible. The drawing that follows gets the whole ruler, so its layout does not depend on
        // which part is being repainted.
        if (!IntersectWithClipBox(dc, *ruler, &band)) band = RECT{};
        if (band.right > band.left) {
            FillRectSolid(dc, band, rulerColour);
            const bool storyboard = IsStoryboardViewMode(pi);
            if (UsesSeparatePlayCursor() && !storyboard) DrawRangeBar(dc, pi, rect, *ruler);
            DrawNumberedRanges(dc, pi, rect, *ruler);
            DrawRulerTicks(dc, pi, rect, *ruler, steps);
        }
    }
    // Tested only after the band, so these modes still get the ruler's background, ranges and
    // ticks but no grid lines or labels.
    if ((drawMode & (kDrawModeStoryboard | kDrawModeNoGridLines)) != 0) return;
    // A null band when the ruler is unwanted or clipped away leaves just the lines across the
    // track.
    DrawGridLinesAndLabels(dc, pi, rect, withBand && band.right > band.left ? ruler : nullptr,
                           flags, steps);
}

bool CurrentRulerScale(ProjektInfo* pi, int32_t units[3]) {
    ViewRect area;
    GridSteps steps;
    if (units == nullptr || CurrentRulerView(pi, &area) == nullptr ||
        !GetGridSteps(nullptr, pi, area, RulerDrawModeWord(pi), &steps))
        return false;
    // The finest level in use: the smaller ticks if they exist, else the larger ones. A step of
    // 40000 with minor steps 10000 and 0 gives 10000, 40000, 10000.
    units[0] = RulerSamples(steps.minor[1] > 0.0 ? steps.minor[1] : steps.minor[0]);
    units[1] = RulerSamples(steps.step);
    units[2] = RulerSamples(steps.minor[0]);
    return true;
}

// Samples per pixel in the current view, rounded and at least 1: 4410 samples on 1000 pixels give
// 4, and 300 samples give 1. Without a usable view the answer is 1.
int32_t CurrentViewBasicStep(ProjektInfo* pi) {
    ViewRect area;
    if (CurrentRulerView(pi, &area) == nullptr) return 1;
    return std::max<int32_t>(
        1, RulerSamples(static_cast<double>(area.EndSample - area.StartSample) / area.Width));
}

// The main grid step in samples, never below 1, so callers get a positive step even when no grid
// can be worked out.
int32_t CurrentGridStep(ProjektInfo* pi) {
    ViewRect area;
    GridSteps steps;
    if (CurrentRulerView(pi, &area) == nullptr ||
        !GetGridSteps(nullptr, pi, area, RulerDrawModeWord(pi), &steps))
        return 1;
    return std::max<int32_t>(1, RulerSamples(steps.step));
}

// Registers pointers to the two static objects above, which need no freeing.
void InstallRulerDrawing() {
    SetRulerScaleServices(&g_rulerAnswers);
    SetArrangerViewServices(&g_rulerMeasures);
}

// Withdraws both registrations in the reverse order of installing, leaving null in their place.
void UninstallRulerDrawing() {
    SetArrangerViewServices(nullptr);
    SetRulerScaleServices(nullptr);
}
