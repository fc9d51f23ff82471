#pragma once
// The MP3 frame table as a project keeps it (chunk "mp3t"): a 32-byte header
// naming the MP3 file's size and last-write time when the table was made,
// then one 32-bit file offset per frame. Reopening the project hands a table
// that still fits the file to the MP3 reader, which then skips its scan.
//
// Header (little-endian): kind (1 = frame table), table bytes, file size
// (64-bit), last-write time as a local FILETIME (100 ns since 1601, 64-bit),
// 8 reserved bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/riff/mmio.h"

struct IQZBasicAudioReader;

inline constexpr FOURCC kMp3FrameTableChunkId = mmioFOURCC('m', 'p', '3', 't');
inline constexpr size_t kMp3FrameTableHeaderBytes = 32;

// The file's size and its last-write time as a local FILETIME; false when
// the file can't be examined.
bool Mp3FileStamp(const char* path, uint64_t* size, uint64_t* localFileTime);

// The chunk body for a table of the file (the stamp left 0 when the file
// can't be examined).
std::vector<uint8_t> MakeMp3FrameTableChunk(const char* mp3Path, const uint32_t* table, size_t entries);

// The table of a chunk body when it is whole and still fits the file: the
// kind is 1, the table bytes are all there, a stored size and time equal the
// file's, the offsets rise and stay inside the file. Empty otherwise (the
// file is then scanned again).
std::vector<uint32_t> ParseMp3FrameTableChunk(const uint8_t* body, size_t size, const char* mp3Path);

// Writes the open MP3 reader's table as a chunk "mp3t" at the file's
// position: true when written or when the reader has no table to keep.
bool WriteReaderMp3FrameTable(IQZBasicAudioReader* reader, const char* mp3Path, HMMIO file);
// Reads a chunk of `chunkSize` bytes at the file's position; the usable
// table or an empty one (a size larger than the bytes really there gives none).
std::vector<uint32_t> ReadStoredMp3FrameTable(HMMIO file, uint32_t chunkSize, const char* mp3Path);
