/*
 * Checks and corrects frame sizes, frame rates, aspect ratios and sample rates, and formats sizes
 * and small numbers as text. The width and height checks share one helper, as do their
 * corrections, so the two axes differ only in their upper limit. Corrections work in place through
 * pointers and begin with a check, so a value that passes it is left alone. Apart from the size
 * list, which is filled once in its constructor, nothing here keeps state between calls.
 */
#include "engine/video/export/export_values.h"

#include <cstdio>

#include "model/records/ntsc_country.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace video_export {

namespace {
bool IsInvalidDimension(int32_t value, int32_t alignment, int32_t limit) {
    // An alignment of 0 would make the remainder below a division by zero.
    if (alignment < 1) alignment = 1;
    return value % alignment != 0 || value < kMinVideoDimension || value > limit;
}

bool FixDimension(int32_t* value, int32_t alignment, int32_t limit) {
    // The test uses 4 whatever alignment is passed; the alignment only steers the rounding. With
    // alignment 8, 100 stays 100 because 4 divides it, while 102 becomes 96.
    if (value == nullptr || !IsInvalidDimension(*value, 4, limit)) return false;
    if (alignment < 1) alignment = 1;
    // 64 bits leave room for rounding down near the lowest 32-bit value. The double remainder
    // gives a distance that is never negative: for -5 and alignment 4 it is 3, giving -8, which
    // the lower limit then raises to 16.
    int64_t v = *value;
    // Down to a multiple, also for negative values.
    v -= ((v % alignment) + alignment) % alignment;
    if (v < kMinVideoDimension) v = kMinVideoDimension;
    if (v > limit) v = limit;
    *value = static_cast<int32_t>(v);
    return true;
}

// The whole part of a non-negative value, or -1 when it does not fit.
int64_t WholeOrNone(double value) {
    // The negated comparison also turns NaN away, and the upper bound comes before the cast
    // because converting a double that doesn't fit is undefined.
    if (!(value >= 0.0) || value > static_cast<double>(std::numeric_limits<int32_t>::max())) return -1;
    return static_cast<int64_t>(value);
}
}  // namespace

bool IsInvalidVideoWidth(int32_t width, int32_t alignment) {
    return IsInvalidDimension(width, alignment, kMaxVideoWidth);
}
bool IsInvalidVideoHeight(int32_t height, int32_t alignment) {
    return IsInvalidDimension(height, alignment, kMaxVideoHeight);
}
bool IsInvalidVideoSize(int32_t width, int32_t height, int32_t alignment) {
    return IsInvalidVideoWidth(width, alignment) || IsInvalidVideoHeight(height, alignment);
}
bool FixVideoWidth(int32_t* width, int32_t alignment) { return FixDimension(width, alignment, kMaxVideoWidth); }
bool FixVideoHeight(int32_t* height, int32_t alignment) { return FixDimension(height, alignment, kMaxVideoHeight); }

bool FixVideoSize(int32_t* width, int32_t* height, int32_t alignment) {
    if (width == nullptr || height == nullptr || !IsInvalidVideoSize(*width, *height, alignment)) return false;
    FixVideoWidth(width, alignment);
    FixVideoHeight(height, alignment);
    return true;
}

// Written as a negated range because comparisons with NaN are false, so NaN counts as invalid here
// and in the aspect ratio check.
bool IsInvalidFrameRate(double rate) { return !(rate >= kMinFrameRate && rate <= kMaxFrameRate); }
bool IsInvalidAspectRatio(double ratio) { return !(ratio >= kMinAspectRatio && ratio <= kMaxAspectRatio); }
bool IsInvalidSampleRate(int64_t rate) { return rate < kMinSampleRate || rate > kMaxSampleRate; }

bool FixFrameRate(double* rate) {
    if (rate == nullptr || !IsInvalidFrameRate(*rate)) return false;
    *rate = *rate > kMaxFrameRate ? kMaxFrameRate : kMinFrameRate;
    return true;
}

namespace {
constexpr double kStandardFrameRates[] = {7.0, 12.0, 15.0, 20.0, 24.0, 25.0, 29.97, 30.0};
constexpr double kFrameRateGroups[][2] = {{29.97, 30000.0 / 1001.0}, {59.94, 60000.0 / 1001.0}, {23.97, 24000.0 / 1001.0}};
constexpr double kSameRate = 0.000001;

bool NearGroup(double rate, const double (&group)[2]) {
    return std::fabs(rate - group[0]) < kSameRate || std::fabs(rate - group[1]) < kSameRate;
}
}  // namespace

bool GetStandardFrameRate(int index, double* rate) {
    if (rate == nullptr || index < 0 || index >= static_cast<int>(std::size(kStandardFrameRates))) return false;
    *rate = kStandardFrameRates[index];
    return true;
}

bool IsStandardFrameRate(double rate) {
    // Compares exactly: 29.97 is found, 30000/1001 is not. IsSameFrameRate is the tolerant
    // comparison.
    return std::find(std::begin(kStandardFrameRates), std::end(kStandardFrameRates), rate) != std::end(kStandardFrameRates);
}

bool IsSameFrameRate(double a, double b) {
    if (std::fabs(a - b) < kSameRate) return true;
    // 29.97 and 30000/1001 differ by about 0.00003, more than the tolerance, so they match only
    // through their group.
    for (const auto& group : kFrameRateGroups)
        if (NearGroup(a, group) && NearGroup(b, group)) return true;
    return false;
}

bool GetAspectRatioByType(int type, double* ratio) {
    constexpr double kRatios[] = {4.0 / 3.0, 16.0 / 9.0, 2.21};
    if (ratio == nullptr || type < 0 || type > 2) return false;
    *ratio = kRatios[type];
    return true;
}

void FitExportSizeToAspect(int32_t* width, int32_t* height, double* aspectRatio, int32_t granularity) {
    if (width == nullptr || height == nullptr || aspectRatio == nullptr) return;
    if (granularity < 1) granularity = 1;
    if (*width < 1 || *height < 1) {
        *width = 320;
        *height = 240;
        *aspectRatio = 4.0 / 3.0;
        return;
    }
    // Adding 0.5 before the cut rounds to the nearest whole. Height 480 at 16/9 gives 853, which
    // granularity 4 rejects, so the 4/3 width 640 is taken and the ratio becomes 640/480. Height
    // 100 at 16/9 gives 178, then 133; both fail and the size becomes 320 × 240.
    int64_t w = WholeOrNone(*height * *aspectRatio + 0.5);
    if (w < 1 || w % granularity != 0) w = WholeOrNone(*height * 4.0 / 3.0);
    if (w < 1 || w % granularity != 0) {
        *width = 320;
        *height = 240;
    } else {
        *width = static_cast<int32_t>(w);
    }
    *aspectRatio = static_cast<double>(*width) / *height;
}

VideoSizeList::VideoSizeList() : VideoSizeList(IsNtscCountry()) {}

VideoSizeList::VideoSizeList(bool ntscCountry) {
    static constexpr std::pair<int32_t, int32_t> kSmall[] = {{160, 120}, {240, 180}, {320, 240}, {480, 360}, {640, 480}};
    static constexpr std::pair<int32_t, int32_t> kNtsc[] = {{704, 480}, {720, 480}};
    static constexpr std::pair<int32_t, int32_t> kPal[] = {{704, 576}, {720, 576}, {768, 576}};
    static constexpr std::pair<int32_t, int32_t> kLarge[] = {{1280, 720}, {1920, 1080}};
    const auto add = [this](const auto& list) {
        for (const auto& [w, h] : list)
            if (!IsInvalidVideoSize(w, h, 4)) sizes_.emplace_back(w, h);
    };
    // GetAt exposes the order of these calls as the index: 9 sizes for an NTSC country, 10
    // otherwise.
    add(kSmall);
    if (ntscCountry)
        add(kNtsc);
    else
        add(kPal);
    add(kLarge);
}

bool VideoSizeList::GetAt(size_t index, int32_t* width, int32_t* height) const {
    if (index >= sizes_.size() || width == nullptr || height == nullptr) return false;
    *width = sizes_[index].first;
    *height = sizes_[index].second;
    return true;
}

bool VideoSizeList::Contains(int32_t width, int32_t height) const {
    for (const auto& [w, h] : sizes_)
        if (w == width && h == height) return true;
    return false;
}

int CompareVideoSizes(uint32_t a, uint32_t b) {
    int32_t wa, ha, wb, hb;
    // Comparing the packed words directly would rank by height, which sits in the high bits.
    // Unpacked, 720 × 480 sorts after 704 × 576.
    UnpackVideoSize(a, &wa, &ha);
    UnpackVideoSize(b, &wb, &hb);
    if (wa != wb) return wa < wb ? -1 : 1;
    if (ha != hb) return ha < hb ? -1 : 1;
    return 0;
}

void FormatVideoSize(char* text, size_t size, int32_t width, int32_t height) {
    if (text != nullptr && size > 0) std::snprintf(text, size, "%dx%d", width, height);
}

void FormatSmallNumber(char* text, size_t size, double value) {
    if (text == nullptr || size == 0) return;
    static constexpr struct {
        double from;
        const char* format;
    } kFormats[] = {{0.0099, "%.2f"},     {0.00099, "%.3f"},     {0.000099, "%.4f"},
                    {0.0000099, "%.5f"}, {0.00000099, "%.6f"}, {0.000000099, "%.7f"}};
    // The first match wins, so the thresholds must stay in falling order. 0.005 misses 0.0099 and
    // prints as "0.005" with three decimals. Zero, negative values and NaN match none and take the
    // "%f" below.
    for (const auto& f : kFormats)
        if (value >= f.from) {
            std::snprintf(text, size, f.format, value);
            return;
        }
    std::snprintf(text, size, "%f", value);
}

}  // namespace video_export
