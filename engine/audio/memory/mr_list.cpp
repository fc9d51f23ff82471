/*
 * Keeps object pointers in a ring closed by a sentinel and walks them with a movable cursor. Each
 * public operation takes the list's recursive lock, so operations can call one another. Nodes come
 * from a small embedded pool before the heap. PushCursor saves the cursor on a second ring and
 * PopCursor moves the used node to a spare ring for the next push. Removing a node repairs the
 * cursors that point to it, so nested walks survive removals.
 */
#include "engine/audio/memory/mr_list.h"

#include <cstdint>
#include <new>

#include "core/system/program_lock.h"

// An element alone is a ring of one: an empty list is a sentinel linked to itself, and linking
// needs no null cases.
CMRListElem::CMRListElem() : prev_(this), next_(this), data_(this) {}

// The initialisers read the old after->next_ before the body overwrites it.
CMRListElem::CMRListElem(CMRListElem* after, void* data)
    : prev_(after), next_(after->next_), data_(data) {
    after->next_ = this;
    next_->prev_ = this;
}

// Destruction closes the ring around the element, so FreeNode needs no unlinking of its own.
CMRListElem::~CMRListElem() {
    if (prev_ != nullptr) prev_->next_ = next_;
    if (next_ != nullptr) next_->prev_ = prev_;
    prev_ = next_ = nullptr;
    data_ = nullptr;
}

namespace {
// Enters the list lock for one operation.
class ListOp {
public:
    ListOp(plat::RecursiveLock* lock, int line) : lock_(lock) { EnterLock(lock_, __FILE__, line); }
    ~ListOp() { LeaveLock(lock_); }
    ListOp(const ListOp&) = delete;
    ListOp& operator=(const ListOp&) = delete;

private:
    plat::RecursiveLock* lock_;
};
}  // namespace

// A macro, so that __LINE__ is the line of the operation; the guard leaves the lock on each return
// path.
#define MRLIST_OP ListOp op_(&lock_, __LINE__)

CMRListBase::CMRListBase(bool lockOnPush) : lockOnPush_(lockOnPush) {}

CMRListBase::~CMRListBase() {
    // Saved cursors of unbalanced pairs go with the list; the node the list
    // holds itself only leaves its ring (its own destructor runs later).
    for (CMRListElem* ring : {&stack_, &spare_}) {
        while (ring->next_ != ring) {
            CMRListElem* node = ring->next_;
            if (node != &firstStackNode_) {
                delete node;
                continue;
            }
            node->prev_->next_ = node->next_;
            node->next_->prev_ = node->prev_;
            node->prev_ = node->next_ = node;
        }
    }
    // The sentinels unlink from whatever data nodes an owner left behind.
    head_.data_ = nullptr;
}

void CMRListBase::AddHeadData(void* p) {
    MRLIST_OP;
    Touch();
    MakeNode(&head_, p);
    ++count_;
}

void CMRListBase::AddTailData(void* p) {
    MRLIST_OP;
    Touch();
    MakeNode(head_.prev_, p);
    ++count_;
}

void CMRListBase::InsertAfterCurrentData(void* p) {
    MRLIST_OP;
    Touch();
    MakeNode(Cursor(), p);
    ++count_;
}

// The second cursor allows another walk that leaves the main cursor where it is.
void* CMRListBase::FindFirstData(bool second) {
    MRLIST_OP;
    CMRListElem* first = head_.GetNext();
    if (first == nullptr) return nullptr;
    if (second) {
        second_ = first;
    } else {
        SetCursor(first);
    }
    return first->data_;
}

// At the end the cursor stays on the last node, so a later call continues with an object appended
// meanwhile. From the sentinel the walk starts at the first node.
void* CMRListBase::FindNextData(bool second) {
    MRLIST_OP;
    CMRListElem* at = second ? second_ : Cursor();
    if (at == nullptr) return nullptr;
    CMRListElem* next = at->next_;
    if (next == &head_) return nullptr;
    if (second) {
        second_ = next;
    } else {
        SetCursor(next);
    }
    return next->data_;
}

void* CMRListBase::FindLastData() {
    MRLIST_OP;
    CMRListElem* last = head_.GetPrev();
    if (last == nullptr) return nullptr;
    SetCursor(last);
    return last->data_;
}

void* CMRListBase::FindPrevData() {
    MRLIST_OP;
    CMRListElem* at = Cursor();
    if (at == nullptr || at->prev_ == &head_ || at == &head_) return nullptr;
    SetCursor(at->prev_);
    return at->prev_->data_;
}

void* CMRListBase::GetCurrentData() {
    MRLIST_OP;
    CMRListElem* at = Cursor();
    return at == nullptr || at == &head_ ? nullptr : at->data_;
}

void* CMRListBase::FindData(const void* p) {
    MRLIST_OP;
    return FindDataLocked(p);
}

// Tries the cursor first, which spares the walk when the object is already current.
void* CMRListBase::SeekData(const void* p) {
    MRLIST_OP;
    CMRListElem* at = Cursor();
    if (at != nullptr && at != &head_ && at->data_ == p && p != nullptr) return at->data_;
    return FindDataLocked(p);
}

// The caller holds the lock. The walk ends at a match, at a null object or at the last node, and
// the cursor moves there even when the search fails.
void* CMRListBase::FindDataLocked(const void* p) {
    if (head_.next_ == &head_) return nullptr;
    CMRListElem* at = head_.next_;
    while (at->data_ != nullptr && at->data_ != p && at->next_ != &head_) at = at->next_;
    SetCursor(at);
    return at->data_ == p ? at->data_ : nullptr;
}

// With three objects, index 5 stops at i 2, leaves the cursor on the last node and returns null.
void* CMRListBase::FindDataAt(uint32_t index) {
    MRLIST_OP;
    if (head_.next_ == &head_) return nullptr;
    CMRListElem* at = head_.next_;
    uint32_t i = 0;
    while (i < index && at->data_ != nullptr && at->next_ != &head_) {
        at = at->next_;
        ++i;
    }
    SetCursor(at);
    return i == index ? at->data_ : nullptr;
}

// Returns the number of objects up to the first null one even if capacity is smaller, so a result
// above capacity means the copy was cut.
uint32_t CMRListBase::CopyData(void** out, uint32_t capacity) {
    MRLIST_OP;
    if (head_.next_ == &head_) return 0;
    uint32_t n = 0;
    CMRListElem* at = head_.next_;
    for (; at->data_ != nullptr; at = at->next_) {
        if (n < capacity) out[n] = at->data_;
        ++n;
        if (at->next_ == &head_) break;
    }
    SetCursor(at);
    return n;
}

// A null result alone is ambiguous: found is true when p is the first object and false when it is
// absent. The cursor does not move.
void* CMRListBase::FindDataBefore(const void* p, bool* found) {
    MRLIST_OP;
    *found = false;
    if (p == nullptr || head_.next_ == &head_) return nullptr;
    void* previous = nullptr;
    for (CMRListElem* at = head_.next_; at->data_ != nullptr; at = at->next_) {
        if (at->data_ == p) {
            *found = true;
            return previous;
        }
        previous = at->data_;
        if (at->next_ == &head_) break;
    }
    return nullptr;
}

void* CMRListBase::ReplaceCurrentData(void* p) {
    MRLIST_OP;
    Touch();
    CMRListElem* at = Cursor();
    if (at == nullptr || at == &head_) return nullptr;
    return at->SetData(p);
}

// Each reference to the node is cleared before it is freed: the cursor goes to the sentinel, and
// the second and saved cursors become null. The object itself is returned, not deleted.
void* CMRListBase::DeleteNode(CMRListElem* node) {
    if (Cursor() == node) SetCursor(&head_);
    if (second_ == node) second_ = nullptr;
    for (CMRListElem* saved = stack_.next_; saved != &stack_; saved = saved->next_) {
        if (saved->data_ == node) saved->data_ = nullptr;
    }
    void* data = node->data_;
    FreeNode(node);
    --count_;
    return data;
}

// Set bits mark free embedded slots. With mask 0110 in binary, slot 1 is taken and 0100 remains;
// with no bit set the node comes from the heap.
CMRListElem* CMRListBase::MakeNode(CMRListElem* after, void* p) {
    if (ownNodesFree_ != 0) {
        const auto slot = static_cast<uint32_t>(__builtin_ctz(ownNodesFree_));
        ownNodesFree_ &= ownNodesFree_ - 1;
        return new (ownNodes_[slot]) CMRListElem(after, p);
    }
    return new CMRListElem(after, p);
}

// The address tells where the node came from. An embedded one is destroyed in place and its slot
// bit set again, since delete is only for heap nodes.
void CMRListBase::FreeNode(CMRListElem* node) {
    const auto at = reinterpret_cast<uintptr_t>(node);
    const auto first = reinterpret_cast<uintptr_t>(ownNodes_[0]);
    if (at >= first && at < first + sizeof ownNodes_) {
        node->~CMRListElem();
        ownNodesFree_ |= 1u << ((at - first) / sizeof(CMRListElem));
        return;
    }
    delete node;
}

void* CMRListBase::RemoveHeadData() {
    MRLIST_OP;
    Touch();
    CMRListElem* first = head_.GetNext();
    return first == nullptr ? nullptr : DeleteNode(first);
}

void* CMRListBase::RemoveTailData() {
    MRLIST_OP;
    Touch();
    CMRListElem* last = head_.GetPrev();
    if (last == nullptr) return nullptr;
    void* data = DeleteNode(last);
    // A cursor left on the head goes to the new last node.
    if (Cursor() == &head_ && head_.prev_ != &head_) SetCursor(head_.prev_);
    return data;
}

void* CMRListBase::RemoveCurrentData() {
    MRLIST_OP;
    Touch();
    CMRListElem* at = Cursor();
    if (at == nullptr || at == &head_) return nullptr;
    // The cursor steps back so that the walk goes on with the next object; from
    // the first node it lands on the new first node.
    CMRListElem* back = at->prev_;
    // The neighbour is taken before this call, because the node is gone afterwards and DeleteNode
    // sends the cursor to the sentinel.
    void* data = DeleteNode(at);
    if (back == &head_) back = head_.next_;  // the head again when the list became empty
    SetCursor(back);
    return data;
}

// Objects are deleted while their nodes still link the walk, then the nodes go. With a null
// callback the objects stay with the caller.
void CMRListBase::RemoveAllData(void (*deleteObject)(void*)) {
    MRLIST_OP;
    Touch();
    if (deleteObject != nullptr) {
        for (void* p = FindFirstData(false); p != nullptr; p = FindNextData(false)) deleteObject(p);
    }
    while (head_.next_ != &head_) DeleteNode(head_.next_);
    SetCursor(&head_);
}

void CMRListBase::Relink(CMRListElem* node, CMRListElem* after) {
    node->prev_->next_ = node->next_;
    node->next_->prev_ = node->prev_;
    node->prev_ = after;
    node->next_ = after->next_;
    after->next_->prev_ = node;
    after->next_ = node;
}

// With lockOnPush_ the lock is held until the matching PopCursor, so the whole walk is protected
// and each push needs its pop.
void CMRListBase::PushCursor() {
    if (lockOnPush_) EnterLock(&lock_, __FILE__, __LINE__);
    // Walks nest and unwind on every block: a node of an earlier push is
    // reused, so a steady walk allocates nothing.
    if (spare_.next_ != &spare_) {
        CMRListElem* node = spare_.next_;
        Relink(node, stack_.prev_);
        node->data_ = Cursor();
    } else {
        // The constructor links the node into the stack ring, which the destructor later empties,
        // so the pointer is not kept here.
        new CMRListElem(stack_.prev_, Cursor());
    }
    ++depth_;
}

// Takes the newest saved cursor. After the outermost pop the cursor stays where the walk left it.
void CMRListBase::PopCursor() {
    CMRListElem* saved = stack_.GetPrev();
    if (saved != nullptr) {
        // Only a nested level puts the cursor back; a saved node that was
        // removed meanwhile was dropped (null), and the cursor stays.
        if (depth_ > 1 && saved->data_ != nullptr) SetCursor(static_cast<CMRListElem*>(saved->data_));
        --depth_;
        // DeleteNode does not search the spare ring, so no node pointer may remain there.
        saved->data_ = nullptr;
        Relink(saved, &spare_);
    }
    if (lockOnPush_) LeaveLock(&lock_, __FILE__, __LINE__);
}
