/*
 * Stops a debug build when the caller's thread differs from the root's stored one; a null root or
 * id 0 passes.
 */
#include "app/arranger/drawing/drawing_thread.h"

#include <cassert>

#include "model/arrangement/sample_base.h"
#include "platform/ui/message_queue.h"

void AssertArrangerDrawingThread() {
#ifndef NDEBUG
    const SampleBase* root = GetSampleBase();
    assert((root == nullptr || root->sb_UiThreadId == 0 || root->sb_UiThreadId == plat::ui::CurrentThreadId()) &&
           "the arranger draws on the UI thread");
#endif
}
