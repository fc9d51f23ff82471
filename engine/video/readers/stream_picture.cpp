/*
 * Builds a black 24-bit bitmap in one byte vector, header first, and later copies decoded frames
 * into it. The copy reads the size back from that header, so a picture must come from
 * MakeStreamPicture before frames are stored in it.
 */
#include "engine/video/readers/stream_picture.h"

#include <algorithm>
#include <cstring>

#include "model/thumbnails/thumbnails_dib.h"
#include "platform/media/video_decoder.h"

std::vector<uint8_t> MakeStreamPicture(int32_t width, int32_t height) {
    const int64_t imageBytes = DibRowBytes(width, 24) * height;
    std::vector<uint8_t> picture(sizeof(BitmapInfoHeader) + static_cast<size_t>(imageBytes), 0);
    *reinterpret_cast<BitmapInfoHeader*>(picture.data()) = BitmapInfoHeader{
        sizeof(BitmapInfoHeader), width, height, 1, 24, kBiRgb, static_cast<uint32_t>(imageBytes), 0, 0, 0, 0};
    return picture;
}

void StoreFrameInStreamPicture(const plat::media::VideoFrame& frame, std::vector<uint8_t>& picture) {
    if (picture.size() < sizeof(BitmapInfoHeader)) return;
    const auto* header = reinterpret_cast<const BitmapInfoHeader*>(picture.data());
    const int32_t width = header->biWidth, height = header->biHeight;
    const int64_t rowBytes = DibRowBytes(width, 24);
    uint8_t* pixels = picture.data() + sizeof(BitmapInfoHeader);
    // A frame smaller than the picture leaves the rest of it as it was.
    const int w = std::min(width, frame.Width());
    const int h = std::min(height, frame.Height());
    for (int y = 0; y < h; ++y) {
        const uint8_t* from = frame.Plane(0) + static_cast<ptrdiff_t>(y) * frame.Stride(0);
        // A positive biHeight means the bottom row is stored first: with a height of 24, frame row
        // 0 lands in stored row 23.
        uint8_t* to = pixels + (height - 1 - y) * rowBytes;
        // Four bytes a pixel, the fourth overwritten by the next pixel; the
        // last pixel of the row in three, so no byte lands past it.
        int x = 0;
        for (; x + 1 < w; ++x) std::memcpy(to + 3 * x, from + 4 * x, 4);
        if (x < w) std::memcpy(to + 3 * x, from + 4 * x, 3);
    }
}
