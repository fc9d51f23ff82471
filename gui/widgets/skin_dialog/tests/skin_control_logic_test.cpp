// The skinned controls' logic: skin bitmaps per state, the skin name
// message, coordinate spaces and layout groups, template file order and
// names, and state changes sent only when they change something.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/widgets/skin_dialog/skin_control_logic.h"
#include "platform/afx/controls.h"
#include "platform/afx/wnd.h"
#include "platform/desktop/controls.h"
#include "platform/ui/hooks.h"
#include "platform/ui/messages.h"

namespace skin_control_logic_test {

using namespace vidcraft::skin;

TEST(SkinControlLogic, SkinStates) {
    struct Case {
        SkinDrawState s;
        int state;
    };
    // The rows pair up to show which flag decides. Rows one and two differ only in the last flag,
    // which turns kSkinOn into kSkinOnFocus. Row three is row one with the first flag set, and
    // that flag beats all the others.
    const Case cases[] = {
        {{false, true, true, false, false, true}, kSkinOnFocus},
        {{false, true, true, false, false, false}, kSkinOn},
        {{true, true, true, false, false, true}, kSkinDisabled},
        {{true, false, false, false, false, false}, kSkinDisabled},
        {{false, true, false, true, false, false}, kSkinBack},   // pushed counts only with "pressed is on"
        {{false, true, false, true, true, false}, kSkinOn},
        {{false, false, true, true, true, true}, kSkinFocus},    // a tree or static is never on
        {{false, false, false, false, false, false}, kSkinBack},
    };
    for (const Case& c : cases) EXPECT_EQ(GetSkinState(c.s), c.state) << SkinStateName(c.state);
    EXPECT_STREQ(SkinStateName(kSkinOnFocus), "on_focus");
}

// The size passed is the exact number of bytes written, so each check reads one byte further and
// expects the marker 'x' to be still there. With size 4, "treectrl" is cut to "tree" and gets no
// terminating null.
TEST(SkinControlLogic, SkinNameMessageFillsWithoutTerminator) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CopySkinName("treectrl", 4, buffer), 1);
    EXPECT_EQ(std::string(buffer, 5), "treex");
    std::memset(buffer, 'x', sizeof buffer);
    CopySkinName("kf", 6, buffer);
    // A name shorter than the size is padded with zeros: 2 letters and 4 zeros make 6 bytes. The
    // explicit length 7 is needed because a string built from the literal alone would end at its
    // first zero.
    EXPECT_EQ(std::string(buffer, 7), std::string("kf\0\0\0\0x", 7));
    std::memset(buffer, 'x', sizeof buffer);
    // A zero size or a null buffer writes nothing, yet the message still counts as handled and
    // returns 1.
    EXPECT_EQ(CopySkinName("kf", 0, buffer), 1);
    EXPECT_EQ(CopySkinName("kf", 4, nullptr), 1);
    EXPECT_EQ(buffer[0], 'x');
}

TEST(SkinControlLogic, CoordinateSpacesAndLayoutGroups) {
    SkinGeometry g;
    g.dialogWindow = {100, 50};
    g.dialogClient = {104, 72};
    g.hasControl = true;
    g.controlWindow = {150, 120};
    g.controlClient = {152, 122};
    g.skinOrigin = {10, 20};
    const POINT p{30, 40};
    // Every pair of spaces, including a space with itself, must convert there and back without
    // loss.
    for (int from = 1; from <= 5; ++from) {
        for (int to = 1; to <= 5; ++to) {
            const POINT there = ConvertPoint(g, p, from, to);
            const POINT back = ConvertPoint(g, there, to, from);
            EXPECT_EQ(back.x, p.x) << from << "->" << to;
            EXPECT_EQ(back.y, p.y) << from << "->" << to;
        }
    }
    // Skin (30, 40) is (20, 20) of the client area; a layout offset moves it.
    POINT c = ConvertPoint(g, p, kSpaceSkin, kSpaceDialogClient);
    EXPECT_EQ(c.x, 20);
    EXPECT_EQ(c.y, 20);
    // The layout offset is subtracted from the client position: 20 - (-200) = 220 and 20 - 5 = 15.
    g.shapeOffset = ParseShapeOffset("-200,5");
    c = ConvertPoint(g, p, kSpaceSkin, kSpaceDialogClient);
    EXPECT_EQ(c.x, 220);
    EXPECT_EQ(c.y, 15);
    // The control's client area starts at 152 - 150 = 2 and 122 - 120 = 2 inside its window, so
    // both edges checked move by 2.
    const RECT r = ConvertRect(g, RECT{0, 0, 10, 10}, kSpaceControlClient, kSpaceControlWindow);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 12);
    // Text without two leading numbers gives a zero offset, even when a valid pair follows a
    // semicolon.
    for (const char* bad : {"", "12", "a,b", ";3,4"}) {
        const POINT o = ParseShapeOffset(bad);
        EXPECT_EQ(o.x, 0) << bad;
        EXPECT_EQ(o.y, 0) << bad;
    }
}

TEST(SkinControlLogic, TemplateFilesOrderAndNames) {
    // The number after the underscores outranks the name, so Zoom with 01 comes before Fade with
    // 02. A name without a number sorts after the numbered ones, and neither folder nor letter
    // case counts.
    EXPECT_LT(CompareTemplatePaths("/t/Zoom___01.moc", "/t/Fade___02.moc"), 0);
    EXPECT_GT(CompareTemplatePaths("/t/Plain.moc", "/t/Fade___02.moc"), 0);
    EXPECT_EQ(CompareTemplatePaths("/t/zoom___01.MOC", "/u/Zoom___01.moc"), 0);
    EXPECT_EQ(CompareTemplatePaths("", "abc"), -3);
    EXPECT_EQ(TemplateDisplayName("/t/Fade___02.moc"), "Fade");
    EXPECT_EQ(TemplateDisplayName("/t/Plain.moc"), "Plain");
    EXPECT_EQ(TemplateDisplayName(""), "No active template");

    TemplatePathList combo;
    // The last path differs from the second only in case, so five calls leave four items and the
    // first spelling is kept.
    for (const char* path : {"/t/Plain.moc", "/t/Fade___02.moc", "", "/t/Zoom___01.moc", "/T/fade___02.MOC"})
        combo.AddPath(path);
    EXPECT_EQ(combo.Items(), (std::vector<std::string>{"", "/t/Zoom___01.moc", "/t/Fade___02.moc", "/t/Plain.moc"}));
    EXPECT_EQ(combo.GetDisplayName(0), "No active template");
    EXPECT_EQ(combo.GetDisplayName(1), "Zoom");
    combo.SelectPath("/T/PLAIN.moc");
    EXPECT_EQ(combo.GetSelectedPath(), "/t/Plain.moc");
    // Number 00 sorts ahead of Zoom and pushes Plain from index 3 to 4. A selection left at index
    // 3 would now name Fade.
    combo.AddPath("/t/Aaa___00.moc");  // the selection stays on its item
    EXPECT_EQ(combo.GetSelectedPath(), "/t/Plain.moc");
    // An unknown path selects item 0, the empty path, instead of keeping the old selection.
    combo.SelectPath("/t/missing.moc");
    EXPECT_EQ(combo.Selected(), 0);
}

// Global because a hook procedure is a plain function and can't carry a pointer to the test's own
// list.
std::vector<UINT> g_sent;
LRESULT RecordSent(int code, WPARAM wParam, LPARAM lParam) {
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // Other messages are left out, since the test compares the whole list exactly.
    if (cwp->message == BM_SETCHECK || cwp->message == 0x000A /* WM_ENABLE */) g_sent.push_back(cwp->message);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(SkinControlLogic, StateIsSentOnlyWhenItChanges) {
    plat::desktop::RegisterStandardControls();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CButton box;
    ASSERT_TRUE(box.Create("Loop", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 80, 20), &owner, 7));
    HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, &RecordSent, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    g_sent.clear();
    SetCheckIfChanged(box.m_hWnd, BST_CHECKED);
    SetCheckIfChanged(box.m_hWnd, BST_CHECKED);
    EnableIfChanged(box.m_hWnd, true);  // already enabled
    EnableIfChanged(box.m_hWnd, false);
    EnableIfChanged(box.m_hWnd, false);
    // A null window must be accepted and add nothing to the list.
    SetCheckIfChanged(nullptr, 1);
    EnableIfChanged(nullptr, false);
    UnhookWindowsHookEx(hook);
    // Five calls on the box leave one message per real change, in call order.
    EXPECT_EQ(g_sent, (std::vector<UINT>{BM_SETCHECK, 0x000A}));
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
    EXPECT_FALSE(box.IsWindowEnabled());
    box.DestroyWindow();
    owner.DestroyWindow();
}

}  // namespace skin_control_logic_test
