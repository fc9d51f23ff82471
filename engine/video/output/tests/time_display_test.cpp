// The time code burnt into preview frames, checked pixel by pixel against the
// glyphs: the box, the blend in the font colour, the three places, the
// characters without a glyph of their own, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/video/output/time_display.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/frames/video_frame_format.h"
#include "model/arrangement/project_info.h"
#include "model/records/program_settings.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/media_subtypes.h"

namespace time_display_test {

// 61.5 s at 48 kHz and 25 frames a second, in the project's time code format.
constexpr int32_t kPosition = 48000 * 61 + 24000;
const std::string kText = "00:01:01:12";

uint8_t* PixelOf(IQZVideoFrame* frame, int32_t x, int32_t y) {
    const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    const int64_t row = h->biHeight > 0 ? h->biHeight - 1 - y : y;
    return frame->GetBits() + row * DibRowBytes(h->biWidth, h->biBitCount) + x * (h->biBitCount / 8);
}

class TimeDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        pool_ = GetDefaultVideoAllocator();
        ProgramSettingsAccess s;
        saved_ = *s;
        project_.pi_Periods = 48000;
        project_.pi_FrameRate = 25.0;
        project_.pi_TimeDisplayFormat = 3;  // time code
    }
    void TearDown() override {
        VideoTimeDisplay().ReleaseGlyphs();
        {
            ProgramSettingsAccess s;
            s->TimeWindowFlags = saved_.TimeWindowFlags;
            s->TimeWindowFont = saved_.TimeWindowFont;
            s->TimeWindowBack = saved_.TimeWindowBack;
        }
        if (frame_ != nullptr) frame_->Release();
        pool_->Release();
    }
    static void Settings(int32_t flags, int32_t font, int32_t back) {
        ProgramSettingsAccess s;
        s->TimeWindowFlags = flags;
        s->TimeWindowFont = font;
        s->TimeWindowBack = back;
    }
    // A frame of one grey level.
    IQZVideoFrame* Grey(int32_t width, int32_t height, uint8_t level) {
        if (frame_ != nullptr) frame_->Release();
        VideoFrameFormat format{};
        format.Set(MEDIASUBTYPE_RGB24, width, height, -1.0);
        frame_ = nullptr;
        EXPECT_EQ(pool_->AllocateFrame(&frame_, &format, 0, __FILE__, __LINE__), S_OK);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) std::memset(PixelOf(frame_, x, y), level, 3);
        return frame_;
    }
    HRESULT Draw(IQZVideoFrame* frame) {
        return VideoTimeDisplay().Draw(frame->GetBitmapInfoHeader(), frame->GetBits(), pool_, &project_, kPosition);
    }
    // Every pixel of the frame: outside the text's box the grey level; inside
    // it `expect`(coverage, channel) of the glyph under it.
    template <class Expect>
    void CheckFrame(IQZVideoFrame* frame, int32_t boxTop, uint8_t grey, Expect expect) {
        const CVideoTimeDisplay& d = VideoTimeDisplay();
        int32_t size[2] = {0, 0};
        frame->GetDimensions(size);
        const int32_t w = d.GetTextWidth(kText), h = d.GetGlyphHeight();
        const int32_t left = (size[0] - w) / 2;
        const int32_t glyphWidth = w / static_cast<int32_t>(kText.size());
        int wrong = 0;
        for (int32_t y = 0; y < size[1]; ++y)
            for (int32_t x = 0; x < size[0]; ++x) {
                const uint8_t* p = PixelOf(frame, x, y);
                const bool inBox = x >= left && x < left + w && y >= boxTop && y < boxTop + h;
                for (int c = 0; c < 3; ++c) {
                    int want = grey;
                    if (inBox) {
                        IQZVideoFrame* glyph = d.Glyph(CVideoTimeDisplay::GlyphIndex(kText[(x - left) / glyphWidth]));
                        want = expect(PixelOf(glyph, (x - left) % glyphWidth, y - boxTop)[0], c);
                    }
                    if (p[c] != want && ++wrong < 5) ADD_FAILURE() << x << "," << y << " channel " << c;
                }
            }
        EXPECT_EQ(wrong, 0);
    }

    IQZVideoAllocator* pool_ = nullptr;
    IQZVideoFrame* frame_ = nullptr;
    ProgramSettings saved_{};
    ProjektInfo project_{};
};

TEST_F(TimeDisplay, TheCodeIsBlendedOverItsBoxAtTheBottom) {
    Settings(1, 0xFFFFFF, 0x000000);  // white on a black box
    IQZVideoFrame* frame = Grey(320, 240, 100);
    ASSERT_EQ(Draw(frame), S_OK);
    const CVideoTimeDisplay& d = VideoTimeDisplay();
    ASSERT_GT(d.GetGlyphHeight(), 0);
    // Over black, white at coverage c is c itself.
    CheckFrame(frame, 240 - d.GetGlyphHeight(), 100, [](int coverage, int) { return coverage; });
}

TEST_F(TimeDisplay, WithoutBoxTheFontColourIsBlendedAtTheChosenPlace) {
    const int red[3] = {0, 0, 255};
    for (int32_t flags : {2 | 1, 2 | 4 | 1, 2 | 8 | 1}) {
        SCOPED_TRACE(flags);
        Settings(flags, 0x0000FF, 0x00FF00);
        IQZVideoFrame* frame = Grey(240, 180, 100);
        ASSERT_EQ(Draw(frame), S_OK);
        const int32_t h = VideoTimeDisplay().GetGlyphHeight();
        const int32_t top = (flags & 4) != 0 ? 0 : (flags & 8) != 0 ? 90 - (h >> 1) : 180 - h;
        CheckFrame(frame, top, 100, [&](int coverage, int c) {
            return 100 + static_cast<int>(std::lround(coverage / 255.0 * (red[c] - 100)));
        });
    }
}

TEST_F(TimeDisplay, GlyphsFollowTheFrameSizeAndStandForOtherCharacters) {
    Settings(1, 0xFFFFFF, 0);
    ASSERT_EQ(Draw(Grey(640, 480, 0)), S_OK);
    CVideoTimeDisplay& d = VideoTimeDisplay();
    const int32_t large = d.GetGlyphHeight();
    // Eleven glyphs of one size, cropped below the font's cell, each with
    // its own ink (an eight has more than a one, a one more than the colon).
    const BitmapInfoHeader* first = d.Glyph(0)->GetBitmapInfoHeader();
    int64_t ink[CVideoTimeDisplay::kGlyphCount] = {};
    for (int i = 0; i < CVideoTimeDisplay::kGlyphCount; ++i) {
        const BitmapInfoHeader* g = d.Glyph(i)->GetBitmapInfoHeader();
        ASSERT_EQ(g->biWidth, first->biWidth);
        ASSERT_EQ(g->biHeight, first->biHeight);
        for (int32_t y = 0; y < std::abs(g->biHeight); ++y)
            for (int32_t x = 0; x < g->biWidth; ++x) ink[i] += PixelOf(d.Glyph(i), x, y)[0];
    }
    EXPECT_GT(ink[8], ink[1]);
    EXPECT_GT(ink[1], ink[10]);
    EXPECT_GT(ink[10], 0);
    EXPECT_LT(large, static_cast<int32_t>(480 * 0.3));
    EXPECT_GT(large, static_cast<int32_t>(480 * 0.1));
    // A smaller preview gets smaller glyphs and still shows the code.
    ASSERT_EQ(Draw(Grey(200, 150, 0)), S_OK);
    EXPECT_LT(d.GetGlyphHeight(), large);
    EXPECT_EQ(d.GetTextWidth(kText), 11 * d.Glyph(0)->GetBitmapInfoHeader()->biWidth);
    const std::pair<char, int> glyphs[] = {{'0', 0}, {'7', 7}, {'9', 9}, {':', 10}, {'.', 10}, {'-', 10}, {' ', 10}};
    for (const auto& [c, index] : glyphs) EXPECT_EQ(CVideoTimeDisplay::GlyphIndex(c), index) << c;
}

TEST_F(TimeDisplay, RefusalsLeaveTheFrameAlone) {
    Settings(0, 0xFFFFFF, 0);
    IQZVideoFrame* frame = Grey(64, 48, 100);
    EXPECT_EQ(Draw(frame), 1);  // off
    CheckFrame(frame, -1000, 100, [](int, int) { return 100; });
    Settings(1, 0xFFFFFF, 0);
    EXPECT_EQ(VideoTimeDisplay().Draw(frame->GetBitmapInfoHeader(), frame->GetBits(), pool_, nullptr, 0),
              E_INVALIDARG);
    EXPECT_EQ(VideoTimeDisplay().Draw(nullptr, frame->GetBits(), pool_, &project_, 0), E_INVALIDARG);
    IQZVideoFrame* held = frame;
    held->AddRef();
    EXPECT_EQ(DrawTime(&held, pool_, nullptr, 0), E_FAIL);
    held->Release();
    // Digits drawn for a tall narrow frame do not fit its width.
    IQZVideoFrame* narrow = Grey(4, 200, 100);
    EXPECT_EQ(Draw(narrow), E_FAIL);
    CheckFrame(narrow, -1000, 100, [](int, int) { return 100; });
    // No pool, no glyphs.
    VideoTimeDisplay().ReleaseGlyphs();
    frame = Grey(64, 48, 100);
    EXPECT_EQ(VideoTimeDisplay().Draw(frame->GetBitmapInfoHeader(), frame->GetBits(), nullptr, &project_, 0), E_FAIL);
}

}  // namespace time_display_test
