#include "engine/video/export/export_values.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace video_export {

namespace {
bool IsInvalidDimension(int32_t value, int32_t alignment, int32_t limit) {
    if (alignment < 1) alignment = 1;
    return value % alignment != 0 || value < kMinVideoDimension || value > limit;
}

bool FixDimension(int32_t* value, int32_t alignment, int32_t limit) {
    if (value == nullptr || !IsInvalidDimension(*value, 4, limit)) return false;
    if (alignment < 1) alignment = 1;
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
    return std::find(std::begin(kStandardFrameRates), std::end(kStandardFrameRates), rate) != std::end(kStandardFrameRates);
}

bool IsSameFrameRate(double a, double b) {
    if (std::fabs(a - b) < kSameRate) return true;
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

}  // namespace video_export
