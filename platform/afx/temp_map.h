// Objects FromHandle makes for handles no object owns: kept per thread until
// the idle time of the thread's message loop (AfxDeleteTempMaps) throws them
// away, so a caller may use the pointer for the rest of its message.
#pragma once

#include <memory>
#include <unordered_map>

namespace afx_detail {

template <class T, class H>
class TempMap {
public:
    ~TempMap() { Clear(); }
    T* Get(H handle) {
        auto& slot = map_[handle];
        if (!slot) {
            slot = std::make_unique<T>();
            slot->AttachTemporary(handle);
        }
        return slot.get();
    }
    void Clear() {
        // The objects only borrow their handles: they give them back first.
        for (auto& [h, obj] : map_) obj->AttachTemporary(H{});
        map_.clear();
    }

private:
    std::unordered_map<H, std::unique_ptr<T>> map_;
};

}  // namespace afx_detail
