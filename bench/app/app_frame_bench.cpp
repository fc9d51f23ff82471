#include <benchmark/benchmark.h>

#include <vector>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_timers.h"
#include "bench/allocation_counter.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "platform/ui/message_queue.h"

// The current project among 1, 8 and 64 arrangements, only the last one shown
// (so every answer walks the whole list): on the user-interface thread
// (lock-free), on a worker (under the model's list lock), and a bare walk of
// the list as the peer.
namespace {

class Arrangements {
public:
    explicit Arrangements(int count) {
        CreateSampleBase();
        for (int i = 0; i < count; ++i) projects_.push_back(CreateProjektLike("Movie", nullptr));
        static char view;
        projects_.back()->pi_View = &view;
    }
    ~Arrangements() {
        for (ProjektInfo* pi : projects_) {
            pi->pi_View = nullptr;
            DeleteProjekt(pi);
        }
        ReleaseSampleBase();
    }
    ProjektInfo* Last() const { return projects_.back(); }

private:
    std::vector<ProjektInfo*> projects_;
};

void BM_CurrentProjectUserInterfaceThread(benchmark::State& state) {
    Arrangements arrangements(static_cast<int>(state.range(0)));
    GetSampleBase()->sb_UiThreadId = plat::ui::CurrentThreadId();
    for (auto _ : state) benchmark::DoNotOptimize(GetCurrentPI());
    if (GetCurrentPI() != arrangements.Last()) state.SkipWithError("wrong project");
}

void BM_CurrentProjectWorkerThread(benchmark::State& state) {
    Arrangements arrangements(static_cast<int>(state.range(0)));
    GetSampleBase()->sb_UiThreadId = plat::ui::CurrentThreadId() + 1;  // this thread is a worker
    for (auto _ : state) benchmark::DoNotOptimize(GetCurrentPI());
    if (GetCurrentPI() != arrangements.Last()) state.SkipWithError("wrong project");
}

void BM_BareListWalk(benchmark::State& state) {
    Arrangements arrangements(static_cast<int>(state.range(0)));
    SampleBase* root = GetSampleBase();
    for (auto _ : state) {
        ProjektInfo* found = nullptr;
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
            if (IsShownProjekt(pi)) {
                found = pi;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

}  // namespace

BENCHMARK(BM_CurrentProjectUserInterfaceThread)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_CurrentProjectWorkerThread)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_BareListWalk)->Arg(1)->Arg(8)->Arg(64);

// One idle tick of the frame's 20 ms and 10 ms timers (nothing playing, the
// autosave not due), with the parts around the frame answering at once,
// against an empty timer procedure called the same way.
namespace {

class IdleTimerServices final : public IMainFrameTimerServices {
public:
    uint32_t Now() override { return ++now_; }
    bool IsPlaybackRunning() override { return false; }
    bool IsRecordingRunning() override { return false; }
    bool IsDiscMakerBusy() override { return false; }
    void AutosaveTick(uint32_t) override {}

private:
    uint32_t now_ = 0;
};

bool EmptyTimerProcedure(UINT id, HWND, IMainFrameTimerServices&) { return id == kPreviewTimerId; }

template <bool (*Tick)(UINT, HWND, IMainFrameTimerServices&)>
void IdleTicks(benchmark::State& state) {
    IdleTimerServices services;
    bool (*volatile tick)(UINT, HWND, IMainFrameTimerServices&) = Tick;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tick(kHeartbeatTimerId, nullptr, services));
        benchmark::DoNotOptimize(tick(kPreviewTimerId, nullptr, services));
    }
    state.counters["allocations"] = static_cast<double>(bench_alloc::Count() - before);
}

void BM_MainFrameIdleTimerTicks(benchmark::State& state) { IdleTicks<&RunMainFrameTimer>(state); }
void BM_EmptyTimerProcedureTicks(benchmark::State& state) { IdleTicks<&EmptyTimerProcedure>(state); }

}  // namespace

BENCHMARK(BM_MainFrameIdleTimerTicks);
BENCHMARK(BM_EmptyTimerProcedureTicks);
