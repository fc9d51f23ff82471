#pragma once
// Warnings and errors of the audio effect framework go to the trace log
// (TraceLine) as one line each. A test may watch the finished lines.

#include <string>

#include "core/log/logger.h"

// Formats the line and hands it to TraceLine (and to the watcher, if any).
void AudioTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives every finished line; null removes it. Returns the previous watcher.
using AudioTraceWatcher = void (*)(const std::string& line);
AudioTraceWatcher SetAudioTraceWatcher(AudioTraceWatcher watcher);

// The "AudioEngine" log category (level 1 unless the user changed it).
CLoggerRegistryItem& AudioEngineLogCategory();
// Writes a finished text to the program log at the "AudioEngine" level, its
// line ends as CR LF; the watcher sees the written text.
void AudioEngineLog(const std::string& text);
