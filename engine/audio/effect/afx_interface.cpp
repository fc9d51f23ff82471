/*
 * Counts the requests other parties hold on an interface object, keeps a queue of data entries for
 * it, and maps numbered graphic contexts onto those entries by their position. RequestInterface
 * enters the object in a registry shared by the process and raises its count; ReleaseInterface
 * lowers the count and takes the object out at zero. A context is created with or without an
 * entry, its entry can be activated and filled only while a request is outstanding, and
 * DrawGraphicContext later hands the filled memory to Draw. Each lookup followed by a list change
 * runs inside one outer PushCursor pair, which nests with the pairs inside the helpers.
 */
#include "engine/audio/effect/afx_interface.h"

#include <new>
#include <vector>

#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/memory/audio_memory.h"
#include "engine/audio/trace/audio_trace.h"

namespace {
// The function-local static is built on the first call; C++ lets only one of two threads arriving
// together build it, and the other waits.
CMRList<CAFXInterface>& Registry() {
    static CMRList<CAFXInterface> registry(true);
    return registry;
}

// Walks a list with its second cursor inside a PushCursor pair: exclusive on a
// list with lockOnPush, and the main cursor of other walks stays put.
template <typename T, typename F>
T* FindInList(CMRList<T>& list, F&& match) {
    list.PushCursor();
    T* found = nullptr;
    for (T* p = list.FindFirst(true); p != nullptr; p = list.FindNext(true)) {
        if (match(p)) {
            found = p;
            break;
        }
    }
    // The loop leaves by break, so the cursor is popped on the found path too. The result is used
    // after this pop: a caller that wants to change the list by it needs its own push around the
    // call.
    list.PopCursor();
    return found;
}

// Takes p out of the list (the main cursor is used under the list lock).
template <typename T>
bool RemoveFromList(CMRList<T>& list, T* target) {
    list.PushCursor();
    bool removed = false;
    for (T* p = list.FindFirst(); p != nullptr; p = list.FindNext()) {
        if (p == target) {
            // Only the link goes. The object itself stays alive, and RemoveQueueEntry still frees
            // the entry it unlinked this way.
            list.RemoveCurrent();
            removed = true;
            break;
        }
    }
    list.PopCursor();
    return removed;
}

// Tested from the top bit down: 6 gives 4, 3 gives 2, and 0 or 8 gives -1.
int32_t RequestedType(int32_t types) {
    if ((types & 4) != 0) return 4;
    if ((types & 2) != 0) return 2;
    if ((types & 1) != 0) return 1;
    return -1;
}
}  // namespace

CAFXInterface::~CAFXInterface() {
    // Most objects were never asked for: the program-wide registry is left alone.
    if (everRegistered_.load(std::memory_order_acquire)) RemoveFromList(Registry(), this);
    // Nobody else may touch a dying object: its own empty queue needs no lock.
    CMRList<TInterfaceQueueListEntry>* queue = queue_.Get();
    if (queue == nullptr || queue->GetCount() == 0) return;
    // RemoveHead gives null once the list is empty, which ends the loop; the list object itself
    // goes afterwards with queue_.
    while (TInterfaceQueueListEntry* e = queue->RemoveHead()) {
        FreeAudioMemory(e->data, e->size);
        delete e;
    }
}

int32_t CAFXInterface::RequestInterface(CAFXInterface* iface, int32_t types, CAFXInterface** out) {
    if (out == nullptr) return -3;
    *out = nullptr;
    if (iface == nullptr) return -3;
    const int32_t type = RequestedType(types);
    CMRList<CAFXInterface>& registry = Registry();
    // Search and insertion share this push, so two threads requesting the same object cannot both
    // miss it and list it twice.
    registry.PushCursor();
    if (FindInList(registry, [&](CAFXInterface* p) { return p == iface; }) == nullptr) {
        iface->everRegistered_.store(true, std::memory_order_release);
        registry.AddTail(iface);
    }
    registry.PopCursor();
    // Runs after the registry is left and before the type and count are updated, so an override
    // sees the state from before this request. Its answer is ignored.
    iface->OnInterfaceRequested(type);
    *out = iface;
    iface->requestedTypes_ |= type;
    ++iface->requestCount_;
    // An effect that already plays gets its contexts activated now. This has to follow the
    // increment, because ActivateQueueEntry does nothing while the count is 0.
    if (auto* effect = dynamic_cast<CAudioEffect*>(iface)) {
        if ((effect->GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0) effect->ActivateGraphicContexts();
    }
    return 0;
}

int32_t CAFXInterface::ReleaseInterface() {
    CMRList<CAFXInterface>& registry = Registry();
    registry.PushCursor();
    const bool known = FindInList(registry, [&](CAFXInterface* p) { return p == this; }) != nullptr;
    // After two requests the first release leaves 1 and the object stays listed; the second
    // reaches 0 and unlists it. An unlisted object's count is not touched.
    if (known && --requestCount_ <= 0) RemoveFromList(registry, this);
    registry.PopCursor();
    if (known) return 0;
    if (dynamic_cast<CAudioEffect*>(this) != nullptr) {
        AudioTrace("CAFXInterface::ReleaseInterface error: unknown interface instance\n");
    }
    return -2;
}

int32_t CAFXInterface::GetRequestCount() {
    if (requestCount_ > 0) releaseRefused_ = true;
    return requestCount_;
}

bool CAFXInterface::IsRegistered(CAFXInterface* iface) {
    return FindInList(Registry(), [&](CAFXInterface* p) { return p == iface; }) != nullptr;
}

TInterfaceQueueListEntry* CAFXInterface::EntryAt(int32_t position) {
    CMRList<TInterfaceQueueListEntry>* queue = queue_.Get();
    if (position < 0 || queue == nullptr) return nullptr;
    int32_t i = 0;
    // i counts the visited entries, so position 2 matches on the third visit. A position past the
    // end matches nothing and gives null.
    return FindInList(*queue, [&](TInterfaceQueueListEntry*) { return i++ == position; });
}

int32_t CAFXInterface::AddQueueEntry(int32_t size, int32_t flags) {
    auto* entry = new TInterfaceQueueListEntry;
    entry->size = size;
    entry->flags = flags;
    CMRList<TInterfaceQueueListEntry>& queue = queue_.Make();
    queue.PushCursor();
    // The count before the insertion is the new entry's position: 0 for the first. Both are read
    // and changed under one push, so another thread's entry cannot come in between.
    const int32_t position = static_cast<int32_t>(queue.GetCount());
    queue.AddTail(entry);
    queue.PopCursor();
    return position;
}

int32_t CAFXInterface::RemoveQueueEntry(int32_t position) {
    CMRList<TInterfaceQueueListEntry>* queue = queue_.Get();
    if (queue == nullptr) return -2;
    // Held over lookup and removal, so the entry found at this position is the one unlinked. A
    // negative position passes the count test, but EntryAt answers it with null, giving -2.
    queue->PushCursor();
    TInterfaceQueueListEntry* entry =
        position < static_cast<int32_t>(queue->GetCount()) ? EntryAt(position) : nullptr;
    if (entry != nullptr) RemoveFromList(*queue, entry);
    queue->PopCursor();
    if (entry == nullptr) return -2;
    // The entry is unlinked by now, so no walk of the queue can reach it while it is freed outside
    // the lock.
    FreeAudioMemory(entry->data, entry->size);
    delete entry;
    return 0;
}

// A negative position means every entry, a position from 0 one entry. Without an outstanding
// request the call succeeds and changes nothing.
int32_t CAFXInterface::ActivateQueueEntry(int32_t position) {
    if (requestCount_ <= 0) return 0;
    if (position >= 0) {
        TInterfaceQueueListEntry* entry = EntryAt(position);
        // The object must serve a type that was requested. The plain interface serves 0 and so
        // ends in -2 here; a graphic context object needs bit 4 among the requested types.
        if (entry != nullptr && (GetInterfaceTypes() & requestedTypes_) != 0) {
            entry->state = 2;
            return 0;
        }
        DeactivateQueueEntry(position);
        return -2;
    }
    int32_t result = 0;
    const int32_t count = GetQueueEntryCount();
    for (int32_t i = 0; i < count; ++i) {
        result = ActivateQueueEntry(i);
        if (result != 0) {
            // All or nothing: one entry that fails puts the whole queue back to inactive, and its
            // code is returned.
            DeactivateQueueEntry(-1);
            break;
        }
    }
    return result;
}

int32_t CAFXInterface::DeactivateQueueEntry(int32_t position) {
    if (requestCount_ <= 0) return 0;
    if (position >= 0) {
        TInterfaceQueueListEntry* entry = EntryAt(position);
        if (entry == nullptr) return -2;
        entry->state = 1;
        return 0;
    }
    const int32_t count = GetQueueEntryCount();
    for (int32_t i = 0; i < count; ++i) {
        if (DeactivateQueueEntry(i) != 0) return -2;
    }
    return 0;
}

bool CAFXInterface::IsQueueEntryActive(int32_t position) {
    TInterfaceQueueListEntry* entry = EntryAt(position);
    return entry != nullptr && entry->state == 2;
}

void* CAFXInterface::GetQueueEntryData(int32_t position, int32_t* size) {
    if (requestCount_ <= 0) return nullptr;
    TInterfaceQueueListEntry* entry = EntryAt(position);
    if (entry == nullptr || entry->size <= 0) return nullptr;
    // The buffer is made at the first request for it and then kept until the entry is removed, so
    // repeated calls give the same memory.
    if (entry->data == nullptr) entry->data = AllocAudioMemory(entry->size);
    if (entry->data == nullptr) return nullptr;
    if (size != nullptr) *size = entry->size;
    return entry->data;
}

// Unlike GetQueueEntryData this allocates nothing and needs no outstanding request; size is
// written even while data is still null.
void* CAFXInterface::PeekQueueEntryData(int32_t position, int32_t* size) {
    TInterfaceQueueListEntry* entry = EntryAt(position);
    if (entry == nullptr) return nullptr;
    if (size != nullptr) *size = entry->size;
    return entry->data;
}

CAFXGraphicContextInterface::~CAFXGraphicContextInterface() {
    CMRList<TAFXGrapicContextData>* contexts = contexts_.Get();
    if (contexts == nullptr || contexts->GetCount() == 0) return;  // a dying object's own list: no other walker
    // The ids are copied first because DestroyGraphicContext takes records out of the list that
    // would otherwise be under the walk.
    std::vector<int32_t> ids;
    contexts->PushCursor();
    for (TAFXGrapicContextData* c = contexts->FindFirst(true); c != nullptr; c = contexts->FindNext(true)) {
        ids.push_back(c->contextId);
    }
    contexts->PopCursor();
    for (int32_t id : ids) DestroyGraphicContext(id);
}

int32_t CAFXGraphicContextInterface::Draw(int32_t, void* dc, const AfxRect* rect, void*, int32_t) {
    return dc != nullptr && rect != nullptr ? -1 : -3;
}

TAFXGrapicContextData* CAFXGraphicContextInterface::FindContext(int32_t contextId) {
    CMRList<TAFXGrapicContextData>* contexts = contexts_.Get();
    if (contexts == nullptr) return nullptr;
    return FindInList(*contexts, [&](TAFXGrapicContextData* c) { return c->contextId == contextId; });
}

TAFXGrapicContextData* CAFXGraphicContextInterface::TakeContext(int32_t contextId) {
    CMRList<TAFXGrapicContextData>* contexts = contexts_.Get();
    if (contexts == nullptr) return nullptr;
    // Finding and unlinking share one push, so of two callers taking the same id only one gets the
    // record.
    contexts->PushCursor();
    TAFXGrapicContextData* c = FindContext(contextId);
    if (c != nullptr) RemoveFromList(*contexts, c);
    contexts->PopCursor();
    return c;
}

int32_t CAFXGraphicContextInterface::CreateGraphicContext(int32_t contextId, int32_t flags, int32_t size) {
    // Bit 1 wins over bit 2: flags 3 are stored as 1.
    if ((flags & 1) != 0 && (flags & 2) != 0) flags &= ~2;
    // An existing record of this id is taken out and reused, so creating an id twice leaves one
    // record, now at the tail, with a new entry in place of the old.
    TAFXGrapicContextData* c = TakeContext(contextId);
    if (c != nullptr) {
        if (c->queuePosition >= 0) RemoveQueueEntry(c->queuePosition);
    } else {
        c = new (std::nothrow) TAFXGrapicContextData;
        if (c == nullptr) return -2;
    }
    c->contextId = contextId;
    c->flags = flags;
    // Without a size there is no entry, and -1 makes the data lookups below answer null.
    c->queuePosition = size > 0 ? AddQueueEntry(size, flags) : -1;
    contexts_.Make().AddTail(c);
    return 0;
}

void CAFXGraphicContextInterface::DestroyGraphicContext(int32_t contextId) {
    TAFXGrapicContextData* c = TakeContext(contextId);
    if (c == nullptr) return;
    if (c->queuePosition >= 0) RemoveQueueEntry(c->queuePosition);
    delete c;
}

void* CAFXGraphicContextInterface::GetGraphicContextData(int32_t contextId, int32_t, int32_t* size) {
    TAFXGrapicContextData* c = FindContext(contextId);
    return c != nullptr ? GetQueueEntryData(c->queuePosition, size) : nullptr;
}

bool CAFXGraphicContextInterface::IsGraphicContextActive(int32_t contextId) {
    TAFXGrapicContextData* c = FindContext(contextId);
    return c != nullptr && IsQueueEntryActive(c->queuePosition);
}

int32_t CAFXGraphicContextInterface::ActivateGraphicContexts() {
    // Effects without a display (all on the mixer's path) walk nothing.
    CMRList<TAFXGrapicContextData>* contexts = contexts_.Get();
    if (contexts == nullptr || contexts->GetCount() == 0) return 0;
    contexts->PushCursor();
    for (TAFXGrapicContextData* c = contexts->FindFirst(true); c != nullptr; c = contexts->FindNext(true)) {
        ActivateQueueEntry(c->queuePosition);
    }
    contexts->PopCursor();
    return 0;
}

int32_t CAFXGraphicContextInterface::DeactivateGraphicContexts() {
    // Effects without a display (all on the mixer's path) walk nothing.
    CMRList<TAFXGrapicContextData>* contexts = contexts_.Get();
    if (contexts == nullptr || contexts->GetCount() == 0) return 0;
    contexts->PushCursor();
    for (TAFXGrapicContextData* c = contexts->FindFirst(true); c != nullptr; c = contexts->FindNext(true)) {
        DeactivateQueueEntry(c->queuePosition);
    }
    contexts->PopCursor();
    return 0;
}

int32_t CAFXGraphicContextInterface::DrawGraphicContext(int32_t contextId, void* dc, const AfxRect* rect, int32_t) {
    TAFXGrapicContextData* c = FindContext(contextId);
    if (c == nullptr) return -2;
    int32_t size = 0;
    // Peeks, so that drawing never allocates: a context nobody has filled yet has no buffer and is
    // not drawn.
    void* data = PeekQueueEntryData(c->queuePosition, &size);
    if (data == nullptr) return -2;
    return Draw(contextId, dc, rect, data, size);
}
