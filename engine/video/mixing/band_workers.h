#pragma once
// Splits the rows of a mix into bands that a small fixed set of worker
// threads and the calling thread work on together. The workers start once,
// on first use, and live until exit; a call allocates nothing. Small regions
// stay on the calling thread, where handing them out would cost more than
// it saves. Several threads may hand out bands at once.

#include <cstdint>

namespace vidcraft::video::mixing {

using BandFunction = void (*)(void* context, int firstRow, int endRow);

// Runs fn over rows [0, rows) in bands and returns when every band is done.
// `pixelsPerRow` says how much work a row is.
void RunBands(int rows, int64_t pixelsPerRow, BandFunction fn, void* context);

template <class F>
void ForEachBand(int rows, int64_t pixelsPerRow, F&& f) {
    RunBands(rows, pixelsPerRow, [](void* c, int a, int b) { (*static_cast<F*>(c))(a, b); },
             const_cast<void*>(static_cast<const void*>(&f)));
}

// The most bands one call uses (1: the calling thread alone). Default: the
// processor count, at most 8, which 0 brings back. Benchmarks compare both.
void SetMixBands(int bands);
int MixBands();

// While it lives, the calling thread's mixes use at most `bands` bands (1:
// the calling thread alone; 0: no limit of its own), as threads rendering
// whole frames side by side want: their frames already keep the cores busy.
class ScopedThreadBands {
public:
    explicit ScopedThreadBands(int bands);
    ~ScopedThreadBands();
    ScopedThreadBands(const ScopedThreadBands&) = delete;
    ScopedThreadBands& operator=(const ScopedThreadBands&) = delete;

private:
    int previous_;
};

}  // namespace vidcraft::video::mixing
