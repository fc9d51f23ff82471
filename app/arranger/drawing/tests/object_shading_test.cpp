// The glass shading of objects from the skin's alpha keys: the row alphas
// the keys make, and the shading of a picture with the keys of the
// generated skin, without them, with a fraction of 0 and at full strength.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/arranger/drawing/arranger_skin_values.h"
#include "app/arranger/drawing/drawing_shading.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/skin/tests/main_screen_skin_fixture.h"
#include "core/log/tests/logger_test_support.h"

namespace object_shading_test {
namespace {

TEST(ShadingRows, RowsRunThroughTheBordersAndHalvesAndABadFractionIsRefused) {
    // 48 rows with 8 as both fractions: borders of 6 rows, halves of 24.
    const ObjectShadingKeys keys{96, 48, 16, 0, -24, -64, 8, 8};
    std::vector<int32_t> rows(48, 999);
    ASSERT_TRUE(BuildShadingRows(keys, 48, rows.data()));
    const struct {
        int row, alpha;
    } expected[] = {
        {0, 96}, {3, 72},    // the top border, towards the upper half's value
        {6, 48}, {23, 18},   // the upper half, towards the value above the middle
        {24, 0}, {41, -22},  // the lower half, from the value below the middle
        {42, -24}, {47, -57} // the bottom border
    };
    for (const auto& e : expected) EXPECT_EQ(rows[static_cast<size_t>(e.row)], e.alpha) << "row " << e.row;
    // Alphas beyond full strength are held to it.
    const ObjectShadingKeys strong{400, 400, 400, -400, -400, -400, 4, 4};
    ASSERT_TRUE(BuildShadingRows(strong, 8, rows.data()));
    EXPECT_EQ(rows[0], 255);
    EXPECT_EQ(rows[7], -255);
    // No rows, or a fraction of 0 or less: refused, nothing written.
    std::vector<int32_t> untouched(4, 7);
    EXPECT_FALSE(BuildShadingRows(keys, 0, untouched.data()));
    EXPECT_FALSE(BuildShadingRows(ObjectShadingKeys{96, 48, 16, 0, -24, -64, 0, 8}, 4, untouched.data()));
    EXPECT_FALSE(BuildShadingRows(ObjectShadingKeys{96, 48, 16, 0, -24, -64, 8, -1}, 4, untouched.data()));
    EXPECT_EQ(untouched, std::vector<int32_t>(4, 7));
}

const char* const kAlphaKeys[] = {"OBJECT_ALPHA_UPPER_BORDER",      "OBJECT_ALPHA_UPPER_HALF",
                                  "OBJECT_ALPHA_UPPER_HALF_OFFSET", "OBJECT_ALPHA_LOWER_HALF_OFFSET",
                                  "OBJECT_ALPHA_LOWER_HALF",        "OBJECT_ALPHA_LOWER_BORDER"};
const char* const kFractionKeys[] = {"OBJECT_BORDER_UPPER_FRACTION", "OBJECT_BORDER_LOWER_FRACTION"};

class ObjectShadingSkin : public skin_test::MainScreenSkin {
protected:
    void SetUp() override {
        MainScreenSkin::SetUp();
        ForgetArrangerSkinValues();
    }
    void TearDown() override {
        ForgetArrangerSkinValues();
        SetArrangerDisplayOptions(0);
        MainScreenSkin::TearDown();
    }
    // The generated skin without the keys named, then `lines` added.
    void Skin(bool withoutAlphas, bool withoutFractions, const std::string& lines) {
        std::set<std::string> out;
        for (const char* k : kAlphaKeys)
            if (withoutAlphas) out.insert(std::string("ARRANGEMENT_OBJECT/") + k);
        for (const char* k : kFractionKeys)
            if (withoutFractions) out.insert(std::string("ARRANGEMENT_OBJECT/") + k);
        GenerateWithout({}, out);
        if (!lines.empty()) AddToSkin("ARRANGEMENT_OBJECT", lines);
        ForgetArrangerSkinValues();
    }
};

constexpr COLORREF kGrey = RGB(100, 100, 100);
constexpr int kHeight = 40;

TEST_F(ObjectShadingSkin, KeysAbsentZeroMidAndFullShadeAsTheySayAndAFractionOfZeroDoesNotFail) {
    struct Case {
        const char* what;
        bool withoutAlphas, withoutFractions;
        std::string lines;
        int result;
        bool top, bottom;  // lighter at the top, darker at the bottom
        COLORREF topColour, bottomColour;  // exact, where the case fixes them
    } cases[] = {
        {"keys absent", true, false, "", 0, false, false, kGrey, kGrey},
        {"fraction 0", false, true,
         "OBJECT_BORDER_UPPER_FRACTION=0\nOBJECT_BORDER_LOWER_FRACTION=0\n", 1, false, false, kGrey, kGrey},
        {"the generated skin", false, false, "", 0, true, true, CLR_INVALID, CLR_INVALID},
        {"mid", true, false,
         "OBJECT_ALPHA_UPPER_BORDER=128\nOBJECT_ALPHA_UPPER_HALF=128\nOBJECT_ALPHA_UPPER_HALF_OFFSET=128\n"
         "OBJECT_ALPHA_LOWER_HALF_OFFSET=-128\nOBJECT_ALPHA_LOWER_HALF=-128\nOBJECT_ALPHA_LOWER_BORDER=-128\n",
         0, true, true, RGB(178, 178, 178), RGB(50, 50, 50)},  // half way to white, half way to black
        {"full", true, false,
         "OBJECT_ALPHA_UPPER_BORDER=255\nOBJECT_ALPHA_UPPER_HALF=255\nOBJECT_ALPHA_UPPER_HALF_OFFSET=255\n"
         "OBJECT_ALPHA_LOWER_HALF_OFFSET=-255\nOBJECT_ALPHA_LOWER_HALF=-255\nOBJECT_ALPHA_LOWER_BORDER=-255\n",
         0, true, true, RGB(255, 255, 255), RGB(0, 0, 0)},
    };
    MemoryCanvas canvas(nullptr, 30, kHeight + 4);
    ASSERT_NE(canvas.dc(), nullptr);
    HBRUSH grey = ::CreateSolidBrush(kGrey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Skin(c.withoutAlphas, c.withoutFractions, c.lines);
        const RECT all{0, 0, 30, kHeight + 4};
        ::FillRect(canvas.dc(), &all, grey);
        logger_test::TraceLineCapture trace;
        ASSERT_TRUE(trace.Ready());
        EXPECT_EQ(ShadeObjectRows(canvas.dc(), RECT{0, 2, 30, kHeight + 2}), c.result);
        EXPECT_EQ(trace.Text().find("shading refused") != std::string::npos, c.result == 1);
        const COLORREF top = ::GetPixel(canvas.dc(), 10, 2), middle = ::GetPixel(canvas.dc(), 10, 2 + kHeight / 2);
        const COLORREF bottom = ::GetPixel(canvas.dc(), 10, kHeight + 1);
        EXPECT_EQ((top & 0xFF) > 100, c.top);
        EXPECT_EQ((bottom & 0xFF) < 100, c.bottom);
        auto near = [](COLORREF a, COLORREF b) {
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1)
                    return false;
            return true;
        };
        if (c.topColour != CLR_INVALID) {
            EXPECT_TRUE(near(top, c.topColour)) << std::hex << top;
        }
        if (c.bottomColour != CLR_INVALID) {
            EXPECT_TRUE(near(bottom, c.bottomColour)) << std::hex << bottom;
        }
        if (!c.top && !c.bottom) {
            EXPECT_EQ(middle, kGrey);
        }
        // The rows outside the rectangle stay as they were.
        EXPECT_EQ(::GetPixel(canvas.dc(), 10, 1), kGrey);
        EXPECT_EQ(::GetPixel(canvas.dc(), 10, kHeight + 2), kGrey);
        // The display option switches the shading off whatever the skin says.
        ::FillRect(canvas.dc(), &all, grey);
        SetArrangerDisplayOptions(kArrangerNoShading);
        EXPECT_EQ(ShadeObjectRows(canvas.dc(), RECT{0, 2, 30, kHeight + 2}), 0);
        EXPECT_EQ(::GetPixel(canvas.dc(), 10, 2), kGrey);
        SetArrangerDisplayOptions(0);
    }
    ::DeleteObject(grey);
    // No context or no rows: 1, logged, nothing drawn.
    logger_test::TraceLineCapture trace;
    ASSERT_TRUE(trace.Ready());
    EXPECT_EQ(ShadeObjectRows(nullptr, RECT{0, 0, 10, 10}), 1);
    EXPECT_EQ(ShadeObjectRows(canvas.dc(), RECT{0, 5, 10, 5}), 1);
    EXPECT_NE(trace.Text().find("shading refused"), std::string::npos);
}

}  // namespace
}  // namespace object_shading_test
