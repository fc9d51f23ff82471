#pragma once
// Pages of the paged sample memory: fixed 32768-byte windows through which the
// blocks of disk samples are read and written. The page records sit in the
// root record's sb_PageList; the paging itself (owners, users, write-back)
// belongs to the audio engine, which fills the fields below.

#include <cstdint>

#include "core/memory/node_list.h"

struct SampleInfo;
struct BlockEntry;

inline constexpr int32_t PAGE_SIZE = 32768;
inline constexpr int32_t kPageRecordMemType = 5;  // "PE"
inline constexpr int32_t kPageMemoryMemType = 6;  // "Pages"

struct PageEntry {
    ListNode pe_Node;
    SampleInfo* pe_Owner;    // null: the page is free
    BlockEntry* pe_Block;
    int64_t pe_Start;        // element range of the block held
    int64_t pe_End;
    int64_t pe_PhysStart;    // byte range of the block in the file
    int64_t pe_PhysEnd;
    int32_t pe_Users;
    int32_t pe_Flags;        // 0x2: dirty
    int32_t pe_LastUse;      // page clock at the last release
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
