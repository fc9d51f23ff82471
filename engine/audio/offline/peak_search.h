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
