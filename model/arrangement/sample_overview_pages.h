#pragma once
// Overview level 1 kept current while a sample is written: whenever a virtual
// pointer opened with VP_OVERVIEW leaves a block (to the next or previous
// block, by a jump, or when it is released), the peaks of that block are
// written into the sample's overview sample. An element of the overview is
// the peak magnitude of 128 source elements (mono) or, for a stereo source,
// a left and a right peak of 128 source frames, interleaved; the last group
// of a block covers what is left of it. The peak of a group is the larger of
// its maximum and its negated minimum, both from 0; for integer data the
// negated minimum stops at the type's maximum (-32768 counts as 32767).

#include <cstdint>

struct VPointer;

// Updates the overview for the block the pointer shows. True when done or
// when there is nothing to do (no VP_OVERVIEW, no overview sample, a disk
// block not paged in); false for a null pointer and for a block whose byte
// offset is not a multiple of the page size ("PE->pe_PhysStart not aligned
// in BuildSubSampleForPage", overview untouched). The pointer carries its
// overview pointer (vp_Overview) from block to block until it is released.
bool BuildSubSampleForPage(VPointer* vp);

// Peak magnitudes of n elements, `stride` apart.
int32_t PeakOfBytes(const int8_t* data, int64_t n, int64_t stride);
int32_t PeakOfShorts(const int16_t* data, int64_t n, int64_t stride);
// limit: the largest negated minimum counted (none when negative).
float PeakOfFloats(const float* data, int64_t n, int64_t stride, float limit);
