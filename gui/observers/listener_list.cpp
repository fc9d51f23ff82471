/*
 * Keeps an event mask for each listener beside the inherited registrations. Recorded masks live in
 * eventMasks_, which registration reads through MaskOf, while each node carries a copy that
 * notifications test.
 */
#include "gui/observers/listener_list.h"

void CQZ_ListenerAccu::AddListenerForEvents(CQZ_Listener* listener, uint32_t mask)
{
    if (listener == nullptr) {
        return;
    }
    // The mask goes first because AddListener copies it into the new node; for a listener already
    // registered, AddListener changes nothing and this call has updated its node.
    SetListenerEventMask(listener, mask);
    AddListener(listener);
}

void CQZ_ListenerAccu::SetListenerEventMask(CQZ_Listener* listener, uint32_t mask)
{
    if (listener == nullptr) {
        return;
    }
    bool recorded = false;
    for (auto& [who, bits] : eventMasks_) {
        if (who == listener) {
            bits = mask;
            recorded = true;
            break;
        }
    }
    if (!recorded) {
        if (mask == 0) {
            // An unrecorded listener already reads as 0, so its node needs no change.
            return;
        }
        eventMasks_.emplace_back(listener, mask);
    }
    PLAT_LOCK_GUARD(hold, lock_);
    for (Node& node : nodes_) {
        if (node.listener == listener) {
            node.mask = mask;
        }
    }
}

uint32_t CQZ_ListenerAccu::GetListenerEventMask(CQZ_Listener* listener) const
{
    if (listener == nullptr) {
        return 0;
    }
    for (const auto& [who, bits] : eventMasks_) {
        if (who == listener) {
            return bits;
        }
    }
    return 0;
}

void CQZ_ListenerAccu::RemoveListenerIfSet(CQZ_Listener* listener)
{
    if (listener != nullptr) {
        RemoveListener(listener);
    }
}

void CQZPropertyChangedListenerAccu::NotifyPropertyChanged(CQZ_Sender* sender, int32_t event)
{
    // The guard bit covers the whole list, so a change raised from inside OnPropertyChanged is
    // dropped even when its event number differs.
    NotifyEach(
        kPropertyChanged, [&](CQZPropertyChangedListener& listener) { listener.OnPropertyChanged(sender, event); });
}
