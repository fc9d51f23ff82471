/*
 * Reduces sample data to peaks, the largest distance from zero, and writes them into a sample's
 * overview. BuildSubSampleForPage picks the data of the block or page under a pointer and opens or
 * moves the overview pointer; BuildPeaks then turns each group of up to kOverviewReduction frames
 * into one value per channel, which Put stores. The overview keeps the channel interleaving of its
 * sample. The PeakOf functions use the same minimum and maximum pass for a single channel in
 * memory.
 */
#include "model/arrangement/sample_overview_pages.h"

#include <algorithm>
#include <cstring>

#include "core/messages/internal_error.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_pointer.h"

namespace {

// Minimum and maximum (both from 0) of `count` consecutive elements holding
// `stride` interleaved channels (1 or 2), per channel, in one pass. Whole
// 16-byte vectors are taken at a time; a lane always sees the same channel
// (even lanes channel 0, odd lanes channel 1).
template <class T>
void GroupMinMax(const T* data, int64_t count, int64_t stride, T lo[2], T hi[2]) {
    // 16, 8 or 4 lanes for elements of 1, 2 or 4 bytes. The number is even, which keeps each lane
    // on its channel from one vector to the next.
    constexpr int kLanes = 16 / sizeof(T);
    typedef T Vector __attribute__((vector_size(16)));
    // Starting from 0 keeps the minimum at or below 0 and the maximum at or above it, so empty
    // input gives 0 for both.
    Vector vmin = {}, vmax = {};
    int64_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        Vector v;
        // Copied rather than dereferenced, as the data need not lie on a 16-byte boundary.
        std::memcpy(&v, data + i, sizeof v);
        vmin = v < vmin ? v : vmin;
        vmax = v > vmax ? v : vmax;
    }
    lo[0] = lo[1] = hi[0] = hi[1] = 0;
    for (int k = 0; k < kLanes; ++k) {
        const int c = stride == 2 ? (k & 1) : 0;
        lo[c] = std::min(lo[c], vmin[k]);
        hi[c] = std::max(hi[c], vmax[k]);
    }
    for (; i < count; ++i) {
        // The rest begins at a multiple of kLanes, which is even, so the index still tells the
        // channel.
        const int64_t c = stride == 2 ? (i & 1) : 0;
        lo[c] = std::min(lo[c], data[i]);
        hi[c] = std::max(hi[c], data[i]);
    }
}

// The peak of one channel from its minimum and maximum.
int32_t BytePeak(int8_t lo, int8_t hi) { return std::max<int32_t>(hi, std::min<int32_t>(-lo, 127)); }
// The negation is done in 32 bits: -32768 becomes 32768 and is capped to 32767, which fits the
// sample type again.
int32_t ShortPeak(int16_t lo, int16_t hi) { return std::max<int32_t>(hi, std::min<int32_t>(-lo, 32767)); }
// A negative limit means no cap, and the cap applies to the negative side only. For lo -1.5 and hi
// 0.5, a limit of 1.0 gives 1.0 and a limit of -1 gives 1.5.
float FloatPeak(float lo, float hi, float limit) { return std::max(hi, limit >= 0 ? std::min(-lo, limit) : -lo); }

// Writes one overview value through the overview pointer and steps on, never
// past the overview's end.
template <class T>
bool Put(VPointer* ov, int64_t& position, int64_t size, T value) {
    if (position >= size || ov->vp_Cur == nullptr) return false;
    *reinterpret_cast<T*>(ov->vp_Cur) = value;
    // The pointer moves only when another value still fits, so NextPage is not asked for a page
    // behind the overview's end.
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
        // The last group may be shorter than the others and still yields a value per channel.
        const int64_t group = std::min<int64_t>(kOverviewReduction, count / stride);
        // A stereo block with one element left over has no full frame; without this exit the loop
        // would never end.
        if (group <= 0) break;
        T lo[2], hi[2];
        GroupMinMax(data, group * stride, stride, lo, hi);
        for (int64_t c = 0; c < stride; ++c) {
            if (!Put<T>(ov, position, size, peak(lo[c], hi[c]))) return;
        }
        data += group * stride;
        count -= group * stride;
    }
}

// Minimum and maximum of n elements `stride` apart.
template <class T>
void StridedMinMax(const T* data, int64_t n, int64_t stride, T& lo, T& hi) {
    T l[2], h[2];
    // Stops at the last wanted element: 3 elements at stride 2 span 5, and indices 0, 2 and 4 all
    // fall to channel 0. The stride must be 1 or 2.
    GroupMinMax(data, n > 0 ? (n - 1) * stride + 1 : 0, stride, l, h);
    lo = l[0];
    hi = h[0];
}

}  // namespace

int32_t PeakOfBytes(const int8_t* data, int64_t n, int64_t stride) {
    int8_t lo, hi;
    StridedMinMax(data, n, stride, lo, hi);
    return BytePeak(lo, hi);
}

int32_t PeakOfShorts(const int16_t* data, int64_t n, int64_t stride) {
    int16_t lo, hi;
    StridedMinMax(data, n, stride, lo, hi);
    return ShortPeak(lo, hi);
}

float PeakOfFloats(const float* data, int64_t n, int64_t stride, float limit) {
    float lo, hi;
    StridedMinMax(data, n, stride, lo, hi);
    return FloatPeak(lo, hi, limit);
}

// False is returned only for a null pointer or an unaligned start. A missing overview, an
// unsuitable width or an overview pointer that cannot be had counts as nothing to do and returns
// true.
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
    // A block without memory of its own has its bytes in the page, so the range is taken from
    // there too.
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
    // Put writes elements of the sample's own width, so the overview has to use the same one.
    if (overview->si_MemBytesPerSample != width || (width != 1 && width != 2 && width != 4)) return true;
    // Works on values for mono and stereo alike, since both sides are interleaved in the same way:
    // value 4 * kOverviewReduction maps to overview value 4.
    int64_t position = first / kOverviewReduction;
    const int64_t size = overview->si_Size;
    if (position >= size) return true;
    if (vp->vp_Overview == nullptr) {
        // Created on first need and kept in the pointer; later pages only move it.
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
                   [](int8_t lo, int8_t hi) { return static_cast<int8_t>(BytePeak(lo, hi)); });
        break;
    case 2:
        BuildPeaks(ov, position, size, reinterpret_cast<const int16_t*>(memory), count, channels,
                   [](int16_t lo, int16_t hi) { return static_cast<int16_t>(ShortPeak(lo, hi)); });
        break;
    case 4: {
        // Only stereo float data is capped at si_MaxValue; otherwise the negative limit switches
        // the cap off.
        const float limit = channels == 2 ? static_cast<float>(si->si_MaxValue) : -1.0f;
        BuildPeaks(ov, position, size, reinterpret_cast<const float*>(memory), count, channels,
                   [limit](float lo, float hi) { return FloatPeak(lo, hi, limit); });
        break;
    }
    default: break;
    }
    return true;
}
