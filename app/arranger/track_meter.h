#pragma once
// A track's level meter in its header: 32 steps from silence (-60 dB and
// below) to full scale, lit from the bottom by the level the mixer measured
// for the track, falling back by a decay factor at each refresh. The record
// lives with the track's controls (track_controls.h); the arranger's drawing
// paints it. User-interface thread only.

#include <cstdint>

#include "platform/gdi/gdi.h"

inline constexpr int kTrackMeterSegments = 32;
inline constexpr int kTrackMeterSteps = 31;           // the most steps lit; 31 shows the clip picture
inline constexpr int32_t kTrackMeterFullScale = 32767;
inline constexpr uint32_t kTrackMeterInHeader = 0x2;  // mode: shown in the track header

struct TrackMeter {
    int32_t x = 0, width = 0, y = 0, height = 0;
    uint32_t mode = 0;
    int32_t level = 0;       // 0 .. 32767
    int32_t litDrawn = -1;   // the lit and unlit heights last drawn (-1: never)
    int32_t unlitDrawn = -1;
    double decay = 0;
    int32_t thresholds[kTrackMeterSegments]{};
    COLORREF colours[kTrackMeterSegments]{};
};

// The whole record anew: the place and size, shown in the header, decay
// 0.8, the steps' thresholds and colours.
void InitTrackMeter(TrackMeter* meter, int32_t x, int32_t y, int32_t width, int32_t height);
// The steps lit at a level: those whose threshold the level reaches, at
// most 31; silence (0 or less) lights none.
int32_t TrackMeterLitSteps(const TrackMeter& meter, int32_t level);
// Raises the level to the louder channel (the second one counts only for a
// stereo track), clamped to full scale; never lowers it.
void RaiseTrackMeter(TrackMeter* meter, int32_t level1, int32_t level2, bool stereo);
// One refresh's fall: level times the decay factor, truncated.
void DecayTrackMeter(TrackMeter* meter);
