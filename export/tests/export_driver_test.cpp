// The export driver: the mixdown of a range handed to an exporter at the
// run's rate and channels, written as a wave file by the built-in exporter,
// and the failures that leave no file behind.
#include "export/export_driver.h"
#include "export/export_engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/dialogs/requester_ui.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "engine/video/export/export_helpers.h"
#include "engine/video/export/tests/fake_exporter.h"
#include "engine/video/export/tests/fake_ui_callback.h"
#include "engine/video/export/tests/wave_file_parser.h"
#include "engine/video/export/wave_exporter.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/records/arrangement_mixdown.h"

namespace export_driver_test {
namespace {

using movie_export::CExport;

using fake_export::FakeExporter;

// Left of arrangement frame f is f % 20000, right its negation.
int16_t LeftAt(int64_t f) { return static_cast<int16_t>(f % 20000); }

// A mixdown of a ramp; it may fail after a number of buffers.
class RampMixdown final : public IArrangementMixdown {
public:
    bool Mix(ProjektInfo* pi, int64_t start, int64_t frames, int32_t bufferFrames, const MixdownSink& sink) override {
        asked.push_back({start, frames});
        frames = std::min<int64_t>(frames, pi->pi_Size - start);
        std::vector<int16_t> buffer(static_cast<size_t>(bufferFrames) * 2);
        for (int64_t done = 0, n = 0; done < frames; done += n) {
            if (failAfter == 0) return false;
            --failAfter;
            n = std::min<int64_t>(bufferFrames, frames - done);
            for (int64_t i = 0; i < n; ++i) {
                buffer[static_cast<size_t>(i * 2)] = LeftAt(start + done + i);
                buffer[static_cast<size_t>(i * 2 + 1)] = static_cast<int16_t>(-LeftAt(start + done + i));
            }
            if (onBuffer) onBuffer();
            if (!sink(buffer.data(), n)) return false;
        }
        return true;
    }
    std::vector<std::pair<int64_t, int64_t>> asked;
    int failAfter = -1;
    std::function<void()> onBuffer;
};

class ExportDriverTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        movie_->pi_Periods = 48000;
        movie_->pi_Size = 30000;
        SetArrangementMixdown(&mixdown_);
    }
    void TearDown() override {
        SetArrangementMixdown(nullptr);
        ObjectFixture::TearDown();
        EXPECT_EQ(fake_export::g_alive.load(), 0);
    }
    TExportParams Params(IQZVideoExport* exporter, uint32_t rate = 48000, uint32_t channels = 2) {
        TExportParams p;
        ClearExportParams(&p);
        p.project = movie_;
        EXPECT_TRUE(SetExportParamsFileName(&p, TempPath("out.wav").c_str()));
        p.exporter = exporter;
        p.audioSampleRate = rate;
        p.audioChannels = channels;
        p.exportFlags = kExportFlagsFixed;
        return p;
    }
    RampMixdown mixdown_;
};

struct FakeRef {
    FakeExporter* p = new FakeExporter("fake");
    ~FakeRef() { p->Release(); }
};

TEST_F(ExportDriverTest, TheWholeProjectGoesToTheExporterInOrder) {
    FakeRef fake;
    ASSERT_EQ(CExport().Export(Params(fake.p)), S_OK);
    ASSERT_EQ(mixdown_.asked.size(), 1u);
    EXPECT_EQ(mixdown_.asked[0], (std::pair<int64_t, int64_t>{0, 30000}));
    EXPECT_EQ(fake.p->opened, TempPath("out.wav"));
    EXPECT_EQ(fake.p->closed, 1);
    EXPECT_TRUE(fake.p->positionsInOrder);
    ASSERT_EQ(fake.p->samples.size(), 60000u);
    for (int64_t f : {0, 1, 8191, 8192, 29999}) {
        EXPECT_EQ(fake.p->samples[static_cast<size_t>(f * 2)], LeftAt(f)) << f;
        EXPECT_EQ(fake.p->samples[static_cast<size_t>(f * 2 + 1)], -LeftAt(f)) << f;
    }
}

TEST_F(ExportDriverTest, RangesRatesAndChannels) {
    struct Case {
        uint32_t rate;
        uint32_t channels;
        bool range;
        size_t frames;
    };
    // 48000 → 24000 halves; 48000 → 44100 keeps ceil(n × 44100 / 48000).
    const Case cases[] = {{48000, 1, false, 30000}, {24000, 2, false, 15000}, {44100, 2, false, 27563},
                          {48000, 2, true, 1000},   {96000, 1, true, 2000}};
    for (const Case& c : cases) {
        FakeRef fake;
        mixdown_.asked.clear();
        TExportParams p = Params(fake.p, c.rate, c.channels);
        if (c.range) {
            p.rangeMode = kExportRangeExplicit;
            p.rangeStart = 5000;
            p.rangeLength = 1000;
        }
        ASSERT_EQ(CExport().Export(p), S_OK) << c.rate;
        const uint32_t rate = fake.p->format.samplesPerSecond, channels = fake.p->format.channels;
        EXPECT_EQ(rate, c.rate);
        EXPECT_EQ(channels, c.channels);
        ASSERT_EQ(fake.p->samples.size(), c.frames * c.channels) << c.rate;
        const int64_t first = c.range ? 5000 : 0;
        EXPECT_EQ(mixdown_.asked[0].first, first);
        // Output frame k lies at source frame first + k × 48000 / rate.
        for (size_t k : {size_t{0}, size_t{1}, size_t{7}, c.frames / 2, c.frames - 2}) {
            const double at = static_cast<double>(first) + static_cast<double>(k) * 48000.0 / c.rate;
            const auto i0 = static_cast<int64_t>(at);
            const double between = LeftAt(i0) + (LeftAt(i0 + 1) - LeftAt(i0)) * (at - static_cast<double>(i0));
            const double left = c.channels == 1 ? 0.0 : between;
            const int16_t got = fake.p->samples[k * c.channels];
            // Mono is the mean of left and right (here 0, or -1 for odd rounding).
            EXPECT_NEAR(got, left, 1.0) << c.rate << " frame " << k;
        }
    }
}

TEST_F(ExportDriverTest, RefusedRuns) {
    FakeRef fake;
    TExportParams noProject = Params(fake.p);
    noProject.project = nullptr;
    EXPECT_EQ(CExport().Export(noProject), E_INVALIDARG);
    TExportParams noName = Params(fake.p);
    SetExportParamsFileName(&noName, nullptr);
    EXPECT_EQ(CExport().Export(noName), E_INVALIDARG);
    EXPECT_EQ(CExport().Export(Params(nullptr)), E_INVALIDARG);
    EXPECT_EQ(CExport().Export(Params(fake.p, 48000, 6)), movie_export::kExportSurroundMismatch);
    TExportParams empty = Params(fake.p);
    empty.rangeMode = kExportRangeExplicit;
    empty.rangeStart = 30000;
    empty.rangeLength = 100;
    EXPECT_EQ(CExport().Export(empty), E_FAIL);
    fake.p->initAnswer = E_ACCESSDENIED;
    EXPECT_EQ(CExport().Export(Params(fake.p)), E_ACCESSDENIED);
    EXPECT_TRUE(mixdown_.asked.empty());
    EXPECT_EQ(fake.p->closed, 0);
    // Without the engine's mixdown nothing runs.
    fake.p->initAnswer = S_OK;
    SetArrangementMixdown(nullptr);
    EXPECT_EQ(CExport().Export(Params(fake.p)), E_FAIL);
    EXPECT_EQ(fake.p->closed, 1);
}

// An exporter whose own set-up dialog the user cancels.
class CancelledSetUp final : public VideoExport {
public:
    HRESULT SetSource(const void*, uint32_t, uint32_t, uint32_t, PrivateBlockDescriptor*) override { return S_FALSE; }
    HRESULT GetSubObjects(void*, uint32_t) override { return E_NOTIMPL; }
    HRESULT GetExportInfo(MediaFormatInfo*, PrivateBlockDescriptor*) override { return E_NOTIMPL; }
    HRESULT InitWriter(const char*, const BITMAPINFOHEADER*, int64_t, const AudioWaveFormat*, uint32_t) override {
        ++inits;
        return S_OK;
    }
    HRESULT CloseWriter() override { return S_OK; }
    HRESULT WriteVideoFrame(uint32_t, int64_t, const void*, uint32_t*, uint32_t) override { return E_NOTIMPL; }
    HRESULT WriteAudioBuffer(uint32_t, int64_t, const void*, uint32_t, uint32_t*, uint32_t) override { return E_NOTIMPL; }
    int inits = 0;
};

// A sound-only run takes the movie export's order of checks and codes, and
// the one CExport answers for its file and range afterwards.
TEST_F(ExportDriverTest, ASoundRunChecksAsTheMovieExportAndReportsItsFile) {
    TExportParams direct = Params(nullptr);
    direct.exportFlags |= kExportDirect;
    direct.project = nullptr;  // the missing exporter of a direct export comes first
    EXPECT_EQ(CExport().Export(direct), E_FAIL);
    TExportParams nothingMade = Params(nullptr);
    nothingMade.exporterFactory = []() -> IQZVideoExport* { return nullptr; };
    EXPECT_EQ(CExport().Export(nothingMade), E_POINTER);
    // The exporter's own set-up cancelled: the export's user cancel, nothing begun.
    auto* cancelling = new CancelledSetUp();
    TExportParams ownFormat = Params(cancelling, 0, 0);
    ownFormat.exportFlags |= kExportNoVideo;
    EXPECT_EQ(CExport().Export(ownFormat), video_export::kExportCancelledByUser);
    EXPECT_EQ(cancelling->inits, 0);
    cancelling->Release();
    EXPECT_TRUE(mixdown_.asked.empty());

    FakeRef fake;
    CExport run;
    uint32_t count = 9;
    EXPECT_EQ(run.GetFileCount(&count), E_FAIL);  // before any run
    TExportParams p = Params(fake.p);
    p.rangeMode = kExportRangeExplicit;
    p.rangeStart = 5000;
    p.rangeLength = 1000;
    ASSERT_EQ(run.Export(p), S_OK);
    ASSERT_EQ(run.GetFileCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    char name[260];
    ASSERT_EQ(run.GetFileName(0, name, sizeof name), S_OK);
    EXPECT_EQ(std::string(name), TempPath("out.wav"));
    EXPECT_EQ(run.GetFileName(1, name, sizeof name), E_INVALIDARG);
    EXPECT_EQ(run.GetFileName(0, name, 4), E_FAIL);
    int64_t start = 0, length = 0;
    ASSERT_EQ(run.GetRange(&start, &length), S_OK);
    EXPECT_EQ(start, 5000);
    EXPECT_EQ(length, 1000);
    // A failed run answers nothing.
    fake.p->initAnswer = E_ACCESSDENIED;
    EXPECT_EQ(run.Export(Params(fake.p)), E_ACCESSDENIED);
    EXPECT_EQ(run.GetFileCount(&count), E_FAIL);
}

// While the run mixes, the program counts it as a running export; after it, not.
TEST_F(ExportDriverTest, TheRunCountsAsARunningExport) {
    FakeRef fake;
    int runningWhileMixed = -1;
    mixdown_.onBuffer = [&] { runningWhileMixed = video_export::ExportRunningCount(); };
    ASSERT_EQ(CExport().Export(Params(fake.p)), S_OK);
    EXPECT_EQ(runningWhileMixed, 1);
    EXPECT_FALSE(video_export::IsExportRunning());
}

// The shortcut of the device presets: a new exporter from the factory, the
// whole project, the progress on the caller's callback.
TEST_F(ExportDriverTest, ExportProjectWithRunsOneExportOfTheWholeProject) {
    static FakeExporter* made = nullptr;
    const ExporterFactory factory = []() -> IQZVideoExport* {
        made = new FakeExporter("preset");
        made->AddRef();  // kept past the run to look at
        return made;
    };
    video_export_test::FakeUserInterface ui;
    ASSERT_EQ(ExportProjectWith(movie_, factory, 4878, "wav", 1, 0, TempPath("preset.wav").c_str(), true,
                                static_cast<uint32_t>(kExportFlagsFixed), &ui),
              S_OK);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->opened, TempPath("preset.wav"));
    // The whole project at the exporter's own rate (44.1 kHz): ceil(30000 × 44100 / 48000) frames.
    EXPECT_EQ(made->samples.size(), 27563u * made->format.channels);
    EXPECT_EQ(ui.progressTexts.size(), 1u);
    made->Release();
    made = nullptr;
    // A name that does not fit the request runs nothing.
    EXPECT_EQ(ExportProjectWith(movie_, factory, 0, "wav", 1, 0, std::string(300, 'a').c_str(), false, 0, &ui),
              E_INVALIDARG);
    EXPECT_EQ(made, nullptr);
}

TEST_F(ExportDriverTest, TheExporterComesFromTheFactoryAndIsReleased) {
    TExportParams p = Params(nullptr);
    p.exporterFactory = []() -> IQZVideoExport* { return new FakeExporter("made"); };
    EXPECT_EQ(CExport().Export(p), S_OK);
    // The fixture checks that no exporter is left alive.
}

TEST_F(ExportDriverTest, TheBuiltInExporterWritesTheMixAsAWaveFile) {
    CWAVExport* wav = CWAVExport::Create();
    ASSERT_EQ(CExport().Export(Params(wav)), S_OK);
    wav->Release();
    const wave_file_parser::WaveFile file = wave_file_parser::Parse(TempPath("out.wav"));
    ASSERT_TRUE(file.valid) << file.error;
    EXPECT_EQ(file.Rate(), 48000u);
    EXPECT_EQ(file.Channels(), 2);
    const std::vector<int16_t> samples = file.Samples();
    ASSERT_EQ(samples.size(), 60000u);
    for (int64_t f = 0; f < 30000; ++f) ASSERT_EQ(samples[static_cast<size_t>(f * 2)], LeftAt(f)) << f;
}

TEST_F(ExportDriverTest, AFailedRunLeavesNoFile) {
    for (int variant = 0; variant < 2; ++variant) {
        CWAVExport* wav = CWAVExport::Create();
        if (variant == 0) mixdown_.failAfter = 2;  // the mixdown fails
        else wav->SetFileSizeLimit(20000);            // the exporter refuses to grow
        EXPECT_EQ(CExport().Export(Params(wav)), E_FAIL) << variant;
        wav->Release();
        EXPECT_FALSE(std::filesystem::exists(TempPath("out.wav"))) << variant;
        mixdown_.failAfter = -1;
    }
}

TEST_F(ExportDriverTest, AMeasuringRunWritesNothingAndGivesThePeaks) {
    CWAVExport* wav = CWAVExport::Create();
    TExportParams p = Params(wav);
    SetExportParamsFileName(&p, nullptr);
    p.exporterFlags |= kExportAnalysisPass;
    ASSERT_EQ(CExport().Export(p), S_OK);
    wav->Release();
    double left = 0, right = 0;
    GetLastWaveExportPeaks(&left, &right);
    EXPECT_EQ(left, 19999);
    EXPECT_EQ(right, 19999);
    EXPECT_TRUE(FilesInTempFolder().empty());
}

// The run shows its progress on the request's callback and asks before an
// Escape cancels: No goes on to the end, Yes stops with 0x80040006 and the
// begun file is gone.
TEST_F(ExportDriverTest, EscapeCancelsTheRunAfterTheQuestion) {
    FakeAppServices app;
    HeadlessRequesterUi requester;
    SetAppServices(&app);
    SetRequesterUi(&requester);
    for (const bool yes : {false, true}) {
        CWAVExport* wav = CWAVExport::Create();
        video_export_test::FakeUserInterface ui;
        ui.cancelAtCheck = 2;
        TExportParams p = Params(wav);
        p.userInterface = &ui;
        SetExportParamsStatusText(&p, "Saving the mix");
        requester.Script(RequesterAction::Press(yes ? 1 : 2));
        EXPECT_EQ(CExport().Export(p), yes ? static_cast<HRESULT>(0x80040006) : S_OK) << yes;
        wav->Release();
        EXPECT_EQ(std::filesystem::exists(TempPath("out.wav")), !yes) << yes;
        EXPECT_EQ(ui.progressTexts, std::vector<std::string>{"Saving the mix"});
        EXPECT_EQ(ui.progressOpen, 0) << yes;  // closed however the run ended
        ASSERT_FALSE(ui.progressValues.empty());
        EXPECT_EQ(ui.progressValues.back(), yes ? 546 : 1000) << yes;  // two of four buffers, or all
        std::filesystem::remove(TempPath("out.wav"));
    }
    EXPECT_EQ(requester.Shown().size(), 2u);
    SetRequesterUi(nullptr);
    SetAppServices(nullptr);
}

}  // namespace
}  // namespace export_driver_test
