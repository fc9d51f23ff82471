/*
 * Makes and releases the envelope points that track curves hold in linked lists. Creating and
 * copying both take their memory through CreateRubberListEntry, and each release ends in
 * FreeRubberListEntry, so both sides agree on the pool and on the class kRubberEntryPoolClass. A
 * new or copied point belongs to the caller until it is linked into a list. From then on the list
 * functions reach it, going from track to curve to point list.
 */
#include "model/markers/envelope_points.h"

#include <cstring>

#include "core/memory/entry_pool.h"
#include "core/memory/node_list.h"
#include "core/messages/internal_error.h"
#include "model/arrangement/sample_info.h"
#include "model/records/model_entry_pool.h"

namespace {

constexpr int32_t kCreatedLevel = 30000;
constexpr double kNoCurveParam = -1.0;

}  // namespace

void FailPointAllocationAfter(int32_t successes) { FailPoolAllocationAfter(kRubberEntryPoolClass, successes); }

RubberListEntry* CreateRubberListEntry(const char* file, int line) {
    void* memory = AllocElement(ModelEntryPool(), kRubberEntryPoolClass, sizeof(RubberListEntry), file, line);
    if (memory == nullptr) {
        InternalError("List error in CreateRubberListEntry", file, line);
        return nullptr;
    }
    // Only the fields whose starting value is not zero need setting below; the rest rely on the
    // pool's zero fill.
    auto* entry = static_cast<RubberListEntry*>(memory);  // zero-filled by the pool
    entry->rle_Upper = kCreatedLevel;
    entry->rle_PointFlags = 0;
    entry->rle_CurveParam = kNoCurveParam;
    return entry;
}

void InitRubberListEntry(RubberListEntry* entry, int32_t position, int32_t level, int32_t pointFlags,
                         double scaledLevel, int32_t linkValue, void* linkPointer, double curveParam) {
    if (entry == nullptr) return;
    entry->rle_StartZeit = position;
    entry->rle_Upper = level;
    entry->rle_PointFlags = pointFlags;
    entry->rle_ScaledLevel = scaledLevel;
    for (int32_t& v : entry->rle_HandleRect) v = -1;
    entry->rle_LinkValue = linkValue;
    entry->rle_LinkPointer = linkPointer;
    entry->rle_CurveParam = curveParam;
    entry->rle_State = 0;
}

RubberListEntry* NewRubberListEntry(const char* file, int line, int32_t position, int32_t level,
                                    int32_t pointFlags, double scaledLevel, int32_t linkValue, void* linkPointer,
                                    double curveParam) {
    RubberListEntry* entry = CreateRubberListEntry(file, line);
    // Needs no check of its own, since a failed creation passes null, which InitRubberListEntry
    // ignores.
    InitRubberListEntry(entry, position, level, pointFlags, scaledLevel, linkValue, linkPointer, curveParam);
    return entry;
}

RubberListEntry* CopyRubberListEntry(const RubberListEntry* entry) {
    if (entry == nullptr) return nullptr;
    RubberListEntry* copy = CreateRubberListEntry(__FILE__, __LINE__);
    if (copy == nullptr) return nullptr;
    std::memcpy(static_cast<void*>(copy), entry, sizeof *copy);
    // The copied links would still point at the source's neighbours, which know nothing of the
    // copy; removing the copy through them would damage that list.
    copy->rle_Node.ln_Succ = nullptr;
    copy->rle_Node.ln_Pred = nullptr;
    return copy;
}

void FreeRubberListEntry(RubberListEntry* entry) { FreeElement(ModelEntryPool(), entry, kRubberEntryPoolClass); }

void FreeRubberPointList(NodeList* points, int32_t* count) {
    if (points == nullptr) return;
    while (ListNode* node = ListRemoveHead(points, count, kListLockGlobal)) {
        // The cast from node to entry holds only while rle_Node is the first member of
        // RubberListEntry. The node is already unlinked and counted out here, so the list never
        // holds a freed point.
        FreeRubberListEntry(reinterpret_cast<RubberListEntry*>(node));
    }
}

void FreeRubberList(TrackEffectCurve* curve) {
    if (curve == nullptr) return;
    FreeRubberPointList(&curve->tec_Points, &curve->tec_PointCount);
}

void FreeTrackCurves(SampleInfo* track) {
    if (track == nullptr) return;
    for (TrackEffectCurve& curve : track->si_TrackCurves) {
        FreeRubberList(&curve);
        curve.tec_PointCount = 0;
    }
}
