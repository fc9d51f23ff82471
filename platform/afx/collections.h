// The framework's containers: arrays, lists with positions, hash maps with
// positions, and the re-entrant critical section. Positions stay valid until
// their element is removed. An index outside an array throws
// std::out_of_range rather than touching memory it does not own.
#pragma once

#include <iterator>
#include <list>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "platform/afx/object.h"
#include "platform/afx/text.h"

// The index type of the containers (as the dialog manager spells it).
using INT_PTR = intptr_t;

// An opaque place in a list or map; null is "none" (the end).
struct __POSITION {};
using POSITION = __POSITION*;

// A bounds-checked array over std::vector. Indexes are signed, so a negative one is caught as such
// before the cast to size_t. ARG_TYPE is the form in which elements come in: CStringArray stores
// CString but takes const char*. Growing may move the elements, so references from ElementAt and
// pointers from GetData must not be kept across it.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(v_.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    // -1 for an empty array, so a loop up to and including this bound runs zero times.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return v_.empty(); }
    // New elements are value-initialised; `growBy` is a capacity hint.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
        if (newSize < 0) throw std::out_of_range("CArray::SetSize: negative size");
        // With newSize 10 and growBy 5 there is room for at least 15 elements while the size
        // becomes 10; the next five Adds then cause no move.
        if (growBy > 0) v_.reserve(static_cast<size_t>(newSize + growBy));
        // A smaller size drops the elements at the end.
        v_.resize(static_cast<size_t>(newSize));
    }
    const TYPE& GetAt(INT_PTR i) const { return v_.at(Index(i)); }
    TYPE& ElementAt(INT_PTR i) { return v_.at(Index(i)); }
    void SetAt(INT_PTR i, ARG_TYPE e) { v_.at(Index(i)) = e; }
    // Grows the array as needed to hold `i`.
    void SetAtGrow(INT_PTR i, ARG_TYPE e) {
        if (i < 0) throw std::out_of_range("CArray::SetAtGrow: negative index");
        // Writing index 5 into an array of 2 makes the size 6, with elements 2 to 4
        // value-initialised.
        if (i >= GetSize()) v_.resize(static_cast<size_t>(i) + 1);
        v_[static_cast<size_t>(i)] = e;
    }
    TYPE& operator[](INT_PTR i) { return ElementAt(i); }
    const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
    TYPE* GetData() { return v_.data(); }
    const TYPE* GetData() const { return v_.data(); }
    INT_PTR Add(ARG_TYPE e) {
        // The answer is the index of the new element, which is the old size.
        v_.push_back(e);
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& other) {
        // The old size is where the first appended element lands; for an empty `other` it is an
        // index with no element yet.
        const INT_PTR first = GetSize();
        v_.insert(v_.end(), other.v_.begin(), other.v_.end());
        return first;
    }
    void Copy(const CArray& other) { v_ = other.v_; }
    void InsertAt(INT_PTR i, ARG_TYPE e, INT_PTR count = 1) {
        if (i < 0 || count < 0) throw std::out_of_range("CArray::InsertAt: negative index");
        // Inserting at 5 into an array of 3 first pads elements 3 and 4, so the new element really
        // gets index 5. The padding happens even for a count of 0.
        if (i > GetSize()) v_.resize(static_cast<size_t>(i));
        v_.insert(v_.begin() + i, static_cast<size_t>(count), e);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1) {
        // The whole range must lie inside, otherwise nothing is removed. An index equal to the
        // size passes with a count of 0 and erases nothing.
        if (i < 0 || count < 0 || i + count > GetSize()) throw std::out_of_range("CArray::RemoveAt: outside the array");
        v_.erase(v_.begin() + i, v_.begin() + i + count);
    }
    // Keeps the capacity for reuse; FreeExtra asks the vector to give it back.
    void RemoveAll() { v_.clear(); }
    void FreeExtra() { v_.shrink_to_fit(); }

private:
    // The common gate of GetAt, ElementAt, SetAt and both subscript operators. Unlike SetAtGrow
    // and InsertAt, these never extend the array, so an index equal to the size throws.
    size_t Index(INT_PTR i) const {
        if (i < 0 || i >= GetSize()) throw std::out_of_range("CArray: index outside the array");
        return static_cast<size_t>(i);
    }
    std::vector<TYPE> v_;
};

using CPtrArray = CArray<void*, void*>;
using CStringArray = CArray<CString, const char*>;
using CDWordArray = CArray<DWORD, DWORD>;
using CUIntArray = CArray<UINT, UINT>;

// A doubly linked list whose POSITION is the address of a Node. std::list does not move its nodes,
// so a position survives inserts and removals elsewhere. A position does not know its list: it
// must go back to the list that gave it.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct Node : __POSITION {
        explicit Node(ARG_TYPE v) : value(v) {}
        TYPE value;
        // The node's own place in the list, which turns a bare position back into an iterator
        // without a search.
        typename std::list<Node>::iterator self;
    };

public:
    INT_PTR GetCount() const { return static_cast<INT_PTR>(l_.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    bool IsEmpty() const { return l_.empty(); }
    TYPE& GetHead() { return Front().value; }
    TYPE& GetTail() { return Back().value; }
    POSITION AddHead(ARG_TYPE v) { return Place(l_.begin(), v); }
    POSITION AddTail(ARG_TYPE v) { return Place(l_.end(), v); }
    // Throws std::out_of_range on an empty list.
    TYPE RemoveHead() {
        // The value is taken out first because pop_front destroys the node holding it.
        TYPE v = Front().value;
        l_.pop_front();
        return v;
    }
    TYPE RemoveTail() {
        TYPE v = Back().value;
        l_.pop_back();
        return v;
    }
    POSITION GetHeadPosition() const { return l_.empty() ? nullptr : const_cast<Node*>(&l_.front()); }
    POSITION GetTailPosition() const { return l_.empty() ? nullptr : const_cast<Node*>(&l_.back()); }
    // The element at `pos`, moving `pos` to the next one (null after the last).
    TYPE& GetNext(POSITION& pos) {
        // `pos` moves on before the element is returned, so a caller who kept the old position can
        // remove that element and continue the walk.
        Node* n = At(pos);
        auto next = std::next(n->self);
        pos = next == l_.end() ? nullptr : &*next;
        return n->value;
    }
    TYPE& GetPrev(POSITION& pos) {
        Node* n = At(pos);
        // Null after the first element, which ends a backward walk.
        pos = n->self == l_.begin() ? nullptr : &*std::prev(n->self);
        return n->value;
    }
    TYPE& GetAt(POSITION pos) { return At(pos)->value; }
    void SetAt(POSITION pos, ARG_TYPE v) { At(pos)->value = v; }
    void RemoveAt(POSITION pos) { l_.erase(At(pos)->self); }
    // A null position means "before everything" here and "after everything" in InsertAfter, so
    // neither throws for it.
    POSITION InsertBefore(POSITION pos, ARG_TYPE v) { return pos ? Place(At(pos)->self, v) : AddHead(v); }
    POSITION InsertAfter(POSITION pos, ARG_TYPE v) { return pos ? Place(std::next(At(pos)->self), v) : AddTail(v); }
    POSITION Find(ARG_TYPE v, POSITION after = nullptr) const {
        // The search begins behind `after`, so passing the last match finds the next one instead
        // of the same one again.
        auto it = after ? std::next(At(after)->self) : l_.begin();
        for (; it != l_.end(); ++it)
            if (it->value == v) return const_cast<Node*>(&*it);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const {
        // Unlike a bad array index, an index outside the list gives null; a valid one costs a walk
        // from the head.
        if (index < 0 || index >= GetCount()) return nullptr;
        return const_cast<Node*>(&*std::next(l_.begin(), index));
    }
    void RemoveAll() { l_.clear(); }

private:
    POSITION Place(typename std::list<Node>::iterator before, ARG_TYPE v) {
        // The iterator exists only once the node is in the list, so `self` is filled in
        // afterwards. Every insertion goes through here, otherwise a node would have no usable
        // `self`.
        auto it = l_.emplace(before, v);
        it->self = it;
        return &*it;
    }
    static Node* At(POSITION pos) {
        // Only null can be recognised; the position of a removed element cannot.
        if (!pos) throw std::out_of_range("CList: null position");
        return static_cast<Node*>(pos);
    }
    Node& Front() {
        if (l_.empty()) throw std::out_of_range("CList: empty list");
        return l_.front();
    }
    Node& Back() {
        if (l_.empty()) throw std::out_of_range("CList: empty list");
        return l_.back();
    }
    std::list<Node> l_;
};

using CPtrList = CList<void*, void*>;
using CStringList = CList<CString, const char*>;

// A hash map whose positions walk the entries in the order they were added.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    // Entries live in l_, which gives stable positions and the order of adding; index_ finds the
    // entry for a key. Both hold the key, so adding, removing and clearing must change the two
    // together.
    struct Node : __POSITION {
        // value() makes a new number 0 and a new pointer null.
        Node(ARG_KEY k) : key(k), value() {}
        KEY key;
        VALUE value;
        typename std::list<Node>::iterator self;
    };

public:
    // `blockSize` is accepted as a growth hint.
    explicit CMap(INT_PTR blockSize = 10) { (void)blockSize; }
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    void InitHashTable(UINT size, bool = true) { index_.reserve(size); }
    INT_PTR GetCount() const { return static_cast<INT_PTR>(l_.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    bool IsEmpty() const { return l_.empty(); }
    bool Lookup(ARG_KEY key, VALUE& value) const {
        // KEY(key) builds the stored type first, so a const char* key is compared as CString text
        // and not as a pointer. On a miss `value` is left as it was.
        auto it = index_.find(KEY(key));
        if (it == index_.end()) return false;
        value = it->second->value;
        return true;
    }
    // The value of `key`, added value-initialised when missing.
    VALUE& operator[](ARG_KEY key) {
        // Reading a missing key through [] adds it and raises the count; Lookup asks without
        // adding.
        auto it = index_.find(KEY(key));
        if (it != index_.end()) return it->second->value;
        auto n = l_.emplace(l_.end(), key);
        n->self = n;
        index_.emplace(KEY(key), n);
        return n->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    bool RemoveKey(ARG_KEY key) {
        auto it = index_.find(KEY(key));
        if (it == index_.end()) return false;
        // The list node goes first, while the index entry still holds the iterator to it.
        l_.erase(it->second);
        index_.erase(it);
        return true;
    }
    void RemoveAll() {
        index_.clear();
        l_.clear();
    }
    POSITION GetStartPosition() const { return l_.empty() ? nullptr : const_cast<Node*>(&l_.front()); }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const {
        if (!pos) throw std::out_of_range("CMap: null position");
        auto* n = static_cast<Node*>(pos);
        // Key and value are copied out and `pos` moves on, so the entry just handed out may be
        // removed before the next call.
        key = n->key;
        value = n->value;
        auto next = std::next(n->self);
        pos = next == l_.end() ? nullptr : &*next;
    }

private:
    std::list<Node> l_;
    std::unordered_map<KEY, typename std::list<Node>::iterator> index_;
};

using CMapStringToPtr = CMap<CString, const char*, void*, void*>;
using CMapStringToString = CMap<CString, const char*, CString, const char*>;
using CMapPtrToPtr = CMap<void*, void*, void*, void*>;
using CMapWordToPtr = CMap<WORD, WORD, void*, void*>;

// Re-entrant: the thread holding it may lock it again.
class CCriticalSection {
public:
    bool Lock() {
        // Waits until the section is free. Each Lock by the same thread needs an Unlock of its own
        // before another thread gets in.
        m_.lock();
        return true;
    }
    bool Unlock() {
        m_.unlock();
        return true;
    }
    std::recursive_mutex m_;
};

// Locks on construction when asked, unlocks what it holds on destruction.
class CSingleLock {
public:
    // The section is only pointed to and must outlive this object.
    explicit CSingleLock(CCriticalSection* section, bool initialLock = false) : s_(section) {
        if (initialLock) Lock();
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    bool Lock() {
        // A second Lock changes nothing and answers true, so one Unlock is enough. Without a
        // section the answer is false.
        if (!s_ || locked_) return locked_;
        return locked_ = s_->Lock();
    }
    bool Unlock() {
        // Clearing the flag keeps the destructor from releasing a second time after an explicit
        // Unlock.
        if (s_ && locked_) s_->Unlock(), locked_ = false;
        return true;
    }
    bool IsLocked() const { return locked_; }

private:
    CCriticalSection* s_;
    bool locked_ = false;
};
