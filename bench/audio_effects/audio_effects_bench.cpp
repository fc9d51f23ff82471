// The effect data buffer's steady cycle against a plain copy of the same block,
// the reference list's walk against std::list under the same lock per step, and
// one block through an effect in the play cycle against a copy of the block,
// a chain of twelve members against the same members called in a loop, and
// the DSP plug-in loader against a bare dlopen and dlsym of the same file, and
// the default chains of N objects (made and freed through the arranger's
// interface) against NewAudioEffectChain of the same rows.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <cstring>
#include <list>
#include <vector>

#include "core/system/program_lock.h"
#include "engine/audio/memory/ae_data_buffer.h"
#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/memory/audio_memory.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "engine/audio/memory/mr_list.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"

namespace {

constexpr int kBlock = 4096;
std::atomic<int64_t> g_audioBlocks{0};
void CountBlock(void*, int64_t) { g_audioBlocks.fetch_add(1, std::memory_order_relaxed); }

// Producer writes a 4 KiB block (request, copy, validate); the consumer reads
// it whole and releases it. Blocks taken from audio memory after the first
// cycle are reported (expected 0).
void BM_DataBufferCycle4K(benchmark::State& state) {
    std::vector<char> source(kBlock, 7);
    CAEDataBuffer buffer;
    SetAudioMemoryHook(&CountBlock);
    auto cycle = [&] {
        char* at = buffer.RequestBuffer(kBlock, 0);
        std::memcpy(at, source.data(), kBlock);
        buffer.ValidateBuffer(at, kBlock);
        buffer.BeginCycle();
        char* run = buffer.GetDataPointer(kBlock);
        benchmark::DoNotOptimize(run);
        buffer.Invalidate(kBlock, nullptr, 4);
        buffer.EndCycle();
    };
    cycle();
    g_audioBlocks.store(0);
    for (auto _ : state) cycle();
    state.counters["allocs_after_first"] = static_cast<double>(g_audioBlocks.load());
    SetAudioMemoryHook(nullptr);
    state.SetBytesProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_DataBufferCycle4K);

// A plain copy of a block of state.range(0) bytes: 4 KiB beside the data
// buffer cycle, 8 KiB (1024 stereo float frames) beside DoEffect.
void BM_MemcpyBlock(benchmark::State& state) {
    const auto bytes = static_cast<size_t>(state.range(0));
    std::vector<char> source(bytes, 7), target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemcpyBlock)->Arg(4096)->Arg(8192);

struct Item {
    int64_t value;
};

std::vector<Item>& Items() {
    static std::vector<Item> items = [] {
        std::vector<Item> v(100000);
        for (size_t i = 0; i < v.size(); ++i) v[i].value = static_cast<int64_t>(i);
        return v;
    }();
    return items;
}

// Every step takes the list lock for itself.
void BM_MRListWalk(benchmark::State& state) {
    CMRList<Item> list;
    for (Item& item : Items()) list.AddTail(&item);
    for (auto _ : state) {
        int64_t sum = 0;
        for (Item* p = list.FindFirst(); p != nullptr; p = list.FindNext()) sum += p->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Items().size()));
    list.RemoveAll(false);
}
BENCHMARK(BM_MRListWalk);

// The same walk over std::list, entering and leaving the same kind of lock per step.
void BM_StdListWalkLockedPerStep(benchmark::State& state) {
    std::list<Item*> list;
    plat::RecursiveLock lock;
    for (Item& item : Items()) list.push_back(&item);
    for (auto _ : state) {
        int64_t sum = 0;
        EnterLock(&lock, __FILE__, __LINE__);
        auto it = list.begin();
        LeaveLock(&lock);
        for (;;) {
            EnterLock(&lock, __FILE__, __LINE__);
            const bool end = it == list.end();
            if (!end) {
                sum += (*it)->value;
                ++it;
            }
            LeaveLock(&lock);
            if (end) break;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Items().size()));
}
BENCHMARK(BM_StdListWalkLockedPerStep);

// Adding n objects at the tail, then removing each at the cursor; the time per
// object should not grow with n.
void BM_MRListAddRemoveCurrent(benchmark::State& state) {
    const int64_t n = state.range(0);
    CMRList<Item> list;
    for (auto _ : state) {
        for (int64_t i = 0; i < n; ++i) list.AddTail(&Items()[static_cast<size_t>(i)]);
        // From the last: each removal steps the cursor back onto the next one to remove.
        list.FindLast();
        while (list.RemoveCurrent() != nullptr) {
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MRListAddRemoveCurrent)->Arg(1000)->Arg(10000)->Arg(100000);

// A latency-mode effect whose calculation does nothing: what the cycle itself
// costs per block (queue the input, take the oldest block, hand it out).
class PassThroughEffect : public CAudioEffect {
public:
    PassThroughEffect()
        : CAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROPERTY_SUPPORT_ASYNCHRON, nullptr) {}
    int32_t UserCalc(void*, int32_t, ChannelBufferSet*) override { return 0; }
};

constexpr int kStereoFloatBlock = 1024 * 8;  // 1024 frames of 48 kHz stereo float

void BM_DoEffectLatencyPassThrough1024(benchmark::State& state) {
    auto* effect = new PassThroughEffect;
    AudioEffectInitData init;
    init.playModes = kPlayModeLatency;
    init.sampleRate = 48000;
    init.maxBlockBytes = kStereoFloatBlock;
    effect->GlobalPlayStart(&init);
    effect->SetProperty(4, kFormatStereoFloat);
    effect->SetProperty(5, kFormatStereoFloat);
    AudioOwnerData owner;
    std::vector<float> block(kStereoFloatBlock / 4, 0.25f);
    effect->DoEffect(block.data(), kStereoFloatBlock, kStereoFloatBlock, &owner, nullptr, 0);
    SetAudioMemoryHook(&CountBlock);
    g_audioBlocks.store(0);
    for (auto _ : state) {
        const int32_t result =
            effect->DoEffect(block.data(), kStereoFloatBlock, kStereoFloatBlock, &owner, nullptr, 0);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_after_first"] = static_cast<double>(g_audioBlocks.load());
    SetAudioMemoryHook(nullptr);
    effect->Release(true);
    state.SetBytesProcessed(state.iterations() * kStereoFloatBlock);
}
BENCHMARK(BM_DoEffectLatencyPassThrough1024);

// Twelve synchronous pass-through members, started for 1024-frame stereo float
// blocks at 48 kHz: through the chain (Arg 1) or called directly in a loop
// (Arg 0). The counter "block_percent" is the time per block in percent of the
// block's duration (21.3 ms).
void BM_TwelveMemberChain1024(benchmark::State& state) {
    const bool throughChain = state.range(0) != 0;
    auto* chain = new CAudioEffChain(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr);
    std::vector<PassThroughEffect*> members;
    for (int i = 0; i < 12; ++i) {
        auto* m = new PassThroughEffect;
        members.push_back(m);
        chain->AddEffect(m);
    }
    AudioEffectInitData init;
    init.playModes = kPlayModeSynchron;
    init.sampleRate = 48000;
    chain->GlobalPlayStart(&init);
    chain->SetProperty(4, kFormatStereoFloat);
    chain->SetProperty(5, kFormatStereoFloat);
    std::vector<float> block(kStereoFloatBlock / 4, 0.25f);
    chain->DoEffect(block.data(), kStereoFloatBlock, kStereoFloatBlock, nullptr, nullptr, 0);
    for (auto _ : state) {
        if (throughChain) {
            benchmark::DoNotOptimize(
                chain->DoEffect(block.data(), kStereoFloatBlock, kStereoFloatBlock, nullptr, nullptr, 0));
        } else {
            for (PassThroughEffect* m : members) {
                benchmark::DoNotOptimize(
                    m->DoEffect(block.data(), kStereoFloatBlock, kStereoFloatBlock, nullptr, nullptr, 0));
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["block_percent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1024.0 / 48000.0 / 100.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    chain->GlobalPlayStop();
    chain->Release(false);
    state.SetBytesProcessed(state.iterations() * kStereoFloatBlock);
}
BENCHMARK(BM_TwelveMemberChain1024)->Arg(0)->Arg(1);

// The plug-in copied into a DspDll folder of its own as DSP_DLL_15 (type 150).
const std::string& PluginFolder() {
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() / "vidcraft_bench_dsp" / "DspDll";
        fs::create_directories(dir);
        fs::copy_file(BENCH_PLUGIN_FILE, dir / "DSP_DLL_15.so", fs::copy_options::overwrite_existing);
        return dir.string();
    }();
    return folder;
}

// Requests for type 150, each effect released untimed; with `fresh` the
// cache is emptied (untimed) before every request, so each one loads the
// library, resolves its entry and creates; without, each goes straight to the
// loaded library's entry.
void RequestRounds(benchmark::State& state, bool fresh) {
    SetDspPluginFolder(PluginFolder());
    UnloadDspPlugins();
    if (!fresh) LoadDspPlugin(150, nullptr, 0)->Release(true);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            UnloadDspPlugins();
            state.ResumeTiming();
        }
        IAudioEffect* effect = LoadDspPlugin(150, nullptr, 0);
        benchmark::DoNotOptimize(effect);
        state.PauseTiming();
        if (effect != nullptr) effect->Release(true);
        state.ResumeTiming();
    }
    UnloadDspPlugins();
}

void BM_DspPluginFirstLoad(benchmark::State& state) { RequestRounds(state, true); }
BENCHMARK(BM_DspPluginFirstLoad);

// The same file with a bare dlopen and dlsym (the dlclose not timed).
void BM_DlopenDlsym(benchmark::State& state) {
    const std::string path = PluginFolder() + "/DSP_DLL_15.so";
    for (auto _ : state) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        void* entry = handle != nullptr ? dlsym(handle, "DspDllMain") : nullptr;
        benchmark::DoNotOptimize(entry);
        state.PauseTiming();
        if (handle != nullptr) dlclose(handle);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DlopenDlsym);

void BM_DspPluginLaterRequest(benchmark::State& state) { RequestRounds(state, false); }
BENCHMARK(BM_DspPluginLaterRequest);

// No plug-in library is found (each failure reported once, before timing):
// both sides build the same built-in effects.
void WithoutPlugins() {
    static const bool done = [] {
        SetDspPluginFolder("/nonexistent/vidcraft-bench/DspDll");
        UnloadDspPlugins();
        RegisterArrangerAudioFx();
        for (int32_t slot : {0, 1}) {
            const int32_t* row = DefaultObjectRow(slot);
            int32_t n = 0;
            while (n < kDefaultRowLength && row[n] != 0) ++n;
            NewAudioEffectChain(row, n, nullptr, nullptr)->Release(false);
        }
        return true;
    }();
    (void)done;
}

// state.range(0) objects of an arrangement get their default chains
// (InitObjectAudioFX, mode -1), then all are freed (FreeObjectAudioFX).
void BM_ObjectChainsInitAndFree(benchmark::State& state) {
    WithoutPlugins();
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<PlayListEntry> objects(n);
    ProjektInfo arrangement{};
    arrangement.pi_Type = PI_TYPE_VIRTUAL;
    arrangement.pi_Periods = 48000;
    for (auto _ : state) {
        for (PlayListEntry& o : objects) InitObjectAudioFX(&arrangement, &o, nullptr, -1);
        for (PlayListEntry& o : objects) FreeObjectAudioFX(&o);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_ObjectChainsInitAndFree)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same two rows per object straight from NewAudioEffectChain, then released.
void BM_NewAudioEffectChainObjectRows(benchmark::State& state) {
    WithoutPlugins();
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<IAudioEffect*> chains(2 * n);
    int32_t lengths[2] = {0, 0};
    for (int32_t slot : {0, 1})
        while (lengths[slot] < kDefaultRowLength && DefaultObjectRow(slot)[lengths[slot]] != 0) ++lengths[slot];
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) {
            for (int32_t slot : {0, 1}) {
                AudioEffectInitData record;
                record.sampleRate = 48000;
                chains[2 * i + slot] = NewAudioEffectChain(DefaultObjectRow(slot), lengths[slot], &record, nullptr);
            }
        }
        for (IAudioEffect* c : chains) c->Release(false);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_NewAudioEffectChainObjectRows)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
