/*
 * Computes positions, percentages, times and pixel ends for a progress bar. The functions share no
 * state. Differences and products of 64-bit positions are formed in 128 bits, and both bar
 * functions pass their results through one clamp, so a position outside its range still gives an
 * end within the bar.
 */
#include "app/frame/progress_arithmetic.h"

#include <algorithm>
#include <cstdio>

namespace {

using Wide = __int128;

// A negative width counts as 0, which keeps lo <= hi as std::clamp requires. With left 10 and
// width 100 the result lies in 11..111.
int ClampToBar(Wide x, int left, int width) {
    const Wide lo = static_cast<Wide>(left) + 1;
    const Wide hi = lo + std::max(width, 0);
    return static_cast<int>(std::clamp(x, lo, hi));
}

}  // namespace

int64_t ProgressAdvance(int64_t current, int64_t value, int64_t end) {
    // Subtracting a negative value adds its magnitude: current 100 and value -30 give 130. The
    // wide type also holds the negation of INT64_MIN.
    const Wide position = value >= 0 ? Wide{value} : static_cast<Wide>(current) - value;
    return static_cast<int64_t>(std::min<Wide>(position, end));
}

int64_t ProgressPercentDone(int64_t start, int64_t end, int64_t current) {
    const Wide range = std::max<Wide>(static_cast<Wide>(end) - start, 1);
    // The remainder is truncated, so the part done rounds up: 0..3 at 1 leaves 200 / 3 = 66 and
    // reports 34.
    const Wide remaining = (static_cast<Wide>(end) - current) * 100 / range;
    return static_cast<int64_t>(std::clamp<Wide>(100 - remaining, INT64_MIN, INT64_MAX));
}

int64_t ProgressRemainingSeconds(int64_t elapsedMs, int64_t percentDone) {
    if (percentDone < 1 || percentDone > 100 || elapsedMs < 0) return 0;
    // Dividing first loses the fraction: 10000 ms for 30 percent is 333 ms each, and 70 * 333 /
    // 1000 gives 23 seconds.
    const int64_t perPercent = elapsedMs / percentDone;
    return (100 - percentDone) * perPercent / 1000;
}

bool FormatProgressTime(int64_t seconds, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return false;
    buffer[0] = '\0';
    if (seconds < 0) return false;
    const long long hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    // 3725 seconds become 01:02:05, which needs 9 bytes with the terminator.
    const int n = std::snprintf(buffer, size, "%.2lld:%.2lld:%.2lld", hours, minutes, rest);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

int ProgressBarEnd(int left, int width, int64_t start, int64_t end, int64_t current) {
    const Wide range = static_cast<Wide>(end) - start;
    if (range == 0 || width <= 0) return left + 1;
    if (range > 0) {
        const double x = left + 1 +
                         static_cast<double>(static_cast<Wide>(current) - start) * width / static_cast<double>(range);
        // Converting a double outside the integer's range is undefined, so it is limited before
        // the cast.
        return ClampToBar(static_cast<Wide>(std::clamp(x, -1e18, 1e18)), left, width);
    }
    // The range is negative here, so subtracting the quotient moves right: start 200, end 100,
    // current 150 and width 100 give left + 1 + 50.
    return ClampToBar(left + 1 - (static_cast<Wide>(start) - current) * width / range, left, width);
}

int ProgressBarEndForPosition(int left, int width, int64_t rangeStart, int64_t rangeEnd, int64_t forward,
                              int64_t backward) {
    if (width <= 0) return left + 1;
    const Wide length = static_cast<Wide>(rangeEnd) - rangeStart;
    if (length >= 0) {
        // Length 1000 over width 300 gives step 3, so position 600 from the start lies 200 pixels
        // in. The truncated step can fill the bar early, here from 900 on, and the clamp holds it
        // there. The lower limit of 1 prevents a division by zero.
        const Wide step = length > width ? length / width : 1;
        return ClampToBar(left + (static_cast<Wide>(forward) - rangeStart) / step + 1, left, width);
    }
    const Wide step = length < -width ? length / width : -1;
    return ClampToBar(left + 1 - (static_cast<Wide>(rangeStart) - backward) / step, left, width);
}
