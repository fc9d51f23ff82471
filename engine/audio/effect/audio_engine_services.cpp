/*
 * Holds the playback engine's mode and buffer size, its output lock, and the filling of init
 * records for effect chains. The engine words flow into FillCommon, which the three Fill functions
 * call with their own play mode. A record reflects the words at the moment it is filled, so a
 * later change does not reach it.
 */
#include "engine/audio/effect/audio_engine_services.h"

#include <atomic>

#include "engine/audio/effect/audio_effect_defs.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "platform/base/lock.h"

namespace {
std::atomic<int32_t> g_floatMode{0};
std::atomic<int32_t> g_bufferSamples{0};
// Created on first use, so the lock is ready even for callers that run during static
// initialisation.
plat::RecursiveLock& OutputLock() {
    static plat::RecursiveLock lock;
    return lock;
}
}  // namespace

int32_t FloatEngineMode() { return g_floatMode.load(std::memory_order_relaxed); }
void SetFloatEngineMode(int32_t mode) { g_floatMode.store(mode, std::memory_order_relaxed); }
int32_t EngineBufferSamples() { return g_bufferSamples.load(std::memory_order_relaxed); }
void SetEngineBufferSamples(int32_t samples) { g_bufferSamples.store(samples, std::memory_order_relaxed); }

// Entered directly, without the lock diagnostics of EnterLock.
void EnterAudioEngineLock() { OutputLock().Enter(__FILE__, __LINE__); }
void LeaveAudioEngineLock() { OutputLock().Leave(); }


namespace {
void FillCommon(AudioEffectInitData* record, const ProjektInfo* project, uint32_t playModes) {
    *record = AudioEffectInitData{};
    record->playModes = playModes;
    // A buffer of 1024 samples gives 4096 bytes, or 8192 in mode 2. Without a buffer size both
    // block limits become -1.
    int32_t bytes = EngineBufferSamples() * 4;
    if (FloatEngineMode() == 2) bytes *= 2;
    record->maxBlockBytes = record->minBlockBytes = bytes > 0 ? bytes : -1;
    const int32_t rate = project != nullptr ? project->pi_Periods : 0;
    record->sampleRate = rate > 0 ? rate : GetDefaultSampleRate();
}
}  // namespace

void FillMasterInitData(AudioEffectInitData* record, const ProjektInfo* project) {
    if (record != nullptr) FillCommon(record, project, kPlayModeAsynchron);
}

void FillTrackInitData(AudioEffectInitData* record, const ProjektInfo* project, const SampleInfo* track, int32_t) {
    if (record == nullptr) return;
    const bool sixChannels = track != nullptr && track->si_Channels == 6;
    // FillCommon resets the whole record, so the channel word has to be set after it.
    FillCommon(record, project, kPlayModeOffset | (sixChannels ? 0x800u : 0u));
    if (sixChannels) record->reserved = 6;
}

void FillObjectInitData(AudioEffectInitData* record, const ProjektInfo* project) {
    if (record != nullptr) FillCommon(record, project, kPlayModeAsynchron);
}
