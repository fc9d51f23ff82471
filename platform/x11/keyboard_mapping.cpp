// The characters of our virtual keys on the server's keyboard mapping: for
// every key code, its first two symbols (without and with Shift) give the
// key's virtual key (from the first) and its two characters. Also the
// keyboard's repeat: its delay and period, and repeats told as presses of a
// key already down (not as a release and a press).
#include <array>
#include <mutex>

#include "platform/ui/keyboard.h"
#include "platform/ui/keyboard_repeat.h"
#include "platform/x11/screen.h"
#include "platform/x11/x11_internal.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

struct Mapping {
    std::mutex lock;  // the loop thread writes, any thread may ask
    std::array<std::array<char32_t, 2>, 256> characters{};
    int xkbEvent = -1;  // the keyboard extension's event type (-1: none)
};
Mapping& TheMapping() {
    static auto* m = new Mapping;
    return *m;
}

char32_t MappedCharacter(int vk, bool shift) {
    if (vk < 0 || vk > 255) return 0;
    Mapping& m = TheMapping();
    std::lock_guard guard(m.lock);
    return m.characters[static_cast<size_t>(vk)][shift ? 1 : 0];
}

}  // namespace

namespace plat::x11::detail {

void WatchKeyboardMapping(Display* dpy) {
    // With the keyboard extension the server tells of changes through its
    // own events (Xlib keeps the core notice to itself then).
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    int xkbEvent = -1;
    constexpr unsigned int kNotices = XkbMapNotifyMask | XkbControlsNotifyMask;
    if (XkbQueryExtension(dpy, &opcode, &event, &error, &major, &minor) &&
        XkbSelectEvents(dpy, XkbUseCoreKbd, kNotices, kNotices)) {
        xkbEvent = event;
        // A held key repeats as presses alone; where the server cannot, the
        // screen folds its release-and-press pairs.
        Bool detectable = False;
        XkbSetDetectableAutoRepeat(dpy, True, &detectable);
    }
    {
        Mapping& m = TheMapping();
        std::lock_guard guard(m.lock);
        m.xkbEvent = xkbEvent;
    }
    ReadKeyboardMapping(dpy);
    ReadKeyRepeat(dpy);
}

void ReadKeyRepeat(Display* dpy) {
    unsigned int delay = 0, period = 0;
    XKeyboardState state{};
    XGetKeyboardControl(dpy, &state);
    // Without the keyboard extension the rate is not told; switched off, there is none.
    if (state.global_auto_repeat == AutoRepeatModeOff || !XkbGetAutoRepeatRate(dpy, XkbUseCoreKbd, &delay, &period))
        delay = period = 0;
    plat::ui::SetKeyboardRepeat(static_cast<int>(delay), static_cast<int>(period));
}

bool IsKeyRepeatEvent(const XEvent& e) {
    Mapping& m = TheMapping();
    std::lock_guard guard(m.lock);
    return m.xkbEvent >= 0 && e.type == m.xkbEvent &&
           reinterpret_cast<const XkbAnyEvent&>(e).xkb_type == XkbControlsNotify;
}

bool IsKeyboardMappingEvent(const XEvent& e) {
    if (e.type == MappingNotify) return e.xmapping.request == MappingKeyboard;
    Mapping& m = TheMapping();
    std::lock_guard guard(m.lock);
    return m.xkbEvent >= 0 && e.type == m.xkbEvent &&
           reinterpret_cast<const XkbAnyEvent&>(e).xkb_type == XkbMapNotify;
}

void ReadKeyboardMapping(Display* dpy) {
    int lowest = 0, highest = 0, perCode = 0;
    XDisplayKeycodes(dpy, &lowest, &highest);
    KeySym* map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(lowest), highest - lowest + 1, &perCode);
    if (!map) return;
    std::array<std::array<char32_t, 2>, 256> characters{};
    std::array<bool, 256> taken{};
    for (int code = lowest; code <= highest && perCode > 0; ++code) {
        const KeySym* syms = map + static_cast<size_t>(code - lowest) * static_cast<size_t>(perCode);
        const KeySym plain = syms[0];
        // A letter given once stands for both cases.
        KeySym shifted = perCode > 1 ? syms[1] : NoSymbol;
        if (shifted == NoSymbol) {
            KeySym lower = 0, upper = 0;
            XConvertCase(plain, &lower, &upper);
            shifted = upper;
        }
        const int vk = VirtualKeyOf(plain);
        // The first key code of a virtual key keeps it (the main Enter before the pad's).
        if (vk <= 0 || vk > 255 || taken[static_cast<size_t>(vk)]) continue;
        taken[static_cast<size_t>(vk)] = true;
        characters[static_cast<size_t>(vk)] = {CharacterOfKeysym(plain), CharacterOfKeysym(shifted)};
    }
    XFree(map);
    {
        Mapping& m = TheMapping();
        std::lock_guard guard(m.lock);
        m.characters = characters;
    }
    plat::ui::SetKeyboardLayout(MappedCharacter);
}

void ForgetKeyboardMapping() {
    plat::ui::SetKeyboardLayout(nullptr);
    plat::ui::ForgetKeyboardRepeat();
    Mapping& m = TheMapping();
    std::lock_guard guard(m.lock);
    m.characters = {};
    m.xkbEvent = -1;
}

}  // namespace plat::x11::detail
