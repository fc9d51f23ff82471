// One block of a grouper as its members see it: each group head gets only
// its group's channels, with the speaker codes of those channels in a table
// that holds nothing of the group before; every channel's level is the peak
// of its computed block.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/host/surround_setup.h"
#include "engine/audio/grouping/channel_grouper.h"

namespace grouper_block_test {

constexpr int32_t kType = 81;
constexpr int32_t kFrames = 40;  // more than one wide step of the peak, and a tail

struct Seen {
    int32_t channels = 0;
    std::array<int32_t, 4> table{};
    int32_t header = 0;
};
std::vector<Seen>& Calls() {
    static std::vector<Seen> calls;
    return calls;
}

// Records the set it is handed and leaves the samples as they are.
class Recorder : public CAudioEffect {
public:
    explicit Recorder(const AudioEffectInitData* init)
        : CAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROP_SUPPORT_CHANNEL_GROUPS, init) {
        SetEffectType(kType, 0);
    }
    int32_t UserCalc(void*, int32_t, ChannelBufferSet* set) override {
        Seen seen;
        if (set != nullptr) {
            for (void* c : set->channels) seen.channels += c != nullptr ? 1 : 0;
            if (const auto* s = static_cast<const AfxSurroundInfo*>(set->connection)) {
                for (size_t k = 0; k < seen.table.size(); ++k) seen.table[k] = s->channelTable[k];
                seen.header = s->headerA | s->headerB;
            }
        }
        Calls().push_back(seen);
        return 0;
    }
};

CAudioEffect* MakeRecorder(int32_t, AudioEffectInitData* init) { return new Recorder(init); }

TEST(GrouperBlock, EachGroupSeesItsOwnChannelsCodesAndLevels) {
    IAudioEffectFactory* const previous = GetAudioEffectFactory();
    InstallAudioEffectFactory();
    RegisterBuiltInEffect(kType, &MakeRecorder);
    Calls().clear();

    AudioEffectInitData d;
    d.playModes = kPlayModeSynchron | 0x800;
    d.sampleRate = 48000;
    auto* g = dynamic_cast<CAEChannelGrouperChain*>(CreateAudioEffect(kType, &d, 0, nullptr));
    ASSERT_NE(g, nullptr);
    g->SetChannelCount(4, -1);
    ChannelGroupingRecord r = *g->GetGroupingRecord();
    const int32_t groups[] = {0, 0, 0, 3};  // the second group is narrower than the first
    for (int32_t c = 0; c < 4; ++c) r.entries[c].group = groups[c];
    ASSERT_TRUE(g->SetGroupingInfo(&r, false));
    g->SetProperty(4, kFormatMonoFloat);
    g->SetProperty(5, kFormatMonoFloat);
    AudioEffectInitData start = d;
    start.playModes = kPlayModeSynchron;
    g->GlobalPlayStart(&start);

    std::vector<float> data[4];
    ChannelBufferSet set;
    AfxSurroundInfo codes;
    for (int32_t c = 0; c < 4; ++c) {
        data[c].assign(kFrames, 0.25f);
        data[c][static_cast<size_t>(kFrames - 1 - c * 11)] = -0.5f * static_cast<float>(c + 1);
        AttachChannel(&set, c, data[c].data(), kFrames * 4);
        codes.channelTable[c] = 100 + c;
    }
    set.connection = &codes;
    for (int32_t block = 0; block < 2; ++block) g->DoEffect(nullptr, 0, -1, nullptr, &set, 0);

    ASSERT_EQ(Calls().size(), 4u);  // two groups, two blocks
    for (size_t call = 0; call < Calls().size(); ++call) {
        const Seen& seen = Calls()[call];
        const bool first = call % 2 == 0;
        EXPECT_EQ(seen.channels, first ? 3 : 1) << call;
        const std::array<int32_t, 4> table =
            first ? std::array<int32_t, 4>{100, 101, 102, 0} : std::array<int32_t, 4>{103, 0, 0, 0};
        EXPECT_EQ(seen.table, table) << call;
        EXPECT_EQ(seen.header, 0) << call;
    }
    ChannelGroupingRecord out{};
    ASSERT_TRUE(g->GetGroupingInfo(&out));
    for (int32_t c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(out.entries[c].level, 0.5f * static_cast<float>(c + 1)) << c;

    g->GlobalPlayStop();
    g->Release(true);
    RegisterBuiltInEffect(kType, nullptr);
    SetAudioEffectFactory(previous);
}

}  // namespace grouper_block_test
