#include "engine/video/mixing/key_fill_colour.h"

#include <algorithm>

#include "engine/video/mixing/mix_modes.h"
#include "model/arrangement/play_list_entry.h"

namespace {

int32_t Scaled(int32_t value, int32_t level) { return level < 256 ? value * level / 256 : value; }

// The box keys: the larger of the two percents on 0..255 (x 510 / 100, then halved
// with rounding up), one step above so the key removes it.
uint32_t BoxChannel(const PlayListEntry* o, int upper, int lower, int32_t level) {
    const int32_t b = Scaled(std::max(o->ple_KeyingParams[upper], o->ple_KeyingParams[lower]) * 510 / 100, level);
    return static_cast<uint32_t>(std::clamp((b + 1) / 2 + 1, 0, 255));
}

uint32_t Channel(int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); }

}  // namespace

uint32_t GetObjectKeyFillColour(const PlayListEntry* o, int32_t level) {
    if (o == nullptr) return 0;
    level = std::max(level, 0);
    const uint32_t mix = VideoMixFlagWord(o, 0);
    if ((mix & GRAPHIC_BLUE_BOX) != 0) return BoxChannel(o, kMixBlueBoxUpper, kMixBlueBoxLower, level) << 16;
    if ((mix & GRAPHIC_GREEN_BOX) != 0) return BoxChannel(o, kMixGreenBoxUpper, kMixGreenBoxLower, level) << 8;
    if ((mix & GRAPHIC_COLOR_KEYING) != 0) {
        const int32_t* range = o->ple_KeyingParams + kMixTransparentRedMin;  // red, green, blue minimum: words 0, 2, 4
        return Channel(Scaled(range[0], level)) | Channel(Scaled(range[2], level)) << 8 |
               Channel(Scaled(range[4], level)) << 16;
    }
    if ((mix & GRAPHIC_WHITE_KEYING) != 0) return 0xFFFFFF;
    return 0;
}
