#include "platform/ui/input_state.h"

#include <array>
#include <atomic>

#include "platform/ui/message_queue.h"

namespace {

struct KeyState {
    std::atomic<bool> down{false};
    std::atomic<bool> toggled{false};
};

std::array<KeyState, 256>& Keys() {
    static std::array<KeyState, 256>* keys = new std::array<KeyState, 256>;
    return *keys;
}

bool Down(int vk) { return vk >= 0 && vk < 256 && Keys()[static_cast<size_t>(vk)].down; }

// The keyboard layout's character of each key at its last press (0: none known).
std::array<std::atomic<char>, 256>& LayoutCharacters() {
    static std::array<std::atomic<char>, 256>* characters = new std::array<std::atomic<char>, 256>{};
    return *characters;
}

// The character a key gives, 0 for none.
char CharacterOf(int vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<char>(shift ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9' && !shift) return static_cast<char>(vk);
    switch (vk) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_TAB: return '\t';
        case VK_BACK: return '\b';
        case VK_ESCAPE: return 0x1B;
        default: return 0;
    }
}

}  // namespace

SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey >= 256) return 0;
    const KeyState& k = Keys()[static_cast<size_t>(virtualKey)];
    return static_cast<SHORT>((k.down ? 0x8000 : 0) | (k.toggled ? 1 : 0));
}

SHORT GetAsyncKeyState(int virtualKey) {
    return static_cast<SHORT>(GetKeyState(virtualKey) & 0x8000);
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    if (Down(VK_CONTROL)) return FALSE;
    const int vk = static_cast<int>(msg->wParam);
    const char layout = vk >= 0 && vk < 256 ? LayoutCharacters()[static_cast<size_t>(vk)].load() : 0;
    const char c = layout ? layout : CharacterOf(vk, Down(VK_SHIFT));
    if (!c) return FALSE;
    return PostMessage(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                       static_cast<WPARAM>(static_cast<unsigned char>(c)), msg->lParam);
}

namespace plat::ui {

void SetKeyDown(int virtualKey, bool down) {
    if (virtualKey < 0 || virtualKey >= 256) return;
    KeyState& k = Keys()[static_cast<size_t>(virtualKey)];
    if (down && !k.down) k.toggled = !k.toggled;
    k.down = down;
}

WPARAM MouseKeyFlags() {
    return (Down(VK_LBUTTON) ? MK_LBUTTON : 0) | (Down(VK_RBUTTON) ? MK_RBUTTON : 0) |
           (Down(VK_MBUTTON) ? MK_MBUTTON : 0) | (Down(VK_SHIFT) ? MK_SHIFT : 0) |
           (Down(VK_CONTROL) ? MK_CONTROL : 0);
}

void SetKeyCharacter(int virtualKey, char character) {
    if (virtualKey >= 0 && virtualKey < 256) LayoutCharacters()[static_cast<size_t>(virtualKey)] = character;
}

void ResetKeyState() {
    for (KeyState& k : Keys()) {
        k.down = false;
        k.toggled = false;
    }
    for (std::atomic<char>& c : LayoutCharacters()) c = 0;
}

}  // namespace plat::ui
