/*
 * Checks how the active skin number turns into file names, keys and pictures, and how the skin
 * command changes that number. The number and the background count are state of the whole process,
 * so the order of setting, writing and forgetting matters in each test. The file tests work in the
 * fixture's generated folder, while the command test needs no files and records what is asked of a
 * fake host.
 */
#include "app/skin/skin_variants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/skin/program_data_lookup.h"
#include "app/skin/tests/main_screen_skin_fixture.h"
#include "platform/afx/gdi_objects.h"
#include "platform/image/picture_file.h"

namespace {

using skin_test::MainScreenSkin;

class SkinVariants : public MainScreenSkin {};

TEST_F(SkinVariants, VariantFileNamesAndKeys) {
    Generate();
    WriteFile("Bitmaps/menu_skin01.bmp", "x");
    const std::string program = root_ + "/";
    // With programFolder set, a relative path gets the program folder in front, while the absolute
    // "/abs/name" stays as it is. With mustExist set, the file is looked up: a match gives its
    // spelling on disc, and a miss returns 0 but still leaves the name it tried in the buffer.
    struct Case {
        int skin;
        const char* path;
        bool programFolder;
        bool mustExist;
        int result;
        std::string expected;
    } cases[] = {
        {0, "Bitmaps/menu.bmp", false, false, 1, "Bitmaps/menu.bmp"},
        {-1, "Bitmaps/menu.bmp", false, false, 1, "Bitmaps/menu.bmp"},
        {1, "Bitmaps/menu.bmp", false, false, 1, "Bitmaps/menu_skin01.bmp"},
        {1, "Bitmaps\\menu.bmp", true, false, 1, program + "Bitmaps/menu_skin01.bmp"},
        {1, "bitmaps/MENU.bmp", true, true, 1, program + "Bitmaps/menu_skin01.bmp"},  // the spelling on disc
        {1, "Bitmaps/menu.bmp", true, true, 1, program + "Bitmaps/menu_skin01.bmp"},
        {12, "/abs/name", true, false, 1, "/abs/name_skin12"},
        {2, "Bitmaps/menu.bmp", true, true, 0, program + "Bitmaps/menu_skin02.bmp"},
    };
    for (const Case& c : cases) {
        SetSkinNumber(c.skin);
        char out[kSkinPathSize];
        EXPECT_EQ(MakeSkinFileName(out, sizeof out, c.path, c.programFolder, c.mustExist), c.result) << c.path;
        EXPECT_EQ(std::string(out), c.expected) << c.path;
    }
    // A name that does not fit a path field is refused, not cut.
    SetSkinNumber(1);
    char out[kSkinPathSize];
    // The name has 254 characters, and "_skin01" would make it 261 before the terminator. The
    // buffer is left as an empty string.
    EXPECT_EQ(MakeSkinFileName(out, sizeof out, (std::string(250, 'a') + ".bmp").c_str(), false, false), 0);
    EXPECT_STREQ(out, "");

    EXPECT_EQ(SkinVariantKeyFor("COMMON_COLOR_TEXT_NORMAL", 2), "COMMON_COLOR_TEXT_NORMAL_SKIN02");
    EXPECT_EQ(SkinVariantKeyFor("K", 0), "K");
    EXPECT_EQ(SkinVariantKeyFor("K", -1), "K");

    // The variant is taken where it exists; elsewhere the default file stays.
    EXPECT_EQ(SelectSkinFile(program + "Bitmaps/menu.bmp"), program + "Bitmaps/menu_skin01.bmp");
    // Skin 1 is still active here, but this picture exists only under its plain name.
    EXPECT_EQ(SelectSkinFile(program + "Bitmaps/DragObject.bmp"), program + "Bitmaps/DragObject.bmp");
    SetSkinNumber(0);
    EXPECT_EQ(SelectSkinFile(program + "Bitmaps/menu.bmp"), program + "Bitmaps/menu.bmp");
}

TEST_F(SkinVariants, BackgroundCountAndDefaultSkinNumber) {
    Generate();
    // The generated skin ships "Bitmaps/MainFrameBkg.bmp", which counts as variant 0's ".BMP".
    EXPECT_EQ(GetSkinBackgroundCount(), 1);
    WriteFile("Bitmaps/MainFrameBkg_Skin01.BMP", "x");
    EXPECT_EQ(GetSkinBackgroundCount(), 1);  // computed once
    ForgetSkinBackgroundCount();
    EXPECT_EQ(GetSkinBackgroundCount(), 2);
    // Generating empties the folder, which also removes the variant 1 file written above, and it
    // forgets the count. That is why 0 is found without another call to forget.
    GenerateWithout({"Bitmaps/MainFrameBkg.bmp"});
    EXPECT_EQ(GetSkinBackgroundCount(), 0);

    struct Case {
        const char* installCfg;
        int number;
    } cases[] = {
        {"[install]\nskin=default\n", 0},
        {"[install]\nskin=1\n", 1},
        {"[install]\n", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        // The old file goes first, so that the last case really runs without one.
        std::filesystem::remove(root_ + "/install.cfg");
        if (c.installCfg != nullptr) WriteFile("install.cfg", c.installCfg);
        EXPECT_EQ(GetDefaultSkinNumber(), c.number) << (c.installCfg ? c.installCfg : "no file");
    }
    const int32_t stored = 3;
    InitSkinNumber(&stored);
    EXPECT_EQ(GetSkinNumber(), 3);
    // With no stored number the result is 0; the last case above has left no install.cfg that
    // could name another.
    InitSkinNumber(nullptr);
    EXPECT_EQ(GetSkinNumber(), 0);
}

TEST_F(SkinVariants, TwoFilesThatDifferOnlyInCaseAreAnErrorNotAGuess) {
    Generate();
    std::string found;
    // Both the folders and the file are spelt differently from the disc, and the path handed back
    // has the disc's spelling.
    EXPECT_EQ(FindInProgramFolder("bitmaps/default/SURFACE.INI", &found), DataFileLookup::Found);
    EXPECT_EQ(found, root_ + "/Bitmaps/Default/surface.ini");
    EXPECT_EQ(FindInProgramFolder("Bitmaps/nothing.bmp", &found), DataFileLookup::Missing);
    EXPECT_EQ(FindInProgramFolder("bitmaps/../install.cfg", &found), DataFileLookup::Missing);
    WriteFile("Bitmaps/MAINFRAMEBKG.BMP", "x");
    // This spelling equals neither file exactly but matches both when case is ignored.
    EXPECT_EQ(FindInProgramFolder("Bitmaps/MainFrameBkg.BMP", &found), DataFileLookup::Ambiguous);
    EXPECT_EQ(FindInProgramFolder("Bitmaps/MainFrameBkg.bmp", &found), DataFileLookup::Found);  // exact wins
    // The count looks for the name ending in ".BMP", which is now ambiguous, so not even variant 0
    // is counted. It has to be asked for the first time here, because an earlier answer would have
    // been kept.
    EXPECT_EQ(GetSkinBackgroundCount(), 0);
    // Outside the program folder only the exact spelling counts.
    EXPECT_EQ(FindProgramDataFile("/tmp/../TMP", &found), DataFileLookup::Missing);

    char explorer[kSkinPathSize];
    // No explorer picture has been written yet, so there is no path to give.
    EXPECT_EQ(GetExplorerImagesPath(false, explorer, sizeof explorer), nullptr);
    WriteFile("Bitmaps/qzgui.4.0/explorer/ImagesExplorerLarge.bmp", "x");
    WriteFile("Bitmaps/qzgui.4.0/explorer/ImagesExplorerLarge_skin01.bmp", "x");
    EXPECT_STREQ(GetExplorerImagesPath(true, explorer, sizeof explorer),
                 (root_ + "/Bitmaps/qzgui.4.0/explorer/ImagesExplorerLarge.bmp").c_str());
    SetSkinNumber(1);
    EXPECT_STREQ(GetExplorerImagesPath(true, explorer, sizeof explorer),
                 (root_ + "/Bitmaps/qzgui.4.0/explorer/ImagesExplorerLarge_skin01.bmp").c_str());

    // The strip into a bitmap object: the variant's picture; a file that is no picture loads nothing.
    ASSERT_EQ(vidcraft::image::SaveBmpFile(root_ + "/Bitmaps/qzgui.4.0/explorer/ImagesExplorerLarge_skin01.bmp",
                                           vidcraft::skin::DrawVelocityMap(48)),
              vidcraft::image::Status::Ok);
    CBitmap strip;
    ASSERT_TRUE(LoadExplorerImages(&strip, true));
    BITMAP info{};
    ASSERT_NE(GetObject(static_cast<HBITMAP>(strip.m_hObject), sizeof info, &info), 0);
    // The width of 48 is that of the picture just saved, which shows that the variant's file was
    // read.
    EXPECT_EQ(info.bmWidth, 48);
    EXPECT_EQ(info.bmHeight, 4);
    SetSkinNumber(0);
    EXPECT_FALSE(LoadExplorerImages(&strip, true));   // the plain file holds no picture
    EXPECT_FALSE(LoadExplorerImages(&strip, false));  // no file
    EXPECT_FALSE(LoadExplorerImages(nullptr, true));
}

// Stands in for the program and notes the calls in order, so a test can compare the whole
// sequence. HasUnsavedProjects and CommandText leave no entry, so the expected lists don't show
// them. Restart only notes itself and reports success.
class RecordingHost final : public ISkinCommandHost {
public:
    bool HasUnsavedProjects() override { return unsaved; }
    void ShowRestartHint() override { calls.push_back("hint"); }
    int AskSaveBeforeRestart() override {
        calls.push_back("ask");
        return answer;
    }
    void SwitchToEditScreen() override { calls.push_back("edit screen"); }
    bool SaveDiscProject() override {
        calls.push_back("save");
        return saves;
    }
    void MarkProjectsSaved() override { calls.push_back("mark saved"); }
    // The recorded feature is the line after the break: this text gives "MAINFRAME_SKINS:Dark
    // Design".
    std::string CommandText(UINT) override { return "Changes the look\nDark Design"; }
    void RecordFeatureUse(const char* section, const std::string& feature) override {
        calls.push_back(std::string(section) + ":" + feature);
    }
    bool Restart() override {
        calls.push_back("restart");
        return true;
    }
    bool unsaved = false;
    // The cases use 1 for saving first, 2 for going on without saving and 0 for cancelling.
    int answer = 1;
    bool saves = true;
    std::vector<std::string> calls;
};

// Unsaved projects bring the question, otherwise the hint is shown. Whether the variant is already
// active is decided only afterwards, so choosing the active one can still ask and mark the
// projects saved, but neither records the feature nor restarts. A cancel or a failed save leaves
// the number as it was.
TEST(SkinCommand, RestartsOnlyForAnotherVariantAndAfterTheChangesAreSafe) {
    using Calls = std::vector<std::string>;
    struct Case {
        const char* name;
        int active;
        UINT command;
        bool unsaved;
        int answer;
        bool saves;
        Calls calls;
        int number;
    } cases[] = {
        {"no changes", 0, 34833, false, 0, true, {"hint", "MAINFRAME_SKINS:Dark Design", "restart"}, 1},
        {"active variant", 1, 34833, false, 0, true, {"hint"}, 1},
        {"save and change", 0, 34833, true, 1, true, {"ask", "edit screen", "save", "MAINFRAME_SKINS:Dark Design", "restart"}, 1},
        {"save fails", 0, 34833, true, 1, false, {"ask", "edit screen", "save"}, 0},
        {"without saving", 0, 34833, true, 2, true, {"ask", "edit screen", "mark saved", "MAINFRAME_SKINS:Dark Design", "restart"}, 1},
        {"cancel", 0, 34833, true, 0, true, {"ask"}, 0},
        {"active after the question", 1, 34833, true, 2, true, {"ask", "edit screen", "mark saved"}, 1},
    };
    for (const Case& c : cases) {
        // Set afresh for every case, since a successful command leaves its own variant active.
        SetSkinNumber(c.active);
        RecordingHost host;
        host.unsaved = c.unsaved;
        host.answer = c.answer;
        host.saves = c.saves;
        RunSkinCommand(c.command, host);
        EXPECT_EQ(host.calls, c.calls) << c.name;
        EXPECT_EQ(GetSkinNumber(), c.number) << c.name;
    }
    SetSkinNumber(1);
    EXPECT_TRUE(IsSkinCommandChecked(34833));
    EXPECT_FALSE(IsSkinCommandChecked(34832));
    // A negative number counts as the plain skin, so the command of variant 0 is the checked one.
    SetSkinNumber(-4);
    EXPECT_TRUE(IsSkinCommandChecked(34832));
    // This test has no fixture to reset the number, so it puts back 0 for those that follow.
    SetSkinNumber(0);
}

}  // namespace
