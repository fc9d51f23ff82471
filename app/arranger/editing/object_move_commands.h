#pragma once
// The arranger's commands that nudge and trim the selected objects by whole
// video frames and move them to neighbouring tracks. Each runs the move
// engine once (one transition rebuild) and, when anything changed, marks the
// project changed, redraws the arrangement and takes one undo snapshot; a
// caller that runs them in a loop switches the redraw and the snapshot off
// and does them once itself. User-interface thread only.

#include <cstdint>

struct ProjektInfo;

enum class ObjectEdit {
    Move,       // whole objects, in time and across tracks
    TrimStart,  // the start edges of the objects that start with the first selected one
    TrimEnd,    // the end edges of the objects that end with it
    RollStart,  // the cut before it (a plain trim without a neighbour there)
    RollEnd,    // the cut after it
};

inline constexpr uint32_t kObjectEditNoRedraw = 0x1;
inline constexpr uint32_t kObjectEditNoSnapshot = 0x2;

// Edits the selection of pi by `frames` video frames of the project (negative:
// earlier) and, for a move, by `tracks` tracks. Moves before 0, onto or off a
// locked track, or past an object's material are limited (to nothing when
// the limit is at once). True when something changed; false for a null
// project, no selection or an edit that cannot happen.
bool EditSelectedObjects(ProjektInfo* pi, ObjectEdit edit, int32_t frames, int32_t tracks, uint32_t options = 0);
