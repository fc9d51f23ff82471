#pragma once
// Conversions of packed bitmaps between depths and planes, and the small
// drawing functions on 24-bit pictures that the video engine, the effects and
// the importers use. A frame's colour picture is a 24-bit bottom-up BI_RGB
// block and its alpha plane an 8-bit block of the same size (255 opaque).
// Functions that take two bitmaps do nothing unless their sizes agree.

#include <cstdint>

#include "model/thumbnails/thumbnails_dib.h"

struct HPALETTE__;

// BI_RGB, or run-length coding of its own depth (RLE8 with 8 bits, RLE4 with 4).
bool IsDrawableDIBFormat(const BitmapInfoHeader* header);
// Into the destination's format: a 24-bit source by a plain copy of the same
// layout, any other drawable source through a memory device context
// (palettes and run-length codes; pixels a run-length source skips are black).
bool ConvertDIB(BitmapInfoHeader* dest, uint8_t* destPixels, const BitmapInfoHeader* source,
                const uint8_t* sourcePixels);
bool ConvertDIBThroughGDI(BitmapInfoHeader* dest, uint8_t* destPixels, const BitmapInfoHeader* source,
                          const uint8_t* sourcePixels);
// A new 24-bit block of the source's size (memory type 17), pixels after the
// source's header and colour table; null on failure.
BitmapInfoHeader* ConvertToRGB24(const BitmapInfoHeader* source, int64_t* size = nullptr);
// `dest` has room for a 24-bit picture of the source's size after its header.
bool ConvertToRGB24Into(BitmapInfoHeader* dest, const BitmapInfoHeader* source, const uint8_t* sourcePixels);
// A logical palette of the colour table (null without one).
HPALETTE__* CreatePaletteFromDIB(const BitmapInfoHeader* header);
// The source rectangle drawn stretched over the whole destination through the
// DIB drawer; E_INVALIDARG for a bad destination or an empty rectangle.
int32_t RenderDIBThroughDrawDib(BitmapInfoHeader* dest, uint8_t* destPixels, const BitmapInfoHeader* source,
                                const uint8_t* sourcePixels, const DibRect& sourceRect);
int32_t RenderWholeDIBThroughDrawDib(BitmapInfoHeader* dest, uint8_t* destPixels, const BitmapInfoHeader* source,
                                     const uint8_t* sourcePixels);

// Planes: each 8-bit level to three equal bytes; the first (blue) byte to a
// level; 255 where the first byte is not 0, else 0.
void Grey8ToRGB24(const BitmapInfoHeader* grey, const uint8_t* greyPixels, const BitmapInfoHeader* rgb,
                  uint8_t* rgbPixels);
void RGB24ToGrey8(const BitmapInfoHeader* rgb, const uint8_t* rgbPixels, const BitmapInfoHeader* grey,
                  uint8_t* greyPixels);
void RGB24ToMask8(const BitmapInfoHeader* rgb, const uint8_t* rgbPixels, const BitmapInfoHeader* mask,
                  uint8_t* maskPixels);
BitmapInfoHeader* CreateRGB24FromGrey8(const BitmapInfoHeader* grey, const uint8_t* greyPixels, int32_t memType);
void FreeRGB24FromGrey8(BitmapInfoHeader* block, int32_t memType);
// A new 32-bit block (memory type 12) of colour and alpha; null when a
// pointer is missing, the sizes differ or memory is short.
BitmapInfoHeader* CombineRGBA32(const BitmapInfoHeader* colour, const uint8_t* colourPixels,
                                const BitmapInfoHeader* alpha, const uint8_t* alphaPixels);
// Blue, green, red of a 32-bit picture into a 24-bit one and the fourth bytes
// into an 8-bit plane, rows of both padded to 4 bytes; false for a bad source.
bool SplitRGBA32(const BitmapInfoHeader* source, const uint8_t* pixels, uint8_t* colour, uint8_t* alpha);

// 24-bit drawing; colours are 0x00BBGGRR, y counts image rows from the top.
void DrawRGB24HLine(const BitmapInfoHeader* header, uint8_t* pixels, int32_t x1, int32_t x2, int32_t y,
                    uint32_t colour);
void DrawRGB24VLine(const BitmapInfoHeader* header, uint8_t* pixels, int32_t x, int32_t y1, int32_t y2,
                    uint32_t colour);
void DrawRGB24Frame(const BitmapInfoHeader* header, uint8_t* pixels, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, uint32_t colour);
// Blocks whose pixels follow their 40-byte header; rows are memory rows; the
// rectangle is cut to what both blocks hold.
void CopyRGB24Rect(BitmapInfoHeader* dest, int32_t destRow, int32_t destColumn, const BitmapInfoHeader* source,
                   int32_t sourceRow, int32_t sourceColumn, int32_t rows, int32_t columns);
// Each pixel moves toward the colour by the mask's first byte m: a = m / 255
// (inverted: 1 - m / 255), c + trunc(a * (colour - c) + 0.5).
void TintRGB24RectByMask(BitmapInfoHeader* dest, int32_t destRow, int32_t destColumn, const BitmapInfoHeader* mask,
                         int32_t maskRow, int32_t maskColumn, int32_t rows, int32_t columns, uint32_t colour,
                         bool invert);
