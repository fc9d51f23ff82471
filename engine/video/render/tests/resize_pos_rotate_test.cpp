/*
 * Checks how a picture is placed into a small output frame and how a title rolls through one. The
 * placing tests fill a frame with one byte value, describe its place in a PlacingEntry and let
 * ResizePosRotate work on both: the frame pointer may then hold another frame, and the entry's
 * mode and flags may have changed. The title tests pass ScrollTitleFrame a set of bitmap pointers,
 * which afterwards lead to shared scratch memory, so the lock handed back must be held until the
 * pixels are read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/mixing/mix_modes.h"
#include "engine/video/render/resize_pos_rotate.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "platform/base/media_subtypes.h"

namespace {

constexpr int32_t kPlaceW = 32, kPlaceH = 24;

// The object points at the media member, and the trace sink writes into this fixture, so both rely
// on the fixture staying where it is.
struct PlacingFixture : ::testing::Test {
    IQZVideoAllocator* pool = GetDefaultVideoAllocator();
    SampleInfo media{};
    PlayListEntry object{};
    std::string traces;

    PlacingFixture() {
        media.si_Flags = kMaterialVideoFile;
        object.ple_SampleInfo = &media;
        SetVideoEngineTraceSink([this](const std::string& line) { traces += line; });
    }
    ~PlacingFixture() override {
        // The sink's lambda captures this fixture, so it is removed before the members it writes
        // to are destroyed.
        SetVideoEngineTraceSink(nullptr);
        pool->Release();
    }
    // The caller owns the returned frame and releases it. The fill covers the whole image size, so
    // the colour bytes are all equal and scaling cannot change them.
    IQZVideoFrame* Frame(int32_t w, int32_t h, uint8_t value, const GUID& subtype = MEDIASUBTYPE_RGB24,
                         uint32_t flags = 0) {
        VideoFrameFormat f{};
        f.Set(subtype, w, h, -1.0);
        IQZVideoFrame* frame = nullptr;
        EXPECT_EQ(S_OK, pool->AllocateFrame(&frame, &f, flags, __FILE__, __LINE__));
        std::memset(frame->GetBits(), value, frame->GetBitmapInfoHeader()->biSizeImage);
        return frame;
    }
    // The entry of a plain object placed at the rectangle (no geometry effects).
    PlacingEntry Entry(const DibRect& at, int32_t sw, int32_t sh) {
        PlacingEntry e;
        e.object = &object;
        e.output = {kPlaceW, kPlaceH};
        e.outputAspect = double(kPlaceW) / kPlaceH;
        e.pool = pool;
        e.sourceRect = {0, 0, sw, sh};
        e.destRect = at;
        e.destRectF = {double(at.left), double(at.top), double(at.right), double(at.bottom)};
        // The mix rectangle is the destination cut to the output: a left edge of -4 becomes 0 and
        // a right edge of 40 becomes 32.
        e.mixRect = {std::max(at.left, 0), std::max(at.top, 0), std::min(at.right, kPlaceW), std::min(at.bottom, kPlaceH)};
        if (at.left <= 0 && at.top <= 0 && at.right >= kPlaceW && at.bottom >= kPlaceH) e.flags |= kPlacingCoversFrame;
        return e;
    }
    static const uint8_t* Pixel(IQZVideoFrame* f, int x, int yTop) {
        const BitmapInfoHeader* h = f->GetBitmapInfoHeader();
        // Rows are stored bottom-up, so the top row is the last one in memory. For pixel (2, 2) of
        // a 32 x 24 frame the offset is 96 x 21 + 6 = 2022. The three bytes per pixel limit this
        // to 24-bit frames.
        return f->GetBits() + DibRowBytes(h->biWidth, 24) * (h->biHeight - 1 - yTop) + x * 3;
    }
};

TEST_F(PlacingFixture, NonRgbSourcePassesAndBadSourcesAreRefused) {
    IQZVideoFrame* yuy2 = Frame(16, 8, 128, MEDIASUBTYPE_YUY2);
    // A second pointer to the same frame shows whether the call swaps it; as it must not, one
    // release is enough.
    IQZVideoFrame* held = yuy2;
    PlacingEntry e = Entry({0, 0, kPlaceW, kPlaceH}, 16, 8);
    EXPECT_EQ(1, ResizePosRotate(e, &held));
    EXPECT_EQ(yuy2, held);
    yuy2->Release();
    IQZVideoFrame* none = nullptr;
    EXPECT_EQ(E_INVALIDARG, ResizePosRotate(e, &none));
    EXPECT_EQ(E_INVALIDARG, ResizePosRotate(e, nullptr));
}

// A covering object fills nothing; a blue-box object inside the frame gets
// the uncovered part of its mix rectangle in the blue its key removes, and
// its frame adds only that rectangle to the result.
TEST_F(PlacingFixture, UncoveredAreaTakesTheKeyFillColourInsideTheMixRectangleOnly) {
    {
        IQZVideoFrame* frame = Frame(16, 12, 90);
        PlacingEntry e = Entry({0, 0, kPlaceW, kPlaceH}, 16, 12);
        ASSERT_EQ(S_OK, ResizePosRotate(e, &frame));
        EXPECT_EQ(90, Pixel(frame, 0, 0)[0]);
        EXPECT_EQ(90, Pixel(frame, kPlaceW - 1, kPlaceH - 1)[2]);
        frame->Release();
    }
    VideoMixFlagWord(&object, 0) = GRAPHIC_BLUE_BOX;
    object.ple_KeyingParams[kMixBlueBoxUpper] = 60;
    IQZVideoFrame* frame = Frame(8, 8, 90);
    PlacingEntry e = Entry({4, 4, 12, 12}, 8, 8);
    e.sourceRect = {0, 0, 8, 8};
    // Pixel (2, 2) lies inside this rectangle but outside the picture, which starts at 4, so it
    // shows the fill; (5, 5) shows the picture.
    e.mixRect = {2, 2, 14, 14};  // a little wider than the picture (a moving object's span)
    ASSERT_EQ(S_OK, ResizePosRotate(e, &frame));
    DibRect valid{};
    frame->GetValidRect(&valid);
    // The inner parentheses are needed: the macro would otherwise split its argument at the commas
    // inside the braces.
    EXPECT_TRUE((valid == DibRect{2, 2, 14, 14}));
    EXPECT_EQ(90, Pixel(frame, 5, 5)[0]);
    const uint8_t* uncovered = Pixel(frame, 2, 2);
    // 60 percent of 256 is 153.6, rounded to 154; taken of 255 it would be 153.
    EXPECT_EQ(154, uncovered[0]);  // 60 % → 154 in blue only
    EXPECT_EQ(0, uncovered[1]);
    EXPECT_EQ(0, uncovered[2]);
    frame->Release();
}

TEST_F(PlacingFixture, MissingDestinationAlphaIsTracedAndTheModeDropped) {
    IQZVideoFrame* frame = Frame(8, 8, 90);
    PlacingEntry e = Entry({0, 0, 8, 8}, 8, 8);
    e.alphaMode = kAlphaModeWriteDest;
    ASSERT_EQ(S_OK, ResizePosRotate(e, &frame));
    EXPECT_NE(std::string::npos, traces.find("unable to write dest alpha channel -> expect alpha problems"));
    // The entry is also an output: the call clears the bit in it, so later steps see that no alpha
    // was written.
    EXPECT_EQ(0u, e.alphaMode & kAlphaModeWriteDest);
    frame->Release();
    // With a destination alpha the picture's rectangle becomes opaque and the rest transparent.
    IQZVideoFrame* second = Frame(8, 8, 90);
    PlacingEntry withAlpha = Entry({4, 4, 12, 12}, 8, 8);
    withAlpha.alphaMode = kAlphaModeWriteDest;
    withAlpha.allocFlags |= VA_FLAG_ALPHA;
    ASSERT_EQ(S_OK, ResizePosRotate(withAlpha, &second));
    ASSERT_NE(nullptr, second->GetAlphaBitmapInfoHeader());
    const auto alpha = [&](int x, int y) {
        // The result has the output's size, not the 8 x 8 of the source, so the 8-bit rows are 32
        // bytes long: (6, 6) is at 32 x 17 + 6 = 550.
        return second->GetAlphaBits()[DibRowBytes(kPlaceW, 8) * (kPlaceH - 1 - y) + x];
    };
    EXPECT_EQ(255, alpha(6, 6));
    EXPECT_EQ(0, alpha(1, 1));
    EXPECT_NE(0u, withAlpha.flags & kPlacingMixesThroughAlpha);
    second->Release();
}

TEST_F(PlacingFixture, RotatingSourcesOverTheLimitAreHalvedOnce) {
    struct Case {
        uint32_t flags;
        bool perspective;
        int32_t w, h, fitW, fitH;
    };
    // The limit shows in the width: 8192 still passes, 10000 is halved. 40000 ends at an eighth,
    // as 20000 and 10000 are still too wide, and 100 / 8 = 12.5 loses its fraction. Without
    // rotation, or with perspective, the size stays.
    for (const Case& c : {Case{kPlacingRotates, false, 10000, 6000, 5000, 3000},
                          Case{kPlacingRotates, false, 8192, 6000, 8192, 6000},
                          Case{kPlacingRotates, false, 40000, 100, 5000, 12},
                          Case{0, false, 10000, 6000, 10000, 6000},
                          Case{kPlacingRotates, true, 10000, 6000, 10000, 6000}}) {
        PlacingEntry e;
        e.flags = c.flags;
        e.perspective = c.perspective;
        int32_t w = c.w, h = c.h;
        FitToMaxSourceSize(e, &w, &h);
        EXPECT_EQ(c.fitW, w) << c.w;
        EXPECT_EQ(c.fitH, h) << c.w;
    }
}

// A title of 20 × 10 rolling up an output 40 high: at the start it lies
// below (y = 40), at a quarter at y = 27.5, at the end above (y = -10).
struct RollingTitle {
    SampleInfo media{};
    PlayListEntry object{};
    TitleData data{};
    std::vector<uint8_t> colour, alpha;
    BitmapInfoHeader ch{}, ah{};
    explicit RollingTitle(uint8_t value, uint32_t flags = 0x20) {
        media.si_Flags = kMaterialTitle;
        // The object refers to members of this same struct, so a copied RollingTitle would still
        // point into the one it was copied from.
        object.ple_SampleInfo = &media;
        object.ple_pTitleData = &data;
        object.ple_StartZeit = 0;
        object.ple_EndZeit = 1000;
        data.td_Flags = flags;
        for (auto* h : {&ch, &ah}) {
            h->biSize = 40;
            h->biWidth = 20;
            h->biHeight = 10;
            h->biPlanes = 1;
            h->biCompression = kBiRgb;
        }
        ch.biBitCount = 24;
        ah.biBitCount = 8;
        colour.assign(static_cast<size_t>(DibRowBytes(20, 24) * 10), value);
        // The title is opaque throughout, so an alpha of 0 after scrolling can only come from
        // outside it.
        alpha.assign(static_cast<size_t>(DibRowBytes(20, 8) * 10), 255);
    }
    // Each scroll needs a fresh set, because the call redirects these pointers from the title's
    // own buffers to the scrolled picture.
    WarpBitmaps Bitmaps() { return {&ch, colour.data(), &ah, alpha.data()}; }
};

int RollingAlphaAt(const WarpBitmaps& b, int yTop) {
    return b.alphaBits[DibRowBytes(b.alphaHeader->biWidth, 8) * (b.alphaHeader->biHeight - 1 - yTop) + 5];
}

TEST_F(PlacingFixture, TitleRollingUpMovesFromBelowToAbove) {
    RollingTitle title(200);
    // The title travels 40 + 10 = 50 rows in 1000 samples. At 250 its top is at 40 - 12.5 = 27.5,
    // so row 30 is inside and row 20 is still empty. An inside row of -1 means that no title row
    // is visible.
    for (const auto& [position, inside, outside] :
         std::vector<std::tuple<int, int, int>>{{0, -1, 39}, {250, 30, 20}, {1000, -1, 0}}) {
        WarpBitmaps b = title.Bitmaps();
        DibRect rect{};
        // Declared inside the loop so that the lock is released before the next call needs it
        // again.
        std::unique_lock<std::mutex> hold;
        ASSERT_EQ(S_OK, ScrollTitleFrame(&title.object, position, 20, 40, &b, &rect, &hold));
        EXPECT_TRUE(hold.owns_lock());
        EXPECT_TRUE((rect == DibRect{0, 0, 20, 40}));
        if (inside >= 0) {
            EXPECT_EQ(255, RollingAlphaAt(b, inside)) << position;
        }
        EXPECT_EQ(0, RollingAlphaAt(b, outside)) << position;
    }
    RollingTitle still(200, 0);
    WarpBitmaps b = still.Bitmaps();
    std::unique_lock<std::mutex> hold;
    // A title that does not roll gives 1 and takes no lock; the rectangle may be null.
    EXPECT_EQ(1, ScrollTitleFrame(&still.object, 500, 20, 40, &b, nullptr, &hold));
    EXPECT_FALSE(hold.owns_lock());
    b.alphaBits = nullptr;
    // The rolling title is used here, so the refusal comes from the absent alpha bits and not from
    // a title that stands still.
    EXPECT_EQ(E_INVALIDARG, ScrollTitleFrame(&title.object, 500, 20, 40, &b, nullptr, &hold));
}

// Two threads scrolling their own titles through the one scratch: each
// reads back its own title's colour (the scratch stays locked until read).
TEST_F(PlacingFixture, TwoThreadsScrollingTitlesConcurrency) {
    std::atomic<int> wrong{0};
    const auto run = [&](uint8_t value) {
        RollingTitle title(value);
        for (int n = 0; n < 400; ++n) {
            WarpBitmaps b = title.Bitmaps();
            std::unique_lock<std::mutex> hold;
            if (ScrollTitleFrame(&title.object, 500, 20, 40, &b, nullptr, &hold) != S_OK) {
                ++wrong;
                continue;
            }
            // Yielding between scroll and read gives the other thread its chance to overwrite the
            // scratch, which the held lock must prevent.
            std::this_thread::yield();
            // y = 40 - 0.5 × 50 = 15: rows 15..24 hold the title.
            const uint8_t* row = b.bits + DibRowBytes(20, 24) * (40 - 1 - 20);
            if (row[15] != value) ++wrong;
        }
    };
    // The two values differ, so a row from the other thread's title is counted as wrong.
    std::thread a(run, uint8_t{60}), b(run, uint8_t{180});
    a.join();
    b.join();
    EXPECT_EQ(0, wrong.load());
}

}  // namespace
