#pragma once
// Shared by the move tests and benchmarks: the transition rebuilds since the
// last Reset.

#include <cstdint>

#include "model/editing/object_transitions.h"

namespace move_test {

class TransitionRebuilds {
public:
    TransitionRebuilds() { Reset(); }
    void Reset() { base_ = TransitionRebuildCount(); }
    int64_t Count() const { return TransitionRebuildCount() - base_; }

private:
    int64_t base_ = 0;
};

}  // namespace move_test
