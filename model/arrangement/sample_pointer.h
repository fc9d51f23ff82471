#pragma once
// Virtual sample pointers: the cursor through which code walks the elements
// of a sample, whether its blocks live in RAM or in a disk file paged in
// through the page cache (sample_pages.h). A pointer shows one block at a
// time as a window [vp_Begin, vp_End) with the current element at vp_Cur.
// Callers read and write through vp_Cur and step it themselves; after a step
// forward that reaches vp_End they call NextPage, after a step backward below
// vp_Begin PrevPage. Only block boundaries, jumps, creation and release cost
// a call.
//
// Elements: width 1 a signed 8-bit value, width 2 a signed 16-bit value,
// width 4 a float (also for 24-bit samples). Positions are element indices
// (frames x channels for interleaved samples).

#include <cmath>
#include <cstdint>

#include "core/memory/node_list.h"
#include "model/arrangement/sample_pages.h"

// Where a caller stands, for the internal-error reports (clang 14 has no
// std::source_location; both compilers fill these defaults at the call).
struct SourcePlace {
    const char* file;
    int number;
    const char* file_name() const { return file; }
    int line() const { return number; }
};

struct SampleInfo;
struct BlockEntry;
struct ProjektInfo;

inline constexpr int32_t kVPointerMemType = 10;

// Access modes.
inline constexpr int32_t VP_READ = kPageRead;
inline constexpr int32_t VP_WRITE = kPageDirty;                 // the pages touched become dirty
inline constexpr int32_t VP_OVERVIEW = kPageOverview;           // keep overview level 1 current
inline constexpr int32_t VP_WRITE_OVERVIEW = VP_WRITE | VP_OVERVIEW;

// Steps past either end of the sample above which releasing a pointer reports them.
inline constexpr int32_t kVPointerErrorLimit = 200;

struct VPointer {
    ListNode vp_Node;        // in the sample's si_PointerList
    SampleInfo* vp_Sample;
    BlockEntry* vp_Block;    // the block shown
    int32_t vp_ElemSize;
    uint8_t* vp_Cur;
    uint8_t* vp_Begin;
    uint8_t* vp_End;
    int32_t vp_Mode;
    int64_t vp_ProgStart;    // a progress range bound to the pointer
    int64_t vp_ProgEnd;
    int64_t vp_ProgPos;
    int32_t vp_ShowProgress;
    int32_t vp_Errors;       // steps that ran past either end
    ProjektInfo* vp_Project; // the wave project holding the sample, or null
    VPointer* vp_Overview;   // carried along on overview level 1, or null
    PageEntry* vp_Page;      // the page held while a disk block is shown
};

// A pointer on the element at `position` in the given mode. Null for a
// position outside the sample (at exactly si_Size only a trace line, else
// also "AddressError in CreateVPointer" with the caller's place), and when
// the block cannot be paged in.
VPointer* CreateVPointer(SampleInfo* si, int64_t position, int32_t mode, int32_t elemSize,
                         SourcePlace where = SourcePlace{__builtin_FILE(), __builtin_LINE()});
// The same with the element size checked against the sample's.
VPointer* CreateByteVPointer(SampleInfo* si, int64_t position, int32_t mode,
                             SourcePlace where = SourcePlace{__builtin_FILE(), __builtin_LINE()});
VPointer* CreateShortVPointer(SampleInfo* si, int64_t position, int32_t mode,
                              SourcePlace where = SourcePlace{__builtin_FILE(), __builtin_LINE()});
VPointer* CreateFloatVPointer(SampleInfo* si, int64_t position, int32_t mode,
                              SourcePlace where = SourcePlace{__builtin_FILE(), __builtin_LINE()});
VPointer* CreateVPointerForSample(SampleInfo* si, int64_t position, int32_t mode,
                                  SourcePlace where = SourcePlace{__builtin_FILE(), __builtin_LINE()});

// Moves the window to the next block (vp_Cur at its first element): true.
// At the end of the sample vp_Cur steps back onto the last element and the
// step is counted in vp_Errors; false, as when the block cannot be paged in.
bool NextPage(VPointer* vp);
// The mirror of NextPage: vp_Cur on the previous block's last element.
bool PrevPage(VPointer* vp);
// Jumps to an element; false beyond the sample or when its block cannot be
// paged in.
bool MovePointer(VPointer* vp, int64_t position);
// The element index vp_Cur stands on.
int64_t VPointerPosition(const VPointer* vp);
// Releases the pointer (bringing the overview of its block up to date first);
// more than kVPointerErrorLimit steps past the ends are reported with the
// caller's place. False for null.
bool FreeVPointer(VPointer* vp, SourcePlace where = SourcePlace{__builtin_FILE(), __builtin_LINE()});

// The elements from vp_Cur to the window's end. Long walks take the window
// as a whole in a tight loop, set vp_Cur to vp_End and call NextPage.
inline int64_t VPointerWindowElements(const VPointer* vp) { return (vp->vp_End - vp->vp_Cur) / vp->vp_ElemSize; }

// Element access: the current element, then one step forward (NextPage at the
// window's end).
inline bool AdvanceVPointer(VPointer* vp) {
    vp->vp_Cur += vp->vp_ElemSize;
    return vp->vp_Cur < vp->vp_End || NextPage(vp);
}

// The element as a float without scaling (8-bit -128..127, 16-bit
// -32768..32767, floats as stored).
inline float ReadSampleAsFloat(VPointer* vp) {
    if (vp == nullptr) return 0;
    float value;
    switch (vp->vp_ElemSize) {
    case 1: value = *reinterpret_cast<const int8_t*>(vp->vp_Cur); break;
    case 2: value = *reinterpret_cast<const int16_t*>(vp->vp_Cur); break;
    case 4: value = *reinterpret_cast<const float*>(vp->vp_Cur); break;
    default: return 0;
    }
    AdvanceVPointer(vp);
    return value;
}

// The element on the 16-bit scale: 8-bit shifted up, floats times 32768
// truncated toward zero (not clamped).
inline int32_t ReadSampleAsShort(VPointer* vp) {
    if (vp == nullptr) return 0;
    int32_t value;
    switch (vp->vp_ElemSize) {
    case 1: value = static_cast<int32_t>(*reinterpret_cast<const int8_t*>(vp->vp_Cur)) * 256; break;
    case 2: value = *reinterpret_cast<const int16_t*>(vp->vp_Cur); break;
    case 4: value = static_cast<int32_t>(*reinterpret_cast<const float*>(vp->vp_Cur) * 32768.0f); break;
    default: return 0;
    }
    AdvanceVPointer(vp);
    return value;
}

namespace vpointer_detail {
template <class T>
inline T ClampTruncated(float f, float lo, float hi) {
    if (!(f > lo)) return static_cast<T>(lo);  // also NaN
    if (f > hi) return static_cast<T>(hi);
    return static_cast<T>(f);
}
}  // namespace vpointer_detail

// Writes the element: 8-bit and 16-bit values clamped to their range and
// truncated toward zero, floats as they are; then one step forward.
inline void WriteSampleFromFloat(VPointer* vp, float value) {
    if (vp == nullptr) return;
    switch (vp->vp_ElemSize) {
    case 1: *reinterpret_cast<int8_t*>(vp->vp_Cur) = vpointer_detail::ClampTruncated<int8_t>(value, -128, 127); break;
    case 2:
        *reinterpret_cast<int16_t*>(vp->vp_Cur) = vpointer_detail::ClampTruncated<int16_t>(value, -32768, 32767);
        break;
    case 4: *reinterpret_cast<float*>(vp->vp_Cur) = value; break;
    default: return;
    }
    AdvanceVPointer(vp);
}

// As WriteSampleFromFloat, with 16-bit values rounded to the nearest (halves to even).
inline void WriteSampleFromFloatRounded(VPointer* vp, float value) {
    if (vp != nullptr && vp->vp_ElemSize == 2) value = std::nearbyint(value);
    WriteSampleFromFloat(vp, value);
}
