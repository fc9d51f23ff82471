// The movie dialogs in the program's skin as the build ships it: the movie
// settings page, the video format dialog, the grid properties and the
// synchronisation page open in their layouts with their skinned controls at
// the layouts' places, and without its layout a dialog ends with the
// program's load message and changes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/movie/grid_settings_dialog.h"
#include "app/dialogs/movie/movie_settings_page.h"
#include "app/dialogs/movie/movie_sync_page.h"
#include "app/dialogs/movie/tests/settings_page_fixture.h"
#include "app_dialogs_resource_ids.h"
#include "core/messages/tests/message_box_test_support.h"
#include "gui/controls/combobox/combo_box.h"
#include "gui/controls/edit/edit_control.h"
#include "gui/controls/uni_button.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "model/arrangement/project_info.h"

namespace movie_dialog_layouts_test {

namespace ids = app_dialogs_ids;
namespace fs = std::filesystem;

using Rect = std::vector<LONG>;

// The window rectangle comes in screen coordinates; mapping both corners from the screen to the
// dialog makes it comparable with the layout's numbers, wherever the dialog stands. The order is
// left, top, right, bottom, so {75, 9, 420, 31} is a control 345 wide and 22 high.
Rect ClientRect(HWND dialog, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

// A control at its layout place, made the skinned control the layout names.
struct Placed {
    int id;
    Rect rect;
    // Gets the permanent window object of the control, or null when none is attached. A
    // dynamic_cast of null gives null, so an unskinned control counts as a failed check and does
    // not crash.
    std::function<bool(CWnd*)> skinned;
};

bool IsButton(CWnd* w) { return dynamic_cast<CQZ_UniButton*>(w) != nullptr; }
bool IsEdit(CWnd* w) { return dynamic_cast<CQZ_Edit*>(w) != nullptr; }
bool IsCombo(CWnd* w) { return dynamic_cast<CQZ_ComboBox*>(w) != nullptr; }
bool IsScrollBar(CWnd* w) { return dynamic_cast<CQZ_ScrollBar*>(w) != nullptr; }

void ExpectPlaced(HWND dialog, const std::vector<Placed>& controls) {
    for (const Placed& c : controls) {
        // Stops at the first missing control, since neither its rectangle nor its class could be
        // read. The ASSERT leaves only this function; the calling test goes on.
        ASSERT_NE(::GetDlgItem(dialog, c.id), nullptr) << c.id;
        // The layout's rectangle, not the one the template gives.
        EXPECT_EQ(ClientRect(dialog, c.id), c.rect) << c.id;
        // FromHandlePermanent finds just an object that is really attached to the window.
        // FromHandle would make a temporary plain CWnd for a bare control, which says nothing
        // about the skin.
        EXPECT_TRUE(c.skinned(CWnd::FromHandlePermanent(::GetDlgItem(dialog, c.id)))) << c.id;
    }
}

class MovieDialogLayouts : public movie_page_test::SettingsPageFixture {
protected:
    void SetUp() override { SetUpPage(32000); }
    // The shipped skin less one layout file, opened in place of the shipped one.
    void OpenSkinWithout(const char* layoutFile) {
        // Works on a copy under the temporary folder, so the shipped skin folder keeps its files
        // and only the copy loses a layout.
        const std::string skin = TempPath("data/Bitmaps/qzgui.4.0");
        fs::create_directories(skin);
        fs::copy(VIDCRAFT_SHIPPED_SKIN_FOLDER, skin, fs::copy_options::recursive);
        // fs::remove gives false when the file was not there, so a wrong layout name fails here
        // and cannot pass as a skin without it.
        ASSERT_TRUE(fs::remove(skin + "/" + layoutFile));
        // The order is nested: the controls go before the skin they were installed with is closed,
        // and come back only once the copy is open.
        UninstallGuiControls();
        shipped_skin_test::CloseShippedSkin();
        ASSERT_TRUE(shipped_skin_test::OpenShippedSkin(skin));
        ASSERT_TRUE(InstallGuiControls());
    }
};

TEST_F(MovieDialogLayouts, ThePageOpensInItsLayoutWithItsSkinnedControls) {
    // The current project has to be set before the page opens; a page opened without one does not
    // pick it up later.
    host_.current = movie_;
    CArrangementProperties page(&owner_, "Movie", "/movies");
    ASSERT_TRUE(page.Create(CArrangementProperties::kPageTemplate, &owner_));
    ExpectPlaced(page.m_hWnd, {{ids::IDC_MOVIE_NAME, {75, 9, 420, 31}, IsEdit},
                               {ids::IDC_MOVIE_LOOP, {150, 80, 330, 98}, IsButton},
                               {ids::IDC_MOVIE_SAMPLE_RATE, {150, 125, 225, 147}, IsEdit},
                               {ids::IDC_MOVIE_RATE_SLIDER, {345, 106, 361, 224}, IsScrollBar},
                               {ids::IDC_MOVIE_ADJUST_IMAGES, {11, 411, 420, 429}, IsButton}});
    // The format list is the page's own skinned list, filled with the presets.
    EXPECT_EQ(page.m_formatCombo.GetSafeHwnd(), ::GetDlgItem(page.m_hWnd, ids::IDC_MOVIE_VIDEO_FORMAT));
    EXPECT_EQ(page.m_formatCombo.GetCount(), 10);
    // The page's bar member must be attached to the very control the layout placed, as the format
    // list is above. A second window made beside it would have another handle.
    EXPECT_EQ(page.m_rateBar.GetSafeHwnd(), ::GetDlgItem(page.m_hWnd, ids::IDC_MOVIE_RATE_SLIDER));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page.m_hWnd, ids::IDC_MOVIE_TRACKS_96)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page.m_hWnd, ids::IDC_MOVIE_BROWSE)));
    page.DestroyWindow();
}

TEST_F(MovieDialogLayouts, TheModalDialogsOpenInTheProgramSkin) {
    struct Case {
        const char* what;
        // Builds and runs the dialog on each call, so the object lives exactly as long as its
        // modal loop and the table itself opens nothing.
        std::function<INT_PTR()> run;
        std::vector<Placed> controls;
    };
    const Case cases[] = {
        {"video format",
         [this] {
             // The fourth argument selects the small video format dialog; the same class serves as
             // the settings page when it is created with kPageTemplate.
             CArrangementProperties dialog(&owner_, "", "", CArrangementProperties::kVideoFormatTemplate);
             return dialog.DoModal();
         },
         {{ids::IDC_MOVIE_WIDTH, {60, 61, 120, 83}, IsEdit},
          {ids::IDC_MOVIE_FRAME_RATE, {195, 91, 255, 113}, IsEdit},
          {IDOK, {119, 124, 195, 148}, IsButton},
          {IDCANCEL, {200, 124, 276, 148}, IsButton}}},
        {"grid", [this] { return RunGridProperties(&owner_, movie_); },
         {{ids::IDC_GRID_SHOW, {11, 33, 131, 51}, IsButton},
          {IDOK, {294, 33, 370, 57}, IsButton},
          {ids::IDC_GRID_HELP, {294, 89, 370, 113}, IsButton}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Shows that the script really ran. A dialog that ended by itself with IDCANCEL would
        // otherwise satisfy the result check below without a single control having been looked at.
        bool checked = false;
        // Has to exist before the dialog runs: DoModal returns only after the dialog has closed,
        // so the controls can be examined only from inside its loop.
        modal_script::Script script({[&](HWND d) {
            ExpectPlaced(d, c.controls);
            const HWND caption = ::GetDlgItem(d, ids::IDC_MOVIE_TITLE_CAPTION);
            EXPECT_TRUE(caption != nullptr && ::IsWindowVisible(caption));
            checked = true;
            modal_script::Click(d, IDCANCEL);  // the skinned Cancel closes it
        }});
        EXPECT_EQ(c.run(), IDCANCEL);
        EXPECT_TRUE(checked);
    }
}

TEST_F(MovieDialogLayouts, WithoutItsLayoutADialogEndsWithTheLoadMessageAndChangesNothing) {
    struct Case {
        const char* layout;
        std::function<INT_PTR()> run;
    };
    const Case cases[] = {
        {CArrangementProperties::kVideoFormatLayoutFile,
         [this] {
             CArrangementProperties dialog(&owner_, "", "", CArrangementProperties::kVideoFormatTemplate);
             return dialog.DoModal();
         }},
        {CGridSettings::kLayoutFile, [this] { return RunGridProperties(&owner_, movie_); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // Each pass opens the skin without its own layout file: the first lacks the video format
        // layout, the second the grid layout.
        OpenSkinWithout(c.layout);
        // Made anew in each pass, so the count of one message below belongs to this dialog alone.
        message_box_test::ScopedMessageBoxRecorder boxes;
        // Starts from a known 0, so that a grid switched on by the script's click and OK would
        // show in the check after the run.
        movie_->pi_RasterOn = 0;
        const int32_t changes = movie_->pi_ChangeCount;
        // What the user would do if the dialog stayed: it must not get there.
        modal_script::Script script({[](HWND d) {
            modal_script::Click(d, ids::IDC_GRID_SHOW);
            modal_script::Press(d, IDOK);
        }});
        // The script presses OK, so a dialog that had stayed open would return IDOK. IDCANCEL
        // therefore means that it ended before the user could act.
        EXPECT_EQ(c.run(), IDCANCEL);
        ASSERT_EQ(boxes.ui.shown.size(), 1u);
        EXPECT_NE(boxes.ui.shown[0].text.find(c.layout), std::string::npos) << boxes.ui.shown[0].text;
        EXPECT_EQ(movie_->pi_RasterOn, 0);
        EXPECT_EQ(movie_->pi_ChangeCount, changes);
        // The next pass copies the skin to the same place, and fs::copy without an overwrite
        // option fails on files that already exist.
        fs::remove_all(TempPath("data"));
    }
}

// The synchronisation switches are skinned check boxes: the user's click on
// one checks it and switches the other off.
TEST_F(MovieDialogLayouts, TheSyncPageOpensInItsLayoutWithSkinnedSwitches) {
    CArrangementSyncProperties page(&owner_);
    // The members are set before Create because opening the page is what carries them into the
    // controls: 1 here becomes the checked output box below.
    page.m_outputActive = 1;
    page.m_correction = 12;
    ASSERT_TRUE(page.Create(CArrangementSyncProperties::kPageTemplate, &owner_));
    ExpectPlaced(page.m_hWnd, {{ids::IDC_SYNC_IN_ACTIVE, {21, 32, 246, 50}, IsButton},
                               {ids::IDC_SYNC_OUT_ACTIVE, {21, 155, 246, 173}, IsButton},
                               {ids::IDC_SYNC_CORRECTION, {135, 235, 195, 257}, IsEdit},
                               {ids::IDC_SYNC_CORRECTION_UP, {224, 235, 246, 257}, IsButton},
                               {ids::IDC_SYNC_MMC, {11, 388, 131, 412}, IsButton}});
    EXPECT_EQ(page.m_outputBox.GetCheck(), 1);
    EXPECT_EQ(page.m_inputBox.GetCheck(), 0);
    ::SendMessage(page.m_inputBox.m_hWnd, BM_CLICK, 0, 0);
    // BM_CLICK acts like the user's click and notifies the page, which then clears the other box.
    // Input and output go from 0 and 1 to 1 and 0.
    EXPECT_EQ(page.m_inputBox.GetCheck(), 1);
    EXPECT_EQ(page.m_outputBox.GetCheck(), 0);
    // The members follow the click at once; no UpdateData call stands between the click and these
    // checks.
    EXPECT_EQ(page.m_inputActive, 1);
    EXPECT_EQ(page.m_outputActive, 0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, ids::IDC_SYNC_CORRECTION)));
    page.DestroyWindow();
}

TEST_F(MovieDialogLayouts, WithoutItsLayoutTheSyncPageShowsNothingOfItsMembers) {
    OpenSkinWithout(CArrangementSyncProperties::kLayoutFile);
    message_box_test::ScopedMessageBoxRecorder boxes;
    CArrangementSyncProperties page(&owner_);
    page.m_correction = 12;
    // The result is not looked at: the test rests on the message and on the state of the window,
    // which must still exist for its edit to be read below.
    page.Create(CArrangementSyncProperties::kPageTemplate, &owner_);
    ASSERT_EQ(boxes.ui.shown.size(), 1u);
    EXPECT_NE(boxes.ui.shown[0].text.find(CArrangementSyncProperties::kLayoutFile), std::string::npos);
    // The page ended before it showed its members: the edits are as the template left them.
    ASSERT_TRUE(::IsWindow(page.GetSafeHwnd()));
    char text[16] = {};
    ::GetWindowText(::GetDlgItem(page.m_hWnd, ids::IDC_SYNC_CORRECTION), text, sizeof text);
    // Had the page gone on to show its members, the edit would read "12".
    EXPECT_STREQ(text, "");
    page.DestroyWindow();
}

}  // namespace movie_dialog_layouts_test
