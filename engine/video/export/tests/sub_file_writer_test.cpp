// The level file beside a recording: peaks per block of 128 sample frames,
// the meter's status message, the cut at the close and the mute switch.

#include "engine/video/export/sub_file_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/video/export/tests/fake_ui_callback.h"
#include "platform/base/tests/file_bytes.h"

namespace sub_file_writer_test {

namespace fs = std::filesystem;
using video_export::CSubFileWriter;

class SubFileWriter : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sub_file_writer_test_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static std::vector<int16_t> Level(const std::string& path) {
        const std::string b = test_files::ReadFileBytes(path);
        std::vector<int16_t> v(b.size() / 2);
        std::memcpy(v.data(), b.data(), v.size() * 2);
        return v;
    }
    // A canonical WAV header with `frames` frames of silence.
    void WriteWave(const std::string& path, uint16_t channels, uint32_t frames) const {
        const uint32_t data = frames * channels * 2;
        std::vector<uint8_t> b(44 + data, 0);
        auto put32 = [&b](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
        auto put16 = [&b](size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); };
        std::memcpy(&b[0], "RIFF", 4);
        put32(4, 36 + data);
        std::memcpy(&b[8], "WAVEfmt ", 8);
        put32(16, 16);
        put16(20, 1);
        put16(22, channels);
        put32(24, 44100);
        put32(28, 44100u * channels * 2);
        put16(32, static_cast<uint16_t>(channels * 2));
        put16(34, 16);
        std::memcpy(&b[36], "data", 4);
        put32(40, data);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    fs::path dir_;
};

TEST_F(SubFileWriter, OneValuePerChannelAndBlockWithAPeakMessage) {
    video_export_test::FakeUserInterface meter;
    CSubFileWriter w;
    ASSERT_EQ(w.OpenSubFile(Path("take.wav")), S_OK);
    EXPECT_EQ(w.LevelFilePath(), Path("take.H0"));
    ASSERT_EQ(w.SetStatusSink(&meter), S_OK);
    EXPECT_EQ(w.SetStatusSink(nullptr), E_POINTER);
    // 127 frames: nothing yet. Left channel up to 1000, right down to -2000.
    std::vector<int16_t> s(127 * 2);
    for (size_t i = 0; i < 127; ++i) {
        s[2 * i] = static_cast<int16_t>(i * 7);
        s[2 * i + 1] = static_cast<int16_t>(-static_cast<int>(i) * 15);
    }
    s[2 * 60] = 1000;
    s[2 * 70 + 1] = -2000;
    ASSERT_EQ(w.ProcessBuffer(s.data(), static_cast<int64_t>(s.size() * 2)), S_OK);
    EXPECT_TRUE(meter.messages.empty());
    // Frame 128 (a buffer of 6 bytes measures one frame, the rest is ignored)
    // completes the block; the next block is all -32768.
    int16_t one[3] = {5, 5, 9999};
    ASSERT_EQ(w.ProcessBuffer(one, 6), S_OK);
    std::vector<int16_t> low(128 * 2, -32768);
    ASSERT_EQ(w.ProcessBuffer(low.data(), static_cast<int64_t>(low.size() * 2)), S_OK);
    ASSERT_EQ(meter.messages.size(), 2u);
    EXPECT_EQ(meter.messages[0].first, video_export::kStatusPeakLevels);
    video_export::PeakLevelMessage m{};
    ASSERT_EQ(meter.messages[0].second.size(), sizeof m);
    std::memcpy(&m, meter.messages[0].second.data(), sizeof m);
    EXPECT_EQ(m.size, 12u);
    EXPECT_EQ(m.peak1, 1000);
    EXPECT_EQ(m.peak2, 1999);  // a minimum counts one step towards zero
    ASSERT_EQ(w.CloseSubFile(256), S_OK);
    EXPECT_FALSE(w.IsOpen());
    EXPECT_EQ(Level(Path("take.H0")), (std::vector<int16_t>{1000, 1999, 32767, 32767}));

    CSubFileWriter bad;
    EXPECT_EQ(bad.ProcessBuffer(nullptr, 4), E_POINTER);
    EXPECT_EQ(bad.ProcessBuffer(one, -2), E_INVALIDARG);
}

TEST_F(SubFileWriter, MonoSendsItsPeakTwiceAndMuteClearsAfterMeasuring) {
    video_export_test::FakeUserInterface meter;
    CSubFileWriter w;
    w.OpenSubFile(Path("mono.wav"));
    w.SetChannels(1);
    w.SetStatusSink(&meter);
    w.SetMute(true);
    std::vector<int16_t> s(128, 300);
    s[3] = -700;
    ASSERT_EQ(w.ProcessBuffer(s.data(), 256), S_OK);
    EXPECT_EQ(s, std::vector<int16_t>(128, 0));
    ASSERT_EQ(meter.messages.size(), 1u);
    video_export::PeakLevelMessage m{};
    std::memcpy(&m, meter.messages[0].second.data(), sizeof m);
    EXPECT_EQ(m.peak1, 699);
    EXPECT_EQ(m.peak2, 699);
    w.CloseSubFile(128);
    EXPECT_EQ(Level(Path("mono.H0")), (std::vector<int16_t>{699}));
}

// The close cuts the file to whole blocks of the given length, or of the
// sound file's length; a sound file it cannot use leaves the file as written.
TEST_F(SubFileWriter, CloseCutsToTheLengthOfTheTake) {
    std::vector<int16_t> s(128 * 2 * 10, 100);
    const auto take = [&](const std::string& name, int64_t length) {
        CSubFileWriter w;
        w.OpenSubFile(Path(name + ".wav"));
        w.ProcessBuffer(s.data(), static_cast<int64_t>(s.size() * 2));
        w.CloseSubFile(length);
        return fs::file_size(Path(name + ".H0"));
    };
    EXPECT_EQ(take("a", 1000), 28u);  // 7 blocks of 2 channels
    EXPECT_EQ(take("b", 2000), 60u);  // set to 15 blocks: zero peaks beyond what was measured
    WriteWave(Path("c.WAV"), 2, 300);
    EXPECT_EQ(take("c", video_export::kLengthFromSoundFile), 8u);
    WriteWave(Path("d.WAV"), 1, 300);  // mono sound, stereo level file
    EXPECT_EQ(take("d", video_export::kLengthFromSoundFile), 40u);
    EXPECT_EQ(take("e", video_export::kLengthFromSoundFile), 40u);  // no sound file
    // Reopening while a take is open closes the old one first.
    CSubFileWriter w;
    w.OpenSubFile(Path("f.wav"));
    w.ProcessBuffer(s.data(), 128 * 4);
    w.OpenSubFile(Path("g.wav"));
    EXPECT_EQ(fs::file_size(Path("f.H0")), 4u);
    EXPECT_TRUE(w.IsOpen());
}

}  // namespace sub_file_writer_test
