// Presenting a window's new pixels from any thread.
//
// A thread that paints into a window outside the paint cycle (a video
// picture drawn by a worker through GetDC) gives the context back and asks
// for a present: the screen back-end then shows the changed rows without
// waiting for the window's next WM_PAINT. Every present is recorded with its
// time, so tests without a screen count the frames and check when they came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"

namespace plat::desktop {

// Shows what was drawn into `changed` of the window's client area (client
// coordinates, cut to the client area; null: all of it). Any thread may
// call it after giving back the context it drew through. FALSE with
// ERROR_INVALID_WINDOW_HANDLE for a window that does not exist, with
// ERROR_INVALID_PARAMETER when nothing of `changed` lies in the client area;
// nothing is recorded then. Allocates nothing.
BOOL PresentWindow(HWND hwnd, const RECT* changed = nullptr);

struct PresentRecord {
    HWND hwnd = nullptr;
    HWND topLevel = nullptr;
    RECT area{};             // client coordinates of hwnd
    DWORD threadId = 0;      // the presenting thread
    int64_t timeUs = 0;      // the clock's performance counter in microseconds (virtual clock too)
    uint64_t sequence = 0;   // 1 for the first present since the log was cleared
};
// How many presents the log keeps (the newest).
inline constexpr size_t kPresentLogSize = 4096;
// The presents kept, oldest first: of `hwnd` alone when given, else all.
std::vector<PresentRecord> PresentLog(HWND hwnd = nullptr);
// Presents since the log was last cleared (also those it no longer keeps).
uint64_t PresentCount();
void ClearPresentLog();

// A screen back-end's side of a present, called on the presenting thread
// with the top-level window and the area in its window coordinates. It must
// not wait for the user-interface thread (wake it instead). Null: none.
using PresentHook = void (*)(HWND topLevel, const RECT& area);
void SetPresentHook(PresentHook hook);

}  // namespace plat::desktop
