#pragma once
// The arranger's interface of audio effects: the effect chains hung on a
// project (the master section, two slots), a track (one slot) and an object
// (two slots). Slot 0 of an object or the master is the main chain, slot 1
// the second chain (reverb, echo, analyser or object volume). The model holds
// each array as an opaque pointer; RegisterArrangerAudioFx installs the
// release and clone hooks and the master builder it calls.
//
// Every function takes the record first and tolerates a null record with a
// neutral answer. They run on the user-interface thread; every chain that
// playback may be processing is replaced or released inside the audio
// engine's output lock (EnterAudioEngineLock), so the audio thread, which
// reads a slot under that lock, never meets a released chain.

#include <cstdint>
#include <string>

class IAudioEffect;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Installs the chain hooks in the model (release, clone per record kind; the
// master builder). Call at start-up, before the first arrangement is made.
void RegisterArrangerAudioFx();
void UnregisterArrangerAudioFx();

// --- Default set-ups (effect type ids, in chain order, ended by 0).
inline constexpr int32_t kDefaultRowLength = 12;
// Kinds of DefaultEffectOfKind: 0 object, 3 track, 6 master, 7 master kind, 8 surround track.
inline constexpr int32_t kChainKindObject = 0;
inline constexpr int32_t kChainKindTrack = 3;
inline constexpr int32_t kChainKindMaster = 6;
// The row of a slot (0 or 1); null for another slot.
const int32_t* DefaultMasterRow(int32_t slot);
const int32_t* DefaultObjectRow(int32_t slot);
// The list of a kind (0, 3, 7, 8) and its length with the end mark; null and 0 otherwise.
const int32_t* DefaultEffectOfKind(int32_t kind, int32_t* length);
// 21..39 -> 21, 40..59 -> 40, other ids below 100 -> 80, 211..220 -> 211,
// 221..230 -> 221, every other id itself.
int32_t DefaultFamilyOf(int32_t type);
bool IsDefaultEffectType(int32_t type, int32_t kind);

// --- Creation and release.
// The master of an arrangement: both slots rebuilt from the default rows.
// (Reached through the model's InitMasterAudioFX.)
void BuildMasterAudioFX(ProjektInfo* pi);
// mode 0 an empty chain; -1 the default (surround for a six-channel track);
// any other mode a chain of the first `mode` ids.
void InitTrackAudioFX(ProjektInfo* pi, SampleInfo* track, const int32_t* ids, int32_t mode);
// keepType 0 releases every chain; with a type, chains that then hold an
// effect stay.
void FreeTrackAudioFX(SampleInfo* track, int32_t keepType);
void FreeAllTrackAudioFX(SampleInfo* track);
// Both slots: mode -1 the default rows, 0 empty chains, any other mode a
// chain of the first `mode` ids (the same list for both).
void InitObjectAudioFX(ProjektInfo* pi, PlayListEntry* ple, const int32_t* ids, int32_t mode);
// A bare array (slots of IAudioEffect*): every chain released under the output lock, the array freed.
void ReleaseChainArray(void* array, int32_t count);
// A new array of copies (AddRefOrClone(flags) of each chain); null when any copy fails.
void* CloneChainArray(const void* array, int32_t count, uint32_t flags);
// Tests: chain arrays cannot be allocated while set.
void FailChainArrayAllocationsForTest(bool fail);

// --- Bringing chains up to date.
bool UpdateMasterAudioChain(ProjektInfo* pi);
bool UpdateObjectAudioChain(PlayListEntry* ple, ProjektInfo* pi);
int32_t ReduceMasterChainsToDefaults(ProjektInfo* pi);
int32_t ReduceObjectChainsToDefaults(PlayListEntry* ple);
int32_t ResetMasterTempoAlgorithm(ProjektInfo* pi);
int32_t CompactObjectChains(PlayListEntry* ple);
int32_t CountObjectEffects(PlayListEntry* ple);

// --- Applying and resetting.
// Renders the object's effects into the part of its source sample it plays
// (selecting it alone); with `reset` the rendered effects are then reset.
// False, with nothing reset, when the render fails.
bool ApplyObjectAudioFX(ProjektInfo* pi, PlayListEntry* ple, bool reset);
void ResetObjectAudioFX(PlayListEntry* ple, ProjektInfo* pi, bool keepUserTempo, bool noRedraw);
void ResetSelectedObjectsAudioFX(PlayListEntry* ple, ProjektInfo* pi, bool keepUserTempo, bool noRedraw);
// The not-available message (1956 for a synthesizer object, 1957 for any
// other) and its answer; 0 for a null object.
int ShowFunctionNotAvailable(PlayListEntry* ple);

// --- Look-ups.
IAudioEffect* GetObjectAFXChain(PlayListEntry* ple, int32_t index);
IAudioEffect** GetMasterAFXChains(ProjektInfo* pi, int32_t* count);
IAudioEffect** GetTrackAFXChains(SampleInfo* track, int32_t* count);
IAudioEffect** GetObjectAFXChains(PlayListEntry* ple, int32_t* count);
bool IsEffectInChain(IAudioEffect* chain, IAudioEffect* effect, uint32_t searchFlags);
// The object of the project (the current one when null) one of whose chains
// holds the effect; its name in double quotes into `name` when given.
PlayListEntry* FindObjectOfEffect(IAudioEffect* effect, ProjektInfo* pi, std::string* name,
                                  uint32_t searchFlags = 0x08);
SampleInfo* FindTrackOfEffect(IAudioEffect* effect, ProjektInfo* pi);
bool HasActiveDefaultEffect(IAudioEffect* chain, int32_t kind);
IAudioEffect* GetOrCreateObjectEffect(PlayListEntry* ple, int32_t type, bool create, IAudioEffect*** chainArray,
                                      ProjektInfo* pi);
IAudioEffect* AddEffectAtDefaultPlace(IAudioEffect* chain, int32_t type, int32_t kind, int32_t owner);
void SelectEffectVariant(IAudioEffect* chain, int32_t type);
void PrepareEffectForKind(IAudioEffect* effect, int32_t kind);
bool IsReverbOrEchoActive(IAudioEffect* chain);

// The short names of the object's visible, switched-on effects ("  EQ  REV"),
// then "  DirectX" when it has DirectX plug-in effects.
std::string GetObjectEffectSummary(PlayListEntry* ple);

// Material of an object's media: can carry object chains (0x8003) and is
// audio-capable (0x802B).
bool CanCarryObjectChains(const PlayListEntry* ple);
bool IsAudioCapableObject(const PlayListEntry* ple);
