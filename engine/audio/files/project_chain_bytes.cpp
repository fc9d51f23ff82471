/*
 * Lets project files load and store effect chains as live engine objects. Reading first makes sure
 * that the object or master section has its chain array, then fills an init record from the
 * project and loads the stored list into that array. Writing passes the existing array on and
 * creates nothing. The chain file functions do the actual work, and their result of 1 becomes true
 * here.
 */
#include "engine/audio/files/project_chain_bytes.h"

#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/files/afx_chain_file.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/projects/effect_chain_bytes.h"

namespace {

bool ReadInto(plat::MmioFile& file, const MMCKINFO& list, void* array, int32_t count, const AudioEffectInitData& init) {
    if (array == nullptr || count <= 0) return false;
    // The loader takes pointers it may write through, so it gets copies and the caller's chunk and
    // record stay unchanged.
    MMCKINFO copy = list;
    AudioEffectInitData record = init;
    return LoadAFXChainsFromRiff(&file, &copy, static_cast<IAudioEffect**>(array), count, nullptr, &record) == 1;
}

bool WriteFrom(plat::MmioFile& file, void* array, int32_t count) {
    if (array == nullptr || count <= 0) return true;  // no chains: nothing to write
    return SaveAFXChainsToRiff(&file, static_cast<IAudioEffect**>(array), count, 0) == 1;
}

class EngineChainBytes final : public IEffectChainBytes {
public:
    bool ReadObjectChains(plat::MmioFile& file, const MMCKINFO& list, ProjektInfo* vip, PlayListEntry* ple) override {
        if (ple == nullptr) return false;
        // A loaded object may have no chains yet: empty ones take the stored chains.
        if (ple->ple_pAudioFXChains == nullptr) InitObjectAudioFX(vip, ple, nullptr, 0);
        AudioEffectInitData init;
        FillObjectInitData(&init, vip);
        // Array and count are read after the set-up above, which may have created them. If there
        // is still no array, ReadInto answers false.
        return ReadInto(file, list, ple->ple_pAudioFXChains, ple->ple_AudioFXChainCount, init);
    }
    bool ReadMasterChains(plat::MmioFile& file, const MMCKINFO& list, ProjektInfo* pi) override {
        if (pi == nullptr) return false;
        // As for objects, the array must exist before loading, because the loader fills slots that
        // are already there.
        if (pi->pi_pMasterAudioFXChains == nullptr) BuildMasterAudioFX(pi);
        AudioEffectInitData init;
        FillMasterInitData(&init, pi);
        return ReadInto(file, list, pi->pi_pMasterAudioFXChains, pi->pi_MasterAudioFXChainCount, init);
    }
    bool WriteObjectChains(plat::MmioFile& file, PlayListEntry* ple) override {
        // No object is a failure, while an object without chains is a success with nothing
        // written.
        return ple != nullptr && WriteFrom(file, ple->ple_pAudioFXChains, ple->ple_AudioFXChainCount);
    }
    bool WriteMasterChains(plat::MmioFile& file, ProjektInfo* pi) override {
        return pi != nullptr && WriteFrom(file, pi->pi_pMasterAudioFXChains, pi->pi_MasterAudioFXChainCount);
    }
    bool Available() const override { return true; }
};

}  // namespace

IEffectChainBytes& EngineEffectChainBytes() {
    static EngineChainBytes services;
    return services;
}
