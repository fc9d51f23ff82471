/*
 * Keeps a table of function pointers per record kind and sends copies and frees of opaque records
 * through it. Registering fills a kind's slot; the copy and free functions then take a snapshot of
 * that slot and call what they find. An unknown kind behaves like one without hooks.
 */
#include "model/arrangement/object_records.h"

#include <atomic>

namespace {
struct HookSlot {
    std::atomic<void* (*)(const void*, int32_t, uint32_t)> copy{nullptr};
    std::atomic<void (*)(void*, int32_t)> free{nullptr};
    std::atomic<void* (*)(void*, const void*, uint32_t)> copyForHolder{nullptr};
    std::atomic<void (*)()> enterHolderLock{nullptr};
    std::atomic<void (*)()> leaveHolderLock{nullptr};
};
// Static storage, so the slots start with null hooks before any subsystem registers.
HookSlot g_hooks[static_cast<int>(ObjectRecordKind::kCount)];

HookSlot* Slot(ObjectRecordKind kind) {
    const int i = static_cast<int>(kind);
    return i >= 0 && i < static_cast<int>(ObjectRecordKind::kCount) ? &g_hooks[i] : nullptr;
}
}  // namespace

void RegisterObjectRecordHooks(ObjectRecordKind kind, const ObjectRecordHooks& hooks) {
    if (HookSlot* s = Slot(kind)) {
        // The five pointers are stored one by one, not as a unit, so a kind must not be in use on
        // another thread while its hooks are replaced.
        s->copy.store(hooks.copy);
        s->free.store(hooks.free);
        s->copyForHolder.store(hooks.copyForHolder);
        s->enterHolderLock.store(hooks.enterHolderLock);
        s->leaveHolderLock.store(hooks.leaveHolderLock);
    }
}

ObjectRecordHooks GetObjectRecordHooks(ObjectRecordKind kind) {
    ObjectRecordHooks hooks;
    if (HookSlot* s = Slot(kind)) {
        hooks.copy = s->copy.load();
        hooks.free = s->free.load();
        hooks.copyForHolder = s->copyForHolder.load();
        hooks.enterHolderLock = s->enterHolderLock.load();
        hooks.leaveHolderLock = s->leaveHolderLock.load();
    }
    return hooks;
}

void* CopyObjectRecord(ObjectRecordKind kind, const void* record, int32_t count, uint32_t flags) {
    if (record == nullptr) return nullptr;
    const ObjectRecordHooks hooks = GetObjectRecordHooks(kind);
    return hooks.copy != nullptr ? hooks.copy(record, count, flags) : nullptr;
}

void* CopyObjectRecordFor(ObjectRecordKind kind, void* holder, const void* record, uint32_t flags) {
    if (record == nullptr) return nullptr;
    const ObjectRecordHooks hooks = GetObjectRecordHooks(kind);
    return hooks.copyForHolder != nullptr ? hooks.copyForHolder(holder, record, flags) : nullptr;
}

void FreeObjectRecord(ObjectRecordKind kind, void** record, int32_t count) {
    if (record == nullptr || *record == nullptr) return;
    // The holder lets go first: a reader that finds the pointer under the
    // holder lock never meets a freed record.
    const ObjectRecordHooks hooks = GetObjectRecordHooks(kind);
    // The lock is used only when both hooks are there; entering without a way to leave would block
    // the readers for good.
    const bool locked = hooks.enterHolderLock != nullptr && hooks.leaveHolderLock != nullptr;
    if (locked) hooks.enterHolderLock();
    void* held = *record;
    *record = nullptr;
    if (locked) hooks.leaveHolderLock();
    // Runs after the holder lock is left, so a slow free does not hold up readers, and through the
    // saved pointer, as the holder's is already null.
    if (hooks.free != nullptr) hooks.free(held, count);
}
