#pragma once
// The debug dialogs across program runs: those still open when the program
// ended are opened again at the next start, at their remembered places.

#include <cstdint>
#include <vector>

// Opens the frame cache debug window and the performance monitor when they
// were open at the last end, in that order; the ids opened. The list of
// arrangement objects belongs to the arranger's tools, which this program
// does not have: it is logged and left closed.
std::vector<int32_t> ReopenDebugDialogs();
// Program end: the open debug dialogs remember their places and stay marked
// open for the next start.
void CloseDebugDialogsAtExit();
