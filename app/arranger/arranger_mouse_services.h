#pragma once
// What a project's view asks of the arranger for the mouse: the hit tests of
// tracks, objects and the marker strip, the ruler's press, move and release,
// the hover, the double click, the wheel's scrolling and zooming, the cursor
// the arrangement chooses, the object tooltip and the drop places of files.
// The arranger is not built yet: until it installs its own, the defaults
// answer as a program without it (nothing hit, nothing scrolled, no tip)
// and name the missing part in the log once. Tests install a recording
// fake. User-interface thread only.
//
// The program-wide mouse state the arranger keeps (the mouse-action,
// ruler-drag and drag-out flags) is real and lives here too.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;
struct PlayListEntry;

// The per-pane layout record the arranger's hit tests answer with (opaque here).
struct ArrangerHitRecord;

// What an object under a point offers for its tooltip.
struct ArrangerObjectAtPoint {
    const void* object = nullptr;  // null: no object there
    int hotSpot = 0;               // 0 the body, 1 video menu, 2 volume, 4 title editor, 5 length
    bool placeholder = false;      // a place holder for recordings
    bool hasMedia = false;         // a place holder that holds media already
    bool isAudio = false;          // media flag 0x10
    std::string title, fileName, description;
    int32_t length = 0;            // samples
    RECT rect{};                   // the object's tip rectangle
};

// The arranger's mouse handler that places what is dragged onto a
// draw-mode window (a file, an object's source file) while the drag runs.
class IArrangerDropHandler {
public:
    virtual ~IArrangerDropHandler() = default;
    virtual void ButtonDown(ProjektInfo* pi) = 0;
    virtual void MouseMove(ProjektInfo* pi, UINT keys, POINT point) = 0;
    // Null: the drag left without a drop.
    virtual void ButtonUp(ProjektInfo* pi, const POINT* point) = 0;
    virtual int32_t DestinationTrack() = 0;
    // The insert position for the track record under the drop point; -1 when not known.
    virtual int32_t InsertPosition(ArrangerHitRecord* record, POINT point) = 0;
    // The length the drag shows instead of the file's own; false when the
    // handler takes none or refuses this one.
    virtual bool SetDragLength(ProjektInfo* /*pi*/, int32_t /*length*/) { return false; }
};

// Files dragged over the timeline as the arranger's mouse installs them: the
// handler that shows where a file would land and the drop position the
// view's import asks for. Without them no handler is made and files land at 0.
struct ArrangerFileDrops {
    IArrangerDropHandler* (*createHandler)(const std::string& file) = nullptr;
    int32_t (*dropPosition)(ProjektInfo* pi, ArrangerHitRecord* record, const std::string& file, POINT point) = nullptr;
};
// Null: none. The caller keeps the record alive while it is installed.
void SetArrangerFileDrops(const ArrangerFileDrops* drops);
const ArrangerFileDrops* GetArrangerFileDrops();

class IArrangerMouseServices {
public:
    virtual ~IArrangerMouseServices() = default;

    // ---- hit tests ----
    virtual ArrangerHitRecord* HitTestTrack(ProjektInfo* pi, POINT point);
    virtual bool HitTestMarkerStrip(ProjektInfo* pi, POINT point);
    // The record of the first track's current pane.
    virtual ArrangerHitRecord* FirstTrackRecord(ProjektInfo* pi);
    // The track under the mouse cursor, a screen point; -1 when none.
    virtual int32_t TrackIndexAtCursor(ProjektInfo* pi);
    virtual int32_t TrackIndexAtScreenPoint(ProjektInfo* pi, POINT screen);
    virtual int32_t TrackCount(ProjektInfo* pi);
    // The object of `track` under a client point of the view.
    virtual ArrangerObjectAtPoint ObjectAtPoint(ProjektInfo* pi, int32_t track, POINT point);

    // ---- presses, moves, releases ----
    virtual void BeginViewMouseAction(ProjektInfo* pi, ArrangerHitRecord* record, bool markerStrip);
    virtual void StopObjectFramePreview();
    // The press and release draw on the view's device context (null when it has none).
    virtual void RulerButtonDown(HDC dc, ProjektInfo* pi, POINT point, UINT keys);
    virtual void RulerMouseMove(ProjektInfo* pi, POINT point, bool shift, UINT keys, int firstPhase, int moved);
    virtual void RulerButtonUp(HDC dc, ProjektInfo* pi, POINT point, UINT keys, DWORD msSincePress);
    virtual void ArrangerHover(ProjektInfo* pi, POINT point);
    virtual void ArrangerDoubleClick(ProjektInfo* pi, POINT point);
    // The view lost the mouse capture while a button was down: the running
    // gesture ends as a cancel.
    virtual void CaptureLost(ProjektInfo* pi);
    // A right press on a view's scroll bar; false when no bar took it.
    virtual bool ScrollBarRightButtonDown(HDC dc, ProjektInfo* pi, POINT point, UINT keys);
    // The view lost the mouse capture in the middle of a gesture (another
    // window took it, the system cancelled the mode): the gesture ends
    // without effect.
    virtual void CancelViewMouseAction(ProjektInfo* pi);
    // The track heads of the current pane drawn without hover highlight.
    virtual void ResetTrackHeadHighlight(ProjektInfo* pi);

    // ---- the wheel ----
    virtual void ZoomTracksIn(ProjektInfo* pi);
    virtual void ZoomTracksOut(ProjektInfo* pi);
    virtual void ScrollTracksUp(ProjektInfo* pi, int a, int b);
    virtual void ScrollTracksDown(ProjektInfo* pi, int a, int b);
    virtual void ZoomInView(ProjektInfo* pi, int redraw);
    virtual void ZoomOutView(ProjektInfo* pi, int redraw);
    virtual void ScrollViewByPercent(ProjektInfo* pi, int percent, bool forwards);

    // ---- the cursor ----
    // The cursor the arrangement shows under a client point (past the ruler
    // drag and the Ctrl+Alt move): an IDC_ number of the system, a cursor
    // resource of the program, or 0 when nothing there decides (the arrow).
    virtual WORD ArrangementCursor(ProjektInfo* pi, POINT point, UINT keys);

    // ---- the object tooltip ----
    virtual bool HasObjectTooltip(ProjektInfo* pi);
    virtual void CancelObjectTips(ProjektInfo* pi);
    virtual void ShowObjectTooltip(ProjektInfo* pi, const std::string& text, const RECT& tool, UINT showMs);
    // The object's length as a time code.
    virtual std::string FormatTimecode(ProjektInfo* pi, int32_t samples);

    // ---- drops ----
    virtual int32_t DropPositionFromPoint(ProjektInfo* pi, ArrangerHitRecord* record, const std::string& file,
                                          POINT point);
    virtual void AdjustStoryboardDrop(ProjektInfo* pi, int32_t* track, int32_t* position);
    // The slot after a storyboard object (the position of the next file).
    virtual int32_t NextStoryboardSlot(ProjektInfo* pi, int32_t position);
    // A ".CTF" file inserted at a place; false when it was not.
    virtual bool InsertCTFFile(ProjektInfo* pi, const std::string& file, int32_t position, int32_t track);
    // The arranger's own drop target for files it places itself.
    virtual void DropFilesOnArrangement(const std::vector<std::string>& files, ProjektInfo* pi, int32_t position,
                                        int32_t track, uint32_t keys);
    // The media explorer's in-use marks after objects were loaded.
    virtual void RefreshExplorerUsedMarks();

    // ---- drags onto and out of a draw-mode window ----
    // A handler for a file, or for an object's source file; null when none can be made.
    virtual IArrangerDropHandler* CreateDropMouseHandler(const std::string& file);
    virtual IArrangerDropHandler* CreateDropMouseHandlerForObject(PlayListEntry* object);
    virtual void ReleaseDropMouseHandler(IArrangerDropHandler* handler);
    virtual void SetBigCursorDragLength(IArrangerDropHandler* handler, ProjektInfo* pi, int32_t length);
    virtual void SetDropSourceOverDrawModeWindow(bool over);
    // The project inserted into `into` at a place; its length, 0 or less when nothing was inserted.
    virtual int32_t InsertProjectIntoProject(ProjektInfo* into, ProjektInfo* project, int32_t position,
                                             int32_t track);
    virtual void AdjustStoryboardInsertPosition(ProjektInfo* pi, int32_t* position, int32_t track);
    virtual void RedrawArrangement(ProjektInfo* pi, int flags);
    // The selected objects whose source files exist, with the objects grouped with them.
    virtual std::vector<PlayListEntry*> CollectSelectedObjects(ProjektInfo* pi);

protected:
    // Logs "<what> is not available" once per name.
    static void NotJoined(const char* what);
};

// The ruler's, the range selection's, the scroll bars' and the view
// buttons' mouse actions. The arranger's mouse handling installs them; the
// services' defaults of the ruler's press, move and release, the double
// click and a lost capture go to them, and the main frame's heartbeat runs
// their auto-scroll while a drag is active. Without them the defaults say
// what is missing.
class IRulerMouseActions {
public:
    virtual ~IRulerMouseActions() = default;
    virtual void ButtonDown(HDC dc, ProjektInfo* pi, POINT point, UINT keys) = 0;
    virtual void MouseMove(ProjektInfo* pi, POINT point, bool shift, UINT keys, int firstPhase, int moved) = 0;
    virtual void ButtonUp(HDC dc, ProjektInfo* pi, POINT point, UINT keys, DWORD msSincePress) = 0;
    virtual void DoubleClick(ProjektInfo* pi, POINT point, UINT keys) = 0;
    virtual void CaptureLost(ProjektInfo* pi) = 0;
    virtual bool RightButtonDown(HDC dc, ProjektInfo* pi, POINT point, UINT keys) = 0;
    // A drag of the ruler or the range runs (the view's mouse drag record is active).
    virtual bool DragActive() = 0;
    // One step of the auto-scroll of the running drag.
    virtual void AutoScrollDrag() = 0;
};
// Null when none is installed.
IRulerMouseActions* RulerMouseActions();
void SetRulerMouseActions(IRulerMouseActions* actions);

// The installed services, else the defaults.
IArrangerMouseServices& ArrangerMouseServices();
// Null restores the defaults. The caller keeps ownership.
void SetArrangerMouseServices(IArrangerMouseServices* services);

// The program-wide mouse state of the arranger.
struct ArrangerMouseState {
    bool mouseAction = false;  // a left-button action that began in a view runs
    bool rulerDrag = false;    // the left button went down in a view and is not up yet
    bool dragOut = false;      // an object drag may end over another project's window
    bool linkedCursorDrag = false;  // the START and PLAY cursors are dragged together
};
ArrangerMouseState& ArrangerMouse();
