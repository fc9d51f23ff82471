// Skinned dialogs as real headless windows: the caption buttons, their
// places and clicks, the skinned hit codes of borders and caption, the frame
// removed or clipped away, window regions, Enter and Escape by the flags,
// the layout failure message, and the darkening of an owner while a modal
// dialog runs over it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/messages/message_box_ui.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/windows/dialog_font.h"
#include "gui_test_resources_resource_ids.h"
#include "platform/afx/app.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"

namespace beauty_dialog_test {

// A dialog template without items: `style` and a size in dialog units.
std::vector<uint16_t> DialogTemplate(DWORD style) {
    // The words follow the DLGTEMPLATE layout: style, extended style, item count, x, y, width,
    // height, menu, class and title. Their order and 16-bit width are fixed, because the window
    // code reads this buffer as raw memory.
    std::vector<uint16_t> words;
    auto dword = [&](uint32_t v) {
        // The low word goes first, as a little-endian DWORD lies in memory: 0x80000000 is stored
        // as 0x0000, then 0x8000.
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(style);
    dword(0);
    words.push_back(0);
    for (short v : {short(0), short(0), short(100), short(80)}) words.push_back(static_cast<uint16_t>(v));
    // Menu, class and title are each one zero word, meaning none, the default class and an empty
    // title. No font data follows, so a style with DS_SETFONT would need more words here.
    words.push_back(0);
    words.push_back(0);
    words.push_back(0);
    return words;
}

// A dialog whose template is built in memory and whose set-up each test supplies through onInit.
// Open makes it modeless and leaves destroying it to the test; RunModal blocks until the dialog
// ends and returns its end code.
class SkinnedDialog : public CQZ_BeautyDialog {
public:
    SkinnedDialog() = default;
    // The template id is 0 because RunModal supplies the template itself; only the parent matters
    // here, and RunModal passes it on through m_pParentWnd.
    explicit SkinnedDialog(CWnd* parent) : CQZ_BeautyDialog(0u, parent, 0) {}
    // Runs inside OnInitDialog, when the window exists but the modal loop has not started. Input
    // posted from here therefore waits in the queue until that loop runs.
    std::function<void(SkinnedDialog&)> onInit;
    std::vector<std::string> log;
    // These count requests, not closings: the overrides add one before the base class decides
    // whether the dialog may end, so an ignored Enter or Escape is counted too.
    int okAsked = 0, cancelAsked = 0;

    BOOL OnInitDialog() override {
        // The base class goes first, so the hook finds a dialog that has finished its own
        // initialisation and can call InitDialogSkin on it.
        CQZ_BeautyDialog::OnInitDialog();
        if (onInit) onInit(*this);
        return TRUE;
    }
    void OnOK() override {
        ++okAsked;
        CQZ_BeautyDialog::OnOK();
    }
    void OnCancel() override {
        ++cancelAsked;
        CQZ_BeautyDialog::OnCancel();
    }
    // Modeless, sized so that its window rectangle is w × h.
    bool Open(DWORD style, int w, int h, CWnd* parent = nullptr) {
        // The template gives its size in dialog units, which depend on the font, so the exact
        // pixel size is set after creation. That size covers the whole window, with any frame the
        // style brings.
        words_ = DialogTemplate(style);
        if (!CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data()), parent)) return false;
        return ::SetWindowPos(m_hWnd, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
    }
    INT_PTR RunModal(DWORD style) {
        words_ = DialogTemplate(style);
        // Only a pointer into words_ is handed over, and DoModal runs afterwards, so words_ must
        // not be changed between the two calls.
        InitModalIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data()), m_pParentWnd);
        return DoModal();
    }
    // Takes a point measured from the window's top left corner, frame included. WM_NCHITTEST wants
    // screen coordinates, so the window's origin is added: with the window at (40, 30), the point
    // (1, 1) is sent as (41, 31).
    LRESULT HitAt(int x, int y) {
        RECT w;
        GetWindowRect(&w);
        return ::SendMessage(m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(w.left + x, w.top + y));
    }

private:
    // A member and not a local, so that the template's memory outlives the call that passes its
    // address.
    std::vector<uint16_t> words_;
};

// Gives a child's rectangle in its parent's client coordinates, by mapping both screen corners
// through the parent. The window must have a parent; the size is unchanged by the mapping.
RECT ClientRectOf(HWND child) {
    RECT r;
    ::GetWindowRect(child, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::ScreenToClient(::GetParent(child), &corners[0]);
    ::ScreenToClient(::GetParent(child), &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void Pump() {
    MSG m;
    // The limit of 1000 messages keeps a window that goes on posting to itself from hanging the
    // test.
    for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Takes client coordinates of `window`, but the input goes in at a screen position, so whichever
// window lies there gets it. The tests call Pump() afterwards to let the handlers run.
void ClickAt(HWND window, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(window, &p);
    plat::desktop::MouseMove(p.x, p.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
}

// A click on a control while its dialog is still being made (before the
// modal loop shows it): press and release straight to the control's window.
void PostClick(HWND control) {
    ::PostMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    ::PostMessage(control, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
}

// A key for the dialog's modal loop (through its message translation).
void PostKey(HWND dialog, int key) {
    ::PostMessage(dialog, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
    ::PostMessage(dialog, WM_KEYUP, static_cast<WPARAM>(key), 0xC0000001);
}

// Takes the place of the message box UI: it records each text and answers IDOK at once, so no test
// waits for a user. Plain and skinned boxes land in the same list, in the order shown.
class Boxes : public IMessageBoxUi {
public:
    std::vector<std::string> texts;
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
};

class BeautyDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Input state lives outside the fixture, so it is reset before and after each test; a
        // button or key left down would otherwise carry over into the next one.
        plat::desktop::ResetInput();
        SetMessageBoxUi(&boxes_);
    }
    void TearDown() override {
        // The registered pointer refers to the member boxes_, so it is withdrawn before the
        // fixture is destroyed.
        SetMessageBoxUi(nullptr);
        plat::desktop::ResetInput();
        // Drops the temporary CWnd wrappers made for bare handles during the test, which would
        // otherwise stay mapped to windows that are gone.
        CWnd::DeleteTempMap();
    }
    Boxes boxes_;
};

// Returns the caption button for a single button flag, or null when the dialog has not made it.
// The downcast is unchecked and relies on caption buttons being CQZ_UniButton objects.
CQZ_UniButton* Button(CQZ_BeautyDialog& d, uint32_t which) {
    CWnd* button = nullptr;
    if (!d.GetCaptionButton(which, &button, nullptr)) return nullptr;
    return static_cast<CQZ_UniButton*>(button);
}

TEST_F(BeautyDialog, CaptionButtonsLineUpFromTheCloseButtonAndSwapOnMaximise) {
    SkinnedDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE | WS_THICKFRAME, 400, 300));
    // Sized without a frame: the client area is 400 wide.
    d.InitDialogSkin(QZBDLG_FLG_NO_DLGFRAME | QZBDLG_FLG_ALL_MENU_BUTTONS, static_cast<COLORREF>(-1), nullptr,
                     nullptr);
    ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    RECT client;
    d.GetClientRect(&client);
    ASSERT_EQ(client.right, 400);
    const POINT offset{3, 4};
    d.SetCaptionButtonOffset(&offset);
    // Lays the buttons out with the offset just set, before their rectangles are read below.
    d.PositionCaptionButtons();

    CQZ_UniButton* close = Button(d, QZBDLG_FLG_CLOSE_BUTTON);
    CQZ_UniButton* maximize = Button(d, QZBDLG_FLG_MAXIMIZE_BUTTON);
    CQZ_UniButton* restore = Button(d, QZBDLG_FLG_RESTORE_BUTTON);
    CQZ_UniButton* minimize = Button(d, QZBDLG_FLG_MINIMIZE_BUTTON);
    ASSERT_TRUE(close && maximize && restore && minimize);
    const RECT c = ClientRectOf(close->m_hWnd), m = ClientRectOf(maximize->m_hWnd),
               r = ClientRectOf(restore->m_hWnd), n = ClientRectOf(minimize->m_hWnd);
    // Counted from the right: client width 400 less the offset 3 puts the button's right edge at
    // 397, and its width of 10 puts the left edge at 387. The offset's y, 4, is the top.
    EXPECT_EQ(c.left, 387);
    EXPECT_EQ(c.top, 4);
    EXPECT_EQ(c.right - c.left, 10);
    // Maximise and restore both end where close begins, because they share one place and only one
    // of them is meant to show at a time. Minimise comes to the left of that shared place.
    EXPECT_EQ(m.right, c.left);
    EXPECT_EQ(r.right, c.left);
    EXPECT_EQ(n.right, r.left);
    EXPECT_EQ(m.top, 4);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(n.top, 4);
    // Each button has its own id from the first free one.
    EXPECT_NE(close->GetDlgCtrlID(), maximize->GetDlgCtrlID());
    EXPECT_NE(restore->GetDlgCtrlID(), minimize->GetDlgCtrlID());

    // A real click on maximise: hidden, the dialog maximised, restore shown in its place.
    restore->ShowWindow(SW_HIDE);
    // Restore was hidden just before this, since it lies on the same spot and could take the click
    // instead. The 2 pixels move the point inside the button's edge.
    ClickAt(d.m_hWnd, m.left + 2, m.top + 2);
    Pump();
    EXPECT_TRUE(::IsZoomed(d.m_hWnd));
    EXPECT_FALSE(maximize->IsWindowVisible());
    EXPECT_TRUE(restore->IsWindowVisible());
    d.GetClientRect(&client);
    // Measured again after maximising, because the buttons have moved with the right edge; the old
    // rectangle would send the next click to the wrong place.
    const RECT shown = ClientRectOf(restore->m_hWnd);
    EXPECT_EQ(shown.right, ClientRectOf(close->m_hWnd).left);
    EXPECT_EQ(ClientRectOf(close->m_hWnd).right, client.right - 3);  // the buttons follow the new size

    ClickAt(d.m_hWnd, shown.left + 2, shown.top + 2);
    Pump();
    EXPECT_FALSE(::IsZoomed(d.m_hWnd));
    EXPECT_TRUE(maximize->IsWindowVisible());
    EXPECT_FALSE(restore->IsWindowVisible());
    d.DestroyWindow();
}

// Maximise and restore replace each other on a click, so InitDialogSkin makes them only when both
// flags are given. Close and minimise depend on no other flag.
TEST_F(BeautyDialog, HalfAPairOfMaximiseAndRestoreMakesNeither) {
    struct Case {
        uint32_t flags;
        bool close, maximize, restore, minimize;
    };
    // The second row shows the rule beside an independent button: restore without maximise is
    // dropped, while close from the same flags is still made.
    const Case cases[] = {
        {QZBDLG_FLG_MAXIMIZE_BUTTON, false, false, false, false},
        {QZBDLG_FLG_RESTORE_BUTTON | QZBDLG_FLG_CLOSE_BUTTON, true, false, false, false},
        {QZBDLG_FLG_MAXIMIZE_BUTTON | QZBDLG_FLG_RESTORE_BUTTON, false, true, true, false},
        {QZBDLG_FLG_MINIMIZE_BUTTON, false, false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flags);
        // A new dialog for each row, so that buttons made for one set of flags cannot be found
        // under the next.
        SkinnedDialog d;
        ASSERT_TRUE(d.Open(WS_POPUP, 300, 200));
        d.InitDialogSkin(k.flags, static_cast<COLORREF>(-1), nullptr, nullptr);
        EXPECT_EQ(Button(d, QZBDLG_FLG_CLOSE_BUTTON) != nullptr, k.close);
        EXPECT_EQ(Button(d, QZBDLG_FLG_MAXIMIZE_BUTTON) != nullptr, k.maximize);
        EXPECT_EQ(Button(d, QZBDLG_FLG_RESTORE_BUTTON) != nullptr, k.restore);
        EXPECT_EQ(Button(d, QZBDLG_FLG_MINIMIZE_BUTTON) != nullptr, k.minimize);
        CWnd* out = nullptr;
        EXPECT_FALSE(d.GetCaptionButton(0x800, &out, nullptr));  // not a button flag
        d.DestroyWindow();
    }
}

TEST_F(BeautyDialog, CloseButtonsEndTheModalDialogUnlessEscapeIsBlocked) {
    // The caption's close button, and a dialog button marked as a close button.
    for (bool own : {true, false}) {
        SCOPED_TRACE(own);
        SkinnedDialog d;
        // Declared outside the hook because the button has to live on while the modal loop handles
        // its click.
        CQZ_UniButton marked;
        d.onInit = [&](SkinnedDialog& self) {
            self.InitDialogSkin(QZBDLG_FLG_CLOSE_BUTTON, static_cast<COLORREF>(-1), nullptr, nullptr);
            HWND target = nullptr;
            if (own) {
                target = Button(self, QZBDLG_FLG_CLOSE_BUTTON)->m_hWnd;
            } else {
                QZUniButtonDesign design;
                design.options = QZB_BUILD_CREATE | QZB_BUILD_POSITION;
                design.position = RECT{20, 40, 60, 60};
                design.extendedFlags = QZB_XFLG_CLOSEBUTTON;
                ASSERT_TRUE(marked.Create(&self, 150, design));
                // The dialog hears of this button's click only as a listener, so it is registered
                // here; the caption's own close button needs no such call from the test.
                marked.AddListenerForEvents(&self, 0);
                target = marked.m_hWnd;
            }
            PostClick(target);
        };
        EXPECT_EQ(d.RunModal(WS_POPUP | WS_VISIBLE), IDCANCEL);
        // A close click ends the dialog by way of OnCancel, and exactly once.
        EXPECT_EQ(d.cancelAsked, 1);
    }

    // WM_CLOSE becomes IDCANCEL: blocking Escape blocks the close button too.
    SkinnedDialog d;
    d.onInit = [&](SkinnedDialog& self) {
        self.InitDialogSkin(QZBDLG_FLG_CLOSE_BUTTON | QZBDLG_FLG_DO_NOT_CLOSE_ON_ESCAPE, static_cast<COLORREF>(-1),
                            nullptr, nullptr);
        // Clicked now: its close request is queued before the keys.
        HWND close = Button(self, QZBDLG_FLG_CLOSE_BUTTON)->m_hWnd;
        ::SendMessage(close, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        ::SendMessage(close, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
        PostKey(self.m_hWnd, VK_ESCAPE);
        // Enter comes last on purpose: the requests before it are blocked, so this is the message
        // that lets the modal loop end.
        PostKey(self.m_hWnd, VK_RETURN);
    };
    EXPECT_EQ(d.RunModal(WS_POPUP | WS_VISIBLE), IDOK);
    // One request comes from the close button and one from Escape. Both reach OnCancel and are
    // counted, but the flag keeps them from ending the dialog, so the result is IDOK from Enter.
    EXPECT_EQ(d.cancelAsked, 2);
    EXPECT_EQ(d.okAsked, 1);
}

// Enter is sent twice to show that the flag goes on working after the first refusal. Both reach
// OnOK and are counted, and Escape then ends the dialog with IDCANCEL.
TEST_F(BeautyDialog, EnterIsIgnoredWhileItsFlagIsSetAndEscapeStillCloses) {
    SkinnedDialog d;
    d.onInit = [](SkinnedDialog& self) {
        self.InitDialogSkin(QZBDLG_FLG_DO_NOT_CLOSE_ON_ENTER, static_cast<COLORREF>(-1), nullptr, nullptr);
        PostKey(self.m_hWnd, VK_RETURN);
        PostKey(self.m_hWnd, VK_RETURN);
        PostKey(self.m_hWnd, VK_ESCAPE);
    };
    EXPECT_EQ(d.RunModal(WS_POPUP | WS_VISIBLE), IDCANCEL);
    EXPECT_EQ(d.okAsked, 2);
    EXPECT_EQ(d.cancelAsked, 1);
}

TEST_F(BeautyDialog, HitCodesOfTheSkinnedFrame) {
    constexpr uint32_t kDrag = QZBDLG_FLG_NO_DLGFRAME | QZBDLG_FLG_DRAGNDROP;
    struct Case {
        uint32_t flags;
        bool maximised;
        int x, y;
        LRESULT expected;
    };
    // The window is 300 by 200, so its last column is 299 and its last row 199; 1, 298 and 198
    // fall in the border bands. Row 18 is the last one of the caption and 19 the first of the
    // client area. Dragging everywhere wins over the border codes, and the flag against dragging
    // wins over both.
    const Case cases[] = {
        {kDrag, false, 1, 1, HTTOPLEFT},
        {kDrag, false, 298, 1, HTTOPRIGHT},
        {kDrag, false, 1, 198, HTBOTTOMLEFT},
        {kDrag, false, 298, 198, HTBOTTOMRIGHT},
        {kDrag, false, 1, 100, HTLEFT},
        {kDrag, false, 150, 1, HTTOP},
        {kDrag, false, 298, 100, HTRIGHT},
        {kDrag, false, 150, 198, HTBOTTOM},
        {kDrag, false, 150, 10, HTCAPTION},
        {kDrag, false, 150, 18, HTCAPTION},
        {kDrag, false, 150, 19, HTCLIENT},
        {kDrag, false, 150, 100, HTCLIENT},
        // Maximised: no border codes, the caption bar still moves it.
        {kDrag, true, 1, 1, HTCAPTION},
        {kDrag, true, 1, 100, HTCLIENT},
        {kDrag | QZBDLG_FLG_DRAGNDROP_EVERYWHERE, false, 150, 100, HTCAPTION},
        {kDrag | QZBDLG_FLG_DRAGNDROP_EVERYWHERE, false, 1, 1, HTCAPTION},
        {kDrag | QZBDLG_FLG_DRAGNDROP_EVERYWHERE | QZBDLG_FLG_NO_DRAGNDROP, false, 150, 100, HTCLIENT},
        {kDrag | QZBDLG_FLG_NO_DRAGNDROP, false, 1, 1, HTCLIENT},
        // No skinned frame asked for: the standard answer.
        {0, false, 150, 10, HTCLIENT},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.flags << std::dec << " " << k.maximised << " (" << k.x
                                        << ", " << k.y << ")");
        SkinnedDialog d;
        ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE | WS_THICKFRAME, 300, 200));
        // The frame flag is held back here and set below, next to the explicit RemoveStandardFrame
        // call, so that the flag is in place before the frame is taken off.
        d.InitDialogSkin(k.flags & ~QZBDLG_FLG_NO_DLGFRAME, static_cast<COLORREF>(-1), nullptr, nullptr);
        if ((k.flags & QZBDLG_FLG_NO_DLGFRAME) != 0) {
            // The frame goes; the kept style still makes the dialog resizable.
            d.ModifyDialogFlags(QZBDLG_FLG_NO_DLGFRAME, false);
            d.RemoveStandardFrame();
        } else {
            ::SetWindowLongPtr(d.m_hWnd, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        }
        ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        // Maximising comes after the sizing above, which would otherwise change the maximised
        // window. HitAt still measures its point from the window's corner.
        if (k.maximised) d.ShowWindow(SW_SHOWMAXIMIZED);
        EXPECT_EQ(d.HitAt(k.x, k.y), k.expected);
        d.DestroyWindow();
    }
}

TEST_F(BeautyDialog, TheStandardFrameGoesOrIsClippedAwayKeepingTheClientSize) {
    SkinnedDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, 300, 200));
    RECT before;
    // Taken before the skin is applied, because the client size is what must survive the loss of
    // the frame.
    d.GetClientRect(&before);
    d.InitDialogSkin(QZBDLG_FLG_NO_DLGFRAME, static_cast<COLORREF>(-1), nullptr, nullptr);
    RECT after, window;
    d.GetClientRect(&after);
    d.GetWindowRect(&window);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(window.right - window.left, before.right);  // no frame left
    EXPECT_EQ(d.GetStyle() & (WS_CAPTION | WS_THICKFRAME), 0u);
    // The thick frame bit is gone from the live style but remembered in the kept style, from which
    // the dialog can still tell that it was resizable.
    EXPECT_NE(d.GetKeptStyle(false) & WS_THICKFRAME, 0u);
    d.DestroyWindow();

    // Clipped: the frame stays, the window region is the client area.
    SkinnedDialog clipped;
    ASSERT_TRUE(clipped.Open(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, 300, 200));
    clipped.InitDialogSkin(QZBDLG_FLG_NO_NONCLIENT, static_cast<COLORREF>(-1), nullptr, nullptr);
    // The insets are the distances from the window's edges to its client area.
    const RECT insets = clipped.GetFrameInsets();
    EXPECT_GT(insets.top, insets.left);  // the caption is above
    // GetWindowRgn copies into a region that already exists, so an empty one is made first, and
    // the test has to delete it.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    // ERROR would also mean that the window has no region, so this checks that clipping really set
    // one.
    ASSERT_NE(::GetWindowRgn(clipped.m_hWnd, region), ERROR);
    RECT box;
    ::GetRgnBox(region, &box);
    ::DeleteObject(region);
    clipped.GetClientRect(&after);
    // A window region is measured from the window's corner and not from the client area, so the
    // box starts at the insets instead of at 0.
    EXPECT_EQ(box.left, insets.left);
    EXPECT_EQ(box.top, insets.top);
    EXPECT_EQ(box.right - box.left, after.right);
    EXPECT_EQ(box.bottom - box.top, after.bottom);
    RECT frame;
    clipped.GetFrameRect(&frame);
    EXPECT_EQ(frame.right - frame.left, after.right);
    // A frame-aware size is the visible size.
    clipped.SetFramePos(nullptr, 0, 0, 250, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The hidden frame is added on top of the size asked for: the client area becomes the full 250
    // by 150, and the real window is larger by the insets.
    clipped.GetClientRect(&after);
    EXPECT_EQ(after.right, 250);
    EXPECT_EQ(after.bottom, 150);
    // The rectangle is rebuilt for the new size.
    region = ::CreateRectRgn(0, 0, 0, 0);
    ::GetWindowRgn(clipped.m_hWnd, region);
    ::GetRgnBox(region, &box);
    ::DeleteObject(region);
    EXPECT_EQ(box.right - box.left, 250);
    clipped.DestroyWindow();
}

TEST_F(BeautyDialog, WindowRegionsFromPointsAndCornersFollowTheSize) {
    const RECT window{0, 0, 300, 200};
    // A coordinate of -1 means counting back from the far edge by the matching offset: x is 300 -
    // 5 = 295, while y is the plain 10.
    const POINT mapped = CQZ_BeautyDialog::MapRegionPoint(QZRegionPoint{-1, 10, 5, 0}, window);
    EXPECT_EQ(mapped.x, 295);
    EXPECT_EQ(mapped.y, 10);
    // The same rule downwards: y is 200 - 20 = 180, and x stays 7.
    const POINT fromBottom = CQZ_BeautyDialog::MapRegionPoint(QZRegionPoint{7, -1, 0, 20}, window);
    EXPECT_EQ(fromBottom.x, 7);
    EXPECT_EQ(fromBottom.y, 180);
    // Skin numbers far off the window are held, never overflowing.
    const POINT hostile = CQZ_BeautyDialog::MapRegionPoint(QZRegionPoint{-1, -1, INT32_MIN, INT32_MIN}, window);
    // 300 minus INT32_MIN does not fit in 32 bits, so the result is held at 16384 on both axes.
    EXPECT_EQ(hostile.x, 16384);
    EXPECT_EQ(hostile.y, 16384);

    SkinnedDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE, 300, 200));
    // The four corners of the window, written with -1 for the right and bottom edges. Since they
    // hold no fixed size, the same points give 240 by 120 after the resize below.
    const std::vector<QZRegionPoint> points = {{0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {0, -1, 0, 0}};
    EXPECT_FALSE(d.SetRegionPoints(nullptr));
    EXPECT_TRUE(d.SetRegionPoints(&points));
    ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, 240, 120, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(d.m_hWnd, region), ERROR);
    RECT box;
    ::GetRgnBox(region, &box);
    EXPECT_EQ(box.right, 240);  // rebuilt for the new size
    EXPECT_EQ(box.bottom, 120);

    // A region bitmap wins over corners and points: its magenta corner is cut away.
    CQZ_DIB mask;
    ASSERT_NE(mask.CreateFromParams(40, 40, 24, 0), 0);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Rows are stored bottom up, so row y from the top is found at 39 - y; y = 0 is the
            // last row in memory. Each pixel takes 3 bytes, and the stride covers any padding at
            // the end of a row.
            uint8_t* p = mask.GetBits() + (39 - y) * mask.GetStride() + x * 3;
            const bool key = x < 5 && (y < 5 || y >= 35);  // the two left corners
            // The bytes are in blue, green, red order, so 255, 0, 255 is magenta and marks a pixel
            // to cut away.
            p[0] = key ? 255 : 10;
            p[1] = key ? 0 : 10;
            p[2] = key ? 255 : 10;
        }
    }
    ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, 40, 40, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    QZBitmapPlacement placement;
    // The window was just set to the mask's own 40 by 40, so mask pixels and window pixels match
    // one to one in the checks below.
    EXPECT_TRUE(d.SetRegionDIB(&mask, &placement));
    HRGN shaped = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(d.m_hWnd, shaped), ERROR);
    EXPECT_FALSE(::PtInRegion(shaped, 1, 1));
    // The key covers columns 0 to 4, so (4, 4) is the last pixel cut at the top and column 5 is
    // the first one kept. (1, 38) lies in the lower corner, which starts at row 35.
    EXPECT_FALSE(::PtInRegion(shaped, 4, 4));
    EXPECT_FALSE(::PtInRegion(shaped, 1, 38));
    EXPECT_TRUE(::PtInRegion(shaped, 5, 1));
    EXPECT_TRUE(::PtInRegion(shaped, 39, 39));
    ::DeleteObject(shaped);
    ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, 240, 120, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    QZBitmapPlacement none;
    d.SetRegionDIB(nullptr, &none);  // refused: the shape stays
    CQZ_DIB empty;
    // Null and empty differ: null is refused and changes nothing, while an empty image takes the
    // bitmap shape away. That must happen before the corners are set, because a bitmap would win
    // over them.
    EXPECT_TRUE(d.SetRegionDIB(&empty, &none));  // an image that holds nothing: no bitmap shape

    // Corners win over points; their corner pixels are cut away.
    const int corners[2] = {40, 40};
    EXPECT_TRUE(d.SetRegionCorners(corners));
    ::GetWindowRgn(d.m_hWnd, region);
    EXPECT_FALSE(::PtInRegion(region, 1, 1));
    // The middle of the 240 by 120 window, far from the rounded corners.
    EXPECT_TRUE(::PtInRegion(region, 120, 60));
    ::DeleteObject(region);
    d.DestroyWindow();
}

TEST_F(BeautyDialog, SettersRefuseBadValuesAndKeepTheirState) {
    SkinnedDialog d;
    ASSERT_TRUE(d.Open(WS_POPUP | WS_VISIBLE, 300, 200));
    EXPECT_FALSE(d.ApplyDesign(nullptr));
    EXPECT_FALSE(d.SetRegionDIB(nullptr, nullptr));
    RECT client;
    d.GetClientRect(&client);
    // One value below the range and one just above the client height. Both are refused, so the
    // height stays at its default; the client height itself is accepted further down.
    for (int bad : {-1, static_cast<int>(client.bottom) + 1}) {
        d.SetCaptionBarHeight(bad);
        EXPECT_EQ(d.GetCaptionBarHeight(), CQZ_BeautyDialog::kCaptionBarHeight);
    }
    d.SetCaptionBarHeight(static_cast<int>(client.bottom));
    EXPECT_EQ(d.GetCaptionBarHeight(), client.bottom);
    d.SetCaptionButtonOffset(nullptr);
    EXPECT_EQ(d.GetCaptionButtonOffset().x, 0);

    // A background rectangle outside the bitmap is refused.
    CQZ_DIB bitmap;
    ASSERT_NE(bitmap.CreateFromParams(20, 20, 24, 0), 0);
    // Reaches to 30 in a bitmap of 20 by 20, so it sticks out by 10 on the right and at the
    // bottom.
    const RECT outside{10, 10, 30, 30};
    d.SetBackgroundDIB(&bitmap, &outside);
    d.InitDialogSkin(QZBDLG_FLG_CUSTOMBKGND | QZBDLG_FLG_SOLIDERASEBKGND, RGB(1, 2, 3), nullptr, nullptr);
    EXPECT_NE(d.GetBackgroundBrush(), nullptr);
    // Without a colour there is no brush for reflected colour requests.
    EXPECT_EQ(d.SetBackgroundColor(static_cast<COLORREF>(-1)), RGB(1, 2, 3));
    // -1 stands for no colour. The call above returned the colour it replaced, and the brush went
    // with it.
    EXPECT_EQ(d.GetBackgroundBrush(), nullptr);
    // With true the flags are taken away, with false they are added. The result holds the flags
    // that really changed, so taking the same one away again gives 0.
    EXPECT_EQ(d.ModifyDialogFlags(QZBDLG_FLG_CUSTOMBKGND, true), QZBDLG_FLG_CUSTOMBKGND);
    EXPECT_EQ(d.ModifyDialogFlags(QZBDLG_FLG_CUSTOMBKGND, true), 0u);
    // The design's size rectangle sizes the dialog when asked to.
    QZDialogDesignRecord sized;
    sized.mask = QZBDLG_OPT_MOVEWINDOW;
    // Only the size counts: 270 - 50 = 220 wide and 190 - 50 = 140 high. The left edge of 50 is
    // not used, which the last check confirms.
    sized.size = RECT{50, 50, 270, 190};
    ASSERT_TRUE(d.ApplyDesign(&sized));
    RECT w;
    d.GetWindowRect(&w);
    EXPECT_EQ(w.right - w.left, 220);
    EXPECT_EQ(w.bottom - w.top, 140);
    EXPECT_EQ(w.left, 0);  // not moved
    d.DestroyWindow();
}

TEST_F(BeautyDialog, AnEmbeddedDialogAnswersItsParentsColourRequests) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    SkinnedDialog d;
    ASSERT_TRUE(d.Open(WS_CHILD | WS_VISIBLE, 200, 100, &parent));
    d.InitDialogSkin(QZBDLG_FLG_CUSTOMBKGND, RGB(9, 8, 7), nullptr, nullptr);
    HDC dc = ::GetDC(d.m_hWnd);
    // Asks the parent, as Windows does before a child dialog is painted, and passes the child's
    // handle. While the custom background flag is set, the answer is the child's own brush.
    auto ask = [&] {
        return reinterpret_cast<HBRUSH>(
            ::SendMessage(parent.m_hWnd, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(d.m_hWnd)));
    };
    EXPECT_EQ(ask(), d.GetBackgroundBrush());
    d.ModifyDialogFlags(QZBDLG_FLG_CUSTOMBKGND, true);
    EXPECT_NE(ask(), d.GetBackgroundBrush());  // the parent's own answer
    ::ReleaseDC(d.m_hWnd, dc);
    d.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(BeautyDialog, AFailedLayoutShowsFolderAndFileThenEndsTheDialog) {
    SkinnedDialog d;
    // Starts as true, so the later check for false also proves that the hook ran to its end.
    bool answer = true;
    d.onInit = [&](SkinnedDialog& self) {
        EXPECT_TRUE(self.OnLayoutLoaded(true, 3, "a/", "b.ini"));
        // A failure with 0 as its second argument returns false without a message; the same
        // failure with 3 shows one. Only the last call therefore leaves a text in the list.
        EXPECT_FALSE(self.OnLayoutLoaded(false, 0, "quiet/", "x.ini"));
        answer = self.OnLayoutLoaded(false, 3, "/data/skin/", "LayoutTest.ini");
    };
    EXPECT_EQ(d.RunModal(WS_POPUP | WS_VISIBLE), IDCANCEL);
    EXPECT_FALSE(answer);
    EXPECT_EQ(boxes_.texts, (std::vector<std::string>{"/data/skin/LayoutTest.ini"}));
}

// The owner's surface alpha whenever it hears WM_ENABLE.
class Owner : public SkinnedDialog {
public:
    // Owned by the test and null until it is attached, so WM_ENABLE messages before that are not
    // recorded.
    std::vector<std::string>* events = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The base class handles the message first, so the alpha read below is the one after the
        // darkening has reacted. Reading it earlier would give the old value.
        const LRESULT result = SkinnedDialog::WindowProc(message, wParam, lParam);
        if (message == WM_ENABLE && events != nullptr) {
            BYTE alpha = 0;
            ::GetLayeredWindowAttributes(GetSurface()->m_hWnd, nullptr, &alpha, nullptr);
            events->push_back(std::string(wParam ? "enable" : "disable") + " alpha " + std::to_string(alpha) +
                              (GetSurface()->IsWindowVisible() ? " shown" : " hidden"));
        }
        return result;
    }
};

TEST_F(BeautyDialog, AModalDialogDarkensItsSkinnedOwnerUntilItEnds) {
    Owner owner;
    std::vector<std::string> events;
    owner.events = &events;
    ASSERT_TRUE(owner.Open(WS_POPUP | WS_VISIBLE, 300, 200));
    QZDialogDesignRecord design;
    // The mask names the parts of the record to apply: the skin flags, which ask for the
    // decoration window used as the surface, and the darkening values.
    design.mask = QZBDLG_OPT_INIT | QZBDLG_OPT_DARKEN_SURFACE;
    design.flags = QZBDLG_FLG_CREATE_DECORATIONWINDOW;
    design.targetAlpha = 90;
    design.darkenColor = RGB(1, 2, 3);
    ASSERT_TRUE(owner.ApplyDesign(&design));
    ASSERT_TRUE(owner.HasSurface());
    // Blends at once: the fades on the animation timer are the effect's own tests.
    owner.GetBlendEffect()->SetAnimated(false);
    RECT ownerRect, surfaceRect;
    owner.GetWindowRect(&ownerRect);
    owner.GetSurface()->GetWindowRect(&surfaceRect);
    EXPECT_EQ(surfaceRect.right - surfaceRect.left, 300);
    EXPECT_EQ(surfaceRect.left, ownerRect.left);
    EXPECT_EQ(owner.GetSurface()->GetColor(), (RGBAColor<short>{1, 2, 3, 255}));

    // The owner is passed as parent, and RunModal hands it on, so the modal loop disables this
    // window and sets off the darkening.
    SkinnedDialog child(&owner);
    child.onInit = [&](SkinnedDialog& self) {
        events.push_back("child open");
        // Posted and not sent, so that it is handled only after the modal loop has disabled the
        // owner.
        PostKey(self.m_hWnd, VK_ESCAPE);
    };
    EXPECT_EQ(child.RunModal(WS_POPUP | WS_VISIBLE), IDCANCEL);
    // The modal loop disables the owner once the child is made.
    // Blending out at once takes the alpha back and leaves the surface shown, see-through.
    EXPECT_EQ(events, (std::vector<std::string>{"child open", "disable alpha 90 shown", "enable alpha 0 shown"}));
    EXPECT_FALSE(owner.IsDarkened());

    // With the darkening switched off, disabling leaves the surface clear;
    // enabling still blends out.
    owner.Enable(false);
    owner.EnableWindow(FALSE);
    EXPECT_EQ(events.back(), "disable alpha 0 shown");
    owner.Darken(true);  // a disabled provider blends out
    EXPECT_FALSE(owner.IsDarkened());
    owner.EnableWindow(TRUE);
    EXPECT_EQ(events.back(), "enable alpha 0 shown");
    owner.Enable(true);
    // Enabled again and cleared, so the remaining checks start from the normal state.
    events.clear();

    // The surface follows the owner.
    ::SetWindowPos(owner.m_hWnd, nullptr, 40, 30, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    owner.GetSurface()->GetWindowRect(&surfaceRect);
    EXPECT_EQ(surfaceRect.left, 40);
    EXPECT_EQ(surfaceRect.top, 30);
    EXPECT_EQ(surfaceRect.right - surfaceRect.left, 200);
    owner.DestroyWindow();
}

// Made from the copy with the library font, which OnInitDialog frees.
class ForcedFontDialog : public CQZ_BeautyDialog {
public:
    explicit ForcedFontDialog(DWORD options) : CQZ_BeautyDialog(gui_test_resources_ids::IDD_FORCED, nullptr, options) {}
    // Both start as the opposite of what the test expects, so a dialog whose OnInitDialog never
    // runs fails the checks.
    bool ownedDuringInit = true, labelMade = false;
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        // Must follow the base call, which frees the template. Either an owned copy or a handle
        // left behind counts as not freed.
        ownedDuringInit = OwnsForcedFontTemplate() || m_hDialogTemplate != nullptr;
        labelMade = ::GetDlgItem(m_hWnd, gui_test_resources_ids::IDC_FORCED_LABEL) != nullptr;
        // Posted, so the dialog closes from its message loop and not in the middle of its own
        // initialisation.
        PostMessage(WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
};

TEST_F(BeautyDialog, InitOptionOneRunsFromTheForcedFontTemplateAndFreesIt) {
    // The mode is shared by all dialogs, so the earlier value is kept and put back at the end.
    const int32_t previous = SetForcedDialogFontMode(1);
    {
        ForcedFontDialog forced(QZBDLG_INIT_FORCED_FONT);
        EXPECT_TRUE(forced.OwnsForcedFontTemplate());
        // The name is null and the handle set, so the dialog is made from the copy in memory and
        // not from the resource.
        EXPECT_EQ(forced.m_lpszTemplateName, nullptr);
        EXPECT_NE(forced.m_hDialogTemplate, nullptr);
        EXPECT_EQ(forced.DoModal(), IDCANCEL);
        EXPECT_TRUE(forced.labelMade);
        EXPECT_FALSE(forced.ownedDuringInit);  // freed once the window exists
    }
    {
        // Modeless: built again for Create, freed once the window is made.
        ForcedFontDialog modeless(QZBDLG_INIT_FORCED_FONT);
        ASSERT_TRUE(modeless.Create(gui_test_resources_ids::IDD_FORCED, nullptr));
        EXPECT_TRUE(modeless.labelMade);
        EXPECT_FALSE(modeless.OwnsForcedFontTemplate());
        EXPECT_EQ(modeless.m_hDialogTemplate, nullptr);
        modeless.DestroyWindow();
    }
    {
        ForcedFontDialog plain(0);
        EXPECT_FALSE(plain.OwnsForcedFontTemplate());
        EXPECT_NE(plain.m_lpszTemplateName, nullptr);  // the resource as it is
        EXPECT_EQ(plain.DoModal(), IDCANCEL);
        EXPECT_TRUE(plain.labelMade);
    }
    SetForcedDialogFontMode(previous);
}

}  // namespace beauty_dialog_test
