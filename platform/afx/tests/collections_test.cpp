/*
 * Tests the array, list, map and lock classes through their visible results: contents after edits,
 * the order of a walk, and the exceptions for positions that do not exist. The array and list
 * tests work on one container from start to end, so each expectation depends on the edits above
 * it.
 */
#include "platform/afx/collections.h"

#include <gtest/gtest.h>

#include <thread>

TEST(AfxArray, EditsAndRefusesIndexesOutside) {
    CArray<int, int> a;
    a.SetSize(2);
    EXPECT_EQ(a[0], 0);
    a.Add(5);
    // Puts two nines at index 1: {0, 0, 5} becomes {0, 9, 9, 0, 5}.
    a.InsertAt(1, 9, 2);
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ((std::vector<int>(a.GetData(), a.GetData() + 5)), (std::vector<int>{0, 9, 9, 0, 5}));
    a.RemoveAt(1, 2);
    // Index 5 lies past the three elements left, so the array grows to six and fills indexes 3 and
    // 4 with 0.
    a.SetAtGrow(5, 7);
    EXPECT_EQ((std::vector<int>(a.GetData(), a.GetData() + a.GetSize())), (std::vector<int>{0, 0, 5, 0, 0, 7}));
    EXPECT_THROW(a.GetAt(6), std::out_of_range);
    EXPECT_THROW(a[-1], std::out_of_range);
    // Starts inside the six elements but would run to index 6, so the whole removal is refused.
    EXPECT_THROW(a.RemoveAt(4, 3), std::out_of_range);
    EXPECT_THROW(a.SetSize(-1), std::out_of_range);
    EXPECT_EQ(a.GetSize(), 6);  // failed edits change nothing
    CStringArray names;
    names.Add("eins");
    names.Add("zwei");
    EXPECT_EQ(names[1], "zwei");
}

TEST(AfxList, PositionsWalkBothWaysAndSurviveOtherRemovals) {
    CList<int, int> l;
    l.AddTail(2);
    POSITION three = l.AddTail(3);
    l.AddHead(1);
    l.InsertAfter(three, 4);
    // Position `three` was taken before this removal and is used again below; removing another
    // element must leave it valid.
    l.RemoveAt(l.Find(2));
    std::vector<int> forward, backward;
    // GetNext returns the element at p and moves p on; p becomes null after the last one.
    for (POSITION p = l.GetHeadPosition(); p;) forward.push_back(l.GetNext(p));
    for (POSITION p = l.GetTailPosition(); p;) backward.push_back(l.GetPrev(p));
    EXPECT_EQ(forward, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(backward, (std::vector<int>{4, 3, 1}));
    EXPECT_EQ(l.GetAt(three), 3);
    EXPECT_EQ(l.GetAt(l.FindIndex(2)), 4);
    EXPECT_EQ(l.FindIndex(3), nullptr);
    EXPECT_EQ(l.RemoveHead(), 1);
    EXPECT_EQ(l.RemoveTail(), 4);
    l.RemoveAll();
    EXPECT_THROW(l.RemoveHead(), std::out_of_range);
}

TEST(AfxMap, LooksUpRemovesAndWalksInInsertionOrder) {
    CMap<CString, const char*, int, int> m(16);
    m.InitHashTable(31);
    m["b"] = 2;
    m.SetAt("a", 1);
    m.SetAt("c", 3);
    m.SetAt("b", 20);  // replaces, keeps its place
    EXPECT_TRUE(m.RemoveKey("a"));
    EXPECT_FALSE(m.RemoveKey("a"));
    int v = 0;
    EXPECT_TRUE(m.Lookup("b", v));
    EXPECT_EQ(v, 20);
    EXPECT_FALSE(m.Lookup("a", v));
    std::vector<std::pair<std::string, int>> seen;
    for (POSITION p = m.GetStartPosition(); p;) {
        CString k;
        m.GetNextAssoc(p, k, v);
        seen.emplace_back(k.str(), v);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"b", 20}, {"c", 3}}));
}

TEST(AfxCriticalSection, TheHolderMayLockAgainOthersWait) {
    CCriticalSection cs;
    CSingleLock outer(&cs, true);
    {
        CSingleLock inner(&cs, true);  // same thread: no deadlock
        EXPECT_TRUE(inner.IsLocked());
    }
    bool otherGotIt = true;
    // Tried from another thread, because the holder's own thread would get the lock again. If it
    // succeeds it unlocks at once, so that no finished thread leaves the mutex held.
    std::thread other([&] { otherGotIt = cs.m_.try_lock(); if (otherGotIt) cs.m_.unlock(); });
    other.join();
    EXPECT_FALSE(otherGotIt);
    // The inner lock has already given back its share, and this gives back the last one. The
    // attempt above shows that the inner release alone did not free the section.
    outer.Unlock();
    std::thread later([&] { otherGotIt = cs.m_.try_lock(); if (otherGotIt) cs.m_.unlock(); });
    later.join();
    EXPECT_TRUE(otherGotIt);
}
