// The skinned controls as real child windows of a skinned dialog over the
// test's JPEG skin: placed at their skin rectangles, drawn from the state
// picture their state chooses (hover by the mouse resting on the control),
// the slider's thumb between its two end rectangles with a double press that
// resets it and a press that grabs the thumb, the edits' client areas and
// colours, the tree's item colours through wildcard keys, the combo's and
// static's text insets; and each control on a plain parent acting as itself.
#include "gui/widgets/skin_dialog/skinned_controls.h"

#include <algorithm>

#include "gui/widgets/skin_dialog/tests/skin_dialog_test_support.h"
#include "platform/base/clock.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/painting.h"

namespace skin_dialog_test {

namespace {

constexpr UINT kButtonId = 101, kSliderId = 102, kEditId = 103, kTimeId = 104, kTreeId = 105, kComboId = 106,
               kStaticId = 107;

std::string ControlsIni() {
    return "ok.dib=48,64,63,31\n"
           "pos.dib=48,100,127,15\npos.thumb.dib=176,0,15,15\npos.thumb.from.dib=0,0,15,15\n"
           "pos.thumb.to.dib=112,0,15,15\n"
           "value.dib=48,120,63,15\nvalue.clarea=52,122,55,11\nvalue.color=10,20,30\nvalue.bkcolor=40,50,60\n"
           "time.dib=120,120,63,15\ntime.clarea=124,122,55,11\n"
           "*.selected.textcolor=10,20,30\ntree.normal.bkgcolor=1,2,3\ntree.dib=120,40,63,63\n"
           "combo.textrect=1,2,3,4\ncombo.dib=16,32,79,19\ncombo.itemrect=20,34,59,15\n"
           "label.textrectofs=1,2,3,4\nlabel.dib=100,32,59,15\nlabel.color=255,0,0\n";
}

COLORREF PixelOf(HWND w, int x, int y) {
    ::InvalidateRect(w, nullptr, TRUE);
    ::UpdateWindow(w);
    HDC dc = ::GetDC(w);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(w, dc);
    return c;
}

RECT InParent(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    ::MapWindowPoints(nullptr, ::GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

class SkinnedControls : public SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        WriteIni(BaseIni() + ControlsIni());
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(dialog_.Open());
        ::SetWindowPos(dialog_.m_hWnd, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    void TearDown() override {
        if (plain_.m_hWnd != nullptr) plain_.DestroyWindow();
        dialog_.DestroyWindow();
        plat::clock::UseVirtual(false);
        SkinFixture::TearDown();
    }
    // A plain parent for the controls that must act as themselves.
    CWnd& Plain() {
        if (plain_.m_hWnd == nullptr) {
            EXPECT_TRUE(plain_.CreateEx(0, nullptr, "plain", WS_POPUP | WS_VISIBLE, 400, 100, 300, 200, nullptr, nullptr));
        }
        return plain_;
    }
    TestSkinDialog dialog_;
    CWnd plain_;
};

TEST_F(SkinnedControls, AButtonTakesItsPlaceAndDrawsItsStateFromThePictures) {
    CSkinButton ok("ok");
    ASSERT_TRUE(ok.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 10, 10), &dialog_, kButtonId));
    const RECT r = InParent(ok.m_hWnd);
    EXPECT_EQ(r.left, kControl.left - kClient.left);
    EXPECT_EQ(r.top, kControl.top - kClient.top);
    EXPECT_EQ(r.right - r.left, kControl.right - kControl.left);
    EXPECT_EQ(r.bottom - r.top, kControl.bottom - kControl.top);
    EXPECT_EQ(ok.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));

    EXPECT_TRUE(Near(PixelOf(ok.m_hWnd, 30, 15), kStates[0].control));
    // Under the mouse once it rests there for the hover time.
    plat::desktop::MouseMove(100 + kControl.left + 30, 100 + kControl.top + 15);
    Pump();
    plat::clock::Advance(60);
    plat::desktop::CheckHover();
    Pump();
    EXPECT_TRUE(ok.IsHovered());
    EXPECT_TRUE(Near(PixelOf(ok.m_hWnd, 30, 15), kStates[1].control));
    // Checked and under the mouse: "on_focus", which this skin names "normal".
    ok.SetCheck(BST_CHECKED);
    EXPECT_EQ(ok.GetCheck(), BST_CHECKED);
    EXPECT_TRUE(Near(PixelOf(ok.m_hWnd, 30, 15), kStates[2].control));
    // Disabled wins over checked.
    ok.EnableWindow(FALSE);
    EXPECT_TRUE(Near(PixelOf(ok.m_hWnd, 30, 15), kStates[3].control));
    ok.EnableWindow(TRUE);
    // The mouse leaves.
    plat::desktop::MouseMove(100 + 2, 100 + 150);
    Pump();
    EXPECT_FALSE(ok.IsHovered());
    ok.SetCheck(BST_UNCHECKED);
    EXPECT_TRUE(Near(PixelOf(ok.m_hWnd, 30, 15), kStates[0].control));

    char name[8] = "xxxxxxx";
    EXPECT_EQ(ok.SendMessage(WM_SKIN_GET_NAME, 2, reinterpret_cast<LPARAM>(name)), 1);
    EXPECT_EQ(std::string(name, 3), "okx");
    ok.DestroyWindow();
}

TEST_F(SkinnedControls, OnAPlainParentEachControlIsItsFrameworkControl) {
    CWnd& parent = Plain();
    CSkinButton box("ok");
    ASSERT_TRUE(box.Create("Loop", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(5, 6, 85, 26), &parent, kButtonId));
    EXPECT_EQ(box.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_AUTOCHECKBOX));
    EXPECT_EQ(InParent(box.m_hWnd).left, 5);  // not moved to a skin rectangle
    box.SetCheck(BST_CHECKED);
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
    EXPECT_EQ(box.GetSkinCheck(), 0);  // the framework keeps the state
    char name[4] = {};
    EXPECT_EQ(box.SendMessage(WM_SKIN_GET_NAME, sizeof name, reinterpret_cast<LPARAM>(name)), 0);

    CSkinEdit edit("value");
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 40, 105, 60), &parent, kEditId));
    EXPECT_EQ(edit.SendMessage(WM_SKIN_REAPPLY_FRAME), 1);
    EXPECT_EQ(edit.SkinBrush(), nullptr);
    HDC dc = ::GetDC(edit.m_hWnd);
    ::SetTextColor(dc, RGB(7, 7, 7));
    ::SendMessage(parent.m_hWnd, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit.m_hWnd));
    EXPECT_EQ(::GetTextColor(dc), RGB(7, 7, 7));  // not the skin's ".color"
    ::ReleaseDC(edit.m_hWnd, dc);
    edit.SetWindowText("typed");
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "typed");

    CSkinSlider slider("pos");
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(5, 70, 205, 90), &parent, kSliderId));
    EXPECT_FALSE(slider.ResetsOnDoubleClick());
    slider.SetRange(0, 100);
    slider.SetPos(30);
    EXPECT_EQ(slider.GetPos(), 30);
    box.DestroyWindow();
    edit.DestroyWindow();
    slider.DestroyWindow();
}

TEST_F(SkinnedControls, SliderThumbLiesBetweenItsEndsAndADoublePressResetsIt) {
    CSkinSlider slider("pos");
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &dialog_, kSliderId));
    EXPECT_TRUE(slider.ResetsOnDoubleClick());
    // An empty range: halfway between ".thumb.from" and ".thumb.to".
    slider.SetRange(0, 0);
    const RECT half = slider.GetSkinThumbRect();
    EXPECT_EQ(half.left, 56);
    EXPECT_EQ(half.right, 72);
    // The thumb shows the "on" picture's close box; the rest the skin under the slider.
    EXPECT_TRUE(Near(PixelOf(slider.m_hWnd, 64, 8), kStates[2].close));
    EXPECT_TRUE(Near(PixelOf(slider.m_hWnd, 10, 8), kStates[0].client));
    slider.SetRange(0, 100);
    slider.SetPos(100);
    EXPECT_EQ(slider.GetSkinThumbRect().left, 112);
    EXPECT_EQ(slider.GetResetPos(), 50);

    // A press far from the thumb moves the mouse onto the thumb and drags it from there.
    slider.SetPos(0);
    RECT thumb{};
    slider.GetThumbRect(&thumb);
    POINT centre{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    ::ClientToScreen(slider.m_hWnd, &centre);
    POINT far{120, 8};
    ::ClientToScreen(slider.m_hWnd, &far);
    plat::desktop::MouseMove(far.x, far.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    POINT cursor{};
    ::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, centre.x);
    EXPECT_EQ(cursor.y, centre.y);
    EXPECT_EQ(slider.GetPos(), 0);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();

    // Two presses within the double-click time: the middle of the range, told to the parent.
    plat::clock::Advance(2000);
    slider.SetPos(10);
    dialog_.scrolls.clear();
    for (int press = 0; press < 2; ++press) {
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
    }
    EXPECT_EQ(slider.GetPos(), 50);
    ASSERT_FALSE(dialog_.scrolls.empty());
    EXPECT_EQ(LOWORD(dialog_.scrolls.back().first), SB_THUMBPOSITION);
    EXPECT_EQ(HIWORD(dialog_.scrolls.back().first), 50);
    EXPECT_EQ(dialog_.scrolls.back().second, reinterpret_cast<LPARAM>(slider.m_hWnd));
    slider.DestroyWindow();
}

TEST_F(SkinnedControls, EditsTakeTheirClientAreaAndColoursFromTheSkin) {
    CSkinEdit edit("value");
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &dialog_, kEditId));
    CSkinSmpteEdit time("time");
    ASSERT_TRUE(time.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &dialog_, kTimeId));
    Pump();  // the frames are worked out again once the skin is known
    for (CWnd* w : {static_cast<CWnd*>(&edit), static_cast<CWnd*>(&time)}) {
        RECT window{}, client{};
        ::GetWindowRect(w->m_hWnd, &window);
        ::GetClientRect(w->m_hWnd, &client);
        EXPECT_EQ(window.right - window.left, 64);
        EXPECT_EQ(client.right, 56);
        EXPECT_EQ(client.bottom, 12);
        POINT origin{0, 0};
        ::ClientToScreen(w->m_hWnd, &origin);
        EXPECT_EQ(origin.x - window.left, 4);
        EXPECT_EQ(origin.y - window.top, 2);
    }
    ASSERT_NE(edit.SkinBrush(), nullptr);
    HDC dc = ::GetDC(edit.m_hWnd);
    const LRESULT brush = ::SendMessage(dialog_.m_hWnd, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(edit.m_hWnd));
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(edit.SkinBrush()));
    EXPECT_EQ(::GetTextColor(dc), RGB(10, 20, 30));
    EXPECT_EQ(::GetBkColor(dc), RGB(40, 50, 60));
    ::ReleaseDC(edit.m_hWnd, dc);
    // The time code edit is still the time code edit.
    time.SetValue(48000);
    EXPECT_EQ(time.GetValue(), 48000);
    edit.DestroyWindow();
    time.DestroyWindow();
}

TEST_F(SkinnedControls, TreeItemColoursComeFromTheirKeysOrTheirWildcards) {
    CSkinTreeCtrl tree("tree");
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &dialog_, kTreeId));
    NMTVCUSTOMDRAW draw{};
    draw.nmcd.hdr = NMHDR{tree.m_hWnd, kTreeId, NM_CUSTOMDRAW};
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    EXPECT_EQ(::SendMessage(dialog_.m_hWnd, WM_NOTIFY, kTreeId, reinterpret_cast<LPARAM>(&draw)), CDRF_NOTIFYITEMDRAW);
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.nmcd.uItemState = CDIS_SELECTED;
    ::SendMessage(dialog_.m_hWnd, WM_NOTIFY, kTreeId, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(draw.clrText, RGB(10, 20, 30));     // only *.selected.textcolor is in the skin
    EXPECT_EQ(draw.clrTextBk, RGB(255, 255, 255));  // missing: white
    draw.nmcd.uItemState = 0;
    ::SendMessage(dialog_.m_hWnd, WM_NOTIFY, kTreeId, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(draw.clrTextBk, RGB(1, 2, 3));
    tree.DestroyWindow();
}

TEST_F(SkinnedControls, ComboAndStaticReadTheirTextInsetsInTheirOwnOrders) {
    CFileNameSkinCombo combo("combo");
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, CRect(0, 0, 10, 10),
                             &dialog_, kComboId));
    CSkinStatic label("label");
    ASSERT_TRUE(label.Create("Label", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &dialog_, kStaticId));
    const RECT item{0, 0, 100, 20};
    const RECT c = combo.GetTextRect(item);  // left, top, bottom, right
    EXPECT_EQ(c.left, 1);
    EXPECT_EQ(c.top, 2);
    EXPECT_EQ(c.right, 96);
    EXPECT_EQ(c.bottom, 17);
    const RECT s = label.GetTextRect(item);  // left, top, right, bottom
    EXPECT_EQ(s.right, 97);
    EXPECT_EQ(s.bottom, 16);
    EXPECT_EQ(label.GetStyle() & SS_TYPEMASK, static_cast<DWORD>(SS_OWNERDRAW));
    // The static draws the skin under it (the back picture's client area).
    EXPECT_TRUE(Near(PixelOf(label.m_hWnd, 40, 1), kStates[0].client));

    // Items without strings are paths in their item data; the combo shows their titles.
    static const char* const kPaths[] = {"/t/Fade___02.moc", "/t/Zoom___01.moc"};
    for (const char* path : kPaths) combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path));
    EXPECT_EQ(combo.GetItemText(0), "/t/Fade___02.moc");
    EXPECT_EQ(combo.GetDisplayText(1), "Zoom");
    ASSERT_NE(combo.PatternBrush(), nullptr);
    HDC dc = ::GetDC(combo.m_hWnd);
    EXPECT_EQ(::SendMessage(dialog_.m_hWnd, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(combo.m_hWnd)),
              reinterpret_cast<LRESULT>(combo.PatternBrush()));
    ::ReleaseDC(combo.m_hWnd, dc);
    // Closed, the combo shows the skin under it and its current item's place filled
    // with the pattern (the back picture's frame at 0, 0).
    combo.SetCurSel(-1);
    EXPECT_TRUE(Near(PixelOf(combo.m_hWnd, 30, 10), kStates[0].frame));
    EXPECT_TRUE(Near(PixelOf(combo.m_hWnd, 72, 10), kStates[0].client));
    // The static's text in ".color" over its skin.
    label.SetWindowText("WWWWWW");
    PixelOf(label.m_hWnd, 0, 0);
    HDC labelDc = ::GetDC(label.m_hWnd);
    int red = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x)
            if (Near(::GetPixel(labelDc, x, y), RGB(255, 0, 0), 40)) ++red;
    ::ReleaseDC(label.m_hWnd, labelDc);
    EXPECT_GT(red, 10);
    combo.DestroyWindow();
    label.DestroyWindow();
}

// A parent that takes the typed characters of its notifying controls.
class KeyTakingDialog : public TestSkinDialog {
public:
    std::vector<UINT> seen;  // messages the controls showed first

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SKIN_NOTIFY_PARENT) {
            auto* record = reinterpret_cast<SkinNotifyRecord*>(lParam);
            EXPECT_EQ(record->control, reinterpret_cast<HWND>(wParam));
            seen.push_back(record->msg.message);
            if (record->msg.message != WM_CHAR || record->msg.wParam != 'x') return 0;
            record->result = 7;
            return 1;
        }
        return TestSkinDialog::WindowProc(message, wParam, lParam);
    }
};

TEST_F(SkinnedControls, ANotifyingControlLetsItsParentTakeAMessageFirst) {
    KeyTakingDialog parent;
    ASSERT_TRUE(parent.Open());
    CUniversalNotifyWnd<CSkinEdit> edit("value");
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, kEditId));
    // Taken: the edit never sees it and answers the parent's result.
    EXPECT_EQ(edit.SendMessage(WM_CHAR, 'x', 0), 7);
    EXPECT_EQ(edit.SendMessage(WM_CHAR, 'a', 0), 0);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(std::string(static_cast<const char*>(text)), "a");
    EXPECT_EQ(std::count(parent.seen.begin(), parent.seen.end(), static_cast<UINT>(WM_CHAR)), 2);
    edit.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(SkinnedControls, AShapeGroupMovesItsControlsByTheGroupsSkinValue) {
    WriteIni(BaseIni() + ControlsIni() + "group.a=20,8\ngroup.bad=twelve\n");
    TestSkinDialog dialog;
    ASSERT_TRUE(dialog.Open());
    struct Case {
        const char* group;
        POINT offset;
    };
    for (const Case& c : {Case{"group.a", {20, 8}}, Case{"group.bad", {0, 0}}, Case{"", {0, 0}},
                          Case{"group.missing", {0, 0}}}) {
        CSwitchedShapeWnd<CSkinButton> ok("ok");
        ok.SetShapeGroup(c.group);
        ASSERT_TRUE(ok.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 10, 10), &dialog, kButtonId));
        EXPECT_EQ(ok.GetShapeOffset().x, c.offset.x) << c.group;
        const RECT r = InParent(ok.m_hWnd);
        // Going from skin to dialog space takes the group's offset off.
        EXPECT_EQ(r.left, kControl.left - kClient.left - c.offset.x) << c.group;
        EXPECT_EQ(r.top, kControl.top - kClient.top - c.offset.y) << c.group;
        EXPECT_EQ(r.right - r.left, kControl.right - kControl.left) << c.group;
        ok.DestroyWindow();
    }
    // On a plain parent there is no skin value to read.
    CSwitchedShapeWnd<CSkinButton> plain("ok");
    plain.SetShapeGroup("group.a");
    ASSERT_TRUE(plain.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 6, 85, 26), &Plain(), kButtonId));
    EXPECT_EQ(plain.GetShapeOffset().x, 0);
    EXPECT_EQ(InParent(plain.m_hWnd).left, 5);
    plain.DestroyWindow();
    dialog.DestroyWindow();
}

TEST_F(SkinnedControls, AToggleWithTheCheckOnlyLookIsNotDrawnOnWhilePressed) {
    CSkinButton push("ok");
    CSkinButton toggle("ok");
    toggle.SetCheckOnlyLook(true);
    ASSERT_TRUE(push.Create("A", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 10, 10), &dialog_, kButtonId));
    ASSERT_TRUE(toggle.Create("B", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 10, 10), &dialog_, kButtonId + 20));
    for (CSkinButton* b : {&push, &toggle}) {
        DRAWITEMSTRUCT pressed{};
        pressed.hwndItem = b->m_hWnd;
        pressed.itemState = ODS_SELECTED;
        const int expected = b == &push ? vidcraft::skin::kSkinOn : vidcraft::skin::kSkinBack;
        EXPECT_EQ(b->GetStateIndex(&pressed), expected);
        b->SetCheck(BST_CHECKED);
        EXPECT_EQ(b->GetStateIndex(&pressed), vidcraft::skin::kSkinOn);
    }
    // The left-style slider fills from its minimum, the standard one from its middle.
    CSkinSlider middle("pos");
    CLeftStdSkinSlider left("pos");
    ASSERT_TRUE(middle.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &dialog_, kSliderId));
    ASSERT_TRUE(left.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &dialog_, kSliderId + 20));
    for (CSkinSlider* s : {&middle, static_cast<CSkinSlider*>(&left)}) s->SetRange(-100, 300);
    EXPECT_EQ(middle.GetFillOrigin(), 100);
    EXPECT_EQ(left.GetFillOrigin(), -100);
    for (CWnd* w : {static_cast<CWnd*>(&push), static_cast<CWnd*>(&toggle), static_cast<CWnd*>(&middle),
                    static_cast<CWnd*>(&left)})
        w->DestroyWindow();
}

}  // namespace skin_dialog_test
