#pragma once
// The wave reader: WAV files in any sound format the program can decode (PCM,
// float, A-law, u-law, MS and IMA ADPCM, GSM 6.10, MP3 in WAV), delivered as
// 16-bit PCM at the file's rate and channels.

#include <cstdint>

#include "engine/video/readers/audio_reader.h"

// A new reader with one reference (null only when memory runs out).
IQZBasicAudioReader* CreateACMReader();
// How often the wave readers have started decoding at a new place in the
// data since the program started (sequential reads continue where the last
// one stopped and don't count).
uint64_t AcmReaderRelocationCount();

// What GetFileInfo of the wave reader fills (176 bytes; the caller's first
// word says how many of them it takes).
struct WaveFileInfoRecord {
    uint32_t cbSize;
    uint32_t unused;
    int64_t totalFrames;
    int64_t dataEnd;          // offset of the end of the sound data
    char container[64];       // "Microsoft Wave"
    char formatName[64];      // the name of the file's sound format
    uint8_t format[20];       // the first bytes of the file's format record
    uint8_t unused2[4];
};
static_assert(sizeof(WaveFileInfoRecord) == 176);
