/*
 * Formats trace lines on the caller's stack and passes them to one process-wide sink.
 */
#include "platform/base/trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace plat {

namespace {
std::atomic<PlatformTraceSink> g_sink{nullptr};
}

void SetPlatformTraceSink(PlatformTraceSink sink) { g_sink.store(sink); }

void PlatformTrace(const char* format, ...) {
    // Loaded once, so the null check and the call use the same pointer even if the sink is
    // replaced meanwhile.
    const PlatformTraceSink sink = g_sink.load();
    if (sink == nullptr) return;
    char line[1024];
    va_list args;
    va_start(args, format);
    // Longer lines are cut to 1023 characters plus the terminator.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    sink(line);
}

}  // namespace plat
