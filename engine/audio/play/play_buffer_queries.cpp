/*
 * A single atomic holds the last opened buffer length, and the queries fall back to the setting
 * while it is negative.
 */
#include "engine/audio/play/play_buffer_queries.h"

#include <atomic>

#include "engine/audio/effect/audio_engine_services.h"
#include "model/records/program_settings.h"

namespace {
std::atomic<int32_t> g_openedFrames{-1};  // -1: no play unit opened yet
}  // namespace

int32_t GetCurrentPlayBufferFrames() {
    const int32_t opened = g_openedFrames.load(std::memory_order_relaxed);
    return opened >= 0 ? opened : ProgramSetting(&ProgramSettings::StudioBuffer);
}

int32_t GetCurrentPlayBufferBytes() {
    const int32_t frames = GetCurrentPlayBufferFrames();
    // Two channels of 4 or 2 bytes: 1024 frames give 8192 bytes in mode 2, otherwise 4096.
    return FloatEngineMode() == 2 ? frames << 3 : frames << 2;
}

void NoteOpenedPlayBufferFrames(int32_t frames) { g_openedFrames.store(frames, std::memory_order_relaxed); }

void ForgetOpenedPlayBufferFrames() { g_openedFrames.store(-1, std::memory_order_relaxed); }
