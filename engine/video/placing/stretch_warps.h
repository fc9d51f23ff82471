#pragma once
// Putting an object's source picture into the destination frame: sub-pixel
// moves, high-quality resizing, affine and plain stretching
// (MoveStretchBuffers), rotation by any angle with a quarter-turn shortcut
// (MoveStretchRotateBuffers), and the perspective warp onto a quadrangle.
// Bitmaps are packed bitmaps given as header and pixels (bottom-up unless
// the height is negative), each with an optional 8-bit alpha bitmap of the
// same size; rectangles are top-down, right and bottom exclusive. The pixel
// work is platform/pixels' own code; nothing here reports success for work
// it did not do.

#include <cstdint>

#include "engine/video/frames/video_frame.h"
#include "model/thumbnails/thumbnails_stretch.h"

// plMoveStretchFlags: the caller's word, read and written back.
inline constexpr uint32_t kStretchSizeAnimated = 0x2;       // no sub-pixel move
inline constexpr uint32_t kStretchMoveHorizontal = 0x4;     // (or 0x10) sub-pixel move along x, else y
inline constexpr uint32_t kStretchMoveHorizontal2 = 0x10;
inline constexpr uint32_t kStretchNoQuarterTurn = 0x40;     // general rotation even at quarter turns
inline constexpr uint32_t kStretchAffine = 0x100;
inline constexpr uint32_t kStretchSubPixel = 0x200;
inline constexpr uint32_t kStretchHighQuality = 0x400;
inline constexpr uint32_t kStretchPremultiplied = 0x80000000u;

// The colour (alpha) bitmap of one side of a warp.
struct WarpBitmaps {
    const BitmapInfoHeader* header = nullptr;
    uint8_t* bits = nullptr;
    const BitmapInfoHeader* alphaHeader = nullptr;
    uint8_t* alphaBits = nullptr;
};

// The common part of two rectangles; (0, 0, 0, 0) when they do not meet.
DibRect IntersectDibRect(const DibRect& a, const DibRect& b);

// Address of pixel (x, y), y counted from the top, in uncompressed RGB, bit
// field, "RGBA" and packed 4:2:2 layouts; null outside the bitmap or for any
// other layout.
uint8_t* GetPixelPointer(const BitmapInfoHeader* header, uint8_t* bits, int32_t x, int32_t y);

// The dispatcher: a sub-pixel move when sizes match and 0x200 allows it, a
// high-quality resize with 0x400, an affine warp with 0x100 (never for a
// source wider than 8191 pixels), else the plain fixed-point or scaled copy.
// Bits it learns go back into *flags.
void MoveStretchBuffers(const WarpBitmaps& destination, const DibRect& destRect, const DibRectD& destRectF,
                        const WarpBitmaps& source, const DibRect& sourceRect, uint32_t* flags);

// Whether MoveStretchBuffers, given these rectangles and flags, places a
// 24-bit source into a 24-bit destination of the size given by halving it
// both ways: the high-quality resize into the rounded destination rectangle
// (`*to`, inside the destination) from the source rectangle clipped to the
// source (`*from`, twice as wide and high). Each byte of `*to` then is the
// rounded mean (sum + 2) / 4 of the 2 x 2 bytes of `*from` under it, as
// vidcraft::pixels::ResizeRows gives it for rows of `*from` two by two.
bool MoveStretchHalves(int32_t destWidth, int32_t destHeight, const DibRectD& destRectF,
                       const BitmapInfoHeader* source, const DibRect& sourceRect, uint32_t flags, DibRect* to,
                       DibRect* from);

// Rotates the source rectangle by `angle` radians (counterclockwise on the
// screen) about the destination rectangle's centre; `displayAspect` is the
// destination frame's, `fillColour` (0x00BBGGRR, -1 none) fills the part of
// the rotated scratch the picture leaves. Without flags the plain affine
// path runs (traced); with 0x400 the high-quality path. `covered`, when
// given, receives the rounded-out bounds of the rotated rectangle clipped to
// the destination.
void MoveStretchRotateBuffers(const WarpBitmaps& destination, const WarpBitmaps& source, double displayAspect,
                              const DibRectD& destRectF, const DibRect& sourceRect, uint32_t* flags, double angle,
                              DibRect* covered, int32_t fillColour);
// E_INVALIDARG without colour bitmaps, E_OUTOFMEMORY without a scratch (the
// destination untouched), else the colour step's result.
HRESULT MoveStretchRotateBuffers_HQ(const WarpBitmaps& destination, const WarpBitmaps& source, double displayAspect,
                                    const DibRectD& destRectF, const DibRect& sourceRect, uint32_t* flags,
                                    double angle, DibRect* covered, int32_t fillColour);

// Rotates the source rectangle by `angle` radians about (cx, cy) of the
// source (y counted from the bottom) into the destination, whose centre
// receives that point; linear interpolation. S_OK or E_FAIL.
HRESULT RotateBufferIpl(const BitmapInfoHeader* destination, uint8_t* destinationBits, const BitmapInfoHeader* source,
                        const uint8_t* sourceBits, const DibRect& sourceRect, double cx, double cy, double angle);

// Warps the source rectangle onto the quadrangle (left-top, right-top,
// right-bottom, left-bottom, destination pixels). A quadrangle mirrored left
// to right mirrors the source first (second scratch). The quad is checked
// before any pixel is written: concave, crossed or empty gives E_FAIL with
// its trace line; missing bitmaps or rectangle E_POINTER.
HRESULT WarpPerspectiveBuffers(const WarpBitmaps& destination, const double (&quad)[4][2], DibRect* covered,
                               const WarpBitmaps& source, const DibRect& sourceRect);
