// The audio save format table and the stereo frame saver: its wave file, its
// ".H0" peak file, the hand-over to an exporter and the failures that must
// not pass for success.

#include "engine/video/export/audio_save_formats.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/video/export/tests/wave_file_parser.h"
#include "platform/base/byte_order.h"

namespace audio_save_formats_test {

namespace fs = std::filesystem;
using wave_file_parser::Parse;
using wave_file_parser::ReadBytes;

// Gives each test a scratch folder named after the process id, so parallel runs of the program do
// not share files, and removes it with everything in it afterwards.
class FormatSave : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("audio_save_formats_test_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Reads the whole level file as 16-bit values in the machine's own byte order, left and right
    // alternating; an odd last byte would be dropped by the division.
    static std::vector<int16_t> Peaks(const std::string& path) {
        const std::vector<uint8_t> b = ReadBytes(path);
        std::vector<int16_t> v(b.size() / 2);
        std::memcpy(v.data(), b.data(), v.size() * 2);
        return v;
    }
    // A stereo ramp: left i % 1000, right -(i % 700).
    static std::vector<int16_t> Ramp(uint32_t frames) {
        // The two channels have different signs and periods, so swapped channels, a lost frame or
        // a repeated buffer changes the data. The left one exercises the block maximum, the right
        // one the minimum.
        std::vector<int16_t> v(frames * 2);
        for (uint32_t i = 0; i < frames; ++i) {
            v[2 * i] = static_cast<int16_t>(i % 1000);
            v[2 * i + 1] = static_cast<int16_t>(-static_cast<int>(i % 700));
        }
        return v;
    }
    fs::path dir_;
};

TEST(AudioSaveFormats, NumbersExtensionsNamesAndEditability) {
    struct Row {
        int32_t format;
        const char* extension;
        const char* name;
        bool editable;
    };
    // Numbers 5, 7, -1 and 1000 share the fallback row. Format 0 has the same extension as the
    // fallback but its own name, and it alone of the .WAV rows is editable, so the extension
    // cannot tell them apart.
    const Row rows[] = {
        {0, ".WAV", "Wave Audio", true},   {1, ".MP3", "MP3", true},           {2, ".MPG", "MPEG Audio", false},
        {3, ".WMA", "Windows Media", false}, {4, ".RA", "Real Audio", false},  {6, ".OGG", "Ogg Vorbis", false},
        {8, ".AIF", "AIFF Audio", false},  {5, ".WAV", "Wave", false},         {7, ".WAV", "Wave", false},
        {-1, ".WAV", "Wave", false},       {1000, ".WAV", "Wave", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        EXPECT_STREQ(GetAudioFormatExtension(r.format), r.extension);
        EXPECT_STREQ(GetAudioFormatName(r.format), r.name);
        EXPECT_EQ(IsEditableAudioFormat(r.format), r.editable);
    }
}

TEST_F(FormatSave, WritesPcmWaveAndOnePeakRecordPerBlockWithTheLastOverWhatRemains) {
    const std::string wav = Path("take.wav");
    // 129 frames are one full block and a single frame over, the smallest input that needs a
    // second, partial record.
    std::vector<int16_t> frames(129 * 2, 10);
    frames[128 * 2] = 300;       // the last frame alone makes the second block
    frames[128 * 2 + 1] = -32768;
    frames[5] = 77;              // right channel of the first block
    {
        // The inner scope matters: no Close is called here, so the destructor has to finish both
        // files before they are read back.
        CFormatSave saver(nullptr, 0, wav, true);
        ASSERT_EQ(saver.GetError(), 0u);
        ASSERT_EQ(saver.WriteFrames(100, frames.data()), S_OK);
        // Continues at sample 200, which is frame 100. The first block therefore ends 28 frames
        // into this second call and its peaks must carry over between the calls.
        ASSERT_EQ(saver.WriteFrames(29, frames.data() + 200), S_OK);
    }
    const auto w = Parse(wav);
    ASSERT_TRUE(w.valid) << w.error;
    // 18 bytes are the 16 common format bytes and the 2-byte count of extra bytes, checked to be 0
    // below.
    EXPECT_EQ(w.Find("fmt ")->data.size(), 18u);
    EXPECT_EQ(w.FormatTag(), 1);
    EXPECT_EQ(w.Channels(), 2);
    EXPECT_EQ(w.Rate(), 44100u);
    // 44100 frames a second at 4 bytes each.
    EXPECT_EQ(w.ByteRate(), 176400u);
    EXPECT_EQ(w.BlockAlign(), 4);
    EXPECT_EQ(w.Bits(), 16);
    EXPECT_EQ(plat::LoadLe16(w.Find("fmt ")->data.data() + 16), 0);  // no extra bytes
    EXPECT_EQ(w.Samples(), frames);

    const auto peaks = Peaks(Path("take.H0"));
    ASSERT_EQ(peaks.size(), 4u);  // 8 bytes: two records
    EXPECT_EQ(peaks[0], 10);
    EXPECT_EQ(peaks[1], 77);
    EXPECT_EQ(peaks[2], 300);
    EXPECT_EQ(peaks[3], 32767);  // -32768 has no positive 16-bit value
}

TEST_F(FormatSave, StreamsAcrossBufferFlushesKeepEveryFrameAndPeak) {
    // A stereo 16-bit frame takes 4 bytes, so this is two full buffers and 300 frames that only
    // the closing can write out.
    const uint32_t total = CFormatSave::kBufferBytes / 4 * 2 + 300;
    const std::vector<int16_t> frames = Ramp(total);
    const std::string wav = Path("long.wav");
    {
        CFormatSave saver(nullptr, 0, wav, true);
        for (uint32_t at = 0; at < total;) {
            const uint32_t n = std::min<uint32_t>(5000, total - at);  // pieces that straddle the buffer
            ASSERT_EQ(saver.WriteFrames(n, frames.data() + 2 * at), S_OK);
            at += n;
        }
        // Closes explicitly, so that the result and the final counters can be checked while the
        // saver still exists.
        EXPECT_EQ(saver.Close(), S_OK);
        EXPECT_EQ(saver.FramesWritten(), total);
        EXPECT_EQ(saver.BytesWritten(), int64_t{total} * 4);
    }
    const auto w = Parse(wav);
    ASSERT_TRUE(w.valid) << w.error;
    EXPECT_EQ(w.Samples(), frames);
    const auto peaks = Peaks(Path("long.H0"));
    // Rounds up to whole blocks, since the partial last one gets a record too, then counts two
    // values per record. 300 frames would give 3 records and 6 values.
    ASSERT_EQ(peaks.size(), (total + 127) / 128 * 2);
    for (size_t block = 0; block < peaks.size() / 2; ++block) {
        int left = 0, rightMin = 0;
        // The end is limited to the total because the last block may hold fewer than 128 frames.
        for (size_t i = block * 128; i < std::min<size_t>(total, block * 128 + 128); ++i) {
            left = std::max<int>(left, frames[2 * i]);
            rightMin = std::min<int>(rightMin, frames[2 * i + 1]);
        }
        // The left ramp does not go below 0, so its peak is simply the maximum. On the right a
        // minimum of -699 is expected as 698.
        ASSERT_EQ(peaks[2 * block], left) << block;
        // The negative peak is measured one step towards zero.
        ASSERT_EQ(peaks[2 * block + 1], rightMin < 0 ? -(rightMin + 1) : 0) << block;
    }
}

TEST_F(FormatSave, AFileThatCannotBeMadeGivesTheErrorAndTakesNoFrames) {
    const int16_t frame[2] = {1, 2};
    // The parent folder does not exist, so the file cannot be created. The constructor has no
    // result to return, and the failure has to show through GetError and the refused write.
    CFormatSave saver(nullptr, 0, Path("missing/folder/x.wav"), true);
    EXPECT_EQ(saver.GetError(), kFormatSaveError);
    EXPECT_EQ(saver.WriteFrames(1, frame), E_FAIL);
    EXPECT_FALSE(fs::exists(Path("missing/folder/x.H0")));
}

TEST_F(FormatSave, RefusesToPassItsSizeLimitAndLeavesAValidFile) {
    const uint32_t bufferFrames = CFormatSave::kBufferBytes / 4;
    const std::vector<int16_t> frames = Ramp(bufferFrames * 2);
    const std::string wav = Path("limit.wav");
    {
        CFormatSave saver(nullptr, 0, wav, false);
        // Room for the header and one buffer only.
        saver.SetFileSizeLimit(64 + CFormatSave::kBufferBytes);
        EXPECT_EQ(saver.WriteFrames(bufferFrames, frames.data()), S_OK);
        // The second buffer would pass the limit. It must be refused without writing part of it,
        // or the samples compared at the end would not match.
        EXPECT_EQ(saver.WriteFrames(bufferFrames, frames.data() + 2 * bufferFrames), E_FAIL);
        EXPECT_EQ(saver.WriteFrames(1, frames.data()), E_FAIL);  // stays refused
        // Closing still reports the failure, although the file left behind parses as a valid wave
        // file with the first buffer in it.
        EXPECT_EQ(saver.Close(), E_FAIL);
    }
    const auto w = Parse(wav);
    ASSERT_TRUE(w.valid) << w.error;
    EXPECT_EQ(w.Samples(), std::vector<int16_t>(frames.begin(), frames.begin() + 2 * bufferFrames));
}

TEST_F(FormatSave, AShortWriteIsAFailure) {
    // Enough frames for four full buffers, so data reaches the file during WriteFrames and not
    // just on closing.
    const std::vector<int16_t> frames = Ramp(CFormatSave::kBufferBytes / 4 * 4);
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write call itself fails, as it would on a full disk.
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 100000;  // the disk "fills" after 100000 bytes
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    HRESULT write = S_OK, close = S_OK;
    {
        CFormatSave saver(nullptr, 0, Path("full.wav"), false);
        write = saver.WriteFrames(static_cast<uint32_t>(frames.size() / 2), frames.data());
        close = saver.Close();
    }
    // The limit holds for the whole process, so it is lifted before the checks, which may write
    // output of their own.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(FAILED(write) || FAILED(close));
    // Close must report the failure even when WriteFrames has already done so, because a caller
    // may look at the last result only.
    EXPECT_EQ(close, E_FAIL);
}

// Records what the saver hands to an exporter.
class RecordingExport final : public VideoExport {
public:
    RecordingExport() : VideoExport(1) {}
    HRESULT SetSource(const void*, uint32_t, uint32_t, uint32_t, PrivateBlockDescriptor*) override { return S_OK; }
    HRESULT GetSubObjects(void*, uint32_t) override { return E_FAIL; }
    HRESULT GetExportInfo(MediaFormatInfo*, PrivateBlockDescriptor*) override { return E_NOTIMPL; }
    HRESULT InitWriter(const char*, const BITMAPINFOHEADER*, int64_t, const AudioWaveFormat*, uint32_t) override {
        return S_OK;
    }
    HRESULT CloseWriter() override { return S_OK; }
    HRESULT WriteVideoFrame(uint32_t, int64_t, const void*, uint32_t*, uint32_t) override { return S_OK; }
    HRESULT WriteAudioBuffer(uint32_t, int64_t position, const void* data, uint32_t frames, uint32_t* written,
                             uint32_t) override {
        // Keeps the size and position of every hand-over, apart from the joined samples, so that
        // both the cutting into buffers and the content can be compared.
        calls.push_back({frames, position});
        const auto* s = static_cast<const int16_t*>(data);
        samples.insert(samples.end(), s, s + 2 * frames);
        if (written != nullptr) *written = frames * 4;
        return S_OK;
    }
    std::vector<std::pair<uint32_t, int64_t>> calls;
    std::vector<int16_t> samples;
};

TEST_F(FormatSave, HandsFullBuffersAndTheRestToAnExporterWithTheirPositions) {
    // Made with new because it is reference counted: the saver holds a reference of its own while
    // it lives, and the Release at the end drops the last one.
    auto* exporter = new RecordingExport;
    const uint32_t total = CFormatSave::kBufferBytes / 4 + 10;
    const std::vector<int16_t> frames = Ramp(total);
    {
        CFormatSave saver(exporter, 0, Path("unused.wav"), false);
        ASSERT_EQ(saver.GetError(), 0u);
        ASSERT_EQ(saver.WriteFrames(total, frames.data()), S_OK);
        // Only the full buffer has been handed over at this point. The 10 frames left follow when
        // the saver is destroyed at the end of the scope.
        EXPECT_EQ(saver.BytesWritten(), int64_t{CFormatSave::kBufferBytes});
    }
    // Each pair is a frame count and a start position, both in frames and not in bytes: the full
    // buffer at 0, then 10 frames right behind it.
    const std::vector<std::pair<uint32_t, int64_t>> expected{{total - 10, 0}, {10, total - 10}};
    EXPECT_EQ(exporter->calls, expected);
    EXPECT_EQ(exporter->samples, frames);
    EXPECT_FALSE(fs::exists(Path("unused.wav")));
    EXPECT_EQ(exporter->Release(), 0u);  // the saver gave its reference back
}

}  // namespace audio_save_formats_test
