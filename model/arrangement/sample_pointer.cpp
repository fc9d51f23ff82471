/*
 * Opens, moves and releases the cursors that show a sample one block at a time. CreateVPointer
 * links the record into the sample's list, finds the block and lets AllocPage set the window; a
 * disk block's page is held through pe_Users for as long as it is shown. NextPage, PrevPage and
 * MovePointer change blocks through EnterBlock, and FreeVPointer undoes everything at the end.
 * When a disk block cannot be paged in, the three window pointers are null.
 */
#include "model/arrangement/sample_pointer.h"

#include <cstring>
#include <new>

#include "core/log/logger.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/internal_error.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_overview_pages.h"

namespace {

// A block without memory of its own is reached through a page, so be_Memory is not used for it.
bool IsDiskBlock(const BlockEntry* be) { return be->be_OwnsMemory == 0; }

// Makes the pointer's block addressable and sets the window on its first
// element. A disk block is looked up among the pages, else paged in: read
// from the file (silence for a block flagged unread). A failed read frees
// the page again, so that nothing read wrongly is ever written back.
bool AllocPage(VPointer* vp) {
    BlockEntry* be = vp->vp_Block;
    uint8_t* memory = nullptr;
    if (!IsDiskBlock(be)) {
        memory = be->be_Memory;
    } else {
        SampleInfo* si = vp->vp_Sample;
        // Looked up first so that pointers on the same block share one page and see each other's
        // changes; each of them adds one to pe_Users.
        PageEntry* page = FindthisPage(si, be);
        if (page == nullptr) {
            page = GetPage();
            if (page == nullptr) {
                InternalError("No GetPage in AllocPage", __FILE__, __LINE__);
                vp->vp_Begin = vp->vp_Cur = vp->vp_End = nullptr;
                return false;
            }
            if ((be->be_Flags & BE_FLAG_UNREAD) != 0) {
                std::memset(page->pe_Memory, 0, static_cast<size_t>(be->be_ByteCount));
            } else if (!ReadSampleBytes(si, page->pe_Memory, be->be_ByteCount, be->be_FirstByte)) {
                // The page stays free; the window shows nothing, so a caller
                // that goes on despite the failure cannot reach a page it
                // does not hold.
                vp->vp_Begin = vp->vp_Cur = vp->vp_End = nullptr;
                return false;
            }
            AssignPage(page, si, be);
        }
        // Must follow AssignPage, which leaves the page clean and without users. The count keeps
        // the page from being reused while the window points into it.
        ++page->pe_Users;
        // The dirty mark is set on entry, not at the first write, so a VP_WRITE pointer dirties
        // each disk page it visits even if it changes nothing there.
        page->pe_Flags |= vp->vp_Mode & (kPageRead | kPageDirty | kPageOverview);
        vp->vp_Page = page;
        memory = page->pe_Memory;
    }
    vp->vp_Begin = vp->vp_Cur = memory;
    // The end comes from the block's byte count, not from PAGE_SIZE, so a shorter block ends its
    // window early.
    vp->vp_End = memory + be->be_ByteCount;
    return memory != nullptr;
}

// The pointer leaves its page; the page clock marks when it fell idle.
void FreePage(VPointer* vp) {
    PageEntry* page = vp->vp_Page;
    if (page == nullptr) return;
    vp->vp_Page = nullptr;
    // The page keeps its owner and its dirty mark here; nothing is written back. Only the last
    // user to leave stamps the clock, which orders the idle pages for reuse.
    if (--page->pe_Users == 0) {
        SampleBase* root = GetSampleBase();
        if (root != nullptr) page->pe_LastUse = root->sb_PageClock++;
    }
}

// Steps to another block: the overview of the one left is brought up to
// date first.
bool EnterBlock(VPointer* vp, BlockEntry* be) {
    BuildSubSampleForPage(vp);
    // Has to come before AllocPage, which overwrites vp_Page for a disk block and leaves it alone
    // for a RAM block. It also means that a pointer never holds two pages at once.
    FreePage(vp);
    // Set before the outcome is known: if AllocPage fails, the pointer already names the new
    // block.
    vp->vp_Block = be;
    return AllocPage(vp);
}

// Compares addresses through the sample lists of the projects, one after another, so its cost
// grows with the number of samples. CreateVPointer pays it once per pointer.
ProjektInfo* FindWaveProjectOfSample(const SampleInfo* si) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return nullptr;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        for (auto* s = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); s != nullptr; s = ListNextAs(s)) {
            if (s == si) return pi;
        }
    }
    return nullptr;
}

// Unlinks before destroying, since the list node lies inside the record. It does not let go of a
// page or an overview pointer; the failure paths in CreateVPointer hold neither, and FreeVPointer
// drops both beforehand.
void Release(VPointer* vp) {
    ListRemove(&vp->vp_Node, &vp->vp_Sample->si_PointerCount, kListLockGlobal);
    vp->~VPointer();
    TrackedFree(vp, sizeof(VPointer), kVPointerMemType);
}

VPointer* CheckedCreate(SampleInfo* si, int64_t position, int32_t mode, int32_t elemSize, const char* refusal,
                        SourcePlace where) {
    // A null sample and a width mismatch give the same message, reported with the caller's place.
    if (si == nullptr || si->si_MemBytesPerSample != elemSize) {
        InternalError(refusal, where.file_name(), static_cast<long>(where.line()));
        return nullptr;
    }
    return CreateVPointer(si, position, mode, elemSize, where);
}

}  // namespace

VPointer* CreateVPointer(SampleInfo* si, int64_t position, int32_t mode, int32_t elemSize, SourcePlace where) {
    if (si == nullptr) {
        InternalError("No SI in CreateVPointer", where.file_name(), static_cast<long>(where.line()));
        return nullptr;
    }
    // Position si_Size is the mild case, as when opening an empty sample at 0: it is traced but
    // raises no internal error.
    if (position < 0 || position >= si->si_Size) {
        if (position != si->si_Size)
            InternalError("AddressError in CreateVPointer", where.file_name(), static_cast<long>(where.line()));
        TraceLine("Adresse in CreateB %ld L\xC3\xA4nge %ld\n", static_cast<long>(position),
                  static_cast<long>(static_cast<int32_t>(si->si_Size)));
        return nullptr;
    }
    void* memory = TrackedAlloc(sizeof(VPointer), kVPointerMemType);
    if (memory == nullptr) {
        InternalError("No memory for VPointer !", where.file_name(), static_cast<long>(where.line()));
        return nullptr;
    }
    // TrackedAlloc returns raw memory, so the record is constructed in place. The braces zero its
    // fields; FreePage and FreeVPointer rely on vp_Page and vp_Overview being null until they are
    // set.
    auto* vp = new (memory) VPointer{};
    vp->vp_Sample = si;
    ListAddTail(&si->si_PointerList, &vp->vp_Node, &si->si_PointerCount, kListLockGlobal);
    vp->vp_Block = FindBlockEntry(si, position);
    if (vp->vp_Block == nullptr) {
        InternalError("No FindBlockEntry for adress in CreateVPointer", where.file_name(),
                      static_cast<long>(where.line()));
        Release(vp);
        return nullptr;
    }
    vp->vp_Project = FindWaveProjectOfSample(si);
    vp->vp_Mode = mode;
    vp->vp_ElemSize = elemSize;
    if (!AllocPage(vp)) {
        Release(vp);
        return nullptr;
    }
    // AllocPage left vp_Cur on the block's first element. With 2-byte elements, position 20000 in
    // a block that starts at 16384 lies 3616 elements, or 7232 bytes, into the window.
    vp->vp_Cur = vp->vp_Begin + static_cast<int64_t>(elemSize) * (position - vp->vp_Block->be_FirstSample);
    return vp;
}

VPointer* CreateByteVPointer(SampleInfo* si, int64_t position, int32_t mode, SourcePlace where) {
    return CheckedCreate(si, position, mode, 1, "Cannot allocate BytePointer for other sample", where);
}

VPointer* CreateShortVPointer(SampleInfo* si, int64_t position, int32_t mode, SourcePlace where) {
    return CheckedCreate(si, position, mode, 2, "Cannot allocate ShortPointer for other sample", where);
}

VPointer* CreateFloatVPointer(SampleInfo* si, int64_t position, int32_t mode, SourcePlace where) {
    return CheckedCreate(si, position, mode, 4, "Cannot allocate FloatPointer for other sample", where);
}

VPointer* CreateVPointerForSample(SampleInfo* si, int64_t position, int32_t mode, SourcePlace where) {
    if (si == nullptr) return nullptr;
    return CreateVPointer(si, position, mode, si->si_MemBytesPerSample, where);
}

bool NextPage(VPointer* vp) {
    if (vp == nullptr) {
        InternalError("No BP in NextPage", __FILE__, __LINE__);
        return false;
    }
    BlockEntry* next = ListNextAs(vp->vp_Block);
    if (next == nullptr) {
        // Undoes the caller's step past the end, so vp_Cur stays on a readable element; a loop
        // that ignores the false result reads the last element again and raises vp_Errors each
        // time.
        vp->vp_Cur -= vp->vp_ElemSize;
        ++vp->vp_Errors;
        return false;
    }
    return EnterBlock(vp, next);
}

bool PrevPage(VPointer* vp) {
    if (vp == nullptr) {
        InternalError("No BP in PrevPage", __FILE__, __LINE__);
        return false;
    }
    // The cast from node to block holds only while be_Node is the first member of BlockEntry.
    auto* prev = reinterpret_cast<BlockEntry*>(ListPrev(&vp->vp_Block->be_Node));
    if (prev == nullptr) {
        vp->vp_Cur += vp->vp_ElemSize;
        ++vp->vp_Errors;
        return false;
    }
    if (!EnterBlock(vp, prev)) return false;
    // EnterBlock leaves vp_Cur at the block's start, but a backward walk continues from its last
    // element.
    vp->vp_Cur = vp->vp_End - vp->vp_ElemSize;
    return true;
}

bool MovePointer(VPointer* vp, int64_t position) {
    // Unlike CreateVPointer this lets si_Size through; whether the jump then succeeds depends on
    // FindBlockEntry returning a block for it.
    if (vp == nullptr || position < 0 || position > vp->vp_Sample->si_Size) return false;
    BlockEntry* be = FindBlockEntry(vp->vp_Sample, position);
    if (be == nullptr) {
        InternalError("No BlockEntry for adress in MovePointer", __FILE__, __LINE__);
        return false;
    }
    // A jump inside the shown block only moves vp_Cur: the page stays held and the overview is not
    // updated yet.
    if (be != vp->vp_Block) {
        if (!EnterBlock(vp, be)) return false;
    }
    vp->vp_Cur = vp->vp_Begin + static_cast<int64_t>(vp->vp_ElemSize) * (position - be->be_FirstSample);
    return true;
}

int64_t VPointerPosition(const VPointer* vp) {
    // The byte distance is divided by the width: 10 bytes into a block that starts at 16384, with
    // 2-byte elements, is position 16389.
    return vp->vp_Block->be_FirstSample + (vp->vp_Cur - vp->vp_Begin) / vp->vp_ElemSize;
}

bool FreeVPointer(VPointer* vp, SourcePlace where) {
    if (vp == nullptr) return false;
    // Runs while the page is still held and before vp_Overview is released, because it needs the
    // block's data and may use that pointer.
    BuildSubSampleForPage(vp);
    if (vp->vp_Overview != nullptr) {
        FreeVPointer(vp->vp_Overview, where);
        vp->vp_Overview = nullptr;
    }
    if (vp->vp_Errors > kVPointerErrorLimit) {
        // Write is tested first, so a pointer opened for both reading and writing reports write
        // errors. 200 steps past the ends stay silent, 201 are reported.
        const char* text = (vp->vp_Mode & VP_WRITE) != 0  ? "WriteErrors in NextPage"
                           : (vp->vp_Mode & VP_READ) != 0 ? "ReadErrors in NextPage"
                                                          : "Bad Mode in NextPage";
        InternalError(text, where.file_name(), static_cast<long>(where.line()));
        TraceLine("errors in NextPage %ld\n", static_cast<long>(vp->vp_Errors));
    }
    // The page must go before Release, which destroys the record holding vp_Page; otherwise its
    // user count would never fall to 0.
    FreePage(vp);
    Release(vp);
    return true;
}
