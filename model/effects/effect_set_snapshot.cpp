/*
 * Stores an effect set as a nested RIFF list and rebuilds a set from one. The writer puts the
 * set's record first and its curves after it. The reader walks the child chunks in file order and
 * remembers the latest curve for the points that follow. The record is handed to the set only
 * after the last chunk, when the curves are known.
 */
#include "model/effects/effect_set_snapshot.h"

#include "model/projects/object_curve_chunks.h"
#include "model/records/file_fields.h"

bool WriteEffectSetSnapshot(const CVideoEffects& set, plat::MmioFile& file) {
    if (set.IsEmpty()) return false;
    MMCKINFO list{};
    list.fccType = kEffectSetListType;
    if (file.CreateChunk(&list, MMIO_CREATELIST) != MMSYSERR_NOERROR) return false;
    const auto info = EncodeEffectSetInfo(set.SnapshotInfo());
    if (!file_fields::WriteRecordChunk(file, kEffectSetInfoId, info.data(), info.size())) return false;
    for (const OwnedCurve& curve : set.Curves()) {
        if (!WriteObjectCurve(*curve, file)) return false;
    }
    // Ascending writes the list's final size into its header, which was created with size 0.
    return file.Ascend(&list, 0) == MMSYSERR_NOERROR;
}

bool ReadEffectSetSnapshot(CVideoEffects& set, plat::MmioFile& file, const MMCKINFO& list) {
    set.Clear();
    EffectSetInfo info;
    ObjectCurve* lastCurve = nullptr;  // the curve the following "orup" chunks belong to
    MMCKINFO child{};
    while (file.Descend(&child, &list, 0) == MMSYSERR_NOERROR) {
        if (child.ckid == kEffectSetInfoId && child.cksize > 0) {
            // The buffer starts as the encoded defaults, so bytes a short chunk does not fill
            // still decode to them.
            auto bytes = EncodeEffectSetInfo(EffectSetInfo{});
            int64_t got = 0;
            if (!file_fields::ReadChunkRecord(file, child, bytes.data(), bytes.size(), got)) return false;
            info = DecodeEffectSetInfo(bytes.data(), bytes.size());
        } else if (child.ckid == kCurveHeaderId) {
            CurveHeaderRecord header;
            if (!ReadCurveHeader(file, child, -1, header)) return false;
            lastCurve = CreateCurveFromHeader(header);  // null for an id outside the table: its points are dropped
            set.AppendCurve(lastCurve);
        } else if (child.ckid == kCurvePointId) {
            CurvePointRecord point;
            if (!ReadCurvePointRecord(file, child, -1, point)) return false;
            ObjectCurve* curve = lastCurve != nullptr && lastCurve->oc_EffectId == point.EffectId
                                     ? lastCurve
                                     : set.FindCurve(point.EffectId);
            if (curve != nullptr) AddCurvePointFromRecord(curve, point);
        }
        if (file.Ascend(&child, 0) != MMSYSERR_NOERROR) return false;
    }
    // Replaces the stored count with the number of curves the set now holds.
    info.curveCount = static_cast<int32_t>(set.Curves().size());
    set.TakeSnapshotInfo(info);
    return true;
}
