#pragma once
// Renders the skin's caption bitmap font from a TrueType font: the CP1252
// characters 32 to 255 side by side, black on white, as high as the font's
// line, into "<out>.bmp" with its "<out>.bmp.description.txt" in the form
// the bitmap font reads. The same font file and size give the same bytes.

#include <string>

namespace vidcraft::skin {

// False with the reason in `error` (nothing written) when the font cannot be
// opened, lacks a glyph for a character CP1252 defines in that range, the size
// is outside 6..96, or a file cannot be written.
bool WriteCaptionFont(const std::string& fontFile, int pixelHeight, const std::string& outPath, std::string* error);

}  // namespace vidcraft::skin
