/*
 * Formats one printf-style line and passes it to the program log at the category's level, then to
 * an optional sink; one mutex covers both replacing the sink and calling it.
 */
#include "engine/video/modes/video_mode_trace.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "core/log/logger.h"
#include "core/log/logger_registry.h"

namespace {

CLoggerRegistryItem& Category() {
    static CLoggerRegistryItem category("QzVideoMode", 1);
    return category;
}

std::mutex& SinkLock() {
    static std::mutex lock;
    return lock;
}

std::function<void(const std::string&)>& Sink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

}  // namespace

void SetVideoModeTraceSink(std::function<void(const std::string&)> sink) {
    std::lock_guard hold(SinkLock());
    Sink() = std::move(sink);
}

void VideoModeTrace(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    TraceLevelText(Category().GetLevel(), buffer);
    std::lock_guard hold(SinkLock());
    // Called with the mutex held, so a sink must not trace or replace the sink itself.
    if (Sink()) Sink()(buffer);
}
