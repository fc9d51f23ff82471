// The skinned dialog's messages through real headless input: dragging the
// caption bar moves it and dragging a skinned border sizes it, the wheel
// reflected to the window under the cursor, the key hook, the designer
// listeners offered every message, a child's non-client messages answered
// by its skinned parent, the maximised size with a hidden frame, anchored
// children, and its moves and sizes told to its property listeners.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/skinned_menu.h"
#include "gui/controls/tooltip/tool_tip.h"
#include "gui/dialogs/beauty_dialog.h"
#include "platform/afx/app.h"
#include "platform/afx/menu.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/input.h"
#include "platform/desktop/menus.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/tests/surface.h"

namespace beauty_dialog_messages_test {

// Builds a dialog template without controls in memory: style, extended style, item count 0,
// position and size, then three zero words for no menu, the default class and an empty title.
std::vector<uint16_t> DialogTemplate(DWORD style) {
    std::vector<uint16_t> words;
    auto dword = [&](uint32_t v) {
        // The low half goes first, as the template is read as little-endian memory: WS_POPUP,
        // 0x80000000, becomes the words 0x0000 and 0x8000.
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(style);
    dword(0);
    words.push_back(0);
    for (short v : {short(0), short(0), short(100), short(80)}) words.push_back(static_cast<uint16_t>(v));
    for (int i = 0; i < 3; ++i) words.push_back(0);
    return words;
}

class MessageDialog : public CQZ_BeautyDialog {
public:
    std::vector<int> spaces;
    // Returning true claims the key as handled, which PreTranslateMessage passes on in the key
    // test.
    bool OnSpaceKey(int controlId) override {
        spaces.push_back(controlId);
        return true;
    }
    bool Open(DWORD style, int x, int y, int w, int h, CWnd* parent = nullptr) {
        words_ = DialogTemplate(style);
        if (!CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data()), parent)) return false;
        // The template's size is in dialog units, so the window is placed again in pixels to give
        // the tests exact numbers.
        return ::SetWindowPos(m_hWnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
    }

private:
    std::vector<uint16_t> words_;
};

void Pump() {
    MSG m;
    // The limit of 1000 messages keeps a window that never stops producing messages from hanging
    // the test. Messages taken by the pre-translate walk are not dispatched, as in a normal MFC
    // loop.
    for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
        if (CWnd::WalkPreTranslateTree(nullptr, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// The whole gesture is queued before anything is pumped. A drag that runs its own message loop on
// the button press then finds the move and the release waiting, instead of waiting for input that
// nobody would send.
void Drag(POINT from, POINT to) {
    plat::desktop::MouseMove(from.x, from.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseMove(to.x, to.y);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
}

class Recorder : public CWnd {
public:
    std::vector<std::string> log;
    // The wheel distance is read back as a signed number, so a turn of -120 is logged with its
    // sign. The message still goes on to the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == QZBDLG_WM_REFLECTED_WHEEL)
            log.push_back("wheel " + std::to_string(static_cast<int>(static_cast<intptr_t>(wParam))));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// One object for two registries: the dialog's designer listeners and the property listeners of its
// Control(). Both write to the same log, so the order between them can be checked.
class Listener : public CQZ_BeautyDialogDesignerListener, public CQZPropertyChangedListener {
public:
    std::vector<std::string> log;
    // True ends the matter with the answer in result; false leaves the message to the dialog,
    // which is why everything but the one probe message is let through.
    bool qzbddWindowProc(CQZ_Sender*, LRESULT* result, UINT message, WPARAM, LPARAM) override {
        if (message != WM_APP + 7) return false;
        *result = 77;
        return true;
    }
    void qzbddSetText(CQZ_Sender*, CWnd*) override { log.push_back("text"); }
    void OnPropertyChanged(CQZ_Sender*, int32_t event) override { log.push_back("property " + std::to_string(event)); }
};

class BeautyDialogMessages : public ::testing::Test {
protected:
    // Input state is shared between tests, so it is reset before and after each one; a button left
    // down by a failed test cannot disturb the next. Tear-down also drops the temporary window
    // objects.
    void SetUp() override { plat::desktop::ResetInput(); }
    void TearDown() override {
        plat::desktop::ResetInput();
        CWnd::DeleteTempMap();
    }
};

TEST_F(BeautyDialogMessages, DraggingTheCaptionMovesAndABorderSizes) {
    MessageDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE | WS_THICKFRAME, 100, 100, 300, 200));
    // The rectangle is set once more after this call, so the drags start from 100,100 with size
    // 300 by 200 whatever the skin did to the frame.
    d.InitDialogSkin(QZBDLG_FLG_NO_DLGFRAME | QZBDLG_FLG_DRAGNDROP, static_cast<COLORREF>(-1), nullptr, nullptr);
    ::SetWindowPos(d.m_hWnd, nullptr, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    // The cursor travels 40 right and 30 down, which takes the corner from 100,100 to 140,130 with
    // the width unchanged.
    Drag(POINT{250, 110}, POINT{290, 140});  // inside the caption bar
    RECT r;
    d.GetWindowRect(&r);
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.top, 130);
    EXPECT_EQ(r.right - r.left, 300);
    // Right and bottom lie just outside the window, so minus one hits its last pixel, 439,329.
    // Moving 20 and 10 from there makes 300 by 200 into 320 by 210 while the left edge stays.
    Drag(POINT{r.right - 1, r.bottom - 1}, POINT{r.right + 19, r.bottom + 9});  // the bottom-right corner
    d.GetWindowRect(&r);
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.right - r.left, 320);
    EXPECT_EQ(r.bottom - r.top, 210);
    // Everywhere a caption: a drag in the middle moves it.
    d.ModifyDialogFlags(QZBDLG_FLG_DRAGNDROP_EVERYWHERE, false);
    Drag(POINT{r.left + 150, r.top + 100}, POINT{r.left + 140, r.top + 100});
    RECT moved;
    d.GetWindowRect(&moved);
    EXPECT_EQ(moved.left, r.left - 10);
    d.DestroyWindow();
}

TEST_F(BeautyDialogMessages, WheelKeysAndListenersGoWhereTheFlagsSay) {
    MessageDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
    // The child covers 10,10 to 110,60 of a dialog that sits at the screen's origin without a
    // frame, so the cursor at 50,30 is over it.
    Recorder child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, d.m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(333))));
    d.InitDialogSkin(QZBDLG_FLG_MOUSE_REFLECT | QZBDLG_FLG_HANDLE_KEYS | QZBDLG_FLG_NOTIFY_WINDOW_PROC,
                     static_cast<COLORREF>(-1), nullptr, nullptr);
    plat::desktop::MouseMove(50, 30);
    Pump();
    // The wheel message is sent to the dialog, yet the child must log it: the reflection goes by
    // the window under the cursor.
    EXPECT_TRUE(::SendMessage(d.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(50, 30)));
    EXPECT_EQ(child.log, (std::vector<std::string>{"wheel -120"}));

    // The key hook: space with the focus on the child hands its id over.
    child.SetFocus();
    // The message names the dialog as its window, but the expected id 333 is that of the focused
    // child, so the hook has to ask for the focus.
    MSG key{d.m_hWnd, WM_KEYDOWN, VK_SPACE, 0, 0, {0, 0}};
    EXPECT_TRUE(d.PreTranslateMessage(&key));
    EXPECT_EQ(d.spaces, (std::vector<int>{333}));

    Listener listener;
    // Mask 0 asks for every event. The two registrations are separate, and both are undone below,
    // before the listener goes out of scope ahead of the dialog.
    d.AddListenerForEvents(&listener, 0);
    d.Control().AddListenerForEvents(&listener, 0);
    EXPECT_EQ(::SendMessage(d.m_hWnd, WM_APP + 7, 0, 0), 77);
    d.SetWindowText("title");
    EXPECT_EQ(listener.log, (std::vector<std::string>{"text"}));
    listener.log.clear();
    ::SetWindowPos(d.m_hWnd, nullptr, 5, 6, 250, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    // One call that changes both position and size gives two notifications, 7 before 8, and no
    // text entry.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"property 7", "property 8"}));
    EXPECT_EQ(d.GetPosition(), (CQZPoint<int>{5, 6}));
    d.SetSize(260, 160);
    EXPECT_EQ(d.GetSize(), (CQZSize<int>{260, 160}));
    d.RemoveListenerIfSet(&listener);
    d.Control().RemoveListenerIfSet(&listener);
    child.DestroyWindow();
    d.DestroyWindow();
}

// The same point is tested twice. Without the flag the child answers for itself with HTCLIENT;
// with it the parent is asked, and being a caption everywhere it answers HTCAPTION.
TEST_F(BeautyDialogMessages, AChildsNonClientHitsAreAnsweredByItsSkinnedParent) {
    MessageDialog parent;
    ASSERT_TRUE(parent.Open(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300));
    parent.InitDialogSkin(QZBDLG_FLG_DRAGNDROP_EVERYWHERE, static_cast<COLORREF>(-1), nullptr, nullptr);
    MessageDialog child;
    ASSERT_TRUE(child.Open(WS_CHILD | WS_VISIBLE, 50, 50, 100, 80, &parent));
    EXPECT_EQ(::SendMessage(child.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(60, 60)), HTCLIENT);
    child.InitDialogSkin(QZBDLG_FLG_PARENT_NOTIFY_HITTEST, static_cast<COLORREF>(-1), nullptr, nullptr);
    EXPECT_EQ(::SendMessage(child.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(60, 60)), HTCAPTION);
    child.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(BeautyDialogMessages, AWindowThatIsAllCaptionShowsItsCursor) {
    MessageDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
    d.SetNcCursor(1, 32646);  // the four-way arrow of the resources (here the system's)
    // Loading a system cursor again yields the same shared handle, so comparing handles is enough
    // to tell which cursor is shown.
    const HCURSOR fourWay = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(32646));
    ASSERT_NE(fourWay, nullptr);
    ::SetCursor(nullptr);
    ::SendMessage(d.m_hWnd, WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(50, 50));
    EXPECT_EQ(::GetCursor(), nullptr);  // only when the whole window is a caption
    d.InitDialogSkin(QZBDLG_FLG_DRAGNDROP_EVERYWHERE, static_cast<COLORREF>(-1), nullptr, nullptr);
    ::SendMessage(d.m_hWnd, WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(50, 50));
    EXPECT_EQ(::GetCursor(), fourWay);
    d.DestroyWindow();
}

TEST_F(BeautyDialogMessages, AHiddenFrameWidensTheMaximisedAndTrackingSizes) {
    MessageDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, 0, 0, 300, 200));
    // The message is sent by hand with made-up sizes. The first answer, taken before the skin,
    // serves as baseline, so only the change caused by the hidden frame is checked.
    MINMAXINFO plain{};
    plain.ptMaxSize = POINT{1000, 800};
    plain.ptMaxTrackSize = POINT{2000, 1600};
    MINMAXINFO info = plain;
    ::SendMessage(d.m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const MINMAXINFO before = info;
    d.InitDialogSkin(QZBDLG_FLG_NO_NONCLIENT, static_cast<COLORREF>(-1), nullptr, nullptr);
    d.SetBorderWidths(4, 5, 6, 7);
    // Started afresh from the plain values, otherwise the second answer would build on the first.
    info = plain;
    ::SendMessage(d.m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The widths 4, 5, 6, 7 are left, top, right and bottom. The position moves out by 4 and 5,
    // the width grows by 4 + 6 = 10 and the height by 5 + 7 = 12.
    EXPECT_EQ(info.ptMaxPosition.x, before.ptMaxPosition.x - 4);
    EXPECT_EQ(info.ptMaxPosition.y, before.ptMaxPosition.y - 5);
    EXPECT_EQ(info.ptMaxSize.x, before.ptMaxSize.x + 10);
    EXPECT_EQ(info.ptMaxSize.y, before.ptMaxSize.y + 12);
    EXPECT_EQ(info.ptMaxTrackSize.x, before.ptMaxTrackSize.x + 10);
    d.DestroyWindow();
}

TEST_F(BeautyDialogMessages, AnchoredChildrenFollowTheSize) {
    MessageDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
    CWnd moved, grown, still;
    for (CWnd* w : {&moved, &grown, &still})
        ASSERT_TRUE(w->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, d.m_hWnd, nullptr));
    // A record without a window holds the size that the other rectangles were laid out for. Going
    // from 300 by 200 to 340 by 230 gives a change of 40 and 30.
    d.AddAnchorRecord(QZAnchorRecord{0, RECT{0, 0, 300, 200}, nullptr});  // the reference
    // Flags 1 and 2 shift the recorded rectangle: left 280 + 40 = 320, top 180 + 30 = 210. The
    // window's own starting place at 0,0 plays no part.
    d.AddAnchorRecord(QZAnchorRecord{1 | 2, RECT{280, 180, 290, 190}, moved.m_hWnd});
    // Flags 4 and 8 stretch it: width 90 + 40 = 130, height 40 + 30 = 70.
    d.AddAnchorRecord(QZAnchorRecord{4 | 8, RECT{10, 10, 100, 50}, grown.m_hWnd});
    // The record says 1 by 1 while the window is 10 by 10, so a window moved by mistake would show
    // up in its width.
    d.AddAnchorRecord(QZAnchorRecord{0, RECT{1, 1, 2, 2}, still.m_hWnd});
    d.AddAnchorRecord(QZAnchorRecord{1, RECT{0, 0, 5, 5}, reinterpret_cast<HWND>(0x7FFF0)});  // gone: skipped
    ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, 340, 230, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    auto at = [](CWnd& w) {
        RECT r;
        w.GetWindowRect(&r);
        return r;
    };
    EXPECT_EQ(at(moved).left, 320);
    EXPECT_EQ(at(moved).top, 210);
    EXPECT_EQ(at(grown).right - at(grown).left, 130);
    EXPECT_EQ(at(grown).bottom - at(grown).top, 70);
    EXPECT_EQ(at(still).right - at(still).left, 10);  // no flag: left alone
    d.DestroyWindow();
}

class TipSource : public CQZ_BeautyDialogDesignerListener {
public:
    std::string MenuText;
    // Only position 1, counted from zero, has a text; the empty answer for other items stands for
    // no tip.
    std::string qzbddMenuItemTip(CQZ_Sender*, HMENU, int position, const RECT&) override {
        return position == 1 ? MenuText : std::string();
    }
    bool qzbddToolTipText(CQZ_Sender*, NMTTDISPINFO* info, LRESULT*) override {
        snprintf(info->szText, sizeof info->szText, "window tip");
        return true;
    }
};

TEST_F(BeautyDialogMessages, MenuItemTipsShowOverTheItemAndWindowTipsComeFromListeners) {
    MessageDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 300, 200));
    // The bar's ids differ from its positions: id 10 is at 0 and id 11 at 1. ShowMenuItemTip is
    // given the id, while the listener is asked by position.
    HMENU bar = ::CreateMenu();
    ::AppendMenu(bar, MF_STRING, 10, "File");
    ::AppendMenu(bar, MF_STRING, 11, "Edit");
    ::SetMenu(d.m_hWnd, bar);
    TipSource source;
    source.MenuText = "Edits the text";
    d.AddListenerForEvents(&source, 0);
    CQZ_ToolTip tip;
    ASSERT_EQ(tip.Create(&d, 0, nullptr), 1);
    d.ShowMenuItemTip(&tip, 11, 0, bar);
    RECT item{0, 0, 0, 0};
    ::GetMenuItemRect(d.m_hWnd, bar, 1, &item);
    ASSERT_GT(item.right, item.left);
    // The item's text becomes tool 0 over the item; the tip is held there, hidden until the cursor rests.
    const ToolTipEntry* tool = tip.FindTool(0);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->text, "Edits the text");
    EXPECT_EQ(std::vector<LONG>({tool->rect.left, tool->rect.top, tool->rect.right, tool->rect.bottom}),
              std::vector<LONG>({item.left, item.top, item.right, item.bottom}));
    EXPECT_TRUE(tip.IsHeld());
    EXPECT_TRUE(tip.IsCancelled());
    EXPECT_EQ(tip.GetState() & kToolTipShown, 0u);
    // No text, an unknown item or a closed menu: nothing changes.
    d.ShowMenuItemTip(&tip, 10, 0, bar);
    d.ShowMenuItemTip(&tip, 99, 0, bar);
    d.ShowMenuItemTip(&tip, 0, 0xFFFF, nullptr);
    EXPECT_EQ(tip.FindTool(0)->text, "Edits the text");
    EXPECT_TRUE(tip.IsHeld());
    // An empty text ends the hold.
    d.ShowTipForRect(&tip, "", &item);
    EXPECT_FALSE(tip.IsHeld());
    tip.DestroyWindow();
    // With a null tooltip the call has nothing to work on and must simply return.
    d.ShowTipForRect(nullptr, "x", &item);

    // A window tool's text is asked of the listeners; other tools are not handled here.
    plat::desktop::RegisterStandardControls();
    HWND tooltip = ::CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    NMTTDISPINFO info{};
    ASSERT_NE(tooltip, nullptr);
    info.hdr.hwndFrom = tooltip;
    // With TTF_IDISHWND set, the id field carries a window handle, here that of the dialog itself.
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(d.m_hWnd);
    info.hdr.code = TTN_NEEDTEXT;
    info.uFlags = TTF_IDISHWND;
    ::SendMessage(d.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(info.szText, "window tip");
    // This one lacks the flag and has id 0, so the listener is not asked and the text stays empty.
    NMTTDISPINFO other{};
    other.hdr.hwndFrom = tooltip;
    other.hdr.code = TTN_NEEDTEXT;
    ::SendMessage(d.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_STREQ(other.szText, "");
    ::DestroyWindow(tooltip);
    // The source is declared after the dialog and would be destroyed first, so it is taken off the
    // list while both still exist.
    d.RemoveListenerIfSet(&source);
    d.DestroyWindow();
}

}  // namespace beauty_dialog_messages_test

namespace beauty_dialog_messages_test {

// A menu that sizes its owner-drawn items itself and records what it measured.
class SizingMenu : public CMenu {
public:
    std::vector<UINT> measured;
    void MeasureItem(MEASUREITEMSTRUCT* item) override {
        measured.push_back(item->itemID);
        // The width depends on the id, so a result also shows which item was measured: id 31 gives
        // 71.
        item->itemWidth = 40 + item->itemID;
        item->itemHeight = 20;
    }
};

// A child control measuring its own owner-drawn item.
class MeasuringChild : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    int calls = 0;
    void MeasureItem(MEASUREITEMSTRUCT* item) {
        ++calls;
        item->itemHeight = 33;
    }
};

// Queues a press with its release; nothing is handled until some message loop runs.
void Press(int key) {
    plat::desktop::Key(key, true);
    plat::desktop::Key(key, false);
}

}  // namespace beauty_dialog_messages_test

// The reflect entry handles a WM_MEASUREITEM that the parent received and sent back to the
// control, and leads it to MeasureItem.
BEGIN_MESSAGE_MAP(beauty_dialog_messages_test::MeasuringChild, CWnd)
ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

namespace beauty_dialog_messages_test {

// Both runs press the same keys and differ only in the flag, so the empty lists of the first run
// prove that the flag is what brings the menus' own MeasureItem into play.
TEST_F(BeautyDialogMessages, OwnerDrawnMenuItemsAreMeasuredByTheirMenuOnlyWithTheFlag) {
    // A tracked popup with an owner-drawn item and a sub-menu holding another:
    // Down, Down, Right opens the sub-menu, two Escapes leave the loop (the
    // dialog's own key handling leaves the keys of its menu loop alone).
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        MessageDialog d;
        ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200));
        d.InitDialogSkin(flag ? QZBDLG_FLG_MEASUREPOPUPITEMS : 0, static_cast<COLORREF>(-1), nullptr, nullptr);
        SizingMenu popup, sub;
        ASSERT_TRUE(popup.CreatePopupMenu());
        ASSERT_TRUE(sub.CreatePopupMenu());
        sub.AppendMenu(MF_OWNERDRAW, 21, reinterpret_cast<const char*>(uintptr_t{5}));
        popup.AppendMenu(MF_OWNERDRAW, 11, reinterpret_cast<const char*>(uintptr_t{6}));
        popup.AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<uintptr_t>(sub.m_hMenu), "More");
        // The keys are queued before the menu opens because TrackPopupMenu returns only when its
        // loop ends; there is no later moment to press them.
        Press(VK_DOWN);
        Press(VK_DOWN);
        Press(VK_RIGHT);
        Press(VK_ESCAPE);
        Press(VK_ESCAPE);
        // The menu is left by Escape, so no command is chosen and the result is 0.
        EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 120, 120, &d), 0);
        EXPECT_EQ(popup.measured, flag ? std::vector<UINT>{11} : std::vector<UINT>{});
        EXPECT_EQ(sub.measured, flag ? std::vector<UINT>{21} : std::vector<UINT>{});
        EXPECT_EQ(AfxTrackingMenu(d.m_hWnd), nullptr);  // the loop is over
        // Both menu objects would otherwise destroy the same handle, the popup by destroying its
        // sub-menus along with itself.
        sub.Detach();  // the popup owns it
        d.DestroyWindow();
    }
}

TEST_F(BeautyDialogMessages, WithTheFlagTheMenuBarAndChildControlsMeasureTheirItems) {
    MessageDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 100, 300, 200));
    d.InitDialogSkin(QZBDLG_FLG_MEASUREPOPUPITEMS, static_cast<COLORREF>(-1), nullptr, nullptr);
    CMenu bar;
    SizingMenu file;
    ASSERT_TRUE(bar.CreateMenu());
    ASSERT_TRUE(file.CreatePopupMenu());
    file.AppendMenu(MF_OWNERDRAW, 31, nullptr);
    bar.AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<uintptr_t>(file.m_hMenu), "File");
    ASSERT_TRUE(::SetMenu(d.m_hWnd, bar.m_hMenu));

    // Item 31 sits in the sub-menu, not on the bar, so the dialog must search below the bar to
    // find its owner. The width becomes 40 + 31 = 71.
    MEASUREITEMSTRUCT item{ODT_MENU, 0, 31, 0, 0, 0};
    d.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(file.measured, std::vector<UINT>{31});
    EXPECT_EQ(item.itemWidth, 71u);
    // Width and height start at 7 and 8 so that any write, even of zero, would be noticed.
    MEASUREITEMSTRUCT unknown{ODT_MENU, 0, 99, 7, 8, 0};  // no menu holds it: left alone
    d.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&unknown));
    EXPECT_EQ(unknown.itemWidth, 7u);
    EXPECT_EQ(unknown.itemHeight, 8u);
    EXPECT_EQ(file.measured.size(), 1u);

    plat::desktop::RegisterStandardControls();
    MeasuringChild child;
    HWND list = ::CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 10, 10, d.m_hWnd,
                                 reinterpret_cast<HMENU>(uintptr_t{44}), nullptr, nullptr);
    // Subclassing ties the window to the C++ object; only then can a reflected message reach its
    // message map.
    ASSERT_TRUE(child.SubclassWindow(list));
    // The control id 44 in the record matches the id the child was created with, which is how the
    // dialog finds it; its window class plays no part.
    MEASUREITEMSTRUCT row{ODT_LISTBOX, 44, 0, 0, 0, 0};
    d.SendMessage(WM_MEASUREITEM, 44, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(child.calls, 1);
    EXPECT_EQ(row.itemHeight, 33u);
    child.DestroyWindow();
    ::SetMenu(d.m_hWnd, nullptr);
    // The bar was taken off the window just above, because a window destroys its menu along with
    // itself and the bar object would then hold a dead handle.
    file.Detach();  // the bar owns it
    d.DestroyWindow();
}

// Counts what a skinned menu draws, and at each pause of the menu loop
// (every open menu painted) notes the counts and the open menus, then
// presses the next keys of its script (Escape when it runs out).
class MenuScript : public plat::desktop::IEventPoller, public CQZ_MenuListener {
public:
    // A copy of the counts up to that pause, so later drawing does not change it. Counts run on
    // from the first pause to the next.
    struct Pause {
        std::map<const CQZ_MenuItem*, int> drawn;
        std::vector<HWND> windows;  // the open menu windows
    };
    std::map<const CQZ_MenuItem*, int> drawn;
    std::vector<Pause> pauses;
    // One list of keys for each pause, used from the front.
    std::vector<std::vector<int>> keys;
    std::function<void()> atPause;

    void OnMenuItemDrawn(CQZ_Sender*, HDC, const DRAWITEMSTRUCT*, const CQZ_MenuItem* item) override { ++drawn[item]; }
    void PollEvents() override {
        Pause pause{drawn, {}};
        // Open menus are top-level windows of the system class "#32768", so a walk through the
        // z-order finds them, the topmost first.
        for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT)) {
            char name[16] = "";
            GetClassName(top, name, sizeof name);
            if (std::string(name) == "#32768" && IsWindowVisible(top)) pause.windows.push_back(top);
        }
        // Stored before atPause runs, so the callback sees the current pause as the last element
        // and a size of 1 at the first pause.
        pauses.push_back(pause);
        if (atPause) atPause();
        // Escape is the fallback so that the menu loop ends even when the script has run out;
        // without it the test could wait for ever.
        std::vector<int> next{VK_ESCAPE};
        if (!keys.empty()) {
            next = keys.front();
            keys.erase(keys.begin());
        }
        for (int key : next) Press(key);
    }
};

TEST_F(BeautyDialogMessages, ASkinnedDialogPopsUpASkinnedMenu) {
    MessageDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200));
    d.InitDialogSkin(QZBDLG_FLG_MEASUREPOPUPITEMS, static_cast<COLORREF>(-1), nullptr, nullptr);
    CQZ_Menu menu;
    const COLORREF back = RGB(0, 0, 90), text = RGB(250, 250, 0);
    menu.SetTextColors(text, RGB(0, 0, 0));
    menu.SetBkColors(back, RGB(0, 90, 0));
    // The items take positions 0 to 4: Open, separator, Save, Quit, More. The loops over five
    // items and the separator test at index 1 rely on this order.
    menu.AddItem(MF_STRING, 1, "Open");
    menu.AddItemText(0, "");
    menu.AddItem(MF_STRING, 2, "Save");
    menu.AddItem(MF_STRING | MF_GRAYED, 3, "Quit");
    HMENU inner = CreatePopupMenu();
    AppendMenu(inner, MF_STRING, 9, "Inner entry that is wider");
    menu.AddSubMenu(inner, "More");
    // The source menu is destroyed before the skinned one is shown, so the sub-menu used from here
    // on must not depend on its handle.
    DestroyMenu(inner);
    // The index counts sub-menus, not items: 0 is "More", although that item is at position 4.
    CQZ_Menu* sub = menu.GetSkinnedSubMenu(0);
    ASSERT_NE(sub, nullptr);

    MenuScript script;
    menu.AddListenerForEvents(&script, CQZ_MenuListenerAccu::kItemDrawn);
    sub->AddListenerForEvents(&script, CQZ_MenuListenerAccu::kItemDrawn);
    // Down to "Open", past the separator to "Save", past greyed "Quit" to
    // "More"; Right opens it; Return chooses its entry.
    script.keys = {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT}, {VK_RETURN}};
    std::vector<RECT> rects;  // the open menus' item rectangles, on the screen
    std::unique_ptr<plat::gdi::testing::Surface> picture;
    RECT window{};
    script.atPause = [&] {
        // Only the first pause, with just the main menu open, is captured: no key has been pressed
        // yet, so no item is highlighted.
        if (script.pauses.size() != 1 || script.pauses[0].windows.size() != 1) return;
        for (UINT i = 0; i < 5; ++i) {
            RECT r{};
            GetMenuItemRect(d.m_hWnd, menu.m_hMenu, i, &r);
            rects.push_back(r);
        }
        GetWindowRect(script.pauses[0].windows[0], &window);
        // The picture is taken while the menu is open, since its window is gone once
        // TrackPopupMenu returns.
        picture = std::make_unique<plat::gdi::testing::Surface>(window.right - window.left, window.bottom - window.top);
        plat::desktop::ComposeTopLevel(script.pauses[0].windows[0], picture->dc());
    };
    plat::desktop::SetEventPoller(&script);
    const BOOL chosen = menu.TrackPopupMenu(TPM_RETURNCMD, 120, 120, &d);
    // Cleared at once, before any check can leave the test early, because the poller is a local
    // object.
    plat::desktop::SetEventPoller(nullptr);
    EXPECT_EQ(chosen, 9);
    // Two pauses for two key lists: Return closed the menu, and the Escape fallback was not used.
    ASSERT_EQ(script.pauses.size(), 2u);

    // When the menu first waits, each of its items was drawn once.
    EXPECT_EQ(script.pauses[0].drawn.size(), 5u);
    for (size_t i = 0; i < menu.GetItemCount(); ++i) EXPECT_EQ(script.pauses[0].drawn[menu.GetItem(i)], 1) << i;
    // Measured by the skinned menus through the dialog: the menu's size, 10
    // for the separator; the entry opening the sub-menu like an item.
    const QZMenuProperties& p = menu.GetProperties();
    ASSERT_EQ(rects.size(), 5u);
    for (UINT i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rects[i].right - rects[i].left, p.itemWidth);
        EXPECT_EQ(rects[i].bottom - rects[i].top, i == 1 ? 10 : p.itemHeight);
    }
    // The sub-menu opened in a second window, its entry drawn and measured by
    // the sub-menu (wider than the parent's items).
    EXPECT_EQ(script.pauses[1].windows.size(), 2u);
    // At least once and not exactly once, as an entry may be drawn again when its highlight
    // changes.
    EXPECT_GE(script.pauses[1].drawn[sub->GetItem(0)], 1);
    EXPECT_GT(sub->GetProperties().itemWidth, p.itemWidth);

    // On the screen: the menu's background brush around the items, and each
    // item as the menu draws it alone.
    ASSERT_NE(picture, nullptr);
    // A COLORREF has red in its lowest byte, the picture has blue there, so the two are exchanged:
    // RGB(0, 0, 90) is 0x5A0000 as a COLORREF and 0x00005A as a pixel.
    const uint32_t backPixel = ((back & 0xFFu) << 16) | (back & 0xFF00u) | ((back >> 16) & 0xFFu);
    EXPECT_EQ(picture->at(1, 1) & 0xFFFFFFu, backPixel);
    for (UINT i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int w = rects[i].right - rects[i].left, h = rects[i].bottom - rects[i].top;
        plat::gdi::testing::Surface alone(w, h);
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_ID;
        GetMenuItemInfo(menu.m_hMenu, i, TRUE, &info);
        // State 0 asks for the item neither selected nor greyed. The rectangle starts at 0,0
        // because the item gets a surface of its own, and the item data is what leads the menu to
        // its entry.
        DRAWITEMSTRUCT record{ODT_MENU, 0, info.wID, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(menu.m_hMenu),
                              alone.dc(), RECT{0, 0, w, h}, info.dwItemData};
        menu.DrawItem(&record);
        // Counting the differing pixels gives one number per item instead of thousands of
        // failures. The item's screen rectangle is moved by the window's corner to find its place
        // in the picture, and the top byte is ignored.
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differing += (picture->at(rects[i].left - window.left + x, rects[i].top - window.top + y) & 0xFFFFFFu) !=
                             (alone.at(x, y) & 0xFFFFFFu);
        EXPECT_EQ(differing, 0);
    }
    // The listeners come off while both menus still exist; the script is declared after the menu
    // and would be destroyed before it.
    HMENU handle = menu.m_hMenu;
    menu.RemoveListener(&script);
    sub->RemoveListener(&script);
    DestroyMenu(handle);
    d.DestroyWindow();
}

}  // namespace beauty_dialog_messages_test
