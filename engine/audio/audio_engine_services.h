#pragma once
// What the effect framework uses of the audio playback engine: its mode and
// buffer words and its output lock. The engine sets the words when it starts;
// until it does, the engine mixes in 16 bits with no buffer size and nothing
// plays.

#include <cstdint>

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

// No playback engine runs yet: nothing plays.
bool IsPlaying(const void* project, uint32_t flags);
void* GetPlayingProject();
