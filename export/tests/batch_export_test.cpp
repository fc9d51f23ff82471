// Batch conversion: the queue runs every entry through the export engine with
// the real MP4 module, keeps each entry's result (a failing import, a full
// disk and a cancel among them), goes on after failures and stops only at a
// cancel; the usage counters of runs of two or more entries; and the batch
// configuration file's load and save table.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text/string_table.h"
#include "core/usage/feature_use.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "engine/video/export/host_comm_export.h"
#include "engine/video/export/module_pool.h"
#include "engine/video/export/user_interface_callback.h"
#include "export/batch_export.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/objects/object_kinds.h"
#include "model/projects/movie_project_file.h"
#include "model/projects/project_file.h"
#include "platform/config/profile.h"
#include "platform/fs/tests/command_output.h"

namespace batch_export_test {
namespace {

using namespace batch_export;
namespace fs = std::filesystem;

play_test::RampArrangementMixer g_batchRamp;

// Progress of each entry's export; cancels in entry `cancelInRun` at its fifth check.
class CountingUi final : public video_export::IQZUserInterfaceCallback {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IQZUserInterfaceCallback) return E_NOINTERFACE;
        *out = this;
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SetStatusText(const char*, int32_t) override { return S_OK; }
    HRESULT OpenProgress(const char*, int32_t, int32_t) override {
        ++opened;
        checks = 0;
        return S_OK;
    }
    HRESULT SetProgress(int32_t) override { return S_OK; }
    HRESULT Refresh() override { return S_OK; }
    HRESULT CloseUI() override { return S_OK; }
    HRESULT CheckContinue() override {
        return ++checks == 5 && opened == cancelInRun ? video_export::kExportCancelledByUser : S_OK;
    }
    HRESULT ShowMessage(const char*, int32_t) override { return S_OK; }
    HRESULT SetMode(uint32_t, void*, uint32_t) override { return S_OK; }
    int opened = 0, checks = 0, cancelInRun = -1;
};

// The program around the batch: an import that places one second of the
// ramp's sound as the movie's object (files named "broken..." fail), a
// process file-size limit for the entry named "full..." (the real writer's
// next write gets EFBIG), and a recording shut-down.
class TestHost final : public IBatchExportHost {
public:
    bool ImportFile(ProjektInfo* project, const std::string& path) override {
        imports.push_back(fs::path(path).filename().string());
        Limit(fs::path(path).filename().string().rfind("full", 0) == 0);
        if (fs::path(path).filename().string().rfind("broken", 0) == 0) return false;
        project->pi_FrameRate = 25.0;
        project->pi_Res[0] = large ? 320 : 64;
        project->pi_Res[1] = large ? 240 : 48;
        project->pi_AspectRatio = 4.0 / 3.0;
        ProjektInfo* media = fixture->Media(project->pi_Periods * seconds, project->pi_Periods);
        SampleInfo* track = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList);
        return projekt_test::AddObjectOfMedia(track, media, 0, project->pi_Periods * seconds) != nullptr;
    }
    video_export::IQZUserInterfaceCallback* UserInterface() override { return &ui; }
    std::string OutputFolder(const SBatchConfig&) override { return outFolder; }
    void Say(const std::string& text) override { said.push_back(text); }
    void ShowResults(const std::vector<std::string>& lines, int timeoutSeconds) override {
        listed.push_back(static_cast<int>(lines.size()));
        timeouts.push_back(timeoutSeconds);
    }
    int ShutDownAfterCountdown() override {
        ++shutDowns;
        return 1;
    }
    void Limit(bool on) {
        if (on == limited) return;
        if (on) {
            getrlimit(RLIMIT_FSIZE, &old);
            struct rlimit small = old;
            small.rlim_cur = 8 << 10;
            previous = std::signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &small);
        } else {
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, previous);
        }
        limited = on;
    }

    struct Fixture {
        virtual ~Fixture() = default;
        virtual ProjektInfo* Media(int32_t frames, int32_t rate) = 0;
    };
    Fixture* fixture = nullptr;
    CountingUi ui;
    std::string outFolder;
    std::vector<std::string> imports, said;
    std::vector<int> listed, timeouts;
    int shutDowns = 0;
    int32_t seconds = 1;
    bool large = false;
    bool limited = false;
    struct rlimit old {};
    void (*previous)(int) = nullptr;
};

class BatchExportTest : public play_test::PlayFixture, public TestHost::Fixture {
public:
    void SetUp() override {
        PlayFixture::SetUp();
        SetArrangementMixer(&g_batchRamp);
        RestartModulePool();
        SetRegModuleFolder(VIDCRAFT_REGMODULE_FOLDER);
        SetHostCommObject(static_cast<IQZHostComm*>(&HostCommExport()));
        host_.fixture = this;
        host_.outFolder = TempPath("out");
        fs::create_directories(host_.outFolder);
        SetBatchExportHost(&host_);
        vidcraft::ResetFeatureUseStatistics();
    }
    void TearDown() override {
        host_.Limit(false);
        SetBatchExportHost(nullptr);
        RestartModulePool();
        SetHostCommObject(nullptr);
        SetRegModuleFolder("");
        PlayFixture::TearDown();
    }
    ProjektInfo* Media(int32_t frames, int32_t rate) override { return RamProject(frames, 2, rate); }
    // A source file: the test's import never reads it, the batch only checks it is there.
    std::string Source(const std::string& name) {
        const std::string path = TempPath(name);
        std::ofstream(path) << "source";
        return path;
    }
    std::string Out(const std::string& title) { return (fs::path(host_.outFolder) / (title + ".mp4")).string(); }
    static bool Have(const char* program) { return command_output::HaveProgram(program); }

    TestHost host_;
};

// Three files queued from a configuration file, the first of which does not
// import: all three run, the first keeps "Import failed.", the batch ends
// with the last entry's success, and the result list has three lines.
TEST_F(BatchExportTest, AFailingFirstEntryDoesNotStopTheRunAndTheLastEntryDecidesTheResult) {
    Source("broken.wav");
    Source("one.wav");
    Source("two.wav");
    const std::string bcf = TempPath("batch.bcf");
    std::ofstream(bcf) << "[input]\ncount=3\nfilename1=" << TempPath("broken.wav") << "\nfilename2=" << TempPath("one.wav")
                       << "\nfilename3=" << TempPath("two.wav") << ",ignored\n"
                       << "[filename1]\ncount=1\nformat1=42\n[filename2]\ncount=1\nformat1=42\n"
                       << "[filename3]\ncount=1\nformat1=42\n";
    std::vector<std::string> lines;
    struct Step {
        static int Load(CBatchExporter& batch, void* path) {
            return batch.LoadBatchFile(*static_cast<std::string*>(path)) == 3 ? 0 : 1;
        }
    };
    std::string path = bcf;
    const HRESULT hr = BatchExport(false, nullptr, {}, &Step::Load, &path, &lines);
    // No files were offered: the batch says so and runs nothing.
    EXPECT_EQ(hr, kBatchNotRun);
    ASSERT_EQ(host_.said, std::vector<std::string>{"No convertible files were found."});

    CBatchExporter batch;
    ASSERT_EQ(batch.LoadBatchFile(bcf), 3);
    EXPECT_EQ(batch.RunAll(), S_OK);
    EXPECT_EQ(host_.imports, (std::vector<std::string>{"broken.wav", "one.wav", "two.wav"}));
    std::vector<HRESULT> results;
    for (const SBatchConfig& entry : batch.Entries()) {
        results.push_back(entry.result);
        lines.push_back(batch.EntryText(entry, true, true));
    }
    EXPECT_EQ(results, (std::vector<HRESULT>{kBatchImportFailed, S_OK, S_OK}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "1. Import failed.: " + TempPath("broken.wav") + " -> " + Out("broken"));
    EXPECT_EQ(lines[2], "3. Export successful.: " + TempPath("two.wav") + " -> " + Out("two"));
    EXPECT_FALSE(fs::exists(Out("broken")));
    EXPECT_TRUE(fs::exists(Out("one")));
    if (!Have("ffprobe")) GTEST_SKIP() << "ffprobe is not installed: the written files are not read back";
    for (const char* title : {"one", "two"}) {
        const std::string streams = command_output::Output(
            "ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 '" + Out(title) + "'");
        EXPECT_NE(streams.find("h264,64,48"), std::string::npos) << title << ": " << streams;
        EXPECT_NE(streams.find("aac"), std::string::npos) << title << ": " << streams;
    }
}

// A cancel in the second entry ends the run there: no file of that entry,
// the third never runs, and the batch result is the cancel.
TEST_F(BatchExportTest, ACancelStopsTheRunAndLeavesNoFileOfItsEntry) {
    CBatchExporter batch;
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        ASSERT_EQ(batch.AddEntry(kEntryFile, Source(name), nullptr, nullptr, -1, nullptr, -1, nullptr), S_OK);
    host_.ui.cancelInRun = 2;
    EXPECT_EQ(batch.RunAll(), kBatchCancelled);
    std::vector<HRESULT> results;
    for (const SBatchConfig& entry : batch.Entries()) results.push_back(entry.result);
    EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, kBatchCancelled, kBatchNotRun}));
    EXPECT_TRUE(fs::exists(Out("a")));
    EXPECT_FALSE(fs::exists(Out("b")));
    EXPECT_FALSE(fs::exists(Out("b") + ".part"));
    EXPECT_FALSE(fs::exists(Out("c")));
    EXPECT_EQ(host_.imports.size(), 2u);
    EXPECT_EQ(CBatchExporter::ResultText(results[1]), "Abort by user");
    // A cancelled batch of two or more is counted as such, and nothing else.
    batch.RecordBatchStatistics();
    EXPECT_EQ(vidcraft::FeatureUseCount("BATCH", "NofBatchRunsFailUsercancel"), 1);
    EXPECT_EQ(vidcraft::FeatureUseCount("BATCH", "NofBatchRunsSuccessful"), 0);
}

// The disk fills during the second entry: it fails with the export's error
// text, leaves no file, and the third entry still runs.
TEST_F(BatchExportTest, AFullDiskFailsItsEntryAndTheQueueGoesOn) {
    CBatchExporter batch;
    host_.large = true;
    host_.seconds = 2;
    for (const char* name : {"first.wav", "full.wav", "last.wav"})
        ASSERT_EQ(batch.AddEntry(kEntryFile, Source(name), nullptr, nullptr, -1, nullptr, -1, nullptr), S_OK);
    EXPECT_EQ(batch.RunAll(), S_OK);
    std::vector<HRESULT> results;
    for (const SBatchConfig& entry : batch.Entries()) results.push_back(entry.result);
    EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, video_export::kExportDiskFull, S_OK}));
    EXPECT_EQ(CBatchExporter::ResultText(results[1]), "Error exporting...");
    EXPECT_FALSE(fs::exists(Out("full")));
    EXPECT_FALSE(fs::exists(Out("full") + ".part"));
    EXPECT_TRUE(fs::exists(Out("last")));
}

// Usage counters: none for one entry; for two, the run's outcome, its mode and its sources.
TEST_F(BatchExportTest, OnlyBatchesOfTwoOrMoreAreCounted) {
    {
        CBatchExporter one;
        ASSERT_EQ(one.AddEntry(kEntryFile, Source("only.wav"), nullptr, nullptr, -1, nullptr, -1, nullptr), S_OK);
        EXPECT_EQ(one.RunAll(), S_OK);
        one.RecordBatchStatistics();
        EXPECT_EQ(vidcraft::FeatureUseCount("BATCH", "NofBatchRunsSuccessful"), 0);
        EXPECT_EQ(vidcraft::FeatureUseCount("BATCH", "NofBatchRunsModeMultifile"), 0);
    }
    CBatchExporter two;
    ASSERT_EQ(two.AddEntry(kEntryFile, Source("x.wav"), nullptr, nullptr, -1, nullptr, -1, nullptr), S_OK);
    ASSERT_EQ(two.AddEntry(kEntryFile, Source("broken.wav"), nullptr, nullptr, -1, nullptr, -1, nullptr), S_OK);
    EXPECT_EQ(two.RunAll(), kBatchImportFailed);
    two.RecordBatchStatistics();
    EXPECT_EQ(vidcraft::FeatureUseCount("BATCH", "NofBatchRunsFailExporterror"), 1);
    EXPECT_EQ(vidcraft::FeatureUseCount("BATCH", "NofBatchRunsSuccessful"), 0);
}

// The whole command from files: results lines, the counters and the shut-down
// after the run when it was asked for.
TEST_F(BatchExportTest, TheBatchFromFilesRunsListsAndShutsDownWhenAsked) {
    struct Step {
        static int AskShutDown(CBatchExporter& batch, void*) {
            batch.shutDownMode = 3;
            return 0;
        }
        static int Cancel(CBatchExporter&, void*) { return 1; }
    };
    const std::vector<std::string> files = {Source("p.wav"), Source("q.wav"), TempPath("notes.txt")};
    std::vector<std::string> lines;
    EXPECT_EQ(BatchExport(false, nullptr, files, &Step::AskShutDown, nullptr, &lines), S_OK);
    EXPECT_EQ(lines.size(), 2u);
    // The result list closes by itself before the shut-down.
    EXPECT_EQ(host_.listed, std::vector<int>{2});
    EXPECT_EQ(host_.timeouts, std::vector<int>{15});
    EXPECT_EQ(host_.shutDowns, 1);
    EXPECT_EQ(vidcraft::FeatureUseCount("BATCH", "NofBatchRunsSuccessful"), 1);
    EXPECT_EQ(vidcraft::FeatureUseCount("BATCH", "NofBatchRunsWithShutdown"), 1);
    EXPECT_EQ(vidcraft::FeatureUseCount("BATCH", "NofBatchRunsModeMultifile"), 1);
    // Closing the configuration without starting runs nothing and never shuts down.
    lines.clear();
    host_.imports.clear();
    EXPECT_EQ(BatchExport(false, nullptr, files, &Step::Cancel, nullptr, &lines), kBatchNotRun);
    EXPECT_TRUE(host_.imports.empty());
    EXPECT_EQ(host_.listed.size(), 1u);
    EXPECT_EQ(host_.shutDowns, 1);
}

// Entries: identifiers, duplicates with their own movie, removal and
// renumbering, refused sources and types.
TEST_F(BatchExportTest, EntriesAreAddedDuplicatedRemovedAndRenumbered) {
    CBatchExporter batch;
    int32_t id = 7;
    EXPECT_EQ(batch.AddEntry(kEntryFile, TempPath("notes.txt"), nullptr, nullptr, -1, nullptr, -1, &id), E_FAIL);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(batch.AddEntry(kEntryFile, Source("m.wav"), nullptr, nullptr, 12345, nullptr, -1, &id), E_FAIL);
    EXPECT_EQ(batch.AddEntry(kEntryFile, "", nullptr, nullptr, -1, nullptr, -1, &id), E_FAIL);
    ASSERT_EQ(batch.AddEntry(kEntryFile, Source("m.wav"), nullptr, nullptr, -1, nullptr, -1, &id), S_OK);
    EXPECT_EQ(id, 0);
    const SBatchConfig* first = batch.FindEntry(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->typeId, kDefaultExportType);
    EXPECT_STREQ(first->params.fileName, Out("m").c_str());
    EXPECT_EQ(batch.EntryText(*first, false, false), "1. m.wav -> m.mp4");
    int32_t copy = -1;
    ASSERT_EQ(batch.DuplicateEntry(0, &copy), S_OK);
    EXPECT_EQ(copy, 1);
    ASSERT_NE(batch.FindEntry(1), nullptr);
    EXPECT_NE(batch.FindEntry(1)->project, batch.FindEntry(0)->project);
    // Two entries never write one file: the copy and a second entry of the same source get numbers.
    EXPECT_STREQ(batch.FindEntry(1)->params.fileName, (TempPath("out/m (2).mp4")).c_str());
    ASSERT_EQ(batch.AddEntry(kEntryFile, Source("m.wav"), nullptr, nullptr, -1, nullptr, -1, &id), S_OK);
    EXPECT_STREQ(batch.FindEntry(id)->params.fileName, (TempPath("out/m (3).mp4")).c_str());
    EXPECT_EQ(batch.RemoveEntry(id), S_OK);
    EXPECT_EQ(batch.DuplicateEntry(9, &copy), E_FAIL);
    EXPECT_EQ(batch.RemoveEntry(0), S_OK);
    EXPECT_EQ(batch.RemoveEntry(0), E_FAIL);
    EXPECT_EQ(batch.RenumberEntries(), 0);
    EXPECT_NE(batch.FindEntry(0), nullptr);
    EXPECT_EQ(batch.RemoveEntry(0), S_OK);
    EXPECT_EQ(batch.RenumberEntries(), -1);
    // An open movie without objects gives no entry.
    ProjektParams p = VirtualParams("empty movie");
    ProjektInfo* movie = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(batch.AddEntry(kEntryMovie, "", nullptr, nullptr, -1, movie, -1, &id), 1);
    EXPECT_EQ(id, -1);
}

// The configuration file's table: wildcards, comments after ",", forced
// properties (the written ";" keys read as absent), missing sections and
// keys, and numbers with trailing text.
TEST_F(BatchExportTest, TheConfigurationFileLoadsAsItsTableSays) {
    fs::create_directories(TempPath("clips"));
    const std::string a = Source("clips/a.wav");
    const std::string b = Source("clips/b.wav");
    fs::create_directories(TempPath("clips/dir.wav"));
    const std::string bcf = TempPath("table.bcf");
    std::ofstream(bcf) << "[input]\ncount=6\n"
                       << "filename1=" << TempPath("clips/*.wav") << "\n"
                       << "filename2=" << a << ", a comment\n"
                       << "filename3=\n"
                       << "filename4=" << TempPath("clips/none*.wav") << "\n"
                       << "filename5=" << b << "\n"
                       << "[filename1]\ncount=1\nformat1=42\n;force_inputinterlacemode1=tff\n"
                       << ";force_inputinterlacemethod1=deinterlace\n"
                       << "[filename2]\ncount=2abc\nformat1=42\nfilenameout1=*/a-out.mp4\n"
                       << "force_inputinterlacemode1=bff\nforce_inputinterlacemethod1=split\n"
                       << "force_inputar1=16:9\nforce_inputresolution1=720x576\nforce_framerate1=2500\n"
                       << "format2=42\nfilenameout2=bare.mp4\nforce_inputar2=16:0\nforce_inputresolution2=abc\n"
                       << "force_framerate2=12abc\nforce_inputinterlacemode2=sideways\n"
                       << "[filename5]\ncount=1\nformat2=42\n";
    CBatchExporter batch;
    EXPECT_EQ(batch.LoadBatchFile(bcf), 4);
    std::vector<std::string> sources;
    for (const SBatchConfig& entry : batch.Entries()) sources.push_back(fs::path(entry.sourcePath).filename().string());
    // The wildcard's two files, then a.wav again from its own line (twice, for its two exports); the folder is skipped.
    EXPECT_EQ(sources, (std::vector<std::string>{"a.wav", "b.wav", "a.wav", "a.wav"}));
    auto it = batch.Entries().begin();
    EXPECT_EQ(it->forcedInterlace, 0u);
    ++it, ++it;
    EXPECT_EQ(it->forcedInterlace, kForceBottomFieldFirst | kForceMethodSplit);
    EXPECT_EQ(it->forcedAspectNumerator, 16);
    EXPECT_EQ(it->forcedAspectDenominator, 9);
    EXPECT_EQ(it->forcedWidth, 720);
    EXPECT_EQ(it->forcedHeight, 576);
    EXPECT_EQ(it->forcedFrameRate, 2500);
    EXPECT_STREQ(it->params.fileName, TempPath("clips/a-out.mp4").c_str());
    ++it;
    EXPECT_STREQ(it->params.fileName, TempPath("clips/bare.mp4").c_str());
    EXPECT_EQ(it->forcedAspectDenominator, 0);
    EXPECT_EQ(it->forcedWidth, 0);
    EXPECT_EQ(it->forcedFrameRate, 12);
    EXPECT_EQ(it->forcedInterlace, 0u);
    EXPECT_EQ(host_.said, (std::vector<std::string>{
                              "The name of the source file for entry 'filename3' in '" + bcf +
                                  "' is empty or does not exist.",
                              "Cannot open file \"" + TempPath("clips/none*.wav") + "\"",
                              "The configuration file '" + bcf + "' is incorrect. A required entry could not be located.",
                              "The name of the source file for entry 'filename6' in '" + bcf +
                                  "' is empty or does not exist."}));
    // Counts far past the entries (a damaged file): every entry is read, the
    // missing ones up to one past the last are told, and the walk ends there.
    const std::string far = TempPath("far.bcf");
    std::ofstream(far) << "[input]\ncount=2000000000\nfilename1=" << a << "\nfilename3=" << b << "\n"
                       << "[filename1]\ncount=2000000000\nformat1=42\n[filename3]\ncount=99999999\nformat2=42\n";
    host_.said.clear();
    CBatchExporter damaged;
    EXPECT_EQ(damaged.LoadBatchFile(far), 2);
    EXPECT_EQ(host_.said, (std::vector<std::string>{
                              "The configuration file '" + far + "' is incorrect. A required entry could not be located.",
                              "The name of the source file for entry 'filename2' in '" + far +
                                  "' is empty or does not exist.",
                              "The configuration file '" + far + "' is incorrect. A required entry could not be located.",
                              "The configuration file '" + far + "' is incorrect. A required entry could not be located.",
                              "The name of the source file for entry 'filename4' in '" + far +
                                  "' is empty or does not exist."}));
    // A file without an "input" section adds nothing and says nothing.
    std::ofstream(TempPath("empty.bcf")) << "[other]\nx=1\n";
    host_.said.clear();
    EXPECT_EQ(batch.LoadBatchFile(TempPath("empty.bcf")), 0);
    EXPECT_TRUE(host_.said.empty());
}

// Saving and loading again gives the same entries; the interlace keys are
// written commented out, so they load as absent.
TEST_F(BatchExportTest, ASavedConfigurationLoadsBackWithoutForcedInterlace) {
    CBatchExporter batch;
    const std::string a = Source("s.wav");
    ASSERT_EQ(batch.AddEntry(kEntryFile, a, nullptr, nullptr, -1, nullptr, -1, nullptr), S_OK);
    ASSERT_EQ(batch.AddEntry(kEntryFile, a, nullptr, nullptr, -1, nullptr, -1, nullptr), S_OK);
    batch.Entries().back().settings = {1, 2, 3, 250, 0, 7};
    SetExportParamsFileName(&batch.Entries().back().params, TempPath("second.mp4").c_str());
    const std::string bcf = TempPath("saved.bcf");
    ASSERT_EQ(batch.SaveBatchFile(bcf), S_OK);
    std::ifstream in(bcf);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(";force_inputinterlacemode1=progressive"), std::string::npos) << text;
    EXPECT_NE(text.find(";force_inputinterlacemethod2=auto"), std::string::npos) << text;
    char value[512] = {};
    GetPrivateProfileStringA("filename1", "filenameout1", "", value, sizeof value, bcf.c_str());
    EXPECT_STREQ(value, Out("s").c_str());
    EXPECT_EQ(GetPrivateProfileIntA("input", "count", 0, bcf.c_str()), 1u);
    EXPECT_EQ(GetPrivateProfileIntA("filename1", "count", 0, bcf.c_str()), 2u);
    CBatchExporter loaded;
    ASSERT_EQ(loaded.LoadBatchFile(bcf), 2);
    EXPECT_EQ(loaded.Entries().front().forcedInterlace, 0u);
    EXPECT_TRUE(loaded.Entries().front().settings.empty());
    EXPECT_EQ(loaded.Entries().back().settings, (std::vector<uint8_t>{1, 2, 3, 250, 0, 7}));
    EXPECT_STREQ(loaded.Entries().back().params.fileName, TempPath("second.mp4").c_str());
    // An empty batch writes nothing and leaves a file that was there.
    CBatchExporter empty;
    EXPECT_EQ(empty.SaveBatchFile(bcf), E_FAIL);
    EXPECT_EQ(GetPrivateProfileIntA("filename1", "count", 0, bcf.c_str()), 2u);
    // A folder that cannot be written fails without a file.
    EXPECT_EQ(batch.SaveBatchFile(TempPath("no/such/folder.bcf")), E_FAIL);
    EXPECT_FALSE(fs::exists(TempPath("no/such/folder.bcf.part")));
    // Saved again over it, the file holds only the new batch.
    CBatchExporter one;
    ASSERT_EQ(one.AddEntry(kEntryFile, a, nullptr, nullptr, -1, nullptr, -1, nullptr), S_OK);
    ASSERT_EQ(one.SaveBatchFile(bcf), S_OK);
    EXPECT_EQ(GetPrivateProfileIntA("filename1", "count", 0, bcf.c_str()), 1u);
    EXPECT_FALSE(fs::exists(bcf + ".part"));
}

// Entries for the objects of an open movie are not written: the "input"
// section has no usable line and the save says so with 50.
TEST_F(BatchExportTest, SavingOnlyObjectEntriesWritesNoUsableLine) {
    ProjektParams p = VirtualParams("movie");
    p.pp_Rate = 48000;
    ProjektInfo* movie = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(movie, nullptr);
    ProjektInfo* media = RamProject(48000, 2, 48000);
    SampleInfo* track = ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList);
    ASSERT_NE(projekt_test::AddObjectOfMedia(track, media, 0, 24000), nullptr);
    ASSERT_NE(projekt_test::AddObjectOfMedia(track, media, 24000, 48000), nullptr);
    CBatchExporter batch;
    ASSERT_EQ(batch.AddEntry(kEntryObject, "", nullptr, nullptr, -1, movie, 1, nullptr), S_OK);
    ASSERT_EQ(batch.AddEntry(kEntryObject, "", nullptr, nullptr, -1, movie, 2, nullptr), S_OK);
    EXPECT_EQ(batch.AddEntry(kEntryObject, "", nullptr, nullptr, -1, movie, 3, nullptr), 1);
    const std::string bcf = TempPath("objects.bcf");
    EXPECT_EQ(batch.SaveBatchFile(bcf), kBatchSavedIncompletely);
    EXPECT_EQ(GetPrivateProfileIntA("input", "count", 99, bcf.c_str()), 0u);
    CBatchExporter loaded;
    EXPECT_EQ(loaded.LoadBatchFile(bcf), 0);
}


// A movie file is loaded by the project loader when its entry runs, with the
// media it names; a movie project file queues its movies by name.
TEST_F(BatchExportTest, MovieFilesLoadThroughTheLoaderAndMovieProjectFilesQueueTheirMovies) {
    ProjektParams p = VirtualParams("Holiday");
    p.pp_Rate = 44100;
    ProjektInfo* movie = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(movie, nullptr);
    movie->pi_FrameRate = 25.0;
    movie->pi_Res[0] = 64;
    movie->pi_Res[1] = 48;
    movie->pi_AspectRatio = 4.0 / 3.0;
    ProjektInfo* media = FileProject(44100, 2);
    ASSERT_NE(media, nullptr);
    ASSERT_NE(projekt_test::AddObjectOfMedia(ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList), media, 0, 44100), nullptr);
    const std::string zuz = TempPath("Holiday.ZUZ");
    std::string error;
    ASSERT_TRUE(SaveProjectFile(movie, zuz, 0, &error)) << error;
    CBatchExporter batch;
    int32_t id = -1;
    ASSERT_EQ(batch.AddEntry(kEntryFile, zuz, nullptr, nullptr, -1, nullptr, -1, &id), S_OK);
    EXPECT_TRUE(batch.FindEntry(id)->reload);
    EXPECT_EQ(batch.FindEntry(id)->project, nullptr);
    // A damaged movie file adds nothing.
    std::ofstream(TempPath("Damaged.ZUZ")) << "not a movie";
    EXPECT_EQ(batch.AddEntry(kEntryFile, TempPath("Damaged.ZUZ"), nullptr, nullptr, -1, nullptr, -1, &id), 1);
    EXPECT_EQ(batch.RunAll(), S_OK);
    EXPECT_TRUE(host_.imports.empty());
    EXPECT_TRUE(fs::exists(Out("Holiday")));
    EXPECT_EQ(batch.Entries().front().project, nullptr);

    MovieFileContents contents;
    contents.movies = {movie};
    const std::string mvp = TempPath("Set.MVP");
    ASSERT_TRUE(SaveMovieProjectFile(contents, mvp, 0, &error)) << error;
    const std::vector<VipInformation> listed = ReadVipInformationList(mvp, kMovieListsMovies);
    ASSERT_EQ(listed.size(), 1u);
    CBatchExporter fromSet;
    EXPECT_EQ(fromSet.AddEntry(kEntryFile, mvp, nullptr, "Elsewhere", -1, nullptr, -1, &id), kDefaultExportType);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(fromSet.AddEntry(kEntryFile, mvp, nullptr, nullptr, -1, nullptr, -1, &id), kDefaultExportType);
    ASSERT_EQ(fromSet.Entries().size(), 1u);
    EXPECT_EQ(fromSet.Entries().front().movieName, "Holiday");
    EXPECT_EQ(fromSet.EntryText(fromSet.Entries().front(), false, false), "1. Holiday (Set.MVP) -> Holiday.mp4");
    fs::remove(Out("Holiday"));
    EXPECT_EQ(fromSet.RunAll(), S_OK);
    EXPECT_TRUE(fs::exists(Out("Holiday")));
}

}  // namespace
}  // namespace batch_export_test
