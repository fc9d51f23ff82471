// The current insert mode.

#include "model/insert/insert_mode.h"

#include <mutex>

#include "core/messages/app_services.h"
#include "model/insert/add_file.h"
#include "model/placement/add_file_log.h"

namespace {

std::mutex g_modeLock;  // guards g_current and g_released
// Holds one reference of its own; null until the first use creates the mode from the settings.
IAddFileToArrangement* g_current = nullptr;
// Once set, CurrentLocked no longer creates a mode from the settings, so a late query during
// shutdown does not bring one back.
bool g_released = false;

// The setting's mode: 0 or missing is APPEND; a value that names no mode
// would leave the program without an insert mode (every drop lost), so it
// counts as APPEND as well.
IAddFileToArrangement* MakeFromSettings() {
    const int32_t stored = AppServices().GetIniInt("Project", "InsertMode", 0);
    int32_t mode = stored == 0 ? kInsertModeAppend : stored;
    CLSID classId{};
    IAddFileToArrangement* made = nullptr;
    if (SUCCEEDED(CAddFileToArrangement::ModeToClassID(&classId, mode)) &&
        SUCCEEDED(CreateAddFileToArrangement(classId, &made)))
        return made;
    // A second attempt makes sense only if the first was not APPEND already.
    if (mode != kInsertModeAppend) {
        INSERT_MODE_LOG("%s(%ld) GetInsertMode:  WARNING stored insert mode %d not usable, APPEND used\n", stored);
        mode = kInsertModeAppend;
        if (SUCCEEDED(CAddFileToArrangement::ModeToClassID(&classId, mode)) &&
            SUCCEEDED(CreateAddFileToArrangement(classId, &made)))
            return made;
    }
    // Nothing is remembered about the failure: g_current stays null and the next call tries again.
    return nullptr;
}

// The current object, made when needed; under g_modeLock.
IAddFileToArrangement* CurrentLocked() {
    if (g_current == nullptr && !g_released) g_current = MakeFromSettings();
    return g_current;
}

}  // namespace

int32_t GetInsertMode() {
    std::lock_guard<std::mutex> hold(g_modeLock);
    IAddFileToArrangement* current = CurrentLocked();
    return current != nullptr ? current->GetMode() : 0;
}

HRESULT SetInsertMode(int32_t mode) {
    if (mode == 0) return E_FAIL;
    std::lock_guard<std::mutex> hold(g_modeLock);
    // On first use this creates the stored mode, so the new mode is compared with the setting even
    // if nobody asked for it before.
    IAddFileToArrangement* current = CurrentLocked();
    if (current != nullptr && current->GetMode() == mode) return E_FAIL;
    CLSID classId{};
    if (FAILED(CAddFileToArrangement::ModeToClassID(&classId, mode))) return E_FAIL;
    IAddFileToArrangement* made = nullptr;
    if (FAILED(CreateAddFileToArrangement(classId, &made)) || made == nullptr) return E_FAIL;
    // The old object is released only after its successor exists, so a failed creation above
    // leaves the current mode in place.
    g_current = made;
    if (current != nullptr) current->Release();
    return S_OK;
}

IAddFileToArrangement* GetCurrentInsertMode() {
    std::lock_guard<std::mutex> hold(g_modeLock);
    IAddFileToArrangement* current = CurrentLocked();
    // The reference is added under the lock; otherwise a SetInsertMode on another thread could
    // release the object before the caller holds it. The caller must release it.
    if (current != nullptr) current->AddRef();
    return current;
}

void ReleaseCurrentInsertMode() {
    IAddFileToArrangement* current = nullptr;
    {
        // The lock covers only the swap. The Release below runs without it, so a destructor that
        // asks for the insert mode cannot deadlock.
        std::lock_guard<std::mutex> hold(g_modeLock);
        if (g_released) return;
        g_released = true;
        current = g_current;
        g_current = nullptr;
    }
    if (current != nullptr) current->Release();
}

void ResetInsertModeForTests() {
    // Must finish before the lock is taken here, because it locks the same non-recursive mutex.
    // Clearing the flag afterwards lets the next query read the setting again.
    ReleaseCurrentInsertMode();
    std::lock_guard<std::mutex> hold(g_modeLock);
    g_released = false;
}
