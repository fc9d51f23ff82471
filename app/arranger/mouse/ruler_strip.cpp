/*
 * Works out which ruler strip, which row of it and which marker label a point hits, from the
 * laid-out views and a few numbers of the skin. RulerViewArea yields a view's track area,
 * RulerStripOf builds the strip above it and RulerStripAt tries the views in turn; the row and
 * label tests then work on that strip or area. The skin's numbers are shared by all views and kept
 * until ForgetRulerStripSkin, so the first request settles them.
 */
#include "app/arranger/mouse/ruler_strip.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "app/arranger/views/arrangement_views.h"
#include "app/views/markers/marker_drawing.h"
#include "app/skin/marker_skin.h"
#include "gui/Spindo/skin_readers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"

namespace {

constexpr const char* kSkinSection = "TIMELINE";
// A marker without a picture: a box this wide around its pixel.
constexpr int32_t kPlainLabelWidth = 9;

// Read once per run, each at its first request (user-interface thread).
std::optional<int32_t> g_areaOffset;
std::array<std::optional<int32_t>, 3> g_rowHeights;

// An empty result, when the reader reports no numbers, lets each caller put in its own default.
std::optional<int32_t> ReadSkinNumber(const char* key) {
    int32_t n[4] = {0, 0, 0, 0};
    if (ReadIniNumbers(GetSkinIniPath().c_str(), kSkinSection, key, n) != 0) return n[0];
    return std::nullopt;
}

// Right and bottom count as inside, unlike the usual RECT rule, because the strips are built with
// inclusive edges.
bool Inside(const RECT& r, int32_t x, int32_t y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

bool IsRangeOrPlayKind(const MarkerListEntry* m) {
    return m->mle_Kind == MARKER_START || m->mle_Kind == MARKER_END || m->mle_Kind == MARKER_PLAY;
}

int StripActiveView(const ProjektInfo* pi) {
    // An index out of range counts as view 0, so the lookups by view get a valid one.
    const int view = pi->pi_CurrentView;
    return view < 0 || view >= kProjektViewCount ? 0 : view;
}

}  // namespace

bool RulerViewArea(ProjektInfo* pi, int view, ViewRect* area) {
    if (pi == nullptr || area == nullptr || view < 0 || view >= kProjektViewCount) return false;
    SampleViewRecord* record = GetViewTrackRecord(pi, view);
    if (record == nullptr || record->svr_Rect.Height <= 0) return false;
    TrackAreaOfView(area, &record->svr_Rect);
    return area->Width > 0;
}

int32_t GetGridMarkerAreaOffset(int32_t fallback) {
    // The fallback is stored as well, so a different fallback from a later caller has no effect.
    if (!g_areaOffset) g_areaOffset = ReadSkinNumber("GridMarkerAreaOffset").value_or(fallback);
    return *g_areaOffset;
}

int32_t MarkerRowHeight(int row, int32_t fallback) {
    if (row < 1 || row > 3) return -1;
    std::optional<int32_t>& height = g_rowHeights[row - 1];
    if (!height) {
        char key[32];
        std::snprintf(key, sizeof key, "MarkerRowHeight_%02d", row);
        height = ReadSkinNumber(key).value_or(fallback);
    }
    return *height;
}

void ForgetRulerStripSkin() {
    g_areaOffset.reset();
    for (auto& h : g_rowHeights) h.reset();
}

bool RulerStripOf(ProjektInfo* pi, int view, RECT* strip) {
    ViewRect area;
    if (strip == nullptr || !RulerViewArea(pi, view, &area)) return false;
    if (view == 1 && (pi->pi_Flags2 & PI_FLAG2_OVERVIEW_VIEW) != 0) return false;
    // Without a skin value the first view asked sets the offset to its own -Top: an area at Top 60
    // gives a strip from y 0 to 59. The kept -60 then serves the other views too, so one at Top
    // 300 gets 240 to 299.
    const int32_t offset = GetGridMarkerAreaOffset(-area.Top);
    *strip = RECT{area.Left - kRulerStripMargin, area.Top + offset, area.Left + area.Width + kRulerStripMargin,
                  area.Top - 1};
    // Only a negative offset leaves pixels above the tracks; with 0 or more there is no strip.
    return strip->top <= strip->bottom;
}

int RulerStripAt(ProjektInfo* pi, int32_t x, int32_t y, RECT* strip) {
    for (int view = 0; view < kProjektViewCount; ++view) {
        RECT r{};
        if (RulerStripOf(pi, view, &r) && Inside(r, x, y)) {
            if (strip != nullptr) *strip = r;
            return view;
        }
    }
    return -1;
}

bool IsInRulerStrip(ProjektInfo* pi, int32_t x, int32_t y, RECT* strip) { return RulerStripAt(pi, x, y, strip) >= 0; }

int RulerRowAt(const RECT& strip, int32_t x, int32_t y) {
    if (!Inside(strip, x, y)) return 0;
    if (!UsesSeparatePlayCursor()) return 1;
    // Both edges are inclusive, hence the + 1. A strip from 0 to 39 without skin heights has h1 =
    // 20: y 19 is row 1 and y 20 is row 3, since h2 stays -1 and there is no row 2.
    const int32_t height = strip.bottom - strip.top + 1;
    const int32_t h1 = MarkerRowHeight(1, height / 2);
    const int32_t h2 = MarkerRowHeight(2, -1);
    const int32_t below = y - strip.top;
    if (below < h1) return 1;
    if (h2 == -1) return 3;
    return below < h1 + h2 ? 2 : 3;
}

MarkerLabelExtent GetMarkerLabelExtent(const MarkerListEntry* marker) {
    SIZE size{};
    int hotSpot = 0;
    if (marker != nullptr && GetMarkerSize(marker, &size, &hotSpot) && size.cx > 0)
        return MarkerLabelExtent{-hotSpot, static_cast<int32_t>(size.cx)};
    // For a marker at pixel 100 the box covers 96 to 104.
    return MarkerLabelExtent{-(kPlainLabelWidth / 2), kPlainLabelWidth};
}

int GetMarkerRow(const MarkerListEntry* marker) {
    if (marker == nullptr) return 1;
    const int row = GetMarkerAppearance(marker->mle_Kind).row;
    return row < 1 || row > 3 ? 1 : row;
}

bool IsOverLabelAt(int32_t x, const MarkerListEntry* marker, int32_t position, ProjektInfo* pi,
                   const ViewRect& area) {
    if (marker == nullptr) return false;
    // Markers outside the visible range have no label in this view.
    if (position < area.StartSample || position > area.EndSample) return false;
    const int32_t pixel = SampleToPixelInView(position, &area, pi);
    const MarkerLabelExtent extent = GetMarkerLabelExtent(marker);
    int32_t left = pixel + extent.offset;
    int32_t right = left + extent.width;  // exclusive
    left = std::max(left, area.Left - kRulerStripMargin);
    // The + 1 turns the strip's inclusive right edge into the exclusive one used here, so a label
    // cut off there keeps its last pixel.
    right = std::min(right, area.Left + area.Width + kRulerStripMargin + 1);
    return x >= left && x < right;
}

bool IsOverMarkerLabel(int32_t x, const MarkerListEntry* marker, ProjektInfo* pi, const ViewRect* area) {
    if (marker == nullptr || pi == nullptr) return false;
    ViewRect active;
    if (area == nullptr) {
        if (!RulerViewArea(pi, StripActiveView(pi), &active)) return false;
        area = &active;
    }
    return IsOverLabelAt(x, marker, marker->mle_StartSample, pi, *area);
}

bool IsOverMarkerLabelInStrip(int32_t x, int32_t y, const MarkerListEntry* marker, ProjektInfo* pi,
                              const ViewRect& area, const RECT& strip) {
    if (!IsOverLabelAt(x, marker, marker != nullptr ? marker->mle_StartSample : 0, pi, area)) return false;
    if (!UsesSeparatePlayCursor()) return y >= strip.top && y <= strip.bottom;
    const int32_t height = strip.bottom - strip.top + 1;
    const int32_t h1 = MarkerRowHeight(1, height / 2);
    const int32_t h2 = MarkerRowHeight(2, -1);
    const int32_t h3 = MarkerRowHeight(3, 0);
    const int32_t below = y - strip.top;
    switch (GetMarkerRow(marker)) {
        case 1: return below >= 0 && below < h1;
        case 2:
            // Only range and play markers end at h1 + h2; other kinds in row 2 are hit at every y
            // below row 1.
            if (below < h1) return false;
            return !IsRangeOrPlayKind(marker) || h2 < 0 || below < h1 + h2;
        // Row 3 is measured up from the strip's bottom: with height 40 and h3 = 10 it is the
        // pixels 30 to 39.
        default: return below >= height - h3 && below < height;
    }
}

int RulerRowAtInActiveView(ProjektInfo* pi, int y) {
    RECT strip{};
    if (pi == nullptr || !RulerStripOf(pi, StripActiveView(pi), &strip)) return -1;
    // This x is the track area's left edge, which lies inside the strip, so only y decides.
    const int row = RulerRowAt(strip, strip.left + kRulerStripMargin, y);
    return row == 0 ? -1 : row;
}

// Without the separate play cursor the strip is one row.
int RulerRowOfMarker(ProjektInfo*, const MarkerListEntry* marker) {
    return UsesSeparatePlayCursor() ? GetMarkerRow(marker) : 1;
}

bool HitMarkerLabelInActiveView(ProjektInfo* pi, const MarkerListEntry* marker, int x) {
    return IsOverMarkerLabel(x, marker, pi, nullptr);
}
