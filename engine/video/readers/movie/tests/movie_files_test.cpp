// Both movie readers on files made by the ffmpeg program: every frame asked
// for, in any order, equals ffmpeg's own decode of that frame number byte for
// byte (24-bit, the same scaler); damaged files are refused or fail their
// reads cleanly, without hanging.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/frames/frame_allocator.h"
#include "engine/video/readers/reader_frames.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/avi/avi_stream.h"
#include "engine/video/readers/movie/dshow_stream.h"
#include "platform/base/media_subtypes.h"
#include "platform/base/tests/allocation_counter.h"
#include "platform/base/tests/file_bytes.h"

namespace movie_files_test {

namespace fs = std::filesystem;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFrames = 300;
constexpr size_t kFrameBytes = size_t(kWidth) * kHeight * 3;

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

std::string ReadAll(const fs::path& path) {
    return test_files::ReadFileBytes(path);
}

class MovieFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveFfmpeg()) GTEST_SKIP() << "the ffmpeg program makes the fixtures";
        folder_ = fs::temp_directory_path() / ("vidcraft-movie-files-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    // A clip of kFrames pictures at 29.97 frames a second whose every frame
    // differs (a moving test pattern with the frame number drawn in), with sound.
    fs::path MakeClip(const std::string& name, const std::string& codecArgs) {
        const fs::path out = folder_ / name;
        const std::string cmd =
            "ffmpeg -v error -y -f lavfi -i testsrc2=size=160x120:rate=30000/1001 -f lavfi -i sine=frequency=440 "
            "-frames:v " + std::to_string(kFrames) + " -shortest " + codecArgs + " '" + out.string() + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return out;
    }
    // ffmpeg's decode of every frame as top-down 24-bit rows.
    std::string Reference(const fs::path& clip) {
        const fs::path raw = folder_ / (clip.filename().string() + ".raw");
        const std::string cmd = "ffmpeg -v error -y -i '" + clip.string() +
                                "' -map 0:v:0 -vsync passthrough -sws_flags bicubic -pix_fmt bgr24 -f rawvideo '" +
                                raw.string() + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return ReadAll(raw);
    }

    fs::path folder_;
};

// One reader opened on a file and reading.
struct Reader {
    Reader(IUnknown* made, const fs::path& path) : object(made) {
        stream = QueryFace<IQZVideoStream>(object, IID_IQZVideoStream);
        opened = stream->OpenStream(path.c_str(), MEDIASUBTYPE_RGB24, 0);
        if (SUCCEEDED(opened)) stream->PrepareReading(2, 0, 0);
    }
    ~Reader() {
        stream->CloseStream();
        stream->Release();
        object->Release();
    }
    // The picture shown in the middle of frame n, compared with the reference.
    ::testing::AssertionResult FrameEquals(int n, const std::string& reference, double rate) {
        int64_t at = static_cast<int64_t>((n + 0.5) * 1000.0 / rate);
        BitmapInfoHeader* picture = nullptr;
        const HRESULT hr = stream->ReadFrame(2, &at, nullptr, &picture, 0, 0);
        if (FAILED(hr) || picture == nullptr) return ::testing::AssertionFailure() << "frame " << n << " not read";
        if (picture->biWidth != kWidth || picture->biHeight != kHeight || picture->biBitCount != 24)
            return ::testing::AssertionFailure() << "frame " << n << " has another format";
        const auto* pixels = reinterpret_cast<const uint8_t*>(picture) + picture->biSize;
        const size_t row = kWidth * 3;
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* mine = pixels + size_t(kHeight - 1 - y) * row;  // bottom-up
            const char* theirs = reference.data() + size_t(n) * kFrameBytes + size_t(y) * row;
            if (std::memcmp(mine, theirs, row) != 0)
                return ::testing::AssertionFailure() << "frame " << n << " differs in row " << y;
        }
        return ::testing::AssertionSuccess();
    }
    IUnknown* object;
    IQZVideoStream* stream = nullptr;
    HRESULT opened = E_FAIL;
};

// First, last, around the key frame at 250, backwards and in random order.
std::vector<int> FramesToAsk() {
    std::vector<int> frames = {0, 1, 2, kFrames - 1, 249, 250, 251, 248, 3, 4, 5};
    for (int n = kFrames - 1; n > kFrames - 12; --n) frames.push_back(n);
    std::mt19937 random(46);
    for (int i = 0; i < 24; ++i) frames.push_back(static_cast<int>(random() % kFrames));
    return frames;
}

constexpr double kNtsc = 30000.0 / 1001.0;

// H.264 with B-frames and a 250-frame GOP in MP4, and in a transport file
// whose first time stamp is 10 s late: times count from the stream's start.
TEST_F(MovieFiles, H264FilesAreFrameAccurate) {
    const char* h264 = "-c:v libx264 -preset ultrafast -bf 3 -g 250 -x264-params scenecut=0:keyint=250 "
                       "-pix_fmt yuv420p -c:a aac ";
    struct Case {
        const char* name;
        std::string extra;
        uint32_t flags;
    } cases[] = {
        {"clip.mp4", "", kGraphDecodedMpeg4OrAvc},
        {"clip.m2ts", "-output_ts_offset 10 -f mpegts", kGraphDecodedMpeg4OrAvc | kGraphAvcTransportFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path clip = MakeClip(c.name, h264 + c.extra);
        const std::string reference = Reference(clip);
        ASSERT_EQ(reference.size(), kFrames * kFrameBytes);
        Reader r(CreateAviDsStreamReader(), clip);
        ASSERT_EQ(r.opened, S_OK);
        StreamInfo info{};
        info.cbSize = sizeof info;
        ASSERT_EQ(r.stream->GetStreamInfo(&info), S_OK);
        EXPECT_DOUBLE_EQ(info.frameRate, kNtsc);
        EXPECT_EQ(info.formatFlags & (kGraphDecodedMpeg4OrAvc | kGraphAvcTransportFile), c.flags);
        EXPECT_EQ(r.stream->QueryAudio(), S_OK);
        int64_t end = 0;
        ASSERT_EQ(r.stream->GetStreamTime(2, 2, &end), S_OK);
        EXPECT_NEAR(static_cast<double>(end), kFrames * 1000.0 / kNtsc, 40.0);
        for (int n : FramesToAsk()) EXPECT_TRUE(r.FrameEquals(n, reference, kNtsc));
        for (int n = 100; n < 140; ++n) EXPECT_TRUE(r.FrameEquals(n, reference, kNtsc));  // reading on
    }
}

// Reading on through a file, the reader's thread decodes ahead into its
// queue of pictures: once the first pictures are made, neither it nor the
// reads allocate anything, through hundreds of pictures (the queue's slots
// go round many times) and to the end of the stream.
TEST_F(MovieFiles, ReadingOnAllocatesNothingOnceWarm) {
    const fs::path clip = MakeClip("clip.mp4", "-c:v libx264 -preset ultrafast -bf 2 -g 30 -pix_fmt yuv420p");
    Reader r(CreateAviDsStreamReader(), clip);
    ASSERT_EQ(r.opened, S_OK);
    const auto read = [&](int n) {
        int64_t at = static_cast<int64_t>((n + 0.5) * 1000.0 / kNtsc);
        BitmapInfoHeader* picture = nullptr;
        return SUCCEEDED(r.stream->ReadFrame(2, &at, nullptr, &picture, 0, 0)) && picture != nullptr;
    };
    // Warm: the reads paced so that the thread fills its queue each time
    // (every slot's frame is made once, as a slower consumer would see it).
    constexpr int kWarm = 20;
    for (int n = 0; n < kWarm; ++n) {
        ASSERT_TRUE(read(n)) << "frame " << n;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocationsEverywhere(true);
    int failed = -1;
    for (int n = kWarm; n < kFrames && failed < 0; ++n)
        if (!read(n)) failed = n;
    allocation_test::CountAllocationsEverywhere(false);
    EXPECT_EQ(failed, -1);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0) << "over " << kFrames - kWarm << " pictures";
}

// The frame's bottom-up rows against frame n of the reference.
bool FrameHoldsPicture(IQZVideoFrame* frame, int n, const std::string& reference) {
    const size_t row = kWidth * 3;
    for (int y = 0; y < kHeight; ++y)
        if (std::memcmp(frame->GetBits() + size_t(kHeight - 1 - y) * row,
                        reference.data() + size_t(n) * kFrameBytes + size_t(y) * row, row) != 0)
            return false;
    return true;
}

// Through a wrapper, a shared read gives the reader's own picture without a
// copy or a lock: read-only while the reader holds it, the caller's own once
// the reader has read on, untouched by the pictures decoded after it, and
// alive after the reader is gone.
TEST_F(MovieFiles, SharedPicturesOutliveTheReadsAfterThem) {
    const fs::path clip = MakeClip("clip.mp4", "-c:v libx264 -preset ultrafast -bf 2 -g 30 -pix_fmt yuv420p");
    const std::string reference = Reference(clip);
    ASSERT_EQ(reference.size(), kFrames * kFrameBytes);
    IUnknown* wrapper = CreatePlainReaderWrapper(CreateAviDsStreamReader, GUID_NULL, 0);
    ASSERT_NE(wrapper, nullptr);
    auto* stream = QueryFace<IQZVideoStream>(wrapper, IID_IQZVideoStream);
    ASSERT_EQ(stream->OpenStream(clip.c_str(), MEDIASUBTYPE_RGB24, 0), S_OK);
    ASSERT_EQ(stream->PrepareReading(2, 0, 0), S_OK);
    const auto read = [&](int n, uint32_t flags) {
        int64_t at = static_cast<int64_t>((n + 0.5) * 1000.0 / kNtsc), second = 0;
        IQZVideoFrame* frame = nullptr;
        EXPECT_EQ(VideoReader_GetFrame(wrapper, 2, &at, &second, &frame, 0, flags, &MEDIASUBTYPE_RGB24, 0, __FILE__,
                                       __LINE__, -1),
                  S_OK);
        return frame;
    };
    IQZVideoFrame* first = read(10, kGetFrameShare);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetFlags() & (FRAME_FLAG_SHARED_PICTURE | FRAME_FLAG_READER | FRAME_FLAG_CACHED),
              FRAME_FLAG_SHARED_PICTURE | FRAME_FLAG_READER | FRAME_FLAG_CACHED);
    EXPECT_TRUE(FrameHoldsPicture(first, 10, reference));
    EXPECT_FALSE(ClaimSharedPicture(first)) << "the reader still holds its picture";
    // A lent read is a shared one too: it holds no wrapper lock, so another
    // read may come while it is held.
    IQZVideoFrame* lent = read(11, kGetFrameLend);
    ASSERT_NE(lent, nullptr);
    EXPECT_NE(lent->GetFlags() & FRAME_FLAG_SHARED_PICTURE, 0u);
    for (int n = 12; n < 40; ++n) {
        IQZVideoFrame* next = read(n, kGetFrameShare);
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(FrameHoldsPicture(next, n, reference)) << "frame " << n;
        next->Release();
    }
    EXPECT_TRUE(FrameHoldsPicture(first, 10, reference));
    EXPECT_TRUE(FrameHoldsPicture(lent, 11, reference));
    ASSERT_TRUE(ClaimSharedPicture(first));
    EXPECT_EQ(first->GetFlags(), 0u);
    IQZVideoFrame* again = read(10, kGetFrameShare);  // back: the reader seeks, its picture is a new frame
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_TRUE(FrameHoldsPicture(again, 10, reference));
    again->Release();
    stream->CloseStream();
    stream->Release();
    wrapper->Release();
    EXPECT_TRUE(FrameHoldsPicture(lent, 11, reference)) << "the frame outlives its reader";
    lent->Release();
    first->Release();
}

TEST_F(MovieFiles, MjpegAviIsFrameAccurateThroughBothReaders) {
    const fs::path clip = MakeClip("clip.avi", "-c:v mjpeg -q:v 4 -pix_fmt yuvj420p -c:a pcm_s16le");
    const std::string reference = Reference(clip);
    ASSERT_EQ(reference.size(), kFrames * kFrameBytes);
    {
        Reader r(CreateAviStreamReader(), clip);
        ASSERT_EQ(r.opened, S_OK);
        EXPECT_EQ(r.stream->ProbeFile(clip.c_str(), nullptr, nullptr), S_OK);
        EXPECT_EQ(r.stream->QueryAudio(), S_OK);
        for (int n : FramesToAsk()) EXPECT_TRUE(r.FrameEquals(n, reference, kNtsc));
        // Whole frames a second: 1000 / 29.
        int64_t at = 500, duration = 0;
        BitmapInfoHeader* picture = nullptr;
        ASSERT_EQ(r.stream->ReadFrame(2, &at, &duration, &picture, 0, 0), S_OK);
        EXPECT_EQ(duration, 34);
        EXPECT_EQ(at, 500);
    }
    Reader r(CreateAviDsStreamReader(), clip);
    ASSERT_EQ(r.opened, S_OK);
    for (int n : FramesToAsk()) EXPECT_TRUE(r.FrameEquals(n, reference, kNtsc));
}

// The AVI reader's key-frame search and its file check.
TEST_F(MovieFiles, AviKeyFramesAndFileCheck) {
    const fs::path clip = MakeClip("keys.avi", "-c:v mpeg4 -g 25 -bf 0 -q:v 5 -an");
    Reader r(CreateAviStreamReader(), clip);
    ASSERT_EQ(r.opened, S_OK);
    EXPECT_EQ(r.stream->QueryAudio(), E_FAIL);
    std::vector<std::string> traced;
    SetReaderTraceSink([&](const std::string& line) { traced.push_back(line); });
    const std::string reference = Reference(clip);
    // A position inside frame 40 with read flag 4 gives key frame 25.
    int64_t at = static_cast<int64_t>(40.5 * 1000.0 / kNtsc);
    BitmapInfoHeader* picture = nullptr;
    ASSERT_EQ(r.stream->ReadFrame(2, &at, nullptr, &picture, 0, 4), S_OK);
    SetReaderTraceSink(nullptr);
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0], "Requested sample:        40, Nearest key sample:        25\n");
    EXPECT_TRUE(r.FrameEquals(25, reference, kNtsc));

    // Video, sound and a third stream: refused by the check.
    const fs::path three = folder_ / "three.avi";
    const std::string cmd = "ffmpeg -v error -y -i '" + clip.string() +
                            "' -f lavfi -i sine -f lavfi -i sine -map 0:v -map 1:a -map 2:a -t 1 -c:v copy -c:a "
                            "pcm_s16le '" + three.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(r.stream->ProbeFile(three.c_str(), nullptr, nullptr), S_FALSE);
    // A DV file is the DV reader's.
    const fs::path dv = folder_ / "dv.avi";
    const std::string dvCmd = "ffmpeg -v error -y -f lavfi -i testsrc=size=720x576:rate=25 -frames:v 2 -c:v dvvideo "
                              "-pix_fmt yuv420p -vtag dvsd '" + dv.string() + "'";
    ASSERT_EQ(std::system(dvCmd.c_str()), 0);
    EXPECT_EQ(r.stream->ProbeFile(dv.c_str(), nullptr, nullptr), kAviCheckDvFile);
}

// A clip in a plug-in folder follows the arrangement's frame rate.
TEST_F(MovieFiles, PlugInClipFollowsTheArrangementRate) {
    fs::create_directories(folder_ / "Plugins");
    std::ofstream(folder_ / "Plugins" / "effect.vfx") << "x";
    const fs::path clip = folder_ / "Plugins" / "clip.avi";
    const std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=size=160x120:rate=30 -frames:v 30 -c:v mjpeg '" +
                            clip.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string reference = Reference(clip);
    Reader r(CreateAviStreamReader(), clip);
    ASSERT_EQ(r.opened, S_OK);
    StreamInfo info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(r.stream->GetStreamInfo(&info), S_OK);
    const double target = info.frameRate;  // the arrangement's (25, or 29.97 in NTSC countries)
    ASSERT_TRUE(target == 25.0 || std::abs(target - 29.97002997) < 1e-6) << target;
    int64_t end = 0;
    ASSERT_EQ(r.stream->GetStreamTime(2, 2, &end), S_OK);
    EXPECT_EQ(end, static_cast<int64_t>(30.0 * 1000 / target));
    if (target == 25.0) {
        // 40 ms is target frame 1, read at 34 ms: source frame 1.
        EXPECT_TRUE(r.FrameEquals(1, reference, 25.0));
        int64_t at = 40, duration = 0;
        BitmapInfoHeader* picture = nullptr;
        ASSERT_EQ(r.stream->ReadFrame(2, &at, &duration, &picture, 0, 0), S_OK);
        EXPECT_EQ(duration, 40);
    }
}

// Cut, overwritten, empty, and without video: a clean refusal or failed
// reads, never a hang or a fault.
TEST_F(MovieFiles, DamagedFilesFailCleanly) {
    const fs::path mp4 = MakeClip("good.mp4", "-c:v libx264 -preset ultrafast -g 50 -pix_fmt yuv420p -c:a aac");
    const fs::path avi = MakeClip("good.avi", "-c:v mjpeg -c:a pcm_s16le");
    const fs::path ts = MakeClip("good.mts", "-c:v libx264 -preset ultrafast -g 50 -pix_fmt yuv420p -c:a aac -f mpegts");
    std::vector<fs::path> damaged;
    for (const fs::path& good : {mp4, avi, ts}) {
        const std::string bytes = ReadAll(good);
        for (double cut : {0.0, 0.02, 0.3, 0.7, 0.97}) {
            const fs::path p = folder_ / ("cut" + std::to_string(int(cut * 100)) + good.filename().string());
            std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() * cut));
            damaged.push_back(p);
        }
        std::string hit = bytes;
        for (size_t i = hit.size() / 3; i < hit.size() / 3 + 4096 && i < hit.size(); ++i) hit[i] = char(i * 7);
        const fs::path p = folder_ / ("hit" + good.filename().string());
        std::ofstream(p, std::ios::binary) << hit;
        damaged.push_back(p);
    }
    const fs::path sound = folder_ / "sound.mp4";
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i sine -t 1 -c:a aac '" + sound.string() + "'").c_str()), 0);
    damaged.push_back(sound);
    const fs::path picture = folder_ / "picture.avi";
    std::ofstream(picture) << "not a movie at all";
    damaged.push_back(picture);

    for (const fs::path& p : damaged) {
        for (IUnknown* made : {CreateAviDsStreamReader(), CreateAviStreamReader()}) {
            Reader r(made, p);
            if (FAILED(r.opened)) continue;
            for (int n : {0, 150, 299, 10, 1000}) {
                int64_t at = static_cast<int64_t>(n * 1000.0 / kNtsc);
                BitmapInfoHeader* bitmap = nullptr;
                const HRESULT hr = r.stream->ReadFrame(2, &at, nullptr, &bitmap, 0, 0);
                EXPECT_EQ(SUCCEEDED(hr), bitmap != nullptr) << p;
            }
        }
    }
    // Empty and sound-only files never open.
    for (const fs::path& p : {damaged.front(), sound}) {
        Reader r(CreateAviDsStreamReader(), p);
        EXPECT_EQ(r.opened, E_FAIL) << p;
    }
}

}  // namespace movie_files_test
