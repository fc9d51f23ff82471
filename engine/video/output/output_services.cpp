/*
 * Holds the process-wide links between drawing and its surroundings: the window services, the
 * frame cache and the preview settings, plus a main preview kept in memory. Both installed
 * pointers are atomic and not owned, so whoever installs an object must clear the pointer before
 * that object dies. HeadlessOutputWindows does this itself, installing in its constructor and
 * uninstalling first thing in its destructor.
 */
#include "engine/video/output/output_services.h"

#include <atomic>

#include "core/messages/app_services.h"

namespace {

// Allocated once and never deleted, so a draw during program shutdown still has services to ask.
IOutputWindowServices& DefaultWindows() {
    static IOutputWindowServices* none = new IOutputWindowServices();
    return *none;
}
std::atomic<IOutputWindowServices*> g_windows{nullptr};
std::atomic<IOutputFrameCache*> g_cache{nullptr};

}  // namespace

void SetOutputWindowServices(IOutputWindowServices* services) { g_windows.store(services); }

IOutputWindowServices& OutputWindowServices() {
    // One load into a local, so the null test and the dereference see the same pointer even if
    // another thread swaps it in between.
    IOutputWindowServices* s = g_windows.load();
    return s != nullptr ? *s : DefaultWindows();
}

void SetOutputFrameCache(IOutputFrameCache* cache) { g_cache.store(cache); }
IOutputFrameCache* OutputFrameCache() { return g_cache.load(); }

PreviewOutputSettings& OutputSettings() {
    static PreviewOutputSettings* settings = new PreviewOutputSettings();
    return *settings;
}

void LoadPreviewOutputSettings() {
    PreviewOutputSettings& s = OutputSettings();
    s.keepAspectForMonitor = AppServices().GetIniInt("Video", "KeepAspRatioForVideoMonitor", 1);
    s.debugMarkFrames = AppServices().GetIniInt("Special", "DebugMarkFrames", 0);
    s.threadedArranger = AppServices().GetIniInt("system", "ThreadedArrangerHandlingFlags", 0);
    s.drawerPriority = AppServices().GetIniInt("system", "ThreadedArrangerHandlingPriority_0", -1);
}

void ToggleKeepAspectForVideoMonitor() {
    // Any non-zero value counts as on: 5 becomes 0, and 0 becomes 1.
    const int32_t now = OutputSettings().keepAspectForMonitor.load() != 0 ? 0 : 1;
    OutputSettings().keepAspectForMonitor = now;
    AppServices().WriteIniInt("Video", "KeepAspRatioForVideoMonitor", now, nullptr);
}

HeadlessOutputWindows::HeadlessOutputWindows(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // The negative height makes the bitmap top-down, which Pixel relies on when it finds row y at
    // y * width.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    if (dc_ != nullptr && bitmap_ != nullptr) previous_ = SelectObject(dc_, bitmap_);
    SetOutputWindowServices(this);
}

HeadlessOutputWindows::~HeadlessOutputWindows() {
    SetOutputWindowServices(nullptr);
    // GDI does not delete a bitmap that is still selected into a context, so the previous one goes
    // back first.
    if (previous_ != nullptr) SelectObject(dc_, previous_);
    if (dc_ != nullptr) DeleteDC(dc_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

bool HeadlessOutputWindows::GetMainPreview(HDC* dc, RECT* rect) {
    if (bits_ == nullptr) return false;
    *dc = dc_;
    *rect = RECT{0, 0, width_, height_};
    return true;
}

uint32_t HeadlessOutputWindows::Pixel(int x, int y) const {
    if (bits_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFFFFFFFFu;
    // GDI may still hold batched drawing calls; without the flush the memory read below could show
    // old pixels.
    GdiFlush();
    // 32-bit rows have no padding. The mask clears the top byte, so a real pixel can't be mistaken
    // for the out-of-range answer 0xFFFFFFFF.
    return bits_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] & 0xFFFFFFu;
}

void HeadlessOutputWindows::Fill(uint32_t rgb) {
    if (bits_ == nullptr) return;
    for (size_t i = 0, n = static_cast<size_t>(width_) * static_cast<size_t>(height_); i < n; ++i) bits_[i] = rgb;
}
