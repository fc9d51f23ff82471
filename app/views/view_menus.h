#pragma once
// The context menus of a project's view: a right click opens the menu of
// what lies under the mouse (the zoom menu over the START, END and PLAY
// markers and the zoom buttons, the ad-break or chapter marker menu, the
// focused object's menu by its media kind, or the track menu). The menus are
// the program's skinned menus, loaded from the menu resources and completed
// at run time; a menu whose resource does not load shows nothing and says
// so in the log. User-interface thread only.

#include <cstdint>

#include "platform/ui/ui_types.h"

class CWem4View;
class TQ_Menu;
struct ProjektInfo;
struct PlayListEntry;

// The menu resources.
inline constexpr uint32_t IDR_MENU_ZOOM = 527;
inline constexpr uint32_t IDR_MENU_CHAPTER_CURSOR = 2473;
inline constexpr uint32_t IDR_MENU_CUT_AD = 5135;
inline constexpr uint32_t IDR_POPUPMENU_TRACK = 7506;
inline constexpr uint32_t IDR_MENU_TRIMMER_OBJECT = 920;
inline constexpr uint32_t IDR_MENU_SYNTH_OBJECT = 958;
inline constexpr uint32_t IDR_MENU_VIDEO_OBJECT = 439;
inline constexpr uint32_t IDR_POPUPMENU_BMP = 5125;
inline constexpr uint32_t IDR_MENU_TITLE_OBJECT = 861;
inline constexpr uint32_t IDR_MENU_AUDIO_OBJECT = 438;
inline constexpr uint32_t IDR_POPUP_GADGETAREA = 4313;
// The mute arrow's menu: which DVD audio track is heard while the movie plays.
inline constexpr uint32_t IDR_POPUP_MUTE_ARROW = 4314;
// The track head menu's DVD audio items: 52451 + track, "available on all" and "rename".
inline constexpr uint32_t kFirstDvdAudioTrackCommand = 52451;
inline constexpr uint32_t kDvdAudioOnAllTracksCommand = 52459;
inline constexpr uint32_t kRenameDvdAudioTrackCommand = 36830;
// The track flag that marks the track a menu was opened for.
inline constexpr uint32_t kTrackFlagMenuTarget = 0x20;
// The audio menu's stream items: command 52590 + stream, at most eight.
inline constexpr uint32_t kFirstAudioStreamCommand = 52590;
inline constexpr int kMaxAudioStreamItems = 8;

// Set at every right-button press in a view; a handler that shows a menu of
// its own during the press clears it, and the view then shows none.
void SetContextMenuPending(bool pending);
bool IsContextMenuPending();

// Shows a popup menu at a screen point, owned by a window; the program's
// tracker runs the menu loop, tests install one that records. The point is
// kept inside the virtual screen.
class IContextMenuTracker {
public:
    virtual ~IContextMenuTracker() = default;
    virtual BOOL Track(TQ_Menu& menu, UINT flags, POINT screen, HWND owner);
};
IContextMenuTracker& ContextMenuTracker();
// Null restores the menu loop. The caller keeps ownership.
void SetContextMenuTracker(IContextMenuTracker* tracker);
// The point moved inside the virtual screen.
POINT ClampToVirtualScreen(POINT screen);

// Fills the menu from the resource in the program's menu look (colours,
// font, item heights); false, with a log line, when the resource does not load.
bool SetUpSkinnedMenu(TQ_Menu& menu, uint32_t menuId, uint32_t style);
// The skinned menu of the resource at a screen point, owned by the window
// or the main frame; false when nothing was shown.
bool ShowSkinnedPopupMenu(uint32_t menuId, int x, int y, HWND owner);
// The object menu of a medium's flags.
uint32_t ObjectMenuIdOfMediaFlags(uint32_t mediaFlags);
inline constexpr uint32_t GetPictureObjectMenuId() { return IDR_POPUPMENU_BMP; }
// An object's menu at a client point of the window (a screen point without
// window): the object given or the project's current one completes it.
// False when nothing was shown.
bool ShowObjectContextMenu(HWND window, int x, int y, uint32_t menuId, PlayListEntry* object);
// Deletes every separator that directly follows another, in sub-menus too.
void RemoveDoubleSeparators(HMENU menu);
// The DVD audio track menu of a track head at a client point of the
// project's view (none in storyboard modes or without DVD audio tracks);
// the track becomes the menu's target. False when nothing was shown.
bool ShowTrackHeadMenu(ProjektInfo* pi, HWND view, int32_t track, int x, int y);
// The zoom menu at a client point of the view, outside storyboard modes; always true.
bool ShowZoomMenuAtPoint(ProjektInfo* pi, HWND view, int x, int y);
// The focused and selected object's menu, else the track menu, at a client
// point of the window (the project's child frame).
void ShowObjectOrTrackMenu(HWND window, POINT point, ProjektInfo* pi, HWND view);

// The zoom menu under the zoom menu button of the project's draw-mode
// window (command 1015): the button drawn pressed while it is open, the menu
// right-aligned under the button's top edge; false without the window or the button.
inline constexpr UINT kCommandZoomMenu = 1015;
bool ShowZoomMenuAtButton(HWND drawModeWindow);

// The view's right button (client point of the view, the message's key
// flags): the press is kept as a left press is, the mouse captured until
// the release; then the menu of what lies under the point.
void ViewRightButtonDown(CWem4View* view, UINT keys, POINT point);
// The release goes to the project under the cursor when a drag may leave the view.
void ViewRightButtonUp(CWem4View* view, UINT keys, POINT point);
void ViewRightDoubleClick(CWem4View* view, UINT keys, POINT point);
