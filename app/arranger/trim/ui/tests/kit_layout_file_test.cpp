// The kit's layout files: what the reader takes and refuses, how a layout
// places the controls of a table, and the lint of the trim window's two
// shipped files (every control of the trimmer's table placed, inside the
// window, with no name the table does not know).

#include "app/arranger/trim/ui/kit_layout_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/arranger/trim/ui/trim_window.h"
#include "gui/NewStyleMixer/sctrl_records.h"

namespace kit_layout_file_test {

namespace fs = std::filesystem;

KitLayout Parse(const std::string& text) {
    // The bytes without a terminating NUL, so a read past them is the sanitizer's.
    std::vector<char> bytes(text.begin(), text.end());
    KitLayout layout;
    EXPECT_TRUE(ParseKitLayout(bytes.data(), bytes.size(), &layout)) << text;
    return layout;
}

// Each kind of line the parser takes or drops appears once in the text, with mixed line ends and a
// last line that has no newline. The heading "[controls]" in small letters must still open its
// section, while the key under "[Other]" must leave no trace.
TEST(KitLayoutFile, ReadsTheWindowAndTheControlsAndSkipsWhatDoesNotParse) {
    const KitLayout l = Parse(
        "; comment\n[Window]\r\nWidth=662\nHeight = 408\nCaption=1\nWidth=x\n"
        "[Other]\nOK=1,2,3,4\n"
        "[controls]\nOK_BUTTON=10,20,30,40\nPAIR=1,2,3,4,5,6,7,8\n"
        "THREE=1,2,3\nWORD=1,2,three,4\nNEG=1,2,-3,4\nHUGE=1,2,3,99999\n=1,2,3,4\nno equals\n"
        "OK_BUTTON.Label=OK\nPAIR.Other=x\nlast=0,0,1,1");
    // The later "Width=x" does not parse, so the first value stands.
    EXPECT_EQ(l.width, 662);
    EXPECT_EQ(l.height, 408);
    EXPECT_TRUE(l.caption);
    std::vector<std::string> names;
    for (const KitLayoutPlacement& p : l.placements) names.push_back(p.name);
    // Rejected lines must not leave empty placements behind. THREE has too few numbers, WORD one
    // that is no integer, NEG a negative width and HUGE a height above 30000; the order is that of
    // first mention.
    EXPECT_EQ(names, (std::vector<std::string>{"OK_BUTTON", "PAIR", "last"}));
    EXPECT_EQ(l.placements[0].count, 1);
    EXPECT_EQ(l.placements[0].rects[0][2], 30);
    EXPECT_TRUE(l.placements[0].hasLabel);
    EXPECT_EQ(l.placements[0].label, "OK");
    EXPECT_EQ(l.placements[1].count, 2);
    // The second rectangle of a pair begins with the fifth number.
    EXPECT_EQ(l.placements[1].rects[1][0], 5);
    EXPECT_FALSE(l.placements[1].hasLabel);
}

TEST(KitLayoutFile, RefusesSizesOutsideTheKitsRange) {
    KitLayout layout;
    const std::string small = "[Window]\nWidth=5\n";
    EXPECT_FALSE(ParseKitLayout(small.data(), 0, &layout));
    EXPECT_FALSE(ParseKitLayout(nullptr, 10, &layout));
    // One long comment line after a valid window section, so the size alone decides whether the
    // text is taken.
    std::string big = small + std::string(kKitLayoutMaxBytes, ';');
    // 65535 is the smallest size refused for being too large.
    EXPECT_FALSE(ParseKitLayout(big.data(), kKitLayoutMaxBytes, &layout));
    EXPECT_EQ(layout.width, 0) << "a refused file leaves nothing";
    // One byte less is the largest size accepted, and the width shows that the text was really
    // parsed.
    big.resize(kKitLayoutMaxBytes - 1);
    ASSERT_TRUE(ParseKitLayout(big.data(), big.size(), &layout));
    EXPECT_EQ(layout.width, 5);
}

TEST(KitLayoutFile, ALabelIsCutBetweenCharactersToTheKitsField) {
    std::string text = "[Controls]\nA.Label=";
    for (int i = 0; i < 30; ++i) text += "\xC3\xA9";  // 60 bytes of "é"
    const KitLayout l = Parse(text);
    ASSERT_EQ(l.placements.size(), 1u);
    // 48 bytes are 24 whole characters of two bytes each; an odd length would mean that the last
    // one was split.
    EXPECT_EQ(l.placements[0].label.size(), 48u);
}

// A small control tree for the tests. Its root starts at 0,0 with a size of 10 by 10, which lets a
// test tell whether a layout changed it.
struct Panel {
    SctrlPanel* root = nullptr;
    Panel() {
        root = static_cast<SctrlPanel*>(SctrlAlloc(SCTRL_PANEL));
        SctrlInit(root, SCTRL_PANEL, 0, 0, 10, 10);
        root->panel = root;
    }
    ~Panel() { SctrlDestroy(root); }
    SctrlControl* Add(int32_t id, int32_t sub) {
        // The starting place and size differ from the rectangles in the tests' layouts, so a
        // control that was not moved fails the comparisons.
        SctrlControl* c = SctrlCreate(root, SCTRL_SWITCH, 160, 31, 49, 29);
        SctrlSetId(c, id, sub, 0);
        return c;
    }
};

TEST(KitLayoutFile, PlacesTheTablesControlsByIdAndSubIndex) {
    Panel p;
    // The single button carries 0xFFFF as its sub-index, and ApplyKitLayout must find it although
    // it searches with -1 for rows of count 1.
    SctrlControl* ok = p.Add(386, 0xFFFF);
    SctrlControl* minus = p.Add(200, 0);
    SctrlControl* plus = p.Add(200, 1);
    // NOT_MADE is in the table but has no control in the tree, while UNKNOWN in the layout has no
    // row here; both must be passed over without an error.
    const KitControlName table[] = {{386, 1, "OK_BUTTON"}, {200, 2, "CHENDIN_BUTTON"}, {215, 2, "NOT_MADE"}};
    // The rectangle and the label name the same button in different case and have to end up in one
    // placement.
    const KitLayout l = Parse("[Window]\nWidth=300\nHeight=200\n[Controls]\nok_button=10,20,30,40\n"
                              "CHENDIN_BUTTON=1,2,3,4,5,6,7,8\nNOT_MADE=1,1,1,1\nUNKNOWN=1,1,1,1\nOK_BUTTON.Label=OK\n");
    // One for the OK button and two for the pair; the label adds nothing.
    EXPECT_EQ(ApplyKitLayout(p.root, l, table, 3), 3);
    EXPECT_EQ(p.root->width, 300);
    EXPECT_EQ(p.root->bottom, 200);
    // Right and bottom are sums: 10 + 30 and 20 + 40.
    EXPECT_EQ((std::vector<int32_t>{ok->left, ok->top, ok->right, ok->bottom}), (std::vector<int32_t>{10, 20, 40, 60}));
    EXPECT_STREQ(ok->label, "OK");
    EXPECT_EQ(minus->left, 1);
    EXPECT_EQ(plus->left, 5);
    EXPECT_EQ(plus->height, 8);
}

TEST(KitLayoutFile, AMissingOrOversizedFileIsRefused) {
    Panel p;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("kit_layout_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    {
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before they are read. Opening alone creates the empty one.
        std::ofstream(folder / "big.ini") << std::string(70000, ';');
        std::ofstream(folder / "empty.ini");
    }
    const KitControlName table[] = {{386, 1, "OK_BUTTON"}};
    // The three refusals come from different places: the file does not open, the bytes reach the
    // limit, or there are none.
    EXPECT_EQ(ApplyKitLayoutFile(p.root, "missing.ini", table, 1, folder.string()), -1);
    EXPECT_EQ(ApplyKitLayoutFile(p.root, "big.ini", table, 1, folder.string()), -1);
    EXPECT_EQ(ApplyKitLayoutFile(p.root, "empty.ini", table, 1, folder.string()), -1);
    EXPECT_EQ(p.root->width, 10) << "a refused file changes nothing";
    fs::remove_all(folder);
}

// The shipped layout files: every control of the trimmer placed (pairs with
// both buttons) inside the window, and no name the table does not have.
TEST(KitLayoutFile, TheTrimWindowsLayoutFilesPlaceEveryControlOfTheirTrimmer) {
    size_t rows = 0;
    const TrimControlRow* table = TrimControlTable(&rows);
    // Pins the table's size, so adding or removing a row means changing this number too.
    ASSERT_EQ(rows, 53u);
    for (const bool cut : {true, false}) {
        const std::string file = cut ? kTrimLayoutFile : kTrimSingleLayoutFile;
        std::ifstream in(std::string(VIDCRAFT_SHIPPED_KIT_FOLDER) + "/" + file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const KitLayout l = Parse(text);
        ASSERT_GT(l.width, 0) << file;
        ASSERT_GT(l.height, 0) << file;
        std::set<std::string> expected;
        for (size_t i = 0; i < rows; ++i) {
            // Rows marked kCut are expected in the first file alone and kObject rows in the second
            // alone; rows of other modes must stand in both.
            if (table[i].mode == TrimControlMode::kCut && !cut) continue;
            if (table[i].mode == TrimControlMode::kObject && cut) continue;
            expected.insert(table[i].name.name);
            const KitLayoutPlacement* p = nullptr;
            // Compared exactly, although ApplyKitLayout ignores case, so the shipped files must
            // spell names just as the table does.
            for (const KitLayoutPlacement& q : l.placements)
                if (q.name == table[i].name.name) p = &q;
            ASSERT_NE(p, nullptr) << file << " does not place " << table[i].name.name;
            // A pair needs all eight numbers here; with four, ApplyKitLayout would put both
            // buttons on the same spot.
            EXPECT_EQ(p->count, table[i].name.count) << file << ": " << p->name;
            for (int r = 0; r < p->count; ++r) {
                const int32_t* rect = p->rects[r];
                // Stricter than the parser, which lets zero sizes and negative places through.
                // Touching the far edge is allowed: x 622 with width 40 fits a window 662 wide.
                EXPECT_TRUE(rect[0] >= 0 && rect[1] >= 0 && rect[2] > 0 && rect[3] > 0 && rect[0] + rect[2] <= l.width &&
                            rect[1] + rect[3] <= l.height)
                    << file << ": " << p->name << " lies outside the window";
            }
        }
        // The opposite check: a name from the other trimmer's own rows fails as well, since
        // expected holds the rows of this mode.
        for (const KitLayoutPlacement& p : l.placements)
            EXPECT_TRUE(expected.count(p.name) == 1) << file << " names " << p.name << ", which its trimmer lacks";
    }
}

}  // namespace kit_layout_file_test
