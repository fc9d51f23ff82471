#pragma once
// What switching an object's effects asks of the parts above the model: the
// picture caches of the video engine, the export state and the time grid of
// the active arranger view. The program installs the real ones at start-up;
// the defaults answer as a program without those parts: no cache to flush,
// no export running, no grid to snap to (times stay as they are).

#include <cstdint>

struct PlayListEntry;

class IObjectEffectServices {
public:
    virtual ~IObjectEffectServices() = default;
    // Throws away cached pictures of the object: level 1 everything, 2 from
    // the source corrections on, 4 from the geometry on, 5 the filtered picture.
    virtual void FlushObjectPictureCache(PlayListEntry* /*ple*/, int /*level*/) {}
    // An export is running (anti-flicker acts only then).
    virtual bool IsExportRunning() { return false; }
    // The time snapped to the active view's grid, rounding up or down; the
    // time itself without a grid.
    virtual int32_t SnapToViewGrid(int32_t time, bool /*roundUp*/) { return time; }
};

IObjectEffectServices& ObjectEffectServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetObjectEffectServices(IObjectEffectServices* services);
