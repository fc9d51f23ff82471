/*
 * Formats printf-style trace lines and hands them to replaceable receivers; engine lines without a
 * sink of their own pass on through ReaderTrace.
 */
#include "engine/video/frames/engine_traces.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/video/frames/trace_sink.h"

namespace {

TraceSink g_readerTrace;

std::mutex g_engineSinkLock;
std::function<void(const std::string&)> g_engineSink;

}  // namespace

void SetReaderTraceSink(std::function<void(const std::string&)> sink) { g_readerTrace.Set(std::move(sink)); }

void ReaderTrace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    g_readerTrace.Print(format, args);
    va_end(args);
}

void SetVideoEngineTraceSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> hold(g_engineSinkLock);
    g_engineSink = std::move(sink);
}

void VideoEngineTrace(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // Longer lines are cut to 511 characters.
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard<std::mutex> hold(g_engineSinkLock);
        // Copied so that the call below runs without the lock; a sink may then trace or replace
        // the sink itself without a deadlock.
        sink = g_engineSink;
    }
    if (sink)
        sink(line);
    else
        ReaderTrace("%s", line);
}
