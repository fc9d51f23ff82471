#pragma once
// The effect factory: effects are made by their numeric type. Project files,
// chain files and presets store only the number; CreateAudioEffect turns it
// back into an object, applies the type's default preset and reports types it
// cannot make.
//
// Built-in effects come from a registry of constructors that the effects rack
// fills (RegisterBuiltInEffect). Until it does, the framework's own stand-ins
// answer: identity effects that register the parameters their callers read
// and pass audio through unchanged. A registered constructor replaces the
// stand-in of its type.
//
// Plug-in libraries ("DspDll", dsp_plugin_loader.h) are asked first for the
// types that have one; when a library gives no effect the built-in class is
// made where the type table names one.

#include <cstdint>
#include <string>

#include "engine/audio/effect/audio_effect.h"

class CAudioHost;

// Flag bits of CreateAudioEffect.
inline constexpr int32_t kCreatePlaceholders = 0x1;  // build the denoiser family's front ends
inline constexpr int32_t kCreateNoGrouping = 0x2;
inline constexpr int32_t kCreateEmptyGrouper = 0x4;
inline constexpr int32_t kCreateLibraryOnly = 0x8;

// A new effect with one reference for the caller, or null (reported, see
// ReportEffectCreationError). initData may be null; its host and keepWord may
// be written.
IAudioEffect* CreateAudioEffect(int32_t type, AudioEffectInitData* initData, int32_t flags,
                                CAudioHost* host);
// A chain (type 1) holding, in order, an effect of every non-zero listed type
// (placeholders are left out). Null for a null list or a count below 1.
IAudioEffect* NewAudioEffectChain(const int32_t* types, int32_t count,
                                  AudioEffectInitData* initData, CAudioHost* host);

// The effect type of an effect menu index (1..83); 0 for other indexes.
int32_t MenuIndexToEffectType(int32_t index);

// A built-in constructor for a type; null removes it (the stand-in answers again).
using BuiltInEffectFn = CAudioEffect* (*)(int32_t type, AudioEffectInitData* initData);
void RegisterBuiltInEffect(int32_t type, BuiltInEffectFn constructor);
// Installs CreateAudioEffect as the effect base's clone-by-type factory.
void InstallAudioEffectFactory();

// The effect that stands where an effect could not be made: off, passes data
// through unchanged.
class CNULLEffect : public CAudioEffect {
public:
    CNULLEffect()
        : CAudioEffect(kSwitchOff, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON,
                       nullptr) {
        SetEffectType(3, 0);
    }
    const char* GetName() override { return "no effect"; }
    int32_t UserCalc(void*, int32_t, ChannelBufferSet*) override { return 0; }
};

// Codes 12 (not built), 13 (neither library nor built-in effect made) and 14
// (library only refused): the user's box text and the log text. Each goes to
// the trace log, the log text followed by the 70-dash line. Other codes: "".
struct EffectCreationReport {
    std::string box;
    std::string log;
};
EffectCreationReport ReportEffectCreationError(int32_t code, int32_t type);
