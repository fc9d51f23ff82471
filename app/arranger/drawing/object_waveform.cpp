// The wave of an audio object: the span of media frames it shows and its
// shadow.
#include <algorithm>
#include <climits>

#include "app/arranger/drawing/arranger_skin_values.h"
#include "app/arranger/drawing/object_drawing.h"
#include "gui/Spindo/colour_blend.h"
#include "model/arrangement/object_effects.h"

// Carries the object's span into media frames by scaling both ends with its total tempo factor, so
// at 1.5 samples 1000 to 3000 become 1500 to 4500. The pixel rectangle stays as it is.
ViewRect ObjectWaveformSpan(const ViewRect& mediaRect, const PlayListEntry* o, ProjektInfo* pi) {
    ViewRect r = mediaRect;
    const double factor = GetPlayListEntryTempoFactor(o, TSPS_RES_FLAG_TOTAL_FACTORS, pi);
    // Written as a negation so that a NaN factor is turned away too, along with zero and negative
    // ones.
    if (!(factor > 0.0) || factor == 1.0) return r;
    auto scaled = [&](int32_t sample) {
        const double v = static_cast<double>(sample) * factor;
        // Clamped while still a double, since converting an out-of-range double to int32_t is
        // undefined.
        return static_cast<int32_t>(std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
    };
    r.StartSample = scaled(mediaRect.StartSample);
    r.EndSample = scaled(mediaRect.EndSample);
    return r;
}

WaveformStyle ObjectWaveformStyle(COLORREF colour) {
    WaveformStyle style{.wave = colour};
    const ArrangerSkinValues& skin = GetArrangerSkinValues();
    if ((GetArrangerDisplayOptions() & kArrangerNoShading) != 0 || (skin.shadowOffsetX == 0 && skin.shadowOffsetY == 0))
        return style;
    // White in the skin's low 24 bits selects a shade blended from the wave's own colour instead.
    style.shadow = (skin.waveShadow & 0xFFFFFF) == RGB(255, 255, 255) ? BlendColor(colour, RGB(0, 0, 0), 80)
                                                                       : skin.waveShadow;
    style.shadowDx = skin.shadowOffsetX;
    style.shadowDy = skin.shadowOffsetY;
    return style;
}
