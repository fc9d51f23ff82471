#pragma once
// Waveforms: one channel of an audio sample drawn into a rectangle as one
// vertical line per pixel column, from the smallest to the largest value the
// column covers. The rectangle gives the pixel area, the value scale
// (TopValue at the top edge, BottomValue at the bottom) and the span of the
// sample's own frames (StartSample .. EndSample). 8-bit and 16-bit values are
// drawn on their own scale, floats times 8388607 (the 24-bit scale).
//
// Reading goes through the paged sample pointers. When a column covers more
// than 128 frames the sample's overview (one peak per 128 frames) is read
// instead, and beyond 128 x 128 frames the overview's own overview, so that
// a column never reads more than about 128 values. The values of a column
// are all read before anything is drawn: a page that cannot be read leaves
// the rectangle as it was. User-interface thread only.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

struct ProjektInfo;
struct SampleInfo;

inline constexpr COLORREF kNoWaveColour = CLR_INVALID;
inline constexpr int32_t kWaveformFloatScale = 8388607;
inline constexpr int64_t kWaveformValuesPerColumn = 128;  // beyond this the next overview is read

// What one drawing did, for its callers' tests and benchmarks.
struct WaveformDrawing {
    bool drawn = false;             // the columns were drawn
    int32_t level = 0;              // 0 the sample, 1 or 2 the overview read
    int32_t columns = 0;
    int64_t valuesRead = 0;         // sample values read through the pointer
    int64_t mostValuesInColumn = 0; // the largest number read for one column
    bool shadowDrawn = false;       // the shadow was drawn under the columns
};

struct WaveformStyle {
    COLORREF wave = kNoWaveColour;  // none: nothing is drawn
    COLORREF grid = kNoWaveColour;  // sample boundaries and value levels; none: left out
    int32_t channel = 0;            // 1: the right channel of a stereo sample
    bool channelsApart = false;     // stereo columns take only the chosen channel's values
    // A shadow of the same columns moved by (shadowDx, shadowDy), drawn
    // first; none at the second overview level, whose columns are too
    // coarse for one.
    COLORREF shadow = kNoWaveColour;
    int32_t shadowDx = 0, shadowDy = 0;
};

// Draws the waveform; the answer says what was read and whether anything
// was drawn. Nothing for a rectangle of 2 pixels or less either way, an
// empty value scale or span, no wave colour, a sample without values
// (logged), or a value that could not be read.
WaveformDrawing DrawWaveform(HDC dc, const ProjektInfo* pi, SampleInfo* media, const ViewRect& rect,
                             const WaveformStyle& style);

// The overview level DrawWaveform reads for `framesPerColumn` frames a
// column, limited to the levels the sample has.
int32_t WaveformLevelFor(const SampleInfo* media, int64_t framesPerColumn);
