/*
 * Checks the distortion maps, two float images that give a source x and y for each picture pixel,
 * against mapping formulas written out again here in double precision. One table-driven test
 * builds a map per case and compares the grid points with a formula, then a pixel in each cell
 * with the blend of its corners. Further tests cover grid sampling, rebuilding and image reuse,
 * refused sizes, zero strength, and properties of single effects. The maps draw on state outside
 * the objects: a random table that must be seeded before a build, and a scratch image that is
 * released at the end of its test.
 */
#include "engine/video/vfx/distortion_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace distortion_maps_test {

using namespace vidcraft::video::vfx;
namespace pixels = vidcraft::pixels;

float At(const pixels::Image& map, int x, int y) { return map.FloatRow(y)[x]; }

// The grid a map with steps (sx, sy) samples: every step, plus the last.
std::vector<int> GridLine(int size, int step) {
    // Size 57 with step 10 gives 0, 10, 20, 30, 40, 50, 56, while size 11 gives 0, 10 with no
    // second 10. The size must be at least 1, because back() needs an element.
    std::vector<int> line;
    for (int v = 0; v < size; v += step) line.push_back(v);
    if (line.back() != size - 1) line.push_back(size - 1);
    return line;
}

struct Point {
    double x, y;
};
using Reference = std::function<Point(int x, int y, int w, int h, int value)>;

// Limits a source position to the last pixel, not to the width: x ends at w - 1. Both sizes must
// be at least 1, or the bounds of the clamp would cross.
Point Clamped(Point p, int w, int h) {
    return {std::clamp(p.x, 0.0, w - 1.0), std::clamp(p.y, 0.0, h - 1.0)};
}

// The mapping functions, written out in double precision.
Point Bulge(int x, int y, int w, int h, int v) {
    // The halves are integer divisions, so the centre of width 57 is 28. With v = 40, the pixel
    // ten to its right has f = 0.5 - 0.5 * 100 / 1600 = 0.46875 and fetches from 42.6875. The
    // strength is squared, so its sign has no effect, and zero must not be passed in.
    const double dx = x - w / 2, dy = y - h / 2, f = 0.5 - 0.5 * (dx * dx + dy * dy) / (double(v) * v);
    return Clamped({x + dx * f, y + dy * f}, w, h);
}
Point Whirlpool(int x, int y, int w, int h, int v) {
    // The turn is strongest at the centre and falls with the square of (1 - d) to nothing at the
    // rim, whose radius is the smaller half size. From the rim outwards the pixel maps to itself,
    // so the map has no jump there.
    const double cx = w / 2, cy = h / 2, dx = x - cx, dy = y - cy;
    const double d = std::hypot(dx, dy) / std::min(cx, cy);
    if (d >= 1) return {double(x), double(y)};
    const double a = (d - 1) * (d - 1) * v * 3.1415 / 8192;
    return Clamped({cx + std::cos(a) * dx - std::sin(a) * dy, cy + std::sin(a) * dx + std::cos(a) * dy}, w, h);
}
Point FisheyeRaw(int x, int y, int w, int h, int v) {
    // The sum of squares is halved twice in integers before it becomes a double: 63 x 41 gives
    // 5650 / 4 + 1 = 1413. The added 1 keeps the limit above r2 even at the farthest corner, so
    // the root stays finite. Since e is zero or negative, points move away from the centre.
    const double cx = w / 2, cy = h / 2, dx = x - cx, dy = y - cy, r2 = dx * dx + dy * dy;
    const double m = (int64_t{h} * h + int64_t{w} * w) / 4 + 1, limit = v == 0 ? 0 : m * (99.0 / (double(v) * v) + 1);
    const double e = limit < 1 ? 0 : -2 * std::sqrt(r2 / (limit - r2));
    return {x - e * dx, y - e * dy};
}
Point Fisheye(int x, int y, int w, int h, int v) {
    // The raw mapping throws corner (0, 0) outside the picture; this factor shrinks everything
    // about the centre until that corner lands on 0 again. It needs a half width above zero, so
    // widths of 1 are tested apart from this reference.
    const double cx = w / 2, cy = h / 2, scale = cx / (cx - FisheyeRaw(0, 0, w, h, v).x);
    const Point p = FisheyeRaw(x, y, w, h, v);
    return Clamped({cx + (p.x - cx) * scale, cy + (p.y - cy) * scale}, w, h);
}
Point Plane(int x, int y, int w, int h, int v) {
    // Rows from four above the horizon downwards get the marker (-1, -1), which also keeps the
    // divisor above 4. Other results are not clamped and may lie outside the source. Row 0 maps to
    // itself.
    const double horizon = h * v / 240.0;
    if (y >= horizon - 4) return {-1, -1};
    return {(2 * horizon * x - double(y) * w) / (2 * (horizon - y)), y * 150.0 / (horizon - y)};
}

// The steps tell the test where the grid points of the map are; they do not set anything in the
// map. The maker returns a fresh object, so no case sees the state of another.
struct MapCase {
    const char* name;
    std::function<std::unique_ptr<CIplEffectMaps>()> make;
    Reference reference;
    int stepX, stepY, width, height, value;
};

// The allowance is relative above 1 and fixed below it: 0.112 for a coordinate of 56, 0.002 for
// the marker -1.
double Tolerance(double v) { return 2e-3 * std::max(1.0, std::fabs(v)); }

// Grid points carry the mapping function's value; the pixels between them
// the bilinear blend of the four grid points around them.
TEST(DistortionMaps, GridPointsAndInterpolationFollowTheMappingFunction) {
    // Several sizes do not end on a step, which leaves a shorter last cell: width 57 ends with
    // columns 50 and 56, height 72 with rows 70 and 71.
    const MapCase cases[] = {
        {"bulge", [] { return std::make_unique<CIplBonusMaps>(); }, Bulge, 10, 10, 57, 33, 40},
        {"bulge inward", [] { return std::make_unique<CIplBonusMaps>(); }, Bulge, 10, 10, 64, 48, -25},
        {"whirlpool", [] { return std::make_unique<CIplWhirlpoolMaps>(); }, Whirlpool, 10, 10, 101, 72, 9000},
        {"whirlpool back", [] { return std::make_unique<CIplWhirlpoolMaps>(); }, Whirlpool, 10, 10, 80, 80, -20000},
        {"fisheye", [] { return std::make_unique<CIplFisheyeMaps>(); }, Fisheye, 10, 10, 63, 41, 7},
        {"fisheye strong", [] { return std::make_unique<CIplFisheyeMaps>(); }, Fisheye, 10, 10, 90, 60, 1},
        {"plane", [] { return std::make_unique<CIplPlaneProjection>(); }, Plane, 10, 2, 75, 121, 160},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto maps = c.make();
        ASSERT_TRUE(maps->Build(c.width, c.height, c.value));
        const pixels::Image &mx = maps->MapX(), &my = maps->MapY();
        const std::vector<int> cols = GridLine(c.width, c.stepX), rows = GridLine(c.height, c.stepY);
        for (int y : rows)
            for (int x : cols) {
                const Point p = c.reference(x, y, c.width, c.height, c.value);
                ASSERT_NEAR(At(mx, x, y), p.x, Tolerance(p.x)) << x << "," << y;
                ASSERT_NEAR(At(my, x, y), p.y, Tolerance(p.y)) << x << "," << y;
            }
        // Between the grid points: bilinear in the cell that holds the pixel.
        for (size_t r = 0; r + 1 < rows.size(); ++r)
            for (size_t k = 0; k + 1 < cols.size(); ++k) {
                // Plane projection has a cell row that mixes values with markers: the horizon is
                // 121 * 160 / 240 = 80.67, so row 76 still carries a source row of about 2443 and
                // row 78 carries -1. Row 77 is expected to hold their plain blend, about 1221.
                const int y0 = rows[r], y1 = rows[r + 1], x0 = cols[k], x1 = cols[k + 1];
                // The middle is rounded down: cell 70..79 is probed at 74 with weight 4/9. In a
                // cell one pixel high, such as 70..71, the probe falls on the grid row itself with
                // weight 0.
                const int x = (x0 + x1) / 2, y = (y0 + y1) / 2;
                const double tx = double(x - x0) / (x1 - x0), ty = double(y - y0) / (y1 - y0);
                // The corners are read from the map, not from the reference. They were compared
                // above, so a failure here points to the interpolation alone.
                const auto blend = [&](const pixels::Image& m) {
                    const double top = At(m, x0, y0) + (At(m, x1, y0) - At(m, x0, y0)) * tx;
                    const double bottom = At(m, x0, y1) + (At(m, x1, y1) - At(m, x0, y1)) * tx;
                    return top + (bottom - top) * ty;
                };
                const double bx = blend(mx), by = blend(my);
                ASSERT_NEAR(At(mx, x, y), bx, Tolerance(bx)) << x << "," << y;
                ASSERT_NEAR(At(my, x, y), by, Tolerance(by)) << x << "," << y;
            }
    }
}

// Records the points the grid asks the mapping function for.
class RecordingMaps : public CIplEffectMaps {
public:
    explicit RecordingMaps(int step) { stepX = stepY = step; }
    std::set<int> rows, columns;

protected:
    void MapPoint(int32_t x, int32_t y, float& sx, float& sy) override {
        // Sets drop repeats, so the test sees which rows and columns were asked for but not how
        // often or in which order. Nothing clears them, hence a new object for each size.
        rows.insert(y), columns.insert(x);
        sx = float(x), sy = float(y);
    }
};

TEST(DistortionMaps, GridSamplesEveryStepAndTheLastRowAndColumn) {
    // Size 11 ends exactly on a step, 12 leaves a last cell one pixel wide, 10 has its only step
    // at 0, and 1 has a single point and no cell at all.
    const struct {
        int size;
        std::set<int> sampled;
    } cases[] = {{11, {0, 10}}, {12, {0, 10, 11}}, {10, {0, 9}}, {20, {0, 10, 19}}, {1, {0}}, {2, {0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        RecordingMaps maps(10);
        ASSERT_TRUE(maps.Build(c.size, c.size, 0));
        EXPECT_EQ(maps.rows, c.sampled);
        EXPECT_EQ(maps.columns, c.sampled);
        // Identity grid: every interpolated pixel lands on itself.
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) {
                ASSERT_NEAR(At(maps.MapX(), x, y), x, 1e-4);
                ASSERT_NEAR(At(maps.MapY(), x, y), y, 1e-4);
            }
    }
}

TEST(DistortionMaps, UpdateRebuildsOnlyOnChangeAndKeepsImagesOfTheSameSize) {
    CIplWhirlpoolMaps maps;
    ASSERT_TRUE(maps.Update(64, 48, 4000));
    const uint8_t* images = maps.MapX().Data();
    // Column 30 of row 20 is a grid point, so the mark sits on a value taken straight from the
    // mapping function. The value 1234.5 cannot come from a clamped map 64 pixels wide.
    float* probe = const_cast<float*>(maps.MapX().FloatRow(20)) + 30;
    const float built = *probe;
    *probe = 1234.5f;  // a mark a rebuild would overwrite
    EXPECT_TRUE(maps.Update(64, 48, 4000));
    EXPECT_EQ(*probe, 1234.5f);
    // One unit more strength turns this pixel, about 4.5 from the centre, by roughly 0.00025
    // radians. It therefore moves far less than the 0.05 allowed below, yet the mark must be gone.
    EXPECT_TRUE(maps.Update(64, 48, 4001));
    EXPECT_NE(*probe, 1234.5f);
    EXPECT_NEAR(*probe, built, 0.05f);
    EXPECT_EQ(maps.MapX().Data(), images);  // same images, new contents
    // A new width calls for other images, so neither the probe nor the saved data pointer may be
    // used from here on.
    ASSERT_TRUE(maps.Update(32, 48, 4001));
    EXPECT_EQ(maps.MapX().Format().width, 32);
    EXPECT_EQ(maps.Width(), 32);
}

TEST(DistortionMaps, SizesWithoutPixelsOrBeyondMemoryAreRefused) {
    const std::pair<int, int> sizes[] = {{0, 10}, {10, 0}, {-5, 10}, {100000, 100000}};
    for (auto [w, h] : sizes) {
        CIplBonusMaps maps;
        // A good build comes first, so the checks below show that a refused size also empties the
        // maps that were there before.
        ASSERT_TRUE(maps.Build(16, 16, 5));
        EXPECT_FALSE(maps.Build(w, h, 5)) << w << "x" << h;
        EXPECT_TRUE(maps.MapX().Empty());
        EXPECT_TRUE(maps.MapY().Empty());
        EXPECT_EQ(maps.Width(), 0);
    }
}

// Runs over the size the maps report, so maps without pixels would pass. Callers assert the build
// first.
bool IsIdentity(const CIplEffectMaps& maps) {
    for (int y = 0; y < maps.Height(); ++y)
        for (int x = 0; x < maps.Width(); ++x)
            if (std::fabs(At(maps.MapX(), x, y) - x) > 1e-3f || std::fabs(At(maps.MapY(), x, y) - y) > 1e-3f)
                return false;
    return true;
}

TEST(DistortionMaps, ZeroStrengthAndDegenerateSizesLeaveThePictureInPlace) {
    CIplBonusMaps bulge;
    ASSERT_TRUE(bulge.Build(40, 30, 0));
    EXPECT_TRUE(IsIdentity(bulge));
    CIplFisheyeMaps fisheye;
    ASSERT_TRUE(fisheye.Build(40, 30, 0));
    EXPECT_TRUE(IsIdentity(fisheye));
    CIplWhirlpoolMaps whirl;
    ASSERT_TRUE(whirl.Build(40, 30, 0));
    EXPECT_TRUE(IsIdentity(whirl));
    // One pixel wide: no circle to turn, no half width to scale by.
    ASSERT_TRUE(whirl.Build(1, 30, 8000));
    EXPECT_TRUE(IsIdentity(whirl));
    // With a half width of 0 the corner scale has nothing to divide by, so the test asks for a
    // number and not for a particular position.
    ASSERT_TRUE(fisheye.Build(1, 30, 5));
    EXPECT_FALSE(std::isnan(At(fisheye.MapX(), 0, 7)));
    EXPECT_FALSE(std::isnan(At(fisheye.MapY(), 0, 7)));
}

TEST(DistortionMaps, WhirlpoolLeavesTheRimAndBeyondAndTurnsInside) {
    CIplWhirlpoolMaps maps;
    ASSERT_TRUE(maps.Build(81, 41, 8192));  // centre (40, 20), radius 20
    // The points (60, 20), (20, 20), (40, 0) and (40, 40) lie exactly on the rim, where d is 1 and
    // the pixel already stays. (75, 5) is interpolated, from four grid points that are all
    // outside.
    const int outside[][2] = {{0, 0}, {80, 40}, {60, 20}, {20, 20}, {40, 0}, {40, 40}, {75, 5}};
    for (const auto& p : outside) {
        EXPECT_FLOAT_EQ(At(maps.MapX(), p[0], p[1]), p[0]) << p[0] << "," << p[1];
        EXPECT_FLOAT_EQ(At(maps.MapY(), p[0], p[1]), p[1]) << p[0] << "," << p[1];
    }
    // Half way to the rim the turn is a quarter of the factor (pi here); the
    // centre itself stays.
    const double a = 0.25 * 3.1415;
    EXPECT_NEAR(At(maps.MapX(), 50, 20), 40 + 10 * std::cos(a), 1e-3);
    EXPECT_NEAR(At(maps.MapY(), 50, 20), 20 + 10 * std::sin(a), 1e-3);
    EXPECT_FLOAT_EQ(At(maps.MapX(), 40, 20), 40.0f);
    EXPECT_FLOAT_EQ(At(maps.MapY(), 40, 20), 20.0f);
}

TEST(DistortionMaps, FisheyeCornerFetchesTheSourceCorner) {
    const int sizes[][3] = {{720, 576, 1}, {720, 576, 50}, {63, 41, 7}, {64, 64, -3}, {2, 2, 9}};
    for (const auto& s : sizes) {
        CIplFisheyeMaps maps;
        ASSERT_TRUE(maps.Build(s[0], s[1], s[2]));
        EXPECT_NEAR(At(maps.MapX(), 0, 0), 0.0f, 1e-3f) << s[0] << "x" << s[1] << " " << s[2];
    }
}

TEST(DistortionMaps, PlaneProjectionMarksRowsNearTheHorizonOutside) {
    CIplPlaneProjection maps;
    ASSERT_TRUE(maps.Build(100, 240, 160));  // horizon at row 160
    // Row 156 is 160 - 4 and lies on the two-row grid, so no row from here on blends with a valid
    // one.
    for (int y = 156; y < 240; ++y)
        for (int x = 0; x < 100; x += 9) {
            ASSERT_EQ(At(maps.MapX(), x, y), -1.0f) << x << "," << y;
            ASSERT_EQ(At(maps.MapY(), x, y), -1.0f) << x << "," << y;
        }
    // Unclamped: the row at the top reaches left of the source.
    EXPECT_LT(At(maps.MapX(), 0, 100), 0.0f);
    EXPECT_FLOAT_EQ(At(maps.MapY(), 37, 0), 0.0f);
}

// A frame dark left of column 4 and bright from it on, rows padded to 4 bytes.
std::vector<uint8_t> EdgeFrame(int w, int h, int edge) {
    // Nine pixels take 27 bytes, rounded up to 28. Rows are alike, so their order in memory does
    // not affect the tests.
    const size_t row = (size_t(w) * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> f(row * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = edge; x < w; ++x) std::fill_n(f.data() + y * row + x * 3, 3, 200);
    return f;
}

TEST(DistortionMaps, ReliefFollowsTheGradientAndKeepsTheFirstRowAndColumn) {
    const int w = 9, h = 7;
    std::vector<uint8_t> frame = EdgeFrame(w, h, 4);
    CIplInvovMaps maps;
    maps.SetSource(frame.data(), frame.size());
    ASSERT_TRUE(maps.Build(w, h, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // At column 4 the step from the left neighbour is 200, which gives 200 * 0.6 + 4 =
            // 124, limited to the last column, 8. Elsewhere there is no step and the pixel stays.
            const float expectX = (x == 4 && y > 0) ? std::min(200.0f * 0.6f + 4, float(w - 1)) : float(x);
            ASSERT_FLOAT_EQ(At(maps.MapX(), x, y), expectX) << x << "," << y;
            ASSERT_FLOAT_EQ(At(maps.MapY(), x, y), float(y)) << x << "," << y;
        }
    // An edge in the first column is not followed.
    frame = EdgeFrame(w, h, 1);
    // The assignment above gave the vector another buffer, so the source must be set again before
    // the next build.
    maps.SetSource(frame.data(), frame.size());
    ASSERT_TRUE(maps.Build(w, h, 0));
    EXPECT_FLOAT_EQ(At(maps.MapX(), 1, 3), float(w - 1));
    EXPECT_FLOAT_EQ(At(maps.MapX(), 0, 3), 0.0f);
    // A frame too short for the maps is not read.
    maps.SetSource(frame.data(), frame.size() - 1);
    ASSERT_TRUE(maps.Build(w, h, 0));
    EXPECT_TRUE(IsIdentity(maps));
}

TEST(DistortionMaps, ExplodeIsReproducibleAndStaysWithinTheValue) {
    const auto build = [](uint32_t seed) {
        // The table is shared by the class, so it is seeded before every build; without that the
        // second build with seed 7 need not repeat the first.
        CIplEffectMaps::SeedRandomTable(seed);
        auto maps = std::make_unique<CIplExplodeMaps>();
        EXPECT_TRUE(maps->Build(300, 200, 6));  // 120000 draws: the table wraps many times
        return maps;
    };
    auto a = build(7), b = build(7), c = build(8);
    const size_t bytes = size_t(a->MapX().Stride()) * 200;
    EXPECT_EQ(std::memcmp(a->MapX().Data(), b->MapX().Data(), bytes), 0);
    EXPECT_EQ(std::memcmp(a->MapY().Data(), b->MapY().Data(), bytes), 0);
    EXPECT_NE(std::memcmp(a->MapX().Data(), c->MapX().Data(), bytes), 0);
    double sum = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const float dx = At(a->MapX(), x, y) - x, dy = At(a->MapY(), x, y) - y;
            ASSERT_LE(std::fabs(dx), 6.0f);
            ASSERT_LE(std::fabs(dy), 6.0f);
            sum += dx;
        }
    // The mean shift must stay within half a pixel. Offsets spread over 0 to 6 would average about
    // 3 and fail.
    EXPECT_GT(sum, -0.5 * 300 * 200);  // not all pushed one way
    EXPECT_LT(sum, 0.5 * 300 * 200);
    // Leaves the shared table at a fixed seed instead of the 8 of the last build.
    CIplEffectMaps::SeedRandomTable(1);
}

TEST(DistortionMaps, ScratchImageStaysWhileTheDescriptionMatches) {
    pixels::ImageFormat rgb;
    rgb.width = 64, rgb.height = 48, rgb.channels = 3;
    // Four characters are copied so that the closing zero goes along.
    std::copy_n("RGB", 4, rgb.colourModel);
    std::copy_n("BGR", 4, rgb.channelSequence);
    pixels::Image* first = EnsureScratchImage(rgb);
    ASSERT_NE(first, nullptr);
    const uint8_t* data = first->Data();
    pixels::ImageFormat lower = rgb;
    std::copy_n("rgb", 4, lower.colourModel);
    std::copy_n("bgr", 4, lower.channelSequence);
    // The names differ only in letter case, which must count as the same description and return
    // the same pixels.
    EXPECT_EQ(EnsureScratchImage(lower)->Data(), data);
    pixels::ImageFormat other = rgb;
    other.origin = pixels::Origin::BottomLeft;
    // Another origin is another description. The earlier pointers are not used after this call,
    // since the image behind them may be replaced.
    pixels::Image* second = EnsureScratchImage(other);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Format().origin, pixels::Origin::BottomLeft);
    EXPECT_EQ(second->Pixels().stride, 192);
    other.width = 0;
    EXPECT_EQ(EnsureScratchImage(other), nullptr);
    ReleaseScratchImage();
}

}  // namespace distortion_maps_test
