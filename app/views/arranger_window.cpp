/*
 * Hosts the arrangement inside its owner view. Painting takes the project from that view and
 * leaves the drawing to ArrangerDrawingServices, while mouse input and horizontal scrolling are
 * passed to the parent window. Incoming drags go to a drop target that holds one handler of the
 * arranger's mouse services from enter until leave or drop; outgoing ones start in BeginDragOut.
 * The target is made at the first RegisterDragDrop and must be revoked while the window handle
 * exists. The arranger's own window adds its creation as a child and a layout file, whose loading
 * also makes the master level meter.
 */
#include "app/views/arranger_window.h"

#include <atomic>
#include <cstring>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/draw_mode_table.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/views/arranger_drawing_services.h"
#include "app/views/master_meter/master_peak_meter.h"
#include "core/log/logger.h"
#include "app/views/track_heads.h"
#include "app/views/view_mouse.h"
#include "app/widgets/toolbars/tool_dialog.h"
#include "app/widgets/toolbars/toolbar_services.h"
#include "core/memory/node_list.h"
#include "gui/controls/uni_button.h"
#include "gui/program/smart_preview_object.h"
#include "gui/program/tuvo_drag_data.h"
#include "gui/program/tuvo_drag_drop.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/undo/undo_history.h"
#include "platform/ui/input_state.h"

namespace {

// How far beyond the window a pull must reach before it leaves the window.
constexpr int kDragOutMarginX = 100;
constexpr int kDragOutMarginY = 50;

// Tests a numeric range: the left, right and middle button messages lie between the two ends,
// while the X buttons and the horizontal wheel have higher numbers and stay with this window.
bool IsForwardedMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL; }

// The mouse key flags (MK_ values) as the keyboard and buttons are now.
UINT MouseKeysNow() {
    // The high bit of GetKeyState means held down; the low bit is the toggle state and must not
    // count.
    auto down = [](int key) { return (::GetKeyState(key) & 0x8000) != 0; };
    UINT keys = 0;
    if (down(VK_CONTROL)) keys |= MK_CONTROL;
    if (down(VK_MBUTTON)) keys |= MK_MBUTTON;
    if (down(VK_SHIFT)) keys |= MK_SHIFT;
    if (down(VK_RBUTTON)) keys |= MK_RBUTTON;
    if (down(VK_LBUTTON)) keys |= MK_LBUTTON;
    return keys;
}

// Null for no project, no track or an empty first track; later tracks are not searched, even if
// they hold objects.
PlayListEntry* FirstObjectOfFirstTrack(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0) return nullptr;
    auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (track == nullptr || track->si_PlayListEntryCount <= 0) return nullptr;
    return ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
}

}  // namespace

// ---- the drop target ------------------------------------------------------------

// Files, projects and objects dragged onto the arrangement: while the drag
// runs an arranger mouse handler shows where they would go; at the drop it
// places files and objects, and projects of the project bin or the
// arranger are inserted one behind the other.
class CArrangerDropTarget final : public CQZTuvo_DragDrop {
public:
    // The window is borrowed, not owned: it creates this target and releases its reference in its
    // destructor.
    explicit CArrangerDropTarget(CArrOrSBDrawModeWndBase* window) : window_(window) {}
    ~CArrangerDropTarget() override { ReleaseHandler(); }

    // Picks a handler by the kind of data and starts its interaction with ButtonDown; DragLeave or
    // OnDrop ends it with ButtonUp. With several files or objects, the first one stands for the
    // whole drag. Files leave the length at 0.
    HRESULT OnDragEnterEffect(DWORD, IDropData* data, DWORD* effect) override {
        IArrangerMouseServices& arranger = ArrangerMouseServices();
        arranger.SetDropSourceOverDrawModeWindow(true);
        // A handler left from an earlier drag goes back first, since the assignments below would
        // overwrite the pointer and lose it.
        ReleaseHandler();
        int32_t length = 0;
        switch (data->GetKind()) {
            case kDropDataProjects: {
                const auto& projects = static_cast<CDroppedPI*>(data)->GetProjects();
                ProjektInfo* project = projects.empty() ? nullptr : projects.front();
                std::string file;
                // A smart preview project is shown by its file. If it has no file name, or the
                // project is an ordinary one, its first object is used, and if that is missing
                // too, there is no handler.
                if (project != nullptr && IsSmartPreviewProject(project) && SmartPreviewObject().GetFileName(&file)) {
                    handler_ = arranger.CreateDropMouseHandler(file);
                } else if (PlayListEntry* first = FirstObjectOfFirstTrack(project)) {
                    handler_ = arranger.CreateDropMouseHandlerForObject(first);
                }
                if (project != nullptr) length = GetEndOfLastObject(project, 0);
                break;
            }
            case kDropDataObjects: {
                const auto& objects = static_cast<CDroppedPLE*>(data)->GetObjects();
                if (!objects.empty() && objects.front() != nullptr) {
                    handler_ = arranger.CreateDropMouseHandlerForObject(objects.front());
                    // The length is end minus start: an object from 1000 to 5000 gives 4000.
                    length = objects.front()->ple_EndZeit - objects.front()->ple_StartZeit;
                }
                break;
            }
            case kDropDataFiles: {
                const auto& files = static_cast<CDroppedFiles*>(data)->GetFiles();
                if (!files.empty()) handler_ = arranger.CreateDropMouseHandler(files.front());
                break;
            }
            default: break;
        }
        if (handler_ == nullptr) return S_OK;  // the effect stays none: nothing would be placed
        ProjektInfo* current = GetCurrentPI();
        handler_->ButtonDown(current);
        arranger.SetBigCursorDragLength(handler_, current, length);
        *effect = DROPEFFECT_MOVE;
        return S_OK;
    }

    // The drag's point comes on the screen; the handler takes the view's client coordinates.
    HRESULT OnDragOverEffect(DWORD, LONG x, LONG y, DWORD*, IDropData*) override {
        if (handler_ == nullptr) return S_OK;
        ProjektInfo* current = GetCurrentPI();
        CWem4View* view = GetProjectView(current);
        POINT point{x, y};
        if (view != nullptr && view->m_hWnd != nullptr) ::ScreenToClient(view->m_hWnd, &point);
        // OLE's key state parameter is not used; the keys are read afresh, so a modifier pressed
        // in the middle of a drag counts at the next move.
        handler_->MouseMove(current, MouseKeysNow(), point);
        return S_OK;
    }

    HRESULT DragLeave() override {
        ArrangerMouseServices().SetDropSourceOverDrawModeWindow(false);
        // The null point marks an end without a drop; OnDrop passes the real point instead.
        if (handler_ != nullptr) handler_->ButtonUp(GetCurrentPI(), nullptr);
        ReleaseHandler();
        return CQZTuvo_DragDrop::DragLeave();
    }

    // The handler is finished first and then asked for track and position, so it must live until
    // both are read. Without a handler or a view window both stay -1, which keeps files from being
    // imported. Dragged objects get no step here beyond the handler's ButtonUp, and the answer for
    // them is false.
    bool OnDrop(IDropData* data, POINTL at) override {
        IArrangerMouseServices& arranger = ArrangerMouseServices();
        ProjektInfo* current = GetCurrentPI();
        CWem4View* view = GetProjectView(current);
        int32_t track = -1;
        int32_t position = -1;
        if (handler_ != nullptr && view != nullptr && view->m_hWnd != nullptr) {
            POINT point{at.x, at.y};
            ::ScreenToClient(view->m_hWnd, &point);
            handler_->ButtonUp(current, &point);
            track = handler_->DestinationTrack();
            position = handler_->InsertPosition(arranger.HitTestTrack(current, point), point);
        }
        bool inserted = false;
        // Files land where the handler showed them: the view's import places them there.
        if (current != nullptr && data != nullptr && data->GetKind() == kDropDataFiles && track >= 0 &&
            view != nullptr && view->m_hWnd != nullptr) {
            POINT point{at.x, at.y};
            ::ScreenToClient(view->m_hWnd, &point);
            inserted = ImportDroppedFiles(view, static_cast<CDroppedFiles*>(data)->GetFiles(), point) > 0;
        }
        if (current != nullptr && data != nullptr && data->GetKind() == kDropDataProjects) {
            auto* projects = static_cast<CDroppedPI*>(data);
            const int32_t code = projects->GetSourceCode();
            // Projects from any other source are not inserted, and the drop answers false.
            if (code == kTuvoDragFromProjectBin || code == kTuvoDragFromArrangerProjects) {
                for (ProjektInfo* project : projects->GetProjects()) {
                    if (project == nullptr) continue;
                    // Done anew for each project, because the position has moved on since the one
                    // before.
                    if (IsStoryboardViewMode(current)) arranger.AdjustStoryboardInsertPosition(current, &position, track);
                    const int32_t length = arranger.InsertProjectIntoProject(current, project, position, track);
                    // Each project starts where the last one ended: from position 10000, lengths
                    // of 4000 and 2500 put the second at 14000 and leave 16500. A project that
                    // yields no length does not move the position, and a position of -1 stays -1.
                    if (length > 0 && position >= 0) position += length;
                }
                // Taken once after the loop, so one snapshot covers all the projects of the drop.
                CreateUndoSnapshot(current);
                arranger.RedrawArrangement(current, 0);
                if (window_->m_hWnd != nullptr) ::SetFocus(window_->m_hWnd);
                inserted = true;
            }
        }
        ReleaseHandler();
        arranger.SetDropSourceOverDrawModeWindow(false);
        return inserted;
    }

private:
    // Can be called at any time and repeatedly: the pointer is cleared, so a handler is given back
    // once.
    void ReleaseHandler() {
        if (handler_ == nullptr) return;
        ArrangerMouseServices().ReleaseDropMouseHandler(handler_);
        handler_ = nullptr;
    }

    CArrOrSBDrawModeWndBase* window_;
    // Comes from the arranger's mouse services and must go back through ReleaseDropMouseHandler,
    // not delete. Null while no drag runs or when the dragged data has nothing to show.
    IArrangerDropHandler* handler_ = nullptr;
};

// ---- what the arranger and the storyboard share ----------------------------------

CArrOrSBDrawModeWndBase::CArrOrSBDrawModeWndBase(UINT templateId)
    : CDrawModeWndDropDownContainerTmpl<CQZTuvo_BeautyDialog>(templateId) {}

// Revoking needs a live window handle; when the window is already gone, WM_DESTROY has done it.
// The target is reference counted, so this gives up the window's own reference and does not delete
// it.
CArrOrSBDrawModeWndBase::~CArrOrSBDrawModeWndBase() {
    if (dropTarget_ != nullptr) {
        if (m_hWnd != nullptr) dropTarget_->Revoke(m_hWnd);
        dropTarget_->Release();
    }
    if (eraseClip_ != nullptr) ::DeleteObject(eraseClip_);
    if (clientRegion_ != nullptr) ::DeleteObject(clientRegion_);
}

HRESULT CArrOrSBDrawModeWndBase::QueryInterface(REFIID iid, void** out) {
    if (out != nullptr && IsEqualIID(iid, IID_IDrawModeWindowMouseHandler)) {
        *out = static_cast<IDrawModeWindowMouseHandler*>(this);
        // The pointer handed out carries a reference, which the caller must release.
        AddRef();
        return S_OK;
    }
    return CDrawModeWndDropDownContainerTmpl::QueryInterface(iid, out);
}

// Both overrides lead to the container's count, so a reference taken through one interface can be
// released through another.
ULONG CArrOrSBDrawModeWndBase::AddRef() { return CDrawModeWndDropDownContainerTmpl::AddRef(); }
ULONG CArrOrSBDrawModeWndBase::Release() { return CDrawModeWndDropDownContainerTmpl::Release(); }

HRESULT CArrOrSBDrawModeWndBase::RegisterDragDrop() {
    if (m_hWnd == nullptr) return E_FAIL;
    // Made once and kept after a revoke, so a later registration uses the same target.
    if (dropTarget_ == nullptr) dropTarget_ = new CArrangerDropTarget(this);
    return dropTarget_->Register(m_hWnd);
}

HRESULT CArrOrSBDrawModeWndBase::RevokeDragDrop() {
    if (m_hWnd == nullptr || dropTarget_ == nullptr) return E_FAIL;
    return dropTarget_->Revoke(m_hWnd);
}

CQZTuvo_DragDrop* CArrOrSBDrawModeWndBase::DropTarget() const { return dropTarget_; }

// Starts a drag of the selected objects once the pull has gone far enough outside the window.
// E_FAIL means no drag was started: still within the margin, no project, nothing selected, or no
// data to offer. The call blocks until the drag is over.
HRESULT CArrOrSBDrawModeWndBase::BeginDragOut(int x, int y, void* context) {
    if (context == nullptr || m_hWnd == nullptr) return E_FAIL;
    POINT start{x, y};
    ::ClientToScreen(m_hWnd, &start);
    RECT near{};
    ::GetWindowRect(m_hWnd, &near);
    near.left -= kDragOutMarginX;
    near.right += kDragOutMarginX;
    near.top -= kDragOutMarginY;
    near.bottom += kDragOutMarginY;
    // Left and top edges are inside, right and bottom outside. For a window from 200 to 1000
    // across, the limits are 100 and 1100: a pull to x = 1099 is still inside, one to 1100 leaves.
    if (start.x >= near.left && start.x < near.right && start.y >= near.top && start.y < near.bottom) return E_FAIL;
    CWem4View* view = OwnerView();
    ProjektInfo* pi = view != nullptr ? view->GetProject() : nullptr;
    if (pi == nullptr) return E_FAIL;
    const std::vector<PlayListEntry*> objects = ArrangerMouseServices().CollectSelectedObjects(pi);
    if (objects.empty()) return E_FAIL;

    auto* source = new COleDataSource();
    CQZTuvo_DropSource* dropSource = GetTuvoDropSource();
    HRESULT result = E_FAIL;
    if (dropSource != nullptr && PutObjectsOnDataSource(&objects, source, kTuvoDragFromArrangerObjects)) {
        // Set before DoDragDrop, which returns only when the drag has ended; this window's own
        // drop target can be called during it and must already know the state.
        dragOutState_ = kTuvoDragStateDragging;
        if (dropTarget_ != nullptr) dropTarget_->SetDragState(kTuvoDragStateDragging);
        source->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, nullptr, dropSource);
        dragOutState_ = kTuvoDragStateDragged;
        if (dropTarget_ != nullptr) dropTarget_->SetDragState(kTuvoDragStateDragged);
        // The button-up ends the arranger's mouse interaction where the pull began.
        PostLButtonUpAtScreenPoint(this, start.x, start.y);
        // Tells that a drag ran, not that something was dropped: the effect DoDragDrop returns is
        // not looked at, so a cancelled drag gives S_OK too.
        result = S_OK;
    }
    delete source;
    ReleaseTuvoDropSource();
    return result;
}

HRESULT CArrOrSBDrawModeWndBase::SetMouseKeys(UINT keys) {
    mouseKeys_ = keys;
    return S_OK;
}

// Null when the owner handle has no permanent window object or that object is not a CWem4View, so
// callers check the result before use.
CWem4View* CArrOrSBDrawModeWndBase::OwnerView() {
    return dynamic_cast<CWem4View*>(CWnd::FromHandlePermanent(GetOwnerView()));
}

// The first paint with a project also starts the meter timer. If SetTimer fails, the flag stays
// false and the next paint tries again.
void CArrOrSBDrawModeWndBase::PaintContent(CDC* dc) {
    CWem4View* view = OwnerView();
    if (dc == nullptr || view == nullptr || view->GetProject() == nullptr) return;
    // The tracks with their objects, then over them the heads with their
    // gadgets and meters and the views' scroll bars and buttons, where the
    // layout placed them.
    ArrangerDrawingServices().DrawTracksIntoDC(dc->GetSafeHdc(), view->GetProject());
    ArrangerDrawingServices().DrawTrackHeaders(dc->GetSafeHdc(), view->GetProject());
    // The heads' level meters follow the mixer from now on.
    if (!meterTimer_ && m_hWnd != nullptr) meterTimer_ = ::SetTimer(m_hWnd, kTimerTrackMeters, kTrackMetersMs, nullptr) != 0;
    ArrangerDrawingServices().DrawViewsIntoDC(dc->GetSafeHdc(), view->GetProject());
}

// Erases the background outside the view's panes only, so the panes are not wiped before they are
// drawn again, which would flicker. False means that nothing was erased.
bool CArrOrSBDrawModeWndBase::EraseAroundPanes(CDC* dc) {
    CWem4View* view = OwnerView();
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || view == nullptr) return false;
    view->SetMyViews(0);
    const HDC hdc = dc->GetSafeHdc();
    const CRgn* panes = view->GetPaneRegion();
    if (panes == nullptr || panes->GetSafeHandle() == nullptr) {
        OnEraseBkgnd(dc);  // nothing to keep out, so no clip to change and restore
        return true;
    }
    // The clip belongs to the caller's context, and a paint may go on using it, so it is saved
    // here and restored after the erase.
    const int saved = ::SaveDC(hdc);
    // GetClipRgn copies into a region that must already exist. This one is made empty once and
    // reused by later erases.
    if (eraseClip_ == nullptr) eraseClip_ = ::CreateRectRgn(0, 0, 0, 0);
    // The clip the context has (a paint's update region), else the client area, less the panes.
    if (::GetClipRgn(hdc, eraseClip_) != 1) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        // The client region is rebuilt only when the client rectangle has changed. It is copied
        // into eraseClip_ before the panes are cut out, so the cached region itself stays whole.
        if (clientRegion_ == nullptr || std::memcmp(&client, &clientRegionRect_, sizeof client) != 0) {
            if (clientRegion_ != nullptr) ::DeleteObject(clientRegion_);
            clientRegion_ = ::CreateRectRgnIndirect(&client);
            clientRegionRect_ = client;
        }
        ::CombineRgn(eraseClip_, clientRegion_, nullptr, RGN_COPY);
    }
    ::CombineRgn(eraseClip_, eraseClip_, static_cast<HRGN>(panes->GetSafeHandle()), RGN_DIFF);
    ::SelectClipRgn(hdc, eraseClip_);
    // Painted through the reduced clip: with a client area of 800 by 600 and panes covering its
    // upper 500 rows, only the lowest 100 rows are filled.
    OnEraseBkgnd(dc);
    ::RestoreDC(hdc, saved);
    return true;
}

// Horizontal scrolling and the forwarded mouse messages go to the parent and return its answer, so
// neither the switch below nor the base class sees them while there is a parent.
LRESULT CArrOrSBDrawModeWndBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND parent = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
    if (parent != nullptr) {
        if (message == WM_HSCROLL) return ::SendMessage(parent, message, wParam, lParam);
        if (IsForwardedMouseMessage(message)) {
            // The point is taken as a client point of this window (the wheel's too).
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::MapWindowPoints(m_hWnd, parent, &p, 1);
            // The coordinates are signed words, since a captured mouse can be left of or above the
            // window. With this window at (40, 30) in the parent, a low word of 0xFFF6 is x = -10,
            // and the point (-10, 5) is sent as (30, 35).
            return ::SendMessage(parent, message, wParam, MAKELPARAM(p.x, p.y));
        }
    }
    switch (message) {
        case WM_PAINT: {
            // Constructing it validates the update region. It must happen even when PaintContent
            // draws nothing, else Windows would send WM_PAINT again without end.
            CPaintDC dc(this);
            PaintContent(&dc);
            return 0;
        }
        case WM_ERASEBKGND:
            EraseAroundPanes(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
            // Answers "erased" even when EraseAroundPanes did nothing, so Windows does not leave
            // the background marked for erasing at the next paint.
            return 1;
        case WM_HELPHITTEST: return HelpHitTestOf(m_hWnd, lParam);
        case WM_TIMER:
            // Other timers fall through to the base class.
            if (wParam == kTimerTrackMeters) {
                CWem4View* view = OwnerView();
                if (view != nullptr && view->GetProject() != nullptr)
                    ArrangerDrawingServices().RefreshTrackMeters(m_hWnd, view->GetProject());
                return 0;
            }
            break;
        case WM_DESTROY:
            if (meterTimer_) ::KillTimer(m_hWnd, kTimerTrackMeters);
            // Cleared so that a window created again on this object starts its timer at its first
            // paint.
            meterTimer_ = false;
            // The drag layer keeps no target of a window that goes.
            if (dropTarget_ != nullptr) dropTarget_->Revoke(m_hWnd);
            break;
        default: break;
    }
    return CDrawModeWndDropDownContainerTmpl::WindowProc(message, wParam, lParam);
}

// ---- the arranger ------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CArrangerDrawModeWindow, CQZ_BeautyDialog)

CArrangerDrawModeWindow::CArrangerDrawModeWindow() : CArrOrSBDrawModeWndBase(kTemplateId) {}

// Destroyed here, while the object is still a whole CArrangerDrawModeWindow: WM_DESTROY then
// reaches WindowProc, which stops the timer and revokes the drop target before the base destructor
// releases it.
CArrangerDrawModeWindow::~CArrangerDrawModeWindow() {
    if (m_hWnd != nullptr) DestroyWindow();
}

// Serves one window at a time and fails if one exists. The parent must have a permanent window
// object, as a bare handle is not enough.
HRESULT CArrangerDrawModeWindow::Create(ProjektInfo* project, HWND parent, int32_t drawMode) {
    if (project == nullptr || m_hWnd != nullptr) return E_FAIL;
    CWnd* parentWindow = CWnd::FromHandlePermanent(parent);
    if (parentWindow == nullptr || parentWindow->m_hWnd == nullptr) return E_FAIL;
    if (!CQZ_BeautyDialog::Create(kTemplateId, parentWindow) || m_hWnd == nullptr) return E_FAIL;
    // SetParent does not change styles itself, so the popup style must give way to the child style
    // before the call.
    ModifyStyle(WS_POPUP, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    ::SetParent(m_hWnd, parent);

    drawMode_ = drawMode;
    // The result is not checked: a window that cannot take drops still counts as created.
    RegisterDragDrop();
    return S_OK;
}

// The control names and the meter's listener must be in place before LoadDialogLayout, which asks
// for them while it reads the file. False when no layout name is found or the file does not load.
bool CArrangerDrawModeWindow::LoadLayout() {
    char file[260] = {};
    if (!GetLayoutIniName(file, sizeof file, nullptr)) return false;
    RegisterDrawModeControlNames(Designer());
    // Removed before it is added, so that a layout read again does not leave the listener
    // registered twice.
    RemoveListenerIfSet(&meterPlace_);
    AddListenerForEvents(&meterPlace_, kDesignerEventApplyUnknownTemplate);
    if (!LoadDialogLayout(file, true, kMainScreenLayoutFolder, false)) return false;
    for (int i = 0; i < GetDrawModeControlCount(); ++i) {
        const HWND control = ::GetDlgItem(m_hWnd, GetDrawModeControls()[i].id);
        // A layout may leave out controls of the table, and some may not be skinned buttons; both
        // are passed over.
        if (control != nullptr && dynamic_cast<CQZ_UniButton*>(CWnd::FromHandlePermanent(control)) != nullptr)
            ToolBarServices().AddSkinnedButton(control);
    }
    return true;
}

// Answers the designer's question about a template it does not know by supplying the window and
// its id. Requests for other names, or without create, leave both outputs untouched.
void CArrangerDrawModeWindow::MasterMeterPlace::qzbddApplyUnknownTemplate(CQZ_Sender*, const std::string& name,
                                                                        const std::string&, const RECT& position,
                                                                        bool create, HWND* window, int* id,
                                                                        CQZControlTemplateCacheEntry*) {
    if (!create || name != "IDC_MASTER_PEAKMETER" || window == nullptr || id == nullptr) return;
    HWND host = nullptr;
    UINT hostId = 0;
    // The arranger holds the second instance (the storyboard the first); a
    // layout read again finds the one made before.
    const HRESULT made = CreateSecondMasterPeakmeter(position, &owner_, &host, &hostId);
    // Anything but S_OK counts as failure: it is logged, and the window and id stay as the
    // designer passed them.
    if (made != S_OK) {
        TraceLine("Arranger window: the master level meter could not be made (0x%08x)\n",
                  static_cast<unsigned>(made));
        return;
    }
    *window = host;
    *id = static_cast<int>(hostId);
}

// The answer only tells the dialog manager whether to set the focus itself, so a failed layout
// does not stop the window from being created.
BOOL CArrangerDrawModeWindow::OnInitDialog() {
    // A layout that does not load ends the initialisation here: no skinned controls, no displays.
    if (!LoadLayout()) return TRUE;
    return CArrOrSBDrawModeWndBase::OnInitDialog();
}
