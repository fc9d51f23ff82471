// The key fill colour of each mix mode, at full and reduced level.

#include <gtest/gtest.h>

#include "engine/video/mixing/key_fill_colour.h"
#include "engine/video/mixing/mix_modes.h"
#include "model/arrangement/play_list_entry.h"

namespace {

TEST(KeyFillColour, EachModeAtFullAndReducedLevel) {
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(o, nullptr);
    int32_t* p = o->ple_KeyingParams;
    p[kMixBlueBoxUpper] = 40;  // 40 % -> 204 on 0..255
    p[kMixBlueBoxLower] = 20;
    p[kMixGreenBoxUpper] = 10;
    p[kMixGreenBoxLower] = 100;
    const int32_t range[6] = {30, 250, 60, 200, 90, 100};  // red min, red max, green min, ...
    std::copy(range, range + 6, p + kMixTransparentRedMin);
    const struct {
        uint32_t mode;
        int32_t level;
        uint32_t colour;
    } cases[] = {
        {GRAPHIC_BLUE_BOX, 256, 103u << 16},  // (204 + 1) / 2 + 1
        {GRAPHIC_BLUE_BOX, 128, 52u << 16},   // 204 * 128 / 256 = 102 -> 51 + 1
        {GRAPHIC_BLUE_BOX, 0, 1u << 16},
        {GRAPHIC_GREEN_BOX, 256, 255u << 8},  // 510 -> 255 + 1, kept at 255
        {GRAPHIC_GREEN_BOX, 64, 65u << 8},    // 510 / 4 = 127 -> 64 + 1
        {GRAPHIC_COLOR_KEYING, 256, 30u | 60u << 8 | 90u << 16},  // the minimum of each range
        {GRAPHIC_COLOR_KEYING, 128, 15u | 30u << 8 | 45u << 16},
        {GRAPHIC_WHITE_KEYING, 100, 0xFFFFFF},
        {GRAPHIC_SOLID, 256, 0},
        {GRAPHIC_ALPHA_KEYING, 256, 0},
    };
    for (const auto& c : cases) {
        VideoMixFlagWord(o, 0) = (VideoMixFlagWord(o, 0) & ~kVideoMixModeMask) | c.mode;
        EXPECT_EQ(GetObjectKeyFillColour(o, c.level), c.colour) << std::hex << c.mode << std::dec << " at " << c.level;
    }
    // The blue box wins over a green box bit left beside it.
    VideoMixFlagWord(o, 0) |= GRAPHIC_BLUE_BOX | GRAPHIC_GREEN_BOX;
    EXPECT_EQ(GetObjectKeyFillColour(o, 256), 103u << 16);
    EXPECT_EQ(GetObjectKeyFillColour(nullptr, 256), 0u);
    FreePlayListEntry(o);
}

}  // namespace
