/*
 * Draws short texts into small in-memory bitmaps and counts the lit bytes, so the checks do not
 * depend on the exact shapes the font gives. TextTarget owns each bitmap for the length of a test.
 * The glyph set is shared by the whole process, so each test frees it before it ends and leaves no
 * glyphs to the next. The last test has four threads rebuild and stamp from that one set at once.
 */
#include "engine/video/bitmaps/text_bitmaps.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

// The creator writes the block's size into `size`, and the destructor hands the same number back
// to FreePackedDIB.
struct TextTarget {
    void* block;
    int64_t size = 0;
    TextTarget(int w, int h, int bits, uint32_t code) {
        block = CreatePackedDIBOfFormat(w, h, bits, code, kThumbnailMemType, &size);
    }
    ~TextTarget() { FreePackedDIB(block, size); }
    BitmapInfoHeader* Header() const { return static_cast<BitmapInfoHeader*>(block); }
    // Columns of row (memory order) holding a non-zero byte, for 24 bits.
    int LitColumns(int row) const {
        int lit = 0;
        const uint8_t* p = DibPixels(block) + row * DibRowBytes(Header()->biWidth, 24);
        for (int x = 0; x < Header()->biWidth; ++x) lit += (p[3 * x] | p[3 * x + 1] | p[3 * x + 2]) != 0;
        return lit;
    }
};

TEST(TextBitmaps, GlyphIndicesAndTheirPictures) {
    struct {
        char c;
        int index;
    } cases[] = {{' ', 0}, {'0', 1}, {'9', 10}, {':', 11}, {'.', 12}, {'-', 13}, {'A', 14}, {'Z', 39},
                 {'(', 40}, {')', 41}, {'a', 0}, {'#', 0}, {'\0', 0}};
    for (const auto& c : cases) EXPECT_EQ(TextGlyphIndex(c.c), c.index) << c.c;

    BuildTextGlyphs(16, RGB(255, 255, 255), RGB(0, 0, 0));
    for (int i = 0; i < kTextGlyphCount; ++i) {
        const BitmapInfoHeader* g = TextGlyph(i);
        ASSERT_NE(g, nullptr) << i;
        EXPECT_EQ(g->biBitCount, 24);
        EXPECT_GT(g->biWidth, 0);
    }
    // The count itself is the first index out of range.
    EXPECT_EQ(TextGlyph(kTextGlyphCount), nullptr);
    FreeTextBitmapCache();
    EXPECT_EQ(TextGlyph(1), nullptr);
}

TEST(TextBitmaps, TextIsStampedIntoRgbAndYv12Frames) {
    TextTarget wide(200, 40, 24, kBiRgb), narrow(8, 40, 24, kBiRgb);
    DrawTextToBitmap(wide.Header(), -1, 10, 16, "01:23", RGB(255, 255, 255), 0, false);
    int lit = 0;
    // Row 10 plus a height of 16 covers memory rows 10 to 25.
    for (int row = 10; row < 26; ++row) lit += wide.LitColumns(row);
    EXPECT_GT(lit, 20);
    EXPECT_EQ(wide.LitColumns(5), 0);  // above and below the text nothing changes
    EXPECT_EQ(wide.LitColumns(30), 0);
    // Too narrow for the text: "---" (also wider than 8 pixels, so cut).
    DrawTextToBitmap(narrow.Header(), 0, 0, 16, "12:34:56", RGB(255, 255, 255), 0, false);
    int narrowLit = 0;
    for (int row = 0; row < 16; ++row) narrowLit += narrow.LitColumns(row);
    EXPECT_GT(narrowLit, 0);
    EXPECT_EQ(narrow.LitColumns(30), 0);
    DrawTextToBitmap(nullptr, 0, 0, 16, "1", 0, 0, false);

    // YV12: white text on black in the last 16 rows of the luma plane.
    TextTarget yv12(64, 24, 12, kFourccYV12);
    // The set is already 16 high here, so only force makes this call rebuild it.
    DrawTextToBitmap(yv12.Header(), -1, 0, 16, "88", RGB(255, 255, 255), 0, true);
    const uint8_t* luma = DibPixels(yv12.block);
    int white = 0, other = 0;
    for (int row = 0; row < 24; ++row)
        for (int x = 0; x < 64; ++x) {
            // A width of 64 is a multiple of four, so the luma rows carry no padding. The text
            // fills rows 8 to 23, since 24 - 16 = 8.
            const uint8_t v = luma[row * 64 + x];
            if (row < 8) other += v != 0;
            else white += v == 255;
        }
    EXPECT_GT(white, 10);
    EXPECT_EQ(other, 0);
    // A frame lower than the text is cut, never written past.
    TextTarget low(64, 6, 12, kFourccYV12);
    // Only min(16, 6) = 6 rows are written.
    DrawTextToBitmap(low.Header(), -1, 0, 16, "88", RGB(255, 255, 255), 0, false);
    FreeTextBitmapCache();
}

TEST(TextBitmaps, ThreadsShareTheGlyphSet) {
    std::vector<std::thread> threads;
    std::vector<int> lit(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &lit] {
            // Each thread draws into a frame of its own; only the glyph set is shared.
            TextTarget frame(120, 30, 24, kBiRgb);
            // The heights run through 12, 13 and 14 at a different phase in each thread, so the
            // threads keep replacing the set between each other's calls.
            for (int i = 0; i < 20; ++i)
                DrawTextToBitmap(frame.Header(), -1, 2, 12 + (t + i) % 3, "12:00", RGB(255, 255, 255), 0, false);
            for (int row = 0; row < 30; ++row) lit[t] += frame.LitColumns(row);
        });
    for (auto& thread : threads) thread.join();
    FreeTextBitmapCache();
    // Every thread drew its text (races are for the sanitizers to find).
    for (int t = 0; t < 4; ++t) EXPECT_GT(lit[t], 20) << t;
}

}  // namespace
