/*
 * Keeps one program-wide settings record behind a lock; it is copied whole both ways, so a reader
 * cannot see a half-changed set.
 */
#include "engine/video/export/export_audio_defaults.h"

#include <mutex>

namespace {
std::mutex g_lock;  // guards g_settings
ExportAudioSettings g_settings;
}  // namespace

ExportAudioSettings ExportAudioDefaults() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_settings;
}

void SetExportAudioDefaults(const ExportAudioSettings& settings) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_settings = settings;
}
