// The tooltip's style file readers over a style fixture and link bitmaps
// written by the tests: numbers, colours, rectangles, style sections, text
// and graphic links, link fonts, static images, and markup into a tool.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/config/ini_file_reader.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/tooltip/tool_tip_measure.h"
#include "gui/controls/tooltip/tool_tip_styles.h"

namespace tool_tip_styles_test {

namespace fs = std::filesystem;

// Each link state's bitmap has one flat colour of its own, so reading a single pixel of a cut
// image tells which file it came from: red for plain, green for mover, blue for pressed. Grey
// marks an image named by a section or put in by the path hook.
const COLORREF kPlainRed = RGB(200, 0, 0);
const COLORREF kMoverGreen = RGB(0, 200, 0);
const COLORREF kPressedBlue = RGB(0, 0, 200);
const COLORREF kOtherGrey = RGB(90, 90, 90);

// The helper returns void because gtest's ASSERT macros leave the enclosing function with a plain
// return. A failed write marks the test as failed but leaves only this helper, not the SetUp that
// called it.
void WriteBitmap(const fs::path& path, int width, int height, COLORREF colour) {
    CQZ_DIB image;
    ASSERT_TRUE(image.CreateFromParams(width, height, 24, 0));
    image.Fill(colour);
    ASSERT_TRUE(image.WriteBMP(path.string()));
}

// The style fixture: a program folder holding "Bitmaps/" with the three link
// bitmaps and one more image, and the style file read from memory.
class ToolTipStyles : public ::testing::Test {
protected:
    void SetUp() override {
        // The link bitmaps are held in one object shared by the whole process. Emptying it first
        // makes every test load from its own folder; images kept from an earlier test would let
        // the test without a Bitmaps folder find some.
        ToolTipLinkBitmaps::Shared().Free();
        // The process id and the test's name keep the folders of parallel runs apart. A folder
        // left by an aborted run that had the same id is removed before the new one is made.
        folder_ = fs::temp_directory_path() /
                  ("tooltip_styles_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "Bitmaps");
        WriteBitmap(folder_ / "Bitmaps" / "LnkU.bmp", 40, 20, kPlainRed);
        WriteBitmap(folder_ / "Bitmaps" / "LnkH.bmp", 40, 20, kMoverGreen);
        WriteBitmap(folder_ / "Bitmaps" / "LnkD.bmp", 40, 20, kPressedBlue);
        WriteBitmap(folder_ / "Bitmaps" / "Other.bmp", 30, 10, kOtherGrey);
        // The image's name takes 17 bytes, so the loop adds "./" until 244 bytes stand before it,
        // 261 in all: at 242 bytes, 242 + 17 = 259 is still below 260 and one more pair goes in.
        // The pairs do not change which file the path names.
        longPath_.clear();
        while (longPath_.size() + std::string("Bitmaps/Other.bmp").size() < 260) longPath_ += "./";
        longPath_ += "Bitmaps/Other.bmp";  // 260 or 261 bytes naming a real file
        // The raw string is broken once, so that the long path can be put in as the value of
        // LINK_LONG_PATH's LNK_DIBPlain. Many sections leave out one key or hold one value out of
        // range, and the tests below tell them apart by that single difference, so a key added
        // here can turn an expected refusal into a success.
        const std::string text = std::string(R"([TT_SET02]
TT_BORDERCOLOR=10,20,30
TT_BORDERSIZE=1
TT_DWSTYLE=3
TT_SPACING=4,5,6,7
TT_ROUNDED=9,8
TT_FORCEDWIDTH=150
TT_HR_NUMOFLINES=1
TT_HR_BGCOLOR=200,210,220
TT_HR_ALIGNMENT=0
TT_HR_SPACING=1,2
TT_BR_BGCOLOR=1,2,3,4
TT_FR_FGCOLOR=300,0,0
TT_FR_BORDERSIZE=2
[TT_STATIC01]
TT_STATIC_RECT=0,0,8,4
TT_STATIC_RGN=1
TT_STATIC_ALIGNMENT=2
TT_STATIC_START=3,1
[TT_STATIC_CLAMPED]
TT_STATIC_RECT=36,18,100,100
[TT_STATIC_EMPTY]
TT_STATIC_RGN=1
[LINK_05]
LNK_PLAIN=1,2,3
LNK_ACTIONFLAG=1
LNK_ACTION=open help
LNK_FONT=FONT_BOLD
[LINK_TEXT]
LNK_ACTIONFLAG=0
LNK_ACTION=dropped
LNK_TEXT=Shown instead
LNK_FONT=FONT_BOLD
[LINK_NOFLAG]
LNK_PLAIN=1,2,3
[LINK_NOACTION]
LNK_ACTIONFLAG=2
[LINK_06]
LNK_PLACEMENT=2,2,12,8
LNK_ACTIONFLAG=7
LNK_ACTION=42
LNK_STRETCH=3,4
[LINK_PLAIN_ONLY]
LNK_PLACEMENT=0,0,100,100
LNK_ACTIONFLAG=0
LNK_DIBPlain=Bitmaps/Other.bmp
[LINK_MISSING_IMAGE]
LNK_PLACEMENT=0,0,100,100
LNK_ACTIONFLAG=0
LNK_DIBPlain=Bitmaps/none.bmp
[LINK_LONG_PATH]
LNK_PLACEMENT=0,0,5,5
LNK_ACTIONFLAG=0
LNK_DIBPlain=)") + longPath_ + R"(
[LINK_NO_PLACEMENT]
LNK_ACTIONFLAG=0
[LINK_EMPTY_PART]
LNK_PLACEMENT=50,50,60,60
LNK_ACTIONFLAG=0
[FONT_BOLD]
WEIGHT=700
HEIGHT=-14
[NUMBERS]
four=1,2,3,4
one=5
commas=,,,
signs=-3, +7
empty=
words=abc
colour=10,20,30
colour0=10,20,30,0
colour4=10,20,30,1
colour256=256,0,0
colourNeg=-1,0,0
rect=10,20,30,40
flat=10,20,30,0
SectionOffset=5,6
[NOSHIFT]
rect=10,20,30,40
SectionOffset=0,0
)";
        // A fatal failure in SetUp makes gtest skip the test's body, while TearDown still runs and
        // removes the folder.
        ASSERT_TRUE(file_.LoadFromMemory(text.data(), text.size()));
    }
    // This also runs after a failed ASSERT in the body, so neither shared images nor files stay
    // behind for the next test.
    void TearDown() override {
        ToolTipLinkBitmaps::Shared().Free();
        fs::remove_all(folder_);
    }

    fs::path folder_;
    std::string longPath_;
    // The readers made in the tests get a pointer to this file. As a member of the fixture it
    // outlives them, since they are locals of the test body.
    CQZIniFileReader file_;
};

TEST_F(ToolTipStyles, NumbersColoursAndRectangles) {
    ToolTipStyleReader reader(&file_, folder_.string());
    struct NumberCase {
        const char* key;
        int found;
        int numbers[4];
    };
    // The result tells whether the key has a value, not whether the value is a number: "words" is
    // found and gives four zeros. A key with nothing after the equals sign counts as missing, and
    // then the array is left as it was.
    const NumberCase numbers[] = {
        {"four", 1, {1, 2, 3, 4}},     {"one", 1, {5, 0, 0, 0}},        {"commas", 1, {0, 0, 0, 0}},
        {"signs", 1, {-3, 7, 0, 0}},   {"words", 1, {0, 0, 0, 0}},      {"empty", 0, {9, 9, 9, 9}},
        {"missing", 0, {9, 9, 9, 9}},
    };
    for (const NumberCase& c : numbers) {
        SCOPED_TRACE(c.key);
        // The nines tell an untouched array from one filled with zeros. "one" must end as 5, 0, 0,
        // 0, so a found key also overwrites the places it has no number for.
        int n[4] = {9, 9, 9, 9};
        // The null file makes the reader use the file it was built with.
        EXPECT_EQ(reader.ReadNumbers(nullptr, "NUMBERS", c.key, n), c.found);
        EXPECT_EQ(std::vector<int>(n, n + 4), std::vector<int>(c.numbers, c.numbers + 4));
    }
    struct ColourCase {
        const char* key;
        int found;
        COLORREF colour;
    };
    // A refused colour still answers 1, because the key exists, but leaves this value in place;
    // the caller can't tell a bad colour by the result. A fourth number of 0 reads like none at
    // all, while a 1 there refuses the colour, as do 256 and -1 in the first place.
    const COLORREF kept = RGB(7, 7, 7);
    const ColourCase colours[] = {
        {"colour", 1, RGB(10, 20, 30)}, {"colour0", 1, RGB(10, 20, 30)}, {"colour4", 1, kept},
        {"colour256", 1, kept},         {"colourNeg", 1, kept},          {"missing", 0, kept},
    };
    for (const ColourCase& c : colours) {
        SCOPED_TRACE(c.key);
        COLORREF colour = kept;
        EXPECT_EQ(reader.ReadColor(nullptr, "NUMBERS", c.key, &colour), c.found);
        EXPECT_EQ(colour, c.colour);
    }
    RECT r{};
    EXPECT_EQ(reader.ReadRect("NUMBERS", "rect", &r, false), 1);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 40);
    // The last argument adds the SectionOffset of the rectangle's own section, here 5,6:
    // 10,20,30,40 becomes 15,26,35,46, so the size stays the same.
    EXPECT_EQ(reader.ReadRect("NUMBERS", "rect", &r, true), 1);
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(r.right, 35);
    EXPECT_EQ(r.bottom, 46);
    // A bottom of 0 is not moved; nor is anything by an offset of (0, 0).
    EXPECT_EQ(reader.ReadRect("NUMBERS", "flat", &r, true), 1);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(reader.ReadRect("NOSHIFT", "rect", &r, true), 1);
    EXPECT_EQ(r.left, 10);
    // Before this call r holds 10,20,30,40, so the 0 and the ones checked below are written by the
    // failed read itself. Unlike the numbers and colours, a missing rectangle does not keep the
    // caller's value.
    EXPECT_EQ(reader.ReadRect("NUMBERS", "missing", &r, true), 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 1);
    EXPECT_EQ(r.bottom, 1);
}

TEST_F(ToolTipStyles, NumberTextIsCutAt127Bytes) {
    // "1,2,3," then digits: the fourth number is cut where the text is.
    std::string text = "[S]\nk=1,2,3," + std::string(200, '1') + "\n";
    CQZIniFileReader other;
    ASSERT_TRUE(other.LoadFromMemory(text.data(), text.size()));
    ToolTipStyleReader reader(&other, folder_.string());
    int n[4] = {};
    EXPECT_EQ(reader.ReadNumbers(nullptr, "S", "k", n), 1);
    EXPECT_EQ(n[2], 3);
    EXPECT_EQ(n[3], 0x7FFFFFFF);  // 121 digits of ones, clamped
}

TEST_F(ToolTipStyles, StyleSectionSetsFoundKeysAndIgnoresBadColours) {
    ToolTipStyleReader reader(&file_, folder_.string());
    ToolTipEntry tool;
    reader.ApplyStyleSection("TT_SET02", tool);
    EXPECT_EQ(tool.borderColor, RGB(10, 20, 30));
    EXPECT_EQ(tool.borderSize, 1);
    // TT_DWSTYLE=3 is taken as a set of bits: both the rounded and the balloon outline are on.
    EXPECT_EQ(tool.outlineStyle, kToolTipRounded | kToolTipBalloon);
    EXPECT_EQ(tool.spacing[0], 4);
    EXPECT_EQ(tool.spacing[3], 7);
    EXPECT_EQ(tool.corner[0], 9);
    EXPECT_EQ(tool.corner[1], 8);
    EXPECT_EQ(tool.forcedWidth, 150);
    EXPECT_EQ(tool.header.lines, 1);
    EXPECT_EQ(tool.header.background, RGB(200, 210, 220));
    EXPECT_EQ(tool.header.alignment, 0);
    EXPECT_EQ(tool.header.spacing[0], 1);
    EXPECT_EQ(tool.header.spacing[1], 2);
    EXPECT_EQ(tool.header.spacing[2], 0);  // missing numbers are 0
    EXPECT_EQ(tool.footer.borderSize, 2);
    // A fourth number and a value above 255 leave the defaults.
    EXPECT_EQ(tool.body.background, RGB(255, 255, 225));
    EXPECT_EQ(tool.footer.foreground, RGB(0, 0, 0));
    // The section has no alignment key for the body, so the default 6 stays, whereas the header's
    // 0 above was read from the file: a zero that is given counts as a value.
    EXPECT_EQ(tool.body.alignment, 6);
    // Another file given to the call is read instead of the style file.
    const std::string text = "[TT_SET02]\nTT_BORDERSIZE=5\n";
    CQZIniFileReader other;
    ASSERT_TRUE(other.LoadFromMemory(text.data(), text.size()));
    // Applying a section changes just the keys it finds, so styles can be laid over each other on
    // one tool. The other file holds the border size alone; it goes from 1 to 5 while the outline
    // style keeps the 3 of the first call.
    reader.ApplyStyleSection("TT_SET02", tool, &other);
    EXPECT_EQ(tool.borderSize, 5);
    EXPECT_EQ(tool.outlineStyle, 3);
}

TEST_F(ToolTipStyles, TextLinksNeedTheirKeysAndShareFonts) {
    ToolTipStyleReader reader(&file_, folder_.string());
    ToolTipFontTable fonts;
    // The default font has to be item 0 before any link is added: the fonts named by links start
    // as copies of it, which the pitch check at the end of this test relies on.
    ASSERT_EQ(fonts.Add("", ToolTipDefaultFontDescription()), 0);
    ToolTipEntry tool;
    ASSERT_TRUE(reader.AddTextLinkFromSection("LINK_05", "Heading", tool, fonts));
    ASSERT_TRUE(reader.AddTextLinkFromSection("LINK_TEXT", "Label", tool, fonts));
    // Three ways to be refused: no action flag, a flag of 2 without an action, and no section at
    // all. A refused call adds nothing to the tool, so the count below stays at 2.
    EXPECT_FALSE(reader.AddTextLinkFromSection("LINK_NOFLAG", "x", tool, fonts));
    EXPECT_FALSE(reader.AddTextLinkFromSection("LINK_NOACTION", "x", tool, fonts));
    EXPECT_FALSE(reader.AddTextLinkFromSection("NO_SUCH_SECTION", "x", tool, fonts));
    ASSERT_EQ(tool.links.size(), 2u);
    // The references are taken after the last link is added. The links may be moved when their
    // array grows, and a reference taken earlier would then dangle.
    const ToolTipLink& first = tool.links[0];
    EXPECT_FALSE(first.graphic);
    EXPECT_EQ(first.label, "Heading");
    EXPECT_EQ(first.plainColor, RGB(1, 2, 3));
    // LINK_05 gives the plain colour alone, so the mover and pressed colours are the defaults.
    EXPECT_EQ(first.moverColor, RGB(100, 100, 100));
    EXPECT_EQ(first.pressedColor, RGB(50, 50, 50));
    EXPECT_EQ(first.actionFlag, 1);
    EXPECT_EQ(first.action, "open help");
    EXPECT_EQ(first.state, kToolTipLinkPlain);
    const ToolTipLink& second = tool.links[1];
    // LNK_TEXT in the section wins over the label passed by the caller.
    EXPECT_EQ(second.label, "Shown instead");
    EXPECT_EQ(second.action, "");  // flag 0 keeps no action
    // Both links name FONT_BOLD: one font item, made from item 0 and the section.
    ASSERT_EQ(fonts.Size(), 2u);
    EXPECT_EQ(first.font, 1);
    EXPECT_EQ(second.font, 1);
    EXPECT_EQ(fonts.Items()[1].name, "FONT_BOLD");
    EXPECT_EQ(fonts.Items()[1].description.lfWeight, 700);
    EXPECT_EQ(fonts.Items()[1].description.lfHeight, -14);
    EXPECT_EQ(fonts.Items()[1].description.lfPitchAndFamily, fonts.Items()[0].description.lfPitchAndFamily);
}

TEST_F(ToolTipStyles, GraphicLinksCutTheirImagesFromTheLinkBitmaps) {
    ToolTipStyleReader reader(&file_, folder_.string());
    ToolTipFontTable fonts;
    ToolTipEntry tool;
    // The placement 2,2,12,8 gives corners, not a size: the part is 12 - 2 = 10 wide and 8 - 2 = 6
    // high. The same part is cut from all three link bitmaps.
    ASSERT_TRUE(reader.AddGraphicLinkFromSection("LINK_06", "GL02", tool, fonts));
    ASSERT_EQ(tool.links.size(), 1u);
    const ToolTipLink& link = tool.links[0];
    EXPECT_TRUE(link.graphic);
    EXPECT_EQ(link.label, "GL02");
    EXPECT_EQ(link.actionFlag, 7);
    EXPECT_EQ(link.action, "42");
    EXPECT_EQ(link.leftWidth, 3);
    EXPECT_EQ(link.rightWidth, 4);
    ASSERT_NE(link.plain, nullptr);
    EXPECT_EQ(link.plain->GetWidth(), 10);
    EXPECT_EQ(link.plain->GetHeight(), 6);
    EXPECT_EQ(link.plain->GetPixel(POINT{1, 1}), kPlainRed);
    EXPECT_EQ(link.mover->GetPixel(POINT{1, 1}), kMoverGreen);
    EXPECT_EQ(link.pressed->GetPixel(POINT{1, 1}), kPressedBlue);

    // Only a plain image named: it shows in all three states, clamped to its size.
    ASSERT_TRUE(reader.AddGraphicLinkFromSection("LINK_PLAIN_ONLY", "", tool, fonts));
    // This reference is used up before the next link is added, which could move the array it
    // points into.
    const ToolTipLink& only = tool.links[1];
    // The placement asks for 100 x 100, but the part is cut down to the 30 x 10 of the named
    // image.
    EXPECT_EQ(only.plain->GetWidth(), 30);
    EXPECT_EQ(only.plain->GetHeight(), 10);
    for (const auto& image : {only.plain, only.mover, only.pressed}) {
        EXPECT_EQ(image->GetPixel(POINT{2, 2}), kOtherGrey);
    }
    // A named image that does not load leaves the link bitmaps.
    ASSERT_TRUE(reader.AddGraphicLinkFromSection("LINK_MISSING_IMAGE", "", tool, fonts));
    EXPECT_EQ(tool.links[2].plain->GetPixel(POINT{0, 0}), kPlainRed);
    // Width 40 belongs to the link bitmaps and 30 to Other.bmp, so the size as well as the colour
    // shows which image was used.
    EXPECT_EQ(tool.links[2].plain->GetWidth(), 40);
    // A name over 259 bytes is no name, though the file it names exists.
    ASSERT_GT(longPath_.size(), kToolTipImagePathMax);
    // Both checks guard the case itself: the path is too long and yet opens a real image. Without
    // them the red pixel below could just as well come from a file that was not found.
    ASSERT_TRUE(fs::exists(folder_ / longPath_));
    ASSERT_TRUE(reader.AddGraphicLinkFromSection("LINK_LONG_PATH", "", tool, fonts));
    EXPECT_EQ(tool.links[3].plain->GetPixel(POINT{0, 0}), kPlainRed);
    // Without placement, or with a part outside the images: no link.
    EXPECT_FALSE(reader.AddGraphicLinkFromSection("LINK_NO_PLACEMENT", "", tool, fonts));
    // The part begins at 50,50, beyond the 40 x 20 of the link bitmaps, so nothing is left of it
    // after clamping.
    EXPECT_FALSE(reader.AddGraphicLinkFromSection("LINK_EMPTY_PART", "", tool, fonts));
    EXPECT_FALSE(reader.AddGraphicLinkFromSection("LINK_NOACTION", "", tool, fonts));
    EXPECT_EQ(tool.links.size(), 4u);
}

TEST_F(ToolTipStyles, WithoutLinkBitmapsThereAreNoGraphicLinksOrStatics) {
    // This works because SetUp emptied the shared bitmaps and nothing has loaded them since.
    // Static images fail along with the graphic links, as they are cut from the plain link bitmap.
    fs::remove_all(folder_ / "Bitmaps");
    ToolTipStyleReader reader(&file_, folder_.string());
    ToolTipFontTable fonts;
    ToolTipEntry tool;
    EXPECT_FALSE(reader.AddGraphicLinkFromSection("LINK_06", "GL02", tool, fonts));
    EXPECT_FALSE(reader.AddStaticFromSection("TT_STATIC01", tool));
    EXPECT_TRUE(tool.links.empty());
    EXPECT_TRUE(tool.statics.empty());
    // Text links need no bitmap.
    EXPECT_TRUE(reader.AddTextLinkFromSection("LINK_05", "x", tool, fonts));
}

TEST_F(ToolTipStyles, StaticImagesArePartsOfThePlainLinkBitmap) {
    ToolTipStyleReader reader(&file_, folder_.string());
    ToolTipEntry tool;
    ASSERT_TRUE(reader.AddStaticFromSection("TT_STATIC01", tool));
    ASSERT_TRUE(reader.AddStaticFromSection("TT_STATIC_CLAMPED", tool));
    // This section names a band but no rectangle, and without one there is nothing to cut.
    EXPECT_FALSE(reader.AddStaticFromSection("TT_STATIC_EMPTY", tool));
    EXPECT_FALSE(reader.AddStaticFromSection("NO_SUCH_SECTION", tool));
    ASSERT_EQ(tool.statics.size(), 2u);
    const ToolTipStaticImage& first = tool.statics[0];
    EXPECT_EQ(first.image->GetWidth(), 8);
    EXPECT_EQ(first.image->GetHeight(), 4);
    EXPECT_EQ(first.image->GetPixel(POINT{0, 0}), kPlainRed);
    EXPECT_EQ(first.band, 1);
    EXPECT_EQ(first.alignment, 2);
    EXPECT_EQ(first.startX, 3);
    EXPECT_EQ(first.startY, 1);
    EXPECT_EQ(first.hStretch[0], -1);
    const ToolTipStaticImage& clamped = tool.statics[1];
    // The rectangle 36,18,100,100 is clamped to the 40 x 20 bitmap, which leaves 40 - 36 = 4 by 20
    // - 18 = 2 pixels. Its band 8 and alignment 4 are the defaults, since the section sets
    // neither.
    EXPECT_EQ(clamped.image->GetWidth(), 4);
    EXPECT_EQ(clamped.image->GetHeight(), 2);
    EXPECT_EQ(clamped.band, 8);
    EXPECT_EQ(clamped.alignment, 4);
}

TEST_F(ToolTipStyles, LinkBitmapsAreLoadedOnceForAllTipsThroughTheHook) {
    // A reader that notes each state the hook is called for and sends the mover state to another
    // file. The path is passed by reference, so what the hook writes there is what gets loaded;
    // the other two states keep the path they came with.
    struct Redirecting : ToolTipStyleReader {
        using ToolTipStyleReader::ToolTipStyleReader;
        std::vector<int> states;
        void ResolveLinkBitmapPath(std::string& path, int state) override {
            states.push_back(state);
            if (state == kToolTipLinkMover) path = (fs::path(ProgramFolder()) / "Bitmaps" / "Other.bmp").string();
        }
    };
    // The counter runs on for the whole process, so the test compares differences and does not
    // depend on which tests ran before.
    const int loadsBefore = ToolTipLinkBitmaps::Shared().FileLoads();
    Redirecting first(&file_, folder_.string());
    Redirecting second(&file_, folder_.string());
    ToolTipFontTable fonts;
    ToolTipEntry a, b;
    ASSERT_TRUE(first.AddGraphicLinkFromSection("LINK_06", "", a, fonts));
    ASSERT_TRUE(second.AddGraphicLinkFromSection("LINK_06", "", b, fonts));
    ASSERT_TRUE(second.AddStaticFromSection("TT_STATIC01", b));
    EXPECT_EQ(ToolTipLinkBitmaps::Shared().FileLoads() - loadsBefore, 3);
    // The first reader that needs a bitmap resolves all three, in the order plain, mover, pressed.
    // The second finds them loaded and its hook is not called, so the first reader's redirection
    // holds for every later tip until the bitmaps are freed.
    EXPECT_EQ(first.states, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(second.states.empty());
    EXPECT_EQ(a.links[0].mover->GetPixel(POINT{0, 0}), kOtherGrey);
}

TEST_F(ToolTipStyles, MarkupWithTheStyleFixtureGivesTextBandsLinksAndImages) {
    ToolTipStyleReader reader(&file_, folder_.string());
    ToolTipFontTable fonts;
    ASSERT_EQ(fonts.Add("", ToolTipDefaultFontDescription()), 0);
    ToolTipEntry tool;
    // The style and static tags leave no text. A link that is made becomes one mark character,
    // \x02 for text and \x01 for graphic, and its label goes to the link. The two links whose
    // sections are refused leave neither mark nor label, so the text ends with the three spaces.
    // Of "&amp;" the ampersand and the semicolon are dropped and "amp" stays.
    SetToolTipEntryText(reader, tool, fonts,
                        "</TT_STYLE INI=\"TT_SET02\"></TT_STATIC INI=\"TT_STATIC01\">"
                        "<TL INI=\"LINK_05\">Cut &amp; trim</TL>\n\nSplits the clip.\n"
                        "<GL INI=\"LINK_06\">Help</GL>   <GL INI=\"LINK_NO_PLACEMENT\">GL02</GL>"
                        "<TL INI=\"LINK_NOFLAG\">gone</TL>");
    EXPECT_EQ(tool.text, "\x02\n\nSplits the clip.\n\x01   ");
    EXPECT_EQ(tool.header.lines, 1);
    EXPECT_EQ(tool.header.background, RGB(200, 210, 220));
    EXPECT_EQ(tool.outlineStyle, 3);
    ASSERT_EQ(tool.links.size(), 2u);
    EXPECT_EQ(tool.links[0].label, "Cut amp trim");
    EXPECT_EQ(tool.links[0].font, 1);
    EXPECT_TRUE(tool.links[1].graphic);
    EXPECT_EQ(tool.links[1].label, "Help");
    ASSERT_EQ(tool.statics.size(), 1u);
    EXPECT_EQ(tool.statics[0].band, 1);
}

// A fixed-seed mutation run over a style file and a tool text: bytes flipped,
// dropped and doubled, each form read into a tool (ASan and UBSan watch).
TEST_F(ToolTipStyles, MutatedStyleFilesAndTextsReadSafely) {
    const std::string style =
        "[TT_SET02]\nTT_BORDERCOLOR=10,20,30\nTT_DWSTYLE=3\nTT_SPACING=4,5,6,7\nTT_HR_NUMOFLINES=1\n"
        "[TT_STATIC01]\nTT_STATIC_RECT=0,0,8,4\nTT_STATIC_RGN=1\n"
        "[LINK_05]\nLNK_ACTIONFLAG=1\nLNK_ACTION=open\nLNK_FONT=FONT_BOLD\n"
        "[LINK_06]\nLNK_PLACEMENT=2,2,12,8\nLNK_ACTIONFLAG=7\nLNK_ACTION=42\nLNK_STRETCH=3,4\n"
        "[LINK_07]\nLNK_PLACEMENT=0,0,100,100\nLNK_ACTIONFLAG=0\nLNK_DIBPlain=Bitmaps/Other.bmp\n"
        "[FONT_BOLD]\nWEIGHT=700\nHEIGHT=-14\nFACENAME=Sans\n";
    const std::string markup =
        "</TT_STYLE INI=\"TT_SET02\"></TT_STATIC INI=\"TT_STATIC01\"><TL INI=\"LINK_05\">Cut &amp; trim</TL>"
        "\n\nSplits the clip.\n<GL INI=\"LINK_06\">Help</GL>   <GL INI=\"LINK_07\">GL02</GL> Grüße";
    // The standard fixes the sequence this generator gives for a seed, so a failing round comes
    // back with the same bytes on each run.
    std::mt19937 random(105);
    for (int round = 0; round < 400; ++round) {
        std::string s = style, m = markup;
        // Even rounds damage the style file and odd rounds the markup, 200 each, while the other
        // one stays whole, so that the damaged half is still read against a working partner.
        std::string& target = (round % 2) == 0 ? s : m;
        const int edits = 1 + static_cast<int>(random() % 6);
        // An erase can empty the string, and the remainder by its size would then divide by zero;
        // the loop ends first.
        for (int e = 0; e < edits && !target.empty(); ++e) {
            const size_t at = random() % target.size();
            switch (random() % 4) {
                case 0: target[at] = static_cast<char>(random() % 256); break;
                // A count that runs past the end is cut there by erase and substr; only a start
                // beyond the end would throw, and at is below the size.
                case 1: target.erase(at, 1 + random() % 8); break;
                case 2: target.insert(at, target.substr(at, 1 + random() % 16)); break;
                // The nine characters are the ones that give markup and style files their
                // structure, so these edits break tags, entities, keys and lines more often than
                // random bytes would.
                default: target[at] = "<>&;\"/=,\n"[random() % 9]; break;
            }
        }
        CQZIniFileReader file;
        ASSERT_TRUE(file.LoadFromMemory(s.data(), s.size()));
        ToolTipStyleReader reader(&file, folder_.string());
        ToolTipFontTable fonts;
        ToolTipEntry tool;
        SetToolTipEntryText(reader, tool, fonts, m);
        // Measured and wrapped at a narrow width with a stand-in of 5 pixels a byte.
        tool.forcedWidth = static_cast<int>(random() % 60);
        MeasureToolTip(
            tool, [](std::string_view text, int) { return SIZE{static_cast<LONG>(5 * text.size()), 12}; }, false);
        // Wrapping turns spaces into line feeds in the tool's own text, so the count is checked
        // against the text as it stands after measuring.
        EXPECT_EQ(tool.lineCount, static_cast<int>(std::count(tool.text.begin(), tool.text.end(), '\n')) + 1);
        size_t marks = 0;
        for (char c : tool.text) marks += (c == kToolTipGraphicLinkMark || c == kToolTipTextLinkMark) ? 1 : 0;
        // Every link made leaves its placeholder (the text may hold more of its own).
        EXPECT_GE(marks, tool.links.size());
        for (const ToolTipLink& link : tool.links) {
            if (link.graphic) {
                EXPECT_TRUE(link.plain && link.mover && link.pressed);
            }
            EXPECT_GE(link.font, 0);
            // Without any named font the table may still be empty while a link has font 0; the
            // maximum with 1 lets that 0 pass.
            EXPECT_LT(static_cast<size_t>(link.font), std::max<size_t>(fonts.Size(), 1));
        }
    }
}

}  // namespace tool_tip_styles_test
