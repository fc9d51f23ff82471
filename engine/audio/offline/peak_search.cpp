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
    if (si == nullptr || first < 0 || first >= si->si_Size || count <= 0) return 0;
    return std::min(count, si->si_Size - first);
}

// Opens a reading pointer with the progress bound over the run; the walk
// reports its position window by window.
template <class T, class Fn>
bool WalkWithProgress(SampleInfo* si, int64_t first, int64_t count, int32_t index, int32_t total, Fn&& fn) {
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
        if (!WalkWithProgress<float>(si, first, count, index, total, [&](const float* p, int64_t n) {
                for (int64_t i = 0; i < n; ++i) f = std::max(f, std::fabs(p[i]));
                return true;
            })) {
            ShowMessage("No Pointer in FindMax");
            return 0;
        }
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
        for (int64_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(p[i]));
        return true;
    });
    return peak;
}
