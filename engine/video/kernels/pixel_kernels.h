#pragma once
// Pixel kernels for 24-bit pictures (blue, green, red bytes; rows padded to
// four bytes) used by the video effects and the shrinking bitmap copy. Each
// kernel has a plain variant and a vector variant written once with Highway;
// the dispatcher picks by the processor capability record (ProcessorCaps).
// Where the vector arithmetic differs from the plain one (the weighted
// blend) the difference is the documented one; elsewhere both give the same
// bytes.

#include <cstddef>
#include <cstdint>

#include "platform/pixels/pixel_view.h"

namespace vidcraft::video::kernels {

// Which variant the dispatchers run: Auto follows the capability record.
enum class KernelVariant : uint8_t { Auto, Plain, Vector };
// Forces a variant for every dispatcher (tests); Auto lifts the force.
void ForceKernelVariant(KernelVariant variant);
// The variant a dispatcher runs: vector when forced or when MMX may be used
// (with `needsSse` also usable SSE).
KernelVariant ChosenVariant(bool needsSse);
// The variant of the SSE2 kernels: vector when forced or when usable SSE with
// SSE2 is reported.
KernelVariant ChosenSse2Variant();

// d = (s × (32767 − a) + a × d) >> 15 over 3 × width + (height − 1) × row
// bytes. The vector variant aligns the destination to 8 bytes with plain
// steps, then per 32 bytes computes ((2s × (32767 − a)) >> 16) + ((2d × a) >> 16)
// and finishes with plain steps.
void BlendRGB24Weighted(uint8_t* destination, const uint8_t* source, int weight, int width, int height);
void BlendRGB24WeightedPlain(uint8_t* destination, const uint8_t* source, int weight, int width, int height);
void BlendRGB24WeightedVector(uint8_t* destination, const uint8_t* source, int weight, int width, int height);

// d = c + (d & m), wrapping, for `count` bytes.
void MaskAndAddBytes(uint8_t* bytes, size_t count, uint8_t mask, uint8_t addend);
// d = 255 when d ≥ 128, else 0.
void ThresholdBytes(uint8_t* bytes, size_t count);
// Per row of `width` pixels: (b, g, r) becomes (g, r, b) (left) or (r, b, g) (right).
void RotateChannelsLeft(uint8_t* pixels, ptrdiff_t rowBytes, int width, int height);
void RotateChannelsRight(uint8_t* pixels, ptrdiff_t rowBytes, int width, int height);
// blue & 0x70, green & 0x70, red & 0xE0.
void ReduceColors(uint8_t* pixels, ptrdiff_t rowBytes, int width, int height);

// The byte kernels with the variant chosen by the caller (tests, benchmarks).
void MaskAndAddBytes(uint8_t* bytes, size_t count, uint8_t mask, uint8_t addend, KernelVariant variant);
void ThresholdBytes(uint8_t* bytes, size_t count, KernelVariant variant);
void RotateChannelsLeft(uint8_t* pixels, ptrdiff_t rowBytes, int width, int height, KernelVariant variant);
void RotateChannelsRight(uint8_t* pixels, ptrdiff_t rowBytes, int width, int height, KernelVariant variant);
void ReduceColors(uint8_t* pixels, ptrdiff_t rowBytes, int width, int height, KernelVariant variant);

// An edge-preserving blur of a 24-bit picture (padded rows) into a separate
// buffer of the same size: each neighbour n in the (2 × radius + 1)² window
// weighs max(0, a − |n − c|). Border pixels of the destination are not
// written. False for a radius other than 1 or 2, a size below 1 or null
// buffers; a threshold of 0 does nothing (true).
bool SelectiveBlur(const uint8_t* source, uint8_t* destination, int width, int height, int threshold,
                   int radius);
// The same with the variant chosen by the caller; both give the same bytes
// (a threshold too large for the vector sums runs the plain loop).
bool SelectiveBlur(const uint8_t* source, uint8_t* destination, int width, int height, int threshold,
                   int radius, KernelVariant variant);

// Area-averaging reduction of a three-channel picture (its region of
// interest when the view is one) into the destination view, integer
// arithmetic truncating in each pass. 0 for a view that is not three
// channels, an odd source width or height, an enlargement on either axis or
// no memory for the shared work buffer; 1 on success.
// The plain variant divides; the vector variant (chosen with usable SSE2)
// weighs in 16.16 fixed point and never comes out above the plain bytes:
// up to two below for reductions by less than 128 on each axis, a little
// more for larger factors; a halving gives the plain bytes on its axis.
int BoxResizeRGB24(const pixels::ConstView& source, const pixels::View& destination);
int BoxResizeRGB24(const pixels::ConstView& source, const pixels::View& destination, KernelVariant variant);

// Hands BoxResizeRGB24 to the scaled copy of packed bitmaps
// (StretchCopyDIBRect), which reduces by half or more through it.
void InstallVideoKernels();

}  // namespace vidcraft::video::kernels
