// The arranger's draw-mode window as a real skinned child window on the
// headless back-end, its layout read from the program's shipped skin: the
// interface answers and the reference count, creation and its refusals, the
// layout's controls and colours, the messages that go to the main frame, the
// parent or nowhere, the mouse handed to the view, the displays, the title
// with its unsaved-changes marker, and the layout reload of a display change.
#include "app/views/arranger_window.h"
#include "app/views/master_meter/master_peak_meter.h"
#include "app/views/mode_drop_downs.h"
#include "app/views/tests/arranger_test_host.h"
#include "platform/afx/app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <string>
#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/widgets/toolbars/tool_dialog.h"
#include "app/widgets/toolbars/toolbar_services.h"
#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "gui/program/tuvo_drag_data.h"
#include "gui/program/tuvo_drag_drop.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "platform/desktop/input.h"
#include "core/messages/tests/message_box_test_support.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "platform/afx/mdi.h"
#include "platform/desktop/controls.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/update_region.h"
#include "platform/ui/window_tree.h"

namespace arranger_window_test {

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The main frame: records the commands and tooltip requests that reach it.
class RecordingFrame : public CMDIFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND || message == WM_NOTIFY) received.push_back({message, wParam, lParam});
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<Message> received;
};

// The project's view: records what the window hands it and counts its pane layouts.
class RecordingView : public CWem4View {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND || message == WM_HSCROLL || message == WM_DROPFILES ||
            (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL))
            received.push_back({message, wParam, lParam});
        return CWem4View::WindowProc(message, wParam, lParam);
    }
    void SetMyViews(int flags) override { layouts.push_back(flags); }
    std::vector<Message> received;
    std::vector<int> layouts;
};

constexpr COLORREF kGround = RGB(44, 48, 56);      // the window's background in the skin
constexpr COLORREF kTitleBand = RGB(24, 60, 110);  // the movie title's background
constexpr int kStoryboardMode = 2;

class ArrangerWindow : public testing::Test {
protected:
    void SetUp() override {
        std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
        data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        ASSERT_NO_FATAL_FAILURE(host.OpenProgram(&boxes));
        ASSERT_NO_FATAL_FAILURE(host.ShowView(frame, view, project));
        app.m_pMainWnd = &frame;  // the master level meter is made only under a main window
    }
    void TearDown() override {
        for (IDrawModeWindow* w : windows) w->Release();
        windows.clear();
        Pump();  // the meters' release, posted when their dialog went
        app.m_pMainWnd = nullptr;
        host.CloseView(frame, view);
        host.CloseProgram();
    }

    // A window of the factory with its first reference, released by the fixture.
    IDrawModeWindow* Made() {
        IDrawModeWindow* window = nullptr;
        EXPECT_EQ(CreateDrawModeWindowObject(CLSID_ArrangerDrawModeWindow, &window), S_OK);
        if (window != nullptr) windows.push_back(window);
        return window;
    }
    // Made and created in the view, placed over its top left corner.
    CArrangerDrawModeWindow& Shown(int drawMode = 0) {
        IDrawModeWindow* window = Made();
        EXPECT_EQ(window->Create(project, view.m_hWnd, drawMode), S_OK);
        window->Move(RECT{10, 20, 650, 260});
        window->Show(SW_SHOW);
        Pump();
        return *dynamic_cast<CArrangerDrawModeWindow*>(window);
    }
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    // The rectangle of a control in the client coordinates of `window`.
    static RECT RectIn(HWND window, HWND control) {
        RECT r{};
        ::GetWindowRect(control, &r);
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static std::string Text(HWND window) {
        char text[256] = {};
        ::GetWindowText(window, text, sizeof text);
        return text;
    }
    static COLORREF PixelOf(HWND window, int x, int y) {
        HDC dc = ::GetDC(window);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(window, dc);
        return c;
    }

    CWinApp app;
    message_box_test::RecordingMessageBoxUi boxes;
    RecordingFrame frame;
    RecordingView view;
    ProjektInfo* project = nullptr;
    std::vector<IDrawModeWindow*> windows;

private:
    arranger_test::ArrangerHost host;
};

TEST_F(ArrangerWindow, AnswersItsOwnInterfacesWithAReferenceAndNoOther) {
    IDrawModeWindow* out = nullptr;
    EXPECT_EQ(CreateDrawModeWindowObject(CLSID_ArrangerDrawModeWindow, nullptr), E_POINTER);
    // The storyboard's class is not built: no object, and the out pointer cleared.
    out = reinterpret_cast<IDrawModeWindow*>(&out);
    EXPECT_EQ(CreateDrawModeWindowObject(CLSID_MultiLineStoryboardDrawModeWindow, &out), E_OUTOFMEMORY);
    EXPECT_EQ(out, nullptr);

    IDrawModeWindow* window = Made();
    ASSERT_NE(window, nullptr);
    auto& arranger = *dynamic_cast<CArrangerDrawModeWindow*>(window);
    EXPECT_EQ(arranger.ReferenceCount(), 1);
    EXPECT_EQ(window->GetMode(), -1);
    EXPECT_EQ(window->GetOwnerView(), nullptr);
    EXPECT_EQ(window->QueryInterface(IID_IDrawModeWindow, nullptr), E_POINTER);

    struct Case {
        const char* what;
        const IID& iid;
        HRESULT result;
        void* expected;
    };
    const Case cases[] = {
        {"its own interface", IID_IDrawModeWindow, S_OK, static_cast<IDrawModeWindow*>(&arranger)},
        {"the mouse handler", IID_IDrawModeWindowMouseHandler, S_OK, static_cast<IDrawModeWindowMouseHandler*>(&arranger)},
        {"IUnknown", IID_IUnknown, E_NOINTERFACE, nullptr},
        {"the pane handler", IID_IDrawModeWindowHandler, E_NOINTERFACE, nullptr},
        {"the notification", IID_IDrawModeWindowNotification, E_NOINTERFACE, nullptr},
        {"the static part", IID_IDrawModeWindowStatic, E_NOINTERFACE, nullptr},
    };
    // Both of the window's interfaces answer alike.
    IUnknown* const through[] = {static_cast<IDrawModeWindow*>(&arranger),
                                 static_cast<IDrawModeWindowMouseHandler*>(&arranger)};
    for (IUnknown* asked : through) {
        EXPECT_EQ(asked->QueryInterface(IID_IDrawModeWindowMouseHandler, nullptr), E_POINTER);
        EXPECT_EQ(asked->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
        for (const Case& c : cases) {
            const int before = arranger.ReferenceCount();
            void* got = &out;  // anything but null
            EXPECT_EQ(asked->QueryInterface(c.iid, &got), c.result) << c.what;
            EXPECT_EQ(got, c.expected) << c.what;
            EXPECT_EQ(arranger.ReferenceCount(), before + (c.result == S_OK ? 1 : 0)) << c.what;
            if (got != nullptr) static_cast<IUnknown*>(static_cast<IDrawModeWindow*>(&arranger))->Release();
        }
    }
    // The mouse handler's part shares the count.
    IDrawModeWindowMouseHandler* mouse = nullptr;
    ASSERT_EQ(window->QueryInterface(IID_IDrawModeWindowMouseHandler, reinterpret_cast<void**>(&mouse)), S_OK);
    EXPECT_EQ(mouse->Release(), 1u);
    EXPECT_EQ(mouse->Reserved1(), E_NOTIMPL);
    EXPECT_EQ(mouse->SetMouseKeys(MK_LBUTTON | MK_SHIFT), S_OK);
    EXPECT_EQ(arranger.MouseKeys(), UINT(MK_LBUTTON | MK_SHIFT));
}

TEST_F(ArrangerWindow, TheLastReleaseDestroysTheWindowAndTheObject) {
    IDrawModeWindow* window = nullptr;
    ASSERT_EQ(CreateDrawModeWindowObject(CLSID_ArrangerDrawModeWindow, &window), S_OK);
    ASSERT_EQ(window->Create(project, view.m_hWnd, 0), S_OK);
    const HWND hwnd = window->GetHwnd();
    ASSERT_TRUE(::IsWindow(hwnd));
    EXPECT_EQ(window->AddRef(), 2u);  // a second view's reference
    EXPECT_EQ(window->Release(), 1u);
    EXPECT_TRUE(::IsWindow(hwnd));
    EXPECT_TRUE(IsCPUDisplayRegistered(dynamic_cast<CCPUDisplayOwnerBase*>(window)));
    EXPECT_EQ(window->Release(), 0u);  // the object is gone (the sanitizer checks the rest)
    EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(ArrangerWindow, CountsReferencesOfBothInterfacesTogetherAndDestroysOnce) {
    IDrawModeWindow* window = nullptr;
    ASSERT_EQ(CreateDrawModeWindowObject(CLSID_ArrangerDrawModeWindow, &window), S_OK);
    ASSERT_EQ(window->Create(project, view.m_hWnd, 0), S_OK);
    const HWND hwnd = window->GetHwnd();
    IDrawModeWindowMouseHandler* mouse = nullptr;
    ASSERT_EQ(window->QueryInterface(IID_IDrawModeWindowMouseHandler, reinterpret_cast<void**>(&mouse)), S_OK);
    // The factory's reference and the query's; two more, one through each.
    EXPECT_EQ(window->AddRef(), 3u);
    EXPECT_EQ(mouse->AddRef(), 4u);
    EXPECT_EQ(mouse->Release(), 3u);
    EXPECT_EQ(window->Release(), 2u);
    EXPECT_EQ(mouse->Release(), 1u);
    EXPECT_TRUE(::IsWindow(hwnd));
    // The last one, through the other interface, destroys the window and the
    // object once (a second delete or a use after it the sanitizer reports).
    EXPECT_EQ(window->Release(), 0u);
    EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(ArrangerWindow, IsMadeAsAChildOfAFrameworkWindowOnly) {
    // A window the framework does not know, a null parent, a null project.
    plat::desktop::RegisterStandardControls();
    const HWND foreign = ::CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 10, 10, view.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(foreign, nullptr);
    struct Case {
        const char* what;
        ProjektInfo* project;
        HWND parent;
    };
    const Case refused[] = {{"no project", nullptr, view.m_hWnd},
                            {"a parent outside the framework", project, foreign},
                            {"no parent", project, nullptr}};
    for (const Case& c : refused) {
        IDrawModeWindow* window = Made();
        EXPECT_EQ(window->Create(c.project, c.parent, 0), E_FAIL) << c.what;
        EXPECT_EQ(window->GetHwnd(), nullptr) << c.what;
        EXPECT_EQ(window->GetMode(), -1) << c.what;
        EXPECT_EQ(window->Destroy(), E_FAIL) << c.what;
        EXPECT_EQ(window->Show(SW_SHOW), E_FAIL) << c.what;
        EXPECT_EQ(window->Move(RECT{0, 0, 10, 10}), E_FAIL) << c.what;
        EXPECT_FALSE(window->IsVisible()) << c.what;
    }
    ::DestroyWindow(foreign);

    IDrawModeWindow* window = Made();
    ASSERT_EQ(window->Create(project, view.m_hWnd, kStoryboardMode), S_OK);
    const HWND hwnd = window->GetHwnd();
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(hwnd, GWL_STYLE));
    EXPECT_EQ(style & WS_POPUP, 0u);
    EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN), WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_EQ(::GetParent(hwnd), view.m_hWnd);
    EXPECT_EQ(window->GetMode(), kStoryboardMode);
    // Show tells whether the window was visible before.
    EXPECT_EQ(window->Show(SW_SHOW), E_FAIL);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->Show(SW_SHOW), S_OK);
    EXPECT_EQ(window->Show(SW_HIDE), S_OK);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->Show(SW_HIDE), E_FAIL);
    EXPECT_TRUE(window->ContainsWindow(hwnd));
    EXPECT_TRUE(window->ContainsWindow(::GetDlgItem(hwnd, IDC_VIP_MOVIE_TITLE)));
    EXPECT_FALSE(window->ContainsWindow(view.m_hWnd));
    // Once made, it is not made again; its drop target is registered once.
    EXPECT_EQ(window->Create(project, view.m_hWnd, 0), E_FAIL);
    EXPECT_EQ(window->RegisterDragDrop(), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(window->RevokeDragDrop(), S_OK);
    EXPECT_EQ(window->RevokeDragDrop(), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(window->RegisterDragDrop(), S_OK);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ArrangerWindow, ALayoutThatDoesNotLoadIsReportedAndLeavesAWindowWithoutDisplays) {
    // A program folder without the main screen's layouts.
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("arranger_no_layout_" + std::to_string(::getpid()));
    std::filesystem::create_directories(data / "Bitmaps/qzgui.4.0/mainscreen");
    ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
    IDrawModeWindow* window = Made();
    ASSERT_EQ(window->Create(project, view.m_hWnd, 0), S_OK);  // the dialog itself was made
    const HWND hwnd = window->GetHwnd();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("CArrangerDrawModeWindow.ini"), std::string::npos) << boxes.shown[0].text;
    EXPECT_EQ(::GetDlgItem(hwnd, IDC_VIP_MOVIE_TITLE), nullptr);
    EXPECT_FALSE(IsZoomDisplayRegistered(dynamic_cast<CArrangerDrawModeWindow*>(window)));
    // It still stands in the view and hands the mouse on.
    EXPECT_EQ(::GetParent(hwnd), view.m_hWnd);
    ::SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(view.received.size(), 1u);
    std::filesystem::remove_all(data);
}

TEST_F(ArrangerWindow, TheShippedLayoutPlacesTheDisplaysAndPaintsAroundThePanes) {
    CArrangerDrawModeWindow& arranger = Shown();
    EXPECT_TRUE(boxes.shown.empty());
    const HWND hwnd = arranger.m_hWnd;
    struct Control {
        int id;
        RECT rect;
    };
    const Control controls[] = {
        {IDC_VIP_MOVIE_TITLE, {8, 4, 300, 20}},     {IDC_VIP_PLAY_POSITION, {306, 4, 400, 20}},
        {IDC_VIP_ZOOM_DISPLAY, {406, 4, 452, 20}},  {IDC_VIP_ZOOM_MENU_BUTTON, {456, 2, 504, 22}},
        {IDC_EDIT_CPU_LOAD_TEXT, {540, 4, 572, 20}}, {IDC_EDIT_CPU_LOAD, {574, 4, 632, 20}},
        {5830 /* the work display */, {8, 220, 380, 236}},
        {static_cast<int>(kMasterPeakmeterId), {384, 218, 632, 238}},
    };
    for (const Control& c : controls) {
        const HWND control = ::GetDlgItem(hwnd, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        const RECT r = RectIn(hwnd, control);
        EXPECT_EQ(r.left, c.rect.left) << c.id;
        EXPECT_EQ(r.top, c.rect.top) << c.id;
        EXPECT_EQ(r.right, c.rect.right) << c.id;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.id;
        EXPECT_TRUE(::IsWindowVisible(control)) << c.id;
    }
    // The layout's meter place holds the arranger's master level meter.
    MasterMeterState meter;
    ASSERT_TRUE(GetMasterMeterState(2, &meter));
    EXPECT_EQ(meter.host, ::GetDlgItem(hwnd, kMasterPeakmeterId));
    EXPECT_NE(meter.dialog, nullptr);
    EXPECT_FALSE(GetMasterMeterState(1, &meter));  // the storyboard's is not the arranger's
    // The zoom button is a skinned button the application knows of.
    EXPECT_EQ(ToolBarServices().SkinnedButtons().count(::GetDlgItem(hwnd, IDC_VIP_ZOOM_MENU_BUTTON)), 1u);
    // The CPU display was labelled and cleared by its posted message.
    EXPECT_EQ(Text(::GetDlgItem(hwnd, IDC_EDIT_CPU_LOAD_TEXT)), "CPU:");
    EXPECT_EQ(Text(::GetDlgItem(hwnd, IDC_EDIT_CPU_LOAD)), "---");
    BroadcastCPULoad(49.5);
    EXPECT_EQ(Text(::GetDlgItem(hwnd, IDC_EDIT_CPU_LOAD)), "50%");

    // Without its owner view the window erases nothing; with it the view lays
    // out its panes first and the skin's ground fills the window.
    view.layouts.clear();
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_TRUE(view.layouts.empty());
    arranger.SetOwnerView(view.m_hWnd);
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    ASSERT_FALSE(view.layouts.empty());
    EXPECT_EQ(view.layouts.front(), 0);
    EXPECT_EQ(PixelOf(hwnd, 100, 120), kGround);  // inside the panes' room
    EXPECT_EQ(PixelOf(hwnd, 636, 230), kGround);  // beside the work display
    // Each control draws its own window: the title its band, right of its text.
    EXPECT_EQ(PixelOf(::GetDlgItem(hwnd, IDC_VIP_MOVIE_TITLE), 280, 2), kTitleBand);

    // Grown as the project window grows, the work display and the meter keep
    // to the bottom edge (they stood in the middle of the tracks before), the
    // displays along the top stay.
    ::SetWindowPos(hwnd, nullptr, 0, 0, 751, 474, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT work = RectIn(hwnd, ::GetDlgItem(hwnd, 5830));
    EXPECT_EQ(work.top, 454);
    EXPECT_EQ(work.bottom, 470);
    EXPECT_EQ(work.right - work.left, 372);
    const RECT band = RectIn(hwnd, ::GetDlgItem(hwnd, kMasterPeakmeterId));
    EXPECT_EQ(band.top, 452);
    EXPECT_EQ(band.bottom, 472);
    EXPECT_EQ(RectIn(hwnd, ::GetDlgItem(hwnd, IDC_VIP_PLAY_POSITION)).top, 4);
}

// The zoom button and the mode openers beside it draw the base skin's button
// face (a light grey gradient inside a darker rim), not a solid black box.
TEST_F(ArrangerWindow, TheZoomButtonAndTheModeOpenersDrawTheSkinsButtonFace) {
    CArrangerDrawModeWindow& arranger = Shown();
    const HWND hwnd = arranger.m_hWnd;
    arranger.SetOwnerView(view.m_hWnd);
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    POINT mouseModeAt{510, 12};
    struct Button {
        const char* what;
        HWND window;
    };
    const Button buttons[] = {
        {"zoom", ::GetDlgItem(hwnd, IDC_VIP_ZOOM_MENU_BUTTON)},
        {"mouse mode", ::ChildWindowFromPoint(hwnd, mouseModeAt)},
        {"cut mode", ::GetDlgItem(hwnd, IDC_CUT_MODE_ARROW)},
        {"insert mode", ::GetDlgItem(hwnd, IDC_INSERT_MODE_ARROW)},
    };
    for (const Button& b : buttons) {
        ASSERT_NE(b.window, nullptr) << b.what;
        ASSERT_NE(b.window, hwnd) << b.what;
        RECT client{};
        ::GetClientRect(b.window, &client);
        // Inside the rim, left of any text, half way down: the face's gradient.
        const COLORREF face = PixelOf(b.window, 2, client.bottom / 2);
        EXPECT_NE(face, RGB(0, 0, 0)) << b.what;
        for (int channel : {int(face & 0xff), int((face >> 8) & 0xff), int((face >> 16) & 0xff)}) {
            EXPECT_GE(channel, 188) << b.what;
            EXPECT_LE(channel, 241) << b.what;
        }
        // The rim at the left edge is the darker edge colour.
        const COLORREF rim = PixelOf(b.window, 0, client.bottom / 2);
        EXPECT_EQ(rim, RGB(128, 134, 146)) << b.what;
    }
}

TEST_F(ArrangerWindow, ANewOwnerViewRepaintsTheWindowTheSameOneDoesNot) {
    CArrangerDrawModeWindow& arranger = Shown();
    const HWND hwnd = arranger.m_hWnd;
    RECT update{};
    arranger.SetOwnerView(view.m_hWnd);
    EXPECT_TRUE(::GetUpdateRect(hwnd, &update, FALSE));
    ::ValidateRect(hwnd, nullptr);
    arranger.SetOwnerView(view.m_hWnd);
    EXPECT_FALSE(::GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(arranger.GetOwnerView(), view.m_hWnd);
    EXPECT_EQ(arranger.GetViewWindow(), view.m_hWnd);
    arranger.SetOwnerView(nullptr);
    EXPECT_TRUE(::GetUpdateRect(hwnd, &update, FALSE));
}

TEST_F(ArrangerWindow, CommandsGoToTheMainFrameExceptTheCaptionCommandsOfAChild) {
    CArrangerDrawModeWindow& arranger = Shown();
    struct Case {
        UINT id;
        bool toFrame, toParent;
    };
    const Case cases[] = {
        {33115 /* load movie */, true, false},
        {kDrawModeMainMaximize, false, true},
        {kDrawModeMainRestore, false, true},
        {kDrawModeMainClose, false, false},  // reaches nobody
    };
    for (const Case& c : cases) {
        frame.received.clear();
        view.received.clear();
        ::SendMessage(arranger.m_hWnd, WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        EXPECT_EQ(frame.received.size(), c.toFrame ? 1u : 0u) << c.id;
        EXPECT_EQ(view.received.size(), c.toParent ? 1u : 0u) << c.id;
    }
    // Tooltip requests go to the main frame, other notifications stay.
    frame.received.clear();
    NMHDR header{arranger.m_hWnd, 0, TTN_NEEDTEXT};
    ::SendMessage(arranger.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    header.code = static_cast<UINT>(-2);
    ::SendMessage(arranger.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(frame.received.size(), 1u);
}

TEST_F(ArrangerWindow, MouseAndScrollMessagesGoToTheViewWithThePointInTheViewsCoordinates) {
    CArrangerDrawModeWindow& arranger = Shown();  // at 10, 20 in the view
    const UINT messages[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEWHEEL};
    for (UINT message : messages) {
        view.received.clear();
        const WPARAM wParam = message == WM_MOUSEWHEEL ? MAKEWPARAM(0, 120) : MK_LBUTTON;
        ::SendMessage(arranger.m_hWnd, message, wParam, MAKELPARAM(5, 6));
        ASSERT_EQ(view.received.size(), 1u) << message;
        EXPECT_EQ(view.received[0].message, message);
        EXPECT_EQ(view.received[0].wParam, wParam);
        // The wheel's point too is taken as a client point of the window.
        EXPECT_EQ(LOWORD(view.received[0].lParam), 15) << message;
        EXPECT_EQ(HIWORD(view.received[0].lParam), 26) << message;
    }
    // Scrolling and dropped files go to the parent as they came.
    for (UINT message : {UINT(WM_HSCROLL), UINT(WM_DROPFILES)}) {
        view.received.clear();
        ::SendMessage(arranger.m_hWnd, message, 7, 8);
        ASSERT_EQ(view.received.size(), 1u) << message;
        EXPECT_EQ(view.received[0].message, message);
        EXPECT_EQ(view.received[0].lParam, 8);
    }
}

TEST_F(ArrangerWindow, HelpHitsAndStyleChangesFollowTheSkinnedDialog) {
    CArrangerDrawModeWindow& arranger = Shown();
    const HWND hwnd = arranger.m_hWnd;
    // The help hit test names the control under the point, else the window
    // by its id, which a draw-mode window has none of.
    EXPECT_EQ(::SendMessage(hwnd, WM_HELPHITTEST, 0, MAKELPARAM(20, 10)), IDC_VIP_MOVIE_TITLE + 0x10000);
    EXPECT_EQ(::SendMessage(hwnd, WM_HELPHITTEST, 0, MAKELPARAM(300, 120)), 0);
    // Clipping the children stays while the controls draw themselves; in the
    // control-blitting mode the window composes them and takes the clip off.
    EXPECT_NE(arranger.GetStyle() & WS_CLIPCHILDREN, 0u);
    arranger.ModifyStyle(WS_CLIPCHILDREN, 0);
    arranger.ModifyStyle(0, WS_CLIPCHILDREN);
    EXPECT_NE(arranger.GetStyle() & WS_CLIPCHILDREN, 0u);
    arranger.ModifyDialogFlags(QZBDLG_FLG_USE_CONTROL_BLITTING, false);
    arranger.ModifyStyle(0, WS_CLIPCHILDREN);
    arranger.ModifyStyle(WS_CLIPSIBLINGS, 0);
    EXPECT_EQ(arranger.GetStyle() & WS_CLIPCHILDREN, 0u);
    arranger.ModifyDialogFlags(QZBDLG_FLG_USE_CONTROL_BLITTING, true);
}

// The arranger as the drags onto and out of its window meet it: the
// selected objects of a pull, the handler that places a dragged file and
// the projects inserted, recorded in order.
class DragArranger : public IArrangerMouseServices {
public:
    class Handler : public IArrangerDropHandler {
    public:
        explicit Handler(DragArranger& owner) : owner_(owner) {}
        void ButtonDown(ProjektInfo*) override { owner_.calls.push_back("handler down"); }
        void MouseMove(ProjektInfo*, UINT, POINT p) override {
            owner_.calls.push_back("handler move");
            owner_.lastMove = p;
        }
        void ButtonUp(ProjektInfo*, const POINT* p) override {
            owner_.calls.push_back(p != nullptr ? "handler up " + std::to_string(p->x) + "," + std::to_string(p->y)
                                                : "handler up without a drop");
        }
        int32_t DestinationTrack() override { return 1; }
        int32_t InsertPosition(ArrangerHitRecord*, POINT) override { return 1000; }

    private:
        DragArranger& owner_;
    };
    std::vector<PlayListEntry*> CollectSelectedObjects(ProjektInfo*) override {
        calls.push_back("selected objects");
        return selected;
    }
    IArrangerDropHandler* CreateDropMouseHandlerForObject(PlayListEntry*) override {
        calls.push_back("handler for an object");
        return new Handler(*this);
    }
    void ReleaseDropMouseHandler(IArrangerDropHandler* handler) override {
        calls.push_back("handler released");
        delete handler;
    }
    int32_t InsertProjectIntoProject(ProjektInfo*, ProjektInfo* project, int32_t position, int32_t track) override {
        calls.push_back(std::string("insert ") + GetProjektName(project) + " at " + std::to_string(position) +
                        " on " + std::to_string(track));
        return lengths.at(project);
    }
    void RedrawArrangement(ProjektInfo*, int) override { calls.push_back("redraw"); }
    IArrangerDropHandler* CreateDropMouseHandler(const std::string& file) override {
        calls.push_back("handler for " + file);
        return filesPlaced ? new Handler(*this) : nullptr;
    }
    void SetBigCursorDragLength(IArrangerDropHandler*, ProjektInfo*, int32_t length) override {
        calls.push_back("length " + std::to_string(length));
    }
    void SetDropSourceOverDrawModeWindow(bool over) override { calls.push_back(over ? "over" : "not over"); }
    bool filesPlaced = false;
    POINT lastMove{-1, -1};
    std::vector<PlayListEntry*> selected;
    std::map<ProjektInfo*, int32_t> lengths;
    std::vector<std::string> calls;
};

class ArrangerWindowDrags : public ArrangerWindow {
protected:
    void SetUp() override {
        ArrangerWindow::SetUp();
        plat::desktop::ResetInput();
        SetArrangerMouseServices(&arranger);
    }
    void TearDown() override {
        SetArrangerMouseServices(nullptr);
        ::ReleaseCapture();
        plat::desktop::ResetInput();
        ReleaseTuvoDropSource();
        for (PlayListEntry* ple : arranger.selected) FreePlayListEntry(ple);
        ArrangerWindow::TearDown();
    }
    DragArranger arranger;
};

TEST_F(ArrangerWindowDrags, PullingObjects90PixelsOutStartsNoDragAnd101PixelsOneDrag) {
    CArrangerDrawModeWindow& window = Shown();  // 640 x 240
    window.SetOwnerView(view.m_hWnd);
    int context = 0;
    // Near the window nothing starts, not even the question for the objects.
    EXPECT_EQ(window.BeginDragOut(700, 10, nullptr), E_FAIL);
    for (POINT near : {POINT{320, 120}, POINT{640 + 90, 120}, POINT{-100, 120}, POINT{320, -45}, POINT{320, 240 + 49}})
        EXPECT_EQ(window.BeginDragOut(near.x, near.y, &context), E_FAIL) << near.x << "," << near.y;
    EXPECT_TRUE(arranger.calls.empty());
    EXPECT_EQ(window.DragOutState(), 0);
    // Far enough out, but nothing selected: no drag either.
    EXPECT_EQ(window.BeginDragOut(640 + 101, 120, &context), E_FAIL);
    EXPECT_EQ(arranger.calls, std::vector<std::string>{"selected objects"});
    EXPECT_EQ(window.DragOutState(), 0);

    // With a selected object the pull runs one drag: the scripted mouse lets go.
    arranger.selected.push_back(CreatePlayListEntry(__FILE__, __LINE__, true));
    POINT from{600, 120}, to{640 + 101, 120};
    ::ClientToScreen(window.m_hWnd, &from);
    ::ClientToScreen(window.m_hWnd, &to);
    plat::desktop::MouseMove(from.x, from.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    ::ReleaseCapture();
    plat::desktop::MouseMove(to.x, to.y);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    EXPECT_EQ(window.BeginDragOut(640 + 101, 120, &context), S_OK);
    EXPECT_EQ(window.DragOutState(), kTuvoDragStateDragged);
    EXPECT_EQ(window.DropTarget()->GetDragState(), kTuvoDragStateDragged);
    // The mouse interaction ends with a button-up where the pull began.
    MSG m;
    bool up = false;
    while (::PeekMessage(&m, window.m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE))
        up = up || (LOWORD(m.lParam) == 640 + 101 && HIWORD(m.lParam) == 120);
    EXPECT_TRUE(up);
}

TEST_F(ArrangerWindowDrags, DraggedObjectsAndFilesGetAHandlerUntilTheDragLeaves) {
    CArrangerDrawModeWindow& window = Shown();
    CQZTuvo_DragDrop* target = window.DropTarget();
    ASSERT_NE(target, nullptr);
    POINTL at{50, 60};
    // An object: a handler for it with the object's length, the drop effect move.
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, true);
    ple->ple_StartZeit = 1000;
    ple->ple_EndZeit = 4000;
    COleDataSource objects;
    std::vector<PlayListEntry*> dragged{ple};
    ASSERT_TRUE(PutObjectsOnDataSource(&dragged, &objects, kTuvoDragFromArrangerObjects));
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragEnter(objects.GetDataObject(), 0, at, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    target->DragLeave();
    EXPECT_EQ(arranger.calls, (std::vector<std::string>{"over", "handler for an object", "handler down",
                                                         "length 3000", "not over", "handler up without a drop",
                                                         "handler released"}));
    FreePlayListEntry(ple);

    // Files the arranger cannot place: no handler, no effect, nothing dropped.
    arranger.calls.clear();
    COleDataSource files;
    ASSERT_TRUE(files.CacheGlobalData(CF_HDROP, plat::ui::MakeDropFiles({"/clips/a.wav", "/clips/b.wav"}, POINT{})));
    effect = DROPEFFECT_COPY;
    target->DragEnter(files.GetDataObject(), 0, at, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    effect = DROPEFFECT_COPY;
    target->Drop(files.GetDataObject(), 0, at, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE) << "nothing placed: the source hears a refusal";
    EXPECT_EQ(arranger.calls, (std::vector<std::string>{"over", "handler for /clips/a.wav", "not over"}));
    // Once it can, the first file's handler places them at the drop.
    arranger.calls.clear();
    arranger.filesPlaced = true;
    effect = DROPEFFECT_COPY;
    target->DragEnter(files.GetDataObject(), 0, at, &effect);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    target->Drop(files.GetDataObject(), 0, at, &effect);
    ASSERT_GE(arranger.calls.size(), 5u);
    EXPECT_EQ(arranger.calls[4].rfind("handler up ", 0), 0u) << arranger.calls[4];
    EXPECT_EQ(arranger.calls.back(), "not over");
}

// The drag's points come on the screen; the handler follows them in the
// view's client coordinates, as the views' hit tests take them.
TEST_F(ArrangerWindowDrags, TheHandlerFollowsTheDragInTheViewsClientCoordinates) {
    CArrangerDrawModeWindow& window = Shown();
    CQZTuvo_DragDrop* target = window.DropTarget();
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(GetCurrentPI(), project);
    arranger.filesPlaced = true;
    COleDataSource files;
    ASSERT_TRUE(files.CacheGlobalData(CF_HDROP, plat::ui::MakeDropFiles({"/clips/a.wav"}, POINT{})));
    POINT client{200, 90};
    POINT screen = client;
    ::ClientToScreen(view.m_hWnd, &screen);
    ASSERT_TRUE(screen.x != client.x || screen.y != client.y);  // the two must differ for the check to mean anything
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(files.GetDataObject(), 0, POINTL{screen.x, screen.y}, &effect);
    effect = DROPEFFECT_COPY;
    target->DragOver(0, POINTL{screen.x, screen.y}, &effect);
    EXPECT_EQ(arranger.lastMove.x, client.x);
    EXPECT_EQ(arranger.lastMove.y, client.y);
    target->DragLeave();
}

TEST_F(ArrangerWindowDrags, TwoProjectsFromTheBinGoInOneBehindTheOther) {
    CArrangerDrawModeWindow& window = Shown();
    ProjektInfo* first = CreateProjektLike("First", nullptr);
    ProjektInfo* second = CreateProjektLike("Second", nullptr);
    ASSERT_NE(second, nullptr);
    arranger.lengths = {{first, 5000}, {second, 3000}};
    ASSERT_EQ(GetCurrentPI(), project);

    COleDataSource source;
    std::vector<ProjektInfo*> dragged{first, second};
    ASSERT_TRUE(PutProjectsOnDataSource(&dragged, &source, kTuvoDragFromProjectBin));
    CQZTuvo_DragDrop* target = window.DropTarget();
    ASSERT_NE(target, nullptr);
    POINT at{100, 100};
    ::ClientToScreen(window.m_hWnd, &at);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // The projects have no objects: no handler places them while they move, so no effect.
    EXPECT_EQ(target->DragEnter(source.GetDataObject(), 0, POINTL{at.x, at.y}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    target->DragLeave();
    EXPECT_EQ(arranger.calls, (std::vector<std::string>{"over", "not over"}));
    arranger.calls.clear();

    // With an object on the first one's first track a handler shows the place.
    PlayListEntry* ple = nullptr;
    {
        auto* track = ListFirstAs<SampleInfo>(&first->pi_SampleInfoList);
        ASSERT_NE(track, nullptr);
        ple = CreatePlayListEntry(__FILE__, __LINE__, true);
        ListAddTail(&track->si_PlayListEntryList, &ple->ple_Node, &track->si_PlayListEntryCount, 0);
    }
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragEnter(source.GetDataObject(), 0, POINTL{at.x, at.y}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    target->DragOver(0, POINTL{at.x, at.y}, &effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;  // what the drag layer offers the drop
    target->Drop(source.GetDataObject(), 0, POINTL{at.x, at.y}, &effect);
    EXPECT_EQ(effect, DROPEFFECT_COPY) << "inserted: the source hears a copy, never a move";
    POINT inView{100, 100};
    ::MapWindowPoints(window.m_hWnd, view.m_hWnd, &inView, 1);
    EXPECT_EQ(arranger.calls, (std::vector<std::string>{
                                  "over", "handler for an object", "handler down", "length 0", "handler move",
                                  "handler up " + std::to_string(inView.x) + "," + std::to_string(inView.y),
                                  "insert First at 1000 on 1", "insert Second at 6000 on 1", "redraw",
                                  "handler released", "not over"}));
    EXPECT_EQ(::GetFocus(), window.m_hWnd);
    auto* track = ListFirstAs<SampleInfo>(&first->pi_SampleInfoList);
    ListRemove(&ple->ple_Node, &track->si_PlayListEntryCount, 0);
    FreePlayListEntry(ple);
}

TEST_F(ArrangerWindow, TheDisplaysShowTheTextsOfTheProjectOfTheirView) {
    CArrangerDrawModeWindow& arranger = Shown();
    const HWND hwnd = arranger.m_hWnd;
    ProjektInfo* other = CreateProjektLike("Trip", nullptr);
    ASSERT_NE(other, nullptr);
    BroadcastZoomText(other, "10 s");
    EXPECT_EQ(Text(::GetDlgItem(hwnd, IDC_VIP_ZOOM_DISPLAY)), "");
    BroadcastZoomText(project, "2 min");
    EXPECT_EQ(Text(::GetDlgItem(hwnd, IDC_VIP_ZOOM_DISPLAY)), "2 min");
    EXPECT_EQ(Text(::GetDlgItem(hwnd, IDC_VIP_ZOOM_MENU_BUTTON)), "2 min");

    // The range: a missing text leaves its control (the layout has none of them here).
    BroadcastRangePositionTexts(project, "0:00", nullptr, "0:10", nullptr);
    EXPECT_TRUE(IsRangePositionDisplayRegistered(&arranger));

    // The play position in the project's display format.
    GetSampleBase()->sb_ListenerAccu->BroadcastPositionEvent(43, project, 48000 * 5);
    EXPECT_EQ(Text(::GetDlgItem(hwnd, IDC_VIP_PLAY_POSITION)),
              FormatPositionTextAs(project->pi_TimeDisplayFormat, project, 48000 * 5, TIME_FULL, true).substr(0, 31));
    EXPECT_FALSE(Text(::GetDlgItem(hwnd, IDC_VIP_PLAY_POSITION)).empty());

    // A destroyed window leaves every registry.
    ASSERT_EQ(arranger.Destroy(), S_OK);
    EXPECT_FALSE(IsZoomDisplayRegistered(&arranger));
    EXPECT_FALSE(IsRangePositionDisplayRegistered(&arranger));
    EXPECT_FALSE(IsCPUDisplayRegistered(&arranger));
    BroadcastZoomText(project, "1 min");  // reaches nobody
}

// The request a static makes of its listener, drawn into a memory context.
class MemoryContext : public IQZMemoryRC {
public:
    MemoryContext() {
        dc_.Attach(::CreateCompatibleDC(nullptr));
        bitmap_ = ::CreateCompatibleBitmap(dc_.GetSafeHdc(), 300, 30);
        ::SelectObject(dc_.GetSafeHdc(), bitmap_);
    }
    ~MemoryContext() override {
        ::DeleteDC(dc_.Detach());
        ::DeleteObject(bitmap_);
    }
    void BeginDraw(CDC*) override {}
    void EndDraw() override {}
    bool Draw(CDC*, const RECT*, const QZBlendParams*) override { return false; }
    bool DrawMode(CDC*, const RECT*, int) override { return false; }
    CDC* GetDC() override { return &dc_; }
    bool IsBuffered() const override { return false; }
    void SetAlpha(bool) override {}
    bool HasAlpha() const override { return false; }
    void Clear() override {}

private:
    CDC dc_;
    HBITMAP bitmap_ = nullptr;
};

TEST_F(ArrangerWindow, TheMovieTitleCarriesTheUnsavedMarkerThatIsNeverCutOff) {
    CArrangerDrawModeWindow& arranger = Shown();
    MemoryContext context;
    const HDC dc = context.GetDC()->GetSafeHdc();
    const RECT narrow{0, 0, 90, 16};
    const std::string longTitle = "A very long holiday movie with a name that does not fit";
    QZStaticTextDrawing drawing;
    drawing.context = &context;
    drawing.text = longTitle.c_str();
    drawing.rect = narrow;
    drawing.format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    CQZ_Sender title(nullptr, IDC_VIP_MOVIE_TITLE), other(nullptr, IDC_VIP_PLAY_POSITION);

    // The project is shown (so current) and unchanged: the static draws the title itself.
    EXPECT_EQ(GetCurrentPI(), project);
    SetChangeCount(project, 0);
    EXPECT_FALSE(arranger.OnStaticDrawText(&title, &drawing));
    SetChangeCount(project, 3);
    EXPECT_FALSE(arranger.OnStaticDrawText(&other, &drawing));
    drawing.mode = 1;  // drawn at a point, without the format
    EXPECT_FALSE(arranger.OnStaticDrawText(&title, &drawing));
    drawing.mode = 0;
    EXPECT_TRUE(arranger.OnStaticDrawText(&title, &drawing));
    project->pi_View = nullptr;  // no current project
    EXPECT_FALSE(arranger.OnStaticDrawText(&title, &drawing));

    // The cut: the marker stands behind whatever of the title fits.
    struct Case {
        std::string title;
        UINT format;
    };
    const Case cases[] = {{"Trip", DT_LEFT | DT_SINGLELINE},
                          {longTitle, DT_LEFT | DT_SINGLELINE},
                          {longTitle, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS},
                          {"* starred", DT_LEFT | DT_SINGLELINE}};
    for (const Case& c : cases) {
        const std::string shown = CArrangerDrawModeWindow::MarkedTitle(dc, c.title, narrow, c.format);
        ASSERT_GE(shown.size(), 2u) << c.title;
        EXPECT_EQ(shown.substr(shown.size() - 2), " *") << c.title;
        SIZE extent{};
        ::GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
        EXPECT_LE(extent.cx, narrow.right - narrow.left) << shown;
        EXPECT_NE(shown.front(), '*') << shown;
    }
    EXPECT_EQ(CArrangerDrawModeWindow::MarkedTitle(dc, "Trip", narrow, DT_LEFT), "Trip *");

    // Through the real static: its ink grows by the marker once the project has changes.
    project->pi_View = static_cast<CView*>(&view);
    const HWND titleStatic = ::GetDlgItem(arranger.m_hWnd, IDC_VIP_MOVIE_TITLE);
    const auto inkWidth = [&] {
        ::SetWindowText(titleStatic, "Holiday");  // the static draws its text anew, as a changed title makes it
        ::RedrawWindow(titleStatic, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        int first = -1, last = -1;
        for (int x = 0; x < 292; ++x) {
            for (int y = 0; y < 16; ++y) {
                if (PixelOf(titleStatic, x, y) == kTitleBand) continue;
                if (first < 0) first = x;
                last = x;
            }
        }
        return first < 0 ? 0 : last - first + 1;
    };
    SetChangeCount(project, 0);
    const int plain = inkWidth();
    SetChangeCount(project, 1);
    const int marked = inkWidth();
    EXPECT_GT(plain, 20);
    EXPECT_GT(marked, plain + 4);
    const std::string cut = CArrangerDrawModeWindow::MarkedTitle(dc, longTitle, narrow, DT_LEFT);
    EXPECT_EQ(cut.compare(0, 3, "A v"), 0) << cut;
    EXPECT_NE(cut.find("..."), std::string::npos) << cut;
}

TEST_F(ArrangerWindow, ADisplayChangeReloadsTheLayoutAndKeepsTheWindowHiddenOrShown) {
    CArrangerDrawModeWindow& arranger = Shown();
    const HWND hwnd = arranger.m_hWnd;
    const UINT displayChanged = ::RegisterWindowMessage("WM_DISPLAYCHANGE_NO_TOPMOST");
    for (bool visible : {false, true}) {
        arranger.Show(visible ? SW_SHOW : SW_HIDE);
        // Moved out of its place; the reload puts it back where the layout says.
        const HWND title = ::GetDlgItem(hwnd, IDC_VIP_MOVIE_TITLE);
        ::MoveWindow(title, 0, 100, 50, 10, FALSE);
        EXPECT_EQ(::SendMessage(hwnd, displayChanged, 0, 0), 0);
        EXPECT_EQ(::IsWindowVisible(hwnd) != FALSE, visible);
        const RECT r = RectIn(hwnd, ::GetDlgItem(hwnd, IDC_VIP_MOVIE_TITLE));
        EXPECT_EQ(r.left, 8) << visible;
        EXPECT_EQ(r.top, 4) << visible;
    }
    // The reload finds the meter made before rather than a second one.
    EXPECT_EQ(CountMasterPeakmeters(), 1);
    MasterMeterState meter;
    ASSERT_TRUE(GetMasterMeterState(2, &meter));
    EXPECT_EQ(meter.host, ::GetDlgItem(hwnd, kMasterPeakmeterId));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ArrangerWindow, TheLayoutFileNameTakesTheNarrowVariantOnlyOnANarrowScreenThatHasIt) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("arranger_layout_" + std::to_string(::getpid()));
    const std::filesystem::path folder = data / "Bitmaps/qzgui.4.0/mainscreen";
    std::filesystem::create_directories(folder);
    ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
    CArrangerDrawModeWindow arranger;
    char name[260] = {};
    struct Case {
        const char* what;
        int width;
        bool narrowFile;
        const char* given;
        const char* expected;
    };
    const Case cases[] = {
        {"a wide screen", 1024, true, nullptr, "CArrangerDrawModeWindow.ini"},
        {"800 without the file", 800, false, nullptr, "CArrangerDrawModeWindow.ini"},
        {"800 with the file", 800, true, nullptr, "CArrangerDrawModeWindow_800.ini"},
        {"801 with the file", 801, true, nullptr, "CArrangerDrawModeWindow.ini"},
        {"a given name's extension replaced", 1024, false, "Other.layout", "Other.ini"},
    };
    for (const Case& c : cases) {
        plat::ui::SetVirtualScreen(c.width, 768);
        std::filesystem::remove(folder / "CArrangerDrawModeWindow_800.ini");
        if (c.narrowFile) std::ofstream(folder / "CArrangerDrawModeWindow_800.ini") << "[dialog]\n";
        ASSERT_TRUE(arranger.GetLayoutIniName(name, sizeof name, c.given)) << c.what;
        EXPECT_STREQ(name, c.expected) << c.what;
    }
    // Cut to the buffer; nothing without a buffer.
    plat::ui::SetVirtualScreen(1024, 768);
    ASSERT_TRUE(arranger.GetLayoutIniName(name, 8, nullptr));
    EXPECT_STREQ(name, "CArrang");
    EXPECT_FALSE(arranger.GetLayoutIniName(nullptr, 8, nullptr));
    std::filesystem::remove_all(data);
}

}  // namespace arranger_window_test
