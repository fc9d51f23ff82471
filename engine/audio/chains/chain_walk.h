#pragma once
// Walks over the members of a chain (and of the chains, compounds and
// groupers inside it) for the arranger's interface of audio effects. Types
// are matched with the search filters of EffectTypeMatches, so one family id
// finds every variant of its effect (21 finds every reverb, 40 every echo).

#include <cstdint>
#include <vector>

class IAudioEffect;

inline constexpr uint32_t kWalkSkipInvisible = 0x08;  // members with capability 0x80 are passed over
inline constexpr uint32_t kWalkOnlyOn = 0x20;         // only members that are on

// The chain's own members in list order (empty for an effect that holds none).
std::vector<IAudioEffect*> ChainMembers(IAudioEffect* chain);
// Up to `capacity` of the chain's own members into `out` without allocating
// for the framework's chains; the number of members (0 for an effect that
// holds none).
int32_t ChainMembersInto(IAudioEffect* chain, IAudioEffect** out, int32_t capacity);
// The first member, depth first in list order, whose type the filter
// matches; null when none. Never creates a member.
IAudioEffect* FindChainMember(IAudioEffect* chain, int32_t filter, uint32_t options);
// The first member of exactly this type, depth first (families are not
// matched); null when none.
IAudioEffect* FindMemberOfType(IAudioEffect* chain, int32_t type);
// True for the kinds that hold members (chain, compound, grouper).
bool HoldsMembers(const IAudioEffect* effect);
