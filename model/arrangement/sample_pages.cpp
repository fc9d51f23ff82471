/*
 * Makes and frees page records, each paired with its own PAGE_SIZE buffer. NewPageEntry links a
 * finished page into the root list, while FreePageEntry releases the memory and leaves the list
 * alone.
 */
#include "model/arrangement/sample_pages.h"

#include "core/memory/tracked_alloc.h"
#include "core/messages/internal_error.h"
#include "model/arrangement/sample_base.h"

PageEntry* NewPageEntry(int force) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return nullptr;
    if (!force && root->sb_PageCount >= root->sb_MaxPages) return nullptr;
    // Zeroed fields give a null owner and no users, so the page starts out free.
    auto* page = static_cast<PageEntry*>(TrackedAlloc(sizeof(PageEntry), kPageRecordMemType));  // zero-filled
    if (page == nullptr) {
        InternalError("No memory for PE", __FILE__, __LINE__);
        return nullptr;
    }
    page->pe_Memory = static_cast<uint8_t*>(TrackedAlloc(PAGE_SIZE, kPageMemoryMemType));
    if (page->pe_Memory == nullptr) {
        // Without force the failure goes unreported and the caller sees only null.
        if (force) InternalError("No memory for PageMemory!", __FILE__, __LINE__);
        TrackedFree(page, sizeof(PageEntry), kPageRecordMemType);
        return nullptr;
    }
    // Linked last, so the failure paths above have nothing to unlink.
    ListAddTail(&root->sb_PageList, &page->pe_Node, &root->sb_PageCount, kListLockGlobal);
    return page;
}

void FreePageEntry(PageEntry* page) {
    if (page == nullptr) {
        InternalError("No Page", __FILE__, __LINE__);
        return;
    }
    // The record itself is freed in either case.
    if (page->pe_Memory == nullptr) {
        InternalError("Page has no memory", __FILE__, __LINE__);
    } else {
        TrackedFree(page->pe_Memory, PAGE_SIZE, kPageMemoryMemType);
    }
    TrackedFree(page, sizeof(PageEntry), kPageRecordMemType);
}

void FreePageRecord(PageEntry* page) { FreePageEntry(page); }
