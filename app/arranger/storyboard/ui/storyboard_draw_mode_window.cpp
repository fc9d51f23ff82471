// The multi-line storyboard's draw-mode window (see the header).

#include "app/arranger/storyboard/ui/storyboard_draw_mode_window.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/storyboard/photo_overview_items.h"
#include "app/arranger/editing/object_deletion.h"
#include "app/arranger/editing/object_selection.h"
#include "app/arranger/storyboard/storyboard_clipboard.h"
#include "app/arranger/storyboard/storyboard_move_lists.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_coordinates.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "app/views/view_services.h"
#include "app/widgets/toolbars/toolbar_services.h"
#include "core/log/logger.h"
#include "core/memory/list_access.h"
#include "gui/controls/uni_button.h"
#include "gui/program/tuvo_drag_data.h"
#include "gui/program/tuvo_drag_drop.h"
#include "gui/valuecontrols/fader.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_transition_bounds.h"
#include "model/undo/undo_history.h"
#include "platform/ui/cursors.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"

namespace {

// The program's events the notification interface is told of.
constexpr int32_t kEventObjectRemoved = 1;
constexpr int32_t kEventObjectMoved = 3;
constexpr int32_t kEventPlaybackStarting = 5;
constexpr int32_t kEventObjectAdded = 42;
// Carries a position, so TellIfCurrent hands this code to OnPlayPosition. The other codes go to
// OnProjectEvent, which gets no position or object with them.
constexpr int32_t kEventPlayPosition = 43;
constexpr int32_t kEventObjectChanged = 54;

// MoveCursorEntry's options for the END marker that follows the storyboard:
// no marker redraw, no preview, the project may grow.
constexpr uint32_t kEndMarkerMove = 25;
constexpr uint32_t kStartMarkerMove = 1;
// The creation mode of objects made from dropped files.
constexpr int32_t kDroppedFileCreationMode = 2;

// Walks the objects of every track, not just the storyboard row, and clears the selection bit
// alone; all other flags stay as they are. Nothing is redrawn here, so the caller has to ask for
// that.
void DeselectEverything(ProjektInfo* pi) {
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o))
            o->ple_Flags &= ~PLE_SELECTED;
}

// Null stands for both a missing project and one without tracks, so callers can pass GetProject's
// result straight in and test one pointer.
SampleInfo* FirstTrack(ProjektInfo* pi) {
    return pi != nullptr && pi->pi_SampleInfoCount > 0
               ? ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList)
               : nullptr;
}

// A project that has no marker of this kind is left as it is; no marker is created.
void MoveMarker(ProjektInfo* pi, int32_t kind, int32_t position, uint32_t flags) {
    if (MarkerListEntry* marker = FindCursorEntry(pi, kind, nullptr))
        MoveCursorEntry(pi, marker, position, -1, flags, nullptr);
}

}  // namespace

// ---- the drop target ----------------------------------------------------------------

// Files are taken; projects and objects when one of them is visual
// material. The storyboard's own slots may be dropped on it.
class CStoryboardDropTarget final : public CQZTuvo_DragDrop {
public:
    explicit CStoryboardDropTarget(CMultiLineSBDrawModeWindow* window) : window_(window) {}

    // Judges only what kind of data it is and whether it holds visual material. Where objects or
    // projects come from is checked at the drop by DropObjects and DropProjects, which may still
    // refuse what was accepted here.
    HRESULT OnDragEnterEffect(DWORD, IDropData* data, DWORD* effect) override {
        if (data == nullptr || effect == nullptr) return E_INVALIDARG;
        switch (data->GetKind()) {
            // Text is nothing the storyboard could place: no effect, so the cursor does not promise
            // a drop.
            case kDropDataFiles: *effect = DROPEFFECT_MOVE; break;
            case kDropDataProjects:
            case kDropDataObjects:
                *effect = DropDataHasSampleFlags(data, kMaterialVisual) ? DROPEFFECT_MOVE
                                                                        : DROPEFFECT_NONE;
                break;
            default: *effect = DROPEFFECT_NONE; break;
        }
        return S_OK;
    }
    // The first point of a drag shows the insert mark too (a drag from
    // another program brings its first position with the enter alone).
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override {
        // The base goes first because the mark depends on the effect it leaves: a refused drag
        // must not show a place to insert.
        const HRESULT hr = CQZTuvo_DragDrop::DragEnter(data, keyState, point, effect);
        if (SUCCEEDED(hr) && effect != nullptr && *effect != DROPEFFECT_NONE)
            window_->ShowInsertMarkAt(POINT{point.x, point.y});
        return hr;
    }
    // Only moves the mark and leaves the effect untouched. The point arrives in screen
    // coordinates; ShowInsertMarkAt converts it.
    HRESULT OnDragOverEffect(DWORD, LONG x, LONG y, DWORD*, IDropData*) override {
        window_->ShowInsertMarkAt(POINT{x, y});
        return S_OK;
    }
    HRESULT DragLeave() override {
        window_->HideInsertMark();
        return CQZTuvo_DragDrop::DragLeave();
    }
    // Slots dragged out by OnSlotDragLeftWindow run with this same target, so they must be
    // accepted when the pointer brings them back over the storyboard.
    bool AcceptsOwnDrag() override { return true; }
    bool OnDrop(IDropData* data, POINTL at) override {
        // The mark goes before the data is looked at, so it disappears also when TakeDrop refuses
        // the drop.
        window_->HideInsertMark();
        return window_->TakeDrop(data, POINT{at.x, at.y});
    }

private:
    // A plain back pointer without a reference. The window holds the target in dropTarget_ and
    // revokes it at WM_DESTROY, before it goes away itself.
    CMultiLineSBDrawModeWindow* window_;
};

// ---- the window ------------------------------------------------------------------------

CMultiLineSBDrawModeWindow::CMultiLineSBDrawModeWindow()
    : CDrawModeWndDropDownContainerTmpl<CMultiLineStoryBoard>(kTemplateId) {}

// The order matters. Destroying the window here, while this class's WindowProc still answers, lets
// WM_DESTROY revoke the drop target and leave the listeners. LeaveListeners then covers the case
// without a window and does nothing if it has already run. The target is released last because the
// revoke still uses it.
CMultiLineSBDrawModeWindow::~CMultiLineSBDrawModeWindow() {
    if (m_hWnd != nullptr) DestroyWindow();
    LeaveListeners();
    if (dropTarget_ != nullptr) dropTarget_->Release();
}

HRESULT CMultiLineSBDrawModeWindow::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Each interface is a base with its own address inside the object, so the cast has to name the
    // interface before the pointer becomes a void*. A bare this would hand out the wrong table.
    if (IsEqualIID(iid, IID_IDrawModeWindowHandler))
        *out = static_cast<IDrawModeWindowHandler*>(this);
    else if (IsEqualIID(iid, IID_IDrawModeWindowNotification))
        *out = static_cast<IDrawModeWindowNotification*>(this);
    else if (IsEqualIID(iid, IID_IDrawModeWindowMouseHandler))
        *out = static_cast<IDrawModeWindowMouseHandler*>(this);
    else if (IsEqualIID(iid, IID_IDrawModeWindowStatic))
        *out = static_cast<IDrawModeWindowStatic*>(this);
    else
        return CDrawModeWndDropDownContainerTmpl::QueryInterface(iid, out);
    // Reached only for the four interfaces answered above; the base's answer returns directly and
    // does not pass this count.
    AddRef();
    return S_OK;
}

// Several bases declare AddRef and Release. Both forward to the template, so references taken
// through different interfaces share one count.
ULONG CMultiLineSBDrawModeWindow::AddRef() { return CDrawModeWndDropDownContainerTmpl::AddRef(); }
ULONG CMultiLineSBDrawModeWindow::Release() { return CDrawModeWndDropDownContainerTmpl::Release(); }

HRESULT CMultiLineSBDrawModeWindow::Create(ProjektInfo* project, HWND parent, int32_t drawMode) {
    // One object makes one window at a time: a second call while the window exists fails and
    // changes nothing. The project is only checked for null and not kept; GetProject finds it
    // through the owner view.
    if (project == nullptr || m_hWnd != nullptr) return E_FAIL;
    CWnd* parentWindow = CWnd::FromHandlePermanent(parent);
    // The parent must be a window the framework already wraps permanently; a bare foreign handle
    // is refused.
    if (parentWindow == nullptr || parentWindow->m_hWnd == nullptr) return E_FAIL;
    if (!CQZ_BeautyDialog::Create(kTemplateId, parentWindow) || m_hWnd == nullptr) return E_FAIL;
    // The dialog is created as a popup and becomes a child afterwards. Windows wants the style
    // changed before SetParent, since SetParent does not alter WS_POPUP or WS_CHILD itself.
    ModifyStyle(WS_POPUP, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    ::SetParent(m_hWnd, parent);
    drawMode_ = drawMode;
    return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::RegisterDragDrop() {
    if (m_hWnd == nullptr) return E_FAIL;
    // The target is made once and kept in dropTarget_, so the window can be revoked and registered
    // again with the same object. The destructor gives up the reference.
    if (dropTarget_ == nullptr) dropTarget_ = new CStoryboardDropTarget(this);
    return dropTarget_->Register(m_hWnd);
}

HRESULT CMultiLineSBDrawModeWindow::RevokeDragDrop() {
    if (m_hWnd == nullptr || dropTarget_ == nullptr) return E_FAIL;
    return dropTarget_->Revoke(m_hWnd);
}

CQZTuvo_DragDrop* CMultiLineSBDrawModeWindow::DropTarget() const { return dropTarget_; }

// Looked up afresh on each call and never cached, so the answer follows the owner view. It is null
// when there is no such view or it is of another class, which is why the callers test it.
ProjektInfo* CMultiLineSBDrawModeWindow::GetProject() {
    auto* view = dynamic_cast<CWem4View*>(CWnd::FromHandlePermanent(GetOwnerView()));
    return view != nullptr ? view->GetProject() : nullptr;
}

bool CMultiLineSBDrawModeWindow::LoadLayout() {
    char file[260] = {};
    if (!GetLayoutIniName(file, sizeof file, kLayoutName)) return false;
    RegisterDrawModeControlNames(Designer());
    if (!LoadDialogLayout(file, true, kMainScreenLayoutFolder, false)) return false;
    // The slots are drawn where the placeholder stands.
    if (const HWND placeholder = ::GetDlgItem(m_hWnd, IDC_FOV_CONTENT))
        ::ShowWindow(placeholder, SW_HIDE);
    // A skin without the storyboard style is not a failure: it is logged and loading goes on. Only
    // a missing layout name or a layout that does not load returns false.
    if (!ReadSkin())
        TraceLine("Storyboard window: no storyboard style in the skin, the default colours hold\n");
    // Goes through the table of known controls rather than the window's children. Controls the
    // layout does not contain, and those that are not CQZ_UniButton, are passed over.
    for (int i = 0; i < GetDrawModeControlCount(); ++i) {
        const HWND control = ::GetDlgItem(m_hWnd, GetDrawModeControls()[i].id);
        if (control != nullptr &&
            dynamic_cast<CQZ_UniButton*>(CWnd::FromHandlePermanent(control)) != nullptr)
            ToolBarServices().AddSkinnedButton(control);
    }
    return true;
}

BOOL CMultiLineSBDrawModeWindow::OnInitDialog() {
    // A layout that does not load ends the initialisation here: no skinned controls, no displays.
    if (!LoadLayout()) return TRUE;
    CDrawModeWndDropDownContainerTmpl::OnInitDialog();
    if (auto* fader = dynamic_cast<CQZ_Fader*>(
            CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IDC_ZOOM_ARRANGEMENT)))) {
        // The range is set before the position, because the position is clamped when it is set.
        fader->SetRangeAndDefault(1, kStoryboardZoomMaxStep, kStoryboardZoomDefaultStep);
        fader->SetPosClamped(ZoomStep(), false, true);
    }
    // The drop target lives as long as the window: WM_DESTROY revokes it.
    RegisterDragDrop();
    // Playback starting and object changes, as the position family the template joined.
    if (SampleBase* root = GetSampleBase(); root != nullptr && root->sb_ListenerAccu != nullptr) {
        root->sb_ListenerAccu->AddPlayStateListener(this);
        root->sb_ListenerAccu->AddObjectListener(this);
        // Set only once both listeners are added, so LeaveListeners removes nothing that was never
        // registered.
        listening_ = true;
    }
    return TRUE;
}

LRESULT CMultiLineSBDrawModeWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETCURSOR:
            // A slot drag keeps the cursor that says where it would land.
            if (!SlotDrag().Dragging()) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
            // TRUE ends the handling of this message, so neither the base nor a parent replaces
            // the cursor.
            return TRUE;
        case WM_HSCROLL: {
            const HWND fader = ::GetDlgItem(m_hWnd, IDC_ZOOM_ARRANGEMENT);
            // For a scroll message sent by a control, lParam holds that control's handle. Only the
            // zoom fader is handled here; other scroll messages fall through to the base.
            if (fader != nullptr && reinterpret_cast<HWND>(lParam) == fader) {
                if (auto* control = dynamic_cast<CQZ_Fader*>(CWnd::FromHandlePermanent(fader)))
                    SetZoomStep(static_cast<int32_t>(control->GetPos()), false);
                return 0;
            }
            break;
        }
        // Resizing only notes that a scroll is due. It takes place at the next GetPaneRects or
        // when the window becomes the active one, by way of ScrollToCurrentObject.
        case WM_SIZE: needsScroll_ = true; break;
        case WM_DESTROY:
            // The drag layer keeps no target of a window that goes.
            if (dropTarget_ != nullptr) dropTarget_->Revoke(m_hWnd);
            LeaveListeners();
            break;
        default: break;
    }
    return CDrawModeWndDropDownContainerTmpl::WindowProc(message, wParam, lParam);
}

// ---- IDrawModeWindowHandler ----

HRESULT CMultiLineSBDrawModeWindow::GetPaneRects(const RECT*, RECT* panes, int count) {
    ProjektInfo* pi = GetProject();
    if (panes == nullptr || pi == nullptr || count <= 0) return E_FAIL;
    // All panes start empty, so those not filled below come back as zero rectangles. The first
    // pane is never filled here; the storyboard's place goes into the track's view records
    // instead.
    std::fill(panes, panes + count, RECT{0, 0, 0, 0});
    // With two views the second pane takes the main graphics window's rectangle. If the caller has
    // room for only one pane while the project has two views, this test fails and the branch below
    // returns E_FAIL.
    if (pi->pi_ViewCount == 2 && count > 1) {
        RECT graphics{};
        if (ProjectViewServices().GetMainGraphicsWindowRect(GetOwnerView(), &graphics))
            panes[1] = graphics;
    } else if (pi->pi_ViewCount != 1) {
        return E_FAIL;
    }
    const RECT content = m_hWnd != nullptr && ::GetDlgItem(m_hWnd, IDC_FOV_CONTENT) != nullptr
                             ? ContentRect()
                             : panes[0];
    // Done before the view records are written, so a scroll left over from resizing or
    // deactivation is caught up with here. Without a pending request it does nothing.
    ScrollToCurrentObject(pi);
    const int32_t first = pi->pi_ViewFirstTrack[0];
    if (pi->pi_ViewEndTrack[0] > first) {
        auto* track = reinterpret_cast<SampleInfo*>(
            ListNth(&pi->pi_SampleInfoList, pi->pi_SampleInfoCount, first));
        if (track != nullptr) {
            const bool storyboard = IsStoryboardTrack(track, pi);
            // Each view of the first visible track gets the same rectangle. A content area from
            // (10, 20) to (650, 380) gives Left 10, Top 20, Width 640 and Height 360. A track that
            // is not the storyboard's gets height 0 and so takes up no room.
            for (int32_t v = 0; v < pi->pi_ViewCount && v < 3; ++v) {
                ViewRect& r = track->si_ViewRecords[v].svr_Rect;
                r.Left = content.left;
                r.Top = content.top;
                r.Width = content.right - content.left;
                r.Height = storyboard ? content.bottom - content.top : 0;
                r.HeaderWidth = 0;
                r.Depth = kViewDepthView;
                r.Origin = 1;
                r.ViewIndex = v;
            }
        }
    }
    return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::ScrollToPosition(void* target, int32_t position, BOOL) {
    if (target == nullptr) return E_POINTER;
    // The qualified name is needed: this class's own ScrollToPosition hides the base's version
    // that takes just a position. The target is only tested for null.
    CMultiLineStoryBoard::ScrollToPosition(position);
    return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::RedrawObject(SampleInfo* track, ViewRect* rect, BOOL, int32_t,
                                                 int32_t mode) {
    if (track == nullptr || rect == nullptr) return E_POINTER;
    ProjektInfo* pi = GetProject();
    if (pi == nullptr) return E_FAIL;
    // The slots are not redrawn one by one: the whole window is repainted, and at once, before the
    // call returns. For other tracks nothing is painted, yet the rectangle is still committed as
    // drawn below.
    if (m_hWnd != nullptr && IsStoryboardTrack(track, pi))
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CommitViewRectDrawn(rect, mode);
    return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::RedrawObjectIfNeeded(SampleInfo* track, ViewRect* rect,
                                                         BOOL drawMarkers, int32_t flags,
                                                         int32_t mode) {
    if (track == nullptr || rect == nullptr) return E_POINTER;
    return ViewRectNeedsRedraw(rect, mode) ? RedrawObject(track, rect, drawMarkers, flags, mode)
                                           : S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::OnObjectsChanged(intptr_t, intptr_t, intptr_t, intptr_t,
                                                     intptr_t, intptr_t, intptr_t) {
    ProjektInfo* pi = GetProject();
    SampleInfo* first = FirstTrack(pi);
    if (first == nullptr) return E_FAIL;
    // The bounds are brought up to date before the repaint is requested, so the next paint works
    // with the new values. InvalidateRect only queues the paint.
    UpdateObjectTransitionBounds(pi, first);
    if (first->si_PlayListEntryCount > 0 && m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::TrackFromPoint(int x, int y, HWND window, UINT flags,
                                                   int32_t* track) {
    // Sets the result to -1 at once, so every later failure leaves a defined value. The only track
    // ever reported is 0.
    if (track == nullptr) return E_POINTER;
    *track = -1;
    ProjektInfo* pi = GetProject();
    SampleInfo* first = FirstTrack(pi);
    if (first == nullptr || window == nullptr || m_hWnd == nullptr) return E_FAIL;
    POINT p{x, y};
    // Bit 1 says that the point is in screen coordinates. It is first brought into the given
    // window's client area, then through the screen into this window's, so points from a child
    // window and from the screen end up in the same system.
    if ((flags & 1) != 0) ::ScreenToClient(window, &p);
    if (!ContainsWindow(window)) return E_FAIL;
    ::ClientToScreen(window, &p);
    ::ScreenToClient(m_hWnd, &p);
    // This is the rectangle that GetPaneRects wrote, in this window's client coordinates. With
    // Left 0 and Width 640, x = 640 still hits and 641 does not.
    const ViewRect& r = first->si_ViewRecords[0].svr_Rect;
    // Both edges belong to the track: a point on its right or bottom edge is inside.
    if (p.x < r.Left || p.x > r.Left + r.Width || p.y < r.Top || p.y > r.Top + r.Height)
        return E_FAIL;
    *track = 0;
    return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::ObjectIndexFromPoint(SampleInfo* track, int x, int y,
                                                         HWND window, intptr_t, int64_t* index) {
    // Unlike TrackFromPoint, this takes the point as screen coordinates without a flag. The index
    // counts objects of the project's first track; the track passed in is only tested for null.
    if (index == nullptr || track == nullptr) return E_POINTER;
    ProjektInfo* pi = GetProject();
    SampleInfo* first = FirstTrack(pi);
    if (first == nullptr || window == nullptr || !ContainsWindow(window)) return E_FAIL;
    POINT p{x, y};
    ::ScreenToClient(m_hWnd, &p);
    const PlayListEntry* under = ObjectAtClientPoint(p);
    int64_t i = 0;
    // A miss is still S_OK: with three objects and none under the point the loop runs out and the
    // index is 3. Callers must compare it with the object count before using it.
    for (auto* o = ListFirstAs<PlayListEntry>(&first->si_PlayListEntryList); o != nullptr;
         o = ListNextAs(o), ++i)
        if (o == under) break;
    *index = i;  // past the last object when none lies under the point
    return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::ZoomIn() {
    SetZoomStep(ZoomStep() + 1, true);
    return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::ZoomOut() {
    SetZoomStep(ZoomStep() - 1, true);
    return S_OK;
}

// ---- IDrawModeWindowNotification ----

HRESULT CMultiLineSBDrawModeWindow::OnActiveWindowChanged(IDrawModeWindow* now,
                                                          IDrawModeWindow* before) {
    ProjektInfo* pi = GetProject();
    if (pi == nullptr || m_hWnd == nullptr) return S_OK;
    auto* self = static_cast<IDrawModeWindow*>(this);
    if (now == self) {
        // Acts only if a scroll is pending, as after a resize or after this window was last left.
        ScrollToCurrentObject(pi);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        // The END position has to be read before the marker is moved, since the move overwrites
        // it.
        savedEnd_ = GetEndCursorPos(pi);
        const int32_t end = GetEndOfLastObject(pi, 0);
        MoveMarker(pi, MARKER_END, end, kEndMarkerMove);
        // Remembers whether END sat exactly at the end of the last object. With the last object
        // ending at 9000, an END at 9000 follows the storyboard's new end on leaving, while an END
        // at 12000 is put back to 12000.
        endAtEnd_ = savedEnd_ == end;
    }
    if (before == self) {
        // A value of -1 means that no position is saved, and the marker then stays where it is.
        if (savedStart_ != -1) MoveMarker(pi, MARKER_START, savedStart_, kStartMarkerMove);
        if (endAtEnd_)
            MoveMarker(pi, MARKER_END, GetEndOfLastObject(pi, 0), kEndMarkerMove);
        else if (savedEnd_ != -1)
            MoveMarker(pi, MARKER_END, savedEnd_, kEndMarkerMove);
        // The timeline shows groups whole: a slot selected here selects its group.
        SelectGroupsOfSelectedSlots(pi);
        // The timeline may be moved while another window is active, so the next activation scrolls
        // to its place again.
        needsScroll_ = true;
    }
    return S_OK;
}

// Every group a selected slot belongs to is selected whole, as the group
// selection does for one group, in one walk of the movie for all of them.
void CMultiLineSBDrawModeWindow::SelectGroupsOfSelectedSlots(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return;
    groups_.clear();
    // Group number 0 means that the object is in no group. Without this test one selected single
    // slot would select every ungrouped object.
    for (PlayListEntry* slot : Slots())
        if (IsSelectedObject(slot) && slot->ple_GroupNumber != 0) groups_.push_back(slot->ple_GroupNumber);
    if (groups_.empty()) return;
    // Sorting serves both steps that follow: unique drops only neighbouring duplicates, and
    // binary_search needs order. Groups 7, 3, 7 become 3, 7.
    std::sort(groups_.begin(), groups_.end());
    groups_.erase(std::unique(groups_.begin(), groups_.end()), groups_.end());
    // Covers every track, because the members of a group can lie outside the storyboard row. Each
    // one found is selected and loses its group member mark in the same step.
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o->ple_GroupNumber != 0 && std::binary_search(groups_.begin(), groups_.end(), o->ple_GroupNumber))
                o->ple_Flags = (o->ple_Flags | kObjectSelected) & ~kObjectGroupMemberMark;
}

HRESULT CMultiLineSBDrawModeWindow::OnPlayPosition(int64_t position, intptr_t) {
    // A position that does not fit into 32 bits is not cut off but becomes -1, the same value the
    // start of playback passes.
    SetPlayMark(position < INT32_MIN || position > INT32_MAX ? -1 : static_cast<int32_t>(position));
    return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::OnProjectEvent(int32_t event, intptr_t) {
    if (GetProject() == nullptr) return S_OK;
    switch (event) {
        case kEventPlaybackStarting: SetPlayMark(-1); break;
        case kEventObjectAdded:
        case kEventObjectRemoved:
        case kEventObjectMoved:
        case kEventObjectChanged:
            // The slots are read at the paint; the scroll bar follows them there.
            if (m_hWnd != nullptr && ::IsWindowVisible(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, FALSE);
            break;
        default: break;
    }
    return S_OK;
}

// ---- the program's events ----

void CMultiLineSBDrawModeWindow::TellIfCurrent(ProjektInfo* pi, int32_t event, int64_t position) {
    // The listeners hear about all projects, so everything that does not concern this window is
    // filtered out here: no window, a foreign thread, or another project.
    if (pi == nullptr || m_hWnd == nullptr) return;
    // The views and their map belong to the window's thread; an event sent from another thread is not its.
    if (::GetWindowThreadProcessId(m_hWnd, nullptr) != plat::ui::CurrentThreadId() || pi != GetProject()) return;
    IDrawModeWindowNotification* current = nullptr;
    if (FAILED(GetProjectDrawModeNotification(pi, &current)) || current == nullptr) return;
    // Even for the right project the window is told only while it is the project's current
    // draw-mode window. The compared pointers must both be of the notification interface, as
    // another base would have a different address.
    if (current == static_cast<IDrawModeWindowNotification*>(this)) {
        if (event == kEventPlayPosition)
            current->OnPlayPosition(position, 0);
        else
            current->OnProjectEvent(event, 0);
    }
    // Gives back the reference that GetProjectDrawModeNotification handed out, whether or not the
    // event was passed on.
    current->Release();
}

void CMultiLineSBDrawModeWindow::OnPlayPositionChanged(void* project, int position) {
    // The template gets each position first and unfiltered; only the storyboard's own notification
    // goes through the checks in TellIfCurrent.
    CDrawModeWndDropDownContainerTmpl::OnPlayPositionChanged(project, position);
    TellIfCurrent(static_cast<ProjektInfo*>(project), kEventPlayPosition, position);
}
void CMultiLineSBDrawModeWindow::OnPlaybackStarting(ProjektInfo* pi) { TellIfCurrent(pi, kEventPlaybackStarting, 0); }
// The object itself is not passed on, here or in the handlers below. The event only leads to a
// repaint, which reads the slots anew.
void CMultiLineSBDrawModeWindow::OnObjectAdded(ProjektInfo* pi, PlayListEntry*) { TellIfCurrent(pi, kEventObjectAdded, 0); }
void CMultiLineSBDrawModeWindow::OnObjectRemoved(ProjektInfo* pi, PlayListEntry*) {
    TellIfCurrent(pi, kEventObjectRemoved, 0);
}
void CMultiLineSBDrawModeWindow::OnObjectMoved(ProjektInfo* pi, PlayListEntry*) { TellIfCurrent(pi, kEventObjectMoved, 0); }
void CMultiLineSBDrawModeWindow::OnObjectChanged(ProjektInfo* pi, PlayListEntry*) {
    TellIfCurrent(pi, kEventObjectChanged, 0);
}

void CMultiLineSBDrawModeWindow::LeaveListeners() {
    if (!listening_) return;
    // Cleared before anything is removed, so the second call, from the destructor after
    // WM_DESTROY, returns at once.
    listening_ = false;
    SampleBase* root = GetSampleBase();
    if (root == nullptr || root->sb_ListenerAccu == nullptr) return;
    root->sb_ListenerAccu->RemovePlayStateListener(this);
    root->sb_ListenerAccu->RemoveObjectListener(this);
}

// ---- IDrawModeWindowMouseHandler ----

HRESULT CMultiLineSBDrawModeWindow::BeginDragOut(int x, int y, void* context) {
    // Starts no drag itself: it only shows the insert mark at the given screen point. A call with
    // a context is refused.
    if (context != nullptr || m_hWnd == nullptr) return E_FAIL;
    ShowInsertMarkAt(POINT{x, y});
    return S_OK;
}

void CMultiLineSBDrawModeWindow::ShowInsertMarkAt(POINT screen) {
    if (m_hWnd == nullptr) return;
    POINT p = screen;
    ::ScreenToClient(m_hWnd, &p);
    const RECT content = ContentRect();
    // Outside the content area the boundary is -1, which is how a drag over the buttons shows no
    // insert place.
    SetFeedbackBoundary(StoryboardRectHolds(content, p) ? BoundaryAtClientPoint(p) : -1);
}

// ---- IDrawModeWindowStatic ----

HRESULT CMultiLineSBDrawModeWindow::OnParentChanged(HWND before, HWND now) {
    if (before == now) return S_OK;
    // The zoom and marker settings in force are stored under the old parent. If the new parent has
    // stored settings they take over; a parent seen for the first time inherits the current ones.
    hosts_[before] = HostSettings{ZoomStep(), savedStart_, savedEnd_, endAtEnd_};
    if (auto found = hosts_.find(now); found != hosts_.end()) {
        savedStart_ = found->second.savedStart;
        savedEnd_ = found->second.savedEnd;
        endAtEnd_ = found->second.endAtEnd;
        SetZoomStep(found->second.zoomStep, true);
    }
    return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::ForgetParent(HWND window) {
    // Windows reuses window handles, so an entry that outlived its window could pass its settings
    // to an unrelated new one.
    hosts_.erase(window);
    return S_OK;
}

// ---- scrolling to the arranger's place ----

void CMultiLineSBDrawModeWindow::ScrollToCurrentObject(ProjektInfo* pi) {
    if (pi == nullptr || m_hWnd == nullptr || !needsScroll_) return;
    // The request is used up here even if the project turns out to have no track, so each one
    // leads to at most one scroll.
    needsScroll_ = false;
    SampleInfo* first = FirstTrack(pi);
    if (first == nullptr) return;
    // The timeline's visible start: its object comes into view.
    const ViewRect& shown = first->si_ViewRecords[std::clamp(pi->pi_CurrentView, 0, 2)].svr_Rect;
    CMultiLineStoryBoard::ScrollToPosition(shown.StartSample);
}

// ---- drops ----

bool CMultiLineSBDrawModeWindow::TakeDrop(IDropData* data, POINT screen) {
    ProjektInfo* pi = GetProject();
    if (pi == nullptr || data == nullptr || m_hWnd == nullptr) return false;
    POINT client = screen;
    ::ScreenToClient(m_hWnd, &client);
    // Objects and files go between slots and need the boundary. Projects are placed by the slot
    // under the pointer, so DropProjects gets the client point instead.
    const int32_t boundary = BoundaryAtClientPoint(client);
    switch (data->GetKind()) {
        case kDropDataObjects: return DropObjects(pi, data, boundary);
        case kDropDataFiles: return DropFiles(pi, data, boundary);
        case kDropDataProjects: return DropProjects(pi, data, client);
        default: return false;
    }
}

// Slots of this storyboard dropped on it move to the boundary under the
// pointer, with everything that moves with them; the storyboard clipboard
// keeps what the user put there.
bool CMultiLineSBDrawModeWindow::DropObjects(ProjektInfo* pi, IDropData* data, int32_t boundary) {
    // The cast rests on the kind that TakeDrop has just checked. The source code then ensures that
    // the objects were dragged from a storyboard.
    auto* objects = static_cast<CQZTuvo_DragDrop::CDroppedPLE*>(data);
    if (objects->GetSourceCode() != kTuvoDragFromStoryboardObjects || objects->GetObjects().empty())
        return false;
    // The first dropped object that is a slot of this project leads the move. Objects from another
    // project's storyboard yield no lead, and the drop is refused.
    PlayListEntry* lead = nullptr;
    for (PlayListEntry* o : objects->GetObjects())
        if (SlotIndexOfObject(pi, o) >= 0) {
            lead = o;
            break;
        }
    if (lead == nullptr) return false;
    // The target is checked first, so a boundary that SlotDropTarget answers with a negative value
    // never reaches the move.
    const bool moved =
        SlotDropTarget(pi, lead, boundary) >= 0 && MoveStoryboardSlots(pi, lead, boundary);
    if (moved) OnSlotsMoved();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return moved;
}

// Files load at the row's end and then move to the boundary, one behind the other.
bool CMultiLineSBDrawModeWindow::DropFiles(ProjektInfo* pi, IDropData* data, int32_t boundary) {
    const auto& files = static_cast<CDroppedFiles*>(data)->GetFiles();
    int32_t at = boundary;
    int loaded = 0;
    for (const std::string& path : files) {
        // Read again for every file, because each loaded file changes the row and its end. An
        // empty row starts at 0.
        const std::vector<PlayListEntry*> slots = StoryboardSlots(pi);
        const int32_t end = slots.empty() ? 0 : slots.back()->ple_EndZeit;
        PlayListEntry* object = LoadFileAsObject(path.c_str(), path.c_str(), 0, end, pi,
                                                 kDroppedFileCreationMode, 1, 0, 0, -1);
        if (object == nullptr) {
            TraceLine("Storyboard window: \"%s\" could not be loaded\n", path.c_str());
            continue;
        }
        ++loaded;
        // The old selection is dropped only when a file has really loaded, so a drop in which all
        // files fail leaves it alone. Later files add themselves to the new selection.
        if (loaded == 1) DeselectEverything(pi);
        object->ple_Flags |= PLE_SELECTED;
        // Taken out at the row's end with what came along (its sound below)
        // and put in at the boundary: one undo step for the whole drop.
        StoryboardMoveGroup group;
        // An object that already stands at its slot is not moved. With four slots and boundary 4
        // the file loaded at the end is slot 4 and stays there.
        if (SlotIndexOfObject(pi, object) != at && BuildMoveGroup(group, object, pi, false)) {
            StoryboardMoveList list;
            // The group is moved into the list and must not be read afterwards; its entries are
            // reached through list.groups below.
            AddGroupToList(list, std::move(group));
            RemoveMoveListObjects(list, pi);
            PlayListEntry* sound = nullptr;
            // The first entry on track index 1 is taken as the sound that goes in with the object.
            // If there is none, sound stays null.
            for (const StoryboardMoveEntry& e : list.groups.front().entries)
                if (e.trackIndex == 1 && sound == nullptr) sound = e.object;
            InsertObjectsAtSlot(object, sound, pi, at, kInsertAtSlotNoRedraw);
        }
        // Advances only for loaded files. With boundary 2 and three files of which the second
        // fails, the others are put in at 2 and 3, without a gap.
        ++at;
    }
    if (loaded == 0) return false;
    AdjustProjectToStoryboard(pi);
    CreateUndoSnapshot(pi);
    OnSlotsMoved();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return true;
}

// Media projects of the project bin or the arranger go in at the start of
// the slot under the pointer, else at the default place, one behind the other.
bool CMultiLineSBDrawModeWindow::DropProjects(ProjektInfo* pi, IDropData* data, POINT client) {
    auto* projects = static_cast<CQZTuvo_DragDrop::CDroppedPI*>(data);
    const int32_t code = projects->GetSourceCode();
    if (code != kTuvoDragFromProjectBin && code != kTuvoDragFromArrangerProjects) return false;
    const PlayListEntry* under = ObjectAtClientPoint(client);
    // INT_MAX marks that no slot lies under the pointer. It is turned into -1 for the insert call
    // below.
    int32_t position = under != nullptr ? under->ple_StartZeit : INT_MAX;
    IArrangerMouseServices& arranger = ArrangerMouseServices();
    bool inserted = false;
    for (ProjektInfo* project : projects->GetProjects()) {
        if (project == nullptr) continue;
        const int32_t length =
            arranger.InsertProjectIntoProject(pi, project, position == INT_MAX ? -1 : position, 0);
        // A length of 0 or less counts as not inserted and does not advance the position. Starting
        // at 3000, projects of length 500 and 200 go in at 3000 and 3500, and a further one would
        // go in at 3700.
        if (length > 0) {
            inserted = true;
            if (position != INT_MAX) position += length;
        }
    }
    if (!inserted) return false;
    arranger.RedrawArrangement(pi, 0);
    AdjustProjectToStoryboard(pi);
    CreateUndoSnapshot(pi);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return true;
}

// ---- dragging slots out ----

bool CMultiLineSBDrawModeWindow::OnSlotDragLeftWindow(POINT) {
    ProjektInfo* pi = GetProject();
    // Both tests keep a second drag from starting while one is still running, since mouse messages
    // can arrive during the drag.
    if (pi == nullptr || draggingOut_ ||
        (dropTarget_ != nullptr && dropTarget_->GetDragState() == kTuvoDragStateDragging))
        return false;
    std::vector<PlayListEntry*> selected;
    // Walking the slots rather than a selection list puts the dragged objects in storyboard order
    // and leaves out selected objects of other tracks.
    for (PlayListEntry* slot : StoryboardSlots(pi))
        if (IsSelectedObject(slot)) selected.push_back(slot);
    if (selected.empty()) return false;
    // The window's own press ends here; the OLE drag takes the pointer over.
    EndSlotDrag();
    draggingOut_ = true;
    // The callback refers to the local vector, so it must not be kept beyond this call. The same
    // drop target is passed in, which lets the slots be dropped back on this window.
    RunTuvoDrag(this, dropTarget_, [&](COleDataSource* source) {
        PutObjectsOnDataSource(&selected, source, kTuvoDragFromStoryboardObjects);
    });
    draggingOut_ = false;
    // True says that the drag was taken over, not that anything was dropped: the outcome of
    // RunTuvoDrag is not looked at.
    return true;
}

// Moving slots shifts objects that the arranger shows as well, so its view is redrawn. DropObjects
// and DropFiles both finish through here.
void CMultiLineSBDrawModeWindow::OnSlotsMoved() {
    ArrangerMouseServices().RedrawArrangement(GetProject(), 0);
}
