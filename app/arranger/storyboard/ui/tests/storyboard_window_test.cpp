// The multi-line storyboard's draw-mode window as a real skinned child
// window of a movie's view on the headless back-end, made by the program's
// factory and map and laid out by the shipped layout: its interfaces and
// count, its drop target's life, its displays, the view's layout request
// and hit tests, select all and zoom through the document's commands, the
// slot drag with the mouse, drops of slots, of our object list from another
// process and of files, the END marker across draw-mode switches and the
// zoom kept per project view.
#include "app/arranger/storyboard/ui/tests/storyboard_window_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "app/views/draw_mode_displays.h"
#include "app/widgets/toolbars/cpu_display.h"
#include "gui/program/tuvo_drag_data.h"
#include "gui/program/tuvo_drag_drop.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "platform/base/byte_order.h"
#include "platform/desktop/dragdrop.h"
#include "platform/ui/cursors.h"

namespace storyboard_window_test {

using storyboard_window_support::kSlot;
using storyboard_window_support::kSlotsMode;

class StoryboardWindow : public storyboard_window_support::StoryboardWindowFixture {};

TEST_F(StoryboardWindow, TheFactoryMakesItOnlyOnceItsFolderIsInstalled) {
    IDrawModeWindow* made = nullptr;
    UninstallStoryboardWindows();
    EXPECT_EQ(CreateDrawModeWindowObject(CLSID_MultiLineStoryboardDrawModeWindow, &made), E_OUTOFMEMORY);
    EXPECT_EQ(made, nullptr);
    InstallStoryboardWindows();
    ASSERT_EQ(CreateDrawModeWindowObject(CLSID_MultiLineStoryboardDrawModeWindow, &made), S_OK);
    ASSERT_NE(made, nullptr);

    // Its five interfaces, each with a reference on the one count; IUnknown is none of them.
    const IID* answered[] = {&IID_IDrawModeWindow, &IID_IDrawModeWindowHandler, &IID_IDrawModeWindowNotification,
                             &IID_IDrawModeWindowMouseHandler, &IID_IDrawModeWindowStatic};
    std::vector<IUnknown*> held;
    for (const IID* iid : answered) {
        void* out = nullptr;
        ASSERT_EQ(made->QueryInterface(*iid, &out), S_OK);
        held.push_back(static_cast<IUnknown*>(out));
    }
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(made->QueryInterface(IID_IUnknown, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(made->QueryInterface(IID_IDrawModeWindow, nullptr), E_POINTER);
    EXPECT_EQ(made->AddRef(), 7u);
    EXPECT_EQ(made->Release(), 6u);
    for (IUnknown* u : held) u->Release();
    EXPECT_EQ(made->Release(), 0u);  // the last one deletes it (ASan sees a second delete)
}

TEST_F(StoryboardWindow, ItsDropTargetIsRegisteredWithItsWindowAndGoneAfterWmDestroy) {
    CMultiLineSBDrawModeWindow& window = Storyboard();
    const HWND hwnd = window.m_hWnd;
    CQZTuvo_DragDrop* target = window.DropTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetRegisteredWindow(), hwnd);
    EXPECT_EQ(window.RegisterDragDrop(), DRAGDROP_E_ALREADYREGISTERED);
    // The window and the drag layer hold it.
    EXPECT_EQ(target->AddRef(), 3u);
    target->Release();

    ASSERT_EQ(window.Destroy(), S_OK);
    EXPECT_EQ(target->GetRegisteredWindow(), nullptr);
    EXPECT_EQ(::RevokeDragDrop(hwnd), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(target->AddRef(), 2u);  // the window's alone
    target->Release();
    // It left the displays with its window.
    EXPECT_FALSE(IsCPUDisplayRegistered(&window));
    EXPECT_FALSE(IsZoomDisplayRegistered(&window));
    EXPECT_FALSE(IsRangePositionDisplayRegistered(&window));
}

TEST_F(StoryboardWindow, IsAChildOfTheViewWithTheDisplaysOfTheMainScreen) {
    CMultiLineSBDrawModeWindow& window = Storyboard();
    const HWND hwnd = window.m_hWnd;
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(hwnd, GWL_STYLE));
    EXPECT_EQ(style & WS_POPUP, 0u);
    EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN), WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_EQ(::GetParent(hwnd), view_.m_hWnd);
    EXPECT_EQ(window.GetMode(), kSlotsMode);
    EXPECT_EQ(window.GetProject(), movie_);
    EXPECT_EQ(window.Create(movie_, view_.m_hWnd, kSlotsMode), E_FAIL);  // made once
    EXPECT_TRUE(IsCPUDisplayRegistered(&window));
    EXPECT_TRUE(IsZoomDisplayRegistered(&window));
    EXPECT_TRUE(IsRangePositionDisplayRegistered(&window));

    // The zoom and range texts of its own view's movie reach their controls; a null text leaves its control.
    window.SetZoomText(movie_, "3 s");
    window.SetRangeTexts(movie_, "0:01", nullptr, "0:02", "0:05");
    char text[64] = {};
    ::GetWindowText(::GetDlgItem(hwnd, IDC_VIP_ZOOM_DISPLAY), text, sizeof text);
    EXPECT_STREQ(text, "3 s");
    ::GetWindowText(::GetDlgItem(hwnd, IDC_POS_DISPLAY_RANGE_START), text, sizeof text);
    EXPECT_STREQ(text, "0:01");
    ::GetWindowText(::GetDlgItem(hwnd, IDC_POS_DISPLAY_RANGE_END), text, sizeof text);
    EXPECT_STREQ(text, "");
    ::GetWindowText(::GetDlgItem(hwnd, IDC_POS_DISPLAY_RANGE_VIP_LENGTH), text, sizeof text);
    EXPECT_STREQ(text, "0:05");
    // The slots' placeholder gives the content area and is hidden.
    const HWND placeholder = ::GetDlgItem(hwnd, IDC_FOV_CONTENT);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(::IsWindowVisible(placeholder));
    const RECT content = window.ContentRect();
    EXPECT_EQ(content.left, 8);
    EXPECT_EQ(content.top, 26);
    EXPECT_EQ(content.right, 632);
    EXPECT_EQ(content.bottom, 266);
}

}  // namespace storyboard_window_test
