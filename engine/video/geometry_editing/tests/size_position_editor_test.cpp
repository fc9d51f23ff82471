// The size and position editing model: unit conversions (frame, percent,
// view) and their round trips, destination rectangles and quadrangles written
// as values and as curve points, crop editing, and the key-frame group over
// the size and position curves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/video/geometry_editing/hit_tests.h"
#include "engine/video/geometry_editing/size_position_editor.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/objects/tests/object_queries_test_support.h"

inline void PrintTo(const IntQuad& q, std::ostream* os) {
    for (const IntPoint& p : q.pt) *os << "(" << p.x << ", " << p.y << ")";
}

namespace size_position_editor_test {

class EditorTraceLines {
public:
    EditorTraceLines() { SetVideoEngineTraceSink([this](const std::string& l) { lines.push_back(l); }); }
    ~EditorTraceLines() { SetVideoEngineTraceSink(nullptr); }
    std::vector<std::string> lines;
};

IntQuad QuadOf(const DibRect& r) {
    return IntQuad{{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}}};
}

// A 720 x 576 movie of square pixels; a video object of a 360 x 288 source
// over [1000, 20000) fills it. The preview shows it at (100, 50, 460, 338).
class SizePosEditor : public query_test::QueryFixture {
protected:
    static constexpr FrameSize kFrame{720, 576};
    static constexpr DibRect kView{100, 50, 460, 338};

    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Res[0] = kFrame.width;
        movie_->pi_Res[1] = kFrame.height;
        movie_->pi_AspectRatio = 1.25;
        movie_->pi_Size = 100000;
        object_ = Add(0, 1000, 20000, SI_FLAG_VIDEO);
        ASSERT_NE(object_, nullptr);
        object_->ple_SourceWidth = 360;
        object_->ple_SourceHeight = 288;
        editor_.Init(object_, movie_);
        editor_.viewRect = kView;
    }
    DibRect Placed(int32_t t = 1000) { return GetResizePosRect(object_, Track(0), t, kFrame, 1.25); }

    PlayListEntry* object_ = nullptr;
    CSizePos editor_;
};

TEST_F(SizePosEditor, InitBindsTheObjectWhereItLies) {
    EXPECT_EQ(editor_.project, movie_);
    EXPECT_EQ(editor_.track, Track(0));
    EXPECT_EQ(editor_.position, 1000);
    EXPECT_EQ(editor_.cropRect, (DibRect{0, 0, 360, 288}));
    EXPECT_EQ(editor_.destRect, (DibRect{0, 0, 720, 576}));
    EXPECT_TRUE(editor_.aspectDirty);
    EXPECT_DOUBLE_EQ(editor_.GetAspect(), 1.25);
    EXPECT_FALSE(editor_.aspectDirty);
    EXPECT_EQ(editor_.GetFrameSize(), kFrame);
    editor_.options = kSizePosPreviewFrameSize;  // the preview's frame size instead
    EXPECT_EQ(editor_.GetFrameSize(), GetProjectFrameSize(movie_));
    editor_.options = 0;
    EXPECT_TRUE(editor_.HasKeyframeGroup());
    const int32_t* ids = GetSizePosCurveIds();
    EXPECT_EQ(std::vector<int32_t>(ids, ids + GetSizePosCurveCount()),
              (std::vector<int32_t>{6, 7, 9, 10, 8, 11, 101, 102, 103, 104, 105, 106}));
}

TEST_F(SizePosEditor, FrameViewAndPercentConversions) {
    EXPECT_EQ(editor_.FrameToView({0, 0, 720, 576}), kView);
    // A left edge dragged to view x 280 lands on frame x 360; the other edges stay.
    EXPECT_EQ(editor_.ViewToFrame({280, 50, 460, 338}), (DibRect{360, 0, 720, 576}));

    // Rectangles that do not fall on whole view pixels come back exactly, and a
    // move by one view pixel keeps their frame width.
    for (const DibRect d : {DibRect{13, 7, 333, 211}, DibRect{1, 1, 720, 575}, DibRect{-35, 99, 5, 100}}) {
        editor_.destRect = d;
        const DibRect v = editor_.FrameToView(d);
        EXPECT_EQ(editor_.ViewToFrame(v), d);
        const DibRect moved = editor_.ViewToFrame({v.left + 1, v.top, v.right + 1, v.bottom});
        EXPECT_EQ(moved.right - moved.left, d.right - d.left);
        EXPECT_EQ(moved.top, d.top);
        EXPECT_EQ(moved.bottom, d.bottom);
        EXPECT_NE(moved.left, d.left);
    }

    // Percent: every edge, the width and the height differ from the reference's.
    EXPECT_EQ(PercentToFrame({10, 10, 60, 60}, kFrame, {0, 0, 720, 576}), (DibRect{72, 58, 432, 346}));
    const DibRect odd{13, 7, 333, 211};
    EXPECT_EQ(PercentToFrame(FrameToPercent(odd, kFrame), kFrame, odd), odd);  // unchanged keeps the pixels
    EXPECT_EQ(FrameToPercent(odd, {0, 576}), (DibRect{0, 0, 0, 0}));
    EXPECT_EQ(PercentToFrame({10, 10, 60, 60}, {720, 0}, odd), odd);

    // An empty view answers itself; nothing divides by its size.
    editor_.viewRect = {5, 5, 5, 40};
    EXPECT_EQ(editor_.FrameToView({0, 0, 720, 576}), (DibRect{5, 5, 5, 40}));
    EXPECT_EQ(editor_.ViewToFrame({0, 0, 50, 50}), editor_.destRect);
}

TEST_F(SizePosEditor, DestinationRectangleInUnits) {
    editor_.destRect = {72, 58, 432, 346};
    struct Case {
        int32_t pu, su;
        DibRect expected;
    } cases[] = {
        {0, 0, {72, 58, 432, 346}},
        {1, 1, {10, 10, 60, 60}},
        {2, 2, {136, 79, 316, 223}},
        {0, 1, {72, 58, 122, 108}},
        {7, 0, {0x7FFFFFFF, 0x7FFFFFFF, 0, 0}},  // bad position units: left and top only
        {0, 7, {72, 58, 0, 0}},
    };
    for (const Case& c : cases) {
        const DibRect r = editor_.GetDestRectInUnits(c.pu, c.su);
        if (c.pu == 7) {
            EXPECT_EQ(r.left, 0x7FFFFFFF);
            EXPECT_EQ(r.top, 0x7FFFFFFF);
        } else {
            EXPECT_EQ(r, c.expected) << c.pu << " " << c.su;
        }
    }
}

TEST_F(SizePosEditor, SettingTheDestinationWritesTheObject) {
    struct Case {
        const char* what;
        DibRect rect;
        int32_t pu, su;
        DibRect expected;
    } cases[] = {
        {"frame pixels", {72, 58, 432, 346}, 0, 0, {72, 58, 432, 346}},
        {"percent", {10, 10, 60, 60}, 1, 1, {72, 58, 432, 346}},
        {"view: the left half", {100, 50, 280, 338}, 2, 2, {0, 0, 360, 576}},
        {"position in percent, size in pixels", {50, 50, 410, 338}, 1, 0, {360, 288, 720, 576}},
    };
    for (const Case& c : cases) {
        ResetSizePosEffects(object_);
        editor_.destRect = editor_.GetDestRect();
        editor_.SetDestRectInUnits(c.rect, c.pu, c.su, 0);
        EXPECT_EQ(editor_.destRect, c.expected) << c.what;
        EXPECT_EQ(Placed(), c.expected) << c.what;
    }
    // Keeping the aspect: a size edit fits the wanted box at the kept aspect.
    ResetSizePosEffects(object_);
    editor_.destRect = editor_.GetDestRect();
    editor_.keepAspect = true;
    editor_.SetDestRectInUnits({0, 0, 360, 500}, 0, 0, kFitAlignLeft | kFitAlignTop);
    EXPECT_EQ(Placed(), (DibRect{0, 0, 360, 288}));

    // A mirrored object: the rectangle given is the one shown.
    SFXSetActive(object_, FX_MIRROR_HORIZ);
    editor_.keepAspect = false;
    editor_.SetDestRectInUnits({0, 0, 200, 160}, 0, 0, 0);
    EXPECT_EQ(editor_.GetDestRect(), (DibRect{0, 0, 200, 160}));
    EXPECT_EQ(Placed(), (DibRect{520, 0, 720, 160}));
    EXPECT_EQ(MirrorRect(object_, 720, 576, MirrorRect(object_, 720, 576, {3, 4, 50, 60})), (DibRect{3, 4, 50, 60}));
}

TEST_F(SizePosEditor, DestinationWrittenAsCurvePoints) {
    // The plain placement stores the defaults, not a rectangle.
    editor_.SetDestRectAt({0, 0, 720, 576}, 5000, 0, 0, 0, 0);
    for (int32_t id : {6, 7, 9, 10}) {
        const CurvePoint* p = ORFXFindPointAt(object_, id, 5000);
        ASSERT_NE(p, nullptr) << id;
        EXPECT_EQ(p->Level, SFXGetDefaultValue(id)) << id;
    }
    for (int32_t id = 101; id <= 104; ++id) {
        ASSERT_NE(ORFXFindPointAt(object_, id, 5000), nullptr) << id;
        EXPECT_EQ(ORFXFindPointAt(object_, id, 5000)->Level, 0) << id;
    }
    EXPECT_EQ(editor_.position, 5000);
    EXPECT_EQ(editor_.GetKeyframeCount(), 1);

    // Another rectangle becomes curve points there; the own values stay neutral.
    editor_.SetDestRectAt({72, 58, 432, 346}, 9000, 0, 0, 0, 0);
    const DibRect placed = Placed(9000);  // the curves hold 16-bit values: within a pixel
    EXPECT_NEAR(placed.left, 72, 1);
    EXPECT_NEAR(placed.top, 58, 1);
    EXPECT_NEAR(placed.right, 432, 1);
    EXPECT_NEAR(placed.bottom, 346, 1);
    EXPECT_EQ(Placed(5000), (DibRect{0, 0, 720, 576}));
    for (int32_t id : {6, 7, 9, 10}) EXPECT_FALSE(SFXIsActive(object_, id)) << id;
    EXPECT_EQ(editor_.GetKeyframeCount(), 2);
    EXPECT_EQ(editor_.GetLastKeyframe(nullptr), 9000);
}

TEST_F(SizePosEditor, QuadrangleConversionsAndRoundTrips) {
    const IntQuad full = QuadOf({0, 0, 720, 576});
    EXPECT_EQ(editor_.GetQuadInUnits(0), full);
    EXPECT_EQ(editor_.GetQuadInUnits(1), QuadOf({0, 0, 100, 100}));
    EXPECT_EQ(editor_.GetQuadInUnits(2), QuadOf(kView));

    // A skewed quadrangle through view and percent and back.
    const IntQuad skew{{{36, 29}, {700, 0}, {684, 547}, {0, 576}}};
    EXPECT_EQ(editor_.ConvertToDstQuad(editor_.ConvertFromDstQuad(1, skew), 1, skew), skew);
    const IntQuad inView = editor_.ConvertFromDstQuad(2, skew);
    EXPECT_EQ(inView.pt[0], (IntPoint{118, 65}));
    // The current quadrangle moved in the view moves whole in the frame.
    IntQuad moved = editor_.GetQuadInUnits(2);
    for (IntPoint& p : moved.pt) p = {p.x + 10, p.y - 5};
    const IntQuad back = editor_.ConvertToDstQuad(moved, 2, full);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back.pt[i], (IntPoint{full.pt[i].x + 20, full.pt[i].y - 10})) << i;

    EditorTraceLines trace;
    EXPECT_EQ(editor_.ConvertToDstQuad(skew, 3, full), skew);
    EXPECT_EQ(editor_.ConvertFromDstQuad(-1, skew), skew);
    ASSERT_EQ(trace.lines.size(), 2u);
    EXPECT_EQ(trace.lines[0], "VideoEffectPage(635) CSizePos::ConvertToDstQuad ERROR: units unsupported\n");
    EXPECT_EQ(trace.lines[1], "VideoEffectPage(654) CSizePos::ConvertFromDstQuad ERROR: units unsupported\n");
}

TEST_F(SizePosEditor, QuadrangleEditsAsValuesAndCurvePoints) {
    editor_.SetDestRectInUnits({72, 58, 432, 346}, 0, 0, 0);
    const int32_t width = object_->ple_FXValues[9], height = object_->ple_FXValues[10];
    // Moved only: the handle word becomes a move, the size stays.
    IntQuad q = editor_.GetQuadInUnits(0);
    for (IntPoint& p : q.pt) p = {p.x + 30, p.y + 20};
    editor_.SetDestQuad(q, 0, kHandleRightBottom | kHandleKeepRect);
    EXPECT_EQ(object_->ple_FXValues[9], width);
    EXPECT_EQ(object_->ple_FXValues[10], height);
    EXPECT_EQ(editor_.destRect, (DibRect{102, 78, 462, 366}));

    // A free corner in percent becomes a corner effect.
    IntQuad p = editor_.GetQuadInUnits(1);
    p.pt[0].x += 5;
    editor_.SetDestQuad(p, 1, kHandleLeftTop);
    EXPECT_TRUE(SFXIsActive(object_, 101));
    // 14 % + 5 % of 720 pixels.
    EXPECT_NEAR(editor_.GetQuad().pt[0].x, 19 * 7.2, 0.5);

    // At a position: own values back to neutral, the drag in the curves there.
    IntQuad c = editor_.GetQuadInUnits(0);
    c.pt[2] = {600, 500};
    editor_.SetDestQuadAt(c, 7000, 0, kHandleRightBottom | kHandleKeepRect, 0);
    EXPECT_FALSE(SFXIsActive(object_, 101));
    for (int32_t id : {6, 7, 9, 10}) EXPECT_FALSE(SFXIsActive(object_, id)) << id;
    EXPECT_NE(ORFXFindPointAt(object_, 9, 7000), nullptr);
    const DibRect at = Placed(7000);
    EXPECT_NEAR(at.right, 600, 1);
    EXPECT_NEAR(at.bottom, 500, 1);
    EXPECT_EQ(editor_.GetKeyframeCount(), 1);
    EXPECT_EQ(editor_.GetFirstKeyframe(nullptr), 7000);
}

TEST_F(SizePosEditor, CropHandlesAndClamping) {
    struct Turn {
        int32_t handle, turns, expected;
    } turns[] = {{0, 1, 1}, {4, 3, 7}, {8, 2, 8}, {-1, 1, -1}, {3, 2, 1}, {6, -1, 5}};
    for (const Turn& t : turns) EXPECT_EQ(RotateHandleForTurns(t.handle, t.turns), t.expected);
    for (int32_t h = 0; h < 8; ++h) {
        int32_t r = h;
        for (int i = 0; i < 4; ++i) r = RotateHandleForTurns(r, 1);
        EXPECT_EQ(r, h);
    }

    DibRect outside{500, 400, 600, 500};
    editor_.ClampToSource(&outside);
    EXPECT_EQ(outside, (DibRect{359, 287, 360, 288}));
    DibRect before{-50, -40, -10, -5};
    editor_.ClampToSource(&before);
    EXPECT_EQ(before, (DibRect{0, 0, 1, 1}));

    EditorTraceLines trace;
    DibRect big{-10, 0, 400, 100};
    editor_.FitSrcRectToSrcImage(&big, 0, kCropHandleMove);
    EXPECT_EQ(big, (DibRect{0, 0, 360, 100}));
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(trace.lines[0],
              "VideoEffectPage(1343) CSizePos::FitSrcRectToSrcImage - ERROR: rect gotten bigger instead of just moving\n");
    DibRect above{10, -20, 110, 60};
    editor_.FitSrcRectToSrcImage(&above, 0, 4);
    EXPECT_EQ(above, (DibRect{10, 0, 110, 80}));
    DibRect moved{300, 250, 400, 300};
    editor_.FitSrcRectToSrcImage(&moved, 0, kCropHandleMove);
    EXPECT_EQ(moved, (DibRect{260, 238, 360, 288}));
    EXPECT_EQ(trace.lines.size(), 1u);

    EXPECT_EQ(editor_.HandleToHandleWord(0, true), kHandleLeftTop);
    EXPECT_EQ(editor_.HandleToHandleWord(7, false), kHandleLeft | kHandleKeepRect);
    editor_.keepAspect = true;
    EXPECT_EQ(editor_.HandleToHandleWord(8, false), kHandleMove | kHandleKeepAspect);
    EXPECT_EQ(editor_.HandleToHandleWord(9, true), kHandleNone);
}

TEST_F(SizePosEditor, CropEditsThroughTheView) {
    // In percent and back.
    EXPECT_EQ(editor_.GetCropRectInUnits(1), (DibRect{0, 0, 100, 100}));
    EXPECT_EQ(editor_.CropRectFromUnits({50, 0, 100, 100}, 1), (DibRect{180, 0, 360, 288}));
    EXPECT_EQ(editor_.CropRectFromUnits({50, 0, 100, 100}, 5), (DibRect{0, 0, 0, 0}));

    // The right-hand half dragged in the view (the left edge to the middle) crops the source's right half.
    const DibRect r = editor_.EditCropRect({280, 50, 460, 338}, 0, 7, {});
    EXPECT_EQ(r, (DibRect{180, 0, 360, 288}));

    // The placement follows the crop: the visible half stays where it was shown.
    editor_.SetCropRect(r, kCropFollow);
    EXPECT_EQ(editor_.cropRect, (DibRect{180, 0, 360, 288}));
    EXPECT_EQ(editor_.destRect, (DibRect{360, 0, 720, 576}));
    EXPECT_EQ(Placed(), (DibRect{360, 0, 720, 576}));
    EXPECT_TRUE(editor_.aspectDirty);

    // Moved inside without resizing.
    editor_.SetCropRect({300, 0, 420, 288}, kCropKeepInside);
    EXPECT_EQ(editor_.cropRect, (DibRect{240, 0, 360, 288}));

    // With the placement option the crop is shown through the object's own rectangle.
    editor_.options = kSizePosCropThroughPlacement;
    EXPECT_EQ(editor_.CropRectToView({0, 0, 180, 144}), (DibRect{100, 50, 280, 194}));
    EXPECT_EQ(editor_.ViewToCropRect({100, 50, 280, 194}), (DibRect{0, 0, 180, 144}));

    // Fitting to an aspect inside the source.
    editor_.options = 0;
    editor_.FitCropToAspect({0, 0, 360, 288}, 1.0, 0, 0, 0);
    EXPECT_EQ(editor_.cropRect, (DibRect{36, 0, 324, 288}));
}

TEST_F(SizePosEditor, KeyframeGroupOverTheCurves) {
    ORFXSetValueAt(object_, 6, 2000, 100);
    ORFXSetValueAt(object_, 9, 4000, 200);
    ORFXSetValueAt(object_, 101, 4000, 300);
    ORFXSetValueAt(object_, 9, 8000, 200);
    ORFXSetValueAt(object_, 20, 3000, 1);  // not a size or position curve
    editor_.CreateKeyframeGroup();
    EXPECT_EQ(editor_.GetKeyframeCount(), 3);
    EXPECT_EQ(editor_.GetFirstKeyframe(nullptr), 2000);
    EXPECT_EQ(editor_.GetLastKeyframe(nullptr), 8000);
    EXPECT_EQ(editor_.GetNextKeyframe(2000, nullptr), 4000);
    EXPECT_EQ(editor_.GetPreviousKeyframe(4000, nullptr), 2000);
    EXPECT_EQ(editor_.GetNextKeyframe(8000, nullptr), -1);

    EXPECT_EQ(editor_.SelectKeyframeAt(4000), 12);
    uint32_t flags = 0;
    EXPECT_EQ(editor_.GetNextKeyframe(2000, &flags), 4000);
    EXPECT_EQ(flags & 1, 1u);
    int32_t selected = 0;
    ASSERT_TRUE(editor_.GetFirstSelectedKeyframe(&selected));
    EXPECT_EQ(selected, 4000);
    EXPECT_FALSE(editor_.GetNextSelectedKeyframe(4000, &selected));
    editor_.ClearKeySelection();
    EXPECT_FALSE(editor_.GetFirstSelectedKeyframe(&selected));

    // A key moved past its neighbour stops one sample before it, in every curve.
    EXPECT_TRUE(editor_.MoveKeyframe(4000, 9000));
    EXPECT_NE(ORFXFindPointAt(object_, 9, 7999), nullptr);
    EXPECT_NE(ORFXFindPointAt(object_, 101, 9000), nullptr);  // no neighbour in that curve
    EXPECT_FALSE(editor_.MoveKeyframe(4000, 5000));

    editor_.DeleteKeyframeAt(2000);
    EXPECT_EQ(ORFXFindPointAt(object_, 6, 2000), nullptr);
    EXPECT_EQ(editor_.GetFirstKeyframe(nullptr), 7999);

    EXPECT_EQ(editor_.SetRangeMode(true), 3);
    EXPECT_TRUE(editor_.AnyCurveInRangeMode());
    EXPECT_FALSE(editor_.AnyCurveHasRanges());

    editor_.RemoveAllKeyframes();
    EXPECT_EQ(editor_.GetKeyframeCount(), 0);
    EXPECT_EQ(ORFXFindCurve(object_, 9), nullptr);
    EXPECT_NE(ORFXFindCurve(object_, 20), nullptr);
}

TEST_F(SizePosEditor, WithoutObjectOrGroupNothingHappens) {
    CSizePos empty;
    uint32_t flags = 77;
    int32_t at = 5;
    EXPECT_FALSE(empty.HasKeyframeGroup());
    EXPECT_EQ(empty.GetKeyframeCount(), 0);
    EXPECT_EQ(empty.GetFirstKeyframe(&flags), -1);
    EXPECT_EQ(empty.GetLastKeyframe(&flags), -1);
    EXPECT_EQ(empty.GetNextKeyframe(0, &flags), -1);
    EXPECT_EQ(empty.GetPreviousKeyframe(0, &flags), -1);
    EXPECT_EQ(flags, 77u);
    EXPECT_EQ(empty.SelectKeyframeAt(0), 0);
    EXPECT_FALSE(empty.GetFirstSelectedKeyframe(&at));
    EXPECT_FALSE(empty.MoveKeyframe(0, 10));
    EXPECT_EQ(empty.SetCurveFlags(4), 0);
    EXPECT_EQ(empty.GetCurveFlags(), 0u);
    EXPECT_EQ(empty.SetRangeMode(true), 0);
    EXPECT_FALSE(empty.AnyCurveHasRanges());
    empty.RemoveAllKeyframes();
    empty.DeleteKeyframeAt(0);
    EXPECT_EQ(at, 5);

    // Unbound: zero rectangles and quadrangles; writes do nothing.
    empty.Init(nullptr);
    EXPECT_EQ(empty.GetDestRect(), (DibRect{0, 0, 0, 0}));
    EXPECT_EQ(empty.GetFrameSize(), (FrameSize{0, 0}));
    EXPECT_EQ(empty.GetQuad(), CDblQuad{});
    empty.SetDestRectInUnits({0, 0, 10, 10}, 0, 0, 0);
    empty.SetDestRectAt({0, 0, 10, 10}, 100, 0, 0, 0, 0);
    empty.SetDestQuad(QuadOf({0, 0, 10, 10}), 0, kHandleMove);
    empty.SetCropRect({0, 0, 10, 10}, kCropFollow);
    EXPECT_EQ(empty.FindObjectAt({1, 1}, 0, 0), nullptr);
    EXPECT_EQ(empty.GetFullSourceRectForCrop({0, 0, 10, 10}), (DibRect{0, 0, 0, 0}));

    // A project of no frame size: nothing is written to the object.
    movie_->pi_Res[0] = 0;
    CSizePos zero;
    zero.Init(object_, movie_);
    EXPECT_EQ(zero.GetDestRect(), (DibRect{0, 0, 0, 0}));
    zero.SetDestRectInUnits({0, 0, 10, 10}, 0, 0, 0);
    EXPECT_FALSE(SFXIsActive(object_, 9));
    EXPECT_EQ(ORFXFindCurve(object_, 9), nullptr);
}

TEST_F(SizePosEditor, ObjectUnderAPoint) {
    EXPECT_EQ(editor_.FindObjectAt({300, 200}, 1000, 2), object_);
    EXPECT_EQ(editor_.FindObjectAt({700, 500}, 1000, 0), object_);
    EXPECT_EQ(editor_.FindObjectAt({300, 200}, 1000, 1), nullptr);
    EXPECT_EQ(editor_.FindObjectAt({300, 200}, 50000, 0), nullptr);
    // The whole source when a crop fills the placement.
    EXPECT_EQ(editor_.GetFullSourceRectForCrop({180, 0, 360, 288}), (DibRect{-720, 0, 720, 576}));
    EXPECT_EQ(editor_.GetFrameRectAsSource({0, 0, 360, 576}), (DibRect{0, 0, 720, 288}));
}

}  // namespace size_position_editor_test
