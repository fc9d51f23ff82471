#pragma once
// The play cursor and the range selection of a project. The play cursor is
// the PLAY entry in separate play cursor mode (the range start until that
// entry exists), else the left end of the range, which the START entry
// shows. The range commands move the range ends by a type and an amount
// within 0 .. pi_Size; a running playback is told before the new range is
// stored. User-interface thread; the engines read the range under the
// model's list lock.

#include <cstdint>

struct ProjektInfo;

int32_t GetPlayCursorPosition(ProjektInfo* pi);
// In separate play cursor mode the PLAY entry (made on first use) moves,
// else the START entry; the result is the cursor move's.
int32_t SetPlayCursorPosition(ProjektInfo* pi, int32_t position, int32_t margin, uint32_t options);
int32_t MovePlayCursorBy(ProjektInfo* pi, int32_t steps, double stepLength, int32_t margin, uint32_t options);

// Range command types.
enum RangeMoveType : int {
    kRangeMoveBoth = 0,        // both ends by the amount
    kRangeMoveLeft = 1,        // the left end (the right one follows when passed)
    kRangeMoveRight = 2,       // the right end (the left one follows when passed)
    kRangeMoveCollapse = 3,    // onto the start (offset) or the end (extend)
    kRangeMoveToLimit = 4,     // left end to 0 (offset), right end to pi_Size (extend)
    kRangeMoveByLength = 5,    // by the range's own length; not done when it does not fit
    kRangeMoveBothToLimit = 6, // both ends to 0 (offset) or pi_Size (extend)
    kRangeMoveWhole = 7,       // nothing (offset); the whole project (extend)
    kRangeMoveNone = 8,
    kRangeMoveLeftTo = 9,      // the left end to the amount (offset)
};

// Both move the range by the type; nothing without a project, in a project
// of length 0 or while the ruler drags the range. A move past 0 or pi_Size
// stops there. True when the range was stored.
bool OffsetRangeSelection(ProjektInfo* pi, int type, int32_t amount);
bool ExtendRangeSelection(ProjektInfo* pi, int type, int32_t amount);
// The range ends take the values when the project has a length.
void SetRangeSelection(ProjektInfo* pi, int32_t left, int32_t right);
// True when the START and END entries exist and either lies after the end
// of the last object.
bool AreRangeMarkersBeyondContent(ProjektInfo* pi);
