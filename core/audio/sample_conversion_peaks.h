#pragma once
// Clearing one channel of a block and measuring the peaks of blocks for the
// meters. Peaks are in 16-bit units (0..32767; float blocks may read higher
// when their samples exceed full scale). None allocates or locks.

#include <cstdint>

// Clears one channel of an interleaved block, by the internal sample format:
// 16-bit: a 16-bit zero at byte 2 * channel, then every frameBytes bytes;
// float: a 32-bit zero at byte 4 * channel, then every 2 * frameBytes bytes
// (frameBytes is the frame size of 16-bit data); other formats: nothing.
void ClearChannel(void* buffer, int channel, int frames, int frameBytes);

// Peaks of a stereo block by the internal sample format (GetStereoPeak16 or
// GetStereoPeakFloat); a null buffer or another format does nothing. The
// peaks are read as starting values and updated.
void GetStereoPeak(const void* buffer, int frames, int* leftPeak, int* rightPeak, int skipBytes);
// Frames of left and right 16-bit samples, the next frame skipBytes after the
// right sample (skipBytes below 0 does nothing). Each peak is the larger of
// the absolute largest and smallest value, the starting peak included; -32768
// counts as -32767.
void GetStereoPeak16(const void* buffer, int frames, int* leftPeak, int* rightPeak, int skipBytes);
// Frames of two floats; the largest absolute value per channel from the
// starting peaks / 32768, stored back times 32768, truncated (and held below
// 2^31). Zeros, denormals and NaN are not measured.
void GetStereoPeakFloat(const float* buffer, int frames, int* leftPeak, int* rightPeak, int unused = 0);
// The largest absolute value of count samples taken every `stride` floats
// (stride below 1 does nothing), from the starting peak / 32768.
void GetPeakFloatStrided(const float* buffer, int count, int* peak, int stride);

// Peak of a 16-bit block: the larger of the largest value and the absolute
// smallest; 32767 when the smallest is -32768; 0 for no samples.
int GetPeak16(const int16_t* buffer, int count);
// Largest and smallest value per channel of count / 2 stereo frames; all 0
// when there is no whole frame.
void GetStereoMinMax16(const int16_t* buffer, int count, int16_t* leftMax, int16_t* leftMin, int16_t* rightMax,
                       int16_t* rightMin);
// Peak per channel from GetStereoMinMax16 (a minimum of -32768 counts as -32767).
void GetStereoPeak16Block(const int16_t* buffer, int count, int16_t* leftPeak, int16_t* rightPeak);
// Peaks of a stereo 24-bit block from the upper 16 bits of its samples.
// `halfBytes` is half the block's byte count, as the meter passes it; the
// whole block (halfBytes / 3 frames) is measured.
void GetStereoPeak24(const uint8_t* buffer, int halfBytes, int16_t* leftPeak, int16_t* rightPeak);
