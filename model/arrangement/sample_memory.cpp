/*
 * Keeps a sample's list of blocks: it finds, appends, cuts and frees them. AllocSampleMem sets the
 * format, starts si_Size at 0 and lets AppendSampleBlocks build the list; if that fails,
 * FreeSampleMemory clears what was built. AppendSampleBlocks moves si_Size along with each block,
 * while CutSampleBlocks leaves it to the caller, which needs the old size until the cut is done.
 * Memory and entries are freed separately, so a block's memory has to go before its entry returns
 * to the pool.
 */
#include "model/arrangement/sample_memory.h"

#include <algorithm>
#include <cstring>

#include "core/log/logger.h"
#include "core/memory/entry_pool.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/internal_error.h"
#include "model/arrangement/sample_pages.h"
#include "model/arrangement/wave_data_file.h"
#include "model/records/mmio_error_text.h"

namespace {

constexpr const char* kMemorySource = "Intern_SI";

void ReleaseBlockMemory(BlockEntry* be) {
    if (be->be_OwnsMemory != 0 && be->be_Memory != nullptr) {
        // A capacity of 0 means none was recorded, and the byte count then stands for the
        // allocated size. So be_ByteCount must still be the old one when this runs.
        const int32_t allocated = BlockCapacity(be) > 0 ? BlockCapacity(be) : be->be_ByteCount;
        TrackedFree(be->be_Memory, allocated, kSampleBlockMemType);
    }
    be->be_Memory = nullptr;
    BlockCapacity(be) = 0;
}

// Takes one block out of the sample: its memory freed, its page let go, the
// entry back in the pool.
void RemoveBlock(SampleInfo* si, BlockEntry* be) {
    ReleaseBlockMemory(be);
    // The page goes before the entry does: its pe_Block would otherwise point at an entry the pool
    // may hand out again. Unwritten changes in the page are dropped.
    if (PageEntry* page = FindthisPage(si, be)) ReleasePage(page);
    ListRemove(&be->be_Node, &si->si_BlockCount, kListLockGlobal);
    FreeBlockEntry(be);
}

}  // namespace

BlockEntry* CreateBlockEntry() {
    return static_cast<BlockEntry*>(
        AllocElement(CommonEntryPool(), kBlockEntryPoolClass, sizeof(BlockEntry), __FILE__, __LINE__));
}

void FreeBlockEntry(BlockEntry* be) { FreeElement(CommonEntryPool(), be, kBlockEntryPoolClass); }

void FreeBlockList(NodeList* list, int32_t* count) {
    while (ListNode* node = ListRemoveHead(list, count, kListLockGlobal)) FreeBlockEntry(reinterpret_cast<BlockEntry*>(node));
}

// Relies on the blocks lying in ascending order. With blocks ending at 100 and 200, index 99 finds
// the first and index 100 the second, because an end sample is exclusive.
BlockEntry* FindBlockEntry(SampleInfo* si, int64_t index) {
    if (si == nullptr || index < 0 || index >= si->si_Size) return nullptr;
    for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be)) {
        if (be->be_EndSample > index) return be;
    }
    return nullptr;
}

BlockEntry* FindLastBlockEntry(SampleInfo* si) {
    if (si == nullptr) return nullptr;
    if (si->si_BlockCount < 0) {
        InternalError("Negativ SI->si_Blocks FindLastBlockEntry", kMemorySource, __LINE__);
        return nullptr;
    }
    return reinterpret_cast<BlockEntry*>(ListLast(&si->si_Blocks));
}

// Needs si_MemBytesPerSample above 0, since the byte count of each block is divided by it.
BlockAppend AppendSampleBlocks(SampleInfo* si, int64_t bytes, bool ram) {
    const int32_t memBytes = si->si_MemBytesPerSample;
    while (bytes > 0) {
        const int32_t chunk = static_cast<int32_t>(std::min<int64_t>(kSampleBlockBytes, bytes));
        BlockEntry* be = CreateBlockEntry();
        if (be == nullptr) return BlockAppend::NoEntry;
        if (ram) {
            be->be_Memory = static_cast<uint8_t*>(TrackedAlloc(chunk, kSampleBlockMemType));
            if (be->be_Memory == nullptr) {
                FreeBlockEntry(be);
                return BlockAppend::NoMemory;
            }
            // New samples are silence, not whatever the heap held.
            std::memset(be->be_Memory, 0, static_cast<size_t>(chunk));
            be->be_OwnsMemory = 1;
            BlockCapacity(be) = chunk;
        }
        // With 2 bytes per value, a chunk of 100 bytes behind 50 existing values gives samples 50
        // to 100 and bytes 100 to 200.
        const int32_t values = chunk / memBytes;
        be->be_ByteCount = chunk;
        be->be_FirstSample = static_cast<int32_t>(si->si_Size);
        be->be_EndSample = be->be_FirstSample + values;
        be->be_FirstByte = static_cast<int64_t>(be->be_FirstSample) * memBytes;
        be->be_EndByte = static_cast<int64_t>(be->be_EndSample) * memBytes;
        ListAddTail(&si->si_Blocks, &be->be_Node, &si->si_BlockCount, kListLockGlobal);
        // The next round takes its be_FirstSample from si_Size, so the size has to grow before the
        // loop repeats.
        si->si_Size += values;
        bytes -= chunk;
    }
    return BlockAppend::Done;
}

bool CutSampleBlocks(SampleInfo* si, int64_t newSize) {
    BlockEntry* be = FindBlockEntry(si, newSize);
    if (be == nullptr) return false;
    const int32_t memBytes = si->si_MemBytesPerSample;
    BlockEntry* firstGone = be;
    // A cut inside a block shortens that block and removes those behind it; a cut exactly at a
    // block's start removes that block too. For a block of samples 100 to 200 with 2 bytes per
    // value, newSize 150 keeps 100 bytes and ends it at byte 300.
    if (newSize != be->be_FirstSample) {
        const int32_t count = static_cast<int32_t>((newSize - be->be_FirstSample) * memBytes);
        if (be->be_OwnsMemory != 0 && be->be_Memory != nullptr) {
            // A smaller copy gives the rest back; without one the block keeps
            // its memory (and its allocated size) and only counts fewer bytes.
            if (auto* copy = static_cast<uint8_t*>(TrackedAlloc(count, kSampleBlockMemType))) {
                std::memcpy(copy, be->be_Memory, static_cast<size_t>(count));
                // be_OwnsMemory stays set here, so the copy stored next belongs to the block just
                // as the old memory did.
                ReleaseBlockMemory(be);
                be->be_Memory = copy;
                BlockCapacity(be) = count;
            }
        } else if (PageEntry* page = FindthisPage(si, be)) {
            // WritePage takes its length from the page and not from the block; with the old end, a
            // dirty page would write past the cut.
            page->pe_End = newSize;
            page->pe_PhysEnd = newSize * memBytes;
        }
        be->be_ByteCount = count;
        be->be_EndSample = static_cast<int32_t>(newSize);
        be->be_EndByte = newSize * memBytes;
        firstGone = ListNextAs(be);
    }
    while (firstGone != nullptr) {
        // Fetched before the removal, because the entry is back in the pool afterwards.
        BlockEntry* next = ListNextAs(firstGone);
        RemoveBlock(si, firstGone);
        firstGone = next;
    }
    return true;
}

int AllocSampleMem(ProjektInfo* pi, SampleInfo* si, int64_t values, int32_t bits, const char* /*name*/,
                   uint32_t flags) {
    if (si == nullptr) return 0;
    const int32_t memBytes = BytesPerSampleFromBits(bits);
    if (memBytes == 0 || values < 0 || values > INT32_MAX) return 0;
    si->si_Flags = flags & ~SI_FLAG_EXISTING;
    si->si_Channels = (flags & SI_FLAG_STEREO) != 0 ? 2 : 1;
    SetSampleFormat(si, bits, memBytes);
    // AppendSampleBlocks numbers the first block from si_Size, so it must be 0 here. Blocks
    // already in the list are not freed, so the sample should come without them.
    si->si_Size = 0;
    switch (AppendSampleBlocks(si, values * memBytes, true)) {
    case BlockAppend::Done: return 1;
    case BlockAppend::NoEntry: InternalError("No BE in AllocSampleMem", kMemorySource, 384); break;
    case BlockAppend::NoMemory: break;  // counted memory has reported it
    }
    FreeSampleMemory(pi, si);
    return 0;
}

void FreeSampleMemory(ProjektInfo* pi, SampleInfo* si) {
    if (si == nullptr) return;
    if ((si->si_Flags & SI_FLAG_DISK) != 0 && si->si_Extension != nullptr &&
        (si->si_TrackFlags & SI_TRACK_EXTERNAL_READER) == 0) {
        // Has to run before DropAllPagesForSI, which discards dirty pages without writing them.
        WriteAllPagesForSI(pi, si);
    }
    DropAllPagesForSI(si);
    for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be)) ReleaseBlockMemory(be);
    if (si->si_Extension != nullptr) {
        if (CloseWaveFile(pi, si, -1) == 0) {
            TraceLevel(4, "FreeSampleMemory: wave file %s not fixed up\n", SampleDataFileName(si).c_str());
        }
        ReleaseFileSampleExtension(si);
    }
    si->si_Size = 0;
    // Frees the entries only; their memory was released in the loop above.
    FreeBlockList(&si->si_Blocks, &si->si_BlockCount);
}
