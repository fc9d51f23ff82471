#pragma once
// What the object moves ask of the arranger beyond the model's lists: the
// per-track change counters that its placement raises, and marking a track
// for redraw in its views. The arranger installs its implementation at
// start-up; until then, and in tests, the defaults answer as a program
// without arranger windows would: no track has changed, nothing is drawn.

struct SampleInfo;

class IObjectMoveServices {
public:
    virtual ~IObjectMoveServices() = default;

    // The track's change counters are not all zero.
    virtual bool HasTrackChanges(SampleInfo* /*track*/) { return false; }
    // Clears the track's change counters.
    virtual void ClearTrackChanges(SampleInfo* /*track*/) {}
    // Marks the track for redraw in one view (0..2), or in all three for any other view.
    virtual void InvalidateTrackView(SampleInfo* /*track*/, int /*view*/) {}
};

// The installed services, or the process-wide defaults.
IObjectMoveServices& ObjectMoveServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetObjectMoveServices(IObjectMoveServices* services);
