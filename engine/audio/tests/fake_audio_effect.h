/*
 * Gives tests a concrete effect whose hooks leave traces in public fields. A test sets
 * globalStartResult, previewOffset or extra first to steer what the hooks answer, and reads the
 * counters, collected bits and recorded ids afterwards. Construction sets the type, registers the
 * parameters and raises the shared live count that the destructor lowers, so comparing Alive()
 * before and after shows whether an effect was leaked. UserCalc reads the gain and format anew on
 * each call and changes the samples in place.
 */
#pragma once
// A test effect: registers three parameters (ids 1, 2, 3; 3 removable) in
// RegisterParameters and counts every hook call. In the play cycle its
// calculation multiplies every sample by parameter 1 ("Gain"), in 16-bit or
// float by its processing format; its preview offset is settable.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/effect/audio_formats.h"
#include <cstring>

namespace audio_test {

inline constexpr int32_t kFakeEffectType = 81;

class FakeAudioEffect : public CAudioEffect {
public:
    explicit FakeAudioEffect(uint32_t switches = 0, uint32_t capabilities = AFX_PROPERTY_SUPPORT_SYNCHRON,
                             const AudioEffectInitData* init = nullptr, int32_t type = kFakeEffectType)
        : CAudioEffect(switches, capabilities, init) {
        SetEffectType(type, 0);
        // A virtual call made in the base constructor could not reach this override, so the call
        // is made here; registerCalls is therefore already 1 in a new effect.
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
    // The pointer leads into extra itself, so it goes stale when extra is resized or the effect is
    // destroyed. A null data asks for the size only.
    int32_t GetExtraSnapshotData(const void** data) override {
        if (data != nullptr) *data = extra.empty() ? nullptr : extra.data();
        return static_cast<int32_t>(extra.size());
    }
    int32_t ApplyExtraSnapshotData(const void* data, int32_t bytes, int32_t flag) override {
        appliedExtra.assign(static_cast<const char*>(data), static_cast<const char*>(data) + bytes);
        return CAudioEffect::ApplyExtraSnapshotData(data, bytes, flag);
    }

    int32_t UserGlobalPlayStart() override {
        ++globalStarts;
        return globalStartResult;
    }
    int32_t UserGlobalPlayStop() override {
        ++globalStops;
        return 0;
    }
    int32_t UserLocalPlayStart() override {
        ++localStarts;
        return 0;
    }
    int32_t UserLocalPlayStop() override {
        ++localStops;
        return 0;
    }
    int32_t UserGetPreviewOffsetInSamples() override { return previewOffset; }
    int32_t UserSettingsChanged(uint32_t a, uint32_t b) override {
        // Bits add up over the calls: 1 and then 4 leave 5.
        settingsA |= a;
        settingsB |= b;
        return 0;
    }
    int32_t UserCalc(void* data, int32_t bytes, ChannelBufferSet* set) override {
        ++calcCalls;
        const float gain = GetParameterValue(1);
        int32_t format = 0;
        GetProperty(11, &format);
        auto scale = [&](void* block) {
            auto* p = static_cast<unsigned char*>(block);
            if (format == kFormatMonoFloat || format == kFormatStereoFloat) {
                // Stops before an incomplete sample: 10 bytes give two floats and leave the last 2
                // bytes untouched. Copying through memcpy avoids any need for an aligned block.
                for (int32_t i = 0; i + 4 <= bytes; i += 4) {
                    float v;
                    std::memcpy(&v, p + i, 4);
                    v *= gain;
                    std::memcpy(p + i, &v, 4);
                }
            } else {
                for (int32_t i = 0; i + 2 <= bytes; i += 2) {
                    int16_t v;
                    std::memcpy(&v, p + i, 2);
                    // The cast drops the fraction toward zero: 3 * 1.5 gives 4.
                    v = static_cast<int16_t>(v * gain);
                    std::memcpy(p + i, &v, 2);
                }
            }
        };
        // A channel set takes precedence over data; bytes is then the size of each channel block,
        // and null channels are skipped.
        if (set != nullptr) {
            for (void* c : set->channels) {
                if (c != nullptr) scale(c);
            }
        } else if (data != nullptr) {
            scale(data);
        }
        return 0;
    }

    static std::atomic<int>& Alive() {
        static std::atomic<int> alive{0};
        return alive;
    }

    int registerCalls = 0;
    int globalStarts = 0, globalStops = 0, localStarts = 0, localStops = 0;
    // Atomic, unlike the other counters of the object, so it can be read while another thread is
    // calculating.
    std::atomic<int> calcCalls{0};
    int32_t globalStartResult = 0;
    int32_t previewOffset = 0;
    uint32_t settingsA = 0, settingsB = 0;
    int beforeCalls = 0;
    int32_t lastBeforeId = 0;
    int resetCalls = 0;
    std::vector<int32_t> changed;
    std::vector<char> extra;
    std::vector<char> appliedExtra;
};

}  // namespace audio_test
