// One published play position, as every 20 ms heartbeat of a playing
// project makes it: NotifyPlayPositionChanged with eight position listeners
// of the program (event 43 through the root record's listener set) and
// eight followers of the transport, against calling the same sixteen
// listeners directly (the least any publication can cost). Each case counts
// the heap allocations it made per publication (operator new): none.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/preview/transport_commands.h"
#include "bench/allocation_counter.h"
#include "core/events/program_event_services.h"
#include "core/events/program_listener.h"
#include "model/arrangement/project_info.h"

namespace {

constexpr int kListeners = 8;

// The root record as the broadcasts ask for it: every project is a loaded arrangement.
class BenchEventModel : public IProgramEventModel {
public:
    CGeneralProgramListenerAccu* ListenerAccu() override { return &accu; }
    bool IsLoadedProjekt(const ProjektInfo*) override { return true; }
    bool IsVirtualProjekt(const ProjektInfo*) override { return true; }
    CGeneralProgramListenerAccu accu;
};

class PositionSum : public IPositionListener {
public:
    void OnPlayPositionChanged(void*, int value) override { sum += value; }
    int64_t sum = 0;
};

class FollowerSum : public PlayPositionListener {
public:
    void OnPlayPositionChanged(ProjektInfo*, int32_t position) override { sum += position; }
    int64_t sum = 0;
};

struct Listeners {
    Listeners() {
        SetProgramEventModel(&model);
        for (int i = 0; i < kListeners; ++i) {
            positions.push_back(std::make_unique<PositionSum>());
            model.accu.AddPositionListener(positions.back().get());
            followers.push_back(std::make_unique<FollowerSum>());
        }
    }
    ~Listeners() { SetProgramEventModel(nullptr); }
    BenchEventModel model;
    std::vector<std::unique_ptr<PositionSum>> positions;
    std::vector<std::unique_ptr<FollowerSum>> followers;
};

template <typename Body>
void Published(benchmark::State& state, Body body) {
    Listeners listeners;
    ProjektInfo project{};
    project.pi_Periods = 48000;
    int32_t position = 0;
    body(listeners, &project, position);  // a first round outside the count
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        position += 960;
        body(listeners, &project, position);
    }
    const double rounds = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["allocs"] = static_cast<double>(bench_alloc::Count() - before) / rounds;
    benchmark::DoNotOptimize(listeners.positions.front()->sum);
    state.SetItemsProcessed(state.iterations());
}

void BM_CallingTheListenersDirectly(benchmark::State& state) {
    Published(state, [](Listeners& l, ProjektInfo* pi, int32_t position) {
        for (auto& p : l.positions) static_cast<IPositionListener*>(p.get())->OnPlayPositionChanged(pi, position);
        for (auto& f : l.followers) static_cast<PlayPositionListener*>(f.get())->OnPlayPositionChanged(pi, position);
        benchmark::ClobberMemory();
    });
}

void BM_NotifyPlayPositionChanged(benchmark::State& state) {
    Published(state, [](Listeners&, ProjektInfo* pi, int32_t position) { NotifyPlayPositionChanged(pi, position, false); });
}

BENCHMARK(BM_CallingTheListenersDirectly);
BENCHMARK(BM_NotifyPlayPositionChanged);

}  // namespace
