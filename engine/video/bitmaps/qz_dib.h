#pragma once
// The GUI library's bitmap object: one 24-bit packed bitmap loaded from an
// image file chosen by its extension.

#include <cstdint>
#include <string>

#include "model/thumbnails/thumbnails_dib.h"

class CQZ_DIB {
public:
    CQZ_DIB() = default;
    ~CQZ_DIB();
    CQZ_DIB(const CQZ_DIB&) = delete;
    CQZ_DIB& operator=(const CQZ_DIB&) = delete;

    // ".jpg" and ".jpeg" as JPEG, ".bmp" as BMP, ".png" as PNG (any case);
    // anything else, an unreadable file or a file of another kind than its
    // extension says fails and keeps the bitmap held before.
    bool LoadFile(const std::string& path);

    // A new 24-bit bitmap of the size (black) in place of the one held; false
    // for a size the bitmap functions refuse or short memory.
    bool Create(int32_t width, int32_t height);
    // Every pixel becomes the colour (0x00BBGGRR).
    void Fill(uint32_t colour);
    // The source's rectangle scaled into this bitmap's rectangle (top-down
    // coordinates, right and bottom exclusive); false when either bitmap or
    // rectangle is not usable.
    bool StretchFrom(const CQZ_DIB& source, const DibRect& sourceRect, const DibRect& targetRect);
    const BitmapInfoHeader* Header() const { return static_cast<const BitmapInfoHeader*>(m_block); }
    const uint8_t* Pixels() const { return m_block != nullptr ? DibPixels(m_block) : nullptr; }
    int32_t Width() const { return m_block != nullptr ? Header()->biWidth : 0; }
    int32_t Height() const { return m_block != nullptr ? Header()->biHeight : 0; }

private:
    void* m_block = nullptr;
    int64_t m_size = 0;
    // The JPEG picture loaded before the current one, whose block the next
    // JPEG of the same size decodes into (a failed load leaves the current one).
    void* m_spare = nullptr;
    int64_t m_spareSize = 0;
};
