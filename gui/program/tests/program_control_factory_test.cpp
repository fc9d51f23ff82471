// The program's control factory: its default bitmaps and section, and its
// style values read from a style file the test writes.
#include "gui/program/program_control_factory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/gdi.h"
#include "platform/image/picture_file.h"

namespace program_control_factory_test {

namespace fs = std::filesystem;

// Gives each test its own folder, named after the process and the test so that parallel runs do
// not share files. The folder holds the four default bitmaps and a style file, and is removed
// again at the end.
class ProgramControlFactory : public testing::Test {
protected:
    void SetUp() override {
        folder_ = (fs::temp_directory_path() / ("vidcraft_tuvo_factory_" + std::to_string(::getpid()) + "_" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string() +
                  "/";
        fs::create_directories(folder_ + "qzgui.4.0");
        ASSERT_TRUE(InitGuiLibraryObject());
        for (const char* name : {"qzgui4_0_default", "qzgui4_0_default_down", "qzgui4_0_default_dis",
                                 "qzgui4_0_default_high"}) {
            vidcraft::image::Picture picture;
            picture.width = 2;
            picture.height = 2;
            // Two pixels of three bytes take 6 bytes, padded to a multiple of four: 8 per row, so
            // 16 for the two rows.
            picture.stride = 8;
            picture.pixels.assign(16, 0x80);
            ASSERT_EQ(vidcraft::image::SaveBmpFile(folder_ + "qzgui.4.0/" + name + ".bmp", picture),
                      vidcraft::image::Status::Ok);
        }
        // The placement stands in both sections with different values, while the colour and the
        // font style stand only in the default section, so a result shows which section it came
        // from. The numbers are split by commas in some values and by spaces in others.
        std::ofstream(folder_ + "style.ini") << "[Tuvo-FotoOverview]\nbutton_default_placement=1,2,3,4\n"
                                                "[Tuvo-StyleDefault]\nbutton_default_placement=9 9 9 9\n"
                                                "dialog_bkgcolor=1,2,3\nedit_default_fontstyle=20 700 1 0\n";
    }
    void TearDown() override {
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(folder_);
    }
    static bool Same(const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    std::string folder_;
    CWnd window_;
};

TEST_F(ProgramControlFactory, TheTableHoldsEachKeyOnceWithAValueOfItsKind) {
    const std::vector<StyleEntry>& table = CQZTuvo_CreateCtrl::StyleTable();
    std::set<std::string> keys;
    size_t rects = 0, colours = 0, fonts = 0;
    for (const StyleEntry& entry : table) {
        // The insert reports false for a key already in the set, so a duplicate is named in the
        // failure.
        EXPECT_TRUE(keys.insert(entry.key).second) << entry.key;
        if (entry.kind == StyleKind::Rect) ++rects;
        if (entry.kind == StyleKind::Colour) ++colours;
        if (entry.kind == StyleKind::Font) ++fonts;
        // Font entries must have a second key for their style values, and entries of other kinds
        // must have none.
        EXPECT_EQ(entry.kind == StyleKind::Font, entry.styleKey != nullptr) << entry.key;
    }
    // The three counts below add up to this total, 115 + 26 + 8 = 149, so no entry is of another
    // kind. Adding a table entry means changing the total and the count of its kind.
    EXPECT_EQ(table.size(), 149u);
    EXPECT_EQ(rects, 115u);
    EXPECT_EQ(colours, 26u);
    EXPECT_EQ(fonts, 8u);
    // Built-in defaults stand before any style file; other kinds' keys answer null.
    CQZTuvo_CreateCtrl factory;
    EXPECT_TRUE(Same(*factory.Rect("button_checkbox_textmargins"), RECT{17, -1, 0, 0}));
    EXPECT_EQ(*factory.Colour("dialog_bkgcolor"), RGB(217, 220, 224));
    EXPECT_EQ(factory.Font("edit_default_font")->lfHeight, 8);
    EXPECT_EQ(factory.Colour("button_default_placement"), nullptr);
    EXPECT_EQ(factory.Rect("no_such_key"), nullptr);
}

TEST_F(ProgramControlFactory, TheBuiltInFacesResolveToInstalledFacesNotTheLastResort) {
    // The face fontconfig falls back to for a name it has never heard of.
    auto file = [](const char* face) {
        LOGFONT lf{};
        lf.lfHeight = -12;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
        HFONT font = CreateFontIndirect(&lf);
        const std::string path = font != nullptr ? GetFontFile(font) : "";
        if (font != nullptr) DeleteObject(font);
        return path;
    };
    // Comparing files is what reveals a missing face: creating a font succeeds even for an unknown
    // name, and only the file shows that a substitute was taken.
    const std::string lastResort = file("NoSuchFaceVidcraft");
    for (const StyleEntry& entry : CQZTuvo_CreateCtrl::StyleTable()) {
        if (entry.kind != StyleKind::Font) continue;
        SCOPED_TRACE(entry.key);
        // For a font entry the built-in value is the face name.
        const std::string resolved = file(entry.def);
        EXPECT_FALSE(resolved.empty()) << entry.def;
        EXPECT_NE(resolved, lastResort) << entry.def;
    }
}

TEST_F(ProgramControlFactory, OwnSectionThenTheDefaultSectionThenTheBuiltInValue) {
    // Held by pointer so that it can be destroyed halfway through the test, before one of its
    // bitmap files is removed.
    auto made = std::make_unique<CQZTuvo_CreateCtrl>();
    CQZTuvo_CreateCtrl& factory = *made;
    ASSERT_EQ(factory.InitStyle("Tuvo-FotoOverview", &window_, 0, "style.ini", folder_.c_str(), {"", "", "", ""}), 1);
    EXPECT_EQ(factory.Image(CQZ_CreateCtrlBase::kStandard).GetWidth(), 2);  // the program's default bitmap
    // Both sections have this key; the factory's own 1,2,3,4 wins over the default section's 9 9 9
    // 9.
    EXPECT_TRUE(Same(*factory.Rect("button_default_placement"), RECT{1, 2, 3, 4}));
    // The own section lacks this key, so the value comes from the default section and replaces the
    // built-in 217, 220, 224.
    EXPECT_EQ(*factory.Colour("dialog_bkgcolor"), RGB(1, 2, 3));
    // The style value "20 700 1 0" supplies height 20, weight 700 and italic 1, in that order; the
    // height replaces the built-in 8.
    const LOGFONT& edit = *factory.Font("edit_default_font");
    EXPECT_EQ(edit.lfHeight, 20);
    EXPECT_EQ(edit.lfWeight, 700);
    EXPECT_EQ(edit.lfItalic, 1);
    // Neither section has this key or the menu colour below, so both keep their built-in values.
    EXPECT_TRUE(Same(*factory.Rect("knob_default_placement"), RECT{200, 252, 237, 289}));
    EXPECT_EQ(*factory.Colour("combo_default_menucolor"), RGB(243, 244, 248));

    made.reset();  // its bitmaps leave the shared list

    // Without its default bitmaps the start fails and the built-in values stay.
    fs::remove(folder_ + "qzgui.4.0/qzgui4_0_default_dis.bmp");
    CQZTuvo_CreateCtrl missing;
    EXPECT_EQ(missing.InitStyle("Tuvo-FotoOverview", &window_, 0, "style.ini", folder_.c_str(), {"", "", "", ""}), 0);
    // The style file still gives 1,2,3,4 for this key, so the built-in rectangle shows that a
    // failed start takes nothing from it here.
    EXPECT_TRUE(Same(*missing.Rect("button_default_placement"), RECT{150, 68, 200, 91}));
}

}  // namespace program_control_factory_test
