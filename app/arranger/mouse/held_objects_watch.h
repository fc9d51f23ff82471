#pragma once
// The objects a running gesture holds, watched while it runs: when the model
// frees one of them (an undo step restored under a drag, a deletion by a
// key), the gesture learns that it must let go of them instead of reaching
// for a freed record. The model tells it on the freeing thread; the gesture
// asks on its own.

#include <atomic>
#include <cstdint>
#include <vector>

#include "model/arrangement/play_list_entry.h"

class HeldObjectsWatch final : public IObjectFreedServices {
public:
    HeldObjectsWatch() = default;
    ~HeldObjectsWatch() override { Stop(); }
    HeldObjectsWatch(const HeldObjectsWatch&) = delete;
    HeldObjectsWatch& operator=(const HeldObjectsWatch&) = delete;

    // Watches the objects of these ids (in place of any watched before);
    // false when the model has no room for another watcher.
    bool Watch(const std::vector<uint64_t>& ids);
    // Ends the watch and forgets whether a watched object was freed.
    void Stop();
    // True once one of the watched objects was freed (until Stop or the next Watch).
    bool Gone() const { return gone_.load(std::memory_order_acquire); }

    void ObjectFreed(uint64_t objectId) override;

private:
    std::vector<uint64_t> ids_;  // sorted; changed only while not watching
    std::atomic<bool> gone_{false};
    bool watching_ = false;
};
