// The keyboard and mouse button state input has set, and the translation of
// key messages into characters.
#pragma once

#include <cstdint>

#include "platform/ui/messages.h"
#include "platform/ui/ui_types.h"

using SHORT = int16_t;

inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F6 = 0x75;
inline constexpr int VK_F10 = 0x79;
// A key press that stands for a typed character without a virtual key of its own.
inline constexpr int VK_PACKET = 0xE7;

inline constexpr UINT WM_DEADCHAR = 0x0103;
inline constexpr UINT WM_SYSCHAR = 0x0106;

// Mouse message key flags (wParam).
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// High bit set while the key is down, low bit toggled by each press.
SHORT GetKeyState(int virtualKey);
// The key as the device has it now, when the back-end can tell (also while
// messages wait in the queue, so a long loop that pumps only paint messages
// still sees keys); else as the last message left it.
SHORT GetAsyncKeyState(int virtualKey);

namespace plat::ui {

// Input sets the state as keys and buttons go down and up.
void SetKeyDown(int virtualKey, bool down);
// The character (a Unicode code point) the screen's keyboard layout gives for
// a key as it went down (0: none known); TranslateMessage uses it before the
// keyboard layout's character (platform/ui/keyboard.h) and posts it as
// WM_CHAR in UTF-16 units (two for characters beyond the BMP). A back-end
// with a real keyboard sets it with each press. Characters of VK_PACKET
// presses queue up, one for each press, since they have no key to stay with.
void SetKeyCharacter(int virtualKey, char32_t character);
// The MK_ flags of the buttons and keys held now.
WPARAM MouseKeyFlags();
// Every key up and no layout characters (tests start from a clean keyboard).
void ResetKeyState();
// The back-end's answer for GetAsyncKeyState: 1 down, 0 up, -1 not known
// (the key state of the messages answers then); null: no back-end answer.
using AsyncKeySource = int (*)(int virtualKey);
void SetAsyncKeySource(AsyncKeySource source);

}  // namespace plat::ui
