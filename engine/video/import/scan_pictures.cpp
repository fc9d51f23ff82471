/*
 * Builds file names for scanned pictures, writes a 24-bit scan as a JPEG whose sides are multiples
 * of four, and keeps the scan settings consistent while they are edited. The parts do not call
 * each other: path and crop choice reach the save as arguments, and the settings object only holds
 * values in memory.
 */
#include "engine/video/import/scan_pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/files/path_helpers.h"
#include "engine/video/bitmaps/picture_files.h"
#include "platform/fs/file_info.h"

namespace {

constexpr int32_t kLargestSide = 1 << 15;

size_t RowBytes(int32_t width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

int32_t Up4(int32_t n) { return (n + 3) & ~3; }

}  // namespace

std::string MakeScanPicturePath(const std::string& folder, const std::string& name, int format, bool autoName) {
    if (folder.empty() || name.empty()) return {};
    const char* extension = format == kScanFormatJpeg ? ".jpg" : ".bmp";
    // A plain name is returned without looking for an existing file; only the numbered names, 000
    // to 999, are checked.
    if (!autoName) return JoinPathStr(folder.c_str(), (name + extension).c_str());
    for (int n = 0; n < 1000; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", n);
        const std::string path = JoinPathStr(folder.c_str(), (name + number + extension).c_str());
        if (!plat::PathExists(path)) return path;
    }
    return {};  // every numbered name is taken: nothing is overwritten
}

bool SaveScanAsJpeg(const BitmapInfoHeader* header, const uint8_t* pixels, const std::string& path, bool crop) {
    if (header == nullptr || pixels == nullptr || header->biBitCount != 24 || header->biCompression != kBiRgb)
        return false;
    const int32_t w = header->biWidth;
    const int32_t h = header->biHeight;  // bottom-up rows
    // With sides up to 32768 the largest output is 98304 * 32768 = 3221225472 bytes, which still
    // fits the 32-bit biSizeImage.
    if (w <= 0 || h <= 0 || w > kLargestSide || h > kLargestSide) return false;
    const bool cut = crop && w > 3 && h > 3;
    // A width of 10 becomes 8 when cut and 12 when padded. If either side is 3 or less, both are
    // padded, since cutting that side would leave nothing.
    const int32_t outW = cut ? w - w % 4 : Up4(w);
    const int32_t outH = cut ? h - h % 4 : Up4(h);
    const size_t inRow = RowBytes(w);
    const size_t outRow = RowBytes(outW);
    std::vector<uint8_t> out(outRow * static_cast<size_t>(outH), 255);
    // Bottom-up: the cut keeps the bottom rows; the padding rows are the
    // new bottom ones, below the picture.
    const int32_t rows = std::min(h, outH);
    const size_t copy = static_cast<size_t>(std::min(w, outW)) * 3;
    for (int32_t y = 0; y < rows; ++y) {
        // With h = 10 padded to 12, stored rows 0 and 1 stay white and the picture starts at row
        // 2.
        const int32_t outY = cut ? y : y + (outH - h);
        std::memcpy(out.data() + static_cast<size_t>(outY) * outRow, pixels + static_cast<size_t>(y) * inRow, copy);
    }
    BitmapInfoHeader made = *header;
    made.biWidth = outW;
    made.biHeight = outH;
    made.biSizeImage = static_cast<uint32_t>(out.size());
    return vidcraft::video::SaveDIBAsJPEGFile(path, &made, out.data(), 0);
}

ScanSettingsState::ScanSettingsState(int format, bool autoName, int quality)
    : format_(format == kScanFormatJpeg ? kScanFormatJpeg : kScanFormatBmp),
      autoName_(autoName),
      quality_(quality),
      slider_(quality) {}

std::string ScanSettingsState::OnQualityEdited(const std::string& text) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    const bool number = !text.empty() && end != nullptr && *end == '\0';
    // The constructor takes the quality unclamped, so the current value is accepted here even
    // outside 10 to 100.
    if (number && n == quality_) return text;
    if (!number || n < 10 || n > 100) return std::to_string(quality_);  // restored
    quality_ = static_cast<int>(n);
    slider_ = quality_;
    return text;
}

void ScanSettingsState::OnSliderMoved(int position) {
    slider_ = position < 0 ? 0 : position > 100 ? 100 : position;
    // Maps 0..100 onto 10..100 in whole numbers: 0 gives 10, 50 gives 55, 100 gives 100.
    quality_ = slider_ * 9 / 10 + 10;
    if (format_ == kScanFormatBmp) format_ = kScanFormatJpeg;
}
