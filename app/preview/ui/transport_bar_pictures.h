#pragma once
// The preview window's transport bar artwork, which is the program's own:
// four pictures of the whole bar (standard, pressed, disabled, under the
// pointer), each control drawn at its place in the skin's bar rectangle,
// written as 24-bit BMPs into a data folder (the build writes them into the
// program's data, the tests into theirs). The skin section that places the
// controls lives in the program's skin file; the artwork table below names
// the same rectangles, and a test holds the two together.

#include <string>
#include <vector>

#include "platform/image/picture.h"

inline constexpr const char* kBarStandardPicture = "Bitmaps\\newtrako\\vovev_standard.bmp";
inline constexpr const char* kBarDownPicture = "Bitmaps\\newtrako\\vovev_down.bmp";
inline constexpr const char* kBarDisabledPicture = "Bitmaps\\newtrako\\vovev_disabled.bmp";
inline constexpr const char* kBarHighlightedPicture = "Bitmaps\\newtrako\\vovev_highlighted.bmp";
// The pictures: the bar's design rectangle of 400 x 71 (the preview
// window's bottom band) and below it the pictures of the controls that
// share a place with another.
inline constexpr int kBarArtWidth = 400;
inline constexpr int kBarArtHeight = 96;

enum class BarGlyph { ToStart, Rewind, Stop, Play, PlayRange, FastForward, Record, Plus, Minus, In, Out, ToIn,
                      ToOut, Track, Thumb, Display, Band, PreviousObject, NextObject, Explorer, ExplorerArrangement };

// One piece of the artwork: the skin key whose rectangle it fills (as the
// skin writes it: x, y, width - 1, height - 1) and what is drawn there.
struct BarArtPiece {
    const char* key;
    int x, y, a, b;
    BarGlyph glyph;
};
const std::vector<BarArtPiece>& TransportBarArtwork();

// The state: 0 standard, 1 pressed, 2 disabled, 3 under the pointer.
vidcraft::image::Picture MakeTransportBarPicture(int state);
// Writes the four pictures under dataFolder (Bitmaps/newtrako made as
// needed). False with a reason when a folder or file cannot be written.
bool WriteTransportBarPictures(const std::string& dataFolder, std::string* error);
