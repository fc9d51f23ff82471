// Splitting multichannel wave files into stereo pair projects: the pair
// files hold exactly the channels of their pair in every format the split
// takes, RF64 sizes come from "ds64", existing targets are asked about one
// by one, and damaged, hostile or unreadable files are refused with their
// message while no project, no file and no open handle is left behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/tests/wave_split_test_support.h"
#include "model/media/track_speaker_mask.h"
#include "model/media/wave_import_services.h"
#include "model/media/wave_split.h"
#include "model/projects/project_save_services.h"
#include "model/records/file_access.h"
#include "platform/base/byte_order.h"

namespace wave_test {
namespace {

namespace fs = std::filesystem;

// Status-bar progress that can cancel after a number of steps.
class RecordingProgress : public IWaveImportServices {
public:
    void OpenStatusProgress(int64_t range, long captionId) override {
        ranges.push_back(range);
        captions.push_back(captionId);
    }
    bool SetStatusProgress(int64_t position) override {
        positions.push_back(position);
        // The position is stored before the test, so the count includes the current call. With
        // cancelAfter at 1 the first call returns false and the second true; the default of -1
        // never cancels.
        return cancelAfter >= 0 && static_cast<int>(positions.size()) > cancelAfter;
    }
    void CloseStatusProgress() override { ++closes; }

    int cancelAfter = -1;
    std::vector<int64_t> ranges;
    std::vector<long> captions;
    std::vector<int64_t> positions;
    int closes = 0;
};

// The wave project writer: records the projects it was asked to write.
class RecordingWaveWriter : public IProjektSaveServices {
public:
    bool SaveWaveProjekt(ProjektInfo* pi) override {
        // Nothing is written to disk here. Returning true lets the split go on as if the project
        // had been saved, and the names keep the order of the calls.
        written.push_back(pi->pi_FileName);
        return true;
    }
    std::vector<std::string> written;
};

// Gives each test an empty source folder and an empty target folder, with the recording services
// in place of the real ones. Tests write a file with Source(), split it with RunSplit() and then
// check it with ExpectPairFiles() or ExpectNothingLeft().
class WaveSplitTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        // The base fixture comes first because the folders below are made inside its temporary
        // folder.
        ProjektFixture::SetUp();
        SetWaveImportServices(&progress_);
        SetProjektSaveServices(&writer_);
        // The baseline for the handle checks. Tests compare with this number, not with zero, so
        // handles opened elsewhere do not disturb them.
        openFiles_ = OpenFileCount.load();
        source_ = TempFolder() + "/in";
        target_ = TempFolder() + "/F";
        fs::create_directory(source_);
        fs::create_directory(target_);
    }
    void TearDown() override {
        // The registered pointers lead to members of this fixture, so they are taken back before
        // the fixture is destroyed.
        SetProjektSaveServices(nullptr);
        SetWaveImportServices(nullptr);
        ProjektFixture::TearDown();
    }

    std::string Source(const std::string& name) const { return source_ + "/" + name; }
    std::string Target(const std::string& name) const { return target_ + "/" + name; }

    static void CloseAll() {
        for (ProjektInfo* pi : WaveProjects()) DeleteProjekt(pi);
    }
    std::vector<std::string> TargetFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(target_)) names.push_back(entry.path().filename());
        // A directory iterator gives entries in no fixed order, so they are sorted for comparison
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Searches all message boxes since the last clear, not just the newest, so a test that runs
    // several cases must clear the texts in between.
    bool Shown(const std::string& part) const {
        for (const std::string& text : boxes_.texts)
            if (text.find(part) != std::string::npos) return true;
        return false;
    }

    struct Split {
        ProjektInfo* first = nullptr;
        // Starts at a value no split reports, so a split that returns without setting the count
        // fails the checks for 0.
        int32_t count = -1;
    };
    Split RunSplit(const std::string& path) {
        Split s;
        // The return value is 0 for refused and cancelled splits as well as good ones. The outcome
        // is in the count and the first project.
        EXPECT_EQ(SplitMultichannelWav(&s.first, &s.count, 0, path.c_str(), target_.c_str()), 0);
        return s;
    }

    // Closes the projects and checks each pair file against its channels.
    void ExpectPairFiles(const WavSpec& spec, const std::vector<std::string>& names) {
        // After this the projects are gone, so a test must look at Split::first and any other
        // project pointer before it calls ExpectPairFiles().
        CloseAll();
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            const ParsedWav w = ParseWav(ReadFile(Target(names[i])));
            ASSERT_TRUE(w.ok);
            const int bytes = BytesOf(spec.bits);
            // Pairs carry a plain tag even when the source was extensible: 3 for float at 32 bits
            // and 1 for PCM at the other widths.
            EXPECT_EQ(w.tag, spec.bits == 32 ? 3u : 1u);
            EXPECT_EQ(w.channels, 2u);
            EXPECT_EQ(w.rate, spec.rate);
            EXPECT_EQ(w.bits, static_cast<uint32_t>(spec.bits));
            // Samples are packed without padding, so a stereo frame takes 6 bytes at 24 bits.
            EXPECT_EQ(w.blockAlign, static_cast<uint32_t>(2 * bytes));
            // Pair i starts at channel 2 * i counted from zero, so the third file must hold
            // channels 4 and 5.
            EXPECT_TRUE(w.data == PairData(spec, static_cast<int>(2 * i)));
        }
    }

    // Nothing made, nothing left open.
    void ExpectNothingLeft(const Split& s) {
        EXPECT_EQ(s.first, nullptr);
        EXPECT_EQ(s.count, 0);
        EXPECT_TRUE(WaveProjects().empty());
        EXPECT_TRUE(TargetFiles().empty());
        EXPECT_EQ(OpenFileCount.load(), openFiles_);
        // Compares memory with the state before the test, so a project or buffer that was made and
        // then forgotten fails here even when no list shows it.
        EXPECT_EQ(projekt_test::TakeMemorySnapshot(), before_);
    }

    RecordingProgress progress_;
    RecordingWaveWriter writer_;
    int32_t openFiles_ = 0;
    std::string source_;
    std::string target_;
};

TEST_F(WaveSplitTest, SixChannelFileGivesFrontCentreAndRearPairs) {
    WavSpec spec;
    spec.channels = 6;
    spec.bits = 16;
    spec.frames = 70001;  // several copy blocks and a short last one
    WriteFile(Source("scene.wav"), BuildWav(spec));

    const Split s = RunSplit(Source("scene.wav"));
    ASSERT_NE(s.first, nullptr);
    ASSERT_EQ(s.count, 3);
    // The disk space question must stay away when there is enough room.
    EXPECT_TRUE(requesters_.Shown().empty()) << "the real volume has room for the pairs";
    const std::vector<ProjektInfo*> projects = WaveProjects();
    ASSERT_EQ(projects.size(), 3u);
    // The reported project is the first of the group; the others are found through the project
    // list in the order of their numbers.
    EXPECT_EQ(projects[0], s.first);
    const char* names[3] = {"scene_01.WAV", "scene_02.WAV", "scene_03.WAV"};
    // Each mask has two bits set, one for each channel, and no bit occurs in two masks.
    const uint32_t masks[3] = {6, 72, 48};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        ProjektInfo* pi = projects[static_cast<size_t>(i)];
        EXPECT_STREQ(pi->pi_FileName, names[i]);
        EXPECT_EQ(pi->pi_Type, PI_TYPE_WAVE);
        EXPECT_EQ(pi->pi_Size, spec.frames);
        EXPECT_EQ(pi->pi_Periods, 48000);
        EXPECT_STREQ(pi->pi_SourceFileName, Source("scene.wav").c_str());
        ASSERT_EQ(pi->pi_SampleInfoCount, 1);
        SampleInfo* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        EXPECT_EQ(track->si_Channels, 2);
        EXPECT_EQ(GetTrackSpeakerMask(track), masks[i]);
        EXPECT_EQ(SampleDataFileName(track), Target(names[i]));
    }
    // The progress ran over the frames with "Converting..." and was closed.
    EXPECT_EQ(progress_.ranges, std::vector<int64_t>{spec.frames});
    EXPECT_EQ(progress_.captions, std::vector<long>{1548});
    // Only the last position is checked, so the copy is free in its block size as long as it ends
    // exactly on the frame count.
    EXPECT_EQ(progress_.positions.back(), spec.frames);
    EXPECT_EQ(progress_.closes, 1);
    // Each pair project went to the wave project writer and counts as saved.
    EXPECT_EQ(writer_.written, (std::vector<std::string>{names[0], names[1], names[2]}));
    // This has to run before ExpectPairFiles(), which deletes the projects.
    for (ProjektInfo* pi : projects) EXPECT_EQ(GetChangeCount(pi), 0);

    ExpectPairFiles(spec, {names[0], names[1], names[2]});
    // The source was only read; every handle is closed again.
    EXPECT_EQ(ReadFile(Source("scene.wav")), BuildWav(spec));
    EXPECT_EQ(OpenFileCount.load(), openFiles_);
    // The snapshot can only match now that ExpectPairFiles() has closed the three projects.
    EXPECT_EQ(projekt_test::TakeMemorySnapshot(), before_);
}

TEST_F(WaveSplitTest, EveryAcceptedFormatIsCopiedSampleBySample) {
    struct Case {
        const char* what;
        int channels;
        int bits;
        int tag;
        int subTag;
        bool oddChunk;
    };
    const Case cases[] = {
        {"8-bit, 4 channels", 4, 8, 1, 1, false},
        {"24-bit, 6 channels", 6, 24, 1, 1, false},
        {"float, 4 channels", 4, 32, 3, 1, false},
        {"extensible 16-bit, 6 channels", 6, 16, 0xFFFE, 1, false},
        {"extensible float, 4 channels", 4, 32, 0xFFFE, 3, false},
        {"odd chunk before the format", 4, 16, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavSpec spec;
        spec.channels = c.channels;
        spec.bits = c.bits;
        spec.tag = c.tag;
        spec.subTag = c.subTag;
        spec.frames = 40001;
        spec.rate = 44100;
        // A chunk of odd length is followed by a pad byte in a RIFF file. A reader that forgets it
        // looks for the format one byte too early.
        spec.oddChunkBeforeFormat = c.oddChunk;
        // With another chunk behind the samples, a copy that ran to the end of the file would put
        // foreign bytes into the pairs.
        spec.chunkBehindData = true;
        WriteFile(Source("multi.wav"), BuildWav(spec));
        const Split s = RunSplit(Source("multi.wav"));
        // Four channels give two pairs and six give three.
        ASSERT_EQ(s.count, c.channels / 2);
        std::vector<std::string> names;
        for (int i = 0; i < s.count; ++i) names.push_back("multi_0" + std::to_string(i + 1) + ".WAV");
        ExpectPairFiles(spec, names);
        // The next case uses the same names, and files left here would bring up the overwrite
        // question.
        for (const std::string& name : names) fs::remove(Target(name));
        fs::remove(Target("multi_01.H0"));
        fs::remove(Target("multi_02.H0"));
        // A case with four channels makes no third pair. fs::remove just returns false for a file
        // that does not exist.
        fs::remove(Target("multi_03.H0"));
    }
    // Shows that a split leaves nothing in the target folder besides the .WAV and .H0 files
    // removed above.
    EXPECT_TRUE(TargetFiles().empty());
    EXPECT_EQ(OpenFileCount.load(), openFiles_);
}

TEST_F(WaveSplitTest, FiveChannelsGiveTwoPairsAndTheFifthIsNotUsed) {
    WavSpec spec;
    spec.channels = 5;
    spec.frames = 5000;
    WriteFile(Source("five.wav"), BuildWav(spec));
    const Split s = RunSplit(Source("five.wav"));
    // 5 / 2 rounds down to 2, so the last channel goes into no file and the split still succeeds.
    ASSERT_EQ(s.count, 2);
    EXPECT_FALSE(fs::exists(Target("five_03.WAV")));
    ExpectPairFiles(spec, {"five_01.WAV", "five_02.WAV"});
}

TEST_F(WaveSplitTest, StereoFileGetsNoNumberAndNeverReplacesItsSource) {
    WavSpec spec;
    spec.channels = 2;
    spec.frames = 3000;
    // Into another folder: the plain name.
    WriteFile(Source("scene.wav"), BuildWav(spec));
    Split s = RunSplit(Source("scene.wav"));
    ASSERT_EQ(s.count, 1);
    // Checked before the next line closes the project that s.first points to.
    EXPECT_STREQ(s.first->pi_FileName, "scene.WAV");
    ExpectPairFiles(spec, {"scene.WAV"});

    // Into its own folder: the name equals the source (case aside), so
    // the project becomes "scene_import.WAV" and the source stays as it is.
    const std::string inPlace = Target("scene.wav");
    WriteFile(inPlace, BuildWav(spec));
    fs::remove(Target("scene.WAV"));
    fs::remove(Target("scene.H0"));
    s = RunSplit(inPlace);
    ASSERT_EQ(s.count, 1);
    EXPECT_STREQ(s.first->pi_FileName, "scene_import.WAV");
    ExpectPairFiles(spec, {"scene_import.WAV"});
    // The source lies in the target folder here, so this is the check that the split did not write
    // over its own input.
    EXPECT_EQ(ReadFile(inPlace), BuildWav(spec));
    EXPECT_TRUE(boxes_.texts.empty());
    requesters_.Reset();
}

TEST_F(WaveSplitTest, Rf64DataSizeComesFromDs64) {
    WavSpec spec;
    spec.channels = 6;
    spec.frames = 2500;
    spec.rf64 = true;
    spec.chunkBehindData = true;  // the ds64 size, not the end of the file, ends the data
    WriteFile(Source("big.wav"), BuildWav(spec));
    const Split s = RunSplit(Source("big.wav"));
    ASSERT_EQ(s.count, 3);
    EXPECT_EQ(s.first->pi_Size, spec.frames);
    ExpectPairFiles(spec, {"big_01.WAV", "big_02.WAV", "big_03.WAV"});
}

TEST_F(WaveSplitTest, IntegersOf32BitsBecomeFloatPairsAndStreamsRunToTheEnd) {
    struct Case {
        const char* what;
        int bits;
        int tag;
        bool streamed;
    };
    const Case cases[] = {
        {"32-bit integers", 32, 1, false},
        {"extensible 32-bit integers, streamed", 32, 0xFFFE, true},
        {"16-bit, streamed", 16, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavSpec spec;
        spec.channels = 6;
        spec.bits = c.bits;
        spec.tag = c.tag;
        spec.frames = 30001;
        // A stream ends wherever the writer stopped, here inside a frame.
        const std::string bytes = c.streamed ? Streamed(spec, 0xFFFFFFFFu, 5) : BuildWav(spec);
        WriteFile(Source("six.wav"), bytes);
        const Split s = RunSplit(Source("six.wav"));
        ASSERT_EQ(s.count, 3);
        // The streamed cases end inside a frame, which takes 12 bytes at 16 bits and 24 at 32
        // bits. The incomplete frame must not be counted, so the size stays at 30001.
        EXPECT_EQ(s.first->pi_Size, spec.frames);
        // s.first is no longer valid from here on; its size was read above.
        CloseAll();
        for (int i = 0; i < 3; ++i) {
            const std::string name = "six_0" + std::to_string(i + 1) + ".WAV";
            SCOPED_TRACE(name);
            const ParsedWav w = ParseWav(ReadFile(Target(name)));
            ASSERT_TRUE(w.ok);
            EXPECT_EQ(w.tag, c.bits == 32 ? 3u : 1u);
            EXPECT_EQ(w.bits, static_cast<uint32_t>(c.bits));
            const std::string pair = PairData(spec, 2 * i);
            // 32-bit integers change their type on the way, so the expected bytes are converted
            // too. 16-bit data must arrive byte for byte.
            EXPECT_TRUE(w.data == (c.bits == 32 ? Int32AsFloat(pair) : pair));
            // Clears the way for the next case, which writes the same three names.
            fs::remove(Target(name));
            fs::remove(Target("six_0" + std::to_string(i + 1) + ".H0"));
        }
        EXPECT_EQ(ReadFile(Source("six.wav")), bytes);
    }
    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_EQ(OpenFileCount.load(), openFiles_);
}

TEST_F(WaveSplitTest, ExistingTargetsAreEachAskedAboutBeforeAnythingIsWritten) {
    WavSpec spec;
    spec.frames = 2000;
    WriteFile(Source("scene.wav"), BuildWav(spec));
    WriteFile(Target("scene_02.WAV"), "older take");

    // Cancel: nothing is made and the existing file is untouched.
    requesters_.Script(RequesterAction::Press(2));
    // Only the second of the three targets exists, so exactly one question is expected.
    Split s = RunSplit(Source("scene.wav"));
    EXPECT_EQ(s.first, nullptr);
    EXPECT_EQ(s.count, 0);
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_NE(requesters_.Shown()[0].text.find("scene_02.WAV"), std::string::npos);
    EXPECT_NE(requesters_.Shown()[0].text.find("already exists"), std::string::npos);
    // The order of the buttons explains the scripted numbers: Press(1) is Overwrite and Press(2)
    // is Cancel.
    EXPECT_EQ(requesters_.Shown()[0].buttons, (std::vector<std::string>{"Overwrite", "Cancel"}));
    // The first pair had no conflict, yet scene_01.WAV must not appear either, because no file is
    // made until the questions are answered.
    EXPECT_EQ(TargetFiles(), std::vector<std::string>{"scene_02.WAV"});
    EXPECT_EQ(ReadFile(Target("scene_02.WAV")), "older take");
    EXPECT_TRUE(WaveProjects().empty());

    // Two existing targets are asked about one by one; refusing the second
    // keeps both.
    requesters_.Reset();
    WriteFile(Target("scene_03.WAV"), "third");
    // Scripted answers are used in order: Overwrite for scene_02.WAV, then Cancel for
    // scene_03.WAV.
    requesters_.Script(RequesterAction::Press(1));
    requesters_.Script(RequesterAction::Press(2));
    s = RunSplit(Source("scene.wav"));
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(requesters_.Shown().size(), 2u);
    // Overwriting this file had been agreed to, but the later Cancel still protects it. A split
    // that replaced each file right after its answer would fail here.
    EXPECT_EQ(ReadFile(Target("scene_02.WAV")), "older take");
    EXPECT_EQ(ReadFile(Target("scene_03.WAV")), "third");

    // Overwrite both: all three pairs are made.
    requesters_.Reset();
    requesters_.Script(RequesterAction::Press(1));
    requesters_.Script(RequesterAction::Press(1));
    s = RunSplit(Source("scene.wav"));
    ASSERT_EQ(s.count, 3);
    ExpectPairFiles(spec, {"scene_01.WAV", "scene_02.WAV", "scene_03.WAV"});
    EXPECT_EQ(OpenFileCount.load(), openFiles_);
}

TEST_F(WaveSplitTest, AFullDiskStopsTheSplitBeforeAnyFileIsWritten) {
    WavSpec spec;
    spec.bits = 24;
    spec.frames = 1000;
    WriteFile(Source("scene.wav"), BuildWav(spec));
    // Three stereo pairs of 1000 frames in the file's 24 bits: 18,000 bytes.
    projekt_test::FakeFreeSpace disk(17999);
    // Runs once without a scripted answer and once with Cancel pressed. Both must end the split
    // with nothing made.
    for (const bool scripted : {false, true}) {
        requesters_.Reset();
        if (scripted) requesters_.Script(RequesterAction::Press(2));
        const Split s = RunSplit(Source("scene.wav"));
        ExpectNothingLeft(s);
        const std::vector<ShownRequester> shown = requesters_.Shown();
        ASSERT_EQ(shown.size(), 1u);
        // The numbers are shown with a dot between thousands. The need is 3 pairs * 1000 frames *
        // 2 channels * 3 bytes = 18000, one byte more than is free.
        EXPECT_NE(shown[0].text.find("17.999 bytes, but this project requires\n18.000 bytes!"), std::string::npos)
            << shown[0].text;
        EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Continue", "Cancel"}));
    }
    ASSERT_FALSE(disk.asked.empty());
    // The space is asked for the target folder, with a slash at its end, and not for the folder of
    // the source.
    EXPECT_EQ(disk.asked[0], target_ + "/");

    // Room for all pairs: the split runs without a question.
    requesters_.Reset();
    // Exactly the needed amount is enough, so the comparison must not demand a spare byte.
    disk.free = 18000;
    const Split s = RunSplit(Source("scene.wav"));
    ASSERT_EQ(s.count, 3);
    EXPECT_TRUE(requesters_.Shown().empty());
    ExpectPairFiles(spec, {"scene_01.WAV", "scene_02.WAV", "scene_03.WAV"});
}

TEST_F(WaveSplitTest, LoadedTargetStopsTheSplitBeforeAnyQuestionOrFile) {
    WavSpec spec;
    spec.frames = 1500;
    WriteFile(Source("scene.wav"), BuildWav(spec));
    const Split s = RunSplit(Source("scene.wav"));
    ASSERT_EQ(s.count, 3);
    // Splitting again while the pairs are loaded: refused, nothing asked.
    requesters_.Script(RequesterAction::Press(1));
    // The three target files exist as well, so without the check for loaded projects this run
    // would ask about overwriting. The scripted answer would then let it go on.
    const Split again = RunSplit(Source("scene.wav"));
    EXPECT_EQ(again.first, nullptr);
    EXPECT_EQ(again.count, 0);
    EXPECT_TRUE(Shown("is already open"));
    EXPECT_TRUE(requesters_.Shown().empty());
    // The refusal must leave the projects of the first split loaded, and the check after this
    // shows that their files are intact too.
    EXPECT_EQ(WaveProjects().size(), 3u);
    ExpectPairFiles(spec, {"scene_01.WAV", "scene_02.WAV", "scene_03.WAV"});
    // Drops the scripted answer, which was never used because no question came up.
    requesters_.Reset();
}

TEST_F(WaveSplitTest, TruncatedDataIsRefusedBeforeAnyProjectIsMade) {
    WavSpec spec;
    spec.frames = 4000;
    spec.statedFrames = 9000;  // the data chunk claims more than the file holds
    WriteFile(Source("cut.wav"), BuildWav(spec));
    const Split s = RunSplit(Source("cut.wav"));
    EXPECT_TRUE(Shown("Wave file corrupt!"));
    // Nothing may be left, not even an empty target file, so the stated size has to be checked
    // against the file's length before the projects are made.
    ExpectNothingLeft(s);
}

TEST_F(WaveSplitTest, DamagedAndHostileFilesGiveTheirMessageAndLeaveNothing) {
    struct Case {
        const char* what;
        WavSpec spec;
        std::string bytes;  // when not empty, these bytes are the file
        const char* message;
    };
    // Builds a small spec of 500 frames and applies one change, so each case differs from an
    // accepted file in the point it names.
    auto spec = [](auto change) {
        WavSpec s;
        s.frames = 500;
        change(s);
        return s;
    };
    std::string manyChunks = "RIFF";
    plat::AppendLe32(manyChunks, 0);
    manyChunks += "WAVE";
    // One chunk more than the 10000 named in the case below. Each is empty and takes just its
    // 8-byte header.
    for (int i = 0; i < 10001; ++i) PutChunk(manyChunks, "junk", "");
    // Cutting 12 bytes removes "RIFF", the size and "WAVE", so the chunks of a good file follow. A
    // valid format is there, but it lies behind the limit of the search.
    manyChunks += BuildWav(spec([](WavSpec&) {})).substr(12);
    std::string hugeChunk = "RIFF";
    plat::AppendLe32(hugeChunk, 0);
    hugeChunk += "WAVEjunk";
    // The chunk claims almost 4 GiB. Stepping over it leads far past the end, so the good format
    // chunk right behind its header must not be found.
    plat::AppendLe32(hugeChunk, 0xFFFFFFF0u);
    hugeChunk += BuildWav(spec([](WavSpec&) {})).substr(12);

    // A streamed size means "to the end" in a RIFF file only: an RF64 file
    // must say its size in "ds64".
    std::string rf64WithoutDs64 = BuildWav(spec([](WavSpec& s) { s.dataSizeField = 0xFFFFFFFFu; }));
    // The new name has the same four bytes of length, so all other offsets stay as they were.
    rf64WithoutDs64.replace(0, 4, "RF64");
    // The extensible tag on a format of 16 bytes: no sub-format to read.
    std::string shortExtensible = BuildWav(spec([](WavSpec&) {}));
    // The format tag lies at offset 20, after the 12-byte file header and the 8-byte chunk header.
    // The low byte comes first, so 0xFFFE is written as FE FF.
    shortExtensible.replace(20, 2, "\xFE\xFF");

    const Case cases[] = {
        {"not a RIFF file", {}, "just some text, not a wave file", "Wave file corrupt!"},
        {"no format chunk", spec([](WavSpec& s) { s.noFormat = true; }), "", "Failed to read format chunk!"},
        {"ADPCM", spec([](WavSpec& s) { s.tag = 2; }), "", "Not a PCM wave file!"},
        {"12 bits", spec([](WavSpec& s) { s.bits = 12; }), "", "Not a PCM wave file!"},
        {"extensible of unknown sub-format",
         spec([](WavSpec& s) {
             s.tag = 0xFFFE;
             s.subTag = 2;
         }),
         "", "Not a PCM wave file!"},
        {"no channels", spec([](WavSpec& s) { s.channels = 0; }), "", "Wave file corrupt!"},
        {"100 channels", spec([](WavSpec& s) { s.channels = 100; }), "", "Wave file corrupt!"},
        {"block align of padded samples", spec([](WavSpec& s) { s.blockAlign = 24; }), "", "Wave file corrupt!"},
        {"no data chunk", spec([](WavSpec& s) { s.noData = true; }), "", "WAVE file has no data chunk!"},
        {"empty data", spec([](WavSpec& s) { s.frames = 0; }), "", "This file has no sample data!"},
        {"RF64 data size 0xFFFFFFFF without ds64", {}, rf64WithoutDs64, "Wave file corrupt!"},
        {"extensible format of 16 bytes", {}, shortExtensible, "Not a PCM wave file!"},
        {"ds64 size beyond any file",
         spec([](WavSpec& s) {
             s.rf64 = true;
             // Read as a signed 64-bit number this is -16, so a plain check for "larger than the
             // file" would let it pass.
             s.ds64DataSize = 0xFFFFFFFFFFFFFFF0ull;
         }),
         "", "Wave file corrupt!"},
        {"more than 10000 chunks before the format", {}, manyChunks, "Failed to read format chunk!"},
        {"chunk running past the end", {}, hugeChunk, "Failed to read format chunk!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases expect the same message, so one left over from an earlier case would hide
        // a missing one.
        boxes_.texts.clear();
        // Raw bytes win over the spec, which is why the cases with their own bytes leave the spec
        // empty.
        WriteFile(Source("bad.wav"), c.bytes.empty() ? BuildWav(c.spec) : c.bytes);
        const Split s = RunSplit(Source("bad.wav"));
        EXPECT_TRUE(Shown(c.message));
        ExpectNothingLeft(s);
    }
}

TEST_F(WaveSplitTest, MissingSourceShowsCannotOpen) {
    const Split s = RunSplit(Source("missing.wav"));
    EXPECT_TRUE(Shown("Cannot open file"));
    ExpectNothingLeft(s);
}

TEST_F(WaveSplitTest, OneChannelGivesNoPairAndNoMessage) {
    WavSpec spec;
    spec.channels = 1;
    WriteFile(Source("mono.wav"), BuildWav(spec));
    // 1 / 2 gives no pair. This counts as a split with nothing to do and not as a damaged file, so
    // no message is expected.
    const Split s = RunSplit(Source("mono.wav"));
    EXPECT_TRUE(boxes_.texts.empty());
    ExpectNothingLeft(s);
}

TEST_F(WaveSplitTest, CancelledConversionLeavesNoHalfFilledProjects) {
    WavSpec spec;
    spec.frames = 100000;
    WriteFile(Source("scene.wav"), BuildWav(spec));
    // The first progress report lets the copy go on and the second cancels it, so the projects and
    // files already exist and have to be taken away again.
    progress_.cancelAfter = 1;
    const Split s = RunSplit(Source("scene.wav"));
    // The progress display must be closed once on the cancel path as well.
    EXPECT_EQ(progress_.closes, 1);
    ExpectNothingLeft(s);
}

TEST_F(WaveSplitTest, PathsThatDoNotFitAreRefused) {
    WavSpec spec;
    WriteFile(Source("scene.wav"), BuildWav(spec));
    // A target folder so long that the pair names do not fit a path field.
    std::string deep = target_;
    while (deep.size() < 250) deep += "/abcdefghij";
    // The folder really exists, so the refusal comes from the length of the names and not from a
    // missing directory.
    fs::create_directories(deep);
    ProjektInfo* first = nullptr;
    int32_t count = -1;
    EXPECT_EQ(SplitMultichannelWav(&first, &count, 0, Source("scene.wav").c_str(), deep.c_str()), 0);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(count, 0);
    // The names must be checked before any file is created, since a later failure could leave a
    // file here.
    EXPECT_TRUE(fs::is_empty(deep));
    EXPECT_EQ(OpenFileCount.load(), openFiles_);
    // A source path of 260 characters or more is never opened.
    const std::string longSource = "/" + std::string(300, 'a') + ".wav";
    EXPECT_EQ(SplitMultichannelWav(&first, &count, 0, longSource.c_str(), target_.c_str()), 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(WaveSplitTest, ChunkSearchStopsAtDataAndLeavesThePositionAtTheChunk) {
    WavSpec spec;
    spec.channels = 2;
    spec.frames = 10;
    spec.oddChunkBeforeFormat = true;
    spec.chunkBehindData = true;
    const std::string path = Source("chunks.wav");
    WriteFile(path, BuildWav(spec));
    HMMIO file = FileOpen(path.c_str(), MMIO_READ, 0);
    ASSERT_NE(file, nullptr);
    int64_t size = 0;
    // The file has a chunk of odd length before the format, so the search has to step over its pad
    // byte to arrive here.
    ASSERT_TRUE(FindRiffChunk(file, mmioFOURCC('f', 'm', 't', ' '), &size, false));
    EXPECT_EQ(size, 16);
    uint8_t tag[2];
    // Reading without a seek shows that a successful search leaves the position at the chunk's
    // content, behind its 8-byte header. The first byte of the content is the low byte of tag 1.
    ASSERT_EQ(mmioRead(file, tag, 2), 2);
    EXPECT_EQ(tag[0], 1);
    // Behind the data only when the search may pass it.
    EXPECT_FALSE(FindRiffChunk(file, mmioFOURCC('j', 'u', 'n', 'k'), &size, true));
    // The same chunk is found once the search may go past "data", even though the search before it
    // failed.
    EXPECT_TRUE(FindRiffChunk(file, mmioFOURCC('j', 'u', 'n', 'k'), &size, false));
    EXPECT_EQ(size, 10);
    // The size pointer may be null when a caller just wants to know whether a chunk exists.
    EXPECT_FALSE(FindRiffChunk(file, mmioFOURCC('n', 'o', 'n', 'e'), nullptr, false));
    // A null file gives false, so a failed open can be passed on to the search.
    EXPECT_FALSE(FindRiffChunk(nullptr, mmioFOURCC('d', 'a', 't', 'a'), &size, false));
    FileClose(file);
}

}  // namespace
}  // namespace wave_test
