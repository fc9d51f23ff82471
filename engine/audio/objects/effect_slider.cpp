#include "engine/audio/objects/effect_slider.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/objects/audio_object.h"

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

int32_t GetEffectParamSliderPosRaw(IAudioEffect* effect, int32_t parameter) {
    if (effect == nullptr) return -1;
    float min = 0, max = 0, def = 0;
    if (effect->GetParameterRange(parameter, &min, &max, &def) == 0) return -1;
    const int32_t type = effect->GetEffectType();
    if (IsEqFrequency(type, parameter)) return LogValueToSliderPos(def, min, max);
    if (!(max > min)) return 0;
    double x = (static_cast<double>(def) - min) / (static_cast<double>(max) - min);
    if (type == 193 && parameter == 2) x = 1.0 - x;
    return Round(x * kSliderSteps);
}

int32_t SetEffectAuxValueFromSlider(IAudioEffect* effect, int32_t index, int32_t position) {
    if (effect == nullptr) return 0;
    float min = 0, max = 0, def = 0;
    if (effect->GetAuxValueRange(index, &min, &max, &def) == 0) return 0;
    const double value = min + (static_cast<double>(max) - min) * position / kSliderSteps;
    const int32_t* answer = effect->SetAuxValue(index, static_cast<float>(value));
    return answer != nullptr ? *answer : 0;
}

int32_t GetEffectAuxValueSliderPos(IAudioEffect* effect, int32_t index) {
    if (effect == nullptr || effect->GetEffectType() == 3) return 0;
    float min = 0, max = 0, def = 0;
    if (effect->GetAuxValueRange(index, &min, &max, &def) == 0) return -1;
    if (!(max > min)) return 0;
    return Round((static_cast<double>(effect->GetAuxValue(index)) - min) / (static_cast<double>(max) - min) *
                 kSliderSteps);
}

double PassThroughValue(double value) { return value; }

namespace {

constexpr int32_t kTempoSlot = 5;
constexpr int32_t kEqualiserSlot = 1;

bool ObjectRange(CAudioObject* object, int32_t slot, int32_t parameter, float* min, float* max) {
    int32_t index = -1;
    return object->GetEffectParameterRange({slot, parameter, &index, min, max}) != 0;
}

}  // namespace

void SetObjectEffectParamFromSlider(CAudioObject* object, int32_t slot, int32_t parameter, int32_t position) {
    if (object == nullptr || object->GetEffectType(slot) == 3) return;
    float min = 0, max = 0;
    if (!ObjectRange(object, slot, parameter, &min, &max)) return;
    const double f = static_cast<double>(position) / kSliderSteps;
    double value = 0;
    if (slot == kTempoSlot && parameter == 0) {
        float min1 = 0, max1 = 0;
        if (!ObjectRange(object, slot, 1, &min1, &max1)) return;
        value = PassThroughValue(std::pow(2.0, (position * 0.1 - 12.0) / 12.0));
    } else if (slot == kTempoSlot && parameter == 1) {
        value = -12.0 + 24.0 * f;
    } else if (slot == kEqualiserSlot && IsEqFrequency(102, parameter)) {
        value = std::clamp(static_cast<double>(LogSliderToValue(position, min, max)), static_cast<double>(min),
                           static_cast<double>(max));
    } else {
        value = min + (static_cast<double>(max) - min) * f;
    }
    object->SetEffectParameter(slot, parameter, static_cast<float>(value), 1);
}

int32_t GetObjectEffectParamSliderPos(CAudioObject* object, int32_t slot, int32_t parameter) {
    if (object == nullptr) return -1;
    float min = 0, max = 0;
    if (!ObjectRange(object, slot, parameter, &min, &max)) return -1;
    if (slot == kTempoSlot && (parameter == 0 || parameter == 1)) {
        min = parameter == 0 ? 0.25f : -12.0f;
        max = parameter == 0 ? 4.0f : 12.0f;
    }
    const double value = PassThroughValue(object->GetEffectParameter(slot, parameter));
    if (value > max) {
        object->SetEffectParameter(slot, parameter, max, 1);
        return kSliderSteps;
    }
    if (value < min) {
        object->SetEffectParameter(slot, parameter, min, 1);
        return 0;
    }
    if (slot == kTempoSlot && parameter == 0) {
        const double s = 12.0 * std::log2(value);
        if (s > 12.0) return kSliderSteps;
        if (s < -12.0) return 0;
        return Round((s + 12.0) / 24.0 * kSliderSteps);
    }
    if (slot == kEqualiserSlot && IsEqFrequency(102, parameter))
        return LogValueToSliderPos(static_cast<float>(value), min, max);
    if (!(max > min)) return 0;
    return Round((value - min) / (static_cast<double>(max) - min) * kSliderSteps);
}

namespace {

constexpr int32_t kGainPoints = 13;
constexpr double kGainPositions[kGainPoints] = {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240};
constexpr double kGainDecibels[kGainPoints] = {-70, -60, -50, -40, -30, -20, -10, -6, -3, -1, 0, 6, 10};

// Second derivatives of the natural cubic spline through the gain points
// (zero at both ends), solved once.
struct GainSpline {
    GainSpline() {
        double u[kGainPoints] = {};
        for (int32_t i = 1; i < kGainPoints - 1; ++i) {
            const double sig = (kGainPositions[i] - kGainPositions[i - 1]) / (kGainPositions[i + 1] - kGainPositions[i - 1]);
            const double p = sig * y2[i - 1] + 2.0;
            y2[i] = (sig - 1.0) / p;
            const double d = (kGainDecibels[i + 1] - kGainDecibels[i]) / (kGainPositions[i + 1] - kGainPositions[i]) -
                             (kGainDecibels[i] - kGainDecibels[i - 1]) / (kGainPositions[i] - kGainPositions[i - 1]);
            u[i] = (6.0 * d / (kGainPositions[i + 1] - kGainPositions[i - 1]) - sig * u[i - 1]) / p;
        }
        y2[kGainPoints - 1] = 0.0;
        for (int32_t k = kGainPoints - 2; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
    }
    double At(double x) const {
        int32_t hi = 1;
        while (hi < kGainPoints - 1 && kGainPositions[hi] < x) ++hi;
        const int32_t lo = hi - 1;
        const double h = kGainPositions[hi] - kGainPositions[lo];
        const double a = (kGainPositions[hi] - x) / h;
        const double b = (x - kGainPositions[lo]) / h;
        return a * kGainDecibels[lo] + b * kGainDecibels[hi] +
               ((a * a * a - a) * y2[lo] + (b * b * b - b) * y2[hi]) * h * h / 6.0;
    }
    double y2[kGainPoints] = {};
};

const GainSpline& Spline() {
    static const GainSpline spline;
    return spline;
}

}  // namespace

double GainSliderToDecibels(double position) {
    position = std::clamp(position, 0.0, static_cast<double>(kSliderSteps));
    for (int32_t i = 0; i < kGainPoints; ++i)
        if (position == kGainPositions[i]) return kGainDecibels[i];
    return Spline().At(position);
}

int32_t GainFactorToSliderPos(double gain) {
    const double db = gain > 0 ? 20.0 * std::log10(gain) : -1e9;
    int32_t lo = 0;
    int32_t hi = kSliderSteps;
    while (hi - lo > 1) {
        const int32_t mid = (lo + hi) / 2;
        if (GainSliderToDecibels(mid) > db) hi = mid;
        else lo = mid;
    }
    return db - GainSliderToDecibels(lo) > GainSliderToDecibels(hi) - db ? hi : lo;
}

void SetGainFromSlider(CAudioObject* object, int32_t index, int32_t position) {
    if (object == nullptr) return;
    object->SetChannelGain(index, static_cast<float>(std::pow(10.0, GainSliderToDecibels(position) * 0.05)));
}

int32_t GetGainSliderPos(CAudioObject* object, int32_t index) {
    if (object == nullptr) return 0;
    return GainFactorToSliderPos(object->GetChannelGain(index));
}
