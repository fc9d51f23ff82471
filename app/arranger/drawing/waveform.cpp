/*
 * Turns one channel of a sample into one-pixel-wide bars in two passes: first a smallest and a
 * largest value is read for the columns into a shared buffer, then the buffer is painted.
 * DrawWaveform clips the span to the sample, lets WaveformLevelFor choose between the sample and
 * its overviews, converts the span to that level and has ReadColumns fill the buffer through a
 * paged pointer. The painting maps values to pixel rows, shadow before wave, then adds the grid
 * lines. The buffer is static, so two drawings must not run at the same time.
 */
#include "app/arranger/drawing/waveform.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/log/logger.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_peaks.h"
#include "model/arrangement/sample_pointer.h"

namespace {

// Values on the sample's scale, not pixel rows; the rows are worked out while painting.
struct Column {
    int32_t min, max;
};

// The columns of the drawing under way, kept between drawings so that a
// drawing allocates nothing once the widest rectangle was drawn.
std::vector<Column>& ColumnBuffer() {
    // Grows but does not shrink: entries beyond the current width are left over from wider
    // drawings and must not be read.
    static std::vector<Column> columns;
    return columns;
}

// Null when the chain of overviews is shorter than level. DrawWaveform relies on WaveformLevelFor
// having checked the links and uses the result without a test.
SampleInfo* LevelSample(SampleInfo* media, int32_t level) {
    SampleInfo* si = media;
    for (int32_t i = 0; i < level && si != nullptr; ++i) si = si->si_Overview;
    return si;
}

// Reads without moving the pointer, which must not be null. A float of 0.5 gives 4194303, the
// fraction being cut off.
int32_t ScaledValue(VPointer* vp) {
    switch (vp->vp_ElemSize) {
    case 1: return *reinterpret_cast<const int8_t*>(vp->vp_Cur);
    case 2: return *reinterpret_cast<const int16_t*>(vp->vp_Cur);
    default: return static_cast<int32_t>(*reinterpret_cast<const float*>(vp->vp_Cur) * kWaveformFloatScale);
    }
}

// One value at the pointer, then a step past it.
bool ReadOne(VPointer* vp, int32_t* value) {
    if (vp->vp_Cur == nullptr) return false;
    *value = ScaledValue(vp);
    vp->vp_Cur += vp->vp_ElemSize;
    // The value is already read when the page runs out, so a failing NextPage counts as an error
    // just when it leaves the pointer null.
    if (vp->vp_Cur >= vp->vp_End && !NextPage(vp)) return vp->vp_Cur != nullptr;
    return true;
}

// Steps n elements forward, page by page.
bool StepForward(VPointer* vp, int64_t n) {
    while (n > 0) {
        if (vp->vp_Cur == nullptr) return false;
        const int64_t available = VPointerWindowElements(vp);
        // vp_End is one past the page's last element, so a step of exactly the remaining count has
        // to go on to the next page. With 10 elements left, n = 25 uses up 10, turns the page and
        // goes on with 15.
        if (n < available) {
            vp->vp_Cur += n * vp->vp_ElemSize;
            return true;
        }
        n -= available;
        vp->vp_Cur = vp->vp_End;
        if (!NextPage(vp)) return false;
    }
    // Reached with nothing left to step, also for n = 0 at the start: the pointer stays where it
    // is, which lets neighbouring columns show the same frame.
    return vp->vp_Cur != nullptr;
}

// ReadOne without the value, used to pass over the other channel's element of a stereo frame.
bool Skip(VPointer* vp) {
    if (vp->vp_Cur == nullptr) return false;
    vp->vp_Cur += vp->vp_ElemSize;
    if (vp->vp_Cur >= vp->vp_End && !NextPage(vp)) return vp->vp_Cur != nullptr;
    return true;
}

// Reads every column of the span into `out`; false when a page could not be read.
bool ReadColumns(SampleInfo* si, int64_t start, int64_t end, int32_t width, const WaveformStyle& style, bool absolute,
                 Column* out, WaveformDrawing& result) {
    // Stereo values are interleaved, so positions in elements are frames times two, plus one for
    // the right channel: frame 100 on the right is element 201.
    const bool stereo = (si->si_Flags & SI_FLAG_STEREO) != 0;
    const int64_t perFrame = stereo ? 2 : 1;
    const int64_t channel = stereo && style.channel == 1 ? 1 : 0;
    const int64_t frames = end - start;
    VPointer* vp = CreateVPointer(si, start * perFrame + channel, VP_READ, si->si_MemBytesPerSample);
    if (vp == nullptr) return false;
    bool ok = true;
    if (frames > width) {
        int64_t from = start;
        for (int32_t i = 0; i < width && ok; ++i) {
            // The end is computed from the whole span instead of adding a fixed step, so rounding
            // does not pile up and the last column ends exactly at end. 10 frames over 4 columns
            // end at 2, 5, 7 and 10. As frames exceeds width here, n is at least 1.
            const int64_t to = start + (static_cast<int64_t>(i) + 1) * frames / width;
            const int64_t n = to - from;
            PeakPair pair;
            // A single frame is its own minimum and maximum. In stereo the other channel is
            // skipped so that the pointer stands on the chosen channel of the next frame.
            if (n == 1) {
                int32_t v = 0;
                ok = ReadOne(vp, &v) && (!stereo || Skip(vp));
                pair.min = pair.max = v;
                pair.valuesRead = perFrame;
            } else {
                ok = ScanPeaksOfWidth(vp, n * perFrame, style.channelsApart, pair);
                // Float peaks come back in their own fields and need the same scale as ScaledValue
                // applies.
                if (vp->vp_ElemSize == 4) {
                    pair.min = static_cast<int32_t>(pair.floatMin * kWaveformFloatScale);
                    pair.max = static_cast<int32_t>(pair.floatMax * kWaveformFloatScale);
                }
            }
            result.valuesRead += pair.valuesRead;
            result.mostValuesInColumn = std::max(result.mostValuesInColumn, pair.valuesRead);
            out[i] = Column{absolute ? -pair.max : pair.min, pair.max};
            from = to;
        }
    } else {
        // The columns' frames never go back: the pointer steps forward to each.
        int64_t at = start * perFrame + channel;  // the element the pointer stands on
        for (int32_t i = 0; i < width && ok; ++i) {
            // Here columns repeat frames: 3 frames over 10 columns show frame 0 in columns 0 to 3,
            // frame 1 in 4 to 6 and frame 2 in 7 to 9.
            const int64_t element = (start + static_cast<int64_t>(i) * frames / width) * perFrame + channel;
            int32_t v = 0;
            ok = StepForward(vp, element - at);
            if (ok) v = ScaledValue(vp);
            at = element;
            ++result.valuesRead;
            result.mostValuesInColumn = std::max<int64_t>(result.mostValuesInColumn, 1);
            out[i] = Column{absolute ? -std::abs(v) : v, absolute ? std::abs(v) : v};
        }
    }
    // The loops end through ok instead of returning, so the pointer is freed after a failed read
    // too.
    FreeVPointer(vp);
    return ok;
}

// Lines with both end points drawn.
void VerticalLine(HDC dc, int x, int y0, int y1) {
    ::MoveToEx(dc, x, std::min(y0, y1), nullptr);
    ::LineTo(dc, x, std::max(y0, y1) + 1);
}

// LineTo leaves out its end point, hence the extra pixel here and in VerticalLine.
void HorizontalLine(HDC dc, int x0, int x1, int y) {
    ::MoveToEx(dc, x0, y, nullptr);
    ::LineTo(dc, x1 + 1, y);
}

}  // namespace

int32_t WaveformLevelFor(const SampleInfo* media, int64_t framesPerColumn) {
    int32_t level = 0;
    int64_t reduced = framesPerColumn;
    const SampleInfo* si = media;
    // With a reduction of 128, up to 128 frames a column stay at level 0, 16384 give level 1 and
    // 16512 level 2. An absent or empty overview ends the descent early.
    while (level < 2 && reduced > kWaveformValuesPerColumn && si != nullptr && si->si_Overview != nullptr &&
           si->si_Overview->si_Size > 0) {
        si = si->si_Overview;
        reduced /= kOverviewReduction;
        ++level;
    }
    return level;
}

WaveformDrawing DrawWaveform(HDC dc, const ProjektInfo* /*pi*/, SampleInfo* media, const ViewRect& rect,
                             const WaveformStyle& style) {
    WaveformDrawing result;
    // Negative for a scale that stands upside down, which is drawn as well. Widened first, since
    // the difference of two 32-bit values may overflow.
    const int64_t range = static_cast<int64_t>(rect.TopValue) - rect.BottomValue;
    if (dc == nullptr || rect.Height <= 2 || rect.Width <= 2 || range == 0 || style.wave == kNoWaveColour) return result;
    if (media == nullptr || media->si_Size <= 0) {
        TraceLine("DrawWaveform: the sample holds no values\n");
        return result;
    }
    int64_t start = rect.StartSample, end = rect.EndSample;
    const int64_t mediaFrames = media->si_Size / std::max(1, media->si_Channels);
    start = std::max<int64_t>(start, 0);
    end = std::min<int64_t>(end, mediaFrames);
    if (end <= start) return result;

    // The overview level: a column reads at most about 128 values.
    const int32_t width = rect.Width;
    const int32_t level = WaveformLevelFor(media, (end - start) / width);
    SampleInfo* si = LevelSample(media, level);
    int64_t s = start, e = end;
    // The start rounds down and the end up, so that the overview's span covers all the frames
    // asked for: 1000 .. 2000 becomes 7 .. 16 with a reduction of 128.
    for (int32_t i = 0; i < level; ++i) {
        s /= kOverviewReduction;
        e = (e + kOverviewReduction - 1) / kOverviewReduction;
    }
    const int64_t levelFrames = si->si_Size / std::max(1, si->si_Channels);
    // The rounded-up end may lie past the overview's last value.
    e = std::min(e, levelFrames);
    if (e <= s) return result;
    result.level = level;

    std::vector<Column>& columns = ColumnBuffer();
    if (columns.size() < static_cast<size_t>(width)) columns.resize(static_cast<size_t>(width));
    // Overview values are peak magnitudes: drawn symmetric around the zero line.
    if (!ReadColumns(si, s, e, width, style, level > 0, columns.data(), result)) return result;

    const int64_t height = rect.Height;
    // Row of the value 0, which may lie outside the rectangle. For Top 10, height 100 and a scale
    // of 32767 to -32768 it is 10 + 49 = 59, and the value 16384 lands 25 rows higher, on 34.
    const int64_t zero = rect.Top + static_cast<int64_t>(rect.TopValue) * height / range;
    const int64_t bottom = rect.Top + height - 1;
    // Values beyond the scale are cut off at the rectangle's edge rows.
    auto pixel = [&](int64_t v) { return static_cast<int>(std::clamp(zero - v * height / range, int64_t{rect.Top}, bottom)); };
    const int32_t lowValue = std::min(rect.TopValue, rect.BottomValue), highValue = std::max(rect.TopValue, rect.BottomValue);
    // Columns are one pixel wide: filled with a brush, the shadow's first.
    auto drawColumns = [&](COLORREF colour, int32_t dx, int32_t dy) {
        HBRUSH brush = ::CreateSolidBrush(colour);
        if (brush == nullptr) {
            TraceLine("DrawWaveform: no brush\n");
            return false;
        }
        // The old brush is put back before the new one is deleted, because GDI does not delete an
        // object that is still selected.
        HGDIOBJ previous = ::SelectObject(dc, brush);
        for (int32_t i = 0; i < width; ++i) {
            const Column& c = columns[static_cast<size_t>(i)];
            // A scale that does not hold the zero line skips the columns wholly outside it.
            if ((lowValue > 0 || highValue < 0) && (c.max < lowValue || c.min > highValue)) continue;
            // On an upside-down scale the larger value has the lower row, so the bar starts at the
            // smaller of the two. One row is added to the difference, so silence still shows as a
            // line.
            const int top = pixel(c.max), low = pixel(c.min);
            ::PatBlt(dc, rect.Left + i + dx, std::min(top, low) + dy, 1, std::abs(low - top) + 1, PATCOPY);
        }
        ::SelectObject(dc, previous);
        ::DeleteObject(brush);
        return true;
    };
    // A shadow that fails for want of a brush does not stop the wave; shadowDrawn just stays
    // false.
    if (style.shadow != kNoWaveColour && level < 2 && (style.shadowDx != 0 || style.shadowDy != 0))
        result.shadowDrawn = drawColumns(style.shadow, style.shadowDx, style.shadowDy);
    if (!drawColumns(style.wave, 0, 0)) return result;
    result.columns = width;
    HGDIOBJ previous = nullptr;

    if (style.grid != kNoWaveColour) {
        HPEN gridPen = ::CreatePen(PS_SOLID, 1, style.grid);
        if (gridPen != nullptr) {
            previous = ::SelectObject(dc, gridPen);
            const int64_t frames = e - s;
            // Sample boundaries when each sample spans at least two pixels.
            if (2 * frames < width) {
                for (int64_t j = 1; j < frames; ++j) {
                    // Rounded up to the first column that ReadColumns fills from sample j: for 3
                    // frames in 10 columns that is 4 and 7. The line goes one pixel before it, on
                    // the last column of the previous sample.
                    const int64_t first = (j * width + frames - 1) / frames;  // the sample's first column
                    const int x = static_cast<int>(rect.Left + first - 1);
                    VerticalLine(dc, x, rect.Top, static_cast<int>(bottom));
                }
            }
            // Value levels when each step spans at least two pixels.
            if (2 * std::abs(range) < height) {
                // The test above keeps this loop to fewer steps than half the height.
                for (int32_t v = lowValue; v <= highValue; ++v) {
                    if (v == 0) continue;
                    const int y = pixel(v);
                    HorizontalLine(dc, rect.Left, rect.Left + width - 1, y);
                }
            }
            ::SelectObject(dc, previous);
            ::DeleteObject(gridPen);
        } else {
            // The columns are already painted, so a missing pen costs the grid but drawn still
            // becomes true.
            TraceLine("DrawWaveform: no pen\n");
        }
    }
    result.drawn = true;
    return result;
}
