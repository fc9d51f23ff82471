// The channel grouper's block over six float channels of 1024 frames at
// 48 kHz, as six groups of one and as one group of six, against six separate
// effects of the same type computing the same buffers in the same run.
// Allocations after the first block are reported per block (expected 0).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/grouping/channel_grouper.h"
#include "platform/base/tests/allocation_counter.h"

namespace {

constexpr int32_t kFrames = 1024;
constexpr int32_t kChannels = 6;
constexpr int32_t kType = 81;

// A gain over every channel of the set it is handed.
class Gain : public CAudioEffect {
public:
    explicit Gain(const AudioEffectInitData* init)
        : CAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROP_SUPPORT_CHANNEL_GROUPS, init) {
        SetEffectType(kType, 0);
    }
    int32_t UserCalc(void* data, int32_t bytes, ChannelBufferSet* set) override {
        auto scale = [bytes](void* p) {
            auto* f = static_cast<float*>(p);
            for (int32_t i = 0; i < bytes / 4; ++i) f[i] *= 0.999f;
        };
        if (set == nullptr) {
            if (data != nullptr) scale(data);
            return 0;
        }
        for (void* c : set->channels)
            if (c != nullptr) scale(c);
        return 0;
    }
};

CAudioEffect* MakeGain(int32_t, AudioEffectInitData* init) { return new Gain(init); }

AudioEffectInitData Record() {
    AudioEffectInitData d;
    d.playModes = kPlayModeSynchron;
    d.sampleRate = 48000;
    return d;
}

struct Buffers {
    Buffers() {
        for (int32_t c = 0; c < kChannels; ++c) {
            data[c].assign(kFrames, 0.5f);
            AttachChannel(&set, c, data[c].data(), kFrames * 4);
        }
    }
    std::vector<float> data[kChannels];
    ChannelBufferSet set;
};

void RunGrouper(benchmark::State& state, bool oneGroup) {
    InstallAudioEffectFactory();
    RegisterBuiltInEffect(kType, &MakeGain);
    AudioEffectInitData d = Record();
    d.playModes |= 0x800;
    auto* g = dynamic_cast<CAEChannelGrouperChain*>(CreateAudioEffect(kType, &d, 0, nullptr));
    g->SetChannelCount(kChannels, -1);
    ChannelGroupingRecord r = *g->GetGroupingRecord();
    for (int32_t c = 0; c < kChannels; ++c) r.entries[c].group = oneGroup ? 0 : c;
    g->SetGroupingInfo(&r, false);
    g->SetProperty(4, kFormatMonoFloat);
    g->SetProperty(5, kFormatMonoFloat);
    const AudioEffectInitData start = Record();
    g->GlobalPlayStart(&start);
    Buffers b;
    g->DoEffect(nullptr, 0, -1, nullptr, &b.set, 0);  // the first block starts the members
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (auto _ : state) {
        g->DoEffect(nullptr, 0, -1, nullptr, &b.set, 0);
        benchmark::ClobberMemory();
    }
    allocation_test::CountAllocations(false);
    state.counters["allocations/block"] =
        benchmark::Counter(double(allocation_test::CountedAllocations()) / double(state.iterations()));
    g->GlobalPlayStop();
    g->Release(true);
    RegisterBuiltInEffect(kType, nullptr);
}

void BM_GrouperSixGroupsOfOne(benchmark::State& state) { RunGrouper(state, false); }
void BM_GrouperOneGroupOfSix(benchmark::State& state) { RunGrouper(state, true); }

// The peer: six effects of the same type, each computing one channel.
void BM_SixSeparateEffects(benchmark::State& state) {
    const AudioEffectInitData d = Record();
    Gain* effects[kChannels];
    for (Gain*& e : effects) {
        e = new Gain(&d);
        e->GlobalPlayStart(&d);
        e->SetProperty(4, kFormatMonoFloat);
        e->SetProperty(5, kFormatMonoFloat);
    }
    Buffers b;
    ChannelBufferSet one[kChannels];
    for (int32_t c = 0; c < kChannels; ++c) AttachChannel(&one[c], 0, b.data[c].data(), kFrames * 4);
    for (int32_t c = 0; c < kChannels; ++c) effects[c]->DoEffect(nullptr, 0, -1, nullptr, &one[c], 0);
    for (auto _ : state) {
        for (int32_t c = 0; c < kChannels; ++c) effects[c]->DoEffect(nullptr, 0, -1, nullptr, &one[c], 0);
        benchmark::ClobberMemory();
    }
    for (Gain* e : effects) {
        e->GlobalPlayStop();
        e->Release(true);
    }
}

}  // namespace

BENCHMARK(BM_SixSeparateEffects);
BENCHMARK(BM_GrouperSixGroupsOfOne);
BENCHMARK(BM_GrouperOneGroupOfSix);
