#pragma once
// The data movers of the block operations on wave projects' sample memory:
// copies of a span of values between channels (or within one), forward for
// moves down and backward for moves up, carried down the chain of overview
// samples; and the two length changers the project time stretch uses, a
// linear-interpolation resampler and a crossfading time stretcher, each for
// 16-bit and 8-bit channels. Positions and counts are sample values (frames
// x interleaved channels). All of it works through the paged sample
// pointers, in integer fixed point, one pass, without allocating.
// User-interface thread.

#include <cstdint>

struct SampleInfo;
struct ProjektInfo;
struct VPointer;

// The caption ids of the progress these movers show.
inline constexpr long kResampleCaption = 1545;  // "Resampling..."
inline constexpr long kStretchCaption = 1610;   // has no text: the bar shows no caption
inline constexpr long kSavingCaption = 1555;    // "Saving..."

// The stretcher's crossfade length in frames: the 16-bit stretcher sets it
// to 1000 each time it runs, the 8-bit stretcher uses what it holds.
int32_t& CrossfadeFrames();

// Moves `count` values between two pointers of the same element width in runs
// as long as both current windows allow. Forward: both pointers stand on the
// first value; backward: both stand on the last value and the runs go down.
// False when a page cannot be had (what was moved stays moved).
bool CopyValueRunsForward(VPointer* in, VPointer* out, int64_t count, int32_t width);
bool CopyValueRunsBackward(VPointer* in, VPointer* out, int64_t count, int32_t width);

// One span of values between two channels of the same width, the count cut
// to what both hold, the target's pointer in writeMode (VP_WRITE, or
// VP_WRITE_OVERVIEW to keep overview level 1 current as it goes); caption
// 0 shows no progress. False for different widths, negative positions, or
// when a pointer cannot be made or a page read; nothing to copy is true.
bool CopySampleSpan(SampleInfo* source, SampleInfo* target, int64_t from, int64_t to, int64_t count, bool backward,
                    int32_t writeMode, long caption);

// Copies count values from source [from, ...) to target [to, ...). The count
// is cut so that both spans stay inside their channels; then the same copy
// (positions divided by the overview reduction) is made between the
// channels' overview samples down the chain, as far as both have one.
// `caption` (0: none) names the progress shown over the target span. False
// for channels of different value widths, negative positions, or when a
// pointer cannot be made or a page read; a count of 0 copies nothing (true).
bool CopyTrackSamplesForward(SampleInfo* source, SampleInfo* target, int64_t from, int64_t to, int64_t count,
                             long caption);
// The same, with the pointers starting at the last value of each span and
// stepping down: an overlapping move to higher positions within one channel
// never reads a value it has already overwritten.
bool CopyTrackSamplesBackward(SampleInfo* source, SampleInfo* target, int64_t from, int64_t to, int64_t count,
                              long caption);
// CopyTrackSamplesForward for each pair of channels with the same index,
// positions in frames. False when any pair could not be copied.
bool CopyTrackSamples(ProjektInfo* source, ProjektInfo* target, int64_t fromFrame, int64_t frameCount,
                      int64_t toFrame, long caption);

// The resampler's source step per output value in 12.20 fixed point,
// trunc(2^20 / factor). False (nothing to allocate or run) for a factor that
// is not positive and finite and for a step outside 1 .. INT32_MAX.
bool ResampleStepFor(double factor, int32_t* step);
// The stretcher's target length trunc(factor x sourceValues) and its factor
// in 12.20 fixed point. False for a factor not positive and finite, above
// 250, whose fixed-point form is 0, or a length outside 0 .. INT32_MAX.
bool StretchLengthFor(int64_t sourceValues, double factor, int64_t* targetValues, int32_t* fixedFactor);

// Resamples the source channel into the target (values written: the target's
// size; mono: one less, the last value is not written). Output frame k lies
// at source frame (k + 1) x step, interpolated linearly with a 15-bit
// fraction; a stereo channel is stepped frame by frame with its two sides
// apart; past the source end its last frame is held. False, with the target
// untouched, for a factor ResampleStepFor refuses, a channel of the wrong
// width, or when a pointer cannot be made.
bool ResampleShort(SampleInfo* source, SampleInfo* target, double factor);
bool ResampleByte(SampleInfo* source, SampleInfo* target, double factor);

// Stretches the source channel by the factor into the target, keeping the
// pitch: values are copied one by one while the skip (shortening) or repeat
// (lengthening) owed stays within the crossfade length, and a block of that
// length is then crossfaded over the skipped or repeated span. The written
// length is StretchLengthFor's, cut to the target's size. False, nothing
// written, for a factor StretchLengthFor refuses (a factor above 250 writes
// nothing), a channel of the wrong width, or when a pointer cannot be made.
bool StretchShort(SampleInfo* source, SampleInfo* target, double factor);
bool StretchByte(SampleInfo* source, SampleInfo* target, double factor);

// Writes count values as a linear crossfade from a to b: the weight of a
// falls from 1 to 0 and that of b rises from 0 in steps of 1 / count, in 1.31
// fixed point. The pointers advance; a and b hold their last value at the
// end of their channels.
void Crossfade16(VPointer* a, VPointer* b, VPointer* target, int64_t count);
void Crossfade8(VPointer* a, VPointer* b, VPointer* target, int64_t count);
