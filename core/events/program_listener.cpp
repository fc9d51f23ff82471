/*
 * Keeps one set of listener pointers per event family and carries events to them. The typed Add,
 * Remove and snapshot methods hand their family's set to a shared template that holds m_setsLock
 * for the one set operation. The ForEach methods go through Walk, which copies the set under the
 * lock and then calls the listeners in address order with the lock released, so a listener may
 * call back into this class. The two Broadcast methods pick the listener operation for an event
 * number and use the same walk.
 */
#include "core/events/program_listener.h"

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

// Null never gets into a set, so Walk calls its entries without testing them. The result of insert
// is dropped, which makes a second registration look like the first.
template <class T>
bool CGeneralProgramListenerAccu::Add(std::set<T*>& set, T* l) {
    if (l == nullptr) return false;
    std::lock_guard<std::mutex> hold(m_setsLock);
    set.insert(l);
    return true;
}

// The pointer is compared and not followed, so null or an address that was never registered just
// gives false.
template <class T>
bool CGeneralProgramListenerAccu::Remove(std::set<T*>& set, T* l) {
    std::lock_guard<std::mutex> hold(m_setsLock);
    return set.erase(l) != 0;
}

// The result is in the set's order and does not follow later changes. Unlike Walk it ignores
// m_enabled and leaves it to the caller to find out whether an entry is still registered.
template <class T>
std::vector<T*> CGeneralProgramListenerAccu::Copy(const std::set<T*>& set) const {
    std::lock_guard<std::mutex> hold(m_setsLock);
    return std::vector<T*>(set.begin(), set.end());
}

// The copy keeps the walk valid while the set changes; the membership test
// before each call keeps a listener that was removed meanwhile (and may be
// gone) from being called. The lock is never held during a call. A set of
// the usual size is copied onto the stack, a larger one into a list the
// thread keeps with its room for each depth of nesting (a listener may
// broadcast in turn), so that the broadcasts made while playing (the play
// position, every 20 ms) allocate nothing.
template <class T>
void CGeneralProgramListenerAccu::Walk(const std::set<T*>& set, ListenerCall<T> fn) const {
    constexpr size_t kOnStack = 32;
    // A deque, so that a deeper walk's new list leaves the outer ones in place.
    thread_local std::deque<std::vector<T*>> t_lists;
    // Each listener type has its own counter and lists, as these belong to one instantiation of
    // the template. Small walks count too: a walk of 40 listeners started from inside a walk of 5
    // runs at depth 2 and uses the second list, index 1.
    thread_local size_t t_depth = 0;
    // The destructor lowers the depth however the walk is left, also when fn throws; otherwise
    // later walks would move on to ever higher lists.
    struct Nested {
        Nested() { ++t_depth; }
        ~Nested() { --t_depth; }
    } nested;
    std::array<T*, kOnStack> onStack;
    T* const* listeners = onStack.data();
    size_t count = 0;
    {
        std::lock_guard<std::mutex> hold(m_setsLock);
        count = set.size();
        if (count <= kOnStack) {
            std::copy(set.begin(), set.end(), onStack.begin());
        } else {
            while (t_lists.size() < t_depth) t_lists.emplace_back();
            std::vector<T*>& list = t_lists[t_depth - 1];
            list.assign(set.begin(), set.end());
            // The pointer stays good for the whole walk: this list is assigned again only by a
            // walk at the same depth on this thread, and that cannot start before this one ends.
            listeners = list.data();
        }
    }
    for (size_t i = 0; i < count; ++i) {
        T* l = listeners[i];
        {
            std::lock_guard<std::mutex> hold(m_setsLock);
            // Both tests are made anew for each listener, so disabling from inside a call silences
            // the rest of the walk, and enabling again lets later ones through. The lookup is by
            // address alone: one removed and registered again in the meantime is called.
            if (!m_enabled || set.count(l) == 0) continue;
        }
        fn(l);
    }
}

void CGeneralProgramListenerAccu::ForEachObjectListener(ListenerCall<IObjectListener> fn) const {
    Walk(m_objectListeners, fn);
}
void CGeneralProgramListenerAccu::ForEachProjectListener(ListenerCall<IProjectListener> fn) const {
    Walk(m_projectListeners, fn);
}
void CGeneralProgramListenerAccu::ForEachPlayStateListener(
    ListenerCall<IPlayStateListener> fn) const {
    Walk(m_playStateListeners, fn);
}
void CGeneralProgramListenerAccu::ForEachMarkerListener(ListenerCall<IMarkerListener> fn) const {
    Walk(m_markerListeners, fn);
}
void CGeneralProgramListenerAccu::ForEachApplicationStateListener(
    ListenerCall<IApplicationStateListener> fn) const {
    Walk(m_applicationStateListeners, fn);
}
void CGeneralProgramListenerAccu::ForEachPositionListener(ListenerCall<IPositionListener> fn) const {
    Walk(m_positionListeners, fn);
}
void CGeneralProgramListenerAccu::ForEachVideoModeListener(
    ListenerCall<IQZVideoModeListener> fn) const {
    Walk(m_videoModeListeners, fn);
}

void CGeneralProgramListenerAccu::BroadcastPositionEvent(int event, void* object, int value) const {
    switch (event) {
    case 43: ForEachPositionListener([&](IPositionListener* l) { l->OnPlayPositionChanged(object, value); }); break;
    case 44: ForEachPositionListener([&](IPositionListener* l) { l->OnRangeInfoChanged(object, value); }); break;
    case 45: ForEachPositionListener([&](IPositionListener* l) { l->OnPositionEvent45(object, value); }); break;
    default: break;
    }
}

// Listeners get the same operation for 0 and 1 and are not told which it was.
void CGeneralProgramListenerAccu::BroadcastVideoModeEvent(int event, void* videoMode) const {
    if (event != 0 && event != 1) return;
    ForEachVideoModeListener([&](IQZVideoModeListener* l) { l->OnVideoModeEvent(videoMode); });
}

bool CGeneralProgramListenerAccu::AddObjectListener(IObjectListener* l) { return Add(m_objectListeners, l); }
bool CGeneralProgramListenerAccu::AddProjectListener(IProjectListener* l) { return Add(m_projectListeners, l); }
bool CGeneralProgramListenerAccu::AddPlayStateListener(IPlayStateListener* l) {
    return Add(m_playStateListeners, l);
}
bool CGeneralProgramListenerAccu::AddMarkerListener(IMarkerListener* l) { return Add(m_markerListeners, l); }
bool CGeneralProgramListenerAccu::AddApplicationStateListener(IApplicationStateListener* l) {
    return Add(m_applicationStateListeners, l);
}
bool CGeneralProgramListenerAccu::AddPositionListener(IPositionListener* l) {
    return Add(m_positionListeners, l);
}
bool CGeneralProgramListenerAccu::AddVideoModeListener(IQZVideoModeListener* l) {
    return Add(m_videoModeListeners, l);
}

bool CGeneralProgramListenerAccu::RemoveObjectListener(IObjectListener* l) {
    return Remove(m_objectListeners, l);
}
bool CGeneralProgramListenerAccu::RemoveProjectListener(IProjectListener* l) {
    return Remove(m_projectListeners, l);
}
bool CGeneralProgramListenerAccu::RemovePlayStateListener(IPlayStateListener* l) {
    return Remove(m_playStateListeners, l);
}
bool CGeneralProgramListenerAccu::RemoveMarkerListener(IMarkerListener* l) {
    return Remove(m_markerListeners, l);
}
bool CGeneralProgramListenerAccu::RemoveApplicationStateListener(IApplicationStateListener* l) {
    return Remove(m_applicationStateListeners, l);
}
bool CGeneralProgramListenerAccu::RemovePositionListener(IPositionListener* l) {
    return Remove(m_positionListeners, l);
}
bool CGeneralProgramListenerAccu::RemoveVideoModeListener(IQZVideoModeListener* l) {
    return Remove(m_videoModeListeners, l);
}

std::vector<IObjectListener*> CGeneralProgramListenerAccu::ObjectListeners() const {
    return Copy(m_objectListeners);
}
std::vector<IProjectListener*> CGeneralProgramListenerAccu::ProjectListeners() const {
    return Copy(m_projectListeners);
}
std::vector<IPlayStateListener*> CGeneralProgramListenerAccu::PlayStateListeners() const {
    return Copy(m_playStateListeners);
}
std::vector<IMarkerListener*> CGeneralProgramListenerAccu::MarkerListeners() const {
    return Copy(m_markerListeners);
}
std::vector<IApplicationStateListener*> CGeneralProgramListenerAccu::ApplicationStateListeners() const {
    return Copy(m_applicationStateListeners);
}
std::vector<IPositionListener*> CGeneralProgramListenerAccu::PositionListeners() const {
    return Copy(m_positionListeners);
}
std::vector<IQZVideoModeListener*> CGeneralProgramListenerAccu::VideoModeListeners() const {
    return Copy(m_videoModeListeners);
}

bool CGeneralProgramListenerAccu::IsEnabled() const {
    std::lock_guard<std::mutex> hold(m_setsLock);
    return m_enabled;
}

// The sets are left alone, so listeners need not register again after a pause.
void CGeneralProgramListenerAccu::SetEnabled(bool enabled) {
    std::lock_guard<std::mutex> hold(m_setsLock);
    m_enabled = enabled;
}
