// Pictures written as JPEG files within a budget and a frame: unchanged,
// scaled with black bands, and rendered upright through a fake frame source.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/phototools/picture_to_jpeg.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "platform/base/media_subtypes.h"
#include "platform/image/jpeg.h"

namespace {

// The process id in the name keeps test processes that run at the same time off each other's
// files.
std::string JpegTestPath(const std::string& name) {
    return ::testing::TempDir() + "/picture_to_jpeg_" + std::to_string(::getpid()) + "_" + name;
}

// A BMP of the size in one colour (blue, green, red).
std::string WriteSourceBmp(const std::string& name, int32_t w, int32_t h, uint8_t b, uint8_t g, uint8_t r) {
    // BMP rows are padded to a multiple of 4 bytes: 641 pixels take 1923 bytes and a stride of
    // 1924. The pixel loop must step by this stride, or each row would start a byte early.
    const int32_t stride = (w * 3 + 3) & ~3;
    BitmapInfoHeader header{40, w, h, 1, 24, kBiRgb, uint32_t(stride * h), 0, 0, 0, 0};
    std::vector<uint8_t> pixels(size_t(stride) * h, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = &pixels[size_t(y) * stride + size_t(x) * 3];
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    const std::string path = JpegTestPath(name);
    EXPECT_EQ(vidcraft::video::SaveDIBAsBMPFile(path, &header, pixels.data()), 0);
    return path;
}

// The decoder's result is not checked here, so callers compare the picture's size before they read
// its rows.
vidcraft::image::Picture ReadJpeg(const std::string& path) {
    bool ok = false;
    const std::vector<uint8_t> bytes = vidcraft::image::ReadWholeFile(path, &ok);
    vidcraft::image::Picture picture;
    if (ok) vidcraft::image::DecodeJpeg(bytes, {}, picture);
    return picture;
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(PictureToJpeg, WrittenUnchangedOrFittedIntoTheFrameWithBlackBands) {
    const std::string even = WriteSourceBmp("even.bmp", 640, 480, 40, 160, 220);
    const std::string odd = WriteSourceBmp("odd.bmp", 641, 480, 40, 160, 220);
    // tw and th are the frame offered, width and height the size expected in the file. The 640 x
    // 480 source keeps its size although the frame is larger, while 641 is not a multiple of 4 and
    // so sends the picture through the fitting path. A frame of 722 x 578 comes down to 720 x 576,
    // the next lower multiples of 4.
    const struct {
        const char* name;
        std::string source;
        int64_t budget;
        int32_t tw, th;
        int32_t width, height;
    } cases[] = {
        {"multiples of 4, no budget", even, 0, 720, 576, 640, 480},
        {"odd width", odd, 0, 720, 576, 720, 576},
        {"over the budget", even, 1000, 320, 240, 320, 240},
        {"target rounded down", odd, 0, 722, 578, 720, 576},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = JpegTestPath("out.jpg");
        ASSERT_EQ(BitmapToJPEG(c.source, out, c.budget, c.tw, c.th, nullptr, -1), 1);
        const vidcraft::image::Picture picture = ReadJpeg(out);
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        // Every case writes the same path, so the file goes before the next case could read it by
        // mistake.
        std::remove(out.c_str());
    }
    // 641 x 480 into 720 x 576: full width, 536 rows high, 20 black rows above and below.
    const std::string out = JpegTestPath("bands.jpg");
    ASSERT_EQ(BitmapToJPEG(odd, out, 0, 720, 576, nullptr, -1), 1);
    const vidcraft::image::Picture picture = ReadJpeg(out);
    ASSERT_EQ(picture.height, 576);
    // The bands cover rows 0 to 19 and 556 to 575. The rows probed stay a little clear of the
    // edge, where JPEG compression mixes black with the picture's colour, and the sum below 30
    // leaves room for its noise.
    for (int y : {0, 10, 17, 558, 575}) {
        const uint8_t* p = picture.Row(y) + 360 * 3;
        EXPECT_LT(p[0] + p[1] + p[2], 30) << y;
    }
    // These rows lie inside the picture, which spans rows 20 to 555. Bytes 1 and 2 are compared
    // with the green and red given to WriteSourceBmp, so the decoded picture has the BMP's channel
    // order.
    for (int y : {24, 288, 550}) {
        const uint8_t* p = picture.Row(y) + 360 * 3;
        EXPECT_NEAR(p[1], 160, 8) << y;
        EXPECT_NEAR(p[2], 220, 8) << y;
    }
    std::remove(out.c_str());

    // Failures write nothing.
    const std::string none = JpegTestPath("none.jpg");
    EXPECT_EQ(BitmapToJPEG(JpegTestPath("missing.bmp"), none, 0, 720, 576, nullptr, -1), 0);
    EXPECT_EQ(BitmapToJPEG(odd, none, 0, 3, 576, nullptr, -1), 0);  // frame width 0
    EXPECT_EQ(BitmapToJPEG("", none, 0, 720, 576, nullptr, -1), 0);
    EXPECT_EQ(BitmapToJPEG(odd, "", 0, 720, 576, nullptr, -1), 0);
    // The calls above that name an output share this one path, so a single check covers them.
    EXPECT_FALSE(Exists(none));
    EXPECT_EQ(SavePictureObjectAsJPEG(nullptr, none, 0, 720, 576, -1), 0);

    // The object's media file: its project's folder and name.
    auto media = std::make_unique<ProjektInfo>();
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(object, nullptr);
    // The unique_ptr owns the project and the entry only borrows it. That is why the link is cut
    // before FreePlayListEntry.
    object->ple_Projekt = media.get();
    EXPECT_EQ(SavePictureObjectAsJPEG(object, none, 0, 720, 576, -1), 0);  // no folder or name
    const size_t slash = odd.rfind('/');
    std::snprintf(media->pi_DirName, sizeof media->pi_DirName, "%s", odd.substr(0, slash).c_str());
    std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "%s", odd.substr(slash + 1).c_str());
    // The same odd source and the 722 x 578 frame as in the table, but with the path now built
    // from the project's folder and name.
    ASSERT_EQ(SavePictureObjectAsJPEG(object, none, 0, 722, 578, -1), 1);
    EXPECT_EQ(ReadJpeg(none).width, 720);
    object->ple_Projekt = nullptr;
    FreePlayListEntry(object);
    std::remove(none.c_str());
    for (const std::string& p : {even, odd}) std::remove(p.c_str());
}

// The portrait source turns the 720 x 576 frame into 576 x 720. The fake source is asked for 900 x
// 720, from which the middle 576 columns are kept: (900 - 576) / 2 = 162 are cut on each side. The
// grey ramp makes a column's value tell where it came from.
TEST(PictureToJpeg, PortraitPictureRenderedAtAPositionKeepsTheCentre) {
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(object, nullptr);
    int32_t askedWidth = 0, askedHeight = 0, askedPosition = -1;
    // The lambda writes to this test's locals by reference, so it must be replaced before they go
    // out of scope.
    SetPictureJpegFrameSource([&](PlayListEntry*, int32_t position, const VideoFrameFormat* format, uint32_t,
                                  IQZVideoAllocator*) -> IQZVideoFrame* {
        askedWidth = format->width;
        askedHeight = format->height;
        askedPosition = position;
        IQZVideoFrame* frame = CreateVideoFrame(format, 0, 12, __FILE__, __LINE__);
        if (frame == nullptr) return nullptr;
        // Column x holds x * 255 / 899 in every channel.
        const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
        const int32_t stride = (h->biWidth * 3 + 3) & ~3;
        auto* bits = static_cast<uint8_t*>(frame->GetBits());
        for (int32_t y = 0; y < h->biHeight; ++y)
            for (int32_t x = 0; x < h->biWidth; ++x)
                for (int c = 0; c < 3; ++c) bits[size_t(y) * stride + size_t(x) * 3 + c] = uint8_t(x * 255 / 899);
        return frame;
    });
    const std::string tall = WriteSourceBmp("tall.bmp", 482, 640, 0, 0, 0);  // not a multiple of 4
    const std::string out = JpegTestPath("portrait.jpg");
    ASSERT_EQ(BitmapToJPEG(tall, out, 0, 720, 576, object, 1234), 1);
    EXPECT_EQ(askedWidth, 900);
    EXPECT_EQ(askedHeight, 720);
    EXPECT_EQ(askedPosition, 1234);
    const vidcraft::image::Picture picture = ReadJpeg(out);
    ASSERT_EQ(picture.width, 576);
    ASSERT_EQ(picture.height, 720);
    // Output column 4 should be rendered column 166, value 47, and column 571 should be 733, value
    // 207. A crop starting at the left edge would give 1 and 161 instead, far outside the
    // tolerance of 6.
    EXPECT_NEAR(picture.Row(360)[4 * 3], (162 + 4) * 255 / 899, 6);
    EXPECT_NEAR(picture.Row(360)[571 * 3], (162 + 571) * 255 / 899, 6);

    // A source that renders nothing writes nothing.
    SetPictureJpegFrameSource([](PlayListEntry*, int32_t, const VideoFrameFormat*, uint32_t, IQZVideoAllocator*) {
        return static_cast<IQZVideoFrame*>(nullptr);
    });
    // The earlier JPEG has to go first, or the Exists check below would find it.
    std::remove(out.c_str());
    EXPECT_EQ(BitmapToJPEG(tall, out, 0, 720, 576, object, 0), 0);
    EXPECT_FALSE(Exists(out));
    // An empty function takes the fake out again, so that it does not reach tests that run later
    // in this process.
    SetPictureJpegFrameSource({});
    std::remove(tall.c_str());
    FreePlayListEntry(object);
}

}  // namespace
