#pragma once
// The interfaces through which a project's view uses the windows that show
// its arrangement (the arranger, the storyboard). The windows are shared by
// the views of all open projects: one reference per view, moved into the
// active view's container.

#include "platform/base/wintypes.h"
#include "platform/ui/ui_types.h"
#include "platform/com/unknown.h"

struct ProjektInfo;
struct SampleInfo;
struct ViewRect;

// {9B22EC9C-85B2-410C-AC90-0D3F7E852275}
inline constexpr IID IID_IDrawModeWindow = {
    0x9B22EC9C, 0x85B2, 0x410C, {0xAC, 0x90, 0x0D, 0x3F, 0x7E, 0x85, 0x22, 0x75}};
// {4CC15950-5367-49AC-B4EB-DD24BF2DFE23}
inline constexpr IID IID_IDrawModeWindowHandler = {
    0x4CC15950, 0x5367, 0x49AC, {0xB4, 0xEB, 0xDD, 0x24, 0xBF, 0x2D, 0xFE, 0x23}};
// {135475F2-4D31-47EE-9F3B-E1028EF5EFBF}
inline constexpr IID IID_IDrawModeWindowNotification = {
    0x135475F2, 0x4D31, 0x47EE, {0x9F, 0x3B, 0xE1, 0x02, 0x8E, 0xF5, 0xEF, 0xBF}};
// {785AEA92-9A24-470D-94D0-21BE2F401957}
inline constexpr IID IID_IDrawModeWindowMouseHandler = {
    0x785AEA92, 0x9A24, 0x470D, {0x94, 0xD0, 0x21, 0xBE, 0x2F, 0x40, 0x19, 0x57}};
// {0A9C6D0F-7EE1-42AE-8449-019A1B450594}
inline constexpr IID IID_IDrawModeWindowStatic = {
    0x0A9C6D0F, 0x7EE1, 0x42AE, {0x84, 0x49, 0x01, 0x9A, 0x1B, 0x45, 0x05, 0x94}};

// The classes the views make their windows of.
// {FA919EB7-985A-41AB-B8FE-CFA2A5379E4F}
inline constexpr CLSID CLSID_ArrangerDrawModeWindow = {
    0xFA919EB7, 0x985A, 0x41AB, {0xB8, 0xFE, 0xCF, 0xA2, 0xA5, 0x37, 0x9E, 0x4F}};
// {A22B7CA0-2675-432A-8682-1A4D0111CAF1}
inline constexpr CLSID CLSID_MultiLineStoryboardDrawModeWindow = {
    0xA22B7CA0, 0x2675, 0x432A, {0x86, 0x82, 0x1A, 0x4D, 0x01, 0x11, 0xCA, 0xF1}};

// A window that shows a project in one draw mode. Made with no reference;
// the creator's first QueryInterface takes the first one, and the last
// Release destroys the window and deletes the object.
//
// Rules all five interfaces below keep: QueryInterface on any of a window's
// interfaces answers exactly the interfaces its class has, each with its own
// pointer and one more reference; any other identifier, IUnknown's too,
// answers E_NOINTERFACE with *out null, and a null out E_POINTER. AddRef and
// Release on any of them change the window's one atomic count.
//
// Several slots keep the names this program gave them first; the other names
// they go by stand beside them: GetMode is GetDrawModeKey,
// SetOwnerView is SetViewHwnd, GetOwnerView is GetViewHwnd, RegisterDragDrop
// is RegisterDropTarget and RevokeDragDrop is RevokeDropTarget.
struct IDrawModeWindow : IUnknown {
    // Makes the window as a child of `parent` for `drawMode`; E_FAIL when it cannot.
    virtual HRESULT Create(ProjektInfo* project, HWND parent, int32_t drawMode) = 0;
    // S_OK when the window was destroyed, else E_FAIL.
    virtual HRESULT Destroy() = 0;
    virtual HRESULT Show(int showCommand) = 0;
    // Moves the window onto `rect` (parent coordinates) and repaints it.
    virtual HRESULT Move(const RECT& rect) = 0;
    virtual BOOL IsVisible() = 0;
    // 1 when `window` or one of its ancestors is this window, else 0.
    virtual BOOL ContainsWindow(HWND window) = 0;
    virtual HWND GetHwnd() = 0;
    virtual HRESULT EnableToolTips(BOOL on) = 0;
    // The draw mode given to Create (-1 before).
    virtual int32_t GetMode() = 0;
    // The view that shows the window now; a change repaints the whole window.
    virtual HRESULT SetOwnerView(HWND view) = 0;
    virtual HWND GetOwnerView() = 0;
    virtual HRESULT RegisterDragDrop() = 0;
    virtual HRESULT RevokeDragDrop() = 0;

protected:
    ~IDrawModeWindow() = default;
};

// A window that lays out, draws and hit-tests the project's tracks itself
// (the multi-line storyboard). Callers that find no such interface on the
// window draw, zoom, select and hit-test through the arranger's own code.
struct IDrawModeWindowHandler : IUnknown {
    // Fills up to `count` pane rectangles for `client` (the window's client
    // rectangle when null); S_OK when it did. (Also named LayoutTrackViews.)
    virtual HRESULT GetPaneRects(const RECT* client, RECT* panes, int count) = 0;
    // Brings the item whose object covers `position` into view; E_POINTER
    // for a null `target` (an object or the project, only tested for null).
    virtual HRESULT ScrollToPosition(void* target, int32_t position, BOOL anchor) = 0;
    // Draws `track` in the view record `rect` and marks the record drawn in
    // `redrawMode`; S_OK when the window drew it, and the arranger then does
    // not. `drawMarkers` and `flags` are the arranger's, passed on.
    virtual HRESULT RedrawObject(SampleInfo* track, ViewRect* rect, BOOL drawMarkers, int32_t flags,
                                 int32_t redrawMode) = 0;
    // RedrawObject when the record needs a redraw in `redrawMode`, else S_OK.
    virtual HRESULT RedrawObjectIfNeeded(SampleInfo* track, ViewRect* rect, BOOL drawMarkers, int32_t flags,
                                         int32_t redrawMode) = 0;
    // The first track's objects changed (the seven values carry nothing the window needs).
    virtual HRESULT OnObjectsChanged(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    // The track index under (x, y) (screen coordinates with flags bit 0,
    // else `window`'s client coordinates); *track is -1 first.
    virtual HRESULT TrackFromPoint(int x, int y, HWND window, UINT flags, int32_t* track) = 0;
    // The position in `track`'s object list of the item under the screen
    // point (x, y); the object count when no item lies there.
    virtual HRESULT ObjectIndexFromPoint(SampleInfo* track, int x, int y, HWND window, intptr_t unused,
                                         int64_t* index) = 0;
    virtual HRESULT NoOp(intptr_t, intptr_t) = 0;
    virtual HRESULT ZoomIn() = 0;
    virtual HRESULT ZoomOut() = 0;
    // E_FAIL when the window does not select: the caller then selects in the model.
    virtual HRESULT SelectAll() = 0;

protected:
    ~IDrawModeWindowHandler() = default;
};

// Told when the view switches from one draw-mode window to another, of the
// play position and of project events.
struct IDrawModeWindowNotification : IUnknown {
    // After the view showed `now` and hid `before`. (Also named OnDrawModeSwitched.)
    virtual HRESULT OnActiveWindowChanged(IDrawModeWindow* now, IDrawModeWindow* before) = 0;
    virtual HRESULT OnPlayPosition(int64_t position, intptr_t unused) = 0;
    // Event 5 forgets the object last marked for the play position.
    virtual HRESULT OnProjectEvent(int32_t event, intptr_t unused) = 0;

protected:
    ~IDrawModeWindowNotification() = default;
};

// What the arranger's mouse handlers ask of the window under the mouse, on
// every move of a drag: SetMouseKeys, then BeginDragOut; a failed
// BeginDragOut is a drag without feedback. (BeginDragOut is also named
// ShowDropFeedback, Reserved1 and Reserved2 ReservedA and ReservedB, and
// SetMouseKeys SetDragState.)
struct IDrawModeWindowMouseHandler : IUnknown {
    // Starts dragging the selected objects out of the window at (x, y), client
    // coordinates; E_FAIL while the point is still near the window.
    virtual HRESULT BeginDragOut(int x, int y, void* context) = 0;
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    // The mouse key flags (MK_ values) of the last move.
    virtual HRESULT SetMouseKeys(UINT keys) = 0;

protected:
    ~IDrawModeWindowMouseHandler() = default;
};

// Told when a window moves from one view's container to another. (Also
// named MoveToHost and ForgetHost.)
struct IDrawModeWindowStatic : IUnknown {
    virtual HRESULT OnParentChanged(HWND before, HWND now) = 0;
    virtual HRESULT ForgetParent(HWND window) = 0;

protected:
    ~IDrawModeWindowStatic() = default;
};

// Makes the window object of `clsid` with no reference and hands out its
// IDrawModeWindow with the first one. E_POINTER for a null `out`;
// E_OUTOFMEMORY for a class this program cannot make.
HRESULT CreateDrawModeWindowObject(REFCLSID clsid, IDrawModeWindow** out);

// The window classes that live above the views (the multi-line storyboard's)
// are made by the maker their folder installs at start-up. Without one the
// factory cannot make them and answers E_OUTOFMEMORY.
class IDrawModeWindowMaker {
public:
    virtual ~IDrawModeWindowMaker() = default;
    // As CreateDrawModeWindowObject; E_OUTOFMEMORY for a class it does not make.
    virtual HRESULT MakeDrawModeWindow(REFCLSID clsid, IDrawModeWindow** out) = 0;
};
// Null removes it. The caller keeps ownership. User-interface thread.
void SetDrawModeWindowMaker(IDrawModeWindowMaker* maker);
