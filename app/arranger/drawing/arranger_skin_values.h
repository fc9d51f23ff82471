#pragma once
// The numbers of the arranger's skin that shape its drawing, read from the
// skin file once per run at their first use: the objects' glass shading
// (row alphas from the top border to the bottom border, and the fractions
// of the height the borders take), the waves' shadow (offset and colour)
// and the alpha of the track heads' background picture. A key the skin
// lacks keeps its default, so a skin without the alpha keys draws no
// shading and an opaque head background. User-interface thread only.

#include <cstdint>

#include "platform/gdi/gdi.h"

// Section "ARRANGEMENT_OBJECT": the shading's six row alphas (-255 .. 255:
// positive lightens towards white, negative darkens towards black) and its
// two border fractions (the border is height / fraction rows; 0 or less
// turns the shading off).
struct ObjectShadingKeys {
    int32_t upperBorder = 0, upperHalf = 0, upperHalfOffset = 0;
    int32_t lowerHalfOffset = 0, lowerHalf = 0, lowerBorder = 0;
    int32_t upperFraction = 12, lowerFraction = 12;
    // No alpha is set: the shading leaves every row as it is.
    bool Flat() const {
        return upperBorder == 0 && upperHalf == 0 && upperHalfOffset == 0 && lowerHalfOffset == 0 &&
               lowerHalf == 0 && lowerBorder == 0;
    }
};

struct ArrangerSkinValues {
    ObjectShadingKeys shading;
    // "OBJECT_SHADOW_OFFSET_X" / "_Y": the wave shadow's offset (0, 0: none).
    int32_t shadowOffsetX = 1, shadowOffsetY = 1;
    // "OBJECT_WAVE_SHADOW" of the skin's colour table: the shadow's colour;
    // white (also where the skin leaves it undefined) stands for a darker
    // shade of the wave's own colour.
    COLORREF waveShadow = RGB(255, 255, 255);
    // Section "ARRANGER", "TRACK_FRAMEBKG_ALPHA": the head background
    // picture's alpha over the track (0 or missing: copied opaque).
    int32_t headerBackgroundAlpha = 0;
};

// The values, read at the first call and kept for the run.
const ArrangerSkinValues& GetArrangerSkinValues();
// The values as the skin file holds them now (for the first call, and for
// tests that change the skin).
ArrangerSkinValues ReadArrangerSkinValues();
// The next GetArrangerSkinValues reads the skin again (tests, a skin change).
void ForgetArrangerSkinValues();
// Until the next Forget the drawing uses these values instead of the skin's
// (benchmarks and tests that need a shading without a skin file).
void UseArrangerSkinValues(const ArrangerSkinValues& values);

// The program's display options the drawing follows (default 0).
inline constexpr uint32_t kArrangerNoWaveforms = 0x2;       // objects show no waveform
inline constexpr uint32_t kArrangerNoShading = 0x40;        // neither glass shading nor wave shadows
inline constexpr uint32_t kArrangerLogVolumeDisplay = 0x4000;  // volume lines on a decibel scale
// Only highlighted objects show their volume and fade-curve handles.
inline constexpr uint32_t kArrangerHandlesOfHighlightedOnly = 0x100000;
uint32_t GetArrangerDisplayOptions();
void SetArrangerDisplayOptions(uint32_t options);
