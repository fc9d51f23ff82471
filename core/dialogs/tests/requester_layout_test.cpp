#include "core/dialogs/requester_layout.h"

#include <string>

#include <gtest/gtest.h>

#include "core/dialogs/tests/requester_test_support.h"

namespace {

using Lines = std::vector<std::string>;

TEST(RequesterLayout, LinesDropCarriageReturnsAndOuterEmptyLines)
{
    // The empty line between the two texts is kept, while those before the first and after the
    // last are removed.
    EXPECT_EQ(SplitRequesterLines("\n\nline1\r\n\r\nline2\n\n"), (Lines{"line1", "", "line2"}));
    EXPECT_EQ(SplitRequesterLines("one"), (Lines{"one"}));
    // Text made only of line ends gives an empty list, not one empty line. LayoutRequesterText
    // relies on this to tell that there is nothing to lay out.
    EXPECT_TRUE(SplitRequesterLines("\r\n\n").empty());
    EXPECT_TRUE(SplitRequesterLines("").empty());
}

TEST(RequesterLayout, BlocksAreKeptAboutSixToOneAndAtMost560Wide)
{
    EXPECT_EQ(BalanceBlockWidth(70, 13), 70);
    EXPECT_EQ(BalanceBlockWidth(78, 13), 78);         // exactly 6:1 stays
    // 700 is more than 6 x 13 = 78, so the block is reshaped: 6 x 700 x 13 = 54600, whose root
    // 233.7 is cut to 233.
    EXPECT_EQ(BalanceBlockWidth(700, 13), 233);       // sqrt(6 * 700 * 13)
    EXPECT_EQ(BalanceBlockWidth(70000, 13), 560);
    // 600 is within 6 x 200 = 1200, so the shape is left alone, yet the limit of 560 still
    // applies.
    EXPECT_EQ(BalanceBlockWidth(600, 200), 560);
    EXPECT_EQ(BalanceBlockWidth(0, 0), 0);
}

TEST(RequesterLayout, WrapsAfterSeparatorsAndCutsLongWords)
{
    const FixedFont font;  // 7 pixels a character: 10 characters in 70
    // Ten characters reach into "world", so the break goes back to the blank after "hello", and
    // that blank is dropped at the line end.
    EXPECT_EQ(WrapTextLines(0, {"hello world foo"}, font, 70), (Lines{"hello", "world foo"}));
    EXPECT_EQ(WrapTextLines(0, {"abcdefghijklmnopqrstu"}, font, 70),
              (Lines{"abcdefghij", "klmnopqrst", "u"}));
    // Not after blanks: the line is cut between characters instead.
    EXPECT_EQ(WrapTextLines(kReqNoBreakBlank, {"hello world foo"}, font, 70),
              (Lines{"hello worl", "d foo"}));
    // The first ten characters are "/usr/share", but the last separator inside them is the slash
    // after "usr". A slash stays on its line, whereas a blank is removed.
    EXPECT_EQ(WrapTextLines(0, {"/usr/share/vidcraft/x"}, font, 70),
              (Lines{"/usr/", "share/", "vidcraft/x"}));
    EXPECT_EQ(WrapTextLines(kReqNoBreakSlash, {"/usr/share/vidcraft/x"}, font, 70),
              (Lines{"/usr/share", "/vidcraft/", "x"}));
    // Blanks stay at the line ends only when asked.
    EXPECT_EQ(WrapTextLines(kReqKeepBlanks, {"hello world foo"}, font, 70),
              (Lines{"hello ", "world foo"}));
    // The text fits at 63 pixels, so nothing is wrapped, but the outer blanks are still removed.
    EXPECT_EQ(WrapTextLines(0, {"  short  "}, font, 70), (Lines{"short"}));
    // Empty lines in the middle are kept.
    EXPECT_EQ(WrapTextLines(0, {"a", "", "b"}, font, 70), (Lines{"a", "", "b"}));
}

TEST(RequesterLayout, EveryWrappedLineKeepsAtLeastOneCharacter)
{
    const FixedFont font;
    // 5 pixels are less than one character. Each line must still take one, or the wrapping would
    // make no progress.
    EXPECT_EQ(WrapTextLines(0, {"abc"}, font, 5), (Lines{"a", "b", "c"}));
    // Characters, not bytes: "ä" is two bytes and never split.
    EXPECT_EQ(WrapTextLines(0, {"\xc3\xa4\xc3\xa4\xc3\xa4"}, font, 14),
              (Lines{"\xc3\xa4\xc3\xa4", "\xc3\xa4"}));
}

// Starts from a text control of 150 by 20 pixels, so expected growth is the needed size less
// these. The check label begins 20 pixels right of the text, and each button window is 4 pixels
// wider than its client area. The check box flags are left for the tests that need them.
class TextLayoutTest : public ::testing::Test {
protected:
    TextLayoutTest()
    {
        geometry.dialogWindowWidth = 200;
        geometry.textControl = {50, 30, 200, 50};
        geometry.textClientWidth = 150;
        geometry.textClientHeight = 20;
        geometry.checkBox = {50, 60, 63, 73};
        geometry.checkLabel = {70, 60, 170, 73};
        for (auto& button : geometry.buttons) {
            button.present = true;
            button.windowWidth = 75;
            button.clientWidth = 71;
        }
        geometry.buttonGap = 3;
    }

    // Reads the geometry and font at the time of the call, so a test may change them between two
    // calls. Only the first button has a text by default, though four are present.
    ReqTextLayout Layout(std::string_view text, std::string_view check = {},
                         std::array<std::string, 4> buttons = {"OK", "", "", ""})
    {
        return LayoutRequesterText(0, text, check, buttons, geometry, font, font, font);
    }

    FixedFont font;
    ReqTextGeometry geometry;
};

std::string Words(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "word ";
    }
    return text;
}

TEST_F(TextLayoutTest, OneLongLineBecomesABalancedBlock)
{
    // A wrap width of 404 holds 57 characters, which is 11 whole words. Without the last blank
    // that is 54 characters or 378 pixels, so the content is 379 wide and still exceeds the 309 of
    // the button row.
    const ReqTextLayout layout = Layout(Words(60));  // 300 characters, 2100 pixels
    ASSERT_TRUE(layout.laidOut);
    // sqrt(6 * 2100 * 13) = 404 is the wrap width; the lines fill at most that.
    const Lines lines = SplitRequesterLines(layout.text);
    ASSERT_GT(lines.size(), 1u);
    int widest = 0;
    for (const std::string& line : lines) {
        EXPECT_LE(static_cast<int>(line.size()) * 7, 404) << line;
        widest = std::max(widest, static_cast<int>(line.size()) * 7);
    }
    EXPECT_EQ(layout.contentWidth, widest + 1);
    EXPECT_NE(layout.text.find("\r\n"), std::string::npos);
    // The text needs one pixel more than its lines in height, as it does in width.
    const int textHeight = static_cast<int>(lines.size()) * 13 + 1;
    EXPECT_EQ(layout.growHeight, textHeight - 20);
    EXPECT_EQ(layout.textControl.bottom, 30 + 20 + layout.growHeight);
    EXPECT_EQ(layout.growWidth, layout.contentWidth - 150);
    EXPECT_EQ(layout.textControl.right, 200 + layout.growWidth);
}

TEST_F(TextLayoutTest, NeverWiderThan560NorTallerThan360)
{
    const ReqTextLayout layout = Layout(Words(2000));
    ASSERT_TRUE(layout.laidOut);
    EXPECT_LE(layout.contentWidth, 561);
    // 2000 words fill 125 lines at 16 words each, 1625 pixels, so the height limit of 360 decides.
    // Growth is counted from the 20 pixels the control already has.
    EXPECT_EQ(layout.growHeight, 360 - 20);
    for (const std::string& line : SplitRequesterLines(layout.text)) {
        EXPECT_LE(static_cast<int>(line.size()) * 7, 560);
    }
}

TEST_F(TextLayoutTest, ButtonRowWidensTheContent)
{
    // Four buttons of at most 140 pixels, gaps of 3: narrowest not below the
    // even share of 560, so the row counts as 560 less the gaps.
    const std::string longText(30, 'B');
    // Four buttons of 140 with gaps make 569, which is over 560. The even share is 560 / 4 = 140,
    // so the narrowest button just meets it and the gaps are taken off: 551.
    ReqTextLayout layout = Layout("Hi", {}, {longText, longText, longText, longText});
    EXPECT_TRUE(layout.rowCounted);
    EXPECT_EQ(layout.rowWidth, 560 - 9);
    EXPECT_EQ(layout.contentWidth, 551);

    // A narrow button in a row that is too wide: the row counts as 560.
    geometry.buttons[0].windowWidth = 500;
    geometry.buttons[0].clientWidth = 496;
    layout = Layout("Hi", {}, {"Yes", "No", "", ""});
    EXPECT_TRUE(layout.rowCounted);
    EXPECT_EQ(layout.rowWidth, 560);

    // Short texts: every button keeps its size, 4 x 75 + 3 gaps.
    geometry.buttons[0].windowWidth = 75;
    geometry.buttons[0].clientWidth = 71;
    layout = Layout("Hi", {}, {"OK", "", "", ""});
    // Buttons with empty texts count by their control as long as at least one button has a text.
    EXPECT_EQ(layout.rowWidth, 309);
    EXPECT_EQ(layout.contentWidth, 309);
}

TEST_F(TextLayoutTest, ButtonRowThatDoesNotCount)
{
    EXPECT_FALSE(Layout("Hi", {}, {"", "", "", ""}).rowCounted);  // every text empty
    // The row counts only if the present buttons run from button 1 without a hole; the cases below
    // move the missing button through the row.
    geometry.buttons[2].present = false;
    EXPECT_FALSE(Layout("Hi").rowCounted);  // button 4 follows a missing one
    geometry.buttons[2].present = true;
    geometry.buttons[0].present = false;
    EXPECT_FALSE(Layout("Hi").rowCounted);  // no button 1
    geometry.buttons[0].present = true;
    geometry.buttons[3].present = false;
    EXPECT_TRUE(Layout("Hi").rowCounted);  // trailing buttons may be missing
    EXPECT_EQ(Layout("Hi").rowWidth, 3 * 75 + 2 * 3);

    FixedFont failing;
    // Only the third font, the one for the buttons, fails here. Without button measurements the
    // row is left out of the width.
    failing.failAll = true;
    const ReqTextLayout layout = LayoutRequesterText(0, "Hi", {}, {"OK", "", "", ""}, geometry,
                                                     font, font, failing);
    EXPECT_FALSE(layout.rowCounted);
}

TEST_F(TextLayoutTest, CheckTextBesideItsBox)
{
    geometry.hasCheckBox = true;
    geometry.hasCheckLabel = true;
    const std::string check = "Don't show this message again";  // 29 characters
    // The button row makes the content 309 wide, which leaves 289 for the label. The check text
    // needs 29 x 7 = 203, so one line is enough.
    const ReqTextLayout layout = Layout("Short text", check);
    ASSERT_TRUE(layout.laidOut);
    // The check text wraps to the content width less the label's offset (20).
    ASSERT_FALSE(layout.checkLines.empty());
    for (const std::string& line : layout.checkLines) {
        EXPECT_LE(static_cast<int>(line.size()) * 7, layout.contentWidth - 20);
    }
    const int checkHeight = static_cast<int>(layout.checkLines.size()) * 13;
    // Text grew from 20 to 14; the box and label move down by that, the label grows.
    EXPECT_EQ(layout.checkBox.top, 60);
    EXPECT_EQ(layout.checkLabel.top, 60);
    // The label gets 2 pixels more than its lines but does not become lower than it was: 13 + 2 =
    // 15 here, so the dialog grows by 2.
    EXPECT_EQ(layout.checkLabel.Height(), std::max(13, checkHeight + 2));
    EXPECT_EQ(layout.growHeight, layout.checkLabel.Height() - 13);
}

TEST_F(TextLayoutTest, TallerTextMovesTheCheckBoxDown)
{
    geometry.hasCheckBox = true;
    geometry.hasCheckLabel = true;
    const ReqTextLayout layout = Layout("one\ntwo\nthree\nfour", "Tick");
    // Four lines need 53 pixels, 33 more than the control has. The box and label move from 60 to
    // 93, and the dialog grows by 35 because the label itself becomes 2 pixels taller.
    const int growText = 4 * 13 + 1 - 20;
    EXPECT_EQ(layout.textControl.bottom, 50 + growText);
    EXPECT_EQ(layout.checkBox.top, 60 + growText);
    EXPECT_EQ(layout.checkLabel.top, 60 + growText);
    EXPECT_EQ(layout.growHeight, growText + (13 + 2 - 13));
}

TEST_F(TextLayoutTest, CheckTextWithoutALabelStaysUnwrapped)
{
    geometry.hasCheckBox = true;
    geometry.hasCheckLabel = false;
    const std::string check(100, 'c');
    const ReqTextLayout layout = Layout("Short text", check);
    // The text is 700 pixels wide and still stays on one line, since only a separate label gives a
    // width to wrap to.
    EXPECT_EQ(layout.checkLines, (Lines{check}));
}

TEST_F(TextLayoutTest, NoTextLineLaysOutNothing)
{
    const ReqTextLayout layout = Layout("\r\n\n");
    // A caller has to look at laidOut first. The control keeps its old rectangle and the growth is
    // 0, so applying the result changes nothing.
    EXPECT_FALSE(layout.laidOut);
    EXPECT_EQ(layout.textControl, geometry.textControl);
    EXPECT_EQ(layout.growWidth, 0);
    EXPECT_EQ(layout.growHeight, 0);
}

TEST(RequesterArrange, PlacesEveryControlFromSizesAndSpacing)
{
    ReqControls controls;
    controls.background = {0, 0, 100, 100};
    controls.buttonRow = {0, 80, 100, 110};
    controls.content = {0, 0, 100, 80};
    controls.closeButton = {80, 2, 96, 18};
    controls.caption = {0, 2, 70, 18};
    controls.separator = {0, 20, 100, 22};
    controls.iconPlace = {0, 0, 32, 32};
    controls.text = {50, 30, 350, 82};
    controls.checkBox = {50, 90, 63, 103};
    controls.checkLabel = {70, 90, 170, 103};
    controls.buttons = {ReqRect{10, 85, 85, 108}, ReqRect{90, 85, 165, 108},
                        ReqRect{170, 85, 245, 108}, ReqRect{250, 85, 325, 108}};
    // The check box is not in this set, so it gets a position but adds nothing to the height.
    const uint32_t visible = kReqPartIcon | kReqPartText | kReqPartButton1 | kReqPartButton2;
    const ReqArrangement a =
        ArrangeRequesterControls(controls, visible, 32, 32, ReqSpacing{}, 300, 200);

    // Width: 2 x 10 + 32 + 300 + 12; height: 22 + 10 + 52 + 30 + 12.
    EXPECT_EQ(a.width, 364);
    EXPECT_EQ(a.height, 126);
    EXPECT_EQ(a.growWidth, 64);
    // Growth is the new size less the 300 by 200 passed in, and may be negative: 126 - 200 = -74.
    EXPECT_EQ(a.growHeight, -74);
    const ReqControls& c = a.controls;
    EXPECT_EQ(c.background, (ReqRect{0, 0, 364, 126}));
    // The row keeps its height of 30 and leaves one pixel to the dialog edge at the left, right
    // and bottom: 126 - 1 = 125, and 125 - 30 = 95.
    EXPECT_EQ(c.buttonRow, (ReqRect{1, 95, 363, 125}));
    EXPECT_EQ(c.content, (ReqRect{1, 1, 363, 95}));
    EXPECT_EQ(c.closeButton, (ReqRect{342, 2, 358, 18}));
    EXPECT_EQ(c.caption, (ReqRect{6, 2, 337, 18}));
    EXPECT_EQ(c.separator, (ReqRect{6, 20, 358, 22}));
    EXPECT_EQ(c.iconPlace, (ReqRect{10, 32, 42, 64}));
    // Left is 10 + 32 for the icon + 12 = 54, top is the separator's bottom 22 + 10 = 32, and the
    // size of 300 by 52 is unchanged.
    EXPECT_EQ(c.text, (ReqRect{54, 32, 354, 84}));
    EXPECT_EQ(c.checkBox, (ReqRect{54, 96, 67, 109}));
    EXPECT_EQ(c.checkLabel, (ReqRect{74, 96, 174, 109}));
    // Right-aligned from 364 - 5, button 2 first; hidden buttons only move down.
    EXPECT_EQ(c.buttons[1], (ReqRect{284, 100, 359, 123}));
    // Ends 3 pixels before button 2 begins: 284 - 3 = 281, and 281 - 75 = 206.
    EXPECT_EQ(c.buttons[0], (ReqRect{206, 100, 281, 123}));
    EXPECT_EQ(c.buttons[2], (ReqRect{170, 100, 245, 123}));
}

TEST(RequesterArrange, WithoutIconTheTextStartsAtTheBorder)
{
    ReqControls controls;
    controls.separator = {0, 20, 100, 22};
    controls.buttonRow = {0, 80, 100, 110};
    controls.text = {50, 30, 150, 50};
    controls.buttons[0] = {0, 85, 75, 108};
    controls.buttons[1] = {0, 85, 75, 108};
    controls.buttons[2] = {0, 85, 75, 108};
    controls.buttons[3] = {0, 85, 75, 108};
    const uint32_t allButtons = kReqPartText | kReqPartButton1 | kReqPartButton2 | kReqPartButton3 |
                                kReqPartButton4;
    // The icon size is still passed, but without kReqPartIcon it takes no room. The old size of 0
    // by 0 does not affect the placement.
    const ReqArrangement a = ArrangeRequesterControls(controls, allButtons, 32, 32, ReqSpacing{}, 0, 0);
    EXPECT_EQ(a.controls.text.left, 10);
    // Four buttons of 75 with three gaps and the sublines decide the width.
    EXPECT_EQ(a.width, 2 * 5 + 4 * 75 + 3 * 3);
    EXPECT_EQ(a.controls.buttons[0].left, 5);
}

}  // namespace
