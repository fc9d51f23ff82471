// Reference lists: the ring, the two cursors, nested walks and removals under
// a cursor (run under AddressSanitizer: a cursor left on a deleted node shows).
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/memory/mr_list.h"
#include "platform/base/tests/allocation_counter.h"

namespace {
struct MrItem {
    int value;
};

struct MrFixture {
    std::vector<MrItem> items{{1}, {2}, {3}, {4}, {5}};
    CMRList<MrItem> list{true};
    explicit MrFixture(int count = 5) {
        for (int i = 0; i < count; ++i) list.AddTail(&items[static_cast<size_t>(i)]);
    }
    ~MrFixture() { list.RemoveAll(false); }
    std::vector<int> Walk() {
        std::vector<int> out;
        for (MrItem* p = list.FindFirst(); p != nullptr; p = list.FindNext()) out.push_back(p->value);
        return out;
    }
};
}  // namespace

TEST(MRList, NewListCursorsAndInsertAtTheHead) {
    CMRList<MrItem> list;
    MrItem a{1}, b{2}, c{0};
    EXPECT_EQ(list.FindFirst(), nullptr);
    EXPECT_EQ(list.FindLast(), nullptr);
    list.AddTail(&a);
    list.AddTail(&b);
    EXPECT_EQ(list.GetCurrent(), nullptr);
    EXPECT_EQ(list.FindNext(true), nullptr);  // second cursor not placed yet
    EXPECT_EQ(list.FindNext(), &a);           // main cursor starts on the head
    list.FindFirst(true);
    EXPECT_EQ(list.FindNext(true), &b);
    EXPECT_EQ(list.FindNext(true), nullptr);
    EXPECT_EQ(list.FindNext(), &b);
    EXPECT_EQ(list.FindNext(), nullptr);  // stays on the last node
    EXPECT_EQ(list.FindNext(), nullptr);
    EXPECT_EQ(list.FindPrev(), &a);
    EXPECT_EQ(list.FindPrev(), nullptr);
    EXPECT_EQ(list.GetCurrent(), &a);
    list.RemoveAll(false);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.ReplaceCurrent(&c), nullptr);  // cursor on the head: nothing stored
    list.InsertAfterCurrent(&b);
    list.InsertAfterCurrent(&a);  // cursor on the head inserts at the front
    EXPECT_EQ(list.FindFirst(), &a);
    EXPECT_EQ(list.ReplaceCurrent(&c), &a);
    EXPECT_EQ(list.FindFirst(), &c);
    EXPECT_EQ(list.GetCount(), 2u);
    list.RemoveAll(false);
    EXPECT_EQ(a.value, 1);  // objects live on
}

TEST(MRList, RemoveCurrentKeepsAWalkGoing) {
    MrFixture f;
    EXPECT_EQ(f.list.RemoveCurrent(), nullptr);  // on the head: nothing
    EXPECT_EQ(f.list.GetCount(), 5u);
    EXPECT_EQ(f.list.FindFirst()->value, 1);
    EXPECT_EQ(f.list.RemoveCurrent()->value, 1);
    EXPECT_EQ(f.list.GetCurrent()->value, 2);  // the new first
    EXPECT_EQ(f.list.FindNext()->value, 3);
    EXPECT_EQ(f.list.RemoveCurrent()->value, 3);
    EXPECT_EQ(f.list.FindNext()->value, 4);
    // Removing the first object moves the cursor onto the new first, so the
    // next FindNext passes over it: {2, 4, 5} keeps 4.
    std::vector<int> seen;
    for (MrItem* p = f.list.FindFirst(); p != nullptr; p = f.list.FindNext()) {
        seen.push_back(p->value);
        if (p->value % 2 == 0) f.list.RemoveCurrent();
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 5}));
    EXPECT_EQ(f.Walk(), (std::vector<int>{4, 5}));
    EXPECT_EQ(f.list.RemoveCurrent()->value, 5);
    EXPECT_EQ(f.list.GetCurrent()->value, 4);
    EXPECT_EQ(f.list.RemoveCurrent()->value, 4);
    EXPECT_EQ(f.list.GetCurrent(), nullptr);  // empty: back on the head
    EXPECT_EQ(f.list.GetCount(), 0u);
}

TEST(MRList, NestedPushCursorRestoresOnlyInnerLevels) {
    MrFixture f;
    f.list.PushCursor();  // outermost: the cursor stays where the walk ends
    f.list.FindFirst();
    f.list.FindNext();  // on 2
    f.list.PushCursor();
    EXPECT_EQ(f.Walk().size(), 5u);
    f.list.PopCursor();  // inner: back on 2
    EXPECT_EQ(f.list.GetCurrent()->value, 2);
    f.list.FindLast();
    f.list.PopCursor();
    EXPECT_EQ(f.list.GetCurrent()->value, 5);
    EXPECT_EQ(f.list.GetStackDepth(), 0u);
    EXPECT_FALSE(f.list.Lock()->IsHeldByCurrentThread());
    // An unmatched PopCursor leaves the cursor and still leaves the lock once.
    f.list.Lock()->Enter(__FILE__, __LINE__);
    f.list.PopCursor();
    EXPECT_FALSE(f.list.Lock()->IsHeldByCurrentThread());
    EXPECT_EQ(f.list.GetCurrent()->value, 5);
}

// A removal that deletes the node a cursor rests on, inside a nested walk: the
// main cursor goes to the head (RemoveCurrent: back one node), the second
// cursor to null, and the saved cursor naming the node is dropped.
TEST(MRList, RemovalUnderACursorNeverLeavesItOnADeletedNode) {
    struct Case {
        const char* name;
        int cursorOn;  // 1-based node of both cursors and the saved cursor
        void (*remove)(CMRList<MrItem>&);
        std::vector<int> after;
    };
    const Case cases[] = {
        {"RemoveHead", 1, [](CMRList<MrItem>& l) { l.RemoveHead(); }, {2, 3, 4, 5}},
        {"RemoveTail", 5, [](CMRList<MrItem>& l) { l.RemoveTail(); }, {1, 2, 3, 4}},
        {"RemoveAll", 3, [](CMRList<MrItem>& l) { l.RemoveAll(false); }, {}},
        {"RemoveCurrent", 3, [](CMRList<MrItem>& l) { l.RemoveCurrent(); }, {1, 2, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MrFixture f;
        f.list.FindFirst(true);
        f.list.FindFirst();
        for (int i = 1; i < c.cursorOn; ++i) {
            f.list.FindNext();
            f.list.FindNext(true);
        }
        f.list.PushCursor();
        f.list.PushCursor();  // saves the cursor's node
        c.remove(f.list);
        // The cursors are safe to use right away.
        f.list.GetCurrent();
        f.list.FindNext();
        f.list.FindNext(true);
        f.list.FindPrev();
        f.list.PopCursor();  // the saved node is gone: the cursor is not put back
        f.list.GetCurrent();
        f.list.FindNext();
        f.list.PopCursor();
        EXPECT_EQ(f.Walk(), c.after);
        EXPECT_EQ(f.list.GetCount(), c.after.size());
    }
}

TEST(MRList, RemoveTailLeavesACursorOnTheHeadOnTheNewLast) {
    MrFixture f(3);
    EXPECT_EQ(f.list.RemoveTail()->value, 3);
    EXPECT_EQ(f.list.GetCurrent()->value, 2);
}

TEST(MRList, RemoveAllDeletesTheObjectsWhenAsked) {
    CMRList<std::vector<int>> list;
    list.AddTail(new std::vector<int>(100));
    list.AddHead(new std::vector<int>(10));
    list.RemoveAll(true);  // LeakSanitizer checks they went
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(MRList, BracketedWalksOfTwoThreadsDoNotInterleave) {
    std::vector<MrItem> items(200);
    CMRList<MrItem> list(true);
    for (auto& item : items) list.AddTail(&item);
    auto walker = [&](int mark) {
        for (int round = 0; round < 50; ++round) {
            list.PushCursor();
            for (MrItem* p = list.FindFirst(); p != nullptr; p = list.FindNext()) p->value = mark;
            for (MrItem* p = list.FindFirst(); p != nullptr; p = list.FindNext()) EXPECT_EQ(p->value, mark);
            list.PopCursor();
        }
    };
    std::thread a(walker, 1), b(walker, 2);
    a.join();
    b.join();
    list.RemoveAll(false);
}

// The one-hold walks answer and leave the main cursor as the same walk by
// FindFirst and FindNext does, on lists empty, short, long and with a node
// without data (which ends every walk).
TEST(MRList, OneHoldWalksEndWhereStepwiseWalksEnd) {
    std::vector<MrItem> items{{1}, {2}, {3}, {4}, {5}};
    MrItem absent{9};
    struct Case {
        std::vector<int> nodes;  // item indices, -1 a node without data
    };
    const Case cases[] = {{{}}, {{0}}, {{0, 1, 2, 3, 4}}, {{0, 1, -1, 3, 4}}, {{-1, 2}}};
    for (const Case& c : cases) {
        auto make = [&](CMRList<MrItem>& list) {
            for (int n : c.nodes) list.AddTail(n < 0 ? nullptr : &items[static_cast<size_t>(n)]);
            list.FindFirst();
            list.FindNext();  // a cursor somewhere, kept by an empty list
        };
        // The cursor as a later FindNext and GetCurrent see it.
        auto where = [](CMRList<MrItem>& list) {
            MrItem* current = list.GetCurrent();
            return std::pair(current, list.FindNext());
        };
        std::vector<MrItem*> targets{&absent};
        for (MrItem& item : items) targets.push_back(&item);
        for (MrItem* target : targets) {
            CMRList<MrItem> stepwise, whole;
            make(stepwise);
            make(whole);
            MrItem* m = stepwise.FindFirst();
            while (m != nullptr && m != target) m = stepwise.FindNext();
            EXPECT_EQ(whole.Find(target), m);
            EXPECT_EQ(where(whole), where(stepwise));
            stepwise.RemoveAll(false);
            whole.RemoveAll(false);
            // Seek: the current node when it holds the target, else the walk.
            CMRList<MrItem> seekStepwise, seekWhole;
            make(seekStepwise);
            make(seekWhole);
            MrItem* s = seekStepwise.GetCurrent();
            if (s != target) {
                s = seekStepwise.FindFirst();
                while (s != nullptr && s != target) s = seekStepwise.FindNext();
            }
            EXPECT_EQ(seekWhole.Seek(target), s);
            EXPECT_EQ(where(seekWhole), where(seekStepwise));
            seekStepwise.RemoveAll(false);
            seekWhole.RemoveAll(false);
        }
        for (uint32_t index = 0; index < 7; ++index) {
            CMRList<MrItem> stepwise, whole;
            make(stepwise);
            make(whole);
            MrItem* m = stepwise.FindFirst();
            for (uint32_t i = 0; m != nullptr && i < index; ++i) m = stepwise.FindNext();
            EXPECT_EQ(whole.FindAt(index), m);
            EXPECT_EQ(where(whole), where(stepwise));
            stepwise.RemoveAll(false);
            whole.RemoveAll(false);
        }
        for (uint32_t capacity : {0u, 2u, 8u}) {
            CMRList<MrItem> stepwise, whole;
            make(stepwise);
            make(whole);
            std::vector<MrItem*> expected;
            for (MrItem* p = stepwise.FindFirst(); p != nullptr; p = stepwise.FindNext()) expected.push_back(p);
            std::vector<MrItem*> copied(8, nullptr);
            const uint32_t n = whole.Copy(copied.data(), capacity);
            EXPECT_EQ(n, expected.size());
            for (size_t i = 0; i < std::min<size_t>(n, capacity); ++i) EXPECT_EQ(copied[i], expected[i]);
            EXPECT_EQ(where(whole), where(stepwise));
            stepwise.RemoveAll(false);
            whole.RemoveAll(false);
        }
    }
}

// The neighbour before an element, found without moving either cursor (the
// chain's member requests ask it while a walk of the list may be under way).
TEST(MRList, FindBeforeAnswersWithoutMovingTheCursors) {
    MrFixture f;
    MrItem stranger{9};
    ASSERT_EQ(f.list.FindFirst()->value, 1);
    ASSERT_EQ(f.list.FindNext()->value, 2);  // main cursor on 2
    ASSERT_EQ(f.list.FindFirst(true)->value, 1);
    ASSERT_EQ(f.list.FindNext(true)->value, 2);
    ASSERT_EQ(f.list.FindNext(true)->value, 3);  // second cursor on 3
    struct Case {
        const MrItem* p;
        const MrItem* before;
        bool found;
    };
    const Case cases[] = {
        {&f.items[0], nullptr, true},      // the first has none before it
        {&f.items[1], &f.items[0], true},
        {&f.items[4], &f.items[3], true},  // the last
        {&stranger, nullptr, false},
        {nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        bool found = !c.found;
        EXPECT_EQ(f.list.FindBefore(c.p, &found), c.before) << (c.p != nullptr ? c.p->value : 0);
        EXPECT_EQ(found, c.found) << (c.p != nullptr ? c.p->value : 0);
    }
    EXPECT_EQ(f.list.GetCurrent()->value, 2);
    EXPECT_EQ(f.list.FindNext()->value, 3);
    EXPECT_EQ(f.list.FindNext(true)->value, 4);
    CMRList<MrItem> empty;
    bool found = true;
    EXPECT_EQ(empty.FindBefore(&stranger, &found), nullptr);
    EXPECT_FALSE(found);
}

// A list's first depth of walks uses a node the list holds itself: a new
// chain's walks allocate nothing; a nested depth allocates its node once and
// keeps it. A list destroyed with walks still open frees what they hold
// (AddressSanitizer reports a leak or a second free otherwise).
TEST(MRList, FirstDepthOfWalksAllocatesNothing) {
    MrFixture f;
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    f.list.PushCursor();
    f.list.PopCursor();
    f.list.PushCursor();
    const int64_t firstDepth = allocation_test::CountedAllocations();
    f.list.PushCursor();  // a second depth: one node, made once
    f.list.PopCursor();
    f.list.PushCursor();
    f.list.PopCursor();
    f.list.PopCursor();
    allocation_test::CountAllocations(false);
    EXPECT_EQ(firstDepth, 0);
    EXPECT_EQ(allocation_test::CountedAllocations(), 1);
    EXPECT_EQ(f.list.GetStackDepth(), 0u);
    for (int open : {1, 3}) {
        CMRList<MrItem> list;
        MrItem a{1};
        list.AddTail(&a);
        for (int i = 0; i < open; ++i) list.PushCursor();
        EXPECT_EQ(list.GetStackDepth(), static_cast<uint32_t>(open));
        list.RemoveAll(false);
    }
}

// The first four data nodes are the list's own: a short list (a chain's
// members) is built without allocations, a longer one allocates for the rest,
// and a node given back is taken again. Removals of every kind, in any order,
// keep the ring whole (checked by walks, and by AddressSanitizer for a node
// freed the wrong way).
TEST(MRList, FirstNodesLiveInTheListItself) {
    std::vector<MrItem> items{{1}, {2}, {3}, {4}, {5}, {6}};
    CMRList<MrItem> list;
    auto walk = [&list] {
        std::vector<int> out;
        for (MrItem* p = list.FindFirst(); p != nullptr; p = list.FindNext()) out.push_back(p->value);
        return out;
    };
    auto counted = [](auto&& step) {
        allocation_test::ResetCountedAllocations();
        allocation_test::CountAllocations(true);
        step();
        allocation_test::CountAllocations(false);
        return allocation_test::CountedAllocations();
    };
    EXPECT_EQ(counted([&] {
                  for (int i = 0; i < 4; ++i) list.AddTail(&items[static_cast<size_t>(i)]);
              }),
              0);
    EXPECT_EQ(counted([&] { list.AddHead(&items[4]); }), 1);  // the fifth: allocated
    EXPECT_EQ(walk(), (std::vector<int>{5, 1, 2, 3, 4}));
    list.FindFirst();
    list.FindNext();  // on 1, one of the list's own nodes
    EXPECT_EQ(list.RemoveCurrent()->value, 1);
    EXPECT_EQ(list.RemoveTail()->value, 4);
    EXPECT_EQ(counted([&] {
                  list.FindFirst();
                  list.InsertAfterCurrent(&items[5]);  // after 5: an own node again
                  list.AddTail(&items[0]);
              }),
              0);
    EXPECT_EQ(walk(), (std::vector<int>{5, 6, 2, 3, 1}));
    EXPECT_EQ(list.GetCount(), 5u);
    EXPECT_EQ(list.RemoveHead()->value, 5);  // the allocated one
    list.RemoveAll(false);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(counted([&] {
                  for (int i = 0; i < 4; ++i) list.AddTail(&items[static_cast<size_t>(i)]);
              }),
              0);
    EXPECT_EQ(walk(), (std::vector<int>{1, 2, 3, 4}));
    list.RemoveAll(false);
}
