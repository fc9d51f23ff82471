#pragma once
// Destructive edits of wave projects: reversing a range and the "Surround"
// operation.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

// Reverses `count` elements from `first` frame by frame (the channels of a
// stereo sample keep their sides), with the progress "Reversing...", then
// each overview level with first and count divided by 128 (a level of size 0
// ends the descent). Nothing for an empty sample.
void ReverseSample(SampleInfo* si, int64_t first, int64_t count, int32_t index, int32_t total);
// Reverses the project's marked range in every channel sample, then marks
// the project changed, redraws it and its users and saves it when its data
// lives on disk. False for an empty range.
bool ReverseRange(ProjektInfo* pi);

// With two channel samples (left, right) every frame becomes
// left' = (left + right) / 2 and right' = min(maximum, -left'); with one
// stereo 16-bit sample the right element becomes min(maximum, -left). Only
// 8-bit and 16-bit data: other projects are refused with a message. Then
// the project is marked changed, redrawn, saved when changed and its users
// redrawn. True when the samples were changed.
bool MakeSurround(ProjektInfo* pi);
