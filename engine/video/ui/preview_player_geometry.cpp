/*
 * Places a picture inside a frame so that it keeps its display aspect and, where little size is
 * lost, lands on a whole scale. FitRectToAspectRatio settles the side that limits the picture
 * first, asking FitIntegerScale for a whole-scale extent, and derives the other side from the
 * aspect. Neither function keeps state.
 */
#include "engine/video/ui/preview_player_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/video/geometry/object_geometry.h"

int32_t FitIntegerScale(int32_t natural, int32_t available) {
    if (natural == available) return natural;
    if (natural <= 0 || available <= 0) return 0;
    const int64_t n = natural, m = available;
    // Integer division drops the remainder: 720 in 1500 gives 2 * 720 = 1440.
    if (n < m) return static_cast<int32_t>(m / n * n);
    // The smallest divisor i of n from ceil(n / m) on (n itself at the latest,
    // giving 1), found among the divisor pairs up to the square root of n.
    const int64_t lowest = (n + m - 1) / m;
    int64_t best = n;
    // Each j that divides n also yields its partner n / j, so both are tried. For 50 in 15 the
    // lowest divisor is 4, the first that fits is 5, and the result is 10.
    for (int64_t j = 1; j * j <= n; ++j) {
        if (n % j != 0) continue;
        if (j >= lowest) best = std::min(best, j);
        if (n / j >= lowest) best = std::min(best, n / j);
    }
    return static_cast<int32_t>(n / best);
}

RECT FitRectToAspectRatio(const RECT& frame, int32_t videoWidth, int32_t videoHeight, double aspect) {
    const RECT none{0, 0, 0, 0};
    const int64_t W = static_cast<int64_t>(frame.right) - frame.left;
    const int64_t H = static_cast<int64_t>(frame.bottom) - frame.top;
    if (videoWidth <= 0 || videoHeight <= 0 || !(aspect >= 0.1 && aspect <= 10.0) || W <= 0 || H <= 0) return none;
    if (std::fabs(aspect - static_cast<double>(W) / static_cast<double>(H)) <= 1e-6) return frame;
    const FrameSize natural = GetSquarePixelSize(FrameSize{videoWidth, videoHeight}, aspect);
    int64_t width = W, height = H;
    if (aspect > static_cast<double>(W) / static_cast<double>(H)) {
        if (W != natural.width) {
            const int32_t k = FitIntegerScale(natural.width, static_cast<int32_t>(std::min<int64_t>(W, INT32_MAX)));
            // A natural width of 1920 in 1000 gives 960, which is 0.96 of the frame and is taken.
            // In 800 it gives 640, only 0.8, so the full 800 is used.
            if (k != 0 && static_cast<double>(k) / static_cast<double>(W) >= 0.9) width = k;
        }
        height = std::max<int64_t>(1, std::llround(static_cast<double>(width) / aspect));
    } else {
        if (H != natural.height) {
            const int32_t k = FitIntegerScale(natural.height, static_cast<int32_t>(std::min<int64_t>(H, INT32_MAX)));
            if (k != 0 && static_cast<double>(k) / static_cast<double>(H) >= 0.9) height = k;
        }
        width = std::max<int64_t>(1, std::llround(static_cast<double>(height) * aspect));
    }
    RECT out{};
    // When the space left over is odd, the extra pixel falls to the right, and likewise to the
    // bottom.
    out.left = static_cast<LONG>(frame.left + (W - width) / 2);
    out.top = static_cast<LONG>(frame.top + (H - height) / 2);
    out.right = static_cast<LONG>(out.left + width);
    out.bottom = static_cast<LONG>(out.top + height);
    return out;
}
