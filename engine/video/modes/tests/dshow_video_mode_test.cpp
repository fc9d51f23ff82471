// The renderer mode over an in-process graph and renderer registered in the
// class table for the test: starting and stopping the graph, the close
// stages, the message and helper windows; and what it answers with no graph
// registered, as on this system.

#include <gtest/gtest.h>

#include <atomic>

#include "engine/video/modes/dshow_video_mode.h"
#include "engine/video/modes/tests/mode_test_support.h"
#include "engine/video/modes/video_mode_owner.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"

namespace dshow_test {

// What the fake graph answers and the state it reports afterwards, along with a log of the calls
// in order. Results and states are set separately, so a test can let Run answer S_FALSE and still
// end up running or merely paused.
struct GraphScript {
    HRESULT run = S_FALSE;
    int32_t stateAfterRun = kGraphRunning;
    HRESULT stop = S_FALSE;
    int32_t stateAfterStop = kGraphStopped;
    std::vector<std::string> calls;
};
// Global because the graph is created through the class table, where the test cannot hand it a
// script.
GraphScript g_script;

class FakeGraph final : public IQzFilterGraph {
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
            // Logged before the delete, so a test can tell when the last reference to the graph
            // was dropped.
            g_script.calls.push_back("graph gone");
            delete this;
        }
        return left;
    }
    HRESULT AddFilter(IUnknown*, const char* name) override {
        g_script.calls.push_back(std::string("add ") + name);
        return S_OK;
    }
    HRESULT RemoveFilter(IUnknown*) override {
        g_script.calls.push_back("remove");
        return S_OK;
    }
    HRESULT Run() override {
        g_script.calls.push_back("run");
        // The scripted state is taken over whatever Run returns, and GetState reports it at once
        // without using its timeout.
        state_ = g_script.stateAfterRun;
        return g_script.run;
    }
    HRESULT Stop() override {
        g_script.calls.push_back("stop");
        state_ = g_script.stateAfterStop;
        return g_script.stop;
    }
    HRESULT GetState(uint32_t, int32_t* state) override {
        *state = state_;
        return S_OK;
    }

private:
    ~FakeGraph() = default;
    std::atomic<ULONG> refs_{1};
    int32_t state_ = kGraphStopped;
};

// A renderer that offers nothing beyond IUnknown, enough to be created and added to the graph.
class FakeRenderer final : public IUnknown {
public:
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

// A class-table creator for either fake. The object starts with one reference, the query adds the
// caller's, and the release drops the first; a refused interface therefore destroys the object.
template <class T>
HRESULT Make(IUnknown*, REFIID iid, void** out) {
    auto* object = new T();
    const HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

class DShowVideoModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets the answers and the log, so nothing scripted by an earlier test carries over.
        g_script = GraphScript{};
        ASSERT_TRUE(plat::RegisterComClass(CLSID_FilterGraph, &Make<FakeGraph>));
        ASSERT_TRUE(plat::RegisterComClass(CLSID_VideoRenderer, &Make<FakeRenderer>));
    }
    void TearDown() override {
        plat::RevokeComClass(CLSID_FilterGraph);
        plat::RevokeComClass(CLSID_VideoRenderer);
        // The helper window is reached through a free function and not through a mode, so the
        // fixture takes it down itself.
        DestroyVideoModeHelperWindow();
    }
    // A renderer mode of its own graph.
    plat::ComPtr<IQZVideoMode> OwnMode() {
        VideoModeParams p = DefaultVideoModeParams();
        p.kind = kVideoModeRenderer;
        p.graphKind = kGraphKindDirect;
        p.usage = kUsageCapture;
        IQZVideoMode* mode = nullptr;
        // A non-fatal check, since the fatal kind cannot be used in a function that returns a
        // value; callers have to look at the result themselves.
        EXPECT_EQ(CreateVideoModeObject(&p, nullptr, &mode, nullptr, 0), S_OK);
        // Adopt takes over the creation reference without adding one, so resetting the pointer is
        // the mode's last release.
        return plat::ComPtr<IQZVideoMode>::Adopt(mode);
    }
    // An unchecked cast, valid only for modes created as the renderer kind.
    static CQzDShowRendererVideoMode* Renderer(IQZVideoMode* mode) {
        return static_cast<CQzDShowRendererVideoMode*>(mode);
    }
};

TEST_F(DShowVideoModeTest, AGraphThatRunsAtOnceHasStarted) {
    auto mode = OwnMode();
    ASSERT_TRUE(mode);
    CQzDShowRendererVideoMode* renderer = Renderer(mode.Get());
    EXPECT_TRUE(renderer->IsReady());
    struct Case {
        HRESULT run;
        int32_t state;
        HRESULT expected;
    };
    // Run's own result is not the last word: S_FALSE means the graph is still changing state, and
    // the state it reaches decides. The same S_FALSE gives S_OK with a running graph and E_FAIL
    // with a paused one.
    const Case cases[] = {
        {S_OK, kGraphRunning, S_OK},     // starts at once
        {S_FALSE, kGraphRunning, S_OK},  // gets there within the wait
        {S_FALSE, kGraphPaused, E_FAIL}, // does not get there
        {E_FAIL, kGraphStopped, E_FAIL},
    };
    for (const Case& c : cases) {
        g_script.run = c.run;
        g_script.stateAfterRun = c.state;
        // The same mode is used for every case, so RunGraph must also cope with a graph that an
        // earlier case left running or paused.
        EXPECT_EQ(renderer->RunGraph(1), c.expected) << c.run << " " << c.state;
    }
    EXPECT_EQ(renderer->RunGraph(0), E_FAIL);  // without flag bit 0
    g_script.stop = S_OK;
    EXPECT_EQ(renderer->StopGraph(), S_OK);
}

TEST_F(DShowVideoModeTest, ClosingRunsItsStagesOnTheMessageWindowAndTakesTheGraphDown) {
    // The fixture's mode holds the only reference, which the reset further down relies on.
    auto mode = OwnMode();
    CQzDShowRendererVideoMode* renderer = Renderer(mode.Get());
    HWND messages = renderer->MessageWindow();
    ASSERT_NE(messages, nullptr);
    // The message window is a top-level window, not a child of the mode's output window.
    EXPECT_EQ(GetParent(messages), nullptr);
    // Asking for no stage at all is an error, not a close that does nothing.
    EXPECT_EQ(renderer->CloseStages(0), E_UNEXPECTED);
    // The helper window is parked beyond the screen, without a size.
    HWND helper = VideoModeHelperWindow();
    ASSERT_NE(helper, nullptr);
    RECT r{};
    GetWindowRect(helper, &r);
    EXPECT_GE(r.left, 30000);
    EXPECT_GE(r.top, 30000);
    EXPECT_EQ(r.right - r.left, 0);
    const RECT park = CQzDShowVideoModeBase::GetHelperWindowRect();
    EXPECT_EQ(park.left, 30000);
    EXPECT_EQ(park.top, 30000);
    // Drops the calls made while the mode was set up, so the comparison below sees only the
    // closing.
    g_script.calls.clear();
    mode.Reset();  // the last release closes every stage
    // The order is the point: the graph is stopped before its filter is taken out, and it is
    // released last.
    EXPECT_EQ(g_script.calls, (std::vector<std::string>{"stop", "remove", "graph gone"}));
    // The handle was copied earlier because the mode that owned the window is gone by now.
    EXPECT_FALSE(IsWindow(messages));
}

TEST_F(DShowVideoModeTest, AModeInACaptureGraphUsesThatGraph) {
    // The test keeps this reference for itself, so the graph can outlive the mode made on it.
    IQzFilterGraph* capture = nullptr;
    ASSERT_EQ(Make<FakeGraph>(nullptr, IID_IQzFilterGraph, reinterpret_cast<void**>(&capture)), S_OK);
    IQZVideoMode* mode = nullptr;
    ASSERT_EQ(CreateGraphRendererMode(capture, &mode), S_OK);
    EXPECT_EQ(Renderer(mode)->Graph(), capture);
    // Adding the renderer is the only thing done to the graph: creating the mode neither runs nor
    // stops it.
    EXPECT_EQ(g_script.calls, (std::vector<std::string>{"add Video Renderer"}));
    VideoModeInfoQuery q{};
    q.size = kVideoModeInfoQuerySize;
    q.question = kInfoCaps;
    ASSERT_EQ(mode->GetInfo(&q), S_OK);
    EXPECT_EQ(q.caps, kCapsCapturePreview);  // never a playback mode
    mode->Release();
    // Only the mode's reference went: the capture graph is still there.
    EXPECT_EQ(std::count(g_script.calls.begin(), g_script.calls.end(), "graph gone"), 0);
    // Drops the test's own reference, which is the last one, so the graph is destroyed here.
    capture->Release();
    EXPECT_EQ(CreateGraphRendererMode(nullptr, &mode), E_POINTER);
}

// Uses no fixture, because the fixture would register the very classes whose absence is tested
// here.
TEST(DShowVideoModeHere, WithoutAGraphClassTheModeCannotBeMade) {
    // Created before the attempt so that it catches the message the failure logs.
    mode_tests::ModeLog log;
    VideoModeParams p = DefaultVideoModeParams();
    p.kind = kVideoModeRenderer;
    p.graphKind = kGraphKindDirect;
    IQZVideoMode* mode = nullptr;
    // The class table's own error reaches the caller unchanged, and the mode pointer stays null.
    EXPECT_EQ(CreateVideoModeObject(&p, nullptr, &mode, nullptr, 0), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(mode, nullptr);
    EXPECT_GE(log.Count("QzVideoMode: Failed at file: QzVideoMode"), 1);
    // There is no fixture teardown here, so the helper window is removed by hand.
    DestroyVideoModeHelperWindow();
}

}  // namespace dshow_test
