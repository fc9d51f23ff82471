// The export engine on a movie whose sound is the play tests' ramp: the
// frame loop's sample split and positions, the resampler, the checks of what
// an exporter reports (one table), a failing writer and a cancel with
// everything given back, split files; then the real MP4 module through the
// module pool: a file that ffprobe reads, a full disk (the process's file
// size limit) with one message and no file, and an old file that survives.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/dialogs/tests/requester_test_support.h"
#include "core/text/string_table.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "engine/video/export/export_factories.h"
#include "engine/video/export/picture_export.h"
#include "engine/video/export/export_helpers.h"
#include "engine/video/export/export_module_classes.h"
#include "engine/video/export/export_module_params.h"
#include "engine/video/export/export_project_checks.h"
#include "engine/video/export/host_comm_export.h"
#include "engine/video/export/module_pool.h"
#include "export/export_engine.h"
#include "export/export_movie.h"
#include "model/arrangement/project_info.h"
#include "model/markers/play_cursor.h"
#include "model/projects/project_save_services.h"
#include "model/records/program_settings.h"
#include "platform/fs/tests/command_output.h"
#include "platform/media/media_probe.h"
#include "platform/media/video_decoder.h"

namespace export_engine_test {
namespace {

using namespace movie_export;
using play_test::RampValue;

// One mixer serves every test of the fixture, which installs it in SetUp. Its sound at movie
// position f on channel c is RampValue(f, c), so an exported sample shows which position and side
// it came from.
play_test::RampArrangementMixer g_ramp;

// An exporter that reports what a test sets and keeps what it is handed; it
// "writes" its file at CloseWriter unless the run aborted it.
class FakeMovieExporter final : public VideoExport, public IQZParameter {
public:
    FakeMovieExporter() : VideoExport(1) {}

    // Parameter access is answered here and the other interfaces by the base class. The cast
    // matters because the class has two interface bases: the caller must get the address of the
    // IQZParameter part, not of the whole object.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IQZParameter && withParameter) {
            *out = static_cast<IQZParameter*>(this);
            AddRef();
            return S_OK;
        }
        return VideoExport::QueryInterface(iid, out);
    }
    ULONG AddRef() override { return VideoExport::AddRef(); }
    ULONG Release() override { return VideoExport::Release(); }
    // Release returns the count that is left, so a pair of AddRef and Release reads the count
    // without changing it. The value is 1 when a run has given back every reference it took.
    int References() {
        AddRef();
        return static_cast<int>(Release());
    }

    HRESULT SetSource(const void*, uint32_t, uint32_t, uint32_t, PrivateBlockDescriptor*) override { return S_OK; }
    HRESULT GetSubObjects(void*, uint32_t) override { return E_NOTIMPL; }
    // The request and the answer share one structure, so the wanted groups are read before the
    // assignment overwrites them. The answer's mask holds the groups that were both asked for and
    // set in info. After a switch to stereo the channel count alone is replaced.
    HRESULT GetExportInfo(MediaFormatInfo* out, PrivateBlockDescriptor*) override {
        const uint32_t asked = RequestedFormatGroups(*out);
        *out = info;
        out->mask = info.mask & asked;
        if (switchedToStereo) out->audioChannels = 2;
        return S_OK;
    }
    // Called once for each file of a split run, so files lists them in order and its last entry is
    // the one being written. Clearing aborted ties an abort to the file in progress. The frame and
    // sample records are not cleared and run on across the files.
    HRESULT InitWriter(const char* fileName, const BITMAPINFOHEADER* video, int64_t frames,
                       const AudioWaveFormat* audio, uint32_t) override {
        files.push_back(fileName);
        hadVideo = video != nullptr;
        hadAudio = audio != nullptr;
        framesAnnounced = frames;
        aborted = false;
        return S_OK;
    }
    // The file comes into being here, with the text "movie", and only if no abort was set since
    // InitWriter. A test can therefore tell a finished file from a dropped one by looking at the
    // disk.
    HRESULT CloseWriter() override {
        ++closes;
        if (!aborted) std::ofstream(files.back()) << "movie";
        return S_OK;
    }
    // The failure check comes before the counting, so videoFrames equals failAtFrame when a run
    // has failed. With failAtFrame 3, three frames are recorded and the fourth call fails.
    // videoFrames counts over all files of a split run, while the frame argument starts again at 0
    // in each.
    HRESULT WriteVideoFrame(uint32_t unit, int64_t frame, const void*, uint32_t* bytes, uint32_t) override {
        if (frame == 0 && project != nullptr) currentDuringRun = video_export::GetProjectCurrentExporter(project) == this;
        if (failAtFrame >= 0 && videoFrames == failAtFrame) return failure;
        EXPECT_EQ(unit, kExportUnitFrames);
        frameIndexes.push_back(frame);
        ++videoFrames;
        *bytes = bytesPerFrame;
        return S_OK;
    }
    // The count is in sample frames, not in values: 1920 stereo samples append 3840 numbers to
    // sound. Counts and positions get one entry a call, so a test can rebuild how the engine cut
    // the sound up.
    HRESULT WriteAudioBuffer(uint32_t unit, int64_t position, const void* samples, uint32_t count, uint32_t* bytes,
                             uint32_t) override {
        EXPECT_EQ(unit, kExportUnitSamples);
        counts.push_back(count);
        positions.push_back(position);
        const auto* s = static_cast<const int16_t*>(samples);
        const size_t n = static_cast<size_t>(count) * info.audioChannels;
        sound.insert(sound.end(), s, s + n);
        *bytes = 0;
        return S_OK;
    }
    // Only the text of the last error is available. The engine puts this text into its message
    // when a writer fails without a code that has a message of its own.
    HRESULT GetParameter(uint32_t id, uint32_t* type, void* value, uint32_t* size, uint32_t) override {
        if (id != kExporterParamLastError) return E_INVALIDARG;
        *type = kParameterText;
        std::snprintf(static_cast<char*>(value), *size, "%s", "the fake's reason");
        return S_OK;
    }
    // An abort is remembered for the CloseWriter that follows. Parameter 36 has an effect only
    // when the test allows the switch; from then on GetExportInfo reports two channels, which the
    // engine sees when it asks again.
    HRESULT SetParameter(uint32_t id, uint32_t, const void*, uint32_t, uint32_t) override {
        if (id == kExporterParamAbort) aborted = true;
        if (id == 36 && canSwitchToStereo) switchedToStereo = true;
        return S_OK;
    }

    // A 64x48 movie at 25 frames a second with 16-bit stereo at 48 kHz.
    MediaFormatInfo info = [] {
        MediaFormatInfo i = MakeFormatRequest(0);
        // Tests take a bit out of this mask to make a report incomplete. The field order group is
        // missing on purpose of the default: the interlaced test adds it together with a value.
        i.mask = kFormatGroupCode | kFormatGroupProperties | kFormatGroupFrame | kFormatGroupFrameRate |
                 kFormatGroupAspect | kFormatGroupAudio | kFormatGroupExtension;
        i.formatCode = 0x40000;
        i.frame[2] = 64;
        i.frame[3] = 48;
        i.frameRate = 25.0;
        i.aspectRatio = 4.0 / 3.0;
        // The numbers have to agree with each other: 2 channels of 16 bits make a block of 4
        // bytes, and 48000 blocks a second make 192000 bytes. The tests that set another format
        // keep to the same sums.
        SetFormatInfoAudio(&i, AudioWaveFormat{1, 2, 48000, 192000, 4, 16, 0});
        std::snprintf(i.extension, sizeof i.extension, "mp4");
        return i;
    }();
    bool withParameter = true;
    ProjektInfo* project = nullptr;  // whose current exporter this is asked to be
    bool currentDuringRun = false;
    bool canSwitchToStereo = false;
    bool switchedToStereo = false;
    // Number of frames to accept before WriteVideoFrame returns failure; a negative value turns
    // this off.
    int failAtFrame = -1;
    HRESULT failure = E_FAIL;
    // Size reported for each frame. The engine adds these up to decide when a file is too large,
    // so a test can force a split without writing real data.
    uint32_t bytesPerFrame = 0;
    std::vector<std::string> files;
    bool hadVideo = false, hadAudio = false, aborted = false;
    // The frame count passed to InitWriter, which can be lower than the number of frames then
    // written: 29 against 30 in the 29.97 test.
    int64_t framesAnnounced = 0;
    int closes = 0;
    int videoFrames = 0;
    std::vector<int64_t> frameIndexes;
    std::vector<uint32_t> counts;
    std::vector<int64_t> positions;
    std::vector<int16_t> sound;

private:
    // The private destructor rules out objects on the stack and a plain delete. Tests create the
    // fake with new and let go of it through Release.
    ~FakeMovieExporter() override = default;
};

// The user interface of a run: counts, and cancels at a frame when asked to.
class FakeUi final : public video_export::IQZUserInterfaceCallback {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IQZUserInterfaceCallback) return E_NOINTERFACE;
        *out = this;
        AddRef();
        return S_OK;
    }
    // The references are counted but nothing is deleted at zero, because the object is a member of
    // the fixture. It starts at 1, and a test expects 1 again after a run.
    ULONG AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG Release() override { return static_cast<ULONG>(--refs); }
    HRESULT SetStatusText(const char*, int32_t) override { return S_OK; }
    HRESULT OpenProgress(const char*, int32_t, int32_t end) override {
        ++opened;
        progressEnd = end;
        return S_OK;
    }
    HRESULT SetProgress(int32_t value) override {
        lastProgress = value;
        return S_OK;
    }
    HRESULT Refresh() override {
        ++refreshed;
        return S_OK;
    }
    HRESULT CloseUI() override { return S_OK; }
    // The counter goes up before the comparison, so cancelAtCheck = 5 answers the fifth call with
    // a cancel. The calls before and after it return S_OK, and the default of -1 matches no call.
    HRESULT CheckContinue() override { return ++checks == cancelAtCheck ? video_export::kExportCancelledByUser : S_OK; }
    HRESULT ShowMessage(const char*, int32_t) override { return S_OK; }
    HRESULT SetMode(uint32_t, void*, uint32_t) override { return S_OK; }

    int refs = 1;
    int opened = 0, refreshed = 0, checks = 0;
    int cancelAtCheck = -1;
    int32_t progressEnd = 0, lastProgress = -1;
};

// Counts the two calls separately, so that a test can require one Restore for one Suspend even
// when the run fails.
class RecordingPower final : public IExportPowerSaving {
public:
    void Suspend() override { ++suspended; }
    void Restore() override { ++restored; }
    int suspended = 0, restored = 0;
};

// The base of all tests that run the engine. It provides a virtual movie of one second at 48 kHz
// and 25 frames a second, which makes 1920 samples a frame and 25 frames. The fake exporter has
// the same rates, so a plain run needs no resampling and each test changes just what it is about.
class ExportEngineTest : public play_test::PlayFixture {
public:
    void SetUp() override {
        PlayFixture::SetUp();
        SetArrangementMixer(&g_ramp);
        SetExportPowerSaving(&power_);
        ProjektParams p = VirtualParams("movie");
        // The same rate as the fake exporter's sound. A test that wants the resampler gives the
        // exporter another rate instead.
        p.pp_Rate = 48000;
        movie_ = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        ASSERT_NE(movie_, nullptr);
        movie_->pi_Size = 48000;
        movie_->pi_FrameRate = 25.0;
        movie_->pi_Res[0] = 64;
        movie_->pi_Res[1] = 48;
        movie_->pi_AspectRatio = 4.0 / 3.0;
        exporter_ = new FakeMovieExporter();
    }
    void TearDown() override {
        // The test framework calls TearDown even when SetUp stopped at its assertion, and then no
        // exporter has been made yet.
        if (exporter_ != nullptr) exporter_->Release();
        // The registered object is a member of this fixture, so the pointer must be withdrawn
        // before the fixture is destroyed.
        SetExportPowerSaving(nullptr);
        PlayFixture::TearDown();
    }
    // The request of a direct export of [start, start + length) into the temporary folder.
    TExportParams Direct(int64_t start, int64_t length, uint64_t flags = 0, const char* name = "out.mp4") {
        TExportParams params;
        // The request is cleared first, so everything not set below has the same start value in
        // each run.
        ClearExportParams(&params);
        params.project = movie_;
        params.exporter = exporter_;
        params.userInterface = &ui_;
        SetExportParamsFileName(&params, TempPath(name).c_str());
        // The direct flag makes the engine use the given exporter and file name without a dialog.
        // The save dialog test sets the flags back to 0 to get the question.
        params.exportFlags = kExportDirect | flags;
        params.rangeMode = kExportRangeExplicit;
        params.rangeStart = start;
        params.rangeLength = length;
        params.maxFileSize = maxFileSize_;
        return params;
    }
    // Uses the fixture's CExport rather than a local one, so that a test can ask it for the range,
    // the files, the times and the failure text after the run.
    HRESULT Run(int64_t start, int64_t length, uint64_t flags = 0, const char* name = "out.mp4") {
        TExportParams params = Direct(start, length, flags, name);
        return exporter.Export(&params);
    }

    // The object under test. The member with the trailing underscore, exporter_, is the fake it
    // writes to.
    CExport exporter;
    RecordingPower power_;
    FakeUi ui_;
    ProjektInfo* movie_ = nullptr;
    // The fixture holds one reference. Tests with several cases release the old fake and put a
    // fresh one here, because its records add up over runs.
    FakeMovieExporter* exporter_ = nullptr;
    // Limit for one file in bytes, copied into each request by Direct. With 0 the output is not
    // split.
    uint64_t maxFileSize_ = 0;
};

TEST(ExportAudioResampler, FortyEightToFortyFourPointOneGivesFramesOf1764) {
    CExportAudioResampler r;
    ASSERT_EQ(r.Init(48000, 44100, 25.0, 16, 2), S_OK);
    // The step is the input distance for one output sample in 16.16 fixed point, cut off: 48000 /
    // 44100 * 65536 = 71331.7 gives 71331. The ratio below is the inverse, 44100 / 48000 =
    // 0.91875.
    EXPECT_EQ(r.GetStep(), 71331u);
    EXPECT_DOUBLE_EQ(r.GetRatio(), 0.91875);
    // A constant signal stays constant; 25 frames of 1920 input samples give 25 of 1764.
    std::vector<int16_t> in(1920 * 2, 1234);
    for (int frame = 0; frame < 25; ++frame) {
        // Starting at 1 lets the loop begin. The same input is handed in again while Process
        // returns 1 and no output frame is ready; any other result or a ready frame ends the loop.
        // The size is in bytes: 3840 values are 7680 bytes.
        HRESULT hr = 1;
        while (hr == 1 && r.HasFrame() == nullptr) hr = r.Process(in.data(), static_cast<int32_t>(in.size() * 2));
        ASSERT_EQ(r.GetFrameSize(), 1764) << "frame " << frame;
        const int16_t* out = r.HasFrame();
        // The first stereo pair of the first frame is left out of the comparison, hence the start
        // at index 2. From there on every value must equal the constant input, also across the
        // borders between frames.
        for (int i = frame == 0 ? 2 : 0; i < 1764 * 2; ++i) ASSERT_EQ(out[i], 1234) << "frame " << frame << " at " << i;
        // Gives up the frame just checked. Without it HasFrame would still be set and the next
        // pass would look at the same frame.
        r.NextFrame();
    }
    // 25 frames of 1764 samples are exactly one second at 44100, so no sample is lost to rounding.
    EXPECT_EQ(r.GetTotal(), 44100);
}

TEST(ExportAudioResampler, RefusesWhatItCannotConvert) {
    CExportAudioResampler r;
    // Each row has one thing wrong: 24 bits, four channels, no input rate, no frame rate.
    // Otherwise the values are those of the test above, which are accepted.
    EXPECT_EQ(r.Init(48000, 44100, 25.0, 24, 2), E_FAIL);
    EXPECT_EQ(r.Init(48000, 44100, 25.0, 16, 4), E_FAIL);
    EXPECT_EQ(r.Init(0, 44100, 25.0, 16, 2), E_FAIL);
    EXPECT_EQ(r.Init(48000, 44100, 0.0, 16, 2), E_FAIL);
    // No Init has succeeded on this object, so Process has to report an error instead of touching
    // the null input.
    EXPECT_LT(r.Process(nullptr, 4), 0);
}

TEST_F(ExportEngineTest, EachFrameGetsItsShareOfSamplesAt2997) {
    exporter_->info.frameRate = 30000.0 / 1001.0;
    // The movie gets the exporter's rate too, so both sides agree and the test is only about the
    // uneven split of samples.
    movie_->pi_FrameRate = exporter_->info.frameRate;
    ASSERT_EQ(Run(0, 48000), S_OK);
    ASSERT_GE(exporter_->counts.size(), 6u);
    // A frame lasts 48000 * 1001 / 30000 = 1601.6 samples, and frame n begins at that product
    // rounded down: 0, 1601, 3203, 4804, 6406, 8008, 9609. The differences are the expected
    // counts. Rounding each frame by itself would give equal counts and let sound and picture
    // drift apart.
    EXPECT_EQ(std::vector<uint32_t>(exporter_->counts.begin(), exporter_->counts.begin() + 6),
              (std::vector<uint32_t>{1601, 1602, 1601, 1602, 1602, 1601}));
    // One second: 30 frames (29.97 of them and the part-frame), every sample once, in order.
    EXPECT_EQ(exporter_->videoFrames, 30);
    int64_t sum = 0;
    // Each buffer must start where the sum of the earlier ones ends, which rules out gaps and
    // overlaps between them.
    for (size_t i = 0; i < exporter_->counts.size(); ++i) {
        EXPECT_EQ(exporter_->positions[i], sum);
        sum += exporter_->counts[i];
    }
    ASSERT_GE(exporter_->sound.size(), 48000u * 2);
    // 997 has no common factor with 48000, so the probes hit ever different places within the
    // frames instead of the same offset each time.
    for (int64_t f = 0; f < 48000; f += 997) {
        ASSERT_EQ(exporter_->sound[static_cast<size_t>(f * 2)], RampValue(f, 0)) << f;
        ASSERT_EQ(exporter_->sound[static_cast<size_t>(f * 2 + 1)], RampValue(f, 1)) << f;
    }
    EXPECT_TRUE(exporter_->hadVideo && exporter_->hadAudio);
    // 48000 / 1601.6 is 29.97. The announced count is rounded down to 29, although the part-frame
    // at the end is written as a thirtieth.
    EXPECT_EQ(exporter_->framesAnnounced, 29);
}

TEST_F(ExportEngineTest, TheRangeDecidesTheFrames) {
    struct Case {
        int64_t start, length;
        int frames;
    };
    // Fewer than two samples write nothing; one frame's samples exactly one frame.
    for (const Case& c : {Case{0, 1, 0}, Case{0, 1920, 1}, Case{0, 1921, 1}, Case{0, 1922, 2}, Case{4800, 9600, 5},
                          Case{0, 48000, 25}}) {
        // The fake's counters add up over runs, so each case needs a new one.
        FakeMovieExporter* fresh = new FakeMovieExporter();
        exporter_->Release();
        exporter_ = fresh;
        ASSERT_EQ(Run(c.start, c.length), S_OK) << c.length;
        EXPECT_EQ(exporter_->videoFrames, c.frames) << c.start << "+" << c.length;
        // The range starts at 4800, so the first exported sample must come from there and not from
        // the start of the movie.
        if (c.start == 4800 && !exporter_->sound.empty()) {
            EXPECT_EQ(exporter_->sound[0], RampValue(4800, 0));
        }
        // The start values are ones no case uses, so a GetRange that leaves them untouched fails
        // the comparison.
        int64_t start = -1, length = -1;
        EXPECT_EQ(exporter.GetRange(&start, &length), S_OK);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(ExportEngineTest, AnExporterAtAnotherRateGetsResampledFrames) {
    SetFormatInfoAudio(&exporter_->info, AudioWaveFormat{1, 2, 44100, 176400, 4, 16, 0});
    ASSERT_EQ(Run(0, 48000), S_OK);
    // One second of 48000 samples is still 25 frames; the number of buffers follows the frames and
    // not the sample rate.
    ASSERT_EQ(exporter_->counts.size(), 25u);
    for (uint32_t count : exporter_->counts) EXPECT_EQ(count, 1764u);
    // Positions are counted at the exporter's rate: the 25th buffer starts at 24 * 1764 = 42336.
    // In the movie's own samples it would be 46080.
    EXPECT_EQ(exporter_->positions.back(), 24 * 1764);
}

// Sections without a picture in a shown movie: "Ignore" exports, "Jump to
// empty section" moves the play cursor there and cancels, "Cancel" cancels.
TEST_F(ExportEngineTest, SectionsWithoutAPictureAreAskedAbout) {
    int view = 0;
    movie_->pi_View = &view;  // shown; it has no objects, so the whole range is one gap
    FakeAppServices app;  // the question goes through the main window
    app.hasMainFrame = true;
    SetAppServices(&app);
    struct Case {
        int button;  // pressed
        HRESULT result;
    };
    // Buttons 3 and 2 give the same result, so only the position of the play cursor shows that
    // button 3 did more than cancel.
    for (const Case c : {Case{1, S_OK}, Case{3, video_export::kExportCancelledByUser},
                         Case{2, video_export::kExportCancelledByUser}}) {
        // The answer has to be queued before the run, because the question comes up and is
        // answered inside Run.
        requesters_.Script(RequesterAction::Press(c.button));
        EXPECT_EQ(Run(4800, 9600), c.result) << c.button;
        ASSERT_FALSE(requesters_.Shown().empty());
        EXPECT_NE(requesters_.Shown().back().text.find("\"movie\" has 1 section(s) without any picture"),
                  std::string::npos)
            << requesters_.Shown().back().text;
        if (c.button == 3) {
            // The gap covers the whole exported range, so its start is the range's start, 4800.
            EXPECT_EQ(GetPlayCursorPosition(movie_), 4800) << "the cursor went to the section";
        }
    }
    // The silent export asks nothing.
    const size_t asked = requesters_.Shown().size();
    EXPECT_EQ(Run(4800, 9600, kExportSilent), S_OK);
    EXPECT_EQ(requesters_.Shown().size(), asked);
    // Both pointers refer to locals of this test and must be withdrawn before it returns.
    SetAppServices(nullptr);
    movie_->pi_View = nullptr;
}

TEST_F(ExportEngineTest, AnInterlacedExportRendersTwoFieldsAFrame) {
    exporter_->info.mask |= kFormatGroupFieldOrder;
    exporter_->info.fieldOrder = 2;
    ASSERT_EQ(Run(0, 9600), S_OK);
    // 9600 samples are 5 frames. The two fields are joined before the exporter sees them, so it is
    // still called once a frame.
    EXPECT_EQ(exporter_->videoFrames, 5);
    // Time spent on combining the fields is the sign that they were rendered separately. In the
    // progressive run below it is 0 again, so the times belong to a single run.
    EXPECT_GT(exporter.Engine().Times().combineHalf, 0.0);
    exporter_->info.fieldOrder = 0;
    ASSERT_EQ(Run(0, 9600), S_OK);
    EXPECT_EQ(exporter.Engine().Times().combineHalf, 0.0);
    // A field order the export does not know is refused.
    exporter_->info.fieldOrder = 3;
    EXPECT_EQ(Run(0, 9600), E_FAIL);
}

TEST_F(ExportEngineTest, AMonoExporterGetsTheMeanOrTheChosenSide) {
    SetFormatInfoAudio(&exporter_->info, AudioWaveFormat{1, 1, 48000, 96000, 2, 16, 0});
    ASSERT_EQ(Run(0, 1920), S_OK);
    ASSERT_EQ(exporter_->sound.size(), 1920u);
    // The mean is the sum shifted right by one, so an odd sum is rounded down: 7 becomes 3. The
    // sum is formed before the cast back to 16 bits, so two loud samples do not overflow.
    EXPECT_EQ(exporter_->sound[5], static_cast<int16_t>((RampValue(5, 0) + RampValue(5, 1)) >> 1));
    // The fake appends, so without this the index below would still point into the sound of the
    // first run.
    exporter_->sound.clear();
    ASSERT_EQ(Run(0, 1920, kExportMonoRight), S_OK);
    EXPECT_EQ(exporter_->sound[5], RampValue(5, 1));
}

// What the run refuses, and what it says: one row per bad request or report.
TEST_F(ExportEngineTest, BadRequestsAndReportsAreRefusedWithTheirResults) {
    // Each row starts from a good request and a fresh exporter, and change spoils one thing in
    // them. A refusal can then be put down to that one change.
    struct Case {
        const char* what;
        // A plain function pointer takes lambdas without captures, so the fixture, the request and
        // the exporter are passed in as arguments.
        void (*change)(ExportEngineTest&, TExportParams&, FakeMovieExporter&);
        HRESULT result;
        long message;  // string shown, 0 none
    };
    const Case cases[] = {
        {"no sound and no pictures",
         [](ExportEngineTest&, TExportParams& p, FakeMovieExporter&) { p.exportFlags |= kExportNoAudio | kExportNoVideo; },
         E_INVALIDARG, 0},
        {"direct without an exporter", [](ExportEngineTest&, TExportParams& p, FakeMovieExporter&) { p.exporter = nullptr; },
         E_FAIL, 0},
        {"not a movie", [](ExportEngineTest& t, TExportParams&, FakeMovieExporter&) { t.movie_->pi_Type = 1; },
         E_INVALIDARG, kStringOnlyForMovies},
        {"empty range", [](ExportEngineTest&, TExportParams& p, FakeMovieExporter&) { p.rangeLength = 0; }, E_FAIL, 0},
        {"negative range", [](ExportEngineTest&, TExportParams& p, FakeMovieExporter&) { p.rangeStart = -5; }, E_FAIL, 0},
        {"no frame rate",
         [](ExportEngineTest&, TExportParams&, FakeMovieExporter& e) { e.info.mask &= ~kFormatGroupFrameRate; }, E_FAIL, 0},
        {"frame rate too high", [](ExportEngineTest&, TExportParams&, FakeMovieExporter& e) { e.info.frameRate = 150.0; },
         E_FAIL, 0},
        {"frame rate too low", [](ExportEngineTest&, TExportParams&, FakeMovieExporter& e) { e.info.frameRate = 1e-6; },
         E_FAIL, 0},
        {"aspect too wide", [](ExportEngineTest&, TExportParams&, FakeMovieExporter& e) { e.info.aspectRatio = 12.0; },
         E_FAIL, 0},
        {"24-bit sound at another rate",
         [](ExportEngineTest&, TExportParams&, FakeMovieExporter& e) {
             // The rate differs from the movie's 48000, so the sound would have to go through the
             // resampler, which takes 16-bit samples. The sizes fit the format: 2 channels of 3
             // bytes are 6 bytes, times 44100 is 264600.
             SetFormatInfoAudio(&e.info, AudioWaveFormat{1, 2, 44100, 264600, 6, 24, 0});
         },
         kExportResampleNeeds16Bit, kStringResampleNeeds16Bit},
        {"six channels for a stereo mix",
         [](ExportEngineTest&, TExportParams&, FakeMovieExporter& e) {
             // The movie's mix is stereo and this fake does not allow the switch to stereo, so it
             // goes on reporting six channels and the run has to stop.
             SetFormatInfoAudio(&e.info, AudioWaveFormat{1, 6, 48000, 576000, 12, 16, 0});
         },
         kExportSurroundMismatch, kStringSurroundNotReady},
        {"no properties",
         [](ExportEngineTest&, TExportParams&, FakeMovieExporter& e) { e.info.mask &= ~kFormatGroupProperties; }, E_FAIL,
         0},
    };
    for (const Case& c : cases) {
        FakeMovieExporter* fresh = new FakeMovieExporter();
        exporter_->Release();
        exporter_ = fresh;
        // The row "not a movie" changes the type of the shared movie, so it is set right before
        // each case and once more after the loop.
        movie_->pi_Type = PI_TYPE_VIRTUAL;
        boxes_.texts.clear();
        TExportParams params = Direct(0, 48000, 0, "bad.mp4");
        c.change(*this, params, *exporter_);
        // A new engine for each row. GetFileCount below must fail because this run made no file,
        // and an engine that had already exported could answer from an earlier run.
        CExport run;
        EXPECT_EQ(run.Export(&params), c.result) << c.what;
        EXPECT_EQ(exporter_->videoFrames, 0) << c.what;
        EXPECT_FALSE(std::filesystem::exists(TempPath("bad.mp4"))) << c.what;
        // When a message is expected, the list must hold that text alone, so a second box fails
        // the test just like a missing one.
        if (c.message != 0) {
            EXPECT_EQ(boxes_.texts, std::vector<std::string>{LoadStringLogged(c.message)}) << c.what;
        } else {
            EXPECT_TRUE(boxes_.texts.empty()) << c.what << ": " << (boxes_.texts.empty() ? "" : boxes_.texts[0]);
        }
        // The fixture's own reference is the one left, so a refused run must also give back what
        // it had already taken.
        EXPECT_EQ(exporter_->References(), 1) << c.what;
        EXPECT_EQ(video_export::ExportRunningCount(), 0) << c.what;
        uint32_t count = 0;
        EXPECT_EQ(run.GetFileCount(&count), E_FAIL) << c.what;
    }
    movie_->pi_Type = PI_TYPE_VIRTUAL;
}

TEST_F(ExportEngineTest, AFiveOneExporterThatSwitchesToStereoExports) {
    // The exporter starts out as in the refused six-channel row above. The one difference is the
    // permission to switch, after which it reports two channels and fits the stereo mix.
    SetFormatInfoAudio(&exporter_->info, AudioWaveFormat{1, 6, 48000, 576000, 12, 16, 0});
    exporter_->canSwitchToStereo = true;
    EXPECT_EQ(Run(0, 1920), S_OK);
    EXPECT_EQ(exporter_->counts, std::vector<uint32_t>{1920});
}

TEST_F(ExportEngineTest, AMissingFolderIsCreatedOrTheRunSaysWhy) {
    // Two folder levels are missing here, and both have to be made before the writer opens the
    // file.
    ASSERT_EQ(Run(0, 1920, 0, "new/folder/out.mp4"), S_OK);
    EXPECT_TRUE(std::filesystem::exists(TempPath("new/folder/out.mp4")));
    // A file where a folder should be: nothing can be made there.
    std::ofstream(TempPath("plain")) << "x";
    EXPECT_EQ(Run(0, 1920, 0, "plain/sub/out.mp4"), E_FAIL);
    // The text names the folder that could not be made, not the file.
    EXPECT_EQ(exporter.Engine().FailureText(), "Path ('" + TempPath("plain/sub") + "') not exists!");
    // The same fake served both runs, so a single frame means the refused run never reached the
    // writer.
    EXPECT_EQ(exporter_->videoFrames, 1) << "only the first run wrote";
}

// A writer that fails at a frame: the run ends with its code, says so once
// and gives everything back.
TEST_F(ExportEngineTest, AFailingWriterEndsTheRunAndEverythingIsGivenBack) {
    // The message depends on the code: the first has a text of its own, the disk-full string. The
    // second is a general failure, so the message is put together from the file name and the
    // reason the exporter gives through GetParameter.
    struct Case {
        int frame;
        HRESULT failure;
        std::string message;
    };
    const Case cases[] = {
        {37, static_cast<HRESULT>(0x80040007), LoadStringLogged(kStringDiskFull)},
        {3, E_FAIL, "The export into the file\n'" + TempPath("out.mp4") + "'\nfailed: the fake's reason"},
    };
    for (const Case& c : cases) {
        FakeMovieExporter* fresh = new FakeMovieExporter();
        exporter_->Release();
        exporter_ = fresh;
        exporter_->failAtFrame = c.frame;
        exporter_->failure = c.failure;
        exporter_->project = movie_;
        boxes_.texts.clear();
        // These are values that the run has to change or could change, set to something
        // recognisable. The frame rate of 24 differs from the exporter's 25, so a rate that was
        // not put back shows up below.
        movie_->pi_Flags = 0x20000 | 0x4;
        movie_->pi_FrameRate = 24.0;
        movie_->pi_RangeInfo.ri_Left = 7;
        movie_->pi_RangeInfo.ri_Right = 9;
        SetProjectPlayMode(movie_, 5);
        // 96000 samples make 50 frames at 25 a second. The movie's usual 48000 would end after 25
        // frames, before the failure at frame 37.
        movie_->pi_Size = 96000;
        // The recorder lives as long as the fixture and counts over both cases, so the test
        // compares with the counts before this run.
        const int suspended = power_.suspended, restored = power_.restored;
        EXPECT_EQ(Run(0, 96000), c.failure);
        EXPECT_EQ(exporter_->videoFrames, c.frame);
        EXPECT_EQ(boxes_.texts, std::vector<std::string>{c.message});
        // The abort has to reach the exporter before CloseWriter, or the fake would write its file
        // and the check below would find it.
        EXPECT_TRUE(exporter_->aborted) << "the unfinished file is dropped";
        EXPECT_FALSE(std::filesystem::exists(TempPath("out.mp4")));
        EXPECT_EQ(movie_->pi_Flags, 0x20000u | 0x4u);
        EXPECT_EQ(movie_->pi_FrameRate, 24.0);
        EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 7);
        EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 9);
        EXPECT_EQ(GetProjectPlayMode(movie_), 5u);
        EXPECT_EQ(video_export::ExportRunningCount(), 0);
        EXPECT_EQ(power_.suspended, suspended + 1);
        EXPECT_EQ(power_.restored, restored + 1);
        EXPECT_EQ(exporter_->References(), 1);
        EXPECT_TRUE(exporter_->currentDuringRun) << "the project's current exporter while it ran";
        // The fake was the project's current exporter at frame 0. It must no longer be entered
        // after the run, when the project could otherwise be left with a pointer to a released
        // exporter.
        EXPECT_EQ(video_export::GetProjectCurrentExporter(movie_), nullptr);
        // The user interface is lent to the run, so the reference count must be back at its start
        // value.
        EXPECT_EQ(ui_.refs, 1);
        // Each progress display that was opened has to be matched by one Refresh, also after a
        // failure.
        EXPECT_EQ(ui_.opened, ui_.refreshed);
    }
}

TEST_F(ExportEngineTest, ACancelEndsQuietlyWithoutAFile) {
    // The engine asks before it writes a frame, so the cancel at the fifth check leaves four
    // frames written.
    ui_.cancelAtCheck = 5;
    EXPECT_EQ(Run(0, 48000), video_export::kExportCancelledByUser);
    EXPECT_TRUE(exporter.Engine().Cancelled());
    EXPECT_EQ(exporter_->videoFrames, 4);
    // The user knows about the cancel, so there must be no message box, unlike after a failing
    // writer.
    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_TRUE(exporter_->aborted);
    EXPECT_FALSE(std::filesystem::exists(TempPath("out.mp4")));
    EXPECT_EQ(video_export::ExportRunningCount(), 0);
}

// The program's save dialog: each call takes the next answer (none: cancelled).
class ScriptedSaveDialog final : public IProjektSaveServices {
public:
    // Records what the engine asked for, then takes the next answer from the front of the list.
    // With no answer left it returns 0, which stands for Cancel, and leaves path as it was. A case
    // can therefore end a repeated dialog by simply running out of answers.
    int ShowFileDialogById(std::string& path, long titleId, const std::string&, const std::string& name, long,
                           int option) override {
        titles.push_back(titleId);
        proposed.push_back(name);
        EXPECT_EQ(option, kFileDialogSave);
        if (answers.empty()) return 0;
        path = answers.front();
        answers.erase(answers.begin());
        return 1;
    }
    std::vector<std::string> answers;
    std::vector<long> titles;
    std::vector<std::string> proposed;
};

// A file that cannot be opened gives an empty string, so comparing with an expected text also
// fails when the file is missing.
std::string Contents(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Asked for the file: Cancel ends the run quietly; an existing file is
// overwritten only when the user says so and only a file in a folder that
// can take the new one; anything else asks again.
TEST_F(ExportEngineTest, TheSaveDialogAndTheOverwriteQuestion) {
    ScriptedSaveDialog dialog;
    SetProjektSaveServices(&dialog);
    std::ofstream(TempPath("old.mp4")) << "the old movie";
    std::filesystem::create_directories(TempPath("folder.mp4"));
    struct Case {
        std::vector<std::string> answers;
        std::vector<int> questions;  // the buttons pressed at "already exists"
        HRESULT result;
        std::string written;  // the file written, empty none
        std::vector<std::string> boxes;
        int dialogs;
    };
    // In the last row button 1 agrees to replace "folder.mp4", the removal fails, one box says so
    // and the dialog comes back. No answer is left for it, so the run ends as cancelled after two
    // dialogs. In the second row it is the user's Cancel that leads to the second dialog, and no
    // box appears.
    const Case cases[] = {
        {{}, {}, video_export::kExportCancelledByUser, "", {}, 1},
        // Cancel at the question shows the dialog again; a name without extension gets ".mp4".
        {{TempPath("old.mp4"), TempPath("other")}, {2}, S_OK, TempPath("other.mp4"), {}, 2},
        {{TempPath("old.mp4")}, {1}, S_OK, TempPath("old.mp4"), {}, 1},
        // A folder of that name cannot be replaced: 4838, and the dialog again.
        {{TempPath("folder.mp4")}, {1}, video_export::kExportCancelledByUser, "", {LoadStringLogged(kStringCannotDeleteFile)}, 2},
    };
    for (const Case& c : cases) {
        FakeMovieExporter* fresh = new FakeMovieExporter();
        exporter_->Release();
        exporter_ = fresh;
        // The overwrite case replaces this file, so each case puts the old content back before it
        // starts.
        std::ofstream(TempPath("old.mp4")) << "the old movie";
        // Assigning a new value clears the records but keeps the object's address, so the
        // registered pointer remains valid.
        dialog = ScriptedSaveDialog();
        dialog.answers = c.answers;
        for (int button : c.questions) requesters_.Script(RequesterAction::Press(button));
        boxes_.texts.clear();
        TExportParams params = Direct(0, 1920);
        // Direct has set the direct flag and a file name. Both are taken away here, because the
        // engine asks for a file only without them.
        params.exportFlags = 0;
        params.fileName[0] = '\0';
        SetExportParamsTitle(&params, "mp4");
        EXPECT_EQ(exporter.Export(&params), c.result) << c.answers.size();
        EXPECT_EQ(static_cast<int>(dialog.titles.size()), c.dialogs);
        EXPECT_EQ(dialog.titles.front(), kStringExportTitle);
        // The proposal is made of the project's name and the exporter's extension.
        EXPECT_EQ(dialog.proposed.front(), "movie.mp4");
        EXPECT_EQ(boxes_.texts, c.boxes);
        // Nothing may be left in the queue, which shows that the overwrite question came up as
        // often as the case expects.
        EXPECT_EQ(requesters_.PendingScript(), 0u);
        if (!c.written.empty()) {
            // The chosen path, including an added extension, is written back into the caller's
            // request.
            EXPECT_EQ(std::string(params.fileName), c.written);
            EXPECT_EQ(Contents(c.written), "movie");
        }
        // Unless the user agreed to overwrite it, the old file must be untouched, also when the
        // run ended with Cancel.
        if (c.written != TempPath("old.mp4")) {
            EXPECT_EQ(Contents(TempPath("old.mp4")), "the old movie");
        }
    }
    SetProjektSaveServices(nullptr);
}

// A global, because the hook is a plain function without a context argument. The test sets it to 0
// before each case.
int g_shutDowns = 0;
int CountShutDown() { return ++g_shutDowns; }

TEST_F(ExportEngineTest, TheShutDownModeDecidesWhetherTheComputerShutsDown) {
    SetExportShutDown(&CountShutDown);
    struct Case {
        int32_t mode;
        bool fails;
        int shutDowns;
    };
    // Read together, the rows say: mode 0 leaves the computer on, mode 1 shuts down after a
    // success, mode 2 after a failure and mode 3 after either.
    for (const Case c : {Case{0, false, 0}, Case{1, false, 1}, Case{1, true, 0}, Case{2, false, 0}, Case{2, true, 1},
                         Case{3, false, 1}, Case{3, true, 1}}) {
        FakeMovieExporter* fresh = new FakeMovieExporter();
        exporter_->Release();
        exporter_ = fresh;
        // The range has 5 frames, so a failure at 2 comes in the middle of the run.
        exporter_->failAtFrame = c.fails ? 2 : -1;
        g_shutDowns = 0;
        TExportParams params = Direct(0, 9600, kExportSilent);
        params.shutDownMode = c.mode;
        EXPECT_EQ(SUCCEEDED(CExport().Export(&params)), !c.fails);
        EXPECT_EQ(g_shutDowns, c.shutDowns) << "mode " << c.mode << (c.fails ? " after a failure" : "");
    }
    // Withdraws the hook so that no later test can reach it.
    SetExportShutDown(nullptr);
}

// Each entry is the full argument list of one call, so tests can check the number of calls as well
// as the exact arguments.
std::vector<std::vector<std::string>> g_opened;
bool RecordOpen(const std::vector<std::string>& argv) {
    g_opened.push_back(argv);
    return true;
}

// Replaces the whole word, so bits from an earlier case do not stay behind. The access object
// lives just for this assignment.
void SetProgramOptionWord(int32_t options) {
    ProgramSettingsAccess access;
    access->ProgramOptions = options;
}

// With the program option's bit, the one finished file is handed to the
// desktop's opener as one argument; a failed, split or silent run, or a run
// without the bit, opens nothing.
TEST_F(ExportEngineTest, TheOptionBitOpensTheOneFinishedFileWithTheDesktop) {
    SetExportFileOpener(&RecordOpen);
    struct Case {
        int32_t options;
        uint64_t flags;
        int failAt;
        uint64_t maxFileSize;
        bool opens;
    };
    const Case cases[] = {
        {kProgramOptionOpenExportedFile, 0, -1, 0, true},
        {kProgramOptionOpenExportedFile | kProgramOptionNoExportFolder, 0, -1, 0, true},
        {0, 0, -1, 0, false},
        {kProgramOptionNoExportFolder, 0, -1, 0, false},
        {kProgramOptionOpenExportedFile, kExportSilent, -1, 0, false},
        {kProgramOptionOpenExportedFile, 0, 3, 0, false},
        {kProgramOptionOpenExportedFile, 0, -1, 3ull << 20, false},  // split into several files
    };
    for (const Case& c : cases) {
        FakeMovieExporter* fresh = new FakeMovieExporter();
        exporter_->Release();
        exporter_ = fresh;
        exporter_->failAtFrame = c.failAt;
        // Only the split case reports a size: 5 frames of 1 MiB against a limit of 3 MiB. For the
        // other cases 0 keeps the output in one file.
        exporter_->bytesPerFrame = c.maxFileSize != 0 ? 1u << 20 : 0;
        maxFileSize_ = c.maxFileSize;
        SetProgramOptionWord(c.options);
        g_opened.clear();
        // 9600 samples are 5 frames, enough for the case that fails at frame 3.
        const HRESULT hr = Run(0, 9600, c.flags);
        EXPECT_EQ(SUCCEEDED(hr), c.failAt < 0) << c.options;
        if (c.maxFileSize != 0) {
            EXPECT_GT(exporter_->files.size(), 1u);
        }
        if (c.opens) {
            ASSERT_EQ(g_opened.size(), 1u) << c.options;
            // The path is one argument of its own and no command line is put together, so spaces
            // or quotes in it would need no escaping.
            EXPECT_EQ(g_opened[0], (std::vector<std::string>{"xdg-open", TempPath("out.mp4")}));
        } else {
            EXPECT_TRUE(g_opened.empty()) << c.options << " flags " << c.flags << " fail " << c.failAt;
        }
        // Removes the output so that each case starts without the file of the one before.
        std::filesystem::remove(TempPath("out.mp4"));
    }
    // Without an opener the run still succeeds and nothing is started.
    SetExportFileOpener(nullptr);
    // The option asks for opening the file while no opener is set. The run has to treat this as
    // nothing to do and not as an error.
    SetProgramOptionWord(kProgramOptionOpenExportedFile);
    g_opened.clear();
    maxFileSize_ = 0;
    exporter_->failAtFrame = -1;
    exporter_->bytesPerFrame = 0;
    EXPECT_EQ(Run(0, 9600), S_OK);
    EXPECT_TRUE(g_opened.empty());
    // The option word is a setting of the program and outlives this test, so it goes back to 0.
    SetProgramOptionWord(0);
}

// Which finished exports a desktop opens: the kinds it plays, wave only in
// stereo or mono; never with a device transfer, a shut-down, a pass or the
// silent and nested flags.
TEST(ExportFileOpening, TheKindChannelsAndSettingsDecide) {
    TExportEngineSettings plain{};
    const int32_t on = kProgramOptionOpenExportedFile;
    struct Case {
        uint32_t kind;
        uint32_t channels;
        bool opens;
    };
    // Six channels matter for the wave kind alone: an AVI with six channels is opened, a wave file
    // with six is not.
    for (const Case c : {Case{kExportFormatMp4, 2, true}, Case{kExportFormatAvi, 6, true}, Case{kExportFormatMpeg, 2, true},
                         Case{0xB000000, 2, true}, Case{kExportFormatWav, 2, true}, Case{kExportFormatWav, 6, false},
                         Case{kExportFormatPictures, 0, false}, Case{kExportFormatDv, 2, false}, Case{0, 2, false}})
        EXPECT_EQ(ShouldOpenExportedFile(plain, on, 1, false, c.kind, c.channels), c.opens) << std::hex << c.kind;
    EXPECT_FALSE(ShouldOpenExportedFile(plain, on, 1, true, kExportFormatMp4, 2));   // cancelled
    EXPECT_FALSE(ShouldOpenExportedFile(plain, on, 0, false, kExportFormatMp4, 2));  // no file
    // Each flag is tried by itself with arguments that would otherwise open the file, so each must
    // be enough to prevent it.
    for (const uint64_t flag : {kExportVideoPassFlag, kExportAudioPassFlag, kExportSilent, kExportNested}) {
        TExportEngineSettings s{};
        s.exportFlags = flag;
        EXPECT_FALSE(ShouldOpenExportedFile(s, on, 1, false, kExportFormatMp4, 2)) << std::hex << flag;
    }
    TExportEngineSettings transfer{};
    transfer.transferMode = 1;
    EXPECT_FALSE(ShouldOpenExportedFile(transfer, on, 1, false, kExportFormatMp4, 2));
    TExportEngineSettings shutDown{};
    shutDown.shutDownMode = 3;
    EXPECT_FALSE(ShouldOpenExportedFile(shutDown, on, 1, false, kExportFormatMp4, 2));
}

TEST_F(ExportEngineTest, AFileThatGrowsTooLargeContinuesInTheNextNumberedFile) {
    // 1 MiB a frame and a limit of 14 MiB: the next file before the byte count plus 10 MiB passes it.
    exporter_->bytesPerFrame = 1u << 20;
    // After 4 frames the sum is 4 + 10 = 14 MiB and after 5 it is 15, which passes the limit. Each
    // file therefore takes only a few frames, and the 25 frames of this run need several files.
    maxFileSize_ = 14ull << 20;
    ASSERT_EQ(Run(0, 48000), S_OK);
    ASSERT_GE(exporter_->files.size(), 2u);
    EXPECT_EQ(exporter_->files[0], TempPath("out.mp4"));
    // The first file keeps the requested name; the number starts at 001 with the second and goes
    // before the extension.
    EXPECT_EQ(exporter_->files[1], TempPath("out_001.mp4"));
    // The frame index starts again in each file.
    EXPECT_EQ(exporter_->frameIndexes[0], 0);
    // Frame 0 appears once for each file, so the count of zeros must equal the number of files.
    EXPECT_EQ(std::count(exporter_->frameIndexes.begin(), exporter_->frameIndexes.end(), 0),
              static_cast<long>(exporter_->files.size()));
    uint32_t count = 0;
    ASSERT_EQ(exporter.GetFileCount(&count), S_OK);
    EXPECT_EQ(count, exporter_->files.size());
    char name[260];
    ASSERT_EQ(exporter.GetFileName(1, name, sizeof name), S_OK);
    EXPECT_EQ(std::string(name), TempPath("out_001.mp4"));
    // The index starts at 0, so count itself is the first one that is out of range.
    EXPECT_EQ(exporter.GetFileName(count, name, sizeof name), E_INVALIDARG);
}

TEST_F(ExportEngineTest, AFailureInALaterFileRemovesTheFinishedParts) {
    exporter_->bytesPerFrame = 1u << 20;
    // Counted over all files. With only a few frames in each, the failure comes when earlier files
    // have already been closed and exist on disk.
    exporter_->failAtFrame = 12;
    maxFileSize_ = 14ull << 20;
    EXPECT_EQ(Run(0, 48000), E_FAIL);
    ASSERT_GE(exporter_->files.size(), 3u) << "the failure came in the third file";
    // The fake does create the files it closes normally, so the finished parts have to be removed
    // by the engine itself.
    for (const std::string& file : exporter_->files) EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

// --- The real MP4 module ----------------------------------------------------------

using command_output::Output;
bool Have(const char* program) { return command_output::HaveProgram(program); }

// Replaces the fake by the modules that are built with the program. It keeps the base fixture's
// movie, user interface and message recording; the base's fake exporter is still created but
// ExportMp4 does not use it.
class Mp4ModuleTest : public ExportEngineTest {
protected:
    void SetUp() override {
        ExportEngineTest::SetUp();
        // A restart on both sides keeps modules loaded by one test from serving the next. The
        // missing-module test depends on it: a module still loaded would hide that its folder is
        // empty.
        RestartModulePool();
        SetRegModuleFolder(VIDCRAFT_REGMODULE_FOLDER);
        SetHostCommObject(static_cast<IQZHostComm*>(&HostCommExport()));
    }
    void TearDown() override {
        // The pool is restarted first, while the host object and the folder that its modules
        // worked with are still set.
        RestartModulePool();
        SetHostCommObject(nullptr);
        SetRegModuleFolder("");
        ExportEngineTest::TearDown();
    }
    // Passes a factory instead of a ready exporter, so the run itself has to load the module and
    // report when that fails. The engine is local to this call, so its failure text is copied into
    // failure_ before it goes away.
    HRESULT ExportMp4(const std::string& path) {
        movie_export::CExport run;
        TExportParams params;
        ClearExportParams(&params);
        params.project = movie_;
        params.exporterFactory = &CreateMpeg4ExportModule;
        params.userInterface = &ui_;
        SetExportParamsFileName(&params, path.c_str());
        params.sourceOption = 1;
        // The movie has no objects: its whole length is the range.
        params.rangeMode = kExportRangeExplicit;
        params.rangeLength = movie_->pi_Size;
        const HRESULT hr = run.Export(&params);
        failure_ = run.Engine().FailureText();
        return hr;
    }
    std::string failure_;
};

TEST_F(Mp4ModuleTest, TwoExportersComeFromOneLoadedModule) {
    const int loads = ModulePoolLoadCount();
    IQZVideoExport* a = CreateWindowsMediaExportModule();
    IQZVideoExport* b = CreateWindowsMediaExportModule();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Both exporters are separate objects but have raised the load count by just one. The
    // comparison uses the count before the calls, so earlier loads do not matter.
    EXPECT_EQ(ModulePoolLoadCount(), loads + 1);
    a->Release();
    b->Release();
    // Every factory's module serves its class.
    for (ExporterFactory factory : {&CreateMp3ExportModule, &CreateAviExportModule, &CreateAviExportModule2,
                                    &CreateAviExportModule3, &CreateRealMediaExportModule, &CreateQuickTimeExportModule,
                                    &CreateMpegExportModule, &CreateMpeg4ExportModule, &CreateMp3ExportObject}) {
        IQZVideoExport* made = factory();
        ASSERT_NE(made, nullptr);
        made->Release();
    }
    // The bitmap class is the program's picture exporter set to Windows
    // bitmaps: no module is loaded for it.
    const int before = ModulePoolLoadCount();
    IQZVideoExport* bitmap = CreateBitmapExportModule();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(ModulePoolLoadCount(), before);
    IQZStatus* status = nullptr;
    ASSERT_EQ(bitmap->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(&status)), S_OK);
    PictureExportSettings picture{};
    // The size goes in as the room available in the structure, so it must be set before the call.
    int64_t size = sizeof picture;
    ASSERT_EQ(status->GetStatus(&picture, &size, 0), S_OK);
    // The kind is compared in the lowest byte alone; other bits of the word are masked out.
    EXPECT_EQ(picture.pictureKind & 0xFF, kPictureKindBitmap);
    status->Release();
    // The status interface was a second reference and has been released above. This one is the
    // last, so the count has to reach 0.
    EXPECT_EQ(bitmap->Release(), 0u);
}

// A preset keeps the module's codecs; one for codecs it cannot write (WMV9,
// WMA Pro) is refused with a text that names both, and nothing else is written.
TEST_F(Mp4ModuleTest, APresetForCodecsTheModuleCannotWriteIsRefused) {
    IQZVideoExport* wm = CreateWindowsMediaExportModule();
    ASSERT_NE(wm, nullptr);
    IQZStatus* status = nullptr;
    IQZParameter* parameter = nullptr;
    ASSERT_EQ(wm->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(&status)), S_OK);
    ASSERT_EQ(wm->QueryInterface(IID_IQZParameter, reinterpret_cast<void**>(&parameter)), S_OK);
    int64_t size = 0;
    // Without a buffer the call reports the size needed. The second call then fills a structure of
    // exactly that size.
    ASSERT_EQ(status->GetStatus(nullptr, &size, 0), S_OK);
    ASSERT_EQ(size, static_cast<int64_t>(sizeof(ExportModuleStatus)));
    ExportModuleStatus preset{};
    ASSERT_EQ(status->GetStatus(&preset, &size, 0), S_OK);
    EXPECT_STREQ(preset.videoCodec, "wmv2");
    EXPECT_STREQ(preset.audioCodec, "wmav2");
    // Writing back what the module itself reported must be accepted, which makes the changed
    // codecs the sole reason for the refusal below.
    EXPECT_EQ(status->SetStatus(&preset, size, 0), S_OK);
    std::snprintf(preset.videoCodec, sizeof preset.videoCodec, "wmv3");
    std::snprintf(preset.audioCodec, sizeof preset.audioCodec, "wmapro");
    EXPECT_EQ(status->SetStatus(&preset, size, 0), E_INVALIDARG);
    char text[256] = {};
    // The length is the size of the text buffer on the way in; with 0 there would be no room for
    // the reason.
    uint32_t type = 0, length = sizeof text;
    ASSERT_EQ(parameter->GetParameter(kExporterParamLastError, &type, text, &length, 0), S_OK);
    EXPECT_STREQ(text, "the preset asks for wmv3 and wmapro, which this module cannot write; it writes wmv2 and wmav2");
    // A size that does not match the structure is refused. The reset in the next line is the
    // exception that needs neither data nor a size.
    EXPECT_EQ(status->SetStatus(&preset, 3, 0), E_INVALIDARG);
    EXPECT_EQ(status->SetStatus(nullptr, 0, kExportModuleStatusReset), S_OK);
    parameter->Release();
    status->Release();
    wm->Release();
}

TEST_F(Mp4ModuleTest, AMissingModuleGivesNoExporter) {
    SetRegModuleFolder(TempPath("empty"));
    std::filesystem::create_directories(TempPath("empty"));
    // With nothing to load the factories return null, so a caller has to check the result before
    // using it.
    EXPECT_EQ(CreateMpegExportModule(), nullptr);
    EXPECT_EQ(CreateMpeg4ExportModule(), nullptr);
    // The export that needs it says so once and writes nothing.
    EXPECT_EQ(ExportMp4(TempPath("none.mp4")), E_POINTER);
    EXPECT_EQ(boxes_.texts, std::vector<std::string>{"This export is not available: its export module could not be loaded."});
    EXPECT_FALSE(std::filesystem::exists(TempPath("none.mp4")));
}

TEST_F(Mp4ModuleTest, TheMovieBecomesAnMp4ThatFfprobeReads) {
    if (!Have("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
    // Two seconds at 25 frames a second give the 50 frames that ffprobe has to count below.
    movie_->pi_Size = 48000 * 2;
    const std::string path = TempPath("movie.mp4");
    ASSERT_EQ(ExportMp4(path), S_OK) << failure_;
    ASSERT_TRUE(std::filesystem::exists(path));
    // The file with the added ".part" must be gone once the export has succeeded.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    const std::string streams = Output("ffprobe -v error -count_frames -show_entries "
                                       "stream=codec_name,profile,pix_fmt,width,height,sample_rate,channels,nb_read_frames "
                                       "-of compact '" + path + "'");
    EXPECT_NE(streams.find("codec_name=h264|profile=High|width=64|height=48|pix_fmt=yuv420p"), std::string::npos)
        << streams;
    EXPECT_NE(streams.find("nb_read_frames=50"), std::string::npos) << streams;
    EXPECT_NE(streams.find("codec_name=aac|profile=LC|sample_rate=48000|channels=2"), std::string::npos) << streams;
    if (Have("ffmpeg")) {
        // ffmpeg decodes the whole file and throws the result away. At this log level it prints
        // errors only, and they are sent to the captured output, so an empty string means that
        // every packet was readable.
        EXPECT_EQ(Output("ffmpeg -v error -i '" + path + "' -f null - 2>&1"), "");
    }
}

// The module takes the order as an integer parameter of 4 bytes. The interface is released before
// the result is returned, so the caller's reference count stays as it was.
HRESULT SetFieldOrder(IQZVideoExport* exporter, uint32_t order) {
    IQZParameter* parameter = nullptr;
    if (FAILED(exporter->QueryInterface(IID_IQZParameter, reinterpret_cast<void**>(&parameter)))) return E_NOINTERFACE;
    const HRESULT hr = parameter->SetParameter(kExporterParamFieldOrder, kParameterInteger, &order, 4, 0);
    parameter->Release();
    return hr;
}

// Asked for fields, the MP4 module reports them, makes each field's colour
// from that field's rows alone and writes an interlaced stream that reads
// back with its field order; formats without fields refuse.
TEST_F(Mp4ModuleTest, AnInterlacedMovieIsWrittenFieldByField) {
    // The module alone: rows of the top field red, of the bottom field blue.
    IQZVideoExport* mp4 = CreateMpeg4ExportModule();
    ASSERT_NE(mp4, nullptr);
    EXPECT_EQ(SetFieldOrder(mp4, 4), E_INVALIDARG);
    ASSERT_EQ(SetFieldOrder(mp4, kExportFieldsTopFirst), S_OK);
    // The module takes the picture size and rates from the source, so this comes before the
    // question for its format and before the writer is opened.
    ASSERT_EQ(mp4->SetSource(movie_, sizeof(ProjektInfo), 1, 0, nullptr), S_OK);
    MediaFormatInfo info = MakeFormatRequest(kFormatGroupsAll);
    ASSERT_EQ(mp4->GetExportInfo(&info, nullptr), S_OK);
    ASSERT_NE(info.mask & kFormatGroupFieldOrder, 0u);
    EXPECT_EQ(info.fieldOrder, kExportFieldsTopFirst);
    const int width = 64, height = 48;
    // 64 * 3 = 192 bytes is a multiple of 4, so the rows of this 24-bit bitmap need no padding.
    // Another width could need some, and the offsets below would have to allow for it.
    const size_t stride = width * 3;
    // One packed block as the writer expects it: the 40-byte header with the pixels right behind
    // it, 40 + 192 * 48 = 9256 bytes.
    std::vector<uint8_t> bitmap(40 + stride * height);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::memcpy(bitmap.data(), &header, sizeof header);
    for (int m = 0; m < height; ++m) {
        // For example, the last memory row, 47, is picture row 0 and belongs to the top field;
        // memory row 0 is picture row 47 and belongs to the bottom field.
        const bool topField = (height - 1 - m) % 2 == 0;  // bottom-up: memory row m is picture row height-1-m
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap.data() + 40 + stride * m + 3 * x;
            // The bytes are in the order blue, green, red, so the top field becomes pure red and
            // the bottom field pure blue.
            p[0] = topField ? 0 : 255;
            p[1] = 0;
            p[2] = topField ? 255 : 0;
        }
    }
    const std::string path = TempPath("fields.mp4");
    ASSERT_EQ(mp4->InitWriter(path.c_str(), &header, 0, nullptr, 0), S_OK);
    for (int n = 0; n < 4; ++n) ASSERT_EQ(mp4->WriteVideoFrame(kExportUnitFrames, n, bitmap.data(), nullptr, 0), S_OK);
    ASSERT_EQ(mp4->CloseWriter(), S_OK);
    mp4->Release();
    plat::media::MediaInfo probed;
    // Probe returns an error value that is false on success, hence ASSERT_FALSE; Open and
    // NextFrame below follow the same rule.
    ASSERT_FALSE(plat::media::Probe(path, probed));
    EXPECT_EQ(probed.streams.at(probed.bestVideo).fieldOrder, plat::media::FieldOrder::TopFirst);
    plat::media::VideoDecoder decoder;
    plat::media::VideoOptions options;
    // With this layout plane 1 is U at half width and half height, so the 64x48 picture has 32x24
    // chroma values.
    options.layout = plat::media::PixelLayout::Yuv420;
    ASSERT_FALSE(decoder.Open(path, options));
    plat::media::VideoFrame frame;
    ASSERT_FALSE(decoder.NextFrame(frame));
    // Chroma rows alternate between the fields: red's U lies far below blue's.
    for (int c = 4; c < 8; ++c) {
        // Column 16 is the middle of the 32 chroma columns. The rows 4 to 7 keep clear of the
        // upper edge of the picture.
        const int u = frame.Plane(1)[static_cast<size_t>(frame.Stride(1)) * c + width / 4];
        // Even chroma rows belong to the top field and odd ones to the bottom field. If the colour
        // were averaged over neighbouring picture rows, red and blue would mix and both kinds of
        // row would have about the same U, which cannot pass both checks.
        if (c % 2 == 0) {
            EXPECT_LT(u, 128 - 25) << "chroma row " << c;
        } else {
            EXPECT_GT(u, 128 + 25) << "chroma row " << c;
        }
    }

    // Through the engine: two renders a frame, one interlaced file.
    IQZVideoExport* run = CreateMpeg4ExportModule();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(SetFieldOrder(run, kExportFieldsTopFirst), S_OK);
    movie_export::CExport exporter;
    TExportParams params;
    ClearExportParams(&params);
    params.project = movie_;
    params.exporter = run;
    params.userInterface = &ui_;
    const std::string movie = TempPath("interlaced.mp4");
    SetExportParamsFileName(&params, movie.c_str());
    params.sourceOption = 1;
    params.rangeMode = kExportRangeExplicit;
    params.rangeLength = 9600;
    EXPECT_EQ(exporter.Export(&params), S_OK) << exporter.Engine().FailureText();
    // The test made this exporter and still holds its own reference after the run.
    run->Release();
    EXPECT_EQ(exporter.Engine().FramesWritten(), 5);
    EXPECT_GT(exporter.Engine().Times().combineHalf, 0.0);
    ASSERT_FALSE(plat::media::Probe(movie, probed));
    EXPECT_EQ(probed.streams.at(probed.bestVideo).fieldOrder, plat::media::FieldOrder::TopFirst);

    // A height that does not split into two 4:2:0 fields is refused with the reason.
    movie_->pi_Res[1] = 50;
    IQZVideoExport* odd = CreateMpeg4ExportModule();
    ASSERT_EQ(SetFieldOrder(odd, kExportFieldsBottomFirst), S_OK);
    ASSERT_EQ(odd->SetSource(movie_, sizeof(ProjektInfo), 1, 0, nullptr), S_OK);
    // The header has to match the movie's new height. Each field would have 25 rows, which cannot
    // be halved for the chroma, so the height must be a multiple of 4; 48 gives 24 rows a field.
    header.biHeight = 50;
    EXPECT_EQ(odd->InitWriter(TempPath("odd.mp4").c_str(), &header, 0, nullptr, 0), E_INVALIDARG);
    odd->Release();
    // MPEG program streams and AVI are written progressive only.
    for (ExporterFactory factory : {&CreateMpegExportModule, &CreateAviExportModule}) {
        IQZVideoExport* other = factory();
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(SetFieldOrder(other, kExportFieldsTopFirst), E_INVALIDARG);
        // Setting progressive is accepted, so a caller may set the field order on any of these
        // modules without first asking whether it knows fields.
        EXPECT_EQ(SetFieldOrder(other, kExportFieldsProgressive), S_OK);
        other->Release();
    }
}

// Each module's exporter writes what it reports about itself.
TEST_F(Mp4ModuleTest, EveryModuleFormatIsReadBackWithItsCodecs) {
    if (!Have("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
    struct Case {
        ExporterFactory factory;
        const char* file;
        const char* codecs;  // ffprobe's codec names, video first
    };
    const Case cases[] = {
        {&CreateQuickTimeExportModule, "movie.mov", "h264,aac"},
        {&CreateMpegExportModule, "movie.mpg", "mpeg2video,mp2"},
        {&CreateAviExportModule, "movie.avi", "mpeg4,mp3"},
        {&CreateWindowsMediaExportModule, "movie.wmv", "wmv2,wmav2"},
        {&CreateRealMediaExportModule, "movie.rm", "rv20,ac3"},
        {&CreateMp3ExportModule, "sound.mp3", "mp3"},
    };
    for (const Case& c : cases) {
        const std::string path = TempPath(c.file);
        movie_export::CExport run;
        TExportParams params;
        ClearExportParams(&params);
        params.project = movie_;
        params.exporterFactory = c.factory;
        params.userInterface = &ui_;
        SetExportParamsFileName(&params, path.c_str());
        params.sourceOption = 1;
        params.rangeMode = kExportRangeExplicit;
        params.rangeLength = movie_->pi_Size;
        ASSERT_EQ(run.Export(&params), S_OK) << c.file << ": " << run.Engine().FailureText();
        const std::string lines = Output("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + path + "'");
        std::string codecs;
        // Turns ffprobe's one codec per line into a list with commas: "h264", "aac" becomes
        // "h264,aac". A last line without a line break is taken up to the end of the text, and
        // from then passes the size and ends the loop.
        for (size_t from = 0; from < lines.size();) {
            size_t end = lines.find('\n', from);
            if (end == std::string::npos) end = lines.size();
            // Streams without a codec (a program stream's navigation packets) are not the exporter's.
            std::string name = lines.substr(from, end - from);
            // Cuts off a trailing comma or carriage return. If there is neither, the search gives
            // npos and the whole name is kept.
            name = name.substr(0, name.find_first_of(",\r"));
            if (!name.empty()) codecs += (codecs.empty() ? "" : ",") + name;
            from = end + 1;
        }
        EXPECT_EQ(codecs, c.codecs) << c.file;
    }
}

TEST_F(Mp4ModuleTest, AFullDiskEndsWithOneMessageAndLeavesTheOldFile) {
    movie_->pi_Size = 48000 * 4;
    const std::string path = TempPath("movie.mp4");
    std::ofstream(path) << "the old movie";
    // The process may write no file beyond 64 KiB: the writer's next write gets EFBIG.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Only the soft limit goes down. The hard limit stays, so the process is allowed to raise the
    // soft limit again afterwards.
    small.rlim_cur = 64 << 10;
    // By default this signal ends the process when a write passes the limit. When it is ignored,
    // the write fails with an error code instead, which is the path under test.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The larger picture and the four seconds make the movie big enough to pass 64 KiB.
    movie_->pi_Res[0] = 320;
    movie_->pi_Res[1] = 240;
    const HRESULT hr = ExportMp4(path);
    // The limit holds for every file the process writes, so it is lifted right after the export
    // and before any check can stop the test.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(hr, video_export::kExportDiskFull);
    EXPECT_EQ(boxes_.texts, std::vector<std::string>{LoadStringLogged(kStringDiskFull)});
    std::ifstream in(path);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The export was aimed at this very path, so the failed attempt must not have touched the file
    // that was there.
    EXPECT_EQ(kept, "the old movie");
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

// A small tmpfs of the test's own mount namespace (the test runs itself again
// under `unshare -r -m`): the volume is full before the export could finish.
TEST_F(Mp4ModuleTest, AFullVolumeEndsWithOneMessageAndNoFile) {
    // The variable is set only for the inner run, where it holds the folder of the small volume.
    // Without it this is the outer run, which prepares the volume and starts the program again.
    const char* inner = std::getenv("EXPORT_TEST_TMPFS");
    if (inner == nullptr) {
        if (!Have("unshare")) GTEST_SKIP() << "unshare is not installed";
        // A trial run that does nothing shows whether such a namespace is allowed, so a refusal
        // skips the test instead of failing it.
        if (std::system("unshare -r -m true >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "a mount namespace of its own is refused here";
        // readlink writes no terminating zero. The zeroed buffer and the one byte held back
        // provide it.
        char self[4096] = {};
        ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
        const std::string dir = TempPath("tmpfs");
        std::filesystem::create_directories(dir);
        // The filter limits the inner run to this test. Exit code 77 is kept for a failed mount,
        // so the outer run can tell that from a failed test. The mount belongs to the inner
        // namespace and goes away with it.
        const std::string command = "unshare -r -m sh -c 'mount -t tmpfs -o size=1m tmpfs " + dir +
                                    " 2>/dev/null || exit 77; EXPORT_TEST_TMPFS=" + dir + " " + self +
                                    " --gtest_filter=Mp4ModuleTest.AFullVolumeEndsWithOneMessageAndNoFile'"
                                    " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "mounting a tmpfs is refused here";
        // The inner run's output is discarded, so its exit status is all that the outer run learns
        // about its checks.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run inside the tmpfs failed";
        return;
    }
    // A minute of movie, 1500 frames, against a volume of 1 MiB.
    movie_->pi_Size = 48000 * 60;
    const std::string path = std::string(inner) + "/movie.mp4";
    EXPECT_EQ(ExportMp4(path), video_export::kExportDiskFull);
    EXPECT_EQ(boxes_.texts, std::vector<std::string>{LoadStringLogged(kStringDiskFull)});
    // The volume held nothing before, so it must be empty again: neither the movie nor a partial
    // file may be left.
    EXPECT_TRUE(std::filesystem::is_empty(inner));
}

TEST_F(Mp4ModuleTest, ACancelledExportLeavesTheOldFile) {
    const std::string path = TempPath("movie.mp4");
    std::ofstream(path) << "the old movie";
    // The cancel comes after the export has begun, when a partial file may already exist; the last
    // check makes sure that none remains.
    ui_.cancelAtCheck = 10;
    EXPECT_EQ(ExportMp4(path), video_export::kExportCancelledByUser);
    EXPECT_TRUE(boxes_.texts.empty());
    std::ifstream in(path);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the old movie");
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(Mp4ModuleTest, AnOddSizeIsRefusedWithTheModulesReason) {
    // The width of 65 cannot be halved for the chroma planes. The module refuses it, and its own
    // text with the size has to reach the message box.
    movie_->pi_Res[0] = 65;
    const std::string path = TempPath("odd.mp4");
    EXPECT_EQ(ExportMp4(path), E_INVALIDARG);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Stops the test when there is no box, because the next line reads the first entry.
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_NE(boxes_.texts[0].find("65x48 is not even"), std::string::npos) << boxes_.texts[0];
}

}  // namespace
}  // namespace export_engine_test
