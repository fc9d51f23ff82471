#pragma once
// Small services around the chains: restarts in the playing engine, the
// apply-effects mark, key names and buffer sizes of tempo changes.

#include <cstdint>
#include <string>

class IAudioEffect;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// A chain flagged for a restart (state 0x10000) loses the flag; when it plays
// globally and locally its local play is stopped, so the engine starts it
// again. True when that stop succeeded.
bool StopChainIfRestartFlagged(IAudioEffect* chain);
// Flags the object's main chain for a restart when it plays locally.
void FlagObjectChainForRestart(PlayListEntry* ple);
// The same for every selected object; the number of selected objects.
int32_t FlagSelectedObjectsForRestart(ProjektInfo* pi);

// Set while the audio objects apply their effects: the arranger then takes
// no undo snapshot at the end of a block operation.
void SetApplyEffectsRunning();
void ClearApplyEffectsRunning();
bool IsApplyEffectsRunning();

// Defaults, then off.
void SwitchOffEffect(IAudioEffect* effect);
// The first member of the type that is not hidden (capability 0x80).
IAudioEffect* FindVisibleEffect(IAudioEffect* chain, int32_t type);

// Key names "C", "#C", "D", "#D", "E", "F", "#F", "G", "#G", "A", "B", "H".
// A whole number of semitones (-12..12) moves the name along them; a
// fractional number clears it; a name not among them stays.
void TransposeKeyName(std::string* keyName, double semitones);
// The shorter way in semitones from key A to key B (negative downwards);
// false when either is empty or not a key.
bool KeyDistance(const std::string& keyA, const std::string& keyB, float* semitones);
// size / factor, at least `minimum`, at most 32768 unless unlimited; the size
// stays for a factor of 0. Stores and answers the new size.
int32_t ScaleBufferSize(int32_t* size, int32_t minimum, double factor, bool unlimited);

// Moves old noise-reduction effects to their successors (Denoiser 1 to 2,
// FFT Filter 1 to 3, Adv.Dynamics 1 to 2) where the successor belongs to the
// kind's default set-up (0 object, 3 track, 6 master): a missing successor is
// added off; an old effect that is on hands its settings over, is switched
// off and hidden (capability 0x80), and the successor is switched on. True
// when any effect was moved.
bool SyncNoiseReductionEffects(IAudioEffect* chain, int32_t kind);
// The same on the main chains of the master, the track and the object, each
// when given; false when one of them has no main chain.
bool SyncProjectNoiseReduction(ProjektInfo* pi, SampleInfo* track, PlayListEntry* ple);

// --- Backups of chain slots and effects (null-safe).
// The effect in the slot is replaced there by a working copy and kept as
// its backup; the copy, or null.
IAudioEffect* BackupChainSlot(IAudioEffect** slot);
IAudioEffect* BackupEffectInChain(IAudioEffect* effect, IAudioEffect* chain);
// The slot's working copy puts its backup back into the slot; false when
// there was none.
bool RestoreChainSlot(IAudioEffect** slot);
bool DiscardEffectBackup(IAudioEffect* effect);
// Chains of the object that others hold too are replaced by copies of its
// own; true when any was.
bool ShareChainsOfObject(PlayListEntry* ple);
