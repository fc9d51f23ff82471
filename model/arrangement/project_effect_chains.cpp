/*
 * Hands the building of master chains to one registered builder, held in an atomic pointer that is
 * never null because a do-nothing builder fills the gap, and frees the chains through their record
 * hook.
 */
#include "model/arrangement/project_effect_chains.h"

#include <atomic>

#include "model/arrangement/object_records.h"
#include "model/arrangement/project_info.h"

namespace {
IMasterChainBuilder g_noMasterBuilder;
std::atomic<IMasterChainBuilder*> g_masterBuilder{&g_noMasterBuilder};
}  // namespace

void IMasterChainBuilder::BuildMasterChains(ProjektInfo*) {}

void RegisterMasterChainBuilder(IMasterChainBuilder* builder) {
    g_masterBuilder.store(builder != nullptr ? builder : &g_noMasterBuilder);
}

void InitMasterAudioFX(ProjektInfo* pi) { g_masterBuilder.load()->BuildMasterChains(pi); }

void FreeMasterAudioFX(ProjektInfo* pi) {
    if (pi == nullptr) return;
    FreeObjectRecord(ObjectRecordKind::kMasterAudioFxChains, &pi->pi_pMasterAudioFXChains,
                     pi->pi_MasterAudioFXChainCount);
    // Reset after the free call, which still needs the count.
    pi->pi_MasterAudioFXChainCount = 0;
}

void ReleaseTrackEffectResources(ProjektInfo* /*pi*/, int32_t /*a*/, int32_t /*b*/) {}
