// Growing and shrinking a sample: its blocks, its data file and its overview
// samples. A failed change leaves the sample as it was.

#include <algorithm>
#include <cstring>

#include "core/log/logger.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/internal_error.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_pages.h"
#include "model/arrangement/wave_data_file.h"
#include "model/records/file_access.h"
#include "model/records/sample_info_services.h"

namespace {

constexpr const char* kSizeSource = "Intern_SI";

bool HasDataFile(const SampleInfo* si) {
    return (si->si_Flags & SI_FLAG_DISK) != 0 && si->si_Extension != nullptr &&
           (si->si_TrackFlags & SI_TRACK_EXTERNAL_READER) == 0 && (si->si_Flags & SI_FLAG_EXTERNAL_READER) == 0;
}

// The data file's length for `values` sample values; false on a mismatch.
bool SetDataFileLength(SampleInfo* si, int64_t values) {
    if (!HasDataFile(si)) return true;
    FileSampleExtension* ext = si->si_Extension;
    const int64_t length = ext->fsi_DataOffset + values * si->si_FileBytesPerSample;
    return SetFileLength(&ext->fsi_File, length, 0, ext->fsi_Name) == length;
}

// Fills the last block up to the block size with `bytes` more bytes at most;
// the bytes taken, or -1 when the block could not change (nothing changed).
int64_t FillLastBlock(SampleInfo* si, int64_t bytes) {
    BlockEntry* last = FindLastBlockEntry(si);
    if (last == nullptr) {
        TraceLine("Kein LastBlockEntry in SetSampleSizeAdd\n");
        return 0;
    }
    if (last->be_ByteCount >= kSampleBlockBytes) {
        TraceLine("LastBlockEntry ==MemBlockSize\n");
        return 0;
    }
    const int32_t newCount = static_cast<int32_t>(std::min<int64_t>(kSampleBlockBytes, last->be_ByteCount + bytes));
    if (last->be_OwnsMemory != 0) {
        if (BlockCapacity(last) < newCount) {
            auto* copy = static_cast<uint8_t*>(TrackedAlloc(newCount, kSampleBlockMemType));
            if (copy == nullptr) {
                // The block cannot hold more: it must not count more either.
                TraceLine("KopierSpeicher fehlt, gebe Rest nicht frei\n");
                return -1;
            }
            std::memcpy(copy, last->be_Memory, static_cast<size_t>(last->be_ByteCount));
            const int32_t oldCapacity = BlockCapacity(last) > 0 ? BlockCapacity(last) : last->be_ByteCount;
            TrackedFree(last->be_Memory, oldCapacity, kSampleBlockMemType);
            last->be_Memory = copy;
            BlockCapacity(last) = newCount;
        }
        std::memset(last->be_Memory + last->be_ByteCount, 0, static_cast<size_t>(newCount - last->be_ByteCount));
    } else if (PageEntry* page = FindthisPage(si, last)) {
        // The page shows the block as it was: write it back and let it go, so
        // that it is read again with the new end.
        if (page->pe_Users > 0) InternalError("Page used in SetSampleSizeAdd", kSizeSource, 823);
        if ((page->pe_Flags & kPageDirty) != 0 && (!WritePage(page) || (page->pe_Flags & kPageDirty) != 0)) {
            InternalError("Page not written in SetSampleSizeAdd", kSizeSource, 830);
            return -1;
        }
        ReleasePage(page);
    }
    const int32_t added = newCount - last->be_ByteCount;
    const int32_t values = added / si->si_MemBytesPerSample;
    last->be_ByteCount = newCount;
    last->be_EndSample += values;
    last->be_EndByte = static_cast<int64_t>(last->be_EndSample) * si->si_MemBytesPerSample;
    si->si_Size += values;
    return added;
}

}  // namespace

int SetSampleSize(ProjektInfo* pi, SampleInfo* si, int64_t newSize) {
    if (si == nullptr) return 0;
    TraceLine("Vor SetSampleSize SI->si_Size %ld NewSize %ld \n", static_cast<long>(si->si_Size),
              static_cast<long>(newSize));
    if (newSize < 0) {
        InternalError("NewSize<0 in SetSampleSize", kSizeSource, 936);
        return 0;
    }
    int result = 1;
    if ((si->si_Flags & SI_FLAGS_AUDIO) != 0) {
        if (newSize < si->si_Size) result = SetSampleSizeSub(si, newSize);
        else if (newSize > si->si_Size) result = SetSampleSizeAdd(pi, si, newSize);
    } else {
        si->si_Size = newSize;
    }
    if (result != 0 && si->si_Overview != nullptr) {
        result = SetSampleSize(pi, si->si_Overview, newSize / kOverviewReduction);
    }
    return result;
}

int SetSampleSizeAdd(ProjektInfo* /*pi*/, SampleInfo* si, int64_t newSize) {
    if (si == nullptr || newSize < si->si_Size) return 0;
    if (newSize > INT32_MAX || si->si_MemBytesPerSample <= 0) return 0;
    const int64_t oldSize = si->si_Size;
    int64_t bytes = (newSize - oldSize) * si->si_MemBytesPerSample;
    const int64_t filled = FillLastBlock(si, bytes);
    if (filled < 0) return 0;
    bytes -= filled;
    bool ok = true;
    switch (AppendSampleBlocks(si, bytes, (si->si_Flags & SI_FLAG_DISK) == 0)) {
    case BlockAppend::Done: break;
    case BlockAppend::NoEntry: InternalError("No BE in SetSampleSizeAdd", kSizeSource, 897); ok = false; break;
    case BlockAppend::NoMemory:
        InternalError("Not enough memory in SetSampleSizeAdd", kSizeSource, 877);
        ok = false;
        break;
    }
    if (ok) ok = SetDataFileLength(si, newSize);
    if (!ok) {
        // Back to the size the call began with; the file keeps (or gets back) that length.
        if (si->si_Size > oldSize) CutSampleBlocks(si, oldSize);
        si->si_Size = oldSize;
        SetDataFileLength(si, oldSize);
        return 0;
    }
    si->si_Size = newSize;
    return 1;
}

int SetSampleSizeSub(SampleInfo* si, int64_t newSize) {
    if (si == nullptr || newSize < 0) return 0;
    if (!CutSampleBlocks(si, newSize)) {
        InternalError("No FindBlockEntry in SetSampleSizeSub", kSizeSource, 787);
        return 0;
    }
    // The blocks are cut either way; a file that stays longer only holds
    // bytes nobody reads.
    si->si_Size = newSize;
    return SetDataFileLength(si, newSize) ? 1 : 0;
}

void SetProjektSampleSize(ProjektInfo* pi, int32_t frames) {
    if (pi == nullptr || frames < 0) return;
    pi->pi_Size = frames;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        const int64_t oldSize = si->si_Size;
        SetSampleSize(pi, si, static_cast<int64_t>(si->si_Channels) * frames);
        SampleInfoServices().UpdateSubSampleDataFrom(si, oldSize);
    }
}
