/*
 * Handles commercial start, end and mid markers in a project's cursor list, and lists of sample
 * spans. Markers are added and deleted through the cursor entry functions, and partners are found
 * by walking the list from either end. Spans are tracked allocations linked into a list whose
 * count changes with it. One locked table holds a span list per media project, created on first
 * request and dropped by a release hook.
 */
#include "model/markers/commercial_markers.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/memory/tracked_alloc.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_teardown.h"
#include "model/markers/cursor_entries.h"

namespace {

MarkerListEntry* FirstMarker(ProjektInfo* pi) { return ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); }

MarkerListEntry* LastMarker(ProjektInfo* pi) {
    return reinterpret_cast<MarkerListEntry*>(ListLast(&pi->pi_CursorList));
}

MarkerListEntry* PrevMarker(MarkerListEntry* mle) {
    return reinterpret_cast<MarkerListEntry*>(ListPrev(&mle->mle_Node));
}

// The focus cursor is saved before the insert and put back afterwards, even when no entry was
// made, so adding a marker leaves the user's focus alone.
bool AddMarker(ProjektInfo* pi, int32_t position, int32_t kind) {
    if (pi == nullptr) return false;
    MarkerListEntry* focus = pi->pi_FocusCursor;
    CursorDescription d{position, position, 0x7FFF, -0x8000, ""};
    MarkerListEntry* made = NewCursorEntry(pi, kind, &d, nullptr);
    pi->pi_FocusCursor = focus;
    return made != nullptr;
}

// Black-frame runs per media project, keyed by the record's address and
// dropped when the record is freed.
struct RunTable {
    std::mutex lock;
    std::unordered_map<const ProjektInfo*, std::unique_ptr<SpanEntryList>> runs;
};

// Built on the first call, so the table is ready even if that call comes during static
// initialisation.
RunTable& Runs() {
    static RunTable table;
    return table;
}

// The entry has to go with the record, or a new project allocated at the same address would
// inherit its runs. The list is moved out under the lock and its spans are freed after the lock is
// released.
void DropRuns(const ProjektInfo* pi) {
    std::unique_ptr<SpanEntryList> gone;
    {
        RunTable& t = Runs();
        std::lock_guard<std::mutex> hold(t.lock);
        auto it = t.runs.find(pi);
        if (it == t.runs.end()) return;
        gone = std::move(it->second);
        t.runs.erase(it);
    }
    FreeSpanList(*gone);
}

// The variable exists for its initialiser, which registers the hook at program start.
[[maybe_unused]] const bool kRunsHookAdded = AddProjektReleaseHook(&DropRuns);

}  // namespace

// Expects the list in ascending order of start, since the scan stops at the first span that does
// not start below the new one. With starts 10, 20 and 30, a new 20 goes behind 10 and ahead of the
// existing 20. Overlapping spans are not merged.
SpanEntry* InsertSpanSorted(NodeList* list, int32_t* count, int32_t start, int32_t end) {
    if (list == nullptr || count == nullptr || end < start) return nullptr;
    auto* span = static_cast<SpanEntry*>(TrackedAlloc(sizeof(SpanEntry), kSpanMemType));
    if (span == nullptr) return nullptr;
    span->se_Start = start;
    span->se_End = end;
    span->se_Flags = 0;
    // Behind the span with the largest start below the new one; the head when none.
    ListNode* after = nullptr;
    for (auto* s = ListFirstAs<SpanEntry>(list); s != nullptr; s = ListNextAs(s)) {
        if (s->se_Start < start) after = &s->se_Node;
        else break;
    }
    ListInsertAfter(list, &span->se_Node, after, count);
    return span;
}

// Adds at the tail without comparing starts, so callers must append in ascending order if
// InsertSpanSorted is to work on the same list.
SpanEntry* AppendSpan(SpanEntryList& spans, int32_t start, int32_t end) {
    if (end < start) return nullptr;
    auto* span = static_cast<SpanEntry*>(TrackedAlloc(sizeof(SpanEntry), kSpanMemType));
    if (span == nullptr) return nullptr;
    span->se_Start = start;
    span->se_End = end;
    span->se_Flags = 0;
    ListInsertAfter(&spans.sl_List, &span->se_Node, ListLast(&spans.sl_List), &spans.sl_Count);
    return span;
}

void FreeSpanList(NodeList* list, int32_t* count) {
    if (list == nullptr) return;
    // The node pointer is freed as the whole span, which requires the node to be the first member
    // of SpanEntry.
    while (ListNode* n = ListRemoveHead(list, count, kListLockGlobal))
        TrackedFree(n, sizeof(SpanEntry), kSpanMemType);
    if (count != nullptr) *count = 0;
}

// The span must belong to this list, as it is this list's count that ListRemove is given.
void FreeSpan(SpanEntryList& spans, SpanEntry* span) {
    if (span == nullptr) return;
    ListRemove(&span->se_Node, &spans.sl_Count, kListLockGlobal);
    TrackedFree(span, sizeof(SpanEntry), kSpanMemType);
}

bool IsCommercialMarker(const MarkerListEntry* mle) {
    return mle != nullptr && (mle->mle_Kind == MARKER_COMM_START || mle->mle_Kind == MARKER_COMM_END);
}

// Strictly behind the position: a marker exactly on it is skipped. The first match in list order
// is returned, which is the nearest one only while the list is sorted by start.
MarkerListEntry* FindNextMarkerOfKind(ProjektInfo* pi, int32_t position, int32_t kind) {
    if (pi == nullptr) return nullptr;
    for (MarkerListEntry* m = FirstMarker(pi); m != nullptr; m = ListNextAs(m))
        if (m->mle_Kind == kind && m->mle_StartSample > position) return m;
    return nullptr;
}

MarkerListEntry* FindPrevMarkerOfKind(ProjektInfo* pi, int32_t position, int32_t kind) {
    if (pi == nullptr) return nullptr;
    for (MarkerListEntry* m = LastMarker(pi); m != nullptr; m = PrevMarker(m))
        if (m->mle_Kind == kind && m->mle_StartSample < position) return m;
    return nullptr;
}

// Goes by list order instead of position, so it can return a marker on the same sample as mle.
MarkerListEntry* NextMarkerOfKind(MarkerListEntry* mle, int32_t kind) {
    if (mle == nullptr) return nullptr;
    for (MarkerListEntry* m = ListNextAs(mle); m != nullptr; m = ListNextAs(m))
        if (m->mle_Kind == kind) return m;
    return nullptr;
}

// Pairs by position alone. With starts at 100 and 200 and an end at 300, both starts find the end
// at 300, while that end finds the start at 200.
MarkerListEntry* FindCommercialPartner(ProjektInfo* pi, MarkerListEntry* mle) {
    if (pi == nullptr || mle == nullptr) return nullptr;
    if (mle->mle_Kind == MARKER_COMM_START) return FindNextMarkerOfKind(pi, mle->mle_StartSample, MARKER_COMM_END);
    if (mle->mle_Kind == MARKER_COMM_END) return FindPrevMarkerOfKind(pi, mle->mle_StartSample, MARKER_COMM_START);
    return nullptr;
}

bool AddCommercialMarker(ProjektInfo* pi, int32_t position, bool isStart) {
    return AddMarker(pi, position, isStart ? MARKER_COMM_START : MARKER_COMM_END);
}

bool AddCommercialMidMarker(ProjektInfo* pi, int32_t position) { return AddMarker(pi, position, MARKER_COMM_MID); }

void DeleteCommercialMarkers(ProjektInfo* pi, bool withMid) {
    if (pi == nullptr) return;
    MarkerListEntry* m = FirstMarker(pi);
    while (m != nullptr) {
        // Taken before the delete, after which m must not be read.
        MarkerListEntry* next = ListNextAs(m);
        if (IsCommercialMarker(m) || (withMid && m->mle_Kind == MARKER_COMM_MID)) DeleteCursorEntry(pi, m);
        m = next;
    }
}

bool HasCommercialMarkers(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    for (MarkerListEntry* m = FirstMarker(pi); m != nullptr; m = ListNextAs(m))
        if (IsCommercialMarker(m)) return true;
    return false;
}

// The table holds pointers, so a returned list stays at its address when other projects are added,
// until the release hook drops it. The lock covers the lookup only, not the caller's later use of
// the list.
SpanEntryList* BlackFrameRuns(ProjektInfo* media) {
    if (media == nullptr) return nullptr;
    RunTable& t = Runs();
    std::lock_guard<std::mutex> hold(t.lock);
    std::unique_ptr<SpanEntryList>& slot = t.runs[media];
    if (!slot) slot = std::make_unique<SpanEntryList>();
    return slot.get();
}

// Empties the list but keeps its table entry, so pointers from BlackFrameRuns remain valid.
void ClearBlackFrameRuns(ProjektInfo* media) {
    if (SpanEntryList* runs = BlackFrameRuns(media)) FreeSpanList(*runs);
}
