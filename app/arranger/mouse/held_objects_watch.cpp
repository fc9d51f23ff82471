#include "app/arranger/mouse/held_objects_watch.h"

#include <algorithm>

#include "core/log/logger.h"

bool HeldObjectsWatch::Watch(const std::vector<uint64_t>& ids) {
    Stop();
    ids_.assign(ids.begin(), ids.end());
    std::sort(ids_.begin(), ids_.end());
    gone_.store(false, std::memory_order_release);
    watching_ = AddObjectFreedWatcher(this);
    if (!watching_) TraceLine("Arranger: no room to watch the objects a gesture holds\n");
    return watching_;
}

void HeldObjectsWatch::Stop() {
    if (watching_) RemoveObjectFreedWatcher(this);
    watching_ = false;
    ids_.clear();
    // A gesture that watches nothing (a scrub, a preview) must not find the
    // last gesture's freed objects.
    gone_.store(false, std::memory_order_release);
}

void HeldObjectsWatch::ObjectFreed(uint64_t objectId) {
    if (std::binary_search(ids_.begin(), ids_.end(), objectId)) gone_.store(true, std::memory_order_release);
}
