#pragma once
// What the effect base asks of parts of the audio effect framework that are
// not built yet. Each answer is honest: nothing is reported as done that was
// not done.
//
// - The factory makes a copy of an effect by type (clones). Until the factory
//   installs itself the pointer is null and a clone fails (null), never a
//   stand-in effect.
// - Linked editing passes parameter, switch and capability changes on to the
//   same effect type on the other selected objects. While no linked object
//   exists (LinkedObjectCount 0, always until linked editing is built) the
//   calls pass nothing on and answer 0.
// - Settings files (RIFF chunks, INI sections) are not read or written yet:
//   the readers and writers answer -1 (not done) and 0 (nothing loaded).

#include <cstdint>

class CAudioEffect;
class CAudioHost;
struct AudioEffectInitData;

// flags: bit 0 "clone" (flag 2 of AddRefOrClone), bit 1 copy with 0x800 of playModes.
using CreateAudioEffectFn = CAudioEffect* (*)(int32_t effectType, AudioEffectInitData* initData, int32_t flags,
                                              CAudioHost* host);
void SetAudioEffectFactory(CreateAudioEffectFn factory);
CreateAudioEffectFn GetAudioEffectFactory();

// Objects whose effects follow a change on the current one (0: linked editing off).
int32_t LinkedObjectCount();
int32_t PropagateParameterChange(CAudioEffect* effect, int32_t id, float previous, bool announce, int32_t code);
int32_t PropagateSwitchChange(CAudioEffect* effect, uint32_t changedBits);
int32_t PropagateCapabilityChange(CAudioEffect* effect, uint32_t bits, int32_t added);

// Settings files: -1 (RIFF) and 0 (INI: nothing loaded or saved).
int32_t ReadEffectRiffSettings(CAudioEffect* effect, void* riff);
int32_t WriteEffectRiffSettings(CAudioEffect* effect, void* riff);
int32_t LoadEffectSettingsFromIni(CAudioEffect* effect, const char* file, const char* name);
int32_t SaveEffectSettingsToIni(CAudioEffect* effect, const char* file, const char* name);

// Translation tables of the effect preset folders: none is read yet, so no
// name has a folder translation (false).
bool TranslatePresetNameByFolderTables(const char* name, char* result, int32_t size);
