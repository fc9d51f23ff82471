// The audio export dialog: its tables (rates, estimates, kind codes), the
// transfer choice rules, the format types, and OK with a mixdown behind it:
// the file written, the overwrite question, normalisation and the settings
// it remembers.
#include "export/audio_export_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/video/export/export_params.h"
#include "engine/video/export/tests/wave_file_parser.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/records/arrangement_mixdown.h"
#include "platform/config/registry.h"

namespace audio_export_dialog_test {
namespace {

// Each format type maps to a fixed code that callers receive through their kind pointer. The codes
// are not unique: AMR, Ogg and the catch-all type share 1, so a code cannot be turned back into a
// type.
TEST(AudioExportTables, KindCodes) {
    const std::pair<int32_t, int32_t> cases[] = {{kAudioExportWav, 2}, {kAudioExportMp3, 7}, {kAudioExportAmr, 1},
                                                 {kAudioExportSmaf, 12}, {kAudioExportMidi, 33}, {kAudioExportOgg, 1},
                                                 {kAudioExportOther, 1}};
    for (const auto& [type, code] : cases) EXPECT_EQ(AudioExportKindCode(type), code) << type;
}

// Lookups in both directions must give a usable entry for unknown input. An unlisted WAV rate such
// as 12345 gives index 5, and an index outside the list gives 44100. For MP3 the list holds bit
// rates, and 129 lands on index 8, which is 128.
TEST(AudioExportTables, RatesNotInTheListFallBack) {
    struct Case {
        int32_t type;
        int32_t rate;
        int32_t index;
    };
    const Case cases[] = {{kAudioExportWav, 48000, 6},  {kAudioExportWav, 8000, 0},   {kAudioExportWav, 12345, 5},
                          {kAudioExportMp3, 320, 13},   {kAudioExportMp3, 129, 8},    {kAudioExportMp3, 32, 0}};
    for (const Case& c : cases) EXPECT_EQ(RateIndexOf(c.type, c.rate), c.index) << c.rate;
    EXPECT_EQ(RateOfIndex(kAudioExportWav, 7), 96000);
    // The WAV list ends at index 7, so 8 is the first index past the end. The MP3 checks below
    // probe both sides of a list running from 0 to 13.
    EXPECT_EQ(RateOfIndex(kAudioExportWav, 8), 44100);
    EXPECT_EQ(RateOfIndex(kAudioExportMp3, -1), 128);
    EXPECT_EQ(RateOfIndex(kAudioExportMp3, 14), 128);
}

// The size is seconds × rate × channels × 2 bytes for WAV, plus one percent. Three minutes of
// 44100 Hz stereo give 31,752,000 bytes, or 32,069,520 with the extra.
TEST(AudioExportTables, SizeEstimates) {
    struct Case {
        int32_t type;
        int32_t rate;
        int32_t channels;
        double ms;
        double bytes;
    };
    // An MP3 rate is in kBit/s, so milliseconds × rate is bits and × 0.125 makes bytes; the two
    // channels add no factor. SMAF ignores the rate passed in and counts 8000 samples a second at
    // half a byte each, so 10 s give 40,400 bytes. MIDI and AMR have no estimate and return 0.
    const Case cases[] = {
        {kAudioExportWav, 44100, 2, 180000, 3 * 60 * 44100 * 2 * 1.01 * 2},
        {kAudioExportWav, 8000, 1, 1500, 8000 * 1.5 * 2 * 1.01},
        {kAudioExportMp3, 128, 2, 60000, 60000 * 128 * 0.125 * 1.01},
        {kAudioExportSmaf, 0, 1, 10000, 10000 * 8000 * 0.001 * 0.5 * 1.01},
        {kAudioExportMidi, 0, 2, 10000, 0},
        {kAudioExportAmr, 0, 1, 10000, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(EstimateAudioExportBytes(c.type, c.rate, c.channels, c.ms), c.bytes, 1e-6);
}

// Click toggles one box and then repairs the others, so the result depends on the order of the
// clicks. The steps below form one sequence on the same object, and each expectation builds on the
// state the previous click left.
TEST(AudioExportTables, TransferChoiceRules) {
    TransferChoices t;
    t.bluetoothAvailable = t.infraredAvailable = true;
    t.infrared = t.email = t.other = false;
    t.Click(kAudioExportInfraredBox);
    t.Click(kAudioExportBluetoothBox);  // Bluetooth turns the other three off
    EXPECT_TRUE(t.bluetooth);
    EXPECT_FALSE(t.infrared || t.email || t.other);
    t.Click(kAudioExportFileBox);  // another transfer is on: the file box turns off
    EXPECT_FALSE(t.file);
    t.Click(kAudioExportBluetoothBox);  // every transfer off: the file comes back
    EXPECT_FALSE(t.bluetooth);
    EXPECT_TRUE(t.file);
    t.Click(kAudioExportFileBox);  // alone it cannot be turned off
    EXPECT_TRUE(t.file);
    // E-mail and the last box exclude each other: the later click wins and clears the earlier one.
    t.Click(kAudioExportEmailBox);
    t.Click(kAudioExportOtherBox);
    EXPECT_TRUE(t.other);
    EXPECT_FALSE(t.email);
    // A device that is not there counts as off.
    TransferChoices u;
    // Bluetooth is ticked here but not available, so the rule that at least one target must remain
    // switches the file box back on.
    u.file = false;
    u.Click(kAudioExportBluetoothBox);
    EXPECT_TRUE(u.bluetooth);
    EXPECT_TRUE(u.file);
    // With only the unavailable Bluetooth ticked, the file box is locked. Ticking a transfer that
    // does count unlocks it.
    u.hasEmailBox = false;
    EXPECT_FALSE(u.FileBoxEnabled());
    u.other = true;
    EXPECT_TRUE(u.FileBoxEnabled());
}

// A mixdown through the master volumes: the left channel of frame f is
// (f % 100) × 163.84 scaled by the left master gain (peak 16384 at f 99
// ... of every 100), the right half of it. It may fail on a chosen run.
class GainMixdown final : public IArrangementMixdown {
public:
    // Stands in for the real mixer: it delivers interleaved stereo blocks to the sink and reads
    // the master gain live from the project, so a gain changed by the dialog before a run shows up
    // in the samples.
    bool Mix(ProjektInfo* pi, int64_t start, int64_t frames, int32_t bufferFrames, const MixdownSink& sink) override {
        // The gain is recorded before the failure check, so a run that fails still appears in the
        // list. The size of the list is therefore the number of the current run, counted from 1.
        gains.push_back(pi->pi_MasterChannel.mcr_GainLeft);
        if (static_cast<int>(gains.size()) == failOnRun) return false;
        // A request reaching past the end is cut to the project's length: with 144000 frames and a
        // start of 0, no more than 144000 are delivered.
        frames = std::min<int64_t>(frames, pi->pi_Size - start);
        std::vector<int16_t> buffer(static_cast<size_t>(bufferFrames) * 2);
        for (int64_t done = 0; done < frames;) {
            // The last block may be shorter than the buffer, so the sink gets the real frame count
            // n and not bufferFrames.
            const int64_t n = std::min<int64_t>(bufferFrames, frames - done);
            for (int64_t i = 0; i < n; ++i) {
                const double v = Value(start + done + i) * pi->pi_MasterChannel.mcr_GainLeft;
                // Only the upper limit needs clamping because the values are never negative. At
                // gain 2 the peak is 32768, one more than an int16_t holds, and becomes 32767.
                buffer[static_cast<size_t>(i * 2)] = static_cast<int16_t>(std::lround(std::min(v, 32767.0)));
                // The right side is halved from the unclamped value, so at gain 2 its peak is
                // 16384. It has no clamp of its own and fits as long as the gain stays below 4.
                buffer[static_cast<size_t>(i * 2 + 1)] = static_cast<int16_t>(std::lround(v / 2));
            }
            // A sink that refuses a block ends the run at once, and the run counts as failed.
            if (!sink(buffer.data(), n)) return false;
            done += n;
        }
        return true;
    }
    // A ramp that repeats every 100 frames: frame 0 gives 163.84, frame 99 gives 16384, and frame
    // 100 starts again at 163.84. The known peak makes the normalising factor predictable.
    static double Value(int64_t f) { return static_cast<double>((f % 100) + 1) * 163.84; }
    // The left master gain seen by each run, in order. An empty list proves that no mixdown was
    // started.
    std::vector<float> gains;
    // Number of the run that fails, counted from 1. The default -1 matches no run.
    int failOnRun = -1;
};

// The dialog works on process-wide state: the program settings, the registry root and the
// installed mixdown. The fixture replaces all three for each test and puts them back afterwards,
// so no test sees what another one remembered.
class AudioExportDialogTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        // The copy must be taken before the settings are changed below, since TearDown writes it
        // back.
        saved_ = ProgramSettingsSnapshot();
        {
            ProgramSettingsAccess access;
            // Starting from the initial export settings gives the tests a known state, with
            // normalising on, which several of them rely on.
            InitAudioExportSettings(access->AudioExport);
            access->ssb_HDDirectory = TempFolder();
            access->ssb_ImportDirectory0 = TempFolder();
        }
        // The last export file is remembered outside the settings structure, so the registry is
        // redirected into the test's own folder as well.
        plat::SetRegistryRootForTests(TempPath("registry"));
        movie_->pi_Periods = 48000;
        // The length is counted in frames: 3 seconds at 48000 Hz are 144000.
        movie_->pi_Size = 48000 * 3;
        SetArrangementMixdown(&mixdown_);
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, so it has to be withdrawn
        // before the fixture is destroyed.
        SetArrangementMixdown(nullptr);
        plat::SetRegistryRootForTests("");
        {
            ProgramSettingsAccess access;
            *access = saved_;
        }
        ObjectFixture::TearDown();
    }
    GainMixdown mixdown_;
    ProgramSettings saved_;
};

// An empty project fails before the kind is written, so the caller's -1 survives. Once an object
// exists, the kind is filled in even though the answer is Cancel.
TEST_F(AudioExportDialogTest, AnEmptyArrangementIsRefusedBeforeTheDialogOpens) {
    int32_t kind = -1;
    EXPECT_EQ(ExportAudioOfProject(movie_, &kind, kAudioExportWav), E_FAIL);
    EXPECT_EQ(kind, -1);
    // An assertion rather than an expectation, because the next line indexes the first text.
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_NE(boxes_.texts[0].find("add your project media"), std::string::npos);
    // With an object, but no window: the dialog answers Cancel with the kind.
    ASSERT_NE(AddObject(0, 4800, 0), nullptr);
    EXPECT_EQ(ExportAudioOfProject(movie_, &kind, kAudioExportMp3), E_ABORT);
    EXPECT_EQ(kind, 7);
    EXPECT_TRUE(mixdown_.gains.empty());
}

// One dialog is walked through the formats in turn, so this also checks that switching leaves
// nothing wrong behind. The order matters: MIDI comes last and clears the normalise choice, which
// the MP3 check after the loop relies on.
TEST_F(AudioExportDialogTest, FormatTypesSetTheirControls) {
    struct Case {
        int32_t type;
        const char* extension;
        const char* title;
        size_t rates;
        bool channels;
        bool normalize;
    };
    const Case cases[] = {
        {kAudioExportWav, "WAV", "WAV export ", 8, true, true},   {kAudioExportMp3, "MP3", "MP3 export ", 14, true, true},
        {kAudioExportAmr, "AMR", "AMR export ", 8, false, true},  {kAudioExportSmaf, "MMF", "SMAF export ", 1, false, true},
        {kAudioExportMidi, "MID", "MIDI export ", 0, false, false},
    };
    CCommonAudioExportDlg dialog(movie_, kAudioExportWav, nullptr);
    // The path is set before initialisation here and survives it, since the first pass expects the
    // same file name.
    dialog.SetPath(TempPath("song.wav"));
    dialog.OnInitDialog();
    for (const Case& c : cases) {
        dialog.SetFormatType(c.type);
        EXPECT_EQ(dialog.Extension(), c.extension);
        EXPECT_EQ(dialog.Title(), c.title);
        EXPECT_EQ(dialog.RateItems().size(), c.rates) << c.extension;
        EXPECT_EQ(dialog.ChannelListVisible(), c.channels) << c.extension;
        EXPECT_EQ(dialog.NormalizeVisible(), c.normalize) << c.extension;
        // Switching the format replaces the extension in the path and keeps the name. The path
        // uses lower case, while Extension() returns upper case.
        EXPECT_EQ(dialog.Path(), TempPath(std::string("song.") + (c.type == kAudioExportSmaf ? "mmf"
                                                                  : c.type == kAudioExportMidi ? "mid"
                                                                  : c.type == kAudioExportAmr  ? "amr"
                                                                  : c.type == kAudioExportMp3  ? "mp3"
                                                                                               : "wav")));
    }
    dialog.SetFormatType(kAudioExportMp3);
    EXPECT_EQ(dialog.RateItems()[8], "128 kBit/s");
    EXPECT_EQ(dialog.RateLabel(), "Bit rate:");
    EXPECT_FALSE(dialog.Normalize());  // MIDI cleared it
    dialog.SetFormatType(kAudioExportSmaf);
    EXPECT_FALSE(dialog.RateListEnabled());
    EXPECT_EQ(dialog.RateLabel(), "Sample rate:");
    // The WAV rate starts as the project's.
    dialog.SetFormatType(kAudioExportWav);
    // The fixture's project runs at 48000 Hz, so that entry is selected and not the 44100
    // fallback.
    EXPECT_EQ(dialog.RateItems()[static_cast<size_t>(dialog.RateSelection())], "48000 Hz");
    EXPECT_EQ(dialog.ChannelItems().size(), 2u);  // no surround
}

TEST_F(AudioExportDialogTest, LengthAndSizeTextsFollowTheRange) {
    movie_->pi_Size = 48000 * 200;
    movie_->pi_RangeInfo.ri_Left = 48000 * 10;
    movie_->pi_RangeInfo.ri_Right = 48000 * 190;  // three minutes
    CCommonAudioExportDlg dialog(movie_, kAudioExportWav, nullptr);
    dialog.OnInitDialog();
    // The rate is chosen explicitly because the dialog would otherwise start at the project's
    // 48000 Hz and the size would differ.
    dialog.SelectRate(RateIndexOf(kAudioExportWav, 44100));
    EXPECT_EQ(dialog.LengthText(), "Length of range for export: 200.0 s");
    // The range runs from second 10 to second 190, so both texts switch from 200 s to 180 s.
    dialog.SetSelectedRange(true);
    EXPECT_EQ(dialog.LengthText(), "Length of range for export: 180.0 s");
    char expected[128];
    // 32,069,520 bytes divided by 1024 print as 31317.9 KB; the mono case below is half of that.
    std::snprintf(expected, sizeof expected, "Estimated size of file with the current settings: %.1f KB",
                  3 * 60 * 44100 * 2 * 1.01 * 2 / 1024.0);
    EXPECT_EQ(dialog.SizeText(), expected);
    dialog.SelectChannels(0);
    std::snprintf(expected, sizeof expected, "Estimated size of file with the current settings: %.1f KB",
                  3 * 60 * 44100 * 2 * 1.01 / 1024.0);
    EXPECT_EQ(dialog.SizeText(), expected);
}

// Follows one successful export from the controls to the file, then to the stored settings, and
// finally to a second dialog that starts from them.
TEST_F(AudioExportDialogTest, OkExportsTheMixAndRemembersTheSettings) {
    ASSERT_NE(AddObject(0, 4800, 0), nullptr);
    int32_t kind = 0;
    CCommonAudioExportDlg dialog(movie_, kAudioExportWav, &kind);
    dialog.OnInitDialog();
    dialog.SetPath(TempPath("mix"));  // the extension is added
    dialog.SetNormalize(false);
    // This equals the project's rate, so frames map one to one and the sample count below can be
    // exact.
    dialog.SelectRate(RateIndexOf(kAudioExportWav, 24000 * 2));
    dialog.SelectChannels(0);
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.Result(), S_OK);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(LastAudioExportType(), kAudioExportWav);
    const wave_file_parser::WaveFile file = wave_file_parser::Parse(TempPath("mix.wav"));
    ASSERT_TRUE(file.valid) << file.error;
    EXPECT_EQ(file.Channels(), 1);
    EXPECT_EQ(file.Rate(), 48000u);
    const std::vector<int16_t> samples = file.Samples();
    ASSERT_EQ(samples.size(), 48000u * 3);
    // Mono: the mean of left and right.
    const auto mean = [](int64_t f) {
        const auto l = static_cast<int32_t>(std::lround(GainMixdown::Value(f)));
        const auto r = static_cast<int32_t>(std::lround(GainMixdown::Value(f) / 2));
        return static_cast<int16_t>((l + r) >> 1);
    };
    // The frames cover the start, the peak, the wrap of the ramp and the very last frame.
    for (int64_t f : {0, 99, 100, 143999}) EXPECT_EQ(samples[static_cast<size_t>(f)], mean(f)) << f;

    const AudioExportSettings s = ProgramSettingsSnapshot().AudioExport;
    EXPECT_EQ(s.wavChannels, 1);
    EXPECT_EQ(s.wavSampleRate, 48000);
    EXPECT_EQ(s.normalize, 0);
    const LastExportFile last = ReadLastExportFile();
    EXPECT_EQ(last.path, TempPath("mix.wav"));
    // The next dialog starts in that folder with the project's title.
    CCommonAudioExportDlg next(movie_, kAudioExportWav, nullptr);
    next.OnInitDialog();
    EXPECT_EQ(next.Path(), TempPath("Movie.wav"));
    // Mono was stored by the first dialog and is picked up without any selection here.
    EXPECT_EQ(next.ChannelMode(), 1);
}

TEST_F(AudioExportDialogTest, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo) {
    ASSERT_NE(AddObject(0, 4800, 0), nullptr);
    const std::string path = TempPath("old.wav");
    std::ofstream(path) << "old";
    CCommonAudioExportDlg dialog(movie_, kAudioExportWav, nullptr);
    dialog.OnInitDialog();
    dialog.SetPath(path);
    // No answer given: the question's default keeps the file.
    EXPECT_FALSE(dialog.OnOK());
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_NE(requesters_.Shown()[0].text.find(path), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
    // The question comes before any mixing, so a refusal costs nothing and leaves the three old
    // bytes in place.
    EXPECT_TRUE(mixdown_.gains.empty());
    requesters_.Script(RequesterAction::Press(1));
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.Result(), S_OK);
    EXPECT_GT(std::filesystem::file_size(path), 3u);
    // Overwriting without a warning asks nothing.
    dialog.SetOverwriteWithoutWarning(true);
    EXPECT_TRUE(dialog.OnOK());
    // Still two: one question for the refused attempt and one for the confirmed one.
    EXPECT_EQ(requesters_.Shown().size(), 2u);
    EXPECT_TRUE(ReadLastExportFile().overwriteWithoutWarning);
}

// Normalising takes two mixdown runs: the first measures the peak, the second writes the file with
// scaled master volumes. The factor is 32768 divided by the peak, here 32768 / 16384 = 2.
TEST_F(AudioExportDialogTest, NormalisingDoublesTheMasterVolumesForTheExportOnly) {
    ASSERT_NE(AddObject(0, 4800, 0), nullptr);
    movie_->pi_MasterChannel.mcr_GainLeft = movie_->pi_MasterChannel.mcr_GainRight = 1.0f;
    CCommonAudioExportDlg dialog(movie_, kAudioExportWav, nullptr);
    dialog.OnInitDialog();
    dialog.SetPath(TempPath("loud.wav"));
    ASSERT_TRUE(dialog.Normalize());
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.Result(), S_OK);
    // Measured at 1.0 (peak 16384), exported at 2.0, restored.
    EXPECT_EQ(mixdown_.gains, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(movie_->pi_MasterChannel.mcr_GainLeft, 1.0f);
    EXPECT_EQ(movie_->pi_MasterChannel.mcr_GainRight, 1.0f);
    const std::vector<int16_t> samples = wave_file_parser::Parse(TempPath("loud.wav")).Samples();
    ASSERT_FALSE(samples.empty());
    // Samples are interleaved, so 99 * 2 is the left channel of frame 99, the peak of the ramp.
    // Doubled it is 32768 and is clamped to 32767.
    EXPECT_EQ(samples[99 * 2], 32767);
}

TEST_F(AudioExportDialogTest, AFailedExportRestoresTheVolumesAndLeavesNoFile) {
    ASSERT_NE(AddObject(0, 4800, 0), nullptr);
    movie_->pi_MasterChannel.mcr_GainLeft = 0.5f;
    movie_->pi_MasterChannel.mcr_GainRight = 0.75f;
    // The measuring run succeeds and the writing run fails, so the failure strikes while the
    // raised volumes are in force.
    mixdown_.failOnRun = 2;
    CCommonAudioExportDlg dialog(movie_, kAudioExportWav, nullptr);
    dialog.OnInitDialog();
    dialog.SetPath(TempPath("broken.wav"));
    // The return value says that the dialog closes, not that the export worked; the outcome is in
    // Result().
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.Result(), E_FAIL);
    ASSERT_EQ(mixdown_.gains.size(), 2u);
    // At gain 0.5 the measured peak is 8192, so the factor is 4 and the second run sees 2.0.
    EXPECT_FLOAT_EQ(mixdown_.gains[1], 0.5f * 32768.0f / 8192.0f);
    // The two gains differ on purpose: restoring one value to both sides would be noticed.
    EXPECT_EQ(movie_->pi_MasterChannel.mcr_GainLeft, 0.5f);
    EXPECT_EQ(movie_->pi_MasterChannel.mcr_GainRight, 0.75f);
    EXPECT_FALSE(std::filesystem::exists(TempPath("broken.wav")));
    EXPECT_EQ(ReadLastExportFile().path, "");  // only a success is remembered
}

TEST_F(AudioExportDialogTest, Mp3WithoutItsModuleFailsAndWritesNothing) {
    ASSERT_NE(AddObject(0, 4800, 0), nullptr);
    int32_t kind = 0;
    CCommonAudioExportDlg dialog(movie_, kAudioExportMp3, &kind);
    dialog.OnInitDialog();
    dialog.SetPath(TempPath("song.mp3"));
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.Result(), E_FAIL);
    EXPECT_EQ(kind, 7);
    // Normalising is on, yet not even the measuring run starts: the export fails before any
    // mixing. The kind is reported all the same.
    EXPECT_TRUE(mixdown_.gains.empty());
    EXPECT_FALSE(std::filesystem::exists(TempPath("song.mp3")));
}

TEST_F(AudioExportDialogTest, TransfersWithoutDevicesReportUnavailable) {
    ASSERT_NE(AddObject(0, 4800, 0), nullptr);
    CCommonAudioExportDlg dialog(movie_, kAudioExportWav, nullptr);
    dialog.OnInitDialog();
    dialog.SetNormalize(false);
    // No Bluetooth or infrared: choosing them leaves the file on.
    dialog.OnTransferClicked(kAudioExportBluetoothBox);
    EXPECT_TRUE(dialog.Transfer().file);
    // This second click unticks Bluetooth again. E-mail then counts as a real transfer, which is
    // what lets the file box be turned off.
    dialog.OnTransferClicked(kAudioExportBluetoothBox);
    dialog.OnTransferClicked(kAudioExportEmailBox);
    dialog.OnTransferClicked(kAudioExportFileBox);
    EXPECT_FALSE(dialog.Transfer().file);
    ASSERT_TRUE(dialog.OnOK());
    // Not saved to a file: "Audio.wav" in the audio working folder, then the sender.
    EXPECT_EQ(dialog.Result(), S_OK);
    EXPECT_EQ(dialog.Path(), TempPath("Audio.wav"));
    EXPECT_TRUE(std::filesystem::exists(TempPath("Audio.wav")));
    ASSERT_FALSE(boxes_.texts.empty());
    EXPECT_EQ(boxes_.texts.back(), "sending by e-mail is not available");
}

// A window that exports to a chosen file at once.
class ExportAtOnce final : public IAudioExportUi {
public:
    // Plays the user's part: initialise first, then change the controls, then press OK. The path
    // is set after initialisation so that it replaces the suggested one.
    void RunModal(CCommonAudioExportDlg& dialog) override {
        dialog.OnInitDialog();
        dialog.SetPath(path);
        dialog.SetNormalize(false);
        // Keeps whether OK closed the dialog, which the exported function's result alone would not
        // show.
        closed = dialog.OnOK();
    }
    std::string path;
    bool closed = false;
};

TEST_F(AudioExportDialogTest, TheCurrentProjectIsExportedThroughTheWindow) {
    ASSERT_NE(AddObject(0, 4800, 0), nullptr);
    // No project is passed to the export call, so it has to find this one through the host.
    host_.current = movie_;
    ExportAtOnce window;
    window.path = TempPath("current.wav");
    SetAudioExportUi(&window);
    int32_t kind = 0;
    const HRESULT hr = ExportProjectAudio(&kind, nullptr, kAudioExportWav);
    // The window is a local object, so the global pointer is cleared before the test ends. Nothing
    // between the two calls can leave the test early.
    SetAudioExportUi(nullptr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(window.closed);
    EXPECT_EQ(kind, 2);
    // Stereo is the starting channel choice, so 144000 frames make 288000 samples.
    EXPECT_EQ(wave_file_parser::Parse(TempPath("current.wav")).Samples().size(), size_t{48000} * 3 * 2);
    EXPECT_TRUE(boxes_.texts.empty());  // no MIDI objects: no warning
}

// The dialog is built directly, so no object is needed in the project. All three controls are
// moved away from their defaults first, so that each one proves the reset.
TEST_F(AudioExportDialogTest, ResetAndCancel) {
    int32_t kind = 0;
    CCommonAudioExportDlg dialog(movie_, kAudioExportMp3, &kind);
    dialog.OnInitDialog();
    dialog.SelectRate(0);
    dialog.SelectChannels(0);
    dialog.SetNormalize(false);
    dialog.OnReset();
    EXPECT_EQ(dialog.RateItems()[static_cast<size_t>(dialog.RateSelection())], "128 kBit/s");
    // The mode is the channel count, 2 for stereo, whereas SelectChannels above takes a list
    // index, where 0 is mono.
    EXPECT_EQ(dialog.ChannelMode(), 2);
    EXPECT_TRUE(dialog.Normalize());
    dialog.OnCancel();
    EXPECT_EQ(dialog.Result(), E_ABORT);
    // Cancel reports the kind too, so a caller must look at the result to know whether anything
    // was exported.
    EXPECT_EQ(kind, 7);
}

}  // namespace
}  // namespace audio_export_dialog_test
