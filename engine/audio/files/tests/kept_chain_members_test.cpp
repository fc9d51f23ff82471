// Chains loaded with their members kept as bytes against chains read at
// once: the same members, values, samples and saved bytes, the same
// refusals of damaged files, one making of the members from two threads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/files/afx_chain_file.h"
#include "engine/audio/files/tests/settings_files_installed.h"
#include "engine/audio/files/tests/settings_test_effect.h"
#include "engine/audio/parameters/audio_parameter_buffer.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"

namespace kept_chain_test {

using Bytes = std::vector<unsigned char>;

std::string KeptPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("vidcraft_kept_" + std::to_string(getpid()) + "_" + name))
        .string();
}

Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every slot of a set of loaded chains, released with the set.
struct Slots {
    explicit Slots(size_t n) : chains(n, nullptr) {}
    ~Slots() {
        for (IAudioEffect* c : chains)
            if (c != nullptr) c->Release(true);
    }
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    std::vector<IAudioEffect*> chains;
};

int32_t Load(const std::string& path, Slots& slots, bool keep) {
    SetChainMembersKeptOnLoad(keep);
    const int32_t result = LoadChainsFromEffectFile(path.c_str(), slots.chains.data(),
                                                    static_cast<int32_t>(slots.chains.size()), nullptr);
    SetChainMembersKeptOnLoad(true);
    return result;
}

Bytes Saved(Slots& slots) {
    const std::string path = KeptPath("saved.afx");
    EXPECT_EQ(SaveChainsToEffectFile(path.c_str(), slots.chains.data(), static_cast<int32_t>(slots.chains.size()),
                                     false),
              1);
    Bytes bytes = FileBytes(path);
    std::remove(path.c_str());
    return bytes;
}

int32_t KeptCount(Slots& slots) {
    int32_t kept = 0;
    for (IAudioEffect* c : slots.chains)
        if (auto* chain = dynamic_cast<CAudioEffChain*>(c); chain != nullptr && chain->HasKeptMembers()) ++kept;
    return kept;
}

// What can be asked of the slots' chains: every member's type, switches,
// capabilities and parameter values (asking makes kept members).
std::vector<double> Describe(Slots& slots) {
    std::vector<double> out;
    for (IAudioEffect* c : slots.chains) {
        if (c == nullptr) {
            out.push_back(-1);
            continue;
        }
        out.push_back(c->GetEffectCount());
        out.push_back(c->IsOn());
        for (int32_t i = 0; i < c->GetEffectCount(); ++i) {
            IAudioEffect* m = c->GetEffectAt(i);
            out.insert(out.end(), {static_cast<double>(m->GetEffectType()), static_cast<double>(m->GetSwitches()),
                                   static_cast<double>(m->GetCapabilities()),
                                   static_cast<double>(m->GetParameterCount())});
            for (int32_t p = 0; p < m->GetParameterCount(); ++p) out.push_back(m->GetParameterValueByIndex(p));
        }
    }
    return out;
}

class KeptChains : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = GetAudioEffectFactory();
        InstallAudioEffectFactory();
        SetDspPluginFolder("/nonexistent/vidcraft/DspDll");  // no library is installed
    }
    void TearDown() override {
        for (IAudioEffect* c : source_)
            if (c != nullptr) c->Release(true);
        SetChainMembersKeptOnLoad(true);
        SetAudioEffectFactory(previous_);
        std::remove(path_.c_str());
    }
    // A chain of the types (those the factory makes), every parameter moved
    // off its default, every third member bypassed.
    IAudioEffect* MakeChain(const std::vector<int32_t>& types, int32_t seed) {
        IAudioEffect* chain = CreateAudioEffect(1, nullptr, 0, nullptr);
        for (int32_t type : types) chain->AddEffectByType(type, nullptr, true);
        for (int32_t i = 0; i < chain->GetEffectCount(); ++i) {
            IAudioEffect* m = chain->GetEffectAt(i);
            for (int32_t p = 0; p < m->GetParameterCount(); ++p) {
                // Two parameters of these types are never read from a file (a load leaves them as made).
                const bool unread = (m->GetEffectType() == 236 || m->GetEffectType() == 237) &&
                                    (m->GetParameterId(p) == 17 || m->GetParameterId(p) == 25);
                if (unread && seed % 2 == 1) continue;
                float min = 0, max = 0, def = 0;
                m->GetParameterRangeByIndex(p, &min, &max, &def);
                const float f = static_cast<float>((seed * 7 + i * 3 + p) % 11) / 10.0f;
                m->SetParameterValueByIndex(p, min + (max - min) * f, false, true);
            }
            if ((i + seed) % 3 == 2) m->SetSwitches(m->GetSwitches() | kSwitchBypass, false);
        }
        return chain;
    }
    void SaveSource() {
        ASSERT_EQ(SaveChainsToEffectFile(path_.c_str(), source_.data(), static_cast<int32_t>(source_.size()), false), 1);
    }

    settings_test::SettingsFilesInstalled settingsFiles_;
    IAudioEffectFactory* previous_ = nullptr;
    std::vector<IAudioEffect*> source_;
    std::string path_ = KeptPath("chains.afx");
};

// Every type the factory makes by itself (types it cannot make are left out).
std::vector<int32_t> MadeTypes() {
    std::vector<int32_t> types;
    for (int32_t type = 2; type < 402; ++type) {
        IAudioEffect* e = CreateAudioEffect(type, nullptr, 0, nullptr);
        if (e == nullptr) continue;
        types.push_back(type);
        e->Release(true);
    }
    return types;
}

TEST_F(KeptChains, LoadAndSaveAsChainsReadAtOnce) {
    struct Case {
        const char* name;
        std::vector<std::vector<int32_t>> chains;  // one per slot; empty: an empty slot
        bool someKept;
    };
    std::vector<Case> cases = {
        {"one member", {{24}}, true},
        {"many members", {{24, 84, 15, 17, 22, 25, 24, 84, 15, 17, 22, 25, 24, 84}}, true},
        {"empty slots between", {{24}, {}, {84, 15}}, true},
        // 236 has a library, not installed: the built-in class stands in.
        {"a plug-in type not installed", {{236, 24}}, true},
        {"every type the factory makes, one chain each", {}, true},
        {"every type the factory makes in one chain", {MadeTypes()}, false},
    };
    for (int32_t type : MadeTypes()) cases[4].chains.push_back({type});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (IAudioEffect* e : source_)
            if (e != nullptr) e->Release(true);
        source_.clear();
        int32_t seed = 0;
        for (const std::vector<int32_t>& types : c.chains)
            source_.push_back(types.empty() ? nullptr : MakeChain(types, ++seed));
        SaveSource();

        Slots eager(source_.size());
        Slots kept(source_.size());
        ASSERT_EQ(Load(path_, eager, false), 1);
        ASSERT_EQ(Load(path_, kept, true), 1);
        EXPECT_EQ(KeptCount(eager), 0);
        if (c.someKept) EXPECT_GT(KeptCount(kept), 0);
        const int32_t keptBefore = KeptCount(kept);

        const Bytes eagerSaved = Saved(eager);
        EXPECT_EQ(Saved(kept), eagerSaved);  // written from the kept bytes
        EXPECT_EQ(KeptCount(kept), keptBefore);
        EXPECT_EQ(Describe(kept), Describe(eager));
        EXPECT_EQ(KeptCount(kept), 0);
        EXPECT_EQ(Saved(kept), eagerSaved);  // written from the made members
    }
}

// The settings test effects carry buffers: their data is kept and given
// back; one with extra data of its own is read at once.
TEST_F(KeptChains, BuffersAreKeptAndExtraDataIsReadAtOnce) {
    settings_test::RegisterSettingsTestEffects(true);
    for (bool extra : {false, true}) {
        SCOPED_TRACE(extra ? "extra data" : "buffers only");
        for (IAudioEffect* e : source_)
            if (e != nullptr) e->Release(true);
        source_ = {MakeChain({24, 46, 84}, 1)};
        for (int32_t i = 0; i < 3; ++i) {
            auto* e = dynamic_cast<settings_test::SettingsTestEffect*>(source_[0]->GetEffectAt(i));
            ASSERT_NE(e, nullptr);
            std::vector<float> curve(16, 0.25f * static_cast<float>(i + 1));
            e->SetParameterBufferData(settings_test::kCurveId, curve.data(), 64, false);
            if (extra && i == 1) e->extra = {'x', 'y'};
        }
        SaveSource();
        Slots eager(1);
        Slots kept(1);
        ASSERT_EQ(Load(path_, eager, false), 1);
        ASSERT_EQ(Load(path_, kept, true), 1);
        EXPECT_EQ(KeptCount(kept), extra ? 0 : 1);
        EXPECT_EQ(Saved(kept), Saved(eager));
        for (int32_t i = 0; i < 3; ++i) {
            auto* e = dynamic_cast<CAudioEffect*>(kept.chains[0]->GetEffectAt(i));
            ASSERT_NE(e, nullptr);
            CAudioParameterBuffer* b = e->FindParameterBuffer(settings_test::kCurveId);
            ASSERT_NE(b, nullptr);
            float got[16] = {};
            b->GetBufferData(got, 64, 0, 1);
            b->DecrementUseCount();
            EXPECT_FLOAT_EQ(got[15], 0.25f * static_cast<float>(i + 1));
        }
        EXPECT_EQ(Describe(kept), Describe(eager));
    }
    settings_test::RegisterSettingsTestEffects(false);
}

audio_test::FakeAudioEffect* g_lastGain = nullptr;
CAudioEffect* MakeGain(int32_t type, AudioEffectInitData* init) {
    return g_lastGain = new audio_test::FakeAudioEffect(
               0, AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROPERTY_SUPPORT_ASYNCHRON, init, type);
}

// Gains (parameter 1 multiplies every sample) of built-in types.
struct GainsRegistered {
    GainsRegistered() {
        for (int32_t type : {24, 84}) RegisterBuiltInEffect(type, &MakeGain);
    }
    ~GainsRegistered() {
        for (int32_t type : {24, 84}) RegisterBuiltInEffect(type, nullptr);
    }
};

std::vector<float> Render(IAudioEffect* chain) {
    AudioEffectInitData d;
    d.playModes = kPlayModeSynchron;
    d.sampleRate = 48000;
    std::vector<float> block(512);
    for (size_t i = 0; i < block.size(); ++i) block[i] = std::sin(static_cast<float>(i) * 0.05f);
    if (chain->GlobalPlayStart(&d) != 0) return {};
    chain->SetProperty(4, kFormatStereoFloat);
    chain->SetProperty(5, kFormatStereoFloat);
    for (int round = 0; round < 3; ++round)
        if (chain->DoEffect(block.data(), 2048, 2048, nullptr, nullptr, 0) != 0) return {};
    chain->GlobalPlayStop();
    return block;
}

TEST_F(KeptChains, KeptChainsRenderTheSameSamples) {
    GainsRegistered gains;
    source_ = {MakeChain({24, 84, 24}, 0), nullptr, MakeChain({84}, 1)};
    SaveSource();
    Slots eager(3);
    Slots kept(3);
    ASSERT_EQ(Load(path_, eager, false), 1);
    ASSERT_EQ(Load(path_, kept, true), 1);
    ASSERT_EQ(KeptCount(kept), 2);
    for (size_t s : {size_t{0}, size_t{2}}) {
        const std::vector<float> expected = Render(eager.chains[s]);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Render(kept.chains[s]), expected);  // the play start makes the members
        EXPECT_EQ(Render(source_[s]), expected);
    }
    EXPECT_EQ(KeptCount(kept), 0);
}

// Two threads ask a kept chain at once (the user interface its members, the
// audio thread's play start): the members are made once, and both see them all.
TEST_F(KeptChains, KeptMembersAreMadeOnceFromTwoThreads) {
    GainsRegistered gains;
    source_ = {MakeChain({24, 84, 24, 84, 24, 84, 24, 84}, 0)};
    SaveSource();
    for (int round = 0; round < 40; ++round) {
        Slots kept(1);
        ASSERT_EQ(Load(path_, kept, true), 1);
        auto* chain = dynamic_cast<CAudioEffChain*>(kept.chains[0]);
        ASSERT_NE(chain, nullptr);
        ASSERT_TRUE(chain->HasKeptMembers());
        const int alive = audio_test::FakeAudioEffect::Alive().load();
        std::atomic<int> ready{0};
        std::vector<IAudioEffect*> seenByList;
        float gainSeen = -1;
        std::thread ui([&] {
            ++ready;
            while (ready.load() < 2) {
            }
            seenByList = chain->MemberList();
        });
        std::thread audio([&] {
            ++ready;
            while (ready.load() < 2) {
            }
            gainSeen = chain->GetParameterValue(1, 84, 3);
        });
        ui.join();
        audio.join();
        EXPECT_EQ(audio_test::FakeAudioEffect::Alive().load(), alive + 8);
        ASSERT_EQ(seenByList.size(), 8u);
        EXPECT_EQ(seenByList, chain->MemberList());
        EXPECT_FLOAT_EQ(gainSeen, chain->GetEffectAt(7)->GetParameterValue(1));
        EXPECT_FALSE(chain->HasKeptMembers());
    }
}

// A chain whose members are never made frees their bytes with itself, and
// one shared by two owners keeps them until the last lets go.
TEST_F(KeptChains, KeptMembersGoWithTheirChain) {
    GainsRegistered gains;
    source_ = {MakeChain({24, 84}, 0)};
    SaveSource();
    const int alive = audio_test::FakeAudioEffect::Alive().load();
    {
        Slots kept(1);
        ASSERT_EQ(Load(path_, kept, true), 1);
        IAudioEffect* shared = kept.chains[0]->AddRefOrClone(0);
        EXPECT_EQ(shared, kept.chains[0]);
        kept.chains[0]->Release(false);
        kept.chains[0] = nullptr;
        EXPECT_EQ(shared->GetEffectCount(), 2);  // still there for the second owner
        shared->Release(false);
    }
    EXPECT_EQ(audio_test::FakeAudioEffect::Alive().load(), alive);
    {
        Slots kept(1);
        ASSERT_EQ(Load(path_, kept, true), 1);
    }
    EXPECT_EQ(audio_test::FakeAudioEffect::Alive().load(), alive);  // never made, nothing to free
}

// Every kind of question and edit of a chain, asked first of a kept chain,
// answers as it does for a chain whose members were read at once, and
// leaves the same chain behind.
TEST_F(KeptChains, EveryWayToTheMembersFindsThem) {
    source_ = {MakeChain({24, 84, 15, 24}, 0)};
    SaveSource();
    using Ask = std::vector<double> (*)(IAudioEffect*);
    const struct {
        const char* name;
        Ask ask;
    } asks[] = {
        {"count and members", [](IAudioEffect* c) -> std::vector<double> {
             return {static_cast<double>(c->GetEffectCount()), static_cast<double>(c->GetEffectAt(3)->GetEffectType())};
         }},
        {"find by type", [](IAudioEffect* c) -> std::vector<double> {
             c->LockChain();
             IAudioEffect* first = c->FindFirstEff(24, 0);
             IAudioEffect* next = c->FindNextEff(24, 0);
             c->UnlockChain();
             return {static_cast<double>(first != nullptr), static_cast<double>(next != nullptr && next != first)};
         }},
        {"switches", [](IAudioEffect* c) -> std::vector<double> {
             return {static_cast<double>(c->IsOn()), static_cast<double>(c->IsBypassed()),
                     static_cast<double>(c->MayProcess()), static_cast<double>(c->GetEffectGroup())};
         }},
        {"switched off, members too", [](IAudioEffect* c) -> std::vector<double> {
             c->SetOn(false, 0, false);
             return {static_cast<double>(c->GetEffectAt(0)->IsOn())};
         }},
        {"parameters by member", [](IAudioEffect* c) -> std::vector<double> {
             auto* chain = dynamic_cast<CAudioEffChain*>(c);
             return {chain->GetParameterValueByIndex(0, 84, 0), static_cast<double>(chain->GetParameterCount(24, 1))};
         }},
        {"settings block", [](IAudioEffect* c) -> std::vector<double> {
             int32_t words = 0;
             const uint32_t* block = c->GetParameterSnapshot(&words);
             std::vector<double> out(block, block + std::max(words, 0));
             c->FreeParameterSnapshot();
             return out;
         }},
        {"deep copy", [](IAudioEffect* c) -> std::vector<double> {
             IAudioEffect* copy = c->AddRefOrClone(4);
             const std::vector<double> out = {static_cast<double>(copy->GetEffectCount()),
                                              copy->GetEffectAt(1)->GetParameterValueByIndex(0)};
             copy->Release(false);
             return out;
         }},
        {"settings copied into another chain", [](IAudioEffect* c) -> std::vector<double> {
             IAudioEffect* other = CreateAudioEffect(1, nullptr, 0, nullptr);
             for (int32_t type : {24, 84, 15, 24}) other->AddEffectByType(type, nullptr, true);
             other->CopyEffectSettings(c);
             const std::vector<double> out = {other->GetEffectAt(1)->GetParameterValueByIndex(0)};
             other->Release(false);
             return out;
         }},
        {"modified mark", [](IAudioEffect* c) -> std::vector<double> {
             return {static_cast<double>(c->TestAndClearModified(true)), static_cast<double>(c->TestAndClearModified(false))};
         }},
        {"members removed by type", [](IAudioEffect* c) -> std::vector<double> {
             const int32_t types[] = {24};
             return {static_cast<double>(c->RemoveEffectsByType(types, 1, true)), static_cast<double>(c->GetEffectCount())};
         }},
        {"member added first", [](IAudioEffect* c) -> std::vector<double> {
             c->AddEffectAtPosition(CreateAudioEffect(84, nullptr, 0, nullptr), nullptr, false);
             return {static_cast<double>(c->GetEffectCount()), static_cast<double>(c->GetEffectAt(0)->GetEffectType())};
         }},
        {"members interchanged", [](IAudioEffect* c) -> std::vector<double> {
             return {static_cast<double>(c->InterchangeTwoEffects(c->GetEffectAt(0), c->GetEffectAt(2))),
                     static_cast<double>(c->GetEffectAt(0)->GetEffectType())};
         }},
        {"all members removed", [](IAudioEffect* c) -> std::vector<double> {
             return {static_cast<double>(c->RemoveAllEffects()), static_cast<double>(c->GetEffectCount())};
         }},
        {"walk without copies", [](IAudioEffect* c) -> std::vector<double> {
             IAudioEffect* out[8] = {};
             const int32_t n = dynamic_cast<CAudioEffChain*>(c)->CopyMembers(out, 8);
             return {static_cast<double>(n), static_cast<double>(out[n - 1] != nullptr)};
         }},
    };
    for (const auto& a : asks) {
        SCOPED_TRACE(a.name);
        Slots eager(1);
        Slots kept(1);
        ASSERT_EQ(Load(path_, eager, false), 1);
        ASSERT_EQ(Load(path_, kept, true), 1);
        ASSERT_EQ(KeptCount(kept), 1);
        EXPECT_EQ(a.ask(kept.chains[0]), a.ask(eager.chains[0]));
        EXPECT_EQ(KeptCount(kept), 0);
        EXPECT_EQ(Describe(kept), Describe(eager));
        EXPECT_EQ(Saved(kept), Saved(eager));
    }
}

// Damaged and changed files (cut anywhere; every word changed in three
// ways, size fields among them; a member's type made one the factory cannot
// make) get the same answer with and without keeping, and what loads saves
// the same bytes and holds the same values.
TEST_F(KeptChains, DamagedFilesGetTheSameAnswerKeptOrNot) {
    source_ = {MakeChain({24, 84}, 0), nullptr, MakeChain({15}, 1)};
    SaveSource();
    const Bytes good = FileBytes(path_);
    std::vector<Bytes> variants;
    for (size_t cut = 0; cut < good.size(); cut += 3) variants.emplace_back(good.begin(), good.begin() + cut);
    for (size_t at = 0; at + 4 <= good.size(); at += 4) {
        for (uint32_t change : {1u, 0xFFFFFFFFu, 0x00010000u}) {
            Bytes b = good;
            uint32_t word = 0;
            std::memcpy(&word, b.data() + at, 4);
            word += change;
            std::memcpy(b.data() + at, &word, 4);
            variants.push_back(b);
        }
        uint32_t word = 0;
        std::memcpy(&word, good.data() + at, 4);
        if (word == 84) {  // a member's type: one whose library is not installed and has no built-in class
            Bytes b = good;
            const uint32_t absent = 241;
            std::memcpy(b.data() + at, &absent, 4);
            variants.push_back(b);
        }
    }
    int32_t refused = 0;
    int32_t keptLoads = 0;
    for (size_t v = 0; v < variants.size(); ++v) {
        SCOPED_TRACE("variant " + std::to_string(v));
        WriteBytes(path_, variants[v]);
        Slots eager(3);
        Slots kept(3);
        IAudioEffect* before = CreateAudioEffect(1, nullptr, 0, nullptr);
        eager.chains[1] = before->AddRefOrClone(0);
        kept.chains[1] = before->AddRefOrClone(0);
        before->Release(false);
        const int32_t eagerResult = Load(path_, eager, false);
        const int32_t keptResult = Load(path_, kept, true);
        ASSERT_EQ(keptResult, eagerResult);
        if (eagerResult == 0) {
            ++refused;
            EXPECT_EQ(kept.chains[1], before);  // the slots unchanged
            continue;
        }
        keptLoads += KeptCount(kept) > 0 ? 1 : 0;
        EXPECT_EQ(Saved(kept), Saved(eager));
        EXPECT_EQ(Describe(kept), Describe(eager));
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(keptLoads, 0);
}

// The settings test effects (parameters and buffers) stand for the built-in
// types while a test runs.
struct SettingsEffectsRegistered {
    SettingsEffectsRegistered() { settings_test::RegisterSettingsTestEffects(true); }
    ~SettingsEffectsRegistered() { settings_test::RegisterSettingsTestEffects(false); }
};

// A kept chain used, then changed (a member's value, a member added), saves
// the change, and a load either way gives it back; a copy taken before the
// change (what an undo step holds) keeps the loaded settings, and putting
// either back gives its own.
TEST_F(KeptChains, AChangeAfterFirstUseIsWhatSavesAndAnUndoCopyKeepsTheLoadedOne) {
    SettingsEffectsRegistered effects;
    source_ = {MakeChain({24, 84}, 1)};
    SaveSource();
    const Bytes file = FileBytes(path_);
    Slots kept(1);
    ASSERT_EQ(Load(path_, kept, true), 1);
    ASSERT_EQ(KeptCount(kept), 1);
    IAudioEffect* undo = kept.chains[0]->AddRefOrClone(4);  // makes the members
    IAudioEffect* m = kept.chains[0]->GetEffectAt(1);
    ASSERT_NE(m, nullptr);
    ASSERT_GT(m->GetParameterCount(), 0);
    float min = 0, max = 0, def = 0;
    m->GetParameterRangeByIndex(0, &min, &max, &def);
    m->SetParameterValueByIndex(0, m->GetParameterValueByIndex(0) == max ? min : max, false, true);
    const float changed = m->GetParameterValueByIndex(0);
    ASSERT_NE(changed, undo->GetEffectAt(1)->GetParameterValueByIndex(0));
    ASSERT_EQ(kept.chains[0]->AddEffectByType(15, nullptr, true), 0);
    const std::vector<double> edited = Describe(kept);
    const Bytes editedBytes = Saved(kept);
    EXPECT_NE(editedBytes, file);

    WriteBytes(path_, editedBytes);
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "at once");
        Slots back(1);
        ASSERT_EQ(Load(path_, back, keep), 1);
        EXPECT_EQ(back.chains[0]->GetEffectCount(), 3);
        EXPECT_EQ(back.chains[0]->GetEffectAt(1)->GetParameterValueByIndex(0), changed);
        EXPECT_EQ(Describe(back), edited);
    }

    // Undo puts the copy back, redo the edited chain.
    IAudioEffect* redo = kept.chains[0];
    kept.chains[0] = undo;
    EXPECT_EQ(Saved(kept), file);
    kept.chains[0] = redo;
    EXPECT_EQ(Saved(kept), editedBytes);
    undo->Release(false);
}

// A member's stored value at the ends of its range, and values the shape
// check must not keep (outside the range, not a number, another record's
// name): the same answer kept and read at once; what is kept saves the
// file's bytes again, and its members hold what a reading at once holds.
TEST_F(KeptChains, StoredValuesAtAndBeyondTheirRangeLoadAlikeKeptOrNot) {
    SettingsEffectsRegistered effects;
    source_ = {MakeChain({84, 24}, 2)};
    SaveSource();
    const Bytes good = FileBytes(path_);
    // The first parameter record of the first member: "AFXP", size, then
    // id, name[20], min, max, def, value, link.
    const unsigned char tag[] = {'A', 'F', 'X', 'P'};
    const auto found = std::search(good.begin(), good.end(), std::begin(tag), std::end(tag));
    ASSERT_NE(found, good.end());
    const size_t record = static_cast<size_t>(found - good.begin()) + 8;
    float min = 0, max = 0;
    std::memcpy(&min, good.data() + record + 24, 4);
    std::memcpy(&max, good.data() + record + 28, 4);
    ASSERT_LT(min, max);
    const struct {
        const char* name;
        float value;
        bool kept;
        bool renamed;
    } cases[] = {
        {"the lowest value", min, true, false},
        {"the highest value", max, true, false},
        {"just above the range", std::nextafter(max, max + 1.0f), false, false},
        {"below the range", min - 1.0f, false, false},
        {"not a number", std::nanf(""), false, false},
        {"infinite", HUGE_VALF, false, false},
        {"a record of another name", (min + max) / 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = good;
        std::memcpy(b.data() + record + 36, &c.value, 4);
        if (c.renamed) b[record + 4] = static_cast<unsigned char>(b[record + 4] ^ 0x20);
        WriteBytes(path_, b);
        Slots eager(1);
        Slots kept(1);
        ASSERT_EQ(Load(path_, eager, false), 1);
        ASSERT_EQ(Load(path_, kept, true), 1);
        EXPECT_EQ(KeptCount(kept), c.kept ? 1 : 0);
        if (c.kept) {
            EXPECT_EQ(Saved(kept), b);  // the file's bytes again
        }
        const std::vector<double> eagerHolds = Describe(eager);
        const std::vector<double> keptHolds = Describe(kept);
        ASSERT_EQ(keptHolds.size(), eagerHolds.size());
        for (size_t i = 0; i < keptHolds.size(); ++i)
            EXPECT_TRUE(keptHolds[i] == eagerHolds[i] || (std::isnan(keptHolds[i]) && std::isnan(eagerHolds[i])))
                << "value " << i;
        EXPECT_EQ(Saved(kept), Saved(eager));
    }
}

// What linked editing is told while it runs (a session with one linked object).
struct LinkedEditProbe final : ILinkedEditServices {
    LinkedEditProbe() {
        SetLinkedEditServices(this);
        SetLinkedObjectCount(1);
    }
    ~LinkedEditProbe() override {
        SetLinkedObjectCount(0);
        SetLinkedEditServices(nullptr);
    }
    int32_t ParameterChanged(CAudioEffect*, int32_t, float, float, bool, int32_t) override { return ++told; }
    int32_t SwitchesChanged(CAudioEffect*, uint32_t, uint32_t) override { return ++told; }
    int32_t CapabilitiesChanged(CAudioEffect*, uint32_t, int32_t) override { return ++told; }
    int32_t told = 0;
};

// A member saved during a linked edit keeps its mark. Made from its kept
// bytes while another linked edit runs, it is not an edit: its bypass
// passes on to no linked object, and it is made as a load outside the
// session made it.
TEST_F(KeptChains, MakingKeptMembersPassesNothingOnToLinkedObjects) {
    source_ = {MakeChain({24, 84}, 0)};
    IAudioEffect* marked = source_[0]->GetEffectAt(1);
    marked->SetSwitches(marked->GetSwitches() | kSwitchLinkedEdit | kSwitchBypass, false);
    SaveSource();
    Slots eager(1);
    Slots kept(1);
    ASSERT_EQ(Load(path_, eager, false), 1);
    ASSERT_EQ(Load(path_, kept, true), 1);
    ASSERT_EQ(KeptCount(kept), 1);
    std::vector<double> made;
    int32_t told = 0;
    {
        LinkedEditProbe session;
        made = Describe(kept);
        told = session.told;
    }
    EXPECT_EQ(told, 0);
    EXPECT_EQ(made, Describe(eager));
    IAudioEffect* m = kept.chains[0]->GetEffectAt(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetSwitches() & (kSwitchLinkedEdit | kSwitchBypass), kSwitchLinkedEdit | kSwitchBypass);
    EXPECT_EQ(Saved(kept), Saved(eager));
}

// An effect that asks a chain for its members when told of a change (as
// an open window on its object would).
IAudioEffect* g_askedChain = nullptr;
std::vector<int32_t> g_countsSeen;
class AskingEffect final : public audio_test::FakeAudioEffect {
public:
    using FakeAudioEffect::FakeAudioEffect;
    int32_t OnParameterChanged(int32_t id) override {
        if (g_askedChain != nullptr) g_countsSeen.push_back(g_askedChain->GetEffectCount());
        return FakeAudioEffect::OnParameterChanged(id);
    }
};
CAudioEffect* MakeAsking(int32_t type, AudioEffectInitData* init) {
    return new AskingEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROPERTY_SUPPORT_ASYNCHRON, init, type);
}

// A member being made that asks its own chain about its members finds the
// chain as a load finds it before the members join (none yet), and the
// members are made once.
TEST_F(KeptChains, AChainAskedFromWithinTheMakingOfItsMembersMakesThemOnce) {
    RegisterBuiltInEffect(24, &MakeAsking);
    source_ = {MakeChain({24, 24}, 0)};
    SaveSource();
    Slots eager(1);
    Slots kept(1);
    ASSERT_EQ(Load(path_, eager, false), 1);
    ASSERT_EQ(Load(path_, kept, true), 1);
    const int32_t keptChains = KeptCount(kept);
    g_askedChain = kept.chains[0];
    g_countsSeen.clear();
    const int32_t count = kept.chains[0]->GetEffectCount();
    g_askedChain = nullptr;
    RegisterBuiltInEffect(24, nullptr);
    ASSERT_EQ(keptChains, 1);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(g_countsSeen.empty());
    for (int32_t seen : g_countsSeen) EXPECT_EQ(seen, 0);
    EXPECT_EQ(Describe(kept), Describe(eager));
    EXPECT_EQ(Saved(kept), Saved(eager));
}

}  // namespace kept_chain_test
