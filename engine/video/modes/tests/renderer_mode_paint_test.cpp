// The renderer mode with the in-process renderer over an in-process graph:
// it paints the same picture as the DIB drawer mode into a headless window,
// black before the first frame; the graph's run, stop and close calls; a
// foreign renderer takes no frames; and a release while another thread paints.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/video/modes/dshow_video_mode.h"
#include "engine/video/modes/software_renderer.h"
#include "engine/video/modes/tests/mode_test_support.h"
#include "engine/video/modes/vfw_video_mode.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/ui/message_queue.h"

namespace renderer_paint_test {

using namespace mode_tests;

// Guards the call list, because the concurrency test uses a mode from two threads and either of
// them may end up in the graph.
std::mutex g_callsLock;
std::vector<std::string> g_calls;

void Record(const std::string& call) {
    std::lock_guard hold(g_callsLock);
    g_calls.push_back(call);
}

// Returns a copy made under the lock, so a test can compare it while other calls are still being
// recorded.
std::vector<std::string> Calls() {
    std::lock_guard hold(g_callsLock);
    return g_calls;
}

// A graph that runs and stops at once and records every call.
class InProcessGraph final : public IQzFilterGraph {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown && iid != IID_IQzFilterGraph) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IQzFilterGraph*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            Record("graph gone");
            delete this;
        }
        return left;
    }
    HRESULT AddFilter(IUnknown* filter, const char* name) override {
        IQzVideoRendererInput* input = nullptr;
        // Asks the filter for the renderer input interface to learn which kind it is;
        // ForeignRenderer does not answer it. The reference is dropped at once, so the graph keeps
        // no hold on the filter.
        const bool ours = SUCCEEDED(filter->QueryInterface(IID_IQzVideoRendererInput, reinterpret_cast<void**>(&input)));
        if (input != nullptr) input->Release();
        Record(std::string("add ") + name + (ours ? " (in-process)" : ""));
        return S_OK;
    }
    HRESULT RemoveFilter(IUnknown*) override {
        Record("remove");
        return S_OK;
    }
    HRESULT Run() override {
        Record("run");
        // Unlike the call log this state feeds back into the mode through GetState; it is atomic
        // because that may happen on another thread.
        state_ = kGraphRunning;
        return S_OK;
    }
    HRESULT Stop() override {
        Record("stop");
        state_ = kGraphStopped;
        return S_OK;
    }
    HRESULT GetState(uint32_t, int32_t* state) override {
        *state = state_;
        return S_OK;
    }

private:
    ~InProcessGraph() = default;
    std::atomic<ULONG> refs_{1};
    std::atomic<int32_t> state_{kGraphStopped};
};

// Registered in the class table, but also called directly by the test that needs a graph of its
// own.
HRESULT MakeGraph(IUnknown*, REFIID iid, void** out) {
    auto* graph = new InProcessGraph();
    const HRESULT hr = graph->QueryInterface(iid, out);
    graph->Release();
    return hr;
}

// A renderer of another kind, registered in the class table.
class ForeignRenderer final : public IUnknown {
public:
    // Answers IUnknown and nothing else, so a mode can create this renderer and add it to a graph
    // but finds no way to hand it frames.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = iid == IID_IUnknown ? this : nullptr;
        if (*out == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

private:
    std::atomic<ULONG> refs_{1};
};

HRESULT MakeForeignRenderer(IUnknown*, REFIID iid, void** out) {
    auto* renderer = new ForeignRenderer();
    const HRESULT hr = renderer->QueryInterface(iid, out);
    renderer->Release();
    return hr;
}

// Gives neighbouring pixels different colours, so a shift by one pixel shows. The pixel (10, 4) is
// red 40, green 20, blue 14, that is 0x28140E. At 64 x 48 the largest parts are 63 * 4 = 252 and
// 47 * 5 = 235, so no colour runs into the next.
uint32_t Gradient(int32_t x, int32_t y, int32_t, int32_t) {
    return (uint32_t(x * 4) << 16) | (uint32_t(y * 5) << 8) | uint32_t((x + y) & 0xFF);
}

plat::ComPtr<IQZVideoMode> MakeMode(int32_t kind, HWND window, RECT rect) {
    VideoModeParams p;
    BuildPlaybackParameters(&p, window, &rect, kind, nullptr, 0, kind == kVideoModeRenderer ? kUsageCapture
                                                                                             : kUsagePlayback);
    if (kind == kVideoModeRenderer) p.graphKind = kGraphKindDirect;
    // The window rectangle is placed within the parent, but the video and target rectangles start
    // at zero: {16, 8, 80, 56} becomes {0, 0, 64, 48}.
    p.videoRect = p.targetRect = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    IQZVideoMode* mode = nullptr;
    // A failed creation is reported with the kind and leads to an empty pointer, which the tests
    // check before they go on.
    EXPECT_EQ(CreateVideoModeObject(&p, nullptr, &mode, nullptr, 0), S_OK) << kind;
    return plat::ComPtr<IQZVideoMode>::Adopt(mode);
}

plat::ComPtr<IQzPlaybackVideoMode> Playback(IQZVideoMode* mode) {
    IQzPlaybackVideoMode* playback = nullptr;
    if (mode != nullptr) mode->QueryInterface(IID_IQzPlaybackVideoMode, reinterpret_cast<void**>(&playback));
    return plat::ComPtr<IQzPlaybackVideoMode>::Adopt(playback);
}

// An unchecked cast, valid only for a mode made as kVideoModeRenderer or by
// CreateGraphRendererMode.
CQzDShowRendererVideoMode* Renderer(IQZVideoMode* mode) { return static_cast<CQzDShowRendererVideoMode*>(mode); }

// UpdateWindow paints before it returns, so the picture can be read straight afterwards without
// running a message loop.
void Repaint(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

class RendererModePaint : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard hold(g_callsLock);
            g_calls.clear();
        }
        // Only the graph is registered here. With no renderer class in the table the mode uses its
        // in-process renderer, as the first expected log line shows.
        ASSERT_TRUE(plat::RegisterComClass(CLSID_FilterGraph, &MakeGraph));
    }
    void TearDown() override {
        plat::RevokeComClass(CLSID_FilterGraph);
        // Also covers a test that stopped at a failed assertion before it could revoke its foreign
        // renderer.
        plat::RevokeComClass(CLSID_VideoRenderer);
        DestroyVideoModeHelperWindow();
    }
};

TEST_F(RendererModePaint, PaintsWhatTheDrawerModePaintsAndBlackBeforeTheFirstFrame) {
    const RECT rect{16, 8, 80, 56};
    TestWindow drawerWindow(96, 64), rendererWindow(96, 64);
    auto drawer = MakeMode(kVideoModeVfW, drawerWindow.hwnd(), rect);
    auto renderer = MakeMode(kVideoModeRenderer, rendererWindow.hwnd(), rect);
    ASSERT_TRUE(drawer);
    ASSERT_TRUE(renderer);
    // Creation adds the renderer but does not run the graph, and the drawer mode made before it
    // leaves no entry at all.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"add Video Renderer (in-process)"}));
    HWND child = Renderer(renderer.Get())->RendererWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), rendererWindow.hwnd());

    // Before any frame the renderer's window is black.
    Repaint(child);
    std::vector<uint32_t> picture = rendererWindow.Picture();
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) ASSERT_EQ(rendererWindow.Pixel(picture, x, y), 0u) << x << "," << y;

    // The graph runs; a frame of the window's size is shown exactly, as the drawer mode shows it.
    ASSERT_EQ(Renderer(renderer.Get())->RunGraph(1), S_OK);
    IQZVideoFrame* frame = MakeFrame(64, 48, &Gradient);
    ASSERT_EQ(Playback(drawer.Get())->PaintFrame(frame, 0), S_OK);
    ASSERT_EQ(Playback(renderer.Get())->PaintFrame(frame, 0), S_OK);
    picture = rendererWindow.Picture();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(rendererWindow.Pixel(picture, rect.left + x, rect.top + y), Gradient(x, y, 64, 48)) << x << "," << y;
    EXPECT_EQ(picture, drawerWindow.Picture());

    // The mode's own paint step checks the frame against its record first.
    auto* handler = static_cast<CQzPlaybackVideoModeHandler*>(Renderer(renderer.Get()));
    // 32 x 24 does not match the 64 x 48 record, so PaintVideo refuses it and leaves the picture
    // alone. PaintFrame below accepts the same frame and scales it.
    IQZVideoFrame* wrong = MakeFrame(32, 24, &Quadrants);
    EXPECT_EQ(handler->PaintVideo(wrong, 0), E_FAIL);
    EXPECT_EQ(rendererWindow.Picture(), picture);
    EXPECT_EQ(handler->PaintVideo(frame, 0), S_OK);

    // A scaled frame and a repaint match as well.
    ASSERT_EQ(Playback(drawer.Get())->PaintFrame(wrong, 0), S_OK);
    ASSERT_EQ(Playback(renderer.Get())->PaintFrame(wrong, 0), S_OK);
    Repaint(child);
    EXPECT_EQ(rendererWindow.Picture(), drawerWindow.Picture());
    // The frame is doubled from 32 x 24 to 64 x 48, so (56, 40) shows its pixel (28, 20). That
    // lies right of 16 and below 12, in the white quadrant.
    EXPECT_EQ(rendererWindow.Pixel(rendererWindow.Picture(), rect.left + 56, rect.top + 40), 0xFFFFFFu);
    wrong->Release();
    frame->Release();

    // Closing stops the graph, takes the renderer out and its window with it.
    {
        std::lock_guard hold(g_callsLock);
        g_calls.clear();
    }
    // Drops the last reference, so the whole shutdown happens here, and its three calls are
    // compared in order.
    renderer.Reset();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop", "remove", "graph gone"}));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(RendererModePaint, ARendererOfAnotherKindTakesNoFramesAndAModeWithoutAWindowWaitsForOne) {
    const RECT rect{0, 0, 64, 48};
    TestWindow window(64, 48);
    IQZVideoFrame* frame = MakeFrame(64, 48, &Quadrants);
    {
        ASSERT_TRUE(plat::RegisterComClass(CLSID_VideoRenderer, &MakeForeignRenderer));
        auto mode = MakeMode(kVideoModeRenderer, window.hwnd(), rect);
        ASSERT_TRUE(mode);
        EXPECT_EQ(Renderer(mode.Get())->RendererWindow(), nullptr);
        EXPECT_EQ(Playback(mode.Get())->PaintFrame(frame, 0), E_FAIL);  // never a success it did not paint
        VideoFrameFormat format{};
        EXPECT_EQ(Playback(mode.Get())->GetFrameFormat(&format), E_FAIL);
        // The second half of the test needs the in-process renderer again. The mode above has
        // already made its own renderer and lives until the block ends.
        plat::RevokeComClass(CLSID_VideoRenderer);
    }
    // A capture graph's mode has no window until its record gets one.
    IQzFilterGraph* capture = nullptr;
    // Made directly, so the test holds its own reference to the graph and has to release it
    // besides the mode.
    ASSERT_EQ(MakeGraph(nullptr, IID_IQzFilterGraph, reinterpret_cast<void**>(&capture)), S_OK);
    IQZVideoMode* mode = nullptr;
    ASSERT_EQ(CreateGraphRendererMode(capture, &mode), S_OK);
    EXPECT_EQ(Playback(mode)->PaintFrame(frame, 0), E_FAIL);
    VideoModeParams p = DefaultVideoModeParams();
    // Only the window and the two rectangles are taken from the record. Once they are set the same
    // frame that was just refused is painted.
    p.mask = VMP_WINDOW | VMP_WINDOW_RECT | VMP_VIDEO_RECT;
    p.window = WindowToRecord(window.hwnd());
    p.windowRect = rect;
    p.videoRect = rect;
    ASSERT_EQ(mode->SetParams(&p), S_OK);
    EXPECT_EQ(Playback(mode)->PaintFrame(frame, 0), S_OK);
    std::vector<uint32_t> picture = window.Picture();
    // The sample points lie well inside the quadrants: (8, 8) is upper left and red, (56, 40) is
    // lower right and white.
    EXPECT_EQ(window.Pixel(picture, 8, 8), 0xFF0000u);
    EXPECT_EQ(window.Pixel(picture, 56, 40), 0xFFFFFFu);
    mode->Release();
    capture->Release();
    frame->Release();
}

// Another thread paints through its own reference while the mode's owner
// closes and releases it: every frame is drawn whole or refused, the window
// goes once, and nothing is left (label "concurrency", ThreadSanitizer).
TEST_F(RendererModePaint, ConcurrencyReleaseWhileFramesArePainted) {
    TestWindow window(120, 90);
    auto mode = MakeMode(kVideoModeRenderer, window.hwnd(), RECT{0, 0, 100, 75});
    ASSERT_TRUE(mode);
    HWND child = Renderer(mode.Get())->RendererWindow();
    auto playback = Playback(mode.Get());
    std::atomic<bool> stop{false}, started{false};
    std::atomic<int> painted{0}, refused{0};
    // The second reference is moved into the worker, so after the owner's Reset the worker alone
    // keeps the object alive, and the final release happens on its thread.
    std::thread worker([&, playback = std::move(playback)] {
        IQZVideoFrame* frame = MakeFrame(64, 48, &Quadrants);
        while (!stop.load()) {
            const HRESULT hr = playback->PaintFrame(frame, 0);
            (SUCCEEDED(hr) ? painted : refused)++;
            started = true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        frame->Release();
    });
    // Waits for five painted frames, but for no more than 2000 rounds. Messages are dispatched
    // meanwhile because the window belongs to this thread.
    for (int i = 0; i < 2000 && painted.load() < 5; ++i) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 20; ++i) {
        VideoModeParams p = DefaultVideoModeParams();
        p.mask = VMP_WINDOW_RECT;
        // Widths go through 60, 80, 100, 120 and heights through 45, 60, 75; i = 5 gives 80 x 75.
        // Twenty rounds cover all twelve pairs while the worker keeps painting.
        p.windowRect = RECT{0, 0, 60 + (i % 4) * 20, 45 + (i % 3) * 15};
        mode->SetParams(&p);
    }
    EXPECT_EQ(mode->Close(kCloseAll), S_OK);
    mode.Reset();  // the worker's reference keeps the object
    EXPECT_FALSE(IsWindow(child));
    // Taken after the close, so the wait below needs a refusal that came later: proof that the
    // worker called into the closed mode and got an error back.
    const int before = refused.load();
    for (int i = 0; i < 5000 && refused.load() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    // Must come before the function ends, since the worker uses the counters and flags on this
    // stack by reference.
    worker.join();
    EXPECT_GT(painted.load(), 0);
    EXPECT_GT(refused.load(), before);
}

}  // namespace renderer_paint_test
