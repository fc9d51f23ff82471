// Clamps that keep a transition within the lengths of its objects while the
// user drags it, and the start and move clamps of single objects.

#include <algorithm>
#include <climits>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/editing/edit_limits.h"
#include "model/placement/insert_position.h"

namespace {

// Limits a requested drag by passing one delta through a chain of clamps, one per object
// concerned. Each clamp narrows the value the previous one left, so the result respects the
// tightest limit. Missing partners are skipped, and sums are formed in 64 bits and saturated on
// the way back.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

PlayListEntry* PrevObject(const PlayListEntry* ple) {
    return reinterpret_cast<PlayListEntry*>(ListPrev(const_cast<ListNode*>(&ple->ple_Node)));
}

void EndClamp(PlayListEntry* ple, int32_t* delta) {
    if (ple != nullptr) ClampObjectEndDelta(ple, delta);
}
void StartClamp(PlayListEntry* ple, int32_t* delta) {
    if (ple != nullptr) ClampObjectStartDelta(ple, delta);
}
void MoveClamp(PlayListEntry* ple, int32_t* delta) {
    if (ple != nullptr) ClampObjectMove(ple, delta);
}

// Not below minus half of the overlap of the two objects.
void HalfOverlapClamp(const PlayListEntry* left, const PlayListEntry* right, int32_t* delta) {
    if (left == nullptr || right == nullptr) return;
    // A length change moves the left end by delta and the right start by minus delta, so the
    // overlap changes by twice the delta. With the left end at 1000 and the right start at 800,
    // the overlap is 200 and -150 becomes -100, which closes it exactly.
    const int64_t overlap = static_cast<int64_t>(left->ple_EndZeit) - right->ple_StartZeit;
    *delta = Saturate(std::max<int64_t>(*delta, -overlap / 2));
}

}  // namespace

int32_t ClampOffsetDelta(const PlayListEntry* ple, int32_t delta, int side) {
    if (ple == nullptr || (side != 0 && side != 1)) return 0;
    // The middle is what neither offset covers: an object from 0 to 1000 with offsets 100 and 200
    // has 700. On side 0, a delta of 900 becomes 700 and -150 becomes -100. A negative middle
    // counts as 0, so the offset cannot grow.
    const int64_t middle = static_cast<int64_t>(ple->ple_EndZeit) - ple->ple_EndOffset - ple->ple_StartZeit -
                           ple->ple_StartOffset;
    const int64_t offset = side == 0 ? ple->ple_StartOffset : ple->ple_EndOffset;
    int64_t d = std::min<int64_t>(delta, std::max<int64_t>(middle, 0));
    d = std::max<int64_t>(d, -offset);
    return Saturate(d);
}

int32_t ClampTransitionDelta(const TransitionClampRecord* record, int32_t delta, int side) {
    if (record == nullptr) return 0;
    if (side == 0) {
        if (record->tcr_Left1 != nullptr) delta = ClampOffsetDelta(record->tcr_Left1, delta, 1);
        if (record->tcr_Right1 != nullptr) delta = ClampOffsetDelta(record->tcr_Right1, delta, 0);
        return delta;
    }
    if (side == 1) {
        EndClamp(record->tcr_Left1, &delta);
        EndClamp(record->tcr_Left2, &delta);
        // Both edges take the delta with the same sign here, unlike in ClampTransitionLength.
        StartClamp(record->tcr_Right1, &delta);
        StartClamp(record->tcr_Right2, &delta);
        return delta;
    }
    return 0;
}

int32_t ClampTransitionLength(const TransitionClampRecord* record, int32_t delta, int side) {
    if (record == nullptr || (side != 0 && side != 1)) return 0;
    HalfOverlapClamp(record->tcr_Left1, record->tcr_Right1, &delta);
    HalfOverlapClamp(record->tcr_Left2, record->tcr_Right2, &delta);
    EndClamp(record->tcr_Left1, &delta);
    EndClamp(record->tcr_Left2, &delta);
    // The right objects' starts move the other way.
    int32_t mirrored = Saturate(-static_cast<int64_t>(delta));
    // A delta of 50 reaches the right starts as -50; if they allow only -30, the function returns
    // 30.
    StartClamp(record->tcr_Right1, &mirrored);
    StartClamp(record->tcr_Right2, &mirrored);
    return Saturate(-static_cast<int64_t>(mirrored));
}

int32_t ClampTransitionMove(const TransitionClampRecord* record, int32_t delta) {
    if (record == nullptr) return 0;
    EndClamp(record->tcr_Left1, &delta);
    EndClamp(record->tcr_Left2, &delta);
    // The right objects shift whole, while the left ones only have their ends moved.
    MoveClamp(record->tcr_Right1, &delta);
    MoveClamp(record->tcr_Right2, &delta);
    if (delta < 0 && record->tcr_Left1 != nullptr) {
        const PlayListEntry* l1 = record->tcr_Left1;
        // The left object must stay one sample longer than the transition. With a transition of
        // 200 and a left object of 1000, the least delta is -799, which leaves 201.
        const int64_t least = static_cast<int64_t>(record->tcr_End) + l1->ple_StartZeit - record->tcr_Start -
                              l1->ple_EndZeit + 1;
        delta = Saturate(std::max<int64_t>(delta, least));
    }
    return delta;
}

void ClampObjectStartDelta(const PlayListEntry* ple, int32_t* delta) {
    if (ple == nullptr || delta == nullptr) return;
    ClampStartEdgeDelta(ple, delta);
    // The start stays behind its predecessor's: the track stays sorted.
    if (const PlayListEntry* prev = PrevObject(ple)) {
        // With the predecessor at 500 and this object at 800, the lowest delta is -299, giving a
        // start of 501. If the start is already level with the predecessor's, low is 1 and the cap
        // at 0 stops a move left from turning into one to the right.
        const int64_t low = static_cast<int64_t>(prev->ple_StartZeit) + 1 - ple->ple_StartZeit;
        if (*delta < 0 && *delta < low) *delta = Saturate(std::min<int64_t>(low, 0));
    }
}
