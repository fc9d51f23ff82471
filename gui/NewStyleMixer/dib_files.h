#pragma once
// Windows .bmp files read into packed DIB blocks: the 40-byte info header,
// the colour table (4-byte entries) and the pixels, bottom-up, in one global
// memory block. Files with a 12-byte core header are converted to that form;
// run-length pictures (RLE8, RLE4) are decoded into plain 8- and 4-bit rows
// and top-down pictures are turned bottom-up, so every block that comes out
// is an uncompressed bottom-up picture. Every field is checked before it is
// used: a header outside the sizes and depths below is refused, never read on.

#include <cstdint>
#include <cstdio>

#include "platform/gdi/gdi.h"
#include "platform/ui/clipboard.h"

inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr LONG kNsmDibMaxSide = 32767;

// The packed row length of a width and bit count (rows padded to 32 bits).
uint64_t DibRowLength(int64_t width, int bitCount);

// Reads the (optional 14-byte file header and the) info header and colour
// table at the file's position into a new block; null when the header cannot
// be read or is refused. A zero image size and colour count are filled in;
// the file is left at the pixels (the file header's offset when it has one).
HGLOBAL DibReadHeader(std::FILE* file);

// The whole bitmap of a .bmp file in one block; null when the file cannot be
// opened, the header is refused or the pixels cannot be read whole.
HGLOBAL DibOpenFile(const char* path);

// Copies the block's info header; 1, or 0 for a null block.
int DibGetInfo(HGLOBAL dib, BITMAPINFOHEADER* header);

// Colour count × 3 for a 12-byte core header, × 4 otherwise.
DWORD DibColorTableSize(const BITMAPINFOHEADER* header);

// The logical palette of the block: its colour table, or for 24-bit pictures
// without a table 8 × 8 × 4 levels; null for other headers or on failure.
HPALETTE DibCreatePalette(HGLOBAL dib);

// A screen-compatible bitmap holding the picture; null when the block cannot
// be locked.
HBITMAP DibToDeviceBitmap(HGLOBAL dib, HPALETTE palette);

// Pointers into a locked block: the header, and the pixels after the table.
const BITMAPINFOHEADER* DibHeader(HGLOBAL dib);
const uint8_t* DibBits(HGLOBAL dib);
