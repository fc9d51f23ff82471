// The keyboard layout and the names of keys.
//
// The layout says which character a key makes, unshifted and with Shift:
// without a screen it is a fixed US layout; a screen back-end installs its
// own (X11: the server's keyboard mapping). VkKeyScan and MapVirtualKey ask
// it, and so do the names of the keys that are named by their character
// (";" for the key right of L on a US keyboard).
//
// Key names are English and come from one table for every virtual key
// ("Ctrl", "Page Up", "F13", "Num 7"). The navigation keys exist twice, as
// their own block (the extended keys) and on the number pad with Num Lock
// off: the extended flag tells them apart ("Home" and "Num 7"). Enter,
// Ctrl and Alt are extended on the pad and on the right. This system's scan
// codes are the virtual-key codes: a key message's lParam holds the key in
// bits 16..23 and the extended flag in bit 24, which is what GetKeyNameText
// reads.
#pragma once

#include <string>

#include "platform/ui/input_state.h"

inline constexpr int VK_CLEAR = 0x0C;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SEPARATOR = 0x6C;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F24 = 0x87;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
inline constexpr int VK_OEM_1 = 0xBA;  // ";:" on a US keyboard
inline constexpr int VK_OEM_PLUS = 0xBB;
inline constexpr int VK_OEM_COMMA = 0xBC;
inline constexpr int VK_OEM_MINUS = 0xBD;
inline constexpr int VK_OEM_PERIOD = 0xBE;
inline constexpr int VK_OEM_2 = 0xBF;  // "/?"
inline constexpr int VK_OEM_3 = 0xC0;  // "`~"
inline constexpr int VK_OEM_4 = 0xDB;  // "[{"
inline constexpr int VK_OEM_5 = 0xDC;  // "\|"
inline constexpr int VK_OEM_6 = 0xDD;  // "]}"
inline constexpr int VK_OEM_7 = 0xDE;  // "'\""
inline constexpr int VK_OEM_102 = 0xE2;

inline constexpr UINT MAPVK_VK_TO_VSC = 0;
inline constexpr UINT MAPVK_VSC_TO_VK = 1;
inline constexpr UINT MAPVK_VK_TO_CHAR = 2;

// The key and Shift state that type `character` (a Latin-1 code) on the
// current layout: the virtual key in the low byte, 1 in the high byte for
// Shift; -1 when no key types it.
SHORT VkKeyScan(char character);
// MAPVK_VK_TO_CHAR: the unshifted character of a key (letters in upper
// case), 0 for none. MAPVK_VK_TO_VSC and MAPVK_VSC_TO_VK answer the code
// itself (scan codes are virtual keys here), 0 outside 1..255.
UINT MapVirtualKey(UINT code, UINT mapType);
// The name of the key of a key message's lParam (bit 25 set: Ctrl and Alt
// without their right form), cut to fit `size` with its NUL;
// answers the bytes written.
int GetKeyNameText(LONG lParam, char* buffer, int size);

namespace plat::ui {

// A layout: the character a key makes, with or without Shift (0: none).
using LayoutCharacterFn = char32_t (*)(int virtualKey, bool shift);
// Installs a back-end's layout; null brings back the fixed US one.
void SetKeyboardLayout(LayoutCharacterFn layout);
char32_t LayoutCharacter(int virtualKey, bool shift);
// The key that types `character` (low byte) and 0x100 when it needs Shift; -1 for none.
int KeyForCharacter(char32_t character);

// The English name of a virtual key (UTF-8); "Unknown" outside 0..255 and
// for keys without a name or a character.
std::string KeyName(int virtualKey, bool extended);
// Whether a key's usual form is the extended one: the navigation block, the
// pad's "/", Num Lock; what input marks when the device does not say.
bool IsExtendedKey(int virtualKey);

}  // namespace plat::ui
