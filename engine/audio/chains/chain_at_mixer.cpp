#include "engine/audio/chains/chain_at_mixer.h"

#include <algorithm>
#include <atomic>

#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/trace/audio_trace.h"

namespace {

constexpr int32_t kPropertyInputFormat = 4;
constexpr int32_t kPropertyOutputFormat = 5;
constexpr int32_t kLockMixer = 120;  // diagnostics only
constexpr int32_t kLatencyChanged = -15;

std::atomic<int32_t> g_tailFrames{44100};

int32_t FrameBytes(int32_t formatCode) { return formatCode == kFormatStereoFloat ? 8 : 4; }

// In global play in place, with blocks of the mixer's size.
bool PlaysInPlace(IAudioEffect* chain, const MixerChainFormat& f) {
    if ((chain->GetStateFlags() & EFFECT_GLOBAL_PLAYING) == 0) return false;
    const AudioEffectInitData* own = chain->GetInitData();
    return own != nullptr && (own->playModes & 0xF0) == kPlayModeSynchron &&
           own->maxBlockBytes >= f.maxFrames * FrameBytes(f.formatCode);
}

bool StartGlobal(IAudioEffect* chain, const MixerChainFormat& f) {
    if ((chain->GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0) chain->LocalPlayStop();
    if ((chain->GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0) chain->GlobalPlayStop();
    AudioEffectInitData record;
    record.playModes = kPlayModeSynchron;
    record.maxBlockBytes = f.maxFrames * FrameBytes(f.formatCode);
    record.minBlockBytes = 4;
    record.sampleRate = f.sampleRate;
    record.option = 1;
    record.ownerValue = f.level;
    record.formatBytes = (f.formatCode << 24) | 1;
    record.keepWord = 1;
    chain->SetProperty(kPropertyInputFormat, f.formatCode);
    chain->SetProperty(kPropertyOutputFormat, f.formatCode);
    return chain->GlobalPlayStart(&record) >= 0;
}

bool StartLocal(IAudioEffect* chain, int32_t formatCode) {
    int32_t input = 0;
    chain->GetProperty(kPropertyInputFormat, &input);
    const bool local = (chain->GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0;
    if (local && input == formatCode) return true;
    if (local) chain->LocalPlayStop();
    chain->SetProperty(kPropertyInputFormat, formatCode);
    chain->SetProperty(kPropertyOutputFormat, formatCode);
    if (chain->LocalPlayStart(0) < 0) {
        AudioTrace("mixer: LocalPlayStart of an effect chain failed\n");
        return false;
    }
    return true;
}

}  // namespace

EffectLockGuard::EffectLockGuard(IAudioEffect* e) : effect(e) {
    if (effect != nullptr) held = effect->Lock(kLockMixer, true);
}

EffectLockGuard::~EffectLockGuard() { UnlockEffectGuard(this); }

void UnlockEffectGuard(EffectLockGuard* guard) {
    if (guard == nullptr || !guard->held || guard->effect == nullptr) return;
    guard->held = false;
    guard->effect->Unlock(kLockMixer);
}

int32_t RunChainAtMixer(IAudioEffect* chain, void* block, int32_t frames, const MixerChainFormat& f) {
    if (chain == nullptr || block == nullptr || frames < 1 || chain->GetEffectKind() != kEffectKindChain) return 0;
    // The chain's lock is taken once for the whole block: its on and bypass
    // questions walk the members under that same (recursive) lock, so asked
    // inside it they nest at no cost instead of taking and giving it back
    // twice more, and the answers still hold when the block runs (no other
    // thread can switch a member between the question and the run). The
    // order of locks is unchanged: the chain's, then each member's in DoEffect.
    EffectLockGuard guard(chain);
    if (!chain->IsOn() || chain->IsBypassed()) return 0;
    if (!PlaysInPlace(chain, f) && !StartGlobal(chain, f)) return -1;
    if (!StartLocal(chain, f.formatCode)) return -1;
    const int32_t bytes = frames * FrameBytes(f.formatCode);
    const int32_t result = chain->DoEffect(block, bytes, bytes, nullptr, nullptr, 0);
    if (result == kLatencyChanged) AudioTrace("audio effect chain: latency changed\n");
    return result >= 0 || result == kLatencyChanged ? 1 : -1;
}

bool EffectHasTail(IAudioEffect* chain) {
    if (chain == nullptr) return false;
    EffectLockGuard guard(chain);  // once for the three questions, as in RunChainAtMixer
    return chain->IsOn() && !chain->IsBypassed() && chain->MayProcess();
}

int32_t GetEffectTailFrames() { return g_tailFrames.load(std::memory_order_relaxed); }
void SetEffectTailFrames(int32_t frames) { g_tailFrames.store(std::max(0, frames), std::memory_order_relaxed); }
