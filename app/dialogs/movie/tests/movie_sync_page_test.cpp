// The synchronisation page as a real child window of a stand-in settings
// dialog: its members shown and saved, input and output never both active,
// the correction buttons' limits, the SMPTE field against the start offset,
// millisecond texts that are no number, the sequencer's device names and the
// machine control set-up that is not there yet.

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/dialogs/movie/movie_sync_page.h"
#include "app/dialogs/movie/tests/settings_page_fixture.h"
#include "app_dialogs_resource_ids.h"
#include "model/arrangement/project_info.h"
#include "model/timecode/position_text.h"
#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/midi/alsa_seq.h"

namespace {

namespace ids = app_dialogs_ids;

using movie_page_test::g_boxes;

// The helpers work through window messages and control ids, so a test reaches the page's own
// command handling and data exchange instead of calling its functions directly. Opening, clicking
// and typing are separate steps because the tests also look at the state between them.
class MovieSyncPageTest : public movie_page_test::SettingsPageFixture {
protected:
    // At 48000 samples per second one millisecond is exactly 48 samples, so the offsets used below
    // convert without rounding: 1000 ms is sample 48000 and 3000 ms is sample 144000.
    void SetUp() override { SetUpPage(48000); }
    // Members have to be set before this call, since creating the page is what copies them into
    // the controls. The page is passed in because a fatal assertion needs a function that returns
    // void.
    void Open(CArrangementSyncProperties& page) {
        ASSERT_TRUE(page.Create(CArrangementSyncProperties::kPageTemplate, &owner_));
    }
    static bool Enabled(CArrangementSyncProperties& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
    // Sends the page the notification a button sends when clicked. The button itself is not told,
    // so its check mark stays as it was; for a check box call SetCheck first.
    static void Click(CArrangementSyncProperties& page, int id) {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(id)->m_hWnd));
    }
    // BM_SETCHECK changes the mark without a BN_CLICKED, so the page learns of it only through a
    // following Click or UpdateData(TRUE).
    static void SetCheck(CArrangementSyncProperties& page, int id, bool on) {
        ::SendMessage(page.GetDlgItem(id)->m_hWnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    // Types text into an edit and moves the focus on, as the user does.
    static void TypeAndLeave(CArrangementSyncProperties& page, int id, const char* text) {
        // The edit must hold the focus before it can lose it; without this line the move below
        // would not count as leaving this edit.
        page.GetDlgItem(id)->SetFocus();
        page.SetDlgItemText(id, text);
        // Any other control would do as the target, but it must be enabled. The factor edit is, as
        // long as the output is active, which the tests using this helper arrange.
        page.GetDlgItem(ids::IDC_SYNC_FACTOR)->SetFocus();
    }
    // The vector keeps the order of the list, so an index into it equals the row number
    // CB_GETCURSEL reports.
    static std::vector<std::string> Rows(CArrangementSyncProperties& page, int id) {
        HWND combo = page.GetDlgItem(id)->m_hWnd;
        std::vector<std::string> rows;
        const LRESULT count = ::SendMessage(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            // Cleared for each row, so a message that writes nothing gives an empty string and not
            // the text of the row before.
            char text[256] = {};
            ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            rows.emplace_back(text);
        }
        return rows;
    }

};

// Follows the values in both directions: Open puts the members into the controls, UpdateData(TRUE)
// reads edited controls back, and a last UpdateData(FALSE) shows a changed member again.
TEST_F(MovieSyncPageTest, ShowsTheMembersAndSavesWhatWasEdited) {
    CArrangementSyncProperties page(&owner_);
    page.m_outputActive = 1;
    // Code 6 belongs to row 3 of the list. Code and row differ, so showing the code itself as the
    // row would be noticed.
    page.m_frameRateCode = 6;
    page.m_preroll = 12;
    page.m_startOffset = 2500;
    page.m_correction = -40;
    page.m_correctionFactor = 1.25;
    Open(page);
    EXPECT_EQ(::SendMessage(page.GetDlgItem(ids::IDC_SYNC_OUT_ACTIVE)->m_hWnd, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::SendMessage(page.GetDlgItem(ids::IDC_SYNC_IN_ACTIVE)->m_hWnd, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Rows(page, ids::IDC_SYNC_FRAME_RATE),
              (std::vector<std::string>{"24 Frames/s", "25 Frames/s", "29,97 Frames/s non drop", "29,97 Frames/s drop",
                                        "30 Frames/s"}));
    EXPECT_EQ(::SendMessage(page.GetDlgItem(ids::IDC_SYNC_FRAME_RATE)->m_hWnd, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Text(page, ids::IDC_SYNC_PREROLL), "12");
    EXPECT_EQ(Text(page, ids::IDC_SYNC_START_OFFSET), "2500");
    EXPECT_EQ(Text(page, ids::IDC_SYNC_CORRECTION), "-40");
    // The factor is shown with six decimals, whatever the member was set from.
    EXPECT_EQ(Text(page, ids::IDC_SYNC_FACTOR), "1.250000");

    // These four edits are stored by the first pass of the loop below; the later passes read the
    // same texts again, so the values can be checked once after it.
    page.SetDlgItemText(ids::IDC_SYNC_PREROLL, "30");
    page.SetDlgItemText(ids::IDC_SYNC_START_OFFSET, "750");
    page.SetDlgItemText(ids::IDC_SYNC_CORRECTION, "15");
    page.SetDlgItemText(ids::IDC_SYNC_FACTOR, "0.5");
    // Each row stores its code; a code outside the table shows row 0.
    const int codes[] = {5, 4, 3, 6, 2};
    // Selecting row 0 stores 5 and selecting row 4 stores 2: the codes follow neither the row
    // number nor the order of the rates.
    for (int row = 0; row < 5; ++row) {
        ::SendMessage(page.GetDlgItem(ids::IDC_SYNC_FRAME_RATE)->m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        ASSERT_TRUE(page.UpdateData(TRUE));
        EXPECT_EQ(page.m_frameRateCode, codes[row]) << row;
    }
    EXPECT_EQ(page.m_outputActive, 1);
    EXPECT_EQ(page.m_inputActive, 0);
    EXPECT_EQ(page.m_preroll, 30);
    EXPECT_EQ(page.m_startOffset, 750);
    EXPECT_EQ(page.m_correction, 15);
    EXPECT_DOUBLE_EQ(page.m_correctionFactor, 0.5);
    // No row has code 1. The loop left row 4 selected, so finding row 0 afterwards shows that the
    // selection was really moved.
    page.m_frameRateCode = 1;
    page.UpdateData(FALSE);
    EXPECT_EQ(::SendMessage(page.GetDlgItem(ids::IDC_SYNC_FRAME_RATE)->m_hWnd, CB_GETCURSEL, 0, 0), 0);
}

// Walks through three states on one page: output active, input active, then neither. After each
// change both the members and the enabled state of the two groups are checked.
TEST_F(MovieSyncPageTest, InputAndOutputAreNeverBothActive) {
    // Frame rate and preroll go with the input, while start offset, correction, factor and SMPTE
    // field go with the output.
    const int inputControls[] = {ids::IDC_SYNC_IN_DEVICE, ids::IDC_SYNC_FRAME_RATE, ids::IDC_SYNC_PREROLL,
                                 ids::IDC_SYNC_FRAMES_LABEL};
    const int outputControls[] = {ids::IDC_SYNC_OUT_DEVICE, ids::IDC_SYNC_START_OFFSET, ids::IDC_SYNC_CORRECTION,
                                  ids::IDC_SYNC_CORRECTION_UP, ids::IDC_SYNC_SMPTE_OFFSET, ids::IDC_SYNC_FACTOR,
                                  ids::IDC_SYNC_MS_LABEL};
    CArrangementSyncProperties page(&owner_);
    page.m_outputActive = 1;
    Open(page);
    // No click has happened yet, so this state comes from the members alone as the page opens.
    for (int id : inputControls) EXPECT_FALSE(Enabled(page, id)) << id;
    for (int id : outputControls) EXPECT_TRUE(Enabled(page, id)) << id;

    // The output's box is still checked here. The click on the input has to clear that box as well
    // as the member behind it.
    SetCheck(page, ids::IDC_SYNC_IN_ACTIVE, true);
    Click(page, ids::IDC_SYNC_IN_ACTIVE);
    EXPECT_EQ(page.m_inputActive, 1);
    EXPECT_EQ(page.m_outputActive, 0);
    EXPECT_EQ(::SendMessage(page.GetDlgItem(ids::IDC_SYNC_OUT_ACTIVE)->m_hWnd, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    for (int id : inputControls) EXPECT_TRUE(Enabled(page, id)) << id;
    for (int id : outputControls) EXPECT_FALSE(Enabled(page, id)) << id;
    // The machine control button is in neither group and stays usable while the input is active.
    EXPECT_TRUE(Enabled(page, ids::IDC_SYNC_MMC));

    SetCheck(page, ids::IDC_SYNC_OUT_ACTIVE, true);
    Click(page, ids::IDC_SYNC_OUT_ACTIVE);
    EXPECT_EQ(page.m_inputActive, 0);
    EXPECT_EQ(page.m_outputActive, 1);
    // Reads the check boxes once more. If a box had kept its old mark, this would bring the wrong
    // member back to 1.
    ASSERT_TRUE(page.UpdateData(TRUE));
    EXPECT_EQ(page.m_inputActive, 0);
    EXPECT_EQ(page.m_outputActive, 1);

    // Switching the active one off leaves both off and both parts disabled.
    SetCheck(page, ids::IDC_SYNC_OUT_ACTIVE, false);
    Click(page, ids::IDC_SYNC_OUT_ACTIVE);
    EXPECT_EQ(page.m_outputActive, 0);
    for (int id : inputControls) EXPECT_FALSE(Enabled(page, id)) << id;
    for (int id : outputControls) EXPECT_FALSE(Enabled(page, id)) << id;
}

// The correction stays between -999 and 999. A step starts from the text in the edit and its
// result is limited afterwards.
TEST_F(MovieSyncPageTest, CorrectionButtonsStepWithinTheLimits) {
    struct Case {
        const char* text;
        int button;
        const char* shown;
    };
    // 5000 stepped down is 4999 and ends at 999; -5000 stepped up ends at -999. A text without a
    // number, or one too long for the type, counts as 0, hence 1 after a step up and -1 after a
    // step down.
    const Case cases[] = {
        {"0", ids::IDC_SYNC_CORRECTION_UP, "1"},        {"0", ids::IDC_SYNC_CORRECTION_DOWN, "-1"},
        {"998", ids::IDC_SYNC_CORRECTION_UP, "999"},    {"999", ids::IDC_SYNC_CORRECTION_UP, "999"},
        {"-999", ids::IDC_SYNC_CORRECTION_DOWN, "-999"}, {"5000", ids::IDC_SYNC_CORRECTION_DOWN, "999"},
        {"-5000", ids::IDC_SYNC_CORRECTION_UP, "-999"},  {"abc", ids::IDC_SYNC_CORRECTION_UP, "1"},
        {"99999999999999999999999", ids::IDC_SYNC_CORRECTION_DOWN, "-1"},
    };
    CArrangementSyncProperties page(&owner_);
    page.m_outputActive = 1;
    Open(page);
    // All cases share one page, so each also starts with the previous result in the member. The
    // second case still gives -1 from its text "0", although the first left 1 behind.
    for (const Case& c : cases) {
        page.SetDlgItemText(ids::IDC_SYNC_CORRECTION, c.text);
        Click(page, c.button);
        EXPECT_EQ(Text(page, ids::IDC_SYNC_CORRECTION), c.shown) << c.text;
        EXPECT_EQ(std::to_string(page.m_correction), c.shown) << c.text;
    }
}

TEST_F(MovieSyncPageTest, MillisecondTextsThatAreNoNumberCountAsZero) {
    struct Case {
        const char* text;
        long value;
    };
    // Only the leading number counts and reading stops at the first character that does not fit:
    // "12x" gives 12 and "1e3" gives 1. A leading blank is skipped. A number out of range becomes
    // 0 and not the nearest limit.
    const Case cases[] = {{"abc", 0},   {"", 0},     {"12x", 12}, {" 7", 7},
                          {"-250", -250}, {"1e3", 1}, {"99999999999999999999999", 0}};
    CArrangementSyncProperties page(&owner_);
    page.m_outputActive = 1;
    Open(page);
    for (const Case& c : cases) {
        page.SetDlgItemText(ids::IDC_SYNC_START_OFFSET, c.text);
        page.SetDlgItemText(ids::IDC_SYNC_CORRECTION, c.text);
        page.SetDlgItemText(ids::IDC_SYNC_FACTOR, "no number");
        // The list of boxes is shared by the whole test program, so it is emptied for each case; a
        // box found afterwards was shown by this UpdateData.
        g_boxes.clear();
        ASSERT_TRUE(page.UpdateData(TRUE)) << c.text;
        EXPECT_TRUE(g_boxes.empty()) << c.text;
        EXPECT_EQ(page.m_startOffset, c.value) << c.text;
        EXPECT_EQ(page.m_correction, c.value) << c.text;
        EXPECT_EQ(page.m_correctionFactor, 0.0) << c.text;
    }
    // Leaving the edit stores the same value.
    TypeAndLeave(page, ids::IDC_SYNC_START_OFFSET, "x1");
    // "x1" does not begin with a number, so the digit after the letter is not used.
    EXPECT_EQ(page.m_startOffset, 0);
}

TEST_F(MovieSyncPageTest, TheSmpteFieldFollowsTheStartOffsetOfTheVirtualProject) {
    // The fixture creates the movie but leaves it out of host_. The SMPTE field stays empty
    // without a current virtual project, so this has to come before Open.
    host_.current = movie_;
    const std::string oneSecond = FormatTimecodeEx(movie_, 48000.0, 1, 0);
    // Guards for the comparisons below: an empty text, or one equal to that of position 0, would
    // let them succeed without showing a conversion.
    ASSERT_FALSE(oneSecond.empty());
    ASSERT_NE(oneSecond, FormatTimecodeEx(movie_, 0.0, 1, 0));
    CArrangementSyncProperties page(&owner_);
    page.m_outputActive = 1;
    page.m_startOffset = 1000;
    Open(page);
    EXPECT_EQ(Text(page, ids::IDC_SYNC_SMPTE_OFFSET), oneSecond);

    TypeAndLeave(page, ids::IDC_SYNC_START_OFFSET, "3000");
    EXPECT_EQ(page.m_startOffset, 3000);
    // 3000 ms at 48000 samples per second is sample 144000.
    EXPECT_EQ(Text(page, ids::IDC_SYNC_SMPTE_OFFSET), FormatTimecodeEx(movie_, 144000.0, 1, 0));

    // A time code typed in becomes the millisecond offset.
    TypeAndLeave(page, ids::IDC_SYNC_SMPTE_OFFSET, oneSecond.c_str());
    EXPECT_EQ(page.m_startOffset, 1000);
    EXPECT_EQ(Text(page, ids::IDC_SYNC_START_OFFSET), "1000");
    // The SMPTE text is not read back on saving.
    page.SetDlgItemText(ids::IDC_SYNC_SMPTE_OFFSET, "garbage");
    ASSERT_TRUE(page.UpdateData(TRUE));
    EXPECT_EQ(page.m_startOffset, 1000);
}

TEST_F(MovieSyncPageTest, WithoutAVirtualProjectTheSmpteFieldStaysEmpty) {
    // No current project, then a wave project as the current one.
    const std::string folder = TempFolder();
    ProjektParams w = WaveParams("Sound", folder.c_str(), 0, 2, 16);
    ProjektInfo* wave = CreateProjekt(&w, 0);
    ASSERT_NE(wave, nullptr);
    // The cast gives both entries of the braced list the same type; a bare nullptr beside a
    // pointer would leave the loop without a type to deduce.
    for (ProjektInfo* current : {static_cast<ProjektInfo*>(nullptr), wave}) {
        host_.current = current;
        CArrangementSyncProperties page(&owner_);
        page.m_outputActive = 1;
        page.m_startOffset = 1000;
        Open(page);
        EXPECT_EQ(Text(page, ids::IDC_SYNC_SMPTE_OFFSET), "");
        // The millisecond edit keeps working by itself; only the conversion to and from a time
        // code needs the virtual project.
        TypeAndLeave(page, ids::IDC_SYNC_START_OFFSET, "2000");
        EXPECT_EQ(page.m_startOffset, 2000);
        EXPECT_EQ(Text(page, ids::IDC_SYNC_SMPTE_OFFSET), "");
        TypeAndLeave(page, ids::IDC_SYNC_SMPTE_OFFSET, "00:00:05:00");
        EXPECT_EQ(page.m_startOffset, 2000);
        EXPECT_EQ(Text(page, ids::IDC_SYNC_START_OFFSET), "2000");
        // Closes this page's window before the next round opens another one under the same owner.
        page.DestroyWindow();
    }
}

TEST_F(MovieSyncPageTest, DeviceListsHoldTheSequencerPorts) {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    // The expected names are read from the same source as the page's lists. Without a sequencer
    // both sides are expected to be empty, so the comparison holds on such machines too.
    for (const auto& p : plat::midi::SequencerInputs()) inputs.push_back(p.name);
    for (const auto& p : plat::midi::SequencerOutputs()) outputs.push_back(p.name);
    CArrangementSyncProperties page(&owner_);
    page.m_inputActive = 1;
    Open(page);
    EXPECT_EQ(Rows(page, ids::IDC_SYNC_IN_DEVICE), inputs);
    EXPECT_EQ(Rows(page, ids::IDC_SYNC_OUT_DEVICE), outputs);
    // Nothing selected stores -1, with or without devices.
    ASSERT_TRUE(page.UpdateData(TRUE));
    EXPECT_EQ(page.m_inputDevice, -1);
    EXPECT_EQ(page.m_outputDevice, -1);
    // The rest selects a row, which needs at least one input.
    if (inputs.empty()) return;
    ::SendMessage(page.GetDlgItem(ids::IDC_SYNC_IN_DEVICE)->m_hWnd, CB_SETCURSEL, inputs.size() - 1, 0);
    ASSERT_TRUE(page.UpdateData(TRUE));
    // What is stored is the row number, so the last of n devices gives n - 1.
    EXPECT_EQ(page.m_inputDevice, static_cast<int>(inputs.size()) - 1);
}

TEST_F(MovieSyncPageTest, DeviceNamesComeFromTheSequencerWhereThereIsOne) {
    struct stat st {};
    // Both the device node and a working sequencer are required; a machine lacking either skips
    // the test and does not fail it.
    if (::stat("/dev/snd/seq", &st) != 0 || !plat::midi::SequencerAvailable()) GTEST_SKIP() << "no ALSA sequencer";
    // The sequencer always has its system ports; the page lists them by name.
    const auto inputs = plat::midi::SequencerInputs();
    ASSERT_FALSE(inputs.empty());
    CArrangementSyncProperties page(&owner_);
    // Row 0 is a real choice, unlike -1, so the first port must appear selected once the page is
    // open.
    page.m_inputDevice = 0;
    Open(page);
    const auto rows = Rows(page, ids::IDC_SYNC_IN_DEVICE);
    ASSERT_EQ(rows.size(), inputs.size());
    EXPECT_EQ(rows.front(), inputs.front().name);
    EXPECT_FALSE(rows.front().empty());
    EXPECT_EQ(::SendMessage(page.GetDlgItem(ids::IDC_SYNC_IN_DEVICE)->m_hWnd, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(MovieSyncPageTest, MachineControlSettingsAreNotAvailable) {
    host_.current = movie_;
    CArrangementSyncProperties page(&owner_);
    Open(page);
    Click(page, ids::IDC_SYNC_MMC);
    // Comparing the whole list also checks that exactly one box was shown.
    EXPECT_EQ(g_boxes, std::vector<std::string>{"MIDI machine control settings are not available."});
}

}  // namespace
