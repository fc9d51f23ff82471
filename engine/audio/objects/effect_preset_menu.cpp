#include "engine/audio/objects/effect_preset_menu.h"

#include <cstring>
#include <string>

#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/windows/popup_menu_tracker.h"
#include "platform/text/utf8.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"

namespace effect_preset_menu {

std::string Limited(const char* text) {
    std::string s = text != nullptr ? text : "";
    if (s.size() > kPresetMenuTextLimit) s.resize(plat::Utf8CutPoint(s, kPresetMenuTextLimit));
    return s;
}

bool OffersFirstPreset(int32_t type) { return type == 200 || type == 350 || type == 360; }

}  // namespace effect_preset_menu

void BuildEffectPresetMenu(IAudioEffect* effect, DynMenu& menu, int32_t firstCommandId, const PresetMenuLook& look,
                           int32_t presetList) {
    using namespace effect_preset_menu;
    menu.items = MenuModelItem::Popup(std::string(), {});
    std::memcpy(menu.look, look.look, sizeof menu.look);
    std::memcpy(menu.fontHeights, look.fontHeights, sizeof menu.fontHeights);
    if (effect == nullptr) return;
    int32_t currentIndex = -1;
    const std::string current = Limited(effect->GetMatchingPresetDisplayName(&currentIndex, presetList));

    bool hidden = false;
    bool separated = false;
    const char* name = effect->GetFirstPresetDisplayName(&hidden, presetList);
    if (!OffersFirstPreset(effect->GetEffectType()) && name != nullptr && name[0] != '\0')
        name = effect->GetNextPresetDisplayName(&separated, &hidden, presetList);
    int32_t id = firstCommandId;
    bool first = true;
    while (name != nullptr && name[0] != '\0') {
        if (!hidden) {
            if (separated && !first) menu.items.mmi_Items.push_back(MenuModelItem::Separator());
            const std::string text = Limited(name);
            const bool checked = std::strncmp(name, current.c_str(), 63) == 0;
            menu.items.mmi_Items.push_back(
                MenuModelItem::Command(id, text, MENU_ITEM_OWNER_DRAWN | (checked ? MENU_ITEM_CHECKED : 0u)));
        }
        ++id;
        first = false;
        name = effect->GetNextPresetDisplayName(&separated, &hidden, presetList);
    }
}

int32_t ShowEffectPresetMenu(IAudioEffect* effect, DynMenu& menu, HWND owner, int32_t firstCommandId, int32_t x,
                             int32_t y, const PresetMenuLook& look, int32_t presetList) {
    if (effect == nullptr) return 0;
    BuildEffectPresetMenu(effect, menu, firstCommandId, look, presetList);
    const int32_t chosen = TrackMenuModel(menu.items, kMenuTrackRightAlign | kMenuTrackRightButton, x, y, owner);
    if (chosen != 0 && owner != nullptr) PostMessage(owner, WM_COMMAND, static_cast<WPARAM>(chosen), 0);
    menu.items = MenuModelItem::Popup(std::string(), {});
    return chosen;
}
