/*
 * Checks how lists of symbol names turn into bit sets or single numbers and back, and how section
 * names are built from a layout name and a mode. The first two tests run rows of cases against the
 * symbol tables, and the second also feeds the text it gets back into the parser, so that both
 * directions have to agree. The last test covers number lists, section names and very long names.
 */
#include "layout/records/layout_symbols.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace layout;

// Without `exclusive` the values of the names found are ORed onto `def`: 0x100 with VIDEO (0x2)
// gives 0x102. With it a match replaces `def`: BURN (1) followed by VCR (0x102) gives 0x102, where
// an OR would give 0x103. Null and empty text return `def` as it is.
TEST(LayoutSymbols, TextsParseToTheirValues) {
    struct Case {
        const char* text;
        const SymbolTable& table;
        bool exclusive;
        int32_t def;
        int32_t want;
    };
    const Case cases[] = {
        {"LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_MAINFRAME", WindowIdSymbols(), false, 0, 0x3},
        {" layout_window_visible_video | LAYOUT_WINDOW_VISIBLE_BIN ", WindowIdSymbols(), false, 0, 0x8002},
        {"LAYOUT_WINDOW_VISIBLE_VIDEO|NO_SUCH_WINDOW", WindowIdSymbols(), false, 0x100, 0x102},  // unknown skipped
        {"", WindowIdSymbols(), false, 7, 7},
        {"0", WindowIdSymbols(), false, 0, 0},
        {nullptr, WindowIdSymbols(), false, 5, 5},
        {"LAYOUT_NUM_BURN", LayoutNumberSymbols(), true, -1, 1},
        {"LAYOUT_NUM_DEFAULT", LayoutNumberSymbols(), true, -1, -16},
        {"LAYOUT_NUM_BURN|LAYOUT_NUM_VCR", LayoutNumberSymbols(), true, -1, 0x102},  // the last part that matches
        {"LAYOUT_NUM_VCR|BOGUS", LayoutNumberSymbols(), true, -1, 0x102},
        {"BOGUS", LayoutNumberSymbols(), true, -1, -1},
        {"0", LayoutNumberSymbols(), true, -1, -1},  // a digit is no name
        {"QZGUI_LEFT|QZGUI_SIZEY|LAYOUT_OBSERVE_WORKAREA", AnchorSymbols(), false, 0, 0x20000101},
        {"LAYOUT_OPT_FREE|LAYOUT_OPT_INVISBLE", LayoutOptionSymbols(), false, 0, 0x2002},
        {"LAYOUT_WND_FLAG_DONT_SAVE_POS", WindowFlagSymbols(), false, 1, 0x10001},
        {"POS_VALUE_MIN_SIZE_IS_WINDOW|pos_value_alignment_percent", PositionFlagSymbols(), false, 0, 0x11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseSymbolList(c.text, c.table, c.exclusive, c.def), c.want) << (c.text ? c.text : "(null)");
    }
}

// The names follow the table, not the text they once came from, so 0x3 starts with MAINFRAME. Two
// names for one value are both written, as for 0x200; reading them back ORs the same bit twice and
// changes nothing.
TEST(LayoutSymbols, ValuesFormatInTableOrder) {
    struct Case {
        int32_t value;
        const SymbolTable& table;
        bool exclusive;
        const char* want;
    };
    const Case cases[] = {
        {0x3, WindowIdSymbols(), false, "LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO"},
        {0, WindowIdSymbols(), false, "0"},
        {0x200, AnchorSymbols(), false, "LAYOUT_CENTERX|QZGUI_CENTERX"},
        {0, AnchorSymbols(), false, "0"},
        {0, LayoutNumberSymbols(), true, "LAYOUT_NUM_EDIT"},  // the exclusive form writes the matching name
        {-16, LayoutNumberSymbols(), true, "LAYOUT_NUM_DEFAULT"},
        {77, LayoutNumberSymbols(), true, "0"},
        {0x82, WindowFlagSymbols(), false, "LAYOUT_WND_FLAG_LINK_SIZE_SAME_NUMBER|LAYOUT_WND_FLAG_LINK_POS_SAME_NUMBER"},
        {0x1000000, WindowFlagSymbols(), false, "0"},  // the in-memory flag has no name
    };
    for (const Case& c : cases) {
        const std::string text = FormatSymbolList(c.value, c.table, c.exclusive);
        EXPECT_EQ(text, c.want) << c.value;
        // What is written reads back, where the names can say it.
        if (text != "0" || c.value == 0) {
            // Exclusive values are compared whole, since the mask would turn -16 into 0xFFFFF0.
            // The rows 77 and 0x1000000 format to "0" without being 0 and do not get here.
            EXPECT_EQ(ParseSymbolList(text.c_str(), c.table, c.exclusive, 0), c.exclusive ? c.value : c.value & 0xFFFFFF);
        }
    }
}

TEST(LayoutSymbols, NumberListsAndSectionNames) {
    EXPECT_EQ(NormalizeNumberList("10,20 , 30,40"), "10 20 30 40");
    EXPECT_EQ(NormalizeNumberList(nullptr), "");
    struct Case {
        const char* name;
        int mode;
        bool ok;
        const char* want;
    };
    // Modes 2 and 6 name the global section whatever the layout is called. Modes 4 and 5 append
    // the name in upper case, so mode 4 fails on a null or empty one.
    const Case cases[] = {
        {"Edit", 0, true, "LAYOUT"},           {"Edit", 1, true, "LAYOUT"},
        {"Edit", 2, true, "LAYOUT:GLOBAL"},    {"Edit", 6, true, "LAYOUT:GLOBAL"},
        {"My Edit", 4, true, "LAYOUT:MY EDIT"}, {"My Edit", 5, true, "LAYOUT:MY EDIT"},
        {nullptr, 4, false, ""},               {"", 4, false, ""},
        {nullptr, 0, true, "LAYOUT"},
    };
    for (const Case& c : cases) {
        // Starts non-empty, so that the failing rows show `out` being cleared and not just left
        // alone.
        std::string out = "x";
        EXPECT_EQ(BuildLayoutSectionName(c.name, out, c.mode), c.ok) << c.mode;
        EXPECT_EQ(out, c.want) << c.mode;
    }
    std::string section;
    ASSERT_TRUE(BuildWindowSectionName(nullptr, LAYOUT_WINDOW_VISIBLE_VIDEO, 2, section));
    EXPECT_EQ(section, "LAYOUT:GLOBAL:LAYOUT_WINDOW_VISIBLE_VIDEO");
    EXPECT_FALSE(BuildWindowSectionName(nullptr, 0x3, 2, section));  // a set is no window
    // A long name is kept whole: two names that differ late are two sections.
    const std::string a = std::string(300, 'a') + "1";
    const std::string b = std::string(300, 'a') + "2";
    std::string sa, sb;
    ASSERT_TRUE(BuildLayoutSectionName(a.c_str(), sa, 4));
    ASSERT_TRUE(BuildLayoutSectionName(b.c_str(), sb, 4));
    EXPECT_NE(sa, sb);
    // 7 for "LAYOUT:" and 301 for the name, 300 letters and the digit.
    EXPECT_EQ(sa.size(), 7u + 301u);
}

}  // namespace
