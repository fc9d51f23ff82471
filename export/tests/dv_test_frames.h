#pragma once
// Frames for the DV export tests: pictures that show their number, and what
// a written file holds, read back as coded frames and as decoded numbers.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/media/coded_frames.h"
#include "platform/media/video_decoder.h"

namespace dvtest {

// Bottom-up 24-bit BGR rows of 720 pixels: n in eight bright stripes (bit i in stripe i).
inline std::vector<uint8_t> NumberedRows(int height, int n) {
    std::vector<uint8_t> px(size_t(720) * 3 * height);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < 720; ++x)
            std::memset(&px[(size_t(row) * 720 + x) * 3], (n >> (x * 8 / 720)) & 1 ? 235 : 30, 3);
    return px;
}

inline int NumberOf(const plat::media::VideoFrame& f) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int x = (2 * bit + 1) * f.Width() / 16;
        if (f.Plane(0)[size_t(f.Height() / 2) * f.Stride(0) + size_t(x) * 4 + 1] > 128) n |= 1 << bit;
    }
    return n;
}

// The number every frame of the file shows, decoded by FFmpeg.
inline std::vector<int> DecodedNumbers(const std::string& path) {
    plat::media::VideoDecoder d;
    std::vector<int> numbers;
    if (d.Open(path)) return numbers;
    plat::media::VideoFrame f;
    while (!d.NextFrame(f)) numbers.push_back(NumberOf(f));
    return numbers;
}

// The coded frames of the file's video stream, as they lie in it.
inline std::vector<std::vector<uint8_t>> CodedFramesOf(const std::string& path) {
    plat::media::CodedFrameReader r;
    std::vector<std::vector<uint8_t>> frames;
    if (r.Open(path)) return frames;
    const uint8_t* data = nullptr;
    size_t size = 0;
    for (int64_t n = 0; !r.ReadFrame(n, &data, &size); ++n) frames.emplace_back(data, data + size);
    return frames;
}

}  // namespace dvtest
