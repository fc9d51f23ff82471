#pragma once
// The small timed preview that plays a title object frame by frame into the
// preview output: one for the whole program, on the user-interface thread,
// ticked by a thread timer of that thread's queue.

#include <cstdint>
#include <functional>

struct PlayListEntry;

// Starts playing the object (a running preview stops first) and answers the
// timer id. Toggling again for the same media project (names compared
// without regard to case) stops instead: the remembered name is cleared and
// the object freed only when `freeWhenDone` was given; 0 then, and for a null
// object. The frame rate is the current project's, else the object's
// arrangement's, else 25; the object's sample rate 48000 when its media has none.
uintptr_t ToggleTitleFilePreview(PlayListEntry* ple, bool freeWhenDone);
// Stops a running preview (the object freed when the preview was started
// with `freeWhenDone`); the remembered name stays, so the next toggle for the
// same project only clears it. Without a running preview the name is cleared.
void StopTitleFilePreview();
bool IsTitleFilePreviewRunning();

// Where the frames go; the default draws to the preview output. Empty puts
// the default back.
void SetTitlePreviewDraw(std::function<void(PlayListEntry* ple, int32_t position)> draw);
