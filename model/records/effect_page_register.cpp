// The register of open effect pages.

#include "model/records/root_objects.h"

void EffectPageMessagingCenter::Register(IEffectPage* page) {
    if (page != nullptr) pages_.insert(page);
}

void EffectPageMessagingCenter::Unregister(IEffectPage* page) { pages_.erase(page); }

IEffectPage* EffectPageMessagingCenter::GetFirstRegistered() const {
    return pages_.empty() ? nullptr : *pages_.begin();
}

IEffectPage* EffectPageMessagingCenter::GetNextRegistered(IEffectPage* page) const {
    // By address, not by position in the set: the page may have left the
    // register while it was handled.
    const auto next = pages_.upper_bound(page);
    return next == pages_.end() ? nullptr : *next;
}
