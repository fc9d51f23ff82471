// An audio export of an arrangement through the engine's mixdown: the wave
// file the export driver writes holds exactly what the offline mixdown of the
// same arrangement writes, and normalising raises the master volumes for the
// export only.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/mixing/arrangement_mixer.h"
#include "engine/audio/mixing/tests/playing_mix_fixture.h"
#include "engine/audio/play/mixdown.h"
#include "engine/audio/play/ring_output.h"
#include "export/audio_export_dialog.h"
#include "export/export_driver.h"
#include "export/export_engine.h"
#include "engine/video/export/tests/wave_file_parser.h"
#include "engine/video/export/wave_exporter.h"
#include "model/records/arrangement_mixdown.h"
#include "platform/config/registry.h"

namespace export_mixdown_test {

using movie_export::CExport;

// Gives each track a repeatable pattern in which the two sides differ, so swapped sides or a
// missing track would show up. The remainder keeps v within 0 to 2999, so the left side lies in
// -1500 to 1499 and the right in 1 to 1000. Track 1 at frame 100 has v = 2311, giving 811 on the
// left and 230 on the right.
int16_t TrackValue(int t, int64_t f, int side) {
    const int64_t v = (f * (13 + 7 * t) + 311 * t) % 3000;
    return static_cast<int16_t>(side == 0 ? v - 1500 : 1000 - v / 3);
}

// Swaps process-wide state for each test, namely the installed mixdown, the program settings and
// the registry root, and TearDown puts it back so that later tests don't inherit it.
class ExportMixdownTest : public mixing_test::PlayingMixFixture {
protected:
    void SetUp() override {
        PlayingMixFixture::SetUp();
        InstallArrangementMixer();
        SetArrangementMixdown(EngineArrangementMixdown());
        saved_ = ProgramSettingsSnapshot();
        plat::SetRegistryRootForTests(TempPath("registry"));
    }
    void TearDown() override {
        plat::SetRegistryRootForTests("");
        {
            // The inner block ends the life of the access object before the rest of the teardown
            // runs.
            ProgramSettingsAccess access;
            *access = saved_;
        }
        SetArrangementMixdown(nullptr);
        PlayingMixFixture::TearDown();
    }
    // Three stereo tracks of one object each, 1.5 s at 48 kHz.
    ProjektInfo* MakeArrangement(int32_t frames) {
        ProjektParams v = VirtualParams("exported");
        v.pp_TrackCount = 3;
        v.pp_Rate = 48000;
        ProjektInfo* pi = CreateProjekt(&v, 0);
        if (pi == nullptr) return nullptr;
        pi->pi_Size = frames;
        auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        // The track pointer advances along with t, and the null check in the body catches a
        // project that has fewer than three tracks.
        for (int t = 0; t < 3; ++t, track = ListNextAs(track)) {
            // The generator receives an interleaved sample index: v / 2 is the frame and v % 2 the
            // side, so index 5 is the right side of frame 2.
            SampleInfo* media = MakeMedia(16, 2, frames, [t](int64_t v) {
                return static_cast<float>(TrackValue(t, v / 2, static_cast<int>(v % 2)));
            });
            if (track == nullptr || media == nullptr || AddObjectOn(media, 0, frames, 0, track) == nullptr)
                return nullptr;
        }
        return pi;
    }
    ProgramSettings saved_;
};

TEST_F(ExportMixdownTest, TheExportedWaveEqualsTheOfflineMixdown) {
    constexpr int32_t kFrames = 72000;
    ProjektInfo* pi = MakeArrangement(kFrames);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(WriteMixToWaveFile(pi, TempPath("offline.wav"), kFrames, false, 0));
    CWAVExport* wav = CWAVExport::Create();
    TExportParams params;
    ClearExportParams(&params);
    params.project = pi;
    ASSERT_TRUE(SetExportParamsFileName(&params, TempPath("export.wav").c_str()));
    params.exporter = wav;
    params.audioSampleRate = 48000;
    params.audioChannels = 2;
    ASSERT_EQ(CExport().Export(params), S_OK);
    wav->Release();
    const wave_file_parser::WaveFile offline = wave_file_parser::Parse(TempPath("offline.wav"));
    const wave_file_parser::WaveFile exported = wave_file_parser::Parse(TempPath("export.wav"));
    ASSERT_TRUE(offline.valid) << offline.error;
    ASSERT_TRUE(exported.valid) << exported.error;
    EXPECT_EQ(exported.Rate(), 48000u);
    const std::vector<int16_t> expected = offline.Samples();
    // The size is checked against the requested length, 144000 samples, because two equally
    // truncated files would still compare equal.
    ASSERT_EQ(expected.size(), size_t{kFrames} * 2);
    EXPECT_EQ(exported.Samples(), expected);
    // Not silence: the three tracks are in it.
    EXPECT_NE(std::count(expected.begin(), expected.end(), int16_t{0}), static_cast<std::ptrdiff_t>(expected.size()));
}

TEST_F(ExportMixdownTest, TheDialogNormalisesTheArrangementsPeakToFullScale) {
    constexpr int32_t kFrames = 24000;
    ProjektInfo* pi = MakeArrangement(kFrames);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(WriteMixToWaveFile(pi, TempPath("plain.wav"), kFrames, false, 0));
    const std::vector<int16_t> plain = wave_file_parser::Parse(TempPath("plain.wav")).Samples();
    int32_t peak = 0;
    // Widening to 32 bits gives even -32768 a positive magnitude.
    for (int16_t s : plain) peak = std::max(peak, std::abs(static_cast<int32_t>(s)));
    // The peak is the divisor in the scaling check at the end, so a silent mix has to stop the
    // test here.
    ASSERT_GT(peak, 0);

    CCommonAudioExportDlg dialog(pi, kAudioExportWav, nullptr);
    dialog.OnInitDialog();
    dialog.SetPath(TempPath("normalised.wav"));
    ASSERT_TRUE(dialog.Normalize());
    ASSERT_TRUE(dialog.OnOK());
    ASSERT_EQ(dialog.Result(), S_OK);
    // The comparison is exact: the gains must be back at precisely 1.0, with no rounding left over
    // from scaling up and down.
    EXPECT_EQ(pi->pi_MasterChannel.mcr_GainLeft, 1.0f);
    EXPECT_EQ(pi->pi_MasterChannel.mcr_GainRight, 1.0f);
    const std::vector<int16_t> loud = wave_file_parser::Parse(TempPath("normalised.wav")).Samples();
    ASSERT_EQ(loud.size(), plain.size());
    int32_t loudPeak = 0;
    for (int16_t s : loud) loudPeak = std::max(loudPeak, std::abs(static_cast<int32_t>(s)));
    // Leaves 67 steps below 32767 for rounding in the gain and the conversion to 16 bits.
    EXPECT_GE(loudPeak, 32700);
    // Index 1000 is the left side of frame 500. With a peak of 4096 the factor would be 8, so a
    // plain 500 should come out near 4000, give or take about 328.
    EXPECT_NEAR(loud[1000], plain[1000] * 32768.0 / peak, 0.01 * 32768);
}

}  // namespace export_mixdown_test
