#include "model/effects/effect_set_snapshot.h"

#include "model/records/file_fields.h"

bool WriteEffectSetSnapshot(const CVideoEffects& set, plat::MmioFile& file) {
    if (set.IsEmpty()) return false;
    MMCKINFO list{};
    list.fccType = kEffectSetListType;
    if (file.CreateChunk(&list, MMIO_CREATELIST) != MMSYSERR_NOERROR) return false;
    const auto info = EncodeEffectSetInfo(set.SnapshotInfo());
    if (!file_fields::WriteRecordChunk(file, kEffectSetInfoId, info.data(), info.size())) return false;
    return file.Ascend(&list, 0) == MMSYSERR_NOERROR;
}

bool ReadEffectSetSnapshot(CVideoEffects& set, plat::MmioFile& file, const MMCKINFO& list) {
    set.Clear();
    EffectSetInfo info;
    MMCKINFO child{};
    while (file.Descend(&child, &list, 0) == MMSYSERR_NOERROR) {
        if (child.ckid == kEffectSetInfoId && child.cksize > 0) {
            auto bytes = EncodeEffectSetInfo(EffectSetInfo{});
            int64_t got = 0;
            if (!file_fields::ReadChunkRecord(file, child, bytes.data(), bytes.size(), got)) return false;
            info = DecodeEffectSetInfo(bytes.data(), bytes.size());
        }
        if (file.Ascend(&child, 0) != MMSYSERR_NOERROR) return false;
    }
    set.TakeSnapshotInfo(info);
    return true;
}
