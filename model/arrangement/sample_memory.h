#pragma once
// Block sample memory: the samples of a sample info in BlockEntry records of
// at most kSampleBlockBytes bytes each, in sample order. A RAM sample's
// blocks own their memory (type 11); a disk sample's blocks own none: the
// pages of the paged sample memory hold their bytes while the audio engine
// uses them, and the data file holds them otherwise.

#include <cstdint>

#include "model/arrangement/sample_info.h"

struct ProjektInfo;
struct PageEntry;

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

// Pages of the paged sample memory that hold blocks of disk samples. Pages
// are written through: a page is written back when it is dirty and let go.
PageEntry* FindthisPage(SampleInfo* si, BlockEntry* be);
// Writes a dirty page into its sample's data file; false when that failed.
bool WritePage(PageEntry* page);
// Lets a page go: no owner, no block, no dirty mark.
void ReleasePage(PageEntry* page);
// Writes every dirty page of the sample; false when one could not be written.
bool WriteAllPagesForSI(ProjektInfo* pi, SampleInfo* si);
// Lets every page of the sample go (unwritten changes are dropped).
void FreeAllPagesForSI(ProjektInfo* pi, SampleInfo* si);
// WriteAllPagesForSI for every channel of the project and its overviews.
bool WriteAllPagesForPI(ProjektInfo* pi);

// Writes file-format bytes into the sample's data file at byteOffset behind
// the header. The count written; the full count at once for a RAM sample;
// 0 for a sample without a data file.
int64_t WriteSampleFileData(SampleInfo* si, const void* data, int64_t byteOffset, int64_t byteCount, int report);
