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

// Multiband dynamics (238) crossovers 110, 111, 112: sets one from a slider
// position and, when forced or while its parameter 13 is above 0.9, moves the
// other two by the same slider distance. False for other effects or parameters.
bool SetCrossoverSliderLinked(IAudioEffect* effect, int32_t parameter, int32_t position, bool force);

class CAudioObject;

// The position of the parameter's default over its own range (no tempo
// ranges); -1 for a null effect or a parameter without a range.
int32_t GetEffectParamSliderPosRaw(IAudioEffect* effect, int32_t parameter);

// Aux values 0 and 1 over their range (GetAuxValueRange) from a position:
// the setter's answer, 0 for a null effect or a missing range.
int32_t SetEffectAuxValueFromSlider(IAudioEffect* effect, int32_t index, int32_t position);
// 0 for a null effect or a "no effect" (3), -1 for a missing range.
int32_t GetEffectAuxValueSliderPos(IAudioEffect* effect, int32_t index);

// Returns its argument: the tempo factor passes through it on its way
// between a slider and an audio object.
double PassThroughValue(double value);

// Parameters of the effect in a slot of an audio object. Slot 5 (tempo and
// pitch): parameter 0 is a factor set from semitones (position / 10 - 12),
// parameter 1 runs over -12..12; slot 1 (equaliser) frequencies are
// logarithmic and limited to their range; the rest is linear.
void SetObjectEffectParamFromSlider(CAudioObject* object, int32_t slot, int32_t parameter, int32_t position);
// The position of such a parameter; a value outside the range is pulled in
// (and set) first. -1 when the parameter has no range.
int32_t GetObjectEffectParamSliderPos(CAudioObject* object, int32_t slot, int32_t parameter);

// The gain slider: a fixed curve of 13 points from -70 dB (position 0) over
// 0 dB (200) to +10 dB (240), a natural cubic spline between them.
double GainSliderToDecibels(double position);
// The position whose curve value is nearest to a gain factor.
int32_t GainFactorToSliderPos(double gain);
// Sets the gain of an audio object's channel from a position / reads it back.
void SetGainFromSlider(CAudioObject* object, int32_t index, int32_t position);
int32_t GetGainSliderPos(CAudioObject* object, int32_t index);
