#pragma once
// The arranger's views are used on the user-interface thread only: the
// window, its drawing contexts and the per-drawing caches belong to it. Debug
// builds stop at an entry point reached from another thread once start-up has
// stored the user-interface thread (before that, as in tests of the pure
// arithmetic, any thread is taken for it).

#include <cassert>

#include "model/arrangement/sample_base.h"
#include "platform/ui/message_queue.h"

inline bool IsOnArrangerThread() {
    const SampleBase* root = GetSampleBase();
    return root == nullptr || root->sb_UiThreadId == 0 || root->sb_UiThreadId == plat::ui::CurrentThreadId();
}

inline void AssertOnArrangerThread() { assert(IsOnArrangerThread() && "arranger views: on the UI thread"); }
