#pragma once
// Buffer formats of the effect framework (4 mono 16-bit, 5 mono float,
// 6 stereo 16-bit, 7 stereo float): frame sizes, byte counts between formats
// and the in-place conversion of a block.

#include <cstdint>

// Bytes of one sample frame; 0 for an unknown format.
int32_t FormatFrameBytes(int32_t format);
// B bytes of format `from` as bytes of format `to` (by frame size, with
// shifts); 0 when either format is unknown.
int32_t ConvertFormatBytes(int32_t bytes, int32_t from, int32_t to);
// Converts `bytes` bytes of format `from` in place into format `to`, working
// from the end so that a larger result overwrites its smaller source; the
// block must have room for the result. 0 done (also for equal formats),
// -1 a pair that has no conversion, -8 an unknown target, -3 no block.
// 16-bit to float divides by 32768; mono to stereo doubles each sample.
int32_t ConvertInPlace(void* block, int32_t bytes, int32_t from, int32_t to);
