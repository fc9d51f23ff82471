// Chapter markers made for the disc code: a CHAPTER cursor entry at a
// snapped position with its chapter id, as one undoable change.

#include "model/import/multitrack_import.h"

#include <climits>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/undo/undo_history.h"

namespace {

constexpr double kSnapNearest = 0.5;
constexpr int kSnapMode = 6;
// Limits every caller of NewCursorEntry passes.
constexpr int32_t kCursorUpper = 0x7FFF;
constexpr int32_t kCursorLower = -0x8000;

// Takes the id stored in the first entry of track 0's list. With no such track, or an empty one,
// it falls back to the free id that an ordinary marker gets.
int32_t FirstObjectChapterId(ProjektInfo* pi) {
    SampleInfo* first = GetTrack(pi, 0);
    auto* ple = first != nullptr ? ListFirstAs<PlayListEntry>(&first->si_PlayListEntryList) : nullptr;
    return ple != nullptr ? ple->ple_ChapterId : GetFreeChapterId();
}

}  // namespace

MarkerListEntry* CreateChapterMarker(ProjektInfo* pi, int64_t position, bool takeFirstObjectId, bool /*check*/) {
    // The range check has to precede the narrowing cast below: a position of 2147483648 would no
    // longer fit an int32_t.
    if (pi == nullptr || position < 0 || position > INT_MAX) return nullptr;
    int32_t at = ArrangerServices().SnapToGridInActiveView(pi, static_cast<int32_t>(position), kSnapNearest, kSnapMode);
    if (at < 0) at = 0;
    const CursorDescription description{at, at, kCursorUpper, kCursorLower, ""};
    MarkerListEntry* mle = NewCursorEntry(pi, MARKER_CHAPTER, &description, nullptr);
    // Leaving here means a failed insertion records no undo step and does not mark the project
    // changed.
    if (mle == nullptr) return nullptr;
    // The id is set before the snapshot is taken and the markers are drawn, so both work with the
    // finished entry.
    mle->mle_ChapterId = takeFirstObjectId ? FirstObjectChapterId(pi) : GetFreeChapterId();
    CreateUndoSnapshot(pi);
    MarkProjektChanged(pi);
    ArrangerServices().DrawMarkers(pi);
    return mle;
}
