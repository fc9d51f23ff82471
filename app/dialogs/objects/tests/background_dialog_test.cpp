// "Background design" through the document command that opens it, as a real
// modal dialog over a real movie: the swatch takes the colour chooser's
// answer and OK records one undo step, Cancel gives the project back, a
// picture is chosen in the file dialog and loaded as the background object,
// a background file that has gone opens the chooser, and with three
// selected pictures "Change all selected" gives each the background. The
// dialog opens in the skin the build leaves beside the program.
#include "app/dialogs/objects/background_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/dialogs/objects/background_operations.h"
#include "app/dialogs/objects/tests/background_test_support.h"
#include "app_dialogs_resource_ids.h"
#include "core/dialogs/requester_ui.h"
#include "core/messages/tests/message_box_test_support.h"
#include "core/messages/app_services_memory.h"
#include "core/usage/feature_use.h"
#include "engine/video/import/media_file_openers.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/media/file_type_filters.h"
#include "engine/video/readers/reader_pool.h"
#include "gui/controls/colour_dialog_ui.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/library/library_settings.h"
#include "gui/program/tests/shipped_skin_test_support.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/project_info.h"
#include "model/media/wave_import_services.h"
#include "model/objects/background_objects.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/undo/undo_history.h"

namespace background_dialog_test {

namespace ids = app_dialogs_ids;

using modal_script::Press;
using modal_script::Script;

// The file dialog: answers the scripted paths in turn (empty: cancelled) and
// keeps what it was asked.
class FileDialogs : public IFileDialogHost {
public:
    int ShowFileDialog(std::string& fileName, const std::string& title, const std::string& folder,
                       const std::string& filter, int32_t, int32_t, int32_t) override {
        // The request is noted before an answer is looked up, so a cancelled or unscripted call
        // still counts in `asked`. Tests rely on that to prove how often the chooser was opened.
        asked.push_back({title, folder, filter});
        // A call beyond the script behaves like a cancel and leaves the caller's file name
        // untouched, whereas a scripted empty answer overwrites it with an empty text.
        if (answers.empty()) return 0;
        fileName = answers.front();
        answers.pop_front();
        return fileName.empty() ? 0 : 1;
    }
    struct Asked {
        std::string title, folder, filter;
    };
    std::deque<std::string> answers;
    std::vector<Asked> asked;
};

// Each test starts from a movie with one selected picture, samples 0 to 96000 on track 0, and with
// colour chooser and file dialog replaced by scripted ones. The dialog itself, its skin and the
// model are the real ones.
class BackgroundDialog : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Size = 1000000;
        // The skin is opened before the controls are installed, and TearDown undoes the two in the
        // opposite order. A test that changes the skin has to keep to the same sequence.
        ASSERT_TRUE(shipped_skin_test::OpenShippedSkin(VIDCRAFT_SHIPPED_SKIN_FOLDER));
        ASSERT_TRUE(InstallGuiControls());
        InMemoryAppServices().SetHasApplication(true);
        // The import controller and the media openers are needed because some tests load a real
        // picture file as background.
        ASSERT_NE(CreateFileImportController(), nullptr);
        SetWaveImportServices(&MediaFileOpeners());
        SetFileDialogHost(&files_);
        // The headless chooser and the use counters are reached through global functions, so what
        // an earlier test left there would otherwise enter this test's counts.
        GetHeadlessColourDialogUi().Clear();
        vidcraft::ResetFeatureUseStatistics();
        picture_ = Select(Add(0, 0, 96000, SI_FLAG_PICTURE));
        // Taken after the picture has been added and selected, so the starting undo state contains
        // it. Tests compare against the undo count from here on and see only the steps of the
        // dialog.
        ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    }
    void TearDown() override {
        // The registered host is a member of this fixture, so it is taken out before the fixture
        // goes away.
        SetFileDialogHost(nullptr);
        SetWaveImportServices(nullptr);
        SetBackgroundFolder(BackgroundFolder::kPictures, "");
        UninstallGuiControls();
        shipped_skin_test::CloseShippedSkin();
        QueryFixture::TearDown();
        // The readers go only after the base fixture has been torn down, and the controller after
        // the readers.
        ReleaseAllReaders();
        ReleaseFileImportController();
    }
    // Uses counted in "MODULES", however the command was started.
    static int64_t Uses(const std::string& key) {
        return vidcraft::FeatureUseCount("MODULES", key + "_BUTTON") + vidcraft::FeatureUseCount("MODULES", key + "_MENU");
    }
    // An inactive effect reads as 0, the same as black. The tests can use 0 for "no colour
    // background" because black is not kept as a background colour.
    static uint32_t Colour(PlayListEntry* ple) {
        return SFXIsActive(ple, kFxIdBackgroundColour) ? static_cast<uint32_t>(SFXGetValue(ple, kFxIdBackgroundColour))
                                                       : 0;
    }

    FileDialogs files_;
    PlayListEntry* picture_ = nullptr;
};

TEST_F(BackgroundDialog, TheSwatchTakesTheChosenColourAndOkRecordsOneUndoStep) {
    GetHeadlessColourDialogUi().Script(0x00445566);
    const int32_t undo = movie_->pi_UndoCount;
    // The script has to exist before the command runs: the modal call returns only when the dialog
    // has closed, so the presses must come from inside it.
    Script script({[](HWND d) {
        Press(d, ids::IDC_BKG_COLOUR);
        Press(d, IDOK);
    }});
    ASSERT_EQ(OpenBackgroundDialog(movie_), IDOK);
    EXPECT_EQ(Colour(picture_), 0x00445566u);
    ASSERT_EQ(GetHeadlessColourDialogUi().Requests().size(), 1u);
    EXPECT_EQ(GetHeadlessColourDialogUi().Requests()[0].initial, 0u);  // no colour yet: black
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    EXPECT_EQ(Uses("UseObjectBackground_Color"), 1);
    EXPECT_EQ(Uses("UseObjectBackground_Bitmap"), 0);
}

TEST_F(BackgroundDialog, OpensInTheShippedSkinWithItsCaptionAndPlacesTheControlsFromTheLayout) {
    GetHeadlessColourDialogUi().Script(0x00445566);
    // Proves that the checks inside the dialog ran to their end. A failing ASSERT leaves only the
    // lambda, not the test, and the flag then stays false.
    bool checked = false;
    Script script({[&checked](HWND d) {
        // Window rectangles come in screen coordinates. Mapping from the null window to the dialog
        // with a count of 2 converts the top left and bottom right corners in one call, so the
        // expected numbers do not depend on where the dialog opened.
        auto clientRect = [d](int id) {
            RECT r{};
            ::GetWindowRect(::GetDlgItem(d, id), &r);
            ::MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
            return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
        };
        // The caption control the bitmap caption is drawn into.
        const HWND caption = ::GetDlgItem(d, ids::IDC_BKG_TITLE_CAPTION);
        ASSERT_NE(caption, nullptr);
        EXPECT_TRUE(::IsWindowVisible(caption));
        // The layout's rectangles, not the template's (the swatch would be 135,31,195,54; OK 255,192,330,215).
        EXPECT_EQ(clientRect(ids::IDC_BKG_COLOUR), (std::vector<LONG>{135, 30, 195, 54}));
        EXPECT_EQ(clientRect(ids::IDC_BKG_MOVIE_PATH), (std::vector<LONG>{135, 95, 375, 119}));
        // The layout differs from the template by only a pixel or two: OK is 76 wide here and 75
        // in the template, and starts at 190 instead of 192. Exact comparison is what tells the
        // two sources apart.
        EXPECT_EQ(clientRect(IDOK), (std::vector<LONG>{255, 190, 331, 214}));
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(d, IDOK)));
        // The swatch is the skinned button; its marker shows the chosen colour.
        auto* dialog = dynamic_cast<CBackgroundObjectDlg*>(CWnd::FromHandlePermanent(d));
        // FromHandlePermanent finds only window objects already attached to the handle and makes
        // no temporary one, so a result here is the very dialog object that the command created.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->ColourButton().GetSafeHwnd(), ::GetDlgItem(d, ids::IDC_BKG_COLOUR));
        ::SendMessage(d, WM_COMMAND, MAKEWPARAM(ids::IDC_BKG_COLOUR, BN_CLICKED), 0);
        // The click above was sent, not posted, so its handler has finished and the marker can be
        // read at once.
        EXPECT_EQ(dialog->ColourButton().GetTextColor(QZB_COLOR_MARKER), 0x00445566u);
        checked = true;
        modal_script::Click(d, IDOK);  // the skinned OK still closes the dialog
    }});
    ASSERT_EQ(OpenBackgroundDialog(movie_), IDOK);
    EXPECT_TRUE(checked);
    EXPECT_EQ(Colour(picture_), 0x00445566u);
}

TEST_F(BackgroundDialog, WithoutItsLayoutTheDialogEndsWithTheLoadMessageAndChangesNothing) {
    // The program's skin as shipped, less the dialog's layout.
    namespace fs = std::filesystem;
    // Works on a copy in the test's own folder, so that removing a file leaves the shipped skin
    // whole for other tests.
    const std::string skin = TempPath("data/Bitmaps/qzgui.4.0");
    fs::create_directories(skin);
    fs::copy(VIDCRAFT_SHIPPED_SKIN_FOLDER, skin, fs::copy_options::recursive);
    // remove returns false if there was nothing to delete, so this also proves that the skin
    // contained the layout under that name.
    ASSERT_TRUE(fs::remove(skin + "/" + CBackgroundObjectDlg::kLayoutFile));
    // Controls first, then the skin, then both again from the copy. TearDown later closes the copy
    // in place of the shipped skin.
    UninstallGuiControls();
    shipped_skin_test::CloseShippedSkin();
    ASSERT_TRUE(shipped_skin_test::OpenShippedSkin(skin));
    ASSERT_TRUE(InstallGuiControls());
    message_box_test::ScopedMessageBoxRecorder boxes;
    GetHeadlessColourDialogUi().Script(0x00445566);
    const int32_t undo = movie_->pi_UndoCount;
    // The presses are scripted although the dialog should end before taking them; the empty list
    // of colour requests below shows that none had an effect.
    Script script({[](HWND d) {
        Press(d, ids::IDC_BKG_COLOUR);
        Press(d, IDOK);
    }});
    EXPECT_EQ(OpenBackgroundDialog(movie_), IDCANCEL);
    const std::vector<message_box_test::ShownBox>& shown = boxes.ui.shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(CBackgroundObjectDlg::kLayoutFile), std::string::npos) << shown[0].text;
    EXPECT_TRUE(GetHeadlessColourDialogUi().Requests().empty());
    // The object is looked up through the movie instead of using `picture_`, since ending with
    // IDCANCEL may have restored the project with new objects.
    PlayListEntry* object = GetFirstObject(movie_, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(HasBackground(movie_, object));
    EXPECT_EQ(movie_->pi_UndoCount, undo);
}

TEST_F(BackgroundDialog, CancelGivesBackTheObjectWithoutBackground) {
    GetHeadlessColourDialogUi().Script(0x00445566);
    const int32_t undo = movie_->pi_UndoCount;
    Script script({[](HWND d) {
        Press(d, ids::IDC_BKG_COLOUR);
        Press(d, IDCANCEL);
    }});
    ASSERT_EQ(OpenBackgroundDialog(movie_), IDCANCEL);
    PlayListEntry* restored = GetFirstObject(movie_, nullptr);  // the restore made new objects
    ASSERT_NE(restored, nullptr);
    // The colour had already been chosen when Cancel came, so this checks that the restore takes
    // back a change made while the dialog was open.
    EXPECT_FALSE(HasBackground(movie_, restored));
    EXPECT_EQ(movie_->pi_UndoCount, undo);
}

TEST_F(BackgroundDialog, APictureChosenInTheFileDialogBecomesTheBackgroundObject) {
    const std::string path = background_test::WriteJpeg(TempPath("Sky.jpg"));
    SetBackgroundFolder(BackgroundFolder::kPictures, TempFolder());
    // One answer for one expected question; a second opening of the file dialog would be treated
    // as cancelled and show up in `asked`.
    files_.answers = {path};
    Script script({[](HWND d) {
        Press(d, ids::IDC_BKG_USE_PICTURE);
        Press(d, IDOK);
    }});
    ASSERT_EQ(OpenBackgroundDialog(movie_), IDOK);
    ASSERT_EQ(files_.asked.size(), 1u);
    EXPECT_EQ(files_.asked[0].title, "Load media files...");
    EXPECT_EQ(files_.asked[0].folder, TempFolder());  // the first background folder
    PlayListEntry* bg = FindBackgroundObject(movie_, picture_);
    ASSERT_NE(bg, nullptr);
    // The picture file has no length of its own to keep, so the background object must end with
    // the picture, at 96000.
    EXPECT_EQ(bg->ple_EndZeit, picture_->ple_EndZeit);
    EXPECT_EQ(Uses("UseObjectBackground_Bitmap"), 1);
}

TEST_F(BackgroundDialog, ABackgroundFileThatHasGoneOpensTheChooserAndNoChoiceFallsBackToColour) {
    const std::string path = background_test::WriteJpeg(TempPath("Sky.jpg"));
    // The background is set while the file still exists and the file is deleted afterwards. The
    // other way round the load would fail and there would be no background object whose file has
    // gone.
    ASSERT_EQ(SetBackgroundFile(movie_, picture_, path), 1);
    std::filesystem::remove(path);
    files_.answers = {""};  // the chooser is cancelled
    CBackgroundObjectDlg* seen = nullptr;
    int modeAtOpening = -1;
    // Built directly instead of through the command, so that mode and picture path can still be
    // read after the dialog has closed.
    CBackgroundObjectDlg dialog;
    dialog.Init(movie_, picture_, kMaterialVisual, 0);
    Script script({[&](HWND d) {
        // Read before any press, while the dialog is open. The starting value -1 would remain if
        // the script had never run.
        modeAtOpening = dialog.GetMode();
        seen = &dialog;
        Press(d, ids::IDC_BKG_USE_PICTURE);
        Press(d, IDOK);
    }});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_NE(seen, nullptr);
    // The file is gone: the opening reads no picture background.
    EXPECT_EQ(modeAtOpening, CBackgroundObjectDlg::kColour);
    // The single question comes from pressing "use picture": with no usable file at hand the
    // dialog has to ask for one.
    ASSERT_EQ(files_.asked.size(), 1u);
    EXPECT_EQ(dialog.GetMode(), CBackgroundObjectDlg::kColour);
    EXPECT_TRUE(dialog.PicturePath().empty());
}

TEST_F(BackgroundDialog, ChangeAllSelectedGivesEachSelectedPictureTheBackground) {
    PlayListEntry* second = Select(Add(2, 0, 96000, SI_FLAG_PICTURE));
    PlayListEntry* third = Select(Add(4, 0, 48000, SI_FLAG_PICTURE));
    GetHeadlessColourDialogUi().Script(0x00102030);
    // Scripted beforehand, because the question appears while the modal dialog is still running.
    requesters_.Script(RequesterAction::Press(1));  // "Change all selected"
    const int32_t undo = movie_->pi_UndoCount;
    Script script({[](HWND d) {
        Press(d, ids::IDC_BKG_COLOUR);
        Press(d, IDOK);
    }});
    ASSERT_EQ(OpenBackgroundDialog(movie_), IDOK);
    for (PlayListEntry* ple : {picture_, second, third}) EXPECT_EQ(Colour(ple), 0x00102030u);
    // One question covers all three pictures, and the whole change is one undo step, not one for
    // each object.
    EXPECT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
}

TEST_F(BackgroundDialog, ApplyToAllGivesEveryObjectOfTheTrackTheBackgroundAndCloses) {
    // Follows directly after the selected picture on track 0 and is itself not selected, so only
    // belonging to the track can bring it the colour.
    PlayListEntry* next = Add(0, 96000, 192000, SI_FLAG_PICTURE);
    PlayListEntry* elsewhere = Add(1, 0, 96000, SI_FLAG_PICTURE);
    GetHeadlessColourDialogUi().Script(0x00010203);
    Script script({[](HWND d) {
        // No OK is pressed: applying to all must close the dialog by itself, and the command still
        // returns IDOK.
        Press(d, ids::IDC_BKG_COLOUR);
        Press(d, ids::IDC_BKG_APPLY_TO_ALL);
    }});
    ASSERT_EQ(OpenBackgroundDialog(movie_), IDOK);
    EXPECT_EQ(Colour(picture_), 0x00010203u);
    EXPECT_EQ(Colour(next), 0x00010203u);
    EXPECT_EQ(Colour(elsewhere), 0u);  // another track
}

TEST_F(BackgroundDialog, WithoutACurrentObjectTheCommandOpensNothing) {
    picture_->ple_Flags &= ~PLE_SELECTED;
    // 0 is neither IDOK (1) nor IDCANCEL (2), so a caller can tell "not opened" from both ways of
    // closing.
    EXPECT_EQ(OpenBackgroundDialog(movie_), 0);
    EXPECT_EQ(OpenBackgroundDialog(nullptr), 0);
}

}  // namespace background_dialog_test
