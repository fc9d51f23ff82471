#pragma once
// One scalar parameter of an effect: range, default and value as floats.
// The values are atomic: the calculation reads them while the user interface
// sets them (adding and removing entries happens under the effect's lock).

#include <atomic>
#include <cstdint>

#include "engine/audio/parameters/audio_parameter_buffer.h"

inline constexpr uint32_t kParamNotStored = 0x1;
inline constexpr uint32_t kParamAnnounceWhenOff = 0x4;
inline constexpr uint32_t kParamRemovable = 0x20;

class AudioEffectParameter : public CAudioParameter {
public:
    // value = default, link value -1 (InitParameterEntry).
    AudioEffectParameter(int32_t effectType, int32_t id, const char* name, float min, float max, float def,
                         uint32_t flags);

    // Returns 1.
    int32_t GetRange(float* min, float* max, float* def) const;
    // 0 unless min < max and min <= def <= max; else stores them and returns 1.
    int32_t SetRange(float min, float max, float def);
    float GetValue() const { return value_.load(std::memory_order_relaxed); }
    // With clamp the value is limited to min..max.
    void SetValue(float value, bool clamp);
    void Reset() { value_.store(defaultValue_.load(std::memory_order_relaxed), std::memory_order_relaxed); }
    float Min() const { return minValue_.load(std::memory_order_relaxed); }
    float Max() const { return maxValue_.load(std::memory_order_relaxed); }
    float Default() const { return defaultValue_.load(std::memory_order_relaxed); }
    int32_t GetLinkValue() const { return linkValue_.load(std::memory_order_relaxed); }
    void SetLinkValue(int32_t v) { linkValue_.store(v, std::memory_order_relaxed); }

private:
    std::atomic<float> maxValue_;
    std::atomic<float> minValue_;
    std::atomic<float> defaultValue_;
    std::atomic<float> value_;
    std::atomic<int32_t> linkValue_{-1};
    int32_t spare_ = -1;
};
