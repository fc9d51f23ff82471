// Rendering an object's effects into a 60 s 48 kHz stereo 16-bit disk sample
// through an empty (identity) chain and through a gain, against a plain
// sample-pointer read-and-write pass over the same samples in the same run
// (goal: identity within 1.5x of the plain pass). And the most used tempo
// entry, GetPlayListEntryTempoFactor, over N objects with chains against a
// read of ple_TempoFactor (goal: linear in N).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/object_render.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_pointer.h"

namespace {

namespace fs = std::filesystem;

// One minute at 48 kHz is 2,880,000 frames. In 16-bit stereo that is 5,760,000 values or
// 11,520,000 bytes, so loops over single values run to kFrames * 2.
constexpr int64_t kFrames = 48000LL * 60;

// Halves every float value of the block.
class HalfGain : public CAudioEffect {
public:
    HalfGain() : CAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr) { SetEffectType(84, 0); }
    const char* GetName() override { return "half"; }
    // Works in place and takes the block as floats without asking for the format, so it fits only
    // a chain that computes in float. The size comes in bytes: 4096 bytes are 1024 values, left
    // and right alike.
    int32_t UserCalc(void* data, int32_t bytes, ChannelBufferSet*) override {
        auto* v = static_cast<float*>(data);
        for (int32_t i = 0; i < bytes / 4; ++i) v[i] *= 0.5f;
        return 0;
    }
};

// Holds what the benchmarks share: a temporary folder with the raw audio, the disk sample made
// over that file, the project that lists the sample, and a second project and medium for building
// object chains.
class Scratch {
public:
    Scratch() {
        std::string templ = (fs::temp_directory_path() / "fx-render-bench-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so it needs the writable string, and the real
        // folder name is known only after this call.
        if (mkdtemp(templ.data()) == nullptr) std::abort();
        folder = templ;
        {
            // The inner block closes the stream, and so flushes the last bytes, before
            // CreateSample is given the file.
            std::ofstream out(folder + "/take.raw", std::ios::binary);
            std::vector<int16_t> block(96000);
            // The cast wraps the ramp into the 16-bit range: i = 1000 gives 37000, stored as
            // -28536.
            for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>(i * 37);
            // Each pass writes 96,000 values, so 60 passes give exactly the 5,760,000 values that
            // the sample's size and stereo flag call for.
            for (int64_t done = 0; done < kFrames * 2; done += static_cast<int64_t>(block.size()))
                out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 2));
        }
        InMemoryAppServices().Reset();
        if (!CreateSampleBase()) std::abort();
        ListInit(&pi.pi_SampleInfoList, &pi.pi_SampleInfoCount);
        ListInit(&pi.pi_CursorList, &pi.pi_CursorCount);
        SampleParams p;
        p.Init();
        // The size is in frames, not values; 2,880,000 fits easily in 32 bits.
        p.sp_Size = static_cast<int32_t>(kFrames);
        p.sp_Bits = 16;
        p.sp_Flags = SI_FLAG_DISK | SI_FLAG_EXISTING | SI_FLAG_STEREO;
        sample = CreateSample(&pi, &p, (folder + "/take.raw").c_str(), 0);
        if (sample == nullptr) std::abort();
        SetDspPluginFolder("/nonexistent/vidcraft-bench/DspDll");
        UnloadDspPlugins();
        InstallAudioEffectFactory();
        RegisterArrangerAudioFx();
        // This project owns no sample here. It only serves as the arrangement for which object
        // chains are built, with the same 48 kHz rate as the audio.
        arrangement.pi_Type = PI_TYPE_VIRTUAL;
        arrangement.pi_Periods = 48000;
        material.si_Flags = SI_FLAG_RAM;  // audio that carries object chains
    }
    // Undoes the constructor in reverse: the sample goes while the sample base still exists, and
    // the folder goes last because the sample's file lies in it. The error_code overload keeps a
    // failed removal from throwing out of the destructor.
    ~Scratch() {
        DeleteSample(&pi, sample);
        ReleaseSampleBase();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    ProjektInfo pi{};
    ProjektInfo arrangement{};
    SampleInfo material{};
    SampleInfo* sample = nullptr;
    std::string folder;
};

// Built on the first call and kept until the program ends. The benchmarks call it before their
// timed loops, so writing the file is not measured.
Scratch& Shared() {
    static Scratch scratch;
    return scratch;
}

void Render(benchmark::State& state, bool gain) {
    Scratch& s = Shared();
    PlayListEntry ple{};
    ple.ple_SampleInfo = &s.material;
    InitObjectAudioFX(&s.arrangement, &ple, nullptr, 0);  // empty chains
    // The gain is handed over to the first chain. Nothing here deletes it, and FreeObjectAudioFX
    // is the only cleanup that follows.
    if (gain) GetObjectAFXChain(&ple, 0)->AddEffect(new HalfGain());
    for (auto _ : state) {
        // The return value is compared with the full frame count, so a render that stops early is
        // reported as an error rather than as a fast time.
        const int64_t n = RenderSampleWithObjectEffects(s.sample, 0, 48000, &ple, 0, kFrames);
        if (n != kFrames) state.SkipWithError("render failed");
    }
    FreeObjectAudioFX(&ple);
    // Seconds of sound rendered per second of measured time: 20 iterations in 2 s give 60 * 20 / 2
    // = 600.
    state.counters["x_realtime"] = benchmark::Counter(60.0 * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_RenderIdentityChain(benchmark::State& state) { Render(state, false); }
BENCHMARK(BM_RenderIdentityChain)->Unit(benchmark::kMillisecond);
void BM_RenderGain(benchmark::State& state) { Render(state, true); }
BENCHMARK(BM_RenderGain)->Unit(benchmark::kMillisecond);

// The same samples read and written back through two sample pointers.
void BM_PlainPointerCopy(benchmark::State& state) {
    Scratch& s = Shared();
    for (auto _ : state) {
        // Both pointers are made and freed inside the loop, so their setup and release count
        // towards the time of every pass.
        VPointer* reader = CreateVPointerForSample(s.sample, 0, VP_READ);
        VPointer* writer = CreateVPointerForSample(s.sample, 0, VP_WRITE);
        for (int64_t i = 0; i < kFrames * 2; ++i) {
            *reinterpret_cast<int16_t*>(writer->vp_Cur) = *reinterpret_cast<const int16_t*>(reader->vp_Cur);
            // The two pointers move in step, one 16-bit value at a time, so each value goes back
            // to the place it came from and the audio keeps its content.
            AdvanceVPointer(reader);
            AdvanceVPointer(writer);
        }
        FreeVPointer(reader);
        FreeVPointer(writer);
    }
    // Counted in frames, as in Render, so the items per second of the two can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_PlainPointerCopy)->Unit(benchmark::kMillisecond);

// N objects with default chains and a user tempo of 1.25.
std::vector<PlayListEntry>& TempoObjects(size_t n) {
    // The list outlives the call. The benchmark library may run a function several times to settle
    // its iteration count, and runs with the same n reuse the objects.
    static std::vector<PlayListEntry> objects;
    Scratch& s = Shared();
    if (objects.size() != n) {
        // assign replaces the entries, so the old chains have to be freed first, while their
        // entries can still be reached.
        for (PlayListEntry& o : objects) FreeObjectAudioFX(&o);
        objects.assign(n, PlayListEntry{});
        for (PlayListEntry& o : objects) {
            o.ple_SampleInfo = &s.material;
            o.ple_TempoFactor = 1.25f;
            // Chains are attached only after the vector has its final size, so the entries do not
            // move while they carry them.
            InitObjectAudioFX(&s.arrangement, &o, nullptr, -1);
            SetPlayListEntryTSPSResParams(&o, 1.25, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1, &s.arrangement);
        }
    }
    return objects;
}

void BM_TempoFactorThroughChains(benchmark::State& state) {
    std::vector<PlayListEntry>& objects = TempoObjects(static_cast<size_t>(state.range(0)));
    Scratch& s = Shared();
    for (auto _ : state) {
        double sum = 0.0;
        for (PlayListEntry& o : objects) sum += GetPlayListEntryTempoFactor(&o, TSPS_RES_FLAG_TOTAL_FACTORS, &s.arrangement);
        benchmark::DoNotOptimize(sum);
    }
    // One item is one object. If the cost is linear, items per second stay about the same from
    // 1,000 to 50,000 objects.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TempoFactorThroughChains)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_TempoFactorField(benchmark::State& state) {
    std::vector<PlayListEntry>& objects = TempoObjects(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        double sum = 0.0;
        for (PlayListEntry& o : objects) sum += o.ple_TempoFactor;
        // Without a use of the sum the compiler could drop the whole loop of plain reads.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TempoFactorField)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
