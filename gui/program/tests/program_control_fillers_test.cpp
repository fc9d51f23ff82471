// The program factory filling its controls' design records. The style file the
// test writes gives every entry of the style table a value of its own, so a
// field filled from the wrong key shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui/controls/gui_library_object.h"
#include "gui/designs/color_frame_design.h"
#include "gui/designs/dialog_design.h"
#include "gui/designs/list_control_designs.h"
#include "gui/designs/static_design.h"
#include "gui/designs/uni_button_design.h"
#include "gui/designs/value_control_designs.h"
#include "gui/library/library_settings.h"
#include "gui/program/program_control_factory.h"
#include "platform/afx/wnd.h"
#include "platform/image/picture_file.h"

namespace program_control_fillers_test {

namespace fs = std::filesystem;
using Factory = CQZTuvo_CreateCtrl;

// RECT has no equality operator, so the four edges are compared one by one. Used inside
// EXPECT_TRUE, a mismatch reports only that the rectangles differ, not their values.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// What a rectangle field must still hold when its filler has no entry for it; the records below
// start out with zero rectangles.
constexpr RECT kZero{0, 0, 0, 0};

// Gives each test a fresh folder with pictures and a style file, and a factory loaded from them.
// Expected values are read back from that same factory by key, so the tests state which entry a
// field comes from and not which number it holds.
class ProgramControlFillers : public testing::Test {
protected:
    // A failed ASSERT in here skips the test body, but TearDown still runs.
    void SetUp() override {
        // The process id and the test name keep tests running side by side out of each other's
        // folder, which TearDown deletes. The closing slash matters, because every path below is
        // made by plain appending.
        folder_ = (fs::temp_directory_path() / ("vidcraft_fillers_" + std::to_string(::getpid()) + "_" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string() +
                  "/";
        // Creates both levels at once: the style file goes into the outer folder, the pictures
        // into the inner one.
        fs::create_directories(folder_ + "qzgui.4.0");
        ASSERT_TRUE(InitGuiLibraryObject());
        // The widths run 1, 2, 3, 4 in the order of the names, so the four files are not the same
        // picture.
        int width = 1;
        for (const char* name : {"qzgui4_0_default", "qzgui4_0_default_down", "qzgui4_0_default_dis",
                                 "qzgui4_0_default_high"}) {
            vidcraft::image::Picture picture;
            picture.width = width++;
            picture.height = 1;
            // One row of 16 bytes serves every width. The pixel buffer must hold stride times
            // height bytes, here 16 * 1, so a taller picture would need a larger buffer.
            picture.stride = 16;
            picture.pixels.assign(16, 0x80);
            ASSERT_EQ(vidcraft::image::SaveBmpFile(folder_ + "qzgui.4.0/" + name + ".bmp", picture),
                      vidcraft::image::Status::Ok);
        }
        // Entry i: the rectangle i, -i, 1000+i, 2000+i; the colour (i, 100, 200);
        // the font 20+i pixels high.
        std::ofstream style(folder_ + "style.ini");
        // The section name must match the one given to InitStyle below, or the factory would not
        // find these entries under its own section.
        style << "[Tuvo-Own]\n";
        // Walking the factory's own table means that an entry added there gets a value here
        // without any change to this test.
        const std::vector<StyleEntry>& table = Factory::StyleTable();
        for (size_t i = 0; i < table.size(); ++i) {
            const StyleEntry& entry = table[i];
            const int n = static_cast<int>(i);
            // Entry 7 is written as "7 -7 1007 2007". The edges lie far apart, so a filler that
            // swaps two edges is caught as well as one that reads another key.
            if (entry.kind == StyleKind::Rect)
                style << entry.key << "=" << n << " " << -n << " " << 1000 + n << " " << 2000 + n << "\n";
            // Only the red part carries the index, and it has 8 bits, so the colours stay distinct
            // for indices up to 255. With green at 100 and blue at 200 no entry can equal 0, the
            // value of an untouched colour.
            if (entry.kind == StyleKind::Colour) style << entry.key << "=" << n << ",100,200\n";
            // Fonts are written under styleKey, unlike the other two kinds. Entry 3 gets height
            // 23; starting at 20 keeps every height apart from the 0 of an unfilled font.
            if (entry.kind == StyleKind::Font) style << entry.styleKey << "=" << 20 + n << " 400 0 0\n";
        }
        // Closing flushes the stream. InitStyle reads the file next and could otherwise find it
        // empty or cut short.
        style.close();
        ASSERT_EQ(factory_.InitStyle("Tuvo-Own", &window_, 0, "style.ini", folder_.c_str(), {"", "", "", ""}), 1);
    }
    void TearDown() override {
        // factory_ is a member and is destroyed only after TearDown, so its pictures are released
        // by hand while the library is still running.
        factory_.ReleaseBitmaps();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(folder_);
    }
    // An unknown key is reported with its name and yields a rectangle that no entry has, so the
    // test goes on instead of following a null pointer.
    RECT R(const char* key) const {
        const RECT* value = factory_.Rect(key);
        EXPECT_NE(value, nullptr) << key;
        return value != nullptr ? *value : RECT{-1, -1, -1, -1};
    }
    // The fallback has its top byte set, which RGB() never does, so it cannot match a colour from
    // the style file by chance.
    COLORREF C(const char* key) const {
        const COLORREF* value = factory_.Colour(key);
        EXPECT_NE(value, nullptr) << key;
        return value != nullptr ? *value : 0xFFFFFFFF;
    }
    // Returns just the height, which is enough to tell the fonts apart since each font entry has
    // its own. The fallback of -1 lies outside the 20 and up that SetUp writes.
    int32_t FontHeight(const char* key) const {
        const LOGFONT* value = factory_.Font(key);
        EXPECT_NE(value, nullptr) << key;
        return value != nullptr ? value->lfHeight : -1;
    }
    // Returns the address of the factory's own picture. Comparing it with a record's pointer
    // proves that the record refers to that very object and not to a copy.
    const CQZ_DIB* Img(Factory::State state) const { return &factory_.Image(state); }

    std::string folder_;
    // Only its address is handed to InitStyle; no window is created for it. Declared before
    // factory_, it is also destroyed after it, so the address stays good for the factory's whole
    // life.
    CWnd window_;
    Factory factory_;
};

// Each case takes one source away. With both sections filled the own red wins, without the own key
// the default section's green is used, and with neither the built-in 217, 220, 224 remains.
TEST_F(ProgramControlFillers, TheDialogBackgroundComesFromTheOwnSectionTheDefaultSectionOrTheBuiltInValue) {
    struct Case {
        const char* style;
        COLORREF expected;
    } cases[] = {
        {"[Tuvo-Own]\ndialog_bkgcolor=255,0,0\n[Tuvo-StyleDefault]\ndialog_bkgcolor=0,255,0\n", RGB(255, 0, 0)},
        {"[Tuvo-Own]\nother=1\n[Tuvo-StyleDefault]\ndialog_bkgcolor=0,255,0\n", RGB(0, 255, 0)},
        {"[Tuvo-Own]\nother=1\n", RGB(217, 220, 224)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before InitStyle reads it. Opening it again for the next case truncates the old text.
        std::ofstream(folder_ + "case.ini") << c.style;
        // A new factory for each case, so that no colour loaded for the case before can answer for
        // a missing key.
        Factory factory;
        ASSERT_EQ(factory.InitStyle("Tuvo-Own", &window_, 0, "case.ini", folder_.c_str(), {"", "", "", ""}), 1);
        QZDialogDesignRecord record;
        // Both words are given a bit beforehand to show that the filler adds bits and does not
        // overwrite: 0x1 with 0x400 makes 0x401, and 0x100 with 0x2A makes 0x12A.
        record.mask = 0x1;
        record.flags = 0x100;
        ASSERT_EQ(factory.FillDialogParams(1001, &record), 1);
        EXPECT_EQ(record.mask, 0x401u);   // the darkening overlay added
        EXPECT_EQ(record.flags, 0x12Au);  // custom background, keys, mouse reflection added
        EXPECT_EQ(record.backgroundColor, c.expected);
    }
    // The factory is a framework object of its own class.
    EXPECT_TRUE(factory_.IsKindOf(RUNTIME_CLASS(CQZ_CreateCtrlBase)));
    EXPECT_STREQ(factory_.GetRuntimeClass()->m_lpszClassName, "CQZTuvo_CreateCtrl");
}

// Every filler is run four ways: an unlisted type, a listed type, a listed type with a null
// record, and a listed type on the library base. Only the second may return 1.
TEST_F(ProgramControlFillers, UnlistedTypesAndNullRecordsGiveZeroAndLeaveTheRecordAlone) {
    // Each filler with its unlisted types; the record's options word stays as set.
    struct Filler {
        const char* name;
        // Mostly the neighbours of the listed numbers, where a wrong range limit would show: 1005
        // and 1007 on both sides of button 1006, or 1034 just after the last button.
        std::vector<int> unlisted;
        // Long runs are represented by their ends, such as 1001 and 1007 for the faders; the tests
        // further down go through the types between.
        std::vector<int> listed;
        // The records have different types, so each filler is wrapped in a function of one common
        // shape and can sit in the same table.
        std::function<int(CQZ_CreateCtrlBase&, int, bool)> fill;  // null record when the flag is set
    };
    // Builds such a wrapper from a member function pointer and an empty record of the matching
    // type. Both are captured by value, so the wrapper outlives this call.
    auto make = [](auto member, auto record) {
        return [member, record](CQZ_CreateCtrlBase& factory, int type, bool null) {
            // A fresh copy for each call keeps one type's values from reaching the next. The
            // captured record is const inside the lambda; the copy is not, so it can be filled.
            auto copy = record;
            copy.options = 0x5A5A;
            // The pointer names the base class's function, yet the call goes to the override of
            // the object passed in. That is why the same wrapper gives 1 for factory_ and 0 for
            // the plain base.
            const int result = (factory.*member)(type, null ? nullptr : &copy);
            EXPECT_EQ(copy.options, 0x5A5Au);
            return result;
        };
    };
    const std::vector<Filler> fillers = {
        {"dialog",
         {0, 1, 1000, 1002},
         {1001},
         [](CQZ_CreateCtrlBase& factory, int type, bool null) {
             // The dialog record is watched through its mask instead of an options word. A
             // successful fill adds bits to the mask, so it is checked only after a result of 0.
             QZDialogDesignRecord copy;
             const int result = factory.FillDialogParams(type, null ? nullptr : &copy);
             if (result == 0) {
                 EXPECT_EQ(copy.mask, 0u);
             }
             return result;
         }},
        {"frame", {0, 2, 1001}, {1}, make(&CQZ_CreateCtrlBase::FillFrameParams, QZColorFrameDesign{})},
        {"static", {0, 2, 1001, 1010}, {1, 1002, 1003, 1004, 1005, 1006, 1009},
         make(&CQZ_CreateCtrlBase::FillStaticParams, QZStaticDesign{})},
        {"button", {0, 1, 5, 7, 1000, 1005, 1007, 1034}, {6, 10, 1001, 1002, 1003, 1004, 1006, 1008, 1032, 1033},
         make(&CQZ_CreateCtrlBase::FillButtonParams, QZUniButtonDesign{})},
        {"fader", {0, 1, 1000, 1008}, {1001, 1007}, make(&CQZ_CreateCtrlBase::FillFaderParams, QZFaderDesign{})},
        {"edit", {0, 2, 1001}, {1}, make(&CQZ_CreateCtrlBase::FillEditParams, QZEditDesign{})},
        {"combo", {0, 2, 1001}, {1}, make(&CQZ_CreateCtrlBase::FillComboParams, QZComboBoxDesign{})},
        {"peak", {0, 1, 1002}, {1001}, make(&CQZ_CreateCtrlBase::FillPeakMeterParams, QZPeakMeterDesign{})},
        {"spin", {0, 1, 1000, 1003}, {1001, 1002}, make(&CQZ_CreateCtrlBase::FillSpinParams, QZSpinButtonDesign{})},
    };
    CQZ_CreateCtrlBase base;
    for (const Filler& filler : fillers) {
        SCOPED_TRACE(filler.name);
        for (int type : filler.unlisted) EXPECT_EQ(filler.fill(factory_, type, false), 0) << type;
        for (int type : filler.listed) {
            EXPECT_EQ(filler.fill(factory_, type, false), 1) << type;
            EXPECT_EQ(filler.fill(factory_, type, true), 0) << type;
            EXPECT_EQ(filler.fill(base, type, false), 0) << type;  // the library base fills nothing
        }
    }
}

// Each row names the style keys a button type must draw on, and the loop compares every field with
// the value behind its key. A null key means that the field must keep its initial value.
TEST_F(ProgramControlFillers, ButtonsTakeTheirPicturesColoursOffsetsAndBorders) {
    struct Colours {
        const char *text, *pressed, *mouseOver, *disabled;
    };
    // The keys stand in the order of the struct: text, pressed, mouse-over, disabled. A swapped
    // pair would make the rows below expect the wrong colours.
    const Colours kDefault{"button_default_textcolor", "button_default_textcolorpressed",
                           "button_default_textcolorhighlighted", "button_default_textcolordisabled"};
    const Colours kSubline{"button_subline_textcolor", "button_subline_textcolorpressed",
                           "button_subline_textcolorhighlighted", "button_subline_textcolordisabled"};
    struct Case {
        int type;
        const char* placement;
        // True where the highlighted picture uses the same placement entry as the normal one;
        // otherwise its rectangle must stay zero.
        bool hilitePlacement;
        const char* genericOffset;  // null: untouched
        Colours colours;
        const char* textOffset;
        const char* border;
        const char* borderColour;
        const char* second;  // null: no second picture
        // Read only when `second` names a key, so the value in rows with a null key has no effect.
        Factory::State secondImage;
    };
    // Some rows expect an entry named after another button: radio button 10 takes the checkbox
    // focus margins, and 1002 and 1003 take the subline generic margins. Types 6, 10 and 1006 use
    // the plain text colour for the pressed state too.
    const Case cases[] = {
        {6, "button_checkbox_placement", true, "button_checkbox_margins",
         {"button_default_textcolor", "button_default_textcolor", "button_default_textcolorhighlighted",
          "button_default_textcolordisabled"},
         "button_checkbox_textmargins", "button_checkbox_focusmargins", "button_default_textcolor",
         "button_checkbox_secondplacement", Factory::kDisabled},
        {10, "button_radio_placement", true, "button_radio_margins",
         {"button_default_textcolor", "button_default_textcolor", "button_default_textcolorhighlighted",
          "button_default_textcolordisabled"},
         "button_radio_textmargins", "button_checkbox_focusmargins", "button_default_textcolor",
         "button_radio_secondplacement", Factory::kDisabled},
        {1001, "button_subline_placement", false, "button_subline_margins", kSubline, "button_subline_textmargins",
         "button_subline_focusmargins", "button_subline_textcolor", nullptr, Factory::kStandard},
        {1002, "button_default_placement", false, "button_subline_margins", kDefault, "button_subline_textmargins",
         "button_default_focusmargins", "button_default_textcolor", "button_default_secondplacement",
         Factory::kStandard},
        {1003, "button_defaultsmall_placement", false, "button_subline_margins", kDefault,
         "button_defaultsmall_textmargins", "button_defaultsmall_focusmargins", "button_default_textcolor", nullptr,
         Factory::kStandard},
        {1004, "button_doubleframe_placement", false, nullptr, kDefault, "button_subline_textmargins",
         "button_doubleframe_focusmargins", "button_default_textcolor", "button_doubleframe_secondplacement",
         Factory::kStandard},
        {1006, "button_sublinecheckbox_placement", false, "button_checkbox_margins",
         {"button_subline_textcolor", "button_subline_textcolor", "button_subline_textcolorhighlighted",
          "button_subline_textcolordisabled"},
         "button_checkbox_textmargins", "button_checkbox_focusmargins", "button_subline_textcolor", nullptr,
         Factory::kStandard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QZUniButtonDesign b;
        ASSERT_EQ(factory_.FillButtonParams(c.type, &b), 1);
        EXPECT_EQ(b.standard, Img(Factory::kStandard));
        EXPECT_EQ(b.pressed, Img(Factory::kPressed));
        EXPECT_EQ(b.disabled, Img(Factory::kDisabled));
        EXPECT_EQ(b.hilite, Img(Factory::kHighlighted));
        // All seven types share the subline font, whatever family their colours come from.
        EXPECT_EQ(b.font.lfHeight, FontHeight("button_subline_font"));
        EXPECT_TRUE(Same(b.placement, R(c.placement)));
        EXPECT_TRUE(Same(b.hilitePlacement, c.hilitePlacement ? R(c.placement) : kZero));
        EXPECT_TRUE(Same(b.genericOffset, c.genericOffset != nullptr ? R(c.genericOffset) : kZero));
        EXPECT_EQ(b.textColor, C(c.colours.text));
        // hiliteColor follows the plain text colour. The key with "highlighted" in its name goes
        // to mouseOverColor, two lines down.
        EXPECT_EQ(b.hiliteColor, C(c.colours.text));
        EXPECT_EQ(b.pressedColor, C(c.colours.pressed));
        EXPECT_EQ(b.mouseOverColor, C(c.colours.mouseOver));
        EXPECT_EQ(b.disabledColor, C(c.colours.disabled));
        EXPECT_TRUE(Same(b.textOffset, R(c.textOffset)));
        EXPECT_EQ(b.borderStyle, 16u);  // dotted
        EXPECT_EQ(b.unset3, 1u);
        EXPECT_TRUE(Same(b.borderRect, R(c.border)));
        EXPECT_EQ(b.borderColor, C(c.borderColour));
        if (c.second != nullptr) {
            EXPECT_EQ(b.second, Img(c.secondImage));
            EXPECT_TRUE(Same(b.secondPlacement, R(c.second)));
        } else {
            EXPECT_EQ(b.second, nullptr);
        }
        // Only 6 and 10 get the indices 6 and 1. Type 1006 shares the checkbox margins but must
        // keep both at 0.
        const bool check = c.type == 6 || c.type == 10;
        EXPECT_EQ(b.disabledIndex, check ? 6 : 0);
        EXPECT_EQ(b.disabledCheckedIndex, check ? 1 : 0);
        // These are the two types whose second picture is the standard one; for them the highlight
        // index is 1 while the plain index stays 0.
        const bool animated = c.type == 1002 || c.type == 1004;
        EXPECT_EQ(b.animationIndex, 0);
        EXPECT_EQ(b.animationHighlightIndex, animated ? 1 : 0);
    }

    // The tab button: two pictures, no mouse-over colour and no border.
    QZUniButtonDesign tab;
    ASSERT_EQ(factory_.FillButtonParams(1033, &tab), 1);
    EXPECT_EQ(tab.standard, Img(Factory::kStandard));
    EXPECT_EQ(tab.pressed, Img(Factory::kPressed));
    EXPECT_EQ(tab.disabled, nullptr);
    EXPECT_EQ(tab.hilite, nullptr);
    EXPECT_TRUE(Same(tab.placement, R("button_tab_placement")));
    EXPECT_TRUE(Same(tab.genericOffset, R("button_tab_margins")));
    EXPECT_EQ(tab.textColor, C("button_default_textcolor"));
    EXPECT_EQ(tab.pressedColor, C("button_default_textcolorpressed"));
    EXPECT_EQ(tab.disabledColor, C("button_default_textcolordisabled"));
    // Zero can only mean untouched here, since every colour in the style file has green 100 and
    // blue 200.
    EXPECT_EQ(tab.mouseOverColor, 0u);
    EXPECT_EQ(tab.borderStyle, 0u);

    // The picture buttons, in the order of their types: pictures and placement only.
    const char* pictures[] = {"home",       "rewind",      "stop",       "play",     "fastforward",
                              "stepforward", "stepback",   "pause",      "record",   "recordstop",
                              "close",      "minimize",    "maximize",   "restore",  "browse",
                              "plus",       "minus",       "moveup",     "movedown", "previous",
                              "next",       "scrollleft",  "scrollright", "scrollup", "scrolldown"};
    // The 25 names cover 1008 to 1032 without a gap, so type and name must stay in step; a name
    // inserted in the middle would shift all those after it.
    for (int type = 1008; type <= 1032; ++type) {
        SCOPED_TRACE(type);
        // Type 1011 is index 3, "play", which gives "button_play_placement".
        const std::string key = std::string("button_") + pictures[type - 1008] + "_placement";
        QZUniButtonDesign b;
        ASSERT_EQ(factory_.FillButtonParams(type, &b), 1);
        EXPECT_TRUE(Same(b.placement, R(key.c_str())));
        EXPECT_TRUE(Same(b.hilitePlacement, R(key.c_str())));
        EXPECT_EQ(b.hilite, Img(Factory::kHighlighted));
        EXPECT_EQ(b.font.lfHeight, 0);
        EXPECT_EQ(b.textColor, 0u);
        EXPECT_EQ(b.borderStyle, 0u);
    }
}

// Rows with a null key check that a filler leaves a field alone, which matters as much as the
// fields it sets: each type uses only part of the record.
TEST_F(ProgramControlFillers, StaticsTakeTheirTextsAndPictures) {
    struct Case {
        int type;
        int32_t textHeight;
        const char* textColour;   // null: untouched
        const char* background;   // the background colour; null: untouched
        const char* font;
        const char* active;
        const char* placement;    // with the standard picture; null: no picture
        const char* textOffset;
        const char* genericOffset;
    };
    // Type 1004 takes its text colour from a button entry. The types with a placement get a
    // picture and no background colour; 1006 and 1009 get nothing but picture and placement beside
    // the text height.
    const Case cases[] = {
        {1, 11, "static_default_textcolor", "dialog_bkgcolor", "static_default_font",
         "static_default_activetextcolor", nullptr, nullptr, nullptr},
        {1002, 11, "static_default_textcolor", "dialog_bkgcolor", "static_defaultsmall_font",
         "static_default_activetextcolor", nullptr, nullptr, nullptr},
        {1003, 11, "static_info_textcolor", "dialog_bkgcolor", "static_info_font", nullptr, nullptr, nullptr,
         "static_info_margins"},
        {1004, 0, "button_subline_textcolor", nullptr, "static_default_font", nullptr, "static_subline_placement",
         "static_subline_textmargins", nullptr},
        {1005, 0, "static_status_textcolor", nullptr, "static_status_font", nullptr, "static_status_placement",
         "static_status_textmargins", nullptr},
        {1006, 11, nullptr, nullptr, nullptr, nullptr, "static_step1_placement", nullptr, nullptr},
        {1009, 11, nullptr, nullptr, nullptr, nullptr, "static_step4_placement", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QZStaticDesign s;
        ASSERT_EQ(factory_.FillStaticParams(c.type, &s), 1);
        EXPECT_EQ(s.textHeight, c.textHeight);
        EXPECT_EQ(s.textColor, c.textColour != nullptr ? C(c.textColour) : 0u);
        EXPECT_EQ(s.backgroundColor, c.background != nullptr ? C(c.background) : 0u);
        EXPECT_EQ(s.font.lfHeight, c.font != nullptr ? FontHeight(c.font) : 0);
        EXPECT_EQ(s.activeColor, c.active != nullptr ? C(c.active) : 0u);
        EXPECT_EQ(s.background, c.placement != nullptr ? Img(Factory::kStandard) : nullptr);
        EXPECT_TRUE(Same(s.placement, c.placement != nullptr ? R(c.placement) : kZero));
        EXPECT_TRUE(Same(s.textOffset, c.textOffset != nullptr ? R(c.textOffset) : kZero));
        EXPECT_TRUE(Same(s.genericOffset, c.genericOffset != nullptr ? R(c.genericOffset) : kZero));
        // The offset's type goes with the offset itself: 1 for 1003, the one row with generic
        // margins, and 0 for the rest.
        EXPECT_EQ(s.genericType, c.genericOffset != nullptr ? 1u : 0u);
    }
}

TEST_F(ProgramControlFillers, FadersTakeTheirKindsPlacementsAndOrientation) {
    struct Case {
        int type;
        // Compared with genericType: 3 in the horizontal rows, 1 in the vertical ones, and 3 for
        // the play position.
        uint32_t orientation;
        const char *placement, *defaultPlacement, *thumb, *margins, *thumbMargins;
    };
    // Only 1001 and 1002 have a default placement, and the slide faders 1003 and 1004 have no
    // thumb margins. Type 1007 has placements of its own but borrows both margins from the
    // horizontal fader.
    const Case cases[] = {
        {1001, 3, "fader_horizontal_placement", "fader_horizontal_defaultplacement",
         "fader_horizontal_thumbplacement", "fader_horizontal_margins", "fader_horizontal_thumbmargins"},
        {1002, 1, "fader_vertical_placement", "fader_vertical_defaultplacement", "fader_vertical_thumbplacement",
         "fader_vertical_margins", "fader_vertical_thumbmargins"},
        {1003, 3, "fader_slidehorz_placement", nullptr, "fader_slidehorz_thumbplacement", "fader_slidehorz_margins",
         nullptr},
        {1004, 1, "fader_slidevert_placement", nullptr, "fader_slidevert_thumbplacement", "fader_slidevert_margins",
         nullptr},
        {1005, 3, "fader_scrollhorz_placement", nullptr, "fader_scrollhorz_thumbplacement",
         "fader_scrollhorz_margins", "fader_scrollhorz_thumbmargins"},
        {1006, 1, "fader_scrollvert_placement", nullptr, "fader_scrollvert_thumbplacement",
         "fader_scrollvert_margins", "fader_scrollvert_thumbmargins"},
        {1007, 3, "fader_playposition_placement", nullptr, "fader_playposition_thumbplacement",
         "fader_horizontal_margins", "fader_horizontal_thumbmargins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QZFaderDesign f;
        ASSERT_EQ(factory_.FillFaderParams(c.type, &f), 1);
        EXPECT_EQ(f.background, Img(Factory::kStandard));
        // The thumb is cut from the factory's pressed picture, so this pointer is not a mistake
        // for a pressed state of the fader.
        EXPECT_EQ(f.thumb, Img(Factory::kPressed));
        EXPECT_EQ(f.thumbDisabled, Img(Factory::kDisabled));
        EXPECT_EQ(f.genericType, c.orientation);
        EXPECT_TRUE(Same(f.backgroundPlacement, R(c.placement)));
        EXPECT_TRUE(Same(f.backgroundDefaultPlacement, c.defaultPlacement ? R(c.defaultPlacement) : kZero));
        EXPECT_TRUE(Same(f.thumbPlacement, R(c.thumb)));
        EXPECT_TRUE(Same(f.genericOffset, R(c.margins)));
        EXPECT_TRUE(Same(f.thumbMargins, c.thumbMargins ? R(c.thumbMargins) : kZero));
    }
}

// These records have one or two types each, so they are checked field by field instead of through
// a table of keys.
TEST_F(ProgramControlFillers, FramesEditsCombosMetersAndSpinsTakeTheirEntries) {
    QZColorFrameDesign frame;
    ASSERT_EQ(factory_.FillFrameParams(1, &frame), 1);
    EXPECT_EQ(frame.graphic, Img(Factory::kStandard));
    EXPECT_TRUE(Same(frame.graphicPlacement, R("frame_default_placement")));
    EXPECT_TRUE(Same(frame.frameMargins, R("frame_default_margins")));
    EXPECT_EQ(frame.font.lfHeight, FontHeight("frame_default_font"));
    EXPECT_EQ(frame.captionColor, C("frame_default_textcolor"));

    QZEditDesign edit;
    ASSERT_EQ(factory_.FillEditParams(1, &edit), 1);
    EXPECT_EQ(edit.backgroundColor, C("edit_default_bkgcolor"));
    EXPECT_EQ(edit.textColor, C("edit_default_textcolor"));
    // The edit also carries the dialog's background, taken from the same entry that fills the
    // dialog record, beside its own background colour.
    EXPECT_EQ(edit.dialogColor, C("dialog_bkgcolor"));
    EXPECT_TRUE(Same(edit.border, R("edit_default_margins")));
    EXPECT_EQ(edit.font.lfHeight, FontHeight("edit_default_font"));

    QZComboBoxDesign combo;
    ASSERT_EQ(factory_.FillComboParams(1, &combo), 1);
    EXPECT_EQ(combo.standard, Img(Factory::kStandard));
    EXPECT_EQ(combo.pressed, Img(Factory::kPressed));
    EXPECT_EQ(combo.disabled, Img(Factory::kDisabled));
    EXPECT_EQ(combo.hilite, Img(Factory::kHighlighted));
    EXPECT_TRUE(Same(combo.comboPlacement, R("combo_default_placement")));
    EXPECT_TRUE(Same(combo.buttonPlacement, R("combo_default_buttonplacement")));
    EXPECT_EQ(combo.backgroundColor, C("combo_default_menucolor"));
    EXPECT_EQ(combo.backgroundSelectedColor, C("combo_default_menucolorselected"));
    EXPECT_EQ(combo.textColor, C("combo_default_textcolor"));
    EXPECT_EQ(combo.selectedTextColor, C("combo_default_textcolorselected"));
    EXPECT_EQ(combo.disabledTextColor, C("combo_default_textcolordisabled"));
    EXPECT_EQ(combo.font.lfHeight, FontHeight("combo_default_font"));

    QZPeakMeterDesign peak;
    ASSERT_EQ(factory_.FillPeakMeterParams(1001, &peak), 1);
    EXPECT_EQ(peak.background, Img(Factory::kStandard));
    // As with the fader thumb, the pressed picture supplies the moving part, here the lit one.
    EXPECT_EQ(peak.led, Img(Factory::kPressed));
    EXPECT_TRUE(Same(peak.placement, R("peak_default_placement")));
    EXPECT_TRUE(Same(peak.genericOffset, R("peak_default_margins")));

    // Spins: up and down of the standard, pressed and highlighted pictures;
    // the embedded one without margins or correction.
    for (int type : {1001, 1002}) {
        SCOPED_TRACE(type);
        const bool edit = type == 1001;
        QZSpinButtonDesign spin;
        // Filled with nines first, so that type 1002 passes only if the filler writes zeros;
        // leaving the field alone would fail.
        spin.correction = RECT{9, 9, 9, 9};
        ASSERT_EQ(factory_.FillSpinParams(type, &spin), 1);
        const Factory::State states[] = {Factory::kStandard, Factory::kPressed, Factory::kHighlighted};
        for (int i = 0; i < 3; ++i) {
            for (int down = 0; down < 2; ++down) {
                // Pictures lie in pairs, up before down, for standard, pressed and highlighted.
                // Pressed down is 2 * 1 + 1 = 3.
                const int at = 2 * i + down;
                EXPECT_EQ(spin.bitmaps[at], Img(states[i])) << at;
                const char* placement = edit ? (down ? "spin_edit_downplacement" : "spin_edit_upplacement")
                                             : (down ? "spin_embedded_downplacement" : "spin_embedded_upplacement");
                // The placement depends on the direction alone: all three states expect the same
                // rectangle, each from its own picture.
                EXPECT_TRUE(Same(spin.placements[at], R(placement))) << at;
                EXPECT_TRUE(Same(spin.borders[at], edit ? R(down ? "spin_edit_downmargins" : "spin_edit_upmargins")
                                                        : kZero))
                    << at;
            }
        }
        EXPECT_TRUE(Same(spin.correction, edit ? R("spin_edit_correction") : kZero));
    }
}

// The name holds printf conversions. Used as a format string it would ask for arguments nobody
// passes, and the section would not be found; the default section's 9, 9, 9 would then show in
// place of 1, 2, 3.
TEST_F(ProgramControlFillers, APercentSignInTheSectionNameIsTakenLiterally) {
    std::ofstream(folder_ + "percent.ini") << "[Tuvo-%s%d%n]\ndialog_bkgcolor=1,2,3\n"
                                              "[Tuvo-StyleDefault]\ndialog_bkgcolor=9,9,9\n";
    // Through the INI reader and through the profile functions alike.
    for (uint32_t options : {0u, kCreateCtrlProfileReads}) {
        SCOPED_TRACE(options);
        Factory factory;
        ASSERT_EQ(factory.InitStyle("Tuvo-%s%d%n", &window_, options, "percent.ini", folder_.c_str(),
                                    {"", "", "", ""}),
                  1);
        // The name must come back unchanged, with no conversion expanded or doubled.
        EXPECT_EQ(factory.Section(), "Tuvo-%s%d%n");
        QZDialogDesignRecord record;
        ASSERT_EQ(factory.FillDialogParams(1001, &record), 1);
        EXPECT_EQ(record.backgroundColor, RGB(1, 2, 3));
    }
}

}  // namespace program_control_fillers_test
