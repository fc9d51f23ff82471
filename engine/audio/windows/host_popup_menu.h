#pragma once
// The popup-menu service of the audio host for DSP plug-ins: a plug-in hands
// a menu whose items may lack their texts and an array of texts to fill them
// with; the host shows a copy with the texts filled in.

#include <cstdint>

#include "model/effects/upright_format_menu.h"
#include "platform/ui/ui_types.h"

inline constexpr size_t kPluginMenuTextLimit = 63;

// The copy that is shown: separators stay; every other item keeps its id and
// check mark, and its own text when it has one, else the next text of the
// array (one counter for the whole menu, sub-menus included). With the array
// used up, an item with an empty text gets "Empty %02d" with the number of
// the text it would have used, one without any text "Error %02d" with a
// running count (from 1). Texts are cut to 63 bytes at a character boundary.
MenuModelItem BuildPluginMenu(const MenuModelItem& menu, const char* const* texts, int32_t textCount);

// Shows that copy at (x, y) for the owner with the flags; true when an item
// was chosen. False without a menu, owner or texts, or with a count below 1.
bool ShowPopupMenu(const MenuModelItem* menu, uint32_t flags, int32_t x, int32_t y, HWND owner,
                   const char* const* texts, int32_t textCount);
