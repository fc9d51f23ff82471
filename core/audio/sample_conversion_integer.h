#pragma once
// Integer sample conversions and the splitting and interleaving of stereo
// channels (formats as in core/audio/sample_conversion.h). None allocates or locks;
// conversions to a wider format work from the end so they may run in place.

#include <cstdint>

// 8-bit to 16-bit: unsigned (x - 128) << shift, signed x << shift; in place.
// The program passes shift 8; a shift outside 0..15 does nothing.
void Convert8To16(int16_t* out, const uint8_t* in, int count, int shift, bool isUnsigned);
// 24-bit to 16-bit for byteCount / 3 samples: the upper 16 bits of each.
void Convert24To16(int16_t* out, const uint8_t* in, int byteCount);
// 16-bit to 24-bit for byteCount / 2 samples: x << 8; in place.
void Convert16To24(uint8_t* out, const int16_t* in, int byteCount);
// Stereo 16-bit (byteCount / 4 frames) into two 24-bit channels, each x << 8.
void SplitStereo16To24(uint8_t* left, uint8_t* right, const int16_t* stereo, int byteCount);
// Stereo 24-bit (byteCount / 6 frames) into two 24-bit channels.
void SplitStereo24(uint8_t* left, uint8_t* right, const uint8_t* stereo, int byteCount);

// Copy count 16-bit samples unless out and in are the same buffer (they must
// not overlap otherwise).
void Copy16Samples(int16_t* out, const int16_t* in, int count);
void Copy16SamplesWrap(int16_t* out, const int16_t* in, int count);

// Unsigned and signed 8-bit into each other: 128 subtracted from every byte.
void ToggleSign8(uint8_t* buffer, int byteCount);
void ToggleSign8Alt(uint8_t* buffer, int byteCount);
// Swaps the two bytes of each of byteCount / 2 samples (big- and little-endian).
void SwapBytes16(void* buffer, int byteCount);
// count mono samples become count stereo frames (left = right), in place.
void MonoToStereo16(int16_t* buffer, int count);
// Keeps the left (right) sample of each stereo frame in the first half of
// the buffer; a null buffer does nothing.
void ExtractLeft16(int16_t* buffer, int frames);
void ExtractRight16(int16_t* buffer, int frames);
// (left + right) >> 1 of each frame into the first half of the buffer.
void MixStereoToMono16(int16_t* buffer, int frames);

// 8-bit stereo and channels; the Signed variants subtract 128 from each byte.
void SplitStereo8(const uint8_t* stereo, uint8_t* left, uint8_t* right, int frames);
void SplitStereo8Signed(const uint8_t* stereo, uint8_t* left, uint8_t* right, int frames);
void InterleaveStereo8(const uint8_t* left, const uint8_t* right, uint8_t* stereo, int frames);
void InterleaveStereo8Signed(const uint8_t* left, const uint8_t* right, uint8_t* stereo, int frames);

// Big-endian stereo 16-bit and little-endian channels, bytes swapped on the way.
void SplitStereo16Swapped(const int16_t* stereo, int16_t* left, int16_t* right, int frames);
void InterleaveStereo16Swapped(int16_t* stereo, const int16_t* left, const int16_t* right, int frames);

// 16-bit channels into stereo: channelBytes / 2 frames (the last argument is
// not used), or a frame count.
void InterleaveStereo16(const int16_t* left, const int16_t* right, int16_t* stereo, int channelBytes, int unused);
void InterleaveStereo16Count(int16_t* stereo, const int16_t* left, const int16_t* right, int frames);
// Stereo 16-bit into channels: channelBytes / 2 frames, or a frame count.
void SplitStereo16(const int16_t* stereo, int16_t* left, int16_t* right, int channelBytes);
void SplitStereo16Count(const int16_t* stereo, int16_t* left, int16_t* right, int frames);
