// The application's idle rule with nothing to do, against the peer of an
// empty call through a function pointer the compiler cannot see through: the
// rule's cost on every idle call of the message loop.
//  - NoIdleWork: no main frame, so no idle work is installed (start-up, and
//    the program today).
//  - GateOpen: idle work installed (empty) and every condition asked — no
//    playback, recording, export or disc work, no arrow key held — then run.
//  - GateHeld: the same with the Left arrow held: asked, not run.
//  - LaterIdleCall: an idle count above 0, as most calls of an idle phase.
#include <benchmark/benchmark.h>

#include "app/shell/message_loop_rules.h"
#include "platform/ui/input_state.h"

namespace {

void Empty() {}
void (*volatile g_empty)() = Empty;

void BM_EmptyFunctionCall(benchmark::State& state) {
    for (auto _ : state) g_empty();
}
BENCHMARK(BM_EmptyFunctionCall);

void BM_RunApplicationIdle_NoIdleWork(benchmark::State& state) {
    vidcraft::shell::SetMainFrameIdleWork({});
    for (auto _ : state) benchmark::DoNotOptimize(vidcraft::shell::RunApplicationIdle(0, TRUE));
}
BENCHMARK(BM_RunApplicationIdle_NoIdleWork);

void BM_RunApplicationIdle_GateOpen(benchmark::State& state) {
    vidcraft::shell::SetMainFrameIdleWork([] {});
    for (auto _ : state) benchmark::DoNotOptimize(vidcraft::shell::RunApplicationIdle(0, TRUE));
    vidcraft::shell::SetMainFrameIdleWork({});
}
BENCHMARK(BM_RunApplicationIdle_GateOpen);

void BM_RunApplicationIdle_GateHeld(benchmark::State& state) {
    vidcraft::shell::SetMainFrameIdleWork([] {});
    plat::ui::SetKeyDown(VK_LEFT, true);
    for (auto _ : state) benchmark::DoNotOptimize(vidcraft::shell::RunApplicationIdle(0, TRUE));
    plat::ui::SetKeyDown(VK_LEFT, false);
    vidcraft::shell::SetMainFrameIdleWork({});
}
BENCHMARK(BM_RunApplicationIdle_GateHeld);

void BM_RunApplicationIdle_LaterIdleCall(benchmark::State& state) {
    vidcraft::shell::SetMainFrameIdleWork([] {});
    for (auto _ : state) benchmark::DoNotOptimize(vidcraft::shell::RunApplicationIdle(1, FALSE));
    vidcraft::shell::SetMainFrameIdleWork({});
}
BENCHMARK(BM_RunApplicationIdle_LaterIdleCall);

}  // namespace
