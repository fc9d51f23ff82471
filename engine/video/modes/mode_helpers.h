#pragma once
// Small helpers the mode sources share.

#include "platform/com/com_ptr.h"
#include "platform/ui/ui_types.h"

namespace video_modes {

inline LONG Width(const RECT& r) { return r.right - r.left; }
inline LONG Height(const RECT& r) { return r.bottom - r.top; }

// The object's interface, or null.
template <class I>
plat::ComPtr<I> Query(IUnknown* object, REFIID iid) {
    I* out = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&out)))) return nullptr;
    return plat::ComPtr<I>::Adopt(out);
}

}  // namespace video_modes
