// The hot-key control "msctls_hotkey32": a key and its modifiers as typed.
#include <string>

#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls_internal.h"
#include "platform/ui/input_state.h"
#include "platform/ui/keyboard.h"

using namespace plat::desktop::ctl;

namespace {

// Records one key with its modifier flags, as typed or as set by message, and shows the pair as
// text. HotKeyProc creates this state in WM_NCCREATE and drops it in WM_NCDESTROY. Typed keys and
// HKM_SETHOTKEY both go through Set, which applies the rules for refused combinations, stores the
// result and repaints. Painting turns the stored pair into words through HotKeyName.
struct HotKeyState {
    WORD key = 0;
    WORD modifiers = 0;
    WORD invalid = 0;  // HKCOMB_ combinations not allowed
    WORD replacement = 0;
    bool focused = false;
    HFONT font = nullptr;
};

// Turns a set of modifier flags into the one HKCOMB_ bit that stands for exactly that set, so it
// can be tested against `invalid`. HOTKEYF_EXT is masked off first: Shift with Ctrl gives
// HKCOMB_SC with or without it.
WORD Combination(WORD modifiers) {
    switch (modifiers & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT)) {
        case 0: return HKCOMB_NONE;
        case HOTKEYF_SHIFT: return HKCOMB_S;
        case HOTKEYF_CONTROL: return HKCOMB_C;
        case HOTKEYF_ALT: return HKCOMB_A;
        case HOTKEYF_SHIFT | HOTKEYF_CONTROL: return HKCOMB_SC;
        case HOTKEYF_SHIFT | HOTKEYF_ALT: return HKCOMB_SA;
        case HOTKEYF_CONTROL | HOTKEYF_ALT: return HKCOMB_CA;
        default: return HKCOMB_SCA;
    }
}

WORD HeldModifiers() {
    WORD m = 0;
    if (GetKeyState(VK_SHIFT) < 0) m |= HOTKEYF_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) m |= HOTKEYF_CONTROL;
    if (GetKeyState(VK_MENU) < 0) m |= HOTKEYF_ALT;
    return m;
}

bool IsModifier(WPARAM key) { return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU; }

void Set(HWND hwnd, HotKeyState& s, WORD key, WORD modifiers, bool tell) {
    // With HKCOMB_NONE refused and Ctrl + Alt as replacement, a plain A is stored as Ctrl + Alt +
    // A. HOTKEYF_EXT is carried over because it belongs to the key, not to the combination.
    if (key && (Combination(modifiers) & s.invalid)) modifiers = static_cast<WORD>(s.replacement | (modifiers & HOTKEYF_EXT));
    if (!key) modifiers = 0;
    // An unchanged pair ends here, so a key repeating while held down neither repaints nor sends
    // EN_CHANGE again.
    if (key == s.key && modifiers == s.modifiers) return;
    s.key = key;
    s.modifiers = modifiers;
    Repaint(hwnd);
    // Typing passes `tell` as true; HKM_SETHOTKEY passes false, so a program setting the value
    // gets no EN_CHANGE for it.
    if (tell) Notify(hwnd, EN_CHANGE);
}

void PaintHotKey(HWND hwnd, HDC dc, const HotKeyState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    FillRect(dc, &c, ControlColors(hwnd, dc, WM_CTLCOLOREDIT));
    HGDIOBJ old = SelectObject(dc, FontOr(s.font));
    SetBkMode(dc, TRANSPARENT);
    const std::string text = plat::desktop::HotKeyName(s.key, s.modifiers);
    RECT t{c.left + 2, c.top, c.right - 2, c.bottom};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

}  // namespace

namespace plat::desktop {

// The order is fixed as Ctrl, Shift, Alt, whatever order the keys went down in. Key 0 means no hot
// key and reads "None".
std::string HotKeyName(WORD key, WORD modifiers) {
    if (!key) return "None";
    std::string name;
    if (modifiers & HOTKEYF_CONTROL) name += "Ctrl + ";
    if (modifiers & HOTKEYF_SHIFT) name += "Shift + ";
    if (modifiers & HOTKEYF_ALT) name += "Alt + ";
    return name + plat::ui::KeyName(key, (modifiers & HOTKEYF_EXT) != 0);
}

}  // namespace plat::desktop

LRESULT HotKeyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HotKeyState* s = StateOf<HotKeyState>(hwnd);
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCCREATE:
            MakeState<HotKeyState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_NCDESTROY:
            DropState<HotKeyState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
        case HKM_SETHOTKEY:
            // The low byte is the key and the next one the modifiers: 0x0241 is key 0x41 (A) with
            // HOTKEYF_CONTROL (2). HKM_GETHOTKEY packs them the same way.
            Set(hwnd, *s, static_cast<WORD>(wParam & 0xFF), static_cast<WORD>((wParam >> 8) & 0xFF), false);
            return 0;
        case HKM_GETHOTKEY: return static_cast<LRESULT>(s->key | (s->modifiers << 8));
        // New rules count from the next Set on; the pair already stored is not checked again.
        case HKM_SETRULES:
            s->invalid = static_cast<WORD>(wParam);
            s->replacement = LOWORD(static_cast<uintptr_t>(lParam));
            return 0;
        case WM_KEYDOWN:
        // Combinations with Alt arrive as WM_SYSKEYDOWN. Returning 0 keeps them from
        // DefWindowProc, which would act on them as system keys.
        case WM_SYSKEYDOWN:
            if (IsModifier(wParam)) return 0;
            // Backspace alone clears the hot key; with a modifier held it is taken as a key like
            // the others.
            if (wParam == VK_BACK && HeldModifiers() == 0) {
                Set(hwnd, *s, 0, 0, true);
                return 0;
            }
            // The extended flag of the press tells the navigation block from the pad.
            Set(hwnd, *s, static_cast<WORD>(wParam & 0xFF),
                static_cast<WORD>(HeldModifiers() | ((lParam & (1 << 24)) ? HOTKEYF_EXT : 0)), true);
            return 0;
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_KEYUP:
        case WM_SYSKEYUP: return 0;  // the keys were taken as they went down
        case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focused = message == WM_SETFOCUS;
            Repaint(hwnd);
            return 0;
        default: break;
    }
    LRESULT result = 0;
    if (CommonMessage(
            hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintHotKey(hwnd, dc, *s); }, &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}
