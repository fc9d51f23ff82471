/*
 * Checks how layout files are read into descriptions and window records and written back. The
 * fixture gives each test an empty temporary folder; a test typically writes a text there, loads
 * it with CLayoutInitFileReader, then reads the layout's globals and one window's section and
 * compares the fields. One preset text serves the reading, saving and damage tests, so a change to
 * it affects all three. The remaining tests cover user file names and numbers outside their range.
 */
#include "layout/records/layout_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

using namespace layout;

// The process ID in the folder name keeps test processes running at the same time apart. Tests in
// one process reuse the same folder, one after the other.
class LayoutFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("layout-files-" + std::to_string(getpid()));
        // Clears what an interrupted run with the same process ID may have left.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (folder_ / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a reader opens it. Binary mode keeps line ends and damaged bytes as
        // given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A file's lines (the reader writes CRLF and a blank line between sections).
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::string out;
        for (std::string line; std::getline(in, line);) {
            // Comparing without '\r' and empty lines leaves the expectations to cover sections,
            // keys, values and their order.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) out += line + "\n";
        }
        return out;
    }
    std::filesystem::path folder_;
};

// Besides plain values it holds an unknown window name, uneven blanks, a size that does not scan,
// five anchors where four fit, and an alternate anchor whose only index is 002. The expectations
// below depend on these details.
constexpr const char* kPreset =
    "[LAYOUT]\n"
    "number=LAYOUT_NUM_EDIT\n"
    "flags=LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO|NO_SUCH_WINDOW\n"
    "options=LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_FREE\n"
    "defaultFocus=LAYOUT_WINDOW_VISIBLE_VIDEO\n"
    "allowedWindows=LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_BIN\n"
    "[LAYOUT:LAYOUT_WINDOW_VISIBLE_VIDEO]\n"
    "position=10,20 , 30,40\n"
    "flags=LAYOUT_WND_FLAG_TRY_MAX_SIZE\n"
    "minSize=100, 50\n"
    "maxSize=abc, 5\n"
    "defaultPosition=0, 0, 640, 360\n"
    "defaultPosForRes000=0, 0, 1280, 800, 1280, 1024\n"
    "aspectRatio=16:9\n"
    "align000=LAYOUT_WINDOW_VISIBLE_MAINFRAME, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, LAYOUT_OBSERVE_WORKAREA, 4, 5, 0, 0, 0, 0\n"
    "align001=0, QZGUI_RIGHT, QZGUI_TOP, QZGUI_RIGHT, QZGUI_SIZEY, 0, -4, 0, -4, 0, 0, 0\n"
    "align002=0, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 1, 1, 1, 1, 0, 0\n"
    "align003=0, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 2, 2, 2, 2, 0, 0\n"
    "align004=0, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 3, 3, 3, 3, 0, 0\n"
    "alignAlternate002=0, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 7, 7, 7, 7, 0, 0\n"
    "positionFlags=POS_VALUE_MIN_SIZE_IS_WINDOW\n"
    "insertAfter=LAYOUT_WINDOW_VISIBLE_MAINFRAME\n";

TEST_F(LayoutFilesTest, APresetReadsIntoItsDescriptionAndRecords) {
    CLayoutInitFileReader reader;
    ASSERT_TRUE(reader.Load(Write("Edit.pmly", kPreset).c_str()));
    _tLayoutDescription d;
    d.name = "Edit";
    ASSERT_TRUE(ReadLayoutGlobals(LayoutLocationPreset, d, &reader, 0));
    EXPECT_EQ(d.number, LAYOUT_NUM_EDIT);
    // NO_SUCH_WINDOW adds nothing and the blanks around the bar do no harm: 0x1 | 0x2 gives 0x3.
    EXPECT_EQ(d.visibleWindows, LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO);
    EXPECT_EQ(d.options, LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_FREE);
    EXPECT_EQ(d.defaultFocus, LAYOUT_WINDOW_VISIBLE_VIDEO);
    EXPECT_EQ(d.version, 1);  // no "version": the first form
    EXPECT_GT(d.fileTime, 0);  // the file's creation time

    LayoutWindowMap map;
    // The preset's window section carries no layout name, so this succeeds only if mode 1 looks it
    // up without "Edit".
    ASSERT_TRUE(ReadWindowSection(LayoutLocationPreset, "Edit", LAYOUT_WINDOW_VISIBLE_VIDEO, map, &reader, 1));
    // at() throws if the read left no record, where operator[] would create an empty one and hide
    // that.
    const _tLayoutWindowInfo& w = map.at(LAYOUT_WINDOW_VISIBLE_VIDEO);
    EXPECT_EQ(w.position.left, 10);
    EXPECT_EQ(w.position.bottom, 40);
    EXPECT_EQ(w.flags, LAYOUT_WND_FLAG_TRY_MAX_SIZE);
    EXPECT_EQ(w.minSize.cx, 100);
    EXPECT_EQ(w.maxSize.cx, 0);  // a number that does not scan leaves the field
    EXPECT_EQ(w.defaultPosForResCount, 1);
    // In the file the rectangle comes first and the screen last: "0, 0, 1280, 800, 1280, 1024"
    // gives bottom 800 for a screen 1280 wide, although the record declares the screen first.
    EXPECT_EQ(w.defaultPosForRes[0].screenResX, 1280);
    EXPECT_EQ(w.defaultPosForRes[0].rect.bottom, 800);
    EXPECT_NEAR(w.aspectRatio, 16.0 / 9.0, 1e-9);
    ASSERT_EQ(w.alignCount, 4);  // align004 is a fifth: ignored
    // An anchor line has twelve fields: the window, four sides, the options, four offsets and the
    // screen's width and height. In align000 the offsets are 4, 5, 0, 0, hence offset[1] is 5.
    EXPECT_EQ(w.align[0].refWindow, LAYOUT_WINDOW_VISIBLE_MAINFRAME);
    EXPECT_EQ(w.align[0].left, layout::QZGUI_LEFT);
    EXPECT_EQ(w.align[0].right, layout::QZGUI_SIZEX);
    EXPECT_EQ(w.align[0].options, LAYOUT_OBSERVE_WORKAREA);
    EXPECT_EQ(w.align[0].offset[1], 5);
    EXPECT_EQ(w.align[1].offset[0], -4);
    EXPECT_EQ(w.align[3].offset[0], 2);
    // Entries are packed from index 0 whatever their key says; only the number field keeps the 2
    // of alignAlternate002.
    ASSERT_EQ(w.alignAlternateCount, 1);
    EXPECT_EQ(w.alignAlternate[0].number, 2);  // pairs with align002
    EXPECT_EQ(w.positionFlags, POS_VALUE_MIN_SIZE_IS_WINDOW);
    EXPECT_EQ(w.insertAfter, LAYOUT_WINDOW_VISIBLE_MAINFRAME);
    EXPECT_EQ(w.userFlags, 0);

    // Mode 1 ORs the flags into what the record had.
    map[LAYOUT_WINDOW_VISIBLE_VIDEO].flags = LAYOUT_WND_FLAG_DONT_SAVE_POS;
    ReadWindowSection(LayoutLocationPreset, "Edit", LAYOUT_WINDOW_VISIBLE_VIDEO, map, &reader, 1);
    // 0x10000 from the record and 0x8000 from the file give 0x18000.
    EXPECT_EQ(map[LAYOUT_WINDOW_VISIBLE_VIDEO].flags, LAYOUT_WND_FLAG_DONT_SAVE_POS | LAYOUT_WND_FLAG_TRY_MAX_SIZE);
    // A window outside the table, and one without record or section, read nothing.
    EXPECT_FALSE(ReadWindowSection(LayoutLocationPreset, "Edit", 0x3, map, &reader, 1));
    EXPECT_FALSE(ReadWindowSection(LayoutLocationPreset, "Edit", LAYOUT_WINDOW_VISIBLE_BIN, map, &reader, 1));
    // count() does not insert, so this shows that the failed read added no record.
    EXPECT_EQ(map.count(LAYOUT_WINDOW_VISIBLE_BIN), 0u);
}

// A number key with an unknown name fails the whole read, while a file without the key is accepted
// with number 0, which is LAYOUT_NUM_EDIT.
TEST_F(LayoutFilesTest, AnUnknownNumberRejectsTheFileAndAMissingOneIsTheEditLayout) {
    CLayoutInitFileReader reader;
    ASSERT_TRUE(reader.Load(Write("bad.pmly", "[LAYOUT]\nnumber=LAYOUT_NUM_NOTHING\n").c_str()));
    _tLayoutDescription d;
    EXPECT_FALSE(ReadLayoutGlobals(LayoutLocationPreset, d, &reader, 0));
    CLayoutInitFileReader bare;
    ASSERT_TRUE(bare.Load(Write("bare.pmly", "[LAYOUT]\nflags=LAYOUT_WINDOW_VISIBLE_VIDEO\n").c_str()));
    _tLayoutDescription e;
    ASSERT_TRUE(ReadLayoutGlobals(LayoutLocationPreset, e, &bare, 0));
    EXPECT_EQ(e.number, 0);
}

TEST_F(LayoutFilesTest, SavedLayoutsWriteTheirKeysInOrder) {
    CLayoutInitFileReader preset;
    ASSERT_TRUE(preset.Load(Write("Edit.pmly", kPreset).c_str()));
    _tLayoutDescription d;
    d.name = "Edit";
    ASSERT_TRUE(ReadLayoutGlobals(LayoutLocationPreset, d, &preset, 0));
    LayoutWindowMap defaults, current;
    ReadWindowSection(LayoutLocationPreset, "Edit", LAYOUT_WINDOW_VISIBLE_VIDEO, defaults, &preset, 1);
    // The records are copied whole, so the position and the maximized state set below are the only
    // differences from the defaults.
    current = defaults;
    current[LAYOUT_WINDOW_VISIBLE_VIDEO].position = RECT{50, 60, 700, 420};
    current[LAYOUT_WINDOW_VISIBLE_VIDEO].isMaximized = 1;

    // The user's file is made, folder and all, and written in the keys' order.
    const std::string target = (folder_ / "user" / "0_1.umly").string();
    CLayoutInitFileReader user;
    // Load succeeds although neither the folder nor the file exists yet.
    ASSERT_TRUE(user.Load(target.c_str()));
    d.displayName = "Schnitt";
    ASSERT_TRUE(WriteLayoutGlobals(LayoutLocationUser, d, &user, 0));
    ASSERT_TRUE(WriteWindowSection(LayoutLocationUser, "Edit", LAYOUT_WINDOW_VISIBLE_VIDEO, current, defaults, &user, 0));
    ASSERT_TRUE(user.Save());
    // The text must match exactly. Names come back in table order without blanks, NO_SUCH_WINDOW
    // and align004 are gone, and version is 2 although the preset had none. maxSize is absent, as
    // are aspectRatio and defaultPosForRes000, which were read from the preset.
    EXPECT_EQ(Read(target),
              "[LAYOUT]\n"
              "flags=LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO\n"
              "options=LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_FREE\n"
              "number=LAYOUT_NUM_EDIT\n"
              "allowedWindows=LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_BIN\n"
              "defaultFocus=LAYOUT_WINDOW_VISIBLE_VIDEO\n"
              "version=2\n"
              "[LAYOUT:LAYOUT_WINDOW_VISIBLE_VIDEO]\n"
              "position=50, 60, 700, 420\n"
              "flags=LAYOUT_WND_FLAG_TRY_MAX_SIZE\n"
              "isMaximized=1\n"
              "isFirstCalculated=0\n"
              "userFlags=0\n"
              "insertAfter=LAYOUT_WINDOW_VISIBLE_MAINFRAME\n"
              "minSize=100, 50\n"
              "defaultPosition=0, 0, 640, 360\n"
              "align000=LAYOUT_WINDOW_VISIBLE_MAINFRAME, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, "
              "LAYOUT_OBSERVE_WORKAREA, 4, 5, 0, 0, 0, 0\n"
              "align001=0, QZGUI_RIGHT, QZGUI_TOP, QZGUI_RIGHT, QZGUI_SIZEY, 0, -4, 0, -4, 0, 0, 0\n"
              "align002=0, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 1, 1, 1, 1, 0, 0\n"
              "align003=0, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 2, 2, 2, 2, 0, 0\n"
              "alignAlternate002=0, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 7, 7, 7, 7, 0, 0\n"
              "positionFlags=POS_VALUE_MIN_SIZE_IS_WINDOW\n");
    // The display name goes beside the file.
    EXPECT_EQ(Read((folder_ / "user" / "translation.ini").string()), "[0_1]\nname=Schnitt\n");

    // What was written reads back the same.
    CLayoutInitFileReader again;
    // A new reader takes the values from the disk, not from what the writing reader still holds.
    ASSERT_TRUE(again.Load(target.c_str()));
    LayoutWindowMap back;
    // The mode is the 0 used for writing, so both sides name the same section.
    ASSERT_TRUE(ReadWindowSection(LayoutLocationUser, "Edit", LAYOUT_WINDOW_VISIBLE_VIDEO, back, &again, 0));
    EXPECT_EQ(back[LAYOUT_WINDOW_VISIBLE_VIDEO].position.right, 700);
    EXPECT_EQ(back[LAYOUT_WINDOW_VISIBLE_VIDEO].alignCount, 4);
    EXPECT_EQ(back[LAYOUT_WINDOW_VISIBLE_VIDEO].isMaximized, 1);
}

TEST_F(LayoutFilesTest, UserFileNamesOfPresetsAndOwnLayouts) {
    // A .pmly path gets a new file name, 0_1.umly. Only the end of the path is compared, since the
    // folder in front depends on the machine.
    const std::string preset = GetUserLayoutFilePath("/x/Edit.pmly", LayoutLocationPreset, LAYOUT_OPT_FREE, LAYOUT_NUM_EDIT);
    EXPECT_NE(preset.find("layout/0_1.umly"), std::string::npos) << preset;
    // A .umly path keeps its own file name, whatever the layout number.
    const std::string own = GetUserLayoutFilePath("/x/Mine.umly", LayoutLocationPreset, 0, LAYOUT_NUM_BURN);
    EXPECT_NE(own.find("layout/Mine.umly"), std::string::npos) << own;
    EXPECT_EQ(GetUserLayoutFilePath("", LayoutLocationPreset, 0, 0), "");
    // 0x1234 is neither the user nor the preset location, and the answer is an empty path.
    EXPECT_EQ(GetLayoutFilePath(0x1234, "a.umly"), "");
}


TEST_F(LayoutFilesTest, CutAndDamagedFilesReadWithoutHarm) {
    // Every prefix ending at a line, and values with random bytes: each reads
    // (or is refused) without touching anything outside its records.
    const std::string text = kPreset;
    // The fixed seed makes mt19937 produce the same numbers on each run, so a failing input can be
    // reproduced.
    std::mt19937 random(11);
    std::vector<std::string> inputs;
    // Each prefix stops before its newline, so the last line is always unterminated. The first is
    // just "[LAYOUT]", the last the whole preset without its final newline.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) inputs.push_back(text.substr(0, at));
    for (int n = 0; n < 60; ++n) {
        std::string damaged = text;
        // At most eight bytes change, as a position can be drawn twice. The new byte can be a zero
        // or a line end and can fall inside a section header or a key.
        for (int k = 0; k < 8; ++k) damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
        inputs.push_back(damaged);
    }
    int read = 0;
    for (const std::string& input : inputs) {
        CLayoutInitFileReader reader;
        // Loading must succeed even for damaged text; refusing it is left to the read calls below.
        ASSERT_TRUE(reader.Load(Write("cut.pmly", input).c_str()));
        _tLayoutDescription d;
        d.name = "cut";
        // A refusal is a valid result here, for instance when the damage hits the layout number's
        // name.
        if (!ReadLayoutGlobals(LayoutLocationPreset, d, &reader, 0)) continue;
        LayoutWindowMap map;
        if (ReadWindowSection(LayoutLocationPreset, "cut", LAYOUT_WINDOW_VISIBLE_VIDEO, map, &reader, 1)) {
            const _tLayoutWindowInfo& w = map.at(LAYOUT_WINDOW_VISIBLE_VIDEO);
            // The counts are the limits for walking fixed arrays of four entries, so a larger one
            // would lead past their end.
            EXPECT_LE(w.alignCount, kMaxLayoutEntries);
            EXPECT_LE(w.alignAlternateCount, kMaxLayoutEntries);
            // This also fails for a ratio that is not a number, since comparisons with NaN are
            // false.
            EXPECT_GE(w.aspectRatio, 0);
            ++read;
        }
    }
    // Without this the test would pass even if every input were refused and no record checked.
    EXPECT_GT(read, 10);
}


TEST_F(LayoutFilesTest, NumbersBeyondThirtyTwoBitsAndEndlessRatiosAreRefused) {
    CLayoutInitFileReader reader;
    ASSERT_TRUE(reader.Load(Write("big.pmly",
                                  "[LAYOUT:LAYOUT_WINDOW_VISIBLE_VIDEO]\n"
                                  "minSize=99999999999, 5\n"
                                  "maxSize=-2147483648, 2147483647\n"
                                  "aspectRatio=1e999\n"
                                  "userFlags=4294967296\n")
                                .c_str()));
    LayoutWindowMap map;
    // The text has no [LAYOUT] section, so a window's section can be read without the layout's
    // globals.
    ASSERT_TRUE(ReadWindowSection(LayoutLocationPreset, "big", LAYOUT_WINDOW_VISIBLE_VIDEO, map, &reader, 1));
    const _tLayoutWindowInfo& w = map.at(LAYOUT_WINDOW_VISIBLE_VIDEO);
    EXPECT_EQ(w.minSize.cx, 0);  // too big for its field: the field stays
    // The 5 would fit, but it follows a refused number and is not stored either.
    EXPECT_EQ(w.minSize.cy, 0);
    EXPECT_EQ(w.maxSize.cx, INT32_MIN);  // the ends of the range still fit
    EXPECT_EQ(w.maxSize.cy, INT32_MAX);
    // 1e999 is beyond the range of a double and would become infinity; the ratio stays 0 instead.
    EXPECT_EQ(w.aspectRatio, 0);
    EXPECT_EQ(w.userFlags, 0);  // the default
}

}  // namespace
