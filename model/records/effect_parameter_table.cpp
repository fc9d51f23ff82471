// The effect parameter rows, one per effect id in id order.

#include "model/records/effect_parameter_table.h"

#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "core/text/string_table.h"

namespace {

// The position in this array is the effect id: lookups index it directly and never compare
// NameKey. A row left out would still compile but shift every later id by one, so unused ids keep
// an UNDEFINED row as a placeholder. Bounds differ between rows: most span -32768..32767, id 18
// starts at -32769, and id 6 uses nearly the whole 32-bit range.
constexpr std::array<EffectParameterRow, kEffectIdCount> kRows = {{
    {"RFX_VOLUME", 1811, 0x00FF7D, 32767, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassAudio},  // 0
    {"RFX_FILTER_SOFT", 1812, 0xFFFFFF, 32767, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassAudio},  // 1
    {"RFX_FILTER_HARD", 1813, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassAudio},  // 2
    {"RFX_DISTORTION", 1814, 0xFFFFFF, -32768, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassAudio},  // 3
    {"RFX_AUX1", 1815, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassAudio},  // 4
    {"RFX_AUX2", 1816, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassAudio},  // 5
    {"RFX_X_POSITION", 1817, 0x4E463F, 0, -2147483647, 2147483647, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 6
    {"RFX_Y_POSITION", 1818, 0x00C297, 0, -2147483647, 2147483647, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 7
    {"RFX_Z_POSITION", 1819, 0xFFADED, 0, -32768, 2147483647, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 8
    {"RFX_WIDTH", 1820, 0x2ACFFE, 0, -32768, 2147483647, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 9
    {"RFX_HEIGHT", 1821, 0xF7B478, 0, -32768, 2147483647, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 10
    {"RFX_ROTATION_Z", 1826, 0x03E4FF, 0, -2147483647, 2147483647, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 11
    {"RFX_BRIGHTNESS", 1822, 0x8CC3D3, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 12
    {"RFX_SATURATION", 1823, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 13
    {"RFX_COLOR_ANGLE", 1824, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 14
    {"RFX_CONTRAST", 1825, 0x62848D, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 15
    {"RFX_WHIRLPOOL", 1827, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 16
    {"RFX_FISHEYE", 1828, 0xFFFFFF, -32768, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 17
    {"RFX_LENSE", 1829, 0xFFFFFF, -32769, -32769, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 18
    {"RFX_BLUR", 1832, 0xFFFFFF, -32768, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 19
    {"RFX_SAND", 1830, 0xFFFFFF, -32768, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 20
    {"RFX_ERODE", 1834, 0xFFFFFF, -32768, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 21
    {"RFX_DILATE", 1831, 0xFFFFFF, -32768, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 22
    {"RFX_EMBOSS", 1833, 0xFFFFFF, -32768, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 23
    {"RFX_MOSAIK", 1835, 0xFFFFFF, -32768, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 24
    {"RFX_SOLARIZE", 1836, 0xFFFFFF, -32768, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 25
    {"RFX_SHARPEN", 1837, 0xFFFFFF, -32768, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 26
    {"RFX_POSTERIZE", 1838, 0xFFFFFF, -32768, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 27
    {"RFX_BLEND", 1839, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 28
    {"FX_INVERSE", 1843, -1, -32768, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 29
    {"RFX_PANORAMA", 1841, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassAudio},  // 30
    {"FX_DIGITIZE2", 1845, -1, -32768, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 31
    {"FX_DIGITIZE3", 1846, -1, -32768, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 32
    {"FX_FALSE_COL1", 1847, -1, -32768, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 33
    {"FX_FALSE_COL2", 1848, -1, -32768, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 34
    {"FX_FALSE_COL3", 1849, -1, -32768, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 35
    {"FX_DIGITIZE1", 1844, -1, -32768, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 36
    {"UNDEFINED", -1, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, 0},  // 37
    {"UNDEFINED", -1, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, 0},  // 38
    {"UNDEFINED", -1, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, 0},  // 39
    {"UNDEFINED", -1, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, 0},  // 40
    {"UNDEFINED", -1, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, 0},  // 41
    {"FX_SYM_VERT", 1857, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 42
    {"FX_SYM_HORIZ", 1858, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 43
    {"FX_SYM_BOTH", 1859, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 44
    {"FX_MIRROR_VERT", 1860, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 45
    {"FX_MIRROR_HORIZ", 1861, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 46
    {"RFX_VIDEO_LEVEL", 1840, 0xFFFFFF, 32767, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 47
    {"FX_CONTOUR_3X3", 1864, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 48
    {"FX_CONTOUR_5X5", 1865, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 49
    {"FX_CONTOUR_HORIZ", 1882, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 50
    {"FX_CONTOUR_VERT", 1866, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 51
    {"FX_STROP_FOUR", 1884, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 52
    {"FX_STROP_TWO", 1885, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 53
    {"FX_STROP_ONE", 1886, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 54
    {"FX_STROP_HALF", 1887, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 55
    {"FX_SPEED_HALF", 1888, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 56
    {"FX_SPEED_DOUBLE", 1889, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 57
    {"FX_REVERSE", 2758, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 58
    {"FX_ECHO", 1867, -1, -32769, -32769, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 59
    {"UNDEFINED", -1, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, 0},  // 60
    {"UNDEFINED", -1, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, 0},  // 61
    {"FX_PALETTE", 1890, -1, -32768, -32768, 32767, 0, 1, 0.0, 1.0, kMediaClassVisual},  // 62
    {"UNDEFINED", -1, -1, 0, -32768, 32767, 0, 1, 0.0, 1.0, 0},  // 63
    {"FX_MOTIONDETECT", 5413, -1, -32769, -32769, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 64
    {"RFX_RED", 1869, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 65
    {"RFX_GREEN", 1870, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 66
    {"RFX_BLUE", 1871, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 67
    {"RFX_COLOR_MASK", -1, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, 0},  // 68
    {"FX_3D_XPOSITION", 3957, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 69
    {"FX_3D_YPOSITION", 3958, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 70
    {"FX_3D_ZPOSITION", 3959, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 71
    {"UNDEFINED", -1, -1, -32768, -32768, 32767, 0, 1, 0.0, 1.0, 0},  // 72
    {"UNDEFINED", -1, -1, -32768, -32768, 32767, 0, 1, 0.0, 1.0, 0},  // 73
    {"FX_SEL_BLUR", 0, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 74
    {"FX_GAMMA_TYPE", 0, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 75
    {"FX_BRIGHT_GAMMA", 3272, 0x6493DB, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 76
    {"FX_ANTIFLIMMER", 5414, -1, 0, -32768, 32767, 0, 0, 0.0, 100.0, kMediaClassVisual},  // 77
    {"RFX_CLRCORR_ANGLE", 3308, 0x00FF80, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 78
    {"RFX_CLRCORR_LEVEL", 3309, 0xFF8080, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 79
    {"RFX_NO_WAGGLE_X", 1895, 0x00FF80, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 80
    {"RFX_NO_WAGGLE_Y", 1896, 0xFF8080, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 81
    {"RFX_NO_WAGGLE_WIDTH", 1897, 0x00FF80, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 82
    {"RFX_NO_WAGGLE_HEIGHT", 1898, 0xFF8080, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 83
    {"RFX_ANTI_CROPPING", 5415, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 84
    {"FX_COLOR_COMPRESSION", 3556, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 85
    {"FX_CROP", 5416, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 86
    {"FX_CROP_TOP", 0, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 87
    {"FX_CROP_RIGHT", 0, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 88
    {"FX_CROP_BOTTOM", 0, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 89
    {"FX_RED_EYE_FILTER", 3754, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 90
    {"RFX_PLANE_PROJECTION", 4216, 0xFFFFFF, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 91
    {"FX_COLOR_RED_AUTO_EXPOSURE", 5230, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 92
    {"FX_COLOR_GREEN_AUTO_COLOR", 5231, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 93
    {"FX_COLOR_BLUE_AUTO_COLOR", 0, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 94
    {"FX_WHITE_BALANCE", 5232, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 95
    {"RFX_PITCH", 5294, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassAudio},  // 96
    {"RFX_PITCH2", 5295, 0x00FFFF, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassAudio},  // 97
    {"RFX_PITCH_HARM_1", 5296, 0xFF0000, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassAudio},  // 98
    {"RFX_PITCH_HARM_2", 5297, 0xFF4040, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassAudio},  // 99
    {"RFX_PITCH_HARM_3", 5298, 0xFF8080, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassAudio},  // 100
    {"FX_3D_VIDEO_LEFT", 6208, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 101
    {"FX_3D_VIDEO_TOP", 6183, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 102
    {"FX_3D_VIDEO_RIGHT", 2144, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 103
    {"FX_3D_VIDEO_BOT", 2145, 0xFFFFFF, 0, -32768, 32767, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 104
    {"FX_ROTATION_X", 2155, 0xE591C2, 0, -2147483647, 2147483647, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 105
    {"FX_ROTATION_Y", 2156, 0x8CC3D3, 0, -2147483647, 2147483647, 1, 1, 0.0, 100.0, kMediaClassVisual},  // 106
    {"FX_COLOR_BACKGROUND", 7481, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 107
    {"FX_COLOR_BORDER", 0, -1, 0, -32768, 32767, 0, 1, 0.0, 100.0, kMediaClassVisual},  // 108
    {"FX_GENERAL_VFX_PLUGIN_EFFECT", 0, 0x0064FF, 0, -32768, 32767, 1, 0, 0.0, 100.0, kMediaClassVisual},  // 109
    {"FX_SHADOW_ANGLE", 9148, 0x00FF00, 0, -32768, 32767, 1, 0, 0.0, 100.0, kMediaClassVisual},  // 110
    {"FX_SHADOW_POWER", 9149, 0x00FF00, 0, -32768, 32767, 1, 0, 0.0, 100.0, kMediaClassVisual},  // 111
    {"FX_SHADOW_LUMA", 9150, 0x00FF00, 0, -32768, 32767, 1, 0, 0.0, 100.0, kMediaClassVisual},  // 112
    {"FX_MID_ANGLE", 9151, 0x00FF00, 0, -32768, 32767, 1, 0, 0.0, 100.0, kMediaClassVisual},  // 113
    {"FX_MID_POWER", 9152, 0x00FF00, 0, -32768, 32767, 1, 0, 0.0, 100.0, kMediaClassVisual},  // 114
    {"FX_MID_LUMA", 9153, 0x00FF00, 0, -32768, 32767, 1, 0, 0.0, 100.0, kMediaClassVisual},  // 115
    {"FX_LIGHTS_ANGLE", 9154, 0x00FF00, 0, -32768, 32767, 1, 0, 0.0, 100.0, kMediaClassVisual},  // 116
    {"FX_LIGHTS_POWER", 9155, 0x00FF00, 0, -32768, 32767, 1, 0, 0.0, 100.0, kMediaClassVisual},  // 117
    {"FX_LIGHTS_LUMA", 9156, 0x00FF00, 0, -32768, 32767, 1, 0, 0.0, 100.0, kMediaClassVisual},  // 118

}};

// Row of an id, or the neutral row the fallbacks describe.
constexpr EffectParameterRow kNoRow = {"UNDEFINED", -1, -1, 0, -32768, 32767, 0, 0, 0.0, 100.0, 0};

// Never fails: an id outside the table gets kNoRow, so the getters built on this need no check of
// their own. Both possible results have static storage, so the reference stays valid.
const EffectParameterRow& RowOrNone(int32_t effectId) {
    const EffectParameterRow* row = GetEffectParameterRow(effectId);
    return row != nullptr ? *row : kNoRow;
}

}  // namespace

// Null only for an id outside 0..118. An unused id such as 37 still returns its UNDEFINED row, so
// a non-null result does not mean that the effect exists.
const EffectParameterRow* GetEffectParameterRow(int32_t effectId) {
    if (effectId < 0 || effectId >= kEffectIdCount) return nullptr;
    return &kRows[static_cast<size_t>(effectId)];
}

// The fallback serves only ids outside the table. For the unused id 37 the result is 0 from its
// row, whatever fallback was passed.
int32_t SFXGetDefaultValue(int32_t effectId, int32_t fallback) {
    const EffectParameterRow* row = GetEffectParameterRow(effectId);
    return row != nullptr ? row->DefaultValue : fallback;
}
// The defaults as one plain array of kEffectIdCount values indexed by id. It is copied out of the
// rows on the first call, and the pointer stays valid afterwards because the array is static.
const int32_t* EffectDefaultValues() {
    static const auto values = [] {
        std::array<int32_t, kEffectIdCount> v{};
        for (int32_t id = 0; id < kEffectIdCount; ++id) v[static_cast<size_t>(id)] = kRows[static_cast<size_t>(id)].DefaultValue;
        return v;
    }();
    return values.data();
}

// For an id outside the table these getters answer from the neutral row: -32768, 32767, no curve,
// not listed, media class 0 and the key "UNDEFINED".
int32_t SFXGetMinValue(int32_t effectId) { return RowOrNone(effectId).MinValue; }
int32_t SFXGetMaxValue(int32_t effectId) { return RowOrNone(effectId).MaxValue; }
bool SFXHasValueCurve(int32_t effectId) { return RowOrNone(effectId).HasValueCurve != 0; }
bool SFXIsListed(int32_t effectId) { return RowOrNone(effectId).Listed != 0; }
uint32_t SFXGetMediaClass(int32_t effectId) { return RowOrNone(effectId).MediaClass; }
// Not unique: every unused id shares the key "UNDEFINED", so the key cannot be turned back into an
// id for those.
const char* SFXGetNameKey(int32_t effectId) { return RowOrNone(effectId).NameKey; }

namespace {

// Linear map from the stored range to the display range. For id 0 the span is 65535, so 32767
// shows as 100 and 0 shows as 32768 * 100 / 65535, about 50.0008. Values outside the row's bounds
// are not clamped; they continue on the same line beyond DisplayMin or DisplayMax.
double ValueToDisplay(const EffectParameterRow& row, int32_t value) {
    // Widened to double before subtracting: for id 6 the difference 2147483647 - (-2147483647)
    // would overflow 32-bit arithmetic.
    const double span = static_cast<double>(row.MaxValue) - row.MinValue;
    if (span == 0.0) return row.DisplayMin;  // equal bounds never divide
    return row.DisplayMin + (static_cast<double>(value) - row.MinValue) * (row.DisplayMax - row.DisplayMin) / span;
}

// Inverse of ValueToDisplay, rounded to a whole value. For id 0 a display of 50 gives -32768 + 50
// * 65535 / 100 = -0.5, which rounds to -1. The result is limited to the 32-bit range but not to
// the row's bounds: a display of 200 for id 0 gives 98302.
int32_t DisplayToValue(const EffectParameterRow& row, double display) {
    // Must come first: a NaN would fail both range tests below and reach the cast, which is
    // undefined for it. Infinities also take the default rather than an end of the range.
    if (!std::isfinite(display)) return row.DefaultValue;
    if (row.DisplayMax == row.DisplayMin) return row.MinValue;  // equal bounds never divide
    const double span = static_cast<double>(row.MaxValue) - row.MinValue;
    const double v = row.MinValue + (display - row.DisplayMin) * span / (row.DisplayMax - row.DisplayMin);
    const double r = std::round(v);  // halves away from zero
    // Converting a double that does not fit into int32_t is undefined behaviour, so both ends are
    // cut off before the cast.
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return static_cast<int32_t>(-2147483647 - 1);
    return static_cast<int32_t>(r);
}

}  // namespace

double SFXValueToDisplay(int32_t effectId, int32_t value) { return ValueToDisplay(RowOrNone(effectId), value); }
int32_t SFXDisplayToValue(int32_t effectId, double display) { return DisplayToValue(RowOrNone(effectId), display); }

namespace {

// Render threads read the colours while the settings code may set them.
std::array<std::atomic<int32_t>, kEffectIdCount>& CurveColors() {
    // The working copy of the colours, apart from the constant rows, so a changed colour never
    // alters the table and the original stays available as a default.
    static std::array<std::atomic<int32_t>, kEffectIdCount> colours;
    static std::once_flag once;
    // Threads that arrive during the first fill wait here until it is complete, so none gets the
    // array while it still lacks its table colours.
    std::call_once(once, [] {
        for (size_t id = 0; id < colours.size(); ++id) colours[id].store(kRows[id].CurveColor);
    });
    return colours;
}

}  // namespace

// -1 for an id outside the table, but also the initial colour of the rows that have none, such as
// id 29. The answer alone does not tell the two apart.
int32_t SFXGetCurveColor(int32_t effectId) {
    if (GetEffectParameterRow(effectId) == nullptr) return -1;
    // Relaxed order is enough because each colour stands alone: no other data is published along
    // with it.
    return CurveColors()[static_cast<size_t>(effectId)].load(std::memory_order_relaxed);
}

// Changes only the colour in memory; SaveCurveColors has to be called to write it out. The colour
// itself is not checked, only the id.
bool SFXSetCurveColor(int32_t effectId, int32_t colour) {
    if (GetEffectParameterRow(effectId) == nullptr) return false;
    CurveColors()[static_cast<size_t>(effectId)].store(colour, std::memory_order_relaxed);
    return true;
}

// Replaces all colours in memory, including changes not yet saved. The key of each entry is the id
// in decimal, and the colour from the table, not the current one, is passed as the default.
void LoadCurveColors() {
    for (int32_t id = 0; id < kEffectIdCount; ++id)
        SFXSetCurveColor(id, AppServices().GetIniInt(kCurveColorsSection, std::to_string(id), kRows[static_cast<size_t>(id)].CurveColor));
}

// Writes the current colour of every id, changed or not, under the same section and keys that
// LoadCurveColors reads. True only when all writes succeeded.
bool SaveCurveColors() {
    bool ok = true;
    // The write stands to the left of the && so that it still runs for the remaining ids after one
    // has failed. With ok first, the first failure would stop all later writes.
    for (int32_t id = 0; id < kEffectIdCount; ++id)
        ok = AppServices().WriteIniInt(kCurveColorsSection, std::to_string(id), SFXGetCurveColor(id), nullptr) && ok;
    return ok;
}

// Id 109 is answered with -1 because its names belong to the single plug-in parameters and come
// from their descriptors. Results of 0 or -1 mean that there is no text, which LoadDisplayText
// handles.
int32_t SFXGetDisplayStringId(int32_t effectId) {
    return effectId == FX_GENERAL_VFX_PLUGIN_EFFECT ? -1 : RowOrNone(effectId).StringId;
}

// One string can carry two forms: the long one before the first line break and the short one after
// it. "Brightness\nBright" gives "Brightness" or "Bright". Without a break both forms are the
// whole text, and any further breaks stay in the short form.
std::string SplitDisplayText(const std::string& text, bool shortForm) {
    const size_t lineBreak = text.find('\n');
    if (lineBreak == std::string::npos) return text;
    return shortForm ? text.substr(lineBreak + 1) : text.substr(0, lineBreak);
}

// Empty both for the ids that stand for no text and for a string that cannot be found, so callers
// only need to test for an empty result.
std::string LoadDisplayText(int32_t stringId, bool shortForm) {
    if (stringId == 0 || stringId == -1 || stringId == -2) return {};
    const char* text = FindProgramString(stringId);
    return text != nullptr ? SplitDisplayText(text, shortForm) : std::string();
}

// Empty for id 109; its names need the overload that also takes the plug-in and parameter GUIDs.
std::string GetEffectDisplayName(int32_t effectId, bool shortForm) {
    return LoadDisplayText(SFXGetDisplayStringId(effectId), shortForm);
}

// Compares with the whole stored string, line break and short form included, so a name already
// split by GetEffectDisplayName does not match a two-part string. The comparison is exact, and the
// lowest id wins when several share a text. -1 when nothing matches.
int32_t FindEffectIdByDisplayText(const std::string& text) {
    for (int32_t id = 0; id < kEffectIdCount; ++id) {
        if (id == FX_GENERAL_VFX_PLUGIN_EFFECT) continue;
        const int32_t stringId = kRows[static_cast<size_t>(id)].StringId;
        if (stringId == 0 || stringId == -1 || stringId == -2) continue;
        const char* whole = FindProgramString(stringId);
        if (whole != nullptr && text == whole) return id;
    }
    return -1;
}

namespace {

// These are row positions in kRows: FX_SEL_BLUR, RFX_ANTI_CROPPING, FX_COLOR_RED_AUTO_EXPOSURE and
// FX_COLOR_GREEN_AUTO_COLOR. They have to stay in step with the table.
constexpr int32_t kSelectiveBlur = 74, kAntiCropping = 84, kAutoLighting = 92, kAutoColour = 93;
constexpr long kStringSelective = 5488, kStringInactiveMovieSetting = 5423;

// The set is a bit field in 32-bit words: id 74 is bit 10 of word 2. The id must not be negative,
// since the shift would then be undefined; the callers here pass only 0..118.
bool InSet(const CEffFlags& set, int32_t id) { return ((set.GetDWord(id / 32) >> (id % 32)) & 1u) != 0; }

// The selective-brightness text chosen by the gamma word's bits 0x70.
long GammaTypeStringId(uint32_t gammaWord) {
    // The three bits are compared as one value, not tested singly. 0x30 is its own case, and every
    // combination from 0x40 up gives the same text as 0, which is also the string of row 76.
    switch (gammaWord & 0x70) {
    case 0x10: return 3275;
    case 0x20: return 3274;
    case 0x30: return 3273;
    default: return 3272;
    }
}

}  // namespace

// Builds one text from the names of all effects in the set, in id order. Each name is wrapped in
// prefix and suffix with nothing added between, so any separator must be part of those two and
// also appears at the outer ends. An empty set gives an empty string. Several ids are merged or
// reworded because they describe one setting together.
std::string DescribeEffectSet(const CEffFlags& set, uint32_t gammaWord, uint32_t optionWord, bool suppressNote,
                              const std::string& prefix, const std::string& suffix) {
    std::string result;
    // FX_GAMMA_TYPE and FX_BRIGHT_GAMMA stand for one setting. Whichever comes first in the loop
    // takes the name chosen by gammaWord, and the other is left empty, so the setting is not
    // listed twice.
    bool gammaNamed = false;
    for (int32_t id = 0; id < kEffectIdCount; ++id) {
        if (!InSet(set, id)) continue;
        // Empty for ids without a string, for instance the crop edges 87 to 89. Such an id adds
        // nothing unless a case below gives it a name.
        std::string name = GetEffectDisplayName(id, false);
        switch (id) {
        case RFX_BLUR:
        case RFX_SHARPEN:
            // Id 74 has no string of its own, so it never appears as an entry. It shows only as a
            // word in front of blur and sharpen, and in front of both when both are set.
            if (InSet(set, kSelectiveBlur)) name = LoadDisplayText(kStringSelective, false) + " " + name;
            break;
        case RFX_RED:
        case RFX_GREEN:
        case RFX_BLUE:
            // A fixed ending that is not looked up in the string table. One option bit covers all
            // three primaries, so they carry it together or not at all.
            if ((optionWord & 0x2000) != 0) name += "_bright";
            break;
        case FX_GAMMA_TYPE:
        case FX_BRIGHT_GAMMA:
            name = gammaNamed ? std::string() : LoadDisplayText(GammaTypeStringId(gammaWord), false);
            gammaNamed = true;
            break;
        case kAntiCropping:
            if (!suppressNote) {
                // A missing string is logged and replaced by English text, because building a
                // std::string from a null pointer is undefined and the reader should still get the
                // note.
                const char* note = FindProgramString(kStringInactiveMovieSetting);
                if (note == nullptr) {
                    TraceLevel(2, "%s(%ld) FAILED to LoadString IDS_INACTIVE_MOVIE_SETTING\n", __FILE__,
                               static_cast<long>(__LINE__));
                    note = "inactive for current movie effect settings";
                }
                name += " (" + std::string(note) + ")";
            }
            break;
        case kAutoLighting:
            // When 92 and 93 are both set, only the name of 93 is shown. 92 keeps its own name
            // when it is set alone.
            if (InSet(set, kAutoColour)) name.clear();
            break;
        default: break;
        }
        // Tested after the switch, so that a name cleared there leaves no bare prefix and suffix
        // behind.
        if (!name.empty()) result += prefix + name + suffix;
    }
    return result;
}

namespace {

// A parameter is identified by both GUIDs, so two plug-ins may use the same parameter GUID without
// sharing a descriptor.
struct PluginParamKey {
    GUID plugin, param;
    // The order std::map needs: by plug-in first, by parameter only within the same plug-in.
    // Comparing the parameter regardless of the plug-in would break the strict ordering and with
    // it the lookups.
    bool operator<(const PluginParamKey& o) const {
        if (plugin != o.plugin) return plugin < o.plugin;
        return param < o.param;
    }
};

struct PluginParams {
    std::shared_mutex lock;  // the host writes while plug-ins load, renders read
    std::map<PluginParamKey, PluginParamDescriptor> map;
};
// The single registry, created on first use. The reference gives no protection by itself: callers
// must take the lock before they touch the map.
PluginParams& Registry() {
    static PluginParams registry;
    return registry;
}

// What a parameter starts with until its plug-in describes it: white curve, default 0, range
// -32768..32767 shown as 0..100, and no text. It is not a copy of row 109, whose colour differs.
PluginParamDescriptor NewPluginParamDescriptor() {
    return {{"FX_GENERAL_VFX_PLUGIN_EFFECT", -1, 0xFFFFFF, 0, -32768, 32767, 1, 0, 0.0, 100.0, kMediaClassVisual}, {}};
}

// The registered descriptor of a 109 parameter, without creating one.
bool FindPluginParam(int32_t effectId, const GUID& plugin, const GUID& param, PluginParamDescriptor* out) {
    // On every false return *out is left as it was, so callers must test the result before they
    // use it.
    if (effectId != FX_GENERAL_VFX_PLUGIN_EFFECT) return false;
    PluginParams& r = Registry();
    // Shared, so several renders can look up at once. The descriptor is copied while the lock is
    // held, because a writer may change or clear the entry as soon as it is released.
    std::shared_lock hold(r.lock);
    const auto it = r.map.find({plugin, param});
    if (it == r.map.end()) return false;
    *out = it->second;
    return true;
}

// The row an id with a plug-in parameter converts with: the descriptor's, or
// the fallback row (-32768..32767 shown as 0..100).
EffectParameterRow RowWith(int32_t effectId, const GUID& plugin, const GUID& param) {
    PluginParamDescriptor d;
    // An unregistered parameter gets kNoRow, not row 109 of the table. The row is returned by
    // value because d is a local copy.
    if (effectId == FX_GENERAL_VFX_PLUGIN_EFFECT) return FindPluginParam(effectId, plugin, param, &d) ? d.row : kNoRow;
    return RowOrNone(effectId);
}

}  // namespace

// Also registers: an unknown pair is added with the starting descriptor, so a query can raise
// PluginParamCount. A null descriptor pointer is allowed when only the registration is wanted.
// False, with nothing added, if either GUID is null.
bool GetPluginParamDescriptor(const GUID& plugin, const GUID& param, PluginParamDescriptor* descriptor) {
    if (plugin == GUID_NULL || param == GUID_NULL) return false;
    PluginParams& r = Registry();
    // Exclusive although this reads, since the next step may insert.
    std::unique_lock hold(r.lock);
    // try_emplace leaves an existing entry untouched, so values set earlier by
    // SetPluginParamDescriptor survive; the fresh descriptor is used only for a new key.
    const auto it = r.map.try_emplace({plugin, param}, NewPluginParamDescriptor()).first;
    if (descriptor != nullptr) *descriptor = it->second;
    return true;
}

// Adds the pair or replaces its descriptor completely; nothing of the earlier one is merged. It
// needs no earlier call of GetPluginParamDescriptor.
bool SetPluginParamDescriptor(const GUID& plugin, const GUID& param, const PluginParamDescriptor& descriptor) {
    if (plugin == GUID_NULL || param == GUID_NULL) return false;
    PluginParams& r = Registry();
    std::unique_lock hold(r.lock);
    PluginParamDescriptor& d = r.map[{plugin, param}];
    d = descriptor;
    // NameKey is a pointer, so the caller's value is replaced by a literal that lives as long as
    // the program. All plug-in parameters therefore share one key.
    d.row.NameKey = "FX_GENERAL_VFX_PLUGIN_EFFECT";
    return true;
}

// Counts entries created by a mere query as well as those set explicitly.
size_t PluginParamCount() {
    PluginParams& r = Registry();
    std::shared_lock hold(r.lock);
    return r.map.size();
}

// Descriptors already handed out are copies and stay usable. Later conversions of id 109 use the
// fallback row until the parameters are registered again.
void ClearPluginParams() {
    PluginParams& r = Registry();
    std::unique_lock hold(r.lock);
    r.map.clear();
}

// The GUIDs matter only for id 109. There an unregistered parameter yields the caller's fallback,
// while the overload without GUIDs would return the default of table row 109, which is 0.
int32_t SFXGetDefaultValue(int32_t effectId, int32_t fallback, const GUID& plugin, const GUID& param) {
    if (effectId != FX_GENERAL_VFX_PLUGIN_EFFECT) return SFXGetDefaultValue(effectId, fallback);
    PluginParamDescriptor d;
    return FindPluginParam(effectId, plugin, param, &d) ? d.row.DefaultValue : fallback;
}

// The row is looked up afresh on each call, so a descriptor changed by the host takes effect at
// the next conversion.
double SFXValueToDisplay(int32_t effectId, int32_t value, const GUID& plugin, const GUID& param) {
    return ValueToDisplay(RowWith(effectId, plugin, param), value);
}

// With an unregistered parameter the fallback row applies: a display of 100 gives 32767, and a
// display that is not finite gives 0.
int32_t SFXDisplayToValue(int32_t effectId, double display, const GUID& plugin, const GUID& param) {
    return DisplayToValue(RowWith(effectId, plugin, param), display);
}

// For id 109 the text comes from the descriptor instead of the string table, but it is split at
// the line break in the same way. Empty when the parameter is not registered; this lookup does not
// add it.
std::string GetEffectDisplayName(int32_t effectId, const GUID& plugin, const GUID& param, bool shortForm) {
    if (effectId != FX_GENERAL_VFX_PLUGIN_EFFECT) return GetEffectDisplayName(effectId, shortForm);
    PluginParamDescriptor d;
    return FindPluginParam(effectId, plugin, param, &d) ? SplitDisplayText(d.text, shortForm) : std::string();
}
