// Linked effect pairs: partners, the combined preset rows of both effects of
// a pair, and the plain preset of an effect without a partner.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/chains/linked_effect_pairs.h"
#include "engine/audio/tests/fake_audio_effect.h"

namespace linked_effect_pairs_test {

// Drives the linked-pair functions with recording effects instead of real ones: the partner and
// table lookups are checked first, then what a combined entry does to both effects, and last how a
// partner is found in a chain and follows the off switch. Pairing has a direction, so the order in
// which two effects are passed matters. The recorders keep their switch state between calls, so
// each check builds on the state set just before it.
constexpr int32_t kReverb = 25;  // reverb family 21
constexpr int32_t kEcho = 40;    // echo family 40

// Records the presets applied to it: (index, list).
class PresetRecorder : public audio_test::FakeAudioEffect {
public:
    explicit PresetRecorder(int32_t type) : FakeAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr, type) {}
    // Only logs the call and changes no parameters or switches, so an empty list means no preset
    // was applied, which differs from a logged preset 0.
    void ApplyPreset(int32_t index, int32_t /*reserved*/, int32_t list) override { applied.push_back({index, list}); }
    struct Applied {
        int32_t index, list;
        bool operator==(const Applied&) const = default;
    };
    std::vector<Applied> applied;
};

TEST(LinkedEffectPairs, PartnersAndTables) {
    // The link runs one way: 25 leads to 40, but 40 itself gives 0, as does a type outside the
    // pairs such as 100.
    struct Partner {
        int32_t type, partner;
    } partners[] = {{21, 40}, {kReverb, 40}, {39, 40}, {kEcho, 0}, {45, 0}, {238, 400}, {400, 0}, {100, 0}, {3, 0}};
    for (const Partner& p : partners) EXPECT_EQ(LinkedPartnerType(p.type), p.partner) << p.type;
    // Tables are keyed by family id, not effect type: 21 finds 25 rows while 25, a type of that
    // same family, finds none.
    struct Table {
        int32_t id, rows;
    } tables[] = {{21, 25}, {40, 25}, {238, 26}, {400, 26}, {25, 0}, {0, 0}};
    for (const Table& t : tables) {
        // Starts at -1 so that an unknown id passes only if the lookup itself writes 0.
        int32_t rows = -1;
        const CombinedPresetRow* table = CombinedPresetTable(t.id, &rows);
        EXPECT_EQ(rows, t.rows) << t.id;
        EXPECT_EQ(table != nullptr, t.rows != 0) << t.id;
    }
}

TEST(LinkedEffectPairs, CombinedEntriesSetBothEffects) {
    struct Expect {
        bool on, bypass;
        std::vector<int32_t> presets;
    };
    struct Case {
        int32_t entry, first, second;
        // Valid entries run from 0 to rows - 1, so 25 is refused by the 25-row table of the first
        // pair but is the last row of the 26-row table for 238 and 400.
        Expect a, b;
    } cases[] = {
        {3, kReverb, kEcho, {true, false, {3}}, {true, true, {}}},
        {6, 39, 58, {true, false, {6}}, {true, true, {}}},  // any types of the two families
        {10, kReverb, kEcho, {false, false, {0}}, {false, false, {0}}},
        {24, kReverb, kEcho, {false, false, {0}}, {false, false, {0}}},
        {25, kReverb, kEcho, {false, true, {}}, {false, true, {}}},  // beyond the rows: untouched
        {-1, kReverb, kEcho, {false, true, {}}, {false, true, {}}},
        {25, 238, 400, {true, false, {25}}, {true, false, {14}}},
        {6, 238, 400, {true, false, {6}}, {true, true, {4}}},
        {7, 238, 400, {true, false, {7}}, {true, false, {4}}},
        {16, 238, 400, {true, false, {16}}, {true, false, {5}}},
    };
    for (const Case& c : cases) {
        PresetRecorder a(c.first), b(c.second);
        // Off and bypassed is a state no valid row here leaves behind, so an entry that touches
        // nothing can be told from one that switches an effect off, which also clears the bypass.
        for (PresetRecorder* e : {&a, &b}) {
            e->SetOn(false, 0, false);
            e->SetBypass(true, 0, false);
        }
        ApplyCombinedPreset(c.entry, &a, &b, 0);
        const Expect* expects[2] = {&c.a, &c.b};
        PresetRecorder* effects[2] = {&a, &b};
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(effects[i]->IsOn(), expects[i]->on) << c.entry << " " << i;
            EXPECT_EQ(effects[i]->IsBypassed(), expects[i]->bypass) << c.entry << " " << i;
            std::vector<int32_t> presets;
            for (const auto& p : effects[i]->applied) presets.push_back(p.index);
            EXPECT_EQ(presets, expects[i]->presets) << c.entry << " " << i;
        }
    }
}

TEST(LinkedEffectPairs, WithoutAPairTheEntryIsTheEffectsOwnPreset) {
    ApplyCombinedPreset(3, nullptr, nullptr, 0);  // nothing to do
    // No partner, and a partner that is not the effect's pair (the echo's
    // partner is none): the off effect is switched on, the preset applied
    // with the flag as its list.
    PresetRecorder alone(kReverb), echo(kEcho), reverb(kReverb);
    alone.SetOn(false, 0, false);
    ApplyCombinedPreset(5, &alone, nullptr, 1);
    EXPECT_TRUE(alone.IsOn());
    EXPECT_EQ(alone.applied, (std::vector<PresetRecorder::Applied>{{5, 1}}));
    echo.SetOn(false, 0, false);
    // Type 40 has no partner type, so passing the reverb second forms no pair: entry 2 goes to the
    // echo alone.
    ApplyCombinedPreset(2, &echo, &reverb, 0);
    EXPECT_TRUE(echo.IsOn());
    EXPECT_EQ(echo.applied, (std::vector<PresetRecorder::Applied>{{2, 0}}));
    EXPECT_TRUE(reverb.applied.empty());
}

TEST(LinkedEffectPairs, PartnerInTheChainTakesTheOffSwitch) {
    auto* chain = new CAudioEffChain(0, 3, nullptr);
    auto* reverb = new PresetRecorder(kReverb);
    auto* echo = new PresetRecorder(kEcho);
    auto* other = new PresetRecorder(100);
    chain->AddEffect(other);
    chain->AddEffect(reverb);
    chain->AddEffect(echo);
    EXPECT_EQ(FindLinkedPartner(reverb, chain), echo);
    EXPECT_EQ(FindLinkedPartner(other, chain), nullptr);
    EXPECT_EQ(FindLinkedPartner(reverb, nullptr), nullptr);
    EXPECT_EQ(FindLinkedPartner(nullptr, chain), nullptr);

    // Set beforehand so the copy below can be seen to change only the on state.
    echo->SetBypass(true, 0, false);
    reverb->SetOn(false, 0, false);
    CopyOffSwitchToPartner(reverb, chain, nullptr);
    EXPECT_FALSE(echo->IsOn());
    EXPECT_TRUE(echo->IsBypassed());  // its other switches are kept
    reverb->SetOn(true, 0, false);
    // Without a chain to search, the partner passed in is used; the call above did the reverse and
    // found the echo through the chain.
    CopyOffSwitchToPartner(reverb, nullptr, echo);
    EXPECT_TRUE(echo->IsOn());
    CopyOffSwitchToPartner(nullptr, chain, echo);
    CopyOffSwitchToPartner(other, chain, nullptr);  // no partner: nothing
    EXPECT_TRUE(echo->IsOn());
    // The chain is released as the owner of its three heap-made members, which the test does not
    // release one by one.
    chain->Release(true);
}

}  // namespace linked_effect_pairs_test
