// Tree-list view templates read on request from a loaded template file: the
// what-is-set mask, the key rules, base records kept by the file, references
// to dynamic scroll bars, and what fails when something is missing.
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
#include "gui/templates/tree_list_view_templates.h"

namespace tree_list_view_templates_test {

namespace fs = std::filesystem;

// The two bits that a successful read sets even when the section is empty or absent; expected
// masks are built on top of them.
constexpr uint32_t kAlways = QZTLCV_SET_FLAGS | QZTLCV_SET_EXTENDED_FLAGS;

// Compares side by side without stopping, so one failure shows every wrong edge. The expected
// values follow the order of the ini keys: left, top, right, bottom.
void ExpectRect(const RECT& r, LONG l, LONG t, LONG rr, LONG b, const char* what) {
    EXPECT_EQ(r.left, l) << what;
    EXPECT_EQ(r.top, t) << what;
    EXPECT_EQ(r.right, rr) << what;
    EXPECT_EQ(r.bottom, b) << what;
}

// Prepares the library and three small bitmaps but loads no template file: each test passes its
// own sections to Load and then reads views from entry_ on request. The records read this way hold
// pointers to bitmaps and scroll bars that also come from entry_, so they are good only while that
// file is loaded.
class TreeListViewTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = (fs::temp_directory_path() / ("vidcraft_gui_tlcview_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string() + "/";
        fs::create_directories(folder_);
        ASSERT_TRUE(InitGuiLibraryObject());
        for (const char* name : {"std.bmp", "press.bmp", "own.bmp"}) {
            CQZ_DIB image;
            ASSERT_TRUE(image.CreateFromParams(4, 2, 24, 0));
            ASSERT_TRUE(image.WriteBMP(folder_ + name));
        }
    }
    void TearDown() override {
        // The file is released before the library goes down. A test that shuts the library down
        // itself has to set entry_ to null first, or this would release it twice.
        if (entry_ != nullptr) ReleaseControlTemplateFile(entry_);
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(folder_);
    }
    // Puts a fixed [general] section before the caller's text, writes the file and loads it. It
    // names a standard and a pressed bitmap but no highlighted one, which the fall-back checks
    // rely on. The result can be null, so callers assert it. File name and entry_ are shared, so a
    // test calls this once.
    CQZControlTemplateCacheEntry* Load(const std::string& sections) {
        std::ofstream(folder_ + "views.ini", std::ios::binary)
            << "[general]\ndibStandard=std.bmp\ndibPressed=press.bmp\ndib3=own.bmp\n" << sections;
        entry_ = GetControlTemplateFile(folder_, "views.ini");
        return entry_;
    }
    std::string folder_;
    CQZControlTemplateCacheEntry* entry_ = nullptr;
};

// One group's key in a section of its own sets that group's bit and no other.
TEST_F(TreeListViewTemplates, EachKeyGroupSetsItsMaskBit) {
    struct Case {
        const char* keys;
        // The bit expected on top of kAlways; 0 means that the keys must leave their group unset.
        uint32_t bit;
    };
    // The mask tells that a key was present and accepted, not that its value led anywhere:
    // DynamicVScroll sets its bit although [Nowhere] does not exist. An itemHeight of 0, by
    // contrast, counts as not set.
    const Case cases[] = {
        {"", 0},
        {"flagsToAdd=QZTV_HEADERCTRL\n", 0},
        {"textColor=1 2 3\n", QZTLCV_SET_COLORS},
        {"selectedBkgColor=1 2 3 4\n", QZTLCV_SET_COLORS},
        {"font.name=DejaVu Sans\n", QZTLCV_SET_FONT},
        {"placement=0 0 20 18\n", QZTLCV_SET_PLACEMENT},
        {"placementParentClosed=0 0 9 9\n", QZTLCV_SET_PARENT_PLACEMENTS},
        {"placementParentOpened=0 0 9 9\n", 0},  // read only with the closed one
        {"offset=4 5\n", QZTLCV_SET_LAYOUT_RECTS},
        {"minimumMainSize=200 100\n", QZTLCV_SET_MINIMUM_SIZE},
        {"headerPlacement=0 0 30 20\n", QZTLCV_SET_HEADER_PLACEMENT},
        {"headerDividerColor=9 9 9\n", QZTLCV_SET_HEADER_COLORS},
        {"headerFont.name=DejaVu Sans\n", QZTLCV_SET_HEADER_FONT},
        {"DynamicVScroll.template=Nowhere\n", QZTLCV_SET_DYNAMIC_SCROLLBARS},
        {"DynamicHScroll.template=Bar\n", QZTLCV_SET_DYNAMIC_SCROLLBARS},
        {"hFaderFlagsToAdd=QZF_OPT_CREATE\n", QZTLCV_SET_FADER_FLAGS},
        {"hFaderExFlagsToAdd=QZCF_XFLG_NOUPDATE\n", 0},  // the group needs hFaderFlagsToAdd
        {"foregroundCorners=3 3\n", QZTLCV_SET_FOREGROUND_CORNERS},
        {"bigIconSize=32 32\n", QZTLCV_SET_BIG_ICON_SIZE},
        {"itemHeight=18\n", QZTLCV_SET_ITEM_HEIGHT},
        {"itemHeight=0\n", 0},
        {"childIndent=12\n", QZTLCV_SET_CHILD_INDENT},
    };
    std::string sections = "[Bar]\ncontrolClass=CQZ_ScrollBar\n";
    // Each case gets a section named after its index, V0, V1 and so on, so no key can influence
    // another case.
    for (size_t i = 0; i < std::size(cases); ++i) sections += "[V" + std::to_string(i) + "]\n" + cases[i].keys;
    ASSERT_NE(Load(sections), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A new record for each case, so that a bit left from the case before cannot hide a
        // missing one.
        QZTreeListViewDesign d;
        ASSERT_TRUE(ReadQZTLCViewTemplate(entry_, ("V" + std::to_string(i)).c_str(), &d)) << cases[i].keys;
        // Equality, not a bit test: it also fails when a key sets the bit of a foreign group.
        EXPECT_EQ(d.whatIsSet, kAlways | cases[i].bit) << cases[i].keys;
    }
}

TEST_F(TreeListViewTemplates, KeysFillTheirFieldsByTheirRules) {
    // offset=10 20 is subtracted from the layout rectangles, while the item placement is kept as
    // written. The expected numbers below follow from these keys, so a change to one of them
    // usually moves several results.
    ASSERT_NE(Load("[Bar]\ncontrolClass=CQZ_ScrollBar\n"
                   "[View]\nflagsToAdd=QZTV_HEADERCTRL|QZTV_VFADER\nflagsToRemove=QZTV_CHECKBOXES\n"
                   "extendedFlagsToAdd=QZTVX_USE_LISTENER_CALLBACKS\n"
                   "hFaderFlagsToAdd=QZF_OPT_CREATE\nvFaderFlagsToRemove=QZF_OPT_SUBCLASS\n"
                   "textColor=10 20 30\nselectedBkgColor=1, 2, 3, 128\n"
                   "placement=2 3 42 21\noffset=10 20\nheadctrl=0 0 0 0\nvscroll=100 30 110 200\n"
                   "faderup=100 20 110 30\nfaderdown=100 200 110 210\nfaderleft=0 0 0 0\n"
                   "DynamicVScroll.template=Bar\n"
                   "headerPlacement=0 0 30 20\nheaderStates=3\n"
                   "minimumMainSize=200 100\nitemHeight=18\nchildIndent=-4\nstandardQZTLCViewDib=dib3\n"),
              nullptr);
    QZTreeListViewDesign d;
    d.hFaderExFlagsToAdd = 77;       // absent fader keys stay
    d.headerTextFlags = 0x1;         // replaced by the default, not kept
    d.headerMouseOverState = 5;      // absent: unchanged
    // Filled beforehand, so that the empty rectangle expected below proves a write and not an
    // untouched field.
    d.faderLeftRect = RECT{1, 1, 2, 2};
    ASSERT_TRUE(ReadQZTLCViewTemplate(entry_, "View", &d));

    // The first two flags are set even for a section without flag keys, 0x400 and 0x100 come from
    // the two names in the file, and the last one is added for the dynamic scroll bar.
    EXPECT_EQ(d.flagsToAdd, QZTV_ENABLEKEYBOARD | QZTV_MULTISELECT_MOUSE | 0x400u | 0x100u | QZTV_DYNAMIC_WINCONTROLS);
    EXPECT_EQ(d.flagsToRemove, QZTV_VARIABLEITEMHEIGHT | 0x80u);  // the dynamic bars take the offset's removal back
    EXPECT_EQ(d.extendedFlagsToAdd, 2u | QZTVX_CUSTOM_WINCONTROLS);
    EXPECT_EQ(d.hFaderFlagsToAdd, 2u);
    EXPECT_EQ(d.vFaderFlagsToRemove, 1u);
    EXPECT_EQ(d.hFaderExFlagsToAdd, 77u);
    // 10, 20 and 30 are 0x0A, 0x14 and 0x1E, with red in the lowest byte.
    EXPECT_EQ(d.textColor, 0x1E140Au);
    EXPECT_EQ(d.selectedBackgroundColor, 0x80030201u);  // red low, alpha high

    ExpectRect(d.itemPlacementRect, 2, 3, 42, 21, "placement");
    // The placement moved to the origin: 42 - 2 = 40 wide and 21 - 3 = 18 high.
    ExpectRect(d.itemRect, 0, 0, 40, 18, "item");
    // A rectangle of zeros is still shifted, to -10 and -20. Its right edge is not: 90 equals the
    // shifted left edge of vscroll, 100 - 10.
    ExpectRect(d.headerControlRect, -10, -20, 90, -20, "headctrl of zeros");
    // The dynamic scroll bar spans the fader buttons, which are emptied.
    ExpectRect(d.vScrollRect, 90, 0, 100, 190, "vscroll");
    ExpectRect(d.faderUpRect, 0, 0, 0, 0, "faderup");
    ExpectRect(d.faderDownRect, 0, 0, 0, 0, "faderdown");
    ExpectRect(d.faderLeftRect, 0, 0, 0, 0, "faderleft");  // emptied like the others
    // Without its key the rectangle is not shifted either, or it would start at -10, -20.
    ExpectRect(d.treeListRect, 0, 0, 0, 0, "treelist absent");
    const QZControlTemplate bar = entry_->GetTemplate(entry_->FindTemplateIndex("Bar"));
    EXPECT_EQ(d.vDynamicScrollBar, bar.design);
    EXPECT_EQ(d.hDynamicScrollBar, nullptr);

    EXPECT_EQ(d.headerTextFlags, kTreeListHeaderTextFlagsDefault);
    EXPECT_EQ(d.headerStates, 3u);
    EXPECT_EQ(d.headerMouseOverState, 5u);
    EXPECT_EQ(d.minimumMainSize.cx, 200);
    EXPECT_EQ(d.minimumMainSize.cy, 100);
    EXPECT_EQ(d.itemHeight, 18);
    EXPECT_EQ(d.childIndent, -4);
    // Only the standard bitmap has a key of its own. The others fall back to [general], and the
    // header takes the general standard bitmap, not dib3.
    EXPECT_EQ(d.standard, entry_->GetNamedDIB("dib3"));
    EXPECT_EQ(d.pressed, entry_->GetGeneralDIB(kTemplateDibPressed));
    EXPECT_EQ(d.highlighted, nullptr);  // no dibHilite in the file
    EXPECT_EQ(d.headerBitmap, entry_->GetGeneralDIB(kTemplateDibStandard));
}

TEST_F(TreeListViewTemplates, OffsetWithoutLayoutKeysKeepsTheRectanglesAndTheItemPlacementIsFilled) {
    ASSERT_NE(Load("[View]\noffset=5 5\nplacement=0 0 16 16\nborders=1 2 3 4\ngeneric.ROP=SRCCOPY\n"), nullptr);
    QZBitmapPlacement placement;
    QZTreeListViewDesign d;
    // The record only points at this placement, which belongs to the caller and has to outlive the
    // read.
    d.itemPlacement = &placement;
    // Filled beforehand: had the offset of 5 5 been applied, the result would be -4 -3 -2 -1.
    d.headerControlRect = RECT{1, 2, 3, 4};
    ASSERT_TRUE(ReadQZTLCViewTemplate(entry_, "View", &d));
    ExpectRect(d.headerControlRect, 1, 2, 3, 4, "headctrl absent");
    EXPECT_EQ(d.flagsToRemove & QZTV_DYNAMIC_WINCONTROLS, QZTV_DYNAMIC_WINCONTROLS);
    ExpectRect(placement.borders, 1, 2, 3, 4, "borders");
    EXPECT_EQ(placement.leftMode, 4);
    EXPECT_EQ(placement.topMode, 2);
    EXPECT_EQ(placement.rightMode, 4);
    EXPECT_EQ(placement.bottomMode, 2);
    EXPECT_EQ(placement.centerMode, 1);
}

TEST_F(TreeListViewTemplates, ABaseViewRecordIsCopiedAndAnotherClassIsIgnored) {
    // [BaseView] names the view class, so the file keeps a record for it at load. The sections
    // without controlClass are read only on request, each with a different kind of base: a view, a
    // frame listed later, and a name that does not exist.
    ASSERT_NE(Load("[BaseView]\ncontrolClass=CQZ_QZTLCView\ntextColor=1 1 1\nitemHeight=20\n"
                   "headerPlacement=0 0 1 1\nheaderTextFlags=DT_CENTER\npressedQZTLCViewDib=dib3\n"
                   "[Derived]\nbaseTemplate=BaseView\nheaderPlacement=0 0 2 2\n"
                   "[FromFrame]\nbaseTemplate=Frame\nlineColor=2 2 2\n"
                   "[Frame]\ncontrolClass=CQZ_ColorFrame\n"
                   "[Lost]\nbaseTemplate=Nowhere\n"),
              nullptr);
    const QZControlTemplate base = entry_->GetTemplate(entry_->FindTemplateIndex("BaseView"));
    ASSERT_NE(base.design, nullptr);
    EXPECT_EQ(base.resolved, 1);
    EXPECT_EQ(static_cast<const QZTreeListViewDesign*>(base.design)->headerTextFlags, 1u);

    QZBitmapPlacement placement;
    QZTreeListViewDesign d;
    // Set before the read to show that copying the base record does not replace the caller's
    // pointer.
    d.itemPlacement = &placement;
    ASSERT_TRUE(ReadQZTLCViewTemplate(entry_, "Derived", &d));
    EXPECT_EQ(d.textColor, 0x010101u);
    EXPECT_EQ(d.itemHeight, 20);
    EXPECT_EQ(d.headerTextFlags, kTreeListHeaderTextFlagsDefault);  // absent here: the default, not the base's
    EXPECT_EQ(d.itemPlacement, &placement);  // the caller's record stays
    EXPECT_EQ(d.pressed, entry_->GetGeneralDIB(kTemplateDibPressed));  // bitmaps are read after the copy
    // [Derived] itself has only headerPlacement; the bits for colours and item height come along
    // with the base record.
    EXPECT_EQ(d.whatIsSet, kAlways | QZTLCV_SET_COLORS | QZTLCV_SET_ITEM_HEIGHT | QZTLCV_SET_HEADER_PLACEMENT);

    QZTreeListViewDesign own;
    // A marker value: it survives only if no base record is copied over it.
    own.textColor = 0x55;
    for (const char* section : {"FromFrame", "Lost"}) {
        QZTreeListViewDesign e = own;
        // An unusable base is no failure. The read returns true and goes on to fill bitmaps and
        // default flags.
        ASSERT_TRUE(ReadQZTLCViewTemplate(entry_, section, &e)) << section;
        EXPECT_EQ(e.textColor, 0x55u) << section;
        EXPECT_EQ(e.standard, entry_->GetGeneralDIB(kTemplateDibStandard)) << section;
        EXPECT_EQ(e.flagsToAdd, QZTV_ENABLEKEYBOARD | QZTV_MULTISELECT_MOUSE) << section;
        EXPECT_EQ(e.flagsToRemove, QZTV_VARIABLEITEMHEIGHT) << section;
    }
}

TEST_F(TreeListViewTemplates, MissingEntrySectionOrRecordFailButAMissingSectionReadsNothing) {
    ASSERT_NE(Load("[View]\ntextColor=1 2 3\n"), nullptr);
    QZTreeListViewDesign d;
    EXPECT_FALSE(ReadQZTLCViewTemplate(nullptr, "View", &d));
    EXPECT_FALSE(ReadQZTLCViewTemplate(entry_, nullptr, &d));
    EXPECT_FALSE(ReadQZTLCViewTemplate(entry_, "View", nullptr));
    CQZControlTemplateCacheEntry unloaded;  // no reader
    EXPECT_FALSE(ReadQZTLCViewTemplate(&unloaded, "View", &d));
    EXPECT_FALSE(ReadQZTLCViewKeys(nullptr, "View", &d));
    // All the failing calls share d, so this one check covers every one of them.
    EXPECT_EQ(d.whatIsSet, 0u);  // nothing touched by the failures

    // A section that is absent reads like an empty one: success, with only the two constant bits
    // set.
    ASSERT_TRUE(ReadQZTLCViewTemplate(entry_, "NoSuchSection", &d));
    EXPECT_EQ(d.whatIsSet, kAlways);
    EXPECT_EQ(d.textColor, 0u);

    // Without the symbolic name table nothing is read.
    CQZIniFileReader reader;
    const char text[] = "[View]\ntextColor=1 2 3\n";
    // The length leaves out the terminating zero. This reader is independent of entry_, so it can
    // still be used after the shutdown below.
    ASSERT_TRUE(reader.LoadFromMemory(text, sizeof text - 1));
    ShutdownGuiLibraryObject();
    entry_ = nullptr;  // released with the library
    QZTreeListViewDesign untouched;
    EXPECT_FALSE(ReadQZTLCViewKeys(&reader, "View", &untouched));
    EXPECT_EQ(untouched.whatIsSet, 0u);
    // Even the default flags, which an empty section would get, are not written.
    EXPECT_EQ(untouched.flagsToAdd, 0u);
}

}  // namespace tree_list_view_templates_test
