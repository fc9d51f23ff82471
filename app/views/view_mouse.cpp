/*
 * Turns the mouse, wheel, cursor and drop messages of a project's view into calls on the arranger
 * services. HandleViewMouseMessage sends each message to its handler. A press records its time and
 * place in the view's ViewMouseState and sets flags in the program-wide ArrangerMouse(); moves and
 * the release read both, so the press has to come first. While a drag is marked as leaving the
 * view, moves and the release look up the project under the cursor and act on that one. Moves also
 * drive the tooltip timer, whose tip is built in ShowObjectTipAt. Drops take a path of their own:
 * the list is read, sorted by kind, then opened, handed on or loaded file by file.
 */
#include "app/views/view_mouse.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/draw_mode_table.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/work_display_hints.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "app/views/view_services.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/text/text_helpers.h"
#include "engine/audio/services/mixer_services.h"
#include "layout/records/layout_symbols.h"
#include "layout/windows/layout_wnd_manager.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/import/load_file_as_object.h"
#include "model/import/multitrack_import.h"
#include "model/insert/add_file.h"
#include "model/insert/dropped_files.h"
#include "model/insert/insert_mode.h"
#include "model/media/file_kinds.h"
#include "model/placement/target_track.h"
#include "model/projects/project_utilities.h"
#include "model/records/status_progress.h"
#include "model/undo/undo_history.h"
#include "platform/afx/app.h"
#include "platform/afx/mdi.h"
#include "platform/base/performance_counter.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/resources/resources.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/cursors.h"
#include "platform/ui/input_state.h"

namespace {

// A hover is reported when none of these bits is set, so a held Shift or Ctrl suppresses it just
// as a button does.
constexpr UINT kAnyButtonOrKey = MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON;
constexpr DWORD kMouseLeaveHoverMs = 50;
// The insert loop's load: creation mode 2.
constexpr int32_t kDropCreationMode = 2;
// The add-file operations take the files of a drop when the project asks for them.
constexpr uint32_t kProjectUsesAddFile = 0x200;  // pi_VideoFlags
// These bits lie clear of the key flags 1, 2 and 4, so all can be joined: a drop with Shift held
// on a storyboard passes 0x1 | 0x1400 | 0x80 = 0x1481.
constexpr uint32_t kAddFileDropFlags = 0x1400;
constexpr uint32_t kAddFileStoryboardFlag = 0x80;
// The one answer of Add that lets the import go on to the other ways; with any other result, an
// error included, the drop counts as dealt with.
constexpr HRESULT kAddFileNotTaken = static_cast<HRESULT>(0x80041000);
constexpr long kStringImporting = 1556;
constexpr long kStringUnknown = 3613;

POINT PointOf(LPARAM lParam) {
    // The casts to short keep the sign. With the mouse captured the pointer may be left of or
    // above the view: a low word of 0xFFFB is then -5, not 65531.
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// GetKeyState gives the key's state as of the message being handled; the high bit means down, the
// low bit is the toggle and is masked out.
bool KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

bool InStoryboard(const ProjektInfo* pi) { return pi != nullptr && IsStoryboardViewMode(pi); }

// The view's device context around a ruler call (the draw-mode window it draws into).
class ViewDC {
public:
    // The context is fetched on construction and given back on destruction, so an instance should
    // live just as long as the ruler call it serves. Get may return null, and then nothing is
    // released.
    explicit ViewDC(CWem4View* view) : view_(view), dc_(GetViewDrawModeDC(view)) {}
    ~ViewDC() {
        if (dc_ != nullptr) ReleaseViewDrawModeDC(view_, dc_);
    }
    HDC Get() const { return dc_; }

private:
    CWem4View* view_;
    HDC dc_;
};

// ImportDroppedFiles writes this same text into new objects and Known treats it as no information,
// so both must go on using one string.
std::string Unknown() { return LoadStringTempOr(kStringUnknown, "unknown"); }

bool Known(const std::string& text) { return !text.empty() && text != Unknown(); }

// An object that has a tip to show.
bool HasTip(const ArrangerObjectAtPoint& hit) {
    if (hit.object == nullptr) return false;
    // A hot spot or a placeholder is enough for a tip; any other object needs all three of its
    // texts, and one missing or unknown text rules it out.
    if (hit.hotSpot != 0 || hit.placeholder) return true;
    return Known(hit.title) && Known(hit.fileName) && Known(hit.description);
}

// The first object under the point on any track that has a tip.
ArrangerObjectAtPoint HoveredObject(ProjektInfo* pi, POINT point, bool needTip) {
    IArrangerMouseServices& arranger = ArrangerMouseServices();
    const int32_t tracks = arranger.TrackCount(pi);
    for (int32_t track = 0; track < tracks; ++track) {
        ArrangerObjectAtPoint hit = arranger.ObjectAtPoint(pi, track, point);
        // Tracks are tried from 0 upwards and the first match wins. With needTip an object without
        // a tip is passed over, so one on a later track can be found instead.
        if (hit.object != nullptr && (!needTip || HasTip(hit))) return hit;
    }
    return {};
}

void CancelTips(ProjektInfo* pi) {
    if (pi != nullptr) ArrangerMouseServices().CancelObjectTips(pi);
}

// Starts a gesture: pending tips go, the press is recorded, the arranger's action begins, the
// mouse is captured, and the ruler gets the press last. Without a project the press is still
// recorded and captured, but no action starts.
void OnLButtonDown(CWem4View* view, WPARAM wParam, LPARAM lParam) {
    ViewMouseState& mouse = view->Mouse();
    ProjektInfo* pi = view->GetProject();
    IArrangerMouseServices& arranger = ArrangerMouseServices();
    view->KillTimer(kTimerObjectTip);
    CancelTips(pi);
    // Arms the click test in OnMouseMove, which clears the marker once the press has lasted too
    // long.
    mouse.buttonDownMarker = 1;
    mouse.refused = false;
    mouse.pressTime = timeGetTime();
    mouse.pressPoint = PointOf(lParam);
    ArrangerMouse().dragOut = false;
    const POINT point = mouse.pressPoint;
    if (pi != nullptr) {
        ArrangerHitRecord* record = arranger.HitTestTrack(pi, point);
        bool marked = false;
        // A press on the marker strip hits no track, so the first track's record stands in and
        // `marked` tells the two cases apart. If neither is hit, the action begins with a null
        // record.
        if (record == nullptr && arranger.HitTestMarkerStrip(pi, point)) {
            record = arranger.FirstTrackRecord(pi);
            marked = true;
        }
        arranger.BeginViewMouseAction(pi, record, marked);
        // While this is set, losing the capture counts as a cancel in HandleViewMouseMessage.
        ArrangerMouse().mouseAction = true;
    }
    ::SetCapture(view->m_hWnd);
    arranger.StopObjectFramePreview();
    if (pi == nullptr) return;
    // OnSetCursor shows the sizing cursor while this is set, unless a linked cursor is being
    // dragged.
    ArrangerMouse().rulerDrag = true;
    {
        ViewDC dc(view);
        arranger.RulerButtonDown(dc.Get(), pi, point, static_cast<UINT>(wParam));
    }
    // Set after the ruler has had the press, so a press beside the tracks is still handled there.
    if (arranger.TrackIndexAtCursor(pi) < 0) mouse.refused = true;
}

// The tooltip's state machine for a move to `point` over `hovered`.
void TrackObjectTip(CWem4View* view, ProjektInfo* pi, POINT point, const void* hovered) {
    ViewMouseState& mouse = view->Mouse();
    // Windows also sends WM_MOUSEMOVE when the pointer has not moved. Such a message must not
    // restart the timer, or the tip could be put off for ever. The very first move counts as a
    // change wherever it is.
    const bool changed = mouse.tipState == -1 || point.x != mouse.lastPoint.x || point.y != mouse.lastPoint.y;
    if (mouse.tipState == -1) mouse.tipState = 0;
    mouse.hoveredObject = hovered;
    if (mouse.tipState == 0) {
        if (changed) {
            view->KillTimer(kTimerObjectTip);
            CancelTips(pi);
            if (hovered != nullptr) view->SetTimer(kTimerObjectTip, kObjectTipFirstDelayMs);
        }
    } else if (changed) {
        // Moving about within the object whose tip is showing leaves that tip up.
        if (hovered != mouse.shownObject) CancelTips(pi);
        if (hovered != nullptr) {
            view->SetTimer(kTimerObjectTip, kObjectTipNextDelayMs);
        } else {
            mouse.shownObject = nullptr;
            mouse.tipState = 0;
        }
    }
    mouse.lastPoint = point;
}

// Leave tracking ends once WM_MOUSELEAVE has been sent, so it is requested again on every move,
// even in a view without a project.
void OnMouseMove(CWem4View* view, WPARAM wParam, LPARAM lParam) {
    // The view hears when the mouse leaves it, to take the track heads' hover highlight back.
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, view->m_hWnd, kMouseLeaveHoverMs};
    ::TrackMouseEvent(&track);
    if (MainFrameHints* hints = GetMainFrameHints()) hints->SetHintText("");
    ProjektInfo* pi = view->GetProject();
    if (pi == nullptr) return;
    const UINT keys = static_cast<UINT>(wParam);
    POINT point = PointOf(lParam);
    IArrangerMouseServices& arranger = ArrangerMouseServices();

    // In an embedded layout the movie under the mouse becomes the active one.
    layout::ILayoutWndManager* manager = layout::GetLayoutManager();
    auto* frame = static_cast<CWnd*>(pi->pi_FrameWnd);
    if (manager != nullptr && (manager->GetCurrentOptions() & layout::LAYOUT_OPT_EMBEDDED) != 0 && frame != nullptr)
        if (CMDIFrameWnd* main = GetMainFrameWindow(); main != nullptr && main->m_hWndMDIClient != nullptr)
            ::SendMessage(main->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame->m_hWnd), 0);

    if ((keys & kAnyButtonOrKey) == 0) arranger.ArrangerHover(pi, point);

    ProjektInfo* target = pi;
    if (ArrangerMouse().dragOut) {
        POINT screen = point;
        ::ClientToScreen(view->m_hWnd, &screen);
        // Rewrites `point` into the client coordinates of the window found. The click test and the
        // tooltip below belong to this view and therefore read lParam afresh.
        target = FindProjectUnderCursor(screen, &point);
        if (target == nullptr) return;
    }

    ViewMouseState& mouse = view->Mouse();
    int firstPhase = 1, moved = 1;
    if (mouse.buttonDownMarker != 0) {
        // The unsigned subtraction stays right when the millisecond counter wraps. Example: press
        // at 1000, then moves 10 pixels away. At 1150 the marker stays 1; at 1250 it becomes 0,
        // but that move still reports phase 0 and not moved; the next one reports phase 1 and
        // moved.
        mouse.buttonDownMarker = timeGetTime() - mouse.pressTime < kClickMaxMs ? 1 : 0;
        firstPhase = 0;
        const POINT now = PointOf(lParam);
        // Either axis alone is enough, and the limit itself is still a click: 30 pixels do not
        // count as moved, 31 do.
        moved = (std::abs(now.x - mouse.pressPoint.x) > kClickMaxPixels ||
                 std::abs(now.y - mouse.pressPoint.y) > kClickMaxPixels)
                    ? 1
                    : 0;
    }

    if (arranger.HasObjectTooltip(pi)) {
        // No tip may appear during a drag, so a held left or right button stops the timer and
        // takes down a tip already showing.
        if ((keys & (MK_LBUTTON | MK_RBUTTON)) != 0) {
            view->KillTimer(kTimerObjectTip);
            CancelTips(pi);
            mouse.hoveredObject = nullptr;
        } else {
            const POINT here = PointOf(lParam);
            TrackObjectTip(view, pi, here, HoveredObject(pi, here, true).object);
        }
    }

    // The ruler gets the target project, which during a drag out of the view may not be this
    // view's own.
    arranger.RulerMouseMove(target, point, (keys & MK_SHIFT) != 0, keys, firstPhase, moved);
}

void OnLButtonUp(CWem4View* view, WPARAM wParam, LPARAM lParam) {
    // The action ends before the capture goes, so that giving it back is no cancel.
    ArrangerMouse().mouseAction = false;
    ::ReleaseCapture();
    ProjektInfo* target = view->GetProject();
    POINT point = PointOf(lParam);
    // The device context must belong to the view where the drag ends; this view's own is kept when
    // the target project has no view.
    CWem4View* targetView = view;
    if (ArrangerMouse().dragOut) {
        POINT screen = point;
        ::ClientToScreen(view->m_hWnd, &screen);
        POINT client = point;
        target = FindProjectUnderCursor(screen, &client);
        if (target != nullptr) {
            // The point is replaced only when a project was found. In the drag that ends at home
            // it keeps this view's coordinates.
            point = client;
            if (CWem4View* other = GetProjectView(target)) targetView = other;
        } else if (::WindowFromPoint(screen) == nullptr) {
            target = view->GetProject();  // no window under the cursor: the drag ends at home
        }
    }
    if (target == nullptr) return;
    ArrangerMouse().rulerDrag = false;
    ViewDC dc(targetView);
    // The time held is counted from this view's press, even when the release goes to another
    // project.
    ArrangerMouseServices().RulerButtonUp(dc.Get(), target, point, static_cast<UINT>(wParam),
                                          timeGetTime() - view->Mouse().pressTime);
}

// Shift is tested before Alt, and Alt before Ctrl, so with several held the first one decides.
// Only the sign of the delta counts: 120 and 240 both give one step.
LRESULT OnMouseWheel(CWem4View* view, WPARAM wParam) {
    ProjektInfo* pi = view->GetProject();
    const auto delta = static_cast<short>(HIWORD(wParam));
    if (pi == nullptr || delta == 0) return 0;
    const UINT keys = LOWORD(wParam);
    IArrangerMouseServices& arranger = ArrangerMouseServices();
    const bool up = delta > 0;
    if ((keys & MK_SHIFT) != 0) {
        up ? arranger.ZoomTracksIn(pi) : arranger.ZoomTracksOut(pi);
    } else if (KeyHeld(VK_MENU)) {
        up ? arranger.ScrollTracksUp(pi, 1, 2) : arranger.ScrollTracksDown(pi, 1, 2);
    } else if ((keys & MK_CONTROL) != 0) {
        up ? arranger.ZoomInView(pi, 1) : arranger.ZoomOutView(pi, 1);
    } else {
        arranger.ScrollViewByPercent(pi, up ? -50 : 50, !up);
    }
    return 0;
}

HCURSOR CursorOf(WORD id) {
    // System cursors are tried first, so an id of the program's own resources must not equal one
    // of theirs.
    if (HCURSOR system = plat::ui::SystemCursor(id)) return system;
    if (HCURSOR own = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id)); own != nullptr) return own;
    return plat::ui::SystemCursor(32512);  // a cursor of the program that is missing: the arrow
}

// A ruler drag in progress decides first, then Ctrl with Alt outside a storyboard, then what lies
// under the pointer. TRUE tells Windows that the cursor is set and ends further handling.
LRESULT OnSetCursor(CWem4View* view) {
    ProjektInfo* pi = view->GetProject();
    const ArrangerMouseState& state = ArrangerMouse();
    if (state.rulerDrag && !state.linkedCursorDrag) {
        ::SetCursor(CursorOf(32644));  // IDC_SIZEWE
        return TRUE;
    }
    if ((pi == nullptr || !InStoryboard(pi)) && KeyHeld(VK_CONTROL) && KeyHeld(VK_MENU)) {
        ::SetCursor(CursorOf(32646));  // IDC_SIZEALL
        return TRUE;
    }
    // WM_SETCURSOR carries neither the position nor the key flags, so both are gathered here, the
    // keys in the same MK_ form that mouse messages use.
    POINT point{};
    ::GetCursorPos(&point);
    ::ScreenToClient(view->m_hWnd, &point);
    UINT keys = 0;
    if (KeyHeld(VK_LBUTTON)) keys |= MK_LBUTTON;
    if (KeyHeld(VK_CONTROL)) keys |= MK_CONTROL;
    if (KeyHeld(VK_SHIFT)) keys |= MK_SHIFT;
    // 0 means no particular cursor, and the arrow is shown; that is also the case for a view
    // without a project.
    const WORD chosen = pi != nullptr ? ArrangerMouseServices().ArrangementCursor(pi, point, keys) : 0;
    ::SetCursor(CursorOf(chosen != 0 ? chosen : 32512));
    return TRUE;
}

LRESULT OnDropFiles(CWem4View* view, WPARAM wParam) {
    const auto drop = reinterpret_cast<HDROP>(wParam);
    POINT point{};
    ::DragQueryPoint(drop, &point);
    // Point and paths are copied out before DragFinish, which frees the drop handle; the import
    // then works on the copies alone.
    const std::vector<std::string> paths = ReadDroppedPaths(drop, &view->Mouse().droppedPathsSkipped);
    ::DragFinish(drop);
    view->Mouse().droppedObjects = ImportDroppedFiles(view, paths, point);
    return 0;
}

}  // namespace

std::vector<std::string> ReadDroppedPaths(HDROP drop, size_t* skipped) {
    std::vector<std::string> paths;
    // Reset before the null check, so the count always belongs to this call.
    if (skipped != nullptr) *skipped = 0;
    if (drop == nullptr) return paths;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = ::DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    std::string buffer;
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFile(drop, i, nullptr, 0);
        if (length == 0) continue;
        // The length reported leaves out the terminating null, so the buffer gets one byte more
        // and is cut back to the bare path afterwards.
        buffer.assign(length + 1, '\0');
        ::DragQueryFile(drop, i, buffer.data(), length + 1);
        buffer.resize(length);
        // A path of 259 bytes is taken and one of 260 is skipped; the remaining files are still
        // read.
        if (length > kDroppedPathMax) {
            TraceLine("Dropped file skipped: its path has %u bytes, more than %zu: %s\n", length, kDroppedPathMax,
                      buffer.c_str());
            if (skipped != nullptr) ++*skipped;
            continue;
        }
        paths.push_back(buffer);
    }
    return paths;
}

// The flags add up: Shift with Alt gives 1 + 4 = 5.
uint32_t DropKeyFlags() {
    uint32_t keys = 0;
    if (KeyHeld(VK_SHIFT)) keys |= kDropKeyShift;
    if (KeyHeld(VK_CONTROL)) keys |= kDropKeyCtrl;
    if (KeyHeld(VK_MENU)) keys |= kDropKeyAlt;
    return keys;
}

// The ways to take a drop are tried in a fixed order, and the first that applies ends it: project
// files, a .ctf file, the insert mode's Add, the arranger, and last the loop here. Only that loop
// returns a count; the other ways return 0 even though they may have inserted something.
int ImportDroppedFiles(CWem4View* view, const std::vector<std::string>& dropped, POINT clientPoint) {
    if (view == nullptr || dropped.empty()) return 0;
    DroppedPaths paths;
    DroppedKinds kinds;
    DroppedFileCounts counts;
    HRESULT hr = CollectFilesFromPaths(&paths, &kinds, &counts, &dropped, IsMediaKind);
    if (hr == S_OK) {
        hr = FilterDroppedFileKinds(&counts, &paths, &kinds);
        // E_ABORT drops everything, while any other result goes on with whatever paths are left.
        if (hr == E_ABORT) return 0;
    }
    if (paths.empty()) return 0;

    // A virtual project belonging to the window takes precedence over the view's own project.
    ProjektInfo* pi = FindVirtualProjektOfWindow(static_cast<CView*>(view));
    if (pi == nullptr) pi = view->GetProject();
    IArrangerMouseServices& arranger = ArrangerMouseServices();
    POINT screen = clientPoint;
    ::ClientToScreen(view->m_hWnd, &screen);
    // A negative index, for a point on no track, becomes track 0.
    int32_t track = std::max<int32_t>(arranger.TrackIndexAtScreenPoint(pi, screen), 0);
    // One position is worked out for the whole drop, from its first path; the loop below moves it
    // on from file to file.
    int32_t position =
        arranger.DropPositionFromPoint(pi, arranger.HitTestTrack(pi, clientPoint), paths.front(), clientPoint);
    const bool storyboard = InStoryboard(pi);
    if (storyboard) arranger.AdjustStoryboardDrop(pi, &track, &position);

    // Any other answer means the list has been dealt with, so nothing more is inserted.
    if (OpenProjectFilesOfList(&paths, &kinds) != kDropNothingApplied) return 0;

    // The first path alone decides here; with a .ctf file in front, the other files of the drop
    // are not used.
    if (strcasecmp(GetExtensionOfPath(paths.front().c_str()).c_str(), ".ctf") == 0) {
        arranger.InsertCTFFile(pi, paths.front(), position, track);
        return 0;
    }
    const uint32_t keys = DropKeyFlags();
    if (pi != nullptr && (pi->pi_VideoFlags & kProjectUsesAddFile) != 0) {
        if (IAddFileToArrangement* mode = GetCurrentInsertMode()) {
            const HRESULT taken = mode->Add(std::span<const std::string>(paths), pi, position, track,
                                            keys | kAddFileDropFlags | (storyboard ? kAddFileStoryboardFlag : 0));
            // The insert mode is released before its answer is looked at, so both ways out give
            // the reference back.
            mode->Release();
            if (taken != kAddFileNotTaken) return 0;
        }
    }

    // kinds[i] describes paths[i], so the two lists must be filtered and reordered together.
    const int32_t firstKind = kinds.front();
    // The range test relies on the effect kinds being numbered without a foreign kind between the
    // first and the last.
    const bool effectFile = firstKind >= kFileKindAudioEffect && firstKind <= kFileKind3DEffect;
    // The loop below is for a storyboard or the append mode, and only when the first file is no
    // effect; everything else goes to the arranger in one call.
    if (!(storyboard || GetInsertMode() == kInsertModeAppend) || effectFile) {
        arranger.DropFilesOnArrangement(paths, pi, position, track, keys);
        return 0;
    }

    // Progress is shown for two or more files that are all import modules; a single file of
    // another kind turns it off for the whole drop.
    bool allVideo = paths.size() >= 2;
    for (int32_t kind : kinds) allVideo = allVideo && kind == kFileKindImportModule;
    if (allVideo) OpenStatusProgress(0, static_cast<int64_t>(paths.size()), kStringImporting, 0, 0, 0);
    int loaded = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (allVideo) SetStatusProgress(static_cast<int64_t>(i), true);
        // Reads the key as it is now rather than as of the last message, because this loop takes
        // no messages from the queue itself. The test comes before each file, so a load already
        // running is finished.
        if ((::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0) {
            TraceLine("Dropped files: Escape stopped the import after %d object(s)\n", loaded);
            break;
        }
        const std::string& path = paths[i];
        // On a storyboard each file's own track replaces the one found under the point.
        if (storyboard) track = TrackIndexForFile(pi, path.c_str());
        // Such a description is imported as a whole and ends the loop; files after it are not
        // loaded and it does not add to the count.
        if (strcasecmp(GetExtensionOfPath(path.c_str()).c_str(), ".wx") == 0) {
            ImportMultiTrackDescription(path.c_str(), 0);
            break;
        }
        const int32_t kind = kinds[i];
        const bool importable = kind != kFileKindMidi && kind != kFileKindPicture && kind != kFileKindTitle &&
                                kind != kFileKindCdTrack && kind != kFileKindTitleEffect;
        PlayListEntry* object = LoadFileAsObject(path.c_str(), path.c_str(), track, position, pi, kDropCreationMode,
                                                 importable ? 1 : 0, 0, 0, -1);
        // A file that fails leaves the position alone, so the next one takes its place without a
        // gap.
        if (object == nullptr) continue;
        ++loaded;
        const std::string unknown = Unknown();
        SetObjectExtraText(object, unknown.c_str());
        SetObjectExtraText2(object, unknown.c_str());
        SetObjectExtraText3(object, unknown.c_str());
        // In append mode the objects follow one another: if one ends at 48000, the next starts at
        // 48000. A storyboard moves on by slots instead.
        position = storyboard ? arranger.NextStoryboardSlot(pi, position) : object->ple_EndZeit;
    }
    if (allVideo) CloseStatusProgress();
    arranger.RefreshExplorerUsedMarks();
    // One snapshot covers all the objects of the drop, and none is made when nothing was loaded.
    if (loaded > 0 && pi != nullptr) CreateUndoSnapshot(pi);
    return loaded;
}

ProjektInfo* FindProjectUnderCursor(POINT screen, POINT* clientOut) {
    const HWND under = ::WindowFromPoint(screen);
    SampleBase* root = GetSampleBase();
    if (under == nullptr || root == nullptr) return nullptr;
    ProjektInfo* found = nullptr;
    HWND matched = nullptr;
    // Tests the frame and the view by their own handles, and after that the draw-mode window,
    // which may also contain the window as a child. A project without a view or with a negative
    // draw mode skips that last test.
    auto consider = [&](ProjektInfo* pi) {
        auto* frame = static_cast<CWnd*>(pi->pi_FrameWnd);
        CWem4View* view = GetProjectView(pi);
        HWND window = nullptr;
        if (frame != nullptr && frame->m_hWnd == under) window = under;
        if (view != nullptr && view->m_hWnd == under) window = under;
        if (window == nullptr && view != nullptr && pi->pi_DrawMode >= 0) {
            IDrawModeWindow* drawn = PeekDrawModeWindow(DrawModeKey(pi->pi_DrawMode));
            if (drawn != nullptr && drawn->ContainsWindow(under)) window = under;
        }
        if (window == nullptr) return;
        found = pi;
        matched = window;
    };
    // A later match replaces an earlier one, so a project in the second list wins over one in the
    // first.
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) consider(pi);
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi)) consider(pi);
    // Without a match the caller's point stays untouched.
    if (found != nullptr && clientOut != nullptr) {
        *clientOut = screen;
        ::ScreenToClient(matched, clientOut);
    }
    return found;
}

void ShowViewObjectTip(CWem4View* view) {
    if (view == nullptr) return;
    // A window timer keeps firing until it is killed, so it is stopped first, also when no tip
    // follows.
    view->KillTimer(kTimerObjectTip);
    ProjektInfo* pi = view->GetProject();
    if (pi == nullptr) return;
    ViewMouseState& mouse = view->Mouse();
    // A tip that was shown moves the state to 1, from where TrackObjectTip uses the short delay;
    // otherwise the state stays as it was.
    mouse.tipState = ProjectViewServices().ShowObjectTip(pi, mouse.lastPoint) ? 1 : mouse.tipState;
}

bool ShowObjectTipAt(ProjektInfo* pi, POINT point) {
    IArrangerMouseServices& arranger = ArrangerMouseServices();
    // The old tip goes before the search, so it is gone even when this returns false.
    CancelTips(pi);
    const ArrangerObjectAtPoint hit = HoveredObject(pi, point, false);
    if (hit.object == nullptr) return false;
    std::string text;
    // A square of 100 pixels that starts 2 left of and 18 above the point: for (50, 80) it runs
    // from (48, 62) to (148, 162).
    RECT tool{point.x - 2, point.y - 18, point.x - 2 + 100, point.y - 18 + 100};
    switch (hit.hotSpot) {
        case 0:
            if (hit.placeholder && !hit.hasMedia) {
                text = LoadStringTempOr(7272, "Please insert your recordings here.");
            } else if (Known(hit.title) && Known(hit.fileName) && Known(hit.description)) {
                char buffer[2048];
                // snprintf cuts text that does not fit and still ends it with a null, so very long
                // descriptions are shortened.
                std::snprintf(buffer, sizeof buffer, "%s (%s)\n \n%s: %s\n%s: %s", hit.title.c_str(),
                              arranger.FormatTimecode(pi, hit.length).c_str(),
                              LoadStringTempOr(3619, "File").c_str(), hit.fileName.c_str(),
                              LoadStringTempOr(3620, "Description").c_str(), hit.description.c_str());
                text = buffer;
                // The full description belongs to the whole object, so its rectangle replaces the
                // small square at the pointer.
                tool = hit.rect;
            }
            break;
        case 1: text = LoadStringTempOr(207, "Opens a popup menu with editing options for video objects"); break;
        case 2:
            text = hit.isAudio ? LoadStringTempOr(206, "Opens the volume control for the original sound")
                               : LoadStringTempOr(205, "Rotates the object in 90\xC2\xB0 steps");
            break;
        case 4: text = LoadStringTempOr(204, "Opens the title editor"); break;
        case 5: text = LoadStringTempOr(208, "length"); break;
        default: break;
    }
    if (text.empty()) return false;
    arranger.ShowObjectTooltip(pi, text, tool, kObjectTipShowMs);
    // TrackObjectTip compares this with the object under the mouse to decide whether the tip may
    // stay.
    if (CWem4View* view = GetProjectView(pi)) view->Mouse().shownObject = hit.object;
    return true;
}

// True ends the message with `result` as its answer. Lost capture and mouse leave are acted on but
// return false, so the view's own procedure gets them too.
bool HandleViewMouseMessage(CWem4View* view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (view == nullptr || result == nullptr) return false;
    *result = 0;
    switch (message) {
        case WM_LBUTTONDOWN:
            OnLButtonDown(view, wParam, lParam);
            return true;
        case WM_MOUSEMOVE:
            OnMouseMove(view, wParam, lParam);
            return true;
        case WM_LBUTTONUP:
            OnLButtonUp(view, wParam, lParam);
            return true;
        case WM_CAPTURECHANGED:
            // Taken away while the button is down: the gesture ends as a cancel.
            if (ArrangerMouse().mouseAction) {
                // Both flags are cleared before CaptureLost is called, so a further capture change
                // during that call does not cancel a second time.
                ArrangerMouse().mouseAction = false;
                ArrangerMouse().rulerDrag = false;
                if (ProjektInfo* pi = view->GetProject()) ArrangerMouseServices().CaptureLost(pi);
            }
            return false;
        case WM_MOUSELEAVE:
            if (ProjektInfo* pi = view->GetProject()) ArrangerMouseServices().ResetTrackHeadHighlight(pi);
            return false;
        case WM_LBUTTONDBLCLK:
            if (ProjektInfo* pi = view->GetProject()) ArrangerMouseServices().ArrangerDoubleClick(pi, PointOf(lParam));
            return true;
        case WM_MBUTTONDOWN:
            ArrangerMouseServices().StopObjectFramePreview();
            if (ProjektInfo* pi = view->GetProject()) ProjectViewServices().ToggleProjectPlayback(pi, 0);
            return true;
        case WM_MOUSEWHEEL: *result = OnMouseWheel(view, wParam); return true;
        case WM_SETCURSOR: *result = OnSetCursor(view); return true;
        case WM_DROPFILES: *result = OnDropFiles(view, wParam); return true;
        case kMessageCancelTips:
            // The tips cancelled are those of the mixer's project, whichever view received the
            // message.
            CancelTips(GetMixerProject());
            if (const HWND main = GetMainFrameHwnd()) ::SendMessage(main, kMessageCancelTips, 0, 0);
            return true;
        default: return false;
    }
}
