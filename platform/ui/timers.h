// Window and thread timers. A timer belongs to the thread of its window (or
// the calling thread for a thread timer) and shows up as WM_TIMER when that
// thread looks for messages and nothing else is waiting. Ticks do not pile
// up: however late the thread looks, a due timer gives one WM_TIMER, and its
// next period starts when that message is taken out of the queue. Time is the
// program clock's tick count, so timers follow the virtual clock in tests.
#pragma once

#include <cstdint>

#include "platform/ui/ui_errors.h"
#include "platform/ui/ui_types.h"

// Shortest and longest period; others are brought into this range.
inline constexpr UINT USER_TIMER_MINIMUM = 10;
inline constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// With a window (owned by the calling thread): starts or restarts timer `id`
// of that window and answers `id` (1 when `id` is 0). Without a window: a
// thread timer; `id` naming an existing thread timer restarts it, otherwise a
// new id is chosen and answered. `proc`, when given, is called by
// DispatchMessage instead of the window procedure. 0 on failure
// (ERROR_INVALID_WINDOW_HANDLE, ERROR_WINDOW_OF_OTHER_THREAD).
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs, TIMERPROC proc);
// The same as SetTimer, but the timer keeps a fixed grid: its slots lie at
// whole periods after the call, whenever the messages are taken, so a frame
// loop paced by it does not drift by the time each frame took. A thread that
// looks late still gets one WM_TIMER; the slots it missed are skipped (the
// next one is the first grid slot after now). SetTimer on the same timer
// turns it back into an ordinary one.
uintptr_t SetPeriodicTimer(HWND hwnd, uintptr_t id, UINT periodMs, TIMERPROC proc);
// Stops a timer of a window of the calling thread, or a thread timer of the
// calling thread. FALSE when there is no such timer.
BOOL KillTimer(HWND hwnd, uintptr_t id);
