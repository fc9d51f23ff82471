// The arranger window's drawing while the arranger's drawing is not
// installed: nothing drawn, named once in the log.

#include "app/views/arranger_drawing_services.h"

#include <atomic>

#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/views/track_heads.h"
#include "core/log/logger.h"
#include "core/messages/service_slot.h"

int IArrangerDrawingServices::DrawViewsIntoDC(HDC, ProjektInfo*) {
    static std::atomic<bool> told{false};
    // exchange hands back the old value, so the first call alone sees false and writes the line;
    // repaints after it stay silent.
    if (!told.exchange(true)) TraceLine("Arranger: the scroll bars and view buttons are not available in this build\n");
    return 0;
}

int IArrangerDrawingServices::DrawTrackHeaders(HDC dc, ProjektInfo* pi) {
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) TraceLine("Arranger: track head gadgets and level meters are not available in this build\n");
    CMainFrame* frame = GetMainFrame();
    // The plain heads are painted with the frame's skin, so without a main frame there is nothing
    // to paint with and the count is 0.
    return frame != nullptr ? PaintTrackHeads(dc, pi, frame->Skin().arranger) : 0;
}

int IArrangerDrawingServices::RefreshTrackMeters(HWND, ProjektInfo*) { return 0; }

int IArrangerDrawingServices::DrawTracksIntoDC(HDC, ProjektInfo*) {
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) TraceLine("Arranger: the tracks and objects are not drawn in this build\n");
    return 0;
}

namespace {
IArrangerDrawingServices g_drawingDefaults;
// constinit sets the slot up before any dynamic initialiser runs, so services installed during
// start-up are not overwritten by a later construction of the slot.
constinit ServiceSlot<IArrangerDrawingServices> g_drawingSlot{g_drawingDefaults};
}  // namespace

IArrangerDrawingServices& ArrangerDrawingServices() { return g_drawingSlot.Get(); }
void SetArrangerDrawingServices(IArrangerDrawingServices* services) { g_drawingSlot.Set(services); }
