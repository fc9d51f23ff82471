// The movie settings page as a real child window of a stand-in settings
// dialog: the sample rate clamped on focus loss and refused out of range on
// saving, no current project showing 44100 and writing nothing, and the
// format list built from the presets table.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/movie/movie_settings_page.h"
#include "app/dialogs/movie/movie_settings_services.h"
#include "app/dialogs/movie/video_format_presets.h"
#include "app/dialogs/movie/tests/settings_page_fixture.h"
#include "app/widgets/file_dialogs/folder_chooser.h"
#include "app_dialogs_resource_ids.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "model/arrangement/project_info.h"
#include "model/records/ntsc_country.h"
#include "platform/afx/app.h"
#include "platform/desktop/controls.h"

namespace {

namespace ids = app_dialogs_ids;

using movie_page_test::g_boxes;

class MovieSettingsPageTest : public movie_page_test::SettingsPageFixture {
protected:
    // The project starts at 32000 Hz, a rate inside the allowed 6000 to 48000 and away from both
    // ends, so a clamped or stored value is easy to tell from the untouched one.
    void SetUp() override { SetUpPage(32000); }
    // A page for the current project (or none), created as the owner's child.
    void Open(CArrangementProperties& page) { ASSERT_TRUE(page.Create(CArrangementProperties::kPageTemplate, &owner_)); }
    static bool Checked(CArrangementProperties& page, int id) {
        return ::SendMessage(page.GetDlgItem(id)->m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    // The rate buttons and the bar follow the edit at the page's control update.
    static void SetRate(CArrangementProperties& page, const char* text) {
        page.SetDlgItemText(ids::IDC_MOVIE_SAMPLE_RATE, text);
        // Does by hand what the modal loop's idle work and the page's timer do in the program,
        // first the request and then the update, so the test need not wait for a tick.
        page.RequestControlUpdate();
        page.RunControlUpdate();
    }
};

TEST_F(MovieSettingsPageTest, SampleRateIsRefusedOutOfRangeOnSaving) {
    struct Case {
        const char* text;
        bool saved;
        // The project's rate after the attempt. The cases share one page and one project, so a
        // refused text leaves what the case before stored: "48001" still finds 48000.
        int stored;
        const char* message;
    };
    const Case cases[] = {
        {"5999", false, 32000, "Please enter an integer between 6000 and 48000."},
        {"6000", true, 6000, nullptr},
        {"48000", true, 48000, nullptr},
        {"48001", false, 48000, "Please enter an integer between 6000 and 48000."},
        {"text", false, 48000, "Please enter an integer."},
    };
    host_.current = movie_;
    CArrangementProperties page(&owner_, "Movie", "/movies");
    Open(page);
    EXPECT_EQ(Text(page, ids::IDC_MOVIE_SAMPLE_RATE), "32000");
    EXPECT_EQ(Text(page, ids::IDC_MOVIE_NAME), "Movie");
    for (const Case& c : cases) {
        g_boxes.clear();
        // Taken anew for each case, because the accepted cases before have moved the count on.
        const int32_t changesBefore = movie_->pi_ChangeCount;
        page.SetDlgItemText(ids::IDC_MOVIE_SAMPLE_RATE, c.text);
        // UpdateData(TRUE) is the save: it checks the text, and on a refusal returns FALSE with a
        // message and leaves the project alone.
        EXPECT_EQ(page.UpdateData(TRUE), c.saved) << c.text;
        EXPECT_EQ(movie_->pi_Periods, c.stored) << c.text;
        // The count must move exactly when a rate is saved. This works because each accepted rate
        // differs from the stored one: 32000 becomes 6000, then 48000.
        EXPECT_EQ(movie_->pi_ChangeCount != changesBefore, c.saved) << c.text;
        if (c.message != nullptr) EXPECT_EQ(g_boxes, std::vector<std::string>{c.message}) << c.text;
        else EXPECT_TRUE(g_boxes.empty()) << c.text;
    }
    // The same rate saved again is no change.
    const int32_t changesBefore = movie_->pi_ChangeCount;
    // 48000 is what the project already holds after the table, so the save succeeds and the change
    // count stays where it was.
    page.SetDlgItemText(ids::IDC_MOVIE_SAMPLE_RATE, "48000");
    EXPECT_TRUE(page.UpdateData(TRUE));
    EXPECT_EQ(movie_->pi_ChangeCount, changesBefore);
}

TEST_F(MovieSettingsPageTest, LeavingTheRateEditClampsIt) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Both limits are tried with their neighbours: 5999 rises to 6000 and 48001 falls to 48000,
    // while the limits themselves stay. "text" is no number to clamp and is left as typed; only
    // saving complains about it.
    const Case cases[] = {{"5000", "6000"}, {"5999", "6000"}, {"6000", "6000"},
                          {"48000", "48000"}, {"48001", "48000"}, {"text", "text"}};
    host_.current = movie_;
    CArrangementProperties page(&owner_, "Movie", "/movies");
    Open(page);
    for (const Case& c : cases) {
        // The rate edit must hold the focus first, since the clamping hangs on its loss of focus.
        // Moving to the name edit below then triggers it.
        page.GetDlgItem(ids::IDC_MOVIE_SAMPLE_RATE)->SetFocus();
        page.SetDlgItemText(ids::IDC_MOVIE_SAMPLE_RATE, c.typed);
        page.GetDlgItem(ids::IDC_MOVIE_NAME)->SetFocus();
        EXPECT_EQ(Text(page, ids::IDC_MOVIE_SAMPLE_RATE), c.shown) << c.typed;
    }
    // A rate button writes its rate; the matching button is the checked one.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(ids::IDC_MOVIE_RATE_22050, BN_CLICKED),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(ids::IDC_MOVIE_RATE_22050)->m_hWnd));
    // The click writes the text at once, but the checked state of the rate buttons follows only
    // with the control update requested next.
    EXPECT_EQ(Text(page, ids::IDC_MOVIE_SAMPLE_RATE), "22050");
    page.RequestControlUpdate();
    page.RunControlUpdate();
    EXPECT_TRUE(Checked(page, ids::IDC_MOVIE_RATE_22050));
    SetRate(page, "48000");
    EXPECT_TRUE(Checked(page, ids::IDC_MOVIE_RATE_48000));
    EXPECT_FALSE(Checked(page, ids::IDC_MOVIE_RATE_22050));
    EXPECT_EQ(movie_->pi_Periods, 32000) << "nothing is stored before the owner saves";
}

// The rate bar: top is 48000 Hz, each scroll step moves the rate from the
// bar's position and writes it into the edit; the edit moves the bar.
TEST_F(MovieSettingsPageTest, TheRateBarStepsTheRateBetweenItsEnds) {
    struct Case {
        const char* from;
        int code;
        // The bar position sent with the message, used by the two thumb codes; the other codes
        // carry 0. It travels in the 16-bit high word of the parameter, where 21000 fits.
        int thumb;
        const char* rate;
    };
    // A line is 100 Hz and a page 1000 Hz, and scrolling up raises the rate. Results are held at
    // the ends: 47950 plus a page would be 48950 and gives 48000, and 6050 less a page would be
    // 5050 and gives 6000. SB_ENDSCROLL changes nothing.
    const Case cases[] = {
        {"32000", SB_LINEUP, 0, "32100"},        {"32000", SB_LINEDOWN, 0, "31900"},
        {"32000", SB_PAGEUP, 0, "33000"},        {"32000", SB_PAGEDOWN, 0, "31000"},
        {"32000", SB_TOP, 0, "48000"},           {"32000", SB_BOTTOM, 0, "31900"},
        {"32000", SB_THUMBTRACK, 21000, "6000"}, {"32000", SB_THUMBPOSITION, 1000, "46000"},
        {"32000", SB_ENDSCROLL, 0, "32000"},     {"47950", SB_PAGEUP, 0, "48000"},
        {"6050", SB_PAGEDOWN, 0, "6000"},        {"6000", SB_LINEDOWN, 0, "6000"},
    };
    host_.current = movie_;
    CArrangementProperties page(&owner_, "Movie", "/movies");
    Open(page);
    HWND bar = page.GetDlgItem(ids::IDC_MOVIE_RATE_SLIDER)->m_hWnd;
    int low = -1, high = -1;
    ::GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    // The 42000 Hz between 6000 and 48000 are spread over positions of 2 Hz each, which makes
    // 21000.
    EXPECT_EQ(high, 21000);
    // Position 0 is the highest rate, so 32000 Hz lies (48000 - 32000) / 2 = 8000 positions below
    // the top.
    EXPECT_EQ(::GetScrollPos(bar, SB_CTL), 8000) << "the project's 32000 Hz";
    for (const Case& c : cases) {
        // Sets the starting rate for every case, so no case depends on where the last one left the
        // bar.
        SetRate(page, c.from);
        page.SendMessage(WM_VSCROLL, MAKEWPARAM(c.code, c.thumb), reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(Text(page, ids::IDC_MOVIE_SAMPLE_RATE), c.rate) << c.from << " " << c.code;
        // The same scale counted from the lower end. For "32100" it is 21000 - 26100 / 2 = 7950,
        // which is 50 positions above the 8000 of 32000 Hz.
        EXPECT_EQ(::GetScrollPos(bar, SB_CTL), 21000 - (std::stoi(c.rate) - 6000) / 2) << c.from << " " << c.code;
    }
    // A rate out of range in the edit puts the bar at its end.
    SetRate(page, "5000");
    // The edit never had its focus taken away here, so it still reads 5000. The scale would give
    // 21500 for that, and the bar stops at 21000.
    EXPECT_EQ(::GetScrollPos(bar, SB_CTL), 21000);
    EXPECT_EQ(movie_->pi_Periods, 32000) << "nothing is stored before the owner saves";
}

TEST_F(MovieSettingsPageTest, WithoutAProjectShows44100AndWritesNothing) {
    CArrangementProperties page(&owner_, "", "");
    Open(page);
    // The page takes its project when it opens. With none it keeps a null pointer, and the save
    // below must succeed without one.
    EXPECT_EQ(page.m_project, nullptr);
    EXPECT_EQ(Text(page, ids::IDC_MOVIE_SAMPLE_RATE), "44100");
    // Checked straight after opening, with no control update requested: the page brings the rate
    // buttons in line with the edit by itself at the start.
    EXPECT_TRUE(Checked(page, ids::IDC_MOVIE_RATE_44100));
    host_.current = movie_;  // a project that turns up later is not the page's
    page.SetDlgItemText(ids::IDC_MOVIE_SAMPLE_RATE, "22050");
    EXPECT_TRUE(page.UpdateData(TRUE));
    EXPECT_EQ(movie_->pi_Periods, 32000);
}

TEST_F(MovieSettingsPageTest, TheFormatListOffersTheNamedPresets) {
    CArrangementProperties page(&owner_, "", "");
    // The four texts must be in place before the page opens, because the row to select is looked
    // up from them at that point.
    page.m_widthText = "720";
    page.m_heightText = "576";
    page.m_aspectText = "4:3";
    // Slightly off a round rate on purpose: the comparison allows a small difference, so 25.00005
    // still finds its row, whereas 25.001 in the next test finds none.
    page.m_frameRateText = "25.00005";
    Open(page);
    HWND combo = page.GetDlgItem(ids::IDC_MOVIE_VIDEO_FORMAT)->m_hWnd;
    EXPECT_EQ(::SendMessage(combo, CB_GETCOUNT, 0, 0), 10) << "rows without a label are left out";
    // A null result means that no row is selected, so this has to stop the test before the row is
    // read.
    ASSERT_NE(page.SelectedFormat(), nullptr);
    EXPECT_EQ(page.SelectedFormat()->stringId, 3869);
    EXPECT_EQ(Text(page, ids::IDC_MOVIE_FRAME_RATE), "25.00005") << "a matching row leaves the texts";

    // Choosing a row fills the four texts.
    ::SendMessage(combo, CB_SETCURSEL, 9, 0);
    // Setting the selection by message does not make a combo box notify its parent, so the test
    // sends CBN_SELCHANGE itself. Index 9 is the last of the 10 rows.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(ids::IDC_MOVIE_VIDEO_FORMAT, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(Text(page, ids::IDC_MOVIE_WIDTH), "1920");
    EXPECT_EQ(Text(page, ids::IDC_MOVIE_HEIGHT), "1080");
    EXPECT_EQ(Text(page, ids::IDC_MOVIE_ASPECT), "16:9");
    EXPECT_EQ(Text(page, ids::IDC_MOVIE_FRAME_RATE), "29.97");
    // The chosen row has so far reached only the edits; the save copies their texts into the
    // members that the caller reads.
    EXPECT_TRUE(page.UpdateData(TRUE));
    EXPECT_EQ(page.m_widthText, "1920");
}

TEST_F(MovieSettingsPageTest, InitialFormatFollowsTheTextsOrTheCountry) {
    {
        // Texts that match no row are kept as they are, and the country's format does not replace
        // them.
        CArrangementProperties page(&owner_, "", "");
        page.m_widthText = "720";
        page.m_heightText = "576";
        page.m_aspectText = "4:3";
        page.m_frameRateText = "25.001";
        Open(page);
        EXPECT_EQ(page.SelectedFormat(), nullptr) << "no row matches: nothing selected";
        EXPECT_EQ(Text(page, ids::IDC_MOVIE_FRAME_RATE), "25.001");
        page.DestroyWindow();
    }
    // Set before the page opens, as the empty texts below make it choose its format by country at
    // that moment.
    SetLocaleTerritoryOverride("US");
    CArrangementProperties page(&owner_, "", "");
    Open(page);
    ASSERT_NE(page.SelectedFormat(), nullptr);
    EXPECT_EQ(page.SelectedFormat()->stringId, 3867);
    // The members are already filled when the page has opened, without UpdateData, and the edits
    // show the same values.
    EXPECT_EQ(page.m_widthText, "720");
    EXPECT_EQ(page.m_heightText, "480");
    EXPECT_EQ(page.m_aspectText, "4:3");
    EXPECT_EQ(page.m_frameRateText, "29.97");
    EXPECT_EQ(Text(page, ids::IDC_MOVIE_HEIGHT), "480");
}

// The modal "Movie settings" of the size and position effect: only the
// format list and the four texts, read by the caller after OK; the project
// is not touched, whichever button closes it.
TEST_F(MovieSettingsPageTest, TheVideoFormatDialogRunsModallyWithoutThePageControls) {
    using modal_script::Press;
    host_.current = movie_;
    // Posts both messages, so they wait in the queue and the dialog's own loop handles them in
    // this order: first the new selection, then the notice that reads it.
    const auto chooseLastRow = [](HWND d) {
        HWND combo = ::GetDlgItem(d, ids::IDC_MOVIE_VIDEO_FORMAT);
        ::PostMessage(combo, CB_SETCURSEL, 9, 0);
        ::PostMessage(d, WM_COMMAND, MAKEWPARAM(ids::IDC_MOVIE_VIDEO_FORMAT, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo));
    };
    // Both buttons run the same script on a fresh dialog, so the project is shown to stay
    // untouched after OK as well as after Cancel.
    for (const INT_PTR button : {IDOK, IDCANCEL}) {
        const int32_t changes = movie_->pi_ChangeCount;
        CArrangementProperties dialog(&owner_, "Movie", "/movies", CArrangementProperties::kVideoFormatTemplate);
        dialog.m_widthText = "720";
        dialog.m_heightText = "576";
        dialog.m_aspectText = "16:9";
        dialog.m_frameRateText = "25";
        // Results are gathered in locals from within the script, because the controls are gone
        // once DoModal has returned.
        bool onlyTheFormat = false;
        std::string widthAtOpening;
        modal_script::Script script({[&](HWND d) {
            // GetDlgItem gives null for a control the dialog lacks, so three nulls show that the
            // rate, tracks and name controls are absent.
            onlyTheFormat = ::GetDlgItem(d, ids::IDC_MOVIE_SAMPLE_RATE) == nullptr &&
                            ::GetDlgItem(d, ids::IDC_MOVIE_TRACKS_4) == nullptr &&
                            ::GetDlgItem(d, ids::IDC_MOVIE_NAME) == nullptr;
            char text[16] = {};
            ::GetWindowText(::GetDlgItem(d, ids::IDC_MOVIE_WIDTH), text, sizeof text);
            widthAtOpening = text;
            chooseLastRow(d);
            Press(d, static_cast<int>(button));
        }});
        ASSERT_EQ(dialog.DoModal(), button);
        EXPECT_TRUE(onlyTheFormat);
        EXPECT_EQ(widthAtOpening, "720");
        // The new texts are expected only after OK, when the dialog has taken them over from its
        // edits.
        if (button == IDOK) {
            EXPECT_EQ(dialog.m_widthText, "1920");
            EXPECT_EQ(dialog.m_heightText, "1080");
            EXPECT_EQ(dialog.m_aspectText, "16:9");
            EXPECT_EQ(dialog.m_frameRateText, "29.97");
        }
        // There is no name edit in this dialog, so closing it must not overwrite the name given to
        // the constructor.
        EXPECT_EQ(dialog.m_name, "Movie");
        EXPECT_EQ(movie_->pi_Periods, 32000);
        EXPECT_EQ(movie_->pi_ChangeCount, changes);
    }
}

TEST(VideoFormatPresets, StandardFormatsByEveryCriterion) {
    struct Case {
        int width, height;
        double aspect, rate;
        int flags;
        bool standard;
    };
    // A zero leaves its criterion out, so all zeros match, while a width of 333 alone matches no
    // row. 29.97 is about 0.00003 from 30000/1001 and passes; 29.9 is about 0.07 away and fails.
    // The flag narrows the search: 1280x720 has a high definition row, 720x576 has none.
    const Case cases[] = {
        {1024, 576, 4.0 / 3.0, 0, 0, true},   // an unnamed row counts
        {1024, 576, 16.0 / 9.0, 0, 0, false},
        {720, 480, 0, 29.97, 0, true},        // within 0.01 of 30000/1001
        {720, 480, 0, 29.9, 0, false},
        {1280, 720, 0, 0, kVideoFormatHighDefinition, true},
        {720, 576, 0, 0, kVideoFormatHighDefinition, false},
        {0, 0, 0, 0, 0, true},
        {333, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsStandardVideoFormat(c.width, c.height, c.aspect, c.rate, c.flags), c.standard)
            << c.width << "x" << c.height << " " << c.aspect << " " << c.rate << " " << c.flags;
    int w = 0, h = 0;
    // Fills both values through the pointers; the largest size is the 1920x1080 that the last row
    // of the format list also offers.
    EXPECT_TRUE(GetMaxVideoFormatSize(&w, &h));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
}

}  // namespace

namespace movie_settings_boxes {

namespace ids = app_dialogs_ids;

using movie_page_test::g_boxes;

class MovieSettingsBoxes : public movie_page_test::SettingsPageFixture {
protected:
    void SetUp() override { SetUpPage(32000); }
    // Asks the control itself by message and takes a plain CWnd, so the state read is the one
    // shown and not a member of the page.
    static bool Checked(CWnd& page, int id) {
        return ::SendMessage(::GetDlgItem(page.m_hWnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    // The user's click on a box: the skinned box toggles itself and tells the page.
    static void Click(CWnd& page, int id) { ::SendMessage(::GetDlgItem(page.m_hWnd, id), BM_CLICK, 0, 0); }
};

// The loop box shows the project's loop play and the owner's OK writes it
// back; the other boxes go to the members the owner reads. Until the owner
// saves, nothing of the project changes.
TEST_F(MovieSettingsBoxes, TheBoxesGoToTheProjectOnlyWhenTheOwnerSaves) {
    host_.current = movie_;
    // The flag is stored the other way round from the box: a cleared PI_DISPLAY_NO_LOOP means loop
    // play, so the box must open checked.
    movie_->pi_DisplayFlags &= ~PI_DISPLAY_NO_LOOP;
    CArrangementProperties page(&owner_, "Movie", "/movies");
    page.m_autosave = 1;
    ASSERT_TRUE(page.Create(CArrangementProperties::kPageTemplate, &owner_));
    EXPECT_TRUE(Checked(page, ids::IDC_MOVIE_LOOP));
    EXPECT_TRUE(Checked(page, ids::IDC_MOVIE_AUTOSAVE));
    EXPECT_FALSE(Checked(page, ids::IDC_MOVIE_PRESETS));
    const int32_t changes = movie_->pi_ChangeCount;
    // One click each reverses the boxes: loop and autosave go off, presets and image adjustment go
    // on, and the 99 tracks button becomes the chosen one.
    for (int id : {ids::IDC_MOVIE_LOOP, ids::IDC_MOVIE_AUTOSAVE, ids::IDC_MOVIE_PRESETS, ids::IDC_MOVIE_ADJUST_IMAGES,
                   ids::IDC_MOVIE_TRACKS_99})
        Click(page, id);
    EXPECT_FALSE(Checked(page, ids::IDC_MOVIE_LOOP));
    EXPECT_EQ(movie_->pi_DisplayFlags & PI_DISPLAY_NO_LOOP, 0u) << "the owner has not saved";
    EXPECT_EQ(movie_->pi_ChangeCount, changes);

    // The save is the single point where the loop box reaches the project and the other boxes
    // reach the page's members.
    ASSERT_TRUE(page.UpdateData(TRUE));
    EXPECT_NE(movie_->pi_DisplayFlags & PI_DISPLAY_NO_LOOP, 0u);
    EXPECT_GT(movie_->pi_ChangeCount, changes);
    EXPECT_EQ(page.m_autosave, 0);
    EXPECT_EQ(page.m_presetsForNewMovies, 1);
    EXPECT_EQ(page.m_adjustNewImages, 1);
    // The member holds the number of the choice, not of the tracks: picking the 99 tracks button
    // gives 7.
    EXPECT_EQ(page.m_trackChoice, 7);
    // Saved again unchanged: no further change mark.
    const int32_t saved = movie_->pi_ChangeCount;
    ASSERT_TRUE(page.UpdateData(TRUE));
    EXPECT_EQ(movie_->pi_ChangeCount, saved);
    page.DestroyWindow();

    // Without a project the loop box shows unchecked and nothing is written.
    host_.current = nullptr;
    CArrangementProperties none(&owner_, "", "");
    ASSERT_TRUE(none.Create(CArrangementProperties::kPageTemplate, &owner_));
    EXPECT_FALSE(Checked(none, ids::IDC_MOVIE_LOOP));
    // The click would be a change if a project were there. The flag set by the earlier save and
    // the change count must both stay as they were.
    Click(none, ids::IDC_MOVIE_LOOP);
    ASSERT_TRUE(none.UpdateData(TRUE));
    EXPECT_NE(movie_->pi_DisplayFlags & PI_DISPLAY_NO_LOOP, 0u);
    EXPECT_EQ(movie_->pi_ChangeCount, saved);
    none.DestroyWindow();
}

// The folder command runs the program's folder chooser at the folder shown
// and shows the chosen one; a cancelled chooser leaves the folder.
TEST_F(MovieSettingsBoxes, TheFolderCommandTakesTheChosenFolder) {
    const std::string chosenFolder = TempPath("movies");
    // The folder must exist on disk for the chooser to be able to accept it.
    std::filesystem::create_directories(chosenFolder);
    SetFileDialogsShowWindows([] { return true; });
    std::vector<std::string> startedIn;
    bool choose = true;
    // The hook runs once the chooser is on screen and plays the user. It holds references to
    // locals of this test, which is why it is cleared at the end.
    CQzFileDialog::OnShown() = [&](CQzFileDialog& shown) {
        // The cast is unchecked and relies on the folder chooser being the only file dialog this
        // test opens.
        auto& d = static_cast<CDirDialog&>(shown);
        startedIn.push_back(d.CurrentFolder());
        d.SetDlgItemText(CDirDialog::IDC_PATHEDIT, (chosenFolder + "/").c_str());
        // With choose false the typed folder is not even tried. A folder the chooser refuses also
        // ends in Cancel, so the modal loop cannot be left waiting.
        if (!choose || !d.ChooseTypedFolder()) d.EndDialog(IDCANCEL);
    };
    CArrangementProperties page(&owner_, "Movie", TempFolder().c_str());
    ASSERT_TRUE(page.Create(CArrangementProperties::kPageTemplate, &owner_));
    // The chooser is modal, so SendMessage comes back only after the hook has closed it, and the
    // result can be read on the next line.
    page.SendMessage(WM_COMMAND, ids::IDC_MOVIE_BROWSE, 0);
    EXPECT_EQ(page.m_folder, (chosenFolder + "/").c_str());
    EXPECT_EQ(Text(page, ids::IDC_MOVIE_FOLDER), chosenFolder + "/");
    choose = false;
    page.SendMessage(WM_COMMAND, ids::IDC_MOVIE_BROWSE, 0);
    EXPECT_EQ(Text(page, ids::IDC_MOVIE_FOLDER), chosenFolder + "/");
    ASSERT_EQ(startedIn.size(), 2u);
    // The page shows the folder with a closing slash, while the chooser reports its current folder
    // without one.
    EXPECT_EQ(startedIn[1], chosenFolder) << "the chooser starts at the folder shown";
    // Both settings outlive the test, and the hook's captured locals do not; a later chooser would
    // otherwise call into variables that are gone.
    CQzFileDialog::OnShown() = nullptr;
    SetFileDialogsShowWindows(nullptr);
    page.DestroyWindow();
}

// The settings dialog that embeds the page: its modal loop's idle work asks
// for the page's control update, which the page's 100 ms timer carries out.
class SettingsHost : public CDialog {
public:
    // The video format template only lends the host a ready dialog window; what matters is its
    // modal loop.
    explicit SettingsHost(CWnd* parent) : CDialog(CArrangementProperties::kVideoFormatTemplate, parent) {}
    // Not owned. It is null until the page has been created and again before the page is
    // destroyed, so idle messages reach only a live page.
    CArrangementProperties* page = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // WM_KICKIDLE is what the modal loop sends when its queue is empty. The message still goes
        // on to the base class afterwards.
        if (message == WM_KICKIDLE && page != nullptr) page->RequestControlUpdate();
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

TEST_F(MovieSettingsBoxes, TheTimerBringsTheRateControlsUpToDateInTheModalLoop) {
    host_.current = movie_;
    SettingsHost host(&owner_);
    CArrangementProperties page(&owner_, "Movie", "/movies");
    bool uncheckedBeforeTheTick = false;
    bool checkedByTheTick = false;
    int bar = -1;
    constexpr UINT_PTR kWatch = 77;
    modal_script::Script script({[&](HWND d) {
        // The page can be created only here, as its parent window exists only while the host's
        // modal loop runs.
        ASSERT_TRUE(page.Create(CArrangementProperties::kPageTemplate, CWnd::FromHandle(d)));
        host.page = &page;
        page.SetDlgItemText(ids::IDC_MOVIE_SAMPLE_RATE, "48000");
        // The new text alone must not move the button yet; otherwise the check after the tick
        // would prove nothing about the timer.
        uncheckedBeforeTheTick = !Checked(page, ids::IDC_MOVIE_RATE_48000);
        // The test watches from the same loop; it gives up after three seconds.
        static int ticks;
        // Static because the timer callback is a plain function pointer: its lambda can capture
        // nothing and reaches the watcher only this way.
        static std::function<void()> watch;
        ticks = 0;
        // The handle is copied, since it is a parameter of the script and gone when the timer
        // fires. The references lead to the test's own locals, which last until DoModal has
        // returned.
        watch = [&, d] {
            // 150 ticks of 20 ms make the three seconds. Without this limit a button that is never
            // checked would keep the modal loop running for good.
            if (Checked(page, ids::IDC_MOVIE_RATE_48000) || ++ticks > 150) {
                // Read once more because the branch is also entered on giving up, and then this
                // stays false.
                checkedByTheTick = Checked(page, ids::IDC_MOVIE_RATE_48000);
                // Read while the bar still has its window. After that the host lets go of the page
                // before the page is destroyed, and the dialog ends last.
                bar = page.m_rateBar.GetScrollPos();
                ::KillTimer(d, kWatch);
                host.page = nullptr;
                page.DestroyWindow();
                ::EndDialog(d, IDOK);
            }
        };
        ::SetTimer(d, kWatch, 20, [](HWND, UINT, UINT_PTR, DWORD) { watch(); });
    }});
    EXPECT_EQ(host.DoModal(), IDOK);
    EXPECT_TRUE(uncheckedBeforeTheTick);
    EXPECT_TRUE(checkedByTheTick);
    EXPECT_EQ(bar, 0) << "48000 Hz is the bar's top";
}

// A resized page keeps its children in its middle.
TEST_F(MovieSettingsBoxes, ResizingThePageKeepsItsChildrenInTheMiddle) {
    CArrangementProperties page(&owner_, "", "");
    ASSERT_TRUE(page.Create(CArrangementProperties::kPageTemplate, &owner_));
    RECT client{};
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height used for
    // resizing below.
    page.GetClientRect(&client);
    const auto at = [&page](int id) {
        RECT r{};
        ::GetWindowRect(::GetDlgItem(page.m_hWnd, id), &r);
        ::MapWindowPoints(nullptr, page.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
    };
    const std::vector<LONG> name = at(ids::IDC_MOVIE_NAME);
    const std::vector<LONG> label = at(ids::IDC_MOVIE_TRACKS_4);
    // SWP_NOMOVE makes the two zeros count for nothing, so only the size changes: 40 wider and 20
    // higher.
    page.SetWindowPos(nullptr, 0, 0, client.right + 40, client.bottom + 20, SWP_NOMOVE | SWP_NOZORDER);
    // Half of the growth goes to each side, so a child moves 20 right and 10 down while its own
    // size stays the same.
    EXPECT_EQ(at(ids::IDC_MOVIE_NAME), (std::vector<LONG>{name[0] + 20, name[1] + 10, name[2] + 20, name[3] + 10}));
    EXPECT_EQ(at(ids::IDC_MOVIE_TRACKS_4),
              (std::vector<LONG>{label[0] + 20, label[1] + 10, label[2] + 20, label[3] + 10}));
    page.SetWindowPos(nullptr, 0, 0, client.right, client.bottom, SWP_NOMOVE | SWP_NOZORDER);
    // Back at the old size the child stands exactly where it began, so the shifts of repeated
    // resizing do not add up.
    EXPECT_EQ(at(ids::IDC_MOVIE_NAME), name);
    page.DestroyWindow();
}

// What the program settings commands ask for, and what the page says while
// the settings dialogs are not there.
class RecordingSettings : public IMovieSettingsServices {
public:
    bool OpenProgramSettingsDialog(ProjektInfo* pi, uint32_t selector) override {
        opened.push_back({pi, selector});
        return true;
    }
    bool SendFrameCommand(ProjektInfo* pi, unsigned command) override {
        sent.push_back({pi, command});
        return true;
    }
    std::vector<std::pair<ProjektInfo*, uint32_t>> opened;
    std::vector<std::pair<ProjektInfo*, unsigned>> sent;
};

TEST_F(MovieSettingsBoxes, ProgramSettingsCommandsOpenTheirPagesOrSayTheyAreNotAvailable) {
    struct Case {
        int command;
        bool withProject;
        std::vector<std::pair<ProjektInfo*, uint32_t>> opened;
        size_t sent;
        // How many messages the same command brings when no services are set; 0 where the command
        // does nothing without a project.
        size_t messagesWithoutHost;
    };
    // The selector for a page chosen by its id is the base value plus that id, unlike the first
    // page and the display page, which have selectors of their own.
    const uint32_t moviePage = kProgramSettingsPageById + kProgramSettingsMoviePageId;
    // The program settings command works with and without a project and passes on what there is.
    // The movie page command needs a project but passes null in its place, and the frame command
    // needs one and passes it.
    const Case cases[] = {
        {ids::IDC_MOVIE_PROGRAM_SETTINGS, true, {{movie_, kProgramSettingsFirstPage}}, 0, 1},
        {ids::IDC_MOVIE_PROGRAM_SETTINGS, false, {{nullptr, kProgramSettingsFirstPage}}, 0, 1},
        {ids::IDC_MOVIE_DISPLAY_SETTINGS, true, {{movie_, kProgramSettingsDisplayPage}}, 0, 1},
        {ids::IDC_MOVIE_SETTINGS_PAGE, true, {{nullptr, moviePage}}, 0, 1},
        {ids::IDC_MOVIE_SETTINGS_PAGE, false, {}, 0, 0},
        {ids::IDC_MOVIE_FRAME_COMMAND, true, {}, 1, 1},
        {ids::IDC_MOVIE_FRAME_COMMAND, false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + (c.withProject ? " with a project" : " without"));
        host_.current = c.withProject ? movie_ : nullptr;
        CArrangementProperties page(&owner_, "", "");
        ASSERT_TRUE(page.Create(CArrangementProperties::kPageTemplate, &owner_));
        RecordingSettings settings;
        // Each command is sent twice to the same page, first with the recorder in place and then
        // with no services at all.
        SetMovieSettingsServices(&settings);
        page.SendMessage(WM_COMMAND, static_cast<WPARAM>(c.command), 0);
        // Taken out before the second round, and before the recorder, a local of this pass, goes
        // out of scope.
        SetMovieSettingsServices(nullptr);
        EXPECT_EQ(settings.opened, c.opened);
        EXPECT_EQ(settings.sent.size(), c.sent);
        // The first entry is read only when one is expected; for the other commands the list is
        // empty.
        if (c.sent != 0) {
            EXPECT_EQ(settings.sent[0], (std::pair<ProjektInfo*, unsigned>{movie_, kMovieFrameCommand}));
        }
        g_boxes.clear();
        page.SendMessage(WM_COMMAND, static_cast<WPARAM>(c.command), 0);
        EXPECT_EQ(g_boxes.size(), c.messagesWithoutHost);
        // A command that stays silent leaves no text to look at, so the wording is checked only
        // when a message came.
        if (!g_boxes.empty()) {
            EXPECT_NE(g_boxes[0].find("is not available"), std::string::npos) << g_boxes[0];
        }
        page.DestroyWindow();
    }
}

}  // namespace movie_settings_boxes
