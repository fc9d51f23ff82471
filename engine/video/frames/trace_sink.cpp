/*
 * Formats a line into a fixed buffer, cutting it at 1023 characters, traces it, then calls the
 * receiver under the lock, so a receiver must not call Set or Print on the same sink.
 */
#include "engine/video/frames/trace_sink.h"

#include <cstdio>

#include "core/log/logger.h"

void TraceSink::Set(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> hold(lock_);
    delete sink_;
    sink_ = sink ? new std::function<void(const std::string&)>(std::move(sink)) : nullptr;
}

void TraceSink::Print(const char* format, va_list args) {
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    TraceLineText(line);
    std::lock_guard<std::mutex> hold(lock_);
    if (sink_ != nullptr) (*sink_)(line);
}
