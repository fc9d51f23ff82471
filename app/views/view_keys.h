#pragma once
// The keys of a project's view and of the program's skinned windows: the
// arrow keys step the play marker with the view's own auto-repeat, Space and
// Up toggle playback, Down, Numpad 0 and the keypad's Insert play one frame
// while held. A key that stopped running playback to move the marker lets
// it start again when the key is released. User-interface thread only.

#include <cstdint>

#include "platform/ui/keyboard.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;

// Key flags: the high word of a key message's lParam.
inline constexpr UINT kKeyFlagExtended = 0x100;  // a key of the main block, not of the keypad
inline constexpr UINT kKeyFlagWasDown = 0x4000;  // an auto-repeat message of a held key

// The program-wide key state.
struct ViewKeyState {
    bool restartAfterKey = false;      // a cursor-key step stopped running playback
    bool repeatRunning = false;        // the cursor-key repeat timer runs
    ProjektInfo* repeatTarget = nullptr;
    ProjektInfo* repeatSecond = nullptr;  // moved along: the current project when the target is not shown
    int64_t previousTick = -1;         // milliseconds of the last repeat tick; -1 none
    uintptr_t repeatTimer = 0;
};
ViewKeyState& ViewKeys();

// Each takes the key code, repeat count and key flags and the project (the
// current project when null); true when it handled the key.
bool HandleCursorKeys(UINT key, UINT repeat, UINT flags, ProjektInfo* pi);
bool HandlePlaybackKeyDown(UINT key, UINT repeat, UINT flags, ProjektInfo* pi);
bool HandlePlaybackKeyUp(UINT key, UINT repeat, UINT flags, ProjektInfo* pi);
// The keys of a skinned window's message pre-translation (WM_KEYDOWN and
// WM_KEYUP); true when consumed. With `passOn` a key not handled is offered
// to the window's owner (or parent) and its parent frame.
bool HandleDialogKeys(HWND window, const MSG* msg, ProjektInfo* pi, bool passOn);
// WM_KEYDOWN on a project view: Delete, Ctrl with F2 held, then the playback keys.
void ViewKeyDown(UINT key, UINT repeat, UINT flags);

// One tick of the cursor-key repeat at a time of the system in milliseconds.
void CursorKeyRepeatTick(int64_t tickMs);
// Ends a running repeat (the view closes, tests).
void StopCursorKeyRepeat();

// The keyboard repeat period of the system's keyboard speed (0..31:
// 1000 / (speed × 0.9032258064516129 + 2) ms, platform/ui/keyboard_repeat.h),
// 35 ms when the screen reports none; read once and kept.
int GetKeyboardRepeatPeriod();
// Forgets the kept period (tests, a changed keyboard).
void ForgetKeyboardRepeatPeriod();
// The double-click time when it lies in 100..900 ms, else 500.
int ReadDoubleClickSpeed();

// The view's own playback commands (Escape, loop and single playback, stop,
// the marked range, full screen, the separate play cursor, closing every
// movie); true when the command is one of them. Without a project they do
// nothing, closing every movie excepted.
bool OnViewPlaybackCommand(ProjektInfo* pi, UINT id);
inline constexpr UINT kCommandRenderMarkedRange = 32772;
inline constexpr UINT kCommandEscape = 33067;
inline constexpr UINT kCommandCloseAll = 33078;
inline constexpr UINT kCommandLoopPlayback = 33190;
inline constexpr UINT kCommandStopPlayback = 33191;
inline constexpr UINT kCommandFullScreen = 34230;
inline constexpr UINT kCommandSeparatePlayCursor = 34501;
inline constexpr UINT kCommandTogglePlayback = 34526;
// The play-once bit of a project's play mode word.
inline constexpr uint32_t kPlayModeOnce = 0x8;

// What the model's insert commands ask of the keyboard (Shift 0x1, Ctrl 0x2,
// Alt 0x4 from the key-state table) and the main preview's project; the
// rest of its questions keep their defaults until their owners answer.
class IInsertCommandServices;
IInsertCommandServices& ProgramInsertCommandKeys();

// The basic setting: Space leaves the play marker where playback stopped.
inline constexpr int32_t kBasicSpaceStopsInPlace = 0x2;
