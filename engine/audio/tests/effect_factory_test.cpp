// Effects made by type: the type table, default presets, the reports of types
// that cannot be made, chains from lists and clones through the factory.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_eff_chain.h"
#include "engine/audio/audio_effect_factory.h"
#include "engine/audio/audio_effect_services.h"
#include "engine/audio/compound_eff_chain.h"
#include "engine/audio/effect_type_names.h"
#include "engine/audio/tests/audio_test_support.h"
#include "engine/audio/tests/fake_audio_effect.h"

namespace audio_test {
namespace {

// Ends the report of an effect that is not handled; Has compares from the line start, so the text
// up to these dashes must match exactly.
const char kDashLine[] = "----------------------------------------------------------------------";

TEST(EffectFactory, TypeNames) {
    struct Case {
        int32_t type;
        bool numbered;
        const char* name;
    };
    const Case cases[] = {{244, false, "QZ3DEffect"},
                          {350, true, "Denoiser 2"},
                          {350, false, "Denoiser"},
                          {2, false, "unknown Effect ID"},
                          {402, false, "unknown Effect ID"}};
    for (const Case& c : cases)
        EXPECT_STREQ(GetAudioEffectTypeName(c.type, c.numbered), c.name) << c.type;
}

TEST(EffectFactory, BuildsByTypeAndAppliesTheDefaultPreset) {
    IAudioEffect* chain = CreateAudioEffect(1, nullptr, 0, nullptr);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetEffectKind(), kEffectKindChain);
    chain->Release(true);

    // Type 3 yields a real object that is switched off, not null, so it has to be released like
    // the others.
    IAudioEffect* none = CreateAudioEffect(3, nullptr, 0, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none->GetName(), "no effect");
    EXPECT_FALSE(none->IsOn());
    none->Release(true);

    IAudioEffect* echo = CreateAudioEffect(40, nullptr, 0, nullptr);  // built as 46
    ASSERT_NE(echo, nullptr);
    // The type asked for is not always the type stored: 40 reports 46, and 143 below reports 148,
    // so later comparisons need GetEffectType.
    EXPECT_EQ(echo->GetEffectType(), 46);
    echo->Release(true);

    AudioEffectInitData record;
    IAudioEffect* tempo = CreateAudioEffect(143, &record, 0, nullptr);
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(tempo->GetEffectType(), 148);
    EXPECT_FLOAT_EQ(tempo->GetParameterValue(3), 1.0f);  // the preset keeps the variant
    // A new effect must not count as modified, although its default preset has already been
    // applied.
    EXPECT_FALSE(tempo->TestAndClearModified(false));
    tempo->Release(true);

    IAudioEffect* resample = CreateAudioEffect(149, &record, 0, nullptr);
    ASSERT_NE(resample, nullptr);
    EXPECT_EQ(record.keepWord, 2);  // the variant word is written for the caller
    EXPECT_EQ(resample->GetParameterCount(), 3);
    resample->Release(true);

    AudioEffectInitData channels;
    channels.option = 6;
    IAudioEffect* wide = CreateAudioEffect(1, &channels, 0, nullptr);
    EXPECT_EQ(wide->GetUserValue2(), 6);
    wide->Release(true);
}

TEST(EffectFactory, TypesThatCannotBeMadeAreReported) {
    TraceLines trace;
    // A type that has a name can still be impossible to make: the result is null, with a short
    // trace line and a fuller report that adds the type number.
    EXPECT_EQ(CreateAudioEffect(82, nullptr, 0, nullptr), nullptr);
    EXPECT_TRUE(trace.Has("Internal DSP error: Effect \"AnalogCompressor\" will be ignored."));
    EXPECT_TRUE(
        trace.Has("Error message:\n\nThe effect: \"AnalogCompressor\" [82] is not handled.\n\n" +
                  std::string(kDashLine)));
    trace.Clear();
    EXPECT_EQ(CreateAudioEffect(200, nullptr, 0, nullptr),
              nullptr);  // placeholder without flag: silent
    EXPECT_TRUE(trace.Get().empty());
    // Same type as above; the flag alone turns the silent null into a placeholder object, which
    // then has to be released.
    IAudioEffect* part = CreateAudioEffect(200, nullptr, kCreatePlaceholders, nullptr);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetEffectKind(), kEffectKindPlaceholder);
    part->Release(true);

    struct Case {
        int32_t type;
        int32_t flags;
        const char* log;
    };
    // 235 fails with no flag set; 150 and 201 are asked for with kCreateLibraryOnly and get a
    // different text. Each log is only the start of the expected report, after the shared heading.
    const Case cases[] = {
        {235, 0, "Neither DSPDLL nor HOST effect was instantiated: \"MB Stereo Enhancer\" [235]"},
        {150, kCreateLibraryOnly,
         "Internal DSP error: Effect will be ignored. DLL-ONLY creation. \"Tempo-Pitch/Resample\" "
         "[150]"},
        {201, kCreateLibraryOnly,
         "Internal DSP error: Effect will be ignored. DLL-ONLY creation. \"Dehisser\" [201]"},
    };
    for (const Case& c : cases) {
        // Cleared per case, so a line from an earlier type cannot satisfy the check.
        trace.Clear();
        EXPECT_EQ(CreateAudioEffect(c.type, nullptr, c.flags, nullptr), nullptr) << c.type;
        EXPECT_TRUE(trace.Has(std::string("Error message:\n\n") + c.log)) << c.type;
    }
    // Grouped play for an effect that cannot run grouped.
    AudioEffectInitData grouped;
    // ORed in, so the record's other default modes stay. Type 81 can be made elsewhere in these
    // tests, so the null here comes from this bit.
    grouped.playModes |= 0x800;
    EXPECT_EQ(CreateAudioEffect(81, &grouped, 0, nullptr), nullptr);
}

TEST(EffectFactory, NewAudioEffectChainKeepsTheListOrder) {
    // The 0 between the two types is skipped, not turned into an empty slot: three entries give
    // two effects, at indexes 0 and 1.
    const int32_t types[] = {81, 0, 61};
    IAudioEffect* chain = NewAudioEffectChain(types, 3, nullptr, nullptr);
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->GetEffectCount(), 2);
    EXPECT_EQ(chain->GetEffectAt(0)->GetEffectType(), 81);
    EXPECT_EQ(chain->GetEffectAt(1)->GetEffectType(), 61);
    chain->Release(false);
    // No list or no entries gives null rather than an empty chain.
    EXPECT_EQ(NewAudioEffectChain(nullptr, 3, nullptr, nullptr), nullptr);
    EXPECT_EQ(NewAudioEffectChain(types, 0, nullptr, nullptr), nullptr);
}

// A registered constructor replaces the stand-in; clones go through the factory.
CAudioEffect* MakeFakeCompressor(int32_t type, AudioEffectInitData* init) {
    // The type comes from the factory call, since the fake would otherwise take its own default.
    // The caller gets a new object and lets go of it through Release.
    return new FakeAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, init, type);
}

TEST(EffectFactory, RegisteredConstructorsAndClones) {
    // The factory and the constructor table outlive this test, so both are put back at the end: a
    // null constructor removes the entry for 81, and the earlier factory is set again.
    const CreateAudioEffectFn previous = GetAudioEffectFactory();
    InstallAudioEffectFactory();
    RegisterBuiltInEffect(81, &MakeFakeCompressor);
    IAudioEffect* made = CreateAudioEffect(81, nullptr, 0, nullptr);
    ASSERT_NE(dynamic_cast<FakeAudioEffect*>(made), nullptr);
    made->SetParameterValue(1, 1.5f, false, false);
    IAudioEffect* copy = made->AddRefOrClone(4);
    ASSERT_NE(copy, nullptr);
    // A separate object is required here, not a second reference to the first, so both are
    // released.
    EXPECT_NE(copy, made);
    EXPECT_EQ(copy->GetEffectType(), 81);
    copy->Release(true);
    made->Release(true);
    RegisterBuiltInEffect(81, nullptr);
    IAudioEffect* standIn = CreateAudioEffect(81, nullptr, 0, nullptr);
    EXPECT_EQ(dynamic_cast<FakeAudioEffect*>(standIn), nullptr);
    standIn->Release(true);
    SetAudioEffectFactory(previous);
}

TEST(EffectFactory, CompoundDenoiserHoldsItsPartsAndSwitchesFamilies) {
    IAudioEffect* compound = CreateAudioEffect(203, nullptr, 0, nullptr);
    ASSERT_NE(compound, nullptr);
    EXPECT_EQ(compound->GetEffectKind(), kEffectKindCompound);
    ASSERT_EQ(compound->GetEffectCount(), 3);
    IAudioEffect* dehisser = compound->GetEffectAt(1);
    // The compound was made with flags 0, yet its part is a placeholder; asking for type 200
    // directly with those flags gives null.
    EXPECT_EQ(dehisser->GetEffectKind(), kEffectKindPlaceholder);
    IAudioEffect* back = dehisser->GetCompoundEffect();
    EXPECT_EQ(back, compound);
    // GetCompoundEffect hands out a counted reference; without this Release the compound would
    // outlive its own final one.
    back->Release(false);

    // With 0x80 a search for a part's type stops at the compound itself and finds no further
    // match; with 0 it reaches the part.
    EXPECT_EQ(compound->FindFirstEff(201, 0x80), compound);
    EXPECT_EQ(compound->FindNextEff(201, 0x80), nullptr);
    EXPECT_EQ(compound->FindFirstEff(201, 0), dehisser);
    EXPECT_EQ(compound->AddEffectByType(81, dehisser, true), -2);
    EXPECT_EQ(compound->GetEffectCount(), 3);

    auto* typed = dynamic_cast<CCompoundEffChain*>(compound);
    ASSERT_NE(typed, nullptr);
    // 353 switches all three parts at once and their order counts, so the whole list is compared.
    // Repeating the current type or passing 0 returns false.
    EXPECT_TRUE(typed->SetCompoundType(353));
    std::vector<int32_t> types;
    for (int32_t i = 0; i < 3; ++i) types.push_back(compound->GetEffectAt(i)->GetEffectType());
    EXPECT_EQ(types, (std::vector<int32_t>{350, 351, 352}));
    EXPECT_FALSE(typed->SetCompoundType(353));
    EXPECT_FALSE(typed->SetCompoundType(0));
    // typed is only another view of the same object, so one Release covers both.
    compound->Release(false);
}

}  // namespace
}  // namespace audio_test
