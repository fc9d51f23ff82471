#pragma once
// The choice of an audio reader for a file: the import module that takes it,
// else the program's own readers by extension as the reading mode allows.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/video/readers/audio_reader.h"

// The program-wide reading mode: bit 0 reads the Ogg file beside a media
// file, bit 1 allows the ACM wave and MP3 readers, bit 3 the MP3 reader;
// any of bits 0-3 the Ogg reader. 0 until the playback settings set it.
extern std::atomic<uint32_t> ReadingModeWord;

// The program's own audio readers (Ogg Vorbis, wave, MP3) by extension. The
// factories are the program's readers unless set otherwise; tests set fakes
// and put OwnAudioReaderFactories() back.
using AudioReaderFactory = IQZBasicAudioReader* (*)();
struct AudioReaderFactories {
    AudioReaderFactory ogg = nullptr;
    AudioReaderFactory wave = nullptr;
    AudioReaderFactory mp3 = nullptr;
};
AudioReaderFactories OwnAudioReaderFactories();
void SetAudioReaderFactories(const AudioReaderFactories& factories);

// A reader for the file, with one reference, or null. path is a writable
// buffer of pathSize bytes: with reading mode bit 0 its extension becomes
// ".OGG". The import module that takes the file answers first (through the
// program's import controller); then the own readers by extension as the
// reading mode allows (".OGG" kind 6, ".WAV" kind 0, ".MP3" kind 1), the kind
// into *formatKind (0 for a module's reader). Readers of a project's media
// reader are not chosen here yet.
IQZBasicAudioReader* CreateAudioReaderForFile(char* path, size_t pathSize, int32_t* formatKind);
// A reader exists for the file, probes it and reports at least one channel.
bool CanReadAudioFile(const char* path);
