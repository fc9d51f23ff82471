// Costs of the audio layer: one 2 ms pump cycle on the ring (lock a quarter
// of the ring, fill it, unlock, read the cursors) against a plain memcpy of
// the same bytes; the jitter of the periodic timer; the output latency of the
// default device settings.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/audio/devices.h"
#include "platform/audio/mm_timer.h"
#include "platform/audio/sound_ring.h"

namespace {

using namespace plat::audio;

// The ring of the pump path: 8192 frames of 16-bit stereo, written a quarter
// (2048 frames, 8192 bytes) at a time.
constexpr DWORD kRingBytes = 8192 * 4;
constexpr DWORD kQuarterBytes = kRingBytes / 4;

void BM_PumpCycle(benchmark::State& state) {
    SoundRing ring(MakeNullSink());
    ring.Open(MakeFormat(44100, 2, 16), kRingBytes, {});
    ring.Play();
    std::vector<uint8_t> mixed(kQuarterBytes, 0x55);
    DWORD offset = 0;
    for (auto _ : state) {
        DWORD play = 0, write = 0;
        ring.GetCurrentPosition(&play, &write);
        void *a, *b;
        DWORD na, nb;
        ring.Lock(offset, kQuarterBytes, &a, &na, &b, &nb);
        std::memcpy(a, mixed.data(), na);
        if (nb) std::memcpy(b, mixed.data() + na, nb);
        ring.Unlock();
        benchmark::DoNotOptimize(play + write);
        offset = (offset + kQuarterBytes) % kRingBytes;
    }
    state.SetBytesProcessed(state.iterations() * kQuarterBytes);
    ring.Close();
}
BENCHMARK(BM_PumpCycle);

void BM_MemcpyQuarter(benchmark::State& state) {
    std::vector<uint8_t> ring(kRingBytes), mixed(kQuarterBytes, 0x55);
    DWORD offset = 0;
    for (auto _ : state) {
        std::memcpy(ring.data() + offset, mixed.data(), kQuarterBytes);
        benchmark::ClobberMemory();
        offset = (offset + kQuarterBytes) % kRingBytes;
    }
    state.SetBytesProcessed(state.iterations() * kQuarterBytes);
}
BENCHMARK(BM_MemcpyQuarter);

// 10,000 periods of the 2 ms pump timer (20 s): lateness against the deadline.
void BM_TimerJitter(benchmark::State& state) {
    for (auto _ : state) {
        PeriodicTimer timer;
        std::atomic<int> calls{0};
        timer.Start(2, [&] { ++calls; });
        while (calls < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        timer.Stop();
        const JitterStats s = timer.Stats();
        state.counters["median_us"] = s.medianUs;
        state.counters["p99_us"] = s.p99Us;
        state.counters["max_us"] = s.maxUs;
        state.counters["skipped"] = static_cast<double>(s.skipped);
    }
}
BENCHMARK(BM_TimerJitter)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Latency of the default settings: the device buffer in milliseconds, on the
// null device and on the default ALSA device where there is one.
void LatencyOn(benchmark::State& state, std::unique_ptr<PcmSink> sink) {
    const WaveFormat f = MakeFormat(48000, 2, 16);
    if (!sink || sink->Open(f, {}) != kOk) {
        state.SkipWithError("no such device here");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(sink->Delay());
    const SinkSettings a = sink->Actual();
    state.counters["period_ms"] = a.periodFrames * 1000.0 / f.samplesPerSec;
    state.counters["latency_ms"] = a.bufferFrames * 1000.0 / f.samplesPerSec;
    sink->Close();
}
void BM_LatencyNull(benchmark::State& state) { LatencyOn(state, MakeNullSink()); }
void BM_LatencyDefaultCard(benchmark::State& state) {
    LatencyOn(state, MakeSinkFor(DeviceGuid("default")));
}
BENCHMARK(BM_LatencyNull);
BENCHMARK(BM_LatencyDefaultCard);

}  // namespace
