#pragma once
// Which frame of a reference decode (BGR rows, top row first, frame after
// frame, as ffmpeg's rawvideo writes them) a rendered bottom-up 24-bit picture is.

#include <cstdint>
#include <cstdlib>
#include <string>

namespace app_test {

struct FrameMatch {
    int frame = -1;                // the closest reference frame
    uint64_t difference = UINT64_MAX;  // the sum of its byte differences
};

inline FrameMatch ClosestFrame(const uint8_t* bits, const std::string& reference, int width, int height, int frames) {
    const size_t frameBytes = size_t(width) * height * 3;
    FrameMatch best;
    for (int m = 0; m < frames && (m + 1) * frameBytes <= reference.size(); ++m) {
        uint64_t sum = 0;
        for (int y = 0; y < height; ++y) {
            const uint8_t* mine = bits + size_t(height - 1 - y) * width * 3;
            const auto* theirs = reinterpret_cast<const uint8_t*>(reference.data()) + m * frameBytes + size_t(y) * width * 3;
            for (int x = 0; x < width * 3; ++x) sum += uint64_t(std::abs(int(mine[x]) - int(theirs[x])));
        }
        if (sum < best.difference) best = {m, sum};
    }
    return best;
}

}  // namespace app_test
