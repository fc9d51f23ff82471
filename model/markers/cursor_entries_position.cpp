// Position markers, the whole-project range toggle, keyboard nudges of the
// play start cursor, the ruler's mouse decisions and the play cursor colour.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>

#include "core/events/program_events.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/cursor_entries_internal.h"
#include "model/markers/marker_undo_services.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/records/legacy_skin.h"

namespace {

// Numbers up to 10 name a position marker directly; above that SetPositionMarker asks the user for
// a name. The delete and distribute loops cover the names "1" to "10".
constexpr int32_t kPositionMarkerCount = 10;
constexpr int kSkinColorCount = 20;
constexpr uint32_t kMissingCursorColor = 0xFF;  // red

// Steps of kind 4 for the running Shift count 2..47.
constexpr int32_t kAcceleratedSteps[46] = {5,  6,  7,  8,  9,  10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                           22, 23, 24, 25, 26, 27, 29, 30, 35, 40, 45, 50, 50, 50, 50, 50,
                                           50, 65, 70, 75, 75, 75, 75, 75, 85, 90, 90, 90, 95, 100};

// Sum of the repeat counts while Shift and an arrow key are held. ArrowKeyNudge sets it back to 0
// on a fresh press or without Shift, and both arrow keys share it.
std::atomic<int32_t> g_arrowRepeatCount{0};
std::atomic<bool> g_rulerDragging{false};
// A pixel, not a sample: DragRangeTo converts it with the view as it stands at each mouse move.
std::atomic<int> g_rangeDragAnchor{0};

std::string PositionMarkerName(int32_t n) {
    char name[16];
    std::snprintf(name, sizeof name, "%ld", static_cast<long>(n));
    return name;
}

// Steps by the coarse nudge unless the grid mode is 6. The sum runs in 64 bits and is held between
// 0 and the project length before it is narrowed: a cursor at 1000 stepped back by 2205 lands on
// 0. The cursor is looked up again after the move, so the event carries the current entry.
void StepPlayCursor(ProjektInfo* pi, int direction) {
    if (!IsLoadedProjekt(pi)) return;
    MarkerListEntry* cursor = GetPlayStartCursor(pi);
    if (cursor == nullptr) return;
    const int64_t step = GetNudgeStep(pi, pi->pi_GridMode != 6);
    const int64_t target = std::clamp<int64_t>(cursor->mle_StartSample + direction * step, 0, pi->pi_Size);
    SetPlayCursorPosition(pi, static_cast<int32_t>(target), -1, 0);
    BroadcastMarkerEvent(pi, GetPlayStartCursor(pi), 3);
}

// The play cursor colour of every skin, read once.
std::once_flag g_cursorColorsOnce;
uint32_t g_cursorColors[kSkinColorCount];

// Entry 0 comes from the plain key, entries 1 to 19 from keys with a two-digit suffix such as
// _Skin07. Red goes into the low byte, then green, then blue, so 255, 128, 0 becomes 0x0080FF.
// Unless exactly three numbers are read, the entry gets kMissingCursorColor rather than a partly
// read colour.
void ReadCursorColors() {
    for (int n = 0; n < kSkinColorCount; ++n) {
        char key[64];
        if (n == 0) {
            std::snprintf(key, sizeof key, "%s", "CURSOR_COLOR");
        } else {
            std::snprintf(key, sizeof key, "%s_Skin%02d", "CURSOR_COLOR", n);
        }
        int32_t rgb[3] = {0, 0, 0};
        g_cursorColors[n] = ReadSkinNumbers("ARRANGER", key, rgb, 3) == 3
                                ? (uint32_t(rgb[0]) & 0xFF) | ((uint32_t(rgb[1]) & 0xFF) << 8) |
                                      ((uint32_t(rgb[2]) & 0xFF) << 16)
                                : kMissingCursorColor;
    }
}

}  // namespace

// Drops or moves the marker for number n. Its position is the playback position while playing,
// otherwise the separate play cursor if that mode is on, otherwise the left edge of the range.
// Null comes back for a null project, a cancelled or empty name, or a marker that could not be
// created.
MarkerListEntry* SetPositionMarker(ProjektInfo* pi, int32_t n, bool whilePlaying) {
    if (pi == nullptr) return nullptr;
    IArrangerServices& ui = ArrangerServices();
    const bool playing = whilePlaying || ui.IsPlaying(pi, 2);
    int32_t position = pi->pi_RangeInfo.ri_Left;
    if (playing) {
        position = ui.GetPlaybackPosition();
    } else if (UsesSeparatePlayCursor()) {
        position = GetPlayCursorPos(pi);
    }
    std::string name;
    if (n <= kPositionMarkerCount) {
        name = PositionMarkerName(n);
    } else if (!ui.AskPositionMarkerName(pi, n, name) || name.empty()) {
        return nullptr;
    }

    MarkerListEntry* mle = FindCursorEntry(pi, MARKER_POSITION, name.c_str());
    // A name that already exists moves its marker instead of adding a second one. The entry is
    // resorted after its position has changed, so that its place in the list is worked out from
    // the new value.
    if (mle != nullptr) {
        mle->mle_StartSample = position;
        mle->mle_SetStartSample = position;
        pi->pi_FocusCursor = mle;
        ResortCursorEntry(pi, mle);
        BroadcastMarkerEvent(pi, mle, 3);
    } else {
        CursorDescription d{position, position, 0x7FFF, -0x8000, name.c_str()};
        mle = NewCursorEntry(pi, MARKER_POSITION, &d, nullptr);
        if (mle != nullptr) {
            MoveNameToPositionName(mle);
            mle->mle_SetStartSample = position;
        }
    }
    ui.DrawMarkers(pi);
    // Markers set during playback neither flag the project as changed nor take an undo snapshot.
    if (!playing) {
        MarkProjektChanged(pi);
        MarkerUndoServices().CreateUndoSnapshot(pi);
    }
    return mle;
}

// Does nothing in a multicam project or when no marker has that number. Scrolling and the marker
// event are left out when the project holds no sample infos, though the cursor still moves.
void JumpToPositionMarker(ProjektInfo* pi, int32_t n) {
    if (pi == nullptr || (pi->pi_Flags2 & PI_FLAG2_MULTICAM)) return;
    const MarkerListEntry* mle = FindCursorEntry(pi, MARKER_POSITION, PositionMarkerName(n).c_str());
    if (mle == nullptr) return;
    const int32_t position = mle->mle_StartSample;
    SetPlayCursorPosition(pi, position, -1, 0);
    if (pi->pi_SampleInfoCount > 0) {
        ArrangerServices().ScrollViewToPosition(pi, position, 0);
        BroadcastMarkerEvent(pi, GetPlayStartCursor(pi), 3);
    }
}

void DeletePositionMarkers(ProjektInfo* pi) {
    if (pi == nullptr) return;
    for (int32_t n = 1; n <= kPositionMarkerCount; ++n) {
        // DeleteCursorEntry is handed null for a number that has no marker, so it must keep
        // accepting that. One undo snapshot after the loop covers all ten deletions.
        DeleteCursorEntry(pi, FindCursorEntry(pi, MARKER_POSITION, PositionMarkerName(n).c_str()));
    }
    MarkProjektChanged(pi);
    MarkerUndoServices().CreateUndoSnapshot(pi);
    ArrangerServices().DrawMarkers(pi);
}

// Repeats the current range as a spacing for the ten numbered markers. With a range of 1000 to
// 3000 in a project of 10000 samples, markers 1 to 4 land on 1000, 3000, 5000 and 7000; a fifth
// block would end at 11000, so markers 5 to 10 are deleted.
void DistributePositionMarkers(ProjektInfo* pi) {
    if (pi == nullptr) return;
    const MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    const MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    const int64_t first = start != nullptr ? start->mle_StartSample : 0;
    // A missing marker counts as position 0. An empty or reversed range returns here, before any
    // marker is touched.
    const int64_t length = (end != nullptr ? end->mle_StartSample : 0) - first;
    if (length <= 0) return;
    // Kept in 64 bits because ten range lengths added up can exceed 32 bits before the comparison
    // with the project length.
    int64_t p = first;
    for (int32_t n = 1; n <= kPositionMarkerCount; ++n, p += length) {
        const std::string name = PositionMarkerName(n);
        if (p + length > pi->pi_Size) {
            DeleteCursorEntry(pi, FindCursorEntry(pi, MARKER_POSITION, name.c_str()));
        } else {
            SetCursorEntry(pi, name.c_str(), MARKER_POSITION, static_cast<int32_t>(p), 0);
        }
    }
    MarkProjektChanged(pi);
    MarkerUndoServices().CreateUndoSnapshot(pi);
    ArrangerServices().DrawMarkers(pi);
}

// Switches between the user's range and the range from 0 to the content's end. With content ending
// at 8000 and a range of 500 to 900, the first call saves 500 and 900 and selects 0 to 8000; the
// second restores them. If the range was changed in between, the changed one is saved instead.
// Returns 0 when markers are locked or either one is missing.
int ToggleWholeProjectRange(ProjektInfo* pi) {
    if (pi == nullptr || (pi->pi_Flags & PI_FLAG_MARKERS_LOCKED)) return 0;
    MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    if (start == nullptr || end == nullptr) return 0;
    // An empty project's content is its whole length.
    const int32_t contentEnd = GetEndOfLastObject(pi, 1);
    int32_t from = 0;
    int32_t to = contentEnd;
    if (start->mle_StartSample != 0 || end->mle_StartSample != contentEnd) {
        pi->pi_SavedRange[0] = start->mle_StartSample;
        pi->pi_SavedRange[1] = end->mle_StartSample;
    } else {
        from = pi->pi_SavedRange[0];
        to = pi->pi_SavedRange[1];
    }
    MoveCursorEntry(pi, end, to, -1, 0, nullptr);
    MoveCursorEntry(pi, start, from, -1, MCE_START_ALONE, nullptr);
    ClearCursorGroup(end);
    return 1;
}

// Gives a step in samples for one of the kinds 1 to 7. Unknown kinds, a missing ruler scale and
// results that are not positive fall back to the view's basic step. At 48000 samples per second
// kind 1 is 48 samples. Kinds 3 and 4 take a hundredth of the ruler's main unit, or of the second
// unit if main is 0, but kind 3 prefers the fine unit when there is one.
double GetStepLength(ProjektInfo* pi, int kind) {
    IArrangerServices& ui = ArrangerServices();
    const double basic = ui.GetViewBasicStep(pi);
    if (pi == nullptr) return basic;
    int32_t units[3] = {0, 0, 0};
    const bool ruler = ui.GetRulerScale(pi, units);
    const int32_t fine = units[0];
    const int32_t main = units[1];
    const int32_t second = units[2];
    double length = 0.0;
    switch (kind) {
    case 1: length = pi->pi_Periods / 1000.0; break;
    case 2: length = GetFrameLengthSamples(pi); break;
    case 3: length = !ruler ? 0.0 : fine > 0 ? fine : (main != 0 ? main : second) / 100.0; break;
    case 4: length = ruler ? (main != 0 ? main : second) / 100.0 : 0.0; break;
    case 5: length = ruler ? (main != 0 ? main : second) : 0.0; break;
    case 6: length = ruler && second > 0 ? second : 0.0; break;
    case 7: length = pi->pi_BPM / 60.0 * pi->pi_Periods; break;
    default: break;
    }
    return length > 0.0 ? length : basic;
}

// With the raster off the step is one sample, even when coarse. Otherwise it is at least 1, so a
// grid step of 0 cannot stall the cursor.
int32_t GetNudgeStep(ProjektInfo* pi, bool coarse) {
    if (pi == nullptr || pi->pi_RasterOn == 0) return 1;
    const int32_t step = std::max<int32_t>(1, ArrangerServices().GetGridStep(pi));
    return coarse ? step * 5 : step;
}

// Counts in whole units from 0, not from the marker: at 1030 with a step length of 480, one step
// goes from unit 2 to unit 3, which is 1440. The result is then snapped to the view's grid. The
// negated test also turns away a step length that is not a number.
int MoveCursorEntryBy(ProjektInfo* pi, MarkerListEntry* mle, int32_t steps, double stepLength, int32_t margin,
                      uint32_t options) {
    if (pi == nullptr || mle == nullptr || !(stepLength > 0.0)) return 0;
    IArrangerServices& ui = ArrangerServices();
    const int32_t current = mle->mle_StartSample;
    const double units = steps + RoundToInt(current / stepLength, kRoundNearest);
    int32_t target = RoundToInt(units * stepLength, kRoundNearest);
    const int32_t nearDistance = ui.SnapToGridInActiveView(pi, 100, kRoundUp, 0);
    // A short move snaps onward in its own direction. On a grid of 1000 samples, the move from
    // 1030 to 1440 would snap to 1000 by nearest rounding and go backwards; rounding up gives
    // 2000.
    if (steps != 0 && std::llabs(int64_t{target} - current) < nearDistance) {
        target = ui.SnapToGridInActiveView(pi, target, target > current ? kRoundUp : kRoundDown, 0);
    } else {
        target = ui.SnapToGridInActiveView(pi, target, kRoundNearest, 0);
    }
    return MoveCursorEntry(pi, mle, std::max(target, 0), margin, options, nullptr);
}

int MoveCursorEntryByFrames(ProjektInfo* pi, MarkerListEntry* mle, int32_t steps, int32_t margin) {
    return MoveCursorEntryBy(pi, mle, steps, GetStepLength(pi, 2), margin, 0);
}

int MoveCursorEntryByUnits(ProjektInfo* pi, MarkerListEntry* mle, int32_t steps, int32_t margin) {
    return MoveCursorEntryBy(pi, mle, steps, GetStepLength(pi, 6), margin, 0);
}

int MoveStartBy(ProjektInfo* pi, int32_t steps, int32_t margin) {
    return MoveCursorEntryByFrames(pi, FindCursorEntry(pi, MARKER_START, nullptr), steps, margin);
}

int MoveStartByUnits(ProjektInfo* pi, int32_t steps, int32_t margin) {
    return MoveCursorEntryByUnits(pi, FindCursorEntry(pi, MARKER_START, nullptr), steps, margin);
}

// Returns the key unchanged if it is not an arrow, and 0 once handled. The cursor of pi is the one
// that moves, but step lengths come from the fallback project when pi is not shown and a fallback
// exists.
int ArrowKeyNudge(ProjektInfo* pi, int key, int repeatCount, uint32_t keyFlags, int32_t margin,
                  ProjektInfo* fallback) {
    if (key != kKeyLeft && key != kKeyRight) return key;
    IArrangerServices& ui = ArrangerServices();
    ProjektInfo* steps = IsShownProjekt(pi) || fallback == nullptr ? pi : fallback;
    int32_t count = 1;
    double length = 0.0;
    if (ui.IsShiftDown()) {
        // A fresh press restarts at 0 and moves one frame. Holding the key adds repeatCount: at 8
        // the table gives 12 hundredths of a ruler unit, at 47 it gives 100, and beyond that one
        // whole unit is used, so the speed does not jump there.
        const int32_t running = (keyFlags & kKeyWasDown) ? g_arrowRepeatCount.load() + repeatCount : 0;
        g_arrowRepeatCount.store(running);
        if (running < 2) {
            length = GetStepLength(steps, 2);
        } else if (running <= 47) {
            count = kAcceleratedSteps[running - 2];
            length = GetStepLength(steps, 4);
        } else {
            length = GetStepLength(steps, 5);
        }
    } else {
        g_arrowRepeatCount.store(0);
        length = GetNudgeStep(steps, ui.IsCtrlDown());
    }
    MarkerListEntry* cursor = GetPlayStartCursor(pi);
    MoveCursorEntryBy(pi, cursor, key == kKeyLeft ? -count : count, length, margin, 0x01);
    if (cursor != nullptr && !IsPlayCursorInView(pi)) ui.ScrollViewToPosition(pi, cursor->mle_StartSample, 0);
    BroadcastMarkerEvent(pi, cursor, 3);
    return 0;
}

void StepPlayCursorBack(ProjektInfo* pi) { StepPlayCursor(pi, -1); }
void StepPlayCursorForward(ProjektInfo* pi) { StepPlayCursor(pi, 1); }

// The start handle is tested first and wins where both overlap.
int HitRangeHandle(ProjektInfo* pi, int x) {
    IArrangerServices& ui = ArrangerServices();
    if (ui.HitMarkerHandle(pi, FindCursorEntry(pi, MARKER_START, nullptr), x)) return 1;
    if (ui.HitMarkerHandle(pi, FindCursorEntry(pi, MARKER_END, nullptr), x)) return 2;
    return 0;
}

// A handle counts as inside even where it sticks out past the range. Otherwise the start pixel
// belongs to the range and the end pixel does not.
bool IsPointInRange(ProjektInfo* pi, int x) {
    const MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    const MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    if (start == nullptr || end == nullptr) return false;
    if (HitRangeHandle(pi, x) != 0) return true;
    IArrangerServices& ui = ArrangerServices();
    return x >= ui.SampleToPixelInView(pi, start->mle_StartSample) && x < ui.SampleToPixelInView(pi, end->mle_StartSample);
}

// Answers 1 or 2 for the start or end handle, -1 for the range between them, 16 for the play
// marker and 0 for nothing. The range is tested first, so it hides the play marker where they
// share a row.
int RulerCursorHitTest(ProjektInfo* pi, int x, int y) {
    if (pi == nullptr) return 0;
    IArrangerServices& ui = ArrangerServices();
    const int row = ui.GetRulerRowAt(pi, y);
    if (row < 0) return 0;
    const MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    if (start != nullptr && row == ui.GetRulerRowOf(pi, start) && IsPointInRange(pi, x)) {
        const int handle = HitRangeHandle(pi, x);
        return handle != 0 ? handle : -1;
    }
    const MarkerListEntry* play = FindCursorEntry(pi, MARKER_PLAY, nullptr);
    if (play != nullptr && row == ui.GetRulerRowOf(pi, play) && ui.HitMarkerHandle(pi, play, x)) return 16;
    return 0;
}

int OnRulerDoubleClick(ProjektInfo* pi, int x, int y) {
    const int hit = RulerCursorHitTest(pi, x, y);
    if (hit == -1 || hit == 1 || hit == 2) return ToggleWholeProjectRange(pi);
    return 0;
}

void SetRangeDragAnchor(int x) { g_rangeDragAnchor.store(x); }

// Shifts the whole range by the mouse travel since the anchor. The start is capped at project
// length minus range length: a range of 2000 to 5000 in 10000 samples can start no later than
// 7000.
void DragRangeTo(ProjektInfo* pi, int x) {
    MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    const MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    if (start == nullptr || end == nullptr) return;
    IArrangerServices& ui = ArrangerServices();
    const int64_t shift = int64_t{ui.PixelToSampleInView(pi, x)} - ui.PixelToSampleInView(pi, g_rangeDragAnchor.load());
    const int64_t highest = std::max<int64_t>(0, int64_t{pi->pi_Size} - (end->mle_StartSample - start->mle_StartSample));
    const int64_t target = std::clamp<int64_t>(start->mle_StartSample + shift, 0, highest);
    // The anchor follows only when the range really moves, so mouse travel too small to shift it
    // adds up instead of being lost.
    if (target != start->mle_StartSample) {
        MoveCursorEntry(pi, start, static_cast<int32_t>(target), -1, MCE_RANGE_BLOCK, nullptr);
        g_rangeDragAnchor.store(x);
    }
}

void SetRulerDragging(bool dragging) { g_rulerDragging.store(dragging); }
bool IsRulerDragging() { return g_rulerDragging.load(); }

// The first call fills the table and callers on other threads wait for it; later changes to the
// skin's settings are not picked up.
uint32_t GetCursorColor() {
    std::call_once(g_cursorColorsOnce, ReadCursorColors);
    const int32_t skin = GetSkinNumber();
    // A skin number outside the table takes the standard skin's colour.
    return g_cursorColors[skin >= 0 && skin < kSkinColorCount ? skin : 0];
}
