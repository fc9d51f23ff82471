#pragma once
// Tempo, pitch and resample parameters of objects and arrangements. An
// object's tempo and pitch live in the tempo/pitch container (150) of its main
// chain: the container holds the tempo-pitch effect (148) and the resampler
// (149); its parameter 5 chooses between them (1 resample, 0 tempo-pitch).
// The sample-rate adaption is the "Invisible Resample" (156) of the main
// chain. Synthesizer and MIDI objects keep their tempo in their own data, and
// objects that carry no chains (video) in ple_TempoFactor.
//
// Tempo factors that are not positive finite numbers and pitches that are not
// finite are refused before anything changes.

#include <cstdint>

class IAudioEffect;
struct AudioEffectInitData;
struct PlayListEntry;
struct ProjektInfo;

inline constexpr uint32_t TSPS_RES_FLAG_SWITCH_ON_OFF = 0x01;
inline constexpr uint32_t TSPS_RES_FLAG_PITCH_ONLY = 0x02;
inline constexpr uint32_t TSPS_RES_FLAG_TEMPO_ONLY = 0x04;
inline constexpr uint32_t TSPS_RES_FLAG_FORCE_RESAMPLE = 0x08;
inline constexpr uint32_t TSPS_RES_FLAG_FORCE_TEMPO_PITCH = 0x30;
inline constexpr uint32_t TSPS_RES_FLAG_INCLUDE_INACTIVE = 0x40;
// TOTAL_FACTORS, USER_DEFINED_EFFECT and SAMPLE_RATE_ADAPTION: object_effects.h.

// The container effect (150) with its two members, both off.
IAudioEffect* CreateTempoPitchContainer(AudioEffectInitData* init);

// --- Chain level.
// Tempo (product) and pitch (sum) of the chain's tempo/pitch effects the
// flags choose; true when one of them is on and not bypassed.
bool GetPlayListEntryPitchFactor(IAudioEffect* chain, double* tempo, double* pitch, uint32_t flags);
// Sets tempo and pitch on the container's effect of the chosen mode (or on
// the sample-rate adaption); true when anything changed.
bool SetAFXChainTSPSResParams(IAudioEffect** chains, double tempo, double pitch, uint32_t flags);
int32_t GetAFXChainTSPSResAlgorithm(IAudioEffect* chain);
bool SetAFXChainTSPSResAlgorithm(IAudioEffect** chains, int32_t code, uint32_t flags);

// Puts a tempo-pitch (148) or resample (149) effect read from an older file
// into the container of the first chain of the array (made at its default
// place when missing), replacing the container's member of that type. Near-
// neutral values become exact, the container's mode follows the effect's
// type. False for a null effect or array or without a container.
bool InsertTempoPitchEffect(IAudioEffect* effect, IAudioEffect** chains, int32_t count);

// --- Object level (the model's tempo entries forward here once installed).
bool GetObjectTSPSResParams(const PlayListEntry* ple, double* tempo, double* pitch, uint32_t flags,
                            ProjektInfo* pi);
bool SetObjectTSPSResParams(PlayListEntry* ple, double tempo, double pitch, uint32_t flags, ProjektInfo* pi);
float GetPlayListEntryPitchShift(const PlayListEntry* ple, uint32_t flags);
int32_t GetPlayListEntryTSPSResAlgorithm(PlayListEntry* ple);
bool SetPlayListEntryTSPSResAlgorithm(PlayListEntry* ple, int32_t code, uint32_t flags);
// The reference tempo of a synthesizer or MIDI object: pi_BPMInitial when
// valid, else pi_BPM of the arrangement; -1 without an arrangement.
double GetObjectReferenceTempo(const PlayListEntry* ple, ProjektInfo* pi);

// Beat-marker use of the object's tempo-pitch effect (parameter 6); false
// without chains. Setting answers whether the effect was there.
bool IsTempoPitchBeatSyncOn(PlayListEntry* ple);
bool SetTempoPitchBeatSync(PlayListEntry* ple, bool on);
// The formats the object's chains process in: 6 16-bit, 7 float. The input
// is float for 24-bit sources at another rate than the chain's and, in the
// float engine mode, for 32/24-bit sources or without an active short to
// float converter (15); the output is float in the float engine mode. -2 for
// a null object, -4 when an output is missing, else 0.
int32_t GetObjectProcessingFormat(PlayListEntry* ple, int32_t* inputFormat, int32_t* outputFormat);

// --- Tempo relations (no chains involved).
// The source project's realtime-adapted tempo over its base tempo; 1.0 for
// synthesizer and MIDI objects and without a source or valid tempos.
double GetObjectRealtimeTempoRatio(const PlayListEntry* ple);
// The arrangement's tempo over the object's own (MIDI and synthesizer: the
// reference tempo; others: the source's tempo times its multiple). A source
// multiple of 0 is set to 1 in the source. 1.0 when a tempo is missing.
double GetObjectTempoRatio(ProjektInfo* pi, const PlayListEntry* ple);
// Realtime ratio times tempo ratio (the arrangement looked up when null); 1.0 for null.
double GetObjectStretchRatio(const PlayListEntry* ple, ProjektInfo* pi);

// --- Arrangement level (master chain slot 0).
bool GetVIPTSPSResParams(ProjektInfo* pi, double* tempo, double* pitch, uint32_t flags);
float GetVIPTempoFactor(ProjektInfo* pi, uint32_t flags);
float GetVIPPitchShift(ProjektInfo* pi, uint32_t flags);
bool SetVIPTSPSResParams(ProjektInfo* pi, double tempo, double pitch, uint32_t flags);
int32_t GetVIPTSPSResAlgorithm(ProjektInfo* pi);

// Installs the object entries behind the model's tempo functions (called by
// RegisterArrangerAudioFx) and removes them.
void RegisterObjectTempoEntries();
void UnregisterObjectTempoEntries();
