// One track's objects mixed into a 1024-frame float buffer at 48 kHz: ten
// stereo 16-bit objects with start and end fades (linear, parabolic and
// cosine), a volume curve and a pan curve on some, stepping through the
// arrangement buffer by buffer. Reported as the share of the buffer's
// duration one mix takes (share_of_buffer), against a plain loop that reads the
// same samples from the same blocks, converts them and adds them with one
// gain, in the same run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/memory/node_list.h"
#include "core/messages/app_services_memory.h"
#include "engine/audio/mixing/object_mixing.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_pointer.h"

namespace {

constexpr int32_t kFrames = 1024;
constexpr int32_t kRate = 48000;
constexpr int32_t kObjects = 10;
constexpr int32_t kObjectFrames = 10 * kRate;  // each object sounds for 10 s, all at once

struct Scene {
    Scene() {
        InMemoryAppServices().Reset();
        if (!CreateSampleBase()) std::abort();
        ListInit(&pi.pi_SampleInfoList, &pi.pi_SampleInfoCount);
        ListInit(&pi.pi_CursorList, &pi.pi_CursorCount);
        ListInit(&track.si_PlayListEntryList, &track.si_PlayListEntryCount);
        for (int32_t i = 0; i < kObjects; ++i) {
            SampleParams p;
            p.Init();
            p.sp_Size = kObjectFrames;
            p.sp_Flags = SI_FLAG_RAM | SI_FLAG_STEREO;
            SampleInfo* si = CreateSample(&pi, &p, "bench", 0);
            if (si == nullptr) std::abort();
            VPointer* vp = CreateVPointerForSample(si, 0, VP_WRITE);
            for (int64_t v = 0; v < si->si_Size; ++v) {
                *reinterpret_cast<int16_t*>(vp->vp_Cur) = static_cast<int16_t>((v * 37 + i * 101) % 20000 - 10000);
                AdvanceVPointer(vp);
            }
            FreeVPointer(vp);
            media.push_back(si);
            PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
            ple->ple_SampleInfo = si;
            ple->ple_StartZeit = 0;
            ple->ple_EndZeit = ple->ple_TempEndZeit = kObjectFrames;
            ple->ple_EndSample = kObjectFrames;
            ple->ple_Volume = 50000;
            ple->ple_TempStartOffset = kRate;
            ple->ple_TempEndOffset = kRate;
            ple->ple_Flags |= PLE_JOINED_PREV;  // the objects overlap: none cuts another
            ple->ple_StartFadeShape = ple->ple_EndFadeShape = (i % 3) * 40;
            if (i % 2 == 0) ple->ple_MixFlags |= PLE_MIX_COSINE_START_FADE | PLE_MIX_COSINE_END_FADE;
            for (int32_t at = 0; at <= kObjectFrames; at += kRate) {
                ORFXInsertPoint(ple, 0, at, (at / kRate) % 2 == 0 ? 0 : 30000);
                ORFXInsertPoint(ple, 30, at, (at / kRate) % 2 == 0 ? -20000 : 20000);
            }
            ORFXSetActive(ple, 0, true);
            ORFXSetActive(ple, 30, i % 2 == 1);
            ListAddTail(&track.si_PlayListEntryList, &ple->ple_Node, &track.si_PlayListEntryCount, 0);
        }
    }
    ProjektInfo pi{};
    SampleInfo track{};
    std::vector<SampleInfo*> media;
};

Scene& Shared() {
    static Scene scene;
    return scene;
}

void Report(benchmark::State& state) {
    state.counters["buffers"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Seconds of sound mixed per second, inverted: the share of the buffer's duration
    // one mix takes (shown with SI prefixes: 3m is 0.3 %).
    state.counters["share_of_buffer"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames / kRate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void MixObjects(benchmark::State& state, MixFormat format) {
    Scene& s = Shared();
    std::vector<float> out(2 * kFrames), work(2 * kFrames);
    int64_t position = 0;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        if (!MixTrackObjects(&s.track, ObjectMixTrack{}, ObjectMixWindow{position, kFrames, format, false},
                             work.data(), out.data()))
            state.SkipWithError("mix failed");
        benchmark::DoNotOptimize(out.data());
        position = (position + kFrames) % (kObjectFrames - kFrames);
    }
    Report(state);
}

void BM_MixTenObjectsFloat(benchmark::State& state) { MixObjects(state, MixFormat::Float); }
BENCHMARK(BM_MixTenObjectsFloat);
void BM_MixTenObjects16(benchmark::State& state) { MixObjects(state, MixFormat::Short); }
BENCHMARK(BM_MixTenObjects16);

// The yardstick: the same samples from the same blocks, to float and added with one gain.
void BM_PlainReadAndAdd(benchmark::State& state) {
    Scene& s = Shared();
    std::vector<float> out(2 * kFrames);
    int64_t position = 0;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (SampleInfo* si : s.media) {
            int64_t at = position * 2;
            for (int32_t done = 0; done < 2 * kFrames;) {
                BlockEntry* be = FindBlockEntry(si, at);
                const auto* in = reinterpret_cast<const int16_t*>(be->be_Memory) + (at - be->be_FirstSample);
                const int32_t n = std::min<int32_t>(2 * kFrames - done, static_cast<int32_t>(be->be_EndSample - at));
                for (int32_t k = 0; k < n; ++k) out[static_cast<size_t>(done + k)] += in[k] * (0.7f / 32768.0f);
                done += n;
                at += n;
            }
        }
        benchmark::DoNotOptimize(out.data());
        position = (position + kFrames) % (kObjectFrames - kFrames);
    }
    Report(state);
}
BENCHMARK(BM_PlainReadAndAdd);

}  // namespace
