// The arranger's mouse answers while it is not built: nothing is hit, no
// view scrolls (the wheel's zoom is built), no tip is shown, and a drop on the arrangement is
// refused; each named once in the log at its first use.

#include "app/arranger/arranger_mouse_services.h"

#include <atomic>
#include <mutex>
#include <set>

#include "app/arranger/storyboard_command_table.h"
#include "app/arranger/view_zoom.h"
#include "core/log/logger.h"
#include "core/messages/service_slot.h"
#include "model/timecode/position_text.h"

void IArrangerMouseServices::NotJoined(const char* what) {
    static std::mutex lock;
    static std::set<std::string> told;
    // Lookup and insertion happen under one lock, so two threads asking for the same name at once
    // still write one line. The lock is held during TraceLine and is not recursive, so logging
    // must not lead back into this method.
    std::lock_guard guard(lock);
    if (!told.insert(what).second) return;
    TraceLine("Arranger: %s is not available in this build yet\n", what);
}

ArrangerHitRecord* IArrangerMouseServices::HitTestTrack(ProjektInfo*, POINT) {
    NotJoined("the track hit test");
    return nullptr;
}
bool IArrangerMouseServices::HitTestMarkerStrip(ProjektInfo*, POINT) { return false; }
ArrangerHitRecord* IArrangerMouseServices::FirstTrackRecord(ProjektInfo*) { return nullptr; }
int32_t IArrangerMouseServices::TrackIndexAtCursor(ProjektInfo*) { return -1; }
int32_t IArrangerMouseServices::TrackIndexAtScreenPoint(ProjektInfo*, POINT) { return -1; }
int32_t IArrangerMouseServices::TrackCount(ProjektInfo*) { return 0; }
ArrangerObjectAtPoint IArrangerMouseServices::ObjectAtPoint(ProjektInfo*, int32_t, POINT) {
    // In the empty result hotSpot is 0, which also stands for an object's body, so callers must
    // test object for null first.
    NotJoined("the object hit test");
    return {};
}
void IArrangerMouseServices::BeginViewMouseAction(ProjektInfo*, ArrangerHitRecord*, bool) {
    NotJoined("the view's mouse actions");
}
void IArrangerMouseServices::StopObjectFramePreview() {}
// The ruler's actions once the arranger's mouse handling installed them.
void IArrangerMouseServices::RulerButtonDown(HDC dc, ProjektInfo* pi, POINT point, UINT keys) {
    // The actions are fetched at each event, so they can be installed or removed between two
    // presses. The return ends the method, which leaves the log line to the case without actions.
    if (IRulerMouseActions* ruler = RulerMouseActions()) return ruler->ButtonDown(dc, pi, point, keys);
    NotJoined("the ruler's mouse handling");
}
void IArrangerMouseServices::RulerMouseMove(ProjektInfo* pi, POINT point, bool shift, UINT keys, int firstPhase,
                                            int moved) {
    if (IRulerMouseActions* ruler = RulerMouseActions())
        return ruler->MouseMove(pi, point, shift, keys, firstPhase, moved);
    NotJoined("the ruler's mouse handling");
}
void IArrangerMouseServices::RulerButtonUp(HDC dc, ProjektInfo* pi, POINT point, UINT keys, DWORD msSincePress) {
    // Press, move and release use the same log name, so a whole gesture without actions writes at
    // most one line.
    if (IRulerMouseActions* ruler = RulerMouseActions()) return ruler->ButtonUp(dc, pi, point, keys, msSincePress);
    NotJoined("the ruler's mouse handling");
}
void IArrangerMouseServices::CaptureLost(ProjektInfo* pi) {
    // Stays quiet without ruler actions, since then no gesture of theirs can be running.
    if (IRulerMouseActions* ruler = RulerMouseActions()) ruler->CaptureLost(pi);
}
bool IArrangerMouseServices::ScrollBarRightButtonDown(HDC dc, ProjektInfo* pi, POINT point, UINT keys) {
    IRulerMouseActions* ruler = RulerMouseActions();
    // The null test comes first and guards the call. False tells the view that no scroll bar took
    // the press.
    return ruler != nullptr && ruler->RightButtonDown(dc, pi, point, keys);
}
void IArrangerMouseServices::ArrangerHover(ProjektInfo*, POINT) {}
void IArrangerMouseServices::ArrangerDoubleClick(ProjektInfo* pi, POINT point) {
    // This method receives no key state, so the actions get 0 and see no key held, even while Ctrl
    // is down.
    if (IRulerMouseActions* ruler = RulerMouseActions()) return ruler->DoubleClick(pi, point, 0);
    NotJoined("the double click");
}
void IArrangerMouseServices::ResetTrackHeadHighlight(ProjektInfo*) {}
// Without the arranger no gesture runs that a lost capture could end.
void IArrangerMouseServices::CancelViewMouseAction(ProjektInfo*) {}
void IArrangerMouseServices::ZoomTracksIn(ProjektInfo*) { NotJoined("zooming the tracks"); }
void IArrangerMouseServices::ZoomTracksOut(ProjektInfo*) { NotJoined("zooming the tracks"); }
void IArrangerMouseServices::ScrollTracksUp(ProjektInfo*, int, int) { NotJoined("scrolling the tracks"); }
void IArrangerMouseServices::ScrollTracksDown(ProjektInfo*, int, int) { NotJoined("scrolling the tracks"); }
// The wheel's zoom of the active view is built (view_zoom.h).
void IArrangerMouseServices::ZoomInView(ProjektInfo* pi, int redraw) { ::ZoomInView(pi, redraw != 0); }
// The leading :: is needed: without it the name would find this method again and recurse without
// end. Any redraw value but 0 becomes true, so 2 asks for a redraw just as 1 does.
void IArrangerMouseServices::ZoomOutView(ProjektInfo* pi, int redraw) { ::ZoomOutView(pi, redraw != 0); }
void IArrangerMouseServices::ScrollViewByPercent(ProjektInfo*, int, bool) { NotJoined("scrolling the view"); }
WORD IArrangerMouseServices::ArrangementCursor(ProjektInfo*, POINT, UINT) { return 0; }
bool IArrangerMouseServices::HasObjectTooltip(ProjektInfo*) { return false; }
void IArrangerMouseServices::CancelObjectTips(ProjektInfo*) {}
void IArrangerMouseServices::ShowObjectTooltip(ProjektInfo*, const std::string&, const RECT&, UINT) {
    NotJoined("the object tooltip");
}
std::string IArrangerMouseServices::FormatTimecode(ProjektInfo* pi, int32_t samples) {
    // Here too :: reaches the free function and not this method. The conversion to double is exact
    // for every int32_t.
    return ::FormatTimecode(pi, static_cast<double>(samples));
}
namespace {

// Only the pointer is atomic, not the record behind it. The record should be filled in before it
// is installed and left alone while others may read it.
std::atomic<const ArrangerFileDrops*> g_fileDrops{nullptr};

}  // namespace

void SetArrangerFileDrops(const ArrangerFileDrops* drops) { g_fileDrops.store(drops); }
const ArrangerFileDrops* GetArrangerFileDrops() { return g_fileDrops.load(); }

int32_t IArrangerMouseServices::DropPositionFromPoint(ProjektInfo* pi, ArrangerHitRecord* record,
                                                      const std::string& file, POINT point) {
    // The pointer is loaded once, so the test and the call use the same record even if another one
    // is installed in between.
    if (const ArrangerFileDrops* drops = GetArrangerFileDrops(); drops != nullptr && drops->dropPosition != nullptr)
        return drops->dropPosition(pi, record, file, point);
    return 0;
}
// The storyboard's slot places come from its logic once installed.
void IArrangerMouseServices::AdjustStoryboardDrop(ProjektInfo* pi, int32_t* track, int32_t* position) {
    // Does the same work as AdjustStoryboardInsertPosition, but takes the track first and by
    // pointer. The track is only read, never changed; a null position is caught in the method
    // called. As that one is virtual, an override of it serves this path too.
    if (track != nullptr) AdjustStoryboardInsertPosition(pi, position, *track);
}
int32_t IArrangerMouseServices::NextStoryboardSlot(ProjektInfo* pi, int32_t position) {
    if (const StoryboardCommandTable* t = GetStoryboardCommandTable(); t != nullptr && t->nextSlot != nullptr)
        return t->nextSlot(pi, position);
    // Without the storyboard's logic, slots count as consecutive numbers: the slot after 4 is 5.
    return position + 1;
}
bool IArrangerMouseServices::InsertCTFFile(ProjektInfo*, const std::string& file, int32_t, int32_t) {
    // Goes past NotJoined, so every refused file is logged with its name and not just the first.
    TraceLine("Arranger: '%s' is not inserted: inserting .CTF files is not available in this build yet\n",
              file.c_str());
    return false;
}
void IArrangerMouseServices::DropFilesOnArrangement(const std::vector<std::string>& files, ProjektInfo*, int32_t,
                                                    int32_t, uint32_t) {
    // Also logged on each drop, but with the number of files only.
    TraceLine("Arranger: %zu dropped file(s) not placed: the arranger's drop target is not available in this "
              "build yet\n", files.size());
}
void IArrangerMouseServices::RefreshExplorerUsedMarks() {}
IArrangerDropHandler* IArrangerMouseServices::CreateDropMouseHandler(const std::string& file) {
    // The handler made here is handed back through ReleaseDropMouseHandler, which deletes it, so
    // createHandler must return an object made with new, or null.
    if (const ArrangerFileDrops* drops = GetArrangerFileDrops(); drops != nullptr && drops->createHandler != nullptr)
        return drops->createHandler(file);
    NotJoined("placing dragged files on the arrangement");
    return nullptr;
}
IArrangerDropHandler* IArrangerMouseServices::CreateDropMouseHandlerForObject(PlayListEntry*) {
    NotJoined("placing dragged objects on the arrangement");
    return nullptr;
}
// Null is allowed, as delete ignores it. The handler's virtual destructor lets the derived object
// be destroyed through this base pointer.
void IArrangerMouseServices::ReleaseDropMouseHandler(IArrangerDropHandler* handler) { delete handler; }
void IArrangerMouseServices::SetBigCursorDragLength(IArrangerDropHandler* handler, ProjektInfo* pi, int32_t length) {
    // The result is dropped, so the caller does not learn when the handler refuses the length.
    if (handler != nullptr) handler->SetDragLength(pi, length);
}
void IArrangerMouseServices::SetDropSourceOverDrawModeWindow(bool) {}
int32_t IArrangerMouseServices::InsertProjectIntoProject(ProjektInfo*, ProjektInfo*, int32_t, int32_t) {
    NotJoined("inserting a project into a movie");
    return 0;
}
void IArrangerMouseServices::AdjustStoryboardInsertPosition(ProjektInfo* pi, int32_t* position, int32_t track) {
    const StoryboardCommandTable* t = GetStoryboardCommandTable();
    // Without the logic the position keeps the caller's value and nothing is logged, so a file
    // lands where the caller first placed it.
    if (t != nullptr && t->adjustInsertPosition != nullptr && position != nullptr) t->adjustInsertPosition(pi, position, track);
}
void IArrangerMouseServices::RedrawArrangement(ProjektInfo*, int) { NotJoined("drawing the arrangement"); }
std::vector<PlayListEntry*> IArrangerMouseServices::CollectSelectedObjects(ProjektInfo*) {
    NotJoined("collecting the selected objects");
    return {};
}

namespace {

IArrangerMouseServices g_mouseDefaults;
constinit ServiceSlot<IArrangerMouseServices> g_mouseSlot{g_mouseDefaults};
IRulerMouseActions* g_rulerActions = nullptr;  // user-interface thread

}  // namespace

IArrangerMouseServices& ArrangerMouseServices() { return g_mouseSlot.Get(); }
// As the slot does not own the object, its owner must uninstall it before destroying it.
void SetArrangerMouseServices(IArrangerMouseServices* services) { g_mouseSlot.Set(services); }

// Null is a normal answer, unlike with ArrangerMouseServices: there are no default actions, so
// callers test the pointer each time.
IRulerMouseActions* RulerMouseActions() { return g_rulerActions; }
void SetRulerMouseActions(IRulerMouseActions* actions) { g_rulerActions = actions; }

ArrangerMouseState& ArrangerMouse() {
    // One state for the whole program, made at the first call with all flags false. Callers change
    // it through the returned reference, and no lock protects it.
    static ArrangerMouseState state;
    return state;
}
