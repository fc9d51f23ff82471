#pragma once
// The program's inner reader of web streams: FFmpeg opens the stream address
// (http, https, mmsh/mmst, tcp or a local file; nothing else) within a
// wall-clock bound and decodes it. With the sound flag (kWebOpenAudio) a
// thread of its own decodes the sound to 44.1 kHz 16-bit stereo and writes
// it into the call-back set through its IQZAudioStream face, keeping a few
// seconds ahead of what was taken; otherwise it hands out pictures by time
// like the movie reader.

#include <string>

#include "engine/video/readers/import_module_interfaces.h"

// A new inner reader with one reference.
IQZVideoStream* CreateFfmpegWebInnerReader();

// The bound for connecting and for each read (milliseconds; default 10 s).
void SetWebStreamTimeoutMs(int ms);
int WebStreamTimeoutMs();

// Why the last open of an inner reader on this thread failed ("" after one that worked).
std::string LastWebStreamError();
