// Frames painted into a head-less main preview (a device context over an
// offscreen 32-bit bitmap), checked by pixel: letterbox bars, the TV safe
// outline, scaling, debug marks, the export back-off, monitor areas through a
// video mode; and the draw lock handling sent messages while it waits.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/cache/frame_cache.h"
#include "engine/video/output/device_frame.h"
#include "engine/video/output/output_cache_link.h"
#include "engine/video/output/draw_lock.h"
#include "engine/video/output/output_draw.h"
#include "engine/video/render/video_engine.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "core/messages/app_services.h"
#include "model/markers/play_cursor.h"
#include "model/records/program_settings.h"
#include "model/records/sample_memory_playback.h"
#include "platform/base/tests/allocation_counter.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace output_paint_test {

// A frame of the size whose left half is `left` and right half `right` (0x00RRGGBB).
IQZVideoFrame* TwoColourFrame(int32_t width, int32_t height, uint32_t left, uint32_t right, double aspect = -1) {
    VideoFrameFormat format{};
    format.Set(MEDIASUBTYPE_RGB24, width, height, aspect);
    IQZVideoFrame* frame = CreateVideoFrame(&format, 0, kVideoMemType, __FILE__, __LINE__);
    if (frame == nullptr) return nullptr;
    BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    const int64_t row = DibRowBytes(h->biWidth, 24);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = x < width / 2 ? left : right;
            uint8_t* p = frame->GetBits() + y * row + x * 3;
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
        }
    return frame;
}

// What the renderer hands out, and how often it was asked.
IQZVideoFrame* g_frame = nullptr;
std::atomic<int> g_renders{0};
IQZVideoFrame* HandOut(ProjektInfo*, int32_t, const VideoFrameFormat* format, uint32_t flags, IQZVideoAllocator*,
                       void* device) {
    ++g_renders;
    EXPECT_NE(device, nullptr);
    EXPECT_TRUE(format->IsValid());
    EXPECT_NE(flags & VE_REQUEST_READ_ONLY_OK, 0u);
    if (g_frame != nullptr) g_frame->AddRef();
    return g_frame;
}

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kBlack = 0, kWhite = 0xFFFFFF;

class OutputPaint : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Res[0] = 64;
        movie_->pi_Res[1] = 36;
        movie_->pi_AspectRatio = 16.0 / 9.0;
        saved_ = ProgramSettingsSnapshot();
        SetOutputFrameRenderer(HandOut);
        g_renders = 0;
        SetVideoEngineTraceSink([this](const std::string& line) {
            std::lock_guard<std::mutex> hold(traceLock_);
            traces_.push_back(line);
        });
    }
    void TearDown() override {
        SetVideoEngineTraceSink(nullptr);
        SetOutputFrameRenderer(nullptr);
        if (g_frame != nullptr) g_frame->Release();
        g_frame = nullptr;
        {
            ProgramSettingsAccess s;
            s->AntiCroppingShowFrame = saved_.AntiCroppingShowFrame;
            s->TimeWindowFlags = saved_.TimeWindowFlags;
        }
        OutputSettings().keepAspectForMonitor = 1;
        OutputSettings().debugMarkFrames = 0;
        QueryFixture::TearDown();
    }
    static void SafeFrame(bool on) {
        ProgramSettingsAccess s;
        s->AntiCroppingShowFrame = on ? 1 : 0;
        s->TimeWindowFlags = 0;
    }
    bool Traced(const std::string& part) {
        std::lock_guard<std::mutex> hold(traceLock_);
        for (const auto& line : traces_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    ProgramSettings saved_{};
    std::mutex traceLock_;
    std::vector<std::string> traces_;
};

// A 16:9 frame into a 4:3 preview: bars above and below (black, white with
// debug bit 4), the picture between; with the option off it fills the window.
TEST_F(OutputPaint, LetterboxBarsFollowTheAspectOptionAndDebugBit) {
    struct Case {
        int32_t keep, debug;
        uint32_t top, middle;
    } cases[] = {
        {1, 0, kBlack, kRed},
        {1, kDebugWhiteBars, kWhite, kRed},
        {0, 0, kRed, kRed},
        {0, kDebugWhiteBars, kRed, kRed},
    };
    SafeFrame(false);
    HeadlessOutputWindows preview(160, 120);
    g_frame = TwoColourFrame(64, 36, kRed, kRed, 16.0 / 9.0);
    for (const Case& c : cases) {
        OutputSettings().keepAspectForMonitor = c.keep;
        OutputSettings().debugMarkFrames = c.debug;
        preview.Fill(0x123456);
        EXPECT_EQ(DrawRealTimeBMPandAvi(movie_, 0, 0), 1);
        // 160 wide at 16:9 is 90 high: rows 15..104 hold the picture.
        EXPECT_EQ(preview.Pixel(80, 2), c.top) << c.keep << " " << c.debug;
        EXPECT_EQ(preview.Pixel(80, 13), c.top) << c.keep << " " << c.debug;
        EXPECT_EQ(preview.Pixel(80, 117), c.top) << c.keep << " " << c.debug;
        EXPECT_EQ(preview.Pixel(80, 60), c.middle);
        EXPECT_EQ(preview.Pixel(0, 16), kRed);
        EXPECT_EQ(preview.Pixel(159, 103), kRed);
    }
    EXPECT_EQ(g_renders.load(), 4);
    OutputSettings().keepAspectForMonitor = 1;
    EXPECT_EQ(GetPaintRect(DibRect{0, 0, 160, 120}, 16.0 / 9.0).top, 15);
    OutputSettings().keepAspectForMonitor = 0;
    EXPECT_EQ(GetPaintRect(DibRect{0, 0, 160, 120}, 16.0 / 9.0).top, 0);
}

// A frame twice as small as the preview is scaled over all of it: the
// halves keep their sides; a frame of the preview's own size is painted as it
// is (the paint frame is the rendered frame, no copy).
TEST_F(OutputPaint, FramesAreScaledIntoThePreviewOrPaintedAsTheyAre) {
    SafeFrame(false);
    HeadlessOutputWindows preview(128, 72);
    g_frame = TwoColourFrame(64, 36, kRed, kBlue);
    DrawRealTimeBMPandAvi(movie_, 0, 0);
    EXPECT_EQ(preview.Pixel(0, 0), kRed);
    EXPECT_EQ(preview.Pixel(60, 40), kRed);
    EXPECT_EQ(preview.Pixel(68, 40), kBlue);
    EXPECT_EQ(preview.Pixel(127, 71), kBlue);

    IQZVideoFrame* same = TwoColourFrame(128, 72, kBlue, kRed);
    IQZVideoFrame* fitted = FitVideo(DibRect{0, 0, 128, 72}, same, true, nullptr);
    EXPECT_EQ(fitted, same);
    fitted->Release();
    IQZVideoFrame* scaled = FitVideo(DibRect{0, 0, 64, 36}, same, true, nullptr);
    ASSERT_NE(scaled, nullptr);
    EXPECT_NE(scaled, same);
    int32_t size[2] = {};
    scaled->GetDimensions(size);
    EXPECT_EQ(size[0], 64);
    EXPECT_EQ(size[1], 36);
    scaled->Release();
    EXPECT_EQ(FitVideo(DibRect{0, 0, 0, 36}, same, true, nullptr), nullptr);
    EXPECT_EQ(FitVideo(DibRect{0, 0, 64, 36}, nullptr, true, nullptr), nullptr);
    same->Release();
}

// The TV safe frame: a one-pixel white outline at the project's margins
// (w * m * 0.005), none with request flag 0x20 or with the setting off.
TEST_F(OutputPaint, SafeAreaOutlineSitsAtTheProjectMargins) {
    movie_->pi_Res[0] = 100;
    movie_->pi_Res[1] = 100;
    movie_->pi_AspectRatio = 1.0;
    movie_->pi_AntiCrop[0] = 10;  // left 5 px
    movie_->pi_AntiCrop[1] = 20;  // top 10 px
    movie_->pi_AntiCrop[2] = 10;  // right: 99 - 5
    movie_->pi_AntiCrop[3] = 0;   // bottom: the last row
    HeadlessOutputWindows preview(100, 100);
    g_frame = TwoColourFrame(100, 100, kBlue, kBlue);
    ASSERT_EQ(g_frame->SetFlags(FRAME_FLAG_CACHED), S_OK);  // as a cache hands it out: read-only
    struct Case {
        bool on;
        uint32_t flags;
        bool outline;
    } cases[] = {{true, 0, true}, {true, kDrawNoSafeArea, false}, {false, 0, false}};
    for (const Case& c : cases) {
        SafeFrame(c.on);
        DrawRealTimeBMPandAvi(movie_, 0, c.flags);
        const uint32_t line = c.outline ? kWhite : kBlue;
        EXPECT_EQ(preview.Pixel(5, 50), line) << c.on << " " << c.flags;
        EXPECT_EQ(preview.Pixel(94, 50), line);
        EXPECT_EQ(preview.Pixel(50, 10), line);
        EXPECT_EQ(preview.Pixel(50, 99), line);
        EXPECT_EQ(preview.Pixel(4, 50), kBlue);
        EXPECT_EQ(preview.Pixel(6, 50), kBlue);
        EXPECT_EQ(preview.Pixel(50, 9), kBlue);
        EXPECT_EQ(preview.Pixel(50, 11), kBlue);
        EXPECT_EQ(preview.Pixel(95, 50), kBlue);
    }
    // The outline went onto a copy: the cached frame is unchanged.
    const uint8_t* p = g_frame->GetBits() + 50 * DibRowBytes(100, 24) + 5 * 3;
    EXPECT_EQ(p[0], 0xFF);
    EXPECT_EQ(p[1], 0);
}

// Debug bit 0x10 writes the size and "NO VIDEO MODE" in green at the top left.
TEST_F(OutputPaint, DebugMarksWriteTheSizeInGreen) {
    SafeFrame(false);
    HeadlessOutputWindows preview(320, 180);
    g_frame = TwoColourFrame(320, 180, kBlack, kBlack);
    OutputSettings().debugMarkFrames = kDebugSizeAndMode;
    DrawRealTimeBMPandAvi(movie_, 0, 0);
    int green = 0, greenBelow = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x)
            if (preview.Pixel(x, y) == 0x00FF00) (y < 10 + 12 ? green : greenBelow)++;
    EXPECT_GT(green, 0);
    EXPECT_GT(greenBelow, 0);
    EXPECT_EQ(preview.Pixel(5, 5), kBlack);
}

// While an export runs a draw without 0x10 returns the export state and
// renders nothing; with 0x10 it draws.
TEST_F(OutputPaint, ExportKeepsThePreviewStillUnlessAsked) {
    SafeFrame(false);
    HeadlessOutputWindows preview(64, 36);
    g_frame = TwoColourFrame(64, 36, kRed, kRed);
    preview.exportState = 7;
    preview.Fill(kBlue);
    EXPECT_EQ(DrawRealTimeBMPandAvi(movie_, 0, 0), 7);
    EXPECT_EQ(g_renders.load(), 0);
    EXPECT_EQ(preview.Pixel(10, 10), kBlue);
    EXPECT_EQ(DrawRealTimeBMPandAvi(movie_, 0, kDrawDuringExport), 1);
    EXPECT_EQ(g_renders.load(), 1);
    EXPECT_EQ(preview.Pixel(10, 10), kRed);
}

// Bad inputs end the draw quietly after their trace.
TEST_F(OutputPaint, MissingPiecesAreTracedAndDrawNothing) {
    EXPECT_EQ(CreateVideoOutputDevicePtr(movie_), nullptr);  // no preview window at all
    EXPECT_TRUE(Traced("no VideoOutputDevice pointer available"));
    EXPECT_EQ(DrawRealTimeBMPandAvi(movie_, 0, 0), 1);
    EXPECT_EQ(g_renders.load(), 0);

    HeadlessOutputWindows preview(64, 36);
    VideoOutputDevice* device = CreateVideoOutputDevicePtr(movie_);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->deviceType, kDeviceMainPreview);
    EXPECT_EQ(RenderAndDraw(nullptr, movie_, 0, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(RenderAndDraw(device, nullptr, 0, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(RenderAndDraw(device, movie_, 0, 0, nullptr), E_FAIL);  // the renderer gives nothing
    PaintVideoDirect(device, movie_, nullptr);
    EXPECT_TRUE(Traced("PaintVideoDirect called with bad parameters"));

    // A frame whose aspect ratio does not fit its pixels is traced and still painted.
    IQZVideoFrame* squeezed = TwoColourFrame(64, 36, kRed, kRed, 4.0 / 3.0);
    PaintVideoDirect(device, movie_, squeezed);
    EXPECT_TRUE(Traced("ASPECT RATIO ERROR"));
    EXPECT_EQ(preview.Pixel(1, 1), kRed);
    squeezed->Release();
    ReleaseVideoOutputDevice(device);

    // The output format: RGB24 of the project's size; none for a project without a size.
    VideoFrameFormat* format = GetOutputFormatForProject(movie_);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->width, 64);
    EXPECT_EQ(format->subtype, MEDIASUBTYPE_RGB24);
    delete format;
    movie_->pi_Res[0] = 0;
    EXPECT_EQ(GetOutputFormatForProject(movie_), nullptr);

    // A device that owns a context but has no window: traced, and still freed.
    auto* orphan = new VideoOutputDevice();
    orphan->flags = kDeviceOwnsDC;
    orphan->hdc = preview.Dc();
    ReleaseVideoOutputDevice(orphan);
    EXPECT_TRUE(Traced("failed to release DC"));
}

// A video mode that records what it is asked.
class RecordingMode final : public IPreviewVideoMode {
public:
    void Describe(HWND* window, RECT* rect, int32_t* kind, int32_t* typeId) override {
        *window = ownWindow;
        *rect = RECT{0, 0, 64, 36};
        *kind = kind_;
        *typeId = 9;
    }
    bool HasVideoOutput() override { return true; }
    HRESULT PaintFrame(IQZVideoFrame* frame) override {
        frame->GetDimensions(lastSize);
        const uint8_t* p = frame->GetBits();
        painted.push_back(uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
        return S_OK;
    }
    HRESULT SetFormat(const VideoFrameFormat&) override {
        ++formats;
        return S_OK;
    }
    HRESULT DeviceAction(const DeviceActionRecord& record, int action) override {
        actions.emplace_back(record.area.Data1, action);
        return S_OK;
    }
    const char* TypeName() override { return "recording"; }
    bool ScalesFrames() override { return scales; }

    int32_t kind_ = 1;
    HWND ownWindow = nullptr;
    bool scales = false;
    int32_t lastSize[2] = {};
    std::vector<uint32_t> painted;
    std::vector<std::pair<uint32_t, int>> actions;
    int formats = 0;
};

class MulticamWindows final : public HeadlessOutputWindows {
public:
    MulticamWindows() : HeadlessOutputWindows(64, 36) {}
    IPreviewVideoMode* ActiveVideoMode() override { return &mode; }
    bool GetMainPreview(HDC*, RECT*) override { return false; }
    HWND GetPreviewGraphicsWindow(ProjektInfo*) override { return window; }
    bool GetMulticamAreaKeys(GUID* first, GUID* second) override {
        *first = GUID{1, 0, 0, {}};
        *second = GUID{2, 0, 0, {}};
        return true;
    }
    RecordingMode mode;
    HWND window = nullptr;
};

// A multicam project paints one picture per monitor area of its device frame.
TEST_F(OutputPaint, MulticamDeviceFramePaintsOnePicturePerArea) {
    ASSERT_TRUE(plat::ui::RegisterWindowClass("OutputPaintTestWindow", 0, DefWindowProc));
    MulticamWindows windows;
    windows.window = CreateWindowEx(0, "OutputPaintTestWindow", "", WS_POPUP, 0, 0, 64, 36, nullptr, nullptr,
                                    nullptr, nullptr);
    ASSERT_NE(windows.window, nullptr);
    movie_->pi_Flags2 |= PI_FLAG2_MULTICAM;
    VideoOutputDevice* device = CreateVideoOutputDevicePtr(movie_);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->areas.size(), 2u);
    EXPECT_EQ(GetFirstArea(device)->Data1, 1u);

    IQZVideoFrame* first = TwoColourFrame(64, 36, kRed, kRed);
    IQZVideoFrame* second = TwoColourFrame(64, 36, kBlue, kBlue);
    IQZVideoFrame* both = nullptr;
    ASSERT_EQ(AddDeviceFrame(&both, GUID{2, 0, 0, {}}, second, false), S_OK);
    ASSERT_EQ(AddDeviceFrame(&both, GUID{1, 0, 0, {}}, first, true), S_OK);
    PaintVideoDirect(device, movie_, both);
    EXPECT_EQ(windows.mode.painted, (std::vector<uint32_t>{kRed, kBlue}));
    EXPECT_EQ(windows.mode.actions, (std::vector<std::pair<uint32_t, int>>{{1, 4}, {2, 4}}));

    // A hardware-mixer mode announces each area before activating it.
    windows.mode.kind_ = kModeKindHardwareMixer;
    windows.mode.painted.clear();
    windows.mode.actions.clear();
    ReleaseVideoOutputDevice(device);
    device = CreateVideoOutputDevicePtr(movie_);
    g_frame = both;
    both = nullptr;
    EXPECT_EQ(RenderAndDraw(device, movie_, 0, 0, nullptr), S_OK);
    EXPECT_EQ(windows.mode.painted, (std::vector<uint32_t>{kRed, kBlue}));
    EXPECT_EQ(windows.mode.actions,
              (std::vector<std::pair<uint32_t, int>>{{1, 4}, {2, 4}, {1, 3}, {1, 4}, {2, 3}, {2, 4}}));
    EXPECT_EQ(windows.mode.formats, 2);
    EXPECT_EQ(windows.mode.lastSize[0], 64);  // fitted to the mode's 64 x 36 output

    // The engine's own frame is the overview's one picture: without a renderer
    // that gives each window its own, nothing is painted into the two.
    SetOutputFrameRenderer(nullptr);
    windows.mode.painted.clear();
    EXPECT_EQ(RenderAndDraw(device, movie_, 0, 0, nullptr), E_FAIL);
    EXPECT_TRUE(windows.mode.painted.empty());
    SetOutputFrameRenderer(HandOut);

    // A mode that scales frames itself gets them at their own size.
    IQZVideoFrame* small = TwoColourFrame(16, 9, kRed, kRed);
    IQZVideoFrame* fitted = FitVideoToDevice(device, small, nullptr);
    EXPECT_NE(fitted, small);
    fitted->Release();
    windows.mode.scales = true;
    fitted = FitVideoToDevice(device, small, nullptr);
    EXPECT_EQ(fitted, small);
    fitted->Release();
    small->Release();
    ReleaseVideoOutputDevice(device);
    first->Release();
    second->Release();
    DestroyWindow(windows.window);
    plat::ui::UnregisterWindowClass("OutputPaintTestWindow");
}

// A steady play draws frame after frame into the preview: once the first
// draws made the device and the paint frames, a draw allocates nothing. A
// device handed back comes out of the next draw as new: no monitor areas and
// no video mode of the draw before.
TEST_F(OutputPaint, SteadyDrawsTakeNothingNewAndDevicesComeBackCleared) {
    SafeFrame(false);
    struct Case {
        int32_t width, height;
        const char* name;
    } cases[] = {{64, 36, "scaled into the preview"}, {128, 72, "painted as it is"}};
    for (const Case& c : cases) {
        HeadlessOutputWindows preview(128, 72);
        g_frame = TwoColourFrame(c.width, c.height, kRed, kBlue);
        ASSERT_EQ(DrawRealTimeBMPandAvi(movie_, 0, 0), 1);
        ASSERT_EQ(DrawRealTimeBMPandAvi(movie_, 1, 0), 1);
        preview.Fill(0x123456);
        allocation_test::ResetCountedAllocations();
        allocation_test::CountAllocations(true);
        for (int32_t i = 0; i < 12; ++i) DrawRealTimeBMPandAvi(movie_, 2 + i, 0);
        allocation_test::CountAllocations(false);
        EXPECT_EQ(allocation_test::CountedAllocations(), 0) << c.name;
        EXPECT_EQ(preview.Pixel(10, 36), kRed) << c.name;
        EXPECT_EQ(preview.Pixel(120, 36), kBlue) << c.name;
        g_frame->Release();
        g_frame = nullptr;
    }
    EXPECT_EQ(g_renders.load(), 28);

    ASSERT_TRUE(plat::ui::RegisterWindowClass("OutputPaintKeptWindow", 0, DefWindowProc));
    movie_->pi_Flags2 |= PI_FLAG2_MULTICAM;
    {
        MulticamWindows windows;
        windows.window = CreateWindowEx(0, "OutputPaintKeptWindow", "", WS_POPUP, 0, 0, 64, 36, nullptr, nullptr,
                                        nullptr, nullptr);
        ASSERT_NE(windows.window, nullptr);
        VideoOutputDevice* device = CreateVideoOutputDevicePtr(movie_);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->areas.size(), 2u);
        ReleaseVideoOutputDevice(device);
        DestroyWindow(windows.window);
    }
    movie_->pi_Flags2 &= ~PI_FLAG2_MULTICAM;
    plat::ui::UnregisterWindowClass("OutputPaintKeptWindow");
    HeadlessOutputWindows preview(128, 72);
    VideoOutputDevice* device = CreateVideoOutputDevicePtr(movie_);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->areas.empty());
    EXPECT_EQ(GetFirstArea(device), nullptr);
    EXPECT_EQ(device->videoMode, nullptr);
    EXPECT_EQ(device->deviceType, kDeviceMainPreview);
    EXPECT_EQ(device->hdc, preview.Dc());
    EXPECT_EQ(device->flags, 0u);
    ReleaseVideoOutputDevice(device);
}

// Which window a draw paints into: disc authoring first, then the main
// preview, the style wizard and the project's preview graphics window; each
// device releases the context it took.
class ChoosingWindows final : public HeadlessOutputWindows {
public:
    ChoosingWindows() : HeadlessOutputWindows(32, 18) {}
    bool IsDiscMakerWindowVisible() override { return disc; }
    bool GetDiscPreview(HDC* dc, RECT* rect) override {
        if (!discPreview) return false;
        *dc = Dc();
        *rect = RECT{0, 0, 16, 9};
        return true;
    }
    bool GetMainPreview(HDC* dc, RECT* rect) override { return main && HeadlessOutputWindows::GetMainPreview(dc, rect); }
    bool IsStyleWizardVisible() override { return wizard; }
    bool GetStyleWizardPreview(HWND* w, RECT* rect) override {
        *w = wizardWindow;
        *rect = RECT{0, 0, 8, 8};
        return true;
    }
    HWND GetPreviewGraphicsWindow(ProjektInfo*) override { return graphics; }
    IPreviewVideoMode* ActiveVideoMode() override { return withMode ? &mode : nullptr; }

    bool disc = false, discPreview = false, main = false, wizard = false, withMode = false;
    HWND wizardWindow = nullptr, graphics = nullptr;
    RecordingMode mode;
};

// Window contexts as the window layer would give them: memory contexts, counted.
std::atomic<int> g_windowDcs{0};
HDC TakeWindowDc(HWND, bool) {
    ++g_windowDcs;
    return CreateCompatibleDC(nullptr);
}
int GiveBackWindowDc(HWND, HDC dc) {
    --g_windowDcs;
    return DeleteDC(dc);
}

TEST_F(OutputPaint, DevicesComeFromTheFirstWindowThatShowsVideo) {
    plat::gdi::SetWindowDcProvider({TakeWindowDc, GiveBackWindowDc});
    ASSERT_TRUE(plat::ui::RegisterWindowClass("OutputChoiceWindow", 0, DefWindowProc));
    const HWND window =
        CreateWindowEx(0, "OutputChoiceWindow", "", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    struct Case {
        bool disc, discPreview, main, wizard, withWizardWindow, graphics, withMode;
        int32_t type;  // 0: no device
        bool ownsDC;
        int32_t width;
    } cases[] = {
        {true, true, true, false, false, false, true, kDeviceVideoMode, true, 64},
        {true, true, true, false, false, false, false, kDeviceDiscPreview, false, 16},
        {true, false, true, false, false, false, false, kDeviceMainPreview, false, 32},
        {false, false, true, false, false, false, true, kDeviceVideoMode, true, 64},
        {false, false, false, true, true, false, false, kDeviceStyleWizard, true, 8},
        {false, false, false, true, true, false, true, kDeviceVideoMode, true, 64},
        {false, false, false, true, false, true, false, 0, false, 0},  // a wizard without window: none
        {false, false, false, false, false, true, false, kDeviceVideoMode, true, 40},
        {false, false, false, false, false, false, false, 0, false, 0},
    };
    int row = 0;
    for (const Case& c : cases) {
        ChoosingWindows windows;
        windows.disc = c.disc;
        windows.discPreview = c.discPreview;
        windows.main = c.main;
        windows.wizard = c.wizard;
        windows.wizardWindow = c.withWizardWindow ? window : nullptr;
        windows.graphics = c.graphics ? window : nullptr;
        windows.withMode = c.withMode;
        windows.mode.ownWindow = window;
        VideoOutputDevice* device = CreateVideoOutputDevicePtr(movie_);
        if (c.type == 0) {
            EXPECT_EQ(device, nullptr) << row;
        } else {
            ASSERT_NE(device, nullptr) << row;
            EXPECT_EQ(device->deviceType, c.type) << row;
            EXPECT_EQ((device->flags & kDeviceOwnsDC) != 0, c.ownsDC) << row;
            EXPECT_EQ(device->videoMode != nullptr, c.withMode) << row;
            EXPECT_EQ(device->rect.right - device->rect.left, c.width) << row;
        }
        ReleaseVideoOutputDevice(device);
        ++row;
    }
    EXPECT_TRUE(Traced("WARNING! We didn't get the active video mode"));
    EXPECT_FALSE(Traced("failed to release DC"));
    EXPECT_EQ(g_windowDcs.load(), 0);
    plat::gdi::SetWindowDcProvider({});
    DestroyWindow(window);
    plat::ui::UnregisterWindowClass("OutputChoiceWindow");
}

// The trim editor takes the position instead of a draw; an active output
// cache takes the paint frame instead of the window; an arrangement is
// refreshed at its play cursor, a media project not at all.
class CacheAndTrim final : public HeadlessOutputWindows, public IOutputFrameCache {
public:
    CacheAndTrim() : HeadlessOutputWindows(64, 36) { SetOutputFrameCache(this); }
    ~CacheAndTrim() override { SetOutputFrameCache(nullptr); }
    bool IsTrimEditorOpen() override { return trim; }
    void ShowTrimEditorPosition(int32_t position) override { trimPositions.push_back(position); }
    bool IsActiveFor(ProjektInfo*) override { return active; }
    bool StoreOutFrame(ProjektInfo*, int32_t position, IQZVideoFrame* frame) override {
        if (!accept) return false;
        int32_t size[2] = {};
        frame->GetDimensions(size);
        stored.push_back(position * 1000 + size[0]);
        return true;
    }
    bool trim = false, active = false, accept = false;
    std::vector<int32_t> trimPositions, stored;
};

TEST_F(OutputPaint, TrimEditorAndOutputCacheTakeTheDrawInstead) {
    SafeFrame(false);
    CacheAndTrim windows;
    g_frame = TwoColourFrame(32, 18, kRed, kRed);
    windows.trim = true;
    windows.Fill(kBlue);
    EXPECT_EQ(DrawRealTimeBMPandAvi(movie_, 5, 0), 1);
    EXPECT_EQ(windows.trimPositions, (std::vector<int32_t>{5}));
    EXPECT_EQ(g_renders.load(), 0);
    windows.trim = false;

    struct Case {
        bool active, accept, painted;
    } cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        windows.active = c.active;
        windows.accept = c.accept;
        windows.Fill(kBlue);
        DrawRealTimeBMPandAvi(movie_, 6, 0);
        EXPECT_EQ(windows.Pixel(3, 3), c.painted ? kRed : kBlue) << c.active << c.accept;
    }
    EXPECT_EQ(windows.stored, (std::vector<int32_t>{6064}));  // the paint frame, fitted to the device

    SetPlayCursorPosition(movie_, 4410, 0, 0);
    const int before = g_renders.load();
    RefreshVideoPreview(movie_);
    EXPECT_EQ(g_renders.load(), before + 1);
    EXPECT_EQ(windows.stored.size(), 1u);
    RefreshVideoPreview(Media(SI_FLAG_VIDEO));
    RefreshVideoPreview(nullptr);
    EXPECT_EQ(g_renders.load(), before + 1);
}

// Playback that reports whether it runs.
class RunningPlayback final : public IPlaybackServices {
public:
    ProjektInfo* GetPlayingProject() override { return nullptr; }
    bool IsPlaying(ProjektInfo*, uint32_t) override { return true; }
    void StopPlayback(uint32_t) override {}
    void AbortPlayback() override {}
    int32_t GetPlayStartPosition(ProjektInfo*) override { return 0; }
    void MarkPlayingProjectChanged(ProjektInfo*, int32_t, int32_t) override {}
    bool StartPreviewPlayback(const PreviewStart&, std::string&) override { return false; }
    void SetPreviewFill(int32_t, PreviewFill) override {}
};

// An object is drawn alone only while playback is off; the draw-state word
// tells the object copy code that a draw happened.
TEST_F(OutputPaint, ObjectPreviewStaysStillDuringPlayback) {
    HeadlessOutputWindows preview(32, 18);
    PlayListEntry* object = Add(0, 0, 44100, SI_FLAG_VIDEO);
    ASSERT_NE(object, nullptr);
    RunningPlayback playing;
    SetPlaybackServices(&playing);
    SetObjectDrawState(5);
    EXPECT_TRUE(DrawObjectFrameToOutputEx(object, 0, 0));
    EXPECT_EQ(ObjectDrawState(), 5);
    SetPlaybackServices(nullptr);
    EXPECT_FALSE(DrawObjectFrameToOutput(object, 0, 0));
    EXPECT_EQ(ObjectDrawState(), 1);
    SetObjectDrawState(2);
    EXPECT_FALSE(DrawObjectFrameToOutput(object, 0, 0));
    EXPECT_EQ(ObjectDrawState(), 2);  // held by the object copy code
    SetObjectDrawState(0);
}

// The aspect option comes from the profile and its menu command stores the switch.
TEST_F(OutputPaint, PreviewSettingsLoadAndTheAspectCommandStoresItsSwitch) {
    AppServices().WriteIniInt("Video", "KeepAspRatioForVideoMonitor", 0, nullptr);
    AppServices().WriteIniInt("system", "ThreadedArrangerHandlingFlags", 11, nullptr);
    LoadPreviewOutputSettings();
    EXPECT_EQ(OutputSettings().keepAspectForMonitor.load(), 0);
    EXPECT_EQ(OutputSettings().threadedArranger.load(), 11);
    EXPECT_EQ(OutputSettings().drawerPriority.load(), -1);
    ToggleKeepAspectForVideoMonitor();
    EXPECT_EQ(OutputSettings().keepAspectForMonitor.load(), 1);
    EXPECT_EQ(AppServices().GetIniInt("Video", "KeepAspRatioForVideoMonitor", 7), 1);
    AppServices().WriteIniInt("system", "ThreadedArrangerHandlingFlags", 0, nullptr);
    OutputSettings().threadedArranger = 0;
}

// Device frames: built by area, looked up by key, refused on plain frames.
TEST(DeviceFrames, AreasAreFoundByKeyAndPlainFramesRefused) {
    IQZVideoFrame* red = TwoColourFrame(8, 8, kRed, kRed);
    IQZVideoFrame* blue = TwoColourFrame(4, 4, kBlue, kBlue);
    const GUID a{0xA, 0, 0, {}}, b{0xB, 0, 0, {}}, c{0xC, 0, 0, {}};
    IQZVideoFrame* device = CreateDeviceVideoFrame(a, red);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(AddDeviceFrame(&device, b, blue, true), S_OK);
    int32_t size[2] = {};
    device->GetDimensions(size);  // the head answers
    EXPECT_EQ(size[0], 4);

    IQZVideoFrame* out = device;
    device->AddRef();
    EXPECT_EQ(GetFrameForArea(&a, &out), S_OK);
    EXPECT_EQ(out, red);
    EXPECT_EQ(GetFrameForArea(&c, &out), E_FAIL);  // `out` is a plain frame now
    EXPECT_EQ(GetFrameForArea(nullptr, &out), E_POINTER);
    out->Release();
    void* addon = nullptr;
    ASSERT_EQ(device->QueryInterface(IID_IQZVideoFrameDeviceAddon, &addon), S_OK);
    auto* areas = static_cast<IQZVideoFrameDeviceAddon*>(addon);
    IQZVideoFrame* none = nullptr;
    EXPECT_EQ(areas->GetFrameForArea(&c, &none), E_FAIL);
    EXPECT_EQ(areas->GetFrameForArea(&a, nullptr), E_POINTER);
    areas->Release();

    IQZVideoFrame* plain = red;
    EXPECT_EQ(AddDeviceFrame(&plain, a, blue, false), E_FAIL);
    EXPECT_EQ(AddDeviceFrame(nullptr, a, blue, false), E_POINTER);
    EXPECT_EQ(CreateDeviceVideoFrame(a, nullptr), nullptr);
    device->Release();
    red->Release();
    blue->Release();
}

// A worker holding the draw lock sends the waiting thread a message: the
// wait handles it, so the worker finishes and lets the lock go.
LRESULT AnswerSeven(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    return message == WM_USER ? 7 : DefWindowProc(hwnd, message, w, l);
}

TEST(DrawLockConcurrency, WaitingHandlesMessagesSentByTheHolder) {
    ASSERT_TRUE(plat::ui::RegisterWindowClass("DrawLockTestWindow", 0, AnswerSeven));
    const HWND window =
        CreateWindowEx(0, "DrawLockTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    plat::Event held(true, false);
    std::atomic<LRESULT> answer{0};
    std::thread worker([&] {
        DrawLockHold hold;
        held.Set();
        answer = SendMessage(window, WM_USER, 0, 0);
    });
    held.Wait();
    {
        DrawLockHold hold;  // would never return if the wait ignored the sent message
        EXPECT_TRUE(GetDrawLock().IsHeldByCurrentThread());
        DrawLockHold nested;
    }
    worker.join();
    EXPECT_EQ(answer.load(), 7);
    EXPECT_FALSE(GetDrawLock().IsHeldByCurrentThread());
    DestroyWindow(window);
    plat::ui::UnregisterWindowClass("DrawLockTestWindow");
}

}  // namespace output_paint_test

namespace output_paint_test {

// A play unit that runs, so that the out cache takes frames.
class RunningPlayUnit : public IFrameCachePlayback {
public:
    int32_t PlayUnitState(ProjektInfo*) override { return kPlayUnitRunning; }
    bool IsPlaying() override { return true; }
};

// The preview and the frame cache linked as the program links them: a frame
// rendered ahead goes into the cache without being painted, and the timer's
// show paints the cached frame into the preview.
TEST_F(OutputPaint, LinkedToTheFrameCacheFramesAreStoredAheadAndPaintedWhenDue) {
    SafeFrame(false);
    movie_->pi_FrameRate = 25;
    movie_->pi_Periods = 44100;
    {
        ProgramSettingsAccess s;
        ApplyFrameCacheLevel(*s, 1, 2400000);
    }
    RunningPlayUnit playUnit;
    SetFrameCachePlayback(&playUnit);
    LinkOutputAndFrameCache(true);
    HeadlessOutputWindows preview(64, 36);
    g_frame = TwoColourFrame(64, 36, kRed, kBlue);
    ASSERT_TRUE(IsOutCacheActive(movie_));

    preview.Fill(0x123456);
    RenderFrameIntoCache(movie_, 0);
    EXPECT_EQ(g_renders.load(), 1);
    EXPECT_NE(FindOutFrame(movie_, 0), nullptr);
    EXPECT_EQ(preview.Pixel(10, 18), 0x123456u);  // stored, not painted

    ShowCachedFrame(movie_, 0);
    EXPECT_EQ(g_renders.load(), 1);  // painted from the cache, not rendered again
    EXPECT_EQ(preview.Pixel(10, 18), kRed);
    EXPECT_EQ(preview.Pixel(54, 18), kBlue);

    LinkOutputAndFrameCache(false);
    FlushOutCache();
    SetFrameCachePlayback(nullptr);
    ProgramSettingsAccess s;
    *s = saved_;
}

// Frames the cache renders ahead as one run go through the engine for the
// preview's device: each is handed to the live player, told to the multicam
// editor and stored for the timer, in order, and none is painted ahead; the
// one-frame draw is never asked.
TEST_F(OutputPaint, LinkedToTheFrameCacheARunOfFramesIsStoredAheadInOrder) {
    SafeFrame(false);
    SetOutputFrameRenderer(nullptr);  // the engine's own render
    movie_->pi_FrameRate = 25;
    movie_->pi_Periods = 44100;
    {
        ProgramSettingsAccess s;
        ApplyFrameCacheLevel(*s, 1, 2400000);
        s->NumberOfPreLoadFrames = 4;
    }
    RunningPlayUnit playUnit;
    SetFrameCachePlayback(&playUnit);
    LinkOutputAndFrameCache(true);
    struct CountingHost final : OutputCacheHost {
        HRESULT DrawRealTimeBMPandAvi(ProjektInfo* project, int32_t position, uint32_t flags) override {
            ++single;
            return OutputCacheHost::DrawRealTimeBMPandAvi(project, position, flags);
        }
        std::atomic<int> single{0};
    } host;
    SetFrameCacheHost(&host);
    struct Recording final : HeadlessOutputWindows {
        Recording() : HeadlessOutputWindows(64, 36) {}
        void HandToLivePlayer(IQZVideoFrame*) override { ++handed; }
        void TellMulticamEditorPosition(ProjektInfo*, int32_t position) override { told.push_back(position); }
        int handed = 0;
        std::vector<int32_t> told;
    } preview;
    preview.Fill(0x123456);

    FillOutCacheAtPlayStart(movie_, 0);
    EXPECT_EQ(host.single.load(), 0);
    EXPECT_EQ(preview.told, (std::vector<int32_t>{0, 1764, 3528, 5292}));
    EXPECT_EQ(preview.handed, 4);
    for (int32_t position : {0, 1764, 3528, 5292}) {
        PLAT_LOCK_GUARD(hold, OutCacheLock());
        const FrameCacheEntry* entry = FindOutFrame(movie_, position);
        ASSERT_NE(entry, nullptr) << position;
        EXPECT_EQ(entry->width, 64);
    }
    EXPECT_EQ(preview.Pixel(10, 18), 0x123456u);  // stored, not painted
    ShowCachedFrame(movie_, 1764);
    EXPECT_NE(preview.Pixel(10, 18), 0x123456u);

    LinkOutputAndFrameCache(false);
    FlushOutCache();
    SetFrameCachePlayback(nullptr);
    ProgramSettingsAccess s;
    *s = saved_;
}

}  // namespace output_paint_test
