// Mixdown through play unit 0 without a device: buffer sizes, WAV files
// compared with the material, mono export, failing fills and writes that
// leave nothing behind, and the play-session recording.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "engine/audio/play/tests/play_test_support.h"
#include "engine/audio/play/play_questions_ui.h"
#include "model/arrangement/project_lookup_services.h"
#include "platform/base/byte_order.h"

namespace play_test {
namespace {

// The arrangement mixer of these tests: the ramp from the unit's position.
int g_failAfter = -1;  // buffers mixed before the mixer fails; -1 never
int g_offLineBuffers = 0;  // mix buffers handed over off a cache line
// Fails as soon as g_failAfter has counted down to 0, before the mix buffer or the position is
// touched. With g_failAfter at 1 the first call mixes and leaves 0, and the second returns false.
bool RampMixer(PlayUnit* pu) {
    if (g_failAfter == 0) return false;
    // Counted instead of asserted here, so a test can mix a whole range and check the total
    // afterwards.
    if (reinterpret_cast<uintptr_t>(pu->pu_TrackMix.data()) % 64 != 0) ++g_offLineBuffers;
    if (g_failAfter > 0) --g_failAfter;
    for (int64_t f = 0; f < pu->pu_BufferSamples; ++f)
        for (int32_t c = 0; c < pu->pu_Channels; ++c)
            pu->pu_TrackMix[static_cast<size_t>(f * pu->pu_Channels + c)] = RampValue(pu->pu_Position + f, c);
    // The mixer itself moves the position on, so the next buffer continues the ramp where this one
    // ended.
    pu->pu_Position += pu->pu_BufferSamples;
    return true;
}
struct Ramp final : IArrangementMixer {
    bool MixIntoPlayBuffer(PlayUnit* pu) override { return RampMixer(pu); }
} g_ramp;

class AudioFolder : public IProjectLookupServices {
public:
    // Kinds other than 6 get an empty string, so a lookup of a different folder kind does not end
    // up in the temp folder.
    std::string GetFolderByType(int kind, ProjektInfo*) override { return kind == 6 ? folder : std::string(); }
    std::string folder;
};

class MixdownTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // These globals outlive a test; a leftover 0 would make the next test's mixer fail on its
        // first buffer.
        g_failAfter = -1;
        g_offLineBuffers = 0;
        SetArrangementMixer(&g_ramp);
        folder_.folder = TempFolder();
        SetProjectLookupServices(&folder_);
    }
    void TearDown() override {
        // Both pointers are cleared before the base teardown: folder_ dies with the fixture, and a
        // questions object local to a test body is already gone by now.
        SetProjectLookupServices(nullptr);
        SetPlayQuestionsUi(nullptr);
        PlayFixture::TearDown();
    }
    // Returns null when the project cannot be created. The length is set by hand, and the rate of
    // 48000 is what the WAV header test expects to read back.
    ProjektInfo* Arrangement(int32_t frames) {
        ProjektParams p = VirtualParams("arr");
        p.pp_Rate = 48000;
        ProjektInfo* arr = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (arr != nullptr) arr->pi_Size = frames;
        return arr;
    }
    AudioFolder folder_;
};

TEST_F(MixdownTest, MixNamesAreNumberedFromZero) {
    EXPECT_EQ(MakeUniqueMixName("", TempFolder()), TempPath("MIXDOWN0.HDP"));
    std::ofstream(TempPath("MIXDOWN0.HDP")) << "x";
    EXPECT_EQ(MakeUniqueMixName("", TempFolder()), TempPath("MIXDOWN1.HDP"));
    EXPECT_EQ(MakeUniqueMixName("/x/Holiday.vip", TempFolder()), TempPath("Holiday0.HDP"));
    // Fills the numbers 0 to 99, after which the answer is an empty name and not Full100.HDP.
    for (int n = 0; n < 100; ++n) std::ofstream(TempPath("Full" + std::to_string(n) + ".HDP")) << "x";
    EXPECT_EQ(MakeUniqueMixName("Full", TempFolder()), "");
}

TEST_F(MixdownTest, OutputIsSixteenBitsWhileAnExportRuns) {
    SetOutputBitDepthFlags(0);
    EXPECT_EQ(GetOutputBitDepth(), 24);
    SetExportRunning(true);
    // The export overrides the flags without changing them: they still stand at 0, which gave 24
    // bits a moment ago.
    EXPECT_EQ(GetOutputBitDepth(), 16);
    SetExportRunning(false);
    SetOutputBitDepthFlags(16);
    EXPECT_EQ(GetOutputBitDepth(), 16);
}

TEST_F(MixdownTest, BuffersAreCutToWhatRemains) {
    ProjektInfo* arr = Arrangement(44100);
    ASSERT_NE(arr, nullptr);
    std::vector<int64_t> sizes;
    std::string mixed;
    // 44100 frames are two full buffers of 16384 and a rest of 11332. The callback returns true to
    // let the mix go on.
    ASSERT_TRUE(MixRangeIntoBuffers(arr, 0, 44100, 16384, [&](const int16_t* s, int64_t m) {
        sizes.push_back(m);
        // A frame is two 16-bit channels, 4 bytes, so the last buffer adds 11332 * 4 = 45328
        // bytes.
        mixed.append(reinterpret_cast<const char*>(s), static_cast<size_t>(m * 4));
        return true;
    }));
    EXPECT_EQ(sizes, (std::vector<int64_t>{16384, 16384, 11332}));
    EXPECT_TRUE(mixed == RampBytes(44100, 2));
    // The vector adds into the mix start on a cache line.
    EXPECT_EQ(g_offLineBuffers, 0);
    // The mix borrows play unit 0, which must be idle again afterwards or a later playback would
    // find it taken.
    EXPECT_FALSE(IsPlayingNow(nullptr, 0));
    EXPECT_EQ(PlayUnits()[0].pu_State, 0u);
}

TEST_F(MixdownTest, WaveFileHoldsTheMixWithAPcmHeader) {
    ProjektInfo* arr = Arrangement(30000);
    // A range and a play mode that differ from what the mix needs, so that the checks at the end
    // can tell whether they were put back.
    arr->pi_RangeInfo.ri_Left = 10;
    arr->pi_RangeInfo.ri_Right = 20;
    SetProjectPlayMode(arr, 0x45);
    const std::string path = TempPath("mix.wav");
    ASSERT_TRUE(WriteMixToWaveFile(arr, path, 30000, false, -1, 4096));
    const std::string file = ReadWholeFile(path);
    ASSERT_GE(file.size(), 44u);
    // The four size bytes are taken from the file itself, so this compares the tags alone; the
    // size is checked further down.
    EXPECT_EQ(file.substr(0, 16), std::string("RIFF", 4) + file.substr(4, 4) + "WAVEfmt ");
    EXPECT_EQ(plat::LoadLe32(file, 16), 16u);                 // a plain 16-byte "fmt " record
    EXPECT_EQ(file[20] | file[21] << 8, 1);          // PCM
    EXPECT_EQ(file[22] | file[23] << 8, 2);          // stereo
    EXPECT_EQ(plat::LoadLe32(file, 24), 48000u);
    EXPECT_EQ(plat::LoadLe32(file, 28), 48000u * 4);
    EXPECT_EQ(file[32] | file[33] << 8, 4);
    EXPECT_EQ(file[34] | file[35] << 8, 16);
    // The RIFF size counts what follows the tag and the size field, hence 8 less than the file.
    EXPECT_EQ(plat::LoadLe32(file, 4), file.size() - 8);
    EXPECT_TRUE(WavData(file) == RampBytes(30000, 2));
    // The arrangement plays as before.
    EXPECT_EQ(GetProjectPlayMode(arr), 0x45u);
    EXPECT_EQ(arr->pi_RangeInfo.ri_Left, 10);
    EXPECT_EQ(arr->pi_RangeInfo.ri_Right, 20);
}

TEST_F(MixdownTest, MonoExportWritesTheLeftChannel) {
    ProjektInfo* arr = Arrangement(1000);
    const std::string path = TempPath("mono.raw");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // Writes bare samples without a header to a descriptor the caller opens and closes. 100 mono
    // frames of 2 bytes make the 200 bytes expected below.
    ASSERT_TRUE(MixRangeIntoFile(arr, fd, 100, true, 0, 4096));
    ::close(fd);
    const std::string bytes = ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), 200u);
    EXPECT_TRUE(bytes == RampBytes(100, 1));
}

TEST_F(MixdownTest, FailedFillOrWriteLeavesNothingBehind) {
    ProjektInfo* arr = Arrangement(44100);
    arr->pi_RangeInfo.ri_Left = 5;
    arr->pi_RangeInfo.ri_Right = 6;
    SetProjectPlayMode(arr, 5);
    const std::string path = TempPath("failed.wav");
    // The mixer fails in the second buffer.
    g_failAfter = 1;
    // The first 16384 frames succeed, so the failure comes after mixing has begun, and the file
    // must still be gone.
    EXPECT_FALSE(WriteMixToWaveFile(arr, path, 44100, false, 0, 16384));
    EXPECT_FALSE(std::filesystem::exists(path));
    g_failAfter = -1;
    // A full device.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    // Skipped where the system has no /dev/full; where it exists, writes to it fail for lack of
    // space.
    if (full >= 0) {
        EXPECT_FALSE(MixRangeIntoFile(arr, full, 44100, false, 0, 16384));
        ::close(full);
    }
    // A file that may not grow past 64 KiB: the write fails part-way.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Lowers the soft limit alone; an unprivileged process could not raise a lowered hard limit
    // again. One buffer of 16384 frames is already 65536 bytes, so with a header the file goes
    // over.
    small.rlim_cur = 65536;
    // The default action of SIGXFSZ ends the process; ignored, the write returns an error that the
    // mixdown can handle.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the signal handler are restored, so the
    // rest of the test runs under normal conditions.
    const bool written = WriteMixToWaveFile(arr, path, 44100, false, 0, 16384);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Starts as true so that the false below must come from the call, whose target folder was not
    // created.
    bool ok = true;
    EXPECT_EQ(MixToFile(arr, TempPath("x/none.wav"), 2, 0, 1000, ok), nullptr);
    EXPECT_FALSE(ok);
    // The arrangement is as it was.
    EXPECT_EQ(arr->pi_Size, 44100);
    EXPECT_EQ(arr->pi_RangeInfo.ri_Left, 5);
    EXPECT_EQ(arr->pi_RangeInfo.ri_Right, 6);
    EXPECT_EQ(GetProjectPlayMode(arr), 5u);
}

TEST_F(MixdownTest, MixToFileMakesAWaveProjectOfTheRange) {
    ProjektInfo* wave = RamProject(20000, 1);
    ASSERT_NE(wave, nullptr);
    bool ok = false;
    const std::string path = TempPath("MIXDOWN0.wav");
    // The range 1000 to 11000 gives 10000 frames, or 40000 bytes as 16-bit stereo. The project
    // returned is the caller's to delete.
    ProjektInfo* mix = MixToFile(wave, path, 2, 1000, 11000, ok);
    ASSERT_TRUE(ok);
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->pi_Size, 10000);
    const std::string data = WavData(ReadWholeFile(path));
    ASSERT_EQ(data.size(), 40000u);
    const auto* s = reinterpret_cast<const int16_t*>(data.data());
    for (int64_t f = 0; f < 10000; ++f) {
        ASSERT_EQ(s[f * 2], RampValue(1000 + f, 0));  // a mono source is heard on both sides
        ASSERT_EQ(s[f * 2 + 1], RampValue(1000 + f, 0));
    }
    DeleteProjekt(mix);
    // Mode 1 mixes only: nothing is left.
    const std::string only = TempPath("only.wav");
    // Null is also the answer of a successful mix in mode 1, so callers must tell failure by ok
    // and not by the pointer.
    EXPECT_EQ(MixToFile(wave, only, 1, 0, 5000, ok), nullptr);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(std::filesystem::exists(only));
}

TEST_F(MixdownTest, PlaySessionIsRecordedToMixToFile) {
    ProjektInfo* wave = RamProject(9000, 2);
    SetProjectPlayMode(wave, PLAY_MODE_RECORD_SESSION | PLAY_MODE_ONCE | 5);
    struct SessionAnswer final : IPlayQuestionsUi {
        int DecideSessionRecording(const std::string& path, std::string& name) override {
            // The recording is read while the question is open, because its temporary file no
            // longer exists once the answer has been carried out.
            recorded = ReadWholeFile(path);
            name = keepAs;
            return choice;
        }
        std::string recorded, keepAs;
        int choice = 1;
    } answer;
    answer.keepAs = TempPath("kept.wav");
    std::string& recorded = answer.recorded;
    SetPlayQuestionsUi(&answer);
    UseWavFileDevice("session-out.wav");
    ASSERT_EQ(StartPlayback(wave, 0, 0), 1);
    EXPECT_TRUE(std::filesystem::exists(TempPath("MixToFile.wv")));
    EndWatcher w;
    ASSERT_TRUE(w.WaitForEnd(5000));
    const std::string data = WavData(recorded);
    // 9000 stereo frames are 36000 bytes. The recording may run on past the material, so the start
    // is compared and the rest need only be whole frames.
    ASSERT_GE(data.size(), 36000u);
    EXPECT_TRUE(data.compare(0, 36000, RampBytes(9000, 2)) == 0);
    EXPECT_EQ(data.size() % 4, 0u);
    EXPECT_TRUE(std::filesystem::exists(TempPath("kept.wav")));
    EXPECT_FALSE(std::filesystem::exists(TempPath("MixToFile.wv")));
    // "Delete" removes the recording.
    SetProjectPlayMode(wave, PLAY_MODE_RECORD_SESSION | PLAY_MODE_ONCE | 5);
    answer.choice = 0;
    // The same session again, now with choice 0 and stopped at once instead of running to its end.
    ASSERT_EQ(StartPlayback(wave, 0, 0), 1);
    StopPlaybackNow(0);
    EXPECT_FALSE(std::filesystem::exists(TempPath("MixToFile.wv")));
}

}  // namespace
}  // namespace play_test
