/*
 * Routes mouse input in the tracks to one replaceable set of entries and decides when a press
 * selects a range instead of objects. Callers go through ObjectAreaMouse, which picks the
 * installed entries or the logging defaults at each call, so an installation takes effect at once.
 */
#include "app/arranger/mouse/object_area_mouse_entry.h"

#include "app/arranger/arranger_not_joined.h"
#include "model/arrangement/project_info.h"
#include "model/views/mouse_mode.h"

namespace {

IObjectAreaMouse g_objectAreaDefaults;
IObjectAreaMouse* g_objectAreaInstalled = nullptr;  // user-interface thread

}  // namespace

// Answering 0 leaves the press untaken.
int IObjectAreaMouse::ButtonDown(HDC, ProjektInfo*, int32_t, int32_t, UINT, bool) {
    NoteArrangerNotJoined("Arranger", "the object mouse editing");
    return 0;
}
void IObjectAreaMouse::MouseMove(ProjektInfo*, int32_t, int32_t, bool, UINT, int, int) {
    NoteArrangerNotJoined("Arranger", "the object mouse editing");
}
void IObjectAreaMouse::ButtonUp(ProjektInfo*, int32_t, int32_t, UINT) { NoteArrangerNotJoined("Arranger", "the object mouse editing"); }
void IObjectAreaMouse::DoubleClick(ProjektInfo*, int32_t, int32_t, UINT) {
    NoteArrangerNotJoined("Arranger", "the object mouse editing");
}

IObjectAreaMouse& ObjectAreaMouse() { return g_objectAreaInstalled != nullptr ? *g_objectAreaInstalled : g_objectAreaDefaults; }
// Only the pointer is kept, so the entries must outlive their installation; pass null before
// destroying them.
void SetObjectAreaMouse(IObjectAreaMouse* entries) { g_objectAreaInstalled = entries; }

bool RangeSelectionApplies(const ProjektInfo* pi) {
    if (pi == nullptr) return false;
    if (pi->pi_Type == PI_TYPE_WAVE) return true;
    constexpr uint32_t kMouseModeRange = 0x1;
    const uint32_t mode = GetMouseMode();
    // Mode 0 and mode 0x3 select ranges, while 0x2 alone leaves the press to the objects.
    return mode == 0 || (mode & kMouseModeRange) != 0;
}

void ObjectAreaButtonUpIfProject(ProjektInfo* pi, int32_t x, int32_t y, UINT keys) {
    if (pi != nullptr) ObjectAreaMouse().ButtonUp(pi, x, y, keys);
}
