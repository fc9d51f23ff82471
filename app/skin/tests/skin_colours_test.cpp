#include "app/skin/skin_colours.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "app/skin/tests/main_screen_skin_fixture.h"

namespace {

using skin_test::MainScreenSkin;

class SkinColours : public MainScreenSkin {};

TEST_F(SkinColours, KeysAreReadInTheFormOfTheActiveVariantAndBadValuesKeepTheDefault) {
    Generate();
    AddToSkin("MAINFRAME",
        "COMMON_COLOR_TEXT_CPU_DISPLAY=255,0,0\n"
        "COMMON_COLOR_TEXT_BPM_DISPLAY=300,0,0\n"
        "COMMON_COLOR_TEXT_RASTER_DISPLAY=-1,0,0\n"
        "COMMON_COLOR_TEXT_PLAY_POSITION=1,2\n"
        "COMMON_COLOR_TEXT_ZOOM_BUTTON_SKIN03=1,2,3\n"
        "COMMON_COLOR_TEXT_ZOOM_BUTTON=9,9,9\n");
    struct Case {
        int skin;
        int index;
        COLORREF expected;
    } cases[] = {
        {0, 4, 0x0000FF},       // 255, 0, 0 is red
        {0, 5, 0xF3DAB8},       // a component above 255 keeps the default
        {0, 6, 0xF3DAB8},       // so does a negative one
        {0, 7, 0x000201},       // a missing blue reads 0
        {0, 0, 0x342C28},       // the shipped key
        {0, 1, kNoSkinColor},   // no key, default "no colour"
        {0, 8, 0x090909},       // the plain key with skin 0
        {3, 8, 0x030201},       // with skin 3 "_SKIN03" is read
        {1, 0, 0xECE8E6},       // the dark variant's key
        {1, 4, 0xFFFFFF},       // no variant key: the default, not the plain key
        {0, 61, kNoSkinColor},  // outside the table
        {0, -1, kNoSkinColor},
    };
    for (const Case& c : cases) {
        ForgetSkinTables();
        SetSkinNumber(c.skin);
        EXPECT_EQ(GetSkinColor(c.index), c.expected) << "skin " << c.skin << " index " << c.index;
    }
}

TEST_F(SkinColours, TheTablesAreReadOnceAndKeptWhenTheSkinChanges) {
    Generate();
    EXPECT_EQ(GetSkinColor(0), 0x342C28u);
    ASSERT_EQ(GetSkinFont(0)->lfHeight, -12);
    AddToSkin("MAINFRAME", "COMMON_FONT_NORMAL_SKIN01=20,700,1,1\n");
    // AddToSkin forgets the tables: read them again, then change the variant.
    EXPECT_EQ(GetSkinColor(0), 0x342C28u);
    EXPECT_EQ(GetSkinFont(0)->lfHeight, -12);
    SetSkinNumber(1);
    EXPECT_EQ(GetSkinColor(0), 0x342C28u);
    EXPECT_EQ(GetSkinFont(0)->lfHeight, -12);
    EXPECT_EQ(GetRubberObjectColorHook(nullptr, true), kNoSkinColor);
}

TEST_F(SkinColours, FontsStartFromTheProgramRecordAndTakeTheFourNumbersOfTheirKey) {
    Generate();
    AddToSkin("ARRANGER", "TRACK_FRAMEBKG_FONT=16\n");
    AddToSkin("ARRANGEMENT_OBJECT", "TL_TITLE_FONT=x,600,1,1\n");
    LOGFONT program = DefaultProgramFontRecord();
    program.lfHeight = 15;
    program.lfWeight = 500;
    program.lfItalic = 1;
    std::strcpy(program.lfFaceName, "DejaVu Sans");
    SetProgramFontRecord(program);
    const LOGFONT* normal = GetSkinFont(0);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->lfHeight, -12);
    EXPECT_EQ(normal->lfWeight, 400);
    EXPECT_EQ(normal->lfItalic, 0);
    EXPECT_STREQ(normal->lfFaceName, "DejaVu Sans");  // the face stays the program's
    EXPECT_EQ(GetSkinFont(2)->lfWeight, 700);
    // Only the height given: the rest stays the program's.
    EXPECT_EQ(GetSkinFont(3)->lfHeight, 16);
    EXPECT_EQ(GetSkinFont(3)->lfWeight, 500);
    EXPECT_EQ(GetSkinFont(3)->lfItalic, 1);
    // A piece that is no number keeps its default.
    EXPECT_EQ(GetSkinFont(5)->lfHeight, 15);
    EXPECT_EQ(GetSkinFont(5)->lfWeight, 600);
    EXPECT_EQ(GetSkinFont(5)->lfUnderline, 1);
    EXPECT_EQ(GetSkinFont(6), nullptr);
    EXPECT_EQ(GetSkinFont(0), normal);  // the same record for the whole run
}

TEST_F(SkinColours, TheDefaultRecordHasTheSettingsDefaultsAndItsFaceResolvesThroughFontconfig) {
    const LOGFONT font = DefaultProgramFontRecord();
    EXPECT_EQ(font.lfHeight, 13);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfCharSet, 1);
    EXPECT_EQ(font.lfPitchAndFamily, 34);
    EXPECT_EQ(font.lfQuality, CLEARTYPE_QUALITY);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    HFONT handle = CreateFontIndirect(&font);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(std::string(GetFontFile(handle)), "");
    DeleteObject(handle);
}

class FakeFontLibrary final : public ISkinFontLibrary {
public:
    bool IsFontAvailable() override {
        ++asked;
        if (throwOnAsk == asked) throw std::runtime_error("broken");
        return available;
    }
    bool Init() override {
        ++inits;
        if (initMakesAvailable) available = true;
        return initSucceeds;
    }
    std::string FontName() override { return name; }
    bool available = false;
    bool initSucceeds = true;
    bool initMakesAvailable = true;
    int throwOnAsk = 0;
    int asked = 0;
    int inits = 0;
    std::string name = "Tovek Sans";
};

TEST(SkinFontLibrary, DefaultFaceAndStartUpFollowTheLibrary) {
    // Without the library: "Arial" whatever the flags, and start-up fails.
    EXPECT_STREQ(GetDefaultFontName(1), "Arial");
    EXPECT_STREQ(GetDefaultFontName(0), "Arial");
    EXPECT_EQ(InitFontLibrary(), 0);

    FakeFontLibrary library;
    SetSkinFontLibrary(&library);
    EXPECT_EQ(InitFontLibrary(), 1);
    EXPECT_EQ(library.inits, 1);
    EXPECT_STREQ(GetDefaultFontName(1), "HELVETICA HEAVY EXTENDED OBLIQUE");
    EXPECT_STREQ(GetDefaultFontName(0), "Tovek Sans");
    // 32 bytes do not fit the buffer; the two-byte letter at its end goes whole.
    library.name = std::string(30, 'x') + "\xC3\xA9";
    EXPECT_EQ(std::string(GetDefaultFontName(0)), std::string(30, 'x'));

    FakeFontLibrary failing;
    failing.initSucceeds = false;
    SetSkinFontLibrary(&failing);
    EXPECT_EQ(InitFontLibrary(), 0);

    // An exception ends the call with the answer known so far.
    FakeFontLibrary throwing;
    throwing.throwOnAsk = 2;
    SetSkinFontLibrary(&throwing);
    EXPECT_EQ(InitFontLibrary(), 0);
    EXPECT_EQ(throwing.inits, 1);
    SetSkinFontLibrary(nullptr);
    EXPECT_EQ(GetFontQuality(), 5);
}

}  // namespace
