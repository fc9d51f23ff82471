#pragma once
// Listener lists: every object of the skinned GUI library that reports events
// keeps its listeners in one of these. A notification is a synchronous call of
// one operation on every registered listener, in registration order, on the
// raising thread, with no lock held while listeners run. Each listener may
// choose its events by a mask of bits (0: every event); a notification raised
// again from inside its own listeners, for the same event of the same list,
// is dropped. Lists never own their listeners.
//
// A listener may remove itself or others (RemoveAll included) while a
// notification walks the list: removed listeners are not called any more by
// that walk. A listener added during a walk is called by it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/lock.h"

// The root of every listener interface of the library.
class CQZ_Listener {
public:
    virtual ~CQZ_Listener() = default;
};

// Who raised a notification: the raising object and the number of the
// sending element (a control's identifier, 0 when there is none). Built on
// the sender's stack for one call; listeners keep no pointer to it.
class CQZ_Sender {
public:
    CQZ_Sender(void* owner, int32_t id) : owner(owner), id(id) {}
    virtual ~CQZ_Sender() = default;

    void* owner = nullptr;
    int32_t id = 0;
};

// The list of listeners of interface T.
template <typename T>
class CListenerAccu {
public:
    CListenerAccu() = default;
    CListenerAccu(const CListenerAccu&) = delete;
    CListenerAccu& operator=(const CListenerAccu&) = delete;
    // Tells nobody: listeners still registered are simply forgotten.
    virtual ~CListenerAccu() = default;

    virtual void RemoveAll()
    {
        PLAT_LOCK_GUARD(hold, lock_);
        if (!nodes_.empty()) {
            nodes_.clear();
            ++removals_;
        }
    }

    // Registers the listener once; null is ignored.
    virtual void AddListener(T* listener)
    {
        if (listener == nullptr) {
            return;
        }
        PLAT_LOCK_GUARD(hold, lock_);
        for (const Node& node : nodes_) {
            if (node.listener == listener) {
                return;
            }
        }
        nodes_.push_back(Node{listener, ++serial_, MaskOf(listener), Typed(listener)});
    }

    // Removes every registration of the listener.
    virtual void RemoveListener(T* listener)
    {
        if (listener == nullptr) {
            return;
        }
        PLAT_LOCK_GUARD(hold, lock_);
        const size_t before = nodes_.size();
        std::erase_if(nodes_, [listener](const Node& node) { return node.listener == listener; });
        if (nodes_.size() != before) {
            ++removals_;
        }
    }

    // Makes this list an element-by-element copy of the other.
    virtual CListenerAccu& CopyFrom(const CListenerAccu& other)
    {
        if (&other == this) {
            return *this;
        }
        PLAT_LOCK_GUARD(hold, lock_);
        PLAT_LOCK_GUARD(holdOther, other.lock_);
        nodes_.clear();
        for (const Node& node : other.nodes_) {
            nodes_.push_back(Node{node.listener, ++serial_, MaskOf(node.listener), Typed(node.listener)});
        }
        ++removals_;
        return *this;
    }

    bool IsEmpty() const
    {
        PLAT_LOCK_GUARD(hold, lock_);
        return nodes_.empty();
    }

protected:
    struct Node {
        T* listener = nullptr;
        uint64_t serial = 0;  // grows with every registration: the list is in serial order
        uint32_t mask = 0;    // the listener's event mask when the list has masks
        void* typed = nullptr;  // the listener as the list's interface, null when it is not one
    };

    // The mask a newly registered listener gets (lists with masks say).
    virtual uint32_t MaskOf(T* /*listener*/) const { return 0; }
    // The listener as the interface the list notifies (typed lists say),
    // found once when it is registered.
    virtual void* Typed(T* listener) const { return listener; }

    // Calls visit(node) for every listener in order, also for those
    // added meanwhile, skipping those removed meanwhile; visit returns false
    // to end the walk. Holds the lock only between calls, unless the caller
    // holds it itself.
    template <typename Visit>
    void Walk(Visit&& visit) const
    {
        // A snapshot on the stack for the usual short list.
        constexpr size_t kInline = 48;
        Node inlineNodes[kInline];
        std::vector<Node> heapNodes;
        uint64_t seen = 0;
        for (;;) {
            size_t count = 0;
            Node* snapshot = inlineNodes;
            uint64_t removalsAtSnapshot = 0;
            {
                PLAT_LOCK_GUARD(hold, lock_);
                removalsAtSnapshot = removals_.load(std::memory_order_relaxed);
                size_t first = 0;
                while (first < nodes_.size() && nodes_[first].serial <= seen) {
                    ++first;
                }
                count = nodes_.size() - first;
                if (count > kInline) {
                    heapNodes.assign(nodes_.begin() + static_cast<std::ptrdiff_t>(first), nodes_.end());
                    snapshot = heapNodes.data();
                } else {
                    std::copy(nodes_.begin() + static_cast<std::ptrdiff_t>(first), nodes_.end(), inlineNodes);
                }
            }
            if (count == 0) {
                return;
            }
            for (size_t i = 0; i < count; ++i) {
                const Node& node = snapshot[i];
                seen = node.serial;
                if (Removed(node, removalsAtSnapshot)) {
                    continue;
                }
                if (!visit(node)) {
                    return;
                }
            }
            if (serial_.load(std::memory_order_acquire) == seen) {
                return;  // nobody was added meanwhile
            }
        }
    }

    mutable plat::RecursiveLock lock_;
    std::vector<Node> nodes_;

private:
    // Whether a node of a snapshot is no longer registered.
    bool Removed(const Node& node, uint64_t removalsAtSnapshot) const
    {
        if (removals_.load(std::memory_order_acquire) == removalsAtSnapshot) {
            return false;  // nothing was removed since the snapshot
        }
        PLAT_LOCK_GUARD(hold, lock_);
        for (const Node& current : nodes_) {
            if (current.serial == node.serial) {
                return false;
            }
        }
        return true;
    }

    std::atomic<uint64_t> serial_{0};
    std::atomic<uint64_t> removals_{0};
};

// A list of listeners of any interface of the library, with an event mask per
// listener.
class CQZ_ListenerAccu : public CListenerAccu<CQZ_Listener> {
public:
    // Records the mask, then registers the listener: the usual subscription.
    void AddListenerForEvents(CQZ_Listener* listener, uint32_t mask);
    // A mask of 0 for a listener without a recorded mask records nothing.
    void SetListenerEventMask(CQZ_Listener* listener, uint32_t mask);
    // The recorded mask, 0 when none. Masks stay recorded after the listener
    // is removed, so that adding it again brings its mask back.
    uint32_t GetListenerEventMask(CQZ_Listener* listener) const;
    void RemoveListenerIfSet(CQZ_Listener* listener);

protected:
    uint32_t MaskOf(CQZ_Listener* listener) const override { return GetListenerEventMask(listener); }
    void* Typed(CQZ_Listener* /*listener*/) const override { return nullptr; }

    // One bit per event of the list while it is being notified.
    uint32_t notifying_ = 0;

private:
    std::vector<std::pair<CQZ_Listener*, uint32_t>> eventMasks_;
};

// A masked list whose notifications go to listeners of interface X; a
// registered listener of another interface is skipped. Concrete lists derive
// from it and add one notify operation per event, built on the Notify…
// helpers, each for one event bit.
template <typename X>
class CQZ_TypedListenerAccu : public CQZ_ListenerAccu {
protected:
    void* Typed(CQZ_Listener* listener) const override { return dynamic_cast<X*>(listener); }

    // Calls call(X&) on every listener whose mask admits the event bit; false
    // when the list is empty or the event is being notified already (then
    // nothing is called).
    template <typename Call>
    bool NotifyEach(uint32_t bit, Call&& call)
    {
        return Notify(bit, [&](X& listener) {
            call(listener);
            return true;
        });
    }
    // True unless a listener answers false; after the first false no further
    // listener is asked. True also when nobody is asked.
    template <typename Call>
    bool NotifyAllAgree(uint32_t bit, Call&& call)
    {
        bool agreed = true;
        Notify(bit, [&](X& listener) {
            agreed = call(listener);
            return agreed;
        });
        return agreed;
    }
    // True at the first listener that answers true; the walk stops there.
    template <typename Call>
    bool NotifyFirstTrue(uint32_t bit, Call&& call)
    {
        bool answered = false;
        Notify(bit, [&](X& listener) {
            answered = call(listener);
            return !answered;
        });
        return answered;
    }
    // Every listener is asked; true when at least one answered true.
    template <typename Call>
    bool NotifyAnyTrue(uint32_t bit, Call&& call)
    {
        bool any = false;
        Notify(bit, [&](X& listener) {
            any = call(listener) || any;
            return true;
        });
        return any;
    }
    // The first non-empty text a listener gives; the walk stops there.
    template <typename Call>
    std::string NotifyFirstText(uint32_t bit, Call&& call)
    {
        std::string text;
        Notify(bit, [&](X& listener) {
            text = call(listener);
            return text.empty();
        });
        return text;
    }

private:
    template <typename Step>
    bool Notify(uint32_t bit, Step&& step)
    {
        if (IsEmpty() || (notifying_ & bit) != 0) {
            return false;
        }
        notifying_ |= bit;
        Walk([&](const Node& node) {
            if (node.mask != 0 && (node.mask & bit) == 0) {
                return true;
            }
            // Found when it was registered; asked again for one that was
            // not one then (registered while it was still being made).
            X* typed = node.typed != nullptr ? static_cast<X*>(node.typed) : dynamic_cast<X*>(node.listener);
            return typed == nullptr || step(*typed);
        });
        notifying_ &= ~bit;
        return true;
    }
};

// Listeners of property changes: every control and dialog reports them.
class CQZPropertyChangedListener : public virtual CQZ_Listener {
public:
    virtual void OnPropertyChanged(CQZ_Sender* sender, int32_t event) = 0;
    // Called by nothing in the library.
    virtual void OnPropertyChangedExtra(int32_t /*first*/, int32_t /*second*/) {}
};

class CQZPropertyChangedListenerAccu : public CQZ_TypedListenerAccu<CQZPropertyChangedListener> {
public:
    static constexpr uint32_t kPropertyChanged = 0x1;

    void NotifyPropertyChanged(CQZ_Sender* sender, int32_t event);
};
