#include "gui/treelist/QZTreeListManager.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "core/log/logger.h"

namespace {

constexpr int32_t kElementsPerPool = 1024;

struct PoolRecord {
    PoolRecord* next = nullptr;
    PoolRecord* prev = nullptr;
    TreeElement* block = nullptr;
    TreeElement* end = nullptr;  // just past the block's last element
};

struct PoolSet {
    PoolRecord* poolHead = nullptr;
    PoolRecord* poolTail = nullptr;
    int32_t poolCount = 0;
    TreeElementList freeList;
    int64_t created = 0;
    int64_t released = 0;
    int failureStep = 0;
};

// A function-local static: made on first use, never destroyed by the
// runtime; the program's shutdown calls FreeAllPools.
PoolSet& Pools() {
    static PoolSet* const pools = new PoolSet();
    return *pools;
}

void Report(const char* what, int line) {
    TraceLine("Sorry, Internal Error!\n %s\nFile: %s\nLine: %ld\n", what, "QZTreeListManager",
              static_cast<long>(line));
}

void PushHead(TreeElementList& list, TreeElement* e) {
    e->prev = nullptr;
    e->next = list.head;
    if (list.head != nullptr) list.head->prev = e;
    else list.tail = e;
    list.head = e;
    ++list.count;
}

void PushTail(TreeElementList& list, TreeElement* e) {
    e->next = nullptr;
    e->prev = list.tail;
    if (list.tail != nullptr) list.tail->next = e;
    else list.head = e;
    list.tail = e;
    ++list.count;
}

TreeElement* PopHead(TreeElementList& list) {
    TreeElement* e = list.head;
    if (e == nullptr) return nullptr;
    list.head = e->next;
    if (list.head != nullptr) list.head->prev = nullptr;
    else list.tail = nullptr;
    e->next = e->prev = nullptr;
    --list.count;
    return e;
}

bool CreatePool(PoolSet& set) {
    auto* record = set.failureStep == 1 ? nullptr : static_cast<PoolRecord*>(std::malloc(sizeof(PoolRecord)));
    if (record == nullptr) {
        Report("No memory for poolinfo", __LINE__);
        return false;
    }
    new (record) PoolRecord();
    void* memory = set.failureStep == 2 ? nullptr : std::malloc(sizeof(TreeElement) * kElementsPerPool);
    if (memory == nullptr) {
        Report("No memory for poolmemory", __LINE__);
        std::free(record);
        return false;
    }
    auto* block = static_cast<TreeElement*>(memory);
    record->block = block;
    record->end = block + kElementsPerPool;
    record->prev = set.poolTail;
    if (set.poolTail != nullptr) set.poolTail->next = record;
    else set.poolHead = record;
    set.poolTail = record;
    ++set.poolCount;
    ++set.created;
    for (int32_t i = 0; i < kElementsPerPool; ++i) {
        TreeElement* e = new (block + i) TreeElement();
        e->inPool = true;
        PushTail(set.freeList, e);
    }
    return true;
}

void FreePool(PoolSet& set, PoolRecord* record) {
    if (record == nullptr) {
        Report("No Pool", __LINE__);
        return;
    }
    set.freeList.count -= kElementsPerPool;
    if (record->block == nullptr) Report("Pool has no memory", __LINE__);
    else std::free(record->block);
    std::free(record);
    ++set.released;
}

void ReleaseAllPools(PoolSet& set) {
    while (set.poolHead != nullptr) {
        PoolRecord* record = set.poolHead;
        set.poolHead = record->next;
        --set.poolCount;
        FreePool(set, record);
    }
    set.poolTail = nullptr;
    set.poolCount = 0;
    set.freeList = TreeElementList{};
}

}  // namespace

void AssertTreeListUiThread() {
    static const std::thread::id owner = std::this_thread::get_id();
    assert(std::this_thread::get_id() == owner && "the tree-list control runs on the user-interface thread");
    (void)owner;
}

TreeElement* TreeElementFromHandle(HTREEITEM item) {
    return IsRealTreeItem(item) ? reinterpret_cast<TreeElement*>(item) : nullptr;
}

bool IsRealTreeItem(HTREEITEM item) {
    return item != nullptr && item != TVI_ROOT && item != TVI_FIRST && item != TVI_LAST && item != TVI_SORT;
}

TreeElement* CreateTreeElement(uint32_t initialState) {
    AssertTreeListUiThread();
    PoolSet& set = Pools();
    if (set.freeList.count == 0) CreatePool(set);
    TreeElement* e = PopHead(set.freeList);
    if (e == nullptr) {
        Report("List error CreateTreeElement", __LINE__);
        return nullptr;
    }
    *e = TreeElement();
    e->state = initialState;
    return e;
}

void FreeTreeElement(TreeElement* element) {
    AssertTreeListUiThread();
    PoolSet& set = Pools();
    if (element == nullptr) {
        Report("No TreeElement in FreeTreeElement", __LINE__);
        return;
    }
    element->parent = nullptr;
    element->children = TreeElementList{};
    element->inPool = true;
    PushHead(set.freeList, element);
    if (static_cast<int64_t>(set.poolCount) * kElementsPerPool == set.freeList.count) ReleaseAllPools(set);
}

void FreeAllPools() {
    AssertTreeListUiThread();
    PoolSet& set = Pools();
    if (static_cast<int64_t>(set.poolCount) * kElementsPerPool != set.freeList.count) {
        TraceLine("Sorry, Internal Error!\n Used TreeElements in FreeAllPools (count=%d)\nFile: %s\nLine: %ld\n",
                  set.freeList.count, "QZTreeListManager", static_cast<long>(__LINE__));
        return;
    }
    ReleaseAllPools(set);
}

void StoreTreeElementText(TreeElement* element, const char* text) {
    size_t n = std::strlen(text);
    constexpr size_t kMax = kTreeElementTextSize - 1;
    if (n > kMax) {
        n = kMax;
        // Step back over continuation bytes so that no character is split:
        // the cut lands on the first byte of the character that does not fit.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(element->text, text, n);
    element->text[n] = '\0';
}

TreeElementPoolCounts GetTreeElementPoolCounts() {
    const PoolSet& set = Pools();
    return {set.poolCount, set.freeList.count, set.created, set.released};
}

void SetTreeElementPoolFailure(int step) { Pools().failureStep = step; }
