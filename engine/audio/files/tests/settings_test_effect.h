#pragma once
// An effect for the settings file tests: three parameters, a float buffer,
// a text buffer and a block of its own data, registered with the factory
// under the types it is made for so that loaded files can create it.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/parameters/audio_parameter_buffer.h"

namespace settings_test {

inline constexpr int32_t kCurveId = 100;  // float buffer of 16 values
inline constexpr int32_t kTitleId = 3;    // text buffer of 4 bytes

class SettingsTestEffect : public CAudioEffect {
public:
    SettingsTestEffect(int32_t type, const AudioEffectInitData* init)
        : CAudioEffect(0, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON, init) {
        SetEffectType(type, 0);
        AddParameter(1, "Drive", 0.0f, 10.0f, 2.0f, 0);
        AddParameter(12, "Gain", 0.0f, 1.0f, 0.25f, 0);
        AddParameter(30, "Mix", -1.0f, 1.0f, 0.0f, 0);
        std::vector<float> curve(16);
        for (size_t i = 0; i < curve.size(); ++i) curve[i] = static_cast<float>(i) * 0.5f;
        AddFloatParameterBuffer(kCurveId, "Curve", 16, curve.data(), 16, 0);
        AddByteParameterBuffer(kTitleId, "Title", 4, "ini", 4, 0x8);
    }
    const char* GetName() override { return "settings test effect"; }
    int32_t UserCalc(void*, int32_t, ChannelBufferSet*) override { return 0; }
    int32_t GetExtraSnapshotData(const void** data) override {
        if (data != nullptr) *data = extra.empty() ? nullptr : extra.data();
        return static_cast<int32_t>(extra.size());
    }
    int32_t ApplyExtraSnapshotData(const void* data, int32_t bytes, int32_t) override {
        extra.assign(static_cast<const char*>(data), static_cast<const char*>(data) + bytes);
        return 0;
    }
    int32_t UserSettingsHook(int32_t) override { return 1; }

    std::vector<char> extra;
};

inline CAudioEffect* MakeSettingsTestEffect(int32_t type, AudioEffectInitData* init) {
    return new SettingsTestEffect(type, init);
}

// The built-in types the tests store: two of one family (24, 30), an echo
// (46) and a fourth kind (84).
inline constexpr int32_t kTestTypes[] = {24, 30, 46, 84};

inline void RegisterSettingsTestEffects(bool on) {
    for (int32_t type : kTestTypes) RegisterBuiltInEffect(type, on ? &MakeSettingsTestEffect : nullptr);
}

inline std::vector<float> BufferFloats(CAudioEffect* e, int32_t id) {
    CAudioParameterBuffer* b = e->FindParameterBuffer(id);
    if (b == nullptr) return {};
    const auto* data = reinterpret_cast<const float*>(b->Data(false));
    std::vector<float> out(data, data + b->BufferSize(false) / 4);
    b->DecrementUseCount();
    return out;
}

inline std::string BufferText(CAudioEffect* e, int32_t id) {
    CAudioParameterBuffer* b = e->FindParameterBuffer(id);
    if (b == nullptr) return {};
    std::string out(b->Data(false), static_cast<size_t>(b->BufferSize(false)));
    b->DecrementUseCount();
    return out.c_str();
}

inline std::string TempName(const char* tag, const char* ext) {
    return "/tmp/vidcraft_" + std::string(tag) + "_" + std::to_string(getpid()) + ext;
}

}  // namespace settings_test
