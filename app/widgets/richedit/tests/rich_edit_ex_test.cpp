// The rich edit control of version 2 in real "RichEdit20A" windows: the
// library loaded once, character and paragraph formats taken and reported in
// their Windows layout (whatever size the caller left in the record), and the
// library-absent path: no window, and the format calls answering 0.
#include "app/widgets/richedit/rich_edit_ex.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/desktop/tests/dialog_template.h"
#include "platform/module/built_in_modules.h"

namespace rich_edit_ex_test {

// A popup dialog built from a template in memory, to be the parent of the child controls under
// test.
class Parent : public CDialog {
public:
    // CreateIndirect makes a modeless dialog and returns at once, so the test goes on driving the
    // controls itself.
    bool Open() {
        desktop_test::TemplateBuilder t(WS_POPUP | WS_VISIBLE, 200, 100);
        return CreateIndirect(t.Get()) != FALSE;
    }
};

constexpr RECT kBox{5, 5, 185, 85};

TEST(RichEditCtrlEx, TwoControlsLoadTheLibraryOnce) {
    Parent parent;
    ASSERT_TRUE(parent.Open());
    CRichEditCtrlEx first, second;
    ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE, kBox, &parent, 100));
    const HMODULE module = RichEdit2Module();
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE, kBox, &parent, 101));
    EXPECT_EQ(RichEdit2Module(), module);
    char className[32] = {};
    ::GetClassName(second.m_hWnd, className, sizeof className);
    EXPECT_STREQ(className, "RichEdit20A");
    // One reference is held: giving it back unloads the library.
    ASSERT_TRUE(::FreeLibrary(module));
    // GetModuleHandle takes no reference, so null shows that the count has reached zero. Had the
    // second Create loaded the library again, one reference would still be left.
    EXPECT_EQ(::GetModuleHandle("RICHED20.DLL"), nullptr);
    // The program-wide state still stores the old handle and frees it at exit, so the reference
    // must be put back and the handle must come out the same.
    EXPECT_EQ(::LoadLibrary("RICHED20.DLL"), module);  // the program's reference again
    // 0 is this message's answer on success; the last test gets the same 0 without a window.
    EXPECT_EQ(first.SetAutoURLDetect(TRUE), 0);
    // Takes the child windows with it before the edits' destructors run.
    parent.DestroyWindow();
}

TEST(RichEditCtrlEx, CharacterFormatsRoundTripBoldSizeAndColour) {
    Parent parent;
    ASSERT_TRUE(parent.Open());
    CRichEditCtrlEx edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, kBox, &parent, 100));
    edit.SetWindowText("Hello world");
    // The end position is exclusive: 0 to 5 selects "Hello".
    edit.SetSel(0, 5);
    win::CHARFORMAT2 set{};
    set.dwMask = plat::richtext::CFM_BOLD | plat::richtext::CFM_SIZE | plat::richtext::CFM_COLOR |
                 plat::richtext::CFM_FACE;
    set.dwEffects = plat::richtext::CFE_BOLD;
    set.yHeight = 480;  // 24 points
    set.crTextColor = RGB(200, 20, 10);
    std::strcpy(set.szFaceName, "Arial");
    EXPECT_NE(edit.SetSelectionCharFormat2(set), 0);
    EXPECT_EQ(set.cbSize, 84u);

    win::CHARFORMAT2 got{};  // cbSize left 0 by the caller
    EXPECT_NE(edit.GetSelectionCharFormat2(got), 0);
    EXPECT_EQ(got.cbSize, 84u);
    EXPECT_NE(got.dwMask & plat::richtext::CFM_BOLD, 0u);
    EXPECT_NE(got.dwEffects & plat::richtext::CFE_BOLD, 0u);
    // The record set above named no weight, so this is the engine's own or, where that is 0, the
    // 700 derived from the bold bit.
    EXPECT_GE(got.wWeight, 700);
    EXPECT_EQ(got.yHeight, 480);
    EXPECT_EQ(got.crTextColor, RGB(200, 20, 10));
    EXPECT_STREQ(got.szFaceName, "Arial");

    // The rest of the text keeps its own format; a weight alone makes bold.
    edit.SetSel(6, 11);
    win::CHARFORMAT2 plain{};
    EXPECT_NE(edit.GetSelectionCharFormat2(plain), 0);
    EXPECT_EQ(plain.dwEffects & plat::richtext::CFE_BOLD, 0u);
    EXPECT_NE(plain.yHeight, 480);
    win::CHARFORMAT2 weight{};
    // CFM_BOLD stays out of the mask, since only then does ToEngineCharFormat take bold from the
    // weight; 700 is the lowest weight that gives it.
    weight.dwMask = win::CFM_WEIGHT;
    weight.wWeight = 700;
    EXPECT_NE(edit.SetSelectionCharFormat2(weight), 0);
    // The record is reused: after an answer of 0 it would still hold the earlier format, which was
    // not bold.
    EXPECT_NE(edit.GetSelectionCharFormat2(plain), 0);
    EXPECT_NE(plain.dwEffects & plat::richtext::CFE_BOLD, 0u);

    // The default format, for text typed later.
    win::CHARFORMAT2 defaults{};
    defaults.dwMask = plat::richtext::CFM_SIZE;
    // 15 points, different from the 480 twips set on the selection, so that an answer left over
    // from that call would be noticed.
    defaults.yHeight = 300;
    EXPECT_NE(edit.SetDefaultCharFormat2(defaults), 0);
    win::CHARFORMAT2 back{};
    EXPECT_NE(edit.GetDefaultCharFormat2(back), 0);
    EXPECT_EQ(back.yHeight, 300);
    parent.DestroyWindow();
}

TEST(RichEditCtrlEx, ParagraphFormatsRoundTrip) {
    Parent parent;
    ASSERT_TRUE(parent.Open());
    CRichEditCtrlEx edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, kBox, &parent, 100));
    edit.SetWindowText("One line");
    // From 0 to -1 is the whole text.
    edit.SetSel(0, -1);
    win::PARAFORMAT2 set{};
    set.dwMask = plat::richtext::PFM_ALIGNMENT | plat::richtext::PFM_STARTINDENT | plat::richtext::PFM_SPACEAFTER;
    set.wAlignment = plat::richtext::PFA_CENTER;
    // Distances are in twips, 1440 to the inch: 360 is a quarter of an inch, and the 120 below is
    // 6 points.
    set.dxStartIndent = 360;
    set.dySpaceAfter = 120;
    EXPECT_NE(edit.SetParaFormat2(set), 0);
    EXPECT_EQ(set.cbSize, 188u);
    win::PARAFORMAT2 got{};
    EXPECT_NE(edit.GetParaFormat2(got), 0);
    EXPECT_EQ(got.cbSize, 188u);
    EXPECT_EQ(got.wAlignment, plat::richtext::PFA_CENTER);
    EXPECT_EQ(got.dxStartIndent, 360);
    EXPECT_EQ(got.dySpaceAfter, 120);
    // The conversion back does not fill cTabCount, so it keeps the 0 of the fresh record.
    EXPECT_EQ(got.cTabCount, 0);
    parent.DestroyWindow();
}

TEST(RichEditCtrlEx, WithoutTheLibraryThereIsNoWindowAndFormatsAnswerZero) {
    Parent parent;
    ASSERT_TRUE(parent.Open());
    plat::SetBuiltInAbsent("RICHED20.DLL", "", true);
    // When earlier tests in the same process have loaded the library, the stored handle is not
    // null, so the false must come from AfxInitRichEdit2, which each call asks first.
    EXPECT_FALSE(InitRichEdit2());
    CRichEditCtrlEx edit;
    EXPECT_FALSE(edit.Create(WS_CHILD | WS_VISIBLE, kBox, &parent, 100));
    EXPECT_EQ(edit.m_hWnd, nullptr);
    win::CHARFORMAT2 cf{};
    win::PARAFORMAT2 pf{};
    EXPECT_EQ(edit.GetSelectionCharFormat2(cf), 0);
    EXPECT_EQ(edit.SetDefaultCharFormat2(cf), 0);
    EXPECT_EQ(edit.GetParaFormat2(pf), 0);
    EXPECT_EQ(edit.SetParaFormat2(pf), 0);
    EXPECT_EQ(edit.SetAutoURLDetect(TRUE), 0);
    plat::SetBuiltInAbsent("RICHED20.DLL", "", false);
    EXPECT_TRUE(InitRichEdit2());
    // A failed Create leaves the object usable: the same edit gets its window once the library can
    // be loaded.
    EXPECT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, kBox, &parent, 100));
    parent.DestroyWindow();
}

}  // namespace rich_edit_ex_test
