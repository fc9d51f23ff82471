#pragma once
// `CCompoundEffChain`: one calculation that the user sees as several effects.
// Its members are placeholders (kind 1) that carry the parameters of each
// front end; the compound itself calculates like a single effect, and its type
// (203, 353 or 363 for the three denoiser/dehisser/FFT filter instances) moves
// its members along when it changes.

#include "engine/audio/effect/audio_eff_chain.h"

inline constexpr uint32_t kCopySettingsChanged = 0x01;
inline constexpr uint32_t kCopySettingsAlways = 0x02;

class CCompoundEffChain : public CAudioEffChain {
public:
    CCompoundEffChain(int32_t type, uint32_t switches, uint32_t capabilities,
                      const AudioEffectInitData* initData);

    int32_t GetEffectType() override { return CAudioEffect::GetEffectType(); }
    int32_t GetEffectKind() override { return kEffectKindCompound; }
    const char* GetName() override { return "compound effect base class"; }
    int32_t GetObjectBytes() override { return static_cast<int32_t>(sizeof(CCompoundEffChain)); }
    int32_t GetEffectGroup() override { return CAudioEffect::GetEffectGroup(); }
    void ResetToDefaults() override;
    int32_t SetProperty(int32_t id, int32_t value) override;
    int32_t AddEffectByType(int32_t type, IAudioEffect* position, bool after) override;
    // With option 0x80 a match gives the compound itself, and only once.
    IAudioEffect* FindFirstEff(int32_t type, uint32_t options) override;
    IAudioEffect* FindNextEff(int32_t type, uint32_t options) override;
    // Each member takes the settings of the source's member of its type
    // (options: kCopySettingsAlways, or kCopySettingsChanged for those the
    // source changed since they were last copied).
    int32_t CopyEffectSettings(IAudioEffect* source) override {
        return CopyEffectSettings(source, kCopySettingsAlways);
    }
    int32_t CopyEffectSettings(IAudioEffect* source, uint32_t options);
    // A new compound type; members of the part families follow. False for 0,
    // the current type, or when the type did not take.
    bool SetCompoundType(int32_t type);

    // The single-effect play cycle: members are not started or stopped.
    int32_t GlobalPlayStart(const AudioEffectInitData* initData) override {
        return CAudioEffect::GlobalPlayStart(initData);
    }
    int32_t GlobalPlayStop() override { return CAudioEffect::GlobalPlayStop(); }
    int32_t LocalPlayStart(uint32_t mode) override { return CAudioEffect::LocalPlayStart(mode); }
    int32_t LocalPlayStop() override { return CAudioEffect::LocalPlayStop(); }
};

// The part types of a compound type: 203 gives 200, 201, 202; 353 gives 350,
// 351, 352; 363 gives 360, 361, 362; any other type gives 3.
int32_t DenoiserOfCompound(int32_t type);
int32_t DehisserOfCompound(int32_t type);
int32_t FFTFilterOfCompound(int32_t type);
