/*
 * Keeps a constant table of video formats and answers questions about it by scanning from the top,
 * so the order of the rows decides which match is found first. IsStandardVideoFormat takes loose,
 * optional criteria and considers the whole table, while FindOfferedVideoFormat needs all four
 * values and passes over rows without a label. VideoFormatLabel makes that distinction from the
 * string id. The table is never changed, so the span and the row pointers handed out stay valid.
 */
#include "app/dialogs/movie/video_format_presets.h"

#include <cmath>

#include "core/text/text_helpers.h"

namespace {

// About 29.97003, so a rate given as 29.97 is off by 0.00003 and passes even the narrow 1e-4
// tolerance.
constexpr double kNtscRate = 30000.0 / 1001.0;
constexpr double k4x3 = 4.0 / 3.0;
constexpr double k16x9 = 16.0 / 9.0;

// The aspect is given separately because it need not follow from the size: 1440 x 1080 is 1.333 by
// its pixels but shown as 16:9.
constexpr VideoFormatPreset kPresets[] = {
    {3869, "PAL   4:3 (720x576; 25fps)", 720, 576, k4x3, 25.0, 0},
    {3870, "PAL  16:9 (720x576; 25fps)", 720, 576, k16x9, 25.0, 0},
    {3867, "NTSC  4:3 (720x480; 29,97fps)", 720, 480, k4x3, kNtscRate, 0},
    {3868, "NTSC 16:9 (720x480; 29,97fps)", 720, 480, k16x9, kNtscRate, 0},
    {6539, "PAL HDV1 720p 16:9 (1280x720; 25fps)", 1280, 720, k16x9, 25.0, kVideoFormatHighDefinition},
    {6541, "PAL HDV2 1080i 16:9 (1440x1080; 25fps)", 1440, 1080, k16x9, 25.0, kVideoFormatHighDefinition},
    {6536, "PAL HDTV 1080i 16:9 (1920x1080; 25fps)", 1920, 1080, k16x9, 25.0, kVideoFormatHighDefinition},
    {6540, "NTSC HDV1 720p 16:9 (1280x720; 29,97fps)", 1280, 720, k16x9, kNtscRate, kVideoFormatHighDefinition},
    {6535, "NTSC HDV2 1080i 16:9 (1440x1080; 29,97fps)", 1440, 1080, k16x9, kNtscRate, kVideoFormatHighDefinition},
    {6537, "NTSC HDTV 1080i 16:9 (1920x1080; 29,97fps)", 1920, 1080, k16x9, kNtscRate, kVideoFormatHighDefinition},
    {0, "", 640, 480, k4x3, 25.0, 0},
    {0, "", 768, 576, k4x3, 25.0, 0},
    {0, "", 800, 600, k4x3, 25.0, 0},
    {0, "", 1024, 576, k4x3, 25.0, 0},
    {0, "", 1024, 768, k4x3, 25.0, 0},
    {0, "", 1280, 1024, k4x3, 25.0, 0},
};

}  // namespace

std::span<const VideoFormatPreset> VideoFormatPresets() { return kPresets; }

bool IsStandardVideoFormat(int width, int height, double aspect, double frameRate, int flags) {
    for (const VideoFormatPreset& p : kPresets) {
        if (width != 0 && p.width != width) continue;
        if (height != 0 && p.height != height) continue;
        // The negated comparison also rejects a NaN. A rounded 1.78 still matches 16:9, being
        // 0.0022 away.
        if (aspect != 0.0 && !(std::fabs(p.aspect - aspect) <= 0.01)) continue;
        if (frameRate != 0.0 && !(std::fabs(p.frameRate - frameRate) <= 0.01)) continue;
        if (flags != 0 && (p.flags & flags) == 0) continue;
        return true;
    }
    return false;
}

bool GetMaxVideoFormatSize(int* width, int* height) {
    // Either pointer may be null when only the other value is wanted.
    if (width != nullptr) *width = 1920;
    if (height != nullptr) *height = 1080;
    return true;
}

std::string VideoFormatLabel(const VideoFormatPreset& preset) {
    if (preset.stringId == 0) return {};
    return LoadStringTempOr(preset.stringId, preset.label);
}

const VideoFormatPreset* FindOfferedVideoFormat(int width, int height, double aspect, double frameRate) {
    for (const VideoFormatPreset& p : kPresets) {
        if (VideoFormatLabel(p).empty()) continue;
        if (p.width == width && p.height == height && std::fabs(p.aspect - aspect) <= 1e-6 &&
            std::fabs(p.frameRate - frameRate) <= 1e-4)
            return &p;
    }
    return nullptr;
}
