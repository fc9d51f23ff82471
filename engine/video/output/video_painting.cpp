/*
 * Draws a packed bitmap, or a plain fill when there is none, into a device context through
 * DrawDib. PaintVideo takes the handle as a parameter, and callers get it from GetDrawDib. It
 * holds the lock from BitmapDrawingLock during the timing step and the draw.
 */
#include "engine/video/output/video_painting.h"

#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "engine/video/counters/performance_counters.h"
#include "platform/base/hresult.h"
#include "platform/base/wintypes.h"

namespace {

constexpr int kVbiWaitRow = PerformanceCounterRow("VBI Wait");

}  // namespace

// The handle opens on the first call with a project, and later calls return the same one. The
// project itself is only tested for null.
HDRAWDIB GetDrawDib(ProjektInfo* project) {
    if (project == nullptr) return nullptr;
    static HDRAWDIB shared = DrawDibOpen();
    return shared;
}

// Recursive, so a caller already holding the lock can call PaintVideo on the same thread without
// deadlock.
std::recursive_mutex& BitmapDrawingLock() {
    static std::recursive_mutex lock;
    return lock;
}

void PaintVideo(HDRAWDIB drawDib, HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                BitmapInfoHeader* header, const void* bits, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                int32_t srcBottom, bool waitForVerticalBlank) {
    if (drawDib == nullptr || dc == nullptr) return;
    if (header == nullptr || bits == nullptr) {
        // The fill returns before the lock is taken. The previous brush goes back into the
        // context, and a stock brush needs no deletion.
        HGDIOBJ old = SelectObject(dc, GetStockObject(DKGRAY_BRUSH));
        PatBlt(dc, left, top, right - left, bottom - top, PATCOPY);
        SelectObject(dc, old);
        return;
    }
    std::lock_guard<std::recursive_mutex> hold(BitmapDrawingLock());
    if (waitForVerticalBlank && AppServices().GetIniInt("Video", "UseVBIWaitForVideoPlayback", 0) != 0) {
        // No display here offers a vertical-blank wait; the step is still measured.
        PerformanceCounterHandle* counter = PerformanceCounterTableHandle(kVbiWaitRow);
        StartPerformanceCounter(counter, true, false);
        StopPerformanceCounter(counter, false);
    }
    // Rectangles arrive as edges but DrawDib wants sizes: left 10 and right 330 give a width of
    // 320. A failure is only traced, as callers get no result.
    if (!DrawDibDraw(drawDib, dc, left, top, right - left, bottom - top, reinterpret_cast<BITMAPINFOHEADER*>(header),
                     bits, srcLeft, srcTop, srcRight - srcLeft, srcBottom - srcTop, 0)) {
        TraceLine("%s(%ld): -  Help me! PaintVideo failed, dest rect: %ld,%ld,%ld,%ld, source rect: "
                  "%ld,%ld,%ld,%ld, GetLastError returned %ld\n",
                  __FILE__, static_cast<long>(__LINE__), static_cast<long>(left), static_cast<long>(top),
                  static_cast<long>(right), static_cast<long>(bottom), static_cast<long>(srcLeft),
                  static_cast<long>(srcTop), static_cast<long>(srcRight), static_cast<long>(srcBottom),
                  static_cast<long>(plat::GetLastError()));
    }
}
