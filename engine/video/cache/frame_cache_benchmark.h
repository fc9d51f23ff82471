#pragma once
// The developer's render benchmark: 1000 frames of an arrangement (25 frames
// per second at 44,100 samples per second) rendered into the out cache one
// after the other, as playback would, with the debug window's frame map
// drawn for each and the caches trimmed behind them.

#include <cstdint>

struct ProjektInfo;

// The status-bar text of the benchmark's progress.
inline constexpr int32_t kRenderBenchmarkProgressString = 1544;
inline constexpr int32_t kRenderBenchmarkLength = 1764000;
inline constexpr int32_t kRenderBenchmarkStep = 1764;

struct RenderBenchmarkResult {
    uint32_t durationMs = 0;
    int32_t framesRendered = 0;
    bool cancelled = false;  // Escape ended it early
    int32_t averageMs() const { return static_cast<int32_t>(durationMs / 1000); }
    // The share of real time the 1000 frames (40 s) took, in percent.
    int32_t percentRealtime() const { return static_cast<int32_t>(int64_t{durationMs} * 100 / 40000); }
};

// The loop itself: the project's play start and play range end are set to
// the benchmark's range and restored afterwards; Escape ends it early. The
// out cache counts as active meanwhile.
RenderBenchmarkResult RenderBenchmarkFrames(ProjektInfo* project, int32_t pass);

// The text of the report: "Duration: ... ms\nAverage per Frame ... ms\nPercent Realtime ...".
void FormatRenderBenchmarkReport(const RenderBenchmarkResult& result, char* text, size_t size);

// The command: runs the loop; unless silent shows the report and returns the
// box's answer, else returns `silent`. 0 without a project.
int32_t RunRenderBenchmark(ProjektInfo* project, int32_t pass, int32_t silent);
