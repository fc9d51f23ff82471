#pragma once
// What drawing into the preview asks of the parts around it: which windows
// show video (main preview, disc authoring preview, style wizard preview, a
// project's preview graphics window), whether an export or the trim editor
// is running, the active video mode and the output-frame cache. The
// head-less defaults answer "nothing there": no window, no video mode, no
// export, no cache, so a draw finds no device and paints nothing.
// HeadlessOutputWindows (below) is a main preview over an offscreen 32-bit
// bitmap, for tests and for a program without a screen.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/video/export/export_helpers.h"
#include "platform/base/guid.h"
#include "platform/gdi/gdi.h"

struct IQZVideoFrame;
struct ProjektInfo;
struct VideoFrameFormat;

// The 104-byte device action record: first word 104, the area key after the
// first 84 bytes, the rest zero.
struct DeviceActionRecord {
    uint32_t size = 104;
    uint8_t reserved[80] = {};
    GUID area{};
    uint32_t tail = 0;
};
static_assert(sizeof(DeviceActionRecord) == 104);
inline constexpr int kDeviceActionAnnounce = 3;
inline constexpr int kDeviceActionActivate = 4;

// An active preview video mode (external monitors, capture hardware). None
// exist yet; the interface carries the calls the paint path makes.
class IPreviewVideoMode {
public:
    virtual ~IPreviewVideoMode() = default;
    // The window description: window, output rectangle, kind (6: a mode with
    // a hardware mixer) and the mode's type id.
    virtual void Describe(HWND* window, RECT* rect, int32_t* kind, int32_t* typeId) = 0;
    // The video output interface; false when the mode has none.
    virtual bool HasVideoOutput() = 0;
    virtual HRESULT PaintFrame(IQZVideoFrame* frame) = 0;
    virtual HRESULT SetFormat(const VideoFrameFormat& format) = 0;
    virtual HRESULT DeviceAction(const DeviceActionRecord& record, int action) = 0;
    // The mode's name as the video mode table lists it.
    virtual const char* TypeName() = 0;
    // The mode scales frames to its output itself (bit 3 of its display
    // description's flags): frames reach it at their own size.
    virtual bool ScalesFrames() { return false; }
};

class IOutputWindowServices {
public:
    virtual ~IOutputWindowServices() = default;
    // Non-zero while an export runs: the number of running exports.
    virtual int32_t ExportState() { return video_export::ExportRunningCount(); }
    virtual bool IsTrimEditorOpen() { return false; }
    virtual void ShowTrimEditorPosition(int32_t /*position*/) {}
    // Disc authoring: its edit window, and its preview's context and rectangle.
    virtual bool IsDiscMakerWindowVisible() { return false; }
    virtual bool GetDiscPreview(HDC* /*dc*/, RECT* /*rect*/) { return false; }
    // The main preview window: its context and output rectangle.
    virtual bool GetMainPreview(HDC* /*dc*/, RECT* /*rect*/) { return false; }
    // Style wizard: its preview window (the inner picture window when it has
    // one) and output rectangle.
    virtual bool IsStyleWizardVisible() { return false; }
    virtual bool GetStyleWizardPreview(HWND* /*window*/, RECT* /*rect*/) { return false; }
    // The preview graphics window of a project (or the main one): its window.
    virtual HWND GetPreviewGraphicsWindow(ProjektInfo* /*project*/) { return nullptr; }
    // The identity keys of preview graphics windows 1 and 2 of multicam; false unless both exist.
    virtual bool GetMulticamAreaKeys(GUID* /*first*/, GUID* /*second*/) { return false; }
    virtual IPreviewVideoMode* ActiveVideoMode() { return nullptr; }
    // The DV live player and the multicam editor follow the preview.
    virtual void HandToLivePlayer(IQZVideoFrame* /*frame*/) {}
    virtual void TellMulticamEditorPosition(ProjektInfo* /*project*/, int32_t /*position*/) {}
};

// The output-frame cache as the preview asks it: whether it is active for the
// project, and storing a painted frame for its timer to show.
class IOutputFrameCache {
public:
    virtual ~IOutputFrameCache() = default;
    virtual bool IsActiveFor(ProjektInfo* project) = 0;
    // True when the cache took the frame (it adds its own reference).
    virtual bool StoreOutFrame(ProjektInfo* project, int32_t position, IQZVideoFrame* frame) = 0;
};

// Null restores the head-less defaults / no cache.
void SetOutputWindowServices(IOutputWindowServices* services);
IOutputWindowServices& OutputWindowServices();
void SetOutputFrameCache(IOutputFrameCache* cache);
IOutputFrameCache* OutputFrameCache();

// The preview settings of drawing, read at start-up and changed by menu
// commands; engine threads read them without a lock.
struct PreviewOutputSettings {
    std::atomic<int32_t> keepAspectForMonitor{1};  // "Video"/"KeepAspRatioForVideoMonitor"
    std::atomic<int32_t> debugMarkFrames{0};       // "Special"/"DebugMarkFrames"
    std::atomic<int32_t> threadedArranger{0};      // "system"/"ThreadedArrangerHandlingFlags"
    std::atomic<int32_t> drawerPriority{-1};       // "system"/"ThreadedArrangerHandlingPriority_0"
};
inline constexpr int32_t kDebugWhiteBars = 4;
inline constexpr int32_t kDebugTimeDuringExport = 8;
inline constexpr int32_t kDebugSizeAndMode = 0x10;

PreviewOutputSettings& OutputSettings();
// Reads the four values from the profile (defaults 1, 0, 0, -1).
void LoadPreviewOutputSettings();
// The menu command: switches "KeepAspRatioForVideoMonitor" and stores it.
void ToggleKeepAspectForVideoMonitor();

// A main preview over an offscreen 32-bit top-down bitmap; installs itself
// as the output window services while it lives (and restores the defaults).
class HeadlessOutputWindows : public IOutputWindowServices {
public:
    HeadlessOutputWindows(int width, int height);
    ~HeadlessOutputWindows() override;
    HeadlessOutputWindows(const HeadlessOutputWindows&) = delete;
    HeadlessOutputWindows& operator=(const HeadlessOutputWindows&) = delete;

    bool GetMainPreview(HDC* dc, RECT* rect) override;
    int32_t ExportState() override { return exportState.load(); }

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixel as 0x00RRGGBB.
    uint32_t Pixel(int x, int y) const;
    void Fill(uint32_t rgb);

    std::atomic<int32_t> exportState{0};

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint32_t* bits_ = nullptr;
};
