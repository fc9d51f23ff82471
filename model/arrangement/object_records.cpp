#include "model/arrangement/object_records.h"

#include <atomic>

namespace {
struct HookSlot {
    std::atomic<void* (*)(const void*, int32_t, uint32_t)> copy{nullptr};
    std::atomic<void (*)(void*, int32_t)> free{nullptr};
};
HookSlot g_hooks[static_cast<int>(ObjectRecordKind::kCount)];

HookSlot* Slot(ObjectRecordKind kind) {
    const int i = static_cast<int>(kind);
    return i >= 0 && i < static_cast<int>(ObjectRecordKind::kCount) ? &g_hooks[i] : nullptr;
}
}  // namespace

void RegisterObjectRecordHooks(ObjectRecordKind kind, const ObjectRecordHooks& hooks) {
    if (HookSlot* s = Slot(kind)) {
        s->copy.store(hooks.copy);
        s->free.store(hooks.free);
    }
}

ObjectRecordHooks GetObjectRecordHooks(ObjectRecordKind kind) {
    ObjectRecordHooks hooks;
    if (HookSlot* s = Slot(kind)) {
        hooks.copy = s->copy.load();
        hooks.free = s->free.load();
    }
    return hooks;
}

void* CopyObjectRecord(ObjectRecordKind kind, const void* record, int32_t count, uint32_t flags) {
    if (record == nullptr) return nullptr;
    const ObjectRecordHooks hooks = GetObjectRecordHooks(kind);
    return hooks.copy != nullptr ? hooks.copy(record, count, flags) : nullptr;
}

void FreeObjectRecord(ObjectRecordKind kind, void** record, int32_t count) {
    if (record == nullptr || *record == nullptr) return;
    // The holder lets go first: a reader that finds the pointer (under the
    // owner's lock, which the hook takes) never meets a freed record.
    void* held = *record;
    *record = nullptr;
    const ObjectRecordHooks hooks = GetObjectRecordHooks(kind);
    if (hooks.free != nullptr) hooks.free(held, count);
}
