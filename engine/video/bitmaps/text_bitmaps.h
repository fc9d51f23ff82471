#pragma once
// Short texts (time codes, counters) stamped into frames without a device
// context of their own: one small 24-bit picture per character of a fixed set,
// drawn once with the display font, copied into packed bitmaps.

#include <cstdint>

#include "model/thumbnails/thumbnails_dib.h"

// The characters: blank, 0-9, ':', '.', '-', A-Z, '(' and ')'. Anything else
// (lower case included) is the blank.
inline constexpr int kTextGlyphCount = 42;
int TextGlyphIndex(char c);

// Builds the glyph set at the height (pixels) in the colours (0x00BBGGRR)
// with the display font (Liberation Sans here). The GDI text call of the same
// name draws into contexts, hence this name.
void BuildTextGlyphs(int height, uint32_t textColour, uint32_t backColour);
// Frees the glyph set and the work bitmap.
void FreeTextBitmapCache();
// The glyph of an index, null when the set lacks it.
const BitmapInfoHeader* TextGlyph(int index);

// Draws the text into a 24-bit bitmap at (x, memory row y), x -1 centred; a
// 12-bit (YV12) target gets the text white on black in the last `height`
// rows of its luma plane, centred and clipped. A target narrower than the
// text shows "---". The set is rebuilt when missing, of another height, or
// when force is set. Nothing for a null target or another depth.
void DrawTextToBitmap(BitmapInfoHeader* target, int x, int y, int height, const char* text, uint32_t textColour,
                      uint32_t backColour, bool force);
