/*
 * Checks image lists by comparing drawn pixels with values computed independently in the test. The
 * fixture cuts a generated strip into two 16 x 16 pictures, with magenta as the see-through key,
 * and its tests draw them in different styles, in part, clipped, after removal and as an icon. The
 * expected colour of a pixel comes from the same function that painted the strip, so an offset or
 * a wrong picture shows at once. The remaining tests build small lists of their own for mask
 * bitmaps, alpha and refused arguments. A list is changed by its background colour and by
 * removals, so the fixture makes a new one for each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/surface.h"

using plat::gdi::testing::Surface;

namespace {

constexpr uint32_t kMagenta = 0xFF00FF;  // pixel value of the key colour RGB(255, 0, 255)
constexpr uint32_t kGrey = 0x808080;
// StripPixel multiplies coordinates by 16, so a side above 16 would overflow a colour channel into
// its neighbour.
constexpr int kSide = 16;

// Picture n of the strip: a colour per pixel, magenta on the diagonals.
uint32_t StripPixel(int n, int x, int y) {
    if (x == y || x + y == kSide - 1) return kMagenta;
    // Red tells the column, green the row and blue the picture: (3, 1) is 0x301040 in picture 0
    // and 0x3010C0 in picture 1. Blue is only 0x40 or 0xC0, so no ordinary pixel can equal the
    // magenta key or the grey screen. Every non-zero n gives the same picture.
    return static_cast<uint32_t>(((x * 16) << 16) | ((y * 16) << 8) | (n ? 0xC0 : 0x40));
}

// A 32-bit bitmap holding `count` pictures side by side.
HBITMAP Strip(int count) {
    std::vector<uint32_t> px;
    // Goes row by row across all the pictures, since the bitmap stores whole rows. In column 19, x
    // / 16 = 1 picks the picture and x % 16 = 3 the column in it.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide * count; ++x) px.push_back(StripPixel(x / kSide, x % kSide, y));
    return CreateBitmap(kSide * count, kSide, 1, 32, px.data());
}

// Averages two colours channel by channel, rounding halves up: 0x40 with 0xFF gives (64 + 255 + 1)
// / 2 = 160, or 0xA0. The top byte of the result stays 0.
uint32_t Half(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu) + 1u) / 2u) << shift;
    return out;
}

// Swaps red and blue, because a COLORREF has red in its lowest byte and a pixel value has blue
// there: RGB(255, 0, 0) is 0x0000FF and becomes 0xFF0000. The swap undoes itself, so it also turns
// a pixel value into a COLORREF.
uint32_t PixelOf(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// The list starts with room for no pictures, so adding the strip also makes it grow.
struct ImageListDraw : ::testing::Test {
    HIMAGELIST list = ImageList_Create(kSide, kSide, ILC_COLOR24 | ILC_MASK, 0, 4);
    void SetUp() override {
        ASSERT_NE(list, nullptr);
        HBITMAP strip = Strip(2);
        // The result is the index of the first new picture; the strip's width of 32 gives two
        // pictures of 16. The strip can be deleted afterwards because the list keeps its own
        // pixels.
        ASSERT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
        DeleteObject(strip);
    }
    void TearDown() override { ImageList_Destroy(list); }
};

}  // namespace

TEST_F(ImageListDraw, EachDrawStyleMatchesItsGolden) {
    ASSERT_EQ(ImageList_GetImageCount(list), 2);
    int cx = 0;
    int cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, kSide);
    EXPECT_EQ(cy, kSide);
    const uint32_t green = PixelOf(RGB(0, 255, 0));
    const uint32_t highlight = PixelOf(kImageListBlendColour);
    const uint32_t red = PixelOf(RGB(255, 0, 0));
    struct Case {
        const char* name;
        UINT style;
        COLORREF listBackground;
        COLORREF foreground;  // of DrawEx; CLR_DEFAULT through plain Draw
        uint32_t keyPixel;    // what a key pixel shows (kGrey: the screen)
        uint32_t mixWith;     // 0: the picture as it is
    };
    // A blend colour affects only the opaque pixels; the key pixels show the screen, or the list's
    // background under ILD_NORMAL. As 0 in mixWith means no blending, black cannot be tested as a
    // blend colour here.
    const Case cases[] = {
        {"normal, no background", ILD_NORMAL, CLR_NONE, CLR_DEFAULT, kGrey, 0},
        {"transparent", ILD_TRANSPARENT, CLR_NONE, CLR_DEFAULT, kGrey, 0},
        {"normal on green", ILD_NORMAL, RGB(0, 255, 0), CLR_DEFAULT, green, 0},
        {"transparent ignores the background", ILD_TRANSPARENT, RGB(0, 255, 0), CLR_DEFAULT, kGrey, 0},
        {"selected", ILD_SELECTED, CLR_NONE, CLR_DEFAULT, kGrey, highlight},
        {"focus", ILD_FOCUS, CLR_NONE, CLR_DEFAULT, kGrey, highlight},
        {"selected with red", ILD_SELECTED, CLR_NONE, RGB(255, 0, 0), kGrey, red},
        {"selected, no blend colour", ILD_SELECTED, CLR_NONE, CLR_NONE, kGrey, 0},
    };
    for (const Case& c : cases) {
        for (int index = 0; index < 2; ++index) {
            SCOPED_TRACE(testing::Message() << c.name << ", picture " << index);
            // Set on every pass, because the background belongs to the list and would carry over
            // from the case before.
            ImageList_SetBkColor(list, c.listBackground);
            Surface s(kSide, kSide);
            s.Fill(kGrey);
            // Plain Draw has no colour arguments, so only the cases with an explicit foreground
            // need DrawEx.
            const BOOL drawn = c.foreground == CLR_DEFAULT
                                   ? ImageList_Draw(list, index, s.dc(), 0, 0, c.style)
                                   : ImageList_DrawEx(list, index, s.dc(), 0, 0, 0, 0, CLR_DEFAULT, c.foreground,
                                                      c.style);
            ASSERT_TRUE(drawn);
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    const uint32_t own = StripPixel(index, x, y);
                    uint32_t want = own == kMagenta ? c.keyPixel : own;
                    // For example, pixel (1, 0) of picture 0 is 0x100040; mixed with red it
                    // becomes 0x880020.
                    if (own != kMagenta && c.mixWith) want = Half(own, c.mixWith);
                    ASSERT_EQ(s.at(x, y) & 0xFFFFFFu, want) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(ImageListDraw, PartsAndOffsetsStayInsideTheirRectangle) {
    Surface s(40, 40);
    s.Fill(kGrey);
    // Draws only the top-left 6 x 3 part of the picture, covering x 30 to 35 and y 5 to 7.
    ASSERT_TRUE(ImageList_DrawEx(list, 1, s.dc(), 30, 5, 6, 3, CLR_DEFAULT, CLR_DEFAULT, ILD_TRANSPARENT));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 30 && x < 36 && y >= 5 && y < 8;
            // Magenta doubles as the marker for "outside the part", since both cases must leave
            // the grey screen.
            const uint32_t own = inside ? StripPixel(1, x - 30, y - 5) : kMagenta;
            ASSERT_EQ(s.at(x, y) & 0xFFFFFFu, own == kMagenta ? kGrey : own) << x << "," << y;
        }
    }
    // Drawn past the surface's edge: clipped, nothing outside written.
    Surface small(8, 8);
    small.Fill(kGrey);
    EXPECT_TRUE(ImageList_Draw(list, 0, small.dc(), -4, -4, ILD_NORMAL));
    EXPECT_EQ(small.at(0, 0) & 0xFFFFFFu, kGrey);  // the picture's (4, 4), a key pixel
    // Starting at -4, surface (7, 1) shows picture pixel (11, 5), which is 0xB05040 and lies on
    // neither diagonal.
    EXPECT_EQ(small.at(7, 1) & 0xFFFFFFu, StripPixel(0, 11, 5));
}

TEST_F(ImageListDraw, IndexesOutsideTheListDrawNothing) {
    Surface s(kSide, kSide);
    s.Fill(kGrey);
    // Two pictures make 0 and 1 the valid indexes; 2 is the first one past the end.
    for (int index : {-1, 2, 1000}) {
        EXPECT_FALSE(ImageList_Draw(list, index, s.dc(), 0, 0, ILD_NORMAL)) << index;
        EXPECT_EQ(ImageList_GetIcon(list, index, ILD_NORMAL), nullptr) << index;
    }
    EXPECT_FALSE(ImageList_Draw(list, 0, nullptr, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_DrawEx(list, 0, s.dc(), 0, 0, -1, 0, CLR_DEFAULT, CLR_DEFAULT, ILD_NORMAL));
    // A refused call must not have painted anything before it failed.
    for (uint32_t v : s.Pixels()) ASSERT_EQ(v & 0xFFFFFFu, kGrey);
}

TEST_F(ImageListDraw, RemovingMovesLaterPicturesDown) {
    ASSERT_TRUE(ImageList_Remove(list, 0));
    ASSERT_EQ(ImageList_GetImageCount(list), 1);
    Surface s(kSide, kSide);
    s.Fill(kGrey);
    ASSERT_TRUE(ImageList_Draw(list, 0, s.dc(), 0, 0, ILD_TRANSPARENT));
    // Index 0 now shows the blue value 0xC0 of the former picture 1. Code that holds indexes has
    // to adjust them after a removal.
    EXPECT_EQ(s.at(3, 1) & 0xFFFFFFu, StripPixel(1, 3, 1));
    EXPECT_FALSE(ImageList_Remove(list, 1));
    // Index -1 removes every picture, although the draw calls refuse it.
    ASSERT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_FALSE(ImageList_Draw(list, 0, s.dc(), 0, 0, ILD_NORMAL));
}

TEST_F(ImageListDraw, AnIconOfOnePictureDrawsLikeTheList) {
    HICON icon = ImageList_GetIcon(list, 1, ILD_NORMAL);
    ASSERT_NE(icon, nullptr);
    Surface byList(kSide, kSide);
    Surface byIcon(kSide, kSide);
    byList.Fill(kGrey);
    byIcon.Fill(kGrey);
    ASSERT_TRUE(ImageList_Draw(list, 1, byList.dc(), 0, 0, ILD_TRANSPARENT));
    ASSERT_TRUE(DrawIconEx(byIcon.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(byIcon.Pixels(), byList.Pixels());
    // The key pixels became black in the picture.
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, info.hbmColor);
    // Black is needed because the colour is XORed onto the screen where the mask is set; any other
    // value would tint the see-through pixels.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), PixelOf(StripPixel(1, 1, 0)));
    // A bitmap must leave the device context before it can be deleted, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST(ImageLists, MaskBitmapsDecideWhatShowsThrough) {
    HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR32 | ILC_MASK, 1, 1);
    ASSERT_NE(list, nullptr);
    // No value has alpha, and the list is 32-bit, yet the unmasked pixels below come out opaque: a
    // picture whose alpha is zero throughout counts as having none.
    const uint32_t colours[] = {0x112233, 0x445566, 0x778899, 0xAABBCC};
    HBITMAP image = CreateBitmap(2, 2, 1, 32, colours);
    const uint8_t maskBits[] = {0x40, 0, 0x80, 0};  // rows: .X  X.
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, maskBits);
    HBITMAP wrongMask = CreateBitmap(3, 2, 1, 1, maskBits);
    // A 3 x 2 mask does not fit the 2 x 2 image. The refusal leaves the list unchanged, so the
    // next picture still gets index 0.
    EXPECT_EQ(ImageList_Add(list, image, wrongMask), -1);
    EXPECT_EQ(ImageList_Add(list, image, mask), 0);
    // The list was created with room for one picture, so this one makes it grow.
    EXPECT_EQ(ImageList_Add(list, image, nullptr), 1);  // no mask: all opaque
    Surface s(4, 2);
    s.Fill(kGrey);
    ASSERT_TRUE(ImageList_Draw(list, 0, s.dc(), 0, 0, ILD_TRANSPARENT));
    ASSERT_TRUE(ImageList_Draw(list, 1, s.dc(), 2, 0, ILD_TRANSPARENT));
    EXPECT_EQ(s.at(0, 0) & 0xFFFFFFu, 0x112233u);
    EXPECT_EQ(s.at(1, 0) & 0xFFFFFFu, kGrey);
    EXPECT_EQ(s.at(0, 1) & 0xFFFFFFu, kGrey);
    EXPECT_EQ(s.at(1, 1) & 0xFFFFFFu, 0xAABBCCu);
    EXPECT_EQ(s.at(2, 0) & 0xFFFFFFu, 0x112233u);
    EXPECT_EQ(s.at(3, 0) & 0xFFFFFFu, 0x445566u);
    EXPECT_EQ(s.at(2, 1) & 0xFFFFFFu, 0x778899u);
    // A bitmap lower than the pictures adds nothing.
    HBITMAP low = CreateBitmap(2, 1, 1, 32, colours);
    // One row is less than the picture height of 2, so not a single whole picture fits.
    EXPECT_EQ(ImageList_Add(list, low, nullptr), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    for (HBITMAP b : {image, mask, wrongMask, low}) DeleteObject(b);
    ImageList_Destroy(list);
}

TEST(ImageLists, ThirtyTwoBitPicturesBlendTheirAlpha) {
    const uint32_t colours[] = {0xFF0000FFu, 0x80FF0000u, 0x00000000u, 0xFF00FF00u};
    HBITMAP image = CreateBitmap(2, 2, 1, 32, colours);
    // The same bitmap goes into both lists; only the list's depth decides whether its top byte
    // counts.
    for (UINT depth : {ILC_COLOR32, ILC_COLOR24}) {
        SCOPED_TRACE(depth);
        HIMAGELIST list = ImageList_Create(2, 2, depth, 1, 1);
        ASSERT_EQ(ImageList_Add(list, image, nullptr), 0);
        Surface s(2, 2);
        s.Fill(0x000000FFu);
        ASSERT_TRUE(ImageList_Draw(list, 0, s.dc(), 0, 0, ILD_NORMAL));
        if (depth == ILC_COLOR32) {
            EXPECT_EQ(s.at(0, 0) & 0xFFFFFFu, 0x0000FFu);
            // Alpha 0x80 gives red 128 and leaves 255 * (255 - 128) / 255 = 127 of the blue, hence
            // 0x80007F.
            EXPECT_EQ(s.at(1, 0) & 0xFFFFFFu, 0x80007Fu);  // half red over blue
            EXPECT_EQ(s.at(0, 1) & 0xFFFFFFu, 0x0000FFu);  // alpha 0: the screen
        } else {
            // Without a 32-bit list the alpha is no part of the colour.
            EXPECT_EQ(s.at(1, 0) & 0xFFFFFFu, 0xFF0000u);
            // Black is painted over the blue screen, since the zero alpha is ignored.
            EXPECT_EQ(s.at(0, 1) & 0xFFFFFFu, 0x000000u);
        }
        ImageList_Destroy(list);
    }
    DeleteObject(image);
}

TEST(ImageLists, BadSizesAndHandlesAreRefused) {
    struct Case {
        int cx, cy, initial, grow;
    };
    // Besides zero, negative and oversized dimensions, the last two cases ask for so many pictures
    // that the pixel total no longer fits 32 bits: 16 * 16 * 2000000000 is 512000000000.
    for (const Case& c : {Case{0, 0, 1, 1}, Case{16, 0, 1, 1}, Case{-1, 16, 1, 1}, Case{4097, 16, 1, 1},
                          Case{16, 16, -1, 1}, Case{16, 16, 1, -1}, Case{4096, 4096, 1000000, 1},
                          Case{16, 16, 2000000000, 1}}) {
        EXPECT_EQ(ImageList_Create(c.cx, c.cy, ILC_COLOR32 | ILC_MASK, c.initial, c.grow), nullptr)
            << c.cx << "x" << c.cy << " " << c.initial;
    }
    // An initial size and growth of 0 are valid, unlike the negative values above.
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 0, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(DeleteObject(list));  // no drawing object
    EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
    EXPECT_EQ(ImageList_AddMasked(nullptr, nullptr, 0), -1);
    EXPECT_TRUE(ImageList_Destroy(list));
    // After the first destroy the handle is stale: each later call has to notice that and answer
    // with a failure or 0.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    int cx = 0;
    int cy = 0;
    EXPECT_FALSE(ImageList_GetIconSize(list, &cx, &cy));
}
