#pragma once
// The frame cache's debug window: its frame map and timeline plots. The
// window comes with the developer tools of the user interface; until then
// every plot is a no-op, which is what the plots do whenever the window does
// not exist.

#include <cstdint>

void PlotFrameCache(int32_t currentFrame);
void ClearCachePlot();
void PlotTimePoint(uint32_t colour);
void PlotTimeSpan(uint32_t colour, uint32_t startTime, uint32_t endTime);
void PlotFrameTime(uint32_t colour, int32_t position, int32_t duration);
void PlotVbiSync(uint32_t colour, uint32_t time, int32_t row, int32_t count);
void ResetTimeline();
void DrawTimelineGrid(uint32_t colour1, uint32_t colour2, uint32_t colour3);
