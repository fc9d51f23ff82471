#pragma once
// Scrolling the active view of a project by a share of its visible length
// (pages and half pages), to the project's ends and to the range's ends.
// User-interface thread only.

#include <cstdint>

struct ProjektInfo;

// The active view moves by percent of its visible length (rounded to
// nearest); flags as ScrollViewToPosition's (a forward page lets an
// arrangement grow).
bool ScrollViewByPercent(ProjektInfo* pi, double percent, uint32_t flags);
bool ScrollViewPageBack(ProjektInfo* pi);
bool ScrollViewPageForward(ProjektInfo* pi);
bool ScrollViewHalfPageBack(ProjektInfo* pi);
bool ScrollViewHalfPageForward(ProjektInfo* pi);
bool ScrollViewToProjectStart(ProjektInfo* pi);
bool ScrollViewToProjectEnd(ProjektInfo* pi);
// The START or END marker (0 when missing) to the middle of the active view.
bool ScrollToRangeStart(ProjektInfo* pi);
bool ScrollToRangeEnd(ProjektInfo* pi);
