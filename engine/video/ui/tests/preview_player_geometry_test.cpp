// The small player's picture rectangle and whole-number scales.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/video/ui/preview_player_geometry.h"

namespace preview_player_geometry_test {

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST(FitIntegerScale, WholeMultiplesAndDivisorsOfTheNaturalExtent) {
    const struct {
        int32_t natural, available, want;
    } cases[] = {
        {720, 720, 720},   {720, 1500, 1440}, {720, 500, 360}, {720, 719, 360},
        {7, 3, 1},         // a prime: only 7 / 7 fits
        {0, 100, 0},       {100, -1, 0},       {-5, -5, -5},    // equal extents come back as they are
        {INT32_MAX, 2, 1}, {2, INT32_MAX, INT32_MAX - 1}, {INT32_MAX, INT32_MAX - 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitIntegerScale(c.natural, c.available), c.want) << c.natural << " in " << c.available;
}

TEST(FitRectToAspectRatio, TheLargestCentredRectangleOfTheAspect) {
    const struct {
        const char* what;
        RECT frame;
        int32_t w, h;
        double aspect;
        const char* want;
    } cases[] = {
        {"same proportion: the frame", {10, 20, 330, 200}, 720, 576, 16.0 / 9, "10,20,330,200"},
        {"aspect 0.05: nothing", {0, 0, 320, 240}, 720, 576, 0.05, "0,0,0,0"},
        {"aspect 11: nothing", {0, 0, 320, 240}, 720, 576, 11.0, "0,0,0,0"},
        {"no video size", {0, 0, 320, 240}, 0, 576, 4.0 / 3, "0,0,0,0"},
        {"empty frame", {5, 5, 5, 40}, 720, 576, 4.0 / 3, "0,0,0,0"},
        // 16:9 into 4:3: the width limits, 320 x 180 centred (768 square pixels wide: 384 would be 1.2 x)
        {"wide into square-ish", {0, 0, 320, 240}, 720, 576, 16.0 / 9, "0,30,320,210"},
        // 4:3 PAL into a wide area: the height limits at 288, half of 576, within a tenth of 300
        {"half size in a taller area", {0, 0, 600, 300}, 720, 576, 4.0 / 3, "108,6,492,294"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(FitRectToAspectRatio(c.frame, c.w, c.h, c.aspect)), c.want) << c.what;
}

}  // namespace preview_player_geometry_test
