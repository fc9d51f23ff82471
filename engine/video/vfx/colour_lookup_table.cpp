/*
 * Builds 256-entry tables for tone and colour curves, maps 24-bit frames through them, and derives
 * automatic settings from a frame's contents. SetCurve fills the single table or the three channel
 * tables, and the apply methods then run the pixels through them. The automatic methods count one
 * histogram per channel; the brightness and balance searches try curves by moving those counts
 * through the table, so the frame itself stays unchanged. Tables, control points and histograms
 * are shared members, so a call overwrites what an earlier one left, and one object must not serve
 * two threads at once.
 */
#include "engine/video/vfx/colour_lookup_table.h"

#include <algorithm>
#include <cmath>

#include "engine/video/vfx/frame_effects_vector.h"

namespace vidcraft::video::vfx {

namespace {

// Clamps before the cast, because converting a double outside 0..255 to uint8_t is undefined in
// C++.
uint8_t ClampTrunc(double v) {
    if (!(v >= 0.0)) return 0;  // also NaN
    return v >= 255.0 ? 255 : static_cast<uint8_t>(v);
}

// Besides limiting the curve, this keeps integer products such as a * 255 in SetCurve well inside
// 32 bits.
int32_t ClampStrength(int32_t a) { return std::clamp(a, -32768, 32767); }

// Gamma curve through 0 and 255, bent by strength a.
void BuildGamma(uint8_t* t, int32_t a) {
    // A parabola fixed at 0 and 255 that takes level 128 to 128 × g. Strength 20480 gives g = 1.5,
    // so 128 lands at about 192; strength 0 gives k0 = 1 and k1 = 0, the identity. Strong values
    // bend it below 0 or above 255 along the way, which ClampTrunc cuts off.
    const double g = a / 40960.0 + 1.0;
    const double k0 = (255.0 * g - 128.0) / 127.0, k1 = (1.0 - g) / 127.0;
    for (int i = 0; i < 256; ++i) t[i] = ClampTrunc(i * (k0 + i * k1));
}

// Stretches start..end over the full range: with 20 and 220, level 120 becomes 255 × 100 / 200 =
// 127. An empty or reversed pair falls back to the identity, which also keeps the division from
// meeting zero.
void BuildLevels(uint8_t* t, int32_t start, int32_t end) {
    const bool identity = (start <= 0 && end > 254) || start >= end;
    for (int i = 0; i < 256; ++i) {
        if (identity) t[i] = static_cast<uint8_t>(i);
        else if (i < start) t[i] = 0;
        else if (i >= end) t[i] = 255;
        else t[i] = static_cast<uint8_t>(255 * (i - start) / (end - start));
    }
}

void Identity(uint8_t* t) {
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
}

// Rows are padded to a multiple of four bytes, and for three bytes per pixel the padding equals
// width % 4: five pixels take 15 bytes plus 1.
size_t RowPadding(int32_t width) { return static_cast<size_t>(width % 4); }

bool ValidFrame(const void* bits, int32_t width, int32_t height) { return bits && width > 0 && height > 0; }

int32_t LumaOf(int32_t b, int32_t g, int32_t r) { return static_cast<int32_t>(0.587 * g + 0.299 * r + 0.114 * b); }

// n is the number of pixels counted, and must not be zero; callers check the frame first.
double ChannelMean(const uint32_t* h, double n) {
    double sum = 0.0;
    for (int i = 0; i < 256; ++i) sum += static_cast<double>(i) * h[i];
    return sum / n;
}

}  // namespace

// Fills the table from a Bezier curve over the first degree + 1 control points (x is the input
// level, y the output). The degree may not exceed 5, the last row of kBinomial. Levels are filled
// from left to right and t never goes back, so control points should give an x that does not fall.
void CColorLookupTable::BuildBezier(int degree) {
    static constexpr double kBinomial[6][6] = {{1}, {1, 1}, {1, 2, 1}, {1, 3, 3, 1}, {1, 4, 6, 4, 1},
                                               {1, 5, 10, 10, 5, 1}};
    const auto point = [&](double t, double& x, double& y) {
        x = y = 0.0;
        for (int k = 0; k <= degree; ++k) {
            // std::pow(0, 0) is 1, so t = 0 and t = 1 hit the first and last control points
            // without special cases.
            const double w = kBinomial[degree][k] * std::pow(t, k) * std::pow(1.0 - t, degree - k);
            x += w * controlPoints[k][0];
            y += w * controlPoints[k][1];
        }
    };
    constexpr double kStep = 1.0 / 256.0;
    // The tiny lift keeps a straight curve from truncating one level short.
    const auto entry = [](double y) -> uint8_t { return y < 0.0 ? 0 : y > 255.0 ? 255 : ClampTrunc(y + 1e-9); };
    // t only moves on while the curve is short of i and never past the end
    // point: stepping once more after an interpolated entry would run off a
    // curve that starts flat.
    double t = 0.0, px = 0.0, py = 0.0;
    for (int i = 0; i < 256; ++i) {
        double x = 0.0, y = 0.0;
        point(t, x, y);
        while (std::trunc(x) < i && t < 1.0) {
            t = std::min(1.0, t + kStep);
            point(t, x, y);
        }
        // The curve has a point in this column: use it and remember it as the left end for later
        // interpolation.
        if (std::trunc(x) == i) {
            px = x, py = y;
            table[i] = entry(y);
        } else if (x > px) {
            // The step jumped over column i, so the entry lies on the line from the last hit to
            // the current point. From (10.2, 20) to (12.6, 26), level 11 gets 20 + 6 × 0.8 / 2.4 =
            // 22.
            table[i] = entry(py + (y - py) * (i - px) / (x - px));
        } else {
            table[i] = entry(py);
        }
    }
}

// Rebuilds only when the type or a parameter differs from the last call. Type 10 writes the
// channel tables and the other types write the single table, so the caller must pick the matching
// apply method.
void CColorLookupTable::SetCurve(int32_t type, int32_t pa, int32_t pb, int32_t pc) {
    if (type == curveType && pa == paramA && pb == paramB && pc == paramC) return;
    const int32_t a = ClampStrength(pa);
    switch (type) {
    case 1: {
        // Darkening scales towards 0, while brightening lifts the low end and keeps white:
        // strength 16384 gives f = 1.5, taking 0 to 128 and 255 to 255.
        const double f = a / 32768.0 + 1.0;
        for (int i = 0; i < 256; ++i) table[i] = ClampTrunc(f <= 1.0 ? i * f : i * (2.0 - f) + (f - 1.0) * 256.0);
        break;
    }
    case 2: BuildGamma(table, a); break;
    case 3: {
        // The lower half is a parabola through 0 and 128 that takes 64 to 64 × g; the upper half
        // mirrors it. Strength 16384 gives g = 0.75, so 64 becomes 48 and 191 becomes 207.
        const double g = (32768.0 - a) / 65536.0 + 0.5;
        for (int i = 0; i < 128; ++i)
            table[i] = static_cast<uint8_t>(std::clamp(i * ((2.0 * g - 1.0) + i * (1.0 - g) / 64.0), 0.0, 128.0));
        for (int j = 0; j < 128; ++j) table[255 - j] = static_cast<uint8_t>(255 - table[j]);
        break;
    }
    case 4:
        // Squeezes 0..255 into 16..235, the limited range of video levels.
        for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>((219 * i) / 255 + 16);
        break;
    case 5: {
        // Positive strength pulls the inner points sideways into an S: 16384 gives s = 127.5 and
        // points (127.5, 0) and (127.5, 255). At strength 0 they fall on the end points and the
        // curve is the straight diagonal.
        const double s = std::abs(a) * 255.0 / 32768.0;
        controlPoints[0][0] = controlPoints[0][1] = 0.0;
        controlPoints[3][0] = controlPoints[3][1] = 255.0;
        if (a > 0) {
            controlPoints[1][0] = s, controlPoints[1][1] = 0.0;
            controlPoints[2][0] = 255.0 - s, controlPoints[2][1] = 255.0;
        } else {
            controlPoints[1][0] = 0.0, controlPoints[1][1] = s;
            controlPoints[2][0] = controlPoints[2][1] = 255.0;
        }
        BuildBezier(3);
        break;
    }
    case 6: {
        if (a == 0) {
            Identity(table);
            break;
        }
        const int32_t b = std::clamp(pb, 0, 255), c = std::clamp(pc, 0, 255);
        // d moves the pivot up or down, and rest is the part of that move that does not fit in
        // 0..255. With a = 16384 and b = 200, d is 127, top stops at 255 and rest is 72. The rest
        // widens the bend g and may shift an end point below.
        const int32_t d = (a * 255) / 32768;
        int32_t top = b + d, rest = 0;
        if (top > 255) rest = top - 255, top = 255;
        else if (top < 0) rest = -top, top = 0;
        const double g = c / 128.0 * (rest + std::abs(d));
        auto& p = controlPoints;
        p[0][0] = p[0][1] = 0.0;
        p[4][0] = p[4][1] = 255.0;
        p[2][0] = b, p[2][1] = top;
        p[1][0] = p[1][1] = b - g;
        p[3][0] = p[3][1] = b + g;
        // The left neighbour would leave the range, so it is pinned to the edge. When raising, the
        // curve's start is lifted by rest as well, so black rises too.
        if (b - g < 0.0) {
            if (a > 0) p[0][0] = p[1][0] = 0.0, p[0][1] = p[1][1] = rest;
            else p[1][0] = p[1][1] = 0.0;
        }
        // The same at the right edge: when lowering, the end point drops by rest, so white falls
        // too.
        if (b + g > 255.0) {
            p[3][0] = 255.0;
            if (a < 0) p[3][1] = p[4][1] = 255.0 - rest;
            else p[3][1] = 255.0;
        }
        BuildBezier(4);
        break;
    }
    // Here the parameters are levels in 0..255, not strengths, so they skip ClampStrength.
    case 8: BuildLevels(table, std::clamp(pa, 0, 255), std::clamp(pb, 0, 255)); break;
    case 9: {
        // Two straight lines that meet at (knee, 128). Strength 16384 gives d = 56 and knee = 72,
        // so 36 becomes 64 and 72 becomes 128. The clamped strength keeps d in -113..112, so
        // neither knee nor d + 127 reaches zero.
        const int32_t d = (a * 113) / 32768, knee = 128 - d;
        const double k = 127.0 / (d + 127);
        for (int i = 0; i < 256; ++i)
            table[i] = i < knee ? static_cast<uint8_t>((128 * i) / knee) : ClampTrunc((1.0 - k) * 255.0 + k * i);
        break;
    }
    case 10: {
        // b is an angle on a colour circle: 0 is red, 21845 blue and -21845 green, with the
        // strength shared between the two nearest. Both ends of the range are about half green and
        // half blue, so the circle closes. A channel without a share gets strength 0, which leaves
        // it unchanged.
        const int32_t b = ClampStrength(pb);
        const auto share = [](int32_t v) { return std::abs(v) * 3.0 / 65535.0; };
        double red = 0.0, green = 0.0, blue = 0.0;
        if (b < -21845) {
            const double m = share(-b - 21845);
            green = a * (1.0 - m), blue = a * m;
        } else if (b < 0) {
            const double m = share(-b);
            red = a * (1.0 - m), green = a * m;
        } else if (b <= 21845) {
            const double m = share(b);
            red = a * (1.0 - m), blue = a * m;
        } else {
            const double f = 1.0 - (b - 21845) * 3.0 / 65535.0;
            green = a * (1.0 - f), blue = a * f;
        }
        BuildGamma(channelTables[0], static_cast<int32_t>(blue));
        BuildGamma(channelTables[1], static_cast<int32_t>(green));
        BuildGamma(channelTables[2], static_cast<int32_t>(red));
        break;
    }
    default: break;
    }
    // Stores the parameters as passed, before clamping, because the check at the top compares raw
    // values.
    curveType = type, paramA = pa, paramB = pb, paramC = pc;
}

// Mode 1 maps all three channels and modes 2 to 4 a single one; other modes do nothing. Row
// padding is skipped over, not mapped.
void CColorLookupTable::ApplyTable(int32_t mode, uint8_t* bits, int32_t width, int32_t height) const {
    if (!ValidFrame(bits, width, height) || mode < 1 || mode > 4) return;
    const size_t row = 3 * static_cast<size_t>(width), stride = row + RowPadding(width);
    for (int32_t y = 0; y < height; ++y, bits += stride) {
        if (mode == 1) {
            vector::MapBytes(bits, row, table);
            continue;
        }
        const int offset = 4 - mode;  // 2 red (byte 2), 3 green (byte 1), 4 blue (byte 0)
        for (size_t x = static_cast<size_t>(offset); x < row; x += 3) bits[x] = table[bits[x]];
    }
}

void CColorLookupTable::ApplyChannelTables(uint8_t* bits, int32_t width, int32_t height) const {
    if (!ValidFrame(bits, width, height)) return;
    const size_t stride = 3 * static_cast<size_t>(width) + RowPadding(width);
    for (int32_t y = 0; y < height; ++y, bits += stride)
        vector::MapChannels(bits, static_cast<size_t>(width), channelTables[0], channelTables[1], channelTables[2]);
}

// A stride of zero or less means rows padded to four bytes. The counts are cleared before any
// check, so a rejected frame or a stride shorter than a row leaves them all zero.
void CColorLookupTable::CountHistograms(const uint8_t* bits, int32_t width, int32_t height, int32_t stride) {
    std::fill(&histograms[0][0], &histograms[0][0] + 3 * 256, 0u);
    if (!ValidFrame(bits, width, height)) return;
    const size_t row = 3 * static_cast<size_t>(width);
    if (stride > 0 && static_cast<size_t>(stride) < row) return;
    const size_t step = stride > 0 ? static_cast<size_t>(stride) : row + RowPadding(width);
    for (int32_t y = 0; y < height; ++y, bits += step)
        for (size_t x = 0; x < row; x += 3) {
            ++histograms[0][bits[x]];
            ++histograms[1][bits[x + 1]];
            ++histograms[2][bits[x + 2]];
        }
}

// Gives the histograms the frame would have after the table was applied, without touching pixels.
// If 100 and 101 both map to 150 with counts 3 and 5, bin 150 gets 8. Merged bins cannot be split
// again, so a different trial needs a fresh count.
void CColorLookupTable::RemapHistograms() {
    for (auto& h : histograms) {
        uint32_t mapped[256] = {};
        for (int i = 0; i < 256; ++i) mapped[table[i]] += h[i];
        std::copy(mapped, mapped + 256, h);
    }
}

// Finds the outermost levels that reach the threshold, so a few stray pixels do not set the range.
// A threshold of 0 gives 0 and 255 at once; if no bin reaches it, low ends at 256 and high at -1.
void CColorLookupTable::FindChannelLevels(uint64_t threshold, int32_t low[3], int32_t high[3]) const {
    for (int ch = 0; ch < 3; ++ch) {
        int32_t lo = 0, hi = 255;
        while (lo < 256 && histograms[ch][lo] < threshold) ++lo;
        while (hi >= 0 && histograms[ch][hi] < threshold) --hi;
        low[ch] = lo, high[ch] = hi;
    }
}

bool CColorLookupTable::FindLevels(int32_t& low, int32_t& high, uint64_t pixelCount) const {
    int32_t lo[3], hi[3];
    FindChannelLevels(pixelCount / 2560, lo, hi);
    low = LumaOf(lo[0], lo[1], lo[2]);
    high = LumaOf(hi[0], hi[1], hi[2]);
    return low > 0 || high < 255;
}

// Works in two passes: a first guess from the level range, then a correction measured on the
// histograms after that guess. It leaves its last trial curve in the table.
int32_t CColorLookupTable::AutoBrightnessContrast(int32_t& brightness, int32_t& contrast, const uint8_t* bits,
                                                  int32_t width, int32_t height) {
    brightness = contrast = 0;
    if (!ValidFrame(bits, width, height)) return 0;
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const double n = static_cast<double>(pixels);
    CountHistograms(bits, width, height, 0);
    int32_t low = 0, high = 255;
    const bool found = FindLevels(low, high, pixels);
    int64_t bright = 0, contr = 0;
    if (found) {
        // Brightness follows how far the range sits from the middle, and contrast how much of
        // 0..255 is unused. Low 20 and high 200 give 35 × 32768 / 100 = 11468 and 37 × 32768 / 100
        // = 12124.
        bright = (static_cast<int64_t>(255 - high - low) * 32768) / 100;
        contr = (static_cast<int64_t>((255 + low - high) * 0.5) * 32768) / 100;
        if (bright > 32768) contr = static_cast<int64_t>(contr * 0.8);
        bright = std::clamp<int64_t>(bright, -32768, 32767);
        contr = std::clamp<int64_t>(contr, -32768, 32767);
        SetCurve(2, static_cast<int32_t>(bright));
        RemapHistograms();
        SetCurve(5, static_cast<int32_t>(contr));
        RemapHistograms();
    }
    // h below sums three channels, so this is a third of the average bin. Bins under it count as
    // lacking, the others as full.
    const double fair = n / 256.0;
    double shortSum = 0.0, shortWeighted = 0.0, fullSum = 0.0, fullWeighted = 0.0;
    int shortBins = 0, fullBins = 0;
    for (int i = 0; i < 256; ++i) {
        const double h = static_cast<double>(histograms[0][i]) + histograms[1][i] + histograms[2][i];
        if (h < fair) {
            ++shortBins;
            shortSum += fair - h;
            shortWeighted += i * (fair - h);
        } else {
            ++fullBins;
            fullSum += h;
            fullWeighted += i * h;
        }
    }
    const double meanBlue = ChannelMean(histograms[0], n), meanGreen = ChannelMean(histograms[1], n),
                 meanRed = ChannelMean(histograms[2], n);
    double step = 0.0;
    // Moves brightness from where the counts gather towards where they lack: centres at 80 and 180
    // give 100 × 128 = 12800. The bin minimums also keep both divisors above zero. Otherwise the
    // mean luma is steered to 128.
    if (shortBins > 30 && fullBins > 10) step = (shortWeighted / shortSum - fullWeighted / fullSum) * 128.0;
    else step = (128.0 - (0.587 * meanGreen + 0.299 * meanRed + 0.114 * meanBlue)) * 256.0;
    bright = std::clamp<int64_t>(bright + static_cast<int64_t>(step), -32768, 32767);

    // The counts still carry the first guess, so they are taken again before the corrected
    // brightness is replayed.
    CountHistograms(bits, width, height, 0);
    SetCurve(2, static_cast<int32_t>(bright));
    RemapHistograms();
    if (found) {
        SetCurve(5, static_cast<int32_t>(contr));
        RemapHistograms();
    }
    // Averages each level's distance from the nearer end of the range. An average above 70 means
    // levels crowd the middle and adds contrast: 80 adds 10 × 512 = 5120.
    double w = 0.0;
    for (int i = 0; i < 256; ++i)
        w += std::min(i, 256 - i) * (static_cast<double>(histograms[0][i]) + histograms[1][i] + histograms[2][i]);
    contr = std::clamp<int64_t>(contr + static_cast<int64_t>((w / (3.0 * n) - 70.0) * 512.0), -32768, 32767);
    brightness = static_cast<int32_t>(bright);
    contrast = static_cast<int32_t>(contr);
    return 1;
}

int32_t CColorLookupTable::AutoColorBalance(int32_t& red, int32_t& green, int32_t& blue, const uint8_t* bits,
                                            int32_t width, int32_t height, const CurvePreCorrection* pre) {
    red = green = blue = 0;
    if (!ValidFrame(bits, width, height)) return 0;
    CountHistograms(bits, width, height, 0);
    // Measures the balance as it will be after the given curves, applied in their order.
    if (pre && pre->type != 0) {
        SetCurve(pre->type, pre->a, pre->b, pre->c);
        RemapHistograms();
        if (pre->secondType != 0) {
            SetCurve(pre->secondType, pre->secondA);
            RemapHistograms();
        }
    }
    const double n = static_cast<double>(width) * height;
    const auto r = static_cast<int32_t>((127.0 - ChannelMean(histograms[2], n)) * 32768.0 / 128.0);
    const auto g = static_cast<int32_t>((127.0 - ChannelMean(histograms[1], n)) * 29491.2 / 128.0);
    const auto b = static_cast<int32_t>((127.0 - ChannelMean(histograms[0], n)) * 22937.6 / 128.0);
    // Taking out the common part leaves only the differences between channels, so overall
    // brightness is barely moved. Means of 127, 127 and 95 for red, green and blue give 0, 0 and
    // 5734, then -1911, -1911 and 3823.
    const int32_t mean = (r + g + b) / 3;
    red = r - mean, green = g - mean, blue = b - mean;
    return 1;
}

int32_t CColorLookupTable::AutoLevels(const uint8_t* bits, int32_t width, int32_t height, int32_t stride,
                                      LevelsRecord& levels) {
    if (!ValidFrame(bits, width, height) || (!levels.channelRequest && !levels.lumaRequest)) return 0;
    if (stride > 0 && static_cast<size_t>(stride) < 3 * static_cast<size_t>(width)) return 0;
    CountHistograms(bits, width, height, stride);
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    int32_t lo[3], hi[3];
    FindChannelLevels(std::max<uint64_t>(1, pixels / 2560), lo, hi);
    // If both requests are set, the channel one is served and the luma request stays set for a
    // later call. Only one kind of result is valid at a time.
    if (levels.channelRequest) {
        levels.lowBlue = lo[0], levels.highBlue = hi[0];
        levels.lowGreen = lo[1], levels.highGreen = hi[1];
        levels.lowRed = lo[2], levels.highRed = hi[2];
        levels.channelValid = 1, levels.lumaValid = 0, levels.channelRequest = 0;
        return 1;
    }
    // The scan can end at 256 or -1, hence the clamp.
    levels.lowLuma = std::clamp(LumaOf(lo[0], lo[1], lo[2]), 0, 255);
    levels.highLuma = std::clamp(LumaOf(hi[0], hi[1], hi[2]), 0, 255);
    levels.lumaValid = 1, levels.channelValid = 0, levels.lumaRequest = 0;
    return 1;
}

// Valid channel levels take precedence; otherwise one luma pair is applied to all bytes, and
// skipped when it is full range or empty.
void CColorLookupTable::ApplyLevels(uint8_t* bits, int32_t width, int32_t height, const LevelsRecord& levels) {
    if (!ValidFrame(bits, width, height)) return;
    if (!levels.channelValid) {
        const int32_t low = levels.lowLuma, high = levels.highLuma;
        if (levels.lumaValid && (low > 0 || high < 255) && low < high) {
            SetCurve(8, low, high);
            ApplyTable(1, bits, width, height);
        }
        return;
    }
    const int32_t pairs[3][2] = {{levels.lowBlue, levels.highBlue},
                                 {levels.lowGreen, levels.highGreen},
                                 {levels.lowRed, levels.highRed}};
    for (int ch = 0; ch < 3; ++ch) {
        // A channel without a usable pair keeps its bytes.
        if (pairs[ch][0] < pairs[ch][1]) BuildLevels(channelTables[ch], std::clamp(pairs[ch][0], 0, 255), std::clamp(pairs[ch][1], 0, 255));
        else Identity(channelTables[ch]);
    }
    ApplyChannelTables(bits, width, height);
}

void CColorLookupTable::SetWhiteBalance(uint32_t colour) {
    const int32_t comp[3] = {static_cast<int32_t>((colour >> 16) & 0xFF), static_cast<int32_t>((colour >> 8) & 0xFF),
                             static_cast<int32_t>(colour & 0xFF)};  // blue, green, red
    // The reference colour becomes a grey of its own mean: red 200, green 150, blue 100 give m =
    // 150, and each of those levels maps to 150 in its table. A zero component has no ratio, so
    // its table is all zero.
    const int32_t m = (comp[0] + comp[1] + comp[2]) / 3;
    for (int ch = 0; ch < 3; ++ch) {
        const int32_t v = comp[ch];
        for (int i = 0; i < 256; ++i) {
            if (v == 0) channelTables[ch][i] = 0;
            else if (v < 255) channelTables[ch][i] = ClampTrunc(static_cast<double>(m) * i / v);
            else channelTables[ch][i] = static_cast<uint8_t>((i * std::min(m + 1, 256)) >> 8);
        }
    }
}

}  // namespace vidcraft::video::vfx
