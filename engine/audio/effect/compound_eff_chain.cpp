/*
 * Lets a chain of placeholder members act as one effect with a single compound type. Searches,
 * property changes and settings copies run over the members, while a search can be told to answer
 * with the compound in place of the member it found. Part types and compound types are tied by
 * fixed arithmetic, which a type change uses to move the members to the matching family.
 */
#include "engine/audio/effect/compound_eff_chain.h"

#include <algorithm>

#include "engine/audio/effect/audio_effect_services.h"

namespace {
constexpr uint32_t kGiveCompound = 0x80;
// No creation of a missing member, no members that give their compound.
constexpr uint32_t kFindExisting = 0x48;

// A type that is not one of the three compounds gives 3 whatever the part, so callers get the same
// answer for all three parts.
int32_t PartOfCompound(int32_t type, int32_t part) {
    switch (type) {
        case 203: return 200 + part;
        case 353: return 350 + part;
        case 363: return 360 + part;
        default: return 3;
    }
}

// 0 denoiser, 1 dehisser, 2 FFT filter; -1 for other types.
int32_t PartIndex(int32_t type) {
    // The compound type itself, base + 3, falls outside the range: 351 gives 1, but 353 gives -1.
    for (int32_t base : {200, 350, 360}) {
        if (type >= base && type <= base + 2) return type - base;
    }
    return -1;
}
}  // namespace

int32_t DenoiserOfCompound(int32_t type) { return PartOfCompound(type, 0); }
int32_t DehisserOfCompound(int32_t type) { return PartOfCompound(type, 1); }
int32_t FFTFilterOfCompound(int32_t type) { return PartOfCompound(type, 2); }

CCompoundEffChain::CCompoundEffChain(int32_t type, uint32_t switches, uint32_t capabilities,
                                     const AudioEffectInitData* initData)
    : CAudioEffChain(switches, capabilities, initData) {
    SetEffectType(type, 0);
}

void CCompoundEffChain::ResetToDefaults() {
    ResetParametersToDefault();
    ResetParameterBuffers();
    CAudioEffChain::ResetToDefaults();
}

int32_t CCompoundEffChain::SetProperty(int32_t id, int32_t value) {
    if (id == 4 || id == 5) {
        // A stack copy: a chain restarted on the mixer's path allocates nothing.
        constexpr int32_t kRoom = 64;
        IAudioEffect* members[kRoom];
        // The result of CopyMembers is capped so that the loop stays inside the array even if it
        // reports more members than there is room for.
        const int32_t count = std::min(CopyMembers(members, kRoom), kRoom);
        for (int32_t i = 0; i < count; ++i) members[i]->SetProperty(id, value);
    }
    // Every id reaches the compound's own property as well; only 4 and 5 are also passed to the
    // members.
    return CAudioEffect::SetProperty(id, value);
}

int32_t CCompoundEffChain::AddEffectByType(int32_t type, IAudioEffect* position, bool after) {
    IAudioEffectFactory* const factory = GetAudioEffectFactory();
    IAudioEffect* effect = factory != nullptr ? factory->CreateEffect(type, nullptr, 0, nullptr) : nullptr;
    if (effect == nullptr) return -2;
    // A compound chain takes placeholders only.
    if (effect->GetEffectKind() != kEffectKindPlaceholder) {
        // The effect was created here and has not joined the chain, so it has to be released
        // before the refusal.
        effect->Release(true);
        return -2;
    }
    return AddEffectAtPosition(effect, position, after);
}

IAudioEffect* CCompoundEffChain::FindFirstEff(int32_t type, uint32_t options) {
    IAudioEffect* found = CAudioEffChain::FindFirstEff(type, options);
    return found != nullptr && (options & kGiveCompound) != 0 ? this : found;
}

// With kGiveCompound the answer is null even on a match, because FindFirstEff has already handed
// out the compound. A caller's search loop therefore meets it once, however many members match.
IAudioEffect* CCompoundEffChain::FindNextEff(int32_t type, uint32_t options) {
    IAudioEffect* found = CAudioEffChain::FindNextEff(type, options);
    return found != nullptr && (options & kGiveCompound) != 0 ? nullptr : found;
}

bool CCompoundEffChain::SetCompoundType(int32_t type) {
    if (type == 0 || type == GetEffectType()) return false;
    SetEffectType(type, 1);
    for (IAudioEffect* m : Members()) {
        // The part index carries over to the new family: going from 203 to 353, a member of type
        // 201 has part 1 and is given 351. Members outside the part families keep their type. A
        // new type that is no compound gives the part members type 3, which a later change no
        // longer recognises as a part.
        const int32_t part = PartIndex(m->GetEffectType());
        if (part >= 0) m->SetEffectType(PartOfCompound(type, part), 0);
    }
    return GetEffectType() == type;
}

int32_t CCompoundEffChain::CopyEffectSettings(IAudioEffect* source, uint32_t options) {
    if (source == nullptr) return -3;
    if (source == this) return 0;
    // Always wins when both bits are set. With neither bit set the loop copies nothing.
    if ((options & kCopySettingsAlways) != 0) options &= ~kCopySettingsChanged;
    LockChain();
    source->LockChain();
    for (IAudioEffect* m : Members()) {
        IAudioEffect* from = source->FindFirstEff(m->GetEffectType(), kFindExisting);
        // A member without a counterpart in the source keeps its own settings, and the result is
        // still 0.
        if (from == nullptr) continue;
        if ((options & kCopySettingsAlways) != 0 ||
            ((options & kCopySettingsChanged) != 0 && from->TestAndClearModified(true))) {
            m->CopyEffectSettings(from);
        }
    }
    source->UnlockChain();
    UnlockChain();
    return 0;
}
