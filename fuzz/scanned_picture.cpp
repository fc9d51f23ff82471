// A picture as a scanner hands it over (a packed bitmap of any header, depth
// and compression): made 24-bit and saved as BMP or JPEG, or refused; a
// picture that was saved is always a whole 24-bit file.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/video/import/scan_pictures.h"
#include "engine/video/import/scanner.h"
#include "fuzz/fuzz_target.h"
#include "model/thumbnails/thumbnails_dib.h"

namespace fuzz_scanned_picture {

namespace {

std::string Packed(int32_t w, int32_t h, uint16_t bits, uint32_t compression) {
    const size_t row = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
    const size_t palette = bits <= 8 ? (size_t{1} << bits) * 4 : 0;
    std::string dib(40 + palette + row * static_cast<size_t>(h), '\0');
    BitmapInfoHeader hd{};
    hd.biSize = 40;
    hd.biWidth = w;
    hd.biHeight = h;
    hd.biPlanes = 1;
    hd.biBitCount = bits;
    hd.biCompression = compression;
    hd.biSizeImage = static_cast<uint32_t>(row * static_cast<size_t>(h));
    std::memcpy(dib.data(), &hd, 40);
    for (size_t i = 40; i < dib.size(); ++i) dib[i] = static_cast<char>(i * 13);
    return dib;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the format; the rest is the scanner's block.
    const ScanSaveSettings settings{fuzz::TempFolder(), "scan", (data[0] & 1) != 0 ? kScanFormatJpeg : kScanFormatBmp,
                                    false};
    std::string saved;
    const ScanStoreResult result = StoreScannedPicture(data + 1, size - 1, settings, saved);
    if (result == ScanStoreResult::kSaved) {
        if (saved.empty() || !std::filesystem::exists(saved)) std::abort();
        std::filesystem::remove(saved);
    } else if (!saved.empty()) {
        std::abort();
    }
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    return {std::string("\0", 1) + Packed(7, 5, 24, 0), std::string("\1", 1) + Packed(9, 3, 24, 0),
            std::string("\0", 1) + Packed(6, 4, 8, 0), std::string("\0", 1) + Packed(5, 5, 4, 0),
            std::string("\1", 1) + Packed(4, 4, 32, 0), std::string("\0", 1) + Packed(8, 4, 8, 1)};
}

}  // namespace fuzz_scanned_picture

VIDCRAFT_FUZZ_TARGET(scanned_picture)
