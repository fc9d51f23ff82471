/*
 * Checks the caption font generator and the artwork drawing through real files in a temporary
 * folder. The font tests read the generated description and bitmap independently, then load them
 * through the font class the program uses. The artwork tests compare single pixels with values
 * worked out by hand and hold malformed descriptions against their expected messages. They rely on
 * DejaVu fonts installed at fixed system paths.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "gui/skin/caption_font_generator.h"
#include "gui/skin/skin_artwork.h"
#include "gui/text/bitmap_font.h"
#include "platform/image/picture_file.h"

namespace vidcraft::skin {
namespace {

namespace fs = std::filesystem;

const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The process id and test name keep tests that run at the same time apart. It must be created
// inside a test body, since current_test_info is null outside a running test. The destructor
// removes the folder even when an ASSERT leaves the test early.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("vidcraft_skin_" + std::to_string(::getpid()) + "_" +
                                                 testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// A file that cannot be opened reads as an empty string, so callers that compare two files should
// know that these exist.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Parses the description by hand before the font class sees it, so an error that the writer and
// the loader share would still show.
TEST(CaptionFontGenerator, TheDescriptionMatchesItsBitmapAndTheFontLoads) {
    Folder folder;
    std::string error;
    ASSERT_TRUE(WriteCaptionFont(kBoldFont, 14, folder / "caption", &error)) << error;

    image::Picture picture;
    ASSERT_EQ(image::LoadPictureFile(folder / "caption.bmp", {}, picture), image::Status::Ok);
    std::istringstream description(ReadAll(folder / "caption.bmp.description.txt"));
    std::string line;
    std::getline(description, line);
    EXPECT_NE(line.find("DejaVu Sans Bold"), std::string::npos);
    int header[4] = {};
    // Reads first code, last code, a third value that is not checked here, and the line height.
    for (int& value : header) description >> value;
    EXPECT_EQ(header[0], 32);
    EXPECT_EQ(header[1], 255);
    EXPECT_EQ(header[3], picture.height);
    std::vector<int> codes;
    int widths = 0;
    // The number reads stop in front of the line end, so this call consumes the rest of the header
    // line; without it the loop would meet an empty line and fail its sscanf check.
    std::getline(description, line);
    while (std::getline(description, line)) {
        int code = 0, width = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "glyph. %d: %d", &code, &width), 2) << line;
        codes.push_back(code);
        widths += width;
    }
    // The glyphs stand side by side without gaps, so their widths add up to the picture's width.
    EXPECT_EQ(widths, picture.width);
    // CP1252 32..255 without DEL and its five undefined codes.
    EXPECT_EQ(codes.size(), 224u - 6u);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));

    CQZTexFontMapper font;
    ASSERT_TRUE(font.Load((folder / "caption").c_str()));
    EXPECT_EQ(font.GetGlyphHeight(), picture.height);
    EXPECT_GT(font.GetCharWidth('W'), font.GetCharWidth('i'));
    EXPECT_GT(font.GetCharWidth(0x80), 0);  // the euro sign
    EXPECT_EQ(font.GetCharWidth(0x81), 0);  // undefined in the code page
    // Measured at the font's own height, where the text width must be the plain sum of the
    // character widths.
    EXPECT_EQ(font.GetTextWidth("Wi", 2, font.GetGlyphHeight()), font.GetCharWidth('W') + font.GetCharWidth('i'));

    // The same font and size give the same bytes.
    ASSERT_TRUE(WriteCaptionFont(kBoldFont, 14, folder / "again", &error)) << error;
    // Both pairs of files are known to exist here, as the two generator calls have succeeded.
    EXPECT_EQ(ReadAll(folder / "caption.bmp"), ReadAll(folder / "again.bmp"));
    EXPECT_EQ(ReadAll(folder / "caption.bmp.description.txt"), ReadAll(folder / "again.bmp.description.txt"));
}

TEST(CaptionFontGenerator, RefusesFontsItCannotUseAndWritesNothing) {
    Folder folder;
    const std::string truncated = folder / "truncated.ttf";
    {
        const std::string bytes = ReadAll(kBoldFont);
        // The temporary stream closes at the end of the statement, so the shortened font is on
        // disk before the generator opens it.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, 2000);
    }
    std::ofstream(folder / "text.ttf") << "not a font at all\n";
    struct Case {
        std::string font;
        int size;
        const char* reason;
    };
    // The two sizes lie on either side of the accepted range and use a good font, so only the size
    // can be the reason.
    const std::vector<Case> cases = {
        {folder / "missing.ttf", 14, "not a font file"},
        {folder / "text.ttf", 14, "not a font file"},
        {truncated, 14, ""},
        {kBoldFont, 5, "6 to 96"},
        {kBoldFont, 200, "6 to 96"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font + " " + std::to_string(c.size));
        std::string error;
        EXPECT_FALSE(WriteCaptionFont(c.font, c.size, folder / "out", &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(error.empty());
        // All cases share one output name, so a file left by one case would also fail those after
        // it.
        EXPECT_FALSE(fs::exists(folder / "out.bmp"));
        EXPECT_FALSE(fs::exists(folder / "out.bmp.description.txt"));
    }
}

TEST(CaptionFontGenerator, RefusesAFontWithoutTheCodePagesGlyphs) {
    // A real font of the DejaVu family that lacks several Latin-1 signs.
    const char* const mathFont = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
    // This font belongs to an extra package, so a machine without it skips the test instead of
    // failing.
    if (!fs::exists(mathFont)) GTEST_SKIP() << "fonts-dejavu-extra is not installed";
    Folder folder;
    std::string error;
    EXPECT_FALSE(WriteCaptionFont(mathFont, 14, folder / "out", &error));
    EXPECT_NE(error.find("lacks glyphs"), std::string::npos) << error;
    EXPECT_NE(error.find("U+00B2"), std::string::npos) << error;  // superscript two
    EXPECT_FALSE(fs::exists(folder / "out.bmp"));
}

// Packs a pixel as 0xRRGGBB from bytes stored blue first, so the colour "10 20 30" reads as
// 0x0A141E.
uint32_t Pixel(const image::Picture& picture, int x, int y) {
    const uint8_t* p = picture.Row(y) + static_cast<size_t>(x) * 3;
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// Two bitmaps use the same group, and the second renames its ink to green; only the group's colour
// may differ. In the first bitmap the later statements overlap the earlier ones on purpose, to
// show that drawing follows the order of the text.
TEST(SkinArtwork, DrawsEachBitmapInItsOwnColours) {
    const char* description = R"(# two states of one piece
colour back 10 20 30
colour ink 255 0 0
colour top 0 0 0
colour bottom 200 100 50
colour green 0 255 0
group piece
  frame 0 0 6 4 ink
  fill 2 1 4 3 ink   # a square inside
end
bitmap a.bmp 8 6 back
  use piece
  line 0 5 7 5 ink
  gradient 6 0 8 6 top bottom
  fill -5 -5 1 1 top
bitmap sub/b.bmp 8 6 back
  colour ink green
  use piece
)";
    std::vector<ArtworkBitmap> bitmaps;
    std::string error;
    ASSERT_TRUE(DrawSkinArtwork(description, bitmaps, &error)) << error;
    ASSERT_EQ(bitmaps.size(), 2u);
    const image::Picture& a = bitmaps[0].picture;
    EXPECT_EQ(bitmaps[1].fileName, "sub/b.bmp");
    EXPECT_EQ(a.width, 8);
    EXPECT_EQ(a.height, 6);
    // The frame had painted this corner red; the fill from -5 to 1 covers just this one pixel.
    EXPECT_EQ(Pixel(a, 0, 0), 0x000000u);  // clipped fill from outside
    EXPECT_EQ(Pixel(a, 5, 0), 0xFF0000u);  // frame, right edge excluded at 6
    EXPECT_EQ(Pixel(a, 1, 1), 0x0A141Eu);  // inside the frame: background
    EXPECT_EQ(Pixel(a, 2, 1), 0xFF0000u);
    // The gradient has rows 0 to 5, so t = 5 of 5 gives the full second colour, 200 100 50.
    EXPECT_EQ(Pixel(a, 7, 5), 0xC86432u);  // the gradient's last row, drawn over the line
    EXPECT_EQ(Pixel(a, 6, 0), 0x000000u);  // its first row
    EXPECT_EQ(Pixel(a, 3, 5), 0xFF0000u);  // the line
    const image::Picture& b = bitmaps[1].picture;
    EXPECT_EQ(Pixel(b, 2, 1), 0x00FF00u);  // the group in this bitmap's colour
    // This bitmap has no line and the frame ends at row 3, so row 5 keeps the fill.
    EXPECT_EQ(Pixel(b, 3, 5), 0x0A141Eu);

    Folder folder;
    const std::string file = folder / "art.txt";
    std::ofstream(file) << description;
    ASSERT_TRUE(WriteSkinArtwork(file, folder.path.string(), &error)) << error;
    image::Picture read;
    // The writer had to create "sub" itself; reading the file back checks the saved picture and
    // not just the one in memory.
    ASSERT_EQ(image::LoadPictureFile(folder / "sub/b.bmp", {}, read), image::Status::Ok);
    EXPECT_EQ(Pixel(read, 2, 1), 0x00FF00u);
}

// The expected texts are matched as parts of the message, so some cases leave out the line number.
TEST(SkinArtwork, MalformedDescriptionsNameTheirLineAndDrawNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"fill 0 0 1 1 x\n", "line 1: \"fill\" before the first bitmap"},
        {"colour a 1 2 3\nbitmap a.bmp 4 4 a\nfill 0 0 1 1x a\n", "line 3: \"1x\" is not a number"},
        {"colour a 1 2 300\n", "line 1: 300 is outside 0..255"},
        {"colour a 1 2 3\nbitmap a.bmp 0 4 a\n", "line 2: 0 is outside 1..4096"},
        {"colour a 1 2 3\nbitmap a.bmp 5000 4 a\n", "line 2: 5000 is outside 1..4096"},
        {"colour a 1 2 3\nbitmap ../a.bmp 4 4 a\n", "line 2: \"../a.bmp\" is not a plain .bmp name"},
        {"colour a 1 2 3\nbitmap /tmp/a.bmp 4 4 a\n", "is not a plain .bmp name"},
        {"colour a 1 2 3\nbitmap a.png 4 4 a\n", "is not a plain .bmp name"},
        {"colour a 1 2 3\nbitmap a.bmp 4 4 a\nbitmap a.bmp 4 4 a\n", "line 3: bitmap \"a.bmp\" twice"},
        {"bitmap a.bmp 4 4 nobody\n", "line 0: unknown colour \"nobody\""},
        {"colour a 1 2 3\nbitmap a.bmp 4 4 a\nblur 0 0 1 1 a\n", "line 3: unknown statement \"blur\""},
        {"colour a 1 2 3\nbitmap a.bmp 4 4 a\nuse none\n", "line 3: unknown group \"none\""},
        {"group g\nuse g\nend\ncolour a 1 2 3\nbitmap a.bmp 4 4 a\nuse g\n", "line 2: group \"g\" is used inside itself"},
        {"group g\nfill 0 0 1 1 a\n", "line 1: group \"g\" has no \"end\""},
        {"end\n", "line 1: \"end\" without a group"},
        {"group g\nend\ngroup g\nend\n", "line 3: group \"g\" twice"},
        {"colour a 1 2 3\nbitmap a.bmp 4 4 a\nfill 0 0 1 a\n", "takes 5 fields"},
        {"colour a b\n", "line 1: unknown colour \"b\""},
        {"colour a 1 2\n", "line 1: \"colour\" takes 4 fields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with one element, so finding it empty afterwards proves that the function clears
        // its output on failure.
        std::vector<ArtworkBitmap> bitmaps(1);
        std::string error;
        EXPECT_FALSE(DrawSkinArtwork(c.text, bitmaps, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(bitmaps.empty());
    }
    std::string error;
    // The description is read before anything is written, so this call leaves nothing in the
    // target folder.
    EXPECT_FALSE(WriteSkinArtwork("/nonexistent/art.txt", "/tmp", &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace vidcraft::skin
