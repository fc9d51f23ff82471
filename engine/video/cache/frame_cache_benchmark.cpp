/*
 * Measures how long the drawing code takes to render a fixed range of frames in a row. A scope
 * object first marks the out cache active, sets the play range and opens the progress display. The
 * loop then draws each position, updates the frame map and trims both caches, so memory stays
 * bounded over the run. The command wraps this loop and turns its result into a message box, or
 * skips the box when silent.
 */
#include "engine/video/cache/frame_cache_benchmark.h"

#include <atomic>
#include <cstdio>

#include "core/messages/message_box.h"
#include "engine/video/cache/frame_cache.h"
#include "engine/video/cache/frame_cache_debug.h"
#include "engine/video/cache/frame_cache_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "platform/base/clock.h"
#include "platform/ui/input_state.h"

namespace {

// The top bit means the key is down at this moment; the mask drops the low bit, which can report
// an earlier press.
bool IsEscapePressed() { return (static_cast<uint16_t>(GetAsyncKeyState(VK_ESCAPE)) & 0x8000) != 0; }

// Keeps the benchmark's settings in force for its lifetime, on every path.
class BenchmarkScope {
public:
    explicit BenchmarkScope(ProjektInfo* project) : project_(project) {
        SetFrameCacheBenchmarkRunning(true);
        // Replaces the whole flag word: preload-started is set, while the running and overloaded
        // bits are cleared.
        if (SampleBase* root = GetSampleBase()) std::atomic_ref<int32_t>(root->sb_CacheFlags).store(1);
        saved_[0] = project->pi_Positions[0];
        saved_[1] = project->pi_Positions[1];
        project->pi_Positions[0] = 0;
        project->pi_Positions[1] = kRenderBenchmarkLength;
        FrameCacheHost().OpenProgress(kRenderBenchmarkProgressString, kRenderBenchmarkLength);
    }
    ~BenchmarkScope() {
        FrameCacheHost().CloseProgress();
        project_->pi_Positions[0] = saved_[0];
        project_->pi_Positions[1] = saved_[1];
        SetFrameCacheBenchmarkRunning(false);
    }
    // A copy would close the progress and restore the positions a second time.
    BenchmarkScope(const BenchmarkScope&) = delete;
    BenchmarkScope& operator=(const BenchmarkScope&) = delete;

private:
    ProjektInfo* project_;
    int32_t saved_[2];
};

}  // namespace

RenderBenchmarkResult RenderBenchmarkFrames(ProjektInfo* project, int32_t pass) {
    RenderBenchmarkResult result;
    if (project == nullptr) return result;
    // The unsigned difference taken from this tick stays right when the counter wraps once. It
    // includes opening and closing the scope, whose block ends before the second reading.
    const DWORD start = plat::clock::TickCount();
    {
        BenchmarkScope scope(project);
        IFrameCacheHost& host = FrameCacheHost();
        (void)pass;  // the status bar counts each run on its own; the pass numbers a run among several
        for (int32_t position = 0; position < kRenderBenchmarkLength; position += kRenderBenchmarkStep) {
            if (IsEscapePressed()) {
                result.cancelled = true;
                break;
            }
            host.AdvanceProgress(kRenderBenchmarkStep);
            host.DrawRealTimeBMPandAvi(project, position, 0);
            PlotFrameCache(-1);
            ReleaseMarkedInFrames(project, position);
            // Runs after the drawing has stored its frame; eviction stops at five entries.
            EvictOutFrames(project);
            ++result.framesRendered;
        }
    }
    result.durationMs = plat::clock::TickCount() - start;
    return result;
}

void FormatRenderBenchmarkReport(const RenderBenchmarkResult& result, char* text, size_t size) {
    // A run of 20,000 ms prints an average of 20 ms and 50 percent.
    std::snprintf(text, size, "Duration: %ld ms\nAverage per Frame %ld ms\nPercent Realtime %d",
                  static_cast<long>(result.durationMs), static_cast<long>(result.averageMs()), result.percentRealtime());
}

int32_t RunRenderBenchmark(ProjektInfo* project, int32_t pass, int32_t silent) {
    if (project == nullptr) return 0;
    const RenderBenchmarkResult result = RenderBenchmarkFrames(project, pass);
    if (silent != 0) return silent;
    char text[160];
    FormatRenderBenchmarkReport(result, text, sizeof text);
    return ShowMessageBox(text, MB_OK, 0);
}
