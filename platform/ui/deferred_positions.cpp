#include "platform/ui/deferred_positions.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ui/tree_internal.h"
#include "platform/ui/update_region.h"

namespace {

struct Batch {
    std::vector<WINDOWPOS> entries;
};

// The open batches by handle; a freed handle is never handed out again.
struct Batches {
    std::mutex lock;  // guards open and next
    std::map<uintptr_t, std::unique_ptr<Batch>> open;
    uintptr_t next = 1;
};

Batches& TheBatches() {
    static Batches* batches = new Batches;
    return *batches;
}

bool IsPlace(HWND after) {
    return after == HWND_TOP || after == HWND_BOTTOM || after == HWND_TOPMOST || after == HWND_NOTOPMOST;
}

std::unique_ptr<Batch> Take(HDWP handle) {
    Batches& b = TheBatches();
    std::lock_guard lk(b.lock);
    auto it = b.open.find(reinterpret_cast<uintptr_t>(handle));
    if (it == b.open.end()) return nullptr;
    std::unique_ptr<Batch> batch = std::move(it->second);
    b.open.erase(it);
    return batch;
}

}  // namespace

HDWP BeginDeferWindowPos(int count) {
    if (count < 0) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto batch = std::make_unique<Batch>();
    batch->entries.reserve(static_cast<size_t>(std::min(count, 1024)));
    Batches& b = TheBatches();
    std::lock_guard lk(b.lock);
    const uintptr_t id = b.next++;
    b.open.emplace(id, std::move(batch));
    return reinterpret_cast<HDWP>(id);
}

HDWP DeferWindowPos(HDWP handle, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    const bool deadTarget = !IsWindow(hwnd);
    const bool deadPlace = !(flags & SWP_NOZORDER) && !IsPlace(insertAfter) && !IsWindow(insertAfter);
    Batches& b = TheBatches();
    std::lock_guard lk(b.lock);
    auto it = b.open.find(reinterpret_cast<uintptr_t>(handle));
    if (it == b.open.end()) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (deadTarget || deadPlace) {
        b.open.erase(it);  // the whole batch is dropped
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::vector<WINDOWPOS>& entries = it->second->entries;
    const WINDOWPOS entry{hwnd, insertAfter, x, y, cx, cy, flags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE)};
    auto same = std::find_if(entries.begin(), entries.end(), [hwnd](const WINDOWPOS& e) { return e.hwnd == hwnd; });
    if (same != entries.end())
        *same = entry;
    else
        entries.push_back(entry);
    return handle;
}

BOOL EndDeferWindowPos(HDWP handle) {
    std::unique_ptr<Batch> batch = Take(handle);
    if (!batch) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool all = true;
    std::vector<HWND> moved;
    for (const WINDOWPOS& e : batch->entries) {
        if (!IsWindow(e.hwnd)) {
            all = false;
            continue;
        }
        if (!plat::ui::detail::PositionWindow(e.hwnd, e.hwndInsertAfter, e.x, e.y, e.cx, e.cy, e.flags, false)) {
            all = false;
            continue;
        }
        moved.push_back(e.hwnd);
    }
    // One painting pass for the whole batch, parents before children (else
    // in the batch's order).
    std::vector<std::pair<int, HWND>> order;
    {
        std::lock_guard lk(plat::ui::detail::TreeLock());
        for (HWND hwnd : moved) {
            int d = 0;
            for (auto w = plat::ui::detail::LookupWindow(hwnd); w && w->parent && d < 4096;
                 w = plat::ui::detail::LookupWindow(w->parent))
                ++d;
            order.emplace_back(d, hwnd);
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, hwnd] : order)
        if (IsWindow(hwnd)) UpdateWindow(hwnd);
    if (!all) plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return all ? TRUE : FALSE;
}
