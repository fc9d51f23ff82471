#include "model/arrangement/project_effect_chains.h"

#include "model/arrangement/project_info.h"

void InitMasterAudioFX(ProjektInfo* /*pi*/) {}

void FreeMasterAudioFX(ProjektInfo* pi) {
    if (pi != nullptr) pi->pi_MasterAudioFX = nullptr;
}

void ReleaseTrackEffectResources(ProjektInfo* /*pi*/, int32_t /*a*/, int32_t /*b*/) {}
