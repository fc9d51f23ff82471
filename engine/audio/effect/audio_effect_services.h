#pragma once
// What the effect base asks of parts of the audio effect framework that are
// not built yet. Each answer is honest: nothing is reported as done that was
// not done.
//
// - The factory makes a copy of an effect by type (clones). Until the factory
//   installs itself there is none and a clone fails (null), never a stand-in
//   effect.
// - Linked editing passes parameter, switch and capability changes on to the
//   same effect type on the other selected objects. The chains' linked editing
//   installs its answers; while none is installed or no linked object exists
//   (LinkedObjectCount 0) the calls pass nothing on and answer 0.
// - Settings files (RIFF chunks, INI sections) are read and written through
//   the settings-file seam (effect_settings_file_services.h).

#include <cstdint>

class CAudioEffect;
class CAudioHost;
struct AudioEffectInitData;

// The factory's effects by type; null when the type cannot be made.
class IAudioEffectFactory {
public:
    virtual ~IAudioEffectFactory() = default;
    // flags: bit 0 "clone" (flag 2 of AddRefOrClone), bit 1 copy with 0x800 of playModes.
    virtual CAudioEffect* CreateEffect(int32_t effectType, AudioEffectInitData* initData, int32_t flags,
                                       CAudioHost* host) = 0;
};
// Null: no factory (every effect made by type fails).
void SetAudioEffectFactory(IAudioEffectFactory* factory);
// Flag bits of the factory (CreateAudioEffect, factory/audio_effect_factory.h).
inline constexpr int32_t kCreatePlaceholders = 0x1;  // build the denoiser family's front ends
inline constexpr int32_t kCreateNoGrouping = 0x2;
inline constexpr int32_t kCreateEmptyGrouper = 0x4;
inline constexpr int32_t kCreateLibraryOnly = 0x8;
// The installed factory; null while there is none.
IAudioEffectFactory* GetAudioEffectFactory();

// Objects whose effects follow a change on the current one (0: linked editing off).
int32_t LinkedObjectCount();
void SetLinkedObjectCount(int32_t count);
// Switch 0x40: the effect belongs to the object being edited with its links.
inline constexpr uint32_t kSwitchLinkedEdit = 0x40;
// Switch 0x80: a linked object's working copy takes all settings on its first change.
inline constexpr uint32_t kSwitchFollowAll = 0x80;
// What the linked editing does with a change of an edited effect; each answers
// 1 when it passed the change on in full, 0 when some object took it
// otherwise, -1 when it passed nothing on. The default knows no linked
// editing and passes nothing on (0).
class ILinkedEditServices {
public:
    virtual ~ILinkedEditServices() = default;
    virtual int32_t ParameterChanged(CAudioEffect* effect, int32_t id, float previous, float now, bool announce,
                                     int32_t code);
    // `values`: the effect's switches now, of the bits in `mask` that changed.
    virtual int32_t SwitchesChanged(CAudioEffect* effect, uint32_t values, uint32_t mask);
    virtual int32_t CapabilitiesChanged(CAudioEffect* effect, uint32_t bits, int32_t added);
};
// Null puts the default back.
void SetLinkedEditServices(ILinkedEditServices* services);
// The changes pass on only from an effect with switch 0x40 while linked
// objects exist; otherwise 0 (nothing to pass on).
int32_t PropagateParameterChange(CAudioEffect* effect, int32_t id, float previous, float now, bool announce,
                                 int32_t code);
int32_t PropagateSwitchChange(CAudioEffect* effect, uint32_t changedBits);
int32_t PropagateCapabilityChange(CAudioEffect* effect, uint32_t bits, int32_t added);

// Translation tables of the effect preset folders: none is read yet, so no
// name has a folder translation (false).
bool TranslatePresetNameByFolderTables(const char* name, char* result, int32_t size);
