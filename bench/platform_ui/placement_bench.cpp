// Placement costs: a deferred batch of 16 moves against 16 single
// SetWindowPos calls of the same moves (both painted afterwards, headless),
// and one activation through a chain of two CBT hooks against the same
// activation without hooks.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/ui/deferred_positions.h"
#include "platform/ui/hooks.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/update_region.h"

namespace {

// Measures window moves and activations on real windows whose procedure just passes messages to
// the default one. The two move benchmarks share Panel, a parent with 16 children, and make
// identical moves, then empty the message queue inside the timed loop so that painting counts on
// both sides. The two activation benchmarks share Activations and differ in the number of hooks
// installed.
constexpr int kMoves = 16;

LRESULT Plain(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, msg, w, l); }

struct Panel {
    HWND parent = nullptr;
    std::vector<HWND> kids;
    Panel() {
        plat::ui::RegisterWindowClass("PlacementBench", 0, Plain);
        parent = CreateWindowEx(0, "PlacementBench", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1200, 800, nullptr,
                                nullptr, nullptr, nullptr);
        for (int i = 0; i < kMoves; ++i)
            kids.push_back(CreateWindowEx(0, "PlacementBench", "", WS_CHILD | WS_VISIBLE, i * 60, 0, 50, 50, parent,
                                          nullptr, nullptr, nullptr));
        // Clears the messages left by creation, so that the first timed round does not pay for
        // them.
        Pump();
    }
    ~Panel() {
        // Destroying the parent destroys its children too, and the class can be unregistered once
        // its windows are gone.
        DestroyWindow(parent);
        plat::ui::UnregisterWindowClass("PlacementBench");
    }
    // Runs until the queue is empty. Painting ends because the default procedure validates the
    // window on WM_PAINT; a procedure that ignored the message without validating would keep this
    // loop going.
    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
};

// Every round moves and sizes each window so it needs painting again.
void BM_DeferredBatchOf16Moves(benchmark::State& state) {
    Panel panel;
    int round = 0;
    for (auto _ : state) {
        // Alternates between 10 and 0, so each round differs from the last: round 1 puts the
        // children at y = 10 with width 60, round 2 at y = 0 with width 50. At width 60 neighbours
        // touch but do not overlap.
        const int grow = (++round & 1) * 10;
        // Each DeferWindowPos may return a different handle, so the result replaces batch before
        // the next call. The moves take effect in EndDeferWindowPos.
        HDWP batch = BeginDeferWindowPos(kMoves);
        for (int i = 0; i < kMoves; ++i)
            batch = DeferWindowPos(batch, panel.kids[static_cast<size_t>(i)], nullptr, i * 60, grow, 50 + grow, 50,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
        EndDeferWindowPos(batch);
        Panel::Pump();
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_DeferredBatchOf16Moves);

void BM_SixteenSingleSetWindowPos(benchmark::State& state) {
    Panel panel;
    int round = 0;
    for (auto _ : state) {
        const int grow = (++round & 1) * 10;
        for (int i = 0; i < kMoves; ++i)
            SetWindowPos(panel.kids[static_cast<size_t>(i)], nullptr, i * 60, grow, 50 + grow, 50,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        Panel::Pump();
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_SixteenSingleSetWindowPos);

// Returns the next hook's answer unchanged. A nonzero answer to a CBT activation event would
// prevent the activation.
LRESULT PassOn(int code, WPARAM w, LPARAM l) { return CallNextHookEx(nullptr, code, w, l); }

// Activation goes back and forth between two windows.
void Activations(benchmark::State& state, int hooks) {
    plat::ui::RegisterWindowClass("ActivationBench", 0, Plain);
    HWND a = CreateWindowEx(0, "ActivationBench", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
    HWND b = CreateWindowEx(0, "ActivationBench", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
    std::vector<HHOOK> chain;
    // Installed after both windows exist, so creating them does not run through the chain.
    for (int i = 0; i < hooks; ++i) chain.push_back(SetWindowsHookEx(WH_CBT, PassOn, nullptr, 0));
    bool toA = true;
    for (auto _ : state) {
        // The target flips each time, since activating the window that is already active would
        // leave out the change being measured.
        benchmark::DoNotOptimize(SetActiveWindow(toA ? a : b));
        toA = !toA;
    }
    state.SetItemsProcessed(state.iterations());
    // The hooks go first, so that destroying the windows does not call them.
    for (HHOOK h : chain) UnhookWindowsHookEx(h);
    DestroyWindow(a);
    DestroyWindow(b);
    plat::ui::UnregisterWindowClass("ActivationBench");
}

void BM_ActivationThroughTwoCbtHooks(benchmark::State& state) { Activations(state, 2); }
BENCHMARK(BM_ActivationThroughTwoCbtHooks);

void BM_ActivationWithoutHooks(benchmark::State& state) { Activations(state, 0); }
BENCHMARK(BM_ActivationWithoutHooks);

}  // namespace
