#pragma once
// A screenshot of the program (0x00RRGGBB, row by row) against a golden
// picture beside the tests: a pixel counts as wrong when a channel is off by
// more than 48 (glyph edges move between FreeType versions, the processor
// load shown changes), and at most 2 % may be. VIDCRAFT_UPDATE_GOLDEN=1 or a
// missing file writes the golden picture instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/image/picture_file.h"

// The folder of the golden pictures beside these tests (a generated source).
extern const char kAppTestGoldenFolder[];

namespace app_test {

// A part of the picture: left, top, right, bottom (right and bottom outside).
struct PictureArea {
    int left = 0, top = 0, right = 1 << 30, bottom = 1 << 30;
};

// The whole picture, or only `area` of it (2 % of the area may differ there).
inline ::testing::AssertionResult MatchesGolden(const std::vector<uint32_t>& shot, int width, int height,
                                                const std::string& name, PictureArea area = {}) {
    const std::string golden = std::string(kAppTestGoldenFolder) + name;
    const char* update = std::getenv("VIDCRAFT_UPDATE_GOLDEN");
    if ((update != nullptr && *update == '1') || !std::filesystem::exists(golden)) {
        vidcraft::image::Picture picture;
        picture.width = width, picture.height = height;
        picture.layout = vidcraft::image::Layout::Bgra32;
        picture.stride = static_cast<size_t>(width) * 4;
        picture.pixels.resize(picture.stride * height);
        for (int i = 0; i < width * height; ++i) {
            const uint32_t p = shot[static_cast<size_t>(i)];
            uint8_t* out = &picture.pixels[static_cast<size_t>(i) * 4];
            out[0] = p & 0xFF, out[1] = (p >> 8) & 0xFF, out[2] = (p >> 16) & 0xFF, out[3] = 0xFF;
        }
        if (vidcraft::image::SavePngFile(golden, picture) != vidcraft::image::Status::Ok)
            return ::testing::AssertionFailure() << "could not write " << golden;
        std::cout << "wrote " << golden << "\n";
        return ::testing::AssertionSuccess();
    }
    vidcraft::image::Picture expected;
    if (vidcraft::image::LoadPictureFile(golden, {}, expected) != vidcraft::image::Status::Ok)
        return ::testing::AssertionFailure() << "cannot read " << golden;
    if (expected.width != width || expected.height != height)
        return ::testing::AssertionFailure() << golden << " is " << expected.width << " x " << expected.height;
    const int bpp = expected.BytesPerPixel();
    area.right = std::min(area.right, width), area.bottom = std::min(area.bottom, height);
    int wrong = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t p = shot[static_cast<size_t>(y) * width + x];
            const uint8_t* e = expected.Row(y) + x * bpp;
            const int seen[3] = {int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)};
            int off = 0;
            for (int c = 0; c < 3; ++c) off = std::max(off, std::abs(seen[c] - int(e[c])));
            if (off > 48) ++wrong;
        }
    if (wrong > (area.right - area.left) * (area.bottom - area.top) / 50) return ::testing::AssertionFailure() << wrong << " pixels differ from " << golden;
    return ::testing::AssertionSuccess();
}

}  // namespace app_test
