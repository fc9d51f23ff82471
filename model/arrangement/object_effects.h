#pragma once
// What the object code needs of the effect subsystems (effect parameters,
// video effects and plug-in hosts, titles, the audio effect framework, the
// DirectX plug-in host, the music features, key-frame curves and the project
// files' attachments).
//
// Real here: the mapping of effect ids to flags, switching effects on and off
// in an object's active set, the value store, and the per-object tempo and
// pitch parameters. The side records that those subsystems own (3D/VFX data,
// plug-in instances and state, title data, synthesizer data, attachments,
// beat markers, DirectX plug-in data, video plug-in chains) are not made anywhere in this build yet: their duplicate functions
// give null (so a copy never shares the source's record) and their free
// functions accept null and clear the pointer. The owning subsystems replace
// object_effects_stand_ins.cpp.

#include <cstdint>

#include "model/arrangement/object_curves.h"

struct PlayListEntry;
struct ProjektInfo;

// Effect parameters.
// The flag number of an effect id in an object's active effect set: 75 -> 76,
// 78 -> 79, 86..89 -> 86, 94 -> 93, every other id itself.
int32_t EffectIdToFlagNumber(int32_t effectId);
// Default value of effect id 0..118 from the effect parameter table; 0 for other ids.
int32_t SFXGetDefaultValue(int32_t effectId);
// Stores the value; a non-zero last argument also switches the effect on.
void SFXSetValue(PlayListEntry* ple, int32_t effectId, int32_t value, int switchOn);
bool SFXIsActive(const PlayListEntry* ple, int32_t effectId);
void SFXSetActive(PlayListEntry* ple, int32_t effectId);
void SFXSetPassive(PlayListEntry* ple, int32_t effectId);

// Tempo and pitch of an object (the audio effect framework's TSPS_RES parameters).
inline constexpr uint32_t TSPS_RES_FLAG_TOTAL_FACTORS = 256;
inline constexpr uint32_t TSPS_RES_FLAG_USER_DEFINED_EFFECT = 512;
inline constexpr uint32_t TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION = 1024;
// Stores the tempo factor (of the user's tempo change with flag 512, of the
// sample-rate adaption with flag 1024) and the pitch shift in semitones.
void SetPlayListEntryTSPSResParams(PlayListEntry* ple, double tempoFactor, double pitch, uint32_t flags,
                                   ProjektInfo* pi);
// Tempo factor and pitch (1.0 and 0 by default).
void GetPlayListEntryTSPSResParams(const PlayListEntry* ple, double* tempoFactor, double* pitch);
// The part of the tempo factor the flags choose (256: the whole factor); 1.0 without one.
float GetPlayListEntryTempoFactor(const PlayListEntry* ple, uint32_t flags, ProjektInfo* pi);
// value / factor rounded to nearest, halves away from zero; the value itself
// when the factor is within 1e-6 of 1.0 or is not a positive number.
int32_t ScaleByStretchFactor(int32_t value, double factor);
// The copy gets the source's tempo and pitch parameters.
void CopyPlayListEntryTSPSResParams(PlayListEntry* target, const PlayListEntry* source);
// Frees the object's audio effect chains (through their hook) and its tempo
// and pitch parameters.
void FreeObjectAudioFX(PlayListEntry* ple);
// The target gets its own copy of the source's chains (null without a hook).
void CopyObjectAudioFX(PlayListEntry* target, const PlayListEntry* source, uint32_t copyFlags);
// A copy of an object's beat markers, null on failure.
void* DuplicateBeatMarkers(const void* markers, int32_t count, uint32_t copyFlags);
void FreeBeatMarkers(void* markers, int32_t count);

// Video effects and plug-in hosts.
void* DuplicateVfxEffectData(const void* effectData);
void FreeVfxObjectData(PlayListEntry* ple);
// A copy of a plug-in instance for another object, bound to the project's VFX host.
void* CVFXPluginInstanceCopy(PlayListEntry* target, const void* sourceInstance);
void BindVfxInstanceToHost(void* instance, ProjektInfo* mediaProjekt);
void* CopyVfxState(const void* state);
void FreeVfxState(void* state);
void DuplicateVideoPluginChain(const PlayListEntry* source, PlayListEntry* target);
void ReleaseObjectVideoPlugins(PlayListEntry* ple, int flag);
// The plug-in curve switches (plugin_curve_map.h), copied deeply and freed.
void DuplicatePluginCurveKeys(const PlayListEntry* source, PlayListEntry* target);
void FreePluginCurveKeys(void** keys);

// Titles: the title data goes through its hooks (object_records.h); a copy
// without a hook holds none.
void DuplicateTitleData(PlayListEntry* target, const PlayListEntry* source);
ProjektInfo* DuplicateTTLProject(ProjektInfo* titleProjekt);
void FreeTitleData(PlayListEntry* ple);

// Key-frame curves of an object (ORFX*): model/arrangement/object_curves.h.

// DirectX audio plug-in data.
void* DuplicateDirectXPluginData(const void* data);
void FreeDirectXPluginData(void* data);

// Music features: synthesizer data (mode 1 a plain copy, mode 2 the copy of
// a copied object) and the re-timing of MIDI data.
void* DuplicateSynthData(const void* data, int mode);
void FreeSynthData(void* data);
void RetimeMidiData(ProjektInfo* midiProjekt, double oldTempo, double newTempo);

// Project files: the object's attached records 0..2, its effect preset slots
// (model/effects/preset_slots.h), copied deeply.
void* DuplicateObjectAttachment(const void* attachment, int index);
void FreeObjectAttachment(void* attachment, int index);

// Pictures: a copy of a picture object is registered with the picture code.
void RegisterPictureObjectCopy(PlayListEntry* ple);
