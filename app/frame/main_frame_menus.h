#pragma once
// The popup menus of the main window's menu buttons: the button's menu
// resource is loaded into a skinned menu (the command filter leaves out what
// cannot run now), adjusted, and tracked below the button; the chosen
// command is posted to the main frame.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

class CMainMenuBar;
class CWnd;
class TQ_Menu;

inline constexpr uint32_t kFileMenu = 105;
inline constexpr uint32_t kEditMenu = 420;
inline constexpr uint32_t kEffectsMenu = 421;
inline constexpr uint32_t kWindowMenu = 422;
inline constexpr uint32_t kHelpMenu = 423;
inline constexpr uint32_t kRightAlignedMenu = 1062;
inline constexpr uint32_t kFirstRecentFileCommand = 57616;

inline constexpr uint32_t kFirstMovieWindowCommand = 32854;
inline constexpr uint32_t kMoreWindowsCommand = 34546;
inline constexpr size_t kMovieWindowItems = 9;

// A movie's item text in the Window menu: its name without the extension and
// without the characters file names cannot hold.
std::string MovieWindowMenuText(const char* name);
// Appends the first nine shown movies, sorted by name, and "More windows..."
// when there are more; without a shown movie the menu's last separator goes.
void AppendMovieWindows(TQ_Menu& menu);

// The fixed menu of a menu button command (5819 upward); 0 for none.
uint32_t FixedMenuOfButton(uint32_t button);

// The installation's settings of the online services ("WEB" section).
struct MenuWebSettings {
    std::string servicesSecurity;
    std::string communityName;
};

// From the installation settings with the user's own over them.
MenuWebSettings ReadMenuWebSettings();

// Removes the entries of the online services the installation does not
// allow; the online client is not part of this program, so everything that
// depends on it goes too.
void ApplyServicesSecurity(TQ_Menu& menu, const MenuWebSettings& web);

// Removes a separator that ends the menu, in every sub-menu first.
void TrimTrailingSeparators(TQ_Menu& menu);

// The File menu without the recent-file item and the separator above it
// (searched from the bottom, never above the third item).
void RemoveRecentFileItem(TQ_Menu& menu);

// What was shown last (for the frame's own checks of its menus).
struct MainFramePopupRecord {
    uint32_t resource = 0;
    POINT at{0, 0};
    bool rightAligned = false;
    std::vector<uint32_t> ids;        // 0 for a separator
    std::vector<std::string> texts;
};
const MainFramePopupRecord& LastMainFramePopup();

// Builds and tracks the menu below the button rectangle (screen
// coordinates), limited to the virtual screen. False when the resource
// gives no items.
bool ShowMainFramePopupMenu(CMainMenuBar& bar, CWnd* frame, uint32_t resource, RECT button, bool rightAligned);

// The menu button's path: the bar marks the open button, the button is drawn
// pressed while its menu is tracked, and released afterwards. A button
// without a menu or not shown does nothing.
void RunMainFrameMenuButton(CMainMenuBar& bar, CWnd* frame, uint32_t button);
