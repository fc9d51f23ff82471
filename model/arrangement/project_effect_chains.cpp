#include "model/arrangement/project_effect_chains.h"

#include "model/arrangement/object_records.h"
#include "model/arrangement/project_info.h"

void InitMasterAudioFX(ProjektInfo* /*pi*/) {}

void FreeMasterAudioFX(ProjektInfo* pi) {
    if (pi == nullptr) return;
    FreeObjectRecord(ObjectRecordKind::kMasterAudioFxChains, &pi->pi_pMasterAudioFXChains,
                     pi->pi_MasterAudioFXChainCount);
    pi->pi_MasterAudioFXChainCount = 0;
}

void ReleaseTrackEffectResources(ProjektInfo* /*pi*/, int32_t /*a*/, int32_t /*b*/) {}
