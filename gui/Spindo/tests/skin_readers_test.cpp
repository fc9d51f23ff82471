/*
 * Drives the skin readers against real files in a temporary data folder: settings from an INI file
 * first, then bitmaps from the skin folder or a second one. The readers take no data path from the
 * tests; they find the folder through the environment variable the fixture sets, so the fixture
 * must be set up before a reader is called. Each INI test writes its text, calls a reader and
 * checks both the return value and the output. Outputs are mostly seeded with odd values, which
 * tells "left alone" from "written with a default". The picture tests give competing files
 * different sizes, so the size of the loaded bitmap tells which file won.
 */
#include "gui/Spindo/skin_readers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "core/messages/tests/message_box_test_support.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/tests/kit_test_support.h"
#include "gui/Spindo/tests/skin_fixture.h"

namespace {

using spindo_test::SkinFixture;
using Numbers = std::array<int32_t, 4>;

class SkinReaders : public SkinFixture {};

TEST_F(SkinReaders, NumbersFromIniLines) {
    // Parsing goes comma by comma: in " 5, -3,7x,8" the blanks are skipped, 7 ends at the x and 8
    // is still read after the next comma. Fields with no digits or no text become 0, a fifth
    // number is dropped and values too big for 32 bits stop at the nearest limit.
    struct Case {
        const char* line;
        int result;
        Numbers numbers;
    } cases[] = {
        {"10,20,30,40", 1, {10, 20, 30, 40}},
        {"10,20", 1, {10, 20, 0, 0}},
        {" 5, -3,7x,8", 1, {5, -3, 7, 8}},
        {",,,", 1, {0, 0, 0, 0}},
        {"1,2,3,4,5", 1, {1, 2, 3, 4}},
        {"abc", 1, {0, 0, 0, 0}},
        {"99999999999,-99999999999", 1, {INT32_MAX, INT32_MIN, 0, 0}},
        {"", 0, {7, 7, 7, 7}},  // an empty value is a missing key: output untouched
    };
    for (const Case& c : cases) {
        WriteSkin(std::string("[S]\nk=") + c.line + "\n");
        // The 7s show that a present key fills all four numbers, so "10,20" ends in 0,0 and not
        // 7,7.
        Numbers out{7, 7, 7, 7};
        EXPECT_EQ(ReadIniNumbers(GetSkinIniPath().c_str(), "S", "k", out.data()), c.result) << c.line;
        EXPECT_EQ(out, c.numbers) << c.line;
    }
    // Only the first 127 characters are read: a fourth number beyond them is lost.
    WriteSkin("[S]\nk=1,2,3," + std::string(130, ' ') + "9\n");
    Numbers out{};
    EXPECT_EQ(ReadSkinRect("S", "k", out.data()), 1);
    EXPECT_EQ(out, (Numbers{1, 2, 3, 0}));
}

TEST_F(SkinReaders, MissingFileSectionOrKeyGivesDefaults) {
    Numbers rect{9, 9, 9, 9};
    char text[kSkinText];
    // The text starts non-empty so that the check below proves a missing key clears it.
    std::memcpy(text, "left", 5);
    // No file at all.
    EXPECT_EQ(ReadSkinRect("S", "rc", rect.data()), 0);
    // Unlike ReadIniNumbers, which leaves its output alone for an empty value, the rectangle
    // reader fills in 0,0,1,1 and still returns 0.
    EXPECT_EQ(rect, (Numbers{0, 0, 1, 1}));
    EXPECT_EQ(ReadSkinString("S", "name", text), 0);
    EXPECT_STREQ(text, "");
    // A file with another section, then the section without the key.
    for (const char* skin : {"[Other]\nrc=1,2,3,4\n", "[S]\nother=1\n"}) {
        WriteSkin(skin);
        rect = {9, 9, 9, 9};
        EXPECT_EQ(ReadSkinRect("S", "rc", rect.data()), 0) << skin;
        EXPECT_EQ(rect, (Numbers{0, 0, 1, 1})) << skin;
        RECT r{};
        EXPECT_EQ(ReadSkinRectOffset("S", "rc", &r, true), 0);
        EXPECT_EQ(r.right, 1);
    }
}

TEST_F(SkinReaders, ColoursKeepTheCallersValueWhenOutOfRange) {
    struct Case {
        const char* line;
        int result;
        // COLORREF holds red in its low byte, so 1,2,3 becomes 0x030201. A non-zero fourth number
        // keeps the caller's colour just as an out-of-range component does.
        COLORREF colour;
    } cases[] = {
        {"255,255,0", 1, 0x00FFFF},
        {"1,2,3,0", 1, 0x030201},
        {"255,128,0,1", 1, 0x123456},
        {"300,0,0", 1, 0x123456},
        {"-1,0,0", 1, 0x123456},
    };
    for (const Case& c : cases) {
        WriteSkin(std::string("[S]\nTEXT_COLOR=") + c.line + "\n");
        COLORREF colour = 0x123456;
        // A result of 1 means the key was found, not that the colour was taken: "300,0,0" returns
        // 1 and changes nothing.
        EXPECT_EQ(ReadSkinColor("S", "TEXT_COLOR", &colour), c.result) << c.line;
        EXPECT_EQ(colour, c.colour) << c.line;
    }
    COLORREF colour = 0x123456;
    EXPECT_EQ(ReadSkinColor("S", "missing", &colour), 0);
    EXPECT_EQ(colour, 0x123456u);
    // The key is still in the file from the last case, so the 0 here comes from the null output.
    EXPECT_EQ(ReadSkinColor("S", "TEXT_COLOR", nullptr), 0);
}

TEST_F(SkinReaders, SectionsAndTheirOffsetRule) {
    WriteSkin(
        "[NoPlacement]\nBitmapName=knob\nSectionOffset=5,5\n"
        "[Frames]\nBitmapName=strip\nrcPlacement=10,20,110,40\nNumFramesXY=3,0\nSectionOffset=5,7\n"
        "[TwoNumbers]\nrcPlacement=10,20\nSectionOffset=5,5\n"
        "[ZeroOffset]\nrcPlacement=1,2,3,4\nNumFramesXY=8,4\nSectionOffset=0,0\n"
        "[Empty]\nSectionOffset=5,5\n");
    char name[kSkinText];
    RECT r{};
    int32_t across = -1, down = -1;

    // A bitmap name alone makes the section count as found. The placement then falls back to
    // 0,0,1,1, and the offset 5,5 moves it to 5,5,6,6.
    EXPECT_EQ(ReadSkinSection("NoPlacement", name, &r, &across, &down, true), 1);
    EXPECT_STREQ(name, "knob");
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 6);
    EXPECT_EQ(ReadSkinSection("NoPlacement", name, &r, &across, &down, false), 1);
    EXPECT_EQ(r.left, 0);  // no offset consulted without the flag

    EXPECT_EQ(ReadSkinSection("Frames", name, &r, &across, &down, true), 1);
    EXPECT_EQ(across, -1);  // 3,0 leaves both unchanged
    EXPECT_EQ(down, -1);
    // The offset 5,7 is added to the placement: 10 + 5 and 20 + 7.
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 27);

    EXPECT_EQ(ReadSkinSection("TwoNumbers", name, &r, &across, &down, true), 1);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(r.left, 10);  // bottom 0: never shifted
    EXPECT_EQ(r.bottom, 0);
    // The same rule holds when the rectangle is read directly: with a bottom of 0, the offset is
    // ignored.
    EXPECT_EQ(ReadSkinRectOffset("TwoNumbers", "rcPlacement", &r, true), 1);
    EXPECT_EQ(r.left, 10);

    EXPECT_EQ(ReadSkinSection("ZeroOffset", name, &r, &across, &down, true), 1);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(across, 8);
    EXPECT_EQ(down, 4);

    // The previous section left 8 and 4 here, so both are reset to show that the next call does
    // not touch them.
    across = down = -1;
    r = RECT{9, 9, 9, 9};
    // An offset by itself does not make a section: the result is 0.
    EXPECT_EQ(ReadSkinSection("Empty", name, &r, &across, &down, true), 0);
    EXPECT_EQ(r.left, 0);  // the default 0,0,1,1, not shifted
    EXPECT_EQ(r.bottom, 1);
    EXPECT_EQ(across, -1);

    // Numbers and offsets at the ends of the range stay at them.
    WriteSkin("[Far]\nrc=2147483647,-2147483648,2147483647,2147483647\nSectionOffset=2147483647,-2147483648\n");
    // The sums are clamped, not wrapped: left would be twice 2147483647 and stays at the maximum,
    // top stays at the minimum. Bottom fits, as 2147483647 - 2147483648 is -1.
    EXPECT_EQ(ReadSkinRectOffset("Far", "rc", &r, true), 1);
    EXPECT_EQ(r.left, INT32_MAX);
    EXPECT_EQ(r.right, INT32_MAX);
    EXPECT_EQ(r.top, INT32_MIN);
    EXPECT_EQ(r.bottom, -1);
}

TEST_F(SkinReaders, LongTextsAreCutAtACharacterAndNothingIsCached) {
    // 254 bytes, then a two-byte character that would end at byte 256.
    WriteSkin("[S]\nname=" + std::string(254, 'a') + "\xC3\xA9tail\n");
    char text[kSkinText];
    EXPECT_EQ(ReadSkinString("S", "name", text), 1);
    // A cut by bytes alone could keep 0xC3 as byte 255 and leave half a character; 254 shows that
    // the whole character goes.
    EXPECT_EQ(std::strlen(text), 254u);
    // The file changed under the readers: the next call sees it.
    WriteSkin("[S]\nname=second value\n");
    EXPECT_EQ(ReadSkinString("S", "name", text), 1);
    EXPECT_STREQ(text, "second value");
}

class SkinPictures : public SkinFixture {};

TEST_F(SkinPictures, JpegBeatsBmpAndTheSkinFolderBeatsTheSecond) {
    const std::string second = MakeFolder("second");
    WriteBmp(skinFolder_ + "/both.bmp", 4, 4);
    WriteJpeg(skinFolder_ + "/both.JPG", 8, 8);
    WriteBmp(skinFolder_ + "/Fader.BMP", 5, 3);
    WriteJpeg(second + "/fader.jpg", 8, 8);
    WriteJpeg(second + "/only.jpg", 16, 8);

    // "both" picks the JPEG within one folder. "fader" shows that the folder outranks the format:
    // the skin's BMP wins over the second folder's JPEG, and is found although its name is spelled
    // with capitals.
    struct Case {
        const char* name;
        int width, height;
    } cases[] = {{"both", 8, 8}, {"fader", 5, 3}, {"only", 16, 8}};
    for (const Case& c : cases) {
        CDIB* picture = nullptr;
        ASSERT_EQ(LoadSkinBitmap(c.name, &picture, false, second.c_str()), 1) << c.name;
        // The caller owns the loaded bitmap and must delete it.
        std::unique_ptr<CDIB> owned(picture);
        EXPECT_EQ(picture->GetWidth(), c.width) << c.name;
        EXPECT_EQ(picture->GetHeight(), c.height) << c.name;
    }
}

TEST_F(SkinPictures, TheActiveSkinsVariantReplacesBmpFilesOnly) {
    spindo_test::ScopedFakeGuiApp app;
    WriteBmp(skinFolder_ + "/knob.bmp", 4, 4);
    WriteBmp(skinFolder_ + "/knob_skin1.bmp", 6, 2);
    WriteJpeg(skinFolder_ + "/face.jpg", 8, 8);
    WriteJpeg(skinFolder_ + "/face_skin1.jpg", 16, 8);
    // Variants are looked up by the full path of the file they replace. Both pictures get an
    // entry, so the width of 8 for "face" shows that a JPEG ignores its own.
    app.skinVariants[skinFolder_ + "/knob.bmp"] = skinFolder_ + "/knob_skin1.bmp";
    app.skinVariants[skinFolder_ + "/face.jpg"] = skinFolder_ + "/face_skin1.jpg";
    struct Case {
        const char* name;
        int width;
    } cases[] = {{"knob", 6}, {"face", 8}};  // JPEG files keep the folder's own
    for (const Case& c : cases) {
        CDIB* picture = nullptr;
        ASSERT_EQ(LoadSkinBitmap(c.name, &picture, false, nullptr), 1) << c.name;
        std::unique_ptr<CDIB> owned(picture);
        EXPECT_EQ(picture->GetWidth(), c.width) << c.name;
    }
}

TEST_F(SkinPictures, MissingOrBrokenPicturesLeaveNothing) {
    message_box_test::ScopedMessageBoxRecorder boxes;
    std::ofstream(skinFolder_ + "/broken.bmp", std::ios::binary) << "BM\x10\0\0\0garbage";
    std::ofstream(skinFolder_ + "/badjpeg.jpg", std::ios::binary) << "\xFF\xD8\xFF\xE0 not a jpeg";
    for (const char* name : {"missing", "broken", "badjpeg", ""}) {
        // A non-null start value proves that a failed load resets the pointer; a caller may test
        // it without looking at the result.
        CDIB* picture = reinterpret_cast<CDIB*>(1);
        EXPECT_EQ(LoadSkinBitmap(name, &picture, false, nullptr), 0) << name;
        EXPECT_EQ(picture, nullptr) << name;
    }
    EXPECT_TRUE(boxes.ui.shown.empty());
    CDIB* picture = nullptr;
    // The third argument turns on the message for a failed load. It names the BMP path in the skin
    // folder, although a JPEG would have served too.
    EXPECT_EQ(LoadSkinBitmap("missing", &picture, true, nullptr), 0);
    ASSERT_EQ(boxes.ui.shown.size(), 1u);
    EXPECT_NE(boxes.ui.shown[0].text.find(skinFolder_ + "/missing.bmp"), std::string::npos)
        << boxes.ui.shown[0].text;
}

TEST_F(SkinPictures, CopyBitmapRectBounds) {
    CDIB source;
    ASSERT_TRUE(source.Create(6, 4, 24, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Each pixel stores its own coordinates, so a copied pixel tells where it came from.
            uint8_t* p = source.GetPixelAddress(x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 0x77;
        }
    CDIB dest;
    // Right and bottom are exclusive: 2..6 by 1..4 gives 4 x 3 pixels, and the copy's 0,0 is the
    // source's 2,1.
    ASSERT_TRUE(CopyBitmapRect(&dest, &source, 2, 1, 6, 4));  // right and bottom at the edge
    ASSERT_EQ(dest.GetWidth(), 4);
    ASSERT_EQ(dest.GetHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = dest.GetPixelAddress(x, y);
            EXPECT_EQ(p[0], x + 2);
            EXPECT_EQ(p[1], y + 1);
        }
    // Refused in turn: right past 6, bottom past 4, a negative left, left beyond right, and no
    // destination.
    EXPECT_FALSE(CopyBitmapRect(&dest, &source, 2, 1, 7, 4));
    EXPECT_FALSE(CopyBitmapRect(&dest, &source, 2, 1, 6, 5));
    EXPECT_FALSE(CopyBitmapRect(&dest, &source, -1, 0, 2, 2));
    EXPECT_FALSE(CopyBitmapRect(&dest, &source, 3, 0, 2, 2));
    EXPECT_FALSE(CopyBitmapRect(nullptr, &source, 0, 0, 1, 1));
    CDIB empty;
    // A source without pixels is refused even for an empty rectangle, while the next call accepts
    // an empty rectangle from a real picture.
    EXPECT_FALSE(CopyBitmapRect(&dest, &empty, 0, 0, 0, 0));
    EXPECT_TRUE(CopyBitmapRect(&dest, &source, 1, 2, 5, 2));  // empty height
    // The width is 0 although 1..5 spans four columns: an empty height makes the whole result
    // empty.
    EXPECT_EQ(dest.GetWidth(), 0);

    CDIB palette;
    ASSERT_TRUE(palette.Create(4, 4, 8, 256));
    // The rectangle fits in 4 x 4, so it is the 8-bit format that is refused.
    EXPECT_FALSE(CopyBitmapRect(&dest, &palette, 0, 0, 2, 2));
}

}  // namespace
