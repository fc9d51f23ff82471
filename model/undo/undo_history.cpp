// Recording snapshots and keeping the history: creation, the full-history
// rule, redo steps, jumps and deletion.

#include "model/undo/undo_history.h"

#include <cmath>
#include <cstring>

#include "core/log/logger.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/internal_error.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/marker_undo_services.h"
#include "model/records/program_settings.h"
#include "model/records/project_services.h"
#include "model/undo/range_list.h"
#include "model/undo/undo_history_internal.h"
#include "model/undo/undo_services.h"

using namespace undo_detail;

namespace {

// Keeps a project's undo history as a list of full ProjektInfo copies linked into the project
// itself, newest at the head. pi_UndoPos is the distance from the head to the snapshot that
// matches the project, so the entries in front of it are the redo steps. Recording removes those
// steps, trims the old end, links an empty record at the head and then fills it from the project.
// Single snapshots are freed through DeleteUndoProjekt, which leaves pi_UndoPos alone, so the
// callers correct it. Jumping to a snapshot reuses the same redo removal to make it the head.
constexpr const char* kSource = "Intern_PI";

SampleInfo* FirstTrack(ProjektInfo* pi) { return ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); }
ProjektInfo* FirstSnapshot(ProjektInfo* pi) { return ListFirstAs<ProjektInfo>(&pi->pi_UndoPIList); }

// Compares addresses from the head on. The index counts from 0 at the newest snapshot, the same
// scale as pi_UndoPos, so SelectUndoSnapshot can store it there directly. On a miss *index stays
// unchanged.
bool IsInHistory(ProjektInfo* pi, const ProjektInfo* snapshot, int32_t* index) {
    int32_t i = 0;
    for (ProjektInfo* s = FirstSnapshot(pi); s != nullptr; s = ListNextAs(s), ++i) {
        if (s == snapshot) {
            if (index != nullptr) *index = i;
            return true;
        }
    }
    return false;
}

// The record of a new snapshot: its lists and the fields it keeps of the project.
void InitSnapshotRecord(ProjektInfo* snap, const ProjektInfo* pi) {
    // The list heads must be ready before anything can fail, because DeleteUndoProjekt walks the
    // track, range, cursor and marker lists even of a half-filled snapshot.
    ListInit(&snap->pi_SampleInfoList, &snap->pi_SampleInfoCount);
    ListInit(&snap->pi_MasterList, &snap->pi_MasterCount);
    ListInit(&snap->pi_RangeList, &snap->pi_RangeCount);
    ListInit(&snap->pi_CursorList, &snap->pi_CursorCount);
    ListInit(&snap->pi_UndoPIList, &snap->pi_UndoCount);
    ListInit(&snap->pi_DspMarkerList, &snap->pi_DspMarkerCount);
    ListInit(&snap->pi_MidiProjects, &snap->pi_MidiProjectCount);
    ListInit(&snap->pi_CopiedEntryList, &snap->pi_CopiedEntryCount);
    ListInit(&snap->pi_TemplateList, &snap->pi_TemplateCount);

    snap->pi_Periods = pi->pi_Periods;
    snap->pi_Type = pi->pi_Type;
    snap->pi_BPM = pi->pi_BPM;
    snap->pi_BPMInitial = pi->pi_BPMInitial;
    snap->pi_BPMAdaptRealtime = pi->pi_BPMAdaptRealtime;
    snap->pi_BPMMultipleToVIP = pi->pi_BPMMultipleToVIP;
    // The music data's own tempo (integer and fraction parts of one value).
    snap->tuvo_BPM_Integer = pi->tuvo_BPM_Integer;
    snap->tuvo_BPM_Fraction = pi->tuvo_BPM_Fraction;
    snap->pi_ViewCount = pi->pi_ViewCount;
    std::memcpy(snap->pi_ViewFirstTrack, pi->pi_ViewFirstTrack, sizeof snap->pi_ViewFirstTrack);
    std::memcpy(snap->pi_ViewEndTrack, pi->pi_ViewEndTrack, sizeof snap->pi_ViewEndTrack);
    snap->pi_RangeInfo = pi->pi_RangeInfo;
    snap->pi_RangeInfo.ri_Range = nullptr;  // points into the project's own range list
    snap->pi_State = pi->pi_State & ~PI_STATE_SNAPSHOT_TAKEN;  // nobody holds a new snapshot
    // Of the second flag word only the multicam bit is kept; the restore compares it with the
    // project's to enter or leave that mode.
    snap->pi_Flags2 = pi->pi_Flags2 & PI_FLAG2_MULTICAM;
    // Grid and bar fields get fixed values, not the project's. The restore uses pi_GridDivision
    // when an END cursor would land on 0: with a grid unit of 1000 samples it places END at 4 *
    // 1000 * 4 = 16000.
    snap->pi_GridMode = 1;
    snap->pi_BarMeasures[0] = 4;
    snap->pi_BarMeasures[1] = 4;
    snap->pi_GridDivision = 4;
    snap->pi_TickResolution = 96;
    snap->pi_Flags = 0;
    snap->pi_View = nullptr;
    snap->pi_Saved = 0;
}

// The snapshot's copy of one project track: objects, view records, number,
// effect block (mixer values cleared) and display bits.
bool CopyTrackIntoSnapshot(ProjektInfo* pi, SampleInfo* from, SampleInfo* to) {
    if (!CopyTrackObjectsInRange(from, to, 0, pi->pi_Size, kSnapshotCopyOptions)) return false;
    // The track's envelope curves are part of what a step takes back.
    if (!CopyTrackEffectCurves(from, to)) return false;
    const int32_t views = CopiedViewCount(pi);
    // The count is clamped to the size of the record array, so an odd pi_ViewCount cannot run past
    // its end.
    for (int32_t v = 0; v < views; ++v) to->si_ViewRecords[v] = from->si_ViewRecords[v];
    to->si_TrackNumber = from->si_TrackNumber;
    to->si_TrackEffects = from->si_TrackEffects;
    std::memset(to->si_TrackEffects.teb_MixValues, 0, sizeof to->si_TrackEffects.teb_MixValues);
    // Only the bits 0x60 come from the project track; the others stay as CreateSample left them.
    // With 0x81 in the copy and 0x2F in the project track the result is 0x81 | 0x20 = 0xA1.
    to->si_DisplayFlags = (to->si_DisplayFlags & ~kUndoTrackDisplayBits) | (from->si_DisplayFlags & kUndoTrackDisplayBits);
    return true;
}

// A full history drops its oldest snapshot. A snapshot that a dialog holds is
// never freed under it: the oldest one nobody holds goes instead (none when
// all are held; the history then stays longer until they are let go).
void DropOldestSnapshots(ProjektInfo* pi) {
    const int32_t maximum = GetUndoMaximum();
    // The comparison is >= because room is needed for the snapshot about to be added: with a
    // maximum of 10 and 10 entries one goes, leaving 9. Each deletion lowers pi_UndoCount, which
    // ends the loop.
    while (pi->pi_UndoCount >= maximum) {
        auto* victim = reinterpret_cast<ProjektInfo*>(ListLast(&pi->pi_UndoPIList));
        while (victim != nullptr && IsUndoSnapshotTaken(victim))
            victim = reinterpret_cast<ProjektInfo*>(ListPrev(&victim->pi_Node));
        if (victim == nullptr) {
            TraceLine("Undo history of %s full of held snapshots\n", GetProjektName(pi));
            return;
        }
        DeleteUndoProjekt(victim, pi);
    }
}

// Usable only once the snapshot is linked into the history, since DeleteUndoProjekt leaves an
// unlinked record alone. Returns null so that callers can fail in one statement.
ProjektInfo* FailSnapshot(ProjektInfo* snap, ProjektInfo* pi) {
    DeleteUndoProjekt(snap, pi);
    return nullptr;
}

}  // namespace

// A setting of 0 or less counts as 1. With one entry in the history UndoProjekt has no step to
// take, because it needs pi_UndoPos + 1 to be below pi_UndoCount.
int32_t GetUndoMaximum() {
    const int32_t maximum = ProgramSettingsAccess()->UndoMax;
    return maximum > 0 ? maximum : 1;
}

bool IsUndoSnapshotTaken(const ProjektInfo* snapshot) {
    return snapshot != nullptr && (snapshot->pi_State & PI_STATE_SNAPSHOT_TAKEN) != 0;
}

ProjektInfo* CreateUndoSnapshot(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Type == PI_TYPE_WAVE) return nullptr;
    // Redo steps go first so that they do not count as history when the old end is trimmed. With a
    // maximum of 10, 10 entries and pi_UndoPos 2, this leaves 8 and no old snapshot has to go.
    DiscardRedoSnapshots(pi);
    DropOldestSnapshots(pi);

    // A factor of practically zero is set to 1.0 in the project itself, before the record copies
    // it, so both hold the same value.
    if (std::fabs(pi->pi_BPMMultipleToVIP) <= 1e-6) pi->pi_BPMMultipleToVIP = 1.0;
    auto* snap = static_cast<ProjektInfo*>(TrackedAlloc(sizeof(ProjektInfo), kProjektInfoMemType));  // zero-filled
    if (snap == nullptr) return nullptr;
    InitSnapshotRecord(snap, pi);
    // Linked before it is filled, so that every later failure can free it through FailSnapshot.
    ListAddHead(&pi->pi_UndoPIList, &snap->pi_Node, &pi->pi_UndoCount, kListLockGlobal);

    // One empty track is made for each project track and appended in list order; the copy loop
    // below relies on this to pair them by position.
    for (SampleInfo* t = FirstTrack(pi); t != nullptr; t = ListNextAs(t)) {
        SampleParams params;
        params.Init();
        params.sp_Size = kSnapshotTrackSize;
        params.sp_Bits = kSnapshotTrackBits;
        params.sp_Flags = kSnapshotTrackFlags;
        SampleInfo* copy = CreateSample(snap, &params, "", 1);
        if (copy == nullptr) return FailSnapshot(snap, pi);
        ListAddTail(&snap->pi_SampleInfoList, &copy->si_Node, &snap->pi_SampleInfoCount, kListLockGlobal);
    }

    // The restore takes this as the project's length and as the upper limit for the objects and
    // ranges it copies back.
    snap->pi_Size = pi->pi_Size;
    SampleInfo* to = FirstTrack(snap);
    for (SampleInfo* from = FirstTrack(pi); from != nullptr && to != nullptr;
         from = ListNextAs(from), to = ListNextAs(to)) {
        if (!CopyTrackIntoSnapshot(pi, from, to)) return FailSnapshot(snap, pi);
    }
    if (!CopyRangeEntries(pi, snap, 0, pi->pi_Size)) return FailSnapshot(snap, pi);
    CopyCursorEntriesInRange(pi, snap, 0, pi->pi_Size);
    UndoServices().CopyRangeViewTrackData(pi, snap, 0, pi->pi_Size, pi->pi_SampleInfoCount);

    pi->pi_UndoPos = 0;
    UndoServices().CloseUnusedWaveProjekte();
    const ProjektInfo* current = ProjectServices().GetCurrentPI();
    // The mode is read from the current project, which need not be pi. Without a current project
    // the cache is flushed; in multicam mode it is kept unless the flush is forced.
    const bool multicam = current != nullptr && (current->pi_Flags2 & PI_FLAG2_MULTICAM) != 0;
    if (!multicam || UndoServices().IsVideoCacheFlushForced()) UndoServices().FlushVideoFileCache();
    ListInit(&snap->pi_MidiProjects, &snap->pi_MidiProjectCount);
    return snap;
}

IMarkerUndoServices& UndoHistoryMarkerServices() {
    struct History : IMarkerUndoServices {
        // The leading :: is needed: without it the name would find this member and the call would
        // recurse.
        ProjektInfo* CreateUndoSnapshot(ProjektInfo* pi) override { return ::CreateUndoSnapshot(pi); }
    };
    static History history;
    return history;
}

ProjektInfo* GetCurrentUndoSnapshot(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    return reinterpret_cast<ProjektInfo*>(ListNth(&pi->pi_UndoPIList, pi->pi_UndoCount, pi->pi_UndoPos));
}

// The mark stays until SelectUndoSnapshot is called with this snapshot; until then
// DropOldestSnapshots passes over it.
ProjektInfo* TakeCurrentUndoSnapshot(ProjektInfo* pi) {
    ProjektInfo* snap = GetCurrentUndoSnapshot(pi);
    if (snap != nullptr) snap->pi_State |= PI_STATE_SNAPSHOT_TAKEN;
    return snap;
}

// A null snapshot skips the jump: with record set the current state is still recorded, without it
// nothing happens. The result can be nonzero only without record, as only then is anything
// restored.
int SelectUndoSnapshot(ProjektInfo* pi, ProjektInfo* snapshot, bool record) {
    if (pi == nullptr) return 0;
    int result = 0;
    if (snapshot != nullptr) {
        int32_t index = 0;
        if (!IsInHistory(pi, snapshot, &index)) {
            TraceLine("PI %s not found in undo history\n", snapshot->pi_FileName);
            return 0;
        }
        snapshot->pi_State &= ~PI_STATE_SNAPSHOT_TAKEN;
        if (!record) {
            result = RestoreUndoProjekt(pi, snapshot);
            // Nonzero means the number of tracks or views changed, so the views are refreshed;
            // otherwise a redraw is enough.
            if (result != 0) {
                UndoServices().RefreshProjectViews(pi);
            } else {
                ProjectServices().RedrawArrangement(pi, 0);
            }
        }
        // Turns everything newer than the chosen snapshot into redo steps, which the next call
        // deletes. For index 3 the entries 0, 1 and 2 go and the snapshot becomes entry 0.
        pi->pi_UndoPos = index;
        DiscardRedoSnapshots(pi);
    }
    if (record) {
        // The recorded state becomes the new head, with the chosen snapshot right behind it.
        CreateUndoSnapshot(pi);
        MarkProjektChanged(pi);
    }
    return result;
}

int SelectUndoSnapshotKeep(ProjektInfo* pi, ProjektInfo* snapshot) { return SelectUndoSnapshot(pi, snapshot, true); }

int SelectUndoSnapshotRestore(ProjektInfo* pi, ProjektInfo* snapshot) {
    return SelectUndoSnapshot(pi, snapshot, false);
}

void DiscardRedoSnapshots(ProjektInfo* pi) {
    if (pi == nullptr) return;
    while (pi->pi_UndoPos > 0) {
        ProjektInfo* head = FirstSnapshot(pi);
        // Ends the loop if pi_UndoPos is larger than the number of entries.
        if (head == nullptr) break;
        DeleteUndoProjekt(head, pi);
        --pi->pi_UndoPos;
    }
    pi->pi_UndoPos = 0;
    // Runs even when no redo step was deleted, and after the deletions, so that discarded
    // snapshots are no longer in the history.
    UndoServices().PruneUnusedSubProjekte(pi);
}

void DeleteUndoProjekt(ProjektInfo* snapshot, ProjektInfo* pi) {
    if (snapshot == nullptr) {
        InternalError("No ProjektInfo in DeleteUndoProjekt", kSource, 1632);
        return;
    }
    // Freeing a record that is not in this history would corrupt the list that holds it.
    if (pi == nullptr || !IsInHistory(pi, snapshot, nullptr)) {
        TraceLine("PI %s not found in undo history\n", snapshot->pi_FileName);
        return;
    }
    while (ListNode* t = ListRemoveHead(&snapshot->pi_SampleInfoList, &snapshot->pi_SampleInfoCount, kListLockGlobal))
        DeleteOneSample(snapshot, reinterpret_cast<SampleInfo*>(t));
    FreeRangeList(&snapshot->pi_RangeList, &snapshot->pi_RangeCount);
    FreeCursorList(&snapshot->pi_CursorList, &snapshot->pi_CursorCount);
    FreeDspMarkerList(&snapshot->pi_DspMarkerList, &snapshot->pi_DspMarkerCount);
    // The node lies inside the record, so it must leave the list before the memory is freed. This
    // also lowers pi_UndoCount, on which the loop in DropOldestSnapshots depends.
    ListRemove(&snapshot->pi_Node, &pi->pi_UndoCount, kListLockGlobal);
    // The hooks receive the record, so they have to run before it is freed.
    RunProjektReleaseHooks(snapshot);
    TrackedFree(snapshot, sizeof(ProjektInfo), kProjektInfoMemType);
}

// Each pass takes an entry from this project's own list, so DeleteUndoProjekt finds and unlinks it
// and the loop ends.
void DeleteAllUndoSnapshots(ProjektInfo* pi) {
    if (pi == nullptr) return;
    while (auto* oldest = reinterpret_cast<ProjektInfo*>(ListLast(&pi->pi_UndoPIList))) DeleteUndoProjekt(oldest, pi);
    pi->pi_UndoPos = 0;
}

void FreeUndoHistory(ProjektInfo* pi) {
    if (pi == nullptr) return;
    while (ProjektInfo* head = FirstSnapshot(pi)) DeleteUndoProjekt(head, pi);
    pi->pi_UndoPos = 0;
}

namespace {
// The variable exists only so that its initializer registers FreeUndoHistory at program start; the
// comma expression makes it true whatever the call returns.
[[maybe_unused]] const bool g_historyReleased =
    (SetProjectReleaser(ProjectPart::kUndoHistory, FreeUndoHistory), true);
}  // namespace
