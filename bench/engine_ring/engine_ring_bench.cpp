// The ring output's pump. One tick that writes a quarter of the ring (2048
// frames of 16-bit stereo, 8192 bytes: the fill from a RAM wave project, the
// copy into the ring and the clock update), next to a plain memcpy of the
// same bytes. Then the pump's timing on the real-time null device: 10,000
// ticks of the 2 ms platform timer thread (20 s) while a wave project plays
// through SoundRing; the counters are the lateness of the ticks against
// their deadlines (median, 99th percentile, worst) and the periods skipped.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "engine/audio/play/play_unit.h"
#include "engine/audio/play/ring_output.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/records/program_settings.h"
#include "platform/audio/mm_timer.h"
#include "platform/base/clock.h"

namespace {

// Plays a generated wave project through the ring output, with parts of that output swapped for
// test ones through hooks. The tick benchmark keeps the ring in memory, runs on the virtual clock
// and calls DirectSoundPump itself, while the jitter benchmark lets a real timer thread tick and
// only waits. Both read their results from the first play unit. Hooks, sink factory, output choice
// and g_timer are global state, so they are set before StartPlayback and put back once the devices
// are closed.
constexpr int32_t kRate = 44100;
constexpr int32_t kRingFrames = 8192;
constexpr int32_t kQuarterBytes = kRingFrames / 4 * 4;

// A ring in memory whose play cursor the benchmark moves.
class MemoryRing final : public IPlayRing {
public:
    MMRESULT Open(const plat::audio::WaveFormat&, DWORD bytes) override {
        ring_.assign(bytes, 0);
        return plat::audio::kOk;
    }
    MMRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second,
                  DWORD* secondBytes) override {
        const DWORD size = static_cast<DWORD>(ring_.size());
        // A lock that runs past the end splits in two: with 32768 bytes, offset 28672 and 8192
        // wanted, head is 4096 and the other 4096 start again at the ring's first byte. The offset
        // must not exceed the size, because the unsigned subtraction would wrap.
        const DWORD head = std::min(bytes, size - offset);
        *first = ring_.data() + offset;
        *firstBytes = head;
        *second = head < bytes ? ring_.data() : nullptr;
        *secondBytes = bytes - head;
        return plat::audio::kOk;
    }
    MMRESULT Unlock() override { return plat::audio::kOk; }
    MMRESULT Play() override { return plat::audio::kOk; }
    MMRESULT Stop() override { return plat::audio::kOk; }
    MMRESULT GetPlayCursor(DWORD* play) override {
        *play = cursor;
        return plat::audio::kOk;
    }
    bool IsPlaying() override { return true; }
    void Close() override {}
    DWORD cursor = 0;

private:
    std::vector<uint8_t> ring_;
};

// The benchmark ticks by hand.
class HandTimer final : public IPumpTimer {
public:
    // Drops the tick and reports success, so playback starts but this timer never calls the pump.
    bool Start(UINT, std::function<void()>) override { return true; }
    void Stop() override {}
};

// The platform timer, kept where the benchmark can read its statistics.
plat::audio::PeriodicTimer* g_timer = nullptr;
// Forwards to g_timer, so the statistics belong to a timer the benchmark owns and not to the
// object handed to the output. g_timer must point to a live timer before playback starts.
class StatsTimer final : public IPumpTimer {
public:
    bool Start(UINT ms, std::function<void()> tick) override { return g_timer->Start(ms, std::move(tick)) == 0; }
    void Stop() override { g_timer->Stop(); }
};

ProjektInfo* RamProject(int64_t frames) {
    static bool made = false;
    if (!made) {
        InMemoryAppServices().Reset();
        if (!CreateSampleBase()) std::abort();
        SetOutputBitDepthFlags(16);
        made = true;
    }
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_FileName = "ring.wav";
    p.pp_DirName = "";
    p.pp_TrackCount = 1;
    p.sp_Flags = SI_FLAG_RAM | SI_FLAG_STEREO;
    p.sp_Size = static_cast<int32_t>(frames);
    p.pp_Rate = kRate;
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    if (pi == nullptr) std::abort();
    VPointer* vp = CreateVPointer(ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList), 0, VP_WRITE, 2);
    // Two samples per frame. The values climb by 7919 and wrap within -30000 to 29999: i = 7 gives
    // 25433, i = 8 gives -26648. The 64-bit index matters, since 881999 * 7919 for ten seconds of
    // sound is beyond 32 bits.
    for (int64_t i = 0; i < frames * 2; ++i) {
        *reinterpret_cast<int16_t*>(vp->vp_Cur) = static_cast<int16_t>((i * 7919) % 60000 - 30000);
        AdvanceVPointer(vp);
    }
    FreeVPointer(vp);
    SetProjectPlayMode(pi, 0);
    return pi;
}

void BM_PumpTickWritingAQuarter(benchmark::State& state) {
    ProjektInfo* pi = RamProject(kRate * 10);
    MemoryRing* ring = nullptr;
    RingOutputHooks hooks;
    // The output owns the ring; the raw pointer kept here lets the benchmark move the cursor, and
    // if it stays null the hook was not used.
    hooks.makeRing = [&ring](std::unique_ptr<plat::audio::PcmSink>) {
        auto r = std::make_unique<MemoryRing>();
        ring = r.get();
        return r;
    };
    hooks.makeTimer = [] { return std::make_unique<HandTimer>(); };
    SetRingOutputHooks(hooks);
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    ProgramSettingsAccess()->TestBuffer2 = kRingFrames;
    UseDirectSoundOutput();
    // Switched before StartPlayback, so that the time between ticks is what Advance adds and not
    // what the machine happens to take.
    plat::clock::UseVirtual(true);
    if (StartPlayback(pi, 0, 0) != 1 || ring == nullptr) std::abort();
    PlayUnit* pu = &PlayUnits()[0];
    plat::clock::Advance(47);
    DirectSoundPump();  // the first tick only starts the count
    int64_t quarters = 0;
    for (auto _ : state) {
        // A quarter's time has passed and the device played a quarter.
        state.PauseTiming();
        // 2048 frames at 44100 Hz last about 46.4 ms, rounded up so that a full quarter is due.
        plat::clock::Advance(47);
        // A quarter plus 400 bytes (100 frames) past the last write position, wrapped at the
        // ring's 32768 bytes: from 24576 the cursor lands on 400.
        ring->cursor = static_cast<DWORD>((pu->pu_LastWritePosition + kQuarterBytes + 400) % (kRingFrames * 4));
        const int64_t before = pu->pu_RingWrittenFrames;
        state.ResumeTiming();
        DirectSoundPump();
        state.PauseTiming();
        quarters += (pu->pu_RingWrittenFrames - before) / (kRingFrames / 4);
        state.ResumeTiming();
    }
    // The byte rate below assumes one quarter per iteration, so a differing total is reported as
    // an error instead of a speed.
    if (quarters != static_cast<int64_t>(state.iterations())) state.SkipWithError("a tick did not write a quarter");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kQuarterBytes);
    AbortPlaybackNow();
    CloseAllWaveOut();
    plat::clock::UseVirtual(false);
    UseWaveOutOutput();
    SetRingOutputHooks({});
    SetPlaySinkFactory({});
}

void BM_MemcpyOfAQuarter(benchmark::State& state) {
    std::vector<uint8_t> from(kQuarterBytes, 1), to(kQuarterBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kQuarterBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kQuarterBytes);
}

void BM_PumpJitterOnRealtimeNullDevice(benchmark::State& state) {
    ProjektInfo* pi = RamProject(kRate * 5);
    plat::audio::PeriodicTimer timer;
    g_timer = &timer;
    RingOutputHooks hooks;
    hooks.makeTimer = [] { return std::make_unique<StatsTimer>(); };
    SetRingOutputHooks(hooks);
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    ProgramSettingsAccess()->TestBuffer2 = kRingFrames;
    UseDirectSoundOutput();
    plat::audio::JitterStats stats;
    int64_t written = 0, heard = 0, late = 0;
    for (auto _ : state) {
        if (StartPlayback(pi, 0, 0) != 1) std::abort();
        while (timer.Stats().calls < 10000) PumpWaveOutDone(100);
        // Taken while playback is still up, before stopping and closing can change the timer's or
        // the play unit's numbers.
        stats = timer.Stats();
        written = PlayUnits()[0].pu_RingWrittenFrames;
        heard = PlayUnits()[0].pu_RingSamplesPlayed;
        late = PlayUnits()[0].pu_RingLateWrites;
        StopPlaybackNow(0);
        CloseAllWaveOut();
    }
    state.counters["ticks"] = static_cast<double>(stats.calls);
    state.counters["late_median_us"] = stats.medianUs;
    state.counters["late_p99_us"] = stats.p99Us;
    state.counters["late_max_us"] = stats.maxUs;
    state.counters["skipped"] = static_cast<double>(stats.skipped);
    state.counters["frames_written"] = static_cast<double>(written);
    state.counters["frames_heard"] = static_cast<double>(heard);
    state.counters["late_writes"] = static_cast<double>(late);
    UseWaveOutOutput();
    SetRingOutputHooks({});
    SetPlaySinkFactory({});
    g_timer = nullptr;
}

}  // namespace

BENCHMARK(BM_MemcpyOfAQuarter);
BENCHMARK(BM_PumpTickWritingAQuarter);
// One iteration already holds the 10,000 ticks, and the counters keep only the last iteration's
// numbers, so repeating it would just add another 20 s each time.
BENCHMARK(BM_PumpJitterOnRealtimeNullDevice)->Iterations(1)->Unit(benchmark::kSecond);
