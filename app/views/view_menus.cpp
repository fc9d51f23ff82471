/*
 * Turns a right-button press in a project's view into at most one popup menu or an arranger
 * action. ViewRightButtonDown tests the track heads, scroll bars, ruler markers and zoom buttons
 * in that order, then offers the press to the ruler and last to the object or track under it. The
 * menus share one path: SetUpSkinnedMenu loads and styles the menu, the caller adds, checks or
 * removes items, and TrackClamped shows it through the current tracker. A pending flag raised at
 * the start of the press lets a called handler stop the later menus.
 */
#include "app/views/view_menus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/arranger/arranger_key_services.h"
#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/draw_mode_table.h"
#include "app/frame/current_project.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/skin/skin_colours.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "app/views/view_mouse.h"
#include "app/views/view_services.h"
#include "core/log/logger.h"
#include "core/text/text_helpers.h"
#include "gui/Spindo/tq_menu.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "platform/afx/frame.h"
#include "platform/afx/wnd.h"
#include "platform/base/performance_counter.h"
#include "platform/desktop/menus.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

namespace {

bool g_contextMenuPending = false;
IContextMenuTracker g_contextMenuLoop;
// Borrowed, and null selects g_contextMenuLoop. Whoever installs a tracker must reset it before
// destroying the object.
IContextMenuTracker* g_contextMenuTracker = nullptr;

// Media flags of an object's medium that choose its menu.
constexpr uint32_t kMediaTrimmer = 0x4000;
constexpr uint32_t kMediaSynthesizer = 0x8000;
constexpr uint32_t kMediaVideo = 0x10;
constexpr uint32_t kMediaPicture = 0x2000;
constexpr uint32_t kMediaTitle = 0x10000;
// Tested against an object's ple_Flags, while the constants above are tested against the medium's
// si_Flags.
constexpr uint32_t kObjectSelected = 0x1;

// The video menu's tools for media not analysed yet, and its item for analysed ones.
constexpr uint32_t kVideoAnalysisTools[] = {33346, 33477, 33590, 33402, 33516, 33626};
constexpr uint32_t kVideoEditSettings = 36787;

constexpr long kSwitchAudioStreamText = 9020;
constexpr long kAudioStreamText = 9021;
constexpr long kDvdAudioTrackNameText = 8563;

// Null when there is no main frame, so callers may pass a null owner on to the tracker.
HWND MainFrameWindow() {
    CMainFrame* frame = GetMainFrame();
    return frame != nullptr ? frame->m_hWnd : nullptr;
}

HWND OwnerOrMainFrame(HWND owner) { return owner != nullptr ? owner : MainFrameWindow(); }

void ApplyMenuLook(TQ_Menu& menu) {
    menu.ApplySkinColors();
    LOGFONT font{};
    // A negative height asks GDI for the character height without internal leading: 11 units, the
    // number also given to SetFontHeights below.
    font.lfHeight = -11;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = 1;        // the default character set
    font.lfOutPrecision = 1;   // string precision
    font.lfClipPrecision = 2;  // stroke precision
    font.lfQuality = static_cast<BYTE>(GetFontQuality());
    font.lfPitchAndFamily = static_cast<BYTE>(2 | FF_SWISS);  // variable pitch
    // A face name longer than the fixed array is cut and still ends with a zero.
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", GetDefaultFontName(0));
    menu.SetFont(font);
    menu.SetFontHeights(11, 11);
}

// The sub-menu test must come first: for a popup item Win32 GetMenuState returns the item count in
// the high byte, so a sub-menu of 8 items gives 0x0800, which is the MF_SEPARATOR bit. A position
// past the end also reads as a separator, because the call then returns all bits set; callers
// check the range.
bool IsSeparatorItem(HMENU menu, int position) {
    return GetSubMenu(menu, position) == nullptr &&
           (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

// Adds a sub-menu at the top of the audio menu, only when the object has at least two streams; a
// null object counts as none.
void AddAudioStreamItems(TQ_Menu& menu, PlayListEntry* object) {
    const int streams = object != nullptr ? ArrangerKeyServices().CountAudioStreams(object) : 0;
    if (streams < 2) return;
    auto* subMenu = new TQ_Menu;
    const std::string title = LoadStringTempOr(kSwitchAudioStreamText, "Set Current Audio Track");
    const std::string format = LoadStringTempOr(kAudioStreamText, "Audio track %d");
    // A negative stream number means none was chosen, and the first item gets the check mark.
    const int current = object->ple_AudioStream >= 0 ? object->ple_AudioStream : 0;
    // Ten streams still give eight items, with commands 52590 to 52597; the texts count from 1.
    for (int i = 0; i < std::min(streams, kMaxAudioStreamItems); ++i) {
        char text[64];
        std::snprintf(text, sizeof text, format.c_str(), i + 1);
        subMenu->AppendItemCopy(kFirstAudioStreamCommand + static_cast<uint32_t>(i), text,
                                i == current ? MF_CHECKED : MF_UNCHECKED);
    }
    menu.InsertSubMenu(0, MF_BYPOSITION | MF_POPUP | MF_OWNERDRAW, subMenu, title.c_str());
}

}  // namespace

void SetContextMenuPending(bool pending) { g_contextMenuPending = pending; }
bool IsContextMenuPending() { return g_contextMenuPending; }

// The callers here ignore the result. None passes TPM_RETURNCMD, so by the Win32 rules a chosen
// item reaches the owner window as a command message.
BOOL IContextMenuTracker::Track(TQ_Menu& menu, UINT flags, POINT screen, HWND owner) {
    return menu.TrackPopup(flags, screen.x, screen.y, CWnd::FromHandle(owner), nullptr);
}

IContextMenuTracker& ContextMenuTracker() { return g_contextMenuTracker != nullptr ? *g_contextMenuTracker : g_contextMenuLoop; }
void SetContextMenuTracker(IContextMenuTracker* tracker) { g_contextMenuTracker = tracker; }

POINT ClampToVirtualScreen(POINT screen) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // Without usable metrics the point stays as it is; std::clamp needs its upper bound not below
    // the lower one.
    if (width <= 0 || height <= 0) return screen;
    // The last valid column is left + width - 1: with left -1920 and width 3840, x is kept from
    // -1920 to 1919.
    screen.x = std::clamp<LONG>(screen.x, left, left + width - 1);
    screen.y = std::clamp<LONG>(screen.y, top, top + height - 1);
    return screen;
}

namespace {
// Each menu this code shows passes through here, so an installed tracker sees them all, with the
// point already clamped.
BOOL TrackClamped(TQ_Menu& menu, UINT flags, POINT screen, HWND owner) {
    return ContextMenuTracker().Track(menu, flags, ClampToVirtualScreen(screen), owner);
}
}  // namespace

bool SetUpSkinnedMenu(TQ_Menu& menu, uint32_t menuId, uint32_t style) {
    menu.LoadFromResource(menuId, style);
    ApplyMenuLook(menu);
    // Success is judged by the item count, so a resource that loads without items also counts as a
    // failure.
    if (menu.GetMenuItemCount() > 0) return true;
    TraceLine("Context menus: the menu %u did not load, nothing is shown\n", static_cast<unsigned>(menuId));
    return false;
}

// True means the menu was opened, not that an item was chosen.
bool ShowSkinnedPopupMenu(uint32_t menuId, int x, int y, HWND owner) {
    TQ_Menu menu;
    if (!SetUpSkinnedMenu(menu, menuId, kTQMenuDefaultStyle)) return false;
    TrackClamped(menu, TPM_RIGHTBUTTON, POINT{x, y}, OwnerOrMainFrame(owner));
    return true;
}

// The first matching flag wins, so the order of the tests matters: 0x4010 holds both the trimmer
// and the video bit and gives the trimmer menu. Flags of 0 give the audio menu.
uint32_t ObjectMenuIdOfMediaFlags(uint32_t flags) {
    if ((flags & kMediaTrimmer) != 0) return IDR_MENU_TRIMMER_OBJECT;
    if ((flags & kMediaSynthesizer) != 0) return IDR_MENU_SYNTH_OBJECT;
    if ((flags & kMediaVideo) != 0) return IDR_MENU_VIDEO_OBJECT;
    if ((flags & kMediaPicture) != 0) return IDR_POPUPMENU_BMP;
    if ((flags & kMediaTitle) != 0) return IDR_MENU_TITLE_OBJECT;
    return IDR_MENU_AUDIO_OBJECT;
}

// Loads the menu, fits its items to the object, tidies the separators and shows it. Only the video
// and audio menus are changed by the object; the others, the track menu among them, get just the
// separator clean-up.
bool ShowObjectContextMenu(HWND window, int x, int y, uint32_t menuId, PlayListEntry* object) {
    ProjektInfo* pi = GetCurrentPI();
    if (pi == nullptr || menuId == 0) return false;
    TQ_Menu menu;
    if (!SetUpSkinnedMenu(menu, menuId, kTQMenuDefaultStyle)) return false;
    if (object == nullptr) object = GetCurrentObject(pi);
    if (menuId == IDR_MENU_VIDEO_OBJECT) {
        // Without an object the video counts as not analysed: the tools stay and the edit settings
        // item goes.
        if (object != nullptr && ArrangerKeyServices().IsAnalysedVideo(object)) {
            for (uint32_t id : kVideoAnalysisTools) DeleteMenuCommandDeep(id, &menu);
        } else {
            DeleteMenuCommandDeep(kVideoEditSettings, &menu);
        }
    } else if (menuId == IDR_MENU_AUDIO_OBJECT) {
        AddAudioStreamItems(menu, object);
    }
    POINT at{x, y};
    if (window != nullptr) ClientToScreen(window, &at);
    // Must follow the deletions above, which can bring two separators together.
    RemoveDoubleSeparators(menu.m_hMenu);
    // Items taken out may leave a separator at either end of the menu.
    if (GetMenuItemCount(menu.m_hMenu) > 0 && IsSeparatorItem(menu.m_hMenu, 0)) DeleteMenu(menu.m_hMenu, 0, MF_BYPOSITION);
    // The count is read again because the line above may have shortened the menu; an empty menu
    // gives -1 and is left alone.
    if (const int last = GetMenuItemCount(menu.m_hMenu) - 1; last >= 0 && IsSeparatorItem(menu.m_hMenu, last))
        DeleteMenu(menu.m_hMenu, static_cast<UINT>(last), MF_BYPOSITION);
    TrackClamped(menu, TPM_RIGHTBUTTON, POINT{at.x + 10, at.y + 10}, OwnerOrMainFrame(window));
    return true;
}

void RemoveDoubleSeparators(HMENU menu) {
    if (menu == nullptr) return;
    // A deletion shifts the later positions and makes the count stale, so the scan starts again
    // after each one and ends with a pass that deletes nothing. An item followed by three
    // separators loses position 2 twice, and the third pass finds no pair.
    for (bool deleted = true; deleted;) {
        deleted = false;
        const int count = GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            if (HMENU subMenu = GetSubMenu(menu, i)) {
                RemoveDoubleSeparators(subMenu);
                continue;
            }
            if (i > 0 && IsSeparatorItem(menu, i) && IsSeparatorItem(menu, i - 1)) {
                DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
                deleted = true;
                break;
            }
        }
    }
}

// In storyboard modes or without a project nothing is shown, yet the result is still true. The
// point is converted here, so callers pass client coordinates.
bool ShowZoomMenuAtPoint(ProjektInfo* pi, HWND view, int x, int y) {
    if (pi != nullptr && !IsStoryboardViewMode(pi)) {
        POINT at{x, y};
        if (view != nullptr) ClientToScreen(view, &at);
        ShowSkinnedPopupMenu(IDR_MENU_ZOOM, at.x + 10, at.y, nullptr);
    }
    return true;
}

bool ShowZoomMenuAtButton(HWND drawModeWindow) {
    // The button is looked up as the child whose control id equals the command number.
    const HWND button = drawModeWindow != nullptr ? GetDlgItem(drawModeWindow, static_cast<int>(kCommandZoomMenu)) : nullptr;
    if (button == nullptr) return false;
    TQ_Menu menu;
    if (!SetUpSkinnedMenu(menu, IDR_MENU_ZOOM, kTQMenuDefaultStyle)) return false;
    RECT r{};
    GetWindowRect(button, &r);
    // The button is released right after the tracker returns, so it looks pressed for as long as
    // the tracker blocks in the menu loop.
    SetMenuButtonPressed(button, true);
    TrackClamped(menu, TPM_RIGHTALIGN | TPM_RIGHTBUTTON, POINT{r.right, r.top}, MainFrameWindow());
    SetMenuButtonPressed(button, false);
    return true;
}

bool ShowTrackHeadMenu(ProjektInfo* pi, HWND view, int32_t track, int x, int y) {
    if (pi == nullptr || view == nullptr || IsStoryboardViewMode(pi)) return false;
    DvdAudioTracks dvd;
    if (!ArrangerKeyServices().GetDvdAudioTracks(pi, track, &dvd)) return false;
    POINT at{x, y};
    ClientToScreen(view, &at);
    // The mark is taken from every track first, so at most one track carries it. The loop relies
    // on GetTrack giving null past the last track. The mark is not removed when the menu closes;
    // the next call moves it.
    for (int32_t i = 0; SampleInfo* t = GetTrack(pi, i); ++i) t->si_TrackFlags &= ~kTrackFlagMenuTarget;
    if (SampleInfo* target = GetTrack(pi, track)) target->si_TrackFlags |= kTrackFlagMenuTarget;
    TQ_Menu menu;
    if (!SetUpSkinnedMenu(menu, IDR_POPUP_GADGETAREA, kTQMenuDefaultStyle)) return false;
    const std::string format = LoadStringTempOr(kDvdAudioTrackNameText, "DVD audio track %d: %s");
    for (int i = 0; i < 8; ++i) {
        // A track without a name keeps the item text from the resource.
        if (dvd.names[i].empty()) continue;
        char text[256];
        std::snprintf(text, sizeof text, format.c_str(), i + 1, dvd.names[i].c_str());
        SetMenuItemTextDeep(kFirstDvdAudioTrackCommand + static_cast<uint32_t>(i), &menu, text);
    }
    // Track number 2 checks command 52453; a number outside 0 to 7 checks 52459, the item for all
    // tracks.
    const uint32_t checked = dvd.trackNumber >= 0 && dvd.trackNumber < 8
                                 ? kFirstDvdAudioTrackCommand + static_cast<uint32_t>(dvd.trackNumber)
                                 : kDvdAudioOnAllTracksCommand;
    // Relies on the nine commands being consecutive: eight tracks, then the item for all of them.
    for (uint32_t id = kFirstDvdAudioTrackCommand; id <= kDvdAudioOnAllTracksCommand; ++id)
        CheckMenuItem(menu.m_hMenu, id, MF_BYCOMMAND | (id == checked ? MF_CHECKED : MF_UNCHECKED));
    if (dvd.trackNumber < 0) {
        // On all audio tracks there is nothing to rename: the item goes with its separator.
        int position = -1;
        // Only an item at the menu's top level is taken out, and position > 0 ensures that an item
        // stands before it. That item keeps its position after the deletion, so position - 1 is
        // still right.
        if (FindMenuOfCommand(&menu, kRenameDvdAudioTrackCommand, &position) == &menu && position > 0) {
            menu.DeleteMenu(static_cast<UINT>(position), MF_BYPOSITION);
            if (IsSeparatorItem(menu.m_hMenu, position - 1)) menu.DeleteMenu(static_cast<UINT>(position - 1), MF_BYPOSITION);
        }
    }
    if (menu.GetMenuItemCount() <= 0) return false;
    TrackClamped(menu, TPM_RIGHTBUTTON, POINT{at.x + 10, at.y}, MainFrameWindow());
    return true;
}

// Chooses between two menus: the focused object's if it is also selected, else the track's. In
// both cases the active track is set before the menu opens.
void ShowObjectOrTrackMenu(HWND window, POINT point, ProjektInfo* pi, HWND view) {
    IArrangerKeyServices& arranger = ArrangerKeyServices();
    int32_t track = -1;
    PlayListEntry* object = arranger.GetFocusObject(pi, &track);
    if (object != nullptr && (object->ple_Flags & kObjectSelected) != 0) {
        // An object without a medium gets flags 0 and with them the audio menu.
        const uint32_t flags = object->ple_SampleInfo != nullptr ? object->ple_SampleInfo->si_Flags : 0;
        arranger.MarkMenuObject(pi, object);
        ProjectViewServices().SetActiveTrackNumber(pi, track);
        // The menu completes itself from the object it was opened for.
        ShowObjectContextMenu(window, point.x, point.y, ObjectMenuIdOfMediaFlags(flags), object);
        return;
    }
    // This copy is never shown. It only proves that the track menu loads, so the active track
    // stays unchanged when no menu could appear; ShowObjectContextMenu then loads its own.
    TQ_Menu probe;
    if (!SetUpSkinnedMenu(probe, IDR_POPUPMENU_TRACK, kTQMenuDefaultStyle)) return;
    // The point is in the window's coordinates but the track lookup gets the view's, so it goes
    // through screen coordinates. Without either window it is used unchanged.
    POINT inView = point;
    if (window != nullptr && view != nullptr) {
        ClientToScreen(window, &inView);
        ScreenToClient(view, &inView);
    }
    ProjectViewServices().SetActiveTrackNumber(pi, arranger.TrackIndexAtPoint(pi, inView));
    ShowObjectContextMenu(window, point.x, point.y, IDR_POPUPMENU_TRACK, nullptr);
}

namespace {

// The view's drawing context for the ruler, released on every way out.
class RulerDC {
public:
    explicit RulerDC(CWem4View* view) : view_(view), dc_(GetViewDrawModeDC(view)) {}
    ~RulerDC() {
        if (dc_ != nullptr) ReleaseViewDrawModeDC(view_, dc_);
    }
    // A copy would release the same drawing context a second time.
    RulerDC(const RulerDC&) = delete;
    RulerDC& operator=(const RulerDC&) = delete;
    HDC Get() const { return dc_; }

private:
    CWem4View* view_;
    HDC dc_;
};

}  // namespace

// Records the press and captures the mouse, then tries each target in turn; the first that takes
// the press ends the function. The press is recorded before the project check, so a view without a
// project also captures, and ViewRightButtonUp releases it.
void ViewRightButtonDown(CWem4View* view, UINT keys, POINT point) {
    SetContextMenuPending(true);
    if (view == nullptr) return;
    ProjektInfo* pi = view->GetProject();
    IArrangerMouseServices& mouseServices = ArrangerMouseServices();
    view->KillTimer(kTimerObjectTip);
    if (pi != nullptr) mouseServices.CancelObjectTips(pi);
    ViewMouseState& mouse = view->Mouse();
    mouse.buttonDownMarker = 1;
    mouse.pressTime = timeGetTime();
    mouse.pressPoint = point;
    ArrangerMouse().dragOut = false;
    if (view->m_hWnd != nullptr) ::SetCapture(view->m_hWnd);
    ArrangerMouse().mouseAction = false;
    mouseServices.StopObjectFramePreview();
    if (pi == nullptr) return;
    const HWND viewWindow = view->m_hWnd;
    IArrangerKeyServices& arranger = ArrangerKeyServices();
    if (const int32_t track = arranger.TrackHeadAtPoint(pi, point); track >= 0) {
        ShowTrackHeadMenu(pi, viewWindow, track, point.x, point.y);
        return;
    }
    // Held until the function returns, also while a menu is open.
    RulerDC dc(view);
    // A scroll bar's right press jumps to an object edge (a vertical bar takes it and does nothing).
    if (mouseServices.ScrollBarRightButtonDown(dc.Get(), pi, point, keys)) return;
    // Adds MK_LBUTTON (1), so the hit test sees the left button as down.
    const RulerHit hit = arranger.HitTestRuler(pi, point, keys | 1);
    // A hit marker ends the press even if no menu follows, as with the end marker hit beside its
    // symbol.
    if (hit.marker != RulerMarker::NotHit) {
        // Only the ad-break and chapter menus use this screen point; the zoom menu converts the
        // client point itself.
        POINT at{point.x + 10, point.y + 10};
        if (viewWindow != nullptr) ClientToScreen(viewWindow, &at);
        switch (hit.marker) {
            case RulerMarker::Start:
            case RulerMarker::Play:
                ShowZoomMenuAtPoint(pi, viewWindow, point.x, point.y);
                break;
            case RulerMarker::End:
                if (hit.onSymbol) ShowZoomMenuAtPoint(pi, viewWindow, point.x, point.y);
                break;
            case RulerMarker::AdBreak:
            case RulerMarker::ChapterLike: {
                TQ_Menu menu;
                const uint32_t id = hit.marker == RulerMarker::AdBreak ? IDR_MENU_CUT_AD : IDR_MENU_CHAPTER_CURSOR;
                if (SetUpSkinnedMenu(menu, id, kTQMenuDefaultStyle)) TrackClamped(menu, TPM_RIGHTBUTTON, at, viewWindow);
                break;
            }
            default:
                break;
        }
        return;
    }
    if (arranger.IsOnZoomButtons(pi, point)) {
        ShowZoomMenuAtPoint(pi, viewWindow, point.x, point.y);
        return;
    }
    if ((keys & MK_LBUTTON) != 0) return;
    // The ruler takes the press as a click; a handler showing a menu of its own clears the pending flag.
    mouseServices.RulerButtonDown(dc.Get(), pi, point, keys);
    // The release is sent at once, without waiting for the real button release.
    mouseServices.RulerButtonUp(dc.Get(), pi, point, keys, 0);
    if (!IsContextMenuPending()) return;
    if (pi->pi_Type != PI_TYPE_VIRTUAL) return;
    // In mouse mode 0 the arranger handles the press itself; in other modes a menu is shown from
    // here.
    if (arranger.MouseMode() == 0) {
        arranger.ArrangerRightButtonDown(pi, point, keys);
        return;
    }
    if (IsStoryboardViewMode(pi) || mouseServices.HitTestMarkerStrip(pi, point)) return;
    auto* frame = static_cast<CWnd*>(pi->pi_FrameWnd);
    HWND frameWindow = frame != nullptr ? frame->m_hWnd : nullptr;
    POINT inFrame = point;
    // ShowObjectOrTrackMenu expects client coordinates of the child frame, not of the view.
    if (viewWindow != nullptr && frameWindow != nullptr) {
        ClientToScreen(viewWindow, &inFrame);
        ScreenToClient(frameWindow, &inFrame);
    }
    ShowObjectOrTrackMenu(frameWindow, inFrame, pi, viewWindow);
}

void ViewRightButtonUp(CWem4View* view, UINT keys, POINT point) {
    if (view == nullptr) return;
    // The capture is released only if this view holds it, so another window's capture is left
    // alone.
    if (::GetCapture() == view->m_hWnd) ::ReleaseCapture();
    ProjektInfo* pi = view->GetProject();
    if (ArrangerMouse().dragOut) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        POINT client{};
        // The release moves to the project found, with the point in that view's coordinates. With
        // none under the cursor the view's own project and point are kept.
        if (ProjektInfo* under = FindProjectUnderCursor(cursor, &client)) {
            pi = under;
            point = client;
        }
    }
    if (pi != nullptr && ArrangerKeyServices().MouseMode() == 0) ArrangerKeyServices().ArrangerRightButtonUp(pi, point, keys);
}

// Win32 sends a double-click message in place of the second press, and this handler sets neither
// the pending flag nor the capture. It acts only in mouse mode 0.
void ViewRightDoubleClick(CWem4View* view, UINT keys, POINT point) {
    ProjektInfo* pi = view != nullptr ? view->GetProject() : nullptr;
    if (pi != nullptr && ArrangerKeyServices().MouseMode() == 0) ArrangerKeyServices().ObjectDoubleClick(pi, point, keys);
}
