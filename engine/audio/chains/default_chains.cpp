// The default set-ups of master, track and object chains, the default
// families, and effects added where the default set-up puts them.

#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/chain_walk.h"
#include "engine/audio/effect/effect_type_family.h"

namespace {

// The first index is the chain slot. Unused places are filled with 0, so a 0 marks the end of a
// row and not an effect.
constexpr int32_t kDefaultMasterAFXChains[2][kDefaultRowLength] = {
    {84, 101, 102, 235, 238, 400, 401, 0},
    {24, 40, 190, 0},
};
constexpr int32_t kDefaultObjectAFXChains[2][kDefaultRowLength] = {
    {156, 150, 15, 193, 203, 353, 120, 60, 84, 101, 235, 0},
    {24, 40, 191, 0},
};
// Writable program data: other settings code may change the track set-ups.
int32_t g_defaultTrackAFXChain[5] = {84, 101, 24, 40, 0};
// Has no closing 0, so it must be read with the length that DefaultEffectOfKind gives.
int32_t g_surroundTrackAFXChain[2] = {102, 236};
constexpr int32_t kMasterKindAFXChain[5] = {102, 238, 400, 235, 0};

// The container of a compound part (203, 353, 363, 210), 0 for other types.
int32_t ContainerOf(int32_t type) { return FamilyOfType(type); }

// An answer of 3 from CompoundOfPart is taken as "not a part".
bool IsNoiseReductionPart(int32_t type) { return CompoundOfPart(type) != 3; }

// Inserts an effect of the type before or after the reference (null: the
// chain's front or end; the end is the default position).
bool Insert(IAudioEffect* chain, int32_t type, IAudioEffect* reference, bool after) {
    return chain->AddEffectByType(type, reference, after) >= 0;
}

}  // namespace

const int32_t* DefaultMasterRow(int32_t slot) {
    return slot == 0 || slot == 1 ? kDefaultMasterAFXChains[slot] : nullptr;
}

const int32_t* DefaultObjectRow(int32_t slot) {
    return slot == 0 || slot == 1 ? kDefaultObjectAFXChains[slot] : nullptr;
}

const int32_t* DefaultEffectOfKind(int32_t kind, int32_t* length) {
    const int32_t* list = nullptr;
    int32_t n = 0;
    switch (kind) {
    case 0: list = kDefaultObjectAFXChains[0], n = kDefaultRowLength; break;
    case 3: list = g_defaultTrackAFXChain, n = 5; break;
    case 7: list = kMasterKindAFXChain, n = 5; break;
    case 8: list = g_surroundTrackAFXChain, n = 2; break;
    default: break;
    }
    // A kind without a case gets null with length 0, so callers can loop over the result without
    // testing the pointer.
    if (length != nullptr) *length = n;
    return list;
}

int32_t DefaultFamilyOf(int32_t type) {
    // The two narrow ranges must be tested before the wide one, which would otherwise swallow
    // them: 24 gives 21, 40 gives 40, while 84 and 60 both give 80.
    if (type >= 21 && type <= 39) return 21;
    if (type >= 40 && type <= 59) return 40;
    if (type >= 0 && type < 100) return 80;
    if (type >= 211 && type <= 220) return 211;
    if (type >= 221 && type <= 230) return 221;
    return type;
}

bool IsDefaultEffectType(int32_t type, int32_t kind) {
    if (kind == 3) {
        for (int32_t id : g_defaultTrackAFXChain)
            if (id == type) return true;
        return false;
    }
    const int32_t(*rows)[kDefaultRowLength] = nullptr;
    if (kind == 0) rows = kDefaultObjectAFXChains;
    if (kind == 6) rows = kDefaultMasterAFXChains;
    if (rows == nullptr) return false;
    // The rows name compounds, not their parts, so a part is looked up through its compound. The
    // track row above is compared with the type as given.
    const int32_t wanted = IsNoiseReductionPart(type) ? CompoundOfPart(type) : type;
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t i = 0; i < kDefaultRowLength; ++i)
            if (rows[r][i] == wanted) return true;
    return false;
}

void PrepareEffectForKind(IAudioEffect* effect, int32_t kind) {
    // Other types and kinds pass through untouched, and so does null; AddEffectAtDefaultPlace
    // relies on that when its final search finds nothing.
    if (effect == nullptr || kind != kChainKindTrack || effect->GetEffectType() != 241) return;
    effect->SetParameterValue(1017, 1.0f, false, false);
    effect->SetParameterValue(1019, 1024.0f, false, false);
}

void SelectEffectVariant(IAudioEffect* chain, int32_t type) {
    if (chain == nullptr || !IsNoiseReductionPart(type)) return;
    const int32_t container = CompoundOfPart(type);
    const auto select = [type](IAudioEffect* compound) {
        // Every direct part has its bit set or cleared, so choosing another variant also hides the
        // one shown before.
        for (IAudioEffect* part : ChainMembers(compound)) {
            if (part->GetEffectType() == type) {
                part->RemoveCapabilities(AFX_PROP_INVISIBLE);
            } else {
                part->AddCapabilities(AFX_PROP_INVISIBLE);
            }
        }
    };
    IAudioEffect* member = FindChainMember(chain, container, kWalkSkipInvisible);
    if (member == nullptr) return;
    if (member->GetEffectKind() != kEffectKindGrouper) {
        select(member);
        return;
    }
    // A grouper can hold several sub-chains, each with its own compound; all of them are switched,
    // so that they show the same variant.
    for (IAudioEffect* sub : ChainMembers(member)) {
        if (IAudioEffect* compound = FindChainMember(sub, container, 0)) select(compound);
    }
}

bool HasActiveDefaultEffect(IAudioEffect* chain, int32_t kind) {
    if (chain == nullptr || !chain->IsOn() || chain->IsBypassed()) return false;
    int32_t length = 0;
    const int32_t* list = DefaultEffectOfKind(kind, &length);
    for (int32_t i = 0; i < length; ++i) {
        // Needed because DefaultFamilyOf(0) is 80: an empty place would otherwise match an effect
        // of that family.
        if (list[i] == 0) continue;
        IAudioEffect* e = FindChainMember(chain, DefaultFamilyOf(list[i]), kWalkSkipInvisible);
        if (e != nullptr && e->IsOn() && !e->IsBypassed()) return true;
    }
    return false;
}

IAudioEffect* AddEffectAtDefaultPlace(IAudioEffect* chain, int32_t type, int32_t kind, int32_t /*owner*/) {
    if (chain == nullptr || type <= 0) return nullptr;
    int32_t inserted = type;
    const int32_t container = ContainerOf(type);
    if (container != 0) {
        // A part of a compound effect: made visible when present, else its container goes in.
        if (IAudioEffect* part = FindChainMember(chain, type, 0)) {
            part->RemoveCapabilities(AFX_PROP_INVISIBLE);
            // An existing part is reused where it stands, with its settings; nothing is inserted.
            return part;
        }
        inserted = container;
    }
    bool ok = false;
    if (inserted == 156) {
        ok = Insert(chain, inserted, nullptr, false);  // first of the object row: the front
    } else if (inserted == 150) {
        if (IAudioEffect* resampler = FindChainMember(chain, 156, 0)) {
            // 150 belongs directly behind 156. Without a 156 it goes before the first member, or
            // into the empty chain when GetEffectAt answers null.
            ok = Insert(chain, inserted, resampler, true);
        } else {
            ok = Insert(chain, inserted, chain->GetEffectAt(0), false);
        }
    } else {
        int32_t length = 0;
        const int32_t* list = DefaultEffectOfKind(kind, &length);
        // The object row lists containers, so a part is placed by its container there; other kinds
        // look for the family of the part itself.
        const int32_t family = DefaultFamilyOf(kind == kChainKindObject && container != 0 ? container : type);
        int32_t index = -1;
        for (int32_t i = 0; i < length && index < 0; ++i)
            if (list[i] != 0 && DefaultFamilyOf(list[i]) == family) index = i;
        IAudioEffect* reference = nullptr;
        // Walks back from the type's own entry to the nearest family present, and the new effect
        // goes behind it. Adding 40 to a track chain that holds only 101 starts at index 3, passes
        // 24 and stops at 101.
        for (int32_t i = index; i >= 0 && reference == nullptr; --i)
            if (list[i] != 0) reference = FindChainMember(chain, DefaultFamilyOf(list[i]), kWalkSkipInvisible);
        if (reference == nullptr && kind == kChainKindObject) {
            // The anchors run from the latest place in the object row to the earliest, so the
            // effect lands behind the last of them that is present.
            for (int32_t anchor : {15, 150, 156}) {
                if ((reference = FindChainMember(chain, anchor, kWalkSkipInvisible)) != nullptr) break;
            }
        }
        if (reference != nullptr) {
            ok = Insert(chain, inserted, reference, true);
        } else if (index < 0) {
            // A type that the kind's list does not name goes to the end.
            ok = Insert(chain, inserted, nullptr, true);
        } else {
            IAudioEffect* before = nullptr;
            // Nothing that belongs earlier is there, so the nearest later family is sought and the
            // effect goes before it. Adding 84 to a track chain that holds only 40 puts it in
            // front of the 40.
            for (int32_t i = index; i < length && before == nullptr; ++i)
                if (list[i] != 0) before = FindChainMember(chain, DefaultFamilyOf(list[i]), kWalkSkipInvisible);
            ok = before != nullptr ? Insert(chain, inserted, before, false) : Insert(chain, inserted, nullptr, true);
        }
    }
    if (!ok) return nullptr;
    // The container went in as a whole, so the requested part is shown and its siblings are
    // hidden.
    if (IsNoiseReductionPart(type)) SelectEffectVariant(chain, type);
    // The insertion reports only success, so the effect is searched for again. A grouper is
    // returned as it is; otherwise the search is repeated with the type itself, so that a part is
    // answered rather than its container.
    IAudioEffect* effect = FindChainMember(chain, DefaultFamilyOf(inserted), kWalkSkipInvisible);
    if (effect == nullptr || effect->GetEffectKind() != kEffectKindGrouper)
        effect = FindChainMember(chain, DefaultFamilyOf(type), kWalkSkipInvisible);
    PrepareEffectForKind(effect, kind);
    return effect;
}
