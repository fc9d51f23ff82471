#pragma once
// What a window that owns a quadrangle tracker (the tracker preview monitor)
// tells interested parties: tracker and mouse events through the tracker
// owner listeners, the colour pipette through the pipette listeners. The
// owner embeds one list of each; a listener registers with an event mask
// (0: every event) and hears only its events.

#include <cstdint>

#include "app/widgets/trackers/quadrangle.h"
#include "gui/observers/listener_list.h"

// Event bits of the tracker owner listeners.
inline constexpr uint32_t kTrackerChangedEvent = 0x1;
inline constexpr uint32_t kTrackerDraggingEvent = 0x2;
inline constexpr uint32_t kOwnerSizeEvent = 0x4;
inline constexpr uint32_t kOwnerDestroyedEvent = 0x8;
inline constexpr uint32_t kOwnerClickEvent = 0x10;
inline constexpr uint32_t kOwnerKeyDownEvent = 0x40;
// Event bits of the pipette listeners.
inline constexpr uint32_t kPipettePickEvent = 0x1;
inline constexpr uint32_t kPipetteSecondEvent = 0x2;

class CTrackerOwnerListener : public virtual CQZ_Listener {
public:
    // After a drag on the owner changed the tracker's shape.
    virtual void OnTrackerChanged(CQZ_Sender* /*sender*/, const CQuadrangle& /*before*/, const CQuadrangle& /*after*/,
                                  int32_t /*reserved*/) {}
    // Every step of a drag; true when the listener constrained `shape` itself.
    virtual bool OnTrackerDragging(CQZ_Sender* /*sender*/, int /*handle*/, const CQuadrangle& /*previous*/,
                                   CQuadrangle& /*shape*/, bool /*firstRubberBandStep*/) {
        return false;
    }
    virtual void OnOwnerSize(CQZ_Sender* /*sender*/, int /*width*/, int /*height*/) {}
    // The owner goes first: its list is being destroyed.
    virtual void OnOwnerDestroyed() {}
    // A left-button press that changed no tracker and hit nothing or the inside.
    virtual void OnOwnerClick(CQZ_Sender* /*sender*/, POINT /*point*/, const RECT& /*ownerClient*/) {}
    // A key while the owner translates messages; setting *handled consumes it.
    virtual void OnOwnerKeyDown(CQZ_Sender* /*sender*/, UINT /*virtualKey*/, bool* /*handled*/) {}
};

class CPipetteListener : public virtual CQZ_Listener {
public:
    // The left button released on the owner in pipette mode, in its client coordinates.
    virtual void OnPipettePick(CQZ_Sender* /*sender*/, int /*x*/, int /*y*/) {}
    virtual void OnPipetteSecond(CQZ_Sender* /*sender*/, int32_t /*first*/, int32_t /*second*/) {}
};

class CTrackerOwnerListenerAccu : public CQZ_TypedListenerAccu<CTrackerOwnerListener> {
public:
    // Tells every listener of kOwnerDestroyedEvent that the owner goes.
    ~CTrackerOwnerListenerAccu() override;

    void NotifyTrackerChanged(CQZ_Sender* sender, const CQuadrangle& before, const CQuadrangle& after, int32_t reserved);
    // Every listener is asked; true when one constrained the step.
    bool NotifyTrackerDragging(CQZ_Sender* sender, int handle, const CQuadrangle& previous, CQuadrangle& shape,
                               bool firstRubberBandStep);
    void NotifyOwnerSize(CQZ_Sender* sender, int width, int height);
    void NotifyOwnerClick(CQZ_Sender* sender, POINT point, const RECT& ownerClient);
    void NotifyOwnerKeyDown(CQZ_Sender* sender, UINT virtualKey, bool* handled);
};

class CPipetteOwnerListenerAccu : public CQZ_TypedListenerAccu<CPipetteListener> {
public:
    void NotifyPipettePick(CQZ_Sender* sender, int x, int y);
    void NotifyPipetteSecond(CQZ_Sender* sender, int32_t first, int32_t second);
};

// The tracker's drag callback of an owner: `user` is a TrackerOwnerDrag, the
// sender the owner with identifier 0. 1 when a listener constrained the step
// (the tracker then leaves it), else 0.
struct TrackerOwnerDrag {
    void* owner = nullptr;
    CTrackerOwnerListenerAccu* listeners = nullptr;
};
int TrackerOwnerDragCallback(int handle, const CQuadrangle& previous, CQuadrangle& shape, void* user, bool firstStep);

// The owner's tracker settings, filled with the defaults when the owner is made.
SIZE GetTrackerDefaultMinSize();
COLORREF GetTrackerDefaultColor();
struct TrackerSettings {
    SIZE minSize = GetTrackerDefaultMinSize();
    int handleSize;
    COLORREF color = GetTrackerDefaultColor();
    TrackerSettings();
};
