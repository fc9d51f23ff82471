// The arranger window's drawing while the arranger's drawing is not
// installed: nothing drawn, named once in the log.

#include "app/views/arranger_drawing_services.h"

#include <atomic>

#include "core/log/logger.h"
#include "core/messages/service_slot.h"

int IArrangerDrawingServices::DrawViewsIntoDC(HDC, ProjektInfo*) {
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) TraceLine("Arranger: the scroll bars and view buttons are not available in this build\n");
    return 0;
}

int IArrangerDrawingServices::DrawTracksIntoDC(HDC, ProjektInfo*) {
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) TraceLine("Arranger: the tracks and objects are not drawn in this build\n");
    return 0;
}

namespace {
IArrangerDrawingServices g_drawingDefaults;
constinit ServiceSlot<IArrangerDrawingServices> g_drawingSlot{g_drawingDefaults};
}  // namespace

IArrangerDrawingServices& ArrangerDrawingServices() { return g_drawingSlot.Get(); }
void SetArrangerDrawingServices(IArrangerDrawingServices* services) { g_drawingSlot.Set(services); }
