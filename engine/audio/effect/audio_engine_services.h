#pragma once
// What the effect framework uses of the audio playback engine: its mode and
// buffer words and its output lock. The engine sets the words when it starts;
// until it does, the engine mixes in 16 bits with no buffer size and nothing
// plays.

#include <cstdint>

#include "model/records/sample_memory_playback.h"

// 2: the engine mixes in 32-bit float.
int32_t FloatEngineMode();
void SetFloatEngineMode(int32_t mode);
// The engine's buffer size in samples (0 until set).
int32_t EngineBufferSamples();
void SetEngineBufferSamples(int32_t samples);

// The engine output's lock, held while it mixes and runs the effect chains;
// re-entrant. Work on chains and effect data that playback may be processing
// runs inside it. Lock order: this lock before any effect lock.
void EnterAudioEngineLock();
void LeaveAudioEngineLock();
// Holds the engine output's lock for a scope.
class AudioEngineLockHold {
public:
    AudioEngineLockHold() { EnterAudioEngineLock(); }
    ~AudioEngineLockHold() { LeaveAudioEngineLock(); }
    AudioEngineLockHold(const AudioEngineLockHold&) = delete;
    AudioEngineLockHold& operator=(const AudioEngineLockHold&) = delete;
};

struct AudioEffectInitData;
struct ProjektInfo;
struct SampleInfo;

// Initialisation records for the chains the engine plays: the master and the
// objects asynchron (0x10), a track with offset (0x80; a six-channel track
// adds 0x800 and gets 6 as its channel word, the record's tenth word). Block sizes come
// from the engine's buffer size (4 bytes a frame, doubled in the float mode),
// the rate from the project (the default rate when it has none).
void FillMasterInitData(AudioEffectInitData* record, const ProjektInfo* project);
void FillTrackInitData(AudioEffectInitData* record, const ProjektInfo* project, const SampleInfo* track, int32_t);
void FillObjectInitData(AudioEffectInitData* record, const ProjektInfo* project);

// Whether and what plays: the model's playback seam (IsPlaying,
// GetPlayingProject), which the playback engine fills.
