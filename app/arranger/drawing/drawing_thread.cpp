#include "app/arranger/drawing/drawing_thread.h"

#include <cassert>
#include <thread>

void AssertArrangerDrawingThread() {
#ifndef NDEBUG
    static const std::thread::id owner = std::this_thread::get_id();
    assert(std::this_thread::get_id() == owner && "the arranger draws on the UI thread");
#endif
}
