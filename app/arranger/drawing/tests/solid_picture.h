#pragma once
// A 24-bit picture of one colour, so that every pixel a drawing leaves tells
// which picture drew it.

#include <cstdint>
#include <memory>

#include "engine/video/bitmaps/cdib.h"
#include "platform/gdi/gdi.h"

namespace drawing_test {

inline std::unique_ptr<CDIB> SolidPicture(int width, int height, COLORREF colour) {
    auto picture = std::make_unique<CDIB>();
    if (!picture->Create(width, height, 24, 0)) return nullptr;
    for (int y = 0; y < height; ++y) {
        uint8_t* p = picture->Pixels() + static_cast<size_t>(y) * picture->GetRowLength();
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = static_cast<uint8_t>(colour >> 16);  // blue, green, red
            p[1] = static_cast<uint8_t>(colour >> 8);
            p[2] = static_cast<uint8_t>(colour);
        }
    }
    return picture;
}

}  // namespace drawing_test
