/*
 * Turns the stored open states into live debug dialogs at start-up, and takes down the ones that
 * still exist at exit.
 */
#include "engine/video/ui/debug_dialog_reopening.h"

#include "engine/video/ui/debug_dialog.h"
#include "engine/video/ui/frame_cache_debug_window.h"
#include "engine/video/ui/performance_dialog.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"

std::vector<int32_t> ReopenDebugDialogs() {
    std::vector<int32_t> opened;
    for (const int32_t id : DebugDialogsToReopen()) {
        // A null result from either opener falls through to the trace, so a dialog that could not
        // be made is logged and its id is not returned.
        if (id == kFrameCacheDebugDialogId && ShowFrameCacheDebugWindow() != nullptr) opened.push_back(id);
        else if (id == kPerformanceDialogId && OpenPerformanceDialog() != nullptr) opened.push_back(id);
        else VideoEngineTrace("ReopenDebugDialogs: debug dialog %d is not available\n", static_cast<int>(id));
    }
    return opened;
}

void CloseDebugDialogsAtExit() {
    // No close handler is called on this path, which is what keeps the stored status at 1.
    if (CDynamicFrameCache* window = FrameCacheDebugWindow()) DestroyFrameCacheDebugWindow(window->WindowRect());
    if (CurrentPerformanceDialog() != nullptr) DestroyPerformanceDialog();
}
