// The GUI library's bitmap object over a file: the input loaded as a BMP,
// a JPEG and a PNG (by extension, as skins are), then converted, copied,
// scaled in nine parts and drawn.

#include <cstring>

#include "engine/video/bitmaps/qz_dib.h"
#include "fuzz/fuzz_target.h"
#include "platform/image/png.h"

namespace fuzz_skin_bitmap {

namespace {

// Draws the picture in each way the class offers here onto a 24 x 24 memory surface, then scales
// and converts it. Conversions run on a copy, so the caller's picture keeps its depth.
void Exercise(CQZ_DIB& image) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP surface = CreateCompatibleBitmap(screen, 24, 24);
    HGDIOBJ previous = SelectObject(memory, surface);
    CDC dc;
    dc.AttachTemporary(memory);
    image.Draw(&dc, 0, 0);
    image.DrawDirect(&dc, 0, 0);
    // This key colour has equal red and blue bytes, so it reads the same in RGB and BGR order.
    image.DrawTransparentPixels(&dc, 0, 0, 0, 0, -1, -1, 0xFF00FF);
    image.DrawColorKeyed(&dc, 0, 0, 0xFF00FF, 20, false);
    image.DrawKeyedAlpha(memory, 0, 0, 0xFF00FF, 128);
    image.DrawDesaturated(&dc, 0, 0, 2);
    // The height is taken without its sign. The region is the top left corner of at most 8 x 8
    // pixels: a 3 x 5 picture gives all of itself, and a 1 x 1 one gives a region narrower than
    // its borders.
    const RECT region{0, 0, std::min(image.GetWidth(), 8), std::min(std::abs(image.GetHeight()), 8)};
    const RECT borders{2, 2, 2, 2};
    CQZ_DIB nine;
    nine.CopyFromScaled(image, &region, &borders, 20, 12, 2 | 4, nullptr, 1);
    nine.Draw(&dc, 0, 0);
    CQZ_DIB copy(image);
    copy.ConvertBitCount(24);
    // Starts from the 24-bit result of the line before, not from the original depth.
    copy.ConvertBitCount(8);
    // dc only borrows the memory context, so it lets go before that context is deleted.
    dc.AttachTemporary(nullptr);
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(surface);
    ReleaseDC(nullptr, screen);
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    for (const char* name : {"skin.bmp", "skin.jpg", "skin.png"}) {
        const std::string path = fuzz::WriteTempFile(name, data, size);
        CQZ_DIB image;
        // Most inputs fit at most one of the three formats; a failed load just moves on to the
        // next name.
        if (image.LoadFile(path)) Exercise(image);
    }
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    for (int bits : {1, 4, 8, 24, 32}) {
        CQZ_DIB image;
        if (!image.CreateFromParams(5, 3, bits, 0)) continue;
        // Fills all three rows by stride, so the padding at each row's end gets a pattern too.
        for (int64_t i = 0; i < image.GetStride() * 3; ++i) image.GetBits()[i] = static_cast<uint8_t>(i * 37);
        const std::string path = fuzz::TempFolder() + "/seed.bmp";
        // Every depth writes to the same path, so the bytes are read back before the next one
        // replaces them.
        if (image.WriteBMP(path)) seeds.push_back(fuzz::ReadWholeFile(path));
        if (bits == 24 && image.WriteJPG(fuzz::TempFolder() + "/seed.jpg", 0.8f))
            seeds.push_back(fuzz::ReadWholeFile(fuzz::TempFolder() + "/seed.jpg"));
    }
    vidcraft::image::Picture picture;
    vidcraft::image::AllocatePicture(picture, 3, 2, vidcraft::image::Layout::Bgra32, vidcraft::image::kDefaultMaxPixels);
    for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<uint8_t>(i * 29);
    std::vector<uint8_t> png;
    if (vidcraft::image::EncodePng(picture, png) == vidcraft::image::Status::Ok)
        seeds.emplace_back(png.begin(), png.end());
    return seeds;
}

}  // namespace fuzz_skin_bitmap

VIDCRAFT_FUZZ_TARGET(skin_bitmap)
