// Object geometry: rectangles fitted to aspects, quarter turns, pixel
// aspects, preview frame sizes, anti-cropping and the crop effect of
// picture objects in an arrangement.

#include <gtest/gtest.h>

#include <cfloat>

#include "platform/base/tests/allocation_counter.h"
#include "core/messages/app_services_memory.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/geometry/object_picture_answers.h"
#include "engine/video/titles/title_data.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_file_chunks.h"
#include "model/arrangement/project_info.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/program_settings.h"
#include "platform/gdi/gdi.h"

// Rectangles in failure messages.
inline void PrintTo(const DibRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// In a 720 x 576 frame the aspect 16:9 gives 720 / (16/9) = 405 lines when fitted inside, and 576
// x 16/9 = 1024 columns when filling, centred at (720 - 1024) / 2 = -152. For this aspect the
// full-width and full-height rules match inside and fill.
TEST(ObjectGeometry, FitRectToAspectRulesAndAlignments) {
    const DibRect pal{0, 0, 720, 576};
    struct Case {
        double aspect;
        uint32_t flags;
        DibRect expected;
    } cases[] = {
        {16.0 / 9.0, kFitInside, {0, 86, 720, 491}},  // offset 85.5 rounds away from zero
        {16.0 / 9.0, kFitFill, {-152, 0, 872, 576}},
        {16.0 / 9.0, kFitFullWidth, {0, 86, 720, 491}},
        {16.0 / 9.0, kFitFullHeight, {-152, 0, 872, 576}},
        {1.0, kFitInside, {72, 0, 648, 576}},
        {1.0, kFitInside | kFitAlignLeft, {0, 0, 576, 576}},
        {1.0, kFitInside | kFitAlignRight, {144, 0, 720, 576}},
        {16.0 / 9.0, kFitInside | kFitAlignTop, {0, 0, 720, 405}},
        {16.0 / 9.0, kFitInside | kFitAlignBottom, {0, 171, 720, 576}},
        {1e-9, kFitInside, {360, 0, 361, 576}},  // a zero width becomes 1
        {0.0, kFitInside, {0, 0, 0, 0}},
        {-1.0, kFitFill, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitRectToAspect(pal, c.aspect, c.flags), c.expected) << c.aspect << " flags " << c.flags;
    // An empty frame gives the zero rectangle in the integer form, not the frame itself; the
    // double form, checked below, differs.
    EXPECT_EQ(FitRectToAspect(DibRect{10, 10, 10, 50}, 1.0, kFitInside), (DibRect{0, 0, 0, 0}));
    // Offset frames keep their origin.
    EXPECT_EQ(FitRectToAspect(DibRect{100, 50, 820, 626}, 16.0 / 9.0, kFitInside), (DibRect{100, 136, 820, 541}));

    // The double form does not round and leaves bad input alone.
    const DoubleRect d = FitDoubleRectToAspect(DoubleRect{0, 0, 720, 576}, 16.0 / 9.0, kFitInside);
    // The same 85.5 that the integer form rounds to 86 stays here, and 85.5 + 405 gives the bottom
    // edge.
    EXPECT_DOUBLE_EQ(d.top, 85.5);
    EXPECT_DOUBLE_EQ(d.bottom, 490.5);
    EXPECT_EQ(FitDoubleRectToAspect(DoubleRect{0, 0, 0, 5}, 2.0, kFitInside), (DoubleRect{0, 0, 0, 5}));
}

TEST(ObjectGeometry, QuarterTurnsOfRectanglesComposeAndReturn) {
    const DibRect r{10, 20, 110, 70};
    const FrameSize frame{320, 240};
    const FrameSize turned{240, 320};
    // One turn makes the new left edge the frame height minus the old bottom, 240 - 70 = 170, and
    // the new right edge 240 - 20 = 220; the old left and right, 10 and 110, become top and
    // bottom.
    EXPECT_EQ(RotateRectInSize(r, frame, 1), (DibRect{170, 10, 220, 110}));
    // The second turn has to be given the turned size, since the first one swapped the frame's
    // sides.
    EXPECT_EQ(RotateRectInSize(RotateRectInSize(r, frame, 1), turned, 1), RotateRectInSize(r, frame, 2));
    DibRect back = r;
    // The frame size alternates for the same reason: even steps start from 320 x 240, odd ones
    // from 240 x 320.
    for (int i = 0; i < 4; ++i) back = RotateRectInSize(back, i % 2 == 0 ? frame : turned, 1);
    EXPECT_EQ(back, r);
    EXPECT_EQ(RotateRectInSize(RotateRectInSize(r, frame, 3), turned, 1), r);
    EXPECT_EQ(RotateRectInSize(r, FrameSize{0, 240}, 1), (DibRect{0, 0, 0, 0}));

    // About the centre: a quarter turn of a 100 x 50 rectangle stands it up in place.
    const DoubleRect wide{0, 0, 100, 50};
    // DBL_MAX for both pivot coordinates selects the rectangle's own centre, here (50, 25): 50
    // wide gives 25..75 and 100 high gives -25..75.
    EXPECT_EQ(RotateRectQuarter(wide, 1, DBL_MAX, DBL_MAX), (DoubleRect{25, -25, 75, 75}));
    EXPECT_EQ(RotateRectQuarter(wide, 2, DBL_MAX, DBL_MAX), wide);
    EXPECT_EQ(RotateRectQuarter(RotateRectQuarter(wide, 1, DBL_MAX, DBL_MAX), 3, DBL_MAX, DBL_MAX), wide);
    // With an explicit pivot of (0, 0) a point (x, y) goes to (-y, x), so the rectangle swings
    // over to the left of the origin.
    EXPECT_EQ(RotateRectQuarter(wide, 1, 0, 0), (DoubleRect{-50, 0, 0, 100}));
    // Non-square pixels: the turned rectangle keeps its shown shape.
    const DoubleRect d = RotateDoubleRectQuarter(DoubleRect{0, 0, 100, 50}, 1, 2.0);
    // With pixels twice as wide as high, 100 x 50 is shown as 200 x 50. Turned, it has to be shown
    // as 50 x 200, which takes 50 / 2 = 25 columns and 200 rows.
    EXPECT_DOUBLE_EQ(d.right - d.left, 25.0);
    EXPECT_DOUBLE_EQ(d.bottom - d.top, 200.0);

    DoublePoint quad[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    RotateQuadCornerOrder(quad, 1);
    // The corners stay where they are and only their order shifts by one, with the first corner
    // wrapping round to the end.
    EXPECT_EQ(quad[0], (DoublePoint{1, 0}));
    EXPECT_EQ(quad[3], (DoublePoint{0, 0}));

    VideoFrameFormat f{};
    f.Set(MEDIASUBTYPE_RGB24, 720, 576, 16.0 / 9.0, 736);
    f.validRect = {0, 0, 720, 100};
    // The format turns as a whole: the sides and the aspect's two numbers swap, and the valid
    // strip moves to 576 - 100 = 476. The row length of 736 belonged to the old width, so it goes
    // to 0.
    RotateFrameFormat(&f, 1);
    EXPECT_EQ(f.width, 576);
    EXPECT_EQ(f.height, 720);
    EXPECT_EQ(f.rowLength, 0);
    EXPECT_EQ(f.aspectNumerator, 9);
    EXPECT_EQ(f.aspectDenominator, 16);
    EXPECT_EQ(f.validRect, (DibRect{476, 0, 576, 720}));
}

TEST(ObjectGeometry, PixelAspectsAndAspectIntervals) {
    // The pixel aspect is the display aspect divided by width / height, here 720 / 576 = 1.25.
    EXPECT_DOUBLE_EQ(GetPixelAspect({720, 576}, 4.0 / 3.0), (4.0 / 3.0) / 1.25);
    // The limit applies to the display aspect, not to the quotient: 12 / 1.25 would be only 9.6,
    // yet the answer is 1.
    for (double outside : {12.0, 0.05, -1.0}) EXPECT_EQ(GetPixelAspect({720, 576}, outside), 1.0) << outside;
    EXPECT_EQ(GetPixelAspect({0, 576}, 4.0 / 3.0), 1.0);
    // A tiny deviation snaps to exactly 1.0, which is why this compares without a tolerance.
    EXPECT_EQ(GetPixelAspect({640, 480}, 4.0 / 3.0 + 1e-9), 1.0);
    // Square pixels only ever grow the picture.
    EXPECT_EQ(GetSquarePixelSize({720, 576}, 16.0 / 9.0), (FrameSize{1024, 576}));
    // A target aspect below 1.25 raises the height instead of cutting the width: 720 / 1.0 = 720
    // lines.
    EXPECT_EQ(GetSquarePixelSize({720, 576}, 1.0), (FrameSize{720, 720}));
    EXPECT_EQ(RotateAspectForFlags(2.0, 1), 0.5);
    // An odd turn takes the reciprocal; an aspect of 0 gets a large finite value in place of a
    // division by zero.
    EXPECT_EQ(RotateAspectForFlags(0.0, 3), 1000000.0);
    // A half turn leaves width and height in their roles, so the aspect stays.
    EXPECT_EQ(RotateAspectForFlags(2.0, 2), 2.0);

    EXPECT_TRUE(DoSizeAspectsOverlap(720, 576, 720, 576));
    // Each size stands for a small range of aspects, so a difference of one pixel still counts as
    // the same shape, while 720 against 1024 does not.
    EXPECT_TRUE(DoSizeAspectsOverlap(720, 576, 721, 576));
    EXPECT_FALSE(DoSizeAspectsOverlap(720, 576, 1024, 576));
    EXPECT_FALSE(DoSizeAspectsOverlap(720, -1, 720, 576));
    EXPECT_TRUE(DoSizeAspectsOverlap(1000, 1, 2000, 1));  // height 1 has no upper bound
}

// Halving 723 x 577 and then aligning ends at 360 x 288, while 3 goes up to 4, so the alignment
// does not simply cut downwards. Fitting 720 x 576 into 400 x 400 keeps 5:4 and gives 400 x 320,
// where halving would have given 360 x 288.
TEST(ObjectGeometry, FrameSizeForTheOutput) {
    struct Case {
        FrameSize size;
        uint32_t mode;
        int32_t reduction;
        FrameSize expected;
    } cases[] = {
        {{3, 3}, kSizeModeMultipleOf4, 1, {4, 4}},
        {{4, 4}, kSizeModeReduce, 8, {4, 4}},  // 0 x 0 is not taken
        {{720, 576}, kSizeModeReduce, 2, {360, 288}},
        {{720, 576}, kSizeModeReduce, 3, {720, 576}},  // odd divisors do not reduce
        {{723, 577}, kSizeModeReduce | kSizeModeMultipleOf4, 2, {360, 288}},
        {{0, 576}, kSizeModeMultipleOf4, 1, {0, 576}},
        {{720, 576}, kSizeModeFitOutput | kSizeModeReduce, 2, {400, 320}},  // fitting wins over reducing
    };
    const DibRect output{0, 0, 400, 400};
    for (const Case& c : cases)
        EXPECT_EQ(FitFrameSizeToOutputRect(c.size, c.mode, output, c.reduction), c.expected)
            << c.size.width << "x" << c.size.height << " mode " << c.mode;
    // Without a preview window there is nothing to fit into.
    EXPECT_EQ(FitFrameSizeToOutputRect({720, 576}, kSizeModeFitOutput, DibRect{0, 0, 0, 0}, 1),
              (FrameSize{720, 576}));
}

TEST(ObjectGeometry, VideoModeFlagsComeFromTheDefaultsWithoutAVideoMode) {
    CInMemoryAppServices& settings = InMemoryAppServices();
    // The even value 4 is itself the divisor, and its presence switches reducing on.
    settings.WriteIniInt("Video Settings", "Realtime Precision", 4, nullptr);
    EXPECT_EQ(GetVideoModeSizeFlags(nullptr, nullptr), kSizeModeReduce);
    EXPECT_EQ(GetPreviewReduction(), 4);
    ProjektInfo project{};
    project.pi_Res[0] = 722;
    project.pi_Res[1] = 576;
    // 722 / 4 = 180.5 loses its fraction, and 576 / 4 = 144.
    EXPECT_EQ(GetProjectFrameSize(&project), (FrameSize{180, 144}));
    int device = 0;
    EXPECT_EQ(GetProjectFrameSizeForDevice(&project, &device), (FrameSize{180, 144}));
    // The device form needs a device: a null one gives 0 x 0 even though the project has a size.
    EXPECT_EQ(GetProjectFrameSizeForDevice(&project, nullptr), (FrameSize{}));
    EXPECT_EQ(GetProjectFrameSize(nullptr), (FrameSize{}));
    settings.WriteIniInt("Video Settings", "Realtime Precision", 0x13, nullptr);  // bit 0: full size
    EXPECT_EQ(GetVideoModeSizeFlags(nullptr, nullptr), 0u);
    EXPECT_EQ(GetPreviewReduction(), 1);
    // The settings object is reached through a shared accessor, so the values written here are
    // cleared for the tests that follow.
    settings.Reset();
}

class GeometryObjects : public query_test::QueryFixture {
protected:
    PlayListEntry* Picture(int32_t width, int32_t height) {
        ProjektInfo* media = Media(SI_FLAG_PICTURE);
        media->pi_Res[0] = width;
        media->pi_Res[1] = height;
        return Add(0, 0, 1000, SI_FLAG_PICTURE);
    }
    // Writes the edges straight into the effect values, bypassing SetObjectCrop, so that a test
    // can also store an invalid rectangle. Each edge is kept less 32768, so a left edge of 10 is
    // stored as -32758. FX_CROP holds the left edge and is also the effect whose on state stands
    // for the whole crop.
    static void Crop(PlayListEntry* ple, DibRect r) {
        SFXSetValue(ple, FX_CROP, r.left - 32768, 1);
        SFXSetValue(ple, FX_CROP_TOP, r.top - 32768, 0);
        SFXSetValue(ple, FX_CROP_RIGHT, r.right - 32768, 0);
        SFXSetValue(ple, FX_CROP_BOTTOM, r.bottom - 32768, 0);
    }
};

// Margins come in the order left, top, right, bottom and count in 1/200 of the frame: 10 takes 720
// x 10 / 200 = 36 columns, or 576 x 10 / 200 = 28.8 lines. The edges are then rounded, so the top
// becomes 29 and the bottom 547.2 becomes 547.
TEST_F(GeometryObjects, AntiCroppingShrinksTheFrameAndIgnoresBadMargins) {
    movie_->pi_AntiCropOn = 1;
    const DibRect frame{0, 0, 720, 576};
    struct Case {
        int32_t margins[4];
        DibRect expected;
    } cases[] = {
        {{10, 0, 10, 0}, {36, 0, 684, 576}},
        {{0, 10, 0, 10}, {0, 29, 720, 547}},
        {{20, 0, 0, 0}, {72, 0, 720, 576}},
        {{0, 0, 0, 0}, {0, 0, 720, 576}},
        {{200, 0, 200, 0}, {0, 0, 720, 576}},     // 400 - L - R = 0 would divide by zero
        {{-5, 0, 100, 0}, {0, 0, 720, 576}},      // both outside 0..99: off
        {{10, 0, 150, 0}, {36, 0, 720, 576}},     // only the bad margin is off
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) movie_->pi_AntiCrop[i] = c.margins[i];
        EXPECT_EQ(ApplyAntiCropping(movie_, frame), c.expected) << c.margins[0] << "," << c.margins[2];
    }
    // The top and bottom margins are still 0 from the last case, which is why the vertical centre
    // below is the plain 0.5.
    movie_->pi_AntiCrop[0] = 10;
    movie_->pi_AntiCrop[2] = 0;
    // The divisor is 400 - 10 - 0 = 390, the same term that must not reach zero in the cases
    // above.
    EXPECT_DOUBLE_EQ(GetAntiCroppingCentre(kAntiCropCentreX, movie_), 200.0 / 390.0);
    // A left margin of 10 leaves 684 of 720 columns, a scale of 0.95.
    EXPECT_DOUBLE_EQ(GetAntiCroppingScale(kAntiCropScaleWidth, movie_), 0.95);
    EXPECT_DOUBLE_EQ(GetAntiCroppingCentre(kAntiCropCentreY, movie_), 0.5);
    EXPECT_DOUBLE_EQ(GetAntiCroppingCentre(kAntiCropCentreX, nullptr), 0.5);
    movie_->pi_AntiCropOn = 0;
    // The switch overrides the margins, which are still set at this point.
    EXPECT_EQ(ApplyAntiCropping(movie_, frame), frame);

    // Objects use the margins only with their anti-cropping effect on, titles never.
    movie_->pi_AntiCropOn = 1;
    PlayListEntry* picture = Picture(400, 300);
    EXPECT_EQ(GetObjectBaseRect(picture, movie_, {720, 576}, 0), frame);
    SFXSetActive(picture, RFX_ANTI_CROPPING);
    // The same picture gave the full frame before its effect was switched on; only the left margin
    // is set, so only that edge moves.
    EXPECT_EQ(GetObjectBaseRect(picture, movie_, {720, 576}, 0), (DibRect{36, 0, 720, 576}));
    PlayListEntry* title = Add(1, 0, 1000, SI_FLAG_TITLE);
    SFXSetActive(title, RFX_ANTI_CROPPING);
    EXPECT_EQ(GetObjectBaseRect(title, movie_, {720, 576}, 0), frame);
}

TEST_F(GeometryObjects, CropEffectLimitsTheVisiblePartUnlessItIsInvalid) {
    PlayListEntry* ple = Picture(400, 300);
    EXPECT_EQ(GetObjectSourceSize(ple), (FrameSize{400, 300}));
    EXPECT_EQ(GetObjectCropRect(ple, 0, {}, 0), (DibRect{0, 0, 400, 300}));
    // Without a crop the effect rectangle is all -1, a marker for "none", while GetObjectCropRect
    // answers the whole source.
    EXPECT_EQ(GetObjectCropEffectRect(ple), (DibRect{-1, -1, -1, -1}));

    Crop(ple, {10, 20, 210, 120});
    EXPECT_EQ(GetObjectCropRect(ple, 0, {}, 0), (DibRect{10, 20, 210, 120}));
    // Relative to the crop, and scaled to a target size.
    EXPECT_EQ(GetObjectCropRect(ple, kGeometryUseCrop, {}, 0), (DibRect{0, 0, 200, 100}));
    // A target of 800 x 600 is twice the 400 x 300 source, so each edge of the crop doubles.
    EXPECT_EQ(GetObjectCropRect(ple, 0, {800, 600}, 0), (DibRect{20, 40, 420, 240}));
    // A quarter turn of the object turns the visible part with it.
    ple->ple_GeometryFlags = 1;
    // The turn happens inside the 400 x 300 source: 300 - 120 = 180 and 300 - 20 = 280 become left
    // and right, while the old 10 and 210 become top and bottom.
    EXPECT_EQ(GetObjectCropRect(ple, 1, {}, 0), (DibRect{180, 10, 280, 210}));
    // The 200 x 100 crop answers with its sides swapped, because the object's flags hold one
    // quarter turn.
    EXPECT_EQ(GetObjectRotatedCropSize(ple, {400, 300}), (FrameSize{100, 200}));
    // The turn has to be taken back, or the checks below would get turned rectangles.
    ple->ple_GeometryFlags = 0;

    Crop(ple, {210, 20, 10, 120});  // right < left
    EXPECT_FALSE(IsValidCropRect(GetObjectCropEffectRect(ple)));
    // An invalid crop is ignored as a whole, not repaired edge by edge, so the full source is
    // visible.
    EXPECT_EQ(GetObjectCropRect(ple, 0, {}, 0), (DibRect{0, 0, 400, 300}));

    // Setting the uncropped rectangle switches the effect off.
    SetObjectCrop(ple, {50, 50, 150, 150});
    EXPECT_TRUE(SFXIsActive(ple, FX_CROP));
    EXPECT_EQ(GetObjectCropEffectRect(ple), (DibRect{50, 50, 150, 150}));
    SetObjectCrop(ple, {0, 0, 400, 300});
    EXPECT_FALSE(SFXIsActive(ple, FX_CROP));
    // The edges are limited to 0..400 and 0..300 before the comparison with the source, so an
    // oversized rectangle counts as no crop.
    SetObjectCrop(ple, {-100, -100, 1000, 1000});  // cut to the source: uncropped again
    EXPECT_FALSE(SFXIsActive(ple, FX_CROP));
}

TEST_F(GeometryObjects, CropToAspectAndFittingIntoTheFrame) {
    PlayListEntry* ple = Picture(400, 300);
    // 4:3 matches 400 x 300, so the pixels are square and the crop below can be worked out in
    // plain pixels.
    Media(SI_FLAG_PICTURE)->pi_AspectRatio = 4.0 / 3.0;
    EXPECT_DOUBLE_EQ(GetObjectDisplayAspect(ple), 4.0 / 3.0);
    CropObjectToAspect(ple, 1.0);
    // Aspect 1 keeps the full height of 300 and takes (400 - 300) / 2 = 50 columns off each side.
    EXPECT_EQ(GetObjectCropEffectRect(ple), (DibRect{50, 0, 350, 300}));
    // The display aspect follows the crop, not the media, so it drops from 4:3 to 1.
    EXPECT_DOUBLE_EQ(GetObjectDisplayAspect(ple), 1.0);
    CropObjectToAspect(ple, 12.0);  // outside 0.1..10: nothing
    // A refused aspect keeps the earlier crop; it does not clear it.
    EXPECT_EQ(GetObjectCropEffectRect(ple), (DibRect{50, 0, 350, 300}));

    // A square picture in a 720 x 576 frame keeps its aspect (letterboxed).
    const DibRect base{0, 0, 720, 576};
    // The cropped square takes the full 576 lines and as many columns, leaving (720 - 576) / 2 =
    // 72 on each side.
    EXPECT_EQ(FitObjectIntoRect(ple, 1.0, base, 1.0), (DibRect{72, 0, 648, 576}));
    // With a stretch threshold, thin borders are not left: the picture fills the frame.
    ProgramSettingsAccess()->VideoRenderStretchThreshold = 4;
    EXPECT_EQ(FitObjectIntoRect(ple, 1.0, base, 1.0), base);
    // Asked for every picture object of every frame, it reads its setting without a copy of the settings.
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (int i = 0; i < 10; ++i) FitObjectIntoRect(ple, 1.0, base, 1.0);
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    // The setting lives outside the fixture and would otherwise stretch pictures in later tests
    // too.
    ProgramSettingsAccess()->VideoRenderStretchThreshold = 0;
    // Videos fill the frame unless they carry the fit flag.
    PlayListEntry* video = Add(1, 0, 1000, SI_FLAG_VIDEO);
    EXPECT_EQ(FitObjectIntoRect(video, 1.0, base, 1.0), base);
    // The flag alone makes the difference: the same call filled the frame just before.
    SetObjectFitFlag(video, true);
    EXPECT_EQ(FitObjectIntoRect(video, 1.0, base, 1.0), (DibRect{72, 0, 648, 576}));
}

// What the model's older-file conversions are told: the frame and the
// picture fitted into it; nothing without a frame size.
TEST_F(GeometryObjects, ObjectFrameForTheModel) {
    PlayListEntry* ple = Picture(400, 400);
    Media(SI_FLAG_PICTURE)->pi_AspectRatio = 1.0;
    movie_->pi_Res[0] = 720;
    movie_->pi_Res[1] = 576;
    // 720 / 576 is exactly 1.25, so the pixel aspect reported below is 1 and the square picture
    // measures 576 x 576.
    movie_->pi_AspectRatio = 1.25;  // square pixels
    int32_t w = 0, h = 0;
    ASSERT_TRUE(GeometryObjectPictures().GetProjectFrameSize(movie_, &w, &h));
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 576);
    ObjectFrame f;
    ASSERT_TRUE(GeometryObjectPictures().GetObjectFrame(ple, movie_, &f));
    EXPECT_EQ(f.frameLeft, 0.0);
    EXPECT_EQ(f.frameWidth, 720.0);
    EXPECT_EQ(f.frameHeight, 576.0);
    EXPECT_EQ(f.objectWidth, 576.0);  // square picture, letterboxed
    EXPECT_EQ(f.objectHeight, 576.0);
    EXPECT_EQ(f.pixelAspect, 1.0);
    EXPECT_FALSE(GeometryObjectPictures().FlushObjectPictureCache(ple, kPictureCacheFlushEffects));

    // One side of 0 is enough for both calls to refuse, although the height is still 576.
    movie_->pi_Res[0] = 0;
    EXPECT_FALSE(GeometryObjectPictures().GetProjectFrameSize(movie_, &w, &h));
    EXPECT_FALSE(GeometryObjectPictures().GetObjectFrame(ple, movie_, &f));
}

// A title read from a file keeps its record as chunks: the older centre and
// font sizes are rewritten there.
TEST_F(GeometryObjects, OlderTitleRecordsKeptAsChunks) {
    PlayListEntry* title = Add(1, 0, 1000, SI_FLAG_TITLE);
    TitleData* data = NewTitleData();
    ASSERT_NE(data, nullptr);
    data->td_CenterX = 0.25f;
    data->td_CenterY = 0.75f;
    ASSERT_TRUE(SetTitleRtf(*data, "{\\rtf1\\fs48 Hi}"));
    // The reference result is made by running the font conversion directly on a second title with
    // the same text; the chunk version has to end with identical text.
    TitleData expected{};
    ASSERT_TRUE(SetTitleRtf(expected, data->Text()));
    HDC screen = GetDC(nullptr);
    // The conversion depends on the screen's vertical resolution, so the test reads it from the
    // screen and falls back to 96 where there is none.
    const int32_t dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    ASSERT_TRUE(ConvertTitleFontSizes(expected, dpi > 0 ? dpi : 96));
    uint8_t record[kTitleDataFileSize];
    EncodeTitleRecord(*data, record);
    // The text is copied out before DeleteTitleData, because the chunk below is built after the
    // title data is gone.
    const std::string rtf(data->Text());
    DeleteTitleData(data);
    ObjectFileChunks* kept = GetObjectFileChunks(title, true);
    // The record and its text are two separate chunks, the record first; the checks below rely on
    // that order when they read chunks 0 and 1.
    kept->chunks = {OpaqueChunk{mmioFOURCC('t', 'i', 't', 'l'), 0, std::vector<uint8_t>(record, record + sizeof record)},
                    OpaqueChunk{mmioFOURCC('t', 't', 'x', 't'), 0, std::vector<uint8_t>(rtf.begin(), rtf.end())}};

    EXPECT_TRUE(GeometryObjectPictures().ResetTitleCentre(title));
    EXPECT_TRUE(GeometryObjectPictures().ScaleOldTitleFonts(title));
    TitleData back{};
    DecodeTitleRecord(kept->chunks[0].data.data(), kept->chunks[0].data.size(), back);
    EXPECT_EQ(back.td_CenterX, 0.5f);
    EXPECT_EQ(back.td_CenterY, 0.5f);
    // New font sizes can have a different number of digits and so change the text's length; the
    // length in the record has to follow the text chunk.
    EXPECT_EQ(back.td_TextLength, static_cast<int32_t>(kept->chunks[1].data.size()));
    EXPECT_EQ(std::string(kept->chunks[1].data.begin(), kept->chunks[1].data.end()), std::string(expected.Text()));
    // A plain TitleData leaves its text buffer to its holder, so it is freed by hand.
    delete[] expected.td_pText;

    // Without a record there is nothing to change.
    PlayListEntry* plain = Add(1, 2000, 3000, SI_FLAG_TITLE);
    // False tells the caller that nothing was rewritten.
    EXPECT_FALSE(GeometryObjectPictures().ResetTitleCentre(plain));
    EXPECT_FALSE(GeometryObjectPictures().ScaleOldTitleFonts(plain));
}

TEST(ObjectGeometry, TitlesAreCentredAtTheirOwnSize) {
    const DibRect frame{0, 0, 720, 576};
    // Half of the remaining space goes on each side: (720 - 200) / 2 = 260 and (576 - 100) / 2 =
    // 238.
    EXPECT_EQ(PlaceTitleRect(frame, {200, 100}, 0), (DibRect{260, 238, 460, 338}));
    // Bit 0x10 stretches the title over the full width and, in the next check, 0x20 over the full
    // height; the other direction stays centred.
    EXPECT_EQ(PlaceTitleRect(frame, {200, 100}, 0x10), (DibRect{0, 238, 720, 338}));
    EXPECT_EQ(PlaceTitleRect(frame, {200, 100}, 0x20), (DibRect{260, 0, 460, 576}));
    // A side of 0, as for a title without a rendered picture, gives the whole frame instead of an
    // empty rectangle.
    EXPECT_EQ(PlaceTitleRect(frame, {0, 100}, 0), frame);
}

TEST(ObjectGeometry, EffectValuesAndFactors) {
    // The factor is 1 + value / 32768, so 0 means unchanged, -32768 means nothing left, and lower
    // values are held at 0.
    EXPECT_EQ(EffectValueToFactor(0), 1.0);
    EXPECT_EQ(EffectValueToFactor(-32768), 0.0);
    EXPECT_EQ(EffectValueToFactor(-40000), 0.0);
    // The largest 16-bit value stays just short of doubling, so a factor of exactly 2 cannot be
    // reached.
    EXPECT_EQ(EffectValueToFactor(32767), 65535.0 / 32768.0);
    EXPECT_EQ(UnitToSigned16(1.0), 0);
    // The way back is (factor - 1) x 32768: (0.5 - 1) x 32768 = -16384.
    EXPECT_EQ(UnitToSigned16(0.5), -16384);
    // Dividing by a power of two is exact in a double, so the value comes back unchanged.
    EXPECT_EQ(UnitToSigned16(EffectValueToFactor(1234)), 1234);
}

}  // namespace
