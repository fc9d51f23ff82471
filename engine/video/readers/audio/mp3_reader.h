#pragma once
// The MP3 reader: MPEG audio files decoded frame by frame into 16-bit PCM. On
// Open the whole file is walked once for the offset of every frame (the frame
// table, which a project may store and hand back). Sequential reads go on
// with one running decoder; a read elsewhere starts it again six frames
// before its position.

#include <cstdint>

#include "engine/video/readers/audio_reader.h"

// A new reader with one reference (null only when memory runs out).
IQZBasicAudioReader* CreateMP3Reader();

// The first valid MPEG audio frame header after a leading ID3v2 tag: the
// delivered PCM format, the bit rate in kbit/s and the length estimated from
// the file size and bit rate. False when the file has none.
bool ScanMp3Header(const char* path, int64_t* lengthFrames, AudioWaveFormat* format, uint32_t* bitRateKbit);
// How often a reader's decoder was started at a read position, over all
// readers: once for the first read and once for every read elsewhere than
// where the last one ended.
uint64_t Mp3DecoderStartCount();
// The estimated length in frames (0 when no header was found).
int64_t GetMp3SampleCount(const char* path, uint32_t* sampleRate);
