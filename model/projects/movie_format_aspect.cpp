/*
 * Turns an aspect ratio into display text, handling 2.21 itself and passing other values to
 * FormatAspectRatio(), and looks up the display aspect of exact frame sizes in a constant table.
 */
#include "model/projects/movie_format_aspect.h"

#include <cmath>

#include "core/text/text_helpers.h"

namespace {

struct KnownFrameAspect {
    int width;
    int height;
    double aspect;
};

constexpr KnownFrameAspect kKnownFrameAspects[] = {
    {720, 480, 4.0 / 3.0}, {720, 576, 4.0 / 3.0}, {360, 288, 4.0 / 3.0},  {352, 288, 4.0 / 3.0},
    {352, 240, 4.0 / 3.0}, {640, 576, 4.0 / 3.0}, {360, 576, 4.0 / 3.0}, {1440, 1080, 16.0 / 9.0},
};

}  // namespace

std::string FormatExportAspectRatio(double ratio, double tolerance) {
    // The export names 2.21 without its ":1"; every other text is the
    // program's common aspect text.
    if (ratio > 0.0 && std::fabs(ratio - 2.21) <= tolerance) return "2.21";
    return FormatAspectRatio(ratio, tolerance);
}

bool LookUpFrameAspect(int width, int height, double* aspect) {
    if (aspect == nullptr) return false;
    for (const KnownFrameAspect& known : kKnownFrameAspects) {
        if (known.width == width && known.height == height) {
            *aspect = known.aspect;
            return true;
        }
    }
    return false;
}
