/*
 * Lists the members of an effect that holds others and searches them depth first. Both searches
 * take their members from ChainMembers, which hands back a vector of plain pointers, so the
 * recursion runs over copies of the lists. Callers must therefore keep the members alive while
 * they use a result.
 */
#include "engine/audio/chains/chain_walk.h"

#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/effect/effect_type_family.h"

bool HoldsMembers(const IAudioEffect* effect) {
    if (effect == nullptr) return false;
    const int32_t kind = const_cast<IAudioEffect*>(effect)->GetEffectKind();
    return kind == kEffectKindChain || kind == kEffectKindCompound || kind == kEffectKindGrouper;
}

std::vector<IAudioEffect*> ChainMembers(IAudioEffect* chain) {
    std::vector<IAudioEffect*> members;
    if (!HoldsMembers(chain)) return members;
    // Tempo reads walk every object's chain: one pass over the list.
    if (auto* own = dynamic_cast<CAudioEffChain*>(chain)) return own->MemberList();
    // One consistent view: an edit waits until the walk is done.
    chain->LockChain();
    for (int32_t i = 0;; ++i) {
        IAudioEffect* m = chain->GetEffectAt(i);
        if (m == nullptr) break;
        members.push_back(m);
    }
    chain->UnlockChain();
    return members;
}

int32_t ChainMembersInto(IAudioEffect* chain, IAudioEffect** out, int32_t capacity) {
    if (!HoldsMembers(chain)) return 0;
    if (auto* own = dynamic_cast<CAudioEffChain*>(chain)) return own->CopyMembers(out, capacity);
    const std::vector<IAudioEffect*> members = ChainMembers(chain);
    for (size_t i = 0; i < members.size() && static_cast<int32_t>(i) < capacity; ++i) out[i] = members[i];
    // Answers the full number even when fewer fitted: with 12 members and a capacity of 8, eight
    // are written and 12 is returned.
    return static_cast<int32_t>(members.size());
}

IAudioEffect* FindChainMember(IAudioEffect* chain, int32_t filter, uint32_t options) {
    for (IAudioEffect* m : ChainMembers(chain)) {
        const bool visible = (options & kWalkSkipInvisible) == 0 || !m->TestCapabilities(AFX_PROP_INVISIBLE);
        if (visible && EffectTypeMatches(m->GetEffectType(), filter) &&
            ((options & kWalkOnlyOn) == 0 || m->IsOn()))
            return m;
        // A hidden holder is passed over with all it contains. One that is off is still entered
        // under kWalkOnlyOn, so an inner member that is on can be found.
        if (visible && HoldsMembers(m)) {
            if (IAudioEffect* inner = FindChainMember(m, filter, options)) return inner;
        }
    }
    return nullptr;
}

IAudioEffect* FindMemberOfType(IAudioEffect* chain, int32_t type) {
    for (IAudioEffect* m : ChainMembers(chain)) {
        // Neither visibility nor the on state matters here, unlike in FindChainMember.
        if (m->GetEffectType() == type) return m;
        if (HoldsMembers(m))
            if (IAudioEffect* inner = FindMemberOfType(m, type)) return inner;
    }
    return nullptr;
}
