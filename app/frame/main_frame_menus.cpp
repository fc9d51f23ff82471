#include "app/frame/main_frame_menus.h"

#include <algorithm>

#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/frame/screen_modes.h"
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
#include "platform/afx/app.h"
#include "platform/afx/recent_files.h"
#include "platform/afx/wnd.h"
#include "platform/desktop/menus.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

MainFramePopupRecord g_last;

// A popup item's state carries its item count in the high byte.
bool IsSeparator(TQ_Menu& menu, int position) {
    return ::GetSubMenu(menu.m_hMenu, position) == nullptr &&
           (menu.GetMenuState(static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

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
        char text[256] = {};
        const uintptr_t id = popup ? reinterpret_cast<uintptr_t>(::GetSubMenu(menu.m_hMenu, i))
                                   : static_cast<uintptr_t>(menu.GetMenuItemID(i));
        if (!separator) menu.GetItemText(id, text, sizeof text, MF_BYCOMMAND);
        g_last.texts.emplace_back(text);
    }
}

}  // namespace

std::string MovieWindowMenuText(const char* name) {
    std::string text = name != nullptr ? name : "";
    if (const size_t dot = text.rfind('.'); dot != std::string::npos && dot > 0) text.erase(dot);
    RemoveInvalidFileNameChars(text);
    return text;
}

void AppendMovieWindows(TQ_Menu& menu) {
    std::vector<ProjektInfo*> shown;
    if (GetSampleBase() != nullptr) CollectVirtualProjekte(&shown, 0, kCollectShownOnly);
    if (shown.empty()) {
        const int count = menu.GetMenuItemCount();
        if (count > 0 && IsSeparator(menu, count - 1)) menu.DeleteMenu(static_cast<UINT>(count - 1), MF_BYPOSITION);
        return;
    }
    for (size_t j = 0; j < shown.size() && j < kMovieWindowItems; ++j)
        menu.AppendItemCopy(kFirstMovieWindowCommand + j, MovieWindowMenuText(shown[j]->pi_FileName).c_str(), 0);
    if (shown.size() > kMovieWindowItems)
        menu.AppendItemCopy(kMoreWindowsCommand, LoadStringTempOr(1930, "More windows...").c_str(), 0);
}

uint32_t FixedMenuOfButton(uint32_t button) {
    switch (button) {
        case 5819: return kFileMenu;
        case 5820: return kEditMenu;
        case 5821: return kEffectsMenu;
        case 5822: return kWindowMenu;
        case 5823: return kHelpMenu;
        case 5824: return kRightAlignedMenu;
        default: return 0;
    }
}

void TrimTrailingSeparators(TQ_Menu& menu) {
    for (const auto& sub : menu.SubMenus()) TrimTrailingSeparators(*sub);
    const int count = menu.GetMenuItemCount();
    if (count > 0 && IsSeparator(menu, count - 1)) menu.DeleteMenu(static_cast<UINT>(count - 1), MF_BYPOSITION);
}

void RemoveRecentFileItem(TQ_Menu& menu) {
    for (int i = menu.GetMenuItemCount() - 1; i >= 2; --i) {
        if (menu.GetMenuItemID(i) != kFirstRecentFileCommand) continue;
        menu.DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
        menu.DeleteMenu(static_cast<UINT>(i - 1), MF_BYPOSITION);
        return;
    }
}

MenuWebSettings ReadMenuWebSettings() {
    return MenuWebSettings{ReadInstallSetting(3, "WEB", "ServicesSecurity", ""),
                           ReadInstallSetting(3, "WEB", "CommunityName", "")};
}

void ApplyServicesSecurity(TQ_Menu& menu, const MenuWebSettings& web) {
    // Without the online client its main service is not offered, and its
    // screen transfer is not there.
    DeleteMenuCommandDeep(52000, &menu);
    if (web.servicesSecurity.empty()) DeleteMenuCommandDeep(52001, &menu);
    DeleteMenuCommandDeep(52002, &menu);
    if (!web.communityName.empty())
        SetMenuPopupTextDeep(52008, &menu, web.communityName.c_str());
    else
        DeleteMenuCommandDeep(52008, &menu);
    DeleteMenuPopupOfCommand(52015, &menu);
    DeleteMenuPopupOfCommand(52023, &menu);
    DeleteMenuPopupOfCommand(34285, &menu);
    for (uintptr_t id : {52026, 52027, 52028, 52029, 52009, 52341, 52342}) DeleteMenuCommandDeep(id, &menu);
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
    bar.SetOpenPopup(menu.m_hMenu);
    if (resource == kFileMenu || resource == kHelpMenu || resource == 979 || resource == 980 || resource == 5199)
        ApplyServicesSecurity(menu, ReadMenuWebSettings());
    if (menu.GetMenuItemCount() == 0) {
        bar.SetOpenPopup(nullptr);
        return false;
    }

    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN), top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int right = left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int bottom = top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    button.right = std::min<LONG>(button.right, right);
    button.bottom = std::min<LONG>(button.bottom, bottom);
    button.left = std::max<LONG>(button.left, left);
    const POINT at{rightAligned ? button.right : button.left, button.bottom};
    Record(menu, resource, at, rightAligned);
    const UINT flags = TPM_RIGHTBUTTON | (rightAligned ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    menu.TrackPopup(flags, at.x, at.y, frame, nullptr);
    bar.SetOpenPopup(nullptr);
    return true;
}

void RunMainFrameMenuButton(CMainMenuBar& bar, CWnd* frame, uint32_t button) {
    if (frame == nullptr || frame->m_hWnd == nullptr) return;
    bar.OpenMenu(button);
    // The shortcut table may give the button another menu on the screen shown.
    const uint32_t assigned = FindMenuForButton(button, GetMainScreenMode());
    const uint32_t resource = assigned != 0 ? assigned : FixedMenuOfButton(button);
    const HWND window = resource != 0 ? FindDescendantControl(frame->m_hWnd, static_cast<int>(button)) : nullptr;
    if (window == nullptr || !::IsWindowVisible(window)) {
        if (resource != 0) TraceLine("Main frame: menu button %u is not shown\n", static_cast<unsigned>(button));
        bar.OpenMenu(0);
        return;
    }
    RECT rect{};
    ::GetWindowRect(window, &rect);
    SetMenuButtonPressed(window, true);
    if (!ShowMainFramePopupMenu(bar, frame, resource, rect, assigned == 0 && button == 5824))
        TraceLine("Main frame: menu %u of button %u has no items\n", static_cast<unsigned>(resource),
                  static_cast<unsigned>(button));
    if (::IsWindow(window)) SetMenuButtonPressed(window, false);
    bar.OpenMenu(0);
}
