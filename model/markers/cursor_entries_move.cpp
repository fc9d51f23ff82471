// Moving cursor entries: the move with its options, the range rules
// (normalising, groups, the range block bit), SetCursorEntry, the range
// setter, the separate play cursor and the playback range.

#include <atomic>
#include <cstdint>
#include <cstring>

#include "core/events/program_events.h"
#include "core/log/logger.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/cursor_entries_internal.h"
#include "model/markers/marker_undo_services.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"

namespace {

// Program-wide option bits of the play cursor (only the separate mode bit is kept here).
std::atomic<uint32_t> g_playCursorOptions{0};
// Keeps the last value SetPlayJumpRequest accepted; reading it does not reset it.
std::atomic<int32_t> g_playJumpRequest{0};

// Added when a START move takes its grouped END along: the inner move draws no preview and leaves
// the group alone, since the outer move handles both at its end.
constexpr uint32_t kFollowOptions = MCE_NO_PREVIEW | MCE_NO_GROUP_UPDATE | 0x01;

// Adds in 64 bits and clamps: 2147483000 + 1000 gives 2147483647 instead of an overflow.
int32_t SaturatedAdd(int64_t a, int64_t b) {
    const int64_t sum = a + b;
    return static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
}

bool IsRangeKind(int32_t kind) { return kind == MARKER_START || kind == MARKER_END; }

// Group 0 means no group, so two ungrouped entries do not count as sharing one.
bool SharesGroup(const MarkerListEntry* a, const MarkerListEntry* b) {
    return a != nullptr && b != nullptr && a->mle_Group != 0 && a->mle_Group == b->mle_Group;
}

void SetRangeBlock(MarkerListEntry* mle, bool on) {
    if (on) {
        mle->mle_Flags |= kMarkerFlagRangeBlock;
    } else {
        mle->mle_Flags &= ~kMarkerFlagRangeBlock;
    }
}

// Example: position 66150 at 44100 samples per second gives 1500 ms. The double keeps position *
// 1000 from overflowing, and a rate of 0 or less returns 0 instead of dividing by it.
int32_t SamplesToMilliseconds(const ProjektInfo* pi, int32_t position) {
    if (pi->pi_Periods <= 0) return 0;
    return RoundToInt(static_cast<double>(position) * 1000.0 / pi->pi_Periods, kRoundNearest);
}

// A move close to the edge of the current view scrolls it (true when it did).
bool FollowInView(ProjektInfo* pi, int32_t oldPos, int32_t newPos, int32_t margin) {
    IArrangerServices& ui = ArrangerServices();
    int32_t viewStart = 0;
    int32_t viewEnd = 0;
    // A negative margin switches following off; callers that must not scroll the view pass -1.
    if (margin < 0 || !ui.ViewFollowsCursor() || !ui.GetCurrentViewRange(pi, &viewStart, &viewEnd)) return false;
    // The margin is a percentage of the view. For a view from 1000 to 2000 and margin 10 the edge
    // is 100: a move right beyond 1900 scrolls, as does a move left below 1100, unless the view
    // already touches that end of the project.
    const double edge = (static_cast<double>(viewEnd) - viewStart) * margin / 100.0;
    if (newPos < oldPos && newPos < viewStart + edge && viewStart > 0) {
        ui.ScrollViewForCursor(pi, newPos, -1);
        return true;
    }
    if (newPos > oldPos && newPos > viewEnd - edge && viewEnd < pi->pi_Size) {
        ui.ScrollViewForCursor(pi, newPos, 1);
        return true;
    }
    return false;
}

}  // namespace

// The mode is one bit for the whole program, while the PLAY entries belong to single projects.
bool UsesSeparatePlayCursor() { return (g_playCursorOptions.load() & kSeparatePlayCursorOption) != 0; }

void SetPlayJumpRequest(int32_t value) {
    // A jump can be requested just while something plays; other values are stored at any time, so
    // a request can also be withdrawn after playback has stopped.
    if (value == 1 && !ArrangerServices().IsPlaying(nullptr, 2)) return;
    g_playJumpRequest.store(value);
}

int32_t GetPlayJumpRequest() { return g_playJumpRequest.load(); }

// The group of a decides, and b gives up its own. If a has none and b is in group 7, a gets a free
// number and b changes to it. Returns the common group, or 0 when an entry is missing.
int32_t JoinCursorGroup(MarkerListEntry* a, MarkerListEntry* b) {
    if (a == nullptr || b == nullptr) return 0;
    if (a->mle_Group == 0) a->mle_Group = GetFreeGroupNumber();
    b->mle_Group = a->mle_Group;
    return a->mle_Group;
}

void GroupRangeCursors(ProjektInfo* pi) {
    MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    if (start != nullptr && end != nullptr) JoinCursorGroup(start, end);
}

void ClearCursorGroup(MarkerListEntry* mle) {
    if (mle != nullptr) mle->mle_Group = 0;
}

bool RangeCursorsGrouped(ProjektInfo* pi) {
    return SharesGroup(FindCursorEntry(pi, MARKER_START, nullptr), FindCursorEntry(pi, MARKER_END, nullptr));
}

// Once either entry has the range block bit, the pair is consistent only if both share a group;
// without the bit any pair is. A missing entry makes it inconsistent.
bool RangeCursorsConsistent(ProjektInfo* /*pi*/, const MarkerListEntry* start, const MarkerListEntry* end) {
    if (start == nullptr || end == nullptr) return false;
    if ((start->mle_Flags | end->mle_Flags) & kMarkerFlagRangeBlock) return SharesGroup(start, end);
    return true;
}

bool ValidateRangeCursors(ProjektInfo* pi) {
    return RangeCursorsConsistent(pi, FindCursorEntry(pi, MARKER_START, nullptr), FindCursorEntry(pi, MARKER_END, nullptr));
}

// Restores START before END after one of them moved, then mirrors the pair into pi_RangeInfo. An
// empty range, with both at one position, is treated like an inverted one. Does nothing unless
// both entries exist.
void NormalizeRangeCursors(ProjektInfo* pi, MarkerListEntry* moved, bool resetAllowed) {
    MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    if (start == nullptr || end == nullptr) return;
    if (start->mle_StartSample >= end->mle_StartSample) {
        if (ArrangerServices().IsBpmFinderOpen()) {
            const int32_t s = start->mle_StartSample;
            start->mle_StartSample = end->mle_StartSample;
            end->mle_StartSample = s;
            // The positions were changed in place, so both entries must be relinked to bring the
            // list back into ascending order.
            ResortCursorEntry(pi, start);
            ResortCursorEntry(pi, end);
        } else if (resetAllowed) {
            // The reset makes the range the whole project, from 0 to pi_Size, and marks both
            // entries with the range block bit.
            start->mle_StartSample = 0;
            end->mle_StartSample = pi->pi_Size;
            ResortCursorEntry(pi, start);
            ResortCursorEntry(pi, end);
            SetRangeBlock(start, true);
            SetRangeBlock(end, true);
        } else if (moved == end && end->mle_StartSample > 0) {
            // END was moved in front of START: END keeps its place and START goes to 0. With START
            // at 500 and END moved to 300 the range becomes 0 to 300. An END at 0 is excluded, as
            // it would leave the range empty.
            start->mle_StartSample = 0;
            ResortCursorEntry(pi, start);
        } else {
            // Otherwise START keeps its place: moved to 600 with END at 400 in a project of 1000,
            // the range becomes 600 to 1000.
            end->mle_StartSample = pi->pi_Size;
            ResortCursorEntry(pi, end);
        }
    }
    // Copied even when nothing had to be corrected. During a range preview or in transport state 8
    // the stored range keeps its values, although the entries have moved.
    if (!ArrangerServices().IsRangePreviewPlaying() && ArrangerServices().GetTransportState() != 8) {
        pi->pi_RangeInfo.ri_Left = start->mle_StartSample;
        pi->pi_RangeInfo.ri_Right = end->mle_StartSample;
    }
}

void UpdateRangeGroup(ProjektInfo* pi, MarkerListEntry* start, MarkerListEntry* end) {
    if (pi == nullptr || start == nullptr || end == nullptr) return;
    // When the range runs from 0 exactly to the end of the last object, END leaves its group, so
    // it no longer follows START. With the last object ending at 1000, a range of 0 to 1000 is
    // ungrouped and one of 0 to 800 is grouped.
    if (start->mle_StartSample == 0 && end->mle_StartSample == GetEndOfLastObject(pi, 0)) {
        end->mle_Group = 0;
        SetRangeBlock(end, true);
    } else {
        GroupRangeCursors(pi);
    }
}

void MarkWholeRange(ProjektInfo* pi) {
    MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    if (start == nullptr || end == nullptr) return;
    // Differs from UpdateRangeGroup: an END behind the last object also counts, both entries get
    // the bit, and a shorter range is left as it is.
    if (start->mle_StartSample == 0 && end->mle_StartSample >= GetEndOfLastObject(pi, 0)) {
        end->mle_Group = 0;
        SetRangeBlock(start, true);
        SetRangeBlock(end, true);
    }
}

// Relinks the entry at its new position, repairs the range, redraws, and tells listeners and
// displays. It calls itself for a grouped END and, through SetPlayCursor, for PLAY. Returns 1, or
// 0 when project or entry is null.
int MoveCursorEntry(ProjektInfo* pi, MarkerListEntry* mle, int32_t position, int32_t margin, uint32_t options,
                    CursorMoveRange* range) {
    if (pi == nullptr || mle == nullptr) return 0;
    IArrangerServices& ui = ArrangerServices();
    const int32_t kind = mle->mle_Kind;
    if (!IsRangeKind(kind) && (pi->pi_Flags & PI_FLAG_MARKERS_LOCKED)) TraceLine("MARKER Locked\n");

    // A grouped END moves ahead of START by the same delta, so that the range
    // keeps its length; where END is stopped, START is stopped as much.
    if (kind == MARKER_START && !(options & MCE_START_ALONE)) {
        const int32_t delta = SaturatedAdd(position, -int64_t{mle->mle_StartSample});
        MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
        // For a move to the right END has to go first; START could otherwise pass it, and
        // NormalizeRangeCursors would change the range.
        if (delta > 0 && SharesGroup(mle, end)) {
            const int32_t before = end->mle_StartSample;
            MoveCursorEntry(pi, end, SaturatedAdd(before, delta), margin, options | kFollowOptions, nullptr);
            // Example: START 100, END 900, project size 1000, START requested at 300. END can go
            // just 100 further, to 1000, so START ends at 200 and the length stays 800.
            if (!(options & MCE_KEEP_REQUESTED_START)) position = mle->mle_StartSample + (end->mle_StartSample - before);
        }
    }

    const int32_t oldPos = mle->mle_StartSample;
    const bool wasPlayStart = IsPlayStartCursor(mle);
    // Read before PLAY may follow START below, so that the redraw knows the old place as well.
    const int32_t oldPlayPos = GetPlayCursorPos(pi);
    ListRemove(&mle->mle_Node, &pi->pi_CursorCount, kListLockGlobal);
    mle->mle_PrevStartSample = oldPos;
    // A target behind the project's end either enlarges the project or is cut to pi_Size,
    // depending on the options.
    if (position > pi->pi_Size) {
        if (options & MCE_EXTEND_PROJECT) {
            pi->pi_Size = position;
        } else {
            position = pi->pi_Size;
        }
    }
    mle->mle_StartSample = position;
    InsertCursorEntrySorted(pi, mle);
    // Compares the target after that limit with the old place; a correction by
    // NormalizeRangeCursors further down is not counted as a move.
    const bool moved = position != oldPos;

    if (IsRangeKind(kind) || kind == MARKER_PLAY) {
        // Set or cleared according to the options, and before the normalising, because its reset
        // sets the bit on both entries and that must last.
        SetRangeBlock(mle, (options & MCE_RANGE_BLOCK) != 0);
        NormalizeRangeCursors(pi, mle, !(options & MCE_NO_RANGE_RESET));
        if (UsesSeparatePlayCursor()) {
            // One option bit has two meanings: for PLAY it requests a jump of the playback, for
            // the kinds in the else branch it updates the millisecond fields.
            if (kind == MARKER_PLAY && (options & MCE_JUMP_OR_MILLISECONDS)) {
                SetPlayJumpRequest(1);
                if (ui.IsPlaying(pi, 2)) ui.MarkPlayingProjectChanged(pi);
            }
            // In the separate mode PLAY follows START while nothing plays; during playback it
            // stays where it is. The margin -1 keeps this inner move from scrolling the view.
            if (kind == MARKER_START && !ui.IsPlaying(nullptr, 1)) {
                SetPlayCursor(pi, mle->mle_StartSample, -1, 0);
                ui.RedrawPlayCursor(pi, mle->mle_StartSample, oldPlayPos);
                BroadcastMarkerEvent(pi, FindCursorEntry(pi, MARKER_PLAY, nullptr), 3);
            }
        }
        if (range != nullptr) {
            // The differences must be taken before the record is overwritten. If ri_Left went from
            // 100 to 150, cmr_StartLength grows by 50. The values come from pi_RangeInfo, so
            // NormalizeRangeCursors has to run first.
            const int32_t dStart = pi->pi_RangeInfo.ri_Left - range->cmr_Start;
            const int32_t dEnd = pi->pi_RangeInfo.ri_Right - range->cmr_End;
            range->cmr_Start = pi->pi_RangeInfo.ri_Left;
            range->cmr_End = pi->pi_RangeInfo.ri_Right;
            range->cmr_StartLength += dStart;
            range->cmr_EndLength += dEnd;
        }
    } else {
        if (options & MCE_JUMP_OR_MILLISECONDS) {
            const int32_t ms = SamplesToMilliseconds(pi, mle->mle_StartSample);
            // The project is marked as changed and an undo snapshot made only when the rounded
            // milliseconds differ; a smaller shift leaves them alone.
            if (ms != mle->mle_PositionMs) {
                mle->mle_PositionMs = ms;
                mle->mle_PositionMs2 = ms;
                MarkProjektChanged(pi);
                MarkerUndoServices().CreateUndoSnapshot(pi);
            }
        }
        const int32_t playPos = GetPlayCursorPosition(pi);
        ui.RedrawPlayCursor(pi, playPos, playPos);
    }

    const bool scrolled = FollowInView(pi, oldPos, mle->mle_StartSample, margin);
    // The marker redraw is skipped when the view has just been scrolled or when the caller redraws
    // after a later move.
    if (!scrolled && !(options & MCE_NO_MARKER_REDRAW)) {
        ui.DrawMarkers(pi);
        if (kind == MARKER_START && !moved) ui.RedrawPlayCursor(pi, oldPos, oldPos);
        if (wasPlayStart && moved) {
            if (ui.IsRangePreviewPlaying()) {
                ui.UpdateRangePreview(pi);
            } else {
                ui.RedrawPlayCursor(pi, mle->mle_StartSample, oldPos);
            }
        }
    }

    // For a move to the left END follows afterwards. With START 500 and END 600 moved by -200, END
    // would otherwise reach 400 while START is still at 500, and the range would be corrected as
    // inverted.
    if (kind == MARKER_START && !(options & MCE_START_ALONE) && mle->mle_StartSample < oldPos) {
        MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
        if (SharesGroup(mle, end)) {
            MoveCursorEntry(pi, end, SaturatedAdd(end->mle_StartSample, int64_t{mle->mle_StartSample} - oldPos), margin,
                            options | kFollowOptions, nullptr);
        }
    }

    if (wasPlayStart && moved) ui.PublishPlayPosition(pi, mle->mle_StartSample);
    if (IsRangeKind(kind)) ui.RefreshRangeDisplay(pi);
    if (IsRangeKind(kind) || wasPlayStart) ui.UpdatePositionDisplay(pi, mle->mle_StartSample);
    // Listeners hear of the move before the group of START and END is settled below.
    TellMarkerListenersEvent4(pi, mle);

    // A preview picture is drawn for a real change of position, and not over running playback
    // unless that is the range preview.
    if (!(options & MCE_NO_PREVIEW) && moved && (ui.IsRangePreviewPlaying() || !ui.IsPlaying(nullptr, 1))) {
        int32_t framePos = mle->mle_StartSample;
        // Exactly at the end of the last object the picture is taken 50 samples earlier, so from
        // inside the object: 48000 becomes 47950.
        if (kind == MARKER_END && framePos == GetEndOfLastObject(pi, 0)) framePos -= 50;
        ui.DrawPreviewFrame(pi, framePos, (options & MCE_EXTERNAL_VIDEO_MODE) != 0);
    }

    if (!(options & MCE_NO_GROUP_UPDATE)) {
        MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
        MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
        // Taken before the regrouping and compared with the state after it, so the markers are
        // drawn again only when the verdict changed.
        const bool consistent = RangeCursorsConsistent(pi, start, end);
        if (IsRangeKind(kind)) UpdateRangeGroup(pi, start, end);
        if (consistent != RangeCursorsConsistent(pi, start, end)) ui.DrawMarkers(pi);
    }

    // Sends the start of the stored range, not the position of the moved entry, whatever kind it
    // has.
    ui.SendMachineControlPosition(pi, pi->pi_RangeInfo.ri_Left);
    return 1;
}

// Moves the first entry of that kind and name, or creates one; a null name accepts any. An
// existing entry is placed directly, without the limits, range correction and listener calls of
// MoveCursorEntry. Null without a project or when creation fails.
MarkerListEntry* SetCursorEntry(ProjektInfo* pi, const char* name, int32_t kind, int32_t position,
                                uint32_t extraFlags) {
    if (pi == nullptr) return nullptr;
    MarkerListEntry* mle = FindCursorEntry(pi, kind, name);
    if (mle != nullptr) {
        mle->mle_StartSample = position;
        pi->pi_FocusCursor = mle;
        ResortCursorEntry(pi, mle);
    } else {
        CursorDescription d{position, position, 0x7FFF, -0x8000, name};
        mle = NewCursorEntry(pi, kind, &d, nullptr);
        if (mle == nullptr) return nullptr;
        // A position entry is found by its display name: the name goes there,
        // as the position marker command does it.
        if (kind == MARKER_POSITION && mle->mle_PositionName[0] == '\0') MoveNameToPositionName(mle);
    }
    // Remembers the position given here; MoveCursorEntry leaves this field untouched. The extra
    // flags are added to those already set.
    mle->mle_SetStartSample = position;
    mle->mle_Flags |= extraFlags;
    if (IsRangeKind(kind)) ArrangerServices().RefreshRangeDisplay(pi);
    return mle;
}

void SetRangeCursors(ProjektInfo* pi, int32_t start, int32_t end) {
    if (pi == nullptr || start >= end) return;
    // The order keeps the range from inverting on the way.
    if (start >= pi->pi_RangeInfo.ri_Right) {
        // 0x38 combines no marker redraw, no preview and START alone; the second move uses 0x30,
        // so one redraw shows both. From 100-200 to 500-800, END goes to 800 first and START
        // follows to 500.
        MoveCursorEntry(pi, FindCursorEntry(pi, MARKER_END, nullptr), end, -1, 0x38, nullptr);
        MoveCursorEntry(pi, FindCursorEntry(pi, MARKER_START, nullptr), start, -1, 0x30, nullptr);
    } else {
        // START alone matters here: a grouped END would otherwise be carried along before it gets
        // its own position.
        MoveCursorEntry(pi, FindCursorEntry(pi, MARKER_START, nullptr), start, -1, 0x38, nullptr);
        MoveCursorEntry(pi, FindCursorEntry(pi, MARKER_END, nullptr), end, -1, 0x30, nullptr);
    }
}

void SetSeparatePlayCursorMode(ProjektInfo* pi, bool on) {
    if (on) {
        // The bit must be set first, since SetPlayCursor does nothing without it. PLAY then starts
        // at the position of START.
        g_playCursorOptions.fetch_or(kSeparatePlayCursorOption);
        if (const MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr)) {
            SetPlayCursor(pi, start->mle_StartSample, -1, 0);
        }
    } else {
        g_playCursorOptions.fetch_and(~kSeparatePlayCursorOption);
        // Without the mode START is the play start again, so this project's PLAY entry is removed;
        // a missing one is accepted.
        DeleteCursorEntry(pi, FindCursorEntry(pi, MARKER_PLAY, nullptr));
    }
    ArrangerServices().RedrawArrangement(pi, 0);
}

// The result tells whether the separate mode is on, even for a null project, not whether the
// cursor moved.
int SetPlayCursor(ProjektInfo* pi, int32_t position, int32_t margin, uint32_t options) {
    if (pi == nullptr || !UsesSeparatePlayCursor()) return UsesSeparatePlayCursor() ? 1 : 0;
    IArrangerServices& ui = ArrangerServices();
    if ((pi->pi_Flags2 & PI_FLAG2_MULTICAM) && ui.IsMulticamOverviewShown(pi)) {
        const int32_t startPos = ui.GetPlayStartPosition(pi);
        // The overview is left at the play start position if that is above 0, otherwise at the
        // current place of PLAY, before the cursor moves.
        ui.LeaveMulticamOverview(pi, startPos > 0 ? startPos : GetPlayCursorPos(pi));
    }
    if (MarkerListEntry* play = FindCursorEntry(pi, MARKER_PLAY, nullptr)) {
        MoveCursorEntry(pi, play, position, margin, options, nullptr);
    } else {
        // The first call creates the entry; margin and options have no effect then.
        SetCursorEntry(pi, nullptr, MARKER_PLAY, position, 0);
    }
    return 1;
}

void SetPlayCursorSnapped(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return;
    IArrangerServices& ui = ArrangerServices();
    SetPlayCursor(pi, ui.SnapToGridInActiveView(pi, position, kRoundNearest, 54), -1, 0);
    ui.DrawMarkers(pi);
    // Publishes where PLAY ended up, which can differ from the snapped position when the project
    // is shorter.
    ui.PublishPlayPosition(pi, GetPlayCursorPos(pi));
}

void MovePlayCursorTo(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return;
    SetPlayCursor(pi, position, -1, 0);
    BroadcastMarkerEvent(pi, FindCursorEntry(pi, MARKER_PLAY, nullptr), 3);
    ArrangerServices().ScrollViewToPosition(pi, position, 0);
}

void MovePlayCursorToEnd(ProjektInfo* pi) {
    // The target is the end of the last object, which need not be pi_Size.
    if (pi != nullptr) MovePlayCursorTo(pi, GetEndOfLastObject(pi, 0));
}

// Works out which span a play unit plays, from the three cursors and the project's play mode.
// START, END and PLAY must all exist; otherwise unit and stored range stay unchanged.
void SetPlaybackRange(ProjektInfo* pi, PlaybackRange* unit, int mode) {
    if (pi == nullptr || unit == nullptr) return;
    const MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    const MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    const MarkerListEntry* play = FindCursorEntry(pi, MARKER_PLAY, nullptr);
    if (start == nullptr || end == nullptr || play == nullptr) return;
    IArrangerServices& ui = ArrangerServices();
    // The no-loop bit is masked out, as it would spoil the comparisons with the mode numbers.
    const uint32_t playMode = pi->pi_DisplayFlags & ~PI_DISPLAY_NO_LOOP;
    const int32_t preRoll =
        RoundToInt(static_cast<double>(ui.GetPreRollMilliseconds()) * pi->pi_Periods / 1000.0, kRoundNearest);
    // A pre-roll of 2000 ms at 44100 samples per second is 88200 samples: PLAY at 100000 starts at
    // 11800, PLAY at 50000 at 0.
    const int32_t afterPreRoll = play->mle_StartSample - preRoll > 0 ? play->mle_StartSample - preRoll : 0;
    int32_t from = 0;
    int32_t to = 0;
    if (mode == 1) {
        from = playMode == 4 ? afterPreRoll : playMode == 6 ? start->mle_StartSample : play->mle_StartSample;
        // Starting at or behind END would leave nothing to play, so the span then runs to the end
        // of the project. With END 500 and PLAY 700 it is 700 to pi_Size.
        to = (from >= end->mle_StartSample || playMode == 5) ? pi->pi_Size : end->mle_StartSample;
        ui.DrawMarkers(pi);
    } else {
        // Outside mode 1 the PLAY position counts just for the pre-roll; play mode 5 takes the
        // whole project, the others begin at START.
        from = playMode == 4 ? afterPreRoll : playMode == 5 ? 0 : start->mle_StartSample;
        to = playMode == 5 ? pi->pi_Size : end->mle_StartSample;
    }
    // Changes the stored range but not the START and END entries, so the two can differ until
    // NormalizeRangeCursors next copies the entries' positions.
    pi->pi_RangeInfo.ri_Left = from;
    pi->pi_RangeInfo.ri_Right = to;
    unit->pr_Start = from;
    unit->pr_End = to;
    unit->pr_Current = from;
}
