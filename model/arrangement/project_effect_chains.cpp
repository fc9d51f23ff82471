#include "model/arrangement/project_effect_chains.h"

#include <atomic>

#include "model/arrangement/object_records.h"
#include "model/arrangement/project_info.h"

namespace {
std::atomic<MasterChainBuilder> g_masterBuilder{nullptr};
}  // namespace

void RegisterMasterChainBuilder(MasterChainBuilder builder) { g_masterBuilder.store(builder); }

void InitMasterAudioFX(ProjektInfo* pi) {
    if (MasterChainBuilder build = g_masterBuilder.load()) build(pi);
}

void FreeMasterAudioFX(ProjektInfo* pi) {
    if (pi == nullptr) return;
    FreeObjectRecord(ObjectRecordKind::kMasterAudioFxChains, &pi->pi_pMasterAudioFXChains,
                     pi->pi_MasterAudioFXChainCount);
    pi->pi_MasterAudioFXChainCount = 0;
}

void ReleaseTrackEffectResources(ProjektInfo* /*pi*/, int32_t /*a*/, int32_t /*b*/) {}
