/*
 * Draws the state of the frame caches and the playback timing into bitmaps, and keeps the single
 * window object that does so. SetClientSize must run before anything can appear, since the plot
 * methods return while there is no client surface. PlotTimePoint, PlotTimeSpan and PlotVbiSync
 * place times relative to timeBase_, and each answers to one display mode. PlotFrameCache composes
 * its map in map_ and copies it over the upper half of client_.
 */
#include "engine/video/ui/frame_cache_debug_window.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/render/video_engine.h"
#include "model/records/program_settings.h"
#include "model/records/project_services.h"
#include "platform/base/clock.h"

namespace {

constexpr uint32_t kVkSpace = 0x20, kVkEscape = 0x1B, kVkF4 = 0x73;
constexpr int32_t kDefaultClientWidth = 800;
constexpr int32_t kDefaultClientHeight = 400;
// Frames ahead of the play frame whose object count the map shows.
constexpr int32_t kMapLookahead = 50;

// COLORREF is 0x00BBGGRR, so kMapInCache is cyan, kMapPreload is pure red and kMapOverloaded a
// lighter red.
constexpr COLORREF kMapManyObjects = 0x969696;
constexpr COLORREF kMapInCache = 0xFFFF00;
constexpr COLORREF kMapOutSequence = 0x00C800;
constexpr COLORREF kMapOutFrame = 0x00FF00;
constexpr COLORREF kMapPreload = 0x0000FF;
constexpr COLORREF kMapAhead = 0x00FF00;
constexpr COLORREF kMapCurrent = 0xDCDCDC;
constexpr COLORREF kMapOverloaded = 0x3232FF;

std::unique_ptr<CDynamicFrameCache> g_window;

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

}  // namespace

// Any earlier bitmap is dropped first. After an empty size or a failed creation all handles are
// null, and the drawing methods test dc for that.
void CDynamicFrameCache::Surface::Make(int32_t width, int32_t height) {
    Free();
    if (width <= 0 || height <= 0) return;
    // A bitmap compatible with the screen: 32 bits per pixel.
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(GetScreenDC(), width, height);
    if (dc == nullptr || bitmap == nullptr) {
        Free();
        return;
    }
    previous = SelectObject(dc, bitmap);
}

void CDynamicFrameCache::Surface::Free() {
    // GDI does not delete a bitmap that is still selected into a device context, so the previous
    // object goes back in before both are deleted.
    if (dc != nullptr && previous != nullptr) SelectObject(dc, previous);
    if (dc != nullptr) DeleteDC(dc);
    if (bitmap != nullptr) DeleteObject(bitmap);
    dc = nullptr;
    bitmap = nullptr;
    previous = nullptr;
}

// Takes the display mode from the settings once; a later change of the setting must come through
// SetDisplayMode. There is no surface until SetClientSize is called.
CDynamicFrameCache::CDynamicFrameCache(std::string iniFile)
    : CQZ_DebugDialog(kFrameCacheDebugDialogId, kDebugDialogRemember, std::move(iniFile)) {
    mode_ = ProgramSettingsAccess()->CacheDisplayMode;
    timeBase_ = plat::clock::TickCount();
}

CDynamicFrameCache::~CDynamicFrameCache() {
    RemoveFrameCacheDebugWindow(this);  // no plot reaches a window that is gone
    map_.Free();
    client_.Free();
}

// Negative sizes become 0, which leaves both surfaces empty. Earlier plots are lost, while the
// time base stays. map_ is not cleared here because PlotFrameCache fills it before each drawing.
void CDynamicFrameCache::SetClientSize(int32_t width, int32_t height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    client_.Make(width_, height_);
    map_.Make(width_, height_);
    if (client_.dc != nullptr) FillSolid(client_.dc, RECT{0, 0, width_, height_}, kCachePlotBackground);
}

COLORREF CDynamicFrameCache::Pixel(int32_t x, int32_t y) const {
    if (client_.dc == nullptr) return CLR_INVALID;
    return GetPixel(client_.dc, x, y);
}

// The plot is already cleared when ClearPlot is returned; for the other routes the caller has to
// act on the result.
CDynamicFrameCache::KeyRoute CDynamicFrameCache::OnKeyDown(uint32_t key) {
    if (key == kVkF12) {
        ClearCachePlot();
        return KeyRoute::ClearPlot;
    }
    if (key == kVkSpace) return KeyRoute::MainFrame;
    if (key != kVkF4 && key != kVkEscape) return KeyRoute::Parent;
    return KeyRoute::Dialog;
}

void CDynamicFrameCache::UpdateCacheWindowTitle(int32_t usedFrames, int32_t totalFrames, int64_t freeVideoMemoryMb) {
    char text[160];
    std::snprintf(text, sizeof text, "Dynamic Frame Cache: GPU Cache Size: (%d/%d) Free GPU RAM: %lld MB", usedFrames,
                  totalFrames, static_cast<long long>(freeVideoMemoryMb));
    title_ = text;
}

// --- timeline ---

void CDynamicFrameCache::SetTimelinePixel(uint32_t colour, uint32_t t) {
    const int32_t usable = width_ - width_ % 40;
    if (usable <= 0 || client_.dc == nullptr) return;
    SetPixelV(client_.dc, 1 + static_cast<int32_t>(t % uint32_t(usable)),
              static_cast<int32_t>(t / uint32_t(usable)) + height_ / 2 + 1, colour);
}

void CDynamicFrameCache::VerticalLine(HDC dc, int32_t x, int32_t y, int32_t length, COLORREF colour) {
    for (int32_t i = 0; i < length; ++i) SetPixelV(dc, x, y + i, colour);
}

void CDynamicFrameCache::PlotTimePoint(uint32_t colour) {
    if (DisplayMode() != kCachePlotStandard || client_.dc == nullptr) return;
    // Unsigned subtraction gives the right distance even when the tick counter has wrapped since
    // the base was taken.
    uint32_t t = plat::clock::TickCount() - TimeBase();
    // The lower half holds half the height times the width milliseconds.
    if (int64_t{t} > int64_t{height_ / 2} * width_) {
        // At 800 x 400 the limit is 200 * 800 = 160000 ms. The reset also wipes the upper half, so
        // the map is gone until the next PlotFrameCache.
        ResetTimeline();
        t = 0;
    }
    SetTimelinePixel(colour, t);
}

void CDynamicFrameCache::PlotTimeSpan(uint32_t colour, uint32_t startTime, uint32_t endTime) {
    if (DisplayMode() != kCachePlotStandard || client_.dc == nullptr) return;
    const uint32_t base = TimeBase();
    const int64_t capacity = int64_t{height_ / 2} * width_;
    // The cast to a signed value turns a start 5 ms before the base into -5 instead of about four
    // billion; the loop then begins at 0.
    const int64_t from = static_cast<int32_t>(startTime - base);
    const int64_t to = static_cast<int32_t>(endTime - base);
    // Only what the lower half can show: a span from before the base or a
    // wrapped clock does not walk billions of milliseconds.
    for (int64_t t = std::max<int64_t>(from, 0); t <= std::min(to, capacity); ++t)
        SetTimelinePixel(colour, static_cast<uint32_t>(t));
}

void CDynamicFrameCache::PlotFrameTime(uint32_t colour, int32_t position, int32_t duration) {
    if (DisplayMode() != kCachePlotFrameTime || client_.dc == nullptr) return;
    // Rows are 50 lines high with two columns per unit of position. At 800 x 400, wrap is 390 *
    // 400 / 50 = 3120, which keeps the last row inside the client. Position 500 doubles to 1000
    // and lands at x = 201, y = 51; a duration of 20 draws 11 pixels downwards.
    const int32_t usable = width_ - width_ % 50;
    const int64_t wrap = int64_t{height_ - 10} * (usable / 2) / 50;
    if (usable <= 0 || wrap <= 0 || position < 0) return;
    const int64_t twice = 2 * (position % wrap);
    VerticalLine(client_.dc, 1 + static_cast<int32_t>(twice % usable), 1 + static_cast<int32_t>(twice / usable) * 50,
                 std::max(duration, 0) / 2 + 1, colour);
}

void CDynamicFrameCache::PlotVbiSync(uint32_t colour, uint32_t time, int32_t row, int32_t count) {
    if (DisplayMode() != kCachePlotVbiSync || client_.dc == nullptr) return;
    // Rows span a multiple of 1666 ms, so a client narrower than that shows nothing. At width 1700
    // the row is 1666 long, and t = 2000 gives x = 335 and y = row + 3, each wrap moving the mark
    // two lines down.
    const int32_t usable = width_ - width_ % 1666;
    if (usable <= 0) return;
    const uint32_t t = time - TimeBase();
    // Counts above 1 all draw the same 20-pixel line; a count of 1 is a single dot.
    if (count > 1) count = 20;
    const int32_t x = 1 + static_cast<int32_t>(t % uint32_t(usable));
    const int32_t y = row + 2 * static_cast<int32_t>(t / uint32_t(usable)) + 1;
    VerticalLine(client_.dc, x, y, count, colour);
}

// Moves the time base even without a surface. The rectangle covers the whole client in white with
// a black border. The stock brush and pen are only borrowed, so the former objects are selected
// back and nothing is deleted.
void CDynamicFrameCache::ResetTimeline() {
    timeBase_ = plat::clock::TickCount();
    if (client_.dc == nullptr) return;
    HBRUSH brush = static_cast<HBRUSH>(SelectObject(client_.dc, GetStockObject(WHITE_BRUSH)));
    HPEN pen = static_cast<HPEN>(SelectObject(client_.dc, GetStockObject(BLACK_PEN)));
    Rectangle(client_.dc, 0, 0, width_, height_);
    SelectObject(client_.dc, pen);
    SelectObject(client_.dc, brush);
}

void CDynamicFrameCache::DrawTimelineGrid(uint32_t colour1, uint32_t colour2, uint32_t colour3) {
    const int32_t mode = DisplayMode();
    if ((mode != kCachePlotFrameTime && mode != kCachePlotVbiSync) || client_.dc == nullptr ||
        !FrameCachePlayback().IsPlaying())
        return;
    // Every tenth line (y = 0, 50, 100) takes colour3, the ones halfway between (25, 75) colour2,
    // and the rest colour1.
    for (int32_t y = 0; y <= height_ - 10; y += 5) {
        const COLORREF colour = y % 50 == 0 ? colour3 : y % 25 == 0 ? colour2 : colour1;
        for (int32_t x = 0; x < width_; ++x) SetPixelV(client_.dc, x, y, colour);
    }
    // The step stays a double and is cut only when drawn, so thirds do not add up to a drift: the
    // VBI lines fall near 0, 33, 66 and 100.
    const double step = mode == kCachePlotFrameTime ? 50.0 : 100.0 / 3.0;
    for (double x = 0.0; x < width_; x += step)
        VerticalLine(client_.dc, static_cast<int32_t>(x), 0, std::max(height_ - 10, 0), colour3);
}

// Unlike ResetTimeline this keeps the time base, so later points continue at the column they would
// have had. The grid call does nothing in standard mode or while playback is stopped.
void CDynamicFrameCache::ClearCachePlot() {
    if (client_.dc == nullptr) return;
    FillSolid(client_.dc, RECT{0, 0, width_, height_}, kCachePlotBackground);
    DrawTimelineGrid(0xE6E6E6, 0xD7D7D7, 0xC8C8C8);
}

// --- frame map ---

void CDynamicFrameCache::PlotFrameCache(int32_t currentFrame) {
    if (DisplayMode() != kCachePlotStandard || client_.dc == nullptr || map_.dc == nullptr) return;
    IFrameCachePlayback& playback = FrameCachePlayback();
    if (!playback.IsPlaying()) return;
    const int32_t rows = height_ / 2;
    if (rows <= 0) return;
    HDC dc = map_.dc;
    // Frames run down the columns: with 200 rows, frame 450 is at x = 1 + 2, y = 50. Negative
    // numbers are skipped, and a frame too far right falls outside the bitmap.
    auto mark = [&](int32_t frame, COLORREF colour, int32_t columnsRight) {
        if (frame < 0) return;
        SetPixelV(dc, 1 + frame / rows + columnsRight, frame % rows, colour);
    };
    FillSolid(dc, RECT{0, 0, width_, height_}, 0x000000);
    // Marks are painted in rising importance, because a later one overwrites an earlier one on the
    // same pixel: crowded frames, input cache, output cache, then the play frame.
    ProjektInfo* project = ProjectServices().GetCurrentPI();
    if (project != nullptr && currentFrame >= 0)
        for (int32_t f = currentFrame; f < currentFrame + kMapLookahead; ++f)
            if (ListRenderedObjects(project, CacheFrameToPosition(project, f), 0, nullptr).size() > 1)
                mark(f, kMapManyObjects, 0);
    ListCachedFrames(inFrames_, outFrames_);
    for (const CachedFrameMark& m : inFrames_) mark(m.frameNumber, kMapInCache, 0);
    const int32_t preload = ProgramSettingsAccess()->NumberOfPreLoadFrames;
    int32_t ahead = 0;
    for (const CachedFrameMark& m : outFrames_) {
        mark(m.sequence, kMapOutSequence, 0);
        mark(m.frameNumber, kMapOutFrame, 0);
        if (m.frameNumber > currentFrame) {
            // The bottom map row is a bar that counts the output frames beyond the play frame.
            // With a preload of 10 and 14 such frames, it shows 10 red pixels and then 4 green
            // ones.
            SetPixelV(dc, 1 + ahead, rows - 1, ahead < preload ? kMapPreload : kMapAhead);
            ++ahead;
        }
    }
    if (currentFrame >= 0) {
        const COLORREF colour = project != nullptr && IsCacheOverloaded(project) ? kMapOverloaded : kMapCurrent;
        // The play frame is two pixels wide so that it stands out among the single-pixel marks.
        mark(currentFrame, colour, 0);
        mark(currentFrame, colour, 1);
    }
    // One copy of the finished map avoids showing it half drawn, and copying only the upper rows
    // leaves the timeline as it is.
    BitBlt(client_.dc, 0, 0, width_, rows, dc, 0, 0, SRCCOPY);
}

// --- the one window ---

CDynamicFrameCache* ShowFrameCacheDebugWindow() {
    if (g_window == nullptr) {
        g_window = std::make_unique<CDynamicFrameCache>();
        g_window->SetClientSize(kDefaultClientWidth, kDefaultClientHeight);
        RECT placement{};
        if (g_window->RestorePlacement(&placement)) g_window->SetWindowRect(placement);
        // Installed last, so that plots arrive at a window that already has its surfaces and
        // placement.
        SetFrameCacheDebugWindow(g_window.get());
    }
    return g_window.get();
}

CDynamicFrameCache* FrameCacheDebugWindow() { return g_window.get(); }

void DestroyFrameCacheDebugWindow(const RECT& normal) {
    if (g_window == nullptr) return;
    // The plots are detached before the placement is saved and the object freed. WindowRect()
    // returns a reference into that object, so `normal` may refer to it and must not be used after
    // reset().
    SetFrameCacheDebugWindow(nullptr);
    g_window->OnDestroy(normal);
    g_window.reset();
}
