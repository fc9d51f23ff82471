#pragma once
// A test effect: registers three parameters (ids 1, 2, 3; 3 removable) in
// RegisterParameters and counts every hook call. Later tests of the framework
// (play cycle, chains, backups) drive it too.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_effect.h"

namespace audio_test {

inline constexpr int32_t kFakeEffectType = 81;

class FakeAudioEffect : public CAudioEffect {
public:
    explicit FakeAudioEffect(uint32_t switches = 0, uint32_t capabilities = AFX_PROPERTY_SUPPORT_SYNCHRON,
                             const AudioEffectInitData* init = nullptr, int32_t type = kFakeEffectType)
        : CAudioEffect(switches, capabilities, init) {
        SetEffectType(type, 0);
        RegisterParameters();
        ++Alive();
    }
    ~FakeAudioEffect() override { --Alive(); }

    int32_t RegisterParameters() override {
        ++registerCalls;
        AddParameter(1, "Gain", 0.0f, 2.0f, 1.0f, 0);
        AddParameter(2, "Pan", -1.0f, 1.0f, 0.0f, 0);
        AddParameter(3, "Mix", 0.0f, 100.0f, 50.0f, kParamRemovable);
        return 0;
    }
    int32_t OnBeforeParameterChange(int32_t id, float) override {
        ++beforeCalls;
        lastBeforeId = id;
        return 0;
    }
    int32_t OnParameterChanged(int32_t id) override {
        changed.push_back(id);
        return 1;
    }
    void UserReset() override { ++resetCalls; }
    int32_t GetExtraSnapshotData(const void** data) override {
        if (data != nullptr) *data = extra.empty() ? nullptr : extra.data();
        return static_cast<int32_t>(extra.size());
    }
    int32_t ApplyExtraSnapshotData(const void* data, int32_t bytes, int32_t flag) override {
        appliedExtra.assign(static_cast<const char*>(data), static_cast<const char*>(data) + bytes);
        return CAudioEffect::ApplyExtraSnapshotData(data, bytes, flag);
    }

    static std::atomic<int>& Alive() {
        static std::atomic<int> alive{0};
        return alive;
    }

    int registerCalls = 0;
    int beforeCalls = 0;
    int32_t lastBeforeId = 0;
    int resetCalls = 0;
    std::vector<int32_t> changed;
    std::vector<char> extra;
    std::vector<char> appliedExtra;
};

}  // namespace audio_test
