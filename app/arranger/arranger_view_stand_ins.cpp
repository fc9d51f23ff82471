// The arranger's view operations while they are not built: the view does
// not move, nothing is measured, and each operation names itself once in
// the log at its first use.

#include "app/arranger/arranger_view_services.h"

#include "app/arranger/arranger_not_joined.h"
#include "core/messages/service_slot.h"

namespace {

IArrangerViewServices g_viewDefaults;
// With constinit the build fails unless the slot is initialised at compile time. Services
// installed from another file's static initialiser are therefore not overwritten by a later
// start-up step of this file.
constinit ServiceSlot<IArrangerViewServices> g_viewSlot{g_viewDefaults};

}  // namespace

// The log remembers the area together with this text, so the text is what makes an operation
// distinct: two operations passing the same words would share one log line.
void IArrangerViewServices::NotJoined(const char* what) { NoteArrangerNotJoined("Arranger views", what); }

bool IArrangerViewServices::ScrollViewToPosition(ProjektInfo*, int32_t, int) {
    NotJoined("scrolling the view to a position");
    return false;
}
bool IArrangerViewServices::ScrollViewByPercent(ProjektInfo*, int) {
    NotJoined("scrolling the view by pages");
    return false;
}
bool IArrangerViewServices::ScrollViewByStep(ProjektInfo*, int, int, int32_t, int32_t) {
    NotJoined("scrolling the view by steps");
    return false;
}
bool IArrangerViewServices::SetViewWidthSeconds(ProjektInfo*, double, int) {
    NotJoined("showing a number of seconds");
    return false;
}
int32_t IArrangerViewServices::RulerLabelWidth(ProjektInfo*, const std::string&) {
    NotJoined("the ruler's label width");
    return 0;
}
std::string IArrangerViewServices::FormatPositionText(ProjektInfo*, int32_t) {
    NotJoined("the ruler's position text");
    return {};
}
// Answers without a log line: false is also the reply for a project that has no draw-mode window.
bool IArrangerViewServices::DrawModeWindowZoom(ProjektInfo*, bool) { return false; }
// True, again without a log line, because no draw-mode window is known here to keep a selection of
// its own, so the arranger's select-all applies.
bool IArrangerViewServices::ArrangerSelectionApplies(ProjektInfo*) { return true; }
void IArrangerViewServices::ExplorerRunCommand(int) { NotJoined("the media explorer's page operations"); }

IArrangerViewServices& ArrangerViewServices() { return g_viewSlot.Get(); }
void SetArrangerViewServices(IArrangerViewServices* services) { g_viewSlot.Set(services); }
