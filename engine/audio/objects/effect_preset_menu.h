#pragma once
// The popup menu of an effect's presets (the effects rack and the DSP
// dialogs): one item per preset of one of the effect's preset lists, the
// current preset checked, presets marked hidden left out and a separator
// before presets marked so. The chosen command goes to the owner window as a
// menu command (WM_COMMAND); command id - first id is the preset's number in
// the enumeration.

#include <cstdint>

#include "model/effects/upright_format_menu.h"
#include "platform/ui/ui_types.h"

class IAudioEffect;

inline constexpr size_t kPresetMenuTextLimit = 62;

// The skinned owner-drawn menu: its items and its look (two pairs of look
// values and a pair of font heights) for the window layer that draws it.
struct DynMenu {
    MenuModelItem items = MenuModelItem::Popup(std::string(), {});
    int32_t look[2][2] = {};
    int32_t fontHeights[2] = {};
};

struct PresetMenuLook {
    int32_t look[2][2] = {};
    int32_t fontHeights[2] = {};
};

// Builds the preset menu of the list into `menu` (emptied first). The
// denoiser types 200, 350 and 360 offer their first preset; every other type
// starts with its second, which then has the first command id.
void BuildEffectPresetMenu(IAudioEffect* effect, DynMenu& menu, int32_t firstCommandId, const PresetMenuLook& look,
                           int32_t presetList);

// Builds the menu, tracks it at (x, y) right-aligned with the right button
// allowed, posts the chosen command to the owner and empties the menu again.
// The chosen command id, 0 when none was chosen or the effect is null.
int32_t ShowEffectPresetMenu(IAudioEffect* effect, DynMenu& menu, HWND owner, int32_t firstCommandId, int32_t x,
                             int32_t y, const PresetMenuLook& look, int32_t presetList);
