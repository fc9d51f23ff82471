// The hint line and the progress of long operations in the work display of
// the real lower tool bar, under a registered MDI frame on the headless
// screen, in the shipped skin: texts shown once, blocked or cut at a character
// boundary; the progress begun by the model's status progress, its values, the
// remaining time from the virtual clock, the bar's pixels (filled in the skin
// colour or inverted) and its throttle.
#include "app/frame/work_display_hints.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/frame/main_frame_services.h"
#include "app/frame/main_frame_access.h"
#include "app/widgets/toolbars/gui_tool_bar.h"
#include "app/widgets/toolbars/toolbar_services.h"
#include "core/messages/tests/message_box_test_support.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "layout/layout_services.h"
#include "model/records/status_progress.h"
#include "platform/afx/mdi.h"
#include "platform/base/clock.h"
#include "platform/text/utf8.h"

namespace work_display_test {

constexpr COLORREF kTextColour = RGB(250, 250, 250);
constexpr COLORREF kBarColour = RGB(200, 0, 0);
constexpr COLORREF kBandColour = RGB(52, 56, 64);  // the lower tool dialog's background in the skin
constexpr COLORREF kInvertedBand = RGB(255 - 52, 255 - 56, 255 - 64);

// The lower bar, counting what it is asked to show.
class CountingBottomBar : public CToolDialogBarBottom {
public:
    void SetWorkText(const char* text, bool frame) override {
        ++texts;
        CToolDialogBarBottom::SetWorkText(text, frame);
    }
    int texts = 0;
};

// The skin's colours; the running flag as the frame's tool bar services answer it.
struct BarHost : IToolBarServices {
    bool IsWorkDisplaySuspended() override { return MainFrameToolBarServices().IsWorkDisplaySuspended(); }
    COLORREF GetSkinColor(int index) override {
        if (index == kSkinColourWorkDisplayProgressBar) return barColour;
        return index == 10 ? kTextColour : index == 11 ? RGB(255, 160, 0) : RGB(0, 200, 255);
    }
    COLORREF barColour = kBarColour;
};

class WorkDisplay : public testing::Test {
protected:
    void SetUp() override {
        std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
        data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        ASSERT_TRUE(InitGuiLibraryObject());
        SetMessageBoxUi(&boxes);
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "vidcraft", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 300, nullptr,
                                   nullptr));
        // The frame's own answers, the skin's colours for the bar.
        InstallMainFrameServices();
        InstallToolBarServices(&barHost);
        WorkDisplayProgress() = WorkDisplayProgressState{};
        ASSERT_TRUE(SetMainFrame(MainFrameParts{nullptr, &frame, &hints, nullptr}));
        bar = std::make_unique<CountingBottomBar>();
        ASSERT_TRUE(bar->Create("BottomToolbar.ini", &frame, CQZGUIToolBar::kStyleBottom, 0,
                                CQZGUIToolBar::kBottomTemplate));
        Pump();
        hints.AttachWorkDisplay(bar.get());
        plat::clock::UseVirtual(true);
        bar->texts = 0;
    }
    void TearDown() override {
        plat::clock::UseVirtual(false);
        if (IsStatusProgressOpen()) CloseStatusProgress();
        ClearMainFrame();
        hints.AttachWorkDisplay(nullptr);
        bar.reset();
        frame.DestroyWindow();
        UninstallMainFrameServices();
        SetMessageBoxUi(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ::unsetenv("VIDCRAFT_DATA_DIR");
        CWnd::DeleteTempMap();
    }
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    // A pixel of the work display as the tool dialog shows it (x, y from the display's corner).
    COLORREF Pixel(int x, int y) const {
        const HWND dialog = bar->GetToolDialog()->m_hWnd;
        const HDC dc = ::GetDC(dialog);
        const COLORREF c = ::GetPixel(dc, bar->WorkRect().left + x, bar->WorkRect().top + y);
        ::ReleaseDC(dialog, dc);
        return c;
    }
    int Width() const { return bar->WorkRect().right - bar->WorkRect().left; }
    int Height() const { return bar->WorkRect().bottom - bar->WorkRect().top; }
    // Columns of the display whose middle row has the colour.
    int ColumnsOf(COLORREF colour) const {
        int n = 0;
        for (int x = 0; x < Width(); ++x) n += Pixel(x, Height() / 2) == colour;
        return n;
    }
    // A progress of the model from 0 to `end`, its drawings let through from now on.
    void OpenProgress(const char* caption, int64_t end, int32_t mode) {
        OpenStatusProgressText(0, end, caption, 0, 0, mode);
        ASSERT_TRUE(WorkDisplayProgress().running);
        WorkDisplayProgress().drawTimeKept = false;
        ASSERT_FALSE(DrawWorkDisplayProgress(bar.get(), 0, bar->WorkRect()));  // the throttle keeps its first time
        plat::clock::Advance(kProgressDrawIntervalMs + 1);
    }

    message_box_test::RecordingMessageBoxUi boxes;
    CMDIFrameWnd frame;
    BarHost barHost;
    std::unique_ptr<CountingBottomBar> bar;
    MainFrameHints hints;
};

TEST_F(WorkDisplay, HintTextsShowOnceUnlessBlockedAndAreCutAtACharacter) {
    ASSERT_EQ(Width(), 498);
    SetMainFrameHintText("Drag the clip onto a track");
    EXPECT_EQ(bar->WorkText(), "Drag the clip onto a track");
    EXPECT_EQ(bar->texts, 1);
    EXPECT_GT(ColumnsOf(kTextColour) + ColumnsOf(RGB(255, 160, 0)), 0);  // drawn: marker and text
    // The same text again, or null while the hint is empty, changes nothing.
    SetMainFrameHintText("Drag the clip onto a track");
    EXPECT_EQ(bar->texts, 1);
    SetMainFrameHintText(nullptr);
    EXPECT_EQ(bar->WorkText(), "");
    EXPECT_EQ(bar->texts, 2);
    SetMainFrameHintText(nullptr);
    SetMainFrameHintText("");
    EXPECT_EQ(bar->texts, 2);
    EXPECT_EQ(ColumnsOf(kBandColour), Width());

    // While blocked nothing changes; the block answers the flag it replaces.
    EXPECT_EQ(hints.BlockHints(1), 0);
    SetMainFrameHintText("Extracting audio");
    EXPECT_STREQ(hints.State().hintText, "");
    EXPECT_EQ(bar->texts, 2);
    EXPECT_EQ(hints.BlockHints(0), 1);
    SetMainFrameHintText("Extracting audio");
    EXPECT_EQ(bar->WorkText(), "Extracting audio");

    // Over 1,023 bytes: cut, and never inside a character ("é" is two bytes).
    for (size_t ascii : {1021u, 1022u, 1023u}) {
        std::string text(ascii, 'a');
        for (int i = 0; i < 10; ++i) text += "\xC3\xA9";
        SetMainFrameHintText(text.c_str());
        const std::string kept = hints.State().hintText;
        EXPECT_LE(kept.size(), kHintTextSize - 1) << ascii;
        EXPECT_EQ(kept, text.substr(0, plat::Utf8CutPoint(text, kHintTextSize - 1))) << ascii;
        EXPECT_EQ(kept.size(), ascii == 1022 ? 1022u : 1023u) << ascii;  // 1022 + 2 would pass the end
        EXPECT_EQ(bar->WorkText(), kept);
    }
    // Layout windows and the tool dialogs reach the hint line through the layout services.
    layout::LayoutServices().SetMainFrameHintText("From a layout window");
    EXPECT_EQ(bar->WorkText(), "From a layout window");
    // The frame's message carries a text too.
    LRESULT result = -1;
    EXPECT_TRUE(hints.OnMessage(WM_MAINFRAME_SET_HINT, 0, reinterpret_cast<LPARAM>("Posted hint"), &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(bar->WorkText(), "Posted hint");
    EXPECT_FALSE(hints.OnMessage(WM_USER + 4, 0, 0, &result));
}

TEST_F(WorkDisplay, ABegunProgressShowsItsTextByMode) {
    struct Case {
        const char* text;
        int32_t position, total, mode;
        const char* shown;
        bool estimate;
    } cases[] = {
        {"Copying", 2, 5, kProgressIndexOfCount, "Copying 2 of 5", false},
        {"Copying", 5, 5, kProgressIndexOfCount, "Copying 5 of 5", false},
        {"Copying", 6, 5, kProgressIndexOfCount, "Copying", false},
        {"Copying", 0, 0, kProgressIndexOfCount, "Copying", false},  // no total: the text alone
        {"Rendering", 3, 9, kProgressRemainingTime, "Rendering", true},
        {"Saving", 3, 9, kProgressPlainCaption, "Saving", false},
        {nullptr, 0, 0, kProgressPlainCaption, "", false},
    };
    for (const Case& c : cases) {
        hints.SetProgressCaption("left from before");
        hints.BeginProgress(c.text, c.position, c.total, c.mode);
        EXPECT_STREQ(hints.State().hintText, c.shown) << c.shown;
        EXPECT_EQ(bar->WorkText(), c.shown);
        EXPECT_EQ(hints.State().progressStartTime != 0, c.estimate) << c.shown;
        EXPECT_STREQ(hints.State().progressCaption, "");  // the reset cleared it
    }
}

TEST_F(WorkDisplay, ValuesAdvanceAndStopAtTheEndOnlyWhileAProgressRuns) {
    hints.SetProgress(50);  // no progress: nothing
    EXPECT_EQ(WorkDisplayProgress().current, 0);
    OpenProgress("", 100, kProgressPlainCaption);
    hints.SetProgress(10);
    for (int i = 0; i < 3; ++i) hints.SetProgress(-5);
    EXPECT_EQ(WorkDisplayProgress().current, 25);
    LRESULT result = -1;
    EXPECT_TRUE(hints.OnMessage(WM_MAINFRAME_SET_PROGRESS, static_cast<WPARAM>(-5), 0, &result));
    EXPECT_EQ(WorkDisplayProgress().current, 30);
    hints.SetProgress(140);
    EXPECT_EQ(WorkDisplayProgress().current, 100);
    // The model's moves arrive the same way.
    SetStatusProgress(40);
    EXPECT_EQ(WorkDisplayProgress().current, 40);
    CloseStatusProgress();
    EXPECT_FALSE(WorkDisplayProgress().running);
    hints.SetProgress(60);
    EXPECT_EQ(WorkDisplayProgress().current, 40);
}

TEST_F(WorkDisplay, TheRemainingTimeFollowsTheClock) {
    OpenProgress("Rendering", 1000, kProgressRemainingTime);
    EXPECT_EQ(bar->WorkText(), "Rendering");
    plat::clock::Advance(59'000 - (kProgressDrawIntervalMs + 1));  // 59 s since the begin
    SetStatusProgress(500);
    EXPECT_EQ(bar->WorkText(), "Rendering, remaining time: 00:00:59");
    EXPECT_STREQ(hints.State().hintText, "Rendering");  // the hint itself stays
    // With a caption of its own, and only when more is done than shown before.
    hints.SetProgressCaption("Export");
    SetStatusProgress(500);
    EXPECT_EQ(bar->WorkText(), "Rendering, remaining time: 00:00:59");
    plat::clock::Advance(1'000);
    SetStatusProgress(600);  // 60 % in 60 s: 40 s left
    EXPECT_EQ(bar->WorkText(), "Export, remaining time: 00:00:40");
    // Under a second left: no time text.
    SetStatusProgress(999);
    EXPECT_EQ(bar->WorkText(), "Export, remaining time: 00:00:40");
    CloseStatusProgress();
    EXPECT_EQ(bar->WorkText(), "");
    EXPECT_STREQ(hints.State().hintText, "");
}

TEST_F(WorkDisplay, TheBarIsFilledInTheSkinColourOrInverted) {
    OpenProgress("", 1000, kProgressPlainCaption);
    ASSERT_EQ(ColumnsOf(kBarColour), 0);
    SetStatusProgress(500);
    // From the display's left edge + 1 to its end 2 + 1 + 496 / 2 (exclusive), rows 1 .. height - 2.
    const int end = 1 + (Width() - 2) / 2;
    EXPECT_EQ(ColumnsOf(kBarColour), end - 1);
    EXPECT_EQ(Pixel(0, Height() / 2), kBandColour);
    EXPECT_EQ(Pixel(1, Height() / 2), kBarColour);
    EXPECT_EQ(Pixel(end - 1, Height() / 2), kBarColour);
    EXPECT_EQ(Pixel(end, Height() / 2), kBandColour);
    EXPECT_EQ(Pixel(10, 0), kBandColour);
    EXPECT_EQ(Pixel(10, 1), kBarColour);
    EXPECT_EQ(Pixel(10, Height() - 2), kBarColour);
    EXPECT_EQ(Pixel(10, Height() - 1), kBandColour);

    // Without a skin colour the display's own pixels are inverted.
    barHost.barColour = 0xFFFFFFFF;
    plat::clock::Advance(kProgressDrawIntervalMs + 1);
    SetStatusProgress(250);
    EXPECT_EQ(ColumnsOf(kInvertedBand), (Width() - 2) / 4);
    EXPECT_EQ(ColumnsOf(kBarColour), 0);
    EXPECT_EQ(Pixel(0, Height() / 2), kBandColour);
    EXPECT_EQ(Pixel(1, Height() / 2), kInvertedBand);
    EXPECT_EQ(Pixel(1, 0), kBandColour);

    // The hint stays readable over a filled bar.
    barHost.barColour = kBarColour;
    CloseStatusProgress();
    EXPECT_EQ(ColumnsOf(kBarColour), 0);
    OpenProgress("Rendering the preview", 1000, kProgressPlainCaption);
    SetStatusProgress(1000);
    int ink = 0;
    for (int y = 0; y < Height(); ++y)
        for (int x = 14; x < 120; ++x) ink += ((Pixel(x, y) >> 8) & 0xFF) > 160 && ((Pixel(x, y) >> 16) & 0xFF) > 160;
    EXPECT_GT(ink, 20) << bar->WorkText();
    EXPECT_GT(ColumnsOf(kBarColour), 300);
}

TEST_F(WorkDisplay, DrawingsAreThrottledAndAHeldBackPositionComesLater) {
    WorkDisplayProgress() = WorkDisplayProgressState{};
    const RECT rect = bar->WorkRect();
    EXPECT_FALSE(DrawWorkDisplayProgress(bar.get(), 100, rect));  // the first call keeps the time only
    EXPECT_EQ(ColumnsOf(kBarColour), 0);
    plat::clock::Advance(10);
    EXPECT_FALSE(DrawWorkDisplayProgress(bar.get(), 100, rect));
    plat::clock::Advance(15);  // 25 ms: not yet more
    EXPECT_FALSE(DrawWorkDisplayProgress(bar.get(), 100, rect));
    plat::clock::Advance(1);
    EXPECT_TRUE(DrawWorkDisplayProgress(bar.get(), 100, rect));
    EXPECT_EQ(ColumnsOf(kBarColour), 100 - rect.left - 1);
    EXPECT_FALSE(DrawWorkDisplayProgress(nullptr, 100, rect));

    // A move the throttle holds back is drawn by the next call, even to the same end.
    CloseStatusProgress();
    OpenProgress("", 1000, kProgressPlainCaption);
    SetStatusProgress(200);
    const int columns = ColumnsOf(kBarColour);
    plat::clock::Advance(5);
    SetStatusProgress(500);
    EXPECT_EQ(ColumnsOf(kBarColour), columns);
    plat::clock::Advance(kProgressDrawIntervalMs);
    SetStatusProgress(500);
    EXPECT_EQ(ColumnsOf(kBarColour), (Width() - 2) / 2);
}

// The processing of a sample range moves the bar by its position: two samples a
// pixel for 1,000 samples over 496 pixels.
TEST_F(WorkDisplay, TheBarOfASampleRangeFollowsItsPosition) {
    const ProgressSampleRange range{0, 1000, true};
    hints.SetProgressToPosition(range, {500, 0});  // no progress running: nothing
    EXPECT_EQ(ColumnsOf(kBarColour), 0);
    OpenProgress("", 1000, kProgressPlainCaption);
    hints.SetProgressToPosition({0, 1000, false}, {500, 0});  // an inactive range: nothing
    EXPECT_EQ(ColumnsOf(kBarColour), 0);
    hints.SetProgressToPosition(range, {500, 0});
    EXPECT_EQ(ColumnsOf(kBarColour), 500 / 2);
    // Backward: from the range's start down to the backward position.
    plat::clock::Advance(kProgressDrawIntervalMs + 1);
    hints.SetProgressToPosition({1000, 0, true}, {0, 800});
    EXPECT_EQ(ColumnsOf(kBarColour), 200 / 2);
}

// During long work the model lets pending paints through; timers wait for the loop.
TEST_F(WorkDisplay, APumpPaintsPendingWindowsAndDropsDueTimers) {
    Pump();
    const HWND dialog = bar->GetToolDialog()->m_hWnd;
    ::InvalidateRect(dialog, nullptr, TRUE);
    ASSERT_TRUE(::GetUpdateRect(dialog, nullptr, FALSE));
    ASSERT_NE(::SetTimer(frame.m_hWnd, 77, 10, nullptr), 0u);
    plat::clock::Advance(20);
    PumpPaintMessages();
    EXPECT_FALSE(::GetUpdateRect(dialog, nullptr, FALSE));
    MSG msg;
    EXPECT_FALSE(::PeekMessage(&msg, frame.m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE));
    ::KillTimer(frame.m_hWnd, 77);
}

TEST_F(WorkDisplay, WithoutTheDisplayNothingIsDrawnButTheStateIsKept) {
    hints.AttachWorkDisplay(nullptr);
    SetMainFrameHintText("Kept");
    EXPECT_STREQ(hints.State().hintText, "Kept");
    EXPECT_EQ(bar->texts, 0);
    OpenStatusProgressText(0, 10, "Counting", 1, 3, kProgressIndexOfCount);
    SetStatusProgress(4);
    EXPECT_EQ(bar->texts, 0);
    // No frame at all: the model's progress still moves.
    ClearMainFrame();
    SetStatusProgress(7);
    EXPECT_EQ(WorkDisplayProgress().current, 7);
    CloseStatusProgress();
    EXPECT_FALSE(WorkDisplayProgress().running);
}

}  // namespace work_display_test
