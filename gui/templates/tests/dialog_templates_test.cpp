// Dialog and menu templates over real template and region point files:
// the older background keys, region corners and points, the caption family,
// the darkening values and the menu's initial record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/config/ini_file_reader.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "gui/templates/dialog_templates.h"

namespace dialog_templates_test {

namespace fs = std::filesystem;

// Runs the dialog and menu readers over template files and a separate region point file, in a
// folder of the test's own. SetUp starts the library and writes the one bitmap, Write adds the
// text files, and Get returns a section's record from the loaded entry. A region file must be
// written before the template file that names it is loaded, because its points are read into the
// record during the load.
class DialogTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = (fs::temp_directory_path() / ("vidcraft_gui_dialogs_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string() + "/";
        fs::create_directories(folder_);
        ASSERT_TRUE(InitGuiLibraryObject());
        CQZ_DIB image;
        ASSERT_TRUE(image.CreateFromParams(4, 2, 24, 0));
        ASSERT_TRUE(image.WriteBMP(folder_ + "back.bmp"));
    }
    // Entries still in the cache are freed by the shut-down before the folder and its files go.
    void TearDown() override {
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(folder_);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ + name, std::ios::binary) << text;
    }
    // The caller picks the record type to fit the section's class, dialog or menu; the cast does
    // not check it. The record stays with the entry.
    template <typename Design>
    static const Design* Get(CQZControlTemplateCacheEntry* entry, const char* name, uint8_t* resolved = nullptr) {
        const QZControlTemplate t = entry->GetTemplate(entry->FindTemplateIndex(name));
        if (resolved != nullptr) *resolved = t.resolved;
        return static_cast<const Design*>(t.design);
    }
    std::string folder_;
};

// OldKeys inherits from Base, so it shows which keys keep the base's value when absent and which
// fall back to zero. The other sections start from a fresh record.
TEST_F(DialogTemplatesTest, DialogKeysFollowTheirOptions) {
    // Points may be split over several keys: regionPoint1 ends in the middle of a group and
    // regionPoint2 finishes it, giving (-1,0,5,0).
    Write("region.ini", "[REGION1]\nregionPoint0=(0,0,0,0);\nregionPoint1=(-1,0,\nregionPoint2=5,0)\n"
                        "regionPoint3=(3,-1,0,7)\n");
    Write("dialogs.ini",
          "[general]\ndibStandard=back.bmp\n"
          "[Base]\ncontrolClass=CQZ_BeautyDialog\noptions=QZBDLG_OPT_PREINITGENERIC|QZBDLG_OPT_REGIONCORNERS|"
          "QZBDLG_OPT_REGIONPOINTS\nbackground.quality=5\nbackground.source=1 1 9 9\nregionCorners=7,8\n"
          "regionPoints=region.ini\n"
          "[OldKeys]\ncontrolClass=CQZ_BeautyDialog\nbaseTemplate=Base\nbackground.quality=4\ngeneric.Tile=QZDIB_IMG_TILEX\n"
          "regionCorners=\nregionPoints=(1,2,3,4)(5,6,7,8)(9\n"
          "[NewKeys]\ncontrolClass=CQZ_BeautyDialog\noptions=QZBDLG_OPT_PREINITGENERIC\nbackground.center=QZDIB_IMG_STRETCH\n"
          "generic.Tile=QZDIB_IMG_TILEX\n"
          "[Caption]\ncontrolClass=CQZ_BeautyDialog\noptions=QZBDLG_OPT_CAPTIONFONT|QZBDLG_OPT_CAPTIONBARHEIGHT|"
          "QZBDLG_OPT_DARKEN_SURFACE|QZBDLG_OPT_INIT\ncaption.path=fonts/caption\ncaption.fontcolor=1 2 3\n"
          "caption.ID=77\ncaption.position=4,5\ncaptionbar=22\ndarkensurface.targetAlpha=300\n"
          "darkensurface.blendInDuration=100\nflags=\nbackgroundColor=9 8 7\n"
          "[Fresh]\ncontrolClass=CQZ_BeautyDialog\n"
          "[Menu]\ncontrolClass=CQZ_Menu\n"
          "[MenuKeys]\ncontrolClass=CQZ_Menu\noptions=QZM_OPT_NONE\nTextHeight=14\nBkgColor=1 1 1\nfont.name=DejaVu Sans\n");
    CQZControlTemplateCacheEntry* entry = GetControlTemplateFile(folder_, "dialogs.ini");
    ASSERT_NE(entry, nullptr);
    const auto* base = Get<QZDialogDesignRecord>(entry, "Base");
    ASSERT_NE(base, nullptr);
    // Base has "background.source" beside the quality, so the newer family counts as present and
    // its quality 5 is kept.
    EXPECT_EQ(base->generic.quality, 5);
    EXPECT_EQ(base->cornerWidth, 7);
    EXPECT_EQ(base->cornerHeight, 8);
    ASSERT_EQ(base->regionPoints.size(), 3u);  // regionPoint0..3 joined: 12 numbers
    EXPECT_EQ(base->regionPoints[1].x, -1);
    // The second group, (-1,0,5,0), was put together from two keys; x is its first number and the
    // bottom offset its last.
    EXPECT_EQ(base->regionPoints[1].bottomOffset, 0);
    EXPECT_EQ(base->regionPoints[2].bottomOffset, 7);
    EXPECT_EQ(base->background, entry->GetGeneralDIB(kTemplateDibStandard));

    uint8_t resolved = 0;
    const auto* old = Get<QZDialogDesignRecord>(entry, "OldKeys", &resolved);
    EXPECT_EQ(resolved, 1);
    // "background.quality" alone does not count: the older keys are read, with quality 1.
    EXPECT_EQ(old->generic.quality, 1);
    // This comes from the older "generic.Tile" key, where QZDIB_IMG_TILEX gives mode 2.
    EXPECT_EQ(old->generic.centerMode, 2);
    EXPECT_EQ(old->generic.source.right, 9);  // inherited
    EXPECT_EQ(old->cornerWidth, 0);  // absent: 0, not the inherited value
    // The value is a list here, not a file name: two full groups of four, then "(9", which is too
    // short to make a point.
    ASSERT_EQ(old->regionPoints.size(), 2u);  // the value itself, the incomplete group dropped
    EXPECT_EQ(old->regionPoints[1].x, 5);
    // The points are copied on inheritance, so replacing the derived list must not touch this one.
    EXPECT_EQ(base->regionPoints.size(), 3u);  // the base keeps its own points

    // No keys and no base, so these are the initial values of a dialog record.
    const auto* fresh = Get<QZDialogDesignRecord>(entry, "Fresh");
    EXPECT_EQ(fresh->blendInDuration, 600);
    EXPECT_EQ(fresh->blendOutDuration, 200);
    EXPECT_EQ(fresh->targetAlpha, 127);
    EXPECT_EQ(fresh->darkenColor, RGB(10, 10, 10));

    const auto* caption = Get<QZDialogDesignRecord>(entry, "Caption");
    EXPECT_EQ(caption->caption.background, caption->background);
    // A relative font path is joined to the folder of the template file.
    EXPECT_EQ(std::string(caption->caption.fontPath), folder_ + "fonts/caption");
    EXPECT_EQ(caption->caption.activeColor, RGB(1, 2, 3));
    EXPECT_EQ(caption->caption.captionId, 77);
    EXPECT_EQ(caption->caption.textX, 4);
    EXPECT_EQ(caption->caption.textY, 5);
    EXPECT_EQ(caption->captionBarHeight, 22);
    // The value is stored in a byte: 300 - 256 leaves 44.
    EXPECT_EQ(caption->targetAlpha, 300 & 0xFF);
    EXPECT_EQ(caption->blendInDuration, 100);
    // Just the blend-in time is given; the other one keeps its initial 200 and does not follow it.
    EXPECT_EQ(caption->blendOutDuration, 200);
    EXPECT_EQ(caption->backgroundColor, RGB(9, 8, 7));

    const auto* menu = Get<QZMenuDesign>(entry, "Menu", &resolved);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(resolved, 1);
    // A record built directly, to compare the flags of MenuKeys with the untouched initial value.
    const QZMenuDesign initial;
    EXPECT_EQ(menu->itemWidth, 5);
    EXPECT_EQ(menu->itemHeight, 10);
    EXPECT_EQ(menu->textHeight, 11);
    EXPECT_EQ(menu->selectedTextHeight, 11);
    EXPECT_EQ(menu->disabledColor, 0x808080u);
    EXPECT_EQ(menu->backgroundColor, 0x3000u);
    EXPECT_EQ(menu->selectedBackgroundColor, 0x3000u);
    EXPECT_EQ(menu->headlineColor, 0x3000u);
    EXPECT_EQ(menu->flags, 0x11u);
    EXPECT_EQ(menu->font.lfFaceName[0], '\0');
    const auto* keys = Get<QZMenuDesign>(entry, "MenuKeys");
    EXPECT_EQ(keys->textHeight, 14);
    EXPECT_EQ(keys->backgroundColor, RGB(1, 1, 1));
    EXPECT_STREQ(keys->font.lfFaceName, "DejaVu Sans");
    // No flags key is given, so reading the other keys must leave the flags alone.
    EXPECT_EQ(keys->flags, initial.flags);
}

// A has both key families, B just the older one. The older keys are a fall-back for the whole
// family and are not mixed in key by key.
TEST_F(DialogTemplatesTest, NewBackgroundKeysWinOverTheOlderOnes) {
    Write("d.ini", "[A]\ncontrolClass=CQZ_BeautyDialog\noptions=QZBDLG_OPT_PREINITGENERIC\n"
                   "background.center=QZDIB_IMG_STRETCH\ngeneric.Tile=QZDIB_IMG_TILEX\n"
                   "[B]\ncontrolClass=CQZ_BeautyDialog\noptions=QZBDLG_OPT_PREINITGENERIC\ngeneric.Tile=QZDIB_IMG_TILEX\n"
                   "generic.Borders=1,2,3,4\n");
    CQZControlTemplateCacheEntry* entry = GetControlTemplateFile(folder_, "d.ini");
    ASSERT_NE(entry, nullptr);
    // Stretch gives 1 and tiling 2, so the 1 shows that "background.center" decided.
    EXPECT_EQ(Get<QZDialogDesignRecord>(entry, "A")->generic.centerMode, 1);
    const auto* b = Get<QZDialogDesignRecord>(entry, "B");
    EXPECT_EQ(b->generic.centerMode, 2);
    EXPECT_EQ(b->generic.borders.right, 3);
    // The older keys set no quality here, so it is 1.
    EXPECT_EQ(b->generic.quality, 1);
}

// Numbers may be skipped, but the search gives up in a long gap, so it need not try numbers
// without end.
TEST(RegionPointList, StopsAfterTenMissingNumbers) {
    CQZIniFileReader reader;
    // The gaps 1 to 4 and 6 to 9 are bridged; the nineteen missing numbers from 11 to 29 end the
    // search, so the "4," at 30 is not reached.
    std::string text = "[REGION1]\nregionPoint0=1,\nregionPoint5=2,\nregionPoint10=3,\nregionPoint30=4,\n";
    ASSERT_TRUE(reader.LoadFromMemory(text.c_str(), text.size()));
    // The start value shows that the list is appended to the string and does not replace it.
    std::string points = "x";
    ReadRegionPointList(&reader, &points);
    EXPECT_EQ(points, "x1,2,3,");  // 1..4, 6..9, 11: ten missing before 30
    // Either argument may be null; both calls just have to return.
    ReadRegionPointList(nullptr, &points);
    ReadRegionPointList(&reader, nullptr);
}

}  // namespace dialog_templates_test
