/*
 * Pins down the generated name table and its registration with a designer. The first test checks
 * the table's size, a few positions and the ids it shares with the layout windows' constants; the
 * second runs the registration on a designer that already holds one name.
 */
#include "layout/project/main_screen_name_table.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/dialogs/beauty_dialog_designer.h"
#include "layout/windows/layout_wnd.h"

namespace main_screen_name_table_test {

using namespace layout;

// Gives a pointer into the table itself, so a caller can step on to the neighbouring entries; null
// when the name is absent.
const MainScreenControlName* Find(const char* name) {
    for (int i = 0; i < CMainScreenNameTable::GetDrawModeControlCount(); ++i)
        if (std::string(MainScreenControlNames[i].name) == name) return &MainScreenControlNames[i];
    return nullptr;
}

TEST(MainScreenNameTableTest, TheTableHoldsItsEntriesInOrder) {
    // An ASSERT, because t[144] below is the last of 145 entries and must exist before it is read.
    ASSERT_EQ(CMainScreenNameTable::GetDrawModeControlCount(), 145);
    const MainScreenControlName* t = CMainScreenNameTable::GetDrawModeControls();
    EXPECT_STREQ(t[0].name, "ID_DRAWMODE_ARRANGER");
    EXPECT_EQ(t[0].id, 34736);
    EXPECT_STREQ(t[4].name, "ID_EDIT2_UNDO");
    EXPECT_EQ(t[4].id, 33070);
    EXPECT_STREQ(t[144].name, "ID_BTN_MUTE_ARROW");
    EXPECT_EQ(t[144].id, 34965);
    // The mouse-mode buttons stand out of numeric order: 489 and 490 after 483.
    const MainScreenControlName* object = Find("eMouseModeObject");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object[1].id, 489);
    EXPECT_EQ(object[2].id, 490);
    EXPECT_EQ(object[3].id, 484);
    // The ids the layout windows use themselves are the table's.
    const struct {
        const char* name;
        int id;
    } shared[] = {{"ID_MAIN_MAXIMIZE", ID_MAIN_MAXIMIZE}, {"ID_MAIN_RESTORE", ID_MAIN_RESTORE},
                  {"ID_MAIN_CLOSE", ID_MAIN_CLOSE}, {"IDC_ACTIVE_FRAME", IDC_ACTIVE_FRAME},
                  {"IDC_PLACEHOLDER", 2224}};
    for (const auto& s : shared) {
        // Stops before the null pointer would be used on the next line; the streamed name tells
        // which row failed.
        ASSERT_NE(Find(s.name), nullptr) << s.name;
        EXPECT_EQ(Find(s.name)->id, s.id) << s.name;
    }
}

TEST(MainScreenNameTableTest, RegisteringKeepsNamesTheWindowRegisteredBefore) {
    CQZ_BeautyDialogDesigner designer;
    // Id 5 is set beforehand so that an overwrite by the table would show in the last check.
    designer.RegisterControlName("ID_EXPORT_ARRANGEMENT", 5, nullptr, nullptr);
    CMainScreenNameTable::RegisterDrawModeControlNames(designer);
    EXPECT_EQ(designer.GetControlId("ID_DRAWMODE_STORYBOARD"), 34735);
    EXPECT_EQ(designer.GetControlId("IDC_PLACEHOLDER"), 2224);
    EXPECT_EQ(designer.GetControlId("ID_EXPORT_ARRANGEMENT"), 5);
}

}  // namespace main_screen_name_table_test
