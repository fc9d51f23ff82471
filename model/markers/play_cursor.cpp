// The play cursor position over the cursor entries.

#include "model/markers/play_cursor.h"

#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"

int32_t GetPlayCursorPosition(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    if (UsesSeparatePlayCursor()) return GetPlayCursorPos(pi);
    return pi->pi_RangeInfo.ri_Left;
}

int32_t SetPlayCursorPosition(ProjektInfo* pi, int32_t position, int32_t margin, uint32_t options) {
    MarkerListEntry* cursor = GetPlayStartCursor(pi);
    if (cursor == nullptr) return 0;
    return MoveCursorEntry(pi, cursor, position, margin, options, nullptr);
}

int32_t MovePlayCursorBy(ProjektInfo* pi, int32_t steps, double stepLength, int32_t margin, uint32_t options) {
    return MoveCursorEntryBy(pi, GetPlayStartCursor(pi), steps, stepLength, margin, options);
}
