// The frame cache settings dialog: the list items and check boxes that show
// the settings, writing them back on OK (a list without a selection keeps
// its setting, bits the dialog does not show stay), Cancel, and the status
// text with its memory estimate.

#include <gtest/gtest.h>

#include <string>

#include "core/config/tests/ini_file_test_support.h"
#include "core/memory/memory_copy.h"
#include "core/messages/app_services.h"
#include "core/messages/app_services_memory.h"
#include "engine/video/output/output_services.h"
#include "engine/video/ui/frame_cache_debug_window.h"
#include "engine/video/ui/frame_cache_settings_dialog.h"
#include "model/records/program_settings.h"

namespace frame_cache_settings_dialog_test {

// Exercises the frame cache settings dialog by calling its handlers directly, so no window is
// shown. A test fills the program settings through Settings, builds the dialog, runs OnInitDialog
// to load the controls, then reads or changes them and ends with OnOK or OnCancel. The settings,
// the debug marks and the copy routine are shared by the whole process, so SetUp saves them and
// TearDown puts them back; the ini values live in the in-memory services, which are reset on both
// sides of a test.
class CacheSettingsDialog : public ::testing::Test {
protected:
    CacheSettingsDialog() : config_("XDG_CONFIG_HOME", dir_.Root() + "/config") {}
    void SetUp() override {
        InMemoryAppServices().Reset();
        saved_ = ProgramSettingsSnapshot();
        savedMarks_ = OutputSettings().debugMarkFrames.load();
        savedCopy_ = FastestCopyRoutine.load();
    }
    void TearDown() override {
        {
            // The inner block ends the access object's life before the other values are restored.
            ProgramSettingsAccess s;
            *s = saved_;
        }
        OutputSettings().debugMarkFrames = savedMarks_;
        FastestCopyRoutine = savedCopy_;
        InMemoryAppServices().Reset();
    }
    // The values set here without a parameter are relied on by the tests: preload 15 is the
    // expected list text, block size 10 gives the 2 x 10 frames of the memory estimate, and
    // display mode 1 is expected as kFcsModeFrameTime.
    static void Settings(int32_t maxFrames, int32_t reload, int32_t timeFlags) {
        ProgramSettingsAccess s;
        s->MaxFrameCaches = maxFrames;
        s->NumberOfPreLoadFrames = 15;
        s->NumberOfReLoadFrames = reload;
        s->InFrameBlockSize = 10;
        s->TimeWindowFlags = timeFlags;
        s->UseDynamicFrameCache = 1;
        s->UseDynamicInFrameCache = 1;
        s->CacheDisplayMode = 1;
    }

    ProgramSettings saved_{};
    int32_t savedMarks_ = 0;
    int savedCopy_ = -1;
    ini_test::TempFolder dir_;

private:
    // Declared after dir_ on purpose: members are built in declaration order, and the constructor
    // needs dir_.Root() for the value given to config_.
    ini_test::ScopedEnv config_;
};

TEST_F(CacheSettingsDialog, ListsShowTheSettings) {
    struct Case {
        int32_t maxFrames, reload, timeFlags, copy;
        const char *maxText, *reloadText, *timeText, *copyText;
    };
    // In the time flags, 0x10 alone reads as Disabled while 0x11 reads as Bottom, so bit 0x1 turns
    // the display on; with it set, 0x8 gives Middle and 0x4 gives Top.
    const Case cases[] = {
        {30, 2, 0x9, 2, "30", "02", "Middle", "Standard memcpy()"},
        {0, 10, 0x15, 7, "00", "10", "Top", "SSE C-Linux"},  // 6 or more shows the last routine
        {33, 0, 0x10, -1, "", "", "Disabled", ""},          // values no item shows
        {100, 1, 0x11, 0, "100", "01", "Bottom", "MyCopyMemory()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxFrames);
        Settings(c.maxFrames, c.reload, c.timeFlags);
        // Has to come before OnInitDialog, which picks the copy routine's item from this ini
        // value.
        AppServices().WriteIniInt("Special", "MemCpyIndex", c.copy, nullptr);
        CDynamicFrameCacheSettings dialog(FrameCacheStatusFacts{});
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.SelectedText(kFcsMaxFrames), c.maxText);
        EXPECT_EQ(dialog.SelectedText(kFcsReload), c.reloadText);
        EXPECT_EQ(dialog.SelectedText(kFcsTimeDisplayPos), c.timeText);
        EXPECT_EQ(dialog.SelectedText(kFcsCopyRoutine), c.copyText);
        EXPECT_EQ(dialog.SelectedText(kFcsPreload), "15");
        // The 21 items fit steps of 5 from 00 to 100, which is why 33 selects nothing and index 10
        // means 50 in the command test.
        EXPECT_EQ(dialog.ListOf(kFcsMaxFrames).items.size(), 21u);
        EXPECT_EQ(dialog.ListOf(kFcsPreload).items.back(), "95");
        EXPECT_EQ(dialog.ListOf(kFcsMaxDvbFrames).selection, -1);
        EXPECT_EQ(dialog.CheckedDisplayMode(), kFcsModeFrameTime);
    }
}

TEST_F(CacheSettingsDialog, OkWritesBackAndCancelChangesNothing) {
    Settings(33, 3, 0x119);  // 33 is no item: it stays; 0x100 is not the dialog's
    OutputSettings().debugMarkFrames = 0x42;
    {
        CDynamicFrameCacheSettings dialog(FrameCacheStatusFacts{});
        dialog.OnInitDialog();
        EXPECT_TRUE(dialog.IsChecked(3865));
        EXPECT_FALSE(dialog.IsChecked(3856));
        dialog.SetSelection(kFcsReload, 0);
        dialog.SetSelection(kFcsMaxFrames, 40);  // past the list: no selection
        dialog.SetCheck(kFcsOutCache, false);
        dialog.OnCancel();
    }
    EXPECT_EQ(ProgramSettingsSnapshot().NumberOfReLoadFrames, 3);
    EXPECT_EQ(ProgramSettingsSnapshot().UseDynamicFrameCache, 1);

    // Opened before OK, so that the new display mode has a live window to reach; DisplayMode is
    // checked on it below.
    CDynamicFrameCache* window = ShowFrameCacheDebugWindow();
    CDynamicFrameCacheSettings dialog(FrameCacheStatusFacts{});
    dialog.OnInitDialog();
    // Index and value differ by list: reload starts at 01, so index 0 stores 1, while block size
    // index 40 stores 40.
    dialog.SetSelection(kFcsReload, 0);
    dialog.SetSelection(kFcsBlockSize, 40);
    dialog.SetSelection(kFcsTimeDisplayPos, 1);
    dialog.SetSelection(kFcsCopyRoutine, 3);
    dialog.SetCheck(kFcsOutCache, false);
    dialog.SetCheck(3856, true);
    dialog.SetCheck(3865, false);
    dialog.SetDisplayMode(kFcsModeVbiSync);
    dialog.OnOK();
    const ProgramSettings s = ProgramSettingsSnapshot();
    EXPECT_EQ(s.MaxFrameCaches, 33);
    EXPECT_EQ(s.NumberOfReLoadFrames, 1);
    EXPECT_EQ(s.InFrameBlockSize, 40);
    EXPECT_EQ(s.UseDynamicFrameCache, 0);
    EXPECT_EQ(s.UseHiPrioTimer, 0);
    // From 0x119 the bits 0x100 and 0x1 stay, 0x10 and 0x8 go, and 0x4 comes in for the position
    // Top.
    EXPECT_EQ(s.TimeWindowFlags, 0x105);
    EXPECT_EQ(s.CacheDisplayMode, 2);
    // 0x42 becomes 0x41: 0x2 is cleared, 0x1 is set and 0x40 is kept. OK stores the result in the
    // running output settings and in the ini file, so both are checked.
    EXPECT_EQ(OutputSettings().debugMarkFrames.load(), 0x41);
    EXPECT_EQ(AppServices().GetIniInt("Special", "DebugMarkFrames", 0), 0x41);
    EXPECT_EQ(AppServices().GetIniInt("Special", "MemCpyIndex", -1), 3);
    EXPECT_EQ(FastestCopyRoutine.load(), 3);
    EXPECT_EQ(window->DisplayMode(), kCachePlotVbiSync);
    window->OnOK();
    DestroyFrameCacheDebugWindow(RECT{});
}

// height x width x 3 x (2 x block size with the in cache + maximum frames
// with the out cache), in MB; the text follows the cache check boxes.
TEST_F(CacheSettingsDialog, StatusTextEstimatesTheMemory) {
    Settings(30, 2, 0);
    {
        ProgramSettingsAccess s;
        s->UseHiPrioTimer = 1;
        s->Flags &= ~0x400000;
    }
    FrameCacheStatusFacts facts;
    facts.drawingKind = 3;
    facts.readFlags = 0x2;
    facts.frameWidth = 720;
    facts.frameHeight = 576;
    facts.availableMemoryMb = 1234;
    CDynamicFrameCacheSettings dialog(facts);
    dialog.OnInitDialog();
    // One frame takes 720 x 576 x 3 = 1,244,160 bytes; 50 frames make 62,208,000 bytes, which
    // integer division cuts from 59.3 to 59 MB.
    EXPECT_EQ(dialog.EstimatedCacheMemoryMb(), 720 * 576 * 3 * (20 + 30) / (1024 * 1024));
    EXPECT_EQ(dialog.StatusText(),
              "Sound: Wave  \tHiPrio Timer: ON  \tFLAG_AVI_PRIO: off\nDrawing: VideoMixingRenderer9  \tVBI wait: off\t"
              "Video Reader res: half\n\nUsing the settings above, Caches need at the current image resolution up to "
              "59 MB of system memory while playback, available 1234 MB.");
    // Only the 30 frames of the out cache are left: 37,324,800 bytes, cut from 35.6 to 35 MB.
    dialog.SetCheck(kFcsInCache, false);
    EXPECT_NE(dialog.StatusText().find("up to 35 MB"), std::string::npos);
    dialog.SetCheck(kFcsOutCache, false);
    EXPECT_NE(dialog.StatusText().find("up to 0 MB"), std::string::npos);
    dialog.SetCheck(kFcsInCache, true);
    // With the in cache back on, block size 0 still gives 2 x 0 frames, so the estimate stays at
    // 0.
    dialog.SetSelection(kFcsBlockSize, 0);
    EXPECT_NE(dialog.StatusText().find("up to 0 MB"), std::string::npos);
}

// The command: without a window it is Cancel; the window's OK writes.
TEST_F(CacheSettingsDialog, TheCommandRunsTheDialog) {
    Settings(30, 2, 0);
    EXPECT_EQ(ShowFrameCacheSettings(), 2);
    class ScriptedUi : public IFrameCacheSettingsUi {
    public:
        int RunModal(CDynamicFrameCacheSettings& dialog) override {
            dialog.OnInitDialog();
            dialog.SetSelection(kFcsMaxFrames, 10);
            dialog.OnOK();
            return 1;
        }
    } ui;
    SetFrameCacheSettingsUi(&ui);
    EXPECT_EQ(ShowFrameCacheSettings(), 1);
    // The registered pointer refers to a local object, so it is withdrawn before ui goes out of
    // scope.
    SetFrameCacheSettingsUi(nullptr);
    EXPECT_EQ(ProgramSettingsSnapshot().MaxFrameCaches, 50);
}

}  // namespace frame_cache_settings_dialog_test
