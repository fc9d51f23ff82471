// A compressed original decoded into the wave file a project expects: a
// FLAC made here comes back sample for sample; a file that is no audio, or
// a wave that cannot be written, leaves nothing behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/video/media/finder_media_services.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/audio_writer.h"

namespace finder_media_test {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own. The process id keeps test programs running side by
// side apart; tests within one process use the same name in turn, so TearDown has to remove it.
class FinderMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vidcraft-finder-media-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string At(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

// Interleaved test samples that differ from one to the next, so a shifted, swapped or lost sample
// shows. Values stay within -30000..29999 and fit 16 bits: index 0 gives -30000, index 1 gives
// -29963, and index 1622 wraps (60014 % 60000 = 14) to -29986.
std::vector<int16_t> Ramp(int frames, int channels) {
    std::vector<int16_t> v(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>((static_cast<int>(i) * 37) % 60000 - 30000);
    return v;
}

TEST_F(FinderMediaTest, AFlacOriginalBecomesTheSameSamplesAsAWave) {
    const std::vector<int16_t> samples = Ramp(5000, 2);
    plat::media::AudioWriteOptions o;
    o.container = "flac";
    o.codec = "flac";
    o.sampleRate = 32000;
    o.channels = 2;
    o.input = plat::media::SampleLayout::Int16;
    plat::media::AudioWriter writer;
    // Open returns something that tests true on failure, as do Write and Finish below. A missing
    // encoder says nothing about the code under test, so the test is skipped.
    if (writer.Open(At("original.flac"), o)) GTEST_SKIP() << "this FFmpeg has no FLAC encoder";
    ASSERT_FALSE(writer.Write(samples.data(), 5000));
    ASSERT_FALSE(writer.Finish());

    ASSERT_TRUE(MediaFinder().DecodeCompressedAudio(At("original.flac"), At("clip.wav")));
    plat::media::AudioDecoder wave;
    plat::media::AudioOptions in;
    in.layout = plat::media::SampleLayout::Int16;
    ASSERT_FALSE(wave.Open(At("clip.wav"), in));
    EXPECT_EQ(wave.Stream().codec, "pcm_s16le");
    EXPECT_EQ(wave.SampleRate(), 32000);
    EXPECT_EQ(wave.Channels(), 2);
    // Room for 100 stereo frames more than expected, one full read, so that the read which finds
    // the end, or a few surplus frames, still fits the buffer.
    std::vector<int16_t> back(samples.size() + 200);
    int got = 0, total = 0;
    while (!wave.Read(back.data() + total * 2, 100, got) && got > 0) total += got;
    EXPECT_EQ(total, 5000);
    back.resize(samples.size());
    EXPECT_EQ(back, samples);
}

TEST_F(FinderMediaTest, NoAudioOrNoPlaceToWriteLeavesNothing) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // decoding starts.
    std::ofstream(At("noise.mp3")) << std::string(4000, 'x');
    EXPECT_FALSE(MediaFinder().DecodeCompressedAudio(At("noise.mp3"), At("a.wav")));
    EXPECT_FALSE(MediaFinder().DecodeCompressedAudio(At("missing.ogg"), At("b.wav")));
    // A real original, but the wave's folder does not exist.
    const std::vector<int16_t> samples = Ramp(100, 1);
    plat::media::AudioWriteOptions o;
    o.container = "wav";
    o.codec = "pcm_s16le";
    o.channels = 1;
    o.input = plat::media::SampleLayout::Int16;
    plat::media::AudioWriter writer;
    ASSERT_FALSE(writer.Open(At("mono.wav"), o));
    ASSERT_FALSE(writer.Write(samples.data(), 100));
    ASSERT_FALSE(writer.Finish());
    // The original is valid here, so the failure can come only from the output side.
    EXPECT_FALSE(MediaFinder().DecodeCompressedAudio(At("mono.wav"), At("none/c.wav")));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    // Only the two inputs remain: no a.wav or b.wav, not even an empty one, and no folder "none".
    EXPECT_EQ(left, (std::vector<std::string>{"mono.wav", "noise.mp3"}));
}

}  // namespace finder_media_test
