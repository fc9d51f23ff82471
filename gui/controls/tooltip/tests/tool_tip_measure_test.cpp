// Measuring a tip's tool with a fixed-pitch stand-in for the fonts (font 0:
// 7 pixels a character, 16 high; font 1: 9 pixels, 20 high): line sizes with
// text and graphic links, bands, single-line mode, and wrapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/tooltip/tool_tip_measure.h"
#include "platform/text/utf8.h"

namespace tool_tip_measure_test {

SIZE FixedPitch(std::string_view text, int font) {
    LONG characters = 0;
    for (size_t i = 0; i < text.size(); ++characters) {
        char32_t cp = 0;
        i += plat::DecodeUtf8Char(text, i, cp);
    }
    return font == 1 ? SIZE{9 * characters, 20} : SIZE{7 * characters, 16};
}

ToolTipLink TextLink(const std::string& label, int font) {
    ToolTipLink link;
    link.label = label;
    link.font = font;
    return link;
}

TEST(ToolTipMeasure, LinesBandsAndSize) {
    ToolTipEntry tool;
    tool.header.lines = 1;
    tool.text = "\x02\n\nab";
    tool.links.push_back(TextLink("Head", 1));
    const ToolTipMeasurement m = MeasureToolTip(tool, FixedPitch, false);
    ASSERT_EQ(tool.lineCount, 3);
    EXPECT_EQ(tool.lineSizes[0].cx, 36);
    EXPECT_EQ(tool.lineSizes[1].cx, 0);
    EXPECT_EQ(tool.lineSizes[2].cx, 14);
    EXPECT_EQ(m.standardLineHeight, 16);
    // Spacings 3 + 3, border 2 twice, the widest line with its band's margin 3 + 3.
    EXPECT_EQ(m.size.cx, 6 + 4 + 36 + 6);
    // Three lines, the body's and the header's frames (spacings 3 + 3).
    EXPECT_EQ(m.size.cy, 6 + 4 + 48 + 6 + 6);
    EXPECT_TRUE(m.multiLine);
    EXPECT_EQ(tool.header.height, 16 + 6);
    EXPECT_EQ(tool.body.height, 32 + 6);

    // A footer takes the last line; its frame is added.
    tool.footer.lines = 1;
    tool.footer.borderSize = 2;
    const ToolTipMeasurement withFooter = MeasureToolTip(tool, FixedPitch, false);
    EXPECT_EQ(withFooter.size.cy, m.size.cy + 6 + 4);
    EXPECT_EQ(tool.footer.height, 16 + 6 + 4);
}

TEST(ToolTipMeasure, GraphicLinksAreTheirImageOrTheirStretchedLabel) {
    ToolTipEntry tool;
    auto image = std::make_shared<CQZ_DIB>();
    ASSERT_TRUE(image->CreateFromParams(10, 24, 24, 0));
    ToolTipLink picture;
    picture.graphic = true;
    picture.plain = image;
    ToolTipLink button = picture;
    button.label = "Help";
    button.leftWidth = 3;
    button.rightWidth = 4;
    tool.links = {picture, button};
    tool.text = "\x01 \x01";
    const ToolTipMeasurement m = MeasureToolTip(tool, FixedPitch, false);
    ASSERT_EQ(tool.lineCount, 1);
    EXPECT_EQ(tool.lineSizes[0].cx, 10 + 7 + 28 + 7);
    EXPECT_EQ(tool.lineSizes[0].cy, 24);  // raised to the image
    EXPECT_FALSE(m.multiLine);
}

TEST(ToolTipMeasure, SingleLineModeCountsALineFeedAsASpace) {
    ToolTipEntry tool;
    tool.text = "ab\ncd";
    tool.forcedWidth = 20;  // never wrapped in single-line mode
    const ToolTipMeasurement one = MeasureToolTip(tool, FixedPitch, true);
    EXPECT_EQ(tool.lineCount, 1);
    EXPECT_EQ(tool.lineSizes[0].cx, 35);
    EXPECT_FALSE(one.multiLine);
    EXPECT_EQ(tool.text, "ab\ncd");
}

TEST(ToolTipMeasure, WrapsAtTheLastSpaceBeforeTheWrapWidth) {
    // Border 2 and spacings 3: the wrap width is the forced width - 10, the
    // natural width the widest line + 16.
    struct Case {
        const char* name;
        std::string text;
        int forced;
        std::string wrapped;
    };
    const Case cases[] = {
        {"cut twice", "aaa bbb ccc", 50, "aaa\nbbb\nccc"},
        {"forced width not smaller than the natural one", "aaa bbb ccc", 93, "aaa bbb ccc"},
        {"line within the wrap width", "aaa bbb ccc", 92, "aaa bbb ccc"},
        {"a long first word stays whole", "abcdefghij k", 30, "abcdefghij\nk"},
        {"one word", "abcdefghij", 30, "abcdefghij"},
        {"no positive wrap width", "aaa bbb ccc", 0, "aaa bbb ccc"},
        {"spaces after a cut are dropped", "aa   bb", 30, "aa\nbb"},
        {"each line on its own", "aaa bbb\nx", 40, "aaa\nbbb\nx"},
        {"links keep their place", "\x02 aa bb", 40, "\x02\naa\nbb"},
        {"characters, not bytes", "ää ää", 30, "ää\nää"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolTipEntry tool;
        tool.text = c.text;
        tool.forcedWidth = c.forced;
        tool.links.push_back(TextLink("Head", 1));
        MeasureToolTip(tool, FixedPitch, false);
        EXPECT_EQ(tool.text, c.wrapped);
        EXPECT_EQ(tool.lineCount, static_cast<int>(std::count(c.wrapped.begin(), c.wrapped.end(), '\n')) + 1);
    }
}

}  // namespace tool_tip_measure_test
