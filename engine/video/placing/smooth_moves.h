#pragma once
// Moving a picture by a fraction of a pixel along one axis without scaling
// it: each placed pixel mixes two source neighbours with 8-bit weights, in
// one pass over the placed rows. The horizontal family takes x as a double
// and y whole, the vertical one the reverse. Bitmaps are 24-bit bottom-up
// (rows padded to four bytes), each with an optional 8-bit alpha plane of its
// size; the source rectangle is top-down, right and bottom exclusive.
//
// Results: S_OK done (or nothing visible); E_INVALIDARG for a missing or
// unusable colour bitmap; kSmoothMoveNotNeeded when the fraction rounds to 0
// or 1 (the caller places the picture another way); kSmoothMoveAlphaDone
// after a move with alpha (the destination colours are then premultiplied).
// Source pixels beyond the source bitmap are never read: where a neighbour
// is missing the destination's own pixel takes its place.

#include <cstdint>

#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/hresult.h"

inline constexpr HRESULT kSmoothMoveNotNeeded = MakeHResultFromBits(0x80041000u);
inline constexpr HRESULT kSmoothMoveAlphaDone = 0x41001;

// The colour cores.
HRESULT SmoothShiftColorHoriz(const BitmapInfoHeader* dh, uint8_t* d, double x, int32_t y, const BitmapInfoHeader* sh,
                              const uint8_t* s, const DibRect& sourceRect);
HRESULT SmoothShiftColorVert(const BitmapInfoHeader* dh, uint8_t* d, int32_t x, double y, const BitmapInfoHeader* sh,
                             const uint8_t* s, const DibRect& sourceRect);

// Alpha takes part only when all four alpha arguments are given (a partial
// set is logged and ignored). The plain entries weight colours by their
// alpha (the output premultiplied); the premultiplied ones mix colours and
// alpha alike.
HRESULT SmoothMoveBitmapHoriz(const BitmapInfoHeader* dh, uint8_t* d, const BitmapInfoHeader* dah, uint8_t* da,
                              double x, int32_t y, const BitmapInfoHeader* sh, const uint8_t* s,
                              const BitmapInfoHeader* sah, const uint8_t* sa, const DibRect& sourceRect);
HRESULT SmoothMovePremultipliedBitmapHoriz(const BitmapInfoHeader* dh, uint8_t* d, const BitmapInfoHeader* dah,
                                           uint8_t* da, double x, int32_t y, const BitmapInfoHeader* sh,
                                           const uint8_t* s, const BitmapInfoHeader* sah, const uint8_t* sa,
                                           const DibRect& sourceRect);
HRESULT SmoothMoveBitmapVert(const BitmapInfoHeader* dh, uint8_t* d, const BitmapInfoHeader* dah, uint8_t* da,
                             int32_t x, double y, const BitmapInfoHeader* sh, const uint8_t* s,
                             const BitmapInfoHeader* sah, const uint8_t* sa, const DibRect& sourceRect);
HRESULT SmoothMovePremultipliedBitmapVert(const BitmapInfoHeader* dh, uint8_t* d, const BitmapInfoHeader* dah,
                                          uint8_t* da, int32_t x, double y, const BitmapInfoHeader* sh,
                                          const uint8_t* s, const BitmapInfoHeader* sah, const uint8_t* sa,
                                          const DibRect& sourceRect);
