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

// The File menu of the disc maker, which the File button opens while the
// disc maker's window shows.
inline constexpr uint32_t kDiscMakerFileMenu = 2474;
// The fixed menu of a menu button command (5819 upward); 0 for none.
uint32_t FixedMenuOfButton(uint32_t button);

// The installation's settings of the online services ("WEB" section).
struct MenuWebSettings {
    std::string servicesSecurity;
    std::string communityName;
};

// From the installation settings with the user's own over them.
MenuWebSettings ReadMenuWebSettings();

// An online album identity: its name and its menu text.
struct OnlineIdentity {
    std::string name;
    std::string menuText;
};

// What the menus ask of the online album client. That client is not part
// of this build: the default answers "not available" to each question, so
// every entry that depends on it goes.
class IOnlineMenuClient {
public:
    virtual ~IOnlineMenuClient() = default;
    // The two account texts; false when the account cannot be asked.
    virtual bool AccountTexts(std::string* first, std::string* second) {
        (void)first;
        (void)second;
        return false;
    }
    // In its second mode: whether the main service is offered.
    virtual bool OffersMainService() { return false; }
    // Whether the screen-transfer interface is there, and its two sides.
    virtual bool HasScreenTransfer() { return false; }
    virtual bool ScreenTransferHostAvailable() { return false; }
    virtual bool ScreenTransferGuestAvailable() { return false; }
    // Whether the client runs in its first mode.
    virtual bool AvailableInFirstMode() { return false; }
    // Whether the upload destinations can be read.
    virtual bool ReadUploadDestinations() { return false; }
    // The account's identities.
    virtual std::vector<OnlineIdentity> Identities() { return {}; }
};

// The client the menus ask (the absent one unless one is set); null restores it.
IOnlineMenuClient& OnlineMenuClient();
void SetOnlineMenuClient(IOnlineMenuClient* client);

// Removes the entries of the online services the installation and the
// online client do not allow, and names the account and community items.
void ApplyServicesSecurity(TQ_Menu& menu, const MenuWebSettings& web, IOnlineMenuClient& client);
void ApplyServicesSecurity(TQ_Menu& menu, const MenuWebSettings& web);

// A menu text with its first ampersand doubled, so that it shows.
std::string ShowFirstAmpersand(const std::string& text);

// The online album identities the main frame offers in its File and Help
// menus (commands 34528 upward, at most 16); the frame fills them when it is
// made, from the online client, so without it there are none.
inline constexpr uint32_t kFirstIdentityCommand = 34528;
inline constexpr size_t kMaxIdentityItems = 16;
const std::vector<OnlineIdentity>& MainFrameIdentities();
void SetMainFrameIdentities(std::vector<OnlineIdentity> identities);

// The identity chosen ("impersonate" of section "ybn"; "tovek" when unset).
std::string ChosenOnlineIdentity();
// Appends a separator and one item per identity when there is more than one;
// the chosen one (compared without regard to case) is checked.
void AppendIdentityItems(TQ_Menu& menu);
// The command of an identity item: its record's name becomes the chosen
// identity. False (nothing written) for an index beyond the records.
bool ChooseOnlineIdentity(uint32_t command);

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
    std::vector<bool> checked;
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
