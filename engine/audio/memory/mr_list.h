#pragma once
// `CMRList`: the reference list of the audio effect framework. It keeps
// pointers to objects (it does not own them) in a doubly linked ring with one
// sentinel, carries its own re-entrant lock and walks through cursors that
// live inside the list: a main cursor (the head's data word) and a second
// cursor, plus a stack of saved main cursors for nested walks.
//
// Every operation but GetCount, PushCursor and PopCursor takes the list lock
// for itself. A whole walk is exclusive only between PushCursor and PopCursor
// of a list built with lockOnPush (or under a lock of the owner).
//
// A cursor never refers to a deleted node: when a removal deletes the node a
// cursor rests on, the main cursor goes to the head (RemoveCurrent: to the node
// before, as its walk needs), the second cursor to null, and a saved cursor of
// the stack naming the node is dropped (its PopCursor leaves the cursor where
// the inner walk ended).
//
// Lock order of the audio effect framework (kept by every part of it):
//   audio engine output lock -> chain effect lock -> member effect lock -> list lock.

#include <atomic>
#include <cstdint>

#include "platform/base/lock.h"

class CMRListElem {
public:
    // A sentinel: previous, next and data point to the node itself.
    CMRListElem();
    // A data node linked directly after `after` (a node of a ring, never null).
    CMRListElem(CMRListElem* after, void* data);
    // Unlinks the node from its neighbours.
    virtual ~CMRListElem();
    CMRListElem(const CMRListElem&) = delete;
    CMRListElem& operator=(const CMRListElem&) = delete;

    // The neighbour, or null when it is the node itself (an empty ring's sentinel).
    CMRListElem* GetNext() const { return next_ == this ? nullptr : next_; }
    CMRListElem* GetPrev() const { return prev_ == this ? nullptr : prev_; }
    void* GetData() const { return data_; }
    // Stores p and returns the previous data pointer.
    void* SetData(void* p) {
        void* old = data_;
        data_ = p;
        return old;
    }

private:
    friend class CMRListBase;
    CMRListElem* prev_;
    CMRListElem* next_;
    void* data_;
};

// The untyped list; CMRList<T> adds the element type.
class CMRListBase {
public:
    explicit CMRListBase(bool lockOnPush);
    // Unlinks the sentinels; the owner has emptied the list before.
    virtual ~CMRListBase();
    CMRListBase(const CMRListBase&) = delete;
    CMRListBase& operator=(const CMRListBase&) = delete;

    uint32_t GetCount() const { return count_; }
    // Changes with every insertion, replacement and removal: a walker that
    // keeps a copy of the list knows when to take it again.
    uint32_t GetVersion() const { return version_.load(std::memory_order_acquire); }
    void PushCursor();
    void PopCursor();
    // The owner's word; never read by the list.
    void* GetUserWord() const { return user_; }
    void SetUserWord(void* p) { user_ = p; }
    uint32_t GetStackDepth() const { return depth_; }
    plat::RecursiveLock* Lock() { return &lock_; }

protected:
    void AddHeadData(void* p);
    void AddTailData(void* p);
    void InsertAfterCurrentData(void* p);
    void* FindFirstData(bool second);
    void* FindNextData(bool second);
    void* FindLastData();
    void* FindPrevData();
    void* GetCurrentData();
    // Whole walks under one hold of the lock, leaving the main cursor where the
    // same walk by FindFirst and FindNext would: on the node found, or on the
    // last node when none is (an empty list keeps its cursor). A node without
    // data ends a walk, as it ends one by FindNext.
    // The node holding p (compared from the first on), or null.
    void* FindData(const void* p);
    // The same, but a main cursor resting on p already stays there.
    void* SeekData(const void* p);
    // The data of the node at index (0 the first), or null.
    void* FindDataAt(uint32_t index);
    // Every node's data in order into out (count entries), returns their count.
    uint32_t CopyData(void** out, uint32_t capacity);
    // The data of the node before the one holding p (null for the first);
    // *found tells whether p is in the list. Under the list's lock alone, and
    // no cursor moves: for a caller that may not take its owner's lock.
    void* FindDataBefore(const void* p, bool* found);
    void* ReplaceCurrentData(void* p);
    void* RemoveHeadData();
    void* RemoveTailData();
    void* RemoveCurrentData();
    // Removes every node; with deleteObject set calls it for every object first,
    // all under one hold of the lock.
    void RemoveAllData(void (*deleteObject)(void*));

private:
    CMRListElem* Cursor() const { return static_cast<CMRListElem*>(head_.data_); }
    void SetCursor(CMRListElem* node) { head_.data_ = node; }
    void* FindDataLocked(const void* p);
    void Touch() { version_.fetch_add(1, std::memory_order_acq_rel); }
    // Moves the node out of its ring to directly after `after`.
    static void Relink(CMRListElem* node, CMRListElem* after);
    // Deletes a data node after moving every cursor off it.
    void* DeleteNode(CMRListElem* node);
    // A data node linked after `after`: one of the list's own while one is
    // free, else allocated; FreeNode gives either kind back.
    CMRListElem* MakeNode(CMRListElem* after, void* p);
    void FreeNode(CMRListElem* node);

    // The first few data nodes live in the list itself (a chain's members,
    // mostly few, then join it without an allocation each). Declared before
    // the sentinels, which unlink from them.
    static constexpr uint32_t kOwnNodes = 4;
    alignas(CMRListElem) unsigned char ownNodes_[kOwnNodes][sizeof(CMRListElem)];
    uint32_t ownNodesFree_ = (1u << kOwnNodes) - 1;  // a bit per free node

    CMRListElem head_;          // data word = main cursor
    uint32_t count_ = 0;
    bool lockOnPush_;
    CMRListElem stack_;         // saved main cursors, newest last
    CMRListElem spare_;         // stack nodes kept for the next push (a push allocates once per depth)
    // The node of the first depth, kept in the list itself: a list walked
    // without nesting (a new chain's first walks) allocates nothing for it.
    CMRListElem firstStackNode_{&spare_, nullptr};
    uint32_t depth_ = 0;
    CMRListElem* second_ = nullptr;
    plat::RecursiveLock lock_;
    void* user_ = nullptr;
    std::atomic<uint32_t> version_{0};
};

template <typename T>
class CMRList : public CMRListBase {
public:
    explicit CMRList(bool lockOnPush = false) : CMRListBase(lockOnPush) {}

    void AddHead(T* p) { AddHeadData(p); }
    void AddTail(T* p) { AddTailData(p); }
    void InsertAfterCurrent(T* p) { InsertAfterCurrentData(p); }
    T* FindFirst(bool second = false) { return static_cast<T*>(FindFirstData(second)); }
    T* FindNext(bool second = false) { return static_cast<T*>(FindNextData(second)); }
    T* FindLast() { return static_cast<T*>(FindLastData()); }
    T* FindPrev() { return static_cast<T*>(FindPrevData()); }
    T* GetCurrent() { return static_cast<T*>(GetCurrentData()); }
    T* Find(const T* p) { return static_cast<T*>(FindData(p)); }
    T* Seek(const T* p) { return static_cast<T*>(SeekData(p)); }
    T* FindAt(uint32_t index) { return static_cast<T*>(FindDataAt(index)); }
    uint32_t Copy(T** out, uint32_t capacity) { return CopyData(reinterpret_cast<void**>(out), capacity); }
    T* FindBefore(const T* p, bool* found) { return static_cast<T*>(FindDataBefore(p, found)); }
    T* ReplaceCurrent(T* p) { return static_cast<T*>(ReplaceCurrentData(p)); }
    T* RemoveHead() { return static_cast<T*>(RemoveHeadData()); }
    T* RemoveTail() { return static_cast<T*>(RemoveTailData()); }
    T* RemoveCurrent() { return static_cast<T*>(RemoveCurrentData()); }
    // With deleteObjects set every object is freed with a plain delete of T.
    void RemoveAll(bool deleteObjects) {
        RemoveAllData(deleteObjects ? &DeleteObject : nullptr);
    }

private:
    static void DeleteObject(void* p) { delete static_cast<T*>(p); }
};
