// Developer trace lines of the platform modules (the lines a debugger's output
// window would show). Nothing is written until the program or a test installs
// a sink; the sink receives each formatted line whole.
#pragma once

namespace plat {

using PlatformTraceSink = void (*)(const char* line);

// Installs the sink (null: lines are dropped). Safe from any thread.
void SetPlatformTraceSink(PlatformTraceSink sink);

// Formats a line printf-style and hands it to the sink.
void PlatformTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plat
