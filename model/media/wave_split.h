#pragma once
// Splitting a multichannel wave file into stereo wave projects, one per
// channel pair (for a 5.1 file three projects: front, centre and rear), and
// the chunk search of RIFF and RF64 files that it uses.

#include <cstdint>
#include <vector>

#include "platform/riff/mmio.h"

struct ProjektInfo;

// The bytes of one pair's copy buffer.
inline constexpr int32_t kChannelPairBufferBytes = 131072;
// Chunks looked at before a search gives up.
inline constexpr int32_t kRiffChunkSearchLimit = 10000;

// Creation kinds of CreateChannelPairProjects: the sample flags 0x62 (1) or 0xA2 (2).
inline constexpr int kChannelPairKindMono = 1;
inline constexpr int kChannelPairKindStereo = 2;

// Looks for a chunk from the start of a RIFF or RF64 file, stepping over
// odd-sized chunks with their pad byte. True when found: *size (may be null)
// is the chunk's size (for "data" of an RF64 file the "ds64" data size) and
// the file position is at the chunk's data. stopAtData ends the search at
// the "data" chunk. A "data" size of 0xFFFFFFFF is followed only in a file
// with a "ds64" chunk; a chunk running past the end of the file ends the
// search unless it is the one looked for.
bool FindRiffChunk(HMMIO file, FOURCC id, int64_t* size, bool stopAtData);

// Makes the pair projects "<folder>/<base>_01.WAV", "_02" ... (no number for
// a single pair; "<base>_import.WAV" when the name would be the source's),
// each one track of `frames` frames, and a copy buffer for each. Every
// target that exists already is asked about (1642) before anything is made.
// False when the user refused, the disk space check failed or a project
// could not be made; nothing is left behind then. projects and buffers hold
// pairCount entries.
bool CreateChannelPairProjects(int32_t pairCount, const char* folder, const char* source, ProjektInfo** projects,
                               const char* baseName, int64_t frames, std::vector<uint8_t>* buffers, int32_t bits,
                               int32_t rate, int32_t formatBits, int kind);

// Hands each of `pairs` outputs its two samples (of sampleBytes bytes) of
// every one of `count` frames of frameBytes bytes: output i gets channels 2i
// and 2i+1, packed.
void GatherChannelPairs(int32_t sampleBytes, const uint8_t* frames, int32_t frameBytes, int32_t pairs, int64_t count,
                        uint8_t* const* outs);
// 32-bit integer samples as float, each the integer / 2^31 (exact but for
// the rounding to float's 24 bits), in place; 32-bit pair projects hold float.
void ConvertInt32ToFloat(uint8_t* bytes, int64_t count);
// Makes a filled pair project complete: its source, the speaker mask of pair
// 0, 1 or 2 (none when `whole`), pages, overview data, saved; its files stay
// when it is closed.
void FinishChannelPairProject(ProjektInfo* pi, int32_t pair, bool whole, const char* source);
// Splits the source into stereo pair projects in the folder: pair i holds
// channels 2i+1 and 2i+2 (a last, odd channel is not used; a mono file gives
// none) and its track gets the speaker mask 6, 72 or 48 for pairs 0, 1 and 2.
// The projects follow each other in the root's wave project list; *first is
// the first of them and *count their number (null and 0 when the file
// cannot be split: the reason is shown, and no project or file is left
// behind). Always 0.
int SplitMultichannelWav(ProjektInfo** first, int32_t* count, int32_t ignored, const char* source, const char* folder);

// A mono or stereo source of 32-bit integers as one wave project of 32-bit
// float in the folder ("<folder>/<base>.WAV", named as a single pair), each
// sample the integer / 2^31; the source is only read. True with *first the
// project; false (the reason shown, nothing left behind) otherwise.
bool CopyWaveFileAsFloat(ProjektInfo** first, const char* source, const char* folder);
