#include "engine/video/cache/frame_cache_debug.h"

// No debug window exists in this build: nothing to plot into.
void PlotFrameCache(int32_t) {}
void ClearCachePlot() {}
void PlotTimePoint(uint32_t) {}
void PlotTimeSpan(uint32_t, uint32_t, uint32_t) {}
void PlotFrameTime(uint32_t, int32_t, int32_t) {}
void PlotVbiSync(uint32_t, uint32_t, int32_t, int32_t) {}
void ResetTimeline() {}
void DrawTimelineGrid(uint32_t, uint32_t, uint32_t) {}
