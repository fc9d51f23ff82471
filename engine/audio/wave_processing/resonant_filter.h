#pragma once
// The resonant band-pass filter over ranges of an 8-bit sample of a wave
// project, in place and with an output gain. Its memory (the last two
// outputs of each channel) lasts from one range to the next, so that
// consecutive ranges filtered with changing centre frequency and bandwidth
// join without clicks; only ResetFilterState clears it. The rhythmic gate
// sets the step's frequency and bandwidth, clears the memory once per run
// and filters each step's range.
//
// Samples of another width (16-bit, float) are left as they are: the filter
// runs on 8-bit samples only.

#include <cstdint>

struct SampleInfo;

// One channel's filter: its set-up and its memory.
struct ResonantFilterRecord {
    float frequency = 0;  // Hz
    float bandwidth = 0;  // Hz
    double b0 = 0;
    double a1 = 0;
    double a2 = 0;
    double y1 = 0;
    double y2 = 0;
};

// Caption of the status progress while filtering ("Filtering...").
inline constexpr long kFilteringCaption = 1550;

// The centre frequency and bandwidth (Hz) of the current step, shared with
// the effect that sets them.
void SetFilterStepParameters(int32_t frequency, int32_t bandwidth);
int32_t FilterStepFrequency();
int32_t FilterStepBandwidth();

// Clears the memory of both channels.
void ResetFilterState();
// A copy of channel 0's (left or only) or channel 1's (right) record.
ResonantFilterRecord GetFilterRecord(int channel);

// Filters sample values [start, end) of the sample in place (positions count
// single values, two per frame of a stereo sample; the range holds whole
// frames and is cut at the sample's end): y = b0·x − a1·y1 − a2·y2 with x the
// signed 8-bit value, outputs below 1e-200 in magnitude taken as 0, and the
// stored value y·gain limited to the sample's range and truncated toward
// zero. The coefficients come from the step parameters at sampleRate (the
// right channel's only for stereo samples). The status progress runs over
// the range with the filtering caption (index and count as given; -1 shows
// the caption alone). Nothing happens for a null or non-8-bit sample, an
// empty range, a rate that is not positive or a gain that is not finite.
void FilterSampleRange(SampleInfo* sample, int64_t start, int64_t end, int32_t progressIndex, int32_t progressCount,
                       int32_t sampleRate, double gain);
