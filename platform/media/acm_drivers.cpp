/*
 * Keeps a process-wide table of driver entries in which the address of an entry is the id the
 * caller holds. Adding sends load and then enable, and the entry reaches the table only if both
 * were answered with non-zero. Removing takes the entry out under the lock and sends disable and
 * free after releasing it.
 */
#include "platform/media/acm_drivers.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

struct AcmDriverEntry {
    void* module;
    DRIVERPROC proc;
    DWORD flags;
};

namespace {

// g_tableLock guards g_table; drivers' messages are sent outside it.
std::mutex g_tableLock;
// Entries are held by pointer, so an id stays valid when the vector grows or another entry is
// erased.
std::vector<std::unique_ptr<AcmDriverEntry>> g_table;

LRESULT Send(const AcmDriverEntry* e, UINT message) {
    return e->proc(reinterpret_cast<DWORD_PTR>(e), const_cast<AcmDriverEntry*>(e), message, 0, 0);
}

}  // namespace

MMRESULT acmDriverAdd(HACMDRIVERID* driverId, void* module, LPARAM proc, DWORD priority, DWORD flags) {
    if (driverId == nullptr) return MMSYSERR_INVALPARAM;
    *driverId = nullptr;
    if ((flags & ~(ACM_DRIVERADDF_TYPEMASK | ACM_DRIVERADDF_GLOBAL)) != 0 ||
        (flags & ACM_DRIVERADDF_TYPEMASK) != ACM_DRIVERADDF_FUNCTION)
        return MMSYSERR_INVALFLAG;
    if (module == nullptr) return MMSYSERR_INVALHANDLE;
    if (proc == 0 || priority != 0) return MMSYSERR_INVALPARAM;
    std::unique_ptr<AcmDriverEntry> entry(new (std::nothrow)
                                              AcmDriverEntry{module, reinterpret_cast<DRIVERPROC>(proc), flags});
    if (entry == nullptr) return MMSYSERR_NOMEM;
    if (Send(entry.get(), DRV_LOAD) == 0) return MMSYSERR_NOTENABLED;
    if (Send(entry.get(), DRV_ENABLE) == 0) {
        Send(entry.get(), DRV_FREE);
        return MMSYSERR_NOTENABLED;
    }
    std::lock_guard<std::mutex> hold(g_tableLock);
    *driverId = entry.get();
    g_table.push_back(std::move(entry));
    return MMSYSERR_NOERROR;
}

MMRESULT acmDriverRemove(HACMDRIVERID driverId, DWORD flags) {
    if (flags != 0) return MMSYSERR_INVALFLAG;
    std::unique_ptr<AcmDriverEntry> entry;
    {
        std::lock_guard<std::mutex> hold(g_tableLock);
        auto it = std::find_if(g_table.begin(), g_table.end(), [&](const auto& e) { return e.get() == driverId; });
        if (driverId == nullptr || it == g_table.end()) return MMSYSERR_INVALHANDLE;
        // Ownership moves out before the erase, so the entry outlives its slot and its address
        // still serves as the driver id in the two messages below.
        entry = std::move(*it);
        g_table.erase(it);
    }
    Send(entry.get(), DRV_DISABLE);
    Send(entry.get(), DRV_FREE);
    return MMSYSERR_NOERROR;
}

int AcmDriverCount() {
    std::lock_guard<std::mutex> hold(g_tableLock);
    return static_cast<int>(g_table.size());
}
