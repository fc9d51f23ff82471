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
#include <string>
#include <vector>

#include "core/memory/eff_flags.h"
#include "model/arrangement/object_curves.h"

struct PlayListEntry;
struct SampleInfo;
struct ProjektInfo;

// Effect parameters.
// The flag number of an effect id in an object's active effect set: 75 -> 76,
// 78 -> 79, 86..89 -> 86, 94 -> 93, every other id itself.
int32_t EffectIdToFlagNumber(int32_t effectId);
// Default value of effect id 0..118 from the effect parameter table; 0 for other ids.
int32_t SFXGetDefaultValue(int32_t effectId);
// Stores the value; when it differs from the stored one, broadcasts event 31
// with the id and flushes the object's picture caches. A non-zero last
// argument then switches the effect on. Bad ids and null objects are logged.
void SFXSetValue(PlayListEntry* ple, int32_t effectId, int32_t value, int switchOn);
// The effect's flag (shared flags mapped) is on; with flags bit 0 a disabled
// effect answers false. Only reads the object: render threads ask it freely.
inline constexpr uint32_t kSfxCountDisabled = 0x1;  // query flags bit 0
bool SFXIsActive(const PlayListEntry* ple, int32_t effectId, uint32_t flags = 0);
// Switching on and off: once per real change, with the cache flush, the
// reverse-play grid snap, the still-picture crop bit and events 30 / 32.
void SFXSetActive(PlayListEntry* ple, int32_t effectId);
void SFXSetPassive(PlayListEntry* ple, int32_t effectId);
// Off, and the stored value back to the default (0x80000000 for an id without one).
void SFXReset(PlayListEntry* ple, int32_t effectId);
// The stored value when the effect is on, else the default (0 without one);
// `differs` (when given) is 1 for an effect that is on away from its default.
int32_t SFXGetValue(const PlayListEntry* ple, int32_t effectId, int* differs = nullptr);
// On exactly when the stored value differs from the default; nothing without a default.
void SFXSetActiveByValue(PlayListEntry* ple, int32_t effectId);
// Not on, or on at its default.
bool SFXIsNeutral(const PlayListEntry* ple, int32_t effectId, uint32_t flags = 0);
bool SFXIsDisabled(const PlayListEntry* ple, int32_t effectId, uint32_t flags);
void SetEffectsDisabled(PlayListEntry* ple, const CEffFlags& set, bool disable);
bool AreAllEffectsDisabled(const PlayListEntry* ple, const CEffFlags& set, uint32_t flags);
bool PLEHasOptionBits(const PlayListEntry* ple, uint32_t mask, uint32_t flags);
// ple_FXActive, less the disabled set with flags bit 0, less anti-flicker (77)
// while no export runs.
CEffFlags GetEffectiveActiveSet(const PlayListEntry* ple, uint32_t flags);
// For the renderer: anti-flicker only during an export.
bool SFXIsActiveForRender(const PlayListEntry* ple, int32_t effectId);
// Flushes the object's picture cache as far as the id's class requires
// (titles and stills only): 1 for a title's anti-cropping, 2 red eye,
// 4 geometry, 5 filters; levels below 1 also mark the object for redrawing.
void InvalidateEffectCaches(PlayListEntry* ple, int32_t effectId);
// The flush level of an id for an object of that material; 0 for none.
int InvalidateEffectCachesLevel(uint32_t material, int32_t effectId);

// Removes the set from the object's switched-on and curve sets, then flushes
// its picture cache at level 2. (Track effect sets are not kept yet.)
void SwitchOffEffects(PlayListEntry* ple, const CEffFlags& set);
// The set meets the object's switched-on effects (not all of them disabled
// under flags bit 0), else its curve-active ones; never for effect objects (0x4000).
bool IsAnyEffectOfSetOn(const PlayListEntry* ple, const CEffFlags& set, uint32_t flags);
bool IsAnyEffectOfSetOnByCurve(const PlayListEntry* ple, const CEffFlags& set, uint32_t flags);
// The same with the object's track: a track effect that is on counts too.
bool IsAnyEffectOfSetOn(const PlayListEntry* ple, const SampleInfo* track, const CEffFlags& set, uint32_t flags);
bool IsAnyEffectOfSetOnByCurveOrTrack(const PlayListEntry* ple, const SampleInfo* track, const CEffFlags& set,
                                      uint32_t flags);

// Track effects: a track's effect set (si_EffectFlags, one bit per id) counts
// only while the track's effects are on (si_TrackFlags 0x4000); the query of
// one id (MasterFXIsActive) and the values live with the track curves
// (model/markers/track_curve_values.h).
// Switch an id of the track's set on / off (105 and 106 first switch 101..104
// off) and flush the picture caches of the track's stills and titles: level 5
// for a filter-class id, else 4 for a geometry-class id. Bad ids change nothing.
void MasterFXSetActive(SampleInfo* track, int32_t effectId);
void MasterFXSetPassive(SampleInfo* track, int32_t effectId);
// The track's effect set while its effects are on, else empty.
CEffFlags TrackActiveSet(const SampleInfo* track);
// A picture fitted to the movie's aspect borders (ple_EffectFlagsB 0x40000000);
// changing it flushes the picture cache at level 4.
void SetPictureFittedToMovie(PlayListEntry* ple);
void ClearPictureFittedToMovie(PlayListEntry* ple);
bool IsPictureFittedToMovie(const PlayListEntry* ple);

// One effect of an object and its track. Each is false for a disabled effect
// (flags bit 0) and for effect objects; the object's sets are asked for the
// id's flag (shared flags mapped).
// On for the object, through its curve or through its track.
bool IsEffectOn(const PlayListEntry* ple, const SampleInfo* track, int32_t effectId, uint32_t flags);
// On through the object's curve or the track only (animated).
bool IsEffectOnByCurveOrTrack(const PlayListEntry* ple, const SampleInfo* track, int32_t effectId, uint32_t flags);
bool IsRotationOn(const PlayListEntry* ple, const SampleInfo* track, uint32_t flags);    // 11
bool Is3DRotationOn(const PlayListEntry* ple, const SampleInfo* track, uint32_t flags);  // 105 or 106
// 101 on for the object, a curve of 101..104 on the object or the track, or a 3D rotation.
bool Is3DTiltOrRotationOn(const PlayListEntry* ple, const SampleInfo* track, uint32_t flags);
// The size class animated (through curve or track); the geometry likewise
// (title motion paths are not read here).
bool IsSizeAnimated(const PlayListEntry* ple, const SampleInfo* track, uint32_t flags);
bool IsGeometryAnimated(const PlayListEntry* ple, const SampleInfo* track, uint32_t flags);
// An object curve of a size effect (9, 10, 8, 82, 83, 84) in the older form (curve flag 4).
bool HasOldFormSizeCurve(const PlayListEntry* ple);
// The object's plug-in chain is active when it has entries and its summary
// asks for the object-time stage 0x01 (flags bit 0: unless plug-ins are
// switched off for the object); "all flag 4" when every entry also has 0x04.
bool HasActiveVideoPluginChain(const PlayListEntry* ple, uint32_t flags);
bool HasActiveVideoPluginChainAllFlag4(const PlayListEntry* ple, uint32_t flags);
// The render's gates: a distortion-class effect on, or an active plug-in
// chain whose summary has 0x10 clear; and a point-colour-class effect on
// (disabled ones still count).
bool NeedsDistortionProcessing(const PlayListEntry* ple, const SampleInfo* track, uint32_t flags);
bool NeedsPointColourProcessing(const PlayListEntry* ple, const SampleInfo* track);

// The effects of an object as a text, each entry after two spaces: the long
// name of every listed effect that is on for the object (auto lighting not
// beside auto colour) or whose curve is on, then the names of its video
// plug-in chain (VideoPluginChainNames).
std::string DescribeObjectEffects(const PlayListEntry* ple);

// The fixed effect classes, built once.
const CEffFlags& EffectClassRedEye();
const CEffFlags& EffectClassSize();
const CEffFlags& EffectClassPosition();
const CEffFlags& EffectClassGeometry();
const CEffFlags& EffectClassFilter();
const CEffFlags& EffectClassDistortion();
const CEffFlags& EffectClassPointColour();
bool IsRedEyeClassEffect(int32_t effectId);
bool IsGeometryClassEffect(int32_t effectId);
bool IsFilterClassEffect(int32_t effectId);

// Video mix mode: one flag in one of three words (0 ple_KeyingFlags,
// 1 ple_EffectFlagsB, 2 ple_EffectFlagsC).
inline constexpr uint32_t kMixFlagsMask0 = 0x66007C00;
inline constexpr uint32_t kMixFlagsMask2 = 0x3000;
// Masks the flag with the word's mask; true for exactly one valid flag,
// else logs, sets it to 0 and answers false.
bool CheckVideoMixFlag(int32_t index, uint32_t& flag);
// Replaces the mode held in the words by the flag; false (nothing changed) for an invalid one.
bool SetVideoMixFlag(uint32_t words[3], int32_t index, uint32_t flag);
bool SetVideoMixFlag(PlayListEntry* ple, int32_t index, uint32_t flag);
// The key name ("GRAPHIC_ALPHA_KEYING" ...) and string id of the first mode
// bit found; "" and -1 without one.
const char* GetMixModeKeyName(const PlayListEntry* ple);
int32_t GetMixModeStringId(const PlayListEntry* ple);

// Mix level (opacity) of an object. Frame flags: bit 0 no video processing,
// bit 1 no fades.
inline constexpr uint32_t kFrameNoVideoProcessing = 0x1;
inline constexpr uint32_t kFrameIgnoreFades = 0x2;
inline constexpr uint32_t kFeatureMixLevel = 0x10000000;
inline constexpr int32_t RFX_VIDEO_LEVEL = 47;
// Factor * 256 rounded to nearest, at most 256 (never negative).
int32_t ToLevel256(double factor);
bool IsInFadeRange(const PlayListEntry* ple, int32_t position);
// 1.0 outside the fades or with frame flag bit 1; the direction is 1 in the
// fade-in (and outside), 0 in the fade-out.
double GetFadeFactor(const PlayListEntry* ple, int32_t position, uint32_t frameFlags, int* fadeIn = nullptr);
int32_t GetFadeLevel(const PlayListEntry* ple, int32_t position, uint32_t frameFlags);
bool IsInFade(const PlayListEntry* ple, int32_t position, uint32_t frameFlags);
// The level 0..256 the object's picture is mixed with: object volume, the
// track's level (when a track is given), video level (47) as value and object
// curve, fades.
int32_t GetObjectMixVolume(const PlayListEntry* ple, const SampleInfo* track, int32_t position, uint32_t frameFlags,
                           uint32_t queryFlags, int* fadeIn = nullptr);
// With the track's video-level curve too: `trackLevelCurve` is that curve's
// value at the position when the track's effect 47 is on (MasterFXIsActive),
// null otherwise. The curve store lives above this code, so the renderer
// reads the value (engine/video/vfx GetObjectMixLevel).
int32_t GetObjectMixVolume(const PlayListEntry* ple, const SampleInfo* track, int32_t position, uint32_t frameFlags,
                           uint32_t queryFlags, const int32_t* trackLevelCurve, int* fadeIn);
int32_t GetObjectMixVolume(const PlayListEntry* ple, int32_t position, uint32_t frameFlags, uint32_t queryFlags,
                           int* fadeIn = nullptr);
bool IsMixLevelChanged(const PlayListEntry* ple, int32_t position, uint32_t frameFlags, uint32_t queryFlags);
// The same with the track: its level other than neutral and its effect 47 count too.
bool IsMixLevelChanged(const PlayListEntry* ple, const SampleInfo* track, int32_t position, uint32_t frameFlags,
                       uint32_t queryFlags);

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
// The audio effect framework keeps tempo and pitch in the object's effect
// chain; once it installs its entries the four functions above forward to
// them. Until then (and in the model's own tests) a table keyed by the object
// holds them. Null entries restore the table.
struct ObjectTempoEntries {
    bool (*get)(const PlayListEntry* ple, double* tempo, double* pitch, uint32_t flags, ProjektInfo* pi) = nullptr;
    bool (*set)(PlayListEntry* ple, double tempo, double pitch, uint32_t flags, ProjektInfo* pi) = nullptr;
};
void SetObjectTempoEntries(const ObjectTempoEntries& entries);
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
// The object's chain of video plug-ins: the copy gets its own entries and
// plug-in users; freeing releases them (flag 1: every entry). The video
// plug-in code installs both at start-up; without it objects carry no chain.
void DuplicateVideoPluginChain(const PlayListEntry* source, PlayListEntry* target);
void ReleaseObjectVideoPlugins(PlayListEntry* ple, int flag);
// The video plug-in code's answers to both; the default copies and frees nothing.
class IVideoPluginChainCopies {
public:
    virtual ~IVideoPluginChainCopies() = default;
    virtual void DuplicateChain(const PlayListEntry* source, PlayListEntry* target);
    virtual void ReleaseChain(PlayListEntry* ple, int flag);
};
// Null puts the default back.
void SetVideoPluginChainCopies(IVideoPluginChainCopies* copies);
// The names the object's chain shows in effect lists, in chain order (the
// video plug-in code installs it; the default knows none).
class IVideoPluginChainNamer {
public:
    virtual ~IVideoPluginChainNamer() = default;
    virtual std::vector<std::string> ChainNames(const PlayListEntry* ple);
};
// Null puts the default back.
void SetVideoPluginChainNamer(IVideoPluginChainNamer* namer);
std::vector<std::string> VideoPluginChainNames(const PlayListEntry* ple);
// The plug-in curve switches (plugin_curve_map.h), copied deeply and freed.
void DuplicatePluginCurveKeys(const PlayListEntry* source, PlayListEntry* target);
void FreePluginCurveKeys(void** keys);

// Titles: the title data goes through its hooks (object_records.h); a copy
// without a hook holds none.
void DuplicateTitleData(PlayListEntry* target, const PlayListEntry* source);
// A title media project of the object's own sharing the source's rendered
// pictures, made by the title code once it registered its copy (null before).
ProjektInfo* DuplicateTTLProject(ProjektInfo* titleProjekt);
// The title code's copy; the default makes none (null).
class ITitleProjectDuplicator {
public:
    virtual ~ITitleProjectDuplicator() = default;
    virtual ProjektInfo* DuplicateTitleProject(ProjektInfo* titleProjekt);
};
// Null puts the default back.
void SetTitleProjectDuplicator(ITitleProjectDuplicator* duplicator);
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

// Pictures: a copy of a picture object is registered with the picture code.
void RegisterPictureObjectCopy(PlayListEntry* ple);
