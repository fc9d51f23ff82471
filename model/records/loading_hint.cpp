/*
 * Logs each hint that has a text and then passes it to the installed sink, if there is one.
 */
#include "model/records/loading_hint.h"

#include <atomic>

#include "core/log/logger.h"

namespace {
std::atomic<LoadingHintSink> g_sink{nullptr};
}

void ShowLoadingHint(const char* text, const char* file, int line, int /*flags*/) {
    if (text == nullptr) return;
    TraceLevel(5, "Start-up: %s (%s:%d)", text, file != nullptr ? file : "", line);
    // Loaded once, so the pointer tested is also the one called if another thread clears the sink
    // meanwhile.
    if (LoadingHintSink sink = g_sink.load(std::memory_order_acquire)) sink(text);
}

void SetLoadingHintSink(LoadingHintSink sink) { g_sink.store(sink, std::memory_order_release); }
