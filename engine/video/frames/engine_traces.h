#pragma once
// The video engine's two trace channels: the readers' lines (to the log, and
// to a receiver while tests listen) and the render's lines (to their own
// receiver when one is set, else to the readers' channel).

#include <functional>
#include <string>

// Trace lines of the readers go to the log, and to this sink when set (tests).
void SetReaderTraceSink(std::function<void(const std::string&)> sink);
void ReaderTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where the engine's trace lines go (the reader trace by default).
void SetVideoEngineTraceSink(std::function<void(const std::string&)> sink);
// One line to that sink.
void VideoEngineTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
