/*
 * Formats trace lines and log texts, hands them to the core logger and then shows the same text to
 * one process-wide watcher. The watcher pointer is atomic, so it can be swapped while other
 * threads report; a call that has already loaded the old watcher still runs it.
 */
#include "engine/audio/trace/audio_trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
std::atomic<AudioTraceWatcher> g_watcher{nullptr};
}  // namespace

void AudioTrace(const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so the second pass for a long line needs a copy taken
    // beforehand.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string line;
    if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
        line.assign(small, static_cast<size_t>(length));
    } else if (length > 0) {
        // length leaves out the terminator: 600 characters need 601 bytes here, cut back to 600
        // afterwards.
        line.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(line.data(), line.size(), format, again);
        line.resize(static_cast<size_t>(length));
    }
    va_end(again);
    TraceLineText(line.c_str());  // TraceLine of a finished text
    if (AudioTraceWatcher watcher = g_watcher.load(std::memory_order_acquire)) watcher(line);
}

AudioTraceWatcher SetAudioTraceWatcher(AudioTraceWatcher watcher) { return g_watcher.exchange(watcher); }

CLoggerRegistryItem& AudioEngineLogCategory() {
    // Never destroyed: reports may come during static destruction.
    static CLoggerRegistryItem* category = new CLoggerRegistryItem("AudioEngine", 1);
    return *category;
}

void AudioEngineLog(const std::string& text) {
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    TraceLevelText(AudioEngineLogCategory().GetLevel(), crlf.c_str());
    if (AudioTraceWatcher watcher = g_watcher.load(std::memory_order_acquire)) watcher(crlf);
}
