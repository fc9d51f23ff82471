/*
 * Works out the measures of a packed bitmap from its header alone. Two functions also complete the
 * header: GetDibHeaderSize fills in a missing biSize and GetDibImageSize a missing biSizeImage, so
 * a call, even to GetDibBits, may write to it.
 */
#include "engine/video/frames/dib_measures.h"

#include "platform/base/wintypes.h"

int32_t GetDibWidth(const BitmapInfoHeader* header) {
    if (header == nullptr || header->biWidth < 0) return 0;
    return header->biWidth;
}

int32_t GetDibAbsHeight(const BitmapInfoHeader* header) {
    if (header == nullptr) return 0;
    return header->biHeight < 0 ? -header->biHeight : header->biHeight;
}

uint32_t GetDibHeaderSize(BitmapInfoHeader* header) {
    if (header == nullptr) return 0;
    if (header->biSize == 0) header->biSize = sizeof(BitmapInfoHeader);
    return header->biSize;
}

uint8_t* GetDibBits(BitmapInfoHeader* header) {
    if (header == nullptr) return nullptr;
    uint32_t palette = 0;
    // The order counts: bit fields give 12 bytes even when biClrUsed is set, and a given colour
    // count beats the full table. An 8-bit picture without a count has 256 * 4 = 1024 palette
    // bytes.
    if (header->biCompression == kBiBitfields)
        palette = 12;
    else if (header->biClrUsed != 0)
        palette = header->biClrUsed * 4;
    else if (header->biBitCount >= 1 && header->biBitCount <= 8)
        palette = (1u << header->biBitCount) * 4;  // a full table when the header gives no count
    return reinterpret_cast<uint8_t*>(header) + GetDibHeaderSize(header) + palette;
}

uint32_t GetDibImageSize(BitmapInfoHeader* header) {
    if (header == nullptr) return 0;
    if (header->biSizeImage != 0) return header->biSizeImage;
    static constexpr uint32_t kRawCodes[] = {
        kBiRgb, kBiBitfields, MAKEFOURCC('I', '4', '2', '0'), MAKEFOURCC('Y', '4', '1', '1'),
        MAKEFOURCC('Y', 'V', '1', '2'), MAKEFOURCC('V', '4', '2', '2'), MAKEFOURCC('Y', 'U', 'Y', '2'),
        MAKEFOURCC('R', 'G', 'B', 'A'), MAKEFOURCC('Y', 'U', 'N', 'V'), MAKEFOURCC('I', 'Y', 'U', 'V'),
        MAKEFOURCC('Y', 'U', 'Y', 'V')};
    bool raw = false;
    for (uint32_t code : kRawCodes) raw = raw || header->biCompression == code;
    if (!raw) return 0;
    const int64_t width = header->biWidth < 0 ? 0 : header->biWidth;
    // Rows round up to 4 bytes: 5 pixels of 24 bits give 151 / 8 = 18, masked to 16. The 64-bit
    // sums let the check below catch a size too big for the field; the header then stays
    // unchanged.
    const int64_t row = ((width * header->biBitCount + 31) / 8) & ~int64_t{3};
    const int64_t size = row * GetDibAbsHeight(header);
    if (size > UINT32_MAX) return 0;
    header->biSizeImage = static_cast<uint32_t>(size);
    return header->biSizeImage;
}
