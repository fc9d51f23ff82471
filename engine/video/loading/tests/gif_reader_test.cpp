// Animated GIFs written here with giflib: decoded whole, composed frame by
// frame on their canvas, and read like a video through the import table;
// cut and damaged files are refused without reading past their bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/readers/gif/gif_animated_import.h"
#include "engine/video/readers/gif/gif_frame_decoder.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/video_stream.h"
#include "model/media/file_kinds.h"
#include "platform/base/hresult.h"
#include "platform/base/media_subtypes.h"
#include "platform/image/gif.h"
#include "engine/video/loading/vfx_scan_services.h"
#include "model/arrangement/project_info.h"

namespace gif_reader_test {

namespace fs = std::filesystem;
namespace img = vidcraft::image;

// Palette entries of every frame: 0 black, 1 red, 2 green, 3 blue.
img::GifFrame Frame(int left, int top, int width, int height, uint8_t index, int delayMs, int disposal = 1,
                    int transparentIndex = -1) {
    img::GifFrame f;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    // One palette index fills the whole frame, so each picture has a single colour and one sampled
    // pixel is enough to tell which frame covers a spot.
    f.indices.assign(static_cast<size_t>(width * height), index);
    f.palette_size = 4;
    // A palette entry takes four bytes, so entry 1 begins at byte 4 and its red component is byte
    // 6.
    f.palette[4 * 1 + 2] = 255;  // blue, green, red order
    f.palette[4 * 2 + 1] = 255;
    f.palette[4 * 3 + 0] = 255;
    f.delay_ms = delayMs;
    f.disposal = disposal;
    f.transparent = transparentIndex >= 0;
    // -1 only means "no transparent colour" in this helper's argument. It is turned into index 0
    // with the flag off, so the frame handed to the encoder does not carry a negative index.
    f.transparent_index = transparentIndex >= 0 ? transparentIndex : 0;
    return f;
}

// Builds a GIF in memory. The loop argument is passed on as it is: 0 repeats for ever, a positive
// number is a repeat count, and -1 writes a file that plays once. A failed encode is reported with
// EXPECT, because ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> Encode(int width, int height, std::vector<img::GifFrame> frames, int loop = 0) {
    img::GifAnimation a;
    a.screen_width = width;
    a.screen_height = height;
    a.loop_count = loop;
    a.frames = std::move(frames);
    std::vector<uint8_t> out;
    EXPECT_EQ(img::EncodeGif(a, out), img::Status::Ok);
    return out;
}

// Blue, green, red and (32-bit) alpha of the pixel x, y counted from the top.
std::vector<int> PixelAt(const BitmapInfoHeader* h, int x, int y) {
    // The pixels follow the header directly, as 24- and 32-bit pictures have no colour table here.
    // Rows are stored bottom up, so in a picture two rows high y = 0 is read from the second
    // stored row. The result has three or four elements, so comparing it with an expected colour
    // also checks the bit depth.
    const int bytes = h->biBitCount / 8;
    const int64_t row = DibRowBytes(h->biWidth, h->biBitCount);
    const auto* p = reinterpret_cast<const uint8_t*>(h + 1) + (h->biHeight - 1 - y) * row + x * bytes;
    return std::vector<int>(p, p + bytes);
}

// Asks for the picture shown at a time in milliseconds. The time goes in by pointer, which is why
// the by-value parameter's address is passed, and the tests do not free the bitmap they get back.
const BitmapInfoHeader* FrameAt(const CGIFFrameDecoder& d, int64_t ms) {
    BitmapInfoHeader* bitmap = nullptr;
    EXPECT_EQ(d.GetFrameAtTime(kTimeUnitMilliseconds, &ms, &bitmap), S_OK);
    return bitmap;
}

// Gives each test a folder of its own for GIF files. The process id in the name keeps test
// processes running side by side apart, and the folder is removed with its contents after each
// test.
class GifFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vidcraft-gif-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir_ / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement. A
        // caller can open the returned path at once and find the complete file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    fs::path dir_;
};

// The decoder describes uneven delays by one rate whose step fits them all. Delays of 100, 50 and
// 150 ms have the common divisor 50 ms, hence 1000 / 50 = 20 frames a second and 300 ms in total.
// In the last row the missing delay enters as 100 ms, so the divisor of 20, 30 and 100 is 10 ms.
TEST(GifFrameDecoder, FrameRateIsTheCommonDivisorOfTheDelays) {
    struct Case {
        std::vector<int> delays;
        double rate;
        int64_t total;
    } cases[] = {
        {{100, 50, 150}, 20.0, 300},
        {{10, 10}, 100.0, 20},       // one hundredth: the divisor is already at its floor
        {{0, 0}, 10.0, 200},         // no delay counts as 100 ms
        {{20, 30, 0}, 100.0, 150},
    };
    for (const Case& c : cases) {
        std::vector<img::GifFrame> frames;
        for (int delay : c.delays) frames.push_back(Frame(0, 0, 2, 2, 1, delay));
        const std::vector<uint8_t> gif = Encode(2, 2, frames);
        CGIFFrameDecoder d;
        ASSERT_TRUE(d.OpenBytes(gif.data(), gif.size()));
        EXPECT_DOUBLE_EQ(d.FrameRate(), c.rate) << c.delays[0];
        EXPECT_EQ(d.TotalDuration(), c.total);
    }
}

// A frame owns the time from its start up to, but not including, the next start: 99 ms is still
// red and 100 ms is already green. Times before the first frame give the first picture, and times
// past the end give the last.
TEST(GifFrameDecoder, TimesFindTheirFrames) {
    // Red 100 ms, green 50 ms, blue 150 ms.
    const std::vector<uint8_t> gif =
        Encode(2, 2, {Frame(0, 0, 2, 2, 1, 100), Frame(0, 0, 2, 2, 2, 50), Frame(0, 0, 2, 2, 3, 150)});
    CGIFFrameDecoder d;
    ASSERT_TRUE(d.OpenBytes(gif.data(), gif.size()));
    const std::vector<int> red{0, 0, 255}, green{0, 255, 0}, blue{255, 0, 0};
    const std::pair<int64_t, std::vector<int>> at[] = {{-5, red},  {0, red},   {99, red},   {100, green},
                                                       {149, green}, {150, blue}, {299, blue}, {5000, blue}};
    for (const auto& [ms, colour] : at) EXPECT_EQ(PixelAt(FrameAt(d, ms), 1, 1), colour) << ms;
    // Another unit leaves the result alone; a closed decoder has nothing.
    BitmapInfoHeader* untouched = reinterpret_cast<BitmapInfoHeader*>(&d);
    // The out pointer holds the decoder's address merely as a recognisable value. It is compared
    // and not followed, which shows that a refused time unit leaves the caller's variable as it
    // was.
    int64_t ms = 0;
    EXPECT_EQ(d.GetFrameAtTime(1, &ms, &untouched), VS_E_TIME_UNIT);
    EXPECT_EQ(untouched, reinterpret_cast<BitmapInfoHeader*>(&d));
    EXPECT_EQ(d.GetFrameAtTime(2, nullptr, &untouched), E_POINTER);
    // The call below uses a unit and a time pointer that are valid, so the blank result comes from
    // the closed state alone.
    d.Close();
    EXPECT_EQ(d.GetFrameAtTime(2, &ms, &untouched), OLE_E_BLANK);
    EXPECT_EQ(d.FindFrameAtTime(0), nullptr);
}

TEST(GifFrameDecoder, FramesAreComposedOnTheCanvasWithTransparencyAndDisposal) {
    // A transparent 2 × 2 start in the corner of a 6 × 4 canvas; a frame
    // reaching past the logical screen's 4 × 4; a red frame that is restored
    // afterwards (disposal 3); a frame on a cleared canvas (disposal 2).
    std::vector<img::GifFrame> frames{
        Frame(0, 0, 2, 2, 1, 70),                 // red, opaque, on a canvas of index 0 made transparent
        Frame(4, 2, 2, 2, 2, 70, 1, 0),           // green at the far corner
        Frame(0, 0, 1, 1, 3, 70, 3, 0),           // blue, then restored
        Frame(2, 0, 1, 1, 2, 70, 1, 0),           // green beside the red block
        Frame(0, 3, 1, 1, 3, 70, 2, 0),           // blue on a cleared canvas
    };
    // Frame 0 was built without a transparent colour, so the flag is set by hand. Its pixels use
    // index 1 and stay opaque; the effect is seen on the canvas the frame leaves uncovered.
    frames[0].transparent = true;  // index 0 transparent, unused by the frame's pixels
    frames[0].transparent_index = 0;
    // The animation is put together here instead of through Encode, which would write a loop count
    // of 0. With the count left at its default the decoder reports -1 at the end of this test.
    img::GifAnimation a;
    a.screen_width = 6;
    a.screen_height = 4;
    a.frames = frames;
    std::vector<uint8_t> gif;
    ASSERT_EQ(img::EncodeGif(a, gif), img::Status::Ok);

    CGIFFrameDecoder d;
    ASSERT_TRUE(d.OpenBytes(gif.data(), gif.size()));
    EXPECT_EQ(d.CanvasWidth(), 6);
    EXPECT_EQ(d.CanvasHeight(), 4);
    ASSERT_TRUE(d.HasAlpha());
    // Drawn pixels carry alpha 255, and uncovered ones are zero in all four bytes. Each frame
    // lasts 70 ms, so frame n is fetched at n * 70: 0, 70, 140, 210 and 280.
    const std::vector<int> clear{0, 0, 0, 0}, red{0, 0, 255, 255}, green{0, 255, 0, 255}, blue{255, 0, 0, 255};
    // Every frame is 32-bit once one is transparent.
    for (const GifFrameEntry& e : d.Frames())
        EXPECT_EQ(reinterpret_cast<const BitmapInfoHeader*>(e.dib.data())->biBitCount, 32);
    const BitmapInfoHeader* f0 = FrameAt(d, 0);
    EXPECT_EQ(PixelAt(f0, 1, 1), red);
    EXPECT_EQ(PixelAt(f0, 5, 3), clear);  // uncovered: transparent
    const BitmapInfoHeader* f1 = FrameAt(d, 70);
    EXPECT_EQ(PixelAt(f1, 0, 0), red);
    EXPECT_EQ(PixelAt(f1, 5, 3), green);
    EXPECT_EQ(PixelAt(f1, 3, 0), clear);
    EXPECT_EQ(PixelAt(FrameAt(d, 140), 0, 0), blue);
    // Frame 2 asked for what it covered to be restored, so its blue pixel at 0, 0 gives way to the
    // red of frame 0 before frame 3 is drawn. The green of frame 1 at the far corner is
    // unaffected.
    const BitmapInfoHeader* f3 = FrameAt(d, 210);
    EXPECT_EQ(PixelAt(f3, 0, 0), red);  // what the blue frame covered is back
    EXPECT_EQ(PixelAt(f3, 2, 0), green);
    EXPECT_EQ(PixelAt(f3, 5, 3), green);
    // Frame 4 carries disposal 2 itself and already at its own time shows an emptied canvas: only
    // its blue pixel is there, while the red block and both green areas are gone.
    const BitmapInfoHeader* f4 = FrameAt(d, 280);
    EXPECT_EQ(PixelAt(f4, 0, 3), blue);
    EXPECT_EQ(PixelAt(f4, 0, 0), clear);  // earlier drawing is gone
    EXPECT_EQ(PixelAt(f4, 5, 3), clear);
    EXPECT_EQ(d.LoopCount(), -1);
}

TEST(GifFrameDecoder, AnOpaqueAnimationIs24BitAndKeepsItsLoopCount) {
    // The second frame covers a single pixel of the 3 × 2 canvas. At 40 ms pixel 1, 0 is therefore
    // blue, while 2, 1 still shows the red of the first frame.
    const std::vector<uint8_t> gif = Encode(3, 2, {Frame(0, 0, 3, 2, 1, 40), Frame(1, 0, 1, 1, 3, 40)}, 3);
    CGIFFrameDecoder d;
    ASSERT_TRUE(d.OpenBytes(gif.data(), gif.size()));
    EXPECT_FALSE(d.HasAlpha());
    EXPECT_EQ(d.LoopCount(), 3);
    const BitmapInfoHeader* f1 = FrameAt(d, 40);
    EXPECT_EQ(f1->biBitCount, 24);
    EXPECT_EQ(f1->biWidth, 3);
    EXPECT_EQ(f1->biHeight, 2);
    EXPECT_EQ(PixelAt(f1, 1, 0), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(PixelAt(f1, 2, 1), (std::vector<int>{0, 0, 255}));
}

TEST(GifFrameDecoder, CutAndDamagedFilesAreRefused) {
    const std::vector<uint8_t> good =
        Encode(8, 8, {Frame(0, 0, 8, 8, 1, 100), Frame(2, 2, 4, 4, 2, 100), Frame(0, 0, 8, 8, 3, 100)});
    // The first image descriptor, for damaging its placement.
    size_t descriptor = 0;
    // The search starts behind the 13 bytes of signature and screen descriptor and the 12 bytes a
    // table of four colours takes. An image descriptor starts with 0x2C, and the zero in front of
    // it is the terminator of the preceding extension block, which avoids most chance matches.
    for (size_t i = 13 + 12; i < good.size(); ++i)
        if (good[i] == 0x2C && good[i - 1] == 0x00) {
            descriptor = i;
            break;
        }
    ASSERT_NE(descriptor, 0u);
    std::vector<std::vector<uint8_t>> bad;
    // The cuts leave nothing, part of the signature, the signature with the screen descriptor, two
    // lengths further inside the file, and everything but the last byte. Even that last one has to
    // be refused.
    for (size_t cut : {size_t{0}, size_t{5}, size_t{13}, good.size() / 3, good.size() / 2, good.size() - 1})
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    // The flags follow the separator byte and four 16-bit numbers, hence offset 9. Bit 0x80
    // announces a local colour table of 2^(n+1) entries of three bytes, n being the low three
    // bits: n = 1 gives 3 << 2 = 12 bytes.
    const uint8_t flags = good[descriptor + 9];
    const size_t table = (flags & 0x80) != 0 ? size_t{3} << ((flags & 7) + 1) : 0;
    // The descriptor takes ten bytes, then come the colour table and one byte with the code size.
    // The next byte is the length of the first data block.
    const size_t firstBlock = descriptor + 11 + table;
    // Makes sure that a block claiming 255 bytes really runs past the end of this small file.
    ASSERT_LT(good.size(), firstBlock + 255);
    std::vector<uint8_t> block = good;
    block[firstBlock] = 0xFF;  // a data block longer than the file
    bad.push_back(block);
    std::vector<uint8_t> far = good;    // a frame placed far off the screen: a canvas too large
    // The placement is stored low byte first, so 0x60 and 0xEA give 0xEA60 = 60000 for both left
    // and top. An 8 × 8 frame there would need a canvas of 60008 pixels each way.
    far[descriptor + 1] = far[descriptor + 3] = 0x60;
    far[descriptor + 2] = far[descriptor + 4] = 0xEA;
    bad.push_back(far);
    std::vector<uint8_t> magic = good;
    magic[3] = '9';
    magic[4] = '9';
    bad.push_back(magic);
    // Each damaged file gets a new decoder, so the closed state and the frame count of zero are
    // the result of its own failed open.
    for (size_t i = 0; i < bad.size(); ++i) {
        CGIFFrameDecoder d;
        EXPECT_FALSE(d.OpenBytes(bad[i].data(), bad[i].size())) << i;
        EXPECT_FALSE(d.IsOpen());
        EXPECT_EQ(d.FrameCount(), 0);
    }
    GifFileInfo info;
    EXPECT_TRUE(ReadGifFileInfo(far.data(), far.size(), &info));  // the probe sees only the screen
    EXPECT_EQ(info.pageCount, 3);
    EXPECT_EQ(info.width, 8);
}

TEST_F(GifFiles, AnAnimatedGifIsReadThroughTheImportTable) {
    // The delays of 100 and 50 ms lead to the 150 ms duration and, by their divisor of 50 ms, to
    // the rate of 20 checked below.
    const std::string animated = Write("dance.gif", Encode(4, 2, {Frame(0, 0, 4, 2, 1, 100), Frame(0, 0, 4, 2, 2, 50)}));
    const std::string still = Write("still.gif", Encode(4, 2, {Frame(0, 0, 4, 2, 1, 0)}));
    FileImportController controller;
    ASSERT_EQ(controller.Init(), S_OK);
    GUID id = GUID_NULL;
    ASSERT_EQ(controller.FindImportModule(animated, &id, 0), kFileKindImportModule);
    const VideoReaderDescription* gifReader = FindVideoReaderDescription("CGIFAnimatedImport");
    EXPECT_EQ(id, gifReader->classId);
    // One picture is the picture import's.
    GUID stillId = GUID_NULL;
    EXPECT_EQ(controller.FindImportModule(still, &stillId, 0), kFileKindPicture);
    EXPECT_NE(stillId, gifReader->classId);

    IUnknown* wrapper = nullptr;
    ASSERT_EQ(controller.CreateReader(id, &wrapper, 2), S_OK);
    auto* stream = QueryFace<IQZVideoStream>(wrapper, IID_IQZVideoStream);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->OpenStream(animated.c_str(), MEDIASUBTYPE_RGB24, 0), S_OK);
    StreamInfo info{};
    // The caller states the size of its record before the call; the reader turns down a record
    // that is too short.
    info.cbSize = sizeof info;
    ASSERT_EQ(stream->GetStreamInfo(&info), S_OK);
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.durationMs, 150);
    EXPECT_DOUBLE_EQ(info.frameRate, 20.0);
    EXPECT_DOUBLE_EQ(info.aspectRatio, 2.0);
    EXPECT_EQ(info.mediaType, 0x9000000u);
    int64_t end = 0;
    // The first argument picks the end of the stream and the second is the time unit, here
    // milliseconds.
    EXPECT_EQ(stream->GetStreamTime(2, 2, &end), S_OK);
    EXPECT_EQ(end, 150);
    for (const auto& [ms, green] : {std::pair<int64_t, int>{0, 0}, {99, 0}, {100, 255}, {1000, 255}}) {
        // The time is passed through a copy because the call takes a pointer. It comes back
        // unchanged, not moved to the start of the frame found, even for 1000 ms, which is past
        // the end and shows the last picture.
        int64_t at = ms;
        BitmapInfoHeader* bitmap = nullptr;
        ASSERT_EQ(stream->ReadFrame(2, &at, nullptr, &bitmap, 0, 0), S_OK);
        EXPECT_EQ(PixelAt(bitmap, 3, 1)[1], green) << ms;
        EXPECT_EQ(at, ms);
    }
    stream->Release();
    wrapper->Release();
    controller.ReleaseModules();
}

TEST_F(GifFiles, TheReaderAnswersItsCallsInOrder) {
    // Readers are counted relative to this number, so the test does not depend on how many exist
    // already.
    const int32_t living = LivingGifReaderCount();
    IUnknown* object = CreateGifAnimatedImport();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(LivingGifReaderCount(), living + 1);
    auto* stream = QueryFace<IQZVideoStream>(object, IID_IQZVideoStream);
    auto* colour = QueryFace<IQZColorFormatSupport>(object, IID_IQZColorFormatSupport);
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(colour, nullptr);
    void* none = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IQZStatus, &none), E_NOINTERFACE);
    EXPECT_EQ(object->QueryInterface(IID_IQZVideoStream, nullptr), E_POINTER);

    // Nothing open: blank, whatever the record's size.
    StreamInfo info{};
    // This size is too short on purpose. As long as nothing is open the answer is blank; the same
    // record is refused for its size once a file is open.
    info.cbSize = 12;
    EXPECT_EQ(stream->GetStreamInfo(&info), OLE_E_BLANK);
    int64_t t = 0;
    EXPECT_EQ(stream->GetStreamTime(2, 2, &t), OLE_E_BLANK);
    EXPECT_EQ(colour->IsColorFormatSupported(MEDIASUBTYPE_RGB24, 0, kColorFormatAsk), E_UNEXPECTED);
    EXPECT_EQ(stream->OpenStream(nullptr, GUID_NULL, 0), E_INVALIDARG);
    // The values start away from zero so that the zeros expected later must have been written by
    // the probe.
    int32_t reserved = 7, kind = 7;
    EXPECT_EQ(stream->ProbeFile(nullptr, &reserved, &kind), E_POINTER);

    // 400 pictures on a 160 × 160 screen pass the memory bound, 410 do not;
    // one picture is not an animation.
    auto many = [&](int count) {
        // The frames are one pixel each, which keeps the files small. On a 160 × 160 screen 400
        // pictures come to 10,240,000 canvas pixels and 410 to 10,496,000, and the bound lies
        // between the two.
        std::vector<img::GifFrame> frames(static_cast<size_t>(count), Frame(0, 0, 1, 1, 1, 10));
        return Write("many" + std::to_string(count) + ".gif", Encode(160, 160, frames));
    };
    EXPECT_EQ(stream->ProbeFile(many(400).c_str(), &reserved, &kind), S_OK);
    EXPECT_EQ(kind, kFileKindImportModule);
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(stream->ProbeFile(many(410).c_str(), &reserved, &kind), E_FAIL);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(stream->ProbeFile(many(1).c_str(), &reserved, &kind), E_FAIL);
    EXPECT_EQ(stream->ProbeFile((dir_ / "absent.gif").c_str(), &reserved, &kind), E_FAIL);

    const std::string opaque = Write("opaque.gif", Encode(2, 2, {Frame(0, 0, 2, 2, 1, 0), Frame(0, 0, 2, 2, 2, 0)}));
    ASSERT_EQ(stream->OpenStream(opaque.c_str(), GUID_NULL, 0), S_OK);
    EXPECT_EQ(stream->GetStreamInfo(&info), E_INVALIDARG);  // a short record is not written
    EXPECT_EQ(info.cbSize, 12u);
    EXPECT_EQ(stream->GetStreamTime(3, 2, &t), E_FAIL);
    EXPECT_EQ(stream->GetStreamTime(1, 1, &t), VS_E_TIME_UNIT);
    EXPECT_EQ(stream->GetStreamTime(1, 2, &t), S_OK);
    EXPECT_EQ(t, 0);
    // An opaque file is offered in 24 bits and one with a transparent frame in 32 bits. The other
    // format gets S_FALSE, which is still a success code, so callers must compare with S_OK.
    EXPECT_EQ(colour->IsColorFormatSupported(MEDIASUBTYPE_RGB24, 0, kColorFormatAsk), S_OK);
    EXPECT_EQ(colour->IsColorFormatSupported(MEDIASUBTYPE_RGB32, 0, kColorFormatAsk), S_FALSE);
    EXPECT_EQ(colour->IsColorFormatSupported(MEDIASUBTYPE_RGB24, 0, 0), E_UNEXPECTED);
    const std::string clear =
        Write("clear.gif", Encode(2, 2, {Frame(0, 0, 2, 2, 1, 0, 1, 1), Frame(0, 0, 2, 2, 2, 0)}));
    // The stream is opened again without closing the opaque file first; the answers that follow
    // describe the new file.
    ASSERT_EQ(stream->OpenStream(clear.c_str(), GUID_NULL, 0), S_OK);
    EXPECT_EQ(colour->IsColorFormatSupported(MEDIASUBTYPE_RGB32, 0, kColorFormatAsk), S_OK);
    EXPECT_EQ(colour->IsColorFormatSupported(MEDIASUBTYPE_RGB24, 0, kColorFormatAsk), S_FALSE);
    // A file that does not open leaves nothing open.
    std::vector<uint8_t> cut = Encode(2, 2, {Frame(0, 0, 2, 2, 1, 0), Frame(0, 0, 2, 2, 2, 0)});
    cut.resize(cut.size() - 8);
    EXPECT_EQ(stream->OpenStream(Write("cut.gif", cut).c_str(), GUID_NULL, 0), E_FAIL);
    // The record now has its full size, so the blank result can only mean that the failed open
    // also dropped clear.gif, which was open before.
    info.cbSize = sizeof info;
    EXPECT_EQ(stream->GetStreamInfo(&info), OLE_E_BLANK);

    // The object is held by three references, one from its creation and two from the queries. The
    // count of living readers is back at its start after the last is released.
    colour->Release();
    stream->Release();
    object->Release();
    EXPECT_EQ(LivingGifReaderCount(), living);
}

// The looping block as the arrangement learns it from a media's file: none
// (plays once), for ever, a repeat count; a one-picture GIF and a file that
// is no GIF never loop.
TEST_F(GifFiles, TheLoopCountReachesTheArrangementFromTheFile) {
    // The cases differ in loop count, file name and number of pictures. The capital extension of
    // ever.GIF is accepted, while ever.png holds the same bytes and still gives -1, so the name
    // has a say as well as the content.
    const std::vector<img::GifFrame> two = {Frame(0, 0, 2, 2, 1, 40), Frame(0, 0, 2, 2, 2, 40)};
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t loops;
    } cases[] = {
        {"once.gif", Encode(2, 2, two, -1), -1},
        {"ever.GIF", Encode(2, 2, two, 0), 0},
        {"three.gif", Encode(2, 2, two, 3), 3},
        {"still.gif", Encode(2, 2, {Frame(0, 0, 2, 2, 1, 0)}, 0), -1},
        {"ever.png", Encode(2, 2, two, 0), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjektInfo media{};
        // The path is copied into the fixed array and ended with a zero within its size. The
        // temporary string from Write lives until the end of the statement, so its characters are
        // valid during the copy.
        std::snprintf(media.pi_SourceFileName, sizeof media.pi_SourceFileName, "%s", Write(c.name, c.bytes).c_str());
        EXPECT_EQ(VideoLoadServices().MediaLoopCount(&media), c.loops);
    }
    EXPECT_EQ(VideoLoadServices().MediaLoopCount(nullptr), -1);
    // The probe finds the loop count and the number of pictures directly from the bytes, without a
    // decoder being opened.
    GifFileInfo info;
    const std::vector<uint8_t> three = Encode(2, 2, two, 3);
    ASSERT_TRUE(ReadGifFileInfo(three.data(), three.size(), &info));
    EXPECT_EQ(info.loopCount, 3);
    EXPECT_EQ(info.pageCount, 2);
}

}  // namespace gif_reader_test
