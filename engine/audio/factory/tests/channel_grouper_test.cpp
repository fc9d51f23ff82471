#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "core/messages/tests/message_box_test_support.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/grouping/channel_grouper.h"
#include "engine/audio/memory/tests/audio_test_support.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"

using audio_test::FakeAudioEffect;

namespace channel_grouper_test {

constexpr int32_t kGroupedType = 81;
constexpr uint32_t kMemberCaps =
    AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROP_SUPPORT_CHANNEL_GROUPS;

CAudioEffect* MakeGroupedType(int32_t type, AudioEffectInitData* init) {
    return new FakeAudioEffect(0, kMemberCaps, init, type);
}

// Installs the factory with a grouped effect type for the test's lifetime.
class GroupedTypeRegistered {
public:
    GroupedTypeRegistered() : previous_(GetAudioEffectFactory()) {
        InstallAudioEffectFactory();
        RegisterBuiltInEffect(kGroupedType, &MakeGroupedType);
    }
    ~GroupedTypeRegistered() {
        RegisterBuiltInEffect(kGroupedType, nullptr);
        SetAudioEffectFactory(previous_);
    }
    GroupedTypeRegistered(const GroupedTypeRegistered&) = delete;
    GroupedTypeRegistered& operator=(const GroupedTypeRegistered&) = delete;

private:
    IAudioEffectFactory* previous_;
};

CAEChannelGrouperChain* MakeGrouper(int32_t channels) {
    AudioEffectInitData grouped;
    grouped.playModes = kPlayModeSynchron | 0x800;
    grouped.sampleRate = 48000;
    IAudioEffect* made = CreateAudioEffect(kGroupedType, &grouped, 0, nullptr);
    auto* grouper = dynamic_cast<CAEChannelGrouperChain*>(made);
    if (grouper == nullptr) {
        if (made != nullptr) made->Release(true);
        return nullptr;
    }
    grouper->SetChannelCount(channels, -1);
    return grouper;
}

FakeAudioEffect* Member(CAEChannelGrouperChain* g, int32_t channel) {
    return dynamic_cast<FakeAudioEffect*>(g->GetEffectAt(channel));
}

// Sets the groups of a record from a list of group numbers.
void SetGroups(ChannelGroupingRecord* r, std::initializer_list<int32_t> groups) {
    int32_t i = 0;
    for (int32_t g : groups) r->entries[i++].group = g;
}

// Six float channels of 64 samples, channel c filled with c + 1.
struct SixChannels {
    SixChannels() {
        for (int32_t c = 0; c < 6; ++c) {
            data[c].assign(64, static_cast<float>(c + 1));
            AttachChannel(&set, c, data[c].data(), 256);
        }
    }
    std::vector<float> data[6];
    ChannelBufferSet set;
};

struct Started {
    explicit Started(CAEChannelGrouperChain* g) : grouper(g) {
        grouper->SetProperty(4, kFormatMonoFloat);
        grouper->SetProperty(5, kFormatMonoFloat);
        AudioEffectInitData d;
        d.playModes = kPlayModeSynchron;
        d.sampleRate = 48000;
        start = grouper->GlobalPlayStart(&d);
    }
    ~Started() {
        grouper->GlobalPlayStop();
        grouper->Release(true);
    }
    CAEChannelGrouperChain* grouper;
    int32_t start = 0;
};

TEST(ChannelGrouper, FactoryWrapsGroupedTypesAndClonesKeepMembersAndGroups) {
    GroupedTypeRegistered types;
    CAEChannelGrouperChain* g = MakeGrouper(6);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetEffectKind(), kEffectKindGrouper);
    EXPECT_EQ(g->GetEffectType(), kGroupedType);
    EXPECT_TRUE(g->TestCapabilities(0x40000));
    ASSERT_EQ(g->GetEffectCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        ASSERT_NE(Member(g, i), nullptr);  // members are plain effects, not groupers
        EXPECT_TRUE(Member(g, i)->TestSwitches(0x200));
        EXPECT_EQ(Member(g, i)->TestCapabilities(0x80), i != 0) << i;  // only the head is visible
    }
    // After a reset all channels form one group headed by channel 0, selected.
    const ChannelGroupingRecord* r = g->GetGroupingRecord();
    EXPECT_EQ(r->channelCount, 6);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(r->entries[i].group, 0);
    EXPECT_EQ(r->entries[0].flags, kChannelSelected);
    EXPECT_EQ(g->GetMemberAt(-1), g->GetEffectAt(0));

    // Groups {0,1,2} {3} {4,5}; a clone is a grouper with its own members and the groups.
    ChannelGroupingRecord wanted = *r;
    SetGroups(&wanted, {0, 0, 0, 3, 4, 4});
    ASSERT_TRUE(g->SetGroupingInfo(&wanted, false));
    Member(g, 3)->SetParameterValue(1, 1.5f, false, false);
    CAudioEffect* copy = g->AddRefOrClone(4);
    auto* clone = dynamic_cast<CAEChannelGrouperChain*>(copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, g);
    ASSERT_EQ(clone->GetEffectCount(), 6);
    EXPECT_NE(clone->GetEffectAt(3), g->GetEffectAt(3));
    EXPECT_EQ(clone->GetEffectAt(3)->GetParameterValue(1), 1.5f);
    EXPECT_EQ(clone->GetGroupingRecord()->channelCount, 6);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(clone->GetGroupingRecord()->entries[i].group, wanted.entries[i].group);
    clone->Release(true);

    // A member made for the grouper never becomes a grouper itself.
    AudioEffectInitData grouped;
    grouped.playModes = kPlayModeSynchron | 0x800;
    IAudioEffect* plain = CreateAudioEffect(kGroupedType, &grouped, kCreateNoGrouping, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetEffectKind(), kEffectKindPlain);
    plain->Release(true);
    g->Release(true);
}

TEST(ChannelGrouper, ChannelCountsMembersAndQueries) {
    GroupedTypeRegistered types;
    CAEChannelGrouperChain* g = MakeGrouper(6);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ApplyGroupChannelCounts(), 6);
    EXPECT_EQ(g->GetEffectAt(0)->GetOption(), 6);
    for (int32_t i = 1; i < 6; ++i) EXPECT_EQ(g->GetEffectAt(i)->GetOption(), 1);
    EXPECT_EQ(g->ApplyGroupChannelCounts(), 0);  // nothing changed

    g->SetChannelCount(40, 2);  // out of range: the count stays, the preset is taken, members reset
    EXPECT_EQ(g->GetGroupingRecord()->channelCount, 6);
    EXPECT_EQ(g->GetEffectCount(), 6);
    EXPECT_EQ(g->GetNewMemberPreset(), 2);
    g->SetChannelCount(2, -1);
    EXPECT_EQ(g->GetEffectCount(), 2);
    EXPECT_EQ(g->GetNewMemberPreset(), 2);
    EXPECT_EQ(g->GetMemberAt(7), g->GetEffectAt(0));  // beyond the list: the first member

    // The queries on one record.
    ChannelGroupingRecord r;
    r.channelCount = 6;
    SetGroups(&r, {0, 0, 2, 2, 2, 5});
    r.entries[3].flags = kChannelSolo;
    r.entries[4].flags = kChannelSolo | kChannelSelected;
    EXPECT_EQ(GetSelectedChannel(r), 4);
    EXPECT_EQ(FindSoloChannel(r), 3);
    EXPECT_EQ(GetChannelGroup(r, 4), 2);
    EXPECT_EQ(GetChannelGroup(r, 6), 0);
    EXPECT_EQ(GetChannelGroup(r, -1), 0);
    EXPECT_EQ(CountChannelsInGroup(r, 2), 3);
    int32_t count = 0, solo = 0;
    CountGroupAndSolo(r, 2, &count, &solo);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(solo, 2);
    r.entries[4].flags = 0;
    EXPECT_EQ(GetSelectedChannel(r), 0);

    // A null record is refused everywhere.
    EXPECT_FALSE(g->GetGroupingInfo(nullptr));
    EXPECT_FALSE(g->SetGroupingInfo(nullptr, true));
    EXPECT_FALSE(g->HandleGroupingCommand(nullptr, nullptr, nullptr, nullptr, 0, 2));
    g->Release(true);
}

// A type that cannot be created stops the reset after one attempt; the
// grouper runs with the members it has and reports the missing ones.
TEST(ChannelGrouper, UncreatableGroupedTypeStopsAtOnce) {
    message_box_test::ScopedMessageBoxRecorder boxes;
    audio_test::TraceLines trace;
    IAudioEffectFactory* const previous = GetAudioEffectFactory();
    InstallAudioEffectFactory();
    auto* g = new CAEChannelGrouperChain(82, nullptr);  // a type with no constructor
    g->SetChannelCount(6, -1);
    EXPECT_EQ(g->GetEffectCount(), 0);
    EXPECT_EQ(boxes.ui.shown.size(), 1u);  // asked once, not once per channel or forever
    EXPECT_EQ(g->ApplyGroupChannelCounts(), -2);
    EXPECT_EQ(g->GetMemberAt(-1), nullptr);
    g->Release(true);
    SetAudioEffectFactory(previous);
}

// Groups read from stored buffers: each channel heads its own group or
// continues the previous channel's; anything else makes one group.
TEST(ChannelGrouper, StoredGroupsAreCheckedOnLoad) {
    GroupedTypeRegistered types;
    CAEChannelGrouperChain* g = MakeGrouper(4);
    ASSERT_NE(g, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float groups[4];
        int32_t expected[4];
    };
    const Case cases[] = {
        {"valid", {0, 0, 2, 3}, {0, 0, 2, 3}},
        {"NaN", {0, nan, 2, 3}, {0, 0, 0, 0}},
        {"out of range", {0, 40, 2, 3}, {0, 0, 0, 0}},
        {"out of order", {0, 2, 1, 3}, {0, 0, 0, 0}},
        {"group of a later channel", {0, 0, 3, 3}, {0, 0, 0, 0}},
        {"first channel not a head", {1, 1, 2, 3}, {0, 0, 0, 0}},
        {"negative", {0, -1, 2, 3}, {0, 0, 0, 0}},
        {"infinite", {0, 0, std::numeric_limits<float>::infinity(), 3}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        float all[kGroupingCapacity] = {};
        std::copy(c.groups, c.groups + 4, all);
        ASSERT_EQ(g->SetParameterBufferData(kBufferChannelGroups, all, sizeof all, false), 0) << c.what;
        const float flags[kGroupingCapacity] = {nan, 1.0f, 1e30f, 2.0f};
        g->SetParameterBufferData(kBufferChannelFlags, flags, sizeof flags, false);
        EXPECT_EQ(g->SyncGroupingBuffers(false), 1);
        const ChannelGroupingRecord* r = g->GetGroupingRecord();
        EXPECT_EQ(r->channelCount, 4) << c.what;
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(r->entries[i].group, c.expected[i]) << c.what << " " << i;
        EXPECT_EQ(r->entries[0].flags, 0u) << c.what;  // NaN flags read as none
        EXPECT_EQ(r->entries[2].flags, 0u) << c.what;
        EXPECT_EQ(r->entries[3].flags, kChannelSolo) << c.what;
    }
    // The record round-trips through the buffers.
    ChannelGroupingRecord wanted = *g->GetGroupingRecord();
    SetGroups(&wanted, {0, 1, 1, 3});
    wanted.entries[1].flags = kChannelSelected | kChannelBypassed;
    ASSERT_TRUE(g->SetGroupingInfo(&wanted, false));
    g->SyncGroupingBuffers(true);
    SetGroups(&wanted, {0, 0, 0, 0});
    g->SetGroupingInfo(&wanted, false);
    g->SyncGroupingBuffers(false);
    EXPECT_EQ(g->GetGroupingRecord()->entries[2].group, 1);
    EXPECT_EQ(g->GetGroupingRecord()->entries[1].flags, kChannelSelected | kChannelBypassed);

    // Command 2 takes the record whole, checked the same way, and applies the
    // bypass flags.
    ChannelGroupingRecord bad = *g->GetGroupingRecord();
    SetGroups(&bad, {0, 2, 1, 3});
    bad.entries[3].flags = kChannelBypassed;
    EXPECT_TRUE(g->HandleGroupingCommand(nullptr, nullptr, &bad, nullptr, 0, 2));
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(g->GetGroupingRecord()->entries[i].group, 0);
    EXPECT_TRUE(g->GetEffectAt(3)->IsBypassed());
    EXPECT_FALSE(g->GetEffectAt(0)->IsBypassed());
    g->Release(true);
}

TEST(ChannelGrouper, EditingOneChannelMovesSettingsToTheComputingMember) {
    GroupedTypeRegistered types;
    CAEChannelGrouperChain* g = MakeGrouper(4);
    ASSERT_NE(g, nullptr);
    g->GetEffectAt(0)->SetParameterValue(1, 1.5f, false, false);
    // Channel 2 leaves group 0 and heads its own group {2,3}: its member takes
    // the settings of the group it came from.
    ChannelGroupingRecord r = *g->GetGroupingRecord();
    SetGroups(&r, {0, 0, 2, 2});
    EXPECT_FALSE(g->HandleGroupingCommand(nullptr, nullptr, &r, nullptr, 2, 0));
    EXPECT_EQ(g->GetGroupingRecord()->entries[3].group, 2);
    EXPECT_EQ(g->GetEffectAt(2)->GetParameterValue(1), 1.5f);
    EXPECT_TRUE(g->GetEffectAt(3)->TestCapabilities(0x80));
    EXPECT_FALSE(g->GetEffectAt(2)->TestCapabilities(0x80));
    EXPECT_TRUE(g->GetEffectAt(1)->TestCapabilities(0x80));

    // Selecting group 2 asks for its settings window to be shown.
    g->GetEffectAt(2)->SetParameterValue(1, 0.5f, false, false);
    r = *g->GetGroupingRecord();
    r.entries[0].flags = 0;
    r.entries[2].flags = kChannelSelected;
    EXPECT_TRUE(g->HandleGroupingCommand(nullptr, nullptr, &r, nullptr, 2, 0));
    EXPECT_TRUE(g->ReopenSettingsRequested());
    EXPECT_EQ(g->GetMemberAt(-1), g->GetEffectAt(2));
    EXPECT_EQ(g->GetEffectAt(2)->GetParameterValue(1), 0.5f);  // the head keeps its own settings

    // Commands for a channel out of range and unknown commands change nothing.
    const ChannelGroupingRecord before = *g->GetGroupingRecord();
    SetGroups(&r, {0, 1, 2, 3});
    EXPECT_FALSE(g->HandleGroupingCommand(nullptr, nullptr, &r, nullptr, 4, 0));
    EXPECT_FALSE(g->HandleGroupingCommand(nullptr, nullptr, &r, nullptr, -1, 1));
    EXPECT_FALSE(g->HandleGroupingCommand(nullptr, nullptr, &r, nullptr, 0, 9));
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(g->GetGroupingRecord()->entries[i].group, before.entries[i].group);
    EXPECT_FALSE(g->HandleGroupingCommand(nullptr, nullptr, &r, nullptr, 1, 1));
    EXPECT_EQ(g->GetGroupingRecord()->entries[3].group, 3);
    g->Release(true);
}

TEST(ChannelGrouper, GroupsComputeTogetherSoloSilencesOthersAndLevelsAreMeasured) {
    GroupedTypeRegistered types;
    Started run(MakeGrouper(6));
    CAEChannelGrouperChain* g = run.grouper;
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(run.start, 0);
    for (int32_t i = 0; i < 6; ++i) g->GetEffectAt(i)->SetParameterValue(1, 2.0f, false, false);

    // One group of six: member 0 computes every channel.
    {
        SixChannels in;
        g->DoEffect(nullptr, 0, -1, nullptr, &in.set, 0);
        for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(in.data[c][63], 2.0f * static_cast<float>(c + 1)) << c;
        EXPECT_GT(Member(g, 0)->calcCalls.load(), 0);
        for (int32_t i = 1; i < 6; ++i) EXPECT_EQ(Member(g, i)->calcCalls.load(), 0) << i;
        ChannelGroupingRecord out;
        ASSERT_TRUE(g->GetGroupingInfo(&out));
        EXPECT_EQ(out.entries[5].level, 12.0f);
    }

    // Groups {0,1} {2,3} {4,5}, channel 2 soloed: only the middle group computes.
    ChannelGroupingRecord r = *g->GetGroupingRecord();
    SetGroups(&r, {0, 0, 2, 2, 4, 4});
    r.entries[2].flags |= kChannelSolo;
    g->GetEffectAt(2)->SetParameterValue(1, 3.0f, false, false);
    ASSERT_TRUE(g->SetGroupingInfo(&r, true));
    {
        SixChannels in;
        g->DoEffect(nullptr, 0, -1, nullptr, &in.set, 0);
        const float expected[6] = {0, 0, 9, 12, 0, 0};
        for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(in.data[c][0], expected[c]) << c;
        EXPECT_FALSE(g->GetEffectAt(0)->IsOn());
        EXPECT_FALSE(g->GetEffectAt(4)->IsOn());
        ChannelGroupingRecord levels = r;
        EXPECT_FALSE(g->HandleGroupingCommand(nullptr, nullptr, &levels, nullptr, 0, 5));
        EXPECT_EQ(levels.entries[3].level, 12.0f);
    }
    EXPECT_EQ(g->ApplyGroupChannelCounts(), 6);
    EXPECT_EQ(g->GetEffectAt(2)->GetOption(), 2);

    // Solo off, bypass on the head of the last group: it passes its channels.
    r.entries[2].flags &= ~kChannelSolo;
    r.entries[4].flags |= kChannelBypassed;
    ASSERT_TRUE(g->SetGroupingInfo(&r, false));
    {
        SixChannels in;
        g->DoEffect(nullptr, 0, -1, nullptr, &in.set, 0);
        const float expected[6] = {2, 4, 9, 12, 5, 6};
        for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(in.data[c][0], expected[c]) << c;
        EXPECT_TRUE(g->GetEffectAt(4)->IsBypassed());
        ChannelGroupingRecord out;
        ASSERT_TRUE(g->GetGroupingInfo(&out));
        EXPECT_EQ(out.entries[4].flags & kChannelBypassed, kChannelBypassed);
        EXPECT_EQ(out.entries[0].flags & kChannelBypassed, 0u);
    }

    // Fewer channels in the caller's set: the grouper follows with fewer members.
    {
        std::vector<float> a(64, 1.0f), b(64, 1.0f);
        ChannelBufferSet two;
        AttachChannel(&two, 0, a.data(), 256);
        AttachChannel(&two, 1, b.data(), 256);
        g->DoEffect(nullptr, 0, -1, nullptr, &two, 0);
        EXPECT_EQ(g->GetEffectCount(), 2);
        EXPECT_EQ(g->GetGroupingRecord()->channelCount, 2);
    }
    // Off: nothing is touched.
    g->SetOn(false, 0, false);
    SixChannels in;
    EXPECT_EQ(g->DoEffect(nullptr, 0, -1, nullptr, &in.set, 0), 0);
    EXPECT_EQ(in.data[1][0], 2.0f);
}

// The audio thread computes while the user interface thread changes the
// channel count, the solo switches and the grouping.
TEST(ChannelGrouper, ComputingWhileTheGroupingChanges) {
    GroupedTypeRegistered types;
    Started run(MakeGrouper(6));
    CAEChannelGrouperChain* g = run.grouper;
    ASSERT_NE(g, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        SixChannels in;
        while (!stop.load()) {
            g->DoEffect(nullptr, 0, -1, nullptr, &in.set, 0);
            blocks.fetch_add(1);
        }
    });
    for (int32_t i = 0; i < 1000; ++i) {
        switch (i % 3) {
            case 0: g->SetChannelCount(i % 2 == 0 ? 6 : 4, -1); break;
            case 1: {
                ChannelGroupingRecord r;
                g->GetGroupingInfo(&r);
                r.entries[i % 4].flags ^= kChannelSolo;
                g->HandleGroupingCommand(nullptr, nullptr, &r, nullptr, 0, 2);
                break;
            }
            default: {
                ChannelGroupingRecord r;
                g->GetGroupingInfo(&r);
                SetGroups(&r, {0, 0, 2, 3, 3, 5});
                g->SetGroupingInfo(&r, (i % 2) == 0);
                break;
            }
        }
    }
    // Let the audio thread run at least one block after the last change.
    const int seen = blocks.load();
    for (int spin = 0; spin < 2000000 && blocks.load() == seen; ++spin) std::this_thread::yield();
    stop.store(true);
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_TRUE(GroupsAreValid(*g->GetGroupingRecord()));
}

}  // namespace channel_grouper_test

namespace channel_grouper_test {

// Steady blocks start nothing again: members are started once, and the
// latency alignment settles after the first blocks.
TEST(ChannelGrouper, SteadyBlocksDoNotRestartMembers) {
    GroupedTypeRegistered types;
    Started run(MakeGrouper(6));
    CAEChannelGrouperChain* g = run.grouper;
    ASSERT_NE(g, nullptr);
    ChannelGroupingRecord r = *g->GetGroupingRecord();
    SetGroups(&r, {0, 1, 2, 3, 4, 5});
    g->SetGroupingInfo(&r, false);
    SixChannels in;
    for (int i = 0; i < 3; ++i) g->DoEffect(nullptr, 0, -1, nullptr, &in.set, 0);
    int starts[6];
    for (int32_t i = 0; i < 6; ++i) starts[i] = Member(g, i)->localStarts + Member(g, i)->localStops;
    for (int i = 0; i < 5; ++i) g->DoEffect(nullptr, 0, -1, nullptr, &in.set, 0);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Member(g, i)->localStarts + Member(g, i)->localStops, starts[i]) << i;
}

}  // namespace channel_grouper_test
