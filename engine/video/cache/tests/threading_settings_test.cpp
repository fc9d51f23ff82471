// Which work runs on threads, and the "Threading Settings" dialog's state.

#include <gtest/gtest.h>

#include "core/messages/app_services_memory.h"
#include "engine/video/cache/threading_settings.h"

namespace threading_settings_test {

// Runs each test on an emptied in-memory settings store. The dialog runner is global, so TearDown
// clears it to keep one test's runner from answering in the next.
class ThreadingSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { InMemoryAppServices().Reset(); }
    void TearDown() override {
        SetThreadingDialogRunner(nullptr);
        InMemoryAppServices().Reset();
    }
    // Writes the raw flags under the key that ThreadingFlags reads, without going through
    // SaveThreadingSettings.
    static void SetFlags(int flags) { AppServices().WriteIniInt("system", "ThreadedArrangerHandlingFlags", flags, nullptr); }
};

TEST_F(ThreadingSettingsTest, DefaultsAndWhichWorkIsThreaded) {
    // Nothing is stored after the reset, so every value here is a default.
    const ThreadingSettings s = LoadThreadingSettings();
    EXPECT_EQ(s.flags, 0x1Fu);
    EXPECT_EQ(s.priorities[0], -1);
    EXPECT_EQ(s.priorities[1], -15);
    EXPECT_EQ(s.priorities[2], -15);
    EXPECT_EQ(s.bitmapPreloadTime, 10000);

    struct Case {
        int flags;
        uint32_t bit;
        bool threaded;
    };
    // Bit 0x01 is "Use Threading". Thus 0x05 is that bit plus thumbnails (0x04), and 0x09 is that
    // bit plus preview (0x08). 0x1E has every kind set but not the main switch, so cursor,
    // thumbnails and preview all come out unthreaded.
    const Case cases[] = {
        {0x1F, kThreadingCursor, true},    {0x1E, kThreadingCursor, false},  // needs "Use Threading"
        {0x1E, kThreadingThumbnails, false}, {0x05, kThreadingThumbnails, true},
        {0x1E, kThreadingPreview, false},  {0x09, kThreadingPreview, true},
        {0x10, kThreadingPreload, true},   {0x0F, kThreadingPreload, false},  // preloading stands alone
    };
    for (const Case& c : cases) {
        SetFlags(c.flags);
        EXPECT_EQ(IsThreadingFor(c.bit), c.threaded) << std::hex << c.flags << " bit " << c.bit;
    }
}

TEST_F(ThreadingSettingsTest, DialogShowsStoredValuesAndOkWritesThemBack) {
    AppServices().WriteIniInt("system", "ThreadedArrangerHandlingPriority_0", 7, nullptr);  // not in the list
    SetFlags(0x05);
    ThreadingSettingsDialog dialog;
    dialog.Init();
    EXPECT_TRUE(dialog.IsChecked(IDC_THREADING_USE));
    EXPECT_TRUE(dialog.IsChecked(IDC_THREADING_THUMBNAILS));
    EXPECT_FALSE(dialog.IsChecked(IDC_THREADING_PREVIEW));
    EXPECT_FALSE(dialog.IsChecked(IDC_THREADING_PRELOAD));
    EXPECT_EQ(dialog.Selection(IDC_THREADING_ARRANGER_PRIORITY), 0) << "an unknown value shows the first entry";
    // Nothing is stored for this slot, so it has the default of -15, which is entry 2 of the list.
    EXPECT_EQ(dialog.Selection(IDC_THREADING_CACHE_PRIORITY), 2);
    EXPECT_EQ(dialog.Selection(IDC_THREADING_PRELOAD_PRIORITY), 2);
    EXPECT_STREQ(ThreadingSettingsDialog::PriorityName(1), "THREAD_PRIORITY_BELOW_NORMAL");
    EXPECT_EQ(ThreadingSettingsDialog::PriorityName(3), nullptr);
    // An id that is no check box is refused, and a check box asked for a selection gives -1.
    EXPECT_FALSE(dialog.SetCheck(6064, true));
    EXPECT_EQ(dialog.Selection(IDC_THREADING_USE), -1);

    EXPECT_TRUE(dialog.SetCheck(IDC_THREADING_PRELOAD, true));
    EXPECT_TRUE(dialog.SetCheck(IDC_THREADING_THUMBNAILS, false));
    EXPECT_TRUE(dialog.SetSelection(IDC_THREADING_CACHE_PRIORITY, 1));
    EXPECT_FALSE(dialog.SetSelection(IDC_THREADING_PRELOAD_PRIORITY, 9));  // stores 0
    dialog.Ok();
    const ThreadingSettings s = LoadThreadingSettings();
    // The dialog started from 0x05. Adding preload (0x10) and taking away thumbnails (0x04) leaves
    // 0x11.
    EXPECT_EQ(s.flags, 0x11u);
    // The stored 7 is replaced although nobody touched that combo box: it showed entry 0, and Ok
    // writes the value of the entry shown.
    EXPECT_EQ(s.priorities[0], 0);
    EXPECT_EQ(s.priorities[1], -1);
    EXPECT_EQ(s.priorities[2], 0);
}

TEST_F(ThreadingSettingsTest, ShowingKeepsOnlyWhatOkConfirms) {
    EXPECT_EQ(ShowThreadingSettings(), -1) << "no window system: not shown";
    // The runner takes the place of the window: it edits the dialog's state and returns the button
    // pressed.
    SetThreadingDialogRunner([](ThreadingSettingsDialog& d) {
        d.SetCheck(IDC_THREADING_USE, false);
        return 2;  // Cancel
    });
    EXPECT_EQ(ShowThreadingSettings(), 2);
    // The runner cleared a flag in the dialog's own copy only, so after Cancel the stored default
    // is unchanged.
    EXPECT_EQ(LoadThreadingSettings().flags, 0x1Fu);
    SetThreadingDialogRunner([](ThreadingSettingsDialog& d) {
        d.SetCheck(IDC_THREADING_USE, false);
        return 1;  // OK
    });
    EXPECT_EQ(ShowThreadingSettings(), 1);
    EXPECT_EQ(LoadThreadingSettings().flags, 0x1Eu);
    // The thumbnail bit is still set in 0x1E, but without "Use Threading" it has no effect.
    EXPECT_FALSE(IsThreadingFor(kThreadingThumbnails));
}

}  // namespace threading_settings_test
