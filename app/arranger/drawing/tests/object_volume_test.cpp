// An object's volume on its two scales, the handles that follow it with the
// decibel display, the fade-out of a joined predecessor drawn again over
// the object that covers it, and the wave's shadow and tempo span, on the
// four-track fixture movie with its real tone file.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/arranger/drawing/arranger_skin_values.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/object_drawing.h"
#include "app/arranger/drawing/object_volume_display.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "core/log/tests/logger_test_support.h"
#include "gui/Spindo/colour_blend.h"
#include "model/arrangement/object_effects.h"
#include "model/media/tests/arrangement_fixture.h"

namespace object_volume_test {
namespace {

using arrangement_test::kRate;

// ---- the two scales ----

TEST(ObjectVolumeScale, UnityIsTheTopOrTheZeroLineAndTheDecibelScaleReachesTenDecibelsAtTheTop) {
    const ObjectVolumeRows rows{0, 20, 40};
    const int32_t plus10dB = static_cast<int32_t>(std::lround(65535 * std::pow(10.0, 0.5)));
    const int32_t plus6dB = static_cast<int32_t>(std::lround(65535 * std::pow(10.0, 0.3)));
    const struct {
        int32_t volume;
        bool log;
        int32_t row;
    } cases[] = {
        {0xFFFF, false, 0}, {0xFFFF, true, 20},     // unity
        {0, false, 40},     {0, true, 40},          // silence
        {0x8000, false, 20}, {0x8000, true, 30},    // half the gain
        {plus10dB, true, 0}, {plus6dB, true, 8},    // above unity only on the decibel scale
        {2 * 0xFFFF, false, 0}, {20 * 0xFFFF, true, 0},  // held to the media part
    };
    PlayListEntry o{};
    for (const auto& c : cases) {
        o.ple_Volume = c.volume;
        EXPECT_EQ(VolumeToPixel(&o, rows, c.log), c.row) << c.volume << (c.log ? " log" : "");
    }
    // Back from the rows: the inverse, within a step of the scale.
    EXPECT_EQ(VolumeFromPixel(rows, true, 20), 0xFFFF);
    EXPECT_EQ(VolumeFromPixel(rows, false, 0), 0xFFFF);
    EXPECT_NEAR(VolumeFromPixel(rows, true, 0), plus10dB, 1);
    EXPECT_NEAR(VolumeFromPixel(rows, true, 30), 0x8000, 2);
    EXPECT_EQ(VolumeFromPixel(rows, false, 40), 0);
    EXPECT_EQ(VolumeFromPixel(rows, true, 99), 0) << "below the bottom is silence";
    // Setting from a row sets the object's word and logs the mapping.
    logger_test::TraceLineCapture trace;
    ASSERT_TRUE(trace.Ready());
    EXPECT_EQ(SetVolumeFromPixel(&o, rows, true, 20), 0xFFFF);
    EXPECT_EQ(o.ple_Volume, 0xFFFF);
    EXPECT_EQ(SetVolumeFromPixel(nullptr, rows, true, 20), -1);
    EXPECT_NE(trace.Text().find("lMin = 40, lMax = 0, lZero = 20, lVolumePixels = 20, lVolume = 65535"),
              std::string::npos);
}

// ---- on the fixture movie ----

constexpr int kWidth = 640, kHeight = 300;
constexpr int32_t kHeader = 100, kTrackHeight = 64, kTop = 20;

MemoryCanvas* g_canvas = nullptr;
HDC CanvasDC(ProjektInfo*, int32_t) { return g_canvas != nullptr ? g_canvas->dc() : nullptr; }
void ReleaseCanvasDC(ProjektInfo*, int32_t, HDC) {}
constexpr ViewDCSource kCanvasSource{CanvasDC, ReleaseCanvasDC};

class ObjectVolumeOnTracks : public arrangement_test::ArrangementFixture {
protected:
    void SetUp() override {
        ArrangementFixture::SetUp();
        canvas_ = std::make_unique<MemoryCanvas>(nullptr, kWidth, kHeight);
        ASSERT_NE(canvas_->dc(), nullptr);
        g_canvas = canvas_.get();
        SetViewDCSource(&kCanvasSource);
        movie_->pi_ViewCount = 1;
        movie_->pi_ViewFirstTrack[0] = 0;
        movie_->pi_ViewEndTrack[0] = arrangement_test::kTrackCount;
        // Four seconds over 540 pixels: 135 pixels a second.
        for (int t = 0; t < arrangement_test::kTrackCount; ++t)
            view_layout_test::FillViewRect(Track(t)->si_ViewRecords[0].svr_Rect, 0, kTop + t * kTrackHeight, kWidth,
                                           kTrackHeight, kHeader, 4 * kRate, 0);
    }
    void TearDown() override {
        SetArrangerDisplayOptions(0);
        ForgetArrangerSkinValues();
        SetViewDCSource(nullptr);
        g_canvas = nullptr;
        for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(movie_, v);
        canvas_.reset();
        ArrangementFixture::TearDown();
    }
    ViewRect Area(int track) {
        ViewRect area{};
        TrackAreaOfView(&area, &Track(track)->si_ViewRecords[0].svr_Rect);
        return area;
    }
    void Draw(int track) {
        ::PatBlt(canvas_->dc(), 0, 0, kWidth, kHeight, BLACKNESS);
        ASSERT_EQ(DrawOneCompleteView(nullptr, movie_, Track(track), &Track(track)->si_ViewRecords[0].svr_Rect, false,
                                      0, 1, __FILE__, __LINE__),
                  1);
    }
    COLORREF Pixel(int x, int y) const { return ::GetPixel(canvas_->dc(), x, y); }
    std::unique_ptr<MemoryCanvas> canvas_;
};

TEST_F(ObjectVolumeOnTracks, WithTheDecibelDisplayAudioHandlesSitOnTheVolumesRowAndALineJoinsThem) {
    const ViewRect area = Area(1);
    ViewRect r{};
    ASSERT_TRUE(GetView(&r, &area, audio_, Track(1), movie_, 0));
    const ObjectVolumeRows rows = ObjectVolumeRange(r);
    audio_->ple_FadeIn = audio_->ple_FadeOut = kRate / 2;
    for (bool log : {false, true}) {
        SCOPED_TRACE(log ? "decibel display" : "linear display");
        SetArrangerDisplayOptions(log ? kArrangerLogVolumeDisplay : 0);
        EXPECT_EQ(UsesLogVolumeDisplay(audio_), log);
        EXPECT_FALSE(UsesLogVolumeDisplay(video_)) << "only audio media";
        ObjectHandles h;
        ComputeObjectHandles(&h, audio_, area, Track(1), movie_);
        ASSERT_TRUE(h.Has(kHandleVolume));
        // Unity: centred on the zero line on the decibel scale, at the top on the linear one.
        const int32_t row = log ? rows.zero : r.Top + 5;
        EXPECT_EQ(h.r[kHandleVolume].top + 5, row);
        EXPECT_EQ(h.r[kHandleFadeInCurve].top, h.r[kHandleVolume].top);
        EXPECT_EQ(h.r[kHandleFadeOutCurve].top, h.r[kHandleVolume].top);
        // Drawn: the diamond at the handle's centre, and only on the decibel
        // scale the line along the volume's row between the curve handles.
        audio_->ple_Flags |= PLE_NEEDS_REDRAW;
        Draw(1);
        const COLORREF body = static_cast<COLORREF>(audio_->ple_BackColor & 0xFFFFFF);
        const int centre = (h.r[kHandleVolume].left + h.r[kHandleVolume].right) / 2;
        EXPECT_NE(Pixel(centre, row), body) << "the diamond";
        const int between = (h.r[kHandleFadeInCurve].right + h.r[kHandleVolume].left) / 2;
        ASSERT_LT(h.r[kHandleFadeInCurve].right, between);
        // The wave runs through the zero line: the line is told from it by its colour.
        const COLORREF wave = static_cast<COLORREF>(audio_->ple_ForeColor & 0xFFFFFF);
        const COLORREF at = Pixel(between, row);
        if (log)
            EXPECT_TRUE(at != body && at != wave) << std::hex << at;
        else
            EXPECT_TRUE(at == body || at == wave) << std::hex << at;
    }
}

// With the decibel display a sound object without a tempo and pitch
// algorithm shows its pitch: the volume handle stands on the row of the
// shift (unity volume would put it on the zero line), seven semitones
// reaching the top or the bottom of the media part.
TEST_F(ObjectVolumeOnTracks, ThePitchHandleStandsOnTheRowOfThePitchShift) {
    SetArrangerDisplayOptions(kArrangerLogVolumeDisplay);
    const ViewRect area = Area(1);
    ViewRect r{};
    ASSERT_TRUE(GetView(&r, &area, audio_, Track(1), movie_, 0));
    const ObjectVolumeRows rows = ObjectVolumeRange(r);
    audio_->ple_FadeIn = audio_->ple_FadeOut = kRate / 2;
    const struct {
        double pitch;
        int32_t row;
    } cases[] = {
        {0.0, rows.zero},
        {7.0, rows.top},
        {-7.0, rows.bottom},
        {3.5, (rows.zero + rows.top + 1) / 2},
        {24.0, rows.top},  // held to the media part
    };
    EXPECT_FALSE(ShowsPitchHandle(video_)) << "visual media";
    ASSERT_TRUE(ShowsPitchHandle(audio_));
    const COLORREF body = static_cast<COLORREF>(audio_->ple_BackColor & 0xFFFFFF);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        SetPlayListEntryTSPSResParams(audio_, 1.0, c.pitch, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
        EXPECT_NEAR(PitchToPixel(audio_, rows), c.row, 1);
        ObjectHandles h;
        ComputeObjectHandles(&h, audio_, area, Track(1), movie_);
        ASSERT_TRUE(h.Has(kHandleVolume));
        EXPECT_NEAR(h.r[kHandleVolume].top + 5, c.row, 1);
        EXPECT_EQ(h.r[kHandleVolume].bottom - h.r[kHandleVolume].top, 11);
        if (c.pitch != 7.0) continue;
        // Drawn there: the diamond's centre at the top, not at the volume's row.
        audio_->ple_Flags |= PLE_NEEDS_REDRAW;
        Draw(1);
        const int centre = (h.r[kHandleVolume].left + h.r[kHandleVolume].right) / 2;
        EXPECT_NE(Pixel(centre, (h.r[kHandleVolume].top + h.r[kHandleVolume].bottom) / 2), body);
    }
    SetPlayListEntryTSPSResParams(audio_, 1.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    // Without the decibel display the handle is the volume's again, at the top.
    SetArrangerDisplayOptions(0);
    EXPECT_FALSE(ShowsPitchHandle(audio_));
    ObjectHandles h;
    ComputeObjectHandles(&h, audio_, area, Track(1), movie_);
    EXPECT_EQ(h.r[kHandleVolume].top, r.Top);
}

// The option that shows handles on highlighted objects alone hides the
// volume and fade-curve handles of the others; their zones stay for the mouse.
TEST_F(ObjectVolumeOnTracks, TheHandleOptionHidesTheVolumeHandlesOfObjectsNotHighlighted) {
    const ViewRect area = Area(1);
    audio_->ple_FadeIn = audio_->ple_FadeOut = kRate / 2;
    const COLORREF body = static_cast<COLORREF>(audio_->ple_BackColor & 0xFFFFFF);
    const COLORREF wave = static_cast<COLORREF>(audio_->ple_ForeColor & 0xFFFFFF);
    const struct {
        uint32_t options;
        bool highlighted, shown;
    } cases[] = {
        {0, false, true},
        {kArrangerHandlesOfHighlightedOnly, false, false},
        {kArrangerHandlesOfHighlightedOnly, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.options << (c.highlighted ? " highlighted" : ""));
        SetArrangerDisplayOptions(c.options);
        audio_->ple_Flags = c.highlighted ? (audio_->ple_Flags | PLE_SELECTED) : (audio_->ple_Flags & ~PLE_SELECTED);
        EXPECT_EQ(ObjectShowsVolumeHandle(audio_), c.shown);
        ObjectHandles h;
        ComputeObjectHandles(&h, audio_, area, Track(1), movie_);
        ASSERT_TRUE(h.Has(kHandleVolume)) << "the zone stays";
        if (c.highlighted) continue;  // a highlighted body has another colour
        audio_->ple_Flags |= PLE_NEEDS_REDRAW;
        Draw(1);
        for (int which : {kHandleVolume, kHandleFadeInCurve}) {
            const RECT& v = h.r[which];
            const COLORREF at = Pixel((v.left + v.right) / 2, v.top + 3);
            EXPECT_EQ(at != body && at != wave, c.shown) << "handle " << which << " " << std::hex << at;
        }
    }
    audio_->ple_Flags &= ~PLE_SELECTED;
}

TEST_F(ObjectVolumeOnTracks, AJoinedPredecessorsFadeOutIsDrawnAgainOverTheObjectThatCoversIt) {
    SetArrangerDisplayOptions(kArrangerNoShading);
    SampleInfo* track = Track(3);
    track->si_TrackFlags |= kTrackShowsFadeLines;
    // a: 0 .. 2 s fading out over its last half second; b: 1.5 .. 3.5 s over it.
    PlayListEntry* a = Add(3, audioMedia_, 0, 2 * kRate);
    PlayListEntry* b = Add(3, audioMedia_, 3 * kRate / 2, 7 * kRate / 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (PlayListEntry* o : {a, b}) {
        o->ple_BackColor = RGB(40, 90, 40);
        o->ple_ForeColor = RGB(40, 90, 40);  // the tone out of sight
    }
    a->ple_FadeOut = kRate / 2;
    const ViewRect area = Area(3);
    ViewRect rb{};
    ASSERT_TRUE(GetView(&rb, &area, b, track, movie_, 0));
    const int bottom = rb.Height - kObjectLabelBarHeight - 1;
    // Halfway through a's fade-out (1.75 s) its line is halfway down.
    const int x = area.Left + 135 * 7 / 4;
    ASSERT_GT(x, rb.Left + 12) << "clear of b's own fade-in handle";
    auto marks = [&] {
        std::vector<int> rows;
        for (int y = 12; y < bottom; ++y)
            if (Pixel(x, rb.Top + y) != RGB(40, 90, 40)) rows.push_back(y);
        return rows;
    };
    for (bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "joined" : "not joined");
        b->ple_Flags = joined ? (b->ple_Flags | PLE_JOINED_PREV) : (b->ple_Flags & ~PLE_JOINED_PREV);
        a->ple_Flags |= PLE_NEEDS_REDRAW;
        b->ple_Flags |= PLE_NEEDS_REDRAW;
        Draw(3);
        const std::vector<int> rows = marks();
        if (!joined) {
            EXPECT_TRUE(rows.empty()) << "b covers a's fade-out";
            continue;
        }
        ASSERT_FALSE(rows.empty());
        EXPECT_NEAR(rows.front(), bottom / 2, 2);
        EXPECT_LE(rows.back() - rows.front(), 2);
    }
}

TEST_F(ObjectVolumeOnTracks, TheWaveCastsItsShadowAndATempoFactorWidensTheSpanItShows) {
    ViewRect media{};
    media.Left = 10, media.Top = 10, media.Width = 200, media.Height = 60;
    media.TopValue = 32767, media.BottomValue = -32768;
    media.StartSample = 0, media.EndSample = arrangement_test::kWavFrames / 2;
    const COLORREF wave = RGB(0, 0, 200);
    struct Case {
        const char* what;
        COLORREF skinShadow;
        int32_t dx, dy;
        uint32_t options;
        COLORREF shadow;  // CLR_INVALID: none
    } cases[] = {
        {"white stands for a darker wave colour", RGB(255, 255, 255), 1, 1, 0, BlendColor(wave, RGB(0, 0, 0), 80)},
        {"the skin's colour", RGB(90, 90, 90), 2, 1, 0, RGB(90, 90, 90)},
        {"no offset", RGB(90, 90, 90), 0, 0, 0, CLR_INVALID},
        {"shading switched off", RGB(90, 90, 90), 1, 1, kArrangerNoShading, CLR_INVALID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArrangerSkinValues values;
        values.waveShadow = c.skinShadow;
        values.shadowOffsetX = c.dx, values.shadowOffsetY = c.dy;
        UseArrangerSkinValues(values);
        SetArrangerDisplayOptions(c.options);
        ::PatBlt(canvas_->dc(), 0, 0, kWidth, kHeight, WHITENESS);
        const WaveformDrawing d = DrawObjectWaveform(canvas_->dc(), movie_, media, audio_, wave);
        ASSERT_TRUE(d.drawn);
        EXPECT_EQ(d.shadowDrawn, c.shadow != CLR_INVALID);
        // Below the tone's band in a middle column: the shadow's row, then white.
        int last = -1;
        for (int y = media.Top; y < media.Top + media.Height; ++y)
            if (Pixel(110, y) == wave) last = y;
        ASSERT_GT(last, 0);
        EXPECT_EQ(Pixel(110 + c.dx, last + c.dy + (c.dy == 0 ? 1 : 0)),
                  c.shadow != CLR_INVALID ? c.shadow : RGB(255, 255, 255));
    }
    // At tempo 2 the object plays its media twice as fast: the same
    // rectangle shows twice the frames.
    SetArrangerDisplayOptions(0);
    const WaveformDrawing plain = DrawObjectWaveform(canvas_->dc(), movie_, media, audio_, wave);
    SetPlayListEntryTSPSResParams(audio_, 2.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    const ViewRect span = ObjectWaveformSpan(media, audio_, movie_);
    EXPECT_EQ(span.StartSample, 0);
    EXPECT_EQ(span.EndSample, arrangement_test::kWavFrames);
    const WaveformDrawing fast = DrawObjectWaveform(canvas_->dc(), movie_, media, audio_, wave);
    EXPECT_NEAR(static_cast<double>(fast.valuesRead) / plain.valuesRead, 2.0, 0.1);
    SetPlayListEntryTSPSResParams(audio_, 1.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
}

// An object that starts left of the view has no fade-in handle and no left
// trim zone, but its volume and fade-curve handles stay, held at the view's
// start: also where that puts a handle's left side on pixel -1, which must
// not read as "no handle".
TEST_F(ObjectVolumeOnTracks, AnObjectStartingLeftOfTheViewKeepsItsVolumeAndCurveHandlesAtTheViewsStart) {
    const struct {
        int32_t viewLeft;
        int32_t fadeOut;  // a fade-out over the whole visible part puts the volume handle at the view's start
    } cases[] = {{100, 0}, {5, 0}, {5, 4 * kRate}, {6, 4 * kRate}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "view left " << c.viewLeft << " fade-out " << c.fadeOut);
        ViewRect area = Area(1);
        area.Left = c.viewLeft;
        area.StartSample = arrangement_test::kWavFrames / 2;  // the object starts at 0
        area.EndSample = area.StartSample + 4 * kRate;
        audio_->ple_FadeIn = 0;
        audio_->ple_FadeOut = c.fadeOut;
        ObjectHandles h;
        ComputeObjectHandles(&h, audio_, area, Track(1), movie_);
        EXPECT_FALSE(h.Has(kHandleFadeIn));
        EXPECT_FALSE(h.Has(kHandleLeftTrim));
        EXPECT_TRUE(h.Has(kHandleRightTrim));
        ASSERT_TRUE(h.Has(kHandleVolume));
        ASSERT_TRUE(h.Has(kHandleFadeInCurve));
        ASSERT_TRUE(h.Has(kHandleFadeOutCurve));
        EXPECT_EQ(h.r[kHandleVolume].right - h.r[kHandleVolume].left, 12);
        if (c.fadeOut == 0) {
            // The fade-in ends where the view starts.
            EXPECT_EQ(h.r[kHandleFadeInCurve].left, c.viewLeft - 6);
        } else {
            EXPECT_EQ(h.r[kHandleVolume].left, c.viewLeft - 6);
        }
    }
}

}  // namespace
}  // namespace object_volume_test
