#include "gui/symbols/style_names.h"

#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/desktop/controls.h"
#include "platform/ui/window.h"

namespace style_names_test {

TEST(StyleNames, TheTableHoldsEveryNameOnce)
{
    CQZStringAndIntTable table;
    EXPECT_EQ(table.Names().size(), 830u);
    std::map<std::string, int> seen;
    for (const auto& entry : table.Names()) {
        ++seen[entry.name];
    }
    EXPECT_EQ(seen.size(), 822u);
    std::set<std::string> doubled;
    for (const auto& [name, count] : seen) {
        if (count > 1) {
            EXPECT_EQ(count, 2) << name;
            doubled.insert(name);
        }
    }
    EXPECT_EQ(doubled, (std::set<std::string>{"CBS_AUTOHSCROLL", "ES_LOWERCASE", "LBS_MULTICOLUMN", "QZE_NOTIFY_ENTER",
                                              "QZE_SEND_KILLFOCUS_ON_CHANGE", "QZPF_DISABLE_MESSAGES",
                                              "WS_EX_LEFTSCROLLBAR", "WS_EX_STATICEDGE"}));
    EXPECT_TRUE(std::is_sorted(table.Names().begin(), table.Names().end(),
                               [](const auto& a, const auto& b) { return std::string(a.name) < b.name; }));
}

TEST(StyleNames, FindsValuesByExactName)
{
    CQZStringAndIntTable table;
    struct Case {
        const char* name;
        int32_t value;
    };
    const Case cases[] = {
        {"QZBDLG_TUVODEFAULT_FLAGS", 0x2A},
        {"QZB_OPT_MARKUPTEXTFORMAT", 0x2000000},
        {"QZCB_DEFAULT_BUTTONFLAGS", static_cast<int32_t>(0xE8100008)},
        {"QZB_OPT_MOUSEOVERDIBS", static_cast<int32_t>(0x80000000)},
        {"QZRE_OPT_INIT", 8},  // the bit after a stated value is not used up
        {"QZE_XFLG_USEQZSCROLLBARS", 0x30},
        {"QZB_HANDLE_DEFAULT", 7},
        {"QZGUI_CENTER", 0x600},
        {"WS_CHILD", 0x40000000},
        {"SRCCOPY", 0xCC0020},
        {"0", 0},
        {"QZB_DIB_INVALID", -1},
        {"ws_child", -1},
        {"", -1},
        {"WS_CHILDREN", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.FindValue(c.name), c.value) << c.name;
    }
    EXPECT_EQ(table.FindValue(nullptr), -1);
}

TEST(StyleNames, ParsesOptionWords)
{
    CQZStringAndIntTable table;
    struct Case {
        const char* text;
        int32_t value;
        bool ok;
    };
    const Case cases[] = {
        {"WS_CHILD|WS_VISIBLE", 0x50000000, true},
        {" WS_CHILD | WS_VISIBLE ", 0x50000000, true},
        {"WS_ CHILD|WS_VISIBLE", 0x50000000, true},  // a blank inside a name is dropped
        {"ws_child", 0, true},
        {"WS_CHILD|bogus|WS_VISIBLE", 0x50000000, true},
        {"QZB_DIB_INVALID", 0, true},
        {"0", 0, true},
        {"QZGUI_NONE", 0, true},
        {"QZGUI_LEFT||", 1, true},
        {"||QZGUI_TOP", 4, true},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(table.ParseFlagList(c.text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // The output is never cleared: several lists combine.
    uint32_t combined = 0x1;
    EXPECT_TRUE(table.ParseFlagList("QZGUI_TOP", &combined));
    EXPECT_EQ(combined, 0x5u);
    EXPECT_FALSE(table.ParseFlagList("QZGUI_TOP", static_cast<int32_t*>(nullptr)));
    int32_t untouched = 77;
    EXPECT_FALSE(table.ParseFlagList("", &untouched));
    EXPECT_EQ(untouched, 77);

    // Only the first 512 characters are read: a name they cut is dropped.
    std::string longText(505, ' ');
    longText += "QZGUI_LEFT|QZGUI_TOP";  // the bar at 516: QZGUI_LEFT is cut
    int32_t cut = 0;
    EXPECT_TRUE(table.ParseFlagList(longText.c_str(), &cut));
    EXPECT_EQ(cut, 0);
    std::string fits(490, ' ');
    fits += "QZGUI_LEFT|QZGUI_TOP" + std::string(100, ' ');
    int32_t kept = 0;
    EXPECT_TRUE(table.ParseFlagList(fits.c_str(), &kept));
    EXPECT_EQ(kept, 1);  // QZGUI_TOP ends past 512 characters
}

class StyleTextTest : public ::testing::Test {
protected:
    void SetUp() override { plat::desktop::RegisterStandardControls(); }
    void TearDown() override
    {
        for (HWND w : windows_) {
            DestroyWindow(w);
        }
    }
    HWND Make(const char* cls, DWORD style)
    {
        const HWND w = CreateWindowEx(0, cls, "", style & ~WS_CHILD & ~WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
        windows_.push_back(w);
        return w;
    }
    CQZStringAndIntTable table_;
    std::vector<HWND> windows_;
};

TEST_F(StyleTextTest, WritesStylesBackAsNames)
{
    struct Case {
        const char* cls;
        DWORD style;
        const char* text;
    };
    const DWORD childVisible = WS_CHILD | WS_VISIBLE;
    const Case cases[] = {
        {"Button", childVisible | 0x3 | 0x20, "WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_LEFTTEXT"},
        {"Button", childVisible, "WS_CHILD | WS_VISIBLE"},  // a push button has no type name
        {"Static", 0xC000, "SS_ENDELLIPSIS | SS_PATHELLIPSIS | SS_WORDELLIPSIS | SS_ELLIPSISMASK"},
        {"ScrollBar", 0x1, "SBS_HORZ | SBS_VERT"},
        {"ScrollBar", 0, "SBS_HORZ"},
        {"ComboBox", childVisible | 0x3, "WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST"},
        {"Edit", 0x10, "ES_LOWERCASE | ES_LOWERCASE"},  // a doubled name shows twice
        {"ListBox", 0x1 | 0x2, "LBS_NOTIFY | LBS_SORT"},
    };
    for (const Case& c : cases) {
        const HWND w = Make(c.cls, c.style);
        ASSERT_NE(w, nullptr) << c.cls;
        std::string text;
        EXPECT_TRUE(table_.StyleToText(c.style, &text, w));
        EXPECT_EQ(text, c.text) << c.cls;
    }
    // Another class, or no window: only the window style's names.
    ASSERT_TRUE(plat::ui::RegisterWindowClass("PlainTestWindow", 0, DefWindowProc));
    const HWND plain = Make("PlainTestWindow", 0);
    std::string text;
    table_.StyleToText(childVisible | 0x3, &text, plain);
    EXPECT_EQ(text, "WS_CHILD | WS_VISIBLE");
    text.clear();
    table_.StyleToText(0xC00000, &text);
    EXPECT_EQ(text, "WS_BORDER | WS_DLGFRAME");  // the caption style has no name of its own
    text = "kept";
    table_.StyleToText(0, &text);
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(table_.StyleToText(0, nullptr));
    plat::ui::UnregisterWindowClass("PlainTestWindow");
}

TEST(StyleNames, WritesExtendedStylesBackAsNames)
{
    CQZStringAndIntTable table;
    std::string text;
    EXPECT_TRUE(table.ExStyleToText(0x300 | 0x10, &text));
    EXPECT_EQ(text, "WS_EX_ACCEPTFILES | WS_EX_CLIENTEDGE | WS_EX_OVERLAPPEDWINDOW | WS_EX_WINDOWEDGE");
    text.clear();
    table.ExStyleToText(0, &text);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(table.ExStyleToText(0, nullptr));
}

TEST(StyleNames, OneTableForTheProcess)
{
    EXPECT_EQ(GetStringAndIntTable(), nullptr);
    CQZStringAndIntTable* table = CreateStringAndIntTable();
    EXPECT_EQ(CreateStringAndIntTable(), table);
    EXPECT_EQ(GetStringAndIntTable(), table);
    DestroyStringAndIntTable();
    EXPECT_EQ(GetStringAndIntTable(), nullptr);
}

}  // namespace style_names_test
