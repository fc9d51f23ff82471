#pragma once
// The process-wide list-access lock: one re-entrant lock shared by every list
// of every thread. List changes with lock mode >= 0 take it for the one
// operation; a thread that walks a list another thread may change holds it
// for the walk (the readers themselves never lock).
//
// It waits without limit: a list is never relinked without holding it.

#include <mutex>

// Constant-initialised and trivially destroyed, so it is usable before and
// after static construction and destruction (threads may still list at exit).
extern std::recursive_mutex g_ListAccessLock;

// Holds the list lock for a scope (re-entrant on the holding thread).
class CListAccess {
public:
    CListAccess() { g_ListAccessLock.lock(); }
    ~CListAccess() { g_ListAccessLock.unlock(); }
    CListAccess(const CListAccess&) = delete;
    CListAccess& operator=(const CListAccess&) = delete;

    static std::recursive_mutex& Lock() { return g_ListAccessLock; }
};
