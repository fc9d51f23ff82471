#pragma once
// Peak search over the elements of a channel sample, read through a virtual
// pointer with the status-bar progress "Searching for maximum".

#include <cstdint>

struct SampleInfo;

// The integer peak of `count` elements from `first` (clamped to the sample's
// end): 8-bit the largest magnitude (-128 giving 128; stopping once it reaches the sample's
// maximum value), 16-bit the larger of the maximum and the negated minimum
// (-32768 counting as 32767), float the largest absolute value truncated to
// an integer. 0 for no elements or another element width. index and total go
// to the progress caption.
int32_t PeakOfRange(SampleInfo* si, int64_t first, int64_t count, int32_t index, int32_t total);

// The largest absolute value of float elements (float and 24-bit samples,
// whose full scale is 1.0); 0 for another width or no elements.
float FloatPeakOfRange(SampleInfo* si, int64_t first, int64_t count, int32_t index, int32_t total);

// Channel selection of the peak queries for a stereo sample.
inline constexpr int32_t kPeakRightChannel = 0x1;
inline constexpr int32_t kPeakLeftChannel = 0x2;
// Ranges longer than this many frames are read through the overview.
inline constexpr int64_t kPeakDirectFrames = 32000;

// The peak of frames [first, end) as a float: for a stereo sample one
// channel when the selection names only one, else all elements. Long ranges
// of a sample with an overview read the source up to the next 128 elements,
// the overview in between and the source after its last whole group. With
// `scale` 8-bit peaks are multiplied by 1/128 and 16-bit by 1/32768;
// without it float (24/32-bit) peaks by 8388607. 0 for a null sample.
float GetChannelPeak(SampleInfo* si, int64_t first, int64_t end, int32_t selection, bool scale);
// Left and right peaks of a stereo sample together, scaled as above; false
// for another sample or end < first.
bool GetStereoPeaks(SampleInfo* si, int64_t first, int64_t end, float* left, float* right, bool scale);
