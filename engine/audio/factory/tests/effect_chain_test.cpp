// The effect chain with real members: list editing, the default
// configuration, the calculation in both ways and editing while the audio
// thread computes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/effect/audio_formats.h"
#include "engine/audio/effect/fill_context.h"
#include "engine/audio/memory/tests/audio_test_support.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"
#include "model/records/marker_list_entry.h"

namespace audio_test {
namespace {

constexpr uint32_t kChainCalcCaps = AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROPERTY_SUPPORT_ASYNCHRON;

FakeAudioEffect* Member(int32_t type, float gain = 1.0f) {
    auto* e = new FakeAudioEffect(0, kChainCalcCaps, nullptr, type);
    e->SetParameterValue(1, gain, false, false);
    return e;
}

std::vector<int32_t> TypesOf(IAudioEffect* chain) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < chain->GetEffectCount(); ++i)
        out.push_back(chain->GetEffectAt(i)->GetEffectType());
    return out;
}

// Installs a factory that builds fake effects of any type for the test's time.
class FakeFactory final : public IAudioEffectFactory {
public:
    FakeFactory() : previous_(GetAudioEffectFactory()) { SetAudioEffectFactory(this); }
    ~FakeFactory() override { SetAudioEffectFactory(previous_); }
    FakeFactory(const FakeFactory&) = delete;
    FakeFactory& operator=(const FakeFactory&) = delete;

    CAudioEffect* CreateEffect(int32_t type, AudioEffectInitData* init, int32_t, CAudioHost*) override {
        if (type == 999) return nullptr;  // a type that cannot be made
        if (type == 1) return new CAudioEffChain(0, 3, init);
        return new FakeAudioEffect(0, kChainCalcCaps, init, type);
    }

private:
    IAudioEffectFactory* previous_;
};

AudioEffectInitData ChainRecord(uint32_t mode) {
    AudioEffectInitData d;
    d.playModes = mode;
    d.sampleRate = 48000;
    return d;
}

TEST(EffectChain, IdentityAndPlainEffectStubs) {
    CAudioEffChain chain(0, 3, nullptr);
    EXPECT_EQ(chain.GetEffectType(), 1);
    EXPECT_EQ(chain.GetEffectKind(), kEffectKindChain);
    EXPECT_STREQ(chain.GetName(), "Audio Effect Chain");
    EXPECT_EQ(chain.GetObjectBytes(), static_cast<int32_t>(sizeof(CAudioEffChain)));
    EXPECT_EQ(chain.FindFirstEff(4, 0), nullptr);  // empty chain
    EXPECT_EQ(chain.SortToDefaultConfiguration(false, nullptr), -16);
    EXPECT_EQ(chain.SetDefaultConfiguration(nullptr, 2), -16);
    FakeAudioEffect plain;
    EXPECT_EQ(plain.AddEffectAtPosition(nullptr, nullptr, true), -21);
    EXPECT_EQ(plain.InterchangeTwoEffects(nullptr, nullptr), -21);
}

TEST(EffectChain, AddRemoveFindReplaceAndInterchange) {
    FakeAudioEffect outsider;
    const int alive = FakeAudioEffect::Alive().load();
    auto* chain = new CAudioEffChain(0, 3, nullptr);
    FakeAudioEffect* a = Member(81);
    FakeAudioEffect* b = Member(22);
    FakeAudioEffect* c = Member(41);
    EXPECT_EQ(chain->AddEffect(a), 0);
    EXPECT_EQ(chain->AddEffect(c), 0);
    EXPECT_EQ(chain->AddEffectAtPosition(b, c, false), 0);  // before c
    EXPECT_EQ(TypesOf(chain), (std::vector<int32_t>{81, 22, 41}));
    EXPECT_EQ(chain->FindFirstEff(4, 0), a);
    EXPECT_EQ(chain->FindFirstEff(22, 0), b);
    EXPECT_EQ(chain->FindNextEff(22, 0), nullptr);
    EXPECT_EQ(chain->GetEffectAt(3), nullptr);
    EXPECT_EQ(chain->GetEffectAt(-1), nullptr);

    // Adding a member again moves it: the old entry goes, the count stays.
    a->AddRefOrClone(0);
    EXPECT_EQ(chain->AddEffect(a), 0);
    EXPECT_EQ(TypesOf(chain), (std::vector<int32_t>{22, 41, 81}));
    EXPECT_EQ(a->GetRefCount(), 1);

    chain->TestAndClearModified(true);
    EXPECT_EQ(chain->RemoveEffect(&outsider, false), -7);
    EXPECT_TRUE(chain->TestAndClearModified(true));
    EXPECT_EQ(chain->RemoveEffect(nullptr, false), -16);
    EXPECT_EQ(TypesOf(chain), (std::vector<int32_t>{22, 41, 81}));

    EXPECT_EQ(chain->InterchangeTwoEffects(a, b), 0);
    EXPECT_EQ(TypesOf(chain), (std::vector<int32_t>{81, 41, 22}));
    EXPECT_EQ(chain->InterchangeTwoEffects(a, &outsider), -2);
    EXPECT_EQ(a->GetRefCount(), 1);

    FakeAudioEffect* d = Member(61);
    EXPECT_EQ(chain->ReplaceEffect(c, d, true, 0), d);
    EXPECT_EQ(TypesOf(chain), (std::vector<int32_t>{81, 61, 22}));
    EXPECT_EQ(chain->ReplaceEffect(&outsider, d, true, 0), nullptr);

    // Handed back without release: the caller owns it again.
    EXPECT_EQ(chain->RemoveEffect(b, false), 0);
    EXPECT_EQ(b->GetRefCount(), 1);
    b->Release(true);
    const int32_t types[] = {61, 77};
    EXPECT_EQ(chain->RemoveEffectsByType(types, 2, true), 0);
    EXPECT_EQ(TypesOf(chain), (std::vector<int32_t>{81}));
    EXPECT_EQ(chain->Release(false), 0);  // the last release frees the members too
    EXPECT_EQ(FakeAudioEffect::Alive().load(), alive);
}

// The chain's last release frees every member once, however many it holds
// (more than fit in place), and new members go to the end in order.
TEST(EffectChain, LastReleaseFreesEveryMemberOfALongChain) {
    const int alive = FakeAudioEffect::Alive().load();
    auto* chain = new CAudioEffChain(0, 3, nullptr);
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 21; ++i) {
        ASSERT_EQ(chain->AddEffect(Member(300 + i)), 0);
        expected.push_back(300 + i);
    }
    EXPECT_EQ(TypesOf(chain), expected);
    IAudioEffect* kept = chain->GetEffectAt(20)->AddRefOrClone(0);  // one member outlives the chain
    EXPECT_EQ(FakeAudioEffect::Alive().load(), alive + 21);
    EXPECT_EQ(chain->Release(false), 0);
    EXPECT_EQ(FakeAudioEffect::Alive().load(), alive + 1);
    EXPECT_EQ(kept->GetRefCount(), 1);
    kept->Release(true);
    EXPECT_EQ(FakeAudioEffect::Alive().load(), alive);
}

TEST(EffectChain, MultiChannelChainRefusesAPlainEffectWithoutMultiChannelSupport) {
    const int alive = FakeAudioEffect::Alive().load();
    CAudioEffChain chain(0, 3, nullptr);
    chain.SetUserValue2(6);
    EXPECT_EQ(chain.AddEffect(Member(81)), -1);  // the reference was consumed
    EXPECT_EQ(chain.GetEffectCount(), 0);
    FakeAudioEffect* wide = Member(81);
    wide->AddCapabilities(AFX_PROP_SUPPORT_MULTI_CHANNELS);
    EXPECT_EQ(chain.AddEffect(wide), 0);
    chain.RemoveAllEffects();
    EXPECT_EQ(FakeAudioEffect::Alive().load(), alive);
}

TEST(EffectChain, InterchangeInsideASubChainIsNotSupported) {
    TraceLines trace;
    CAudioEffChain chain(0, 3, nullptr);
    FakeAudioEffect* a = Member(81);
    chain.AddEffect(a);
    auto* sub = new CAudioEffChain(0, 3, nullptr);
    FakeAudioEffect* inner = Member(22);
    sub->AddEffect(inner);
    chain.AddEffect(sub);
    EXPECT_EQ(chain.FindFirstEff(22, 0), inner);  // searched inside the member chain
    EXPECT_EQ(chain.InterchangeTwoEffects(a, inner), -2);
    EXPECT_TRUE(trace.Has(
        "CAudioEffChain::InterchangeTwoEffects: interchanging of effects in sub chains not yet "
        "supported"));
}

TEST(EffectChain, DefaultConfigurationCreatesAndSorts) {
    FakeFactory factory;
    TraceLines trace;
    CAudioEffChain chain(0, 3, nullptr);
    const int32_t config[] = {81, 22, 41};
    ASSERT_EQ(chain.SetDefaultConfiguration(config, 3), 0);
    int32_t copy[3] = {};
    EXPECT_EQ(chain.GetDefaultConfiguration(copy, 3), 3);
    EXPECT_EQ(copy[2], 41);

    chain.AddEffect(Member(81));
    chain.AddEffect(Member(41));
    EXPECT_EQ(chain.FindFirstEff(22, 0x40), nullptr);  // no creation
    IAudioEffect* made = chain.FindFirstEff(22, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(TypesOf(&chain), (std::vector<int32_t>{81, 22, 41}));  // at its configured place
    EXPECT_EQ(chain.SortToDefaultConfiguration(false, nullptr), 0);

    // Out of order, with a member outside the configuration.
    chain.AddEffect(Member(61));
    chain.InterchangeTwoEffects(chain.GetEffectAt(0), chain.GetEffectAt(2));
    EXPECT_EQ(TypesOf(&chain), (std::vector<int32_t>{41, 22, 81, 61}));
    EXPECT_EQ(chain.SortToDefaultConfiguration(false, nullptr), 6);
    EXPECT_EQ(TypesOf(&chain), (std::vector<int32_t>{81, 22, 41, 61}));

    // Others kept apart go to the target.
    CAudioEffChain target(0, 3, nullptr);
    chain.InterchangeTwoEffects(chain.GetEffectAt(0), chain.GetEffectAt(1));
    EXPECT_EQ(chain.SortToDefaultConfiguration(true, &target), 6);
    EXPECT_EQ(TypesOf(&chain), (std::vector<int32_t>{81, 22, 41}));
    EXPECT_EQ(TypesOf(&target), (std::vector<int32_t>{61}));

    // A configured type the factory cannot make: null and the type's name in the log.
    const int32_t bad[] = {999};
    chain.SetDefaultConfiguration(bad, 1);
    EXPECT_EQ(chain.FindFirstEff(999, 0), nullptr);
    EXPECT_TRUE(
        trace.Has("CAudioEffChain::FindFirstEff failed to add effect unknown Effect ID 0x"));
}

// A started synchronous chain of gains: the block leaves multiplied by every
// member that is on and not bypassed.
TEST(EffectChain, SynchronousChainRunsItsMembersInOrder) {
    CAudioEffChain chain(0, kChainCalcCaps, nullptr);
    FakeAudioEffect* twice = Member(81, 2.0f);
    FakeAudioEffect* half = Member(22, 0.5f);
    FakeAudioEffect* triple = Member(41, 1.5f);
    chain.AddEffect(twice);
    chain.AddEffect(half);
    chain.AddEffect(triple);
    const AudioEffectInitData d = ChainRecord(kPlayModeSynchron);
    ASSERT_EQ(chain.GlobalPlayStart(&d), 0);
    EXPECT_NE(twice->GetStateFlags() & EFFECT_GLOBAL_PLAYING, 0u);
    chain.SetProperty(4, kFormatStereoFloat);
    chain.SetProperty(5, kFormatStereoFloat);
    std::vector<float> block(256, 1.0f);
    EXPECT_EQ(chain.DoEffect(block.data(), 1024, 1024, nullptr, nullptr, 0), 0);
    EXPECT_FLOAT_EQ(block[0], 1.5f);
    EXPECT_FLOAT_EQ(block[255], 1.5f);
    half->SetBypass(true, 0, false);
    triple->SetOn(false, 0, false);
    EXPECT_EQ(chain.DoEffect(block.data(), 1024, 1024, nullptr, nullptr, 0), 0);
    EXPECT_FLOAT_EQ(block[7], 3.0f);

    // A member added while the chain plays is started at once.
    FakeAudioEffect* late = Member(61, 2.0f);
    EXPECT_EQ(chain.AddEffect(late), 0);
    EXPECT_NE(late->GetStateFlags() & EFFECT_GLOBAL_PLAYING, 0u);
    EXPECT_NE(late->GetStateFlags() & EFFECT_LOCAL_PLAYING, 0u);
    chain.GlobalPlayStop();
    EXPECT_EQ(twice->GetStateFlags() & EFFECT_GLOBAL_PLAYING, 0u);
    EXPECT_EQ(late->GetStateFlags() & (EFFECT_GLOBAL_PLAYING | EFFECT_LOCAL_PLAYING), 0u);
}

TEST(EffectChain, FailedMemberStartLeavesTheChainStopped) {
    CAudioEffChain chain(0, kChainCalcCaps, nullptr);
    FakeAudioEffect* good = Member(81);
    FakeAudioEffect* bad = Member(22);
    bad->globalStartResult = -7;
    chain.AddEffect(good);
    chain.AddEffect(bad);
    const AudioEffectInitData d = ChainRecord(kPlayModeSynchron);
    EXPECT_EQ(chain.GlobalPlayStart(&d), -7);
    EXPECT_EQ(good->GetStateFlags() & EFFECT_GLOBAL_PLAYING, 0u);
    EXPECT_EQ(chain.GetStateFlags() & EFFECT_GLOBAL_PLAYING, 0u);
    AudioEffectInitData two = ChainRecord(kPlayModeLatency | kPlayModeAsynchron);
    AudioEffectInitData member;
    EXPECT_EQ(chain.MemberInitData(&two, &member), -14);
    AudioEffectInitData latency = ChainRecord(kPlayModeLatency | 0x0E);
    ASSERT_EQ(chain.MemberInitData(&latency, &member), 0);
    EXPECT_EQ(member.playModes, kPlayModeAsynchron);
}

// The ramp producer of the chain's own input.
struct ChainSource {
    int calls = 0;
    float next = 0.0f;
};
AudioOwnerData SourceOwner(ChainSource* source) {
    AudioOwnerData owner;
    owner.kind = 1;
    owner.data = source;
    owner.size = sizeof *source;
    return owner;
}
int32_t FillChainRamp(void* context) {
    auto* c = static_cast<AudioFillContext*>(context);
    auto* source = static_cast<ChainSource*>(c->ownerData->data);
    ++source->calls;
    auto* out = static_cast<float*>(c->output);
    for (int32_t i = 0; i < c->outputBytes / 4; ++i) out[i] = source->next++;
    return 1;
}

// An asynchronous chain: the last member pulls through the members before it,
// the first one through the chain's own fill function (ReadFromSourceCallback
// and OnSubEffectRequest).
TEST(EffectChain, AsynchronousChainPullsThroughItsMembers) {
    CAudioEffChain chain(0, kChainCalcCaps, nullptr);
    chain.AddEffect(Member(81, 2.0f));
    chain.AddEffect(Member(22, 3.0f));
    const AudioEffectInitData d = ChainRecord(kPlayModeAsynchron);
    ASSERT_EQ(chain.GlobalPlayStart(&d), 0);
    ChainSource source;
    AudioOwnerData owner = SourceOwner(&source);
    std::vector<float> out(256, -1.0f);
    for (int block = 0; block < 2; ++block) {
        ASSERT_EQ(chain.FillAudioBufferAsynchron(out.data(), 1024, &owner, 0, kFormatStereoFloat,
                                                 kFormatStereoFloat, &FillChainRamp),
                  0);
        for (int i = 0; i < 256; i += 51) {
            ASSERT_FLOAT_EQ(out[static_cast<size_t>(i)], 6.0f * static_cast<float>(block * 256 + i))
                << block << i;
        }
    }
    EXPECT_EQ(source.calls, 2);
    AudioFillContext stranger;
    NewFillContext(&stranger);
    EXPECT_EQ(chain.OnSubEffectRequest(nullptr), -3);
    EXPECT_EQ(chain.OnSubEffectRequest(&stranger), -16);
    chain.GlobalPlayStop();
}

// A tempo and pitch member: parameter 0 its stretch factor, 17 "exact".
class StretchMember : public FakeAudioEffect {
public:
    StretchMember(int32_t type, float factor, bool exact)
        : FakeAudioEffect(0, kChainCalcCaps, nullptr, type) {
        InternalAddParameter(0, "Factor", 0.1f, 10.0f, 1.0f, 0);
        InternalAddParameter(17, "Exact", 0.0f, 1.0f, 0.0f, 0);
        SetParameterValue(0, factor, false, false);
        SetParameterValue(17, exact ? 1.0f : 0.0f, false, false);
    }
};

TEST(EffectChain, TempoInfoIsTheProductOfTheTempoMembers) {
    CAudioEffChain chain(0, kChainCalcCaps, nullptr);
    chain.AddEffect(new StretchMember(148, 2.0f, false));
    chain.AddEffect(Member(22));
    auto* own = new StretchMember(150, 3.0f, true);
    own->AddCapabilities(0x2000000);  // stretches inside its own host: not counted
    chain.AddEffect(own);
    chain.AddEffect(new StretchMember(156, 0.5f, true));
    auto* off = new StretchMember(149, 5.0f, false);
    off->SetSwitches(kSwitchOff, true);  // off: not counted
    chain.AddEffect(off);
    std::vector<float> out(64, 0.0f);
    AEStretch info{0.0f, 0};
    chain.UserAsynchronCalc(out.data(), 256, &info, nullptr);
    EXPECT_FLOAT_EQ(info.factor, 1.0f);
    EXPECT_EQ(info.exact, 1);
    chain.RemoveEffect(chain.GetEffectAt(3), true);  // the 0.5 resampler
    chain.UserAsynchronCalc(out.data(), 256, &info, nullptr);
    EXPECT_FLOAT_EQ(info.factor, 2.0f);
    EXPECT_EQ(info.exact, 0);
}

TEST(EffectChain, MarkersAreRescaledByAResampleFactor) {
    AudioFillContext from;
    AudioFillContext to;
    NewFillContext(&from);
    NewFillContext(&to);
    struct Case {
        int64_t position;
        const char* name;
        int64_t length;
        int32_t wantPosition;
        const char* wantName;
        int32_t wantLength;
    };
    const Case cases[] = {
        {100, "Beat", 51, 50, "Beat", 26},  // 25.5 rounds away from zero
        {7, "Bar", -1, 4, "Bar", 4},        // length -1 keeps the position: rescaled with it
        {300, "LEN_F_301", -2, 150, "LEN_F_151", -2},
        {300, "xLEN__O__40end", -2, 150, "LEN_O_20", -2},
        {300, "LEN_X_40", -2, 150, "LEN_X_40", -2},  // no F or O: the name stays
        {300, "LEN_F_0", -2, 150, "LEN_F_0", -2},    // no length: the name stays
    };
    for (const Case& c : cases) AddMarkerEntry(&from, c.position, c.name, c.length);
    MoveFillMarkers(&from, &to, 2.0);
    EXPECT_EQ(from.markerCount, 0);
    ASSERT_EQ(to.markerCount, static_cast<int32_t>(std::size(cases)));
    size_t i = 0;
    for (ListNode* n = to.markers.lh_Head; n->ln_Succ != nullptr && i < std::size(cases);
         n = n->ln_Succ, ++i) {
        auto* m = reinterpret_cast<MarkerListEntry*>(n);
        EXPECT_EQ(m->mle_StartSample, cases[i].wantPosition) << i;
        EXPECT_STREQ(m->mle_Name, cases[i].wantName) << i;
        EXPECT_EQ(MarkerSecondPosition(m), cases[i].wantLength) << i;
    }
    // A factor of 1 (or none) moves them unchanged.
    MoveFillMarkers(&to, &from, 1.0000001);
    auto* first = reinterpret_cast<MarkerListEntry*>(from.markers.lh_Head);
    EXPECT_EQ(first->mle_StartSample, 50);
    ClearFillContext(&from);
    ClearFillContext(&to);
}

// A producer that adds two markers to every fill that asks for them; a flush
// (no block) gives markers only.
int32_t FillWithMarkers(void* context) {
    auto* c = static_cast<AudioFillContext*>(context);
    if ((c->status & kFillStatusMarkers) != 0) {
        AddMarkerEntry(c, 100, "Beat", 40);
        AddMarkerEntry(c, 300, "LEN_F_301", -2);
    }
    if (c->output != nullptr) std::memset(c->output, 0, static_cast<size_t>(c->outputBytes));
    return 1;
}

std::vector<std::pair<int32_t, std::string>> MarkersOf(const AudioFillContext& c) {
    std::vector<std::pair<int32_t, std::string>> out;
    for (ListNode* n = c.markers.lh_Head; n->ln_Succ != nullptr; n = n->ln_Succ) {
        auto* m = reinterpret_cast<MarkerListEntry*>(n);
        out.emplace_back(m->mle_StartSample, m->mle_Name);
    }
    return out;
}

// A member's request with the marker flag gets the markers of the data it
// asked for, at the positions of the resampled output; a flush gets what the
// chain's producer still holds; without the flag markers are dropped.
// An asynchronous chain of two members, started and filled once (which
// connects the members), and the owner record a request of its last member
// carries.
struct TwoMemberChain {
    CAudioEffChain chain{0, kChainCalcCaps, nullptr};
    ChainSource source;
    AudioOwnerData owner = SourceOwner(&source);
    IAudioEffect* connection[2];
    AudioOwnerData link;
    TwoMemberChain(IAudioEffect* first, IAudioEffect* last) : connection{&chain, last} {
        chain.AddEffect(first);
        chain.AddEffect(last);
        link.kind = 5;
        link.data = connection;
        link.size = sizeof connection;
    }
    int32_t StartAndFill(AudioFillCallback fill) {
        const AudioEffectInitData d = ChainRecord(kPlayModeAsynchron);
        if (chain.GlobalPlayStart(&d) != 0) return -100;
        std::vector<float> out(256, -1.0f);
        return chain.FillAudioBufferAsynchron(out.data(), 1024, &owner, 0, kFormatStereoFloat,
                                              kFormatStereoFloat, fill);
    }
};

TEST(EffectChain, MemberRequestsCarryMarkers) {
    TwoMemberChain two(new StretchMember(156, 2.0f, false), Member(22));
    CAudioEffChain& chain = two.chain;
    ASSERT_EQ(two.StartAndFill(&FillWithMarkers), 0);
    std::vector<float> out(256, -1.0f);
    AudioFillContext request;
    NewFillContext(&request);
    request.ownerData = &two.link;
    AddMarkerEntry(&request, 5, "stale", -1);  // an earlier call's marker: dropped

    request.output = out.data();
    request.outputBytes = 1024;
    request.status = kFillStatusMarkers;
    EXPECT_EQ(chain.OnSubEffectRequest(&request), 0);
    using Markers = std::vector<std::pair<int32_t, std::string>>;
    EXPECT_EQ(MarkersOf(request), (Markers{{50, "Beat"}, {150, "LEN_F_151"}}));

    request.output = nullptr;  // a flush: straight from the producer, not resampled
    request.outputBytes = 0;
    EXPECT_EQ(chain.OnSubEffectRequest(&request), 1);
    EXPECT_EQ(MarkersOf(request), (Markers{{100, "Beat"}, {300, "LEN_F_301"}}));

    request.status = 0;
    EXPECT_EQ(chain.OnSubEffectRequest(&request), 1);
    EXPECT_TRUE(MarkersOf(request).empty());
    request.output = out.data();
    EXPECT_EQ(chain.OnSubEffectRequest(&request), -16);  // a block without a size

    FreeFillContextMarkers(&request);
    request.ownerData = nullptr;
    chain.GlobalPlayStop();
}

// A member's request for input runs under the member's lock; an edit of
// the chain takes the chain's lock and then each member's. One thread sends
// the last member's requests (each computes the first member, whose own
// request reaches the chain's producer) while another switches the members
// on through the chain: taking the chain's lock inside a request would make
// the two wait for each other (and ThreadSanitizer reports the cycle).
TEST(EffectChain, MemberRequestsAndChainEditsOnTwoThreadsTakeTheLocksInOneOrder) {
    TwoMemberChain two(Member(81, 2.0f), Member(22, 3.0f));
    CAudioEffChain& chain = two.chain;
    ASSERT_EQ(two.StartAndFill(&FillChainRamp), 0);
    const int sourceCalls = two.source.calls;
    constexpr int kRequests = 2000;
    std::atomic<bool> done{false};
    std::atomic<int> failed{0};
    std::thread requests([&] {
        AudioFillContext request;
        NewFillContext(&request);
        request.ownerData = &two.link;
        std::vector<float> block(256);
        for (int i = 0; i < kRequests; ++i) {
            request.output = block.data();
            request.outputBytes = 1024;
            if (chain.OnSubEffectRequest(&request) != 0) ++failed;
        }
        request.ownerData = nullptr;
        done.store(true);
    });
    int edits = 0;
    while (!done.load() || edits < 50) {
        chain.SetOn(true, 0, false);
        ++edits;
    }
    requests.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(two.source.calls, sourceCalls + kRequests);  // every request reached the producer
    EXPECT_TRUE(chain.IsOn());
    chain.GlobalPlayStop();
}

TEST(EffectChain, MemberParametersByTypeAndOccurrence) {
    CAudioEffChain chain(0, kChainCalcCaps, nullptr);
    FakeAudioEffect* first = Member(22, 0.5f);
    FakeAudioEffect* second = Member(22, 0.75f);
    chain.AddEffect(first);
    chain.AddEffect(Member(81, 1.25f));
    chain.AddEffect(second);
    EXPECT_FLOAT_EQ(chain.GetParameterValue(1, 22, 0), 0.5f);
    EXPECT_FLOAT_EQ(chain.GetParameterValue(1, 22, 1), 0.75f);
    EXPECT_FLOAT_EQ(chain.GetParameterValueByIndex(0, 81, 0), 1.25f);
    EXPECT_EQ(chain.SetParameterValue(1, 1.5f, false, false, 22, 1), second->SetParameterValue(1, 1.5f, false, false));
    EXPECT_FLOAT_EQ(second->GetParameterValue(1), 1.5f);
    chain.SetParameterValueByIndex(0, 0.25f, false, false, 22, 0);
    EXPECT_FLOAT_EQ(first->GetParameterValue(1), 0.25f);
    EXPECT_STREQ(chain.GetParameterName(1, 81, 0), "Gain");
    EXPECT_STREQ(chain.GetParameterNameByIndex(1, 22, 1), "Pan");
    float lo = 0, hi = 0, def = 0;
    EXPECT_EQ(chain.GetParameterRange(3, &lo, &hi, &def, 22, 0),
              first->GetParameterRange(3, &lo, &hi, &def));
    EXPECT_FLOAT_EQ(hi, 100.0f);
    EXPECT_EQ(chain.GetParameterCount(81, 0), 3);
    // Type 0 is the chain's own parameters.
    EXPECT_EQ(chain.GetParameterCount(0, 5), chain.GetParameterCount());
    // No such member: 0, and nothing is set.
    EXPECT_EQ(chain.GetParameterCount(22, 2), 0);
    EXPECT_FLOAT_EQ(chain.GetParameterValue(1, 46, 0), 0.0f);
    EXPECT_EQ(chain.GetParameterName(1, 22, -1), nullptr);
    EXPECT_EQ(chain.GetParameterRangeByIndex(0, &lo, &hi, &def, 46, 0), 0);
    EXPECT_EQ(chain.SetParameterValue(1, 2.0f, false, false, 22, 2), 0);
    EXPECT_EQ(chain.GetEffectCount(), 3);
}

// The audio thread computes a chain of twelve members while the user
// interface thread edits it; every block sees a whole list.
TEST(EffectChain, EditingWhileTheAudioThreadComputes) {
    const int alive = FakeAudioEffect::Alive().load();
    auto* chain = new CAudioEffChain(0, kChainCalcCaps, nullptr);
    for (int i = 0; i < 12; ++i) chain->AddEffect(Member(81, 1.0f));
    const AudioEffectInitData d = ChainRecord(kPlayModeSynchron);
    ASSERT_EQ(chain->GlobalPlayStart(&d), 0);
    chain->SetProperty(4, kFormatStereoFloat);
    chain->SetProperty(5, kFormatStereoFloat);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> block(512);
        while (!stop.load() || blocks.load() < 50) {
            std::fill(block.begin(), block.end(), 0.25f);
            if (chain->DoEffect(block.data(), 2048, 2048, nullptr, nullptr, 0) != 0) ++bad;
            if (block[0] != 0.25f || block[511] != 0.25f) ++bad;  // every member has gain 1
            ++blocks;
        }
    });
    for (int round = 0; round < 200; ++round) {
        FakeAudioEffect* added = Member(22, 1.0f);
        chain->AddEffectAtPosition(added, chain->GetEffectAt(round % 12), (round & 1) != 0);
        chain->InterchangeTwoEffects(chain->GetEffectAt(0), added);
        chain->ReplaceEffect(added, Member(41, 1.0f), true, 0);
        chain->RemoveEffect(chain->FindFirstEff(41, 0x40), true);
    }
    stop = true;
    audio.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(chain->GetEffectCount(), 12);
    chain->GlobalPlayStop();
    chain->Release(false);
    EXPECT_EQ(FakeAudioEffect::Alive().load(), alive);
}

// The settings block of a chain carries every member's settings and survives a
// round trip; damaged buffers are refused without reading past their end.
TEST(EffectChain, SettingsBlockRoundTripAndDamage) {
    FakeFactory factory;
    CAudioEffChain chain(0, 3, nullptr);
    chain.AddEffect(Member(81, 1.5f));
    chain.AddEffect(Member(22, 0.25f));
    int32_t words = 0;
    const uint32_t* settings = chain.GetParameterSnapshot(&words);
    ASSERT_NE(settings, nullptr);
    const std::vector<uint32_t> good(settings, settings + words);
    ASSERT_EQ(good[0], static_cast<uint32_t>(words));
    EXPECT_EQ(good[1], 1u);
    EXPECT_EQ(good[3], 2u);
    EXPECT_EQ(good[4], static_cast<uint32_t>(words - 5));

    CAudioEffChain loaded(0, 3, nullptr);
    ASSERT_EQ(loaded.LoadEffectSpecFromDWORDBuf(good.data(), words), 0);
    ASSERT_EQ(TypesOf(&loaded), (std::vector<int32_t>{81, 22}));
    EXPECT_NEAR(loaded.GetEffectAt(0)->GetParameterValue(1), 1.5f, 1e-4f);
    EXPECT_NEAR(loaded.GetEffectAt(1)->GetParameterValue(1), 0.25f, 1e-4f);

    TraceLines trace;
    EXPECT_EQ(loaded.LoadEffectSpecFromDWORDBuf(nullptr, 5), -3);
    // Cut at every word: the length word no longer fits the buffer.
    for (int32_t cut = 0; cut < words; ++cut) {
        CAudioEffChain target(0, 3, nullptr);
        EXPECT_EQ(target.LoadEffectSpecFromDWORDBuf(good.data(), cut), -2) << cut;
        EXPECT_EQ(target.GetEffectCount(), 0) << cut;
    }
    // The total length agrees with a truncated buffer, the member count does not.
    for (int32_t cut = 5; cut < words; ++cut) {
        std::vector<uint32_t> shortened(good.begin(), good.begin() + cut);
        shortened[0] = static_cast<uint32_t>(cut);
        CAudioEffChain target(0, 3, nullptr);
        trace.Clear();
        EXPECT_EQ(target.LoadEffectSpecFromDWORDBuf(shortened.data(), cut), -2) << cut;
        EXPECT_TRUE(
            trace.Has("CAudioEffChain - LoadEffectSpecFromDWORDBuf: parameter buffer corrupt"))
            << cut;
    }
    // A member length beyond the member block.
    std::vector<uint32_t> longMember = good;
    longMember[6] = 0x7FFFFFFF;
    CAudioEffChain target(0, 3, nullptr);
    EXPECT_EQ(target.LoadEffectSpecFromDWORDBuf(longMember.data(), words), -2);
    EXPECT_EQ(target.GetEffectCount(), 0);
    // Member counts 0, 1 and 2^31 - 1 against a block of two.
    struct Count {
        uint32_t n;
        int32_t result;
        int32_t members;
    };
    for (const Count& c : {Count{0, 0, 0}, Count{1, 0, 1}, Count{0x7FFFFFFF, -2, 2}}) {
        std::vector<uint32_t> counted = good;
        counted[3] = c.n;
        CAudioEffChain t(0, 3, nullptr);
        EXPECT_EQ(t.LoadEffectSpecFromDWORDBuf(counted.data(), words), c.result) << c.n;
        EXPECT_EQ(t.GetEffectCount(), c.members) << c.n;
    }
    std::vector<uint32_t> wrongType = good;
    wrongType[1] = 81;
    EXPECT_EQ(target.LoadEffectSpecFromDWORDBuf(wrongType.data(), words), -2);
}

TEST(EffectChain, DeepCopyAndSettingsCopy) {
    IAudioEffectFactory* const previous = GetAudioEffectFactory();
    {
        FakeFactory factory;
        CAudioEffChain chain(0, 3, nullptr);
        FakeAudioEffect* a = Member(81, 1.5f);
        chain.AddEffect(a);
        chain.AddEffect(Member(22, 0.5f));
        IAudioEffect* copy = chain.AddRefOrClone(4);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy, &chain);
        ASSERT_EQ(TypesOf(copy), (std::vector<int32_t>{81, 22}));
        EXPECT_NE(copy->GetEffectAt(0), a);
        EXPECT_FLOAT_EQ(copy->GetEffectAt(0)->GetParameterValue(1), 1.5f);

        a->SetParameterValue(1, 0.75f, false, false);
        EXPECT_EQ(copy->CopyEffectSettings(&chain), 0);
        EXPECT_FLOAT_EQ(copy->GetEffectAt(0)->GetParameterValue(1), 0.75f);
        EXPECT_EQ(chain.CopyEffectSettings(&chain), 0);
        EXPECT_EQ(chain.CopyEffectSettings(nullptr), -3);
        copy->Release(false);
    }
    EXPECT_EQ(GetAudioEffectFactory(), previous);
}

// A working copy takes the effect's place in its chain or at a location; the
// original is put back by a restore or let go by a discard.
TEST(EffectChain, BackupsInAChainAndAtALocation) {
    FakeFactory factory;
    TraceLines trace;
    CAudioEffChain chain(0, 3, nullptr);
    FakeAudioEffect* original = Member(81, 1.5f);
    chain.AddEffect(original);
    FakeAudioEffect stranger;
    EXPECT_EQ(stranger.BackupInChain(&chain), nullptr);  // not a member: no record
    EXPECT_FALSE(stranger.HasBackup());

    IAudioEffect* copy = original->BackupInChain(&chain);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(chain.GetEffectAt(0), copy);
    EXPECT_TRUE(copy->HasBackup());
    copy->SetParameterValue(1, 0.5f, false, false);
    copy->AddRefOrClone(0);  // the caller's reference, given up by the restore
    EXPECT_EQ(copy->RestoreAudioEffectBackup(nullptr), 0);
    EXPECT_EQ(chain.GetEffectAt(0), original);
    EXPECT_FLOAT_EQ(original->GetParameterValue(1), 1.5f);

    // At a location; a restore elsewhere warns and still restores.
    IAudioEffect* slot = Member(22, 2.0f);
    IAudioEffect* first = slot;
    first->AddRefOrClone(0);  // kept to look at after the slot lets it go
    IAudioEffect* working = first->BackupAt(&slot);
    ASSERT_NE(working, nullptr);
    EXPECT_EQ(slot, working);
    EXPECT_EQ(first->GetRefCount(), 2);  // the test's and the record's
    IAudioEffect* other = nullptr;
    working->AddRefOrClone(0);
    EXPECT_EQ(working->RestoreAudioEffectBackup(&other), 0);
    EXPECT_EQ(other, first);
    EXPECT_TRUE(trace.Has(
        "CAudioEffect::RestoreAudioEffectBackup: warning - the effect is restored to another "
        "location"));
    EXPECT_EQ(working->GetRefCount(), 1);  // the slot's, which the owner now gives up
    working->Release(true);
    other->Release(true);
    first->Release(true);

    // A discarded backup lets the original go; the copy stays.
    IAudioEffect* kept = chain.GetEffectAt(0)->BackupInChain(&chain);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->DiscardBackup(), 0);
    EXPECT_EQ(kept->DiscardBackup(), -2);
    EXPECT_EQ(chain.GetEffectAt(0), kept);
    EXPECT_EQ(kept->RestoreAudioEffectBackup(nullptr), -1);
    EXPECT_TRUE(
        trace.Has("CAudioEffect::RestoreAudioEffectBackup: failed, effect will not be closed"));
}

TEST(EffectChain, SettingsCopyRefusesInCalculation) {
    TraceLines trace;
    FakeAudioEffect target(0, kChainCalcCaps);
    FakeAudioEffect source(0, kChainCalcCaps);
    source.SetParameterValue(1, 1.75f, false, false);
    CAudioEffChain holder(0, 3, nullptr);
    EXPECT_EQ(target.CopyEffectSettings(&holder), -7);  // no effect of the type
    target.SetState(EFFECT_CALC_ASYNCH);
    EXPECT_EQ(target.CopyEffectSettings(&source), -2);
    EXPECT_TRUE(trace.Has("eror CAudioEffect::CopyEffectSettings() - "));
    EXPECT_FLOAT_EQ(target.GetParameterValue(1), 1.0f);
    target.SetState(EFFECT_OPENED);
    EXPECT_EQ(target.CopyEffectSettings(&source), 0);
    EXPECT_FLOAT_EQ(target.GetParameterValue(1), 1.75f);
}

TEST(EffectChain, ReplaceEffectInSlotCarriesFormatsAndPlay) {
    FakeAudioEffect* old = Member(81);
    const AudioEffectInitData d = ChainRecord(kPlayModeSynchron);
    ASSERT_EQ(old->GlobalPlayStart(&d), 0);
    old->SetProperty(4, kFormatStereoFloat);
    old->SetProperty(5, kFormatStereoFloat);
    IAudioEffect* slot = old;
    FakeAudioEffect* replacement = Member(22);
    old->AddRefOrClone(0);  // looked at after the slot lets it go
    EXPECT_FALSE(ReplaceEffectInSlot(nullptr, replacement, true));
    EXPECT_FALSE(ReplaceEffectInSlot(&slot, nullptr, true));
    ASSERT_TRUE(ReplaceEffectInSlot(&slot, replacement, true));
    EXPECT_EQ(slot, replacement);
    int32_t format = 0;
    replacement->GetProperty(4, &format);
    EXPECT_EQ(format, kFormatStereoFloat);
    EXPECT_NE(replacement->GetStateFlags() & EFFECT_GLOBAL_PLAYING, 0u);
    EXPECT_EQ(old->GetStateFlags() & EFFECT_GLOBAL_PLAYING, 0u);
    EXPECT_EQ(old->GetRefCount(), 1);
    old->Release(true);
    replacement->Release(true);
}

TEST(EffectChain, ReduceAndRemoveIdleMembers) {
    CAudioEffChain chain(0, 3, nullptr);
    chain.AddEffect(Member(81));
    chain.AddEffect(Member(22));
    auto* sub = new CAudioEffChain(0, 3, nullptr);
    sub->AddEffect(Member(41));
    chain.AddEffect(sub);
    const int32_t keep[] = {81, 41};
    EXPECT_EQ(chain.ReduceToEffectTypes(keep, 2), 1);  // 22 goes; the sub chain keeps its 41
    EXPECT_EQ(TypesOf(&chain), (std::vector<int32_t>{81, 1}));
    const int32_t only[] = {81};
    EXPECT_EQ(chain.ReduceToEffectTypes(only, 1), 1);  // the sub chain became empty
    EXPECT_EQ(TypesOf(&chain), (std::vector<int32_t>{81}));
    EXPECT_EQ(chain.ReduceToEffectTypes(nullptr, 0), 0);  // no configuration: nothing

    FakeAudioEffect* idle = Member(22);
    chain.AddEffect(idle);
    idle->ResetToDefaults();
    idle->TestAndClearModified(true);
    idle->SetOn(false, 0, false);
    idle->TestAndClearModified(true);
    EXPECT_EQ(chain.RemoveIdleEffects(), 1);  // the switched-on 81 stays
    EXPECT_EQ(TypesOf(&chain), (std::vector<int32_t>{81}));
}

TEST(EffectChain, EffectSetRebuildsTheMembers) {
    // The members are made through the factory, as in the program.
    struct RealFactory {
        IAudioEffectFactory* previous = GetAudioEffectFactory();
        RealFactory() { InstallAudioEffectFactory(); }
        ~RealFactory() { SetAudioEffectFactory(previous); }
    } factory;
    TraceLines trace;
    CAudioEffChain chain(0, 3, nullptr);
    chain.AddEffect(Member(81));
    // Menu 44 is type 81 (Compressor) with parameter 0 at the range's top, menu
    // 45 (type 82) cannot be made, and the third entry's number is out of range.
    const uint32_t pairs[] = {0x10000000u, 0xFFFFFFFFu};
    const EffectSetEntry entries[] = {
        {0, 44, 0, 1, pairs}, {1, 45, 0, 0, nullptr}, {7, 44, 0, 0, nullptr}};
    const EffectSetRecord set{3, entries};
    EXPECT_EQ(chain.FXSet(&set), 1);
    ASSERT_EQ(TypesOf(&chain), (std::vector<int32_t>{81, 3, 3}));
    EXPECT_STREQ(chain.GetEffectAt(1)->GetName(), "no effect");
    EXPECT_TRUE(trace.Has("error in FXSet"));
    EXPECT_EQ(MenuIndexToEffectType(42), 79);
    EXPECT_EQ(MenuIndexToEffectType(72), 140);
    EXPECT_EQ(MenuIndexToEffectType(83), 192);
    EXPECT_EQ(MenuIndexToEffectType(84), 0);
}

}  // namespace
}  // namespace audio_test
