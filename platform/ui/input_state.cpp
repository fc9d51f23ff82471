#include "platform/ui/input_state.h"

#include <array>
#include <atomic>
#include <deque>
#include <mutex>

#include "platform/ui/keyboard.h"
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
std::array<std::atomic<char32_t>, 256>& LayoutCharacters() {
    static auto* characters = new std::array<std::atomic<char32_t>, 256>{};
    return *characters;
}

// Characters of VK_PACKET presses not translated yet, oldest first.
struct PacketCharacters {
    std::mutex lock;
    std::deque<char32_t> waiting;
};
PacketCharacters& Packets() {
    static auto* packets = new PacketCharacters;
    return *packets;
}
// A press nobody translates must not leave its character to a later one.
constexpr size_t kMostPackets = 64;

char32_t TakePacketCharacter() {
    PacketCharacters& p = Packets();
    std::lock_guard guard(p.lock);
    if (p.waiting.empty()) return 0;
    const char32_t c = p.waiting.front();
    p.waiting.pop_front();
    return c;
}

// The character a key gives, 0 for none: the control keys', else the layout's.
char32_t CharacterOf(int vk, bool shift) {
    switch (vk) {
        case VK_RETURN: return '\r';
        case VK_TAB: return '\t';
        case VK_BACK: return '\b';
        case VK_ESCAPE: return 0x1B;
        default: return plat::ui::LayoutCharacter(vk, shift);
    }
}

}  // namespace

SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey >= 256) return 0;
    const KeyState& k = Keys()[static_cast<size_t>(virtualKey)];
    return static_cast<SHORT>((k.down ? 0x8000 : 0) | (k.toggled ? 1 : 0));
}

namespace {
std::atomic<plat::ui::AsyncKeySource> g_asyncKeySource{nullptr};
}  // namespace

void plat::ui::SetAsyncKeySource(AsyncKeySource source) { g_asyncKeySource.store(source); }

SHORT GetAsyncKeyState(int virtualKey) {
    if (const plat::ui::AsyncKeySource source = g_asyncKeySource.load()) {
        const int down = source(virtualKey);
        if (down >= 0) return static_cast<SHORT>(down != 0 ? 0x8000 : 0);
    }
    return static_cast<SHORT>(GetKeyState(virtualKey) & 0x8000);
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    const int vk = static_cast<int>(msg->wParam);
    // A packet's character is taken even when Ctrl drops it: it belongs to this press.
    const char32_t packet = vk == VK_PACKET ? TakePacketCharacter() : 0;
    if (Down(VK_CONTROL)) return FALSE;
    const char32_t layout = vk == VK_PACKET             ? packet
                            : vk >= 0 && vk < 256 ? LayoutCharacters()[static_cast<size_t>(vk)].load()
                                                  : 0;
    const char32_t c = layout ? layout : CharacterOf(vk, Down(VK_SHIFT));
    if (!c || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return FALSE;
    const UINT message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    if (c < 0x10000) return PostMessage(msg->hwnd, message, static_cast<WPARAM>(c), msg->lParam);
    // Beyond the BMP: a surrogate pair, high unit first.
    const char32_t v = c - 0x10000;
    return PostMessage(msg->hwnd, message, static_cast<WPARAM>(0xD800 + (v >> 10)), msg->lParam) &&
           PostMessage(msg->hwnd, message, static_cast<WPARAM>(0xDC00 + (v & 0x3FF)), msg->lParam);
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

void SetKeyCharacter(int virtualKey, char32_t character) {
    if (virtualKey == VK_PACKET) {
        PacketCharacters& p = Packets();
        std::lock_guard guard(p.lock);
        if (p.waiting.size() >= kMostPackets) p.waiting.pop_front();
        p.waiting.push_back(character);
        return;
    }
    if (virtualKey >= 0 && virtualKey < 256) LayoutCharacters()[static_cast<size_t>(virtualKey)] = character;
}

void ResetKeyState() {
    for (KeyState& k : Keys()) {
        k.down = false;
        k.toggled = false;
    }
    for (std::atomic<char32_t>& c : LayoutCharacters()) c = 0;
    std::lock_guard guard(Packets().lock);
    Packets().waiting.clear();
}

}  // namespace plat::ui
