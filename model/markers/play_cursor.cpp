// The play cursor position over the cursor entries, and the range commands.

#include "model/markers/play_cursor.h"

#include <cstdint>

#include "core/memory/list_access.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/cursor_entries_internal.h"
#include "model/objects/object_queries.h"
#include "model/records/marker_list_entry.h"

namespace {

// Callers add in 64 bits, so the sum cannot overflow before it is clamped: 100 - 300 gives 0.
int32_t AtLeastZero(int64_t v) { return v < 0 ? 0 : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }
// The limit is the upper bound; the INT32_MIN test only keeps the narrowing cast in range.
int32_t AtMost(int64_t v, int32_t limit) { return v > limit ? limit : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v); }

// The range as the offset commands leave it; false when the type does nothing.
bool Offset(RangeInfo& r, int type, int32_t amount) {
    switch (type) {
    case kRangeMoveBoth:
        // Each end is clamped on its own, so a range pushed against 0 gets shorter: 100..500 moved
        // by -300 becomes 0..200.
        r.ri_Left = AtLeastZero(int64_t{r.ri_Left} + amount);
        r.ri_Right = AtLeastZero(int64_t{r.ri_Right} + amount);
        return true;
    case kRangeMoveLeft: r.ri_Left = AtLeastZero(int64_t{r.ri_Left} + amount); return true;
    case kRangeMoveRight:
        r.ri_Right = AtLeastZero(int64_t{r.ri_Right} + amount);
        // The left end is pulled along so the range never inverts here: 300..500 with -300 becomes
        // 200..200.
        if (r.ri_Left > r.ri_Right) r.ri_Left = r.ri_Right;
        return true;
    case kRangeMoveCollapse: r.ri_Right = r.ri_Left; return true;
    case kRangeMoveToLimit: r.ri_Left = 0; return true;
    case kRangeMoveByLength: {
        const int64_t length = int64_t{r.ri_Right} - r.ri_Left;
        // Tested before either end is written, so a refusal leaves the range whole. 400..600 steps
        // to 200..400, then 0..200, and the next step is refused.
        if (int64_t{r.ri_Left} - length < 0) return false;
        r.ri_Left = static_cast<int32_t>(r.ri_Left - length);
        r.ri_Right = static_cast<int32_t>(r.ri_Right - length);
        return true;
    }
    case kRangeMoveBothToLimit: r.ri_Left = r.ri_Right = 0; return true;
    // The amount is a position here, not a distance.
    case kRangeMoveLeftTo: r.ri_Left = amount; return true;
    // kRangeMoveWhole also ends here, as it only has a meaning when extending.
    default: return false;
    }
}

bool Extend(RangeInfo& r, int type, int32_t amount, int32_t size) {
    switch (type) {
    case kRangeMoveBoth:
        // The mirror of the offset case: with size 1000, 600..900 moved by 200 becomes 800..1000.
        r.ri_Left = AtMost(int64_t{r.ri_Left} + amount, size);
        r.ri_Right = AtMost(int64_t{r.ri_Right} + amount, size);
        return true;
    case kRangeMoveLeft:
        r.ri_Left = AtMost(int64_t{r.ri_Left} + amount, size);
        // The right end follows when passed: 300..500 with 400 becomes 700..700 in a project of
        // 1000.
        if (r.ri_Right < r.ri_Left) r.ri_Right = r.ri_Left;
        return true;
    case kRangeMoveRight: r.ri_Right = AtMost(int64_t{r.ri_Right} + amount, size); return true;
    case kRangeMoveCollapse: r.ri_Left = r.ri_Right; return true;
    case kRangeMoveToLimit: r.ri_Right = size; return true;
    case kRangeMoveByLength: {
        const int64_t length = int64_t{r.ri_Right} - r.ri_Left;
        // The step must fit completely: with size 1000, 700..900 would end at 1100 and is refused
        // unchanged.
        if (int64_t{r.ri_Right} + length > size) return false;
        r.ri_Left = static_cast<int32_t>(r.ri_Left + length);
        r.ri_Right = static_cast<int32_t>(r.ri_Right + length);
        return true;
    }
    case kRangeMoveBothToLimit: r.ri_Left = r.ri_Right = size; return true;
    case kRangeMoveWhole:
        r.ri_Left = 0;
        r.ri_Right = size;
        return true;
    default: return false;
    }
}

// The START and END entries show the range's ends.
void ShowRangeInEntries(ProjektInfo* pi) {
    MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    // An entry is re-sorted only when its position really changed, and a missing entry is skipped.
    if (start != nullptr && start->mle_StartSample != pi->pi_RangeInfo.ri_Left) {
        start->mle_StartSample = pi->pi_RangeInfo.ri_Left;
        ResortCursorEntry(pi, start);
    }
    if (end != nullptr && end->mle_StartSample != pi->pi_RangeInfo.ri_Right) {
        end->mle_StartSample = pi->pi_RangeInfo.ri_Right;
        ResortCursorEntry(pi, end);
    }
}

// Common path of both range commands. The callable edits a copy and returns false to drop it; only
// an accepted copy is announced, stored and drawn, in that order.
template <class Change>
bool ChangeRange(ProjektInfo* pi, Change change) {
    if (pi == nullptr || pi->pi_Size == 0) return false;
    // Whether it moves or not (a drag holds it), the range is remembered as the command leaves it.
    struct RememberRange {
        ProjektInfo* pi;
        // Runs at every return below, after any store, so a success remembers the new range and a
        // refusal the current one. The return above comes too early for it.
        ~RememberRange() { pi->pi_LastRangeInfo = pi->pi_RangeInfo; }
    } remember{pi};
    if (IsRulerDragging()) return false;
    RangeInfo changed = pi->pi_RangeInfo;
    if (!change(changed)) return false;
    IArrangerServices& arranger = ArrangerServices();
    // The new range is not stored yet, so the position comes from the copy.
    arranger.SendMachineControlPosition(pi, changed.ri_Left);
    // A running playback reads the range: it learns of the change first.
    arranger.MarkPlayingProjectChanged(pi);
    {
        // One lock spans the range and its two entries, so a reader holding it never sees one
        // without the other. The block ends before the drawing calls, which run without this hold.
        CListAccess hold;
        pi->pi_RangeInfo = changed;
        ShowRangeInEntries(pi);
    }
    arranger.DrawMarkers(pi);
    arranger.RefreshRangeDisplay(pi);
    return true;
}

}  // namespace

int32_t GetPlayCursorPosition(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    if (UsesSeparatePlayCursor()) {
        const MarkerListEntry* play = FindCursorEntry(pi, MARKER_PLAY, nullptr);
        if (play != nullptr) return play->mle_StartSample;
    }
    // Also reached in separate mode while no PLAY entry exists.
    return pi->pi_RangeInfo.ri_Left;
}

int32_t SetPlayCursorPosition(ProjektInfo* pi, int32_t position, int32_t margin, uint32_t options) {
    if (pi == nullptr) return 0;
    if (UsesSeparatePlayCursor()) return SetPlayCursor(pi, position, margin, options);
    MarkerListEntry* cursor = FindCursorEntry(pi, MARKER_START, nullptr);
    // 0 is also the answer without a project or START entry, so it does not prove a move to
    // position 0.
    if (cursor == nullptr) return 0;
    return MoveCursorEntry(pi, cursor, position, margin, options, nullptr);
}

int32_t MovePlayCursorBy(ProjektInfo* pi, int32_t steps, double stepLength, int32_t margin, uint32_t options) {
    return MoveCursorEntryBy(pi, GetPlayStartCursor(pi), steps, stepLength, margin, options);
}

bool OffsetRangeSelection(ProjektInfo* pi, int type, int32_t amount) {
    return ChangeRange(pi, [&](RangeInfo& r) { return Offset(r, type, amount); });
}

bool ExtendRangeSelection(ProjektInfo* pi, int type, int32_t amount) {
    // pi_Size is read inside the lambda, which runs only after ChangeRange has tested pi for null.
    return ChangeRange(pi, [&](RangeInfo& r) { return Extend(r, type, amount, pi->pi_Size); });
}

// Stores the values as given: no clamping or swapping, and the START and END entries, the
// remembered range and the display are left as they are.
void SetRangeSelection(ProjektInfo* pi, int32_t left, int32_t right) {
    if (pi == nullptr || pi->pi_Size == 0) return;
    // Keeps a reader under the list lock from pairing the new left end with the old right one.
    CListAccess hold;
    pi->pi_RangeInfo.ri_Left = left;
    pi->pi_RangeInfo.ri_Right = right;
}

bool AreRangeMarkersBeyondContent(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    const MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    const MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    if (start == nullptr || end == nullptr) return false;
    const int32_t contentEnd = GetEndOfLastObject(pi, 0);
    // Strictly after: with content ending at 1000, a marker at 1000 is not beyond it, one at 1001
    // is.
    return end->mle_StartSample > contentEnd || start->mle_StartSample > contentEnd;
}
