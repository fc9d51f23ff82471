// Copying a snapshot back into its project: undo, redo and the restore itself.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/dialogs/requester_questions.h"
#include "core/events/program_events.h"
#include "core/messages/message_box.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_mixer.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/envelope_points.h"
#include "model/objects/project_tempo.h"
#include "model/records/playback_lock.h"
#include "model/records/project_services.h"
#include "model/records/range_list_entry.h"
#include "model/undo/range_list.h"
#include "model/undo/undo_history.h"
#include "model/undo/undo_history_internal.h"
#include "model/undo/undo_services.h"

using namespace undo_detail;

namespace {

// An END cursor this close to the content end counts as following it.
constexpr int32_t kEndFollowTolerance = 10;
constexpr int32_t kPlainTracksShownAtMost = 8;

SampleInfo* FirstRestoredTrack(ProjektInfo* pi) { return ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); }

// Moves an entry to its sorted place after its position changed directly.
void Resort(ProjektInfo* pi, MarkerListEntry* mle) {
    ListRemove(&mle->mle_Node, &pi->pi_CursorCount, kListLockGlobal);
    auto* after = reinterpret_cast<MarkerListEntry*>(ListLast(&pi->pi_CursorList));
    while (after != nullptr && after->mle_StartSample >= mle->mle_StartSample)
        after = reinterpret_cast<MarkerListEntry*>(ListPrev(&after->mle_Node));
    ListInsertAfter(&pi->pi_CursorList, &mle->mle_Node, after != nullptr ? &after->mle_Node : nullptr,
                    &pi->pi_CursorCount);
}

// Removes the snapshot's own entry of a kind (without telling anybody: the
// snapshot is shown nowhere) and puts a copy of the project's in its place.
void ReplaceSnapshotEntry(ProjektInfo* snap, int32_t kind, const MarkerListEntry* projects) {
    if (MarkerListEntry* own = FindCursorEntry(snap, kind, nullptr)) {
        ListRemove(&own->mle_Node, &snap->pi_CursorCount, kListLockGlobal);
        ArrangerServices().ReleaseMarkerChapterData(own);
        FreeCursorEntry(own);
    }
    if (MarkerListEntry* copy = AllocCursorEntry(__FILE__, __LINE__)) {
        CopyCursorEntry(copy, projects);
        copy->mle_ChapterData = 0;
        ListAddTail(&snap->pi_CursorList, &copy->mle_Node, &snap->pi_CursorCount, kListLockGlobal);
        Resort(snap, copy);
    }
}

// Step 3: START and END stay where the user has them; an END that follows the
// content follows the snapshot's content. An automatic END follows it even
// when START and END are bound in one group: the edit being taken back moved
// it with the content regardless of the group, so Undo brings it back with
// the objects. The snapshot takes them over.
void KeepRangeCursors(ProjektInfo* pi, ProjektInfo* snap) {
    MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    if (start == nullptr || end == nullptr) return;
    const int32_t oldEnd = ProjektContentEnd(pi);
    const int32_t newEnd = ProjektContentEnd(snap);
    const bool flagged = (end->mle_Flags & kMarkerFlagRangeBlock) != 0;
    const bool follows =
        flagged || (start->mle_StartSample == 0 && std::abs(end->mle_StartSample - oldEnd) <= kEndFollowTolerance);
    if (flagged || (follows && !RangeCursorsGrouped(pi))) {
        if (flagged || end->mle_StartSample == oldEnd || end->mle_StartSample < newEnd) end->mle_StartSample = newEnd;
    }
    if (end->mle_StartSample == 0) {
        // The snapshot keeps no grid unit of its own; the project's stands in for it.
        const double unit = snap->pi_SamplesPerUnit > 0.0 ? snap->pi_SamplesPerUnit : pi->pi_SamplesPerUnit;
        end->mle_StartSample = static_cast<int32_t>(std::lround(snap->pi_GridDivision * unit * 4.0));
    }
    if (start->mle_StartSample > end->mle_StartSample) start->mle_StartSample = 0;
    Resort(pi, start);
    Resort(pi, end);
    ReplaceSnapshotEntry(snap, MARKER_END, end);
    ReplaceSnapshotEntry(snap, MARKER_START, start);
    pi->pi_RangeInfo.ri_Right = end->mle_StartSample;
    pi->pi_RangeInfo.ri_Left = start->mle_StartSample;
}

// With a separate play cursor: a play cursor outside START..END goes to START.
void KeepPlayCursorInRange(ProjektInfo* pi) {
    if (!UsesSeparatePlayCursor()) return;
    MarkerListEntry* play = FindCursorEntry(pi, MARKER_PLAY, nullptr);
    const MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    const MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    if (play == nullptr || start == nullptr || end == nullptr) return;
    if (play->mle_StartSample < start->mle_StartSample || play->mle_StartSample > end->mle_StartSample) {
        play->mle_StartSample = start->mle_StartSample;
        Resort(pi, play);
    }
}

// Step 4: the project's entry lists become copies of the snapshot's.
void RestoreEntryLists(ProjektInfo* pi, ProjektInfo* snap) {
    const int32_t rangeNumber = pi->pi_RangeInfo.ri_Range != nullptr ? pi->pi_RangeInfo.ri_Range->ble_Number : -1;
    pi->pi_RangeInfo.ri_Range = nullptr;
    pi->pi_FocusCursor = nullptr;
    FreeRangeList(&pi->pi_RangeList, &pi->pi_RangeCount);
    FreeCursorList(&pi->pi_CursorList, &pi->pi_CursorCount);
    FreeDspMarkerList(&pi->pi_DspMarkerList, &pi->pi_DspMarkerCount);
    CopyRangeEntries(snap, pi, 0, snap->pi_Size);
    CopyCursorEntriesInRange(snap, pi, 0, INT_MAX);
    // The current range is found again by its number.
    for (auto* r = ListFirstAs<RangeListEntry>(&pi->pi_RangeList); r != nullptr && rangeNumber >= 0;
         r = ListNextAs(r)) {
        if (r->ble_Number == rangeNumber) pi->pi_RangeInfo.ri_Range = r;
    }
}

// Step 5: the snapshot's tempo, unless it is no tempo the program can play.
void RestoreTempo(ProjektInfo* pi, const ProjektInfo* snap) {
    if (snap->pi_BPM == pi->pi_BPM || !(snap->pi_BPM > 0.0) || snap->pi_BPM > kMaxRestoredTempo) return;
    pi->pi_BPM = snap->pi_BPM;
    pi->pi_BPMInitial = snap->pi_BPMInitial;
    pi->pi_BPMAdaptRealtime = snap->pi_BPMAdaptRealtime;
    pi->pi_BPMMultipleToVIP = std::fabs(snap->pi_BPMMultipleToVIP) <= 1e-6 ? 1.0 : snap->pi_BPMMultipleToVIP;
    pi->tuvo_BPM_Integer = snap->tuvo_BPM_Integer;
    pi->tuvo_BPM_Fraction = snap->tuvo_BPM_Fraction;
    pi->pi_RasterOn = 1;
    pi->pi_RasterUnit = 2;
    pi->pi_SamplesPerUnit = GetBeatLengthSamples(pi, -1);
    RefreshGridUnit(pi);
}

// The objects the views point at, remembered by track and start, since the
// objects themselves are freed and made anew.
struct ViewObjectPlace {
    int32_t track = -1;
    int32_t start = 0;
};

ViewObjectPlace PlaceOf(ProjektInfo* pi, const void* object) {
    ViewObjectPlace place;
    int32_t index = 0;
    for (SampleInfo* t = FirstRestoredTrack(pi); t != nullptr && object != nullptr; t = ListNextAs(t), ++index) {
        for (auto* ple = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple)) {
            if (ple == object) return {index, ple->ple_StartZeit};
        }
    }
    return place;
}

PlayListEntry* ObjectAt(ProjektInfo* pi, const ViewObjectPlace& place) {
    if (place.track < 0) return nullptr;
    SampleInfo* t = reinterpret_cast<SampleInfo*>(ListNth(&pi->pi_SampleInfoList, pi->pi_SampleInfoCount, place.track));
    if (t == nullptr) return nullptr;
    for (auto* ple = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple)) {
        if (ple->ple_StartZeit == place.start) return ple;
    }
    return nullptr;
}

// Step 7: every track loses its curves and its objects (each letting go of its media).
void EmptyTracks(ProjektInfo* pi) {
    for (SampleInfo* t = FirstRestoredTrack(pi); t != nullptr; t = ListNextAs(t)) {
        FreeTrackCurves(t);
        while (auto* ple = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList)) DeleteTrackObject(t, ple);
    }
}

// A new empty track shaped like the model track.
SampleInfo* NewTrackLike(ProjektInfo* pi, const SampleInfo* model) {
    SampleParams params;
    params.Init();
    params.sp_Size = kSnapshotTrackSize;
    params.sp_Bits = model != nullptr ? model->si_Bits : kSnapshotTrackBits;
    params.sp_Flags = model != nullptr ? model->si_Flags : kSnapshotTrackFlags;
    SampleInfo* track = CreateSample(pi, &params, "", 1);
    if (track == nullptr) return nullptr;
    track->si_Rate = pi->pi_Periods;
    if (model != nullptr) {
        for (int v = 0; v < kSampleViewCount; ++v) track->si_ViewRecords[v] = model->si_ViewRecords[v];
    }
    return track;
}

// Step 8: as many tracks as the snapshot; surplus tracks go from the top.
// True when the number changed.
bool AdjustTrackCount(ProjektInfo* pi, const ProjektInfo* snap) {
    if (pi->pi_SampleInfoCount == snap->pi_SampleInfoCount) return false;
    UndoServices().MixerBeforeTrackChange(pi);
    while (pi->pi_SampleInfoCount > snap->pi_SampleInfoCount) {
        auto* t = reinterpret_cast<SampleInfo*>(ListRemoveHead(&pi->pi_SampleInfoList, &pi->pi_SampleInfoCount,
                                                              kListLockGlobal));
        if (t == nullptr) break;
        FreeMixTrackBuffers(t);
        DeleteOneSample(pi, t);
    }
    while (pi->pi_SampleInfoCount < snap->pi_SampleInfoCount) {
        SampleInfo* t = NewTrackLike(pi, FirstRestoredTrack(pi));
        if (t == nullptr) break;  // the tracks that could be made are restored
        ListAddTail(&pi->pi_SampleInfoList, &t->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
        InitMixTrack(t);
    }
    // Track numbers are positions in the list.
    int32_t n = 0;
    for (SampleInfo* t = FirstRestoredTrack(pi); t != nullptr; t = ListNextAs(t)) SetTrackNumber(t, n++);
    UndoServices().MixerAfterTrackChange(pi);
    return true;
}

// Step 9: every view's track window stays inside the plain tracks.
void ClampViewWindows(ProjektInfo* pi) {
    const int32_t plain = CountPlainTracks(pi);
    for (int v = 0; v < kProjektViewCount; ++v) {
        int32_t shown = pi->pi_ViewEndTrack[v] - pi->pi_ViewFirstTrack[v];
        if (shown < 0) shown = std::min(plain, kPlainTracksShownAtMost);
        bool clamped = false;
        if (plain < pi->pi_ViewEndTrack[v]) {
            pi->pi_ViewEndTrack[v] = plain;
            clamped = true;
        }
        if (clamped || pi->pi_ViewFirstTrack[v] >= plain)
            pi->pi_ViewFirstTrack[v] = std::max(0, pi->pi_ViewEndTrack[v] - shown);
    }
}

// Step 10: objects and track state, track by track.
void RestoreTracks(ProjektInfo* pi, ProjektInfo* snap, bool trackCountChanged) {
    SampleInfo* to = FirstRestoredTrack(pi);
    for (SampleInfo* from = FirstRestoredTrack(snap); from != nullptr && to != nullptr;
         from = ListNextAs(from), to = ListNextAs(to)) {
        CopyTrackObjectsInRange(from, to, 0, snap->pi_Size, kRestoreCopyOptions);
        CopyTrackEffectCurves(from, to);  // the curves the emptied track lost come back
        // What the user set on the track since is not undone: the snapshot keeps it too.
        from->si_TrackFlags = (from->si_TrackFlags & ~SI_TRACK_UNDO_KEEP) | (to->si_TrackFlags & SI_TRACK_UNDO_KEEP);
        from->si_EffectState = to->si_EffectState;
        from->si_EffectFlags.Include(to->si_EffectFlags);
        if (trackCountChanged) {
            to->si_TrackEffects = from->si_TrackEffects;
            std::fill(std::begin(to->si_TrackEffects.teb_MixValues), std::end(to->si_TrackEffects.teb_MixValues), 0);
        }
        to->si_DisplayFlags = (to->si_DisplayFlags & ~kUndoTrackDisplayBits) | (from->si_DisplayFlags & kUndoTrackDisplayBits);
    }
}

int RestoreLocked(ProjektInfo* pi, ProjektInfo* snap) {
    int result = 0;
    pi->pi_Size = snap->pi_Size;
    KeepRangeCursors(pi, snap);
    RestoreEntryLists(pi, snap);
    KeepPlayCursorInRange(pi);
    RestoreTempo(pi, snap);

    const ViewObjectPlace viewPlaces[2] = {PlaceOf(pi, pi->pi_ViewObjects[0]), PlaceOf(pi, pi->pi_ViewObjects[1])};
    pi->pi_ViewObjects[0] = pi->pi_ViewObjects[1] = nullptr;
    EmptyTracks(pi);
    const bool trackCountChanged = AdjustTrackCount(pi, snap);
    if (trackCountChanged) result = 1;
    ClampViewWindows(pi);
    RestoreTracks(pi, snap, trackCountChanged);
    for (int i = 0; i < 2; ++i) pi->pi_ViewObjects[i] = ObjectAt(pi, viewPlaces[i]);

    // Multicam mode follows the snapshot.
    const bool snapMulticam = (snap->pi_Flags2 & PI_FLAG2_MULTICAM) != 0;
    const bool projectMulticam = (pi->pi_Flags2 & PI_FLAG2_MULTICAM) != 0;
    if (!snapMulticam && projectMulticam) ProjectServices().LeaveMulticamMode(pi);
    if (snapMulticam && !projectMulticam) UndoServices().EnterMulticamMode(pi);

    IUndoServices& host = UndoServices();
    host.RefreshKeyFrameDialog(pi);
    host.RefreshEffectDialog(pi);
    host.CopyRangeViewTrackData(snap, pi, 0, snap->pi_Size, pi->pi_SampleInfoCount);
    if (pi->pi_ViewCount != snap->pi_ViewCount) {
        pi->pi_ViewCount = snap->pi_ViewCount;
        result = 1;
    }
    host.ApplyDisplayLayerOption(pi);
    host.FlushVideoFileCache();
    host.RefreshExplorerUsedMarks();
    BroadcastProjectEvent(pi, nullptr, kProjectEventRestored, 0);
    return result;
}

}  // namespace

int RestoreUndoProjekt(ProjektInfo* pi, ProjektInfo* snapshot) {
    if (pi == nullptr) return 0;
    if (snapshot == nullptr) snapshot = GetCurrentUndoSnapshot(pi);
    if (snapshot == nullptr) return 0;
    // Playback must never mix a half-restored project.
    PLAYBACK_LOCK_GUARD(hold);
    return RestoreLocked(pi, snapshot);
}

int UndoProjekt(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Type == PI_TYPE_WAVE) return 0;
    if (pi->pi_UndoPos + 1 >= pi->pi_UndoCount) {
        ShowMessageID(kStringUndoNotPossible, MB_OK);
        return 0;
    }
    EnterPlaybackLock("Intern_PI", __LINE__);
    ++pi->pi_UndoPos;
    const int result = RestoreUndoProjekt(pi, nullptr);
    LeavePlaybackLock();
    return result;
}

int RedoProjekt(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Type == PI_TYPE_WAVE) return 0;
    if (pi->pi_UndoPos <= 0) {
        ShowMessageID(kStringRedoNotPossible, MB_OK);
        return 0;
    }
    EnterPlaybackLock("Intern_PI", __LINE__);
    --pi->pi_UndoPos;
    const int result = RestoreUndoProjekt(pi, nullptr);
    LeavePlaybackLock();
    return result;
}
