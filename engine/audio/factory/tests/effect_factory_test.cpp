// Effects made by type: the type table, default presets, the reports of types
// that cannot be made, chains from lists and clones through the factory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/messages/tests/message_box_test_support.h"
#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/effect/compound_eff_chain.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "engine/audio/effect/effect_type_names.h"
#include "engine/audio/memory/tests/audio_test_support.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"
#include "engine/audio/trace/audio_trace.h"
#include "platform/base/tests/program_folder.h"

namespace audio_test {
namespace {

const char kDashLine[] = "----------------------------------------------------------------------";

// True when a trace line contains the text (reports start with the host part).
bool Contains(const TraceLines& trace, const std::string& text) {
    for (const std::string& line : trace.Get()) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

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

    IAudioEffect* none = CreateAudioEffect(3, nullptr, 0, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none->GetName(), "no effect");
    EXPECT_FALSE(none->IsOn());
    none->Release(true);

    IAudioEffect* echo = CreateAudioEffect(40, nullptr, 0, nullptr);  // built as 46
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->GetEffectType(), 46);
    echo->Release(true);

    AudioEffectInitData record;
    IAudioEffect* tempo = CreateAudioEffect(143, &record, 0, nullptr);
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(tempo->GetEffectType(), 148);
    EXPECT_FLOAT_EQ(tempo->GetParameterValue(3), 1.0f);  // the preset keeps the variant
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

// A stand-in's eleven presets (all at the defaults) are built when first
// asked for; applying one before and after that gives the same effect.
TEST(EffectFactory, StandInPresetsAnswerAlikeBeforeAndAfterTheyAreBuilt) {
    AudioEffectInitData record;
    for (const bool buildFirst : {false, true}) {
        IAudioEffect* tempo = CreateAudioEffect(143, &record, 0, nullptr);  // 148, mode 1
        ASSERT_NE(tempo, nullptr);
        EXPECT_NE(tempo->GetStateFlags() & EFFECT_DEFAULT, 0u) << "the factory's default preset is applied";
        EXPECT_FALSE(tempo->HasPresetList(1));
        if (buildFirst) {
            EXPECT_EQ(tempo->GetPresetCount(0), 11);
            EXPECT_STREQ(tempo->GetPresetName(10, 0), "Preset 10");
        }
        EXPECT_TRUE(tempo->HasPresetList(0));
        EXPECT_TRUE(tempo->HasPreset(10, 0));
        EXPECT_FALSE(tempo->HasPreset(11, 0));
        tempo->SetParameterValue(3, 7.0f, false, true);
        tempo->SetParameterValue(0, 2.0f, false, true);
        tempo->ApplyPreset(4, 0, 0);
        EXPECT_FLOAT_EQ(tempo->GetParameterValue(3), 1.0f) << buildFirst;
        EXPECT_FLOAT_EQ(tempo->GetParameterValue(0), 1.0f) << buildFirst;
        EXPECT_EQ(tempo->GetPresetCount(0), 11);
        EXPECT_STREQ(tempo->GetPresetName(0, 0), "Preset 0");
        tempo->Release(true);
    }
}

// A stand-in just built takes its default preset without the lock and
// without setting each value to itself; the general path (every value set
// under the lock) must leave the same effect: values, state and marks, for
// every kind of stand-in (tempo variants, dynamics announcing a reload,
// presets 0, 1 and others, none at all).
TEST(EffectFactory, StandInsAsBuiltEqualTheGeneralPresetPath) {
    const int32_t types[] = {142, 143, 144, 147, 148, 149, 150, 156, 202, 236, 237, 238, 241,
                             352, 362, 400, 401, 15, 24, 41, 46, 84, 88, 121};
    int32_t compared = 0;
    for (const int32_t type : types) {
        IAudioEffect* made[2] = {};
        for (const bool general : {false, true}) {
            UseGeneralStandInPresets(general);
            AudioEffectInitData record;
            record.sampleRate = 48000;
            made[general ? 1 : 0] = CreateAudioEffect(type, &record, 0, nullptr);
        }
        UseGeneralStandInPresets(false);
        IAudioEffect* built = made[0];
        IAudioEffect* reference = made[1];
        ASSERT_EQ(built == nullptr, reference == nullptr) << type;
        if (built == nullptr) continue;
        ++compared;
        EXPECT_EQ(built->GetEffectType(), reference->GetEffectType()) << type;
        EXPECT_EQ(built->GetState(), reference->GetState()) << type;
        EXPECT_EQ(built->GetStateFlags(), reference->GetStateFlags()) << type;
        EXPECT_EQ(built->GetSwitches(), reference->GetSwitches()) << type;
        ASSERT_EQ(built->GetParameterCount(), reference->GetParameterCount()) << type;
        for (int32_t i = 0; i < built->GetParameterCount(); ++i)
            EXPECT_EQ(built->GetParameterValueByIndex(i), reference->GetParameterValueByIndex(i)) << type << " " << i;
        EXPECT_EQ(built->TestAndClearModified(false), reference->TestAndClearModified(false)) << type;
        EXPECT_EQ(built->GetPresetCount(0), reference->GetPresetCount(0)) << type;
        built->Release(true);
        reference->Release(true);
    }
    EXPECT_GE(compared, 15);
}

TEST(EffectFactory, TypesThatCannotBeMadeAreReported) {
    TraceLines trace;
    message_box_test::ScopedMessageBoxRecorder boxes;
    EXPECT_EQ(CreateAudioEffect(82, nullptr, 0, nullptr), nullptr);
    ASSERT_EQ(boxes.ui.shown.size(), 1u);
    EXPECT_EQ(boxes.ui.shown[0].text,
              "Internal DSP error: Effect \"AnalogCompressor\" will be ignored.");
    EXPECT_EQ(boxes.ui.shown[0].type, MB_OK);
    EXPECT_TRUE(Contains(
        trace, "Error message:\n\nThe effect: \"AnalogCompressor\" [82] is not handled.\n\n" +
                   std::string(kDashLine)));
    // The "AudioEngine" log gets the same report with CR LF line ends.
    EXPECT_TRUE(Contains(trace,
                         "Error message:\r\n\r\nThe effect: \"AnalogCompressor\" [82] is not "
                         "handled.\r\n\r\n" +
                             std::string(kDashLine) + "\r\n"));
    EXPECT_EQ(AudioEngineLogCategory().GetName(), "AudioEngine");
    trace.Clear();
    EXPECT_EQ(CreateAudioEffect(200, nullptr, 0, nullptr),
              nullptr);  // placeholder without flag: silent
    EXPECT_TRUE(trace.Get().empty());
    IAudioEffect* part = CreateAudioEffect(200, nullptr, kCreatePlaceholders, nullptr);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetEffectKind(), kEffectKindPlaceholder);
    part->Release(true);

    struct Case {
        int32_t type;
        int32_t flags;
        const char* log;
    };
    UnloadDspPlugins();
    SetDspPluginFolder("/nonexistent/DspDll");
    const Case cases[] = {
        {235, 0,
         "Could not find: DSP_DLL_03.dll (MB Stereo Enhancer) - Effect: \"MB Stereo Enhancer\" "
         "[235]."},
        {150, kCreateLibraryOnly,
         "Could not find: DSP_DLL_15.dll (Tempo-Pitch/Resample) - Effect: \"Tempo-Pitch/Resample\" "
         "[150]."},
        {201, kCreateLibraryOnly,
         "Internal DSP error: Effect will be ignored. DLL-ONLY creation. \"Dehisser\" [201]"},
    };
    for (const Case& c : cases) {
        trace.Clear();
        EXPECT_EQ(CreateAudioEffect(c.type, nullptr, c.flags, nullptr), nullptr) << c.type;
        EXPECT_TRUE(Contains(trace, std::string("Error message:\n\n") + c.log)) << c.type;
    }
    trace.Clear();
    EXPECT_EQ(CreateAudioEffect(240, nullptr, 0, nullptr), nullptr);  // needs 0x400; a quiet type
    EXPECT_TRUE(trace.Get().empty());
    UnloadDspPlugins();
    SetDspPluginFolder("");
    // Grouped play for an effect that cannot run grouped.
    AudioEffectInitData grouped;
    grouped.playModes |= 0x800;
    EXPECT_EQ(CreateAudioEffect(81, &grouped, 0, nullptr), nullptr);
}

// Types around and outside the table's rows: listed ones are made, the
// gaps between them and numbers past either end are not handled.
TEST(EffectFactory, TypesOutsideTheTableAreNotHandled) {
    TraceLines trace;
    message_box_test::ScopedMessageBoxRecorder boxes;
    struct Case {
        int32_t type;
        bool made;
    };
    const Case cases[] = {{-1, false}, {0, false}, {2, false},    {3, true},     {15, true},
                          {312, true}, {402, false}, {9999, false}, {1 << 20, false}};
    for (const Case& c : cases) {
        IAudioEffect* e = CreateAudioEffect(c.type, nullptr, 0, nullptr);
        EXPECT_EQ(e != nullptr, c.made) << c.type;
        if (e == nullptr) continue;
        EXPECT_EQ(e->GetEffectType(), c.type);
        e->Release(true);
    }
    EXPECT_EQ(boxes.ui.shown.size(), 6u);  // one report per type not made
}

TEST(EffectFactory, NewAudioEffectChainKeepsTheListOrder) {
    const int32_t types[] = {81, 0, 61};
    IAudioEffect* chain = NewAudioEffectChain(types, 3, nullptr, nullptr);
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->GetEffectCount(), 2);
    EXPECT_EQ(chain->GetEffectAt(0)->GetEffectType(), 81);
    EXPECT_EQ(chain->GetEffectAt(1)->GetEffectType(), 61);
    chain->Release(false);
    EXPECT_EQ(NewAudioEffectChain(nullptr, 3, nullptr, nullptr), nullptr);
    EXPECT_EQ(NewAudioEffectChain(types, 0, nullptr, nullptr), nullptr);
}

// A registered constructor replaces the stand-in; clones go through the factory.
CAudioEffect* MakeFakeCompressor(int32_t type, AudioEffectInitData* init) {
    return new FakeAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, init, type);
}

TEST(EffectFactory, RegisteredConstructorsAndClones) {
    IAudioEffectFactory* const previous = GetAudioEffectFactory();
    InstallAudioEffectFactory();
    RegisterBuiltInEffect(81, &MakeFakeCompressor);
    IAudioEffect* made = CreateAudioEffect(81, nullptr, 0, nullptr);
    ASSERT_NE(dynamic_cast<FakeAudioEffect*>(made), nullptr);
    made->SetParameterValue(1, 1.5f, false, false);
    IAudioEffect* copy = made->AddRefOrClone(4);
    ASSERT_NE(copy, nullptr);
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
    EXPECT_EQ(dehisser->GetEffectKind(), kEffectKindPlaceholder);
    IAudioEffect* back = dehisser->GetCompoundEffect();
    EXPECT_EQ(back, compound);
    back->Release(false);

    EXPECT_EQ(compound->FindFirstEff(201, 0x80), compound);
    EXPECT_EQ(compound->FindNextEff(201, 0x80), nullptr);
    EXPECT_EQ(compound->FindFirstEff(201, 0), dehisser);
    EXPECT_EQ(compound->AddEffectByType(81, dehisser, true), -2);
    EXPECT_EQ(compound->GetEffectCount(), 3);

    auto* typed = dynamic_cast<CCompoundEffChain*>(compound);
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(typed->SetCompoundType(353));
    std::vector<int32_t> types;
    for (int32_t i = 0; i < 3; ++i) types.push_back(compound->GetEffectAt(i)->GetEffectType());
    EXPECT_EQ(types, (std::vector<int32_t>{350, 351, 352}));
    EXPECT_FALSE(typed->SetCompoundType(353));
    EXPECT_FALSE(typed->SetCompoundType(0));
    compound->Release(false);
}

// A compound takes its parts' settings from another compound: always, or only
// those that changed there.
TEST(EffectFactory, CompoundCopiesItsPartsSettings) {
    auto* target = dynamic_cast<CCompoundEffChain*>(CreateAudioEffect(203, nullptr, 0, nullptr));
    IAudioEffect* source = CreateAudioEffect(203, nullptr, 0, nullptr);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(source, nullptr);
    IAudioEffect* from = source->GetEffectAt(1);
    IAudioEffect* to = target->GetEffectAt(1);
    // The parts carry no parameters of their own here: their switches show the copy.
    from->TestAndClearModified(true);
    from->SetSwitches(kSwitchBypass, true);
    from->SetStateFlags(EFFECT_MODIFIED);  // as an edit of the part does
    EXPECT_EQ(target->CopyEffectSettings(nullptr, kCopySettingsAlways), -3);
    EXPECT_EQ(target->CopyEffectSettings(target, kCopySettingsAlways), 0);

    // Only changed parts: the dehisser changed, so it is copied, once.
    ASSERT_EQ(target->CopyEffectSettings(source, kCopySettingsChanged), 0);
    EXPECT_TRUE(to->IsBypassed());
    EXPECT_FALSE(target->GetEffectAt(0)->IsBypassed());
    to->SetSwitches(0, true);
    ASSERT_EQ(target->CopyEffectSettings(source, kCopySettingsChanged), 0);
    EXPECT_FALSE(to->IsBypassed());  // no change since the last copy
    // Always (with both bits the changed test is dropped).
    ASSERT_EQ(target->CopyEffectSettings(source, kCopySettingsAlways | kCopySettingsChanged), 0);
    EXPECT_TRUE(to->IsBypassed());
    target->Release(false);
    source->Release(false);
}

// The loader over the four test plug-ins and a missing library: exact texts,
// once per type, later requests silent; a loaded library serves later requests.
TEST(DspPluginLoader, LoadsOncePerTypeAndReportsEachFailureOnce) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("vidcraft_dsp_" + std::to_string(::getpid())) / "DspDll";
    fs::create_directories(folder);
    const fs::path built = ProgramFolder() / VIDCRAFT_TEST_PLUGIN_DIR;
    const auto copy = [&](const char* from, const char* to) {
        fs::copy_file(built / from, folder / to, fs::copy_options::overwrite_existing);
    };
    copy("test_dsp_plugin_0.so", "DSP_DLL_15.so");
    copy("test_dsp_plugin_1.so", "DSP_DLL_13.so");
    copy("test_dsp_plugin_2.so", "DSP_DLL_04.so");
    copy("test_dsp_plugin_3.so", "DSP_DLL_14.so");
    UnloadDspPlugins();
    SetDspPluginFolder(folder.string());
    const std::string savedLang = std::getenv("LANG") != nullptr ? std::getenv("LANG") : "";
    setenv("LANG", "de_DE.UTF-8", 1);
    TraceLines trace;
    message_box_test::ScopedMessageBoxRecorder boxes;

    IAudioEffect* first = LoadDspPlugin(150, nullptr, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "test plug-in effect");
    IAudioEffect* second = LoadDspPlugin(150, nullptr, 0);  // straight to the loaded library
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(trace.Get().empty());
    EXPECT_TRUE(boxes.ui.shown.empty());
    first->Release(true);
    second->Release(true);

    struct Case {
        int32_t type;
        const char* box;
        const char* error;
    };
    const Case cases[] = {
        {236, "Wrong DSP_DLL_13 (Dynamics) version.",
         "Interfaces between host and DSP_DLL_13 (Dynamics) are not compatible -> use a compatible "
         "dll version"},
        {193, "The effect DSP_DLL_04 (Declipper) is not allowed to load.",  // the library's code 7
         "The effect DSP_DLL_04 (Declipper) is not allowed to load."},
        {102, "Could not load: DSP_DLL_14.dll (Param EQ).",
         "MainProcMissing in: DSP_DLL_14.dll (Param EQ) - Effect: \"Param EQ\" [102]."},
        {235, nullptr,
         "Could not find: DSP_DLL_03.dll (MB Stereo Enhancer) - Effect: \"MB Stereo Enhancer\" "
         "[235]."},
    };
    for (const Case& c : cases) {
        trace.Clear();
        boxes.ui.shown.clear();
        EXPECT_EQ(LoadDspPlugin(c.type, nullptr, 0), nullptr) << c.type;
        if (c.box == nullptr) {
            EXPECT_TRUE(boxes.ui.shown.empty()) << c.type;  // an absent library is only logged
        } else {
            ASSERT_EQ(boxes.ui.shown.size(), 1u) << c.type;
            EXPECT_EQ(boxes.ui.shown[0].text, c.box) << c.type;
        }
        EXPECT_TRUE(
            Contains(trace, std::string("Error message:\n\n") + c.error + "\n\n" + kDashLine))
            << c.type;
        const std::string path = (folder / (std::string(DspLibraryName(c.type)) + ".so")).string();
        EXPECT_TRUE(Contains(trace, "Fullpath:" + path)) << c.type;
        EXPECT_TRUE(Contains(trace, "Host Information:\n\nName:vidcraft\nVersion:" VIDCRAFT_VERSION "\n"))
            << c.type;
        EXPECT_TRUE(Contains(trace, "LangID:7\nIMaj:3\nIMin:1\n")) << c.type;
        EXPECT_TRUE(Contains(trace, "FileVersion: \n")) << c.type;
        EXPECT_TRUE(DspPluginFailed(c.type));
        trace.Clear();
        boxes.ui.shown.clear();
        EXPECT_EQ(LoadDspPlugin(c.type, nullptr, 0), nullptr) << c.type;
        EXPECT_TRUE(trace.Get().empty()) << c.type;  // second request silent
        EXPECT_TRUE(boxes.ui.shown.empty()) << c.type;
    }
    // After a failed library the factory makes its built-in class, silently.
    trace.Clear();
    IAudioEffect* fallback = CreateAudioEffect(102, nullptr, 0, nullptr);
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(trace.Get().empty());
    fallback->Release(true);
    // Quiet types, and types outside the cache.
    EXPECT_EQ(LoadDspPlugin(239, nullptr, 0), nullptr);
    EXPECT_TRUE(trace.Get().empty());
    EXPECT_TRUE(boxes.ui.shown.empty());
    EXPECT_EQ(LoadDspPlugin(1001, nullptr, 0), nullptr);
    EXPECT_EQ(LoadDspPlugin(-1, nullptr, 0), nullptr);
    EXPECT_FALSE(DspPluginFailed(1001));

    setenv("LANG", savedLang.c_str(), 1);
    UnloadDspPlugins();
    EXPECT_FALSE(DspPluginFailed(236));
    SetDspPluginFolder("");
    fs::remove_all(folder.parent_path());
    EXPECT_EQ(DspFileTimeText(9 * 3600 + 5 * 60 + 3, 42000000), "01.01.1970-09:05:03:0042");
}

std::atomic<int> g_missingReports{0};
void CountMissingReports(const std::string& line) {
    if (line.find("Could not find: DSP_DLL_03.dll") != std::string::npos) ++g_missingReports;
}

// A missing library asked for by several threads at once, many times each (a
// chain file's effects): it is looked for and reported once, and every later
// request is answered without the loader's lock; unloading forgets the
// failure, so the next request looks and reports again.
TEST(DspPluginLoader, MissingLibraryIsReportedOnceAcrossThreadsUntilUnloaded) {
    UnloadDspPlugins();
    SetDspPluginFolder("/nonexistent/vidcraft/DspDll");
    g_missingReports = 0;
    const AudioTraceWatcher previous = SetAudioTraceWatcher(&CountMissingReports);
    // The lines one report makes, from one request alone.
    EXPECT_EQ(LoadDspPlugin(235, nullptr, 0), nullptr);
    const int perReport = g_missingReports.exchange(0);
    ASSERT_GT(perReport, 0);
    UnloadDspPlugins();
    std::atomic<int> made{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&made] {
            for (int i = 0; i < 200; ++i)
                if (LoadDspPlugin(235, nullptr, 0) != nullptr) ++made;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(made.load(), 0);
    EXPECT_EQ(g_missingReports.load(), perReport);
    EXPECT_TRUE(DspPluginFailed(235));
    EXPECT_FALSE(DspPluginFailed(236));  // only the type asked for

    UnloadDspPlugins();
    EXPECT_FALSE(DspPluginFailed(235));
    EXPECT_EQ(LoadDspPlugin(235, nullptr, 0), nullptr);
    EXPECT_EQ(g_missingReports.load(), 2 * perReport);  // looked for again
    EXPECT_TRUE(DspPluginFailed(235));

    SetAudioTraceWatcher(previous);
    UnloadDspPlugins();
    SetDspPluginFolder("");
}

}  // namespace
}  // namespace audio_test
