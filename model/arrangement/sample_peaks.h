#pragma once
// Peak scanning for waveform columns: the smallest and the largest value
// among `count` values from a virtual pointer's position, one routine per
// sample width. A scan does not start from scratch: it widens the pair it is
// given (a waveform column of several values starts from 0, 0 so that it
// always reaches the zero line). The float scans start from the integer pair
// converted to float and leave their result in the float pair.
//
// Two-channel samples: with channelsApart only the first value of each
// frame counts (the caller positions the pointer one value later for the
// right channel); otherwise the 16-bit and float scans read (count + 1) / 2
// whole frames with both values counting, and the 8-bit scan reads the
// count values as they come.
//
// Each value is read once, in place, a window at a time; nothing is
// allocated. A scan that meets a page that cannot be read stops there and
// answers false (the pointer shows nothing then); a scan that reaches the
// end of the sample stops there and answers true.

#include <cstdint>

struct VPointer;

struct PeakPair {
    int32_t min = 0;      // the integer pair, 8-bit and 16-bit scans (sign-extended)
    int32_t max = 0;
    float floatMin = 0;   // the float pair, float scans
    float floatMax = 0;
    int64_t valuesRead = 0;  // every value the scans have read, counted ones and skipped ones
};

bool ScanPeaks8(VPointer* vp, int64_t count, bool channelsApart, PeakPair& pair);
bool ScanPeaks8Pairs(VPointer* vp, int64_t count, PeakPair& pair);
bool ScanPeaks16(VPointer* vp, int64_t count, bool channelsApart, PeakPair& pair);
bool ScanPeaks16Pairs(VPointer* vp, int64_t count, PeakPair& pair);
bool ScanPeaksFloat(VPointer* vp, int64_t count, bool channelsApart, PeakPair& pair);
bool ScanPeaksFloatPairs(VPointer* vp, int64_t count, PeakPair& pair);

// The scan of the pointer's element width (1, 2 or 4); false for another.
bool ScanPeaksOfWidth(VPointer* vp, int64_t count, bool channelsApart, PeakPair& pair);
