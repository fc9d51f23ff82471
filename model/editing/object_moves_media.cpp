// Shifting an object's media against its position (the audio/video offset).

#include <cstdlib>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/editing/object_moves.h"
#include "model/objects/object_queries.h"

namespace {

// Ends closer than this count as joined.
constexpr int32_t kJoinTolerance = 2;
// Distance from the target from which a short grid step is rounded again.
constexpr int32_t kGridRetryOffset = 3;
constexpr double kGridDown = 0.0;
constexpr double kGridUp = 1.0;
constexpr double kGridNearest = 0.5;

bool IsJoined(const PlayListEntry* first, const PlayListEntry* second) {
    return std::abs(static_cast<int64_t>(second->ple_StartZeit) - first->ple_EndZeit) <=
           kJoinTolerance;
}

// The linked part directly before (after) the object on its track, when it touches it.
PlayListEntry* JoinedPrevLinkedPart(PlayListEntry* ple) {
    auto* prev = reinterpret_cast<PlayListEntry*>(ListPrev(&ple->ple_Node));
    if (prev == nullptr || !IsLinkedPartObject(prev)) return nullptr;
    return (ple->ple_Flags & PLE_JOINED_PREV) != 0 || IsJoined(prev, ple) ? prev : nullptr;
}

PlayListEntry* JoinedNextLinkedPart(PlayListEntry* ple) {
    PlayListEntry* next = ListNextAs(ple);
    if (next == nullptr || !IsLinkedPartObject(next)) return nullptr;
    return (ple->ple_Flags & PLE_JOINED_NEXT) != 0 || IsJoined(ple, next) ? next : nullptr;
}

// The delta that puts `edge + d` on the active view's grid: the nearest grid
// point, or, when that falls short of d, the grid point found from
// kGridRetryOffset samples past the target in the retry direction.
int32_t GridDelta(ProjektInfo* pi, int32_t edge, int32_t d, double retryRounding,
                  int32_t retryOffset) {
    IArrangerServices& arranger = ArrangerServices();
    const int64_t target = static_cast<int64_t>(edge) + d;
    int64_t snapped =
        arranger.SnapToGridInActiveView(pi, static_cast<int32_t>(target), kGridNearest, 0);
    if (std::llabs(snapped - edge) < std::llabs(static_cast<int64_t>(d)))
        snapped = arranger.SnapToGridInActiveView(pi, static_cast<int32_t>(target + retryOffset),
                                                  retryRounding, 0);
    return static_cast<int32_t>(snapped - edge);
}

constexpr uint32_t kOffsetMoveFlags = kMoveObjectMode;

}  // namespace

void OffsetObjectMedia(ProjektInfo* pi, int32_t d, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr || d == 0) return;
    // An object joined to a linked part keeps the join: the pair moves on
    // the grid instead of the media sliding under it.
    if (JoinedPrevLinkedPart(ple) != nullptr) {
        const int32_t delta = GridDelta(pi, ple->ple_StartZeit, d, kGridUp, kGridRetryOffset);
        MoveObjectWithPrevLinkedPart(pi, delta, ple, nullptr, kOffsetMoveFlags);
        return;
    }
    if (JoinedNextLinkedPart(ple) != nullptr) {
        const int32_t delta = GridDelta(pi, ple->ple_EndZeit, d, kGridDown, -kGridRetryOffset);
        MoveObjectWithNextLinkedPart(pi, delta, ple, nullptr, kOffsetMoveFlags);
        return;
    }
    // The media slides by -d under the object; a reversed object plays its
    // media backwards, so its media slides the other way.
    const bool reversed = SFXIsActive(ple, kFxIdReverse);
    MoveMediaStart(pi, reversed ? -d : d, ple, kOffsetMoveFlags);
}
