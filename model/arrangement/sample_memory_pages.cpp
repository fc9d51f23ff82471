// The page cache of the paged sample memory: finding, getting, writing back
// and letting go of the pages that hold the blocks of disk samples. The page
// list is short (8 pages, a few more only when every page is held), so every
// search walks it from the head.

#include <cstring>

#include "core/log/logger.h"
#include "core/messages/internal_error.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_pages.h"
#include "model/arrangement/wave_data_file.h"

namespace {

template <class Visit>
void ForEachPageOf(const SampleInfo* si, Visit visit) {
    // Visits the pages in list order and cannot stop early, so a visitor that wants only the first
    // match has to test for that itself. A visitor may release the page it is given: ReleasePage
    // clears the owner but leaves the page linked, and the walk goes on.
    SampleBase* root = GetSampleBase();
    if (root == nullptr || si == nullptr) return;
    for (auto* page = ListFirstAs<PageEntry>(&root->sb_PageList); page != nullptr; page = ListNextAs(page)) {
        if (page->pe_Owner == si) visit(page);
    }
}

// A page with users is left out because its holders may still be changing it.
bool IsIdleDirty(const PageEntry* page) { return page->pe_Users == 0 && (page->pe_Flags & kPageDirty) != 0; }

// The idle dirty page of the same sample that ends where the page starts.
PageEntry* FindPrevDirtyNeighbour(const PageEntry* page) {
    PageEntry* found = nullptr;
    ForEachPageOf(page->pe_Owner, [&](PageEntry* p) {
        if (found == nullptr && p != page && IsIdleDirty(p) && p->pe_PhysEnd == page->pe_PhysStart) found = p;
    });
    return found;
}

// The idle dirty page of the same sample that starts where the page ends.
PageEntry* FindNextDirtyNeighbour(const PageEntry* page) {
    PageEntry* found = nullptr;
    ForEachPageOf(page->pe_Owner, [&](PageEntry* p) {
        if (found == nullptr && p != page && IsIdleDirty(p) && p->pe_PhysStart == page->pe_PhysEnd) found = p;
    });
    return found;
}

PageEntry* FindFreePage(SampleBase* root) {
    for (auto* page = ListFirstAs<PageEntry>(&root->sb_PageList); page != nullptr; page = ListNextAs(page)) {
        // Both tests are needed: a page without an owner may already be held by a user.
        if (page->pe_Owner == nullptr && page->pe_Users == 0) return page;
    }
    return nullptr;
}

// The idle page released longest ago (ties: the earlier one in the list).
// Ages are taken against the clock, so the order survives its wrapping.
PageEntry* FindLeastRecentPage(SampleBase* root) {
    PageEntry* best = nullptr;
    uint32_t bestAge = 0;
    const auto now = static_cast<uint32_t>(root->sb_PageClock);
    for (auto* page = ListFirstAs<PageEntry>(&root->sb_PageList); page != nullptr; page = ListNextAs(page)) {
        if (page->pe_Users != 0) continue;
        // The unsigned difference stays right after the clock has wrapped. At clock 5, a page last
        // used at 4294967290 has age 11 and one last used at 2 has age 3, so the first is taken
        // although its stamp is larger.
        const uint32_t age = now - static_cast<uint32_t>(page->pe_LastUse);
        if (best == nullptr || age > bestAge) {
            best = page;
            bestAge = age;
        }
    }
    return best;
}

}  // namespace

// Matches by the entry's address and not by its sample range, so it still finds the page after the
// block's end has moved. Null means that no page holds the block at present.
PageEntry* FindthisPage(SampleInfo* si, BlockEntry* be) {
    if (si == nullptr || be == nullptr) return nullptr;
    PageEntry* found = nullptr;
    ForEachPageOf(si, [&](PageEntry* page) {
        if (found == nullptr && page->pe_Block == be) found = page;
    });
    return found;
}

// Tries the cheapest source first: a free page, then a new entry, then the least recently used
// idle page, and last NewPageEntry(1). A page taken from another block comes back without an owner
// but with its old bytes still in memory; AssignPage ties a page to its new block.
PageEntry* GetPage() {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return nullptr;
    if (PageEntry* page = FindFreePage(root)) return page;
    if (PageEntry* page = NewPageEntry(0)) return page;
    if (PageEntry* page = FindLeastRecentPage(root)) {
        // A page whose changes cannot be written keeps them: the pool grows instead.
        if ((page->pe_Flags & kPageDirty) == 0 || WritePageRun(page)) {
            // WritePageRun may have written neighbouring pages as well. Those stay cached, now
            // clean, and only this one is given up.
            ReleasePage(page);
            return page;
        }
    }
    return NewPageEntry(1);
}

// A clean page counts as success without touching the file. The dirty flag is cleared only after
// the whole write has succeeded, so a failed page keeps its changes and can be tried again.
bool WritePage(PageEntry* page) {
    if (page == nullptr) {
        InternalError("No PageEntry in WritePage", __FILE__, __LINE__);
        return false;
    }
    if ((page->pe_Flags & kPageDirty) == 0) return true;
    SampleInfo* si = page->pe_Owner;
    const int64_t bytes = page->pe_PhysEnd - page->pe_PhysStart;
    // The length must fit in one page, as a larger one would read past the page's memory.
    if (si == nullptr || page->pe_Memory == nullptr || bytes < 0 || bytes > PAGE_SIZE) {
        InternalError("WritePosition in WritePage", __FILE__, __LINE__);
        return false;
    }
    if (!WriteSampleBytes(si, page->pe_Memory, bytes, page->pe_PhysStart)) {
        InternalError("WritePosition in WritePage", __FILE__, __LINE__);
        return false;
    }
    page->pe_Flags &= ~kPageDirty;
    // The file now holds real data for this block. If the flag stayed, the next time the block is
    // paged in it would come up as silence instead of what was just written.
    if (page->pe_Block != nullptr) page->pe_Block->be_Flags &= ~BE_FLAG_UNREAD;
    return true;
}

// Writes the dirty pages that adjoin this one along with it, in ascending file order. With dirty
// idle pages at bytes 0 to 100, 100 to 200 and 200 to 300, a call for the last one writes all
// three, starting at 0. The first failure ends the run; pages written before it stay clean.
bool WritePageRun(PageEntry* page) {
    if (page == nullptr) return false;
    // Back to the first page of the run, then forward in file order.
    PageEntry* first = page;
    while (PageEntry* prev = FindPrevDirtyNeighbour(first)) first = prev;
    PageEntry* current = first;
    bool wrotePage = false;
    while (current != nullptr) {
        if (!WritePage(current)) return false;
        wrotePage = wrotePage || current == page;
        PageEntry* next = FindNextDirtyNeighbour(current);
        // The neighbour search accepts idle dirty pages only, so it steps over the requested page
        // when that one is in use. With an idle dirty page at 0 to 100 and the requested page, in
        // use, at 100 to 200, the search finds nothing after the first, and the requested page is
        // then taken directly.
        if (next == nullptr && !wrotePage) next = page;  // a run cut off before the page itself
        current = next;
    }
    return true;
}

// Copies the block's range as it is now. Code that later moves the block's end has to adjust the
// page or release it, as CutSampleBlocks does. The page's bytes are not loaded here.
void AssignPage(PageEntry* page, SampleInfo* si, BlockEntry* be) {
    page->pe_Owner = si;
    page->pe_Block = be;
    page->pe_Start = be->be_FirstSample;
    page->pe_End = be->be_EndSample;
    page->pe_PhysStart = be->be_FirstByte;
    page->pe_PhysEnd = be->be_EndByte;
    page->pe_Flags = 0;
}

// Drops any unwritten changes, so a caller that needs them must write the page first. The page
// stays in the list with its memory.
void ReleasePage(PageEntry* page) {
    if (page == nullptr) return;
    if (page->pe_Users != 0) TraceLevel(4, "ReleasePage: page still has %d users\n", page->pe_Users);
    page->pe_Owner = nullptr;
    page->pe_Block = nullptr;
    page->pe_Start = page->pe_End = 0;
    page->pe_PhysStart = page->pe_PhysEnd = 0;
    // Forced to 0 even if someone still held the page, since FindFreePage would otherwise pass it
    // over.
    page->pe_Users = 0;
    page->pe_Flags = 0;
}

bool WriteAllPagesForSI(ProjektInfo* /*pi*/, SampleInfo* si) {
    if (si == nullptr) {
        InternalError("No SI in WriteAllPagesForSI", __FILE__, __LINE__);
        return false;
    }
    if ((si->si_Flags & SI_FLAG_DISK) == 0) return true;
    bool all = true;
    // Lowest offset first: each round writes the dirty page with the smallest
    // start above the last one tried (a page that fails stays dirty and is not
    // tried again in this call).
    int64_t after = -1;
    for (;;) {
        PageEntry* next = nullptr;
        ForEachPageOf(si, [&](PageEntry* page) {
            if ((page->pe_Flags & kPageDirty) != 0 && page->pe_PhysStart > after &&
                (next == nullptr || page->pe_PhysStart < next->pe_PhysStart))
                next = page;
        });
        if (next == nullptr) break;
        if (next->pe_Users != 0) InternalError("Page used in WriteAllPagesForSI", __FILE__, __LINE__);
        // Moved on before the write, so that a failing page cannot be picked again and keep the
        // loop running. It starts at -1 so that a page at offset 0 qualifies.
        after = next->pe_PhysStart;
        // WritePage stands on the left so that it runs even when an earlier page has failed.
        all = WritePage(next) && all;
    }
    if (si->si_Extension != nullptr && si->si_Extension->fsi_File != nullptr && mmioFlush(si->si_Extension->fsi_File) != 0)
        all = false;
    return all;
}

bool FreeAllPagesForSI(SampleInfo* si) {
    if (si == nullptr) {
        InternalError("No SI in FreeAllPagesForSI", __FILE__, __LINE__);
        return false;
    }
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return true;
    for (auto* page = ListFirstAs<PageEntry>(&root->sb_PageList); page != nullptr; page = ListNextAs(page)) {
        if (page->pe_Owner != si) continue;
        if (page->pe_Users != 0) InternalError("Page used in FreeAllPagesForSI", __FILE__, __LINE__);
        if ((page->pe_Flags & kPageDirty) != 0) {
            InternalError("Page not written in FreeAllPagesForSI", __FILE__, __LINE__);
            // Pages visited before this one have already been released.
            return false;
        }
        ReleasePage(page);
    }
    return true;
}

void DropAllPagesForSI(SampleInfo* si) { ForEachPageOf(si, ReleasePage); }

namespace {

bool SkipsWriteBack(const ProjektInfo* pi) { return (pi->pi_State & PI_STATE_NO_FIXUP) != 0; }

template <class Each>
bool ForEachChannelAndOverview(ProjektInfo* pi, Each each) {
    bool all = true;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        // Follows the chain down, so an overview of an overview is covered too. The call comes
        // before the && so that one failure does not skip the remaining samples.
        for (SampleInfo* s = si; s != nullptr; s = s->si_Overview) all = each(s) && all;
    }
    return all;
}

}  // namespace

bool WriteAllPagesForPI(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    if (SkipsWriteBack(pi)) return true;
    return ForEachChannelAndOverview(pi, [pi](SampleInfo* s) { return WriteAllPagesForSI(pi, s); });
}

bool FreeAllPagesForPI(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    // Reports success although nothing is released, so the pages keep their owners and their
    // changes.
    if (SkipsWriteBack(pi)) return true;
    return ForEachChannelAndOverview(pi, [](SampleInfo* s) { return FreeAllPagesForSI(s); });
}

bool ReReadAllPagesForSI(SampleInfo* si, int64_t newSize) {
    if (si == nullptr) {
        InternalError("No SI in ReReadAllPagesForSI", __FILE__, __LINE__);
        return false;
    }
    // The result is not needed: whatever could not be freed still belongs to the sample and is
    // read again below.
    FreeAllPagesForSI(si);
    if ((si->si_Flags & SI_FLAG_DISK) == 0) return true;
    si->si_Size = newSize;
    bool all = true;
    ForEachPageOf(si, [&](PageEntry* page) {
        // The walk cannot be stopped, so after a failed read the remaining pages are passed over
        // here.
        if (!all) return;
        if (page->pe_Users != 0) InternalError("Page used in ReReadAllPagesForSI", __FILE__, __LINE__);
        all = ReadSampleBytes(si, page->pe_Memory, page->pe_PhysEnd - page->pe_PhysStart, page->pe_PhysStart);
    });
    return all;
}

void MarkBlocksUnread(SampleInfo* si, int64_t first, int64_t end) {
    if (si == nullptr) return;
    for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be)) {
        // Only blocks wholly inside the range qualify. For blocks 0 to 100, 100 to 200 and 200 to
        // 300 and a range of 50 to 300, the first stays unflagged, because its values 0 to 50 must
        // still come from the file.
        if (be->be_FirstSample >= first && be->be_EndSample <= end) be->be_Flags |= BE_FLAG_UNREAD;
    }
}

void MarkRangeUnreadForAllSamples(ProjektInfo* pi, int64_t firstFrame, int64_t endFrame) {
    if (pi == nullptr) return;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        // Blocks count single values, not frames: frames 100 to 200 of a stereo sample are values
        // 200 to 400. A channel count of 0 or less is taken as 1.
        const int64_t channels = si->si_Channels > 0 ? si->si_Channels : 1;
        MarkBlocksUnread(si, firstFrame * channels, endFrame * channels);
    }
}
