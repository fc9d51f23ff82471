/*
 * Turns a press of a main window menu button into a tracked popup menu. RunMainFrameMenuButton
 * picks a menu resource for the button, and ShowMainFramePopupMenu loads it, edits it in place and
 * tracks it below the button. The editing helpers take the loaded menu by reference and have to
 * run before Record copies the result into g_last. The record, the online client and the
 * identities are file-level globals without a lock, shared by the whole program.
 */
#include "app/frame/main_frame_menus.h"

#include <algorithm>
#include <strings.h>

#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/frame/main_frame_tools.h"
#include "app/frame/screen_modes.h"
#include "app/shell/application_profile.h"
#include "app/widgets/toolbars/cpu_display.h"
#include "core/config/program_folders.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/projects/project_utilities.h"
#include "gui/Spindo/main_menu_bar.h"
#include "gui/Spindo/tq_menu.h"
#include "layout/workspaces/workspace_commands.h"
#include "platform/afx/app.h"
#include "platform/afx/recent_files.h"
#include "platform/afx/wnd.h"
#include "platform/desktop/menus.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

MainFramePopupRecord g_last;
IOnlineMenuClient g_absentClient;
// Not owned: an installed client has to stay alive until another one or null is set. Null means
// that g_absentClient answers.
IOnlineMenuClient* g_client = nullptr;
std::vector<OnlineIdentity> g_identities;

constexpr const char* kIdentitySection = "ybn";
constexpr const char* kIdentityKey = "impersonate";
constexpr const char* kDefaultIdentity = "tovek";

// A popup item's state carries its item count in the high byte.
bool IsSeparator(TQ_Menu& menu, int position) {
    // The sub-menu test comes first because the count can look like the flag: a sub-menu of 8
    // items reports 0x0800 in its state, which is the same bit as MF_SEPARATOR.
    return ::GetSubMenu(menu.m_hMenu, position) == nullptr &&
           (menu.GetMenuState(static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

// Replaces the whole record. The three lists stay parallel, one entry per menu position; an item
// that opens a sub-menu also gets id 0, but unlike a separator it keeps its text.
void Record(TQ_Menu& menu, uint32_t resource, POINT at, bool rightAligned) {
    g_last = MainFramePopupRecord{};
    g_last.resource = resource;
    g_last.at = at;
    g_last.rightAligned = rightAligned;
    const int count = menu.GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        const bool separator = IsSeparator(menu, i);
        const bool popup = ::GetSubMenu(menu.m_hMenu, i) != nullptr;
        g_last.ids.push_back(separator || popup ? 0 : menu.GetMenuItemID(i));
        g_last.checked.push_back((menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0);
        char text[256] = {};
        // An item that opens a sub-menu has no command number (GetMenuItemID gives -1), so its
        // text is looked up under the sub-menu's handle.
        const uintptr_t id = popup ? reinterpret_cast<uintptr_t>(::GetSubMenu(menu.m_hMenu, i))
                                   : static_cast<uintptr_t>(menu.GetMenuItemID(i));
        if (!separator) menu.GetItemText(id, text, sizeof text, MF_BYCOMMAND);
        g_last.texts.emplace_back(text);
    }
}

}  // namespace

std::string MovieWindowMenuText(const char* name) {
    std::string text = name != nullptr ? name : "";
    // Cuts at the last dot only, so "trip.part1.ext" becomes "trip.part1"; a name whose only dot
    // is its first character stays whole.
    if (const size_t dot = text.rfind('.'); dot != std::string::npos && dot > 0) text.erase(dot);
    RemoveInvalidFileNameChars(text);
    return text;
}

void AppendMovieWindows(TQ_Menu& menu) {
    std::vector<ProjektInfo*> shown;
    // Without a sample base nothing is collected, and the empty list then takes the same way as a
    // base without shown movies.
    if (GetSampleBase() != nullptr) CollectVirtualProjekte(&shown, 0, kCollectShownOnly);
    if (shown.empty()) {
        const int count = menu.GetMenuItemCount();
        // The separator goes only if it is the last item, where it would otherwise end the menu
        // with nothing below it.
        if (count > 0 && IsSeparator(menu, count - 1)) menu.DeleteMenu(static_cast<UINT>(count - 1), MF_BYPOSITION);
        return;
    }
    // With 12 shown movies the first nine get commands 32854 to 32862 and the extra item follows;
    // with exactly nine there is no extra item.
    for (size_t j = 0; j < shown.size() && j < kMovieWindowItems; ++j)
        menu.AppendItemCopy(kFirstMovieWindowCommand + j, MovieWindowMenuText(shown[j]->pi_FileName).c_str(), 0);
    if (shown.size() > kMovieWindowItems)
        menu.AppendItemCopy(kMoreWindowsCommand, LoadStringTempOr(1930, "More windows...").c_str(), 0);
}

uint32_t FixedMenuOfButton(uint32_t button) {
    switch (button) {
        // The one button whose menu depends on the state of the program; the window is asked at
        // each press.
        case 5819: return MainFrameToolServices().IsDiscMakerWindowVisible() ? kDiscMakerFileMenu : kFileMenu;
        case 5820: return kEditMenu;
        case 5821: return kEffectsMenu;
        case 5822: return kWindowMenu;
        case 5823: return kHelpMenu;
        case 5824: return kRightAlignedMenu;
        default: return 0;
    }
}

// Works from the innermost menus outwards and removes at most one separator from each menu per
// call.
void TrimTrailingSeparators(TQ_Menu& menu) {
    for (const auto& sub : menu.SubMenus()) TrimTrailingSeparators(*sub);
    const int count = menu.GetMenuItemCount();
    if (count > 0 && IsSeparator(menu, count - 1)) menu.DeleteMenu(static_cast<UINT>(count - 1), MF_BYPOSITION);
}

void RemoveRecentFileItem(TQ_Menu& menu) {
    // Runs from the bottom and stops at index 2, so the item deleted along with the match is never
    // the first one.
    for (int i = menu.GetMenuItemCount() - 1; i >= 2; --i) {
        if (menu.GetMenuItemID(i) != kFirstRecentFileCommand) continue;
        // The lower item goes first so that i - 1 still names its neighbour. With the item at 7,
        // positions 7 and then 6 are deleted; the other way round, the item would have moved up to
        // 6 and the second call would hit what followed it.
        menu.DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
        menu.DeleteMenu(static_cast<UINT>(i - 1), MF_BYPOSITION);
        return;
    }
}

MenuWebSettings ReadMenuWebSettings() {
    return MenuWebSettings{ReadInstallSetting(3, "WEB", "ServicesSecurity", ""),
                           ReadInstallSetting(3, "WEB", "CommunityName", "")};
}

IOnlineMenuClient& OnlineMenuClient() { return g_client != nullptr ? *g_client : g_absentClient; }

void SetOnlineMenuClient(IOnlineMenuClient* client) { g_client = client; }

std::string ShowFirstAmpersand(const std::string& text) {
    std::string shown = text;
    // A single ampersand in a menu text marks the shortcut letter and is not drawn. "R&D" becomes
    // "R&&D" and shows as "R&D"; a second ampersand in the text is left alone.
    if (const size_t at = shown.find('&'); at != std::string::npos) shown.insert(at, 1, '&');
    return shown;
}

void ApplyServicesSecurity(TQ_Menu& menu, const MenuWebSettings& web, IOnlineMenuClient& client) {
    std::string first, second;
    if (client.AccountTexts(&first, &second)) {
        // An empty account text leaves the item with the text from the menu resource.
        if (!first.empty()) SetMenuItemTextDeep(34746, &menu, ShowFirstAmpersand(first).c_str());
        if (!second.empty()) SetMenuItemTextDeep(34285, &menu, ShowFirstAmpersand(second).c_str());
    }
    if (!client.OffersMainService()) DeleteMenuCommandDeep(52000, &menu);
    if (web.servicesSecurity.empty()) DeleteMenuCommandDeep(52001, &menu);
    DeleteMenuCommandDeep(52002, &menu);
    if (!web.communityName.empty())
        SetMenuPopupTextDeep(52008, &menu, web.communityName.c_str());
    else
        DeleteMenuCommandDeep(52008, &menu);
    if (client.HasScreenTransfer()) {
        const bool host = client.ScreenTransferHostAvailable();
        const bool guest = client.ScreenTransferGuestAvailable();
        if (!host) DeleteMenuCommandDeep(52013, &menu);
        if (!guest) DeleteMenuCommandDeep(52014, &menu);
        // Command 52015 identifies the popup to delete, so its own item is removed only after this
        // call. With just one side available, the popup stays with that side's item.
        if (!host && !guest) DeleteMenuPopupOfCommand(52015, &menu);
        DeleteMenuCommandDeep(52015, &menu);
    } else {
        DeleteMenuPopupOfCommand(52015, &menu);
    }
    DeleteMenuPopupOfCommand(52023, &menu);
    DeleteMenuPopupOfCommand(34285, &menu);
    for (uintptr_t id : {52026, 52027, 52028, 52029, 52009, 52341, 52342}) DeleteMenuCommandDeep(id, &menu);
    // Everything below, the trimming of separators included, happens only for a client in its
    // first mode; the absent client always leaves here.
    if (!client.AvailableInFirstMode()) return;
    if (client.ReadUploadDestinations()) {
        if (!web.communityName.empty()) SetMenuItemTextDeep(52345, &menu, web.communityName.c_str());
    } else {
        DeleteMenuPopupOfCommand(52345, &menu);
    }
    DeleteMenuCommandDeep(52347, &menu);
    DeleteMenuCommandDeep(52348, &menu);
    TrimTrailingSeparators(menu);
}

void ApplyServicesSecurity(TQ_Menu& menu, const MenuWebSettings& web) {
    ApplyServicesSecurity(menu, web, OnlineMenuClient());
}

const std::vector<OnlineIdentity>& MainFrameIdentities() { return g_identities; }

void SetMainFrameIdentities(std::vector<OnlineIdentity> identities) { g_identities = std::move(identities); }

std::string ChosenOnlineIdentity() {
    if (!HasApplicationProfile()) return kDefaultIdentity;
    return ApplicationProfile().GetIniText(kIdentitySection, kIdentityKey, kDefaultIdentity);
}

void AppendIdentityItems(TQ_Menu& menu) {
    // A single identity offers no choice, so neither the separator nor an item is added.
    if (g_identities.size() <= 1) return;
    const std::string chosen = ChosenOnlineIdentity();
    menu.AppendItem(0, "", 0);
    // Identities beyond the sixteenth get no item, so the commands run from 34528 to 34543 at
    // most.
    for (size_t i = 0; i < g_identities.size() && i < kMaxIdentityItems; ++i) {
        const bool checked = ::strcasecmp(g_identities[i].name.c_str(), chosen.c_str()) == 0;
        menu.AppendItemCopy(kFirstIdentityCommand + i, g_identities[i].menuText.c_str(), checked ? MF_CHECKED : 0);
    }
}

bool ChooseOnlineIdentity(uint32_t command) {
    // Has to come before the subtraction, which is unsigned and would wrap to a huge index for a
    // smaller command.
    if (command < kFirstIdentityCommand) return false;
    const size_t index = command - kFirstIdentityCommand;
    // The same two limits as in AppendIdentityItems, so a command without an item is refused.
    // Command 34530 gives index 2, the third identity; 34546 gives 18 and is refused however many
    // identities there are.
    if (index >= g_identities.size() || index >= kMaxIdentityItems) return false;
    if (!HasApplicationProfile()) {
        TraceLine("Main frame: no settings file to keep the online identity in\n");
        return false;
    }
    return ApplicationProfile().WriteIniText(kIdentitySection, kIdentityKey, g_identities[index].name, nullptr);
}

const MainFramePopupRecord& LastMainFramePopup() { return g_last; }

bool ShowMainFramePopupMenu(CMainMenuBar& bar, CWnd* frame, uint32_t resource, RECT button, bool rightAligned) {
    if (frame == nullptr || frame->m_hWnd == nullptr) return false;
    TQ_Menu menu;
    menu.ApplySkinColors();
    menu.LoadFromResource(resource, kTQMenuDefaultStyle);
    // An empty recent-file list shows neither its item nor its separator.
    if (resource == kFileMenu)
        if (const CWinApp* app = AfxGetApp(); app != nullptr && app->m_pRecentFileList != nullptr &&
                                              (*app->m_pRecentFileList)[0].IsEmpty())
            RemoveRecentFileItem(menu);
    if (resource == kWindowMenu || resource == 5744) AppendMovieWindows(menu);
    // The program's menu font, 11 pixels high selected or not.
    menu.ResetFonts();
    menu.SetFontHeights(11, 11);
    // The handle belongs to a menu local to this call, so both returns below set the bar's handle
    // back to null.
    bar.SetOpenPopup(menu.m_hMenu);
    if (resource == kFileMenu || resource == kHelpMenu || resource == 979 || resource == 980 || resource == 5199) {
        AppendIdentityItems(menu);
        ApplyServicesSecurity(menu, ReadMenuWebSettings());
    }
    // The workspaces and presets of the edit screen in place of their placeholder.
    if (resource == kWindowMenu) layout::FillLayoutMenu(&menu);
    // Tested after all the edits, because they can remove the last item of a menu that was loaded
    // with some.
    if (menu.GetMenuItemCount() == 0) {
        bar.SetOpenPopup(nullptr);
        return false;
    }

    // The virtual screen spans all monitors, and its origin is negative when one lies left of or
    // above the primary: left -1920 with a width of 3840 gives right 1920.
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN), top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int right = left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int bottom = top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    button.right = std::min<LONG>(button.right, right);
    button.bottom = std::min<LONG>(button.bottom, bottom);
    button.left = std::max<LONG>(button.left, left);
    // For a button from x 100 to 160 with its bottom at 40, the menu hangs from (100, 40), or
    // right-aligned from (160, 40) and extends to the left.
    const POINT at{rightAligned ? button.right : button.left, button.bottom};
    // Recorded before tracking, so the record already describes the menu while it is open.
    Record(menu, resource, at, rightAligned);
    const UINT flags = TPM_RIGHTBUTTON | (rightAligned ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    menu.TrackPopup(flags, at.x, at.y, frame, nullptr);
    bar.SetOpenPopup(nullptr);
    // True means that the menu was tracked, not that something was chosen from it.
    return true;
}

void RunMainFrameMenuButton(CMainMenuBar& bar, CWnd* frame, uint32_t button) {
    if (frame == nullptr || frame->m_hWnd == nullptr) return;
    // Marks the button as open from the start; each way out below has to undo it with OpenMenu(0).
    bar.OpenMenu(button);
    // The shortcut table may give the button another menu on the screen shown.
    const uint32_t assigned = FindMenuForButton(button, GetMainScreenMode());
    const uint32_t resource = assigned != 0 ? assigned : FixedMenuOfButton(button);
    // The window is searched for only when there is a menu, so a null window covers both a button
    // without a menu and one that was not found.
    const HWND window = resource != 0 ? FindDescendantControl(frame->m_hWnd, static_cast<int>(button)) : nullptr;
    if (window == nullptr || !::IsWindowVisible(window)) {
        if (resource != 0) TraceLine("Main frame: menu button %u is not shown\n", static_cast<unsigned>(button));
        bar.OpenMenu(0);
        return;
    }
    RECT rect{};
    ::GetWindowRect(window, &rect);
    SetMenuButtonPressed(window, true);
    // Only button 5824 with its own fixed menu opens right-aligned; a menu assigned by the
    // shortcut table opens left-aligned there too.
    if (!ShowMainFramePopupMenu(bar, frame, resource, rect, assigned == 0 && button == 5824))
        TraceLine("Main frame: menu %u of button %u has no items\n", static_cast<unsigned>(resource),
                  static_cast<unsigned>(button));
    // Messages are handled while the menu is tracked, so the button may have been destroyed by now
    // and is checked again.
    if (::IsWindow(window)) SetMenuButtonPressed(window, false);
    bar.OpenMenu(0);
}
