#pragma once
// Pages of the paged sample memory: the one process-wide set of 32768-byte
// buffers through which the blocks of disk samples are read, changed and
// written back. The page records sit in the root record's sb_PageList. A page
// is free (no owner), held (users > 0) or cached (owner, no users, maybe
// dirty). Cached pages are reused least recently released first; a dirty one
// is first written back together with its dirty neighbours, in file order.
// The limit of sb_MaxPages pages is soft: when every page is held, or a
// write-back fails, one more page is made rather than losing data.

#include <cstdint>

#include "core/memory/node_list.h"

struct SampleInfo;
struct BlockEntry;

inline constexpr int32_t PAGE_SIZE = 32768;
inline constexpr int32_t kPageRecordMemType = 5;  // "PE"
inline constexpr int32_t kPageMemoryMemType = 6;  // "Pages"

// pe_Flags (and the access modes of a virtual pointer).
inline constexpr int32_t kPageRead = 0x1;
inline constexpr int32_t kPageDirty = 0x2;
inline constexpr int32_t kPageOverview = 0x4;  // pointers keep the overview current

struct PageEntry {
    ListNode pe_Node;
    SampleInfo* pe_Owner;    // null: the page is free
    BlockEntry* pe_Block;
    int64_t pe_Start;        // element range of the block held
    int64_t pe_End;
    int64_t pe_PhysStart;    // byte range of the block in the sample's memory layout
    int64_t pe_PhysEnd;
    int32_t pe_Users;
    int32_t pe_Flags;        // kPageRead | kPageDirty | kPageOverview since the last write
    int32_t pe_LastUse;      // page clock when the users last fell to 0
    uint8_t* pe_Memory;      // PAGE_SIZE bytes
};

// Creates a free page and appends it to sb_PageList. Without force nothing is
// created once sb_MaxPages pages exist. Null without a root record, at the
// limit, or without memory ("No memory for PE"; with force "No memory for
// PageMemory!" when the page memory cannot be had).
PageEntry* NewPageEntry(int force);
// Frees one page record with its page memory (the caller has unlinked it).
// "No Page" for null, "Page has no memory" for a page without memory.
void FreePageEntry(PageEntry* page);
void FreePageRecord(PageEntry* page);

// The page holding the block of the sample, or null.
PageEntry* FindthisPage(SampleInfo* si, BlockEntry* be);
// A page for a new block, in this order: a free page; a new page below the
// limit; the least recently released idle page (written back first when
// dirty); a new page beyond the limit. Null only without memory or root.
PageEntry* GetPage();
// Writes a dirty page's bytes into its sample's file. A clean page: true at
// once. On failure "WritePosition in WritePage" and the page stays dirty.
bool WritePage(PageEntry* page);
// Writes the page with its idle dirty neighbours of the same sample (those
// that end where it starts, and those that start where it ends), lowest file
// offset first; false at the first failed write.
bool WritePageRun(PageEntry* page);
// Lets a free page hold the block of the sample (clean, no users yet).
void AssignPage(PageEntry* page, SampleInfo* si, BlockEntry* be);
// Lets a page go: no owner, no block, no dirty mark (unwritten changes are lost).
void ReleasePage(PageEntry* page);
