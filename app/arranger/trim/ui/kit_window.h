#pragma once
// The window part of the mixer's control kit, as small as the trim window
// needs it: a top-level window whose client is one panel of the kit (the
// root of a control tree laid out from the kit's layout file), with a
// descriptor that holds the root, the window, the key-repeat period, the
// control table and the hooks the owner gives (close, timer, key down, key
// up, size). The panel gets the window's mouse, paint and repeat messages
// through the kit's own panel window; the hooks see theirs first.
// User-interface thread only.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/arranger/trim/ui/kit_layout_file.h"
#include "engine/video/modes/displays.h"
#include "gui/NewStyleMixer/sctrl_window.h"
#include "platform/ui/ui_types.h"

struct KitWindowDescriptor;

// A hook answers true when it took the message.
using KitCloseHook = bool (*)(KitWindowDescriptor& d);
using KitTimerHook = void (*)(KitWindowDescriptor& d, uintptr_t id);
using KitKeyHook = bool (*)(KitWindowDescriptor& d, WPARAM key, LPARAM flags);
using KitSizeHook = void (*)(KitWindowDescriptor& d, int32_t width, int32_t height);
// The owner's own messages (WM_USER and above).
using KitUserHook = bool (*)(KitWindowDescriptor& d, UINT message, WPARAM wParam, LPARAM lParam);

struct KitWindowDescriptor {
    SctrlPanel* root = nullptr;
    HWND window = nullptr;
    UINT keyRepeatPeriod = 400;
    UINT keyRepeatInterval = 100;
    int32_t kitConstant = 200;
    int32_t kind = 0;
    COLORREF background = 0x3A3230;  // under the controls where no bitmap lies
    const KitControlName* table = nullptr;
    size_t rows = 0;
    KitCloseHook close = nullptr;
    KitTimerHook timer = nullptr;
    KitKeyHook keyDown = nullptr;
    KitKeyHook keyUp = nullptr;
    KitSizeHook size = nullptr;
    KitUserHook user = nullptr;
    // Sees every message before the kit (true: taken).
    KitUserHook pre = nullptr;
    std::unique_ptr<SctrlPanelWindow> panelWindow;
};

inline constexpr const char* kMixerKitWindowClass = "New Style Mixer Window Class";

// Registers the root with the descriptor (key repeat 400 and 100 until the
// caller sets its own); a window already open shows the new root.
void AttachWindowDescriptor(KitWindowDescriptor* d, int32_t kind, SctrlPanel* root);
// The descriptor forgets its root (the window stays, drawing nothing).
void DetachWindowDescriptor(KitWindowDescriptor* d);
// A top-level window of the kit sized by the root's design size times the
// zoom (plus its frame), owned by `owner`, not shown yet; null when the
// descriptor has no root or the window could not be made.
HWND CreateMixerKitWindow(KitWindowDescriptor* d, double zoom, const char* title, HWND owner);
// The kit's screen rectangle (0, 0, the primary screen's width and height)
// is the video engine's GetScreenRect (engine/video/modes/displays.h).
