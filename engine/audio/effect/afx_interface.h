#pragma once
// The second base of every audio effect: `CAFXInterface`, through which other
// parties request services of an effect (an effect with outstanding requests
// is not destroyed by its release), with a queue of data entries, and
// `CAFXGraphicContextInterface`, which maps numbered graphic contexts onto
// those entries: the effect fills a context's entry while it processes, a
// drawing party asks it to draw the context later.
//
// Interfaces with outstanding requests are kept in one process-wide registry
// under its own list lock. Each queue and context list takes its own list lock;
// both are made on first use (most effects never get a context).

#include <atomic>
#include <cstdint>

#include "engine/audio/memory/mr_list.h"

// Interface types (single bits); 4 is the graphic context.
inline constexpr int32_t kAfxInterfaceGraphicContext = 4;

// One data slot of an interface's queue.
struct TInterfaceQueueListEntry {
    int32_t state = 1;  // 1 inactive, 2 active
    int32_t flags = 0;
    int32_t size = 0;
    void* data = nullptr;  // audio memory of `size` bytes, made on first use
};

struct TAFXGrapicContextData {
    int32_t contextId = 0;
    int32_t flags = 0;
    int32_t queuePosition = -1;
};

// A list made when its first entry comes, so an object that never needs one
// carries a pointer instead of a list and its lock. Made once: two threads
// adding the first entry together share the list one of them installs.
template <typename T>
class ListOnFirstUse {
public:
    ListOnFirstUse() = default;
    ~ListOnFirstUse() { delete list_.load(std::memory_order_relaxed); }
    ListOnFirstUse(const ListOnFirstUse&) = delete;
    ListOnFirstUse& operator=(const ListOnFirstUse&) = delete;

    // Null while nothing was ever added.
    CMRList<T>* Get() const { return list_.load(std::memory_order_acquire); }
    CMRList<T>& Make() {
        if (CMRList<T>* known = Get()) return *known;
        auto* made = new CMRList<T>(true);
        CMRList<T>* expected = nullptr;
        if (list_.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return *made;
        delete made;
        return *expected;
    }
    uint32_t Count() const {
        const CMRList<T>* list = Get();
        return list != nullptr ? list->GetCount() : 0;
    }

private:
    std::atomic<CMRList<T>*> list_{nullptr};
};

struct AfxRect {
    int32_t left, top, right, bottom;
};

class CAFXInterface {
public:
    CAFXInterface() = default;
    // Leaves the registry if it is still there.
    virtual ~CAFXInterface();
    CAFXInterface(const CAFXInterface&) = delete;
    CAFXInterface& operator=(const CAFXInterface&) = delete;

    // The set of types this object serves; 0 for the plain interface.
    virtual int32_t GetInterfaceTypes() { return 0; }
    // Called on every request with the requested type.
    virtual int32_t OnInterfaceRequested(int32_t) { return -1; }

    // -3 without out; else 0 and *out = iface, registered and counted. The
    // requested type is the highest of bits 4, 2, 1 in types (-1 without any).
    static int32_t RequestInterface(CAFXInterface* iface, int32_t types, CAFXInterface** out);
    // 0; -2 (and a trace for an effect) when it is not in the registry.
    int32_t ReleaseInterface();
    // Outstanding requests; a positive count marks the release as refused.
    int32_t GetRequestCount();
    int32_t GetRequestedTypes() const { return requestedTypes_; }
    bool ReleaseRefused() const { return releaseRefused_; }
    static bool IsRegistered(CAFXInterface* iface);

    // Queue positions count from 0.
    int32_t AddQueueEntry(int32_t size, int32_t flags);
    int32_t RemoveQueueEntry(int32_t position);
    int32_t ActivateQueueEntry(int32_t position);
    int32_t DeactivateQueueEntry(int32_t position);
    bool IsQueueEntryActive(int32_t position);
    void* GetQueueEntryData(int32_t position, int32_t* size);
    void* PeekQueueEntryData(int32_t position, int32_t* size);
    int32_t GetQueueEntryCount() { return static_cast<int32_t>(queue_.Count()); }

private:
    TInterfaceQueueListEntry* EntryAt(int32_t position);

    int32_t requestedTypes_ = 0;
    int32_t requestCount_ = 0;
    ListOnFirstUse<TInterfaceQueueListEntry> queue_;
    bool releaseRefused_ = false;
    std::atomic<bool> everRegistered_{false};  // entered the registry at least once
};

class CAFXGraphicContextInterface : public CAFXInterface {
public:
    CAFXGraphicContextInterface() = default;
    ~CAFXGraphicContextInterface() override;

    int32_t GetInterfaceTypes() override { return kAfxInterfaceGraphicContext; }
    // Draws the context's data: -1 with a device context and a rectangle
    // (the base draws nothing), -3 otherwise.
    virtual int32_t Draw(int32_t contextId, void* dc, const AfxRect* rect, void* data, int32_t size);

    // 0, or -2 when no record could be made.
    int32_t CreateGraphicContext(int32_t contextId, int32_t flags, int32_t size);
    void DestroyGraphicContext(int32_t contextId);
    void* GetGraphicContextData(int32_t contextId, int32_t reserved, int32_t* size);
    bool IsGraphicContextActive(int32_t contextId);
    int32_t ActivateGraphicContexts();
    int32_t DeactivateGraphicContexts();
    // -2 for an unknown id or a context without data; else what Draw gives.
    int32_t DrawGraphicContext(int32_t contextId, void* dc, const AfxRect* rect, int32_t extra);

private:
    // Takes the context out of its list (null when unknown).
    TAFXGrapicContextData* TakeContext(int32_t contextId);
    TAFXGrapicContextData* FindContext(int32_t contextId);

    ListOnFirstUse<TAFXGrapicContextData> contexts_;
};
