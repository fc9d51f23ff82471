// The sample memory's side of the paged sample memory: finding the page of a
// disk block, writing it back and letting pages go. Pages are written through,
// so a page never outlives the block it shows.

#include <algorithm>
#include <vector>

#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_pages.h"
#include "model/arrangement/wave_data_file.h"
#include "model/records/file_access.h"

namespace {

constexpr int32_t kPageDirty = 0x2;

template <class Visit>
void ForEachPageOf(const SampleInfo* si, Visit visit) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr || si == nullptr) return;
    for (auto* page = ListFirstAs<PageEntry>(&root->sb_PageList); page != nullptr; page = ListNextAs(page)) {
        if (page->pe_Owner == si) visit(page);
    }
}

}  // namespace

PageEntry* FindthisPage(SampleInfo* si, BlockEntry* be) {
    PageEntry* found = nullptr;
    ForEachPageOf(si, [&](PageEntry* page) {
        if (found == nullptr && page->pe_Block == be) found = page;
    });
    return found;
}

bool WritePage(PageEntry* page) {
    if (page == nullptr) return false;
    if ((page->pe_Flags & kPageDirty) == 0) return true;
    SampleInfo* si = page->pe_Owner;
    if (si == nullptr || page->pe_Memory == nullptr) return false;
    const int32_t memBytes = si->si_MemBytesPerSample;
    const int32_t fileBytes = si->si_FileBytesPerSample;
    const int64_t values = page->pe_End - page->pe_Start;
    if (memBytes <= 0 || fileBytes <= 0 || fileBytes > memBytes || page->pe_Start < 0 || values < 0 ||
        values * memBytes > PAGE_SIZE) {
        TraceLevel(4, "WritePage: page of %s has a bad range\n", SampleDataFileName(si).c_str());
        return false;
    }
    const int64_t count = values * fileBytes;
    const uint8_t* data = page->pe_Memory;
    std::vector<uint8_t> packed;
    if (fileBytes != memBytes) {
        // 24-bit samples sit in 4 bytes in memory and in 3 in the file: keep
        // the low bytes of every little-endian value.
        packed.resize(static_cast<size_t>(count));
        for (int64_t i = 0; i < values; ++i) {
            std::copy_n(page->pe_Memory + i * memBytes, fileBytes, packed.begin() + i * fileBytes);
        }
        data = packed.data();
    }
    if (count > 0 && WriteSampleFileData(si, data, page->pe_Start * fileBytes, count, 0) != count) return false;
    page->pe_Flags &= ~kPageDirty;
    return true;
}

void ReleasePage(PageEntry* page) {
    if (page == nullptr) return;
    if (page->pe_Users != 0) TraceLevel(4, "ReleasePage: page still has %d users\n", page->pe_Users);
    page->pe_Owner = nullptr;
    page->pe_Block = nullptr;
    page->pe_Start = page->pe_End = 0;
    page->pe_PhysStart = page->pe_PhysEnd = 0;
    page->pe_Users = 0;
    page->pe_Flags = 0;
}

bool WriteAllPagesForSI(ProjektInfo* /*pi*/, SampleInfo* si) {
    bool all = true;
    ForEachPageOf(si, [&](PageEntry* page) { all = WritePage(page) && all; });
    return all;
}

void FreeAllPagesForSI(ProjektInfo* /*pi*/, SampleInfo* si) { ForEachPageOf(si, ReleasePage); }

bool WriteAllPagesForPI(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    bool all = true;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (SampleInfo* s = si; s != nullptr; s = s->si_Overview) all = WriteAllPagesForSI(pi, s) && all;
    }
    return all;
}

int64_t WriteSampleFileData(SampleInfo* si, const void* data, int64_t byteOffset, int64_t byteCount, int report) {
    if (si == nullptr || data == nullptr || byteOffset < 0 || byteCount < 0) return 0;
    if ((si->si_Flags & SI_FLAG_RAM) != 0) return byteCount;
    FileSampleExtension* ext = si->si_Extension;
    if (ext == nullptr || ext->fsi_File == nullptr) return 0;
    const int64_t at = ext->fsi_DataOffset + byteOffset;
    if (FileSeek(ext->fsi_File, at, FILE_SEEK_BEGIN) != at) return 0;
    const int64_t written = FileWriteData(ext->fsi_File, data, byteCount, ext->fsi_Name, report);
    return written < 0 ? 0 : written;
}
