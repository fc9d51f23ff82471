#pragma once
// De-interlacing of decoded frames: one field of the frame survives and the
// lines of the other field are computed again with a vertical-temporal
// filter, and a chroma repair of interlaced material that works in place.
//
// Two code paths give the same bytes: a plain reference and a vector path
// written once with Highway; the processor switch picks one (tests force
// either through the pixel kernels' ForceKernelVariant or the argument).
//
// The output always goes to memory of the caller: the frame workers of the
// cache de-interlace at the same time, so nothing here is shared between
// calls.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/video/kernels/pixel_kernels.h"
#include "model/thumbnails/thumbnails_dib.h"

namespace vidcraft::video::frames {

using kernels::KernelVariant;

// Bits of an object's interlace word that this code reads: the field order
// (bit 0 set: the first code, else the second) and the de-interlace mode.
inline constexpr uint32_t kInterlaceFieldOrderBits = 0x3;
inline constexpr uint32_t kInterlaceModeBits = 0xF0;

// The field code (1 or 2) that decides which lines survive: the object's
// own when `sameOrder`, the other one when not.
int EffectiveFieldCode(uint32_t interlaceFlags, bool sameOrder);

// True when the frame can be de-interlaced here: RGB (8 to 32 bits) or YUY2
// (16 bits), at least 3 lines, a positive width, an image size (when given)
// that covers every line.
bool CanDeinterlace(const BitmapInfoHeader& header);

// Writes the de-interlaced frame of `source` to `destination` (both
// |height| × stride bytes, stride the DIB row of the header; the two must
// not overlap). With field code 1 the upper picture field survives, with 2
// the lower one, in either storage order. False, nothing written, for a
// frame CanDeinterlace refuses or a field code other than 1 and 2.
bool DeinterlaceFrameBits(const BitmapInfoHeader& header, const uint8_t* source, uint8_t* destination,
                          int fieldCode, KernelVariant variant = KernelVariant::Auto);

// Repairs the chroma of an interlaced frame in place: in one pair of lines
// of every four, YUY2 chroma becomes the average of the same field's lines
// two above and below; 24-bit RGB pixels take that average colour at their
// own brightness. Only the first `frameWidth` pixels of a line are worked
// (0 or more than the frame's width: all). Frames of fewer than 10 lines and
// other formats stay as they are.
void RestoreInterlacedChroma(const BitmapInfoHeader& header, uint8_t* bits, int32_t frameWidth);

// A caller's output for DeinterlaceVideoFrame: a copy of the header followed
// by the de-interlaced bits. It grows to the largest frame it was given and
// keeps that memory, so a steady size allocates nothing after the first
// frame. A result stays valid until this buffer's next use.
class DeinterlaceBuffer {
public:
    const BitmapInfoHeader* Header() const;
    const uint8_t* Bits() const;
    size_t Capacity() const { return storage_.size(); }

private:
    friend const BitmapInfoHeader* DeinterlaceVideoFrame(const BitmapInfoHeader*, uint8_t*, uint32_t, bool, bool,
                                                         int32_t, DeinterlaceBuffer*, KernelVariant);
    // Room for the header and `imageBytes` of bits, the bits 64-byte aligned.
    uint8_t* Prepare(const BitmapInfoHeader& header, size_t imageBytes);
    std::vector<uint8_t> storage_;
    size_t bitsOffset_ = 0;
    bool filled_ = false;
};

// The frame of an interlaced object: with `restoreChroma` the chroma repair
// runs on `bits` in place (the caller's own frame); then, when the interlace
// flags hold both a field order and a de-interlace mode, the de-interlaced
// frame is written to `out` and its header returned. Null when nothing was
// de-interlaced (no buffer, no header, flags without field order or mode, a
// frame that cannot be de-interlaced).
const BitmapInfoHeader* DeinterlaceVideoFrame(const BitmapInfoHeader* header, uint8_t* bits,
                                              uint32_t interlaceFlags, bool sameOrder, bool restoreChroma,
                                              int32_t frameWidth, DeinterlaceBuffer* out,
                                              KernelVariant variant = KernelVariant::Auto);

}  // namespace vidcraft::video::frames
