// Filmstrips: thumbnail rectangles and widths, the media span under speed
// and reverse effects, the first pass queueing each missing thumbnail once,
// the next pass painting the arrived pictures into a memory DC, a key press
// stopping the strip, and arrived pictures marking their objects.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/video/cache/reader_params.h"
#include "engine/video/cache/tests/decoder_reader.h"
#include "engine/video/cache/tests/worker_test_support.h"
#include "engine/video/filmstrips/object_filmstrips.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/messages.h"

namespace object_filmstrips_test {

// A 32-bit memory DC of the size, cleared to white.
class MemoryDC {
public:
    MemoryDC(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc, bitmap_);
        for (int i = 0; i < width * height; ++i) static_cast<uint32_t*>(bits_)[i] = 0xFFFFFF;
    }
    ~MemoryDC() {
        SelectObject(dc, old_);
        DeleteDC(dc);
        DeleteObject(bitmap_);
    }
    HDC dc = nullptr;

private:
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

class Filmstrips : public worker_test::WorkerFixture {
protected:
    void TearDown() override {
        // A picture that arrived late is handed over, not dropped with its message.
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        WorkerFixture::TearDown();
    }
};

TEST(FilmstripGeometry, RectanglesWidthsAndMediaSpans) {
    EXPECT_EQ(FilmstripThumbWidth(16.0 / 9.0, 100), 179);
    EXPECT_EQ(FilmstripThumbWidth(4.0 / 3.0, 72), 97);
    const FilmstripBlock block{10, 20, 500, 100, 0, 8000, 0};
    EXPECT_EQ(CalcObjectThumbRect(block, nullptr, 16.0 / 9.0, 0), (DibRect{10, 20, 188, 120}));
    // Slot modes fit the aspect inside the block.
    const FilmstripBlock slot{0, 0, 100, 100, 0, 8000, 0};
    EXPECT_EQ(CalcObjectThumbRect(slot, nullptr, 2.0, 0x2000), (DibRect{0, 25, 100, 75}));

    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(o, nullptr);
    o->ple_TempoFactor = 1.0f;
    struct Case {
        const char* what;
        int32_t effect;
        int64_t start, end;
    } cases[] = {
        {"plain", -1, 1000, 3000},
        {"double speed", FX_SPEED_DOUBLE, 2000, 6000},
        {"half speed", FX_SPEED_HALF, 500, 1500},
        {"reverse against the length", FX_REVERSE, 9000, 7000},
    };
    for (const Case& c : cases) {
        for (int32_t id : {FX_SPEED_DOUBLE, FX_SPEED_HALF, FX_REVERSE}) SFXSetPassive(o, id);
        if (c.effect >= 0) SFXSetActive(o, c.effect);
        const FilmstripBlock b = AdjustFilmstripRange(o, {0, 0, 10, 10, 1000, 3000, 0}, 10000);
        EXPECT_EQ(b.mediaStartMs, c.start) << c.what;
        EXPECT_EQ(b.mediaEndMs, c.end) << c.what;
    }
    FreePlayListEntry(o);
}

TEST_F(Filmstrips, MissingThumbnailsAreQueuedOnceThenPainted) {
    worker_test::PatternReader* reader = nullptr;
    ProjektInfo* media = Video("strip", 64, 36, &reader);
    ASSERT_NE(media, nullptr);
    MemoryDC target(600, 40);
    // 600 pixels over 10 s; thumbnails round(16/9 x 40) + 1 = 72 wide: 8 of them.
    const FilmstripBlock block{0, 0, 600, 40, 0, 10000, 0};
    const DibRect strip{0, 0, 600, 40};
    reader->gated = true;
    EXPECT_EQ(DrawFilmstripFrames(target.dc, media, block, strip, nullptr, nullptr, 40, 0, 1), kFilmstripDone);
    // Drawn again while the first read waits: nothing is queued twice.
    EXPECT_EQ(DrawFilmstripFrames(target.dc, media, block, strip, nullptr, nullptr, 40, 0, 1), kFilmstripDone);
    EXPECT_EQ(GetPixel(target.dc, 5, 5), RGB(255, 255, 255));  // nothing cached: nothing painted
    reader->gated = false;
    reader->gate.Set();
    ASSERT_TRUE(PumpUntil([&] { return reader->reads.load() >= 8; }));
    PumpFor(100);
    EXPECT_EQ(reader->reads.load(), 8);

    // The next pass paints what arrived: slot 3 starts at x 216, 3600 ms, frame 90.
    EXPECT_EQ(DrawFilmstripFrames(target.dc, media, block, strip, nullptr, nullptr, 40, 0, 1), kFilmstripDone);
    EXPECT_EQ(GetPixel(target.dc, 5, 5), RGB(0x80, 0x40, 0));
    EXPECT_EQ(GetPixel(target.dc, 220, 20), RGB(0x80, 0x40, 90));
    EXPECT_EQ(GetPixel(target.dc, 599, 39), RGB(0x80, 0x40, 7 * 72 * 10000 / 600 / 40));  // the last slot ends at the edge
    EXPECT_EQ(reader->reads.load(), 8);
}

// A real file made by ffmpeg (frame n grey 8n, 25 frames/s): each slot shows
// the frame at the media position of its left edge.
TEST_F(Filmstrips, RealVideoFileStrip) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is needed";
    const std::string path = folder_ + "/strip-" + std::to_string(getpid()) + ".mkv";
    const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i \"color=c=black:s=64x36:r=25:d=1,format=yuv444p,"
                             "geq=lum='N*8':cb=128:cr=128\" -c:v ffv1 '" + path + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    auto* file = new worker_test::DecoderReader;
    ASSERT_TRUE(file->Open(path));
    ProjektInfo* media = Video("grey");
    auto* record = static_cast<MediaInfoRecord*>(media->pi_MediaInfo);
    record->reader->Release();
    record->reader = static_cast<IQZVideoStream*>(file);

    // 4 slots of 72 pixels over 960 ms: 0, 240, 480 and 720 ms, frames 0, 6, 12 and 18.
    MemoryDC target(288, 40);
    const FilmstripBlock block{0, 0, 288, 40, 0, 960, 0};
    EXPECT_EQ(DrawFilmstripFrames(target.dc, media, block, {0, 0, 288, 40}, nullptr, nullptr, 40, 0, 1), 0);
    ASSERT_TRUE(PumpUntil([&] { return PictureCacheCount() >= 4; }));
    EXPECT_EQ(DrawFilmstripFrames(target.dc, media, block, {0, 0, 288, 40}, nullptr, nullptr, 40, 0, 1), 0);
    for (int slot = 0; slot < 4; ++slot) {
        const COLORREF c = GetPixel(target.dc, slot * 72 + 36, 20);
        const int frame = slot * 6;
        // Limited-range grey 8n: about (8n - 16) * 255 / 219.
        const int red = int(c & 0xFF), blue = int((c >> 16) & 0xFF);
        EXPECT_NEAR(red, std::max(0, (8 * frame - 16) * 255 / 219), 4) << slot;
        EXPECT_EQ(red, blue) << slot;
    }

    // A single frame at 480 ms (frame 12) read directly into every slot.
    MemoryDC still(144, 40);
    EXPECT_EQ(DrawFilmstripFrames(still.dc, media, block, {0, 0, 144, 40}, nullptr, nullptr, 40, 0, 1, 480), 0);
    for (int x : {10, 100}) EXPECT_NEAR(int(GetPixel(still.dc, x, 20) & 0xFF), (8 * 12 - 16) * 255 / 219, 4) << x;
    std::remove(path.c_str());
}

TEST_F(Filmstrips, FailedDirectReadIsReported) {
    worker_test::PatternReader* reader = nullptr;
    ProjektInfo* media = Video("fails", 64, 36, &reader);
    ASSERT_NE(media, nullptr);
    reader->failMs = 400;
    MemoryDC target(200, 40);
    const FilmstripBlock block{0, 0, 200, 40, 0, 1000, 0};
    EXPECT_EQ(DrawFilmstripFrames(target.dc, media, block, {0, 0, 200, 40}, nullptr, nullptr, 40, 0, 1, 400),
              kFilmstripReadFailed);
    EXPECT_EQ(GetPixel(target.dc, 10, 10), RGB(255, 255, 255));
    EXPECT_EQ(DrawFilmstripFrames(target.dc, media, block, {0, 0, 200, 40}, nullptr, nullptr, 40, 0, 1, 800), 0);
    EXPECT_EQ(GetPixel(target.dc, 10, 10), RGB(0x80, 0x40, 20));  // frame 20, blue 20
}

TEST_F(Filmstrips, KeyPressStopsTheStrip) {
    worker_test::PatternReader* reader = nullptr;
    ProjektInfo* media = Video("keys", 64, 36, &reader);
    ASSERT_NE(media, nullptr);
    SetThreading(kThreadingUse);  // thumbnails read at once, and painting looks at the queue
    MemoryDC target(600, 40);
    const FilmstripBlock block{0, 0, 600, 40, 0, 10000, 0};
    ASSERT_TRUE(PostThreadMessage(plat::ui::CurrentThreadId(), WM_KEYDOWN, 'A', 0));
    EXPECT_EQ(DrawFilmstripFrames(target.dc, media, block, {0, 0, 600, 40}, nullptr, nullptr, 40, 0, 0),
              kFilmstripInterrupted);
    EXPECT_NE(GetPixel(target.dc, 5, 5), RGB(255, 255, 255));  // the first thumbnail was painted
    EXPECT_EQ(GetPixel(target.dc, 100, 5), RGB(255, 255, 255));  // the rest waits for the next pass
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));  // the key is left for the view
    EXPECT_EQ(msg.message, WM_KEYDOWN);

    // Without a user action the strip is painted whole; a timer message on the way is handled.
    EXPECT_FALSE(CheckDrawInterrupt(1));
    EXPECT_EQ(DrawFilmstripFrames(target.dc, media, block, {0, 0, 600, 40}, nullptr, nullptr, 40, 0, 0),
              kFilmstripDone);
    EXPECT_NE(GetPixel(target.dc, 100, 5), RGB(255, 255, 255));
    SetThreading(kThreadingDefaultFlags);
}

TEST_F(Filmstrips, ArrivedPicturesMarkTheirObjects) {
    worker_test::PatternReader* reader = nullptr;
    ProjektInfo* media = Video("marks", 64, 36, &reader);
    ASSERT_NE(media, nullptr);
    IFilmstripRedrawServices& redraw = ObjectFilmstripRedraw();
    EXPECT_EQ(redraw.RedrawObjectsOfReader(nullptr, nullptr, 0), E_POINTER);
    EXPECT_EQ(redraw.RedrawObjectsOfReader(nullptr, reader, 0), E_INVALIDARG);
    // No reader, or no stream information: nothing to draw.
    MemoryDC target(100, 40);
    EXPECT_EQ(DrawFilmstripFrames(target.dc, nullptr, {}, {0, 0, 100, 40}, nullptr, nullptr, 40, 0, 1), 0);
    reader->noInfo = true;
    EXPECT_EQ(DrawFilmstripFrames(target.dc, media, {}, {0, 0, 100, 40}, nullptr, nullptr, 40, 0, 1), 0);
    EXPECT_EQ(reader->reads.load(), 0);
}

TEST_F(Filmstrips, ArrivedThumbnailsRedrawTheObjectsShowingThem) {
    worker_test::PatternReader* reader = nullptr;
    ProjektInfo* media = Video("shown", 64, 36, &reader);
    ASSERT_NE(media, nullptr);
    media->pi_Periods = 44100;
    ProjektParams p = VirtualParams("Movie");
    ProjektInfo* movie = CreateProjekt(&p, 0);
    ASSERT_NE(movie, nullptr);
    SampleInfo* track = GetTrack(movie, 0);
    ASSERT_NE(track, nullptr);
    // The first object shows media 0..2 s, the second 5..7 s.
    PlayListEntry* first = projekt_test::PlaceObject(media, track, 0, 2 * 44100, 0);
    PlayListEntry* second = projekt_test::PlaceObject(media, track, 3 * 44100, 2 * 44100, 5 * 44100);
    first->ple_Flags &= ~PLE_NEEDS_REDRAW;
    second->ple_Flags &= ~PLE_NEEDS_REDRAW;
    SetFilmstripRedrawServices(&ObjectFilmstripRedraw());

    MemoryDC target(600, 40);
    EXPECT_EQ(DrawFilmstripFrames(target.dc, media, {0, 0, 600, 40, 0, 2000, 0}, {0, 0, 600, 40}, first, movie, 40,
                                  0, 1),
              kFilmstripDone);
    EXPECT_TRUE(PumpUntil([&] { return (first->ple_Flags & PLE_NEEDS_REDRAW) != 0; }));
    EXPECT_EQ(second->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    SetFilmstripRedrawServices(nullptr);
}

}  // namespace object_filmstrips_test
