#pragma once
// The Ogg Vorbis reader: an Ogg Vorbis file decoded on the fly into 16-bit PCM
// at the stream's own rate and channels. vorbisfile opens the stream and finds
// its sections and length; FFmpeg's decoder over the reader's own page layer
// decodes the streams that layer takes (ogg_page_decoder.h), vorbisfile the rest.

#include <cstdint>

#include "engine/video/readers/audio_reader.h"

// A new reader with one reference (null only when memory runs out).
IQZBasicAudioReader* CreateOGGReader();

// The text of a vorbisfile result code, for the log.
const char* OggErrorText(int code);

// Opens the file for binary reading and hands it to vorbisfile; false (the
// reason logged, the file closed) when it is not an Ogg Vorbis stream.
struct OggVorbis_File;
bool OpenOggStream(const char* path, OggVorbis_File* stream);

// How many streams the Ogg readers, the import's conversion and the preview have
// opened on FFmpeg's decoder over their own page layer (the others the library decodes).
uint64_t OggReaderPageDecoderOpens();

// How often the Ogg readers have sought since the program started (for
// checking that sequential reads never seek).
uint64_t OggReaderSeekCount();
