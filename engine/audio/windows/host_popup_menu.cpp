/*
 * Builds a copy of a plug-in's menu in which each item except the separators has a text, and shows
 * it through the menu tracker. BuildPluginMenu walks the model recursively with one TextSource,
 * which carries the position in the text array and the error count across all levels. The
 * plug-in's own model is not changed.
 */
#include "engine/audio/windows/host_popup_menu.h"

#include <cstdio>
#include <string>

#include "engine/audio/windows/popup_menu_tracker.h"
#include "platform/text/utf8.h"

namespace host_popup_menu {

struct TextSource {
    const char* const* texts;
    int32_t count;
    int32_t next = 0;    // the text the next item without one takes
    int32_t errors = 0;  // items without any text after the array ran out
};

std::string Limited(std::string text) {
    if (text.size() > kPluginMenuTextLimit) text.resize(plat::Utf8CutPoint(text, kPluginMenuTextLimit));
    return text;
}

std::string TextFor(const MenuModelItem& item, TextSource& source) {
    const bool noText = (item.mmi_Flags & MENU_ITEM_NO_TEXT) != 0;
    if (!noText && !item.mmi_Text.empty()) return Limited(item.mmi_Text);
    // The counter advances even past the end of the array, and items without text share it. With
    // no texts at all, an empty item, one flagged as having no text and another empty one become
    // "Empty 00", "Error 01" and "Empty 02".
    const int32_t index = source.next++;
    if (index < source.count) return Limited(source.texts[index] != nullptr ? source.texts[index] : "");
    char text[32];
    if (noText) std::snprintf(text, sizeof text, "Error %02d", ++source.errors);
    else std::snprintf(text, sizeof text, "Empty %02d", index);
    return text;
}

// A sub-menu takes its own text before its children take theirs, so the array follows the order in
// which the menu is read from top to bottom.
void CopyItems(const MenuModelItem& from, MenuModelItem& to, TextSource& source) {
    for (const MenuModelItem& item : from.mmi_Items) {
        if ((item.mmi_Flags & MENU_ITEM_SEPARATOR) != 0) {
            to.mmi_Items.push_back(MenuModelItem::Separator());
            continue;
        }
        std::string text = TextFor(item, source);
        if ((item.mmi_Flags & MENU_ITEM_POPUP) != 0) {
            MenuModelItem popup = MenuModelItem::Popup(std::move(text), {}, item.mmi_Flags & MENU_ITEM_CHECKED);
            CopyItems(item, popup, source);
            to.mmi_Items.push_back(std::move(popup));
            continue;
        }
        to.mmi_Items.push_back(MenuModelItem::Command(item.mmi_Id, std::move(text), item.mmi_Flags & MENU_ITEM_CHECKED));
    }
}

}  // namespace host_popup_menu

MenuModelItem BuildPluginMenu(const MenuModelItem& menu, const char* const* texts, int32_t textCount) {
    // A null array counts as zero texts, so its pointer is not read.
    host_popup_menu::TextSource source{texts, texts != nullptr ? textCount : 0};
    MenuModelItem copy = MenuModelItem::Popup(std::string(), {});
    host_popup_menu::CopyItems(menu, copy, source);
    return copy;
}

bool ShowPopupMenu(const MenuModelItem* menu, uint32_t flags, int32_t x, int32_t y, HWND owner,
                   const char* const* texts, int32_t textCount) {
    if (menu == nullptr || owner == nullptr || texts == nullptr || textCount < 1) return false;
    const MenuModelItem shown = BuildPluginMenu(*menu, texts, textCount);
    return TrackMenuModel(shown, flags, x, y, owner) != 0;
}
