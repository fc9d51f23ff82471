#pragma once
// The multi-line storyboard's draw-mode window: the storyboard inside the
// draw-mode window template with the mode drop-downs, serving the project
// view that hosts it. It answers the view's layout request (the first
// track's view records become the storyboard's content area), hit-tests
// for the arranger's code, zooms, follows draw-mode switches (the END
// marker stands at the end of the last object while the storyboard shows
// and returns when it is left), keeps its zoom per project view, and takes
// drops: objects dragged within the program land at the slot boundary under
// the pointer, files from the desktop are loaded there, media projects of
// the project bin go in at the slot under the pointer. Slots dragged out of
// the window leave as an OLE drag of the selected objects.
//
// Its layout is "CMLStoryBoardDrawModeWindow.ini" in the main screen's
// folder of the skin; its drop target is registered while its window lives.
// The program's play positions and object events reach the window through
// the notification interface while it is the window of its project's draw
// mode: the play mark follows the position, and added, removed or moved
// objects bring the slots up to date.
//
// User-interface thread.

#include <cstdint>
#include <map>
#include <vector>

#include "app/arranger/storyboard/ui/multi_line_storyboard.h"
#include "app/views/draw_mode_window_base.h"
#include "gui/treelist/drop_data.h"

class CStoryboardDropTarget;
class CQZTuvo_DragDrop;

class CMultiLineSBDrawModeWindow final
    : public CDrawModeWndDropDownContainerTmpl<CMultiLineStoryBoard>,
      public IDrawModeWindowHandler,
      public IDrawModeWindowNotification,
      public IDrawModeWindowMouseHandler,
      public IDrawModeWindowStatic,
      public IPlayStateListener,
      public IObjectListener {
public:
    static constexpr UINT kTemplateId = 5698;
    static constexpr const char* kLayoutName = "CMLStoryBoardDrawModeWindow";

    CMultiLineSBDrawModeWindow();

    // ---- IUnknown: the five interfaces on one count ----
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // ---- IDrawModeWindow ----
    // E_FAIL for a null project, a parent that is no window of the
    // framework, a window made already or a dialog that cannot be made.
    HRESULT Create(ProjektInfo* project, HWND parent, int32_t drawMode) override;
    HRESULT RegisterDragDrop() override;
    HRESULT RevokeDragDrop() override;
    CQZTuvo_DragDrop* DropTarget() const;

    // ---- IDrawModeWindowHandler ----
    HRESULT GetPaneRects(const RECT* client, RECT* panes, int count) override;
    HRESULT ScrollToPosition(void* target, int32_t position, BOOL anchor) override;
    HRESULT RedrawObject(SampleInfo* track, ViewRect* rect, BOOL drawMarkers, int32_t flags,
                         int32_t redrawMode) override;
    HRESULT RedrawObjectIfNeeded(SampleInfo* track, ViewRect* rect, BOOL drawMarkers, int32_t flags,
                                 int32_t redrawMode) override;
    HRESULT OnObjectsChanged(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                             intptr_t) override;
    HRESULT TrackFromPoint(int x, int y, HWND window, UINT flags, int32_t* track) override;
    HRESULT ObjectIndexFromPoint(SampleInfo* track, int x, int y, HWND window, intptr_t unused,
                                 int64_t* index) override;
    HRESULT NoOp(intptr_t, intptr_t) override { return S_OK; }
    HRESULT ZoomIn() override;
    HRESULT ZoomOut() override;
    // The storyboard keeps no selection of its own: E_FAIL, so "Select all"
    // selects every object in the model.
    HRESULT SelectAll() override { return E_FAIL; }

    // ---- IDrawModeWindowNotification ----
    HRESULT OnActiveWindowChanged(IDrawModeWindow* now, IDrawModeWindow* before) override;
    HRESULT OnPlayPosition(int64_t position, intptr_t unused) override;
    HRESULT OnProjectEvent(int32_t event, intptr_t unused) override;

    // ---- the program's events (the listener families) ----
    // Event 43: the position display, then the play mark while this is the
    // window of the project's draw mode.
    void OnPlayPositionChanged(void* project, int position) override;
    void OnPlaybackStarting(ProjektInfo* pi) override;
    void OnObjectAdded(ProjektInfo* pi, PlayListEntry* ple) override;
    void OnObjectRemoved(ProjektInfo* pi, PlayListEntry* ple) override;
    void OnObjectMoved(ProjektInfo* pi, PlayListEntry* ple) override;
    void OnObjectChanged(ProjektInfo* pi, PlayListEntry* ple) override;

    // ---- IDrawModeWindowMouseHandler ----
    // Shows the insert mark at the screen point; E_FAIL for a context (the
    // storyboard takes none) or before the window is made.
    HRESULT BeginDragOut(int x, int y, void* context) override;
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT SetMouseKeys(UINT) override { return E_NOTIMPL; }

    // ---- IDrawModeWindowStatic ----
    HRESULT OnParentChanged(HWND before, HWND now) override;
    HRESULT ForgetParent(HWND window) override;
    size_t HostSettingsCount() const { return hosts_.size(); }

    // The project of the view the window serves (null without one).
    ProjektInfo* GetProject();
    ProjektInfo* StoryboardProject() override { return GetProject(); }

    // The layout with the main screen's names, then the storyboard's style;
    // false when the layout does not load.
    bool LoadLayout() override;
    BOOL OnInitDialog() override;

    // The insert mark of a drag over the window at a screen point, and gone.
    void ShowInsertMarkAt(POINT screen);
    void HideInsertMark() { SetFeedbackBoundary(-1); }
    // A drop at the screen point (the drop target's handling).
    bool TakeDrop(IDropData* data, POINT screen);
    // The END marker's place saved when the storyboard was shown (-1 none).
    int32_t SavedEnd() const { return savedEnd_; }

protected:
    ~CMultiLineSBDrawModeWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnSlotDragLeftWindow(POINT screen) override;
    void OnSlotsMoved() override;

private:
    struct HostSettings {
        int32_t zoomStep = 0;
        int32_t savedStart = -1;
        int32_t savedEnd = -1;
        bool endAtEnd = true;
    };
    void ScrollToCurrentObject(ProjektInfo* pi);
    void SelectGroupsOfSelectedSlots(ProjektInfo* pi);
    // The project's current draw-mode window is this one: the event goes to
    // its notification interface as the view's accessor answers it.
    void TellIfCurrent(ProjektInfo* pi, int32_t event, int64_t position);
    void LeaveListeners();
    bool listening_ = false;
    bool DropObjects(ProjektInfo* pi, IDropData* data, int32_t boundary);
    bool DropFiles(ProjektInfo* pi, IDropData* data, int32_t boundary);
    bool DropProjects(ProjektInfo* pi, IDropData* data, POINT client);

    CStoryboardDropTarget* dropTarget_ = nullptr;  // one reference, the window's
    int32_t savedStart_ = -1;
    int32_t savedEnd_ = -1;
    bool needsScroll_ = true;
    bool endAtEnd_ = true;
    std::map<HWND, HostSettings> hosts_;
    bool draggingOut_ = false;
    std::vector<int32_t> groups_;  // the selected slots' groups, while they are selected whole
};
