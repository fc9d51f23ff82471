// Pre-listening wave files through the real play unit into a WAV file and
// the null device: the samples arrive unchanged at the snapped rate, a second
// click stops and a third starts again, arrangement playback keeps the
// device, and files that cannot be pre-listened give 0.

#include "app/prelisten/prelisten.h"

#include <gtest/gtest.h>

#include "app/prelisten/prelisten_services.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "model/records/sample_memory_playback.h"

namespace {

using namespace play_test;

// Runs PlayWave against the playback engine's services. Those services and the pre-listen state
// are both global, so each test installs and resets them itself.
class PreListenTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        SetPlaybackServices(&PlaybackEngineServices());
        ResetPreListenState();
    }
    // Undoes SetUp in reverse order: the services are unhooked before the base fixture tears down.
    void TearDown() override {
        ResetPreListenState();
        SetPlaybackServices(nullptr);
        PlayFixture::TearDown();
    }
    std::string RampWav(const std::string& name, int32_t rate, int64_t frames) {
        const std::string path = TempPath(name);
        WriteWav(path, rate, 2, RampBytes(frames, 2));
        return path;
    }
};

TEST_F(PreListenTest, WaveFileReachesTheWavFileDeviceSampleForSampleAtTheSnappedRate) {
    // 44101 lies within 44090..44110, so the output must carry 44100 while the sample bytes stay
    // as they are.
    const std::string in = RampWav("near.wav", 44101, 20000);
    const std::string out = UseWavFileDevice("prelisten.wav");
    EXPECT_EQ(PlayWave(in), 1);
    EXPECT_EQ(GetPreListenState().currentFile, in);
    // Busy covers only the PlayWave call, not the playback it starts.
    EXPECT_FALSE(GetPreListenState().busy);
    EndWatcher w;
    ASSERT_TRUE(w.WaitForEnd(5000));
    // Playback is aborted and the outputs are closed before the written file is read back.
    AbortPlaybackNow();
    CloseAllWaveOut();
    const std::string written = ReadWholeFile(out);
    const std::string expected = RampBytes(20000, 2);
    const std::string data = WavData(written);
    ASSERT_GE(data.size(), expected.size());
    // Only the leading bytes are compared, so the device may write more after the last sample.
    EXPECT_TRUE(data.compare(0, expected.size(), expected) == 0);
    ASSERT_GE(written.size(), 28u);
    // The sample rate sits at bytes 24 to 27 of the header, hence the size check of 28 above.
    EXPECT_EQ(plat::LoadLe32(written, 24), 44100u);
}

TEST_F(PreListenTest, SecondClickStopsAndThirdStartsAgain) {
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    // 32000 * 20 frames at 32000 per second last 20 seconds, so the file is still playing at the
    // second call.
    const std::string in = RampWav("long.wav", 32000, 32000 * 20);
    ASSERT_EQ(PlayWave(in), 1);
    EXPECT_TRUE(IsPlaying(nullptr, 1));
    // The same path while playing takes the stop branch, which answers 1 and clears currentFile;
    // with it empty, the third call starts afresh.
    ASSERT_EQ(PlayWave(in), 1);
    EXPECT_FALSE(IsPlaying(nullptr, 1));
    EXPECT_TRUE(GetPreListenState().currentFile.empty());
    ASSERT_EQ(PlayWave(in), 1);
    EXPECT_TRUE(IsPlaying(nullptr, 1));
    EXPECT_EQ(GetPreListenState().currentFile, in);
}

// An arrangement playing: the play unit is asked nothing and nothing starts.
class ArrangementPlaying final : public IPlaybackServices {
public:
    // A playing project together with IsPlaying is what makes PlayWave see an arrangement instead
    // of a preview.
    ProjektInfo* GetPlayingProject() override { return &movie; }
    bool IsPlaying(ProjektInfo*, uint32_t) override { return true; }
    // Stop and abort share one counter, so a single check covers both.
    void StopPlayback(uint32_t) override { ++stops; }
    void AbortPlayback() override { ++stops; }
    int32_t GetPlayStartPosition(ProjektInfo*) override { return 0; }
    void MarkPlayingProjectChanged(ProjektInfo*, int32_t, int32_t) override {}
    bool StartPreviewPlayback(const PreviewStart&, std::string&) override {
        ++starts;
        return true;
    }
    void SetPreviewFill(int32_t, PreviewFill) override {}
    ProjektInfo movie{};
    int starts = 0;
    int stops = 0;
};

TEST_F(PreListenTest, DuringArrangementPlaybackAWaveFileIsNotStarted) {
    ArrangementPlaying engine;
    SetPlaybackServices(&engine);
    // The answer is 1 although nothing starts: the file counts as handled.
    EXPECT_EQ(PlayWave(RampWav("during.wav", 44100, 1000)), 1);
    EXPECT_EQ(engine.starts, 0);
    EXPECT_EQ(engine.stops, 0);  // the arrangement keeps playing
}

TEST_F(PreListenTest, FilesThatCannotBePreListenedGiveZeroAndStartNothing) {
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    // 24 bits per sample: the format chunk of the ramp file patched.
    std::string deep = ReadWholeFile(RampWav("deep.wav", 44100, 999));
    // Byte 34 holds the bits per sample and byte 32 the block size: 2 channels * 3 bytes = 6.
    deep[34] = 24;
    deep[32] = 6;
    const std::string deepPath = TempPath("deep24.wav");
    std::ofstream(deepPath, std::ios::binary) << deep;
    const std::string junk = TempPath("junk.wav");
    std::ofstream(junk, std::ios::binary) << "RIFF\x10\0\0\0WAVEjunk";
    for (const std::string& path : {deepPath, junk, TempPath("missing.wav")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(PlayWave(path), 0);
        EXPECT_FALSE(IsPlaying(nullptr, 1));
        // The early returns must release busy as well, which PlayWave leaves to a scope object.
        EXPECT_FALSE(GetPreListenState().busy);
    }
}

// Both ends of a range snap and the next value outside does not: 44110 gives 44100, 44111 stays.
TEST(PreListenRateTest, NearlyStandardRatesSnap) {
    const struct {
        int32_t in, out;
    } cases[] = {{44090, 44100}, {44101, 44100}, {44110, 44100}, {44111, 44111}, {47990, 48000}, {48010, 48000},
                 {22040, 22050}, {22061, 22061}, {24005, 24000}, {32000, 32000}, {8000, 8000}};
    for (const auto& c : cases) EXPECT_EQ(SnapPreListenRate(c.in), c.out) << c.in;
}

// Other kinds go to their players; without them nothing is claimed.
TEST(PreListenOtherKinds, TheAbsentPlayersAnswerZero) {
    // Starts at 5 to show that the default really writes 0.
    int64_t length = 5;
    EXPECT_EQ(PreListenServices().PlayOtherKind(48, "tune.mid", length), 0);
    EXPECT_EQ(length, 0);
}

}  // namespace
