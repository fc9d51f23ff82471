// Movie media read by time: a variable-frame-rate MP4 shows at every
// position the frame whose display time covers it, and the last pictures of
// an open-GOP H.264 file are read after seeking back; each picture compared
// byte for byte with ffmpeg's own decode, through the media project's frame
// call and through an object placed in an arrangement.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/video/projects/media_file_project.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/reader_frames.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/project_close.h"
#include "platform/base/media_subtypes.h"
#include "platform/base/tests/file_bytes.h"

namespace movie_frame_times_test {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr size_t kRowBytes = size_t(kWidth) * 3;
constexpr size_t kFrameBytes = kRowBytes * kHeight;

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

std::string ReadAll(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// ffmpeg's decode of a movie: every picture as top-down 24-bit rows, and
// each picture's display time in milliseconds.
struct Decode {
    std::string pixels;
    std::vector<int64_t> times;

    int Frames() const { return static_cast<int>(times.size()); }
    // The picture shown at `ms`: the last one that starts at or before it.
    int ShownAt(int64_t ms) const {
        const auto after = std::upper_bound(times.begin(), times.end(), ms);
        return after == times.begin() ? 0 : static_cast<int>(after - times.begin()) - 1;
    }
    // Which picture a bottom-up 24-bit bitmap is; -1 for none of them.
    int Which(const uint8_t* bits) const {
        for (int n = 0; n < Frames(); ++n) {
            bool same = true;
            for (int y = 0; y < kHeight && same; ++y)
                same = std::memcmp(bits + size_t(kHeight - 1 - y) * kRowBytes,
                                   pixels.data() + size_t(n) * kFrameBytes + size_t(y) * kRowBytes, kRowBytes) == 0;
            if (same) return n;
        }
        return -1;
    }
};

class MovieFrameTimes : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        if (!HaveFfmpeg()) GTEST_SKIP() << "the ffmpeg program makes the fixtures";
        SetReaderPoolOwnerThread();
        ASSERT_NE(CreateFileImportController(), nullptr);
    }
    void TearDown() override {
        SampleBase* base = GetSampleBase();
        while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_PLProjektList)) DeleteProjekt(pi);
        while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_ProjektList)) CloseProjekt(pi);
        ReleaseAllReaders();
        ReleaseFileImportController();
        ProjektFixture::TearDown();
    }

    // A moving test picture whose every frame differs, encoded with `args`.
    std::string Make(const std::string& name, const std::string& args) {
        const std::string path = TempPath(name);
        const std::string cmd = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=160x120:rate=25 " + args +
                                " -pix_fmt yuv420p '" + path + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return path;
    }
    Decode Reference(const std::string& path) {
        Decode d;
        const std::string raw = path + ".raw";
        const std::string cmd = "ffmpeg -v error -nostdin -y -i '" + path +
                                "' -map 0:v:0 -vsync passthrough -sws_flags bicubic -pix_fmt bgr24 -f rawvideo '" +
                                raw + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        d.pixels = ReadAll(raw);
        const std::string times = path + ".times";
        const std::string probe = "ffprobe -v error -select_streams v:0 -show_entries frame=pts_time -of csv=p=0 '" +
                                  path + "' > '" + times + "'";
        EXPECT_EQ(std::system(probe.c_str()), 0) << probe;
        // One line a picture ("0.095000", some with a trailing separator).
        std::istringstream lines(ReadAll(times));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty()) d.times.push_back(std::llround(std::strtod(line.c_str(), nullptr) * 1000));
        }
        EXPECT_EQ(d.pixels.size(), d.times.size() * kFrameBytes);
        return d;
    }
    ProjektInfo* Open(const std::string& path) {
        GUID readerClass = GUID_NULL;
        if (GetFileImportController()->FindImportModule(path, &readerClass, 0) <= 0) return nullptr;
        std::string error;
        ProjektInfo* media = CreateMediaFileProject(path, nullptr, readerClass, -1, false, nullptr, &error);
        EXPECT_NE(media, nullptr) << error;
        return media;
    }
};

// The picture the media project's frame call gives at `ms`: its number in
// the reference, -1 for none, -2 for a failed call.
int ProjectFrameAt(ProjektInfo* media, int64_t ms, const Decode& reference) {
    IQZVideoFrame* frame = nullptr;
    int64_t at = ms;
    if (FAILED(GetProjektVideoFrameRGB24(media, &at, &frame, 0, __FILE__, __LINE__)) || frame == nullptr) return -2;
    const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    const int n = h->biWidth == kWidth && h->biHeight == kHeight && h->biBitCount == 24 ? reference.Which(frame->GetBits())
                                                                                          : -1;
    frame->Release();
    return n;
}

// The same through an object of the whole media at the start of an
// arrangement: its local position, the media time and the media's frame.
struct ObjectRoute {
    ProjektInfo* movie = nullptr;
    PlayListEntry* object = nullptr;

    int FrameAt(int64_t ms, const Decode& reference) const {
        const int32_t position = static_cast<int32_t>(ms * movie->pi_Periods / 1000);
        const int32_t local = CalcLocalPosition(object, position, 1);
        const int64_t mediaMs = SamplesToMilliSecondsForGetVideoFrame(object, local);
        VideoFrameFormat format{};
        format.Set(MEDIASUBTYPE_RGB24, kWidth, kHeight, 4.0 / 3.0);
        IQZVideoFrame* frame = GetVideoFrameFromPhysicalPI(object->ple_Projekt, mediaMs, position, &format, 0, object);
        if (frame == nullptr) return -2;
        const int n = reference.Which(frame->GetBits());
        frame->Release();
        return n;
    }
};

// A variable-rate file: display times step by 20, 75, 15, 55 and 35 ms in
// turn (40 ms on average), with B-frames.
TEST_F(MovieFrameTimes, VariableRateMovieShowsTheFrameOfEveryPosition) {
    const std::string path =
        Make("uneven.mp4",
             "-frames:v 60 -vf \"settb=1/1000,setpts='N*40+if(eq(mod(N,5),1),-20,0)+if(eq(mod(N,5),2),15,0)"
             "+if(eq(mod(N,5),3),-10,0)+if(eq(mod(N,5),4),5,0)'\" -fps_mode vfr -enc_time_base 1/1000 "
             "-video_track_timescale 1000 -c:v libx264 -preset ultrafast -bf 3 -g 30");
    const Decode reference = Reference(path);
    ASSERT_EQ(reference.Frames(), 60);
    ASSERT_EQ(reference.times[2], 95);  // the steps are uneven indeed
    ProjektInfo* media = Open(path);
    ASSERT_NE(media, nullptr);

    // For every frame: its middle, its first millisecond and the one before
    // it (the frame before); forward, backward and in a shuffled order.
    std::vector<int64_t> positions;
    for (int n = 0; n < reference.Frames(); ++n) {
        const int64_t start = reference.times[size_t(n)];
        const int64_t end = n + 1 < reference.Frames() ? reference.times[size_t(n) + 1] : start + 35;
        positions.push_back((start + end) / 2);
    }
    for (int n = reference.Frames() - 1; n >= 0; --n) positions.push_back(reference.times[size_t(n)]);
    std::vector<int64_t> edges;
    for (int n = 1; n < reference.Frames(); ++n) edges.push_back(reference.times[size_t(n)] - 1);
    std::shuffle(edges.begin(), edges.end(), std::mt19937(81));
    positions.insert(positions.end(), edges.begin(), edges.end());

    for (int64_t ms : positions) EXPECT_EQ(ProjectFrameAt(media, ms, reference), reference.ShownAt(ms)) << ms << " ms";

    ProjektParams p = VirtualParams("Uneven.ZUZ");
    ObjectRoute route;
    route.movie = CreateProjekt(&p, 0);
    SampleInfo* track = ListFirstAs<SampleInfo>(&route.movie->pi_SampleInfoList);
    route.object = projekt_test::PlaceObject(media, track, 0, media->pi_Size, 0);
    for (int n = 0; n < reference.Frames(); n += 3) {
        const int64_t ms = positions[size_t(n)];
        EXPECT_EQ(route.FrameAt(ms, reference), reference.ShownAt(ms)) << ms << " ms";
    }
}

// Cut short, and with its picture data overwritten: refused with a reason,
// or read without a wrong picture.
TEST_F(MovieFrameTimes, DamagedVariableRateMovieFailsCleanly) {
    const std::string path =
        Make("whole.mp4",
             "-frames:v 40 -vf \"settb=1/1000,setpts='N*40+if(eq(mod(N,2),1),-25,0)'\" -fps_mode vfr "
             "-enc_time_base 1/1000 -video_track_timescale 1000 -c:v libx264 -preset ultrafast -bf 3");
    const Decode reference = Reference(path);
    ASSERT_EQ(reference.Frames(), 40);
    const std::string bytes = ReadAll(path);
    std::string hit = bytes;
    for (size_t i = hit.size() / 3; i < hit.size() / 3 + 2048; ++i) hit[i] = char(i * 13);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"cut.mp4", bytes.substr(0, bytes.size() / 2)}, {"hit.mp4", hit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string damaged = TempPath(c.name);
        std::ofstream(damaged, std::ios::binary) << c.bytes;
        GUID readerClass = GUID_NULL;
        ASSERT_GT(GetFileImportController()->FindImportModule(damaged, &readerClass, 0), 0);
        std::string error;
        ProjektInfo* media = CreateMediaFileProject(damaged, nullptr, readerClass, -1, false, nullptr, &error);
        if (media == nullptr) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        for (int64_t ms : {0, 500, 1200, 40, 1590, 700}) {
            const int n = ProjectFrameAt(media, ms, reference);
            // A picture of the damaged part may differ; a whole one is the right one.
            if (n >= 0) {
                EXPECT_EQ(n, reference.ShownAt(ms)) << ms << " ms";
            }
        }
        CloseProjekt(media);
    }
}

// Three seconds at 25 frames a second, 3 B-frames and GOPs of 12, open and
// closed: every frame of the last GOP (72 to 74, the last two held back by
// the decoder to the stream's end) read after a seek back to the start, in
// turn and each after a jump back.
TEST_F(MovieFrameTimes, LastOpenGopIsReadAfterSeekingBack) {
    for (const char* gop : {"open", "closed"}) {
        SCOPED_TRACE(gop);
        const std::string path =
            Make(std::string(gop) + ".mp4", std::string("-t 3 -c:v libx264 -bf 3 -g 12 -x264-params open_gop=") +
                                                (gop[0] == 'o' ? "1" : "0"));
        const Decode reference = Reference(path);
        ASSERT_EQ(reference.Frames(), 75);
        ProjektInfo* media = Open(path);
        ASSERT_NE(media, nullptr);
        const auto middle = [](int n) { return int64_t{n} * 40 + 20; };
        EXPECT_EQ(ProjectFrameAt(media, middle(74), reference), 74);
        EXPECT_EQ(ProjectFrameAt(media, 0, reference), 0);
        for (int n = 60; n < 75; ++n) EXPECT_EQ(ProjectFrameAt(media, middle(n), reference), n) << "frame " << n;
        for (int n = 74; n >= 60; --n) {
            EXPECT_EQ(ProjectFrameAt(media, middle(10), reference), 10);
            EXPECT_EQ(ProjectFrameAt(media, middle(n), reference), n) << "frame " << n << " after a jump back";
        }
        for (int64_t ms : {2940, 2980}) EXPECT_EQ(ProjectFrameAt(media, ms, reference), ms / 40) << ms << " ms";
        CloseProjekt(media);
    }
}

}  // namespace movie_frame_times_test
