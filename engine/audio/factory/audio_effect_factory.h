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
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/effect/effect_type_names.h"
#include "engine/audio/effect/null_effect.h"

class CAudioHost;

// Flag bits of CreateAudioEffect: kCreate* (effect/audio_effect_services.h).

// A new effect with one reference for the caller, or null (reported, see
// ReportEffectCreationError). initData may be null; its host and keepWord may
// be written.
IAudioEffect* CreateAudioEffect(int32_t type, AudioEffectInitData* initData, int32_t flags,
                                CAudioHost* host);
// A chain (type 1) holding, in order, an effect of every non-zero listed type
// (placeholders are left out). Null for a null list or a count below 1.
IAudioEffect* NewAudioEffectChain(const int32_t* types, int32_t count,
                                  AudioEffectInitData* initData, CAudioHost* host);

// A built-in constructor for a type; null removes it (the stand-in answers again).
using BuiltInEffectFn = CAudioEffect* (*)(int32_t type, AudioEffectInitData* initData);
void RegisterBuiltInEffect(int32_t type, BuiltInEffectFn constructor);
// Whether every effect of the type is made by the same built-in class (or
// is the "no effect"), without a library (the type has none, or its library
// failed to load and the built-in class stands in) and never reported as
// not made: what one effect of it shows holds for the next one, until a
// constructor is registered (BuiltInEffectsGeneration changes then). A
// chain file reader keeps such effects' bytes and makes them later
// (afx_chain_file.h).
bool EffectTypeIsMadeAlike(int32_t type);
uint32_t BuiltInEffectsGeneration();
// The stand-ins apply their default preset as built, without the lock and
// without setting each value to itself; true makes them take the general
// path instead (the reference tests compare the two with).
void UseGeneralStandInPresets(bool general);
// Installs CreateAudioEffect as the effect base's clone-by-type factory.
void InstallAudioEffectFactory();

// Codes 12 (not built), 13 (neither library nor built-in effect made) and 14
// (library only refused): the user's box text and the log text. Each goes to
// the trace log, the log text followed by the 70-dash line. Other codes: "".
struct EffectCreationReport {
    std::string box;
    std::string log;
};
EffectCreationReport ReportEffectCreationError(int32_t code, int32_t type);
