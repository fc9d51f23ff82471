// The dialogs' small player under a render slowed to 60 ms (a 720 x 576
// object on a slow machine): ten position requests arrive while a frame
// renders (a scrub in the dialog). The player's worker serves the first and
// then only the newest, so the picture catches up after two renders; the
// peer renders every request in turn, as a player without the newest-only
// queue would. Counters: renders per burst and requests dropped.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/video/ui/preview_player.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"

namespace {

constexpr int kBurst = 10;
constexpr auto kRender = std::chrono::milliseconds(60);

class SlowPlayer : public CVideo {
public:
    using CVideo::CVideo;
    ~SlowPlayer() override { Close(); }

protected:
    void RenderFrame(int32_t) override { std::this_thread::sleep_for(kRender); }
};

struct Movie {
    Movie() {
        pi.pi_Type = PI_TYPE_VIRTUAL;
        pi.pi_Periods = 48000;
        pi.pi_FrameRate = 25.0;
        pi.pi_Res[0] = 720;
        pi.pi_Res[1] = 576;
        object.ple_Projekt = &pi;
    }
    ProjektInfo pi{};
    PlayListEntry object{};
};

void BM_PlayerBurstNewestOnly(benchmark::State& state) {
    Movie movie;
    SlowPlayer player(nullptr, RECT{0, 0, 720, 576}, &movie.pi, &movie.object, 0, 480000, 5);
    while (!player.WorkerRunning()) std::this_thread::yield();
    int32_t base = 0;
    uint64_t renders = 0;
    for (auto _ : state) {
        const uint64_t before = player.RenderCount();
        for (int i = 1; i <= kBurst; ++i) player.ShowVideoAtPositionAsynch(base + i * 1920);
        const int32_t newest = base + kBurst * 1920;
        while (player.LastRenderedPosition() != newest) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        renders += player.RenderCount() - before;
        base = newest;
    }
    state.counters["renders_per_burst"] = static_cast<double>(renders) / static_cast<double>(state.iterations());
    state.counters["dropped"] = static_cast<double>(player.DroppedRequests());
}
BENCHMARK(BM_PlayerBurstNewestOnly)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirectRendersOfEveryRequest(benchmark::State& state) {
    Movie movie;
    SlowPlayer player(nullptr, RECT{0, 0, 720, 576}, &movie.pi, &movie.object, 0, 480000, 5);
    int32_t base = 0;
    uint64_t renders = 0;
    for (auto _ : state) {
        const uint64_t before = player.RenderCount();
        for (int i = 1; i <= kBurst; ++i) player.ShowVideoAtPosition(base + i * 1920);
        renders += player.RenderCount() - before;
        base += kBurst * 1920;
    }
    state.counters["renders_per_burst"] = static_cast<double>(renders) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DirectRendersOfEveryRequest)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
