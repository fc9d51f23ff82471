#pragma once
// The one list layout of the model: intrusive, doubly linked node lists whose
// header doubles as the two sentinel nodes. Every record that can sit in a list
// begins with a ListNode; the functions here only relink nodes, never own or
// allocate them.
//
// Header layout (three pointers): lh_Head, lh_Tail (always null), lh_TailPred.
// Read as a node, the header is the sentinel before the first element
// (successor = lh_Head) and &lh_Tail is the sentinel after the last element
// (successor = null, predecessor = lh_TailPred). A node is a real element
// exactly when its successor is not null.
//
// The element count is not part of the header: owners keep a signed 32-bit
// count beside the list and pass a pointer to it (null: no count kept).
//
// Lock modes of the changing functions:
//   >= 0  the process-wide list lock (CListAccess) is held; count changed plainly
//     -1  no lock; the count is changed atomically (read by other threads)
//   < -1  no lock; the caller guards the list with its own lock
// Readers (ListFirst, ListNext, ListPrev, ListNth) never lock.

#include <cstdint>

struct ListNode {
    ListNode* ln_Succ;
    ListNode* ln_Pred;
};

struct NodeList {
    ListNode* lh_Head;
    ListNode* lh_Tail;      // always null
    ListNode* lh_TailPred;
};

static_assert(sizeof(ListNode) == 2 * sizeof(void*));
static_assert(sizeof(NodeList) == 3 * sizeof(void*));

inline constexpr int kListLockGlobal = 0;     // take CListAccess
inline constexpr int kListCountAtomic = -1;   // no lock, atomic count
inline constexpr int kListCallerLocked = -2;  // no lock, caller guards the list

namespace node_list_detail {
// The header is read through the node view (head as successor, tail as the
// predecessor slot). Accessing the pointer fields through plain ListNode*
// lvalues keeps this within the aliasing rules: the objects read are pointers
// of exactly that type.
inline ListNode*& Succ(void* n) { return *static_cast<ListNode**>(n); }
inline ListNode*& Pred(void* n) { return static_cast<ListNode**>(n)[1]; }
inline ListNode* AsNode(NodeList* l) { return reinterpret_cast<ListNode*>(l); }
inline ListNode* TailField(NodeList* l) { return reinterpret_cast<ListNode*>(&l->lh_Tail); }
}  // namespace node_list_detail

// The list's tail field seen as a node: "after" for appending with
// ListInsertAfter, and the start of a backward walk (ListPrev of it is the last node).
inline ListNode* ListTailNode(NodeList* list) { return node_list_detail::TailField(list); }
// The header seen as a node: ListNext of it is the first node.
inline ListNode* ListHeadNode(NodeList* list) { return node_list_detail::AsNode(list); }

inline bool ListIsEmpty(const NodeList* list) {
    return list == nullptr || list->lh_Head == nullptr || node_list_detail::Succ(list->lh_Head) == nullptr;
}

// First node, or null for a null or empty list.
inline ListNode* ListFirst(NodeList* list) {
    if (list == nullptr) return nullptr;
    ListNode* head = list->lh_Head;
    if (head == nullptr || node_list_detail::Succ(head) == nullptr) return nullptr;
    return head;
}

// Successor, or null at the end (the last node's successor is the tail field).
inline ListNode* ListNext(ListNode* node) {
    if (node == nullptr) return nullptr;
    ListNode* next = node_list_detail::Succ(node);
    if (next == nullptr || node_list_detail::Succ(next) == nullptr) return nullptr;
    return next;
}

// Predecessor, or null at the start (the first node's predecessor is the
// header, whose tail slot - read as its predecessor - is null).
inline ListNode* ListPrev(ListNode* node) {
    if (node == nullptr) return nullptr;
    ListNode* prev = node_list_detail::Pred(node);
    if (prev == nullptr || node_list_detail::Pred(prev) == nullptr) return nullptr;
    return prev;
}

// Last node, or null for a null or empty list.
inline ListNode* ListLast(NodeList* list) {
    return list == nullptr ? nullptr : ListPrev(node_list_detail::TailField(list));
}

void ListInit(NodeList* list, int32_t* count);
void ListInitLocked(NodeList* list, int32_t* count, int lockMode);
void ListAddHead(NodeList* list, ListNode* node, int32_t* count, int lockMode);
void ListAddTail(NodeList* list, ListNode* node, int32_t* count, int lockMode);
// Unlinks the node from whatever list holds it; a null neighbour side is left alone.
void ListRemove(ListNode* node, int32_t* count, int lockMode);
ListNode* ListRemoveHead(NodeList* list, int32_t* count, int lockMode);
ListNode* ListRemoveTail(NodeList* list, int32_t* count, int lockMode);

// Always under CListAccess. after = null: at the head; after = the tail field
// (ListTailNode): at the end; otherwise directly behind after.
void ListInsertAfter(NodeList* list, ListNode* node, ListNode* after, int32_t* count);
void ListInsertAfterWrap(NodeList* list, ListNode* node, ListNode* after, int32_t* count);
// before = null: at the tail; otherwise in front of before.
void ListInsertBefore(NodeList* list, ListNode* node, ListNode* before, int32_t* count);
// position <= 0: head; position >= count: tail; otherwise the node becomes
// node number `position`. Without a count the position is walked from the head.
bool ListInsertAt(NodeList* list, int32_t* count, ListNode* node, int32_t position);
// Re-initialises the destination (its count to 0), then moves every node from
// `first` to the end of its chain, in order, to the destination's tail.
void ListMoveAll(NodeList* source, int32_t* sourceCount, ListNode* first, NodeList* destination,
                 int32_t* destinationCount);
// Node number n counted from 0; null for a null list, n < 0 or n >= count.
ListNode* ListNth(NodeList* list, int32_t count, int32_t n);

// Typed views for records that begin with a ListNode.
template <class T>
inline T* ListFirstAs(NodeList* list) { return reinterpret_cast<T*>(ListFirst(list)); }
template <class T>
inline T* ListNextAs(T* record) { return reinterpret_cast<T*>(ListNext(reinterpret_cast<ListNode*>(record))); }
