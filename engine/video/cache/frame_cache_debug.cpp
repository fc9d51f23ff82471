/*
 * Forwards plot calls to whichever debug window is installed, and drops them when there is none.
 * One mutex guards the window pointer and stays held through each forwarded call, so plots from
 * different threads run one at a time and a window cannot be removed in the middle of one.
 */
#include "engine/video/cache/frame_cache_debug.h"

#include <mutex>

namespace {

std::mutex g_windowLock;
// Not owned: nothing here deletes it, so a window must be removed before it is destroyed.
IFrameCacheDebugWindow* g_window = nullptr;

// The mutex is not recursive, so a window's plot method must not call back into the functions
// below.
template <class Call>
void WithWindow(Call&& call) {
    std::lock_guard<std::mutex> hold(g_windowLock);
    if (g_window != nullptr) call(*g_window);
}

}  // namespace

void SetFrameCacheDebugWindow(IFrameCacheDebugWindow* window) {
    std::lock_guard<std::mutex> hold(g_windowLock);
    g_window = window;
}

void RemoveFrameCacheDebugWindow(IFrameCacheDebugWindow* window) {
    std::lock_guard<std::mutex> hold(g_windowLock);
    // The comparison keeps a late removal by an old window from uninstalling its successor.
    if (g_window == window) g_window = nullptr;
}

bool HasFrameCacheDebugWindow() {
    std::lock_guard<std::mutex> hold(g_windowLock);
    // The answer can be outdated once the lock is released; plots check the pointer again
    // themselves.
    return g_window != nullptr;
}

void PlotFrameCache(int32_t currentFrame) {
    WithWindow([&](IFrameCacheDebugWindow& w) { w.PlotFrameCache(currentFrame); });
}
void ClearCachePlot() {
    WithWindow([](IFrameCacheDebugWindow& w) { w.ClearCachePlot(); });
}
void PlotTimePoint(uint32_t colour) {
    WithWindow([&](IFrameCacheDebugWindow& w) { w.PlotTimePoint(colour); });
}
void PlotTimeSpan(uint32_t colour, uint32_t startTime, uint32_t endTime) {
    WithWindow([&](IFrameCacheDebugWindow& w) { w.PlotTimeSpan(colour, startTime, endTime); });
}
void PlotFrameTime(uint32_t colour, int32_t position, int32_t duration) {
    WithWindow([&](IFrameCacheDebugWindow& w) { w.PlotFrameTime(colour, position, duration); });
}
void PlotVbiSync(uint32_t colour, uint32_t time, int32_t row, int32_t count) {
    WithWindow([&](IFrameCacheDebugWindow& w) { w.PlotVbiSync(colour, time, row, count); });
}
void ResetTimeline() {
    WithWindow([](IFrameCacheDebugWindow& w) { w.ResetTimeline(); });
}
void DrawTimelineGrid(uint32_t colour1, uint32_t colour2, uint32_t colour3) {
    WithWindow([&](IFrameCacheDebugWindow& w) { w.DrawTimelineGrid(colour1, colour2, colour3); });
}
