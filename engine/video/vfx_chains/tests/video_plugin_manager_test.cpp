// The registry's bookkeeping, with a recording stand-in for the plug-in kinds.
#include "engine/video/vfx_chains/video_plugin_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "core/memory/tracked_alloc.h"
#include "engine/video/vfx_chains/tests/chain_test_support.h"
#include "engine/video/vfx_chains/video_plugin_log.h"

namespace video_plugin_manager_test {

using chain_test_support::RecordedBoxes;
using chain_test_support::TestFrame;

struct Calls {
    int loads = 0, newInstances = 0, destroys = 0, freeEverything = 0, runs = 0;
    std::vector<void*> announced;    // instance blocks handed to VideoResolutionChanged
    std::vector<int32_t> announcedWidths;
    std::set<void*> freed;           // blocks destroyed so far
    bool failLoad = false, failRun = false, failFormat = false;
};
// Points at the running fixture's record; null outside a fixture. Each counting method of
// RecordingPlugin reads it unchecked, so the plug-in can be used only while a fixture lives.
Calls* g_calls = nullptr;

// Stands in for a real plug-in kind: it loads no module, counts the calls it gets and hands out
// one heap int per entry as the instance block.
class RecordingPlugin final : public VideoPlugin {
public:
    // The frame is not looked at. A test picks the outcome with failRun, and the run is counted
    // before the outcome is decided, so failed runs count too.
    bool calculate(IQZVideoFrame*, IQZVideoFrame*, void**, int32_t, void*) override {
        ++g_calls->runs;
        return !g_calls->failRun;
    }
    bool ShowPropertiesDialog(void**, HWND, void*) override { return true; }
    // Records which block and width were announced, in order. The new header is read without a
    // check, so it must be given; the block may be null, and null is never in the freed set
    // because Free returns before the insert.
    bool VideoResolutionChanged(const BitmapInfoHeader*, const BitmapInfoHeader* header, const uint8_t*,
                                void** instanceData, void*) override {
        void* block = instanceData != nullptr ? *instanceData : nullptr;
        g_calls->announced.push_back(block);
        g_calls->announcedWidths.push_back(header->biWidth);
        // A freed block reaching the filter is the fault this guards against.
        EXPECT_EQ(g_calls->freed.count(block), 0u);
        // The announcement is already recorded here, so a refused format still shows up in the
        // counts.
        return !g_calls->failFormat;
    }
    // A successful load makes the first block through CreateNewDataInstance, so one load also adds
    // one to newInstances.
    bool LoadPlugin(void** instanceData, int32_t* size, void*, int32_t, int32_t, int32_t, void*, void* vfx) override {
        ++g_calls->loads;
        // Fails before any block is made, which leaves the caller's block pointer as it was.
        if (g_calls->failLoad) return false;
        return CreateNewDataInstance(instanceData, size, vfx);
    }
    // Frees the block like DestroyDataInstance but counts separately, so a test can tell whether
    // the registry dropped one user or took the whole plug-in down.
    bool freeEverything(void** instanceData) override {
        ++g_calls->freeEverything;
        return Free(instanceData);
    }
    // Makes a fresh block on each call, whatever the pointer held before, so two entries get two
    // different addresses.
    bool CreateNewDataInstance(void** instanceData, int32_t* size, void*) override {
        ++g_calls->newInstances;
        *instanceData = new int(0);
        *size = sizeof(int);
        return true;
    }
    bool DestroyDataInstance(void** instanceData) override {
        ++g_calls->destroys;
        return Free(instanceData);
    }
    bool ProbeFile(const std::string&, std::string* name, std::string* description, int32_t, int32_t,
                   void*) override {
        *name = "probed";
        *description = "probed description";
        return true;
    }
    std::string GetName() override { return "recording"; }

private:
    // Remembers the address before deleting it and then clears the caller's pointer. A second
    // release through the same pointer finds null, frees nothing and still reports success.
    static bool Free(void** instanceData) {
        if (instanceData == nullptr || *instanceData == nullptr) return true;
        g_calls->freed.insert(*instanceData);
        delete static_cast<int*>(*instanceData);
        *instanceData = nullptr;
        return true;
    }
};

// Returning null for other types is how the tests produce an unknown kind, such as 5 or 9 below.
VideoPlugin* MakeRecording(int32_t type) {
    return type == kVideoPluginVirtualDub || type == kVideoPluginSingleEffect ? new RecordingPlugin() : nullptr;
}

// Gives each test a registry of its own that makes RecordingPlugin objects, with a fresh call
// record behind it.
class VideoPluginManagerTest : public ::testing::Test {
protected:
    VideoPluginManagerTest() { g_calls = &calls_; }
    // This body runs before the members are destroyed, so manager_ goes away with g_calls already
    // null. The tests therefore release their blocks themselves before they end.
    ~VideoPluginManagerTest() override { g_calls = nullptr; }
    // Acquires as a new entry with size 0 and no block. The path is built from the name, so
    // "blur.vdf" is registered with "/plugins/blur.vdf".
    bool Acquire(const std::string& name, void** block, int32_t type = kVideoPluginVirtualDub) {
        int32_t size = 0;
        return manager_.AcquirePlugin(type, name, "/plugins/" + name, block, &size, 720, 576, nullptr);
    }
    // Runs frame number 0 with no second frame; the tests vary only the frame, the name and the
    // block.
    bool Run(TestFrame& frame, const std::string& name, void** block) {
        return manager_.RunPlugin(&frame, nullptr, name, block, 0, nullptr);
    }

    Calls calls_;
    VideoPluginManager manager_{MakeRecording};
};

// Two entries use one file: the object is loaded once, each entry gets its own block, and only the
// last release takes the plug-in down.
TEST_F(VideoPluginManagerTest, EntriesOfOneFileShareOnePluginAndCountUsers) {
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(Acquire("blur.vdf", &first));
    ASSERT_TRUE(Acquire("blur.vdf", &second));
    EXPECT_EQ(manager_.GetPluginUsers("blur.vdf"), 2u);
    EXPECT_EQ(calls_.loads, 1);   // the second entry only gets a new block
    EXPECT_EQ(calls_.newInstances, 2);
    EXPECT_NE(first, second);
    EXPECT_EQ(manager_.FindPlugin("blur.vdf")->path, "/plugins/blur.vdf");

    EXPECT_TRUE(manager_.ReleasePlugin("blur.vdf", &first));
    // With one user left the registry destroys just that user's block; freeEverything must wait
    // for the last one.
    EXPECT_EQ(calls_.destroys, 1);
    EXPECT_EQ(calls_.freeEverything, 0);
    EXPECT_TRUE(manager_.ReleasePlugin("blur.vdf", &second));
    EXPECT_EQ(calls_.freeEverything, 1);
    BitmapInfoHeader format{};
    // Starts as a non-null pointer, so the null expected below proves that GetLastFormat wrote it.
    void* last = &format;
    ASSERT_TRUE(manager_.GetLastFormat("blur.vdf", &format, &last));
    const BitmapInfoHeader reset = VideoPluginResetFormat();
    // After the last release the recorded format is the reset value, 16 wide and 32 bits deep, and
    // no block is recorded with it.
    EXPECT_EQ(std::memcmp(&format, &reset, sizeof format), 0);
    EXPECT_EQ(format.biWidth, 16);
    EXPECT_EQ(format.biBitCount, 32);
    EXPECT_EQ(last, nullptr);
    // The object stays registered for the next user.
    EXPECT_TRUE(manager_.IsRegistered("blur.vdf"));
    // Releasing a name that was never registered counts as success.
    EXPECT_TRUE(manager_.ReleasePlugin("unknown.vdf", &first));
}

// Names that differ only in case are two plug-ins, each with its own load and its own single user.
TEST_F(VideoPluginManagerTest, NamesAreComparedByteByByte) {
    void* upper = nullptr;
    void* lower = nullptr;
    ASSERT_TRUE(Acquire("A.vdf", &upper));
    ASSERT_TRUE(Acquire("a.vdf", &lower));
    EXPECT_EQ(manager_.GetPluginUsers("A.vdf"), 1u);
    EXPECT_EQ(manager_.GetPluginUsers("a.vdf"), 1u);
    EXPECT_EQ(calls_.loads, 2);
    manager_.ReleasePlugin("A.vdf", &upper);
    manager_.ReleasePlugin("a.vdf", &lower);
}

// Covers both ways an acquisition can fail: no object can be made for the type, or the object is
// made but its load fails. Neither may leave an entry behind.
TEST_F(VideoPluginManagerTest, UnknownTypesAndFailedLoadsLeaveNothingRegistered) {
    void* block = nullptr;
    EXPECT_FALSE(Acquire("x.vdf", &block, 5));
    EXPECT_FALSE(manager_.IsRegistered("x.vdf"));
    calls_.failLoad = true;
    EXPECT_FALSE(Acquire("y.vdf", &block));
    EXPECT_FALSE(manager_.IsRegistered("y.vdf"));
    // The one call comes from the failed load, where an object existed and had to be cleaned up;
    // type 5 gave no object, so nothing was called for it.
    EXPECT_EQ(calls_.freeEverything, 1);

    // The program's own kinds: types 2 and 6 wait for their maker.
    VideoPluginManager program;
    EXPECT_FALSE(program.AcquirePlugin(kVideoPluginSingleEffect, "glow.vsx", "/p/glow.vsx", &block, nullptr, 16, 16,
                                       nullptr));
    EXPECT_FALSE(program.AcquirePlugin(kVideoPluginColourCorrection, "color correction.vsx", "/p/c.vsx", &block,
                                       nullptr, 16, 16, nullptr));
    EXPECT_FALSE(program.IsRegistered("glow.vsx"));
}

// Checks that a plug-in object is charged to the plug-in memory type for as long as the registry
// holds it.
TEST_F(VideoPluginManagerTest, PluginObjectsAreCountedAsPluginMemory) {
    // The counter belongs to the whole program, so the test compares against its value at the
    // start and does not expect zero.
    const int64_t before = MemTypeBytes[kVideoPluginMemType].load();
    {
        VideoPluginManager registry(MakeRecording);
        void* block = nullptr;
        int32_t size = 0;
        ASSERT_TRUE(registry.AcquirePlugin(kVideoPluginVirtualDub, "a.vdf", "/p/a.vdf", &block, &size, 8, 8, nullptr));
        EXPECT_EQ(MemTypeBytes[kVideoPluginMemType].load(), before + static_cast<int64_t>(sizeof(RecordingPlugin)));
        // Releasing the user does not delete the object. The counter falls back when the registry
        // itself goes at the end of the scope, hence the check after it.
        registry.ReleasePlugin("a.vdf", &block);
    }
    EXPECT_EQ(MemTypeBytes[kVideoPluginMemType].load(), before);
}

// Text queries answer an unknown name with a fixed text, and the yes/no queries with false,
// without registering anything first.
TEST_F(VideoPluginManagerTest, TextQueriesForUnknownNames) {
    void* block = nullptr;
    EXPECT_EQ(manager_.GetPluginName("none.vdf"), "Not Found");
    EXPECT_EQ(manager_.GetPluginDescription("none.vdf"), "Not Found");
    EXPECT_EQ(manager_.GetPluginAuthor("none.vdf"), "Not Found");
    EXPECT_EQ(manager_.GetPluginStateText("none.vdf", &block), "Not Found");
    EXPECT_FALSE(manager_.IsPluginActive("none.vdf"));
    EXPECT_FALSE(manager_.RefreshPluginFormat("none.vdf", &block));
    ASSERT_TRUE(Acquire("b.vdf", &block));
    EXPECT_EQ(manager_.GetPluginName("b.vdf"), "recording");
    EXPECT_EQ(manager_.GetPluginAuthor("b.vdf"), "Unknown Author");
    EXPECT_EQ(manager_.GetPluginStateText("b.vdf", &block), "Undefined State");
    manager_.ReleasePlugin("b.vdf", &block);
}

// An announcement is expected when the format differs from the recorded one, and none when it is
// the same: three runs, two announcements.
TEST_F(VideoPluginManagerTest, ANewFormatIsAnnouncedOnceBeforeTheRun) {
    void* block = nullptr;
    ASSERT_TRUE(Acquire("c.vdf", &block));
    // The frames differ in width only, so the width alone has to be enough to count as a new
    // format.
    TestFrame pal(720, 4), smaller(640, 4);
    ASSERT_TRUE(Run(pal, "c.vdf", &block));
    ASSERT_EQ(calls_.announced.size(), 1u);   // from the fresh all-zero record
    ASSERT_TRUE(Run(smaller, "c.vdf", &block));
    ASSERT_EQ(calls_.announced.size(), 2u);
    EXPECT_EQ(calls_.announcedWidths.back(), 640);
    ASSERT_TRUE(Run(smaller, "c.vdf", &block));
    EXPECT_EQ(calls_.announced.size(), 2u);
    EXPECT_EQ(calls_.runs, 3);
    manager_.ReleasePlugin("c.vdf", &block);
}

// Two entries of one file taking turns: the frame size stays the same, yet each change of block
// has to be announced.
TEST_F(VideoPluginManagerTest, AlternatingBlocksAreAnnouncedBeforeEachRun) {
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(Acquire("d.vdf", &first));
    ASSERT_TRUE(Acquire("d.vdf", &second));
    TestFrame frame(8, 2);
    // The runs go first, second, first, second. The announcement before the run at i = 1 names
    // first and the one at i = 2 names second.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Run(frame, "d.vdf", i % 2 == 0 ? &first : &second));
    EXPECT_EQ(calls_.announced.size(), 4u);
    // Each announcement names the block that ran before.
    EXPECT_EQ(calls_.announced[1], first);
    EXPECT_EQ(calls_.announced[2], second);
    manager_.ReleasePlugin("d.vdf", &first);
    manager_.ReleasePlugin("d.vdf", &second);
}

// Releasing a block must also remove it from the registry's record of the last run, or the next
// announcement would hand the filter a dangling pointer.
TEST_F(VideoPluginManagerTest, AReleasedBlockIsNeverAnnouncedAgain) {
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(Acquire("e.vdf", &first));
    ASSERT_TRUE(Acquire("e.vdf", &second));
    TestFrame frame(8, 2);
    ASSERT_TRUE(Run(frame, "e.vdf", &first));   // first is now the recorded block
    // Keeps the address for the comparison below, because the release clears first.
    void* gone = first;
    manager_.ReleasePlugin("e.vdf", &first);
    ASSERT_TRUE(Run(frame, "e.vdf", &second));
    ASSERT_EQ(calls_.announced.size(), 2u);
    // With the recorded block gone, the block about to run is announced in its place.
    EXPECT_EQ(calls_.announced.back(), second);
    EXPECT_NE(calls_.announced.back(), gone);
    manager_.ReleasePlugin("e.vdf", &second);
}

// A missing frame is refused, while a run under a name without a plug-in succeeds and leaves a
// record of the format.
TEST_F(VideoPluginManagerTest, RunsWithoutPluginOrFrame) {
    void* block = nullptr;
    // Has neither width nor height, to reach the replacement by 16 x 16.
    TestFrame frame(0, 0);
    EXPECT_FALSE(manager_.RunPlugin(nullptr, nullptr, "f.vdf", &block, 0, nullptr));
    // An unknown name only records the format (sizes 16 when not positive).
    EXPECT_TRUE(Run(frame, "f.vdf", &block));
    BitmapInfoHeader format{};
    ASSERT_TRUE(manager_.GetLastFormat("f.vdf", &format, nullptr));
    EXPECT_EQ(format.biWidth, 16);
    EXPECT_EQ(format.biHeight, 16);
    EXPECT_EQ(format.biBitCount, 24);
    // The run created a record but no user, so a count of 0 does not mean that the name is
    // unknown.
    EXPECT_EQ(manager_.GetPluginUsers("f.vdf"), 0u);
    // A later acquisition makes the object for the recorded name.
    ASSERT_TRUE(Acquire("f.vdf", &block));
    EXPECT_EQ(manager_.GetPluginUsers("f.vdf"), 1u);
    manager_.ReleasePlugin("f.vdf", &block);
}

// Either kind of failure switches the plug-in off; SetPluginActive switches it back on in between,
// so that the second failure is seen on its own.
TEST_F(VideoPluginManagerTest, FailingRunsAndFormatsMakeThePluginInactive) {
    void* block = nullptr;
    ASSERT_TRUE(Acquire("g.vdf", &block));
    TestFrame frame(8, 2);
    calls_.failRun = true;
    // The format announcement of this run succeeds and is the first of the three counted below;
    // only the run itself fails.
    EXPECT_FALSE(Run(frame, "g.vdf", &block));
    EXPECT_FALSE(manager_.IsPluginActive("g.vdf"));
    manager_.SetPluginActive("g.vdf", 1);
    EXPECT_TRUE(manager_.IsPluginActive("g.vdf"));
    calls_.failFormat = true;
    // A refused refresh is tried a second time before the plug-in is given up, which adds two
    // announcements to the one from the run.
    EXPECT_FALSE(manager_.RefreshPluginFormat("g.vdf", &block));
    EXPECT_EQ(calls_.announced.size(), 3u);   // the run's, then both tries
    EXPECT_FALSE(manager_.IsPluginActive("g.vdf"));
    manager_.ReleasePlugin("g.vdf", &block);
}

// A probe leaves the plug-in registered under the file name alone: "/plugins/sub/h.vdf" becomes
// "h.vdf", with 0 users.
TEST_F(VideoPluginManagerTest, ProbingRegistersWithoutUsers) {
    std::string name, description;
    EXPECT_TRUE(manager_.ProbePlugin("/plugins/sub/h.vdf", kVideoPluginVirtualDub, &name, &description, 16, 16));
    EXPECT_EQ(name, "probed");
    EXPECT_TRUE(manager_.IsRegistered("h.vdf"));
    EXPECT_EQ(manager_.GetPluginUsers("h.vdf"), 0u);
    // Type 9 has no maker, so the probe fails and registers nothing.
    EXPECT_FALSE(manager_.ProbePlugin("/plugins/i.vdf", 9, &name, &description, 16, 16));
    EXPECT_FALSE(manager_.IsRegistered("i.vdf"));
}

// A known code adds its sentence after the name; an unknown one such as 42 still shows the box,
// with the heading and the name only.
TEST(VideoPluginErrorTest, TextsByCode) {
    RecordedBoxes boxes;
    ShowVideoPluginError("fx.vdf", 3);
    ShowVideoPluginError("fx.vdf", 42);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0],
              "The following error occurred while processing the video plug-in\n\nfx.vdf:The plug-in is available "
              "in an unsupported version. The plug-in cannot be loaded. ");
    EXPECT_EQ(boxes.texts[1], "The following error occurred while processing the video plug-in\n\nfx.vdf:");
    // A name with a percent sign is shown as it is.
    EXPECT_NE(VideoPluginErrorText("100%s.vdf", 2).find("100%s.vdf:Not enough memory"), std::string::npos);
}

// Both calls must return the same object, since separate registries would count users and loads
// apart from each other.
TEST(VideoPluginManagerSingletonTest, OneRegistryForTheProgram) {
    EXPECT_EQ(&GetVideoPluginManager(), &GetVideoPluginManager());
}

}  // namespace video_plugin_manager_test
