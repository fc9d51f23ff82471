#pragma once
// The frame cache's debug window: its frame map and timeline plots. The
// window itself belongs to the developer tools above the engine; it installs
// itself here while it exists. Every plot does nothing while no window is
// installed. Plots come from the user-interface thread and from the playback
// engine's timer thread: the installed window is used under a lock of its
// own, so uninstalling waits for a plot in progress. Never plot while holding
// a cache lock (the frame map takes them).

#include <cstdint>

class IFrameCacheDebugWindow {
public:
    virtual ~IFrameCacheDebugWindow() = default;
    virtual void PlotFrameCache(int32_t currentFrame) = 0;
    virtual void ClearCachePlot() = 0;
    virtual void PlotTimePoint(uint32_t colour) = 0;
    virtual void PlotTimeSpan(uint32_t colour, uint32_t startTime, uint32_t endTime) = 0;
    virtual void PlotFrameTime(uint32_t colour, int32_t position, int32_t duration) = 0;
    virtual void PlotVbiSync(uint32_t colour, uint32_t time, int32_t row, int32_t count) = 0;
    virtual void ResetTimeline() = 0;
    virtual void DrawTimelineGrid(uint32_t colour1, uint32_t colour2, uint32_t colour3) = 0;
};

// Null removes the window.
void SetFrameCacheDebugWindow(IFrameCacheDebugWindow* window);
// Removes the window when it is the one installed (a window going away).
void RemoveFrameCacheDebugWindow(IFrameCacheDebugWindow* window);
bool HasFrameCacheDebugWindow();

void PlotFrameCache(int32_t currentFrame);
void ClearCachePlot();
void PlotTimePoint(uint32_t colour);
void PlotTimeSpan(uint32_t colour, uint32_t startTime, uint32_t endTime);
void PlotFrameTime(uint32_t colour, int32_t position, int32_t duration);
void PlotVbiSync(uint32_t colour, uint32_t time, int32_t row, int32_t count);
void ResetTimeline();
void DrawTimelineGrid(uint32_t colour1, uint32_t colour2, uint32_t colour3);
