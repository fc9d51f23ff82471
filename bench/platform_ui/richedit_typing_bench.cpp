// Typing into the rich edit against typing into the plain multi-line edit:
// the same characters (words, spaces and a paragraph break every 60) sent as
// WM_CHAR to a 300 x 200 window, with the paint the typing asks for drawn
// every 100 characters. Run at 1,000 and 10,000 characters each, so the
// fitted complexity shows whether the cost per character stays flat.
#include <benchmark/benchmark.h>

#include "platform/desktop/common_controls/richedit_window.h"
#include "platform/desktop/controls.h"
#include "platform/ui/message_queue.h"

namespace {

void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

void Type(benchmark::State& state, const char* cls) {
    plat::desktop::RegisterStandardControls();
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const HWND edit = CreateWindowEx(0, cls, "", WS_POPUP | WS_VISIBLE | ES_MULTILINE, 0, 0, 300, 200, nullptr,
                                         nullptr, nullptr, nullptr);
        Pump();
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) {
            const char c = i % 60 == 59 ? '\r' : i % 6 == 5 ? ' ' : static_cast<char>('a' + i % 26);
            SendMessage(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
            if (i % 100 == 99) Pump();
        }
        Pump();
        state.PauseTiming();
        DestroyWindow(edit);
        Pump();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_TypeIntoRichEdit(benchmark::State& state) { Type(state, RICHEDIT_CLASS); }
void BM_TypeIntoPlainEdit(benchmark::State& state) { Type(state, "Edit"); }

BENCHMARK(BM_TypeIntoRichEdit)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeIntoPlainEdit)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
