// Drawing image-list pictures: 1,000 masked 16 x 16 pictures drawn
// transparent into a 32-bit surface, against 1,000 AlphaBlend calls that
// draw the same pictures, premultiplied with alpha 0 where the mask is set,
// from a memory context. Both sides write the same pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

// Lays the 1,000 draws out in 40 columns and 25 rows of 16 pixels, which fills the 640 x 400
// target exactly, so no draw covers another within an iteration: draw 999 lands at 624, 384.
// StripPixels gives both benchmarks one pattern in two encodings, a magenta key for the image list
// and alpha for AlphaBlend. Setup and clean-up stay outside the timed loops.
constexpr int kSide = 16;
constexpr int kPictures = 8;
constexpr int kDraws = 1000;

// A picture strip: colours, magenta key pixels on the diagonals.
std::vector<uint32_t> StripPixels(bool premultiplied) {
    std::vector<uint32_t> px(static_cast<size_t>(kSide * kPictures * kSide));
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide * kPictures; ++x) {
            const bool key = x % kSide == y || x % kSide + y == kSide - 1;
            // The sum adds at most 127 * 3 + 15 * 5 = 456, which can carry into green but not into
            // red. Red stays 0x20, so no coloured pixel can match the magenta key.
            const uint32_t colour = 0x203040u + static_cast<uint32_t>(x * 3 + y * 5);
            px[static_cast<size_t>(y * kSide * kPictures + x)] =
                premultiplied ? (key ? 0u : 0xFF000000u | colour) : (key ? 0xFF00FFu : colour);
        }
    }
    return px;
}

// The members are initialised in declaration order, and each needs the ones before it. The
// destructor puts the old bitmap back first, because a bitmap should not be deleted while a
// context has it selected.
struct Target {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 640, 400);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ~Target() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void BM_ImageListDrawTransparent(benchmark::State& state) {
    HIMAGELIST list = ImageList_Create(kSide, kSide, ILC_COLOR32 | ILC_MASK, kPictures, 1);
    const std::vector<uint32_t> px = StripPixels(false);
    HBITMAP strip = CreateBitmap(kSide * kPictures, kSide, 1, 32, px.data());
    // The strip is 128 pixels wide and is cut into 128 / 16 = 8 pictures. Magenta has equal red
    // and blue, so it reads the same in the pixel's and in RGB's byte order.
    ImageList_AddMasked(list, strip, RGB(255, 0, 255));
    DeleteObject(strip);
    Target target;
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i)
            ImageList_Draw(list, i % kPictures, target.dc, (i % 40) * kSide, (i / 40) * kSide, ILD_TRANSPARENT);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    ImageList_Destroy(list);
}
BENCHMARK(BM_ImageListDrawTransparent);

void BM_AlphaBlendSamePictures(benchmark::State& state) {
    const std::vector<uint32_t> px = StripPixels(true);
    HDC source = CreateCompatibleDC(nullptr);
    HBITMAP strip = CreateBitmap(kSide * kPictures, kSide, 1, 32, px.data());
    HGDIOBJ old = SelectObject(source, strip);
    Target target;
    // The constant alpha of 255 leaves the choice to each pixel: alpha 0 keeps the target, alpha
    // 255 replaces it.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i)
            AlphaBlend(target.dc, (i % 40) * kSide, (i / 40) * kSide, kSide, kSide, source, (i % kPictures) * kSide, 0,
                       kSide, kSide, blend);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    SelectObject(source, old);
    DeleteObject(strip);
    DeleteDC(source);
}
BENCHMARK(BM_AlphaBlendSamePictures);

}  // namespace
