#pragma once
// Walking a run of sample elements through a virtual pointer a window at a
// time, without ever stepping past the last element asked for (a step past
// the end of a sample counts as a read error of the pointer).

#include <algorithm>
#include <cstdint>

#include "model/arrangement/sample_pointer.h"

namespace offline {

// Calls fn(T* elements, int64_t n) for consecutive windows covering `count`
// elements from the pointer's position; fn answers false to stop early. The
// elements visited.
template <class T, class Fn>
int64_t WalkWindows(VPointer* vp, int64_t count, Fn&& fn) {
    int64_t done = 0;
    while (vp != nullptr && done < count) {
        const int64_t n = std::min(VPointerWindowElements(vp), count - done);
        if (n <= 0) break;
        const bool more = fn(reinterpret_cast<T*>(vp->vp_Cur), n);
        done += n;
        vp->vp_Cur += n * static_cast<int64_t>(sizeof(T));
        if (!more) break;
        if (done < count && vp->vp_Cur >= vp->vp_End && !NextPage(vp)) break;
    }
    return done;
}

// One element forward or backward, crossing into the neighbouring block.
inline bool StepForward(VPointer* vp) {
    vp->vp_Cur += vp->vp_ElemSize;
    return vp->vp_Cur < vp->vp_End || NextPage(vp);
}
inline bool StepBackward(VPointer* vp) {
    vp->vp_Cur -= vp->vp_ElemSize;
    return vp->vp_Cur >= vp->vp_Begin || PrevPage(vp);
}

}  // namespace offline
