// A movie exported as DV AVI by the export engine with the built-in DV
// exporter: the file FFmpeg reads back is DV of the standard with its sound,
// one DV frame per movie frame, and nothing is left of a cancelled run.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/play/tests/play_test_support.h"
#include "engine/video/export/export_params.h"
#include "engine/video/export/user_interface_callback.h"
#include "export/dv_export.h"
#include "export/export_engine.h"
#include "export/tests/dv_test_frames.h"
#include "model/arrangement/project_info.h"
#include "model/records/ntsc_country.h"
#include "platform/fs/tests/command_output.h"
#include "platform/media/coded_frames.h"
#include "platform/media/media_probe.h"

namespace dv_engine_export_test {
namespace {

// Runs whole exports through the engine, then examines what is on disk and not just the return
// code. The fixture prepares a two-second PAL movie and a silent user interface that the engine
// calls back while it works. A test adjusts that interface first, then calls the fixture's export
// helper, which keeps the engine's failure text for the assertion messages. The ramp mixer is
// global, so the address given to the engine stays valid between tests.
play_test::RampArrangementMixer g_dvRamp;

// The reference counts are fixed and nothing deletes the object, so the fixture that holds it
// decides its lifetime and has to outlive the export run.
class QuietUi final : public video_export::IQZUserInterfaceCallback {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IQZUserInterfaceCallback) return E_NOINTERFACE;
        *out = this;
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetStatusText(const char*, int32_t) override { return S_OK; }
    HRESULT OpenProgress(const char*, int32_t, int32_t) override { return S_OK; }
    HRESULT SetProgress(int32_t) override { return S_OK; }
    HRESULT Refresh() override { return S_OK; }
    HRESULT CloseUI() override { return S_OK; }
    // The counter is raised before the compare, so cancelAt = 10 cancels at the tenth check and at
    // that one alone; an eleventh would answer S_OK again. The default -1 cannot match a count
    // that starts at 1.
    HRESULT CheckContinue() override { return ++checks == cancelAt ? video_export::kExportCancelledByUser : S_OK; }
    HRESULT ShowMessage(const char*, int32_t) override { return S_OK; }
    HRESULT SetMode(uint32_t, void*, uint32_t) override { return S_OK; }
    int checks = 0;
    int cancelAt = -1;
};

class DvEngineExport : public play_test::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // A fixed territory makes the exporter's default standard PAL whatever the locale of the
        // machine running the test.
        SetLocaleTerritoryOverride("DE");
        SetArrangementMixer(&g_dvRamp);
        ProjektParams p = VirtualParams("movie");
        p.pp_Rate = 48000;
        movie_ = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        ASSERT_NE(movie_, nullptr);
        // The length is in samples: 96000 at 48000 Hz is two seconds, which at 25 frames a second
        // gives the 50 frames counted below.
        movie_->pi_Size = 48000 * 2;
        movie_->pi_FrameRate = 25.0;
        movie_->pi_Res[0] = 720;
        movie_->pi_Res[1] = 576;
        movie_->pi_AspectRatio = 4.0 / 3.0;
    }
    void TearDown() override {
        SetLocaleTerritoryOverride(std::nullopt);
        PlayFixture::TearDown();
    }
    HRESULT Export(const std::string& path) {
        movie_export::CExport run;
        TExportParams params;
        ClearExportParams(&params);
        params.project = movie_;
        params.exporterFactory = &Create1394ExportObject;
        params.userInterface = &ui_;
        SetExportParamsFileName(&params, path.c_str());
        params.sourceOption = 1;
        params.rangeMode = kExportRangeExplicit;  // the movie has no objects: its whole length
        params.rangeLength = movie_->pi_Size;
        const HRESULT hr = run.Export(&params);
        // Copied out here because run, and the engine inside it, are destroyed when this method
        // returns.
        failure_ = run.Engine().FailureText();
        return hr;
    }

    ProjektInfo* movie_ = nullptr;
    QuietUi ui_;
    std::string failure_;
};

TEST_F(DvEngineExport, TheMovieBecomesADvAviThatFfmpegReads) {
    const std::string path = TempPath("movie.avi");
    ASSERT_EQ(Export(path), S_OK) << failure_;
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    plat::media::MediaInfo info;
    ASSERT_FALSE(plat::media::Probe(path, info));
    // The index is negative when there is no such stream, so the test has to stop here before
    // using it.
    ASSERT_GE(info.bestVideo, 0);
    EXPECT_EQ(info.streams[info.bestVideo].codec, "dvvideo");
    EXPECT_EQ(info.streams[info.bestVideo].width, 720);
    EXPECT_EQ(info.streams[info.bestVideo].height, 576);
    ASSERT_GE(info.bestAudio, 0);
    EXPECT_EQ(info.streams[info.bestAudio].codec, "pcm_s16le");
    EXPECT_EQ(info.streams[info.bestAudio].sampleRate, 48000);
    const auto frames = dvtest::CodedFramesOf(path);
    EXPECT_EQ(frames.size(), 50u);
    for (const auto& f : frames) EXPECT_TRUE(plat::media::ReadDvFrameHeader(f.data(), f.size()).pal);
    if (command_output::HaveProgram("ffmpeg")) {
        // With stderr folded into the captured text and only errors printed, an empty string means
        // FFmpeg decoded the whole file without complaint.
        EXPECT_EQ(command_output::Output("ffmpeg -v error -i '" + path + "' -f null - 2>&1"), "");
    }
}

TEST_F(DvEngineExport, ACancelledRunLeavesNoFile) {
    const std::string path = TempPath("cancelled.avi");
    ui_.cancelAt = 10;
    EXPECT_EQ(Export(path), static_cast<HRESULT>(0x80040006)) << failure_;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

}  // namespace
}  // namespace dv_engine_export_test
