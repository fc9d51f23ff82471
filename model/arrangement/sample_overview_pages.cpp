#include "model/arrangement/sample_overview_pages.h"

#include <algorithm>

#include "core/messages/internal_error.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_pointer.h"

namespace {

template <class T>
void MinMax(const T* data, int64_t n, int64_t stride, T& lo, T& hi) {
    T mn = 0, mx = 0;
    if (stride == 1) {
        for (int64_t i = 0; i < n; ++i) {
            mn = std::min(mn, data[i]);
            mx = std::max(mx, data[i]);
        }
    } else {
        for (int64_t i = 0; i < n; ++i) {
            mn = std::min(mn, data[i * stride]);
            mx = std::max(mx, data[i * stride]);
        }
    }
    lo = mn;
    hi = mx;
}

// Writes one overview value through the overview pointer and steps on, never
// past the overview's end.
template <class T>
bool Put(VPointer* ov, int64_t& position, int64_t size, T value) {
    if (position >= size || ov->vp_Cur == nullptr) return false;
    *reinterpret_cast<T*>(ov->vp_Cur) = value;
    if (++position < size) {
        ov->vp_Cur += sizeof(T);
        if (ov->vp_Cur >= ov->vp_End && !NextPage(ov)) return false;
    }
    return true;
}

// The peaks of one block: `count` elements of `channels` interleaved channels.
template <class T, class Peak>
void BuildPeaks(VPointer* ov, int64_t position, int64_t size, const T* data, int64_t count, int32_t channels,
                Peak peak) {
    const int64_t stride = channels == 2 ? 2 : 1;
    while (count > 0) {
        const int64_t group = std::min<int64_t>(kOverviewReduction, count / stride);
        if (group <= 0) break;
        for (int64_t c = 0; c < stride; ++c) {
            if (!Put<T>(ov, position, size, peak(data + c, group, stride))) return;
        }
        data += group * stride;
        count -= group * stride;
    }
}

}  // namespace

int32_t PeakOfBytes(const int8_t* data, int64_t n, int64_t stride) {
    int8_t lo, hi;
    MinMax(data, n, stride, lo, hi);
    return std::max<int32_t>(hi, std::min<int32_t>(-lo, 127));
}

int32_t PeakOfShorts(const int16_t* data, int64_t n, int64_t stride) {
    int16_t lo, hi;
    MinMax(data, n, stride, lo, hi);
    return std::max<int32_t>(hi, std::min<int32_t>(-lo, 32767));
}

float PeakOfFloats(const float* data, int64_t n, int64_t stride, float limit) {
    float lo, hi;
    MinMax(data, n, stride, lo, hi);
    const float negated = limit >= 0 ? std::min(-lo, limit) : -lo;
    return std::max(hi, negated);
}

bool BuildSubSampleForPage(VPointer* vp) {
    if (vp == nullptr) {
        InternalError("No BP in BuildSubSampleForPage", __FILE__, __LINE__);
        return false;
    }
    BlockEntry* be = vp->vp_Block;
    if ((vp->vp_Mode & VP_OVERVIEW) == 0 || be == nullptr) return true;
    SampleInfo* si = vp->vp_Sample;
    const uint8_t* memory = be->be_Memory;
    int64_t first = be->be_FirstSample, end = be->be_EndSample, physStart = be->be_FirstByte;
    if (be->be_OwnsMemory == 0) {
        PageEntry* page = vp->vp_Page;
        if (page == nullptr) return true;
        memory = page->pe_Memory;
        first = page->pe_Start;
        end = page->pe_End;
        physStart = page->pe_PhysStart;
    }
    if (physStart % PAGE_SIZE != 0) {
        InternalError("PE->pe_PhysStart not aligned in BuildSubSampleForPage", __FILE__, __LINE__);
        return false;
    }
    SampleInfo* overview = si->si_Overview;
    if (overview == nullptr || overview->si_Size == 0 || memory == nullptr) return true;
    const int32_t width = si->si_MemBytesPerSample;
    if (overview->si_MemBytesPerSample != width || (width != 1 && width != 2 && width != 4)) return true;
    int64_t position = first / kOverviewReduction;
    const int64_t size = overview->si_Size;
    if (position >= size) return true;
    if (vp->vp_Overview == nullptr) {
        vp->vp_Overview = CreateVPointer(overview, position, VP_WRITE, width);
        if (vp->vp_Overview == nullptr) return true;
    } else if (!MovePointer(vp->vp_Overview, position)) {
        return true;
    }
    VPointer* ov = vp->vp_Overview;
    const int64_t count = end - first;
    const int32_t channels = si->si_Channels;
    switch (width) {
    case 1:
        BuildPeaks(ov, position, size, reinterpret_cast<const int8_t*>(memory), count, channels,
                   [](const int8_t* d, int64_t n, int64_t s) { return static_cast<int8_t>(PeakOfBytes(d, n, s)); });
        break;
    case 2:
        BuildPeaks(ov, position, size, reinterpret_cast<const int16_t*>(memory), count, channels,
                   [](const int16_t* d, int64_t n, int64_t s) { return static_cast<int16_t>(PeakOfShorts(d, n, s)); });
        break;
    case 4: {
        const float limit = channels == 2 ? static_cast<float>(si->si_MaxValue) : -1.0f;
        BuildPeaks(ov, position, size, reinterpret_cast<const float*>(memory), count, channels,
                   [limit](const float* d, int64_t n, int64_t s) { return PeakOfFloats(d, n, s, limit); });
        break;
    }
    default: break;
    }
    return true;
}
