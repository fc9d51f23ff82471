// The broadcasts' walks over sets of every size: small ones (held on the
// stack) and large ones (in the thread's kept lists), a walk nested in a
// listener's call, listeners taken out or added during a walk, and no
// allocation once the thread has walked a set of that size.

#include <gtest/gtest.h>

#include <vector>

#include "core/events/program_listener.h"
#include "platform/base/tests/allocation_counter.h"

namespace listener_walk_test {

constexpr int kPlayPosition = 43;
constexpr int kRange = 44;

struct Counting : IPositionListener {
    void OnPlayPositionChanged(void*, int value) override {
        ++positions;
        last = value;
        if (onPosition) onPosition(this);
    }
    void OnRangeInfoChanged(void*, int) override { ++ranges; }
    int positions = 0, ranges = 0, last = -1;
    void (*onPosition)(Counting*) = nullptr;
};

// Listeners registered in the accumulator, in address order (the walk's).
struct Registered {
    explicit Registered(CGeneralProgramListenerAccu& accu, int n) : listeners(static_cast<size_t>(n)) {
        for (Counting& l : listeners) accu.AddPositionListener(&l);
    }
    std::vector<Counting> listeners;
};

TEST(ListenerWalk, EveryListenerOnceAndNothingAllocatedAfterTheFirstWalkOfASize) {
    for (int n : {1, 32, 33, 80}) {
        SCOPED_TRACE(n);
        CGeneralProgramListenerAccu accu;
        Registered set(accu, n);
        accu.BroadcastPositionEvent(kPlayPosition, nullptr, 1);
        allocation_test::ResetCountedAllocations();
        allocation_test::CountAllocations(true);
        for (int value = 2; value <= 50; ++value) accu.BroadcastPositionEvent(kPlayPosition, nullptr, value);
        // A walk of a lambda holding several references, as the object events make.
        int calls = 0;
        void* object = nullptr;
        const int value = 7;
        accu.ForEachPositionListener([&](IPositionListener* l) {
            l->OnRangeInfoChanged(object, value);
            ++calls;
        });
        allocation_test::CountAllocations(false);
        EXPECT_EQ(allocation_test::CountedAllocations(), 0);
        EXPECT_EQ(calls, n);
        for (const Counting& l : set.listeners) {
            EXPECT_EQ(l.positions, 50);
            EXPECT_EQ(l.last, 50);
            EXPECT_EQ(l.ranges, 1);
        }
    }
}

// The first listener broadcasts again from inside its call: the inner walk
// reaches everybody, and the outer one then goes on through its own list.
CGeneralProgramListenerAccu* g_accu = nullptr;
TEST(ListenerWalk, AWalkNestedInAListenersCallLeavesTheOuterWalkItsList) {
    for (int n : {5, 40}) {
        SCOPED_TRACE(n);
        CGeneralProgramListenerAccu accu;
        g_accu = &accu;
        Registered set(accu, n);
        set.listeners.front().onPosition = [](Counting* self) {
            if (self->positions == 1) g_accu->BroadcastPositionEvent(kRange, nullptr, 0);
        };
        accu.BroadcastPositionEvent(kPlayPosition, nullptr, 3);
        for (const Counting& l : set.listeners) {
            EXPECT_EQ(l.positions, 1);
            EXPECT_EQ(l.ranges, 1);
        }
        g_accu = nullptr;
    }
}

// In a large walk: a listener taken out by an earlier one is not called at
// its turn, and one added during the walk waits for the next broadcast.
std::vector<Counting>* g_set = nullptr;
Counting* g_added = nullptr;
TEST(ListenerWalk, ListenersTakenOutOrAddedDuringALargeWalk) {
    CGeneralProgramListenerAccu accu;
    g_accu = &accu;
    Registered set(accu, 40);
    g_set = &set.listeners;
    Counting added;
    g_added = &added;
    set.listeners.front().onPosition = [](Counting*) {
        g_accu->RemovePositionListener(&g_set->back());
        g_accu->AddPositionListener(g_added);
    };
    accu.BroadcastPositionEvent(kPlayPosition, nullptr, 1);
    EXPECT_EQ(set.listeners.back().positions, 0);
    EXPECT_EQ(added.positions, 0);
    EXPECT_EQ(set.listeners[20].positions, 1);
    set.listeners.front().onPosition = nullptr;
    accu.BroadcastPositionEvent(kPlayPosition, nullptr, 2);
    EXPECT_EQ(added.positions, 1);
    EXPECT_EQ(set.listeners.back().positions, 0);
    g_accu = nullptr;
    g_set = nullptr;
    g_added = nullptr;
}

}  // namespace listener_walk_test
