/*
 * Finds the largest magnitude in a stretch of a sample, reading it window by window through a
 * virtual pointer typed after the sample's element width. The two range functions count in
 * elements, clamp the count and report progress. The two channel queries count in frames, collect
 * even and odd positions apart, and for long ranges take most of the answer from the overview
 * before scaling it. An empty stretch gives 0.
 */
#include "engine/audio/offline/peak_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/messages/message_box.h"
#include "engine/audio/offline/element_walk.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_overview_pages.h"
#include "model/records/status_progress.h"

namespace {

constexpr long kSearchingForMaximum = 1562;

// The elements of [first, first + count) that lie inside the sample.
int64_t ClampedCount(const SampleInfo* si, int64_t first, int64_t count) {
    // A negative start gives 0 rather than being moved to 0. Comparing with the elements left
    // avoids adding first and count, which could overflow: size 1000, first 900, count 500 gives
    // 100.
    if (si == nullptr || first < 0 || first >= si->si_Size || count <= 0) return 0;
    return std::min(count, si->si_Size - first);
}

// Opens a reading pointer with the progress bound over the run; the walk
// reports its position window by window.
template <class T, class Fn>
bool WalkWithProgress(SampleInfo* si, int64_t first, int64_t count, int32_t index, int32_t total, Fn&& fn) {
    // The progress display opens only once the pointer exists, so each open has its close. False
    // means that no pointer was made; a walk that fn ended early still gives true.
    VPointer* vp = CreateVPointer(si, first, VP_READ, static_cast<int32_t>(sizeof(T)));
    if (vp == nullptr) return false;
    OpenStatusProgress(first, first + count, kSearchingForMaximum, index, total, kProgressPlainCaption);
    int64_t position = first;
    offline::WalkWindows<T>(vp, count, [&](T* p, int64_t n) {
        const bool more = fn(p, n);
        position += n;
        SetStatusProgress(position);
        return more;
    });
    CloseStatusProgress();
    FreeVPointer(vp);
    return true;
}

}  // namespace

int32_t PeakOfRange(SampleInfo* si, int64_t first, int64_t count, int32_t index, int32_t total) {
    count = ClampedCount(si, first, count);
    if (count == 0) return 0;
    int32_t peak = 0;
    switch (si->si_MemBytesPerSample) {
    case 1: {
        // The limit is tested before each element, so the peak may end above it: with limit 100
        // the values 40, 120, 90 give 120 and the 90 is not looked at.
        const int32_t limit = si->si_MaxValue;
        WalkWithProgress<int8_t>(si, first, count, index, total, [&](const int8_t* p, int64_t n) {
            // A negative value counts negated: -128 gives 128.
            for (int64_t i = 0; i < n && peak < limit; ++i) peak = std::max(peak, std::abs(static_cast<int32_t>(p[i])));
            return peak < limit;
        });
        return peak;
    }
    case 2:
        WalkWithProgress<int16_t>(si, first, count, index, total, [&](const int16_t* p, int64_t n) {
            peak = std::max(peak, PeakOfShorts(p, n, 1));
            return true;
        });
        return peak;
    case 4: {
        float f = 0.0f;
        // The message tells a failed pointer apart from a silent range, as both give 0.
        if (!WalkWithProgress<float>(si, first, count, index, total, [&](const float* p, int64_t n) {
                for (int64_t i = 0; i < n; ++i) f = std::max(f, std::fabs(p[i]));
                return true;
            })) {
            ShowMessage("No Pointer in FindMax");
            return 0;
        }
        // Converting a float of 2 to the 31st or more to int32_t is undefined, so such peaks are
        // held at the largest integer. The constant itself rounds up to 2147483648.0f, and the
        // next float below it still fits. A peak of 0.9 becomes 0.
        return f >= 2147483647.0f ? 2147483647 : static_cast<int32_t>(f);
    }
    default: return 0;
    }
}

float FloatPeakOfRange(SampleInfo* si, int64_t first, int64_t count, int32_t index, int32_t total) {
    count = ClampedCount(si, first, count);
    if (count == 0 || si->si_MemBytesPerSample != 4) return 0.0f;
    float peak = 0.0f;
    WalkWithProgress<float>(si, first, count, index, total, [&](const float* p, int64_t n) {
        // The running peak stands first in std::max, so a NaN element compares false and leaves it
        // unchanged.
        for (int64_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(p[i]));
        return true;
    });
    return peak;
}

namespace {

// Peaks of elements [from, to) of one level: every element into `all`, the
// even and odd positions (left and right of a stereo level) apart.
struct ElementPeaks {
    // Reads only raise these values, so several ranges can be gathered in one record.
    float all = 0;
    float even = 0;
    float odd = 0;
};

// Adds the elements of [from, to) to the peaks already there. Both ends are clipped to the sample,
// so callers may pass an end beyond it.
template <class T>
void ReadPeaks(SampleInfo* si, int64_t from, int64_t to, ElementPeaks& peaks) {
    from = std::max<int64_t>(from, 0);
    to = std::min(to, si->si_Size);
    if (to <= from) return;
    VPointer* vp = CreateVPointer(si, from, VP_READ, static_cast<int32_t>(sizeof(T)));
    if (vp == nullptr) return;
    // Counts from the start of the sample, not of the window, so left and right stay apart even
    // when a window has an odd length.
    int64_t index = from;
    offline::WalkWindows<T>(vp, to - from, [&](const T* p, int64_t n) {
        for (int64_t i = 0; i < n; ++i, ++index) {
            // Converting to float before taking the magnitude lets -32768 count as 32768, where
            // PeakOfRange gives 32767.
            const float v = std::fabs(static_cast<float>(p[i]));
            peaks.all = std::max(peaks.all, v);
            float& side = (index & 1) == 0 ? peaks.even : peaks.odd;
            side = std::max(side, v);
        }
        return true;
    });
    FreeVPointer(vp);
}

void ReadLevelPeaks(SampleInfo* si, int64_t from, int64_t to, ElementPeaks& peaks) {
    // The width comes from the sample passed in, so an overview is read by its own width.
    switch (si->si_MemBytesPerSample) {
    case 1: ReadPeaks<int8_t>(si, from, to, peaks); break;
    case 2: ReadPeaks<int16_t>(si, from, to, peaks); break;
    case 4: ReadPeaks<float>(si, from, to, peaks); break;
    default: break;
    }
}

// Peaks of frames [first, end): directly, or in three parts through the overview.
ElementPeaks RangePeaks(SampleInfo* si, int64_t first, int64_t end) {
    ElementPeaks peaks;
    const int64_t channels = si->si_Channels == 2 ? 2 : 1;
    const int64_t a = first * channels;
    const int64_t b = end * channels;
    SampleInfo* overview = si->si_Overview;
    if (end - first <= kPeakDirectFrames || overview == nullptr || overview->si_Size <= 0) {
        ReadLevelPeaks(si, a, b, peaks);
        return peaks;
    }
    // An overview element holds the peak of 128 frames (a stereo overview a
    // left and a right peak of them, on even and odd positions as the source).
    const int64_t headEnd = std::min(end, (first / 128 + 1) * 128);
    // For frames 100 to 40000 the head ends at 128 and the tail starts at 39936. A start already
    // on a group boundary still reads one whole group from the source.
    const int64_t tailStart = std::max(headEnd, end / 128 * 128);
    ReadLevelPeaks(si, a, headEnd * channels, peaks);
    ElementPeaks middle;
    // In that example these are overview elements 1 to 312 for mono and 2 to 624 for stereo, ends
    // excluded.
    ReadLevelPeaks(overview, headEnd / 128 * channels, tailStart / 128 * channels, middle);
    peaks.all = std::max(peaks.all, middle.all);
    peaks.even = std::max(peaks.even, middle.even);
    peaks.odd = std::max(peaks.odd, middle.odd);
    ReadLevelPeaks(si, tailStart * channels, b, peaks);
    return peaks;
}

float Scaled(const SampleInfo* si, float peak, bool scale) {
    // Scaled, a 16-bit peak of 16384 gives 0.5 and a float peak stays as it is. Unscaled, integer
    // peaks keep their own units.
    if (scale) {
        if (si->si_MemBytesPerSample == 1) return peak / 128.0f;
        if (si->si_MemBytesPerSample == 2) return peak / 32768.0f;
        return peak;
    }
    return si->si_MemBytesPerSample == 4 ? peak * 8388607.0f : peak;
}

}  // namespace

float GetChannelPeak(SampleInfo* si, int64_t first, int64_t end, int32_t selection, bool scale) {
    if (si == nullptr || end <= first) return 0.0f;
    const ElementPeaks peaks = RangePeaks(si, std::max<int64_t>(first, 0), end);
    float peak = peaks.all;
    if (si->si_Channels == 2) {
        // Naming both channels or neither keeps the peak over all elements.
        const bool right = (selection & kPeakRightChannel) != 0;
        const bool left = (selection & kPeakLeftChannel) != 0;
        if (right && !left) peak = peaks.odd;
        if (left && !right) peak = peaks.even;
    }
    return Scaled(si, peak, scale);
}

bool GetStereoPeaks(SampleInfo* si, int64_t first, int64_t end, float* left, float* right, bool scale) {
    // Unlike GetChannelPeak, an empty range passes here and yields two zeros. On false the outputs
    // are left untouched.
    if (si == nullptr || si->si_Channels != 2 || end < first || left == nullptr || right == nullptr) return false;
    const ElementPeaks peaks = RangePeaks(si, std::max<int64_t>(first, 0), end);
    *left = Scaled(si, peaks.even, scale);
    *right = Scaled(si, peaks.odd, scale);
    return true;
}
