#pragma once
// The effect chains of a project around a playback: before the play unit is
// primed every chain (the master slots, the track chains and the object
// chains) gets its global play start with a description of the stream it
// will process; when the unit stops every chain gets its local and global
// play stop. The mixer stops master and track material locally on jumps.
//
// The description is the effect initialisation record filled as:
//   playModes      16 master and object, 128 track (| 0x800 for a 5.1 track);
//                  32 for the master's and the object's further slots
//   maxBlockBytes  frame bytes × play buffer frames (8 or 4 a frame with
//                  32-bit or 16-bit mixing; a 5.1 track 4 or 2)
//   minBlockBytes  the pre-roll: master frame bytes × 200 when the buffer
//                  holds at least 500 frames, else 0; track -1; object 0
//   sampleRate     the project's rate, the default rate without one
//   option         channels: 6 for a 5.1 track of a 5.1 project, else 1
//   ownerValue     the level: 0 master, 3 track, 4 object
//   formatBytes    byte 3: the processing format (7 float stereo, 6 16-bit
//                  stereo; a track 4 + 1 with 32-bit mixing + 2 unless 5.1)
//   reserved       6 (work buffer channels) for a 5.1 track

#include <cstdint>

class IPlayBufferServices;
struct AudioEffectInitData;
struct PlayUnit;
struct ProjektInfo;
struct SampleInfo;

// Start flags: bit 0 leaves the synthesizer objects alone.
inline constexpr uint32_t kChainStartNoSynth = 0x1;

// Frames of the mixer's play buffer, twice the configured buffer size:
// "StudioBufferDirectSound" while the ring output is in use, else
// "StudioBuffer". The ring output says when it takes over.
int32_t GetPlayBufferLength();
// The same as the effect host asks it (AudioServices::playBuffer).
IPlayBufferServices& PlayBufferAnswer();
void SetRingOutputInUse(bool inUse);
// True when the mixer runs in 32-bit float (the engine's mode word 2).
bool MixesIn32Bit();

void InitMasterPlayFormat(AudioEffectInitData* description, const ProjektInfo* pi);
void InitTrackPlayFormat(AudioEffectInitData* description, const ProjektInfo* pi, const SampleInfo* track);
void InitObjectPlayFormat(AudioEffectInitData* description, const ProjektInfo* pi);

// Global play start of every chain of the project (runs on the user
// interface thread before the unit is primed). False when a chain refused
// to start; the chains that started stay started until the stop.
bool StartEffectChainsForPlay(ProjektInfo* pi, uint32_t flags);
// Local and global play stop of every chain that plays; taken under the
// audio engine's output lock so that no fill runs a chain meanwhile.
void StopEffectChainsForPlay(ProjektInfo* pi, uint32_t flags);
// Local play stop of the master chains and of every track's material.
void StopProjectEffectsLocal(PlayUnit* pu, uint32_t flags);
void StopTrackEffectsLocal(SampleInfo* track, PlayUnit* pu, uint32_t flags);
