/*
 * Passes the events of a tracker's owner and of the pipette on to registered listeners. Each
 * notification names its event bit and hands a small call to the typed list, which picks the
 * listeners by mask and type. A drag step takes a longer way: the tracker calls the callback,
 * which unpacks the owner and its list from the user pointer, asks the listeners and turns their
 * answer into the tracker's 1 or 0.
 */
#include "app/widgets/trackers/tracker_listeners.h"

#include "app/widgets/trackers/quadrangle_tracker.h"

// The base list is still whole while this body runs, so it can be walked. Listeners registered for
// this event must still be alive.
CTrackerOwnerListenerAccu::~CTrackerOwnerListenerAccu() {
    NotifyEach(kOwnerDestroyedEvent, [](CTrackerOwnerListener& l) { l.OnOwnerDestroyed(); });
}

void CTrackerOwnerListenerAccu::NotifyTrackerChanged(CQZ_Sender* sender, const CQuadrangle& before,
                                                     const CQuadrangle& after, int32_t reserved) {
    NotifyEach(kTrackerChangedEvent, [&](CTrackerOwnerListener& l) { l.OnTrackerChanged(sender, before, after, reserved); });
}

bool CTrackerOwnerListenerAccu::NotifyTrackerDragging(CQZ_Sender* sender, int handle, const CQuadrangle& previous,
                                                      CQuadrangle& shape, bool firstRubberBandStep) {
    // The listeners share one `shape`, so a later one sees what an earlier one changed.
    return NotifyAnyTrue(kTrackerDraggingEvent, [&](CTrackerOwnerListener& l) {
        return l.OnTrackerDragging(sender, handle, previous, shape, firstRubberBandStep);
    });
}

void CTrackerOwnerListenerAccu::NotifyOwnerSize(CQZ_Sender* sender, int width, int height) {
    NotifyEach(kOwnerSizeEvent, [&](CTrackerOwnerListener& l) { l.OnOwnerSize(sender, width, height); });
}

void CTrackerOwnerListenerAccu::NotifyOwnerClick(CQZ_Sender* sender, POINT point, const RECT& ownerClient) {
    NotifyEach(kOwnerClickEvent, [&](CTrackerOwnerListener& l) { l.OnOwnerClick(sender, point, ownerClient); });
}

void CTrackerOwnerListenerAccu::NotifyOwnerKeyDown(CQZ_Sender* sender, UINT virtualKey, bool* handled) {
    NotifyEach(kOwnerKeyDownEvent, [&](CTrackerOwnerListener& l) { l.OnOwnerKeyDown(sender, virtualKey, handled); });
}

void CPipetteOwnerListenerAccu::NotifyPipettePick(CQZ_Sender* sender, int x, int y) {
    NotifyEach(kPipettePickEvent, [&](CPipetteListener& l) { l.OnPipettePick(sender, x, y); });
}

void CPipetteOwnerListenerAccu::NotifyPipetteSecond(CQZ_Sender* sender, int32_t first, int32_t second) {
    NotifyEach(kPipetteSecondEvent, [&](CPipetteListener& l) { l.OnPipetteSecond(sender, first, second); });
}

int TrackerOwnerDragCallback(int handle, const CQuadrangle& previous, CQuadrangle& shape, void* user, bool firstStep) {
    const auto* drag = static_cast<const TrackerOwnerDrag*>(user);
    // Without a list nobody can constrain the step, and 0 leaves it to the tracker.
    if (drag == nullptr || drag->listeners == nullptr) return 0;
    // Lives for this one call, so listeners must not keep the pointer.
    CQZ_Sender sender(drag->owner, 0);
    return drag->listeners->NotifyTrackerDragging(&sender, handle, previous, shape, firstStep) ? 1 : 0;
}

SIZE GetTrackerDefaultMinSize() { return SIZE{20, 20}; }
COLORREF GetTrackerDefaultColor() { return RGB(255, 135, 51); }
TrackerSettings::TrackerSettings() : handleSize(GetTrackerHandleSize()) {}
