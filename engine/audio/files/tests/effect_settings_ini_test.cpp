// Effect settings in INI sections and the effect-type filter.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/files/effect_settings_ini.h"
#include "engine/audio/files/effect_type_filter.h"
#include "engine/audio/files/tests/settings_test_effect.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"
#include "engine/audio/files/tests/settings_files_installed.h"
#include "platform/config/profile.h"

namespace effect_ini_test {

using settings_test::SettingsTestEffect;

// Owns one temporary path and deletes the file when the test's scope ends. Both accessors work on
// the section "Fx", so the effect functions under test must be given that same section name.
struct IniFile {
    std::string path = settings_test::TempName("fxini", ".ini");
    ~IniFile() { std::remove(path.c_str()); }
    std::string Get(const char* key) const {
        // A missing key reads as an empty string, just like a key with an empty value. The buffer
        // holds 299 characters and the terminator, so a longer value comes back cut.
        char out[300] = "";
        GetPrivateProfileStringA("Fx", key, "", out, sizeof out, path.c_str());
        return out;
    }
    void Set(const char* key, const char* value) const {
        WritePrivateProfileStringA("Fx", key, value, path.c_str());
    }
};

// Holds the one reference the test has to the effect and releases it at scope end. Pass the raw
// pointer e to functions; a copy of this struct would release the same effect twice.
struct Effect {
    SettingsTestEffect* e = new SettingsTestEffect(24, nullptr);
    ~Effect() { e->Release(true); }
    SettingsTestEffect* operator->() const { return e; }
};

// A comma-decimal locale for the process; generated into a temporary folder
// when the system has none installed.
class CommaLocale {
public:
    CommaLocale() {
        // A null locale only asks for the current name. It is copied into a string because later
        // setlocale calls may overwrite the storage that was returned.
        previous_ = std::setlocale(LC_NUMERIC, nullptr);
        // Returning here leaves folder_ empty, which tells the destructor that there is no LOCPATH
        // to unset and no folder to delete.
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) return;
        folder_ = settings_test::TempName("locale", "");
        const std::string command = "mkdir -p " + folder_ + " && localedef -i de_DE -f UTF-8 " + folder_ +
                                    "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            // LOCPATH has to be set before the next setlocale call, since that is where the C
            // library then looks for the generated locale. If localedef fails, the locale stays as
            // it was and Active() reports it.
            setenv("LOCPATH", folder_.c_str(), 1);
            std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        }
    }
    ~CommaLocale() {
        std::setlocale(LC_NUMERIC, previous_.c_str());
        if (!folder_.empty()) {
            unsetenv("LOCPATH");
            std::system(("rm -rf " + folder_).c_str());
        }
    }
    // Looks at the decimal point in force rather than at the result of setlocale, so it covers
    // both the installed and the generated locale.
    static bool Active() { return std::localeconv()->decimal_point[0] == ','; }

private:
    std::string previous_;
    std::string folder_;
};

TEST(EffectSettingsIni, EntriesKeepTheirFormatUnderACommaLocale) {
    CommaLocale locale;
    ASSERT_TRUE(CommaLocale::Active()) << "no comma-decimal locale could be made";
    IniFile ini;
    Effect fx;
    fx->SetParameterValue(12, 0.5f, false, true);
    fx->SetParameterLinkValue(12, 0);
    fx->SetParameterBufferString("abc", settings_test::kTitleId, 0);
    ASSERT_NE(SaveEffectSettingsToIni(fx.e, ini.path.c_str(), "Fx"), 0);

    // The value keeps a dot and six decimals although the process prints commas. The comma
    // separates the fields here, so "0,500000,0,Gain" would read as value 0 with link 500000.
    EXPECT_EQ(ini.Get("P0012"), "0.500000,0,Gain");
    // Parameter 1 was never touched, so its entry shows the initial value 2.0 and the link -1 of a
    // fresh effect.
    EXPECT_EQ(ini.Get("P0001"), "2.000000,-1,Drive");
    // The size counts the terminator: "abc" takes 4 bytes. The second number, the encoding,
    // returns in the key of the data line, here B0003_1_1.
    EXPECT_EQ(ini.Get("B0003"), "4, 1, Title");
    EXPECT_EQ(ini.Get("B0003_1_1"), "abc");
    EXPECT_EQ(ini.Get("B0100").substr(0, 7), "64, 2, ");  // 16 floats, compressed
    EXPECT_FALSE(ini.Get("B0100_2_1").empty());

    ini.Set("P0012", "0.25");  // the link is optional
    // The link is set to 7 first, so that the 0 expected below proves the load wrote it instead of
    // leaving the old link alone.
    fx->SetParameterLinkValue(12, 7);
    // The last argument is a position in the parameter list, not an id: position 1 holds the
    // parameter with id 12.
    ASSERT_NE(LoadParameterFromIni(fx.e, ini.path.c_str(), "Fx", 1), 0);
    EXPECT_FLOAT_EQ(fx->GetParameterValue(12), 0.25f);
    EXPECT_EQ(fx->GetParameterLinkValue(12), 0);
}

TEST(EffectSettingsIni, EverythingRoundTripsIntoAFreshEffect) {
    IniFile ini;
    Effect source;
    // 7.125, 0.75 and -0.5 are exact both in binary and in six decimals, which is why the
    // comparison after loading can ask for equality instead of closeness.
    source->SetParameterValue(1, 7.125f, false, true);
    source->SetParameterValue(12, 0.75f, false, true);
    source->SetParameterLinkValue(12, 3);
    source->SetParameterValue(30, -0.5f, false, true);
    std::vector<float> curve(300);  // grows beyond the 16 initial values
    for (size_t i = 0; i < curve.size(); ++i) curve[i] = static_cast<float>(i % 7) - 2.5f;
    // The size is given in bytes: 300 floats make 1200.
    source->SetParameterBufferData(settings_test::kCurveId, curve.data(), static_cast<int32_t>(curve.size() * 4), false);
    source->SetParameterBufferString("xyz", settings_test::kTitleId, 0);
    ASSERT_NE(SaveEffectSettingsToIni(source.e, ini.path.c_str(), "Fx"), 0);

    Effect target;
    ASSERT_NE(LoadEffectSettingsFromIni(target.e, ini.path.c_str(), "Fx"), 0);
    for (int32_t id : {1, 12, 30}) EXPECT_EQ(target->GetParameterValue(id), source->GetParameterValue(id)) << id;
    EXPECT_EQ(target->GetParameterLinkValue(12), 3);
    EXPECT_EQ(settings_test::BufferFloats(target.e, settings_test::kCurveId), curve);
    EXPECT_EQ(settings_test::BufferText(target.e, settings_test::kTitleId), "xyz");
}

// An effect whose list holds two parameters of id 1 and of id 41 (the first
// of 41 not stored) and 60 more; an entry is what the questions by id answer.
TEST(EffectSettingsIni, EntriesAnswerForTheFirstParameterOfTheirId) {
    // Source and target must be widened alike, as the checks go by position: 0 to 2 are the
    // effect's own parameters, 3 the second of id 1, 4 and 5 the two of id 41, and 6 onwards the
    // ids from 100. A failed ASSERT leaves only the lambda, not the test.
    const auto widen = [](SettingsTestEffect* e) {
        ASSERT_EQ(e->AddParameter(1, "second one", -4.0f, 4.0f, 2.0f, 0), 0);
        ASSERT_EQ(e->AddParameter(41, "hidden", 0.0f, 1.0f, 0.5f, kParamNotStored), 0);
        ASSERT_EQ(e->AddParameter(41, "shown twin", 0.0f, 1.0f, 0.25f, 0), 0);
        for (int32_t id = 100; id < 160; ++id) ASSERT_EQ(e->AddParameter(id, "many", 0.0f, 10.0f, 1.0f, 0), 0);
    };
    IniFile ini;
    Effect source;
    widen(source.e);
    source->SetParameterValue(1, 7.125f, false, true);
    source->SetParameterLinkValue(1, 4);
    // Position 3 can't be reached by id, because id 1 answers for position 0. The -3.0 set here
    // must therefore not turn up in the file or in the target.
    source->SetParameterValueByIndex(3, -3.0f, false, true);
    for (int32_t id = 100; id < 160; ++id) {
        source->SetParameterValue(id, static_cast<float>(id % 7), false, true);
        source->SetParameterLinkValue(id, id * 3);
    }
    ASSERT_NE(SaveEffectSettingsToIni(source.e, ini.path.c_str(), "Fx"), 0);
    EXPECT_EQ(ini.Get("P0001"), "7.125000,4,Drive");
    // The first parameter of id 41 is not stored, and that decides for the id: its storable twin
    // gets no entry either.
    EXPECT_EQ(ini.Get("P0041"), "");
    for (int32_t id = 100; id < 160; ++id) {
        const std::string key = "P0" + std::to_string(id);
        // For id 100 this expects "2.000000,300,many", as 100 % 7 is 2 and the link is 100 * 3.
        EXPECT_EQ(ini.Get(key.c_str()), std::to_string(id % 7) + ".000000," + std::to_string(id * 3) + ",many");
    }

    Effect target;
    widen(target.e);
    ASSERT_NE(LoadEffectSettingsFromIni(target.e, ini.path.c_str(), "Fx"), 0);
    EXPECT_EQ(target->GetParameterValueByIndex(0), 7.125f);
    EXPECT_EQ(target->GetParameterLinkValueByIndex(0), 4);
    EXPECT_EQ(target->GetParameterValueByIndex(3), 2.0f);  // the second of id 1 is never asked
    EXPECT_EQ(target->GetParameterValueByIndex(5), 0.25f);
    for (int32_t i = 6; i < target->GetParameterCount(); ++i) {
        const int32_t id = target->GetParameterId(i);
        EXPECT_EQ(target->GetParameterValueByIndex(i), static_cast<float>(id % 7)) << id;
        EXPECT_EQ(target->GetParameterLinkValueByIndex(i), id * 3) << id;
    }
}

TEST(EffectSettingsIni, MissingAndDamagedEntries) {
    // The temporary effect lives until the end of this statement, so its floats are read before it
    // is released.
    const std::vector<float> initial = settings_test::BufferFloats(Effect().e, settings_test::kCurveId);
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> entries;
        int32_t loaded;
        std::vector<float> curve;  // empty: the initial data
    };
    std::vector<float> grown(initial);
    grown.resize(24, 0.0f);
    // 24 floats of 0x3f800000 (1.0) as hex lines, 32 bytes a line.
    std::string one;
    // Eight groups of 8 hex digits make 64 digits, or 32 bytes. Three such lines fill the 96 bytes
    // that the growing case announces in its header.
    for (int i = 0; i < 8; ++i) one += "0000803f";
    std::vector<float> ones(24, 1.0f);
    // The cases keep pointers into the string one, so it must not change or go away while they are
    // in use. A header reads size in bytes, encoding, name; encoding 0 has line keys like B0100_1,
    // encoding 2 like B0100_2_1.
    const std::vector<Case> cases = {
        {"missing header: initial data, loaded", {}, 1, {}},
        {"hex lines beyond the buffer grow it",
         {{"B0100", "96, 0, Curve"}, {"B0100_1", one.c_str()}, {"B0100_2", one.c_str()}, {"B0100_3", one.c_str()}},
         1,
         ones},
        {"unknown encoding", {{"B0100", "64, 7, Curve"}}, 0, {}},
        {"header without numbers", {{"B0100", "Curve"}}, 0, {}},
        {"compressed lines that are not zlib", {{"B0100", "64, 2, Curve"}, {"B0100_2_1", "00112233445566778899"}}, 0, {}},
        {"odd hex digits", {{"B0100", "64, 0, Curve"}, {"B0100_1", "abc"}}, 0, {}},
        {"compressed without a size", {{"B0100", "0, 2, Curve"}, {"B0100_2_1", "789c"}}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for each case keeps entries of an earlier case from being read by a later
        // one.
        IniFile ini;
        for (const auto& [key, value] : c.entries) ini.Set(key, value);
        Effect fx;
        // Something else in the buffer first, so a reset shows.
        std::vector<float> other(16, 9.0f);
        fx->SetParameterBufferData(settings_test::kCurveId, other.data(), 64, false);
        fx->LockParameterBuffers();
        CAudioParameterBuffer* b = fx->FindParameterBuffer(settings_test::kCurveId);
        // EXPECT lets the test go on after a mismatch, so the use count is still given back and
        // the buffers are still unlocked.
        EXPECT_EQ(LoadParameterBufferFromIni(fx.e, ini.path.c_str(), "Fx", b), c.loaded);
        b->DecrementUseCount();
        fx->UnlockParameterBuffers();
        const std::vector<float> now = settings_test::BufferFloats(fx.e, settings_test::kCurveId);
        if (c.loaded == 0 && c.entries.size() == 1) continue;  // nothing read: left as it was
        // Failed cases that had a data line get here too, and must show the initial curve, not the
        // nines put in before.
        EXPECT_EQ(now, c.curve.empty() ? initial : c.curve);
    }
}

TEST(EffectSettingsIni, MissingParameterTakesItsDefaultAndLinkZero) {
    IniFile ini;
    // An entry for another id makes the file and its section exist, so what is tested is a missing
    // entry, not a missing file.
    ini.Set("P0099", "1.0,0,Other");
    Effect fx;
    fx->SetParameterValue(1, 9.0f, false, true);
    fx->SetParameterLinkValue(1, 5);
    ASSERT_NE(LoadEffectSettingsFromIni(fx.e, ini.path.c_str(), "Fx"), 0);
    EXPECT_FLOAT_EQ(fx->GetParameterValue(1), 2.0f);
    // The link becomes 0, which differs from the -1 of a fresh effect.
    EXPECT_EQ(fx->GetParameterLinkValue(1), 0);
}

TEST(EffectSettingsIni, AFileThatCannotBeWrittenFails) {
    Effect fx;
    const std::string path = "/nonexistent/vidcraft/settings.ini";
    EXPECT_EQ(SaveEffectSettingsToIni(fx.e, path.c_str(), "Fx"), 0);
    EXPECT_EQ(SaveEffectSettingsToIni(fx.e, nullptr, "Fx"), 0);
    EXPECT_EQ(LoadEffectSettingsFromIni(nullptr, path.c_str(), "Fx"), 0);
}

TEST(EffectSettingsIni, NamedSettingsUseTheEffectsSettingsName) {
    settings_test::SettingsFilesInstalled installed;
    IniFile ini;
    Effect fresh;
    // Nothing stored yet: every parameter keeps its default, which counts as loaded.
    EXPECT_NE(fresh->LoadNamedSettings(ini.path.c_str(), -1, nullptr), 0);
    Effect source;
    source->SetParameterValue(30, 0.5f, false, true);
    // Saving and loading pass the same -1 and null, so both arrive at the same settings name.
    ASSERT_NE(source->SaveNamedSettings(ini.path.c_str(), -1, nullptr), 0);
    Effect target;
    ASSERT_NE(target->LoadNamedSettings(ini.path.c_str(), -1, nullptr), 0);
    EXPECT_FLOAT_EQ(target->GetParameterValue(30), 0.5f);
}

// --- The effect-type filter

struct FilterReset {
    // The filter is shared by the whole process. Clearing it in a destructor keeps it out of the
    // next test even when an assertion ends this one early.
    ~FilterReset() { ClearEffectTypeFilter(); }
};

TEST(EffectTypeFilter, MatchesTypesAndFamilies) {
    FilterReset reset;
    audio_test::FakeAudioEffect* e22 = new audio_test::FakeAudioEffect(0, 2, nullptr, 22);
    audio_test::FakeAudioEffect* e0 = new audio_test::FakeAudioEffect(0, 2, nullptr, 0);
    int32_t group = 0;
    EXPECT_FALSE(IsEffectTypeFilterSet());
    EXPECT_TRUE(IsEffectInFilter(e22, &group));  // no filter: everything passes
    EXPECT_FALSE(IsEffectInFilter(nullptr, &group));

    struct Case {
        int32_t listed;
        bool passes;
    };
    for (const Case& c : {Case{30, true}, Case{40, false}, Case{22, true}, Case{38, true}, Case{39, false}}) {
        ClearEffectTypeFilter();
        AddEffectTypeToFilter(c.listed, 4);
        // Reset in each round, so a 24 left by the round before can't satisfy the check. The group
        // is expected even when the effect does not pass.
        group = 0;
        EXPECT_EQ(IsEffectInFilter(e22, &group), c.passes) << c.listed;
        EXPECT_EQ(group, 24) << c.listed;
        // The effect made with type 0 passes whatever type is listed, and a null group pointer is
        // accepted.
        EXPECT_TRUE(IsEffectInFilter(e0, nullptr));
    }
    e22->Release(true);
    e0->Release(true);
}

TEST(EffectTypeFilter, AddKeepsEntriesAndStopsWhenFull) {
    FilterReset reset;
    audio_test::FakeAudioEffect* e = new audio_test::FakeAudioEffect(0, 2, nullptr, 150);
    AddEffectTypeToFilter(10, 2);
    AddEffectTypeToFilter(10, 2);  // present: no second entry
    AddEffectTypeToFilter(11, 2);
    AddEffectTypeToFilter(150, 2);  // full
    EXPECT_FALSE(IsEffectInFilter(e, nullptr));
    // The second argument is the capacity: 10 and 11 fill two places, so 150 is dropped at 2 and
    // fits at 3.
    AddEffectTypeToFilter(150, 3);  // a larger array keeps 10 and 11
    EXPECT_TRUE(IsEffectInFilter(e, nullptr));
    ClearEffectTypeFilter();
    EXPECT_FALSE(IsEffectTypeFilterSet());
    e->Release(true);
}

TEST(EffectTypeFilter, StateFlagOnArraysAndVersions) {
    audio_test::FakeAudioEffect* a = new audio_test::FakeAudioEffect();
    audio_test::FakeAudioEffect* b = new audio_test::FakeAudioEffect();
    // A null after the first element is passed over, so b behind it must still get the flag.
    IAudioEffect* effects[] = {a, nullptr, b};
    EXPECT_FALSE(SetEffectsStateFlag(nullptr, 3, true));
    EXPECT_FALSE(SetEffectsStateFlag(effects, 0, true));
    // A null in first place makes the whole call fail, and a must stay without the flag.
    IAudioEffect* nullFirst[] = {nullptr, a};
    EXPECT_FALSE(SetEffectsStateFlag(nullFirst, 2, true));
    EXPECT_EQ(a->GetStateFlags() & 0x800000, 0u);
    ASSERT_TRUE(SetEffectsStateFlag(effects, 3, true));
    EXPECT_NE(a->GetStateFlags() & 0x800000, 0u);
    EXPECT_NE(b->GetStateFlags() & 0x800000, 0u);
    ASSERT_TRUE(SetEffectsStateFlag(effects, 3, false));
    EXPECT_EQ(b->GetStateFlags() & 0x800000, 0u);
    EXPECT_EQ(GetAFXFormatVersion(), 0x0D250000u);
    EXPECT_EQ(GetAFXTempoAdaptionVersion(), 0x0D240103u);
    a->Release(true);
    b->Release(true);
}

}  // namespace effect_ini_test
