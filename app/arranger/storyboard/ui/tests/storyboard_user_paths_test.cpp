// The storyboard window's own user paths, on the real window: the right
// button opens the slot's object menu (or, beside the slots, drops the
// selection), a scroll bar appears when the lines do not fit and scrolls
// them, and a placeholder slot arms its tip.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arranger/storyboard/ui/tests/storyboard_window_test_support.h"
#include "app/views/view_menus.h"
#include "core/memory/node_list.h"
#include "gui/Spindo/tq_menu.h"
#include "gui/controls/tooltip/tool_tip.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/records/placeholder_info.h"
#include "platform/desktop/controls.h"

namespace storyboard_user_paths_test {

using storyboard_window_support::kSlot;
using storyboard_window_support::StoryboardWindowFixture;

// The menus shown, by resource, and the window that owned the last one.
class SlotMenusSeen final : public IContextMenuTracker {
public:
    std::vector<uint32_t> shown;
    HWND owner = nullptr;
    // Records the call and returns TRUE at once, so no menu loop waits for a choice and the test
    // goes on after the click.
    BOOL Track(TQ_Menu& menu, UINT /*flags*/, POINT /*screen*/, HWND window) override {
        owner = window;
        shown.push_back(menu.GetResourceId());
        return TRUE;
    }
};

// Input goes in as window messages through SendMessage, which returns only after the window has
// handled them, so a test can check the outcome on the next line.
class StoryboardUserPaths : public StoryboardWindowFixture {
protected:
    void SetUp() override {
        StoryboardWindowFixture::SetUp();
        SetContextMenuTracker(&menus_);
    }
    void TearDown() override {
        // The tracker was given the address of a member of this fixture, so it is taken back
        // before the fixture and its menus_ go away.
        SetContextMenuTracker(nullptr);
        StoryboardWindowFixture::TearDown();
    }
    void RightClick(POINT p) {
        ::SendMessage(window_->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
        ::SendMessage(window_->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    // The key state is 0: no button is held, so the move is a plain hover and not a drag.
    void Hover(POINT p) { ::SendMessage(window_->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y)); }
    // UpdateWindow paints only when something is invalid, so the whole client area is invalidated
    // first.
    void Paint() {
        ::InvalidateRect(window_->m_hWnd, nullptr, FALSE);
        ::UpdateWindow(window_->m_hWnd);
    }
    // n more video slots from slot `first` on.
    void MakeRowFrom(int first, int n) {
        // Slot i covers i * kSlot to (i + 1) * kSlot on track 0, so MakeRowFrom(2, 10) adds V2 to
        // V11 right behind a row of two.
        for (int i = first; i < first + n; ++i) Name(Add(0, i * kSlot, (i + 1) * kSlot, SI_FLAG_VIDEO), "V" + std::to_string(i));
    }
    void Delete(PlayListEntry* o) {
        // The node leaves the list, with the track's entry count passed along, before the object
        // is deleted; the other way round the list would still link to freed memory.
        ListRemove(&o->ple_Node, &Track(0)->si_PlayListEntryCount, kListLockGlobal);
        DeletePlayListEntry(o);
    }
    int SelectedCount() {
        int n = 0;
        for (PlayListEntry* o : On(0)) n += (o->ple_Flags & PLE_SELECTED) != 0;
        return n;
    }

    SlotMenusSeen menus_;
};

TEST_F(StoryboardUserPaths, TheRightButtonOpensTheMenuOfTheSlotsMaterialAndBesideTheSlotsDeselects) {
    PlayListEntry* video = Name(Add(0, 0, kSlot, SI_FLAG_VIDEO), "video");
    PlayListEntry* picture = Name(Add(0, kSlot, 2 * kSlot, SI_FLAG_PICTURE), "picture");
    // The first case starts with the video selected, and each later case starts from the selection
    // the one before it left, so the order of the table matters.
    Select(video);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    ASSERT_EQ(window.Lines().perLine >= 3, true) << "slot 2's place is empty space on the first line";

    struct Case {
        const char* what;
        POINT at;
        std::vector<uint32_t> menus;
        PlayListEntry* selected;  // the only selected object afterwards (null: none)
    };
    const Case cases[] = {
        {"a video slot opens the video object menu", SlotCentre(0), {IDR_MENU_VIDEO_OBJECT}, video},
        {"a picture slot opens the picture menu and selects that slot alone", SlotCentre(1),
         {GetPictureObjectMenuId()}, picture},
        {"beside the slots the selection goes and no menu opens", SlotCentre(2), {}, nullptr},
    };
    for (const Case& c : cases) {
        // The tracker only appends, so the list is emptied to hold just this case's menus.
        menus_.shown.clear();
        RightClick(c.at);
        // Comparing whole lists also catches a menu opened twice, or one opened where none is
        // expected.
        EXPECT_EQ(menus_.shown, c.menus) << c.what;
        if (!c.menus.empty()) EXPECT_EQ(menus_.owner, frame_.m_hWnd) << c.what << ": the main frame owns the menu";
        // A count of one here, together with the flag check below, proves that the expected slot
        // is the only one selected.
        EXPECT_EQ(SelectedCount(), c.selected != nullptr ? 1 : 0) << c.what;
        if (c.selected != nullptr) EXPECT_TRUE((c.selected->ple_Flags & PLE_SELECTED) != 0) << c.what;
    }
}

TEST_F(StoryboardUserPaths, AScrollBarShowsWhileTheLinesDoNotFitAndScrollsThem) {
    MakeRow(2);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    Paint();
    EXPECT_FALSE(window.ScrollBarShown()) << "two slots fit on one line";

    MakeRowFrom(2, 10);  // twelve slots: more lines than the window shows
    Paint();
    ASSERT_TRUE(window.ScrollBarShown());
    const HWND bar = window.ScrollBar();
    // GetWindowRect answers in screen coordinates; both corners are mapped to the window's client
    // area to compare with ContentRect.
    RECT barRect{};
    ::GetWindowRect(bar, &barRect);
    ::MapWindowPoints(nullptr, window.m_hWnd, reinterpret_cast<POINT*>(&barRect), 2);
    const RECT content = window.ContentRect();
    EXPECT_EQ(barRect.right, content.right);
    EXPECT_EQ(barRect.top, content.top);
    EXPECT_EQ(barRect.bottom, content.bottom);
    // Taken after the paint that brought up the bar, so the line count and cell height belong to
    // the layout with the bar in it.
    const StoryboardLines lines = window.Lines();
    for (int i = 0; i < 12; ++i) EXPECT_LE(window.SlotRect(i).right, barRect.left) << "slot " << i << " under the bar";
    // The division drops a line that fits only in part.
    const int shown = (content.bottom - content.top) / lines.cellHeight;
    SCROLLINFO info{};
    // GetScrollInfo needs the size set beforehand, and fills only the fields named in the mask.
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    ASSERT_TRUE(::GetScrollInfo(bar, SB_CTL, &info));
    EXPECT_EQ(info.nMin, 0);
    // The range counts lines from 0 and its end is inclusive. With 4 lines and 2 shown, nMax is 3
    // and nPage 2, so the furthest position is 3 - 2 + 1 = 2, which is lines - shown.
    EXPECT_EQ(info.nMax, lines.lines - 1);
    EXPECT_EQ(static_cast<int>(info.nPage), shown);

    // The bar's codes move the lines; the wheel and the bar stay in step.
    struct Step {
        WORD code;
        int line;
    };
    // Each step starts where the last one ended. The second SB_LINEDOWN comes at the bottom and
    // must stay there. SB_PAGEDOWN from the top reaches line `shown` only if at least that many
    // lines lie below the first page, so the row must fill two pages or more.
    const Step steps[] = {{SB_LINEDOWN, 1}, {SB_LINEUP, 0}, {SB_BOTTOM, lines.lines - shown},
                          {SB_LINEDOWN, lines.lines - shown}, {SB_TOP, 0}, {SB_PAGEDOWN, shown}};
    for (const Step& s : steps) {
        ::SendMessage(window.m_hWnd, WM_VSCROLL, MAKEWPARAM(s.code, 0), reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(window.ScrollLine(), s.line) << "code " << s.code;
        EXPECT_EQ(::GetScrollPos(bar, SB_CTL), s.line) << "code " << s.code;
    }
    ::SendMessage(window.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    // The wheel delta of 120 is one notch up. Only the agreement of bar and window is checked, not
    // how far the notch scrolls.
    EXPECT_EQ(::GetScrollPos(bar, SB_CTL), window.ScrollLine());

    // Once the slots fit again the bar goes and the first line shows.
    for (size_t i = 2; i < 12; ++i) Delete(On(0).back());
    // Ten deletions leave the two slots that fitted on one line at the start.
    Paint();
    EXPECT_FALSE(window.ScrollBarShown());
    EXPECT_EQ(window.ScrollLine(), 0);
    EXPECT_EQ(window.SlotArea().right, content.right);
}

// The order of the hovers counts: the checks for no tip come before the open placeholder is
// touched, because the tip made there still exists afterwards.
TEST_F(StoryboardUserPaths, APlaceholderSlotArmsItsTipAndOtherSlotsCancelIt) {
    Name(Add(0, 0, kSlot, SI_FLAG_VIDEO), "plain");
    PlayListEntry* open = Name(Add(0, kSlot, 2 * kSlot, SI_FLAG_VIDEO), "open");
    PlayListEntry* filled = Name(Add(0, 2 * kSlot, 3 * kSlot, SI_FLAG_VIDEO), "filled");
    open->ple_PlaceHolder = NewPlaceHolderInfo(1, "scene", PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER);
    filled->ple_PlaceHolder = NewPlaceHolderInfo(2, "scene", PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER);
    // This flag is what sets the slot apart from the open one, which has the same kind of
    // placeholder.
    filled->ple_PlaceHolder->phi_Flags |= PLACE_HOLDER_FILLED;
    CMultiLineSBDrawModeWindow& window = Storyboard();

    Hover(SlotCentre(0));
    EXPECT_EQ(window.PlaceholderTip(), nullptr) << "no tip is made for a plain slot";
    Hover(SlotCentre(2));
    EXPECT_EQ(window.PlaceholderTip(), nullptr) << "a filled placeholder is a plain slot";

    const POINT at = SlotCentre(1);
    Hover(at);
    CQZ_ToolTip* tip = window.PlaceholderTip();
    ASSERT_NE(tip, nullptr);
    const ToolTipEntry* tool = tip->FindTool(0);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->text, "Please insert your recordings here.");
    // The tool's rectangle hangs on the hover point, not on the slot: a hover at (200, 100) gives
    // left 198, top 82, right 298 and bottom 182.
    EXPECT_EQ(tool->rect.left, at.x - 2);
    EXPECT_EQ(tool->rect.top, at.y - 18);
    EXPECT_EQ(tool->rect.right - tool->rect.left, 100);
    EXPECT_EQ(tool->rect.bottom - tool->rect.top, 100);
    EXPECT_NE(tip->GetState() & kToolTipTimerRunning, 0u) << "armed to show after its delay";

    Hover(SlotCentre(0));
    // Both bits must be clear: the tip is neither waiting for its delay nor on the screen.
    EXPECT_EQ(tip->GetState() & (kToolTipTimerRunning | kToolTipShown), 0u) << "a plain slot cancels the tip";
}

}  // namespace storyboard_user_paths_test
