/*
 * Checks and stores the range and value of a scalar parameter in separate relaxed atomics, so a
 * reader may see part of a range change.
 */
#include "engine/audio/parameters/effect_parameter.h"

#include <algorithm>

// A null name becomes an empty one, so GetName does not return null here.
AudioEffectParameter::AudioEffectParameter(int32_t effectType, int32_t id, const char* name, float min, float max,
                                           float def, uint32_t flags)
    : CAudioParameter(effectType, id, name != nullptr ? name : "", flags), maxValue_(max), minValue_(min),
      defaultValue_(def), value_(def) {
    (void)spare_;
}

int32_t AudioEffectParameter::GetRange(float* min, float* max, float* def) const {
    if (min != nullptr) *min = Min();
    if (max != nullptr) *max = Max();
    if (def != nullptr) *def = Default();
    return 1;
}

int32_t AudioEffectParameter::SetRange(float min, float max, float def) {
    // Written as negated comparisons so that NaN is refused too. The current value is not moved
    // into the new range.
    if (!(min < max) || !(min <= def && def <= max)) return 0;
    minValue_.store(min, std::memory_order_relaxed);
    maxValue_.store(max, std::memory_order_relaxed);
    defaultValue_.store(def, std::memory_order_relaxed);
    return 1;
}

void AudioEffectParameter::SetValue(float value, bool clamp) {
    // The upper bound is raised to the lower one because std::clamp requires ordered bounds, which
    // the constructor does not check.
    if (clamp) value = std::clamp(value, Min(), std::max(Min(), Max()));
    value_.store(value, std::memory_order_relaxed);
}
