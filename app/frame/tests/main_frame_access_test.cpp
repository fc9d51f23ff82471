// The one main frame as the program reaches it: every accessor without a
// frame, and with a real registered frame its window, posts from any thread,
// the focus and the active view; the explorer's location into a fixed
// buffer; the place-holder picture read from the skin folder once.
#include "app/frame/main_frame_access.h"

#include <cstdlib>
#include <filesystem>

#include "app/frame/frame_services.h"
#include "app/frame/main_frame_services.h"
#include "app/frame/news_feed.h"
#include "app/frame/place_holder_icon.h"
#include "app/frame/tests/frame_test_support.h"
#include "app/frame/work_display_hints.h"
#include "engine/video/bitmaps/cdib.h"
#include "platform/image/picture_file.h"

namespace frame_test {

using MainFrameAccess = ModelRoot;

TEST_F(MainFrameAccess, WithoutAFrameEveryAccessorAnswersNone) {
    EXPECT_FALSE(HasMainFrame());
    EXPECT_EQ(GetMainFrame(), nullptr);
    EXPECT_EQ(GetMainFrameWindow(), nullptr);
    EXPECT_EQ(GetMainFrameHwnd(), nullptr);
    EXPECT_EQ(GetMainFrameActiveView(), nullptr);
    EXPECT_EQ(GetMainFrameHints(), nullptr);
    EXPECT_EQ(GetMainFramePlaceHolderIcon(), nullptr);
    EXPECT_FALSE(PostToMainFrame(WM_USER, 1, 2));
    FocusMainFrame();
    SetMainFrameHintText("nobody shows this");
    SetMainFrameHintText(nullptr);
    EmptyHook();
    EXPECT_EQ(CreateNewsFeed(nullptr), 0);  // no news feed control in this build
    // A frame object without a window is not registered.
    CMDIFrameWnd unmade;
    EXPECT_FALSE(SetMainFrame(MainFrameParts{nullptr, &unmade, nullptr, nullptr}));
    EXPECT_FALSE(SetMainFrame(MainFrameParts{}));
    EXPECT_FALSE(HasMainFrame());
}

TEST_F(MainFrameAccess, ARegisteredFrameIsReachedPostedToAndFocused) {
    CMDIFrameWnd& frame = MakeFrame();
    MainFrameHints hints;
    PlaceHolderIcon icon;
    ASSERT_TRUE(SetMainFrame(MainFrameParts{nullptr, &frame, &hints, &icon}));
    EXPECT_TRUE(HasMainFrame());
    EXPECT_EQ(GetMainFrameWindow(), &frame);
    EXPECT_EQ(GetMainFrameHwnd(), frame.m_hWnd);
    EXPECT_EQ(GetMainFrameHints(), &hints);
    EXPECT_EQ(GetMainFrameActiveView(), nullptr);  // no child frame yet

    // Posted from this thread and from a worker, both arrive in order.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    EXPECT_TRUE(PostToMainFrame(WM_USER + 40, 7, 8));
    EXPECT_TRUE(OnWorker([] { return PostToMainFrame(WM_USER + 41, 9, 10); }));
    EXPECT_TRUE(OnWorker([] { return HasMainFrame(); }));
    EXPECT_EQ(OnWorker([] { return GetMainFrameHwnd(); }), frame.m_hWnd);
    ASSERT_TRUE(::PeekMessage(&msg, frame.m_hWnd, WM_USER + 40, WM_USER + 41, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 40u);
    EXPECT_EQ(msg.wParam, 7u);
    ASSERT_TRUE(::PeekMessage(&msg, frame.m_hWnd, WM_USER + 40, WM_USER + 41, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 41u);
    EXPECT_EQ(msg.lParam, 10);

    // The focus moves to the frame from wherever it was.
    ProjektInfo* pi = Arrangement("Shown", nullptr);
    CView& view = ShowInChild(pi);
    ::SetFocus(view.m_hWnd);
    ASSERT_EQ(::GetFocus(), view.m_hWnd);
    FocusMainFrame();
    EXPECT_EQ(::GetFocus(), frame.m_hWnd);
    EXPECT_EQ(GetMainFrameActiveView(), &view);

    // The hint text goes to the frame's hint line (which has no display here).
    SetMainFrameHintText("Saving");
    EXPECT_STREQ(hints.State().hintText, "Saving");
    // The layout engine's windows reach the same frame, its active child and its hint line.
    InstallMainFrameServices();
    EXPECT_EQ(layout::LayoutServices().GetMainFrame(), &frame);
    EXPECT_EQ(layout::LayoutServices().MainWindowActiveFrame(), &Child(0));
    layout::LayoutServices().SetMainFrameHintText("Docking");
    EXPECT_STREQ(hints.State().hintText, "Docking");
    UninstallMainFrameServices();

    // Gone with its registration: nothing is posted any more.
    ClearMainFrame();
    EXPECT_FALSE(HasMainFrame());
    EXPECT_FALSE(OnWorker([] { return PostToMainFrame(WM_USER + 40, 0, 0); }));
    EXPECT_FALSE(::PeekMessage(&msg, frame.m_hWnd, WM_USER + 40, WM_USER + 41, PM_REMOVE));
}

TEST_F(MainFrameAccess, TheExplorerLocationFitsItsBufferOrIsRefused) {
    struct Explorer : IFrameServices {
        std::string GetCurrentExplorerLocation() override { return location; }
        std::string location;
    } explorer;
    char buffer[kExplorerFolderBufSize];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_FALSE(GetExplorerFolderBuf(buffer));  // no explorer: empty
    EXPECT_STREQ(buffer, "");
    InstallFrameServices(&explorer);
    explorer.location = "/home/user/Videos/";
    EXPECT_EQ(GetExplorerFolder(), explorer.location);
    EXPECT_TRUE(GetExplorerFolderBuf(buffer));
    EXPECT_STREQ(buffer, "/home/user/Videos/");
    explorer.location = "/" + std::string(kExplorerFolderBufSize - 2, 'a');  // 259 characters fit
    EXPECT_TRUE(GetExplorerFolderBuf(buffer));
    EXPECT_EQ(std::string(buffer), explorer.location);
    explorer.location += "b";  // 260 do not: refused, never cut to another folder
    EXPECT_FALSE(GetExplorerFolderBuf(buffer));
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(GetExplorerFolderBuf(nullptr));
    EXPECT_FALSE(GetExplorerFolderBuf(buffer, 0));
    InstallFrameServices(nullptr);
    EXPECT_EQ(GetMainPreviewProject(), nullptr);  // no preview window in this build
}

TEST_F(MainFrameAccess, ThePlaceHolderPictureIsReadFromTheSkinOnce) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("frame_test_data_" + std::to_string(::getpid()));
    std::filesystem::create_directories(data / "Bitmaps" / "Default");
    ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
    CMDIFrameWnd& frame = MakeFrame();

    PlaceHolderIcon missing;
    ASSERT_TRUE(SetMainFrame(MainFrameParts{nullptr, &frame, nullptr, &missing}));
    EXPECT_EQ(GetMainFramePlaceHolderIcon(), nullptr);
    // Not looked for again: a picture that arrives later is not taken mid-run.
    vidcraft::image::Picture picture;
    picture.width = 6;
    picture.height = 4;
    picture.layout = vidcraft::image::Layout::Bgra32;
    picture.stride = 24;
    picture.pixels.assign(picture.stride * 4, 0x80);
    ASSERT_EQ(vidcraft::image::SaveBmpFile((data / "Bitmaps" / "Default" / "PlaceHolderIcon.bmp").string(), picture),
              vidcraft::image::Status::Ok);
    EXPECT_EQ(GetMainFramePlaceHolderIcon(), nullptr);

    PlaceHolderIcon icon;
    ASSERT_TRUE(SetMainFrame(MainFrameParts{nullptr, &frame, nullptr, &icon}));
    CDIB* loaded = GetMainFramePlaceHolderIcon();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetWidth(), 6);
    EXPECT_EQ(std::abs(loaded->GetHeight()), 4);
    EXPECT_EQ(GetMainFramePlaceHolderIcon(), loaded);  // kept

    ClearMainFrame();
    ::unsetenv("VIDCRAFT_DATA_DIR");
    std::filesystem::remove_all(data);
}

}  // namespace frame_test
