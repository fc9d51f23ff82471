#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"

namespace {

struct Item {
    ListNode node;
    int value;
};

// A list with its count and a handful of items that are not in it yet.
class NodeListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ListInit(&list, &count);
        for (int i = 0; i < 8; ++i) items[i].value = i;
    }
    ListNode* N(int i) { return &items[i].node; }
    void AddValues(std::initializer_list<int> values) {
        for (int v : values) ListAddTail(&list, N(v), &count, kListLockGlobal);
    }
    // Values front to back, checking the back links on the way.
    std::vector<int> Values() {
        std::vector<int> out;
        ListNode* prev = nullptr;
        for (ListNode* n = ListFirst(&list); n != nullptr; n = ListNext(n)) {
            EXPECT_EQ(ListPrev(n), prev);
            out.push_back(reinterpret_cast<Item*>(n)->value);
            prev = n;
        }
        EXPECT_EQ(ListLast(&list), prev);
        return out;
    }

    NodeList list{};
    int32_t count = -1;
    Item items[8]{};
};

TEST_F(NodeListTest, FreshListIsEmptyAndSelfReferencing) {
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list.lh_Head, ListTailNode(&list));
    EXPECT_EQ(list.lh_Tail, nullptr);
    EXPECT_EQ(list.lh_TailPred, ListHeadNode(&list));
    EXPECT_TRUE(ListIsEmpty(&list));
    EXPECT_EQ(ListFirst(&list), nullptr);
    EXPECT_EQ(ListLast(&list), nullptr);
    EXPECT_EQ(ListRemoveHead(&list, &count, kListLockGlobal), nullptr);
    EXPECT_EQ(ListRemoveTail(&list, &count, kListLockGlobal), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ListNext(ListHeadNode(&list)), nullptr);
    EXPECT_EQ(ListPrev(ListTailNode(&list)), nullptr);
}

TEST_F(NodeListTest, SingleNodeIsFirstAndLastLinkedToTheSentinels) {
    ListAddTail(&list, N(0), &count, kListLockGlobal);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ListFirst(&list), N(0));
    EXPECT_EQ(ListLast(&list), N(0));
    EXPECT_EQ(ListNext(N(0)), nullptr);
    EXPECT_EQ(ListPrev(N(0)), nullptr);
    EXPECT_EQ(N(0)->ln_Pred, ListHeadNode(&list));
    EXPECT_EQ(N(0)->ln_Succ, ListTailNode(&list));
    EXPECT_EQ(ListNext(ListHeadNode(&list)), N(0));
    EXPECT_EQ(ListPrev(ListTailNode(&list)), N(0));
}

TEST_F(NodeListTest, NullArgumentsAreHarmless) {
    EXPECT_EQ(ListFirst(nullptr), nullptr);
    EXPECT_EQ(ListNext(nullptr), nullptr);
    EXPECT_EQ(ListPrev(nullptr), nullptr);
    EXPECT_EQ(ListNth(nullptr, 3, 0), nullptr);
    EXPECT_EQ(ListRemoveHead(nullptr, &count, 0), nullptr);
    EXPECT_EQ(ListRemoveTail(nullptr, &count, 0), nullptr);
    EXPECT_FALSE(ListInsertAt(nullptr, &count, N(0), 0));
    EXPECT_FALSE(ListInsertAt(&list, &count, nullptr, 0));
    ListAddHead(&list, nullptr, &count, 0);
    ListAddTail(nullptr, N(0), &count, 0);
    ListRemove(nullptr, &count, 0);
    EXPECT_EQ(count, 0);
    // A list without a count works the same.
    ListAddTail(&list, N(1), nullptr, 0);
    EXPECT_EQ(ListFirst(&list), N(1));
}

TEST_F(NodeListTest, AddRemoveAtBothEnds) {
    ListAddTail(&list, N(1), &count, 0);
    ListAddHead(&list, N(0), &count, 0);
    ListAddTail(&list, N(2), &count, 0);
    EXPECT_EQ(Values(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ListRemoveTail(&list, &count, 0), N(2));
    EXPECT_EQ(N(1)->ln_Succ, ListTailNode(&list));  // the new last node ends at the tail field
    EXPECT_EQ(ListRemoveHead(&list, &count, 0), N(0));
    EXPECT_EQ(Values(), (std::vector<int>{1}));
    EXPECT_EQ(count, 1);
    ListRemove(N(1), &count, 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(ListIsEmpty(&list));
    EXPECT_EQ(list.lh_TailPred, ListHeadNode(&list));
}

TEST_F(NodeListTest, InsertBeforeAndAfterTheEnds) {
    AddValues({1, 2});
    ListInsertBefore(&list, N(0), N(1), &count);       // before the first: at the head
    ListInsertBefore(&list, N(5), nullptr, &count);    // null: at the tail
    ListInsertAfter(&list, N(6), ListTailNode(&list), &count);  // after the tail field: appended
    ListInsertAfter(&list, N(7), nullptr, &count);     // null: at the head
    ListInsertAfter(&list, N(3), N(1), &count);        // in the middle
    ListInsertAfterWrap(&list, N(4), N(3), &count);
    EXPECT_EQ(Values(), (std::vector<int>{7, 0, 1, 3, 4, 2, 5, 6}));
    EXPECT_EQ(count, 8);
}

TEST_F(NodeListTest, InsertAtPositions) {
    AddValues({0, 1, 2, 3, 4});
    struct Case {
        int32_t position;
        int item;
        int expectedIndex;
    };
    // -3 prepends, 2 becomes the third node, = count appends.
    const Case cases[] = {{-3, 5, 0}, {2, 6, 2}, {7, 7, 7}};
    for (const Case& c : cases) {
        EXPECT_TRUE(ListInsertAt(&list, &count, N(c.item), c.position));
        EXPECT_EQ(ListNth(&list, count, c.expectedIndex), N(c.item)) << "position " << c.position;
    }
    EXPECT_EQ(Values(), (std::vector<int>{5, 0, 6, 1, 2, 3, 4, 7}));
    EXPECT_EQ(count, 8);
}

TEST_F(NodeListTest, InsertAtWithoutCountWalksFromTheHead) {
    AddValues({0, 1, 2});
    EXPECT_TRUE(ListInsertAt(&list, nullptr, N(5), 1));
    EXPECT_TRUE(ListInsertAt(&list, nullptr, N(6), 99));  // walks off the end: at the tail
    EXPECT_EQ(Values(), (std::vector<int>{0, 5, 1, 2, 6}));
    EXPECT_EQ(count, 3);  // no count was given
}

TEST_F(NodeListTest, NthOutsideTheCountIsNull) {
    AddValues({0, 1, 2});
    EXPECT_EQ(ListNth(&list, count, 0), N(0));
    EXPECT_EQ(ListNth(&list, count, 2), N(2));
    EXPECT_EQ(ListNth(&list, count, 3), nullptr);
    EXPECT_EQ(ListNth(&list, count, -1), nullptr);
    EXPECT_EQ(ListNth(&list, 10, 5), nullptr);  // a stale count never walks past the tail
}

TEST_F(NodeListTest, MoveAllFromTheSecondNode) {
    AddValues({0, 1, 2, 3});
    NodeList destination{};
    int32_t destinationCount = 0;
    Item stale{};
    ListInit(&destination, &destinationCount);
    ListAddTail(&destination, &stale.node, &destinationCount, 0);  // dropped by the re-initialisation
    ListMoveAll(&list, &count, N(1), &destination, &destinationCount);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(destinationCount, 3);
    EXPECT_EQ(Values(), (std::vector<int>{0}));
    std::vector<int> moved;
    for (ListNode* n = ListFirst(&destination); n; n = ListNext(n)) moved.push_back(reinterpret_cast<Item*>(n)->value);
    EXPECT_EQ(moved, (std::vector<int>{1, 2, 3}));
}

TEST_F(NodeListTest, RemoveWithANullNeighbourRelinksOnlyTheOtherSide) {
    AddValues({0, 1, 2});
    Item loose{};
    loose.node.ln_Pred = N(0);
    loose.node.ln_Succ = nullptr;
    ListRemove(&loose.node, &count, 0);
    EXPECT_EQ(N(0)->ln_Succ, nullptr);  // predecessor takes the (null) successor
    EXPECT_EQ(count, 2);

    ListInit(&list, &count);
    AddValues({3, 4});
    Item other{};
    other.node.ln_Pred = nullptr;
    other.node.ln_Succ = N(4);
    ListRemove(&other.node, &count, 0);
    EXPECT_EQ(N(4)->ln_Pred, nullptr);
    EXPECT_EQ(count, 1);
}

TEST_F(NodeListTest, CallerLockedModeCountsPlainly) {
    ListAddTail(&list, N(0), &count, kListCallerLocked);
    ListAddHead(&list, N(1), &count, kListCallerLocked);
    EXPECT_EQ(ListRemoveHead(&list, &count, kListCallerLocked), N(1));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Values(), (std::vector<int>{0}));
}

// Mode -1: every thread relinks only its own list, but all share one count,
// which must come out exact.
TEST(NodeListThreads, AtomicCountModeKeepsASharedCountExact) {
    constexpr int kThreads = 4;
    constexpr int kNodes = 2000;
    constexpr int kRounds = 5;
    int32_t shared = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&shared] {
            NodeList own{};
            ListInit(&own, nullptr);
            std::vector<Item> nodes(kNodes);
            for (int r = 0; r < kRounds; ++r) {
                for (Item& it : nodes) ListAddTail(&own, &it.node, &shared, kListCountAtomic);
                while (ListRemoveHead(&own, &shared, kListCountAtomic) != nullptr) {
                }
            }
            for (Item& it : nodes) ListAddTail(&own, &it.node, &shared, kListCountAtomic);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(shared, kThreads * kNodes);
}

// Mode 0: several threads change one list at once; the lock keeps it whole.
TEST(NodeListThreads, GlobalLockSerialisesChangesOfOneList) {
    constexpr int kThreads = 4;
    constexpr int kNodes = 3000;
    NodeList list{};
    int32_t count = 0;
    ListInit(&list, &count);
    std::vector<std::vector<Item>> nodes(kThreads, std::vector<Item>(kNodes));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kNodes; ++i) {
                nodes[t][i].value = t;
                if (i % 2 == 0) {
                    ListAddTail(&list, &nodes[t][i].node, &count, kListLockGlobal);
                } else {
                    ListInsertAfter(&list, &nodes[t][i].node, nullptr, &count);
                }
                if (i % 3 == 0) ListRemove(&nodes[t][i].node, &count, kListLockGlobal);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    int walked = 0;
    ListNode* prev = ListHeadNode(&list);
    for (ListNode* n = ListFirst(&list); n != nullptr; n = ListNext(n)) {
        ASSERT_EQ(n->ln_Pred, prev);
        prev = n;
        ++walked;
    }
    EXPECT_EQ(list.lh_TailPred, prev);
    EXPECT_EQ(walked, count);
    EXPECT_EQ(count, kThreads * (kNodes - (kNodes + 2) / 3));
}

// A walker holding CListAccess sees a list that no other thread changes meanwhile.
TEST(NodeListThreads, HoldingTheListLockBlocksWriters) {
    NodeList list{};
    int32_t count = 0;
    ListInit(&list, &count);
    Item a{}, b{};
    std::atomic<bool> added{false};
    std::thread writer;
    {
        CListAccess hold;
        writer = std::thread([&] {
            ListAddTail(&list, &b.node, &count, kListLockGlobal);
            added = true;
        });
        ListAddTail(&list, &a.node, &count, kListLockGlobal);  // re-entrant on this thread
        for (int i = 0; i < 1000; ++i) std::this_thread::yield();
        EXPECT_FALSE(added.load());
        EXPECT_EQ(count, 1);
    }
    writer.join();
    EXPECT_TRUE(added.load());
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ListFirst(&list), &a.node);
}

}  // namespace
