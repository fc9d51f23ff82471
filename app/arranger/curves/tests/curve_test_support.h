#pragma once
// Shared by the curve tests: a real movie whose four first tracks view 0
// shows (the arranger tests' layout: 500 samples a pixel from x 110, tracks
// 60 pixels high from y 20), track 0 showing its volume curve, and a canvas
// that stands for the view's screen context.

#include <cstdint>
#include <vector>

#include "app/arranger/curves/curve_geometry.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_values.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace curve_test {

// A 32-bit picture with its own context.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h) {
        bitmap_ = CreateTopDownDib32(w, h, reinterpret_cast<void**>(&bits_));
        dc_ = ::CreateCompatibleDC(nullptr);
        old_ = ::SelectObject(dc_, bitmap_);
        Clear(RGB(255, 255, 255));
    }
    ~Canvas() {
        ::SelectObject(dc_, old_);
        ::DeleteDC(dc_);
        DeleteBitmap(bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_; }
    void Clear(COLORREF c) {
        const RECT r{0, 0, w_, h_};
        HBRUSH b = ::CreateSolidBrush(c);
        ::FillRect(dc_, &r, b);
        ::DeleteObject(b);
    }
    COLORREF At(int x, int y) const { return ::GetPixel(dc_, x, y) & 0xFFFFFF; }
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> out;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) out.push_back(At(x, y));
        return out;
    }
    // The rows of column x that hold the colour.
    std::vector<int> RowsOf(int x, COLORREF c) const {
        std::vector<int> rows;
        for (int y = 0; y < h_; ++y)
            if (At(x, y) == c) rows.push_back(y);
        return rows;
    }

private:
    int w_, h_;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
};

// The model's redraw requests reach the arranger's drawing, and a freed
// object gives back the pixels it kept.
class DrawingArranger : public IArrangerServices {
public:
    void RedrawArrangement(ProjektInfo* pi, int option) override { ::RedrawArrangement(pi, option); }
    void ReleaseObjectBitmap(void* bitmap) override { FreeSavedBits(static_cast<SavedBitmapBits*>(bitmap)); }
};

class CurveFixture : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Size = 1 << 20;
        std::vector<SampleInfo*> tracks;
        for (int32_t n = 0; n < 4; ++n) tracks.push_back(Track(n));
        view_layout_test::LayOutViews(movie_, tracks, 1);
        movie_->pi_ViewEndTrack[0] = 4;
        ShowCurve(0, kCurveVolume);
        screen_ = this;
        source_ = ViewDCSource{[](ProjektInfo*, int32_t) { return screen_->canvas_.dc(); },
                               [](ProjektInfo*, int32_t, HDC) {}};
        SetViewDCSource(&source_);
        SetArrangerServices(&arranger_);
    }
    void TearDown() override {
        SetViewDCSource(nullptr);
        for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(movie_, v);
        screen_ = nullptr;
        QueryFixture::TearDown();  // freeing the objects gives back their kept pixels
        SetArrangerServices(nullptr);
    }
    void ShowCurve(int32_t track, int32_t id) {
        Track(track)->si_TrackFlags |= kTrackEffectsOn;
        SetEditedTrackCurve(Track(track), id);
    }
    // The track's area in view 0, in window coordinates.
    ViewRect Area(int32_t track = 0) {
        ViewRect a{};
        TrackAreaOfView(&a, &Track(track)->si_ViewRecords[0].svr_Rect);
        return a;
    }
    RubberListEntry* Point(int32_t position, int32_t value, int32_t track = 0, int32_t id = kCurveVolume) {
        return InsertTrackCurveNode(Track(track), position, value, id);
    }
    std::vector<RubberListEntry*> Points(int32_t track = 0, int32_t id = kCurveVolume) {
        std::vector<RubberListEntry*> out;
        CListAccess lock;
        for (auto* p = ListFirstAs<RubberListEntry>(&Track(track)->si_TrackCurves[id].tec_Points); p != nullptr;
             p = ListNextAs(p))
            out.push_back(p);
        return out;
    }
    // Positions (and values) of the curve's points.
    std::vector<std::pair<int32_t, int32_t>> Curve(int32_t track = 0, int32_t id = kCurveVolume) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (RubberListEntry* p : Points(track, id)) out.emplace_back(p->rle_StartZeit, p->rle_Upper);
        return out;
    }
    static bool Selected(const RubberListEntry* p) { return (p->rle_State & kTrackCurvePointSelected) != 0; }

    Canvas canvas_{1200, 300};
    DrawingArranger arranger_;
    ViewDCSource source_{};
    static inline CurveFixture* screen_ = nullptr;
};

}  // namespace curve_test
