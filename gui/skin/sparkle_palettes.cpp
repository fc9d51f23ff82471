/*
 * Computes three small glow pictures pixel by pixel and saves them as JPEG files in the "Palette"
 * folder. WriteSparklePalettes draws, encodes and writes one number at a time and stops at the
 * first failure, leaving the earlier files.
 */
#include "gui/skin/sparkle_palettes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/image/jpeg.h"

namespace vidcraft::skin {

namespace {

struct Glow {
    int size;
    double red, green, blue;  // the colour at the middle, 0..1
};
constexpr Glow kGlows[3] = {{12, 1.0, 0.95, 0.8}, {16, 0.6, 0.8, 1.0}, {10, 1.0, 0.8, 0.3}};

}  // namespace

image::Picture DrawSparklePalette(int number) {
    // Numbers outside 1..3 take the nearest glow: 0 gives the first, 7 the third.
    const Glow& glow = kGlows[std::clamp(number, 1, 3) - 1];
    image::Picture picture;
    picture.width = picture.height = glow.size;
    picture.layout = image::Layout::Bgr24;
    // Rows are padded to a multiple of 4 bytes: 10 pixels need 30 and get 32.
    picture.stride = static_cast<size_t>((glow.size * 3 + 3) & ~3);
    picture.pixels.assign(picture.stride * static_cast<size_t>(glow.size), 0);
    // For an even size the middle lies between pixels, 5.5 for 12, so the outer pixels fall at
    // exactly -1 and 1.
    const double middle = (glow.size - 1) / 2.0;
    for (int y = 0; y < glow.size; ++y) {
        uint8_t* row = picture.Row(y);
        for (int x = 0; x < glow.size; ++x) {
            // Bright in the middle, falling to black at the edge, with a faint cross.
            const double dx = (x - middle) / middle, dy = (y - middle) / middle;
            const double d = std::sqrt(dx * dx + dy * dy);
            // The cross shows only where the smaller offset is below 0.25. In the corners d
            // exceeds 1 and turns this term negative or zero.
            const double cross = std::max(0.0, 1.0 - 4.0 * std::min(std::fabs(dx), std::fabs(dy))) * (1.0 - d);
            // The clamp is needed at both ends: the four middle pixels of the 12-pixel glow reach
            // about 0.76 + 0.28 = 1.04.
            const double v = std::clamp(std::max(0.0, 1.0 - d) * std::max(0.0, 1.0 - d) + 0.5 * cross, 0.0, 1.0);
            row[x * 3 + 0] = static_cast<uint8_t>(std::lround(255 * v * glow.blue));
            row[x * 3 + 1] = static_cast<uint8_t>(std::lround(255 * v * glow.green));
            row[x * 3 + 2] = static_cast<uint8_t>(std::lround(255 * v * glow.red));
        }
    }
    return picture;
}

bool WriteSparklePalettes(const std::string& folder, std::string* error) {
    const std::filesystem::path palette = std::filesystem::path(folder) / "Palette";
    std::error_code ec;
    std::filesystem::create_directories(palette, ec);
    for (int number = 1; number <= 3; ++number) {
        std::vector<uint8_t> bytes;
        image::JpegSaveOptions options;
        options.quality = 95;
        // Without chroma subsampling, each pixel of these tiny pictures keeps its own colour.
        options.sampling = image::ChromaSampling::S444;
        const std::filesystem::path path = palette / ("blend" + std::to_string(number) + ".jpg");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (image::EncodeJpeg(DrawSparklePalette(number), options, bytes) != image::Status::Ok || !out ||
            !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
            if (error != nullptr) *error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace vidcraft::skin
