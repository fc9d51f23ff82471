// Object colours from file names, the skin's tables and the material; key
// modes from name suffixes; video effect media; source file names; the
// interlace word from the media description; material without a length.

#include "model/objects/object_colours.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "model/arrangement/play_list_entry.h"
#include "model/objects/object_colours_services.h"
#include "model/objects/object_kinds.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/legacy_skin.h"

namespace {

// Checks colours, key modes, interlace words and file name helpers against a fake for the outside
// services. The fixture installs the fake and resets the skin colours before each test, then
// undoes this afterwards, because services, skin path and skin number are process-wide state.
// Tests steer the fake through its public fields and read back what it recorded. Expected colours
// are packed with red in the low byte, so 1, 2, 3 becomes 0x030201.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// Answers are recognisable constants, so an expected colour also shows which service supplied it.
class FakeColourServices : public IObjectColourServices {
public:
    // Only index 39 has a colour. A background of 0x123456 therefore proves that this index was
    // asked for.
    uint32_t GetSkinColor(int32_t index) override { return index == 39 ? 0x123456 : 0; }
    uint32_t SynthColorFromName(const std::string& name) override {
        synthName = name;
        return 0x00ABCD;
    }
    std::string VideoEffectFolder() override { return effectFolder; }
    int HasVfxFilesInPluginsFolder(const char*) override { return vfxAnswer; }
    bool GetMediaFieldDescription(const ProjektInfo* pi, MediaFieldDescription* out) override {
        // Media are matched by address, so a test describes exactly one project by pointing
        // described at it.
        if (pi != described) return false;
        *out = description;
        return true;
    }
    std::string synthName;
    std::string effectFolder;
    int vfxAnswer = 0;
    const ProjektInfo* described = nullptr;
    MediaFieldDescription description{};
};

class ObjectColoursTest : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        // Colour tables outlive a test, so entries loaded from an earlier skin must be dropped
        // first.
        ResetObjectSkinColors();
        SetObjectColourServices(&colours_);
    }
    void TearDown() override {
        // The registered pointer refers to a member of this fixture and must be gone before the
        // fixture is destroyed.
        SetObjectColourServices(nullptr);
        SetLegacySkinIniPath("");
        SetSkinNumber(0);
        ResetObjectSkinColors();
        QueryFixture::TearDown();
    }
    FakeColourServices colours_;
};

TEST_F(ObjectColoursTest, ColourFromFileName) {
    // Folder and extension do not count. With a=0, b=1, c=2 and a weight of 8 for three
    // characters, the channels are 50+0, 50+8 and 50+16.
    EXPECT_EQ(ColorFromFileName("/media/abc.avi"), Rgb(50, 58, 66));
    EXPECT_EQ(ColorFromFileName("C:\\clips\\abc.avi"), Rgb(50, 58, 66));
    // Case does not matter; 12 characters weigh 2, a thirteenth makes it 1.
    const uint32_t holiday = ColorFromFileName("Holiday 2008.mpg");
    EXPECT_EQ(holiday, ColorFromFileName("HOLIDAY 2008.mpg"));
    // H=7 i0, o=14 i1, l=11 i2, i=8 i3, d=3 i4, a=0 i5, y=24 i6, ' '=32 i7, 2=29 i8, 0=27 i9, 0=27
    // i10, 8=35 i11
    EXPECT_EQ(holiday, Rgb(50 + 2 * (7 + 8 + 24 + 27), 50 + 2 * (14 + 3 + 32 + 27),
                           50 + 2 * (11 + 0 + 29 + 35)));
    // The thirteenth character falls on red again: 50 + (66 + 28) = 144 at weight 1, against 50 +
    // 2 * 66 = 182 before.
    EXPECT_NE(ColorFromFileName("Holiday 20081.mpg") & 0xFF, holiday & 0xFF);
    // Sums above 255 stop at 255 without carrying into the next channel.
    EXPECT_EQ(ColorFromFileName("zzz.avi"), Rgb(250, 250, 250));
    // This is the name that reaches the limit; zzz ends just below it with 50 + 8 * 25 = 250.
    EXPECT_EQ(ColorFromFileName("~~~"), Rgb(255, 255, 255));
    // Without characters, each channel stays at its base of 50.
    EXPECT_EQ(ColorFromFileName(""), Rgb(50, 50, 50));
    EXPECT_EQ(ColorFromFileName(nullptr), Rgb(50, 50, 50));
}

TEST_F(ObjectColoursTest, SkinTablesWithSkinNumberOverride) {
    const std::string ini = TempPath("skin.ini");
    {
        // The inner block closes the stream, so the text is on disk before the loader reads it.
        std::ofstream f(ini);
        // Key numbers start at 1 and table indexes at 0: key 19 fills entry 18. The second
        // background key carries the skin number as a two-digit suffix.
        f << "[ARRANGEMENT_OBJECT]\nOBJECT_FOREGROUND_COLOR_1=1,2,3\nOBJECT_FOREGROUND_COLOR_19="
             "300,0,7\n"
             "OBJECT_BACKGROUND_COLOR_1=10,20,30\nOBJECT_BACKGROUND_COLOR_1_SKIN02=40,50,60\n"
             "OBJECT_FOREGROUND_COLOR_2=5\n";
    }
    // Path and skin number must be set before loading, since the load picks the keys by them.
    SetLegacySkinIniPath(ini);
    SetSkinNumber(2);
    LoadObjectSkinColors();
    EXPECT_EQ(GetObjectForegroundColor(0), Rgb(1, 2, 3));
    EXPECT_EQ(GetObjectForegroundColor(18), Rgb(300 & 0xFF, 0, 7));    // masked to 8 bits
    EXPECT_EQ(GetObjectBackgroundColor(0), Rgb(40, 50, 60));           // the skin's own key wins
    EXPECT_EQ(GetObjectForegroundColor(1), kObjectDefaultForeground);  // incomplete key: kept
    // Entry 31 is the last one; index 32 is outside the table and gives 0 instead of the default.
    EXPECT_EQ(GetObjectForegroundColor(31), kObjectDefaultForeground);
    EXPECT_EQ(GetObjectForegroundColor(32), 0u);

    // Mode 2 takes the foreground by the current file colour: abc gives red 50, entry 18.
    SetCurrentFileColor(ColorFromFileName("abc.avi"));
    uint32_t fg = 0, bg = 0;
    // Red 50 & 31 = 18 selects the entry loaded from key 19, while the background still comes from
    // entry 0.
    ASSERT_TRUE(GetProjektObjectColors(Media(SI_FLAG_RAM), &fg, &bg, 2));
    EXPECT_EQ(fg, GetObjectForegroundColor(50 & 31));
    EXPECT_EQ(bg, Rgb(40, 50, 60));
    // Mode 1 ignores the current file colour, which is still set, and takes foreground entry 0.
    ASSERT_TRUE(GetProjektObjectColors(Media(SI_FLAG_RAM), &fg, &bg, 1));
    EXPECT_EQ(fg, Rgb(1, 2, 3));
}

TEST_F(ObjectColoursTest, MaterialChoosesTheBackground) {
    uint32_t fg = 0, bg = 0;
    // A missing project or a missing output pointer is refused.
    EXPECT_FALSE(GetProjektObjectColors(nullptr, &fg, &bg, 1));
    EXPECT_FALSE(GetProjektObjectColors(Media(SI_FLAG_RAM), nullptr, &bg, 1));
    ASSERT_TRUE(GetProjektObjectColors(Media(SI_FLAG_TITLE), &fg, &bg, 1));
    EXPECT_EQ(bg, 0x123456u);
    ASSERT_TRUE(GetProjektObjectColors(Media(SI_FLAG_3D_EFFECT), &fg, &bg, 1));
    EXPECT_EQ(bg, Rgb(146, 160, 250));
    ASSERT_TRUE(GetProjektObjectColors(Media(SI_FLAG_SYNTH), &fg, &bg, 1));
    EXPECT_EQ(bg, 0x00ABCDu);
    // The synth colour is derived from the project's name, so the name handed to the service is
    // checked as well.
    EXPECT_EQ(colours_.synthName, "media" + std::to_string(SI_FLAG_SYNTH));
    EXPECT_EQ(fg, kObjectDefaultForeground);
}

TEST_F(ObjectColoursTest, NewColoursNeedAnImportProject) {
    uint32_t fg = 1, bg = 1;
    // No import project is set yet, so there is nothing to take colours from.
    EXPECT_FALSE(MakeNewObjectColors(&fg, &bg));
    ProjektInfo* import = Media(SI_FLAG_TITLE);
    GetSampleBase()->sb_CurrentWaveProjekt = import;
    // A value other than 0 is needed here, or the later check could not show that the call clears
    // the file colour.
    SetCurrentFileColor(0x777777);
    ASSERT_TRUE(MakeNewObjectColors(&fg, &bg));
    EXPECT_EQ(GetCurrentFileColor(), 0u);
    EXPECT_EQ(GetProjektObjectColorWord(import), -1);
    EXPECT_EQ(bg, 0x123456u);
    // The sample base is shared, so the import pointer is taken back before the project's colour
    // word is forgotten.
    GetSampleBase()->sb_CurrentWaveProjekt = nullptr;
    ForgetProjektObjectColor(import);
    EXPECT_EQ(GetProjektObjectColorWord(import), 0);
}

TEST_F(ObjectColoursTest, DeletedProjectLeavesNoColourWordBehind) {
    ProjektInfo* movie = CreateMovie("Colours");
    ASSERT_NE(movie, nullptr);
    // The word is found by the project's address, even after deletion, so deleting the project has
    // to remove it too.
    SetProjektObjectColorWord(movie, -1);
    ASSERT_EQ(GetProjektObjectColorWord(movie), -1);
    const ProjektInfo* gone = movie;
    DeleteProjekt(movie);
    // Only the address is asked for: a project made there later starts without a word.
    EXPECT_EQ(GetProjektObjectColorWord(gone), 0);
}

TEST_F(ObjectColoursTest, KeyModesFromNameSuffixes) {
    struct Case {
        const char* path;
        uint32_t mode;
    };
    // Name suffixes are case-sensitive and must end the name before the extension: _Green and
    // x.alpha give 0. The .vis extension matches in either case. In alpha_blue the ending decides,
    // not the earlier word.
    const Case cases[] = {
        {"logo_Green.png", 0},
        {"intro_gb.avi", kKeyModeGreenBox},
        {"skyalpha.avi", kKeyModeAlpha},
        {"/clips/x_green.avi", kKeyModeGreenBox},
        {"a_blue.png", kKeyModeBlueBox},
        {"a_bb", kKeyModeBlueBox},
        {"night_black.jpg", kKeyModeBlackBox},
        {"snow_white.jpg", kKeyModeWhiteBox},
        {"music.vis", kKeyModeBlackBox},
        {"MUSIC.VIS", kKeyModeBlackBox},
        {"alpha_blue.avi", kKeyModeBlueBox},
        {"x.alpha", 0},
        {"plain.avi", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyModeFromFileName(c.path), c.mode) << c.path;
    EXPECT_EQ(KeyModeFromFileName(nullptr), 0u);
}

TEST_F(ObjectColoursTest, VideoEffectMedia) {
    EXPECT_FALSE(IsVideoEffectMedia(nullptr));
    EXPECT_FALSE(IsVideoEffectMedia("/home/u/clip.avi"));
    // A name ending in alpha is enough by itself, whatever its folder.
    EXPECT_TRUE(IsVideoEffectMedia("/home/u/skyalpha.avi"));
    colours_.effectFolder = "/opt/vidcraft/VideoFX/";
    // The folder is compared without regard to case, and the next check shows that its closing
    // slash may be missing.
    EXPECT_TRUE(IsVideoEffectMedia("/opt/vidcraft/videofx/fire.avi"));
    EXPECT_TRUE(IsVideoEffectMedia("/opt/vidcraft/VideoFX"));
    EXPECT_FALSE(IsVideoEffectMedia("/opt/vidcraft/Video"));
    // A plug-in folder counts only when it holds effect files.
    EXPECT_FALSE(IsVideoEffectMedia("/home/u/Plugins/glow.avi"));
    colours_.vfxAnswer = 1;
    EXPECT_TRUE(IsVideoEffectMedia("/home/u/plugins/glow.avi"));
    EXPECT_TRUE(IsVideoEffectMedia("C:\\Prog\\Plugins\\glow.avi"));
    // The service still answers 1, but the path has no plug-in folder, so that answer does not
    // count.
    EXPECT_FALSE(IsVideoEffectMedia("/home/u/glow.avi"));
    // The path has 16 + 300 + 4 = 320 characters and is refused although its folder would qualify.
    const std::string tooLong = "/home/u/Plugins/" + std::string(300, 'x') + ".avi";
    EXPECT_FALSE(IsVideoEffectMedia(tooLong.c_str()));
}

TEST_F(ObjectColoursTest, SourceFileNameIsExactOrRefused) {
    PlayListEntry* ple = Add(0, 0, 100);
    ASSERT_NE(ple, nullptr);
    EXPECT_TRUE(SetObjectSourceFileName(ple, "/media/a/very/long/name.avi"));
    // A shorter name after a longer one must leave no rest of the old text.
    EXPECT_TRUE(SetObjectSourceFileName(ple, "/m/b.avi"));
    EXPECT_STREQ(ple->ple_SourceFileName, "/m/b.avi");
    // 259 characters are the longest accepted path; with the terminating zero that makes 260
    // bytes.
    const std::string fits(259, 'f');
    EXPECT_TRUE(SetObjectSourceFileName(ple, fits.c_str()));
    EXPECT_EQ(std::string(ple->ple_SourceFileName), fits);
    // A longer path would be cut into another file's name: refused, field emptied.
    const std::string tooLong(260, 'g');
    EXPECT_FALSE(SetObjectSourceFileName(ple, tooLong.c_str()));
    EXPECT_STREQ(ple->ple_SourceFileName, "");
    EXPECT_TRUE(SetObjectSourceFileName(ple, "/m/c.avi"));
    // Null empties the field and counts as success, unlike a path that is too long.
    EXPECT_TRUE(SetObjectSourceFileName(ple, nullptr));
    EXPECT_STREQ(ple->ple_SourceFileName, "");
    EXPECT_FALSE(SetObjectSourceFileName(nullptr, "/m/c.avi"));
}

TEST_F(ObjectColoursTest, StringTailCountsCharacters) {
    EXPECT_STREQ(StringTail("abcdef", 3), "def");
    // Asking for more characters than there are returns the whole string.
    EXPECT_STREQ(StringTail("abc", 5), "abc");
    EXPECT_STREQ(StringTail("abc", 0), "");
    // Counting bytes instead would return only the last character, which takes two bytes in UTF-8.
    EXPECT_STREQ(StringTail("x\xC3\xA4\xC3\xB6", 2),
                 "\xC3\xA4\xC3\xB6");  // two characters, four bytes
    EXPECT_EQ(StringTail(nullptr, 2), nullptr);
}

TEST_F(ObjectColoursTest, InterlaceWordFromTheMediaDescription) {
    PlayListEntry* ple = Add(0, 0, 100, SI_FLAG_VIDEO);
    ASSERT_NE(ple, nullptr);
    colours_.described = ple->ple_Projekt;
    struct Case {
        uint32_t flags, structure, expected;
    };
    // Flag 0x4 means bottom field first and wins over 0x2, as 0x6 shows. Structures 0x2, 0x4 and
    // 0x8 ask for deinterlacing, 0x1 does not, and flag 0x1 suppresses it.
    const Case cases[] = {
        {0x4, 0x8, kInterlaceBottomFieldFirst | kInterlaceDeinterlace},
        {0x6, 0x0, kInterlaceBottomFieldFirst},
        {0x2, 0x2, kInterlaceTopFieldFirst | kInterlaceDeinterlace},
        {0x3, 0x8, kInterlaceTopFieldFirst},  // progressive: no deinterlacing
        {0x0, 0x1, 0},
        {0x0, 0x4, kInterlaceDeinterlace},
    };
    for (const Case& c : cases) {
        colours_.description = {c.flags, c.structure};
        SetObjectInterlaceMode(ple);
        EXPECT_EQ(GetObjectInterlaceMode(ple), c.expected) << c.flags << " " << c.structure;
    }
    // Without a media description the word is cleared.
    colours_.described = nullptr;
    // The last case left the deinterlace bit set, so a result of 0 proves that the word was really
    // cleared.
    SetObjectInterlaceMode(ple);
    EXPECT_EQ(GetObjectInterlaceMode(ple), 0u);
    SetObjectInterlaceMode(nullptr);
}

TEST_F(ObjectColoursTest, MaterialWithoutLength) {
    // Null is treated differently: a missing project counts as free length, a missing object does
    // not.
    EXPECT_TRUE(IsFreeLengthProjekt(nullptr));
    EXPECT_FALSE(IsFreeLengthObject(nullptr));
    for (uint32_t material : {SI_FLAG_PICTURE, SI_FLAG_TITLE, SI_FLAG_3D_EFFECT})
        EXPECT_TRUE(IsFreeLengthObject(Add(0, 0, 100, material))) << material;
    for (uint32_t material : {SI_FLAG_RAM, SI_FLAG_VIDEO, SI_FLAG_MIDI})
        EXPECT_FALSE(IsFreeLengthObject(Add(1, 0, 100, material))) << material;
    PlayListEntry* bare = Add(2, 0, 100);
    SampleInfo* keep = bare->ple_SampleInfo;
    // An object without sample info is not of free length; the pointer is put back afterwards.
    bare->ple_SampleInfo = nullptr;
    EXPECT_FALSE(IsFreeLengthObject(bare));
    bare->ple_SampleInfo = keep;

    ProjektInfo* media = Media(SI_FLAG_RAM);
    const uint32_t flags = media->pi_CreateFlags;
    // The create flags alone decide: this one bit makes audio media free length, and clearing the
    // whole mask ends it.
    media->pi_CreateFlags = 0x20000;
    EXPECT_TRUE(IsFreeLengthProjekt(media));
    media->pi_CreateFlags = flags & ~kFreeLengthMaterial;
    EXPECT_FALSE(IsFreeLengthProjekt(media));
    media->pi_CreateFlags = flags;
}

}  // namespace
