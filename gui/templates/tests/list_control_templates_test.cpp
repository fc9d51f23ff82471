// Combo box, edit, list box, scroll bar, spin button, rich edit and
// date-time templates: template references of the right class only,
// references resolved by later passes, and the keys with rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "gui/templates/list_control_templates.h"

namespace list_control_templates_test {

namespace fs = std::filesystem;

// Loads one ini file with a template per rule before each test, so the tests only look up records
// by section name and compare fields. The order of sections matters: a reference to a later
// section, such as [Edit] to [Bar], has to wait for a further pass, while [Menu] stands before
// [Combo] because its record is copied. Moving a section can therefore change what a test proves.
class ListTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel test processes from sharing a folder. The closing
        // slash is needed because file names are appended directly.
        folder_ = (fs::temp_directory_path() / ("vidcraft_gui_lists_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string() + "/";
        fs::create_directories(folder_);
        ASSERT_TRUE(InitGuiLibraryObject());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the load below opens it.
        std::ofstream(folder_ + "lists.ini", std::ios::binary)
            << "[Menu]\ncontrolClass=CQZ_Menu\nTextHeight=17\n"
               "[ComboBase]\ncontrolClass=CQZ_ComboBox\nmenuAlign=QZCB_MENUALIGN_BOTTOMLEFT\nmenuBreakString=--\noptions=QZCB_OPT_MENUBREAK\n"
               "[Combo]\ncontrolClass=CQZ_ComboBox\nbaseTemplate=ComboBase\ncomboBoxFlags=QZB_RADIO\nflags=QZB_TRANSPARENT\n"
               "optionsToAdd=QZCB_OPT_MENUPROPS\nmenuTemplate=Menu\n"
               "[ComboWrongMenu]\ncontrolClass=CQZ_ComboBox\noptions=QZCB_OPT_MENUPROPS|QZCB_OPT_CUSTOMCOMBO\n"
               "menuTemplate=Bar\ncustom.edit=Button\n"
               "[Edit]\ncontrolClass=CQZ_Edit\noptions=QZE_OPT_QZSCROLLBARH|QZE_OPT_BACKGROUND|QZE_OPT_LEVELDISPLAY\n"
               "scrollBarH.template=Bar\nscrollBarH.style=WS_CHILD\nframeMargins=1 2 3 4\nlevelOffset=65537\n"
               "[EditWrongBar]\ncontrolClass=CQZ_Edit\noptions=QZE_OPT_QZSCROLLBARH\nscrollBarH.template=Button\n"
               "[List]\ncontrolClass=CQZ_ListBox\noptions=QZL_OPT_QZSCROLLBARS\nflags=QZL_FLG_QZ_VSCROLLBAR\n"
               "vScrollBar.template=Bar\n"
               "[ListVertical]\ncontrolClass=CQZ_ListBox\noptions=QZL_OPT_QZSCROLLBARS\nflags=QZL_FLG_QZ_VSCROLLBAR\n"
               "vScrollBar.template=VBar\n"
               "[ListMissing]\ncontrolClass=CQZ_ListBox\noptions=QZL_OPT_QZSCROLLBARS\nflags=QZL_FLG_QZ_HSCROLLBAR\n"
               "hScrollBar.template=Nowhere\n"
               "[Bar]\ncontrolClass=CQZ_ScrollBar\noptions=QZSB_OPT_INIT|QZSB_OPT_BUTTONLESS|QZSB_OPT_FADERSCROLL\n"
               "flags=QZSB_FLAG_HORIZONTAL\nbuttonLess.template=Button\nbuttonLess.offset=1 1 1 1\n"
               "faderScroll.template=Button\n"
               "[VBar]\ncontrolClass=CQZ_ScrollBar\noptions=QZSB_OPT_INIT\nflags=QZSB_FLAG_VERTICAL\n"
               "[Button]\ncontrolClass=CQZ_UniButton\n"
               "[Spin]\ncontrolClass=CQZ_SpinButtonCtrl\noptions=QZSP_OPT_SETDIBS\noptionsToAdd=QZSP_OPT_SETDIBS|0x1\n"
               "placementUp=1 2 3 4\nbordersDown=5 6 7 8\n"
               "[Rich]\ncontrolClass=CQZ_RichEditCtrlEx\noptions=QZRE_OPT_QZSCROLLBARV|QZRE_OPT_BACKGROUNDCOLOR\n"
               "scrollBarV.template=VBar\ncolorBackground=3 3 3\n"
               "[Date]\ncontrolClass=CQZ_DateTimeCtrl\noptions=QZDTC_OPTION_INIT\ndropdown.template=Combo\n"
               "spin.template=Button\n";
        entry_ = GetControlTemplateFile(folder_, "lists.ini");
        ASSERT_NE(entry_, nullptr);
    }
    void TearDown() override {
        // The loaded file is released with the library, so entry_ and the design pointers taken
        // from it must not be used after this call.
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(folder_);
    }
    // Finds the record by section name and casts its untyped design pointer without a check, so
    // Design has to match the section's controlClass. When given, resolved receives the template's
    // flag; calls without it leave the caller's variable as it was.
    template <typename Design>
    const Design* Get(const char* name, uint8_t* resolved = nullptr) {
        const QZControlTemplate t = entry_->GetTemplate(entry_->FindTemplateIndex(name));
        if (resolved != nullptr) *resolved = t.resolved;
        return static_cast<const Design*>(t.design);
    }
    std::string folder_;
    CQZControlTemplateCacheEntry* entry_ = nullptr;
};

TEST_F(ListTemplatesTest, ComboBoxesFollowTheirRules) {
    const auto* combo = Get<QZComboBoxDesign>("Combo");
    ASSERT_NE(combo, nullptr);
    const auto* base = Get<QZComboBoxDesign>("ComboBase");
    EXPECT_EQ(base->menuAlign, 2);
    EXPECT_EQ(combo->menuAlign, 1);  // absent: 1, not the inherited value
    EXPECT_EQ(base->menuBreakString, "--");
    EXPECT_EQ(combo->menuBreakString, "");  // its option is inherited, its key absent: emptied
    // [Combo] sets comboBoxFlags and flags while [ComboBase] sets neither, so equal values would
    // mean that the derived keys were not read.
    EXPECT_NE(combo->flags, base->flags);
    EXPECT_EQ(combo->menu.textHeight, 17);  // a copy of the menu template's record (listed before it)
    const auto* wrong = Get<QZComboBoxDesign>("ComboWrongMenu");
    EXPECT_EQ(wrong->menu.textHeight, 11);  // a scroll bar is no menu: unchanged
    EXPECT_EQ(wrong->customEdit, nullptr);  // a button is no edit
    EXPECT_EQ(wrong->menuBreakString, "");
}

TEST_F(ListTemplatesTest, ReferencesOfTheWrongClassCountAsNotFound) {
    uint8_t resolved = 0;
    const auto* edit = Get<QZEditDesign>("Edit", &resolved);
    EXPECT_EQ(resolved, 1);  // the scroll bar comes later in the file: resolved by a pass
    EXPECT_EQ(edit->scrollBarH.design, Get<QZScrollBarDesign>("Bar"));
    EXPECT_NE(edit->scrollBarH.style, 0u);
    EXPECT_EQ(edit->frame.borders.bottom, 4);
    EXPECT_EQ(edit->frame.centerMode, 1);
    // 65537 is 0x10001, so cutting it to 16 bits leaves 1.
    EXPECT_EQ(edit->levelOffset, 1);  // the low 16 bits
    const auto* wrongBar = Get<QZEditDesign>("EditWrongBar", &resolved);
    // [Button] exists but is no scroll bar, so the pointer stays null and the template unresolved,
    // just as for a name that is not in the file.
    EXPECT_EQ(wrongBar->scrollBarH.design, nullptr);
    EXPECT_EQ(resolved, 0);

    const auto* list = Get<QZListBoxDesign>("List", &resolved);
    EXPECT_EQ(list->vScrollBar, nullptr);  // a horizontal bar is not taken as the vertical one
    // The wrong orientation is not a missing reference: [Bar] was found and is a scroll bar, so
    // the list counts as resolved although its pointer is null.
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(Get<QZListBoxDesign>("ListVertical")->vScrollBar, Get<QZScrollBarDesign>("VBar"));
    // Called for the flag alone; the file has no section [Nowhere].
    Get<QZListBoxDesign>("ListMissing", &resolved);
    EXPECT_EQ(resolved, 0);

    const auto* bar = Get<QZScrollBarDesign>("Bar", &resolved);
    // One bad reference is enough to leave [Bar] unresolved, but the good one is kept. [Edit]
    // above still counts as resolved although it points at this unresolved bar.
    EXPECT_EQ(bar->parts[0].design, Get<QZUniButtonDesign>("Button"));
    EXPECT_EQ(bar->parts[0].offset.left, 1);
    EXPECT_EQ(bar->parts[2].design, nullptr);  // a button is no fader
    EXPECT_EQ(resolved, 0);

    const auto* date = Get<QZDateTimeDesign>("Date", &resolved);
    EXPECT_EQ(date->dropdown, Get<QZComboBoxDesign>("Combo"));
    EXPECT_EQ(date->spin, nullptr);  // a button is no spin button
    EXPECT_EQ(resolved, 0);
    // [Date] has no key with this number; the reader supplies it.
    EXPECT_EQ(date->designer[5], 101u);
    const auto* rich = Get<QZRichEditDesign>("Rich", &resolved);
    EXPECT_EQ(rich->scrollBarV.design, Get<QZScrollBarDesign>("VBar"));
    EXPECT_EQ(rich->backgroundColor, RGB(3, 3, 3));
    EXPECT_EQ(resolved, 1);
}

TEST_F(ListTemplatesTest, SpinButtonsReadOptionsAloneAndSetEveryState) {
    const auto* spin = Get<QZSpinButtonDesign>("Spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->options, QZSP_OPT_SETDIBS);  // "optionsToAdd" changes nothing
    for (int state = 0; state < 3; ++state) {
        // Even indexes belong to the up button and odd ones to the down button. placementUp=1 2 3
        // 4 gives right 3 at 0, 2 and 4; there is no placementDown, so 1, 3 and 5 stay 0;
        // bordersDown=5 6 7 8 gives bottom 8 at 1, 3 and 5.
        EXPECT_EQ(spin->placements[state * 2].right, 3) << state;
        EXPECT_EQ(spin->placements[state * 2 + 1].right, 0) << state;
        EXPECT_EQ(spin->borders[state * 2 + 1].bottom, 8) << state;
    }
}

}  // namespace list_control_templates_test
