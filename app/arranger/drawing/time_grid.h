#pragma once
// The arithmetic of the views' time grid: the rows of round steps per time
// display format (samples, milliseconds, video frames with their time
// codes, bars and beats at the project's tempo), the step chosen so that
// the ruler's labels do not collide, the finer steps of the tick marks,
// the labels themselves and the length text of the range. Nothing is kept
// between calls and nothing is allocated per label. User-interface thread
// (the measuring context is the thread's).

#include <cstddef>
#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

struct ProjektInfo;

// Draw-mode first-word bits the grid reads.
inline constexpr uint32_t kDrawModeNoGridLines = 0x8;       // neither grid lines nor labels
inline constexpr uint32_t kDrawModeThumbnailGrid = 0x2000;  // the step leaves room for a thumbnail

// The units a step row counts in.
enum class GridUnit : uint8_t { Samples, Milliseconds, Frames, None };

inline constexpr int kGridRowCapacity = 24;
struct GridStepRow {
    double steps[kGridRowCapacity] = {};  // ascending
    int count = 0;
    GridUnit unit = GridUnit::None;
};

// Defaults where the project has none: a tempo of 0 (or below 1) counts as
// 120 beats a minute, a frame rate of 0 as 25, a sample rate of 0 as 44100.
double GridTempo(const ProjektInfo* pi);
double GridFrameRate(const ProjektInfo* pi);
double GridSampleRate(const ProjektInfo* pi);
// Beats per bar of the grid and the bar texts: always four.
inline constexpr int kGridBeatsPerBar = 4;
// The length of one beat and one bar in samples at the project's tempo.
double GridBeatSamples(const ProjektInfo* pi);
double GridBarSamples(const ProjektInfo* pi);

// The row of the format (rebuilt on every call from the project's tempo
// and frame rate): format 1 counts samples, format 20 frames, format 6 the
// bar lengths b/16 .. 512b in milliseconds, the other text formats
// milliseconds (2 the decimal row, the time codes the frame steps and the
// clock steps); formats without a text form have no row.
GridStepRow BuildGridStepRow(const ProjektInfo* pi, int format);
// One row entry in samples.
double GridStepToSamples(const ProjektInfo* pi, const GridStepRow& row, double step);

struct GridSteps {
    double step = 0.0;     // major step in samples
    double first = 0.0;    // first major position at or after the rectangle's start
    int level = -1;        // index of the step in its row; -1 without a row
    double minor[2] = {};  // the row entries one and two below (0 when missing), in samples
    int format = 0;
};

// The step of the view rectangle: the first row entry wider than the label
// of the rectangle's end position with a "0" appended (measured with the
// ruler's font on dc, or on the thread's measuring context when dc is
// null); with draw-mode bit 0x2000 at least the widest thumbnail's span.
// The largest entry when none is wide enough. False for a missing project
// or a rectangle without width or time.
bool GetGridSteps(HDC dc, ProjektInfo* pi, const ViewRect& rect, uint32_t drawMode, GridSteps* out);
// The minor steps of a level, as GetGridSteps fills them: how many exist.
int GetMinorSteps(ProjektInfo* pi, int format, int level, double minor[2]);
// A grid position of a step index, snapped to a video frame in the frame formats.
int32_t GridPosition(const ProjektInfo* pi, int format, double samples);

// The label of a grid position: in bars and beats "bar:beat" counted from
// 1 (the bar field as wide as the largest bar number shown, up to three
// digits) and empty for a position that is not on a beat; else the
// position in the project's time display format. Writes at most size - 1
// characters and a terminator; returns the length.
size_t FormatGridLabel(ProjektInfo* pi, int32_t maxPosition, int32_t position, char* out,
                       size_t size);
// The label the step is measured with: as FormatGridLabel, but in bars and
// beats also for a position between beats (the bar and beat it lies in).
size_t FormatWidestGridLabel(ProjektInfo* pi, int32_t maxPosition, int32_t position, char* out,
                             size_t size);
// In bars and beats only: the position lies within one sample of a bar start.
bool IsBarStart(int32_t position, ProjektInfo* pi);

// The length of the range from START to END: in bars and beats
// "[~]bars[:beats] Bar|Bars" ("~" when the length is not whole beats,
// "<0:1 Bars" below one beat); else the length as a time code. Empty
// without both range markers.
size_t RangeLengthText(ProjektInfo* pi, char* out, size_t size);

// What the grid asks of the thumbnail drawing with draw-mode bit 0x2000:
// the widest thumbnail's span in the view in samples. The thumbnail drawing
// installs it; until then no thumbnail widens the step (0).
class IGridThumbnailServices {
public:
    virtual ~IGridThumbnailServices() = default;
    virtual int32_t WidestThumbnailSpan(ProjektInfo* /*pi*/, const ViewRect& /*rect*/) { return 0; }
};
IGridThumbnailServices& GridThumbnailServices();
// Null restores the default. The caller keeps ownership.
void SetGridThumbnailServices(IGridThumbnailServices* services);

// The ruler's label font (10 pixels, the program's interface face), kept
// for the whole run, and the measuring context of the user-interface thread.
HFONT RulerLabelFont();
HDC RulerMeasureDC();
// The label's width in pixels in the ruler's font (0 for an empty text).
int RulerTextWidth(HDC dc, const char* text);
