// The shortcut table in shortcut files, in the settings and as a text
// export: real files in a temporary folder, the count rule that keeps a
// hostile file from resizing the table, entries taken as parsed, and the
// shipped scheme applied through the main frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/dialogs/shortcuts/tests/shortcut_fixture.h"

namespace shortcut_files_test {

using shortcut_test::ReadWhole;
using shortcut_test::SameEntries;
using shortcut_test::TableOnlyFrame;
using shortcut_test::TempFolder;
using shortcut_test::WriteWhole;

// Gives entries that can be predicted from their index: the flags cycle through 1, 5, 9 and 13,
// the key runs from 0x30 and repeats after 200 entries, and the command is 32768 plus the index.
// Entry 999 has flags 13, key 0xF7 and command 0x83E7.
ShortcutTable NumberedTable(size_t count) {
    ShortcutTable table;
    for (size_t i = 0; i < count; ++i)
        table.push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | (i % 4) * 4), static_cast<WORD>(0x30 + i % 200),
                              static_cast<WORD>(32768 + i)});
    return table;
}

TEST(ShortcutFiles, ATableOf1001EntriesWritesFourDigitKeysFrom1000AndReadsBackEqual) {
    TempFolder folder;
    // Needed although nothing here reads its table: LoadShortcutTable refuses to read while no
    // main frame exists.
    TableOnlyFrame frame;
    const std::string file = folder.File("many.ssc");
    const ShortcutTable written = NumberedTable(1001);
    SaveShortcutTable(written.data(), written.size(), file.c_str());
    const std::string text = ReadWhole(file);
    EXPECT_NE(text.find("[Accelerators]"), std::string::npos);
    EXPECT_NE(text.find("AccelNumbers=1001\n"), std::string::npos);
    EXPECT_NE(text.find("Acc000=1 30 8000\n"), std::string::npos);
    // Index 999 gives 999 % 4 = 3, so the flags are 1 + 12 = 13, written as a hexadecimal d. Index
    // 1000 starts the cycle again with 1.
    EXPECT_NE(text.find("Acc999=d "), std::string::npos);
    EXPECT_NE(text.find("Acc1000=1 "), std::string::npos);
    // Three digits are the least width, not a fixed one: keys below 1000 must not be widened
    // because the table needs a fourth digit elsewhere.
    EXPECT_EQ(text.find("Acc0999"), std::string::npos);
    ShortcutTable read;
    ASSERT_TRUE(LoadShortcutTable(&read, file.c_str()));
    EXPECT_TRUE(SameEntries(read, written));
}

TEST(ShortcutFiles, SavingFiveOverEightKeepsTheOldKeysAndLoadsFive) {
    TempFolder folder;
    TableOnlyFrame frame;
    const std::string file = folder.File("shrunk.ssc");
    const ShortcutTable eight = NumberedTable(8);
    SaveShortcutTable(eight.data(), eight.size(), file.c_str());
    ShortcutTable five = NumberedTable(5);
    // Shifts the commands so that the five entries differ from the first five of the longer table.
    // Otherwise entries left over from the first save would compare equal.
    for (ACCEL& e : five) e.cmd = static_cast<WORD>(e.cmd + 100);
    SaveShortcutTable(five.data(), five.size(), file.c_str());
    const std::string text = ReadWhole(file);
    // Saving writes the keys it needs and removes none, so entries 5 to 7 remain in the file. The
    // count alone decides how many are read.
    for (const char* key : {"Acc005=", "Acc006=", "Acc007="}) EXPECT_NE(text.find(key), std::string::npos) << key;
    EXPECT_NE(text.find("AccelNumbers=5\n"), std::string::npos);
    ShortcutTable read;
    ASSERT_TRUE(LoadShortcutTable(&read, file.c_str()));
    EXPECT_TRUE(SameEntries(read, five));

    // Other keys of the section stay too; a line without a key cannot stop the save.
    const std::string other = folder.File("other.ssc");
    // Puts a comment, a line without a key, an old entry beyond the new count, an unrelated key
    // and a second section into one file, all of which must survive the save.
    WriteWhole(other, "; mine\n[Accelerators]\n=junk\nAcc009=1 2 3\nNote=keep\n[Else]\nA=1\n");
    SaveShortcutTable(five.data(), 2, other.c_str());
    const std::string kept = ReadWhole(other);
    for (const char* line : {"; mine\n", "Acc009=1 2 3\n", "Note=keep\n", "AccelNumbers=2\n", "[Else]\nA=1\n"})
        EXPECT_NE(kept.find(line), std::string::npos) << line;
    ASSERT_TRUE(LoadShortcutTable(&read, other.c_str()));
    // Acc009 is still in the file, but with a count of 2 it is not read.
    EXPECT_EQ(read.size(), 2u);
}

TEST(ShortcutFiles, AMalformedCountLeavesTheTableAsItWas) {
    TempFolder folder;
    TableOnlyFrame frame;
    const ShortcutTable before = NumberedTable(3);
    struct Case {
        const char* countLine;  // null: no count at all
        bool loads;
        size_t size;
    };
    // A count is taken from its leading number: blanks before it and text after it are ignored, so
    // " 4 entries" gives 4. Zero, negative, missing and too large counts all refuse the load
    // instead of being cut to a usable value.
    const Case cases[] = {
        {"AccelNumbers=0", false, 0},          {nullptr, false, 0},
        {"AccelNumbers=-3", false, 0},         {"AccelNumbers=2000000000", false, 0},
        {"AccelNumbers=x", false, 0},          {"AccelNumbers=32768", false, 0},
        {"AccelNumbers=", false, 0},           {"AccelNumbers=99999999999999999999", false, 0},
        {"AccelNumbers=2", true, 2},           {"AccelNumbers= 4 entries", true, 4},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countLine ? c.countLine : "(missing)");
        // A new file each time: the settings layer knows a file again by its identity.
        const std::string file = folder.File("count" + std::to_string(n++) + ".ssc");
        // The file always has two valid entries, so the outcome depends on the count line alone. A
        // count of 4 asks for two entries more than there are.
        WriteWhole(file, std::string("[Accelerators]\n") + (c.countLine ? c.countLine : "") +
                             "\nAcc000=b 5a 812e\nAcc001=3 20 cc99\n");
        // A fresh copy for each case, so that a table loaded in one case cannot hide a change in
        // the next.
        ShortcutTable table = before;
        EXPECT_EQ(LoadShortcutTable(&table, file.c_str()), c.loads);
        if (!c.loads) {
            EXPECT_TRUE(SameEntries(table, before));
            continue;
        }
        ASSERT_EQ(table.size(), c.size);
        EXPECT_EQ(GetShortcutName(table[0]), "Ctrl+Z");
        // The last number of the line is hexadecimal: cc99 is 52377.
        EXPECT_EQ(table[1].cmd, 52377);
        for (size_t i = 2; i < table.size(); ++i) EXPECT_EQ(table[i].cmd, 0) << "a missing key is an all-zero entry";
    }
}

TEST(ShortcutFiles, EntriesAreTakenAsParsedAndIncompleteOnesAreZero) {
    struct Case {
        const char* text;
        bool parsed;
        ACCEL entry;
    };
    // The three numbers are read as hexadecimal with or without a 0x prefix, so "10" is 16. Two
    // good numbers followed by a bad one still fail, and then the whole entry is zero, not just
    // its last part.
    const Case cases[] = {
        {"b 5a 812e", true, {0x0B, 0x5A, 0x812E}},
        {"  0x3 0X41 10", true, {0x03, 0x41, 0x10}},
        {"1ff 1ffff 12345", true, {0xFF, 0xFFFF, 0x2345}},  // each in its own width
        {"0 0 0", true, {0, 0, 0}},
        {"b 5a", false, {}},
        {"b", false, {}},
        {"", false, {}},
        {"ctrl z undo", false, {}},
        {"b 5a zz", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with values other than zero, so the zeros expected after a failure must have been
        // written by the parser.
        ACCEL entry{1, 2, 3};
        EXPECT_EQ(ParseShortcutEntry(c.text, entry), c.parsed);
        EXPECT_EQ(entry.fVirt, c.entry.fVirt);
        EXPECT_EQ(entry.key, c.entry.key);
        EXPECT_EQ(entry.cmd, c.entry.cmd);
    }
    // Written in lower case without prefix or padding, the same form the parser reads.
    EXPECT_EQ(FormatShortcutEntry(ACCEL{0x1B, 0x74, 0xFFFF}), "1b 74 ffff");
}

TEST(ShortcutFiles, TheSettingsHoldTheTableAndAZeroCountChangesNothing) {
    TableOnlyFrame frame;
    shortcut_test::ForgetStoredShortcuts();
    const ShortcutTable before = NumberedTable(2);
    frame.table = before;
    // A null table means the frame's own and a null path means the settings. With nothing stored
    // there the load fails and the frame keeps its entries.
    EXPECT_FALSE(LoadShortcutTable(nullptr, nullptr));
    EXPECT_TRUE(SameEntries(frame.table, before));
    const ShortcutTable stored = NumberedTable(40);
    SaveShortcutTable(stored.data(), stored.size(), nullptr);
    EXPECT_EQ(AppServices().GetIniText(kShortcutSection, "Acc039", ""), FormatShortcutEntry(stored[39]));
    EXPECT_TRUE(LoadShortcutTable(nullptr, nullptr));
    EXPECT_TRUE(SameEntries(frame.table, stored));
    // Only the count is spoiled. The 40 stored entries remain valid, so the refusal below cannot
    // come from missing entries.
    AppServices().WriteIniInt(kShortcutSection, kShortcutCountKey, -3, nullptr);
    frame.table = before;
    EXPECT_FALSE(LoadShortcutTable(nullptr, nullptr));
    EXPECT_TRUE(SameEntries(frame.table, before));
    // This test has no fixture to clean up after it, and the settings would carry its entries into
    // the next one.
    shortcut_test::ForgetStoredShortcuts();
}

// The file is valid and its count is 1, so the missing frame is the only reason left for the load
// to fail. The command 32768 is the one NumberedTable gave.
TEST(ShortcutFiles, NothingIsReadWithoutAMainFrame) {
    TempFolder folder;
    const std::string file = folder.File("one.ssc");
    WriteWhole(file, "[Accelerators]\nAccelNumbers=1\nAcc000=3 20 cc99\n");
    ShortcutTable table = NumberedTable(1);
    EXPECT_FALSE(LoadShortcutTable(&table, file.c_str()));
    EXPECT_EQ(table[0].cmd, 32768);
}

TEST(ShortcutFiles, ReadingAFileRecordsTheFeatureUseWhateverTheCount) {
    TempFolder folder;
    TableOnlyFrame frame;
    std::vector<std::string> uses;
    SetShortcutFeatureUseRecorder([&](const std::string& group, const std::string& key, uint32_t flags) {
        uses.push_back(group + "/" + key + "/" + std::to_string(flags));
    });
    const std::string file = folder.File("Mine.ssc");
    WriteWhole(file, "[Accelerators]\nAccelNumbers=0\n");
    ShortcutTable table;
    LoadShortcutTable(&table, file.c_str());
    // The recorder refers to a local list and is kept outside this test, so it has to be removed
    // before the list goes.
    SetShortcutFeatureUseRecorder(nullptr);
    // Both uses are recorded although the count of 0 makes the load fail. The second key contains
    // the file's name without its folder.
    EXPECT_EQ(uses, (std::vector<std::string>{"MODULES/LoadAcceleratorTable/0", "BASIC_SETTINGS/ShortCutTable_Mine.ssc/64"}));
}

TEST(ShortcutFiles, TheTextExportHasOneLinePerShortcutWithLineFeedsOnly) {
    TempFolder folder;
    TableOnlyFrame frame;
    // The last command has no description, and its line must still appear with the semicolon and
    // nothing after it.
    const ShortcutTable table = {{FVIRTKEY | FCONTROL, 'Z', 33070}, {FVIRTKEY, VK_SPACE, 52377}, {FVIRTKEY, 'Q', 1}};
    // The ending is in capitals on purpose: the choice of the text export must not depend on upper
    // or lower case.
    const std::string file = folder.File("list.CSV");
    SaveShortcutTable(table.data(), table.size(), file.c_str());
    EXPECT_EQ(ReadWhole(file), "Ctrl+Z;Takes back the last change\nSpacebar;Starts or stops the playback\nQ;\n");
    // Never read back as a table.
    ShortcutTable unchanged = table;
    EXPECT_FALSE(LoadShortcutTable(&unchanged, file.c_str()));
    EXPECT_TRUE(SameEntries(unchanged, table));
    // A file that cannot be made: nothing, and nothing else happens.
    const std::string nowhere = folder.File("missing/folder/list.csv");
    SaveShortcutTable(table.data(), table.size(), nowhere.c_str());
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST(ShortcutFiles, ExportedTextsStopAtTheLastLineFeedAndAtACharacterBoundary) {
    TempFolder folder;
    TableOnlyFrame frame;
    // Takes the descriptions from the test's own resources, which have texts for the commands
    // 40001 to 40003. The module is taken back after the save, because later tests read the
    // program's texts.
    SetShortcutResourceModule(plat::res::ResourceModule("app_dialogs_tests"));
    const ShortcutTable table = {{FVIRTKEY, 'A', 40001}, {FVIRTKEY, 'B', 40002}, {FVIRTKEY, 'C', 40003}};
    const std::string file = folder.File("texts.csv");
    SaveShortcutTable(table.data(), table.size(), file.c_str());
    SetShortcutResourceModule(nullptr);
    std::string longest;
    for (int i = 0; i < 511; ++i) longest += "\xC3\xA4";  // 1,022 bytes: the 512th would pass 1,023
    // The first text stops at 1,022 bytes, as one more two-byte character would not fit in 1,023
    // and half of it would be broken UTF-8. The second keeps the line feed inside it, and the
    // third, which has none, is written whole.
    EXPECT_EQ(ReadWhole(file), "A;" + longest + "\nB;First line\nsecond line\nC;No line feed at all\n");
}

// Points the program at the shipped data folder and undoes that afterwards. Applying a scheme
// changes the settings and the lookup, both of which outlive a test, so TearDown clears them too.
class ShippedSchemes : public ::testing::Test {
protected:
    void SetUp() override {
        std::string folder = VIDCRAFT_SHIPPED_SHORTCUT_FOLDER;
        // The build supplies the shortcut folder itself, while the environment variable needs the
        // folder two levels above it. The length of the fixed ending is cut off, so the supplied
        // path has to end in exactly that text.
        dataFolder_ = folder.substr(0, folder.size() - std::string("/Default/Shortcuts").size());
        ::setenv("VIDCRAFT_DATA_DIR", dataFolder_.c_str(), 1);
        shortcut_test::ForgetStoredShortcuts();
    }
    void TearDown() override {
        ::unsetenv("VIDCRAFT_DATA_DIR");
        shortcut_test::ForgetStoredShortcuts();
        ClearShortcutLookup();
    }
    std::string dataFolder_;
};

TEST_F(ShippedSchemes, TheStudioSchemeBecomesTheTableTheSettingsAndTheLookup) {
    TableOnlyFrame frame;
    char folder[MAX_PATH] = {};
    ASSERT_TRUE(GetShortcutFolder(folder));
    EXPECT_EQ(std::string(folder), dataFolder_ + "/Default/Shortcuts/");
    // Starts with three other entries, so the 22 found later show that the scheme replaces the
    // table and does not add to it.
    frame.table = NumberedTable(3);
    LoadShortcutScheme("Kaso_Studio.ssc");
    ASSERT_EQ(frame.table.size(), 22u);
    for (const ACCEL& e : frame.table) {
        // The mask leaves the modifiers out, so entries may have any of them, but both base flags
        // must be set.
        EXPECT_EQ(e.fVirt & (FVIRTKEY | FNOINVERT), FVIRTKEY | FNOINVERT);
        EXPECT_NE(e.cmd, 0);
    }
    EXPECT_EQ(GetShortcutName(frame.table[0]), "Spacebar");
    EXPECT_EQ(AppServices().GetIniInt(kShortcutSection, kShortcutCountKey, 0), 22);
    // As many lookup entries as table entries means that no two shortcuts of the scheme share the
    // same key and modifiers.
    EXPECT_EQ(ShortcutLookup().size(), 22u);
    EXPECT_EQ(ShortcutTextForCommand(33071), "Ctrl+Shift+Z");
    // A scheme that is not there, or none: nothing changes.
    LoadShortcutScheme("Missing.ssc");
    LoadShortcutScheme("");
    LoadShortcutScheme(nullptr);
    EXPECT_EQ(frame.table.size(), 22u);
}

TEST_F(ShippedSchemes, TheDefaultResetAppliesTheBuiltInTable) {
    std::vector<std::string> uses;
    SetShortcutFeatureUseRecorder(
        [&](const std::string& group, const std::string& key, uint32_t) { uses.push_back(group + "/" + key); });
    // Called before the frame exists. Not even the feature use may be recorded then, which the
    // empty list confirms.
    ResetShortcutsToDefault();  // without a main frame: nothing
    EXPECT_TRUE(uses.empty());
    TableOnlyFrame frame;
    ResetShortcutsToDefault();
    SetShortcutFeatureUseRecorder(nullptr);
    EXPECT_EQ(frame.table.size(), 288u);
    EXPECT_EQ(AppServices().GetIniInt(kShortcutSection, kShortcutCountKey, 0), 288);
    EXPECT_EQ(uses, (std::vector<std::string>{"BASIC_SETTINGS/ShortCutTable_default"}));
}

TEST_F(ShippedSchemes, AProgramFolderTooLongForTheShortcutFolderFails) {
    TempFolder folder;
    // The name of 240 characters, the slash before it and "/Default/Shortcuts/" with 19 already
    // make 260, without the temporary folder in front. MAX_PATH is 260 including the terminating
    // null, so the result cannot fit.
    std::string deep = folder.Path() + "/" + std::string(240, 'd');
    ::setenv("VIDCRAFT_DATA_DIR", deep.c_str(), 1);
    // The starting text shows whether a failed call writes to the caller's buffer; it must not
    // leave a shortened path there.
    char buffer[MAX_PATH] = "untouched";
    EXPECT_FALSE(GetShortcutFolder(buffer));
    EXPECT_STREQ(buffer, "untouched");
}

// A mutation sweep over a 200-entry shortcut file: every read stays in bounds
// and either loads the count the file says or leaves the table unchanged.
TEST(ShortcutFiles, MutatedShortcutFilesLoadOrLeaveTheTable) {
    TempFolder folder;
    TableOnlyFrame frame;
    const std::string file = folder.File("sweep.ssc");
    const ShortcutTable original = NumberedTable(200);
    SaveShortcutTable(original.data(), original.size(), file.c_str());
    const std::string text = ReadWhole(file);
    // Chosen to hit the parts of the format: string and line ends, the key separator, a section
    // start, a minus sign, digits that enlarge numbers, a blank, and a byte that is not valid
    // UTF-8.
    const char replacements[] = {'\0', '\n', '=', '[', '-', 'f', '9', ' ', '\xFF'};
    size_t loads = 0;
    for (size_t at = 0; at < text.size(); at += 7) {
        std::string mutated = text;
        // The step of 7 and the nine replacements share no factor, so nine steps in a row use each
        // replacement once.
        mutated[at] = replacements[at % sizeof replacements];
        if (at % 3 == 0) mutated.resize(at + 1);  // cut short as well
        // Each variant gets its own file name, since the settings layer recognises a file it has
        // read before and could answer with the earlier content.
        const std::string each = folder.File("sweep" + std::to_string(at) + ".ssc");
        WriteWhole(each, mutated);
        // Starts with one entry, so a refused load must leave a size of exactly 1.
        ShortcutTable table = NumberedTable(1);
        if (LoadShortcutTable(&table, each.c_str())) {
            ++loads;
            EXPECT_GE(table.size(), 1u);
            EXPECT_LE(table.size(), static_cast<size_t>(kMaxShortcutCount));
        } else {
            EXPECT_EQ(table.size(), 1u);
        }
    }
    // Guards the sweep itself: if every variant were refused, the checks on loaded tables would
    // never have run.
    EXPECT_GT(loads, 0u);
}

}  // namespace shortcut_files_test
