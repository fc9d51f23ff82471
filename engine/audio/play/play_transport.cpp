/*
 * Works out which project position is audible from the play clock and the timed cursor events
 * queued by the refills, and uses it to place the play cursor when playback stops. A stop must
 * read that position first, because stopping clears both the events and the playing flag it rests
 * on. The cursor then moves through the range in the project record, both range markers together
 * or a single cursor entry. Pause and the marked-range toggle share this stop.
 */
#include "engine/audio/play/play_transport.h"

#include <algorithm>

#include "engine/audio/play/play_display.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/records/marker_list_entry.h"

namespace {

// A position past the range's end wraps round into it (or stays at the end
// when the range plays once).
int32_t FoldIntoRange(const PlayUnit& pu, int64_t position) {
    const int64_t start = pu.pu_LoopStart;
    const int64_t end = pu.pu_LoopEnd;
    if (end > start) {
        const bool once = (GetProjectPlayMode(pu.pu_Project) & PLAY_MODE_ONCE) != 0;
        // With a range of 1000 to 5000, position 5300 becomes 1000 + 4300 % 4000 = 1300 when
        // looping, and 5000 when playing once.
        if (position >= end) position = once ? end : start + (position - start) % (end - start);
        if (position < start) position = start;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(position, 0, INT32_MAX));
}

bool Plays(ProjektInfo* pi) { return IsPlayingNow(pi, 0); }

}  // namespace

void SetPlayCursorKeepingRange(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return;
    const MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    const MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    if (!UsesSeparatePlayCursor() && start == nullptr) {
        pi->pi_RangeInfo.ri_Left = position;
        pi->pi_RangeInfo.ri_Right = std::max(pi->pi_RangeInfo.ri_Right, position);
        return;
    }
    // Markers at 1000 and 5000 with position 6000 become a range of 6000 to 10000, cut at the
    // project's size.
    if (!UsesSeparatePlayCursor() && start != nullptr && end != nullptr && position >= end->mle_StartSample) {
        const int64_t length = std::max<int64_t>(end->mle_StartSample - start->mle_StartSample, 1);
        SetRangeCursors(pi, position, static_cast<int32_t>(std::min<int64_t>(position + length, pi->pi_Size)));
        return;
    }
    SetPlayCursorPosition(pi, position, 0, 0);
}

int32_t GetAudiblePlayPosition() {
    if (!Plays(nullptr)) return -1;
    const PlayUnit& pu = PlayUnits()[0];
    const int64_t now = GetPlayPosition();
    int64_t due = 0;
    int32_t at = 0;
    if (!DueCursorEvent(now + 1, &due, &at))
        return FoldIntoRange(pu, pu.pu_StartParam < 0 ? pu.pu_LoopStart : pu.pu_StartParam);
    const bool backwards = (GetProjectPlayMode(pu.pu_Project) & PLAY_MODE_BACKWARDS) != 0;
    // The event names the first frame of a buffer; the frames heard of it since count on.
    const int64_t into = now - due;
    return FoldIntoRange(pu, backwards ? at - into : at + into);
}

bool StopPlaybackForEdit(ProjektInfo* pi, int variant) {
    if (!Plays(pi)) return false;
    ProjektInfo* playing = GetPlayingProjectNow();
    // Read before the stop: afterwards nothing plays and the answer would be -1.
    const int32_t heard = GetAudiblePlayPosition();
    StopPlaybackNow(0);
    if (variant == 0 && playing != nullptr && heard >= 0) SetPlayCursorKeepingRange(playing, heard);
    return true;
}

bool PausePlayback(ProjektInfo* pi) { return StopPlaybackForEdit(pi, 0); }

bool TogglePlayMarkedRange(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    if (Plays(nullptr)) return StopPlaybackForEdit(nullptr, 0);
    SetProjectPlayMode(pi, (GetProjectPlayMode(pi) & PLAY_MODE_BACKWARDS) | PLAY_MODE_ONCE);
    const int32_t lo = std::min(pi->pi_RangeInfo.ri_Left, pi->pi_RangeInfo.ri_Right);
    const int32_t hi = std::max(pi->pi_RangeInfo.ri_Left, pi->pi_RangeInfo.ri_Right);
    const int32_t cursor = GetPlayCursorPosition(pi);
    // The range's end is exclusive: in 1000 to 5000, a cursor at 5000 gives -1, which asks for the
    // range's start.
    const int64_t from = cursor >= lo && cursor < hi ? cursor : -1;
    return StartPlayback(pi, 0, from) == 1;
}
