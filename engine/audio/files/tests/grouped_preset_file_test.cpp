// Grouped-effects preset files as real INI files: saved on one speaker
// layout, loaded on another by speaker position; refused files; groups read
// from files; the load and save requests of the grouper's command 3.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages/tests/message_box_test_support.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "engine/audio/grouping/channel_grouper.h"
#include "engine/audio/grouping/grouped_preset_file.h"
#include "engine/audio/memory/tests/audio_test_support.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"
#include "engine/audio/files/tests/settings_files_installed.h"
#include "model/projects/virtual_project_file.h"
#include "platform/config/profile.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace grouped_preset_file_test {

// Runs channel groupers against preset files in a temporary folder and checks what they write,
// accept, refuse and restore. The fixture registers a fake member effect, creates groupers through
// the factory and stores speaker layouts in the movie's project settings, from which saving and
// loading take the speaker positions. A layout must therefore be in place before a preset is saved
// or loaded. Members carry distinct gains, so a gain read after a load tells which stored channel
// it came from. Recorded message boxes and a scripted dialog stand in for the user.
constexpr int32_t kType = 81;

// Builds the members of the groupers under test. The channel group property is given together with
// both play modes, and parameter 1 serves as the gain that the tests set and read back.
CAudioEffect* MakeMember(int32_t type, AudioEffectInitData* init) {
    return new audio_test::FakeAudioEffect(
        0, AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROP_SUPPORT_CHANNEL_GROUPS, init,
        type);
}

// A speaker: name and position in hundredths (x: left < 0 < right, y: front
// < 0 < back); lfe marks the bit-24 class; code0 gives the speaker code 0.
struct Speaker {
    const char* name;
    int32_t x, y;
    bool lfe = false;
    bool code0 = false;
};

// Packs a position into 16 bits, x in the low byte and y in the next, each as two's complement, so
// values must lie in -128..127. Left Surround at (-70, 40) gives 0xBA and 0x28, hence 0x28BA. The
// code0 flag is tested first and wins over lfe.
int32_t CodeOf(const Speaker& s) {
    if (s.code0) return 0;
    if (s.lfe) return 0x1000000;
    return (s.x & 0xFF) | ((s.y & 0xFF) << 8);
}

// The order matters: the expected group numbers and gains below are written by index into this
// list, with Center at 2, LFE at 3 and the surrounds at 4 and 5.
const std::vector<Speaker> k51 = {{"Left", -30, -50},     {"Right", 30, -50},      {"Center", 0, -60},
                                  {"LFE", 0, 0, true},    {"Left Surround", -70, 40}, {"Right Surround", 70, 40}};

class GroupedPresetFile : public chains_test::ChainsObjectFixture {
protected:
    settings_test::SettingsFilesInstalled settingsFiles_;
    void SetUp() override {
        ChainsObjectFixture::SetUp();
        // The installed factory is remembered before it is replaced, so that TearDown can put it
        // back for the tests that follow.
        previous_ = GetAudioEffectFactory();
        InstallAudioEffectFactory();
        RegisterBuiltInEffect(kType, &MakeMember);
        // The process id and the test's name keep test processes running side by side from sharing
        // a folder and overwriting each other's presets.
        folder_ = std::filesystem::temp_directory_path() /
                  ("grouped_presets_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        SetMessageBoxUi(&boxes_.ui);  // after the fixture's own recorder
    }
    void TearDown() override {
        // The groupers go first, while the factory, the member type and the base fixture they were
        // created under are still in place.
        for (CAEChannelGrouperChain* g : groupers_) g->Release(true);
        RegisterBuiltInEffect(kType, nullptr);
        SetAudioEffectFactory(previous_);
        std::filesystem::remove_all(folder_);
        SetMessageBoxUi(nullptr);
        ChainsObjectFixture::TearDown();
    }

    // Returns a grouper with the given number of channels, or null if the factory gives another
    // class for the type. The fixture keeps the pointer and releases it in TearDown, so a test
    // must not release it itself.
    CAEChannelGrouperChain* Grouper(int32_t channels) {
        AudioEffectInitData init;
        init.playModes = kPlayModeSynchron | 0x800;
        init.sampleRate = 48000;
        auto* g = dynamic_cast<CAEChannelGrouperChain*>(CreateAudioEffect(kType, &init, 0, nullptr));
        if (g == nullptr) return nullptr;
        g->SetChannelCount(channels, -1);
        groupers_.push_back(g);
        return g;
    }
    void Layout(const std::vector<Speaker>& speakers) {
        // Emplacing starts a new record, so a second layout in the same test takes nothing over
        // from the first. Index i of the list becomes channel i.
        SurroundRecord& r = GetProjectFileSettings(movie_).surround.emplace();
        for (size_t i = 0; i < speakers.size(); ++i) {
            r.names[i] = speakers[i].name;
            r.valueD[i] = CodeOf(speakers[i]);
        }
    }
    // Changes just the group numbers in a copy of the grouper's record and hands the copy back. A
    // group's number is the index of its first channel, so {0, 0, 2} means channels 0 and 1
    // together and channel 2 alone. A failing ASSERT_TRUE leaves this helper, not the calling
    // test.
    static void SetGroups(CAEChannelGrouperChain* g, std::vector<int32_t> groups) {
        ChannelGroupingRecord r = *g->GetGroupingRecord();
        for (size_t i = 0; i < groups.size(); ++i) r.entries[i].group = groups[i];
        ASSERT_TRUE(g->SetGroupingInfo(&r, false));
    }
    static std::vector<int32_t> Groups(CAEChannelGrouperChain* g) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < g->GetGroupingRecord()->channelCount; ++i) out.push_back(g->GetGroupingRecord()->entries[i].group);
        return out;
    }
    static std::vector<bool> Selected(CAEChannelGrouperChain* g) {
        std::vector<bool> out;
        for (int32_t i = 0; i < g->GetGroupingRecord()->channelCount; ++i)
            out.push_back((g->GetGroupingRecord()->entries[i].flags & kChannelSelected) != 0);
        return out;
    }
    // Member and channel share one index, so the gain of member i is the setting that channel i
    // holds.
    static float Gain(CAEChannelGrouperChain* g, int32_t channel) { return g->GetEffectAt(channel)->GetParameterValue(1); }
    // Member i gets the gain 0.1 * (i + 1).
    static void NumberMembers(CAEChannelGrouperChain* g) {
        // Different values for the members make a wrong mapping visible: after a load, 0.4 can
        // only have come from stored channel 3.
        for (int32_t i = 0; i < g->GetEffectCount(); ++i)
            g->GetEffectAt(i)->SetParameterValue(1, 0.1f * static_cast<float>(i + 1), false, false);
    }
    // The default is an empty string, so an absent key, section or file reads the same as an empty
    // value. Tests use this to show that something was not written.
    static std::string Key(const std::string& file, const std::string& section, const char* key) {
        char buffer[128] = {};
        GetPrivateProfileStringA(section.c_str(), key, "", buffer, sizeof buffer, file.c_str());
        return buffer;
    }
    // The channel is passed as an argument and member 0 is asked for each of them, so names can
    // also be had for channels the grouper does not have, as the one-channel grouper below needs
    // for its three stored speakers.
    static std::string Section(CAEChannelGrouperChain* g, int32_t channel) {
        char name[260] = {};
        g->GetEffectAt(0)->GetSettingsName(name, sizeof name, channel);
        return name;
    }
    std::string File(const char* name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
    std::vector<CAEChannelGrouperChain*> groupers_;
    IAudioEffectFactory* previous_ = nullptr;
    struct {
        message_box_test::RecordingMessageBoxUi ui;
    } boxes_;
};

TEST_F(GroupedPresetFile, SavedOnFiveOneLoadsOnAnotherLayoutBySpeakerPosition) {
    Layout(k51);
    CAEChannelGrouperChain* saved = Grouper(6);
    ASSERT_NE(saved, nullptr);
    NumberMembers(saved);
    // Four groups: the fronts under 0, Center under 2, LFE under 3 and the surrounds under 4.
    SetGroups(saved, {0, 0, 2, 3, 4, 4});
    const std::string file = File("surround.grp06");
    ASSERT_EQ(saved->SaveNamedSettings(file.c_str(), 0, movie_), 1);

    EXPECT_EQ(Key(file, "Grouper", "channels"), "6");
    EXPECT_EQ(Key(file, "Grouper", "eid"), std::to_string(kType));
    EXPECT_EQ(Key(file, "Grouper", "version"), "8.1");
    // Channel 4 is Left Surround: -70 is 0xBA in the low byte and 40 is 0x28 above it.
    EXPECT_EQ(Key(file, Section(saved, 4), "SpeakerInfo"), "0x000028ba");
    EXPECT_EQ(Key(file, Section(saved, 3), "SpeakerInfo"), "0x01000000");
    // Channel 5 stores the number of its group's first channel, 4, as two digits.
    EXPECT_EQ(Key(file, Section(saved, 5), "GroupInfo"), "04");
    EXPECT_EQ(Section(saved, 5).substr(Section(saved, 5).size() - 4), "_G05");

    // Another layout: the surrounds swapped, the LFE moved first and the
    // fronts a little wider; every speaker finds its stored one.
    Layout({{"LFE", 0, 0, true},
            {"Left", -40, -45},
            {"Right", 40, -45},
            {"Center", 0, -55},
            {"Right Surround", 60, 50},
            {"Left Surround", -60, 50}});
    CAEChannelGrouperChain* loaded = Grouper(6);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->LoadNamedSettings(file.c_str(), 0, movie_), 1);
    // Entry k is the stored channel expected at new channel k. LFE now comes first but was stored
    // as channel 3, so channel 0 must get the gain 0.4; Right Surround at channel 4 must get 0.6
    // from stored channel 5.
    const int32_t from[6] = {3, 0, 1, 2, 5, 4};
    for (int32_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(Gain(loaded, k), 0.1f * static_cast<float>(from[k] + 1)) << k;
    // Stored groups {L,R} {C} {LFE} {LS,RS} fall on the new order LFE, L, R,
    // C, RS, LS as {LFE} {L,R} {C} {RS,LS}, each headed by its first channel.
    EXPECT_EQ(Groups(loaded), (std::vector<int32_t>{0, 1, 1, 3, 4, 4}));
    // Group 0 now holds the LFE alone, so one channel is selected, although the stored group 0 had
    // two.
    EXPECT_EQ(Selected(loaded), (std::vector<bool>{true, false, false, false, false, false}));

    // The same order as saved: the groups survive and group 0 is selected.
    Layout(k51);
    // A new grouper takes this load, so neither gains nor groups can be left over from the
    // previous one.
    CAEChannelGrouperChain* same = Grouper(6);
    ASSERT_EQ(same->LoadNamedSettings(file.c_str(), 0, movie_), 1);
    EXPECT_EQ(Groups(same), (std::vector<int32_t>{0, 0, 2, 3, 4, 4}));
    EXPECT_EQ(Selected(same), (std::vector<bool>{true, true, false, false, false, false}));
    for (int32_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(Gain(same, k), 0.1f * static_cast<float>(k + 1)) << k;
    EXPECT_TRUE(boxes_.ui.shown.empty());
}

TEST_F(GroupedPresetFile, UnmappedSpeakerKeepsItsSettingsAndHeadsItsOwnGroup) {
    Layout(k51);
    CAEChannelGrouperChain* saved = Grouper(6);
    NumberMembers(saved);
    // Center is stored inside the fronts' group here, so that its leaving the group can be seen
    // after the load.
    SetGroups(saved, {0, 0, 0, 3, 4, 4});
    const std::string file = File("centre.grp06");
    ASSERT_EQ(saved->SaveNamedSettings(file.c_str(), 0, movie_), 1);

    std::vector<Speaker> noCentre = k51;
    // Index 2 is Center. Its code becomes 0, which gives the loader no position to match, while
    // the other five codes stay as saved.
    noCentre[2].code0 = true;
    Layout(noCentre);
    CAEChannelGrouperChain* loaded = Grouper(6);
    // A value that differs from the stored 0.3, so the check below can tell a kept setting from a
    // loaded one.
    loaded->GetEffectAt(2)->SetParameterValue(1, 1.75f, false, false);
    ASSERT_EQ(loaded->LoadNamedSettings(file.c_str(), 0, movie_), 1);
    EXPECT_FLOAT_EQ(Gain(loaded, 2), 1.75f);
    EXPECT_FLOAT_EQ(Gain(loaded, 1), 0.2f);
    EXPECT_FLOAT_EQ(Gain(loaded, 3), 0.4f);
    // Left and Right keep group 0 from the file; Center, stored in that group too, becomes channel
    // 2 with its own number.
    EXPECT_EQ(Groups(loaded), (std::vector<int32_t>{0, 0, 2, 3, 4, 4}));
    EXPECT_EQ(Selected(loaded), (std::vector<bool>{true, true, false, false, false, false}));
}

// Of two stored speakers equally near a current one the first stored wins;
// a nearer one later in the file replaces an earlier one.
TEST_F(GroupedPresetFile, NearestStoredSpeakerFirstOfEqualOnes) {
    // One current speaker at y = -60 is matched against three stored ones, so the distances are
    // plain differences in y.
    Layout({{"Center", 0, -60}});
    CAEChannelGrouperChain* g = Grouper(1);
    const std::string file = File("near.ini");
    struct Case {
        int32_t stored[3];  // y positions of three centre speakers (x = 0)
        // Distances by case: 10, 10, 20 is a tie that the first wins, whichever side it lies on;
        // 20, 1, 1 passes over the first and then takes the earlier of the equal two; 20, 30, 1
        // takes the last.
        float expected;     // gain of the stored channel that is taken
    } cases[] = {{{-50, -70, -40}, 0.5f}, {{-70, -50, -40}, 0.5f}, {{-40, -61, -59}, 0.75f}, {{-40, -30, -59}, 1.25f}};
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        // The file claims three channels while the grouper has one. The load still succeeds, since
        // stored channels are sought by position and not by count.
        WritePrivateProfileStringA("Grouper", "channels", "3", file.c_str());
        WritePrivateProfileStringA("Grouper", "eid", std::to_string(kType).c_str(), file.c_str());
        const float gains[3] = {0.5f, 0.75f, 1.25f};
        for (int32_t i = 0; i < 3; ++i) {
            const std::string section = Section(g, i);
            char code[32];
            // The same packing as CodeOf with x = 0: y = -50 is 0xCE, written as 0x0000ce00.
            std::snprintf(code, sizeof code, "0x%08x", static_cast<uint32_t>((c.stored[i] & 0xFF) << 8));
            WritePrivateProfileStringA(section.c_str(), "SpeakerInfo", code, file.c_str());
            WritePrivateProfileStringA(section.c_str(), "GroupInfo", "00", file.c_str());
            // P0001 is the stored value of parameter 1, the one that Gain reads.
            WritePrivateProfileStringA(section.c_str(), "P0001", std::to_string(gains[i]).c_str(), file.c_str());
        }
        ASSERT_EQ(g->LoadNamedSettings(file.c_str(), 0, movie_), 1);
        EXPECT_FLOAT_EQ(Gain(g, 0), c.expected) << c.stored[0] << " " << c.stored[1] << " " << c.stored[2];
    }
}

// Group numbers from a file that break the groups (not numbers, out of
// range, out of order) make one group of all channels.
TEST_F(GroupedPresetFile, GroupsFromFilesAreChecked) {
    Layout(k51);
    CAEChannelGrouperChain* saved = Grouper(6);
    const std::string file = File("groups.grp06");
    // Saved once as a complete preset; each case then rewrites the GroupInfo keys alone, so a
    // different outcome can only stem from the group numbers.
    ASSERT_EQ(saved->SaveNamedSettings(file.c_str(), 0, movie_), 1);
    struct Case {
        const char* values[6];
        std::vector<int32_t> groups;
    } cases[] = {
        {{"00", "00", "02", "03", "04", "04"}, {0, 0, 2, 3, 4, 4}},
        {{"00", "01", "01", "03", "03", "05"}, {0, 1, 1, 3, 3, 5}},
        {{"00", "NaN", "02", "03", "04", "05"}, {0, 0, 0, 0, 0, 0}},
        {{"00", "40", "02", "03", "04", "05"}, {0, 0, 0, 0, 0, 0}},
        {{"00", "01", "00", "03", "04", "05"}, {0, 0, 0, 0, 0, 0}},  // out of order
        {{"00", "-1", "02", "03", "04", "05"}, {0, 0, 0, 0, 0, 0}},
        {{"00", "99999999999", "02", "03", "04", "05"}, {0, 0, 0, 0, 0, 0}},
        {{"", "", "", "", "", ""}, {0, 0, 0, 0, 0, 0}},  // absent: 0
    };
    for (const Case& c : cases) {
        // An empty text in the table is passed as a null value, which removes the key instead of
        // storing an empty one. This also clears what the previous case wrote.
        for (int32_t i = 0; i < 6; ++i)
            WritePrivateProfileStringA(Section(saved, i).c_str(), "GroupInfo", c.values[i][0] != '\0' ? c.values[i] : nullptr,
                                       file.c_str());
        CAEChannelGrouperChain* g = Grouper(6);
        // Starting with six separate groups shows that the single group expected of a broken file
        // was really set by the load.
        SetGroups(g, {0, 1, 2, 3, 4, 5});
        // Broken group numbers do not fail the load: it still returns 1 and the groups are
        // repaired instead.
        ASSERT_EQ(g->LoadNamedSettings(file.c_str(), 0, movie_), 1) << c.values[1];
        EXPECT_EQ(Groups(g), c.groups) << c.values[1] << " " << c.values[2];
        EXPECT_TRUE(GroupsAreValid(*g->GetGroupingRecord()));
    }
}

TEST_F(GroupedPresetFile, RefusedFilesAndChecks) {
    Layout(k51);
    CAEChannelGrouperChain* g = Grouper(6);
    const std::string good = File("good.grp06");
    ASSERT_EQ(g->SaveNamedSettings(good.c_str(), 0, movie_), 1);
    // Makes a copy of the good preset that differs in its channel count and effect type alone. A
    // null argument removes that key.
    auto variant = [&](const char* name, const char* channels, const char* eid) {
        const std::string f = File(name);
        std::filesystem::copy_file(good, f, std::filesystem::copy_options::overwrite_existing);
        WritePrivateProfileStringA("Grouper", "channels", channels, f.c_str());
        WritePrivateProfileStringA("Grouper", "eid", eid, f.c_str());
        return f;
    };
    const std::string type = std::to_string(kType);
    const std::string twelve = variant("twelve.grp", "12", type.c_str());
    const std::string otherType = variant("other.grp", "6", "84");
    const std::string noEid = variant("noeid.grp", "6", nullptr);
    const std::string noChannels = variant("nochannels.grp", nullptr, type.c_str());
    const std::string badEid = variant("badeid.grp", "6", "x83");
    // The marker follows the full name of an existing file, so the load succeeds only if the name
    // is cut before it.
    const std::string marked = good + "??";
    const std::string missing = File("missing.grp");
    struct Case {
        const char* what;
        const char* file;
        // A group below 0 asks for the check of the file alone.
        int32_t group;
        ProjektInfo* project;
        // 1 means accepted, 0 a file that was found but refused or a project without a layout, and
        // -11 a missing file or no name. Among these cases, a message box appears for the named
        // file that is missing and for no other.
        int32_t result;
        size_t boxes;
    } cases[] = {
        {"equal eid, 12 channels", twelve.c_str(), 0, movie_, 1, 0},
        {"check only", good.c_str(), -1, movie_, 1, 0},
        {"name cut at ??", marked.c_str(), -1, movie_, 1, 0},
        {"other eid", otherType.c_str(), 0, movie_, 0, 0},
        {"no eid", noEid.c_str(), 0, movie_, 0, 0},
        {"no channels", noChannels.c_str(), 0, movie_, 0, 0},
        {"eid not a number", badEid.c_str(), 0, movie_, 0, 0},
        {"no speaker layout", good.c_str(), -1, nullptr, 0, 0},
        {"missing file", missing.c_str(), 0, movie_, -11, 1},
        {"empty name", "", 0, movie_, -11, 0},
        {"null name", nullptr, 0, movie_, -11, 0},
    };
    for (const Case& c : cases) {
        boxes_.ui.shown.clear();
        EXPECT_EQ(g->LoadNamedSettings(c.file, c.group, c.project), c.result) << c.what;
        EXPECT_EQ(boxes_.ui.shown.size(), c.boxes) << c.what;
    }
    // Between the compound types 203, 353 and 363 a differing eid is accepted.
    CAEChannelGrouperChain* compound = Grouper(6);
    // Changes the type the grouper compares with the file's eid; the grouper itself was created
    // with the plain type.
    ASSERT_TRUE(compound->SetGroupedEffectType(203));
    EXPECT_EQ(compound->LoadNamedSettings(variant("353.grp", "6", "353").c_str(), -1, movie_), 1);
    // This copy has no channel count either and the check still returns 1, whereas the load into
    // group 0 of the plain grouper above was refused without one.
    EXPECT_EQ(compound->LoadNamedSettings(variant("363.grp", nullptr, "363").c_str(), -1, movie_), 1);
    EXPECT_EQ(compound->LoadNamedSettings(variant("203.grp", "6", "203").c_str(), -1, movie_), 1);
    // Type 84 is not one of the three, so the exception does not extend to it.
    EXPECT_EQ(compound->LoadNamedSettings(otherType.c_str(), -1, movie_), 0);
    EXPECT_EQ(compound->LoadNamedSettings(good.c_str(), -1, movie_), 0);  // the plain type

    boxes_.ui.shown.clear();
    g->LoadNamedSettings(missing.c_str(), 0, movie_);
    ASSERT_EQ(boxes_.ui.shown.size(), 1u);
    EXPECT_NE(boxes_.ui.shown[0].text.find(missing), std::string::npos) << boxes_.ui.shown[0].text;

    // Saving needs as many members as speakers; nothing is written otherwise.
    boxes_.ui.shown.clear();
    // Seven members against the six speakers of the layout. The next two saves fail on a null
    // project and an empty name; the three refusals together leave two boxes, the count message
    // first.
    CAEChannelGrouperChain* seven = Grouper(7);
    const std::string never = File("never.grp07");
    EXPECT_EQ(seven->SaveNamedSettings(never.c_str(), 0, movie_), 0);
    EXPECT_EQ(seven->SaveNamedSettings(never.c_str(), 0, nullptr), 0);
    EXPECT_EQ(seven->SaveNamedSettings("", 0, movie_), 0);
    EXPECT_FALSE(std::filesystem::exists(never));
    ASSERT_EQ(boxes_.ui.shown.size(), 2u);
    EXPECT_EQ(boxes_.ui.shown[0].text, "inconsistent channel numbers");
    // A group below 0 writes the grouper's section only.
    const std::string head = File("head.grp06");
    EXPECT_EQ(g->SaveNamedSettings(head.c_str(), -1, movie_), 1);
    EXPECT_EQ(Key(head, "Grouper", "channels"), "6");
    // An empty answer shows that no speaker information was stored for channel 0, while the
    // grouper's section above is complete.
    EXPECT_EQ(Key(head, Section(g, 0), "SpeakerInfo"), "");
}

// The file requests of command 3: a scripted file dialog and overwrite
// question, and an owner window that receives the saved preset's name.
class ScriptedPresetUi : public IGroupedPresetUi {
public:
    // Each call is recorded before its outcome is decided, so cancelled dialogs count as well.
    // Chosen paths are used up in order; with none left the dialog acts as cancelled and leaves
    // the path untouched.
    bool ShowFileDialog(std::string& path, long titleId, const std::string& folder, const std::string& name,
                        const std::string& filter, int flags) override {
        dialogs.push_back({titleId, folder, name, filter, flags});
        if (chosen.empty()) return false;
        path = chosen.front();
        chosen.erase(chosen.begin());
        return true;
    }
    // Gives the scripted answers in order. Once they run out it returns 2, which cancels the save,
    // so an unexpected question cannot lead to an endless round of dialogs.
    int AskOverwrite(const std::string& text) override {
        questions.push_back(text);
        const int a = answers.empty() ? 2 : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return a;
    }
    struct Dialog {
        long title;
        std::string folder, name, filter;
        int flags;
    };
    std::vector<Dialog> dialogs;
    std::vector<std::string> chosen;
    std::vector<std::string> questions;
    std::vector<int> answers;
};

TEST_F(GroupedPresetFile, LoadAndSaveRequests) {
    Layout(k51);
    ScriptedPresetUi ui;
    // The grouper's requests now reach a local object, which is why it is unset at the end of the
    // test.
    SetGroupedPresetUi(&ui);
    std::vector<std::string> savedNames;
    HWND owner = plat::ui::CreateMessageWindow([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // The text behind the message parameter is copied while the message is handled, so the
        // pointer need not outlive it. The value 3 is the command number that run passes.
        if (m == kMsgGroupedPresetSaved && l == 3) savedNames.emplace_back(reinterpret_cast<const char*>(w));
        return DefWindowProc(h, m, w, l);
    });
    ASSERT_NE(owner, nullptr);
    CAEChannelGrouperChain* g = Grouper(6);
    NumberMembers(g);
    ChannelGroupingRecord record = *g->GetGroupingRecord();
    GroupedPresetRequest request;
    request.project = movie_;
    const std::string folder = folder_.string() + "/";
    // The request's folder has no closing slash, whereas the dialog is expected to receive one.
    std::snprintf(request.folder, sizeof request.folder, "%s", folder_.string().c_str());
    std::snprintf(request.extension, sizeof request.extension, "grp??");
    // Replaces the text and leaves project, folder and extension as they are. The result tells
    // whether a preset was loaded: a save returns false even when it has written the file.
    auto run = [&](const char* text) {
        std::snprintf(request.text, sizeof request.text, "%s", text);
        return g->HandleGroupingCommand(nullptr, owner, &record, &request, 0, 3);
    };

    // Save: the chosen name gets the extension before "??" and the channel count.
    ui.chosen = {folder + "mine"};
    EXPECT_FALSE(run("Save..."));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, kTextGroupedPresetTitle);
    EXPECT_EQ(ui.dialogs[0].folder, folder);
    EXPECT_EQ(ui.dialogs[0].name, "");
    EXPECT_NE(ui.dialogs[0].filter.find("(*.grp?\?)|*.grp?\?||"), std::string::npos) << ui.dialogs[0].filter;
    const std::string mine = folder + "mine.grp06";
    EXPECT_TRUE(std::filesystem::exists(mine));
    EXPECT_EQ(g->GetLastPresetFile(), mine);
    EXPECT_EQ(savedNames, (std::vector<std::string>{"mine.grp06"}));

    // The file exists: another name shows the dialog again (starting at the
    // last preset), cancel ends without saving, overwrite saves.
    g->GetEffectAt(0)->SetParameterValue(1, 1.5f, false, false);
    ui.dialogs.clear();
    ui.chosen = {folder + "mine", folder + "mine"};
    // The first answer, 1, brings the dialog back, and the second, 2, cancels: two dialogs, two
    // questions and no further message to the owner.
    ui.answers = {1, 2};
    EXPECT_FALSE(run("Save..."));
    EXPECT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[0].name, "mine.grp06");
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_NE(ui.questions[0].find("\n" + mine + "\n\n"), std::string::npos) << ui.questions[0];
    EXPECT_EQ(savedNames.size(), 1u);
    ui.chosen = {folder + "mine"};
    // 5 is the answer that overwrites, so the owner is told of a second save.
    ui.answers = {5};
    EXPECT_FALSE(run("Save..."));
    EXPECT_EQ(savedNames.size(), 2u);

    // Load by name: the request's extension with the channel count.
    g->GetEffectAt(0)->SetParameterValue(1, 0.25f, false, false);
    EXPECT_TRUE(run("mine"));
    EXPECT_FLOAT_EQ(Gain(g, 0), 1.5f);
    EXPECT_EQ(g->GetLastPresetName(), "mine");
    EXPECT_TRUE(g->ReopenSettingsRequested());

    // Load...: a file outside the preset folder keeps the last name.
    const std::string outside = folder + "sub/elsewhere.grp06";
    std::filesystem::create_directories(folder + "sub");
    std::filesystem::copy_file(mine, outside);
    // The copy lies in a subfolder, which already counts as outside: the last file changes to it
    // while the last name stays.
    ui.chosen = {outside};
    EXPECT_TRUE(run("Load..."));
    EXPECT_EQ(g->GetLastPresetName(), "mine");
    EXPECT_EQ(g->GetLastPresetFile(), outside);

    // A failed load says so; an empty text or a cancelled dialog does nothing.
    boxes_.ui.shown.clear();
    // The file stays readable but carries a foreign type, so the load is refused for its contents.
    // The request reports this itself, as the loader shows no box for a differing eid.
    WritePrivateProfileStringA("Grouper", "eid", "1", mine.c_str());
    EXPECT_FALSE(run("mine.grp06"));
    ASSERT_EQ(boxes_.ui.shown.size(), 1u);
    EXPECT_EQ(boxes_.ui.shown[0].text, "Error while reading data!");
    EXPECT_FALSE(run(""));
    // The script has no path left, so the dialog reports a cancel, and the count of boxes stays at
    // one.
    EXPECT_FALSE(run("Load..."));
    EXPECT_EQ(boxes_.ui.shown.size(), 1u);

    SetGroupedPresetUi(nullptr);
    // The window procedure refers to savedNames, a local of this test, so the window has to go
    // before the test returns.
    DestroyWindow(owner);
}

}  // namespace grouped_preset_file_test
