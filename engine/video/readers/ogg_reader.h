#pragma once
// The Ogg Vorbis reader: an Ogg Vorbis file decoded on the fly (vorbisfile)
// into 16-bit PCM at the stream's own rate and channels.

#include "engine/video/readers/audio_reader.h"

// A new reader with one reference (null only when memory runs out).
IQZBasicAudioReader* CreateOGGReader();

// The text of a vorbisfile result code, for the log.
const char* OggErrorText(int code);
