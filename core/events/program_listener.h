#pragma once
// Program-wide change notifications: the listener interfaces of the seven
// event families and the one set of registered listeners
// (CGeneralProgramListenerAccu), owned by the model's root record.
//
// The accumulator does not own its listeners. A listener is held at most once
// per family, keyed by its address. Registration may come from any thread
// (one lock guards all sets). A broadcast walks a copy of the set taken when
// it starts and calls each listener only if it is still registered when its
// turn comes: a listener may register or unregister (itself or another)
// while it is being called, a removed listener is never called afterwards,
// and one added during the walk waits for the next broadcast. A broadcast
// allocates nothing once its thread has walked a set of that size (the play
// position goes out every 20 ms while playing).

#include <functional>
#include <mutex>
#include <set>
#include <vector>

#include "platform/base/function_ref.h"

struct ProjektInfo;
struct PlayListEntry;
struct MarkerListEntry;

// Family 1. Every operation takes (project, object); the parameter operations also a value.
class IObjectListener {
public:
    virtual ~IObjectListener() = default;
    virtual void OnObjectRemoved(ProjektInfo*, PlayListEntry*) {}                 // 1
    virtual void OnObjectGeometryChanged(ProjektInfo*, PlayListEntry*) {}         // 19
    virtual void OnObjectMidiChanged(ProjektInfo*, PlayListEntry*) {}             // 10
    virtual void OnObjectAudioParamsChanged(ProjektInfo*, PlayListEntry*) {}      // 11
    virtual void OnObjectEvent9(ProjektInfo*, PlayListEntry*) {}                  // 9
    virtual void OnObjectParameter30(ProjektInfo*, PlayListEntry*, int) {}        // 30
    virtual void OnObjectParameter31(ProjektInfo*, PlayListEntry*, int) {}        // 31
    virtual void OnObjectParameter32(ProjektInfo*, PlayListEntry*, int) {}        // 32
    virtual void OnObjectParameter34(ProjektInfo*, PlayListEntry*, int) {}        // 34
    virtual void OnObjectParameter33(ProjektInfo*, PlayListEntry*, int) {}        // 33
    virtual void OnObjectParameter35(ProjektInfo*, PlayListEntry*, int) {}        // 35
    virtual void OnObjectMoved(ProjektInfo*, PlayListEntry*) {}                   // 3
    virtual void OnObjectEvent40(ProjektInfo*, PlayListEntry*) {}                 // 40
    virtual void OnObjectAdded(ProjektInfo*, PlayListEntry*) {}                   // 42
    virtual void OnObjectEvent46(ProjektInfo*, PlayListEntry*) {}                 // 46
    virtual void OnObjectEvent47(ProjektInfo*, PlayListEntry*) {}                 // 47
    virtual void OnObjectEvent53(ProjektInfo*, PlayListEntry*) {}                 // 53
    virtual void OnObjectChanged(ProjektInfo*, PlayListEntry*) {}                 // 54
    virtual void OnObjectEvent55(ProjektInfo*, PlayListEntry*) {}                 // 55
    virtual void OnObjectEvent56(ProjektInfo*, PlayListEntry*) {}                 // 56
};

// Family 2. Every operation takes (project).
class IProjectListener {
public:
    virtual ~IProjectListener() = default;
    virtual void OnProjectEvent25(ProjektInfo*) {}              // 25
    virtual void OnProjectRemoved(ProjektInfo*) {}              // 1
    virtual void OnProjectLoaded(ProjektInfo*) {}               // 24
    virtual void OnProjectVideoFormatChanged(ProjektInfo*) {}   // 23
    virtual void OnProjectActivated(ProjektInfo*) {}            // 39
    virtual void OnProjectEvent41(ProjektInfo*) {}              // 41
};

// Family 3.
class IPlayStateListener {
public:
    virtual ~IPlayStateListener() = default;
    virtual void OnPlaybackStarting(ProjektInfo*) {}   // 5
    virtual void OnPlaybackStopped(ProjektInfo*) {}    // 6
    virtual void OnPlayStateEvent28(ProjektInfo*) {}   // 28
};

// Family 4.
class IMarkerListener {
public:
    virtual ~IMarkerListener() = default;
    virtual void OnMarkerEvent17(ProjektInfo*, MarkerListEntry*) {}   // 17
    virtual void OnMarkerAdded(ProjektInfo*, MarkerListEntry*) {}     // 0
    virtual void OnMarkerRemoved(ProjektInfo*, MarkerListEntry*) {}   // 1
    virtual void OnMarkerMoved(ProjektInfo*, MarkerListEntry*) {}     // 3
    virtual void OnMarkerEvent18(ProjektInfo*, MarkerListEntry*) {}   // 18
    virtual void OnMarkerEvent4(ProjektInfo*, MarkerListEntry*) {}    // 4
};

// Family 5.
class IApplicationStateListener {
public:
    virtual ~IApplicationStateListener() = default;
    virtual void OnApplicationEvent48() {}   // 48
    virtual void OnApplicationEvent49() {}   // 49
    virtual void OnSettingsChanged() {}      // 51
    virtual void OnApplicationEvent52() {}   // 52
};

// Family 6.
class IPositionListener {
public:
    virtual ~IPositionListener() = default;
    virtual void OnPlayPositionChanged(void* /*object*/, int /*value*/) {}   // 43
    virtual void OnRangeInfoChanged(void* /*object*/, int /*value*/) {}      // 44
    virtual void OnPositionEvent45(void* /*object*/, int /*value*/) {}       // 45
};

// Family 7, reached by events 0 and 1.
class IQZVideoModeListener {
public:
    virtual ~IQZVideoModeListener() = default;
    virtual void OnVideoModeEvent(void* /*videoMode*/) {}
};

// What a walk does with each listener: the caller's lambda, called, not
// copied, so that one holding several references allocates nothing.
template <class T>
using ListenerCall = plat::FunctionRef<void(T*)>;

class CGeneralProgramListenerAccu {
public:
    CGeneralProgramListenerAccu() = default;
    virtual ~CGeneralProgramListenerAccu() = default;  // empties the sets, calls nobody
    CGeneralProgramListenerAccu(const CGeneralProgramListenerAccu&) = delete;
    CGeneralProgramListenerAccu& operator=(const CGeneralProgramListenerAccu&) = delete;

    // Add: true (a listener already present stays once). Remove: true when it was present.
    bool AddObjectListener(IObjectListener* l);
    bool AddProjectListener(IProjectListener* l);
    bool AddPlayStateListener(IPlayStateListener* l);
    bool AddMarkerListener(IMarkerListener* l);
    bool AddApplicationStateListener(IApplicationStateListener* l);
    bool AddPositionListener(IPositionListener* l);
    bool AddVideoModeListener(IQZVideoModeListener* l);
    bool RemoveObjectListener(IObjectListener* l);
    bool RemoveProjectListener(IProjectListener* l);
    bool RemovePlayStateListener(IPlayStateListener* l);
    bool RemoveMarkerListener(IMarkerListener* l);
    bool RemoveApplicationStateListener(IApplicationStateListener* l);
    bool RemovePositionListener(IPositionListener* l);
    bool RemoveVideoModeListener(IQZVideoModeListener* l);

    // Copies of the sets, for walking while listeners come and go.
    std::vector<IObjectListener*> ObjectListeners() const;
    std::vector<IProjectListener*> ProjectListeners() const;
    std::vector<IPlayStateListener*> PlayStateListeners() const;
    std::vector<IMarkerListener*> MarkerListeners() const;
    std::vector<IApplicationStateListener*> ApplicationStateListeners() const;
    std::vector<IPositionListener*> PositionListeners() const;
    std::vector<IQZVideoModeListener*> VideoModeListeners() const;

    // While disabled the broadcasts call no listener (their follow-ups still run).
    bool IsEnabled() const;
    void SetEnabled(bool enabled);

    // The listener walks of the broadcasts: fn for every listener of the family
    // that was registered when the walk began and still is at its turn, while
    // the accumulator is enabled.
    void ForEachObjectListener(ListenerCall<IObjectListener> fn) const;
    void ForEachProjectListener(ListenerCall<IProjectListener> fn) const;
    void ForEachPlayStateListener(ListenerCall<IPlayStateListener> fn) const;
    void ForEachMarkerListener(ListenerCall<IMarkerListener> fn) const;
    void ForEachApplicationStateListener(ListenerCall<IApplicationStateListener> fn) const;
    void ForEachPositionListener(ListenerCall<IPositionListener> fn) const;
    void ForEachVideoModeListener(ListenerCall<IQZVideoModeListener> fn) const;

    // Events 43..45 of the position family: (object, value) to the listeners.
    void BroadcastPositionEvent(int event, void* object, int value) const;
    // Events 0 and 1 of the video mode family.
    void BroadcastVideoModeEvent(int event, void* videoMode) const;

private:
    template <class T>
    bool Add(std::set<T*>& set, T* l);
    template <class T>
    bool Remove(std::set<T*>& set, T* l);
    template <class T>
    std::vector<T*> Copy(const std::set<T*>& set) const;
    template <class T>
    void Walk(const std::set<T*>& set, ListenerCall<T> fn) const;

    mutable std::mutex m_setsLock;  // guards the seven sets and the enabled flag
    std::set<IObjectListener*> m_objectListeners;
    std::set<IProjectListener*> m_projectListeners;
    std::set<IPlayStateListener*> m_playStateListeners;
    std::set<IMarkerListener*> m_markerListeners;
    std::set<IApplicationStateListener*> m_applicationStateListeners;
    std::set<IPositionListener*> m_positionListeners;
    std::set<IQZVideoModeListener*> m_videoModeListeners;
    bool m_enabled = true;
};
