#pragma once
// Sliders and knobs of effect parameters run over positions 0..240. These map
// a position onto a parameter value and back; the mapping itself is a pure
// function of the effect type, the parameter and its range.

#include <cstdint>

class IAudioEffect;

inline constexpr int32_t kSliderSteps = 240;

// min * (max / min)^(position / 240); 0 for position 0 or a range that is
// not positive and increasing.
float LogSliderToValue(int32_t position, float min, float max);
// The position of a value on that scale (a bad range takes the value as the
// fraction).
int32_t LogValueToSliderPos(float value, float min, float max);

// The value a position gives a parameter of an effect type whose own range
// is [min, max]: tempo-pitch (148) tempo over 0.25..4 and pitch over -12..12,
// the declipper's (193) parameter 2 reversed, the parametric EQ's (102)
// frequencies logarithmic, anything else linear.
float SliderToParamValue(int32_t type, int32_t parameter, int32_t position, float min, float max);
// The position of a value (reading also applies the tempo ranges to the
// resampler, 149); not limited to 0..240.
int32_t ParamValueToSliderPos(int32_t type, int32_t parameter, float value, float min, float max);

// Sets the parameter from the position: 0 for a null effect or a parameter
// without a range, 3 for a "no effect" (3), else SetParameterValue's answer.
int32_t SetEffectParamFromSlider(IAudioEffect* effect, int32_t parameter, int32_t position, bool announce, bool clamp);
// The parameter's position; a value outside the tempo ranges is pulled in
// (and set) first. -1 for a null effect or a parameter without a range.
int32_t GetEffectParamSliderPos(IAudioEffect* effect, int32_t parameter);
