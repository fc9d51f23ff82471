// Test DSP plug-in libraries, one source built four ways (TEST_PLUGIN_KIND):
// 0 gives a pass-through effect, 1 null with interface version 2, 2 null with
// error code 7, 3 exports no "DspDllMain".
#include <cstdint>

#include "engine/audio/audio_effect.h"

#if TEST_PLUGIN_KIND != 3
namespace {
class PassThrough : public CAudioEffect {
public:
    explicit PassThrough(int32_t type, const AudioEffectInitData* init)
        : CAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROPERTY_SUPPORT_ASYNCHRON, init) {
        SetEffectType(type, 0);
    }
    const char* GetName() override { return "test plug-in effect"; }
    int32_t UserCalc(void*, int32_t, ChannelBufferSet*) override { return 0; }
};
}  // namespace

extern "C" __attribute__((visibility("default"))) IAudioEffect* DspDllMain(
    int32_t type, AudioEffectInitData* init, int32_t* major, int32_t* minor, int32_t,
    int32_t* errorCode) {
    *major = 3;
    *minor = 1;
#if TEST_PLUGIN_KIND == 0
    (void)errorCode;
    return new PassThrough(type, init);
#elif TEST_PLUGIN_KIND == 1
    (void)type;
    (void)init;
    (void)errorCode;
    *major = 2;
    return nullptr;
#else
    (void)type;
    (void)init;
    *errorCode = 7;
    return nullptr;
#endif
}
#else
extern "C" __attribute__((visibility("default"))) int TestPluginWithoutEntry() { return 0; }
#endif
