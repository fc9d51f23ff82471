/*
 * Reads the arranger's drawing numbers from the skin file and keeps them in one optional, which is
 * empty until the first use. Forgetting empties it, so the next Get reads again, while Use fills
 * it directly and so prevents that read. The display options live apart from it in an atomic word.
 */
#include "app/arranger/drawing/arranger_skin_values.h"

#include <atomic>
#include <optional>
#include <string>

#include "app/arranger/drawing/arranger_colours.h"
#include "gui/Spindo/skin_readers.h"

namespace {

std::optional<ArrangerSkinValues> g_values;  // user-interface thread
std::atomic<uint32_t> g_displayOptions{0};

// The first number of the key into *out; the default stays when it is missing.
void ReadFirstSkinNumber(const std::string& ini, const char* section, const char* key, int32_t* out) {
    int32_t n[4];
    // A count of 0 means the key gave no number; n is then not to be read, and *out keeps the
    // default its caller set.
    if (ReadIniNumbers(ini.c_str(), section, key, n) != 0) *out = n[0];
}

}  // namespace

ArrangerSkinValues ReadArrangerSkinValues() {
    ArrangerSkinValues v;
    const std::string ini = GetSkinIniPath();
    const char* object = "ARRANGEMENT_OBJECT";
    ObjectShadingKeys& s = v.shading;
    ReadFirstSkinNumber(ini, object, "OBJECT_ALPHA_UPPER_BORDER", &s.upperBorder);
    ReadFirstSkinNumber(ini, object, "OBJECT_ALPHA_UPPER_HALF", &s.upperHalf);
    ReadFirstSkinNumber(ini, object, "OBJECT_ALPHA_UPPER_HALF_OFFSET", &s.upperHalfOffset);
    ReadFirstSkinNumber(ini, object, "OBJECT_ALPHA_LOWER_HALF_OFFSET", &s.lowerHalfOffset);
    ReadFirstSkinNumber(ini, object, "OBJECT_ALPHA_LOWER_HALF", &s.lowerHalf);
    ReadFirstSkinNumber(ini, object, "OBJECT_ALPHA_LOWER_BORDER", &s.lowerBorder);
    ReadFirstSkinNumber(ini, object, "OBJECT_BORDER_UPPER_FRACTION", &s.upperFraction);
    ReadFirstSkinNumber(ini, object, "OBJECT_BORDER_LOWER_FRACTION", &s.lowerFraction);
    ReadFirstSkinNumber(ini, object, "OBJECT_SHADOW_OFFSET_X", &v.shadowOffsetX);
    ReadFirstSkinNumber(ini, object, "OBJECT_SHADOW_OFFSET_Y", &v.shadowOffsetY);
    // Unlike the numbers around it, this colour comes from the skin colour table and not from the
    // file path read above.
    v.waveShadow = ArrangerSkinColorOr(object, "OBJECT_WAVE_SHADOW", RGB(255, 255, 255));
    ReadFirstSkinNumber(ini, "ARRANGER", "TRACK_FRAMEBKG_ALPHA", &v.headerBackgroundAlpha);
    return v;
}

const ArrangerSkinValues& GetArrangerSkinValues() {
    // The reference returned points into g_values, so it must not be kept across
    // ForgetArrangerSkinValues, which destroys the object.
    if (!g_values) g_values = ReadArrangerSkinValues();
    return *g_values;
}

void ForgetArrangerSkinValues() { g_values.reset(); }
void UseArrangerSkinValues(const ArrangerSkinValues& values) { g_values = values; }

uint32_t GetArrangerDisplayOptions() { return g_displayOptions.load(std::memory_order_relaxed); }
void SetArrangerDisplayOptions(uint32_t options) { g_displayOptions.store(options, std::memory_order_relaxed); }
