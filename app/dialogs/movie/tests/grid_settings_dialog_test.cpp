// Grid properties: the choices loaded from the project and stored back, the
// drop-frame row shown disabled and leaving the SMPTE rate code alone.

#include <gtest/gtest.h>

#include <functional>

#include "app/dialogs/movie/grid_settings_dialog.h"
#include "app_dialogs_resource_ids.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/program/tests/shipped_skin_test_support.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/timecode/time_units.h"
#include "platform/afx/app.h"

namespace {

namespace ids = app_dialogs_ids;

// Checks the grid dialog's path from stored values to list rows and back: first the plain
// translation functions, then a dialog created without a modal loop, then the modal run, then the
// case of no project. The grid flag, the time display format and the change count are fields of
// the project, while the SMPTE rate code is read and set without one. The fixture therefore builds
// a fresh virtual movie for the tests and restores the rate code afterwards.
class GridSettingsTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ASSERT_TRUE(shipped_skin_test::OpenShippedSkin(VIDCRAFT_SHIPPED_SKIN_FOLDER));
        ASSERT_TRUE(InstallGuiControls());
        // The rate code does not belong to movie_, so it would carry over into later tests; it is
        // noted before a test changes it.
        savedCode_ = SmpteRateCode();
        ProjektParams v = VirtualParams("Movie");
        movie_ = CreateProjekt(&v, 0);
        ASSERT_NE(movie_, nullptr);
    }
    void TearDown() override {
        SetSmpteRateCode(savedCode_);
        // The temporary window wrappers go first, while the controls are still installed; the rest
        // is undone in the reverse order of SetUp.
        CWnd::DeleteTempMap();
        UninstallGuiControls();
        shipped_skin_test::CloseShippedSkin();
        ProjektFixture::TearDown();
    }
    int32_t savedCode_ = 0;
    ProjektInfo* movie_ = nullptr;
};

TEST_F(GridSettingsTest, ChoicesFollowTheTables) {
    struct RateCase {
        int code;
        int choice;
    };
    // No code leads to row 3, the drop-frame row. Codes without a row, here 3 and 0, give -1, so
    // no row is selected.
    for (const RateCase c : {RateCase{5, 0}, {4, 1}, {6, 2}, {2, 4}, {3, -1}, {0, -1}})
        EXPECT_EQ(GridFrameRateChoice(c.code), c.choice) << c.code;
    struct CodeCase {
        int choice;
        int code;
    };
    // The second argument is the code to keep when the row has none of its own. No row stands for
    // 99, so getting it back for rows 3, -1 and 5 proves the fallback.
    for (const CodeCase c : {CodeCase{0, 5}, {1, 4}, {2, 6}, {3, 99}, {4, 2}, {-1, 99}, {5, 99}})
        EXPECT_EQ(GridRateCode(c.choice, 99), c.code) << c.choice;
    struct UnitCase {
        int format;
        int choice;
    };
    // Several formats share a row: 3, 12 and 16 show as row 2, and 6, 17 and 0 as row 4.
    for (const UnitCase c : {UnitCase{1, 0}, {2, 1}, {3, 2}, {12, 2}, {16, 2}, {9, 3}, {7, 5}, {10, 6}, {11, 7},
                             {6, 4}, {17, 4}, {0, 4}})
        EXPECT_EQ(GridUnitsChoice(c.format), c.choice) << c.format;
    // From row to format and back must end at the same row; row 2 is left out, so nothing is
    // claimed about its way back.
    for (int choice = 0; choice < 8; ++choice) {
        if (choice != 2) {
            EXPECT_EQ(GridUnitsChoice(GridTimeDisplayFormat(choice)), choice) << choice;
        }
    }
}

TEST_F(GridSettingsTest, LoadAndApplyThroughTheDialog) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    movie_->pi_RasterOn = 0;
    movie_->pi_TimeDisplayFormat = 7;
    SetSmpteRateCode(4);
    CGridSettings dialog(&owner);
    LoadGridSettings(dialog, movie_);
    // Code 4 is row 1 and format 7 is row 5, as in the tables above.
    EXPECT_EQ(dialog.m_frameRateChoice, 1);
    EXPECT_EQ(dialog.m_unitsChoice, 5);
    ASSERT_TRUE(dialog.Create(CGridSettings::kTemplate, &owner));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, ids::IDC_GRID_RATE_2997_DROP)));
    EXPECT_EQ(::SendMessage(::GetDlgItem(dialog.m_hWnd, ids::IDC_GRID_CD_MSF), BM_GETCHECK, 0, 0), BST_CHECKED);

    // The user shows the grid, picks milliseconds and 30 frames/s.
    ::SendMessage(::GetDlgItem(dialog.m_hWnd, ids::IDC_GRID_SHOW), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessage(::GetDlgItem(dialog.m_hWnd, ids::IDC_GRID_CD_MSF), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessage(::GetDlgItem(dialog.m_hWnd, ids::IDC_GRID_MILLISECONDS), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessage(::GetDlgItem(dialog.m_hWnd, ids::IDC_GRID_RATE_25), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessage(::GetDlgItem(dialog.m_hWnd, ids::IDC_GRID_RATE_30), BM_SETCHECK, BST_CHECKED, 0);
    // BM_SETCHECK sets one button and leaves its neighbours alone, which is why the old rows were
    // cleared by hand. This call then brings the button states into the members that
    // ApplyGridSettings reads.
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    const int32_t changes = movie_->pi_ChangeCount;
    ApplyGridSettings(dialog, movie_);
    EXPECT_EQ(movie_->pi_RasterOn, 1);
    EXPECT_EQ(movie_->pi_TimeDisplayFormat, 2);
    // The 30 frames/s button is row 4, which stores code 2.
    EXPECT_EQ(SmpteRateCode(), 2);
    EXPECT_GT(movie_->pi_ChangeCount, changes);

    // The drop-frame row changes no code; unchanged settings mark nothing.
    dialog.m_frameRateChoice = 3;
    // Counted anew after the first apply: grid flag and format now equal the members, and row 3
    // keeps code 2, so the count must stand still.
    const int32_t again = movie_->pi_ChangeCount;
    ApplyGridSettings(dialog, movie_);
    EXPECT_EQ(SmpteRateCode(), 2);
    EXPECT_EQ(movie_->pi_ChangeCount, again);
    dialog.DestroyWindow();
    owner.DestroyWindow();
}

// The dialog's own modal loop with what the user clicks: OK stores the grid
// flag, the units and the rate; Cancel and the disabled drop-frame row
// change nothing.
TEST_F(GridSettingsTest, ModalRunsStoreOnlyWhatOkConfirms) {
    using modal_script::Click;
    using modal_script::Press;
    // One modal run: what the user does, the dialog's result, and the flag, format and code
    // expected afterwards. The last field tells whether the project's change count moves.
    struct Case {
        const char* what;
        std::function<void(HWND)> user;
        INT_PTR result;
        int32_t grid;
        int32_t format;
        int32_t code;
        bool changed;
    };
    // Each run starts from grid 0, format 7 and code 4, so the expected 0, 7, 4 of the last two
    // cases means nothing was written.
    const Case cases[] = {
        {"ok",
         [](HWND d) {
             Click(d, ids::IDC_GRID_SHOW);
             Click(d, ids::IDC_GRID_MILLISECONDS);
             Click(d, ids::IDC_GRID_RATE_30);
             Press(d, IDOK);
         },
         IDOK, 1, 2, 2, true},
        {"cancel",
         [](HWND d) {
             Click(d, ids::IDC_GRID_SHOW);
             Click(d, ids::IDC_GRID_SAMPLES);
             Click(d, ids::IDC_GRID_RATE_24);
             Press(d, IDCANCEL);
         },
         IDCANCEL, 0, 7, 4, false},
        {"drop frame",
         [](HWND d) {
             Click(d, ids::IDC_GRID_RATE_2997_DROP);
             Press(d, IDOK);
         },
         IDOK, 0, 7, 4, false},
    };
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    for (const Case& c : cases) {
        // Reset for each case, because the "ok" run leaves 1, 2 and 2 behind.
        movie_->pi_RasterOn = 0;
        movie_->pi_TimeDisplayFormat = 7;
        SetSmpteRateCode(4);
        const int32_t changes = movie_->pi_ChangeCount;
        // Starts as true so that a script that never ran fails the check below.
        bool dropEnabled = true;
        // Set up before the dialog opens, since RunGridProperties returns only once the dialog has
        // closed.
        modal_script::Script script({[&](HWND d) {
            dropEnabled = ::IsWindowEnabled(::GetDlgItem(d, ids::IDC_GRID_RATE_2997_DROP)) != FALSE;
            c.user(d);
        }});
        EXPECT_EQ(RunGridProperties(&owner, movie_), c.result) << c.what;
        EXPECT_FALSE(dropEnabled) << c.what;
        EXPECT_EQ(movie_->pi_RasterOn, c.grid) << c.what;
        EXPECT_EQ(movie_->pi_TimeDisplayFormat, c.format) << c.what;
        EXPECT_EQ(SmpteRateCode(), c.code) << c.what;
        EXPECT_EQ(movie_->pi_ChangeCount != changes, c.changed) << c.what;
    }
    owner.DestroyWindow();
}

TEST_F(GridSettingsTest, WithoutAProjectDefaultsAndWritesNothing) {
    CGridSettings dialog(nullptr);
    LoadGridSettings(dialog, nullptr);
    EXPECT_EQ(dialog.m_showGrid, 1);
    EXPECT_EQ(dialog.m_frameRateChoice, 1);
    EXPECT_EQ(dialog.m_unitsChoice, 4);
    // The loaded row 1 stands for code 4. Setting 5 first makes a write without a project visible.
    SetSmpteRateCode(5);
    ApplyGridSettings(dialog, nullptr);
    EXPECT_EQ(SmpteRateCode(), 5);
}

}  // namespace
