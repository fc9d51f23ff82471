#include "engine/audio/objects/effect_slider.h"

#include <cmath>

#include "engine/audio/audio_effect_interface.h"

namespace {

bool IsEqFrequency(int32_t type, int32_t parameter) {
    if (type != 102) return false;
    for (int32_t id : {11, 12, 21, 22, 31, 32, 41, 42})
        if (id == parameter) return true;
    return false;
}

// The tempo-pitch ranges replace the parameter's own (reading: also for 149).
bool TempoRange(int32_t type, int32_t parameter, bool reading, float* min, float* max) {
    if (!(type == 148 || (reading && type == 149)) || (parameter != 0 && parameter != 1)) return false;
    *min = parameter == 0 ? 0.25f : -12.0f;
    *max = parameter == 0 ? 4.0f : 12.0f;
    return true;
}

int32_t Round(double x) { return static_cast<int32_t>(std::floor(x + 0.5)); }

}  // namespace

float LogSliderToValue(int32_t position, float min, float max) {
    const double f = static_cast<double>(position) / kSliderSteps;
    if (f <= 0 || min <= 0 || max <= min) return 0.0f;
    return static_cast<float>(std::pow(10.0, std::log10(min) + (std::log10(max) - std::log10(min)) * f));
}

int32_t LogValueToSliderPos(float value, float min, float max) {
    double x = value;
    if (value > 0 && min > 0 && max > min) x = (std::log10(value) - std::log10(min)) / (std::log10(max) - std::log10(min));
    return Round(x * kSliderSteps);
}

float SliderToParamValue(int32_t type, int32_t parameter, int32_t position, float min, float max) {
    if (IsEqFrequency(type, parameter)) return LogSliderToValue(position, min, max);
    TempoRange(type, parameter, false, &min, &max);
    const double f = static_cast<double>(position) / kSliderSteps;
    if (type == 193 && parameter == 2) return static_cast<float>(min + (max - min) * (1.0 - f));
    return static_cast<float>(min + (max - min) * f);
}

int32_t ParamValueToSliderPos(int32_t type, int32_t parameter, float value, float min, float max) {
    if (IsEqFrequency(type, parameter)) return LogValueToSliderPos(value, min, max);
    TempoRange(type, parameter, true, &min, &max);
    if (!(max > min)) return 0;
    double x = (static_cast<double>(value) - min) / (static_cast<double>(max) - min);
    if (type == 193 && parameter == 2) x = 1.0 - x;
    return Round(x * kSliderSteps);
}

int32_t SetEffectParamFromSlider(IAudioEffect* effect, int32_t parameter, int32_t position, bool announce,
                                 bool clamp) {
    if (effect == nullptr) return 0;
    const int32_t type = effect->GetEffectType();
    float min = 0, max = 0;
    if (effect->GetParameterRange(parameter, &min, &max, nullptr) == 0) return 0;
    if (type == 3) return 3;
    return effect->SetParameterValue(parameter, SliderToParamValue(type, parameter, position, min, max), announce,
                                     clamp);
}

int32_t GetEffectParamSliderPos(IAudioEffect* effect, int32_t parameter) {
    if (effect == nullptr) return -1;
    float min = 0, max = 0;
    if (effect->GetParameterRange(parameter, &min, &max, nullptr) == 0) return -1;
    const int32_t type = effect->GetEffectType();
    const float value = effect->GetParameterValue(parameter);
    if (TempoRange(type, parameter, true, &min, &max)) {
        if (value > max) {
            effect->SetParameterValue(parameter, max, true, false);
            return kSliderSteps;
        }
        if (value < min) {
            effect->SetParameterValue(parameter, min, true, false);
            return 0;
        }
    }
    return ParamValueToSliderPos(type, parameter, value, min, max);
}
