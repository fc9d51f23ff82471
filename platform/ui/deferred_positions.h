// Deferred window positions: a batch of SetWindowPos calls applied together.
// Each entry still sends its own WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED
// (in the order of the DeferWindowPos calls); the windows are painted once,
// after the last entry was applied. Batches are independent of each other,
// so one may be built while another is open.
#pragma once

#include "platform/ui/window_tree.h"

struct HDWP__;
using HDWP = HDWP__*;

// A new empty batch; `count` is a hint of how many entries it will hold
// (negative: ERROR_INVALID_PARAMETER and null).
HDWP BeginDeferWindowPos(int count);
// Adds one move to the batch (a later entry for the same window replaces the
// earlier one) and answers the batch. When `hwnd` or a window `insertAfter`
// names is not a window, the batch is freed and nothing of it is applied:
// the answer is null with ERROR_INVALID_WINDOW_HANDLE; an unknown batch
// answers null with ERROR_INVALID_PARAMETER.
HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// Applies the batch and frees it. A window destroyed by a handler of an
// earlier entry is left out, and the answer is then FALSE with
// ERROR_INVALID_WINDOW_HANDLE (the other entries are still applied).
BOOL EndDeferWindowPos(HDWP batch);
