#include "platform/ui/keyboard.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/text/utf8.h"

namespace {

// The fixed US layout: the character of a key without and with Shift.
char32_t UsCharacter(int vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<char32_t>(shift ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return shift ? static_cast<char32_t>(")!@#$%^&*("[vk - '0']) : static_cast<char32_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<char32_t>('0' + vk - VK_NUMPAD0);
    struct Pair {
        int vk;
        char plain, shifted;
    };
    static constexpr Pair kPairs[] = {
        {VK_SPACE, ' ', ' '},       {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},  {VK_OEM_COMMA, ',', '<'},
        {VK_OEM_MINUS, '-', '_'},   {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},     {VK_OEM_3, '`', '~'},
        {VK_OEM_4, '[', '{'},       {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},
        {VK_MULTIPLY, '*', '*'},    {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'},  {VK_DECIMAL, '.', '.'},
        {VK_DIVIDE, '/', '/'},
    };
    for (const Pair& p : kPairs)
        if (p.vk == vk) return static_cast<char32_t>(shift ? p.shifted : p.plain);
    return 0;
}

std::atomic<plat::ui::LayoutCharacterFn>& Layout() {
    static std::atomic<plat::ui::LayoutCharacterFn> layout{nullptr};
    return layout;
}
// Counts the layouts installed, so the reverse table below knows when it is stale.
std::atomic<uint64_t>& LayoutGeneration() {
    static std::atomic<uint64_t> generation{0};
    return generation;
}

bool OnThePad(int vk);

// Character -> key of the current layout, made once per layout: key names
// ask it for every key without a name of its own, for whole tables of them.
struct ReverseTable {
    std::mutex lock;  // guards the rest
    uint64_t generation = ~uint64_t{0};
    std::unordered_map<char32_t, int> keys;
};
int LookUpKey(char32_t character) {
    static auto* table = new ReverseTable;
    std::lock_guard guard(table->lock);
    const uint64_t now = LayoutGeneration().load();
    if (table->generation != now) {
        table->keys.clear();
        // The main keys first, unshifted before shifted; the pad last: the first key found keeps a character.
        for (const bool shift : {false, true})
            for (int vk = 1; vk < 256; ++vk)
                if (!OnThePad(vk))
                    if (const char32_t c = plat::ui::LayoutCharacter(vk, shift))
                        table->keys.emplace(c, vk | (shift ? 0x100 : 0));
        for (int vk = VK_NUMPAD0; vk <= VK_DIVIDE; ++vk)
            if (const char32_t c = plat::ui::LayoutCharacter(vk, false)) table->keys.emplace(c, vk);
        table->generation = now;
    }
    const auto it = table->keys.find(character);
    return it == table->keys.end() ? -1 : it->second;
}

// Keys whose character is the same on every layout (they are not typed text).
int ControlKeyFor(char32_t c) {
    switch (c) {
        case '\b': return VK_BACK;
        case '\t': return VK_TAB;
        case '\r': return VK_RETURN;
        case 0x1B: return VK_ESCAPE;
        default: return 0;
    }
}

bool OnThePad(int vk) { return vk >= VK_NUMPAD0 && vk <= VK_DIVIDE; }

struct Name {
    int vk;
    const char* name;
    const char* extended;  // the name with the extended flag, where the key exists twice
};
// The navigation keys are named as their own block when extended, as the
// pad's keys (Num Lock off) otherwise.
constexpr Name kNames[] = {
    {VK_BACK, "Backspace", nullptr},
    {VK_TAB, "Tab", nullptr},
    {VK_CLEAR, "Num 5", nullptr},
    {VK_RETURN, "Enter", "Num Enter"},
    {VK_SHIFT, "Shift", nullptr},
    {VK_CONTROL, "Ctrl", "Right Ctrl"},
    {VK_MENU, "Alt", "Right Alt"},
    {VK_PAUSE, "Pause", nullptr},
    {VK_CAPITAL, "Caps Lock", nullptr},
    {VK_ESCAPE, "Esc", nullptr},
    {VK_SPACE, "Space", nullptr},
    {VK_PRIOR, "Num 9", "Page Up"},
    {VK_NEXT, "Num 3", "Page Down"},
    {VK_END, "Num 1", "End"},
    {VK_HOME, "Num 7", "Home"},
    {VK_LEFT, "Num 4", "Left"},
    {VK_UP, "Num 8", "Up"},
    {VK_RIGHT, "Num 6", "Right"},
    {VK_DOWN, "Num 2", "Down"},
    {VK_SNAPSHOT, "Print Screen", nullptr},
    {VK_INSERT, "Num 0", "Ins"},
    {VK_DELETE, "Num Del", "Del"},
    {0x5B, "Left Super", nullptr},
    {0x5C, "Right Super", nullptr},
    {0x5D, "Menu", nullptr},
    {VK_MULTIPLY, "Num *", nullptr},
    {VK_ADD, "Num +", nullptr},
    {VK_SEPARATOR, "Num ,", nullptr},
    {VK_SUBTRACT, "Num -", nullptr},
    {VK_DECIMAL, "Num .", nullptr},
    {VK_DIVIDE, "Num /", nullptr},
    {VK_NUMLOCK, "Num Lock", nullptr},
    {VK_SCROLL, "Scroll Lock", nullptr},
    {0xA0, "Shift", nullptr},
    {0xA1, "Right Shift", nullptr},
    {0xA2, "Ctrl", nullptr},
    {0xA3, "Right Ctrl", nullptr},
    {0xA4, "Alt", nullptr},
    {0xA5, "Right Alt", nullptr},
};

}  // namespace

namespace plat::ui {

void SetKeyboardLayout(LayoutCharacterFn layout) {
    Layout() = layout;
    ++LayoutGeneration();  // also when a back-end installs its layout again after reading a new mapping
}

char32_t LayoutCharacter(int virtualKey, bool shift) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    if (const LayoutCharacterFn layout = Layout().load()) return layout(virtualKey, shift);
    return UsCharacter(virtualKey, shift);
}

int KeyForCharacter(char32_t character) {
    if (const int control = ControlKeyFor(character)) return control;
    if (character == 0) return -1;
    return LookUpKey(character);
}

bool IsExtendedKey(int virtualKey) {
    switch (virtualKey) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_INSERT:
        case VK_DELETE:
        case VK_DIVIDE:
        case VK_NUMLOCK:
        case 0x5B:
        case 0x5C:
        case 0x5D: return true;
        default: return false;
    }
}

std::string KeyName(int virtualKey, bool extended) {
    if (virtualKey < 0 || virtualKey > 255) return "Unknown";
    const int vk = virtualKey;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, static_cast<char>(vk));
    // Prefix, then number appended: g++ 12 at -O3 warns of an unbounded
    // overlapping copy in `"F" + std::to_string(n)` (an insert in front).
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return std::string("Num ").append(std::to_string(vk - VK_NUMPAD0));
    if (vk >= VK_F1 && vk <= VK_F24) return std::string("F").append(std::to_string(vk - VK_F1 + 1));
    for (const Name& n : kNames)
        if (n.vk == vk) return extended && n.extended ? n.extended : n.name;
    // Keys named by what they type: the unshifted character of the layout.
    const char32_t c = LayoutCharacter(vk, false);
    if (c > ' ' && c != 0x7F && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
        std::string name;
        plat::AppendUtf8(name, c);
        return name;
    }
    return "Unknown";
}

}  // namespace plat::ui

SHORT VkKeyScan(char character) {
    return static_cast<SHORT>(plat::ui::KeyForCharacter(static_cast<unsigned char>(character)));
}

UINT MapVirtualKey(UINT code, UINT mapType) {
    switch (mapType) {
        case MAPVK_VK_TO_VSC:
        case MAPVK_VSC_TO_VK: return code >= 1 && code <= 255 ? code : 0;
        case MAPVK_VK_TO_CHAR: {
            if (code > 255) return 0;
            const char32_t c = plat::ui::LayoutCharacter(static_cast<int>(code), false);
            return c >= 'a' && c <= 'z' ? static_cast<UINT>(c - 'a' + 'A') : static_cast<UINT>(c);
        }
        default: return 0;
    }
}

int GetKeyNameText(LONG lParam, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const auto bits = static_cast<uint32_t>(lParam);
    const int vk = static_cast<int>((bits >> 16) & 0xFF);
    bool extended = (bits & (1u << 24)) != 0;
    if ((bits & (1u << 25)) && (vk == VK_CONTROL || vk == VK_MENU)) extended = false;  // left or right alike
    const std::string name = plat::ui::KeyName(vk, extended);
    size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;  // whole characters
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
