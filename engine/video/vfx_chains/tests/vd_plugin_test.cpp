// The VirtualDub filter host with real filter modules built for the tests.
#include "engine/video/vfx_chains/vd_plugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <sstream>

#include "core/log/logger.h"
#include "engine/video/vfx_chains/tests/chain_test_support.h"
#include "engine/video/vfx_chains/tests/filters/test_filter.h"
#include "engine/video/vfx_chains/video_plugin_log.h"
#include "engine/video/vfx_chains/video_plugin_manager.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace vd_plugin_test {

using chain_test_support::PluginFolder;
using chain_test_support::RecordedBoxes;
using chain_test_support::TestFrame;

using chain_test_support::ReportOf;

// Drives one filter through the manager, the way the program does. Acquire has to come first,
// since Run, Plugin and TearDown all rely on the name and path it stores.
class VdPluginTest : public ::testing::Test {
protected:
    // Registers `kind` as the only user; the instance block in instance_.
    bool Acquire(const std::string& kind, int32_t width = 7, int32_t height = 5) {
        path_ = folder_.Add(kind);
        name_ = kind + ".vdf";
        return manager_.AcquirePlugin(kVideoPluginVirtualDub, name_, path_, &instance_, &size_, width, height,
                                      nullptr);
    }
    // The static cast holds because Acquire registers names only as VirtualDub plug-ins. Before
    // Acquire, or after a failed one, there is no plug-in to look up.
    VD_Plugin* Plugin() { return static_cast<VD_Plugin*>(manager_.FindPlugin(name_)); }
    bool Run(TestFrame& frame, int32_t number = 0) {
        return manager_.RunPlugin(&frame, nullptr, name_, &instance_, number, nullptr);
    }
    void TearDown() override {
        // The check covers tests that never acquired a filter or whose acquisition failed and left
        // no entry.
        if (manager_.IsRegistered(name_)) manager_.ReleasePlugin(name_, &instance_);
    }

    // Members are destroyed in reverse order, so the manager goes before the folder holding its
    // module files, and the recorder of message boxes goes last.
    RecordedBoxes boxes_;
    PluginFolder folder_;
    VideoPluginManager manager_;
    std::string path_, name_;
    void* instance_ = nullptr;
    int32_t size_ = 0;
};

// Loads each module directly, without a manager. A filter is refused when its version is
// unsupported or when a needed export is missing, and only the version problem is shown to the
// user in a message box.
TEST_F(VdPluginTest, ModulesAreAcceptedByVersionAndExports) {
    struct Case {
        const char* kind;
        bool loads;
        const char* box;   // null: no message box
    };
    const Case cases[] = {
        {"passthrough", true, nullptr},   // version 6, compatible 4
        {"version9", false, "unsupported version"},
        {"version8", false, "unsupported version"},   // compatible 3 is too old
        {"nodeinit", false, nullptr},
    };
    for (const Case& c : cases) {
        // Texts from the previous case must go, or the check for no message box would see them.
        boxes_.texts.clear();
        const std::string path = folder_.Add(c.kind);
        VD_Plugin plugin;
        // A manager would fill in name and path; a plug-in made by hand needs both before it can
        // load.
        plugin.name = std::string(c.kind) + ".vdf";
        plugin.path = path;
        void* instance = nullptr;
        int32_t size = 0;
        EXPECT_EQ(plugin.LoadPlugin(&instance, &size, nullptr, 25, 16, 16, nullptr, nullptr), c.loads) << c.kind;
        EXPECT_EQ(plugin.IsModuleLoaded(), c.loads) << c.kind;
        if (c.box == nullptr) {
            EXPECT_TRUE(boxes_.texts.empty()) << c.kind;
        } else {
            EXPECT_TRUE(boxes_.Contains(c.box)) << c.kind;
        }
        if (c.loads) {
            EXPECT_EQ(plugin.GetName(), "Test filter");
            // Loading reports the size of the filter's own instance block, which callers later
            // store and compare.
            EXPECT_EQ(size, static_cast<int32_t>(sizeof(TestFilterInstance)));
            EXPECT_TRUE(plugin.freeEverything(&instance));
            EXPECT_EQ(instance, nullptr);
            EXPECT_FALSE(plugin.IsModuleLoaded());
        }
    }
}

TEST_F(VdPluginTest, OnlyFilesInsidePluginFoldersAreLoaded) {
    PluginFolder elsewhere;   // a second folder that is not among the search folders
    const std::string outside = elsewhere.Add("passthrough");
    // From here on only the fixture's folder is searched, which puts the second folder outside.
    SetVideoPluginSearchSettings({folder_.Path()}, true, false);
    VD_Plugin plugin;
    plugin.name = "passthrough.vdf";
    void* instance = nullptr;
    int32_t size = 0;
    // Three ways to miss the folder: a full path somewhere else, a bare name without a folder, and
    // a path that starts inside but climbs out with "..".
    for (const std::string& path : {outside, std::string("passthrough.vdf"), folder_.Path() + "/../x/passthrough.vdf"}) {
        plugin.path = path;
        EXPECT_FALSE(plugin.LoadPlugin(&instance, &size, nullptr, 25, 16, 16, nullptr, nullptr)) << path;
    }
    EXPECT_TRUE(boxes_.Contains("could not be found"));
    EXPECT_EQ(ReportOf(outside), nullptr);
}

TEST_F(VdPluginTest, PassThroughLeavesTheFrameAndGetsFrameTimes) {
    ASSERT_TRUE(Acquire("passthrough"));
    TestFrame frame(7, 5);
    const std::vector<uint8_t> before = frame.Pixels();
    // Frame 100 at 25 frames per second lies at 100 * 40 = 4000 ms, the time expected in the
    // report below.
    EXPECT_TRUE(Run(frame, 100));
    EXPECT_EQ(frame.Pixels(), before);
    TestFilterReport* report = ReportOf(path_);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->startCalls, 1);
    EXPECT_EQ(report->runCalls, 1);
    // 25 frames per second whatever the project runs at.
    EXPECT_EQ(report->lastSourceFrameMS, 4000);
    EXPECT_EQ(report->lastDestFrameMS, 4000);
    EXPECT_EQ(report->lastInstance, instance_);
    EXPECT_EQ(static_cast<TestFilterInstance*>(instance_)->marker, 0x1234);   // a copy of the default block

    // Only 24-bit frames are processed.
    TestFrame wide(7, 5, 32);
    const std::vector<uint8_t> wideBefore = wide.Pixels();
    // The plug-in is called directly here. Through the manager the failed run would also switch
    // the filter off.
    EXPECT_FALSE(Plugin()->calculate(&wide, nullptr, &instance_, 1, nullptr));
    EXPECT_EQ(wide.Pixels(), wideBefore);
    EXPECT_EQ(report->runCalls, 1);
}

TEST_F(VdPluginTest, InPlaceFilterOutputBecomesThePreviousFrame) {
    // Width 4: 24-bit rows of exactly 12 bytes, so a four-byte read of the
    // last pixel would leave the frame.
    ASSERT_TRUE(Acquire("invert", 4, 3));
    TestFrame frame(4, 3);
    const std::vector<uint8_t> before = frame.Pixels();
    ASSERT_TRUE(Run(frame));
    TestFilterReport* report = ReportOf(path_);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->sameBuffer, 1);
    EXPECT_FALSE(Plugin()->SwapBuffers());
    EXPECT_TRUE(Plugin()->NeedsLast());
    // The filter mirrors every byte, and with 12-byte rows there is no padding to leave out of the
    // comparison.
    for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(frame.Pixels()[i], 255 - before[i]) << i;

    // The host keeps the previous frame as 32-bit pixels, while the video frame has 24-bit ones,
    // so the two sides are walked with different steps.
    const VFBitmap& previous = Plugin()->PreviousFrame();
    ASSERT_TRUE(Plugin()->PreviousFrameValid());
    ASSERT_EQ(previous.w, 4);
    // This is the last of the three rows. Its final pixel is bytes 12 to 14 of the kept row and
    // bytes 33 to 35 of the 36-byte frame, the place where reading four bytes at once would go too
    // far.
    const auto* row = reinterpret_cast<const uint8_t*>(previous.data) + 2 * previous.pitch;
    for (int x = 0; x < 4; ++x) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(row[x * 4 + c], frame.Pixels()[2 * 12 + x * 3 + c]);
    }
    // The next run sees that frame as its last one.
    EXPECT_EQ(report->lastHadPrevious, 0);
    ASSERT_TRUE(Run(frame, 1));
    // Inverting twice restores the original picture, so the frame must now equal the bytes saved
    // at the start.
    EXPECT_EQ(report->lastHadPrevious, 1);
    EXPECT_EQ(frame.Pixels(), before);
}

// Checks that the host does not hold on to the buffer arrangement from the first start: what the
// filter returns when a new format is announced replaces both flags, in either direction.
TEST_F(VdPluginTest, ANewFormatTakesTheFiltersNewAnswerOnBuffers) {
    // The in-place filter that needs the previous frame answers otherwise
    // for each new format; each run is on a new width, so each announces one.
    ASSERT_TRUE(Acquire("invert", 4, 3));
    TestFrame first(4, 3);
    ASSERT_TRUE(Run(first));
    TestFilterReport* report = ReportOf(path_);
    ASSERT_NE(report, nullptr);
    ASSERT_FALSE(Plugin()->SwapBuffers());
    ASSERT_TRUE(Plugin()->NeedsLast());
    struct Case {
        long answer;
        bool swap, needsLast;
    };
    const Case cases[] = {
        {FILTERPARAM_SWAP_BUFFERS, true, false},
        {0, false, false},
        {FILTERPARAM_NEEDS_LAST, false, true},
        {FILTERPARAM_SWAP_BUFFERS | FILTERPARAM_NEEDS_LAST, true, true},
        {FILTERPARAM_SWAP_BUFFERS, true, false},
    };
    // From now on the filter answers with paramAnswer, which each case sets before its run.
    report->answerParam = 1;
    int32_t width = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        report->paramAnswer = static_cast<int32_t>(c.answer);
        // The widths run from 5 to 9 and follow a first frame of width 4, so no two frames in a
        // row share a format.
        TestFrame frame(width++, 3);
        ASSERT_TRUE(Run(frame));
        EXPECT_EQ(Plugin()->SwapBuffers(), c.swap);
        EXPECT_EQ(Plugin()->NeedsLast(), c.needsLast);
        // The run follows the answer: one buffer or two, a last frame or none.
        EXPECT_EQ(report->sameBuffer, c.swap ? 0 : 1);
        // A second run in the same format is needed to judge this, because only then does an
        // earlier frame exist that could be handed over.
        ASSERT_TRUE(Run(frame, 1));
        EXPECT_EQ(report->lastHadPrevious, c.needsLast ? 1 : 0);
    }
}

TEST_F(VdPluginTest, SwapBufferFilterWritesASeparateDestination) {
    ASSERT_TRUE(Acquire("swap", 5, 2));
    TestFrame frame(5, 2);   // rows of 15 bytes padded to 16
    const std::vector<uint8_t> before = frame.Pixels();
    ASSERT_TRUE(Run(frame));
    EXPECT_EQ(ReportOf(path_)->sameBuffer, 0);
    for (int y = 0; y < 2; ++y) {
        for (int i = 0; i < 15; ++i) {
            // The cast lets a channel of 255 wrap round to 0, as the filter's own byte addition
            // does.
            EXPECT_EQ(frame.Pixels()[y * 16 + i], static_cast<uint8_t>(before[y * 16 + i] + 1));
        }
        // Byte 15 of each row belongs to no pixel. Copying the separate destination back must skip
        // it.
        EXPECT_EQ(frame.Pixels()[y * 16 + 15], before[y * 16 + 15]);   // padding untouched
    }
}

// The host cannot change the size of a movie, so a filter that wants another output size is
// switched off at the format announcement, before it has processed a frame. The user gets a
// message, the manager window gets a notice, and frames pass through unchanged.
TEST_F(VdPluginTest, FilterAskingForAnotherOutputSizeIsDeactivated) {
    ASSERT_TRUE(Acquire("othersize", 8, 4));
    // The open manager dialog is told once that the filter was switched off.
    HWND dialog = plat::ui::CreateMessageWindow(
        [](HWND hwnd, UINT message, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, message, w, l); });
    // Notices are posted to this window, and the loop below collects them from its queue.
    manager_.SetManagerWindow(dialog);
    TestFrame frame(8, 4);
    const std::vector<uint8_t> before = frame.Pixels();
    EXPECT_TRUE(Run(frame));   // the announcement fails, the inactive plug-in passes the frame
    EXPECT_TRUE(boxes_.Contains("change the current movie's resolution"));
    EXPECT_FALSE(manager_.IsPluginActive(name_));
    int notices = 0;
    MSG msg;
    while (PeekMessage(&msg, dialog, 0, 0, PM_REMOVE)) notices += msg.message == kVideoPluginDeactivatedMessage ? 1 : 0;
    EXPECT_EQ(notices, 1);
    // The manager must forget the window before it is destroyed.
    manager_.SetManagerWindow(nullptr);
    DestroyWindow(dialog);
    EXPECT_EQ(frame.Pixels(), before);
    // A later frame takes the inactive path from the start and must also come back unchanged and
    // successful.
    EXPECT_TRUE(Run(frame, 1));
    EXPECT_EQ(frame.Pixels(), before);
    EXPECT_EQ(ReportOf(path_)->runCalls, 0);
}

// CreateNewDataInstance has two jobs: with a null pointer it makes a fresh copy of the default
// block, and with an existing block it only checks that the size fits the filter.
TEST_F(VdPluginTest, InstanceBlocksAreCopiedOrChecked) {
    ASSERT_TRUE(Acquire("passthrough"));
    VD_Plugin* plugin = Plugin();
    void* copy = nullptr;
    int32_t copySize = 0;
    ASSERT_TRUE(plugin->CreateNewDataInstance(&copy, &copySize, nullptr));
    EXPECT_NE(copy, instance_);
    EXPECT_EQ(static_cast<TestFilterInstance*>(copy)->marker, 0x1234);
    // A saved block of the right size is kept as it is.
    static_cast<TestFilterInstance*>(copy)->marker = 7;
    EXPECT_TRUE(plugin->CreateNewDataInstance(&copy, &copySize, nullptr));
    EXPECT_EQ(static_cast<TestFilterInstance*>(copy)->marker, 7);
    // One of another size is refused.
    int32_t otherSize = 4;
    // The refusal leaves the block with the caller, who still has to destroy it on the next line.
    EXPECT_FALSE(plugin->CreateNewDataInstance(&copy, &otherSize, nullptr));
    EXPECT_TRUE(plugin->DestroyDataInstance(&copy));
    EXPECT_EQ(copy, nullptr);
}

// A cancelled settings dialog has a side effect on rendering: the next run returns true without
// calling the filter, and the one after that calls it again.
TEST_F(VdPluginTest, CancelledConfigurationSkipsTheNextRunOnce) {
    ASSERT_TRUE(Acquire("passthrough"));
    TestFrame frame(7, 5);
    TestFilterReport* report = ReportOf(path_);
    ASSERT_NE(report, nullptr);
    HWND__* const owner = reinterpret_cast<HWND__*>(1);

    EXPECT_TRUE(manager_.ShowPluginSettings(name_, &instance_, owner, nullptr));
    EXPECT_EQ(manager_.GetPluginStateText(name_, &instance_), " (plain)");
    // The flag lives in the instance block, so it affects this user of the filter and not the
    // module as a whole.
    static_cast<TestFilterInstance*>(instance_)->cancelConfig = 1;
    EXPECT_FALSE(manager_.ShowPluginSettings(name_, &instance_, owner, nullptr));
    EXPECT_EQ(report->configCalls, 2);
    EXPECT_EQ(manager_.GetPluginStateText(name_, &instance_), " (cancelling)");

    // The skipped run still counts as a success, which keeps the manager from switching the filter
    // off.
    ASSERT_TRUE(Run(frame));
    EXPECT_EQ(report->runCalls, 0);
    ASSERT_TRUE(Run(frame, 1));
    EXPECT_EQ(report->runCalls, 1);
    // A name that was never registered gives false, whatever block is passed with it.
    EXPECT_FALSE(manager_.ShowPluginSettings("other.vdf", &instance_, owner, nullptr));
}

TEST_F(VdPluginTest, ReleasingTheLastUserEndsAndUnloadsTheFilter) {
    ASSERT_TRUE(Acquire("passthrough"));
    TestFrame frame(7, 5);
    ASSERT_TRUE(Run(frame));
    TestFilterReport* report = ReportOf(path_);
    ASSERT_NE(report, nullptr);
    // The report lies in the module's memory and cannot be read once the module is unloaded, so
    // its values are copied out before the release.
    const TestFilterReport seen = *report;   // the module's memory goes with it
    EXPECT_TRUE(manager_.ReleasePlugin(name_, &instance_));
    EXPECT_EQ(instance_, nullptr);
    // The manager keeps its entry after the last user has left. Only the module is unloaded, which
    // is why Plugin() can still be used here and why a later acquisition loads the same file
    // again.
    EXPECT_FALSE(Plugin()->IsModuleLoaded());
    EXPECT_EQ(ReportOf(path_), nullptr);
    EXPECT_EQ(seen.startCalls, 1);
    // A later user loads it again.
    ASSERT_TRUE(manager_.AcquirePlugin(kVideoPluginVirtualDub, name_, path_, &instance_, &size_, 7, 5, nullptr));
    EXPECT_TRUE(Plugin()->IsModuleLoaded());
}

// Three threads run one shared filter, each with its own instance block and frame, while also
// taking and releasing users. Work picture buffers belong to the shared plug-in, so overlapping
// runs would show up as pixel values of another thread.
TEST_F(VdPluginTest, RendersAndEditsOnSeveralThreadsNeverMixFrames) {
    ASSERT_TRUE(Acquire("swap", 33, 9));
    constexpr int kThreads = 3;
    constexpr int kRuns = 100;
    std::atomic<int> mixed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            void* block = nullptr;
            int32_t size = 0;
            if (!manager_.AcquirePlugin(kVideoPluginVirtualDub, name_, path_, &block, &size, 33, 9, nullptr)) {
                ++mixed;
                return;
            }
            TestFrame frame(33, 9);
            for (int run = 0; run < kRuns; ++run) {
                // Thread and run choose the value: thread 2 in run 99 fills with 199 and expects
                // 200. No value reaches 256, so a wrapped byte cannot hide a mistake.
                std::fill(frame.Pixels().begin(), frame.Pixels().end(), static_cast<uint8_t>(t * 50 + run));
                if (!manager_.RunPlugin(&frame, nullptr, name_, &block, run, nullptr)) ++mixed;
                // Every pixel byte comes out one higher than this thread's own value.
                if (frame.Pixels()[5] != static_cast<uint8_t>(t * 50 + run + 1) ||
                    frame.Pixels()[frame.Stride() * 8 + 98] != static_cast<uint8_t>(t * 50 + run + 1)) {
                    ++mixed;
                }
            }
            manager_.ReleasePlugin(name_, &block);
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mixed.load(), 0);
    // Only the user acquired at the top of the test is left; each thread has given back its own.
    EXPECT_EQ(manager_.GetPluginUsers(name_), 1u);
}

// ---- faults inside the filter (in a child process of their own) ----

std::string ReadFile(const std::string& path) {
    // Reads the file in one go without changing line ends. A file that cannot be opened gives an
    // empty text, which the search for the log line then reports as a failed check.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// 0 when a faulting filter ends up inactive, reported and passing frames
// through, with the fault's log line; other values name the failed check.
int RunFaultingFilter(const char* kind, const char* code) {
    RecordedBoxes boxes;
    PluginFolder folder;
    // The log goes into the temporary folder, so the texts searched below come from this child
    // process alone.
    const std::string log = folder.Path() + "/log.txt";
    GetGlobalLogger().SetLogFile(log.c_str());
    SetLoggerLevel(5);
    VideoPluginManager manager;
    const std::string name = std::string(kind) + ".vdf";
    void* instance = nullptr;
    int32_t size = 0;
    if (!manager.AcquirePlugin(kVideoPluginVirtualDub, name, folder.Add(kind), &instance, &size, 6, 2, nullptr)) {
        return 2;
    }
    TestFrame frame(6, 2);
    const std::vector<uint8_t> before = frame.Pixels();
    // The faulting run has to report failure, so a success here is the wrong outcome.
    if (manager.RunPlugin(&frame, nullptr, name, &instance, 0, nullptr)) return 3;
    if (manager.IsPluginActive(name)) return 4;
    if (!boxes.Contains("A serious error occurred")) return 5;
    // The filter may have been stopped halfway through, yet the caller's frame must hold its old
    // pixels.
    if (frame.Pixels() != before) return 6;
    // The program goes on; the filter is not called again.
    if (!manager.RunPlugin(&frame, nullptr, name, &instance, 1, nullptr) || frame.Pixels() != before) return 7;
    manager.ReleasePlugin(name, &instance);
    // Log lines are written with a delay, so the file may only be read once the logger has
    // finished.
    if (!GetGlobalLogger().WaitUntilWritten(10000)) return 8;
    const std::string text = ReadFile(log);
    const std::string expected = "Exception in VideoPlugin " + name + " running runProc (Code: " + code;
    if (text.find(expected) == std::string::npos) return 9;
    if (text.find("runProc excepted") == std::string::npos) return 10;
    return 0;
}

// Each filter runs in a child process, so a fault that is not caught ends the child and not the
// test program. The child's exit code is the number of the failed check, and 0 means that all of
// them passed.
TEST(VdPluginFaultTest, AFaultingFilterIsDeactivatedAndTheProgramGoesOn) {
    // In this style the child starts the test program anew instead of continuing a forked copy,
    // which matters because threads such as the logger's would not survive a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(RunFaultingFilter("nullwrite", "EXCEPTION_ACCESS_VIOLATION")),
                ::testing::ExitedWithCode(0), "");
#if defined(__x86_64__)
    // An integer division by zero traps on x86-64, but on other processors, such as 64-bit ARM, it
    // simply yields a result, so there would be no fault to catch.
    EXPECT_EXIT(std::_Exit(RunFaultingFilter("divzero", "EXCEPTION_INT_DIVIDE_BY_ZERO")),
                ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace vd_plugin_test
