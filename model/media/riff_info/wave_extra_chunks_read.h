#pragma once
// Reading the chunks of model/arrangement/riff_info/wave_extra_chunks.h back
// into a project: markers from cue points and their labels, the loop, the
// INFO texts, the tempo record and the DSP markers. Counts are bounded by
// the chunk that holds them, entries are stepped by their own size and
// every text is terminated, so a damaged file gives what is whole in it.

#include <string>

#include "platform/riff/mmio.h"

struct ProjektInfo;

// Reads the chunks of the "WAVE" form, or of the "KTRV" form when there is
// none, into the project. fileName (may be null) gives the second key value
// of a one-letter key. 1 when read, 0 when the file holds neither form.
int ReadWaveExtraChunks(ProjektInfo* pi, HMMIO file, const char* fileName);
// The same over the children of a form or list the caller found (a project
// file's "KTRV" form, a movie file's project list).
void ReadExtraChunksOf(ProjektInfo* pi, HMMIO file, const MMCKINFO& form, const char* fileName);

// Reads the DSP markers of an audio project file (".hdp", a "WAVE" or
// "KTRV" form) into the project: each "dspm" chunk replaces the list. True
// when one was read; false for another extension or a file that cannot be
// opened.
bool ReadHdpDspMarkers(ProjektInfo* pi, const char* hdpPath);

// The short description of a wave file a file list shows.
struct WaveInfoTexts {
    std::string format;     // "44100 Hz; 16 Bit; Stereo"
    std::string name;       // INAM
    std::string copyright;  // ICOP
    std::string software;   // ISFT
    std::string comment;    // ICMT
    std::string key;        // the tempo record's key text
    std::string bpm;        // its base tempo, "%g"
    std::string duration;   // "%5.3f sec."
};
// Fills the texts from the file's "fmt ", INFO, "tuvo" and "data" chunks;
// texts of chunks the file lacks stay empty. False without a "WAVE" form.
bool FillWaveInfo(WaveInfoTexts& info, HMMIO file);

// The base tempo of the file's tempo record; -1.0 when the file cannot be
// opened or holds no "tuvo" chunk.
double ReadTempoInfoFromFile(const char* fileName);

// The data of the first chunk `chunkId` directly inside the file's "KTRV"
// form as a text; empty when there is none or the file cannot be opened.
std::string ReadKtrvTextChunk(const char* fileName, FOURCC chunkId);
