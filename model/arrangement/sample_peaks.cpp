/*
 * Widens a min/max pair over a run of sample values read through a virtual pointer. The public
 * scans choose by channel count and channelsApart how many values to read and whether to skip
 * every second one, then hand over to ScanIntegers or ScanFloats. Both run ScanValues, which walks
 * the windows, calls NextPage at block ends and leaves the pointer behind the values read.
 */
#include "model/arrangement/sample_peaks.h"

#include <algorithm>

#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"

namespace {

// Reads n values from the pointer, window by window, handing each to
// `take` (with firstOfPair only the values at even offsets from the start).
template <class T, class Take>
bool ScanValues(VPointer* vp, int64_t n, bool firstOfPair, PeakPair& pair, Take take) {
    int64_t done = 0;
    while (done < n) {
        if (vp->vp_Cur == nullptr) return false;  // a page that could not be read
        const T* values = reinterpret_cast<const T*>(vp->vp_Cur);
        // The smaller of what the window still holds and what is still wanted, so the inner loops
        // need no boundary test.
        const int64_t run = std::min<int64_t>(VPointerWindowElements(vp), n - done);
        if (run <= 0) return vp->vp_Cur != nullptr;
        if (!firstOfPair) {
            for (int64_t i = 0; i < run; ++i) take(values[i]);
        } else {
            // The parity of done carries the pairing across blocks: after a window of 5 values (0,
            // 2 and 4 taken) done is 5, so the next window starts at its index 1, which is value 6
            // overall.
            for (int64_t i = (done & 1); i < run; i += 2) take(values[i]);
        }
        done += run;
        pair.valuesRead += run;
        vp->vp_Cur += run * static_cast<int64_t>(sizeof(T));
        // Also taken when the last wanted value ends the window, so the pointer is already on the
        // next block for a following scan.
        if (vp->vp_Cur >= vp->vp_End && !NextPage(vp)) {
            // At the sample's end the pointer stands on its last element again.
            return vp->vp_Cur != nullptr;
        }
    }
    return true;
}

template <class T>
bool ScanIntegers(VPointer* vp, int64_t count, bool firstOfPair, PeakPair& pair) {
    // The window is cast to T, so the pointer's element width must match exactly.
    if (vp == nullptr || vp->vp_ElemSize != static_cast<int32_t>(sizeof(T))) return false;
    if (count <= 0) return true;
    int32_t lo = pair.min, hi = pair.max;
    const bool ok = ScanValues<T>(vp, count, firstOfPair, pair, [&](T value) {
        const int32_t v = value;
        // One comparison chain is enough because the pair comes in with min <= max: from 0, 0 the
        // values 5, -3, 7 give -3, 7.
        if (v < lo) lo = v;
        else if (v > hi) hi = v;
    });
    // Stored even after a failed read, so the pair then covers the values seen up to that point.
    pair.min = lo;
    pair.max = hi;
    return ok;
}

bool ScanFloats(VPointer* vp, int64_t count, bool firstOfPair, PeakPair& pair) {
    // Seeded before the checks, so a refused scan still leaves a defined float pair. A second
    // float scan on the same pair starts from the integers again and does not widen the earlier
    // float result.
    pair.floatMin = static_cast<float>(pair.min);
    pair.floatMax = static_cast<float>(pair.max);
    if (vp == nullptr || vp->vp_ElemSize != 4) return false;
    if (count <= 0) return true;
    float lo = pair.floatMin, hi = pair.floatMax;
    const bool ok = ScanValues<float>(vp, count, firstOfPair, pair, [&](float v) {
        // NaN fails both comparisons and leaves the pair as it is.
        if (v < lo) lo = v;
        else if (v > hi) hi = v;
    });
    pair.floatMin = lo;
    pair.floatMax = hi;
    return ok;
}

bool TwoChannels(const VPointer* vp) { return vp != nullptr && vp->vp_Sample != nullptr && vp->vp_Sample->si_Channels == 2; }

// Values covering (count + 1) / 2 whole frames.
int64_t FrameValues(int64_t count) { return count <= 0 ? 0 : (count + 1) / 2 * 2; }

}  // namespace

bool ScanPeaks8Pairs(VPointer* vp, int64_t count, PeakPair& pair) {
    return ScanIntegers<int8_t>(vp, FrameValues(count), true, pair);
}

bool ScanPeaks8(VPointer* vp, int64_t count, bool channelsApart, PeakPair& pair) {
    if (channelsApart && TwoChannels(vp)) return ScanPeaks8Pairs(vp, count, pair);
    return ScanIntegers<int8_t>(vp, count, false, pair);
}

// A count of 5 becomes 6 values, or 3 frames: values 0, 2 and 4 are compared and valuesRead grows
// by 6.
bool ScanPeaks16Pairs(VPointer* vp, int64_t count, PeakPair& pair) {
    return ScanIntegers<int16_t>(vp, FrameValues(count), true, pair);
}

bool ScanPeaks16(VPointer* vp, int64_t count, bool channelsApart, PeakPair& pair) {
    if (TwoChannels(vp)) {
        if (channelsApart) return ScanPeaks16Pairs(vp, count, pair);
        return ScanIntegers<int16_t>(vp, FrameValues(count), false, pair);
    }
    return ScanIntegers<int16_t>(vp, count, false, pair);
}

bool ScanPeaksFloatPairs(VPointer* vp, int64_t count, PeakPair& pair) {
    return ScanFloats(vp, FrameValues(count), true, pair);
}

bool ScanPeaksFloat(VPointer* vp, int64_t count, bool channelsApart, PeakPair& pair) {
    if (TwoChannels(vp)) {
        if (channelsApart) return ScanPeaksFloatPairs(vp, count, pair);
        return ScanFloats(vp, FrameValues(count), false, pair);
    }
    return ScanFloats(vp, count, false, pair);
}

bool ScanPeaksOfWidth(VPointer* vp, int64_t count, bool channelsApart, PeakPair& pair) {
    if (vp == nullptr) return false;
    switch (vp->vp_ElemSize) {
    case 1: return ScanPeaks8(vp, count, channelsApart, pair);
    case 2: return ScanPeaks16(vp, count, channelsApart, pair);
    case 4: return ScanPeaksFloat(vp, count, channelsApart, pair);
    default: return false;
    }
}
