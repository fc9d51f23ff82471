// The program's dialog base over a real headless dialog with a program
// folder of its own: the layout loader and its message, the control
// template's [initialization] colours, the built-in control names and the
// caption font.
#include "gui/program/tuvo_beauty_dialog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages/message_box_ui.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/skin/caption_font_generator.h"
#include "gui/templates/control_templates.h"

namespace tuvo_beauty_dialog_test {

namespace fs = std::filesystem;

constexpr uint16_t kCaptionId = 7900;  // IDC_TITLE_CAPTION of the program's description

// A dialog template with one static item, the caption control.
std::vector<uint16_t> DialogTemplate() {
    std::vector<uint16_t> words;
    // The template is an array of 16-bit words, so a 32-bit value goes in as its low word followed
    // by its high word, the little-endian order that DLGTEMPLATE has in memory.
    auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(WS_POPUP | WS_VISIBLE);
    dword(0);
    words.push_back(1);
    for (short v : {short(0), short(0), short(100), short(80)}) words.push_back(static_cast<uint16_t>(v));
    // Three empty fields: no menu, the default dialog class and an empty title. The style has no
    // DS_SETFONT, so no font fields may follow here.
    words.insert(words.end(), {0, 0, 0});
    // An item must begin on a four-byte boundary. The header is 2 + 2 + 1 + 4 + 3 = 12 words, so
    // nothing is added now; the test matters once a title or another field changes the length.
    if (words.size() % 2) words.push_back(0);
    dword(WS_CHILD | WS_VISIBLE);
    dword(0);
    for (short v : {short(2), short(2), short(60), short(8)}) words.push_back(static_cast<uint16_t>(v));
    // After the id, 0xFFFF announces a class given by number and 0x82 is the static control. The
    // two zeros are an empty text and no creation data.
    words.insert(words.end(), {kCaptionId, 0xFFFF, 0x82, 0, 0});
    return words;
}

// Stands in for the user: both kinds of box are recorded in one list and answered with OK at once,
// so a test can count the messages without caring which kind was shown.
class Boxes : public IMessageBoxUi {
public:
    std::vector<std::string> texts;
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
};

class Dialog : public CQZTuvo_BeautyDialog {
public:
    // The words are stored in the dialog itself, so the template lives as long as the dialog that
    // was created from it.
    bool Open() {
        words_ = DialogTemplate();
        return CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data())) != FALSE;
    }

private:
    std::vector<uint16_t> words_;
};

class TuvoDialog : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together make the folder unique, so tests running side
        // by side do not write into or delete each other's files.
        root_ = (fs::temp_directory_path() / ("vidcraft_tuvo_" + std::to_string(::getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string();
        // Ends in a slash because the tests append file names to it directly, and because the
        // expected messages are built from the same string.
        skin_ = root_ + "/Bitmaps/qzgui.4.0/";
        fs::create_directories(skin_ + "fonts");
        ::setenv("VIDCRAFT_DATA_DIR", root_.c_str(), 1);
        ASSERT_TRUE(InitGuiLibraryObject());
        SetMessageBoxUi(&boxes_);
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before any test loads it.
        std::ofstream(skin_ + "TuvoTest.ini") << "[dialog]\ncontrolTemplateFile=controls.ini\n";
        // One colour is written with commas and the other with spaces, so the first test covers
        // both spellings.
        std::ofstream(skin_ + "controls.ini") << "[initialization]\ncaptionFontColor=255,0,0\n"
                                                 "diagramWaveColor=1 2 3\n";
        ASSERT_TRUE(dialog_.Open());
    }
    void TearDown() override {
        // The window goes first, while the templates and the library object it was used with still
        // exist. The folder is deleted last, after everything that reads from it has been shut
        // down.
        dialog_.DestroyWindow();
        SetMessageBoxUi(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ::unsetenv("VIDCRAFT_DATA_DIR");
        fs::remove_all(root_);
    }
    // Builds the exact text expected in a box; only the path differs between the cases.
    std::string LoadError(const std::string& path) {
        return "An error occurred when loading the file " + path +
               ".\nReinstalling the application might fix the problem.";
    }
    std::string root_, skin_;
    Boxes boxes_;
    Dialog dialog_;
};

TEST_F(TuvoDialog, ALayoutLoadsFromTheProgramFolderAndItsTemplateSetsTheColours) {
    // The colour before any layout is loaded. Without this check the red below could not be told
    // from a default.
    EXPECT_EQ(dialog_.CaptionFontColor(), RGB(95, 104, 117));
    EXPECT_TRUE(dialog_.LoadDialogLayout("TuvoTest.ini", true));
    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_EQ(dialog_.CaptionFontColor(), RGB(255, 0, 0));
    EXPECT_EQ(dialog_.CaptionFontHeight(), 17);  // no "captionFontHeight": kept
    EXPECT_EQ(dialog_.DiagramWaveColor(), RGB(1, 2, 3));
    // The template does not name this colour, so loading must leave it as it was instead of
    // clearing it to black.
    EXPECT_EQ(dialog_.CaptionFontInactiveColor(), RGB(187, 187, 187));
}

TEST_F(TuvoDialog, AMissingLayoutShowsTheProgramsMessageUnlessQuiet) {
    // The last argument asks for quiet: the load still fails, but no box is recorded. The second
    // call leaves it out and gets one.
    EXPECT_FALSE(dialog_.LoadDialogLayout("Missing.ini", false, "Bitmaps\\qzgui.4.0\\", true));
    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_FALSE(dialog_.LoadDialogLayout("Missing.ini", false));
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], LoadError(skin_ + "Missing.ini"));
    // A relative folder too long for its buffer is an error, never a cut path.
    boxes_.texts.clear();
    // TuvoTest.ini does exist in the program folder, so the failure also shows that an overlong
    // folder does not fall back to the usual one. The message then has just the bare file name, as
    // no full path could be formed.
    const std::string longFolder(300, 'x');
    EXPECT_FALSE(dialog_.LoadDialogLayout("TuvoTest.ini", false, longFolder.c_str()));
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], LoadError("TuvoTest.ini"));
}

TEST_F(TuvoDialog, ControlNamesFallBackToTheBuiltInTableForChildrenOfTheDialog) {
    // Nothing was registered under this name, so the id must come from the built-in table, and it
    // counts because the template created a child with that id.
    EXPECT_EQ(dialog_.GetControlId("IDC_TITLE_CAPTION"), kCaptionId);
    EXPECT_EQ(dialog_.GetControlId("IDD_NUMBER"), -1);  // in the table, but no such child
    EXPECT_EQ(dialog_.GetControlId("NoSuchControl"), -1);
    EXPECT_TRUE(dialog_.RegisterControlName("Mine", kCaptionId, nullptr, nullptr));
    EXPECT_EQ(dialog_.GetControlId("Mine"), kCaptionId);
}

TEST_F(TuvoDialog, TheCaptionFontComesFromTheFontsFolderOrEndsTheDialogWithTheMessage) {
    // No such control: nothing to do.
    EXPECT_TRUE(dialog_.LoadCaptionBitmapFont("IDC_STATIC_TITLE_CAPTION"));
    EXPECT_TRUE(boxes_.texts.empty());
    // The control is there but the font is not: the message names the fonts folder.
    EXPECT_FALSE(dialog_.LoadCaptionBitmapFont("IDC_TITLE_CAPTION", "qzgui4_0_caption", false));
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], LoadError(skin_ + "fonts/"));
    boxes_.texts.clear();
    std::string error;
    // Needs the DejaVu font at this path on the test machine. The output name has no extension;
    // the bitmap appears with .bmp added, the file removed further down.
    ASSERT_TRUE(vidcraft::skin::WriteCaptionFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 14,
                                                 skin_ + "fonts/qzgui4_0_caption", &error))
        << error;
    EXPECT_TRUE(dialog_.LoadCaptionBitmapFont("IDC_TITLE_CAPTION"));
    EXPECT_TRUE(boxes_.texts.empty());
    // A disabled caption control takes no font and shows nothing.
    ::EnableWindow(::GetDlgItem(dialog_.m_hWnd, kCaptionId), FALSE);
    // With the bitmap gone, a successful result cannot come from reading it again; the disabled
    // control has to be noticed first.
    fs::remove(skin_ + "fonts/qzgui4_0_caption.bmp");
    EXPECT_TRUE(dialog_.LoadCaptionBitmapFont("IDC_TITLE_CAPTION"));
    EXPECT_TRUE(boxes_.texts.empty());
}

}  // namespace tuvo_beauty_dialog_test

#include "gui/program/gui_app_services.h"

namespace tuvo_beauty_dialog_test {

// The application in skin 3: a file's variant is "<title>_SKIN03<extension>"
// beside it, taken when it exists.
class SkinThree : public IGuiAppServices {
public:
    std::string GetDefaultFontName() const override { return "Arial"; }
    int GetFontQuality() const override { return 5; }
    // For "sub/controls.ini" this tries "sub/controls_SKIN03.ini". The last dot is used, so the
    // dots in "qzgui.4.0" do no harm as long as the file name has an extension; a path with no dot
    // at all would make substr throw.
    std::string SelectSkinFile(const std::string& path) const override {
        const size_t dot = path.rfind('.');
        const std::string variant = path.substr(0, dot) + "_SKIN03" + path.substr(dot);
        return fs::exists(variant) ? variant : path;
    }
    int CurrentSkinNumber() const override { return 3; }
    bool ShowHelp(const std::string&) override { return false; }
    uint32_t ProgramOptionFlags() const override { return kProgramOptionTooltips; }
};

TEST_F(TuvoDialog, TemplateFilesWithASkinVariantAreReplacedByItInTheirOwnFolder) {
    fs::create_directories(skin_ + "sub");
    // The second template is named without a folder, yet it is written under sub, next to the
    // first one. The load must find it there, since no message may appear.
    std::ofstream(skin_ + "SkinTest.ini") << "[dialog]\ncontrolTemplateFile=sub/controls.ini\n"
                                              "dialogControlTemplateFile=own.ini\n";
    std::ofstream(skin_ + "sub/controls.ini") << "[initialization]\ncaptionFontColor=255,0,0\n";
    std::ofstream(skin_ + "sub/controls_SKIN03.ini") << "[initialization]\ncaptionFontColor=0,0,255\n";
    std::ofstream(skin_ + "sub/own.ini") << "[initialization]\n";
    SkinThree skin;
    SetGuiAppServices(&skin);
    EXPECT_TRUE(dialog_.LoadDialogLayout("SkinTest.ini", true));
    // The services object is a local of this test, so the pointer is taken back before it goes out
    // of scope. This also puts the second dialog below in the state without a skin.
    SetGuiAppServices(nullptr);
    EXPECT_TRUE(boxes_.texts.empty());
    QZDialogLayoutInfo info;
    ASSERT_TRUE(dialog_.GetDialogInfo(&info));
    EXPECT_EQ(info.controlTemplateFile, "sub/controls_SKIN03.ini");  // the folder as read kept
    EXPECT_EQ(info.dialogControlTemplateFile, "own.ini");             // no variant: as read
    EXPECT_EQ(dialog_.CaptionFontColor(), RGB(0, 0, 255));
    // Without a skin the file itself.
    Dialog plain;
    ASSERT_TRUE(plain.Open());
    EXPECT_TRUE(plain.LoadDialogLayout("SkinTest.ini", true));
    EXPECT_EQ(plain.CaptionFontColor(), RGB(255, 0, 0));
    // TearDown destroys only the fixture's own dialog, so this one has to be closed here.
    plain.DestroyWindow();
}

}  // namespace tuvo_beauty_dialog_test
