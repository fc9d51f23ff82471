#pragma once
// The dynamic frame cache's debug window as logic: the client area split
// into the frame map (upper half: which frames the caches hold around the
// play frame) and the timeline (lower half: what the cache and the playback
// engine do, millisecond by millisecond, in the plot mode
// `CacheDisplayMode`: 0 "Standard", 1 "Frame time", 2 "VBI Sync"). It draws
// into a 32-bit bitmap of its client size; the window that shows it comes
// with the GUI. While it exists it receives the engine's plots.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/cache/frame_cache.h"
#include "engine/video/cache/frame_cache_debug.h"
#include "engine/video/ui/debug_dialog.h"
#include "platform/gdi/gdi.h"

inline constexpr int32_t kCachePlotStandard = 0;
inline constexpr int32_t kCachePlotFrameTime = 1;
inline constexpr int32_t kCachePlotVbiSync = 2;
inline constexpr uint32_t kVkF12 = 0x7B;
// The brush the window's background is cleared with.
inline constexpr COLORREF kCachePlotBackground = 0xF0F0F0;

class CDynamicFrameCache : public CQZ_DebugDialog, public IFrameCacheDebugWindow {
public:
    enum class KeyRoute { ClearPlot, MainFrame, Parent, Dialog };

    explicit CDynamicFrameCache(std::string iniFile = kDebugDialogIniName);
    ~CDynamicFrameCache() override;
    CDynamicFrameCache(const CDynamicFrameCache&) = delete;
    CDynamicFrameCache& operator=(const CDynamicFrameCache&) = delete;

    // The client area (a new bitmap, cleared); the plot mode from the settings.
    void SetClientSize(int32_t width, int32_t height);
    int32_t ClientWidth() const { return width_; }
    int32_t ClientHeight() const { return height_; }
    void SetDisplayMode(int32_t mode) { mode_.store(mode, std::memory_order_relaxed); }
    int32_t DisplayMode() const { return mode_.load(std::memory_order_relaxed); }
    // The client pixel as 0x00BBGGRR, CLR_INVALID outside.
    COLORREF Pixel(int32_t x, int32_t y) const;
    // Milliseconds since the timeline was last cleared.
    uint32_t TimeBase() const { return timeBase_.load(std::memory_order_relaxed); }

    // Key presses: F12 clears the plot, Space goes to the main frame (play
    // and stop), F4 and Escape the usual dialog way, every other key to the parent.
    KeyRoute OnKeyDown(uint32_t key);
    void OnOK() { CQZ_DebugDialog::OnOK(); }

    // The window's normal rectangle: the remembered one once shown, then
    // wherever the window moves.
    const RECT& WindowRect() const { return windowRect_; }
    void SetWindowRect(const RECT& rect) { windowRect_ = rect; }

    const std::string& Title() const { return title_; }
    // While a project plays through a hardware output device: the device's
    // frame buffer use and the free video memory in the title.
    void UpdateCacheWindowTitle(int32_t usedFrames, int32_t totalFrames, int64_t freeVideoMemoryMb);

    // IFrameCacheDebugWindow
    void PlotFrameCache(int32_t currentFrame) override;
    void ClearCachePlot() override;
    void PlotTimePoint(uint32_t colour) override;
    void PlotTimeSpan(uint32_t colour, uint32_t startTime, uint32_t endTime) override;
    void PlotFrameTime(uint32_t colour, int32_t position, int32_t duration) override;
    void PlotVbiSync(uint32_t colour, uint32_t time, int32_t row, int32_t count) override;
    void ResetTimeline() override;
    void DrawTimelineGrid(uint32_t colour1, uint32_t colour2, uint32_t colour3) override;

private:
    struct Surface {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ previous = nullptr;
        void Make(int32_t width, int32_t height);
        void Free();
    };
    void SetTimelinePixel(uint32_t colour, uint32_t t);
    void VerticalLine(HDC dc, int32_t x, int32_t y, int32_t length, COLORREF colour);

    std::string title_ = "Dynamic Frame Cache";
    RECT windowRect_{};
    int32_t width_ = 0, height_ = 0;
    Surface client_;
    Surface map_;
    std::atomic<int32_t> mode_{kCachePlotStandard};
    std::atomic<uint32_t> timeBase_{0};
    // Kept between frame maps, so that drawing one allocates nothing.
    std::vector<CachedFrameMark> inFrames_, outFrames_;
};

// The one window: made and installed when none exists, then returned.
CDynamicFrameCache* ShowFrameCacheDebugWindow();
CDynamicFrameCache* FrameCacheDebugWindow();
// Its window went away: placement remembered, the plots stop, the object freed.
void DestroyFrameCacheDebugWindow(const RECT& normal);
