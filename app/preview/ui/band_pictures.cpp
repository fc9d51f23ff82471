/*
 * Computes two grey strips pixel by pixel and saves them as JPEG files. The makers fill an
 * in-memory picture and touch no disk; the writer first secures the folder, then saves the
 * pictures one after the other and stops at the first failure.
 */
#include "app/preview/ui/band_pictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/image/picture_file.h"

namespace fs = std::filesystem;
using vidcraft::image::Layout;
using vidcraft::image::Picture;

namespace {

Picture Blank(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.layout = Layout::Bgr24;
    p.stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    p.pixels.assign(p.stride * static_cast<size_t>(height), 0);
    return p;
}

// x and y must lie inside the picture, as only the grey value is clamped.
void Put(Picture& p, int x, int y, int grey) {
    uint8_t* px = p.Row(y) + static_cast<size_t>(x) * 3;
    const auto v = static_cast<uint8_t>(std::clamp(grey, 0, 255));
    px[0] = px[1] = px[2] = v;
}

}  // namespace

Picture MakeShuttleBandPicture() {
    Picture p = Blank(kBandPictureWidth, kBandPictureHeight);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // Shades from 96 in row 0 to 134 in row 23.
            int grey = 96 + (y * 40) / p.height;
            // With 24 rows the short ticks start at row 8, the long ones at row 0.
            const bool tick = x % 10 == 0 && y >= p.height / 3;
            const bool longTick = x % 50 == 0;
            if (tick || longTick) grey = 200;
            // Set last so that columns 299 to 301 win over the tick at 300.
            if (std::abs(x - p.width / 2) <= 1) grey = 250;
            Put(p, x, y, grey);
        }
    }
    return p;
}

Picture MakeJogBandPicture() {
    Picture p = Blank(kBandPictureWidth, kBandPictureHeight);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const double phase = (x % 12) / 12.0;
            // One sine wave per 12 pixels; 600 is a multiple of 12, so the strip holds 50 whole
            // ridges.
            const int ridge = static_cast<int>(60.0 * std::sin(phase * 3.14159265358979 * 2.0));
            Put(p, x, y, 120 + ridge + (y % 2) * 4);
        }
    }
    return p;
}

std::string MakeNewtrakoFolder(const std::string& dataFolder, std::string* error) {
    const fs::path folder = fs::path(dataFolder) / "Bitmaps" / "newtrako";
    std::error_code ec;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is not an error.
    fs::create_directories(folder, ec);
    if (ec) {
        if (error != nullptr) *error = "cannot make " + folder.string() + ": " + ec.message();
        return {};
    }
    return folder.string();
}

bool WriteBandPictures(const std::string& dataFolder, std::string* error) {
    const std::string made = MakeNewtrakoFolder(dataFolder, error);
    // The reason was already stored by MakeNewtrakoFolder.
    if (made.empty()) return false;
    const fs::path folder = made;
    vidcraft::image::JpegSaveOptions options;
    options.quality = 95;
    // These names must match the ends of kShuttleBandFile and kJogBandFile.
    const struct {
        const char* name;
        Picture picture;
    } files[] = {{"shuttle-band.jpg", MakeShuttleBandPicture()}, {"jog-band.jpg", MakeJogBandPicture()}};
    for (const auto& file : files) {
        const std::string path = (folder / file.name).string();
        if (vidcraft::image::SaveJpegFile(path, file.picture, options) != vidcraft::image::Status::Ok) {
            if (error != nullptr) *error = "cannot write " + path;
            // A picture saved before the failure stays on disk.
            return false;
        }
    }
    return true;
}
