/*
 * Keeps one list of owner pointers per display kind and passes each broadcast text to the owners
 * on it, in order of registration. The public functions pick the list by owner type. The lists own
 * nothing, so an owner must unregister before it is destroyed.
 */
#include "app/views/draw_mode_displays.h"

#include <algorithm>
#include <vector>

namespace {

template <class T>
std::vector<T*>& Owners() {
    static std::vector<T*> owners;
    return owners;
}

template <class T>
void Enter(T* owner) {
    auto& owners = Owners<T>();
    if (owner != nullptr && std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
}

template <class T>
bool Holds(const T* owner) {
    // Compares addresses only and never dereferences, so Broadcast can ask about an owner already
    // deleted.
    const auto& owners = Owners<T>();
    return std::find(owners.begin(), owners.end(), owner) != owners.end();
}

// Walks a copy; an owner that left during the walk is not called any more.
template <class T, class Call>
void Broadcast(Call call) {
    // Calls may change the live list without upsetting this loop. With A, B, C entered, if A's
    // call unregisters B, B is skipped and C still called; an owner added meanwhile waits for the
    // next broadcast.
    const std::vector<T*> owners = Owners<T>();
    for (T* owner : owners)
        if (Holds<T>(owner)) call(owner);
}

}  // namespace

void RegisterZoomDisplayOwner(CZoomDisplayOwner* owner) { Enter(owner); }
// Without an entry this does nothing, so a window may unregister both on WM_DESTROY and in its
// destructor.
void UnregisterZoomDisplayOwner(CZoomDisplayOwner* owner) { std::erase(Owners<CZoomDisplayOwner>(), owner); }
bool IsZoomDisplayRegistered(const CZoomDisplayOwner* owner) { return Holds(owner); }

void BroadcastZoomText(ProjektInfo* project, const char* text) {
    Broadcast<CZoomDisplayOwner>([&](CZoomDisplayOwner* owner) { owner->SetZoomText(project, text); });
}

void RegisterRangePositionDisplayOwner(CRangePositionDisplayOwner* owner) { Enter(owner); }
void UnregisterRangePositionDisplayOwner(CRangePositionDisplayOwner* owner) {
    std::erase(Owners<CRangePositionDisplayOwner>(), owner);
}
bool IsRangePositionDisplayRegistered(const CRangePositionDisplayOwner* owner) { return Holds(owner); }

void BroadcastRangePositionTexts(ProjektInfo* project, const char* start, const char* end, const char* length,
                                 const char* movieLength) {
    Broadcast<CRangePositionDisplayOwner>([&](CRangePositionDisplayOwner* owner) {
        owner->SetRangeTexts(project, start, end, length, movieLength);
    });
}
