// The QZV settings dialog: which control groups the state record shows and
// enables, the audio group following "Do not write audio data", the quality
// bar, the "..." buttons, reading the lists back on OK, and the dialog as
// the QZV writer's settings dialog.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/video/qzv/qzv_writer.h"
#include "engine/video/ui/qzv_settings_dialog.h"
#include "model/records/ntsc_country.h"

namespace qzv_settings_dialog_test {

using namespace qzv;

// The scroll bar's codes (the dialog headers of the desktop layer clash with
// the message boxes' in one test program).
constexpr int SB_LINELEFT = 0, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBTRACK = 5, SB_TOP = 6,
              SB_BOTTOM = 7, SB_ENDSCROLL = 8;

// A known starting record, so that the expected values can be worked out by hand: quality 75,
// stereo, and audioMode 0, which leaves the "no audio" box unchecked.
QzvExportSettings Record() {
    QzvExportSettings s = DefaultExportSettings();
    s.width = 720;
    s.height = 576;
    s.frameRate = 25.0;
    s.aspectRatio = 4.0 / 3.0;
    s.quality = 75;
    s.fieldMode = 0;
    s.audioMode = 0;
    s.options = 0;
    s.audioFormat.channels = 2;
    s.audioFormat.samplesPerSec = 48000;
    return s;
}

// The window: runs a script on the opened dialog, then OK (until it answers) or Cancel.
class ScriptedUi : public IQzvSettingsUi {
public:
    // Stands in for the modal loop. The dialog is initialised before the script runs, because the
    // script needs filled lists, and the jitter box is looked at before the script can change
    // anything.
    int RunModal(CExportJpegConfigDlg& dialog) override {
        dialog.OnInitDialog();
        ++runs;
        jitterShown = dialog.IsVisible(kQzvJitterCheck);
        if (script) script(dialog);
        // OnOK is called only for answer 1, so a cancelled run does not read the lists back. A
        // refused OK would leave a real dialog open; here it ends as 2, the Cancel answer, since
        // nobody is there to correct the input.
        return answer == 1 && !dialog.OnOK() ? 2 : answer;
    }
    // 1024 x 576 is exactly 16:9 while the start record is 4:3, so a test can see whether the
    // aspect list follows the new size.
    bool EditSize(int32_t* w, int32_t* h) override {
        *w = 1024;
        *h = 576;
        return true;
    }
    std::function<void(CExportJpegConfigDlg&)> script;
    int answer = 1;
    int runs = 0;
    bool jitterShown = false;
};

// The territory is pinned so that the results do not depend on the machine's locale. The tests
// install pointers to window objects on their own stack, so TearDown has to take them out again
// before the next test runs.
class QzvSettingsDialog : public ::testing::Test {
protected:
    void SetUp() override { SetLocaleTerritoryOverride("DE"); }
    void TearDown() override {
        SetQzvSettingsUi(nullptr);
        SetQzvWriterSettingsDialog(nullptr);
        SetLocaleTerritoryOverride(std::nullopt);
    }
};

// Each row sets one state byte in a fresh record and looks at one control. A byte of 0 shows and
// enables the control, 1 shows it greyed, 2 hides and disables it, and 7 behaves as 1.
TEST_F(QzvSettingsDialog, StateRecordHidesAndDisablesGroups) {
    struct Case {
        int stateByte;
        uint8_t value;
        int control;
        bool visible, enabled;
    };
    const Case cases[] = {
        {kQzvStateInterlace, 2, kQzvInterlaceList, false, false},
        {kQzvStateInterlace, 2, kQzvAspectList, true, true},  // no state byte: always there
        {kQzvStateResolution, 1, kQzvResolutionList, true, false},
        {kQzvStateResolutionButton, 7, kQzvResolutionButton, true, false},  // other values count as 1
        {kQzvStateFrameRate, 0, kQzvFrameRateList, true, true},
        {kQzvStateChannels, 2, kQzvMonoRadio, false, false},
        {kQzvStateDriftCorrection, 1, kQzvDriftCheck, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stateByte << "=" << int(c.value) << " control " << c.control);
        QzvSettingsDialogState state;
        state.Set(c.stateByte, c.value);
        CExportJpegConfigDlg dialog(Record(), &state);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.IsVisible(c.control), c.visible);
        EXPECT_EQ(dialog.IsEnabled(c.control), c.enabled);
    }
    // Without a state record the dialog falls back on defaults of its own. They show the jitter
    // box, unlike the defaults the writer passes in the last test of this group.
    CExportJpegConfigDlg byDefault(Record(), nullptr);
    byDefault.OnInitDialog();
    EXPECT_FALSE(byDefault.IsVisible(kQzvAudioEncoderButton));
    EXPECT_TRUE(byDefault.IsVisible(kQzvJitterCheck));
    EXPECT_FALSE(byDefault.IsEnabled(kQzvManualDriftEdit));
    EXPECT_FALSE(byDefault.IsVisible(kQzvAudioFormatText));
}

// The sample rate button's state byte is set to 1 so that switching audio back on has something to
// get wrong: the group must return to what the state record allows, not simply to enabled.
TEST_F(QzvSettingsDialog, AudioGroupFollowsTheNoAudioBox) {
    QzvSettingsDialogState state;
    state.Set(kQzvStateSampleRateButton, 1);
    CExportJpegConfigDlg dialog(Record(), &state);
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.IsChecked(kQzvNoAudioCheck));
    EXPECT_TRUE(dialog.IsChecked(kQzvStereoRadio));
    EXPECT_TRUE(dialog.IsEnabled(kQzvSampleRateList));
    dialog.OnNoAudioClicked(true);
    EXPECT_EQ(dialog.Settings().audioMode, 1u);
    for (const int control : {kQzvSampleRateList, kQzvSampleRateButton, kQzvStereoRadio, kQzvMonoRadio})
        EXPECT_FALSE(dialog.IsEnabled(control)) << control;
    dialog.OnNoAudioClicked(false);
    EXPECT_EQ(dialog.Settings().audioMode, 0u);
    EXPECT_TRUE(dialog.IsEnabled(kQzvSampleRateList));
    EXPECT_TRUE(dialog.IsEnabled(kQzvMonoRadio));
    EXPECT_FALSE(dialog.IsEnabled(kQzvSampleRateButton));  // its state byte is 1
    // The channel count reaches Settings() at the click, without waiting for OK, and the two radio
    // buttons exclude each other.
    dialog.OnMono();
    EXPECT_EQ(dialog.Settings().audioFormat.channels, 1u);
    EXPECT_TRUE(dialog.IsChecked(kQzvMonoRadio));
    EXPECT_FALSE(dialog.IsChecked(kQzvStereoRadio));
    // Each box changes its own option bit only: with both set, clearing jitter must leave the
    // drift bit standing.
    dialog.OnJitterClicked(true);
    dialog.OnDriftClicked(true);
    dialog.OnJitterClicked(false);
    EXPECT_EQ(dialog.Settings().options, kOptionDriftCorrection);
}

TEST_F(QzvSettingsDialog, QualityBar) {
    CExportJpegConfigDlg dialog(Record(), nullptr);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.QualityPosition(), 75);
    EXPECT_EQ(dialog.QualityText(), "75");
    // The steps build on each other, each starting from the position the last one left. A page
    // moves by 10 and a line by 1: 75, 85, 84, 85, 75. The thumb then jumps to 42, and the ends
    // hold, so a line left at 0 stays 0 and a page down at 100 stays 100. The end-of-scroll code
    // moves nothing.
    const struct {
        int code, thumb, quality;
    } steps[] = {{SB_PAGEDOWN, 0, 85}, {SB_LINELEFT, 0, 84}, {SB_LINERIGHT, 0, 85}, {SB_PAGEUP, 0, 75},
                 {SB_THUMBTRACK, 42, 42}, {SB_TOP, 0, 0},   {SB_LINELEFT, 0, 0},    {SB_BOTTOM, 0, 100},
                 {SB_PAGEDOWN, 0, 100},   {SB_ENDSCROLL, 0, 100}};
    for (const auto& s : steps) {
        dialog.OnQualityScroll(s.code, s.thumb);
        EXPECT_EQ(dialog.QualityPosition(), s.quality) << s.code;
    }
    EXPECT_EQ(dialog.QualityText(), "100");
}

TEST_F(QzvSettingsDialog, OkReadsTheListsBackOrStaysOpen) {
    QzvExportSettings record = Record();
    // A pattern that is neither zero nor a likely default shows which reserved bytes OK rewrites:
    // byte 3 must keep 0xAB, while bytes 4 to 15 must come out as zero.
    std::memset(record.reserved40, 0xAB, sizeof record.reserved40);
    CExportJpegConfigDlg dialog(record, nullptr);
    dialog.OnInitDialog();
    // Picks an entry by its shown text, so the test does not depend on the order of the lists. A
    // text that is not there fails the test and leaves the selection as it was.
    auto select = [&](int list, const std::string& text) {
        const auto& items = dialog.List(list).Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].text == text) return dialog.SelectItem(list, static_cast<int>(i));
        ADD_FAILURE() << text;
    };
    select(kQzvResolutionList, "1280x720");
    select(kQzvFrameRateList, "29.97");
    select(kQzvAspectList, "16:9");
    select(kQzvInterlaceList, "Interlaced (Top field first)");
    select(kQzvSampleRateList, "44100");
    ASSERT_TRUE(dialog.OnOK());
    const QzvExportSettings& s = dialog.Settings();
    EXPECT_EQ(s.width, 1280u);
    EXPECT_EQ(s.height, 720u);
    EXPECT_NEAR(s.frameRate, 29.97, 1e-7);
    EXPECT_NEAR(s.aspectRatio, 16.0 / 9.0, 1e-7);
    EXPECT_EQ(s.fieldMode, 2u);
    // The rest of the format is derived from the chosen rate and the channel count: 2 channels of
    // 16 bits make a block of 4 bytes, and 44100 blocks a second make 176400 bytes.
    EXPECT_EQ(s.audioFormat.formatTag, 1);
    EXPECT_EQ(s.audioFormat.samplesPerSec, 44100u);
    EXPECT_EQ(s.audioFormat.bitsPerSample, 16);
    EXPECT_EQ(s.audioFormat.blockAlign, 4);
    EXPECT_EQ(s.audioFormat.avgBytesPerSec, 44100u * 4);
    EXPECT_EQ(s.reserved40[3], 0xAB);
    for (int i = 4; i < 16; ++i) EXPECT_EQ(s.reserved40[i], 0) << i;
    // An index of -1 clears the selection. OK then has no frame rate to read and must refuse.
    dialog.SelectItem(kQzvFrameRateList, -1);
    EXPECT_FALSE(dialog.OnOK());
}

TEST_F(QzvSettingsDialog, ValueButtonsRefillTheirLists) {
    CExportJpegConfigDlg dialog(Record(), nullptr);
    dialog.OnInitDialog();
    dialog.OnResolutionButton();  // no window for the value dialog: nothing happens
    EXPECT_EQ(dialog.Settings().width, 720u);
    ScriptedUi ui;
    SetQzvSettingsUi(&ui);
    dialog.OnResolutionButton();
    EXPECT_EQ(dialog.Settings().width, 1024u);
    // Held by reference, so the checks below see the list as it stands after each refill.
    auto& sizes = dialog.List(kQzvResolutionList);
    EXPECT_EQ(sizes.GetItem(sizes.GetCurSel()).text, "1024x576");
    auto& aspects = dialog.List(kQzvAspectList);
    EXPECT_EQ(aspects.GetItem(aspects.GetCurSel()).text, "16:9");
    dialog.SelectItem(kQzvResolutionList, -1);  // the current value cannot be read: nothing happens
    dialog.OnResolutionButton();
    EXPECT_EQ(sizes.GetCurSel(), -1);
    EXPECT_NE(CExportJpegConfigDlg::DriftHelpText().find("drift correction) vidcraft automatically"), std::string::npos);
}

// The writer shows this dialog: without a window it is Cancel and nothing
// changes; OK brings the edited settings into the writer.
TEST_F(QzvSettingsDialog, TheWritersSettingsDialog) {
    QzvExportSettings record = Record();
    EXPECT_EQ(RunQzvSettingsDialog(&record, nullptr), 2);
    // The writer reaches the dialog through this installed hook. The hook alone is not enough:
    // while no window layer is set, the call below still ends as S_FALSE.
    SetQzvWriterSettingsDialog(&ProgramQzvWriterSettingsDialog());
    CJpegVideoExport writer;
    ASSERT_EQ(writer.SetSettings(Record()), S_OK);
    EXPECT_EQ(writer.ShowSettingsDialog(nullptr), S_FALSE);

    ScriptedUi ui;
    // Two edits that can be told apart in the writer afterwards: mono makes the block 1 x 2 = 2
    // bytes, and one page down takes the quality from 75 to 85.
    ui.script = [](CExportJpegConfigDlg& d) {
        d.OnMono();
        d.OnQualityScroll(SB_PAGEDOWN, 0);
    };
    SetQzvSettingsUi(&ui);
    EXPECT_EQ(writer.ShowSettingsDialog(nullptr), S_OK);
    EXPECT_FALSE(ui.jitterShown);  // the writer's default hides the corrections
    EXPECT_EQ(writer.Settings().audioFormat.channels, 1u);
    EXPECT_EQ(writer.Settings().audioFormat.blockAlign, 2);
    EXPECT_EQ(writer.Settings().quality, 85u);
    QzvSettingsDialogState state;
    state.Set(kQzvStateJitterCorrection, kQzvControlEnabled);
    // The script still runs and pages the quality on to 95 inside the dialog, but the Cancel
    // answer must keep that out of the writer, which stays at 85.
    ui.answer = 2;
    EXPECT_EQ(writer.ShowSettingsDialog(&state), S_FALSE);
    EXPECT_TRUE(ui.jitterShown);
    EXPECT_EQ(writer.Settings().quality, 85u);
    ui.answer = 1;
    ui.script = [](CExportJpegConfigDlg& d) { d.SelectItem(kQzvSampleRateList, -1); };
    EXPECT_EQ(writer.ShowSettingsDialog(nullptr), S_FALSE);  // OK refused, then cancelled
    EXPECT_EQ(writer.SetSource(nullptr), QZV_E_CANCELLED);
}

}  // namespace qzv_settings_dialog_test
