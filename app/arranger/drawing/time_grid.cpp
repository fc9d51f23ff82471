/*
 * Chooses how far apart the ruler's grid lines stand and writes their labels. GetGridSteps
 * measures the label of the view's end, turns its pixel width into samples and picks the first
 * entry of the format's step row that is wider. Step and first position stay doubles so that long
 * rulers gather no rounding error; GridPosition turns such a value into a whole sample and
 * FormatGridLabel turns that into text. The project is read afresh on each call. What persists is
 * the thumbnail service slot, the label font and one measuring context per thread.
 */
#include "app/arranger/drawing/time_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/arranger/drawing/drawing_utilities.h"
#include "core/messages/service_slot.h"
#include "core/text/string_table.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "model/timecode/position_text.h"
#include "model/timecode/time_units.h"

namespace {

constexpr double kGridDefaultTempo = 120.0;
constexpr double kGridDefaultFrameRate = 25.0;
constexpr double kGridDefaultSampleRate = 44100.0;
// Also the tolerance for being on a beat: at 120 beats a minute and 44100 Hz a tick is about 57
// samples, so a position up to about 28 samples off still rounds to tick 0.
constexpr int kGridTicksPerBeat = 384;
constexpr int kRulerLabelFontHeight = 10;
constexpr long kTextRangeLengthFrame = 5044;
constexpr long kTextBar = 1775;
constexpr long kTextBars = 1776;

constexpr double kGridDecimalSteps[] = {1,     2,     5,     10,     20,     50,
                                        100,   200,   500,   1000,   2000,   5000,
                                        10000, 20000, 50000, 100000, 200000, 500000};
// In bars of four beats, so 1/16 is a quarter of a beat. BuildGridStepRow scales these by the
// bar's length in milliseconds.
constexpr double kGridBarMultiples[] = {1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1,   2,  4,
                                        8,        16,      32,      64,      256, 512};
// Milliseconds, from one second to 500 hours. With up to three frame steps in front, the 18
// entries still fit kGridRowCapacity.
constexpr double kGridClockSteps[] = {
    1000,    2000,    5000,     10000,    30000,    60000,     120000,    300000,    600000,
    3600000, 7200000, 18000000, 36000000, 72000000, 180000000, 360000000, 720000000, 1800000000};
constexpr double kGridFrameSteps[] = {1,    2,    5,    10,    25,    50,    100,    250,   500,
                                      1000, 2500, 5000, 10000, 25000, 50000, 100000, 250000};

IGridThumbnailServices g_noThumbnails;
// The default object stands above the slot because the slot is bound to it at compile time.
constinit ServiceSlot<IGridThumbnailServices> g_thumbnailSlot{g_noThumbnails};

// Values beyond kGridRowCapacity are dropped silently, so a longer table needs a larger capacity.
// The tables have to be ascending and the scale positive, because GetGridSteps stops at the first
// entry that is wide enough.
template <size_t N>
void AppendGridSteps(GridStepRow& row, const double (&values)[N], double scale) {
    for (double v : values)
        if (row.count < kGridRowCapacity) row.steps[row.count++] = v * scale;
}

// The time codes at 29.97 frames a second count 30 labels a second of a
// clock slowed by 0.999 (as the position texts do): their steps are the
// clock's divided by it, and positions go to the first 30-a-second frame
// that reads the step's label.
bool IsSlowClockFormat(int format) { return format == TDF_SMPTE_DROP || format == TDF_SMPTE_2997; }
constexpr double kSlowClock = 0.999;

// The frame rate the format's frames count at.
double FormatFrameRate(const ProjektInfo* pi, int format) {
    // The drop and 29.97 formats count at 30 here; their slower clock is applied apart, through
    // kSlowClock. Formats not listed, video frames among them, use the project's own rate.
    switch (format) {
        case TDF_SMPTE_24: return 24.0;
        case TDF_SMPTE_25: return 25.0;
        case TDF_SMPTE_30:
        case TDF_SMPTE_DROP:
        case TDF_SMPTE_2997: return 30.0;
        default: return GridFrameRate(pi);
    }
}

// The range test takes in every value from TDF_SMPTE_24 to TDF_SMPTE_30, so a format added between
// them would be snapped as well.
bool IsFrameSnappedGridFormat(int format) {
    return format == TDF_SMPTE || (format >= TDF_SMPTE_24 && format <= TDF_SMPTE_30) ||
           format == TDF_VIDEO_FRAMES;
}

// Cuts the text to size - 1 characters and returns the count written, not the length of the full
// text.
size_t CopyGridText(const char* text, size_t length, char* out, size_t size) {
    if (out == nullptr || size == 0) return 0;
    const size_t n = std::min(length, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
    return n;
}

// Beats from 0 of a position and the bar number's width in digits.
struct GridBarBeat {
    int64_t bar = 0;
    int64_t beat = 0;
    int ticks = 0;
};
// Expects a position of 0 or more, since the division and remainder below truncate towards zero;
// the callers clamp first. At 22050 samples a beat, position 110250 is beat 5 from 0, which gives
// bar 1, beat 1, ticks 0.
GridBarBeat GridBarBeatOf(const ProjektInfo* pi, int32_t position) {
    const double beats = position / GridBeatSamples(pi);
    double whole = std::floor(beats);
    int ticks = static_cast<int>(std::lround((beats - whole) * kGridTicksPerBeat));
    // Rounding can reach a full beat, which has to carry. Position 110240 is 4.99955 beats, its
    // fraction rounds to 384 ticks, and it becomes beat 5 with tick 0 instead of beat 4 with an
    // impossible tick.
    if (ticks >= kGridTicksPerBeat) {
        ticks = 0;
        whole += 1.0;
    }
    const auto total = static_cast<int64_t>(whole);
    return GridBarBeat{total / kGridBeatsPerBar, total % kGridBeatsPerBar, ticks};
}

// "bar:beat" from 1 whatever the ticks, the bar field as wide as the
// largest bar number shown.
size_t GridBarsLabel(const ProjektInfo* pi, int32_t maxPosition, int32_t position, char* out,
                     size_t size) {
    const GridBarBeat at = GridBarBeatOf(pi, std::max(position, 0));
    const int64_t largest = GridBarBeatOf(pi, std::max(maxPosition, 0)).bar + 1;
    // The width follows the largest bar and not this one, so labels of one view line up: with 12
    // bars, bar 3 reads "03:1". From bar 1000 on the number simply grows past three digits.
    const char* format = largest < 10    ? "%01lld:%01lld"
                         : largest < 100 ? "%02lld:%01lld"
                                         : "%03lld:%01lld";
    char text[48];
    const int n = std::snprintf(text, sizeof text, format, static_cast<long long>(at.bar + 1),
                                static_cast<long long>(at.beat + 1));
    return CopyGridText(text, n > 0 ? static_cast<size_t>(n) : 0, out, size);
}

}  // namespace

// NaN fails the comparison and infinity fails isfinite, so the result is finite and at least 1,
// and GridBeatSamples can divide by it.
double GridTempo(const ProjektInfo* pi) {
    return pi != nullptr && pi->pi_BPM >= 1.0 && std::isfinite(pi->pi_BPM) ? pi->pi_BPM
                                                                           : kGridDefaultTempo;
}
double GridFrameRate(const ProjektInfo* pi) {
    return pi != nullptr && pi->pi_FrameRate > 0.0 && std::isfinite(pi->pi_FrameRate)
               ? pi->pi_FrameRate
               : kGridDefaultFrameRate;
}
double GridSampleRate(const ProjektInfo* pi) {
    return pi != nullptr && pi->pi_Periods > 0 ? pi->pi_Periods : kGridDefaultSampleRate;
}
// At 44100 Hz and 120 beats a minute a beat is 22050 samples and a bar 88200. The result can be
// fractional at other tempos and is left so.
double GridBeatSamples(const ProjektInfo* pi) { return GridSampleRate(pi) * 60.0 / GridTempo(pi); }
double GridBarSamples(const ProjektInfo* pi) { return GridBeatSamples(pi) * kGridBeatsPerBar; }

GridStepRow BuildGridStepRow(const ProjektInfo* pi, int format) {
    GridStepRow row;
    if (format == TDF_SAMPLES) {
        row.unit = GridUnit::Samples;
        AppendGridSteps(row, kGridDecimalSteps, 1.0);
    } else if (format == TDF_MILLISECONDS) {
        row.unit = GridUnit::Milliseconds;
        AppendGridSteps(row, kGridDecimalSteps, 1.0);
    } else if (format == TDF_BARS_BEATS) {
        row.unit = GridUnit::Milliseconds;
        // 240000 / tempo is the length of four beats in milliseconds: 2000 at 120 beats a minute,
        // so the row starts at 125.
        AppendGridSteps(row, kGridBarMultiples, 240000.0 / GridTempo(pi));
    } else if (format == TDF_VIDEO_FRAMES) {
        row.unit = GridUnit::Frames;
        AppendGridSteps(row, kGridFrameSteps, 1.0);
    } else if (TimeFormatHasText(format)) {
        // One frame; two frames from 2 frames a second, five from 10; then the clock.
        row.unit = GridUnit::Milliseconds;
        const double fps = FormatFrameRate(pi, format);
        const double frame = 1000.0 / fps;
        row.steps[row.count++] = frame;
        // The rate limits keep these multiples from exceeding one second, the first clock step. At
        // 25 frames a second the row starts 40, 80, 200, 1000.
        if (fps >= 2.0) row.steps[row.count++] = 2.0 * frame;
        if (fps >= 10.0) row.steps[row.count++] = 5.0 * frame;
        // A clock step that doesn't exceed the last entry is left out, which keeps the row
        // ascending and free of duplicates. At one frame a second the frame itself is 1000, so the
        // next entry is 2000.
        for (double clock : kGridClockSteps)
            if (row.count < kGridRowCapacity && clock > row.steps[row.count - 1])
                row.steps[row.count++] = clock;
        // Done last, so that frame and clock steps are compared on the same scale and then
        // stretched together: 1000 becomes about 1001.
        if (IsSlowClockFormat(format))
            for (int i = 0; i < row.count; ++i) row.steps[i] /= kSlowClock;
    }
    return row;
}

// One frame at 25 frames a second and 44100 Hz gives 1764 samples. The value isn't rounded;
// GridPosition does that for a finished position.
double GridStepToSamples(const ProjektInfo* pi, const GridStepRow& row, double step) {
    switch (row.unit) {
        case GridUnit::Samples: return step;
        case GridUnit::Milliseconds: return step * GridSampleRate(pi) / 1000.0;
        case GridUnit::Frames: return step * GridSampleRate(pi) / GridFrameRate(pi);
        case GridUnit::None: break;
    }
    return step;
}

// Rebuilds the row, so level must be an index found with the same format and an unchanged tempo
// and frame rate. The nearest finer step comes first; level 1 gives one step and level 0 none.
int GetMinorSteps(ProjektInfo* pi, int format, int level, double minor[2]) {
    minor[0] = minor[1] = 0.0;
    if (level < 0) return 0;
    const GridStepRow row = BuildGridStepRow(pi, format);
    int n = 0;
    for (int k = 1; k <= 2; ++k)
        if (level - k >= 0 && level - k < row.count)
            minor[n++] = GridStepToSamples(pi, row, row.steps[level - k]);
    return n;
}

bool GetGridSteps(HDC dc, ProjektInfo* pi, const ViewRect& rect, uint32_t drawMode,
                  GridSteps* out) {
    if (out == nullptr) return false;
    *out = GridSteps{};
    if (pi == nullptr || rect.Width <= 0 || rect.EndSample <= rect.StartSample) return false;
    const int format = pi->pi_TimeDisplayFormat;
    out->format = format;
    const double samplesPerPixel =
        static_cast<double>(rect.EndSample - rect.StartSample) / rect.Width;

    char label[64];
    // One byte is held back from the formatter so that the '0' and its terminator fit even after a
    // label of the greatest length.
    size_t n = FormatWidestGridLabel(pi, rect.EndSample, rect.EndSample, label, sizeof label - 1);
    label[n++] = '0';
    label[n] = '\0';
    // From here on widths are compared in samples: a label of 60 pixels at 100 samples a pixel
    // needs a step above 6000.
    double distance = RulerTextWidth(dc, label) * samplesPerPixel;
    if ((drawMode & kDrawModeThumbnailGrid) != 0)
        distance = std::max(
            distance, static_cast<double>(GridThumbnailServices().WidestThumbnailSpan(pi, rect)));

    const GridStepRow row = BuildGridStepRow(pi, format);
    // Without a row the needed width itself is the step, at least one sample so that the division
    // for the first position is valid. Level stays -1 and both minor steps stay 0.
    if (row.count == 0) {
        out->step = std::max(distance, 1.0);
    } else {
        // Starts at the last entry, which stands if the loop finds none wide enough.
        int level = row.count - 1;
        for (int i = 0; i < row.count; ++i)
            if (GridStepToSamples(pi, row, row.steps[i]) > distance) {
                level = i;
                break;
            }
        out->level = level;
        out->step = GridStepToSamples(pi, row, row.steps[level]);
        // Beyond the row's widest step the labels would run into each other:
        // the row goes on (1, 2, 5 for the decimal rows, doubling for the
        // others) until the step is wide enough.
        const bool decimal =
            format == TDF_SAMPLES || format == TDF_MILLISECONDS || format == TDF_VIDEO_FRAMES;
        // The lead is the step's first digits as a number from 1 to 10, and 1e-9 absorbs a
        // logarithm just below a whole number. In the samples format 500000 goes on to 1000000,
        // 2000000 and 5000000. The count of 64 bounds the loop, and level keeps naming the last
        // row entry.
        for (int k = 0; out->step <= distance && k < 64; ++k) {
            const double lead =
                out->step / std::pow(10.0, std::floor(std::log10(out->step) + 1e-9));
            out->step *= !decimal ? 2.0 : lead < 1.5 || lead >= 4.5 ? 2.0 : 2.5;
        }
        for (int k = 1; k <= 2; ++k)
            if (level - k >= 0)
                out->minor[k - 1] = GridStepToSamples(pi, row, row.steps[level - k]);
    }
    // Rounds up to a multiple of the step counted from sample 0, so grid lines hold their places
    // while the view scrolls. Start 50000 with step 22050 gives 66150.
    out->first = std::ceil(rect.StartSample / out->step) * out->step;
    return out->step > 0.0;
}

int32_t GridPosition(const ProjektInfo* pi, int format, double samples) {
    double p = samples;
    if (IsFrameSnappedGridFormat(format)) {
        const double frame = GridSampleRate(pi) / FormatFrameRate(pi, format);
        // Rounding down could land on a frame that still reads the label before. At 44100 Hz a
        // frame is 1470 samples and a one-second step about 44144, or 30.03 frames, so frame 31 is
        // taken. The 1e-9 keeps an exact multiple with a tiny error from moving on by a frame.
        p = IsSlowClockFormat(format) ? std::ceil(samples / frame - 1e-9) * frame
                                      : std::round(samples / frame) * frame;
    }
    // The clamp has to come before the cast, as converting a double outside the range of int32_t
    // is undefined.
    return static_cast<int32_t>(std::clamp<double>(std::llround(p), INT32_MIN, INT32_MAX));
}

size_t FormatGridLabel(ProjektInfo* pi, int32_t maxPosition, int32_t position, char* out,
                       size_t size) {
    // Cleared before the other checks, so an early return still leaves a terminated empty text.
    if (out != nullptr && size > 0) out[0] = '\0';
    if (pi == nullptr || out == nullptr || size == 0) return 0;
    if (pi->pi_TimeDisplayFormat == TDF_BARS_BEATS) {
        // An empty label tells the caller that the position lies between beats.
        if (GridBarBeatOf(pi, std::max(position, 0)).ticks != 0) return 0;
        return GridBarsLabel(pi, maxPosition, position, out, size);
    }
    const std::string text = FormatPositionTextAs(pi->pi_TimeDisplayFormat, pi, position, 0, false);
    return CopyGridText(text.data(), text.size(), out, size);
}

size_t FormatWidestGridLabel(ProjektInfo* pi, int32_t maxPosition, int32_t position, char* out,
                             size_t size) {
    // The view's end seldom falls on a beat. FormatGridLabel would then give no text and the step
    // would be measured far too narrow.
    if (pi != nullptr && pi->pi_TimeDisplayFormat == TDF_BARS_BEATS) {
        if (out != nullptr && size > 0) out[0] = '\0';
        return GridBarsLabel(pi, maxPosition, position, out, size);
    }
    return FormatGridLabel(pi, maxPosition, position, out, size);
}

bool IsBarStart(int32_t position, ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_TimeDisplayFormat != TDF_BARS_BEATS) return false;
    const double bar = GridBarSamples(pi);
    // A bar can have a fractional length, and a position rounded either way must still match. At
    // 130 beats a minute a bar is 81415.38 samples; the nearest start is taken as 81416, so 81415
    // to 81417 pass.
    const double nearest = std::ceil(std::round(position / bar) * bar);
    return std::fabs(position - nearest) <= 1.0;
}

size_t RangeLengthText(ProjektInfo* pi, char* out, size_t size) {
    if (out != nullptr && size > 0) out[0] = '\0';
    if (pi == nullptr || out == nullptr || size == 0) return 0;
    const MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    const MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    if (start == nullptr || end == nullptr) return 0;
    // An END before START (markers not yet put in order) reads as no length.
    const double length =
        std::max(0.0, static_cast<double>(end->mle_StartSample) - start->mle_StartSample);
    std::string text;
    if (pi->pi_TimeDisplayFormat == TDF_BARS_BEATS) {
        const double beatSamples = GridBeatSamples(pi);
        const double beats = length / beatSamples;
        char buffer[96];
        // Also taken for a length of zero, including the one made from an END before START.
        if (beats < 1.0) {
            std::snprintf(buffer, sizeof buffer, "<0:1 %s", LoadStringLogged(kTextBars).c_str());
        } else {
            // Within one sample of a beat counts as whole.
            const double whole = std::floor(beats + 1.0 / beatSamples);
            // With 22050 samples a beat, 99225 samples are 4.5 beats: whole is 4, the remainder
            // exceeds one sample and the text starts with "~1". 132300 samples are exactly 6 beats
            // and read "1:2".
            const bool approximate = std::fabs(beats - whole) * beatSamples > 1.0;
            const double bars = std::floor(whole / kGridBeatsPerBar);
            const double rest = whole - bars * kGridBeatsPerBar;
            char beatText[32] = "";
            if (rest > 0.0) std::snprintf(beatText, sizeof beatText, ":%.0f", rest);
            // The singular is for exactly one bar; "1:2" and "0:3" take the plural.
            const long unit = bars == 1.0 && rest == 0.0 ? kTextBar : kTextBars;
            std::snprintf(buffer, sizeof buffer, "%s%.0f%s %s", approximate ? "~" : "", bars,
                          beatText, LoadStringLogged(unit).c_str());
        }
        text = buffer;
    } else {
        text = FormatTimecode(pi, length);
    }
    // The resource's frame around the length.
    const std::string frame = LoadStringLogged(kTextRangeLengthFrame);
    char framed[160];
    const int n =
        std::snprintf(framed, sizeof framed, frame.empty() ? "%s" : frame.c_str(), text.c_str());
    // snprintf returns the length the full text would have had, so it is limited to what the
    // buffer really holds before copying.
    return CopyGridText(
        framed, n > 0 ? std::min<size_t>(static_cast<size_t>(n), sizeof framed - 1) : 0, out, size);
}

IGridThumbnailServices& GridThumbnailServices() { return g_thumbnailSlot.Get(); }
void SetGridThumbnailServices(IGridThumbnailServices* services) { g_thumbnailSlot.Set(services); }

HFONT RulerLabelFont() {
    // Created on the first call and shared by all later ones, so callers must not delete it. A
    // failed creation is kept as null too, which is why users test for null.
    static HFONT font = [] {
        LOGFONT lf{};
        MakeArrangerSkinLogFont(&lf, kRulerLabelFontHeight, "", 0);
        return CreateFontIndirect(&lf);
    }();
    return font;
}

HDC RulerMeasureDC() {
    // The font stays selected for the life of the context, so RulerTextWidth needn't select it for
    // each label.
    thread_local HDC dc = [] {
        HDC made = CreateCompatibleDC(nullptr);
        if (made != nullptr && RulerLabelFont() != nullptr) SelectObject(made, RulerLabelFont());
        return made;
    }();
    return dc;
}

int RulerTextWidth(HDC dc, const char* text) {
    if (text == nullptr || text[0] == '\0') return 0;
    HDC target = dc != nullptr ? dc : RulerMeasureDC();
    if (target == nullptr) return 0;
    // A caller's context gets the ruler font just for the measurement and its own font back
    // afterwards. The thread's context already holds it.
    HGDIOBJ old = dc != nullptr && RulerLabelFont() != nullptr
                      ? SelectObject(target, RulerLabelFont())
                      : nullptr;
    // Zeroed so that a failed measurement yields a width of 0.
    SIZE size{};
    GetTextExtentPoint32(target, text, static_cast<int>(std::strlen(text)), &size);
    if (old != nullptr) SelectObject(target, old);
    return size.cx;
}
