/*
 * Links and unlinks nodes in intrusive lists whose header serves as both end sentinels, so adding
 * at an end needs no special case for an empty list. A changing function takes the process-wide
 * lock if its lock mode asks for it, relinks through the unexported helpers and then adjusts the
 * owner's count. The composite inserts and ListMoveAll hold the lock while calling simpler
 * functions that take it again, so it must be a lock its holding thread can re-enter. A list has
 * to go through ListInit before nodes are added.
 */
#include "core/memory/node_list.h"

#include <atomic>
#include <mutex>

#include "core/memory/list_access.h"

using node_list_detail::AsNode;
using node_list_detail::Pred;
using node_list_detail::Succ;
using node_list_detail::TailField;

namespace {

// Takes the list lock for lock modes >= 0 only.
class ModeGuard {
public:
    explicit ModeGuard(int lockMode) : locked_(lockMode >= 0) {
        if (locked_) CListAccess::Lock().lock();
    }
    ~ModeGuard() {
        if (locked_) CListAccess::Lock().unlock();
    }
    ModeGuard(const ModeGuard&) = delete;
    ModeGuard& operator=(const ModeGuard&) = delete;

private:
    bool locked_;
};

// Only mode -1 changes the count atomically, since no list lock is held there. The relaxed order
// keeps the number exact but orders nothing else, so a reader must not conclude from it that a
// node's links are visible.
void CountAdd(int32_t* count, int32_t delta, int lockMode) {
    if (count == nullptr) return;
    if (lockMode == kListCountAtomic) {
        std::atomic_ref<int32_t>(*count).fetch_add(delta, std::memory_order_relaxed);
    } else {
        *count += delta;
    }
}

void LinkHead(NodeList* list, ListNode* node) {
    ListNode* header = AsNode(list);
    ListNode* first = list->lh_Head;
    Succ(node) = first;
    Pred(node) = header;
    Pred(first) = node;  // the tail field when the list was empty: sets lh_TailPred
    list->lh_Head = node;
}

void LinkTail(NodeList* list, ListNode* node) {
    ListNode* tail = TailField(list);
    ListNode* last = list->lh_TailPred;  // the header when the list is empty
    Succ(node) = tail;
    Pred(node) = last;
    Succ(last) = node;  // the header's head field when the list was empty
    list->lh_TailPred = node;
}

void LinkBehind(ListNode* after, ListNode* node) {
    ListNode* next = Succ(after);
    Succ(node) = next;
    Pred(node) = after;
    Pred(next) = node;
    Succ(after) = node;
}

// End nodes work too, since the neighbour is then a sentinel: removing the first node writes
// lh_Head, removing the last writes lh_TailPred. The node's own links keep their old values.
void Unlink(ListNode* node) {
    ListNode* next = Succ(node);
    ListNode* prev = Pred(node);
    if (prev != nullptr) Succ(prev) = next;
    if (next != nullptr) Pred(next) = prev;
}

}  // namespace

void ListInit(NodeList* list, int32_t* count) {
    if (list == nullptr) return;
    // The tail field's successor is lh_Tail, which is null, so ListFirst finds nothing; the
    // header's predecessor slot is lh_Tail too, so ListLast finds nothing.
    list->lh_Head = TailField(list);
    list->lh_Tail = nullptr;
    list->lh_TailPred = AsNode(list);
    if (count != nullptr) *count = 0;
}

void ListInitLocked(NodeList* list, int32_t* count, int lockMode) {
    ModeGuard guard(lockMode);
    ListInit(list, count);
}

void ListAddHead(NodeList* list, ListNode* node, int32_t* count, int lockMode) {
    if (list == nullptr || node == nullptr) return;
    ModeGuard guard(lockMode);
    LinkHead(list, node);
    CountAdd(count, 1, lockMode);
}

void ListAddTail(NodeList* list, ListNode* node, int32_t* count, int lockMode) {
    if (list == nullptr || node == nullptr) return;
    ModeGuard guard(lockMode);
    LinkTail(list, node);
    CountAdd(count, 1, lockMode);
}

void ListRemove(ListNode* node, int32_t* count, int lockMode) {
    if (node == nullptr) return;
    ModeGuard guard(lockMode);
    Unlink(node);
    CountAdd(count, -1, lockMode);
}

ListNode* ListRemoveHead(NodeList* list, int32_t* count, int lockMode) {
    if (list == nullptr) return nullptr;
    ModeGuard guard(lockMode);
    ListNode* first = ListFirst(list);
    if (first == nullptr) return nullptr;
    Unlink(first);
    CountAdd(count, -1, lockMode);
    return first;
}

ListNode* ListRemoveTail(NodeList* list, int32_t* count, int lockMode) {
    if (list == nullptr) return nullptr;
    ModeGuard guard(lockMode);
    ListNode* last = ListLast(list);
    if (last == nullptr) return nullptr;
    Unlink(last);  // the new last node's successor becomes the tail field
    CountAdd(count, -1, lockMode);
    return last;
}

void ListInsertAfter(NodeList* list, ListNode* node, ListNode* after, int32_t* count) {
    if (list == nullptr || node == nullptr) return;
    ModeGuard guard(kListLockGlobal);
    if (after == nullptr) {
        LinkHead(list, node);
    } else if (Succ(after) == nullptr) {
        LinkTail(list, node);  // `after` is a tail field
    } else {
        LinkBehind(after, node);
    }
    CountAdd(count, 1, kListLockGlobal);
}

void ListInsertAfterWrap(NodeList* list, ListNode* node, ListNode* after, int32_t* count) {
    ListInsertAfter(list, node, after, count);
}

void ListInsertBefore(NodeList* list, ListNode* node, ListNode* before, int32_t* count) {
    if (before == nullptr) {
        ListAddTail(list, node, count, kListLockGlobal);
        return;
    }
    // Before the first node ListPrev gives null, which inserts at the head.
    ModeGuard guard(kListLockGlobal);
    // The predecessor is looked up under the lock, so no other holder of it can change the
    // neighbour before the insert.
    ListInsertAfter(list, node, ListPrev(before), count);
}

bool ListInsertAt(NodeList* list, int32_t* count, ListNode* node, int32_t position) {
    if (list == nullptr || node == nullptr) return false;
    ModeGuard guard(kListLockGlobal);
    if (position <= 0) {
        ListAddHead(list, node, count, kListLockGlobal);
        return true;
    }
    if (count != nullptr) {
        // With nodes A, B, C and a count of 3, position 3 appends; position 1 finds B, takes its
        // predecessor A and links the node behind it as number 1.
        if (position >= *count) {
            ListAddTail(list, node, count, kListLockGlobal);
        } else {
            ListNode* at = ListNth(list, *count, position);
            if (at == nullptr) {
                ListAddTail(list, node, count, kListLockGlobal);  // count out of step with the list
            } else {
                ListInsertAfter(list, node, ListPrev(at), count);
            }
        }
        return true;
    }
    ListNode* at = ListFirst(list);
    // A walk past the last node leaves null, which appends.
    for (int32_t i = 0; i < position && at != nullptr; ++i) at = ListNext(at);
    if (at != nullptr) {
        ListInsertAfter(list, node, ListPrev(at), count);
    } else {
        ListAddTail(list, node, count, kListLockGlobal);
    }
    return true;
}

void ListMoveAll(NodeList* /*source*/, int32_t* sourceCount, ListNode* first, NodeList* destination,
                 int32_t* destinationCount) {
    if (destination == nullptr) return;
    // One hold for the whole move: no other thread sees a half-moved chain.
    ModeGuard guard(kListLockGlobal);
    // Nodes already in the destination are dropped from it, neither relinked nor freed.
    ListInitLocked(destination, destinationCount, kListLockGlobal);
    ListNode* node = first;
    while (node != nullptr && Succ(node) != nullptr) {
        // Read before the move, because ListAddTail overwrites the node's successor. With A, B, C,
        // D and first = C, the source keeps A and B, and the counts go from 4 to 2 and from 0 to
        // 2.
        ListNode* next = Succ(node);
        ListRemove(node, sourceCount, kListLockGlobal);
        ListAddTail(destination, node, destinationCount, kListLockGlobal);
        node = next;
    }
}

// The walk also stops at the real end of the chain, so a count larger than the list gives null,
// which ListInsertAt handles by appending.
ListNode* ListNth(NodeList* list, int32_t count, int32_t n) {
    if (list == nullptr || n < 0 || n >= count) return nullptr;
    ListNode* node = ListFirst(list);
    for (int32_t i = 0; i < n && node != nullptr; ++i) node = ListNext(node);
    return node;
}
