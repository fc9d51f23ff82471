/*
 * Mixes two packed colours one byte at a time, leaving the top byte 0.
 */
#include "gui/Spindo/colour_blend.h"

#include <algorithm>

COLORREF BlendColor(COLORREF first, COLORREF second, int percent) {
    COLORREF out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((first >> shift) & 0xFF), b = static_cast<int>((second >> shift) & 0xFF);
        // The division drops the fraction: 255 and 0 at 50 percent give 127.
        const int mixed = std::clamp((b * (100 - percent) + a * percent) / 100, 0, 255);
        out |= static_cast<COLORREF>(mixed) << shift;
    }
    return out;
}
