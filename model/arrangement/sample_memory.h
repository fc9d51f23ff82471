#pragma once
// Block sample memory: the samples of a sample info in BlockEntry records of
// at most kSampleBlockBytes bytes each, in sample order. A RAM sample's
// blocks own their memory (type 11); a disk sample's blocks own none: the
// pages of the paged sample memory hold their bytes while the audio engine
// uses them, and the data file holds them otherwise.

#include <cstdint>

#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pages.h"

struct ProjektInfo;

// be_Reserved of a RAM block holds the size its memory was allocated with,
// which stays larger than be_ByteCount when a shrinking copy could not be had.
// The memory is always freed with that size, so the accounting stays exact.
inline int32_t& BlockCapacity(BlockEntry* be) { return be->be_Reserved; }

// A zero-filled block entry from the common entry pool, null on failure.
BlockEntry* CreateBlockEntry();
void FreeBlockEntry(BlockEntry* be);
// Unlinks and frees every block entry (not their memory); the count ends at 0.
void FreeBlockList(NodeList* list, int32_t* count);

// The first block whose end sample is above the index; null when the index
// is negative or at or beyond si_Size.
BlockEntry* FindBlockEntry(SampleInfo* si, int64_t index);
// The last block, or null.
BlockEntry* FindLastBlockEntry(SampleInfo* si);

// RAM blocks for a new sample of `values` sample values; 1 or 0 (nothing left behind).
int AllocSampleMem(ProjektInfo* pi, SampleInfo* si, int64_t values, int32_t bits, const char* name, uint32_t flags);
// Frees the blocks' memory, or fixes up and closes the data file; si_Size 0, no blocks.
void FreeSampleMemory(ProjektInfo* pi, SampleInfo* si);

// How appending blocks ended.
enum class BlockAppend { Done, NoEntry, NoMemory };
// Appends blocks covering `bytes` more bytes behind the last one (RAM: with
// zero-filled memory of their own), growing si_Size block by block. On failure
// the blocks appended so far stay; the caller cuts them back.
BlockAppend AppendSampleBlocks(SampleInfo* si, int64_t bytes, bool ram);
// Cuts the block list to `newSize` values (the file is not touched, si_Size is
// not changed); false when no block holds the value at newSize.
bool CutSampleBlocks(SampleInfo* si, int64_t newSize);

// The pages of a sample (sample_pages.h) at sample and project level.
// Writes every dirty page of a disk sample, lowest file offset first (a page
// still in use is reported and written all the same) and flushes the file
// handle. True for a sample that is not disk-backed; false when a page could
// not be written (it stays dirty).
bool WriteAllPagesForSI(ProjektInfo* pi, SampleInfo* si);
// Every page of the sample becomes free. A page in use is reported and freed
// all the same; at a dirty page "Page not written in FreeAllPagesForSI" and
// false, with that page and the later ones left to the sample.
bool FreeAllPagesForSI(SampleInfo* si);
// Lets every page of a sample that is going away go, dirty or not.
void DropAllPagesForSI(SampleInfo* si);
// The same for every channel of the project and its overviews, unless the
// project must not be written back (PI_STATE_NO_FIXUP).
bool WriteAllPagesForPI(ProjektInfo* pi);
bool FreeAllPagesForPI(ProjektInfo* pi);
// Frees the sample's pages, sets a disk sample's size and reads the pages it
// still owns (dirty ones that could not be freed) again from the file.
bool ReReadAllPagesForSI(SampleInfo* si, int64_t newSize);
// Flags the blocks inside [first, end) unread: they page in as silence
// without reading the file (for ranges about to be filled with new data).
void MarkBlocksUnread(SampleInfo* si, int64_t first, int64_t end);
// MarkBlocksUnread for every channel with the frame range times its channels.
void MarkRangeUnreadForAllSamples(ProjektInfo* pi, int64_t firstFrame, int64_t endFrame);

// Byte transfers between memory and a disk sample's file. Positions and
// counts are in the sample's memory layout; 8-bit samples are signed in
// memory and unsigned in the file, 24-bit samples float in memory and three
// bytes in the file. A transfer that moves fewer bytes than asked sets
// SI_IO_SHORT_TRANSFER and fails; only the first failure of a sample is shown.
// True for a RAM sample (nothing to do).
bool ReadSampleBytes(SampleInfo* si, void* buffer, int64_t byteCount, int64_t position);
bool WriteSampleBytes(SampleInfo* si, const void* buffer, int64_t byteCount, int64_t position);
// Reads file-format bytes at byteOffset behind the data start. A request
// reaching past the sample's data zero-fills the whole buffer and is cut at
// the end: the count read (0 at or past the end), -1 on a read error or for
// a sample whose data comes through an external reader (not available here).
int64_t ReadSampleFileData(SampleInfo* si, void* buffer, int64_t byteOffset, int64_t byteCount, int report);
// Writes file-format bytes into the sample's data file at byteOffset behind
// the header. The count written; the full count at once for a RAM sample;
// 0 for a sample without a data file.
int64_t WriteSampleFileData(SampleInfo* si, const void* data, int64_t byteOffset, int64_t byteCount, int report);

// Test hook: consulted before every file transfer of sample data (write: true
// for writes); returning true makes the transfer fail as an I/O error would.
using SampleIoFaultHook = bool (*)(const SampleInfo* si, bool write, int64_t byteOffset, int64_t byteCount);
void SetSampleIoFaultHook(SampleIoFaultHook hook);
