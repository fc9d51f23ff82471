// Costs of the message queue: posting and taking out on one thread, sending
// on one thread and across threads, looking up registered message names, and
// looking at an empty queue that has timers, and withdrawing posts by a
// predicate against a walk of the same queue that withdraws nothing.
#include <benchmark/benchmark.h>

#include <thread>

#include "platform/base/event.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/registered_messages.h"
#include "platform/ui/timers.h"
#include "platform/ui/window.h"

namespace {

LRESULT Answer(HWND, UINT msg, WPARAM w, LPARAM) { return msg == WM_USER ? static_cast<LRESULT>(w) + 1 : 0; }

// Posts a batch to a window and takes it out again.
void BM_PostAndPeek(benchmark::State& state) {
  const HWND hwnd = plat::ui::CreateMessageWindow(Answer);
  const int batch = static_cast<int>(state.range(0));
  MSG m;
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) PostMessage(hwnd, WM_USER, static_cast<WPARAM>(i), 0);
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) benchmark::DoNotOptimize(m.wParam);
  }
  state.SetItemsProcessed(state.iterations() * batch);
  DestroyWindow(hwnd);
}
BENCHMARK(BM_PostAndPeek)->Arg(1)->Arg(100)->Arg(5000);

void BM_SendOwnThread(benchmark::State& state) {
  const HWND hwnd = plat::ui::CreateMessageWindow(Answer);
  WPARAM i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(hwnd, WM_USER, i++, 0));
  DestroyWindow(hwnd);
}
BENCHMARK(BM_SendOwnThread);

// Posts `n` messages (untimed), walks the queue once with `match` (timed)
// and takes the rest out (untimed).
void PostWalkDrain(benchmark::State& state, const plat::ui::PostedMessageMatch& match, size_t expectGone) {
  const HWND hwnd = plat::ui::CreateMessageWindow(Answer);
  const int n = static_cast<int>(state.range(0));
  MSG m;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < n; ++i) PostMessage(hwnd, WM_USER, static_cast<WPARAM>(i), 0);
    state.ResumeTiming();
    const size_t gone = plat::ui::RemovePostedMessages(hwnd, WM_USER, match);
    state.PauseTiming();
    if (gone != expectGone * static_cast<size_t>(n) / 1000) state.SkipWithError("wrong count withdrawn");
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) benchmark::DoNotOptimize(m.wParam);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
  DestroyWindow(hwnd);
}

// One post in ten withdrawn (100 of 1,000).
void BM_WithdrawTenthOfPosts(benchmark::State& state) {
  PostWalkDrain(state, [](WPARAM w, LPARAM) { return w % 10 == 0; }, 100);
}
BENCHMARK(BM_WithdrawTenthOfPosts)->Arg(1000)->Arg(4000)->Arg(8000)->Complexity(benchmark::oN);

// The peer: the same walk, withdrawing nothing.
void BM_WalkPostsWithdrawingNone(benchmark::State& state) {
  PostWalkDrain(state, [](WPARAM, LPARAM) { return false; }, 0);
}
BENCHMARK(BM_WalkPostsWithdrawingNone)->Arg(1000)->Arg(4000)->Arg(8000)->Complexity(benchmark::oN);

// A round trip to a window of another thread that waits in GetMessage.
void BM_SendOtherThread(benchmark::State& state) {
  plat::Event ready(true, false);
  HWND hwnd = nullptr;
  DWORD threadId = 0;
  std::thread loop([&] {
    hwnd = plat::ui::CreateMessageWindow(Answer);
    threadId = plat::ui::CurrentThreadId();
    ready.Set();
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    DestroyWindow(hwnd);
  });
  ready.Wait();
  WPARAM i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(hwnd, WM_USER, i++, 0));
  PostThreadMessage(threadId, WM_QUIT, 0, 0);
  loop.join();
}
BENCHMARK(BM_SendOtherThread)->UseRealTime();

void BM_RegisteredMessageLookup(benchmark::State& state) {
  for (int i = 0; i < 200; ++i) RegisterWindowMessage(("Bench.Message." + std::to_string(i)).c_str());
  for (auto _ : state) benchmark::DoNotOptimize(RegisterWindowMessage("WM_DISPLAYCHANGE_NO_TOPMOST"));
}
BENCHMARK(BM_RegisteredMessageLookup);

// An idle loop's look at its queue with timers that are not due.
void BM_PeekEmptyWithTimers(benchmark::State& state) {
  const HWND hwnd = plat::ui::CreateMessageWindow(Answer);
  const int timers = static_cast<int>(state.range(0));
  for (int i = 0; i < timers; ++i) SetTimer(hwnd, static_cast<uintptr_t>(i + 1), 100000, nullptr);
  MSG m;
  for (auto _ : state) benchmark::DoNotOptimize(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(hwnd);
}
BENCHMARK(BM_PeekEmptyWithTimers)->Arg(0)->Arg(25);

}  // namespace
