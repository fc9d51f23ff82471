// Quadrangles: rotations in the plane and in perspective, corner effects,
// bounds and mappings, the quad hit tests for every rotation in steps of 15
// degrees, and the topmost object under a point (marked tracks searched
// without touching any track's flags).

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/geometry_editing/hit_tests.h"
#include "engine/video/geometry/object_quads.h"
#include "engine/video/geometry/rotation_units.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/objects/tests/object_queries_test_support.h"

inline void PrintTo(const DoublePoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

constexpr double kQuadPi = 3.14159265358979323846;

// Collects the engine's trace lines for one test.
class QuadTraceLines {
public:
    QuadTraceLines() { SetVideoEngineTraceSink([this](const std::string& l) { lines.push_back(l); }); }
    ~QuadTraceLines() { SetVideoEngineTraceSink(nullptr); }
    std::vector<std::string> lines;
};

void ExpectCorners(const CDblQuad& q, std::vector<DoublePoint> expected, double tolerance = 1e-9) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(q.pt[i].x, expected[i].x, tolerance) << "corner " << i;
        EXPECT_NEAR(q.pt[i].y, expected[i].y, tolerance) << "corner " << i;
    }
}

TEST(ObjectQuads, PlaneRotationsAndQuarterTurns) {
    CDblQuad q;
    RotateRectToQuad(&q, {0, 0, 100, 50}, kQuadPi / 2, DBL_MAX, DBL_MAX);
    ExpectCorners(q, {{25, 75}, {25, -25}, {75, -25}, {75, 75}});
    RotateRectToQuad(nullptr, {0, 0, 100, 50}, 1.0, DBL_MAX, DBL_MAX);  // nothing to write
    // RotateQuad about the bounding box centre equals the rectangle form.
    ExpectCorners(RotateQuad(QuadFromRect({0, 0, 100, 50}), kQuadPi / 2, DBL_MAX, DBL_MAX),
                  {{25, 75}, {25, -25}, {75, -25}, {75, 75}});
    ExpectCorners(RotateQuad(QuadFromRect({0, 0, 100, 50}), kQuadPi, 0, 0),
                  {{0, 0}, {-100, 0}, {-100, -50}, {0, -50}});

    EXPECT_EQ(RotateIntRectQuarter({0, 0, 100, 50}, 2, INT32_MAX, INT32_MAX), (DibRect{0, 0, 100, 50}));
    EXPECT_EQ(RotateIntRectQuarter({0, 0, 100, 50}, 1, INT32_MAX, INT32_MAX), (DibRect{25, -25, 75, 75}));
    EXPECT_EQ(RotateIntRectQuarter({0, 0, 100, 50}, 3, 0, 0), (DibRect{0, -100, 50, 0}));
    EXPECT_EQ(RotateIntRectQuarter({1, 0, 100, 51}, 4, 7, 7), (DibRect{1, 0, 100, 51}));

    // Non-square pixels: a quarter turn keeps the shown shape (pixel aspect 2: x counts double).
    const CDblQuad turned = GetRotatedDestQuad({100, 100}, 2.0, {0, 0, 40, 40}, kQuadPi / 2);
    const DoubleRect b = GetQuadBounds(turned);
    EXPECT_NEAR(b.right - b.left, 20.0, 1e-9);
    EXPECT_NEAR(b.bottom - b.top, 80.0, 1e-9);
}

TEST(ObjectQuads, BoundsMappingsAndMeasures) {
    const CDblQuad left{{{-50, 0}, {-10, 5}, {-20, 30}, {-60, 20}}};
    EXPECT_EQ(GetQuadBounds(left), (DoubleRect{-60, 0, -10, 30}));  // right edge is negative
    EXPECT_EQ(GetQuadBoundsRect(CDblQuad{{{0.5, 0.5}, {9.2, 0.5}, {9.2, 4.1}, {0.5, 4.1}}}), (DibRect{0, 0, 10, 5}));

    EXPECT_EQ(MapRectBetweenRects({10, 10, 20, 20}, {0, 0, 100, 100}, {0, 0, 50, 200}), (DibRect{5, 20, 10, 40}));
    EXPECT_EQ(MapRectBetweenRects({10, 10, 20, 20}, {0, 0, 0, 100}, {0, 0, 50, 200}), (DibRect{0, 0, 0, 0}));

    CDblQuad up;
    ToBottomUpQuad(&up, QuadFromRect({0, 10, 100, 50}), 60);
    ExpectCorners(up, {{0, 10}, {100, 10}, {100, 50}, {0, 50}});
    const CDblQuad trapezoid{{{10, 0}, {90, 0}, {100, 50}, {0, 50}}};
    CDblQuad flipped = trapezoid;
    ToBottomUpQuad(&flipped, flipped, 50);  // in place
    ExpectCorners(flipped, {{0, 0}, {100, 0}, {90, 50}, {10, 50}});

    EXPECT_DOUBLE_EQ(GetQuadWidth(trapezoid), 90.0);  // between the side midpoints
    EXPECT_DOUBLE_EQ(GetQuadHeight(trapezoid), 50.0);
    EXPECT_TRUE(IsQuadPoint(CDblQuad{{{3, 4}, {3, 4}, {3, 4}, {3, 4}}}));
    EXPECT_FALSE(IsQuadPoint(trapezoid));
}

TEST(ObjectQuads, LineAnglesAndSides) {
    const struct {
        double x1, y1, x2, y2, angle;
    } cases[] = {{0, 0, 10, 0, 0},           {0, 0, -10, 0, kQuadPi},       {0, 0, 0, 10, kQuadPi / 2},
                 {0, 0, 0, -10, 1.5 * kQuadPi}, {0, 0, 10, 10, kQuadPi / 4}, {0, 0, 10, -10, 1.75 * kQuadPi},
                 {0, 0, -10, 10, 0.75 * kQuadPi}, {5, 1e-9, 9, 0, 0}};
    for (const auto& c : cases) {
        double a = -1;
        ASSERT_EQ(GetLineAngle(&a, c.x1, c.y1, c.x2, c.y2), S_OK) << c.x2 << "," << c.y2;
        EXPECT_NEAR(a, c.angle, 1e-12) << c.x2 << "," << c.y2;
        if (c.y1 == 0) {  // exact vectors: GetVectorAngle has no tolerance
            EXPECT_NEAR(GetVectorAngle(c.x2 - c.x1, c.y2 - c.y1), c.angle, 1e-9);
        }
    }
    double a = 7;
    EXPECT_EQ(GetLineAngle(&a, 3, 4, 3, 4), E_FAIL);
    EXPECT_EQ(GetLineAngle(&a, 1000, 4, 1000.0000001, 4.0000000001), E_FAIL);  // equal within the relative tolerance

    double d = 0;
    ASSERT_EQ(SignedDistanceToLine(&d, {5, 3}, {0, 0}, {10, 0}), S_OK);
    EXPECT_NEAR(d, 3.0, 1e-12);  // below a line that points right
    ASSERT_EQ(SignedDistanceToLine(&d, {5, 3}, {10, 0}, {0, 0}), S_OK);
    EXPECT_NEAR(d, -3.0, 1e-12);
    EXPECT_EQ(SignedDistanceToLine(&d, {5, 3}, {1, 1}, {1, 1}), E_FAIL);

    EXPECT_TRUE(ProjectsOntoSegment(5, 100, {0, 0}, {10, 0}));
    EXPECT_FALSE(ProjectsOntoSegment(11, 0, {0, 0}, {10, 0}));
    EXPECT_FALSE(ProjectsOntoSegment(0, 0, {2, 2}, {2, 2}));
    EXPECT_TRUE(ProjectsOntoSegment(-7, 5, {0, 0}, {0, 10}));
    EXPECT_TRUE(ProjectsOntoSegment(10, 0, {0, 0}, {10, 10}));   // foot (5, 5)
    EXPECT_FALSE(ProjectsOntoSegment(30, 0, {0, 0}, {10, 10}));  // foot (15, 15)

    EXPECT_EQ(InterpolateOnSegment(5, {0, 0}, {10, 20}), (DoublePoint{5, 10}));
    EXPECT_EQ(InterpolateOnSegment(0, {0, 3}, {10, 20}), (DoublePoint{0, 3}));
    EXPECT_EQ(InterpolateOnSegment(4, {1, 3}, {1, 20}), (DoublePoint{4, 0}));
}

TEST(ObjectQuads, PointInQuadForEveryRotation) {
    QuadTraceLines trace;
    const DoubleRect rect{100, 100, 300, 200};
    const DoublePoint centre{200, 150};
    for (int degrees = 0; degrees < 360; degrees += 15) {
        const double t = DegreesToRadians(degrees);
        CDblQuad q;
        RotateRectToQuad(&q, rect, t, DBL_MAX, DBL_MAX);
        EXPECT_TRUE(IsPointInQuad(q, centre)) << degrees;
        // One pixel outside and inside each edge, at the edge's middle, along the edge's normal.
        for (int e = 0; e < 4; ++e) {
            const DoublePoint m = GetQuadEdgeMidpoint(q, e);
            const double len = Distance(m, centre);
            const DoublePoint n{(m.x - centre.x) / len, (m.y - centre.y) / len};
            EXPECT_FALSE(IsPointInQuad(q, {m.x + n.x, m.y + n.y})) << degrees << " edge " << e;
            EXPECT_TRUE(IsPointInQuad(q, {m.x - n.x, m.y - n.y})) << degrees << " edge " << e;
        }
        // The parallelogram test agrees inside.
        EXPECT_TRUE(IsPointInParallelogram(centre.x, centre.y, q)) << degrees;
    }
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_FALSE(IsPointInQuad(CDblQuad{{{5, 5}, {5, 5}, {5, 5}, {5, 5}}}, {5, 5}));
    // A trapezoid from the corner effects.
    const CDblQuad trapezoid{{{20, 0}, {80, 0}, {100, 50}, {0, 50}}};
    EXPECT_TRUE(IsPointInQuad(trapezoid, {50, 25}));
    EXPECT_TRUE(IsPointInQuad(trapezoid, {20, 0}));  // on a corner
    EXPECT_FALSE(IsPointInQuad(trapezoid, {5, 2}));
    EXPECT_FALSE(IsPointInQuad(trapezoid, {95, 10}));
}

TEST(ObjectQuads, CoverageOfRectanglesAndTheFrame) {
    const CDblQuad square = QuadFromRect({0, 0, 100, 100});
    EXPECT_TRUE(IsRectCoveredByQuad(square, {10, 10, 90, 90}));
    EXPECT_TRUE(IsRectCoveredByQuad(square, {0, 0, 100, 100}));
    EXPECT_FALSE(IsRectCoveredByQuad(square, {10, 10, 90, 101}));
    EXPECT_FALSE(IsRectCoveredByQuad(square, {-1, 10, 90, 90}));
    CDblQuad diamond;
    RotateRectToQuad(&diamond, {0, 0, 100, 100}, kQuadPi / 4, DBL_MAX, DBL_MAX);
    EXPECT_TRUE(IsRectCoveredByQuad(diamond, {40, 40, 60, 60}));
    EXPECT_FALSE(IsRectCoveredByQuad(diamond, {5, 5, 95, 95}));

    EXPECT_TRUE(CoversOutputFrame({100, 50}, {0.4, 0, 100, 50}, {0, 0, 100, 50}, 0));
    EXPECT_FALSE(CoversOutputFrame({100, 50}, {0.4, 0, 100, 50}, {0, 0, 100, 50}, 0x200));
    EXPECT_FALSE(CoversOutputFrame({100, 50}, {0, 0, 100, 50}, {1, 0, 100, 50}, 0));

    bool covers = false;
    const double tilt = DegreesToRadians(10);
    EXPECT_EQ(GetCoveredRect({100, 50}, 2.0, {-20, -20, 120, 70}, &tilt, &covers), (DibRect{0, 0, 100, 50}));
    EXPECT_TRUE(covers);
    EXPECT_EQ(GetCoveredRect({100, 50}, 2.0, {10, 10, 40, 30}, nullptr, &covers), (DibRect{10, 10, 40, 30}));
    EXPECT_FALSE(covers);
    EXPECT_EQ(GetCoveredRect({100, 50}, 2.0, {200, 10, 240, 30}, nullptr, nullptr), (DibRect{0, 0, 0, 0}));
}

TEST(ObjectQuads, PerspectiveNeedsEveryCornerInFront) {
    QuadTraceLines trace;
    CDbl3DQuad flat;
    const DoubleRect r{0, 0, 100, 50};
    const CDblQuad q = QuadFromRect(r);
    for (int i = 0; i < 4; ++i) flat.pt[i] = {q.pt[i].x, q.pt[i].y, 0.0};
    CDblQuad out;
    ASSERT_EQ(flat.GetPerspectiveQuad(&out, {50, 25, 250}), S_OK);
    ExpectCorners(out, {{0, 0}, {100, 0}, {100, 50}, {0, 50}});  // z = 0 stays where it is

    CDbl3DQuad tilted = flat;
    tilted.pt[1].z = 125;  // half way to the view point: twice as far from its axis
    ASSERT_EQ(tilted.GetPerspectiveQuad(&out, {50, 25, 250}), S_OK);
    EXPECT_NEAR(out.pt[1].x, 150, 1e-9);
    EXPECT_NEAR(out.pt[1].y, -25, 1e-9);
    EXPECT_TRUE(trace.lines.empty());

    const struct {
        const char* what;
        double cornerZ;
        Dbl3DPoint view;
    } failing[] = {
        {"view point behind the quadrangle", 0, {50, 25, -250}},
        {"a corner at the view point's depth", 250, {50, 25, 250}},
        // Outside the corners' x range: the older rule would project through a division by zero.
        {"a corner beyond the view point, view point off to the side", 300, {1000, 25, 250}},
        {"a corner that is not a number", NAN, {50, 25, 250}},
    };
    for (const auto& c : failing) {
        CDbl3DQuad bad = flat;
        bad.pt[2].z = c.cornerZ;
        CDblQuad kept = q;
        trace.lines.clear();
        EXPECT_EQ(bad.GetPerspectiveQuad(&kept, c.view), E_FAIL) << c.what;
        EXPECT_EQ(kept, q) << c.what;
        ASSERT_EQ(trace.lines.size(), 1u) << c.what;
        EXPECT_NE(trace.lines[0].find("CDbl3DQuad::GetPerspectiveQuad ERROR: view point not in front\n"),
                  std::string::npos);
    }

    // Rotations about the centre keep it, and a half turn about X mirrors y.
    CDbl3DQuad turned = flat;
    const Dbl3DPoint m = turned.GetCentre();
    turned.RotateX(kQuadPi, m);
    EXPECT_NEAR(turned.pt[0].y, 50, 1e-9);
    EXPECT_NEAR(turned.pt[0].z, 0, 1e-9);
    turned.RotateY(kQuadPi / 2, m);
    EXPECT_NEAR(turned.pt[0].x, 50, 1e-9);
    EXPECT_NEAR(std::fabs(turned.pt[0].z), 50, 1e-9);
    CDbl3DQuad z = flat;
    z.RotateZ(kQuadPi / 2, m);
    EXPECT_NEAR(z.pt[0].x, 25, 1e-9);  // the plane rotation's convention
    EXPECT_NEAR(z.pt[0].y, 75, 1e-9);
}

// A movie of 100 x 50 square pixels; objects on tracks 0 and 1.
class QuadObjects : public query_test::QueryFixture {
protected:
    static constexpr FrameSize kFrame{100, 50};
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Res[0] = kFrame.width;
        movie_->pi_Res[1] = kFrame.height;
        movie_->pi_AspectRatio = 2.0;
        movie_->pi_Size = 100000;
        lower_ = Add(0, 0, 10000, SI_FLAG_VIDEO);
        upper_ = Add(1, 0, 10000, SI_FLAG_VIDEO);
        ASSERT_NE(lower_, nullptr);
        ASSERT_NE(upper_, nullptr);
    }
    CDblQuad QuadOf(PlayListEntry* o, FrameSize frame = kFrame, double aspect = 2.0) {
        CDblQuad q;
        GetObjectQuadAt(&q, o, nullptr, 0, frame, aspect);
        return q;
    }
    PlayListEntry* lower_ = nullptr;
    PlayListEntry* upper_ = nullptr;
};

TEST_F(QuadObjects, CornerEffectsPullCornersIn) {
    EXPECT_FALSE(UsesPerspective(lower_, nullptr, 0));
    SFXSetValue(lower_, FX_3D_VIDEO_LEFT, -1000000, 1);  // -0.1 of the width: corner 3 moves right
    EXPECT_TRUE(UsesPerspective(lower_, nullptr, 0));
    ExpectCorners(QuadOf(lower_), {{0, 0}, {100, 0}, {100, 50}, {10, 50}});
    SFXSetValue(lower_, FX_3D_VIDEO_LEFT, 1000000, 0);
    SFXSetValue(lower_, FX_3D_VIDEO_TOP, -2000000, 0);   // corner 1 down by 0.2 of the height
    SFXSetValue(lower_, FX_3D_VIDEO_RIGHT, 500000, 0);   // corner 1 left by 0.05 of the width
    SFXSetValue(lower_, FX_3D_VIDEO_BOT, -1000000, 0);   // corner 2 up by 0.1 of the height
    ExpectCorners(QuadOf(lower_), {{10, 0}, {95, 10}, {100, 45}, {0, 50}});

    // A corner curve adds its part (value / 32767 of the size) and switches perspective on alone.
    SFXSetPassive(lower_, FX_3D_VIDEO_LEFT);
    ASSERT_EQ(SetCornerCurveValueAt(lower_, 0, FX_3D_VIDEO_RIGHT, 20.0, 100.0), S_OK);
    EXPECT_TRUE(ORFXIsActive(lower_, FX_3D_VIDEO_RIGHT));
    EXPECT_NEAR(GetCornerOffsets(lower_, nullptr, 0, {0, 0, 100, 50}).right, 20.0, 0.01);
    EXPECT_TRUE(UsesPerspective(lower_, nullptr, 0));

    ASSERT_EQ(SetCornerValue(lower_, FX_3D_VIDEO_TOP, 5.0, 50.0), S_OK);
    EXPECT_EQ(lower_->ple_FXValues[FX_3D_VIDEO_TOP], 1000000);
    ASSERT_EQ(SetCornerValue(lower_, FX_3D_VIDEO_TOP, 5.0, 0.0), S_OK);
    EXPECT_EQ(lower_->ple_FXValues[FX_3D_VIDEO_TOP], 0);
    EXPECT_EQ(SetCornerValue(nullptr, FX_3D_VIDEO_TOP, 5.0, 50.0), E_INVALIDARG);
    EXPECT_EQ(SetCornerCurveValueAt(nullptr, 0, FX_3D_VIDEO_TOP, 5.0, 50.0), E_INVALIDARG);

    CDblQuad none;
    none.pt[0] = {1, 1};
    GetObjectQuad(&none, nullptr, nullptr, 0, kFrame, 2.0, {0, 0, 10, 10}, 0);
    EXPECT_EQ(none, CDblQuad{});

    SFXSetValue(lower_, FX_3D_VIDEO_LEFT, 1000000, 1);
    SFXSetValue(lower_, 9, -16384, 1);
    ResetSizePosEffects(lower_);
    EXPECT_FALSE(SFXIsActive(lower_, FX_3D_VIDEO_LEFT));
    EXPECT_FALSE(SFXIsActive(lower_, 9));
    EXPECT_EQ(lower_->ple_FXValues[FX_3D_VIDEO_LEFT], 0);
}

TEST_F(QuadObjects, RotationInSquarePixelsAndInPerspective) {
    // Pixel aspect 2 on a 100 x 100 frame shown 2:1: a quarter turn of the
    // full frame stands it up at half the width and twice the height.
    SetRotationDegrees(lower_, nullptr, 0, kRotationZ, 90.0);
    EXPECT_TRUE(UsesPerspective(lower_, nullptr, 0));
    const DoubleRect b = GetQuadBounds(QuadOf(lower_, {100, 100}, 2.0));
    EXPECT_NEAR(b.right - b.left, 50, 1e-9);
    EXPECT_NEAR(b.bottom - b.top, 200, 1e-9);
    // Positive angles turn clockwise on screen: the left-top corner goes to the right-top.
    const CDblQuad q = QuadOf(lower_);
    EXPECT_NEAR(q.pt[0].x, 75, 1e-9);
    EXPECT_NEAR(q.pt[0].y, -25, 1e-9);

    // About the vertical axis in perspective: the object narrows, one side nearer (taller).
    SetRotationDegrees(lower_, nullptr, 0, kRotationZ, 0.0);
    SetRotationDegrees(lower_, nullptr, 0, FX_ROTATION_Y, 60.0);
    SFXSetValue(lower_, FX_3D_VIDEO_LEFT, 1000000, 1);  // ignored under X/Y rotation
    const CDblQuad p = QuadOf(lower_);
    const DoubleRect pb = GetQuadBounds(p);
    EXPECT_GT(pb.left, 0);
    EXPECT_LT(pb.right, 100);
    const double leftHeight = p.pt[3].y - p.pt[0].y, rightHeight = p.pt[2].y - p.pt[1].y;
    EXPECT_GT(std::fabs(leftHeight - rightHeight), 1.0);
    EXPECT_NEAR((p.pt[0].y + p.pt[3].y) / 2, 25, 1e-9);  // the horizontal axis stays
    EXPECT_NEAR((pb.left + pb.right) / 2, 50, 5);
    // A half turn about X shows the object upside down at its own size.
    SetRotationDegrees(lower_, nullptr, 0, FX_ROTATION_Y, 0.0);
    SetRotationDegrees(lower_, nullptr, 0, FX_ROTATION_X, 180.0);
    ExpectCorners(QuadOf(lower_), {{0, 50}, {100, 50}, {100, 0}, {0, 0}}, 1e-6);
}

TEST_F(QuadObjects, MirroredQuadrangles) {
    SFXSetValue(upper_, 9, -16384, 1);  // (25, 0, 75, 50)
    SFXSetValue(upper_, 6, -8192, 1);   // centre at 25: (0, 0, 50, 50)
    ExpectCorners(GetMirroredObjectQuad(upper_, nullptr, 0, kFrame, 2.0), {{0, 0}, {50, 0}, {50, 50}, {0, 50}});
    SFXSetActive(upper_, FX_MIRROR_HORIZ);
    ExpectCorners(GetMirroredObjectQuad(upper_, nullptr, 0, kFrame, 2.0),
                  {{100, 0}, {50, 0}, {50, 50}, {100, 50}});
    SFXSetActive(upper_, FX_MIRROR_VERT);
    ExpectCorners(GetMirroredObjectQuad(upper_, nullptr, 0, kFrame, 2.0),
                  {{100, 50}, {50, 50}, {50, 0}, {100, 0}});
    EXPECT_EQ(GetMirroredObjectQuad(nullptr, nullptr, 0, kFrame, 2.0), CDblQuad{});
}

TEST_F(QuadObjects, TopmostObjectUnderAPoint) {
    SFXSetValue(upper_, 9, -16384, 1);  // upper: (25, 0, 75, 50)
    const struct {
        DoublePoint point;
        PlayListEntry* expected;
    } cases[] = {{{50, 25}, upper_}, {{5, 25}, lower_}, {{99, 49}, lower_}, {{150, 25}, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(FindObjectAtPoint(movie_, 500, kFrame, 2.0, c.point), c.expected) << c.point.x;
    EXPECT_EQ(FindObjectAtPoint(movie_, 20000, kFrame, 2.0, {50, 25}), nullptr);  // nothing active
    EXPECT_EQ(FindObjectAtPoint(nullptr, 500, kFrame, 2.0, {50, 25}), nullptr);
    EXPECT_EQ(FindObjectAtPoint(movie_, 500, {0, 0}, 2.0, {50, 25}), nullptr);

    // Alpha-keyed (transition-mixed) objects are never hit; hidden tracks are not searched.
    VideoMixFlagWord(upper_, 0) |= GRAPHIC_ALPHA_KEYING;
    EXPECT_EQ(FindObjectAtPoint(movie_, 500, kFrame, 2.0, {50, 25}), lower_);
    VideoMixFlagWord(upper_, 0) &= ~GRAPHIC_ALPHA_KEYING;
    Track(1)->si_TrackFlags |= kTrackHidden;
    EXPECT_EQ(FindObjectAtPoint(movie_, 500, kFrame, 2.0, {50, 25}), lower_);
    Track(1)->si_TrackFlags &= ~kTrackHidden;

    // Hit where it is shown: moved to the left half, then mirrored to the right half.
    SFXSetValue(upper_, 6, -8192, 1);
    EXPECT_EQ(FindObjectAtPoint(movie_, 500, kFrame, 2.0, {20, 25}), upper_);
    SFXSetActive(upper_, FX_MIRROR_HORIZ);
    EXPECT_EQ(FindObjectAtPoint(movie_, 500, kFrame, 2.0, {20, 25}), lower_);
    EXPECT_EQ(FindObjectAtPoint(movie_, 500, kFrame, 2.0, {80, 25}), upper_);
    // Turned clockwise by 45 degrees: the corners of its bounding box are not hit, and of
    // two points mirrored about the centre line only the one on the turned diagonal is.
    SFXSetPassive(upper_, FX_MIRROR_HORIZ);
    SFXSetPassive(upper_, 6);
    SFXSetValue(upper_, 10, -16384, 1);  // (25, 12.5, 75, 37.5)
    SetRotationDegrees(upper_, nullptr, 500, kRotationZ, 45.0);
    EXPECT_EQ(FindObjectAtPoint(movie_, 500, kFrame, 2.0, {50, 25}), upper_);
    EXPECT_EQ(FindObjectAtPoint(movie_, 500, kFrame, 2.0, {24, 0}), lower_);
    EXPECT_EQ(FindObjectAtPoint(movie_, 500, kFrame, 2.0, {27, 14}), upper_);
    EXPECT_EQ(FindObjectAtPoint(movie_, 500, kFrame, 2.0, {73, 14}), lower_);
}

TEST_F(QuadObjects, MarkedTracksSearchLeavesTrackFlagsAlone) {
    Track(0)->si_DisplayFlags |= kTrackMarked;
    EXPECT_EQ(FindObjectAtPointOnMarkedTracks(movie_, 500, kFrame, 2.0, {50, 25}), lower_);
    Track(1)->si_DisplayFlags |= kTrackMarked;
    Track(0)->si_DisplayFlags &= ~kTrackMarked;
    EXPECT_EQ(FindObjectAtPointOnMarkedTracks(movie_, 500, kFrame, 2.0, {50, 25}), upper_);
    Track(1)->si_TrackFlags |= kTrackHidden;  // a hidden marked track stays hidden
    EXPECT_EQ(FindObjectAtPointOnMarkedTracks(movie_, 500, kFrame, 2.0, {50, 25}), nullptr);
    Track(1)->si_TrackFlags &= ~kTrackHidden;
    Track(0)->si_TrackFlags |= 0x3000;

    // Every track's flags stay bit-identical, also while searches run: a
    // second thread watches them throughout.
    std::vector<uint32_t> before;
    std::vector<std::atomic_ref<uint32_t>> flags;
    for (int32_t n = 0; n < kTrackCount; ++n) {
        before.push_back(Track(n)->si_TrackFlags);
        flags.emplace_back(Track(n)->si_TrackFlags);
    }
    std::atomic<bool> done{false};
    std::atomic<int> changes{0};
    std::thread watcher([&] {
        while (!done.load()) {
            for (size_t i = 0; i < flags.size(); ++i)
                if (flags[i].load(std::memory_order_relaxed) != before[i]) changes.fetch_add(1);
        }
    });
    for (int i = 0; i < 300; ++i) FindObjectAtPointOnMarkedTracks(movie_, 500, kFrame, 2.0, {50, 25});
    done.store(true);
    watcher.join();
    EXPECT_EQ(changes.load(), 0);
    for (int32_t n = 0; n < kTrackCount; ++n) EXPECT_EQ(Track(n)->si_TrackFlags, before[static_cast<size_t>(n)]);
}

}  // namespace

namespace {

TEST_F(QuadObjects, AlphaForPlacement) {
    constexpr int32_t kBrightness = 12;  // a picture effect
    const auto needs = [&](uint32_t entryFlags, bool perspective, bool covers) {
        return NeedsAlphaForPlacement(Track(0), lower_, 0, kFrame, {0, 0, 100, 50}, entryFlags, perspective, covers);
    };
    EXPECT_FALSE(needs(0, true, false));  // nothing asks for it
    SFXSetValue(lower_, kBrightness, 100, 1);
    EXPECT_TRUE(needs(0, true, false));
    EXPECT_TRUE(needs(kEntryNeedsPlacementMask, false, false));
    EXPECT_FALSE(needs(0, false, false));  // flat and no entry flag
    EXPECT_FALSE(needs(0, true, true));    // covers the frame
    VideoMixFlagWord(lower_, 0) |= GRAPHIC_BLUE_BOX;  // keyed: the key makes the mask
    EXPECT_FALSE(needs(0, true, false));
    VideoMixFlagWord(lower_, 0) &= ~GRAPHIC_BLUE_BOX;
    VideoMixFlagWord(lower_, 2) |= GRAPHIC2_GHOST;
    EXPECT_FALSE(needs(0, true, false));
    VideoMixFlagWord(lower_, 2) &= ~GRAPHIC2_GHOST;
    // Stamped: needed unless a background colour fills the rest.
    SFXSetPassive(lower_, kBrightness);
    VideoMixFlagWord(lower_, 0) |= GRAPHIC_SOLID;
    EXPECT_TRUE(needs(0, true, false));
    SFXSetActive(lower_, 107);
    EXPECT_FALSE(needs(0, true, false));
    EXPECT_FALSE(NeedsAlphaForPlacement(nullptr, nullptr, 0, kFrame, {}, 0x200, true, false));
}

}  // namespace
