#pragma once
// The line loops of the de-interlacer compiled by Highway for every
// instruction set the processor may offer. Any address and any byte count:
// the loops use unaligned loads and finish the last bytes one by one with
// the plain arithmetic, so the bytes equal the plain path's.

#include <cstddef>
#include <cstdint>

namespace vidcraft::video::frames::vector {

// out = clamp(((a + b) >> 1) + (q >> 2) - ((p + r) >> 3), 0, 255) per byte.
void FilterLine(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* p, const uint8_t* q,
                const uint8_t* r, size_t count);
// out = (a >> 1) + (b >> 1) per byte.
void AverageLine(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t count);

}  // namespace vidcraft::video::frames::vector
