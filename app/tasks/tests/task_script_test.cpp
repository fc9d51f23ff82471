// The script parser: placeholders, values, products and the task list.

#include "app/tasks/task_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tasks/tests/task_test_support.h"
#include "platform/fs/file_info.h"

using task_test::Places;
using task_test::Product;
using task_test::RecordingHost;

namespace {

// The first line of b has to name its section. A line with an empty section would be counted to
// the last section of a.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// A name in no table expands to nothing instead of staying in the text, so a misspelt placeholder
// vanishes without an error.
TEST(AppTaskScript, PlaceholdersExpandByTheirTable) {
    Places p;
    RecordingHost host;
    // The only setting this host keeps, which is why the export folder below expands to nothing.
    host.settings = {{"ssb_TakeDirectory", "/takes/"}};
    CTaskIniParser parser(p.places, host);
    parser.SetDefine("Foo", "bar");
    parser.SetDefine("dodropfile", "");
    const std::string content = p.tree / "content";
    const std::string temp = p.tree / "tmp";
    struct Case {
        const char* text;
        std::string expanded;
    } cases[] = {
        {"#*tempdir#", temp},
        {"#tempdir#", temp + "/"},
        {"#\\installdir#", content + "/"},
        {"#installdir#", content},
        {"a#r#b", "a\rb"},
        {"#0a#", "\n"},
        {"#2C#", ","},
        {"#0g#", ""},
        {"#0#", ""},
        {"#abc#", ""},
        {"##", ""},
        {"x#Foo#y", "xbary"},
        {"#foo#", ""},  // defines are case-sensitive
        {"#SSB_TAKEDIRECTORY#", "/takes/"},
        {"#ssb_ExportDirectory#", ""},  // a setting the host does not keep
        {"#dodropfile#", ""},
        {"ab#unterminated", "ab"},
        {"#n##t#", "\n\t"},
        {"plain", "plain"},
    };
    // Exactly two hexadecimal digits give a character: "0a" is 10, a line feed, and "2C" is 44, a
    // comma. "0g", "0" and "abc" do not fit and give nothing. An opening # without a closing one
    // drops the rest, so "ab#unterminated" becomes "ab".
    for (const Case& c : cases) EXPECT_EQ(parser.ExpandPlaceholders(c.text), c.expanded) << c.text;
}

// The parser remembers the path it made for each name, so tasks of one script can share a temp
// file by its name.
TEST(AppTaskScript, TempFilesAreMadeOncePerNameInTheTempFolder) {
    Places p;
    RecordingHost host;
    CTaskIniParser parser(p.places, host);
    const std::string first = parser.ExpandPlaceholders("#tempfile1#");
    EXPECT_EQ(parser.ExpandPlaceholders("#tempfile1#"), first);
    const std::string second = parser.ExpandPlaceholders("#tempfile2#");
    EXPECT_NE(second, first);
    for (const std::string& path : {first, second}) {
        EXPECT_EQ(path.rfind(p.tree / "tmp/qz", 0), 0u) << path;
        // Expanding the placeholder already creates the file, empty, so the name is taken from
        // then on.
        EXPECT_TRUE(plat::IsRegularFile(path));
        EXPECT_EQ(plat::FileSizeOf(path), 0);
    }
}

TEST(AppTaskScript, ValuesAreTrimmedAndKeepEverythingAfterTheFirstEquals) {
    Places p;
    task_test::WriteFile(p.tree / "s.ini", "[Sec]\nk=a=b\nKey =  padded  \nk2=one\nk2=two\n");
    RecordingHost host;
    CTaskIniParser parser(p.places, host);
    parser.LoadTaskIni(p.tree / "s.ini");
    // Section and key match in any case, and only the first "=" divides the line, so the value is
    // "a=b".
    EXPECT_EQ(parser.GetValue("sec", "K"), "a=b");
    EXPECT_EQ(parser.GetValue("Sec", "key"), "padded");
    // The default is trimmed in the same way as a stored value.
    EXPECT_EQ(parser.GetValue("Sec", "missing", " dflt "), "dflt");

    // Only the first two bars divide a line: "|y||z" has an empty section, which continues "A",
    // the key "y" and the value "|z".
    parser.LoadTaskEntries({"A|x|1=2", "|y||z", "B|x|3", ""});
    EXPECT_EQ(parser.GetValue("a", "x"), "1=2");
    EXPECT_EQ(parser.GetValue("a", "y"), "|z");
    EXPECT_EQ(parser.GetValue("b", "x"), "3");
    EXPECT_EQ(parser.GetValue("sec", "k"), "");  // the load replaced the entries

    // A file that cannot be read leaves no entries from the earlier load, and Parse then reports
    // false.
    parser.LoadTaskIni(p.tree / "missing.ini");
    EXPECT_EQ(parser.EntryCount(), 0u);
    EXPECT_FALSE(parser.Parse());
}

// A product without id or version keys applies to every host. Both ends of the range are included.
TEST(AppTaskScript, ProductsApplyByIdAndVersionRange) {
    Places p;
    RecordingHost host;  // "vidcraft_plus_2027", version 8.0.0.1
    struct Case {
        std::vector<std::string> keys;
        bool applies;
    } cases[] = {
        {{}, true},
        {{"|id|VIDCRAFT_plus"}, true},
        {{"|id|other"}, false},
        {{"|versionend|8.0.0.0"}, false},
        {{"|versionend|8.0.0.1"}, true},
        {{"|versionstart|8.0.0.2"}, false},
        {{"|versionstart|7.9.65535.65535", "|versionend|8.1.0.0"}, true},
    };
    for (const Case& c : cases) {
        CTaskIniParser parser(p.places, host);
        std::vector<std::string> lines{"p|count|0"};
        lines.insert(lines.end(), c.keys.begin(), c.keys.end());
        parser.LoadTaskEntries(lines);
        EXPECT_EQ(parser.IsProductApplicable("p"), c.applies) << (c.keys.empty() ? "" : c.keys[0]);
    }
}

TEST(AppTaskScript, TheFirstApplicableProductRunsAndEndStopsItsList) {
    Places p;
    RecordingHost host;
    CTaskIniParser parser(p.places, host);
    parser.LoadTaskEntries({"start|count|3", "|item1|", "|item2|old", "|item3|new", "old|versionend|7.0.0.0",
                            "|count|1", "|task1|cmdA", "new|count|4", "|task1|a", "|task2|", "|task3|END", "|task4|b",
                            "a|task|Cmdid", "|cmdid|100", "b|task|Cmdid", "|cmdid|200", "cmdA|task|Cmdid",
                            "|cmdid|300"});
    EXPECT_TRUE(parser.Parse());
    EXPECT_EQ(host.commands, std::vector<unsigned>{100});
    // The empty task name is left out, while "b" is listed although END keeps it from running: the
    // list is built in full before its first task starts.
    EXPECT_EQ(parser.TaskList(), (std::vector<std::string>{"a", "END", "b"}));
    // A second run keeps the list and appends to it: the earlier tasks run first.
    EXPECT_TRUE(parser.Parse());
    // The list is now a, END, b, a, END, b. The run starts at the front and stops at the first
    // END, so it adds one command and not two.
    EXPECT_EQ(host.commands, (std::vector<unsigned>{100, 100}));
    EXPECT_EQ(parser.TaskList().size(), 6u);
}

TEST(AppTaskScript, UnknownAndMissingKindsAreFalseAndTheListGoesOn) {
    Places p;
    RecordingHost host;
    CTaskIniParser parser(p.places, host);
    // "u" names an unknown kind, "m" has no task key, and "c" writes its kind in small letters,
    // which is accepted.
    parser.LoadTaskEntries(Join(Product({"u", "m", "c"}),
                                {"u|task|Format", "m|other|1", "c|task|cmdid", "|cmdid|7"}));
    EXPECT_FALSE(parser.Parse());
    EXPECT_EQ(host.commands, std::vector<unsigned>{7});
}

TEST(AppTaskScript, AScriptThatJumpsRoundForeverIsStopped) {
    Places p;
    RecordingHost host;
    CTaskIniParser parser(p.places, host);
    // The filled "existing" makes AskUser take action_ok each time, so the list returns to "c"
    // without end unless the parser stops it.
    parser.LoadTaskEntries(Join(Product({"c", "loop"}), {"c|task|Cmdid", "|cmdid|5", "loop|task|AskUser",
                                                         "|existing|1", "|action_ok|c"}));
    EXPECT_FALSE(parser.Parse());
    // More than one command shows that the jump was followed. The upper bound leaves the parser's
    // exact limit open.
    EXPECT_GT(host.commands.size(), 1u);
    EXPECT_LT(host.commands.size(), 2000u);
}

TEST(AppTaskScript, PathsAreRewrittenIntoTheStyleAndEffectFolders) {
    Places p;
    RecordingHost host;
    // One folder ends in a slash and the other does not; the rewritten paths must have exactly one
    // slash at the join in both cases.
    host.settings = {{"ssb_StyleDirectory", "/styles/"}, {"ssb_ImageFXDirectory", "/fx"}};
    CTaskIniParser parser(p.places, host);
    const std::string content = p.tree / "content";
    struct Case {
        std::string path, condition, rewritten;
    } cases[] = {
        {content + "\\Styles\\x.ini", "", "/styles/x.ini"},
        {content + "/Other/x", "", content + "/Other/x"},
        {content + "/Other/x", "*.Styles", "/fx/Other/x"},
        {"/elsewhere/x", "Styles", "/elsewhere/x"},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        // The path is changed in place. With no condition only paths below content/Styles move to
        // the style folder; with "*.Styles" another path below content moves to the effect folder.
        // A path outside content stays as it is.
        parser.RewritePath(path, c.condition);
        EXPECT_EQ(path, c.rewritten) << c.path << " / " << c.condition;
    }
}

TEST(AppTaskScript, CommandLinesSplitWithoutAShell) {
    // Quotes inside a word join it, so e"f g"h becomes "ef gh", and a backslash before a quote
    // keeps the quote. Signs with a meaning in a shell stay plain text.
    EXPECT_EQ(SplitCommandLine("  /a/b  \"c d\" e\"f g\"h \"x\\\"y\" $(rm) ;|"),
              (std::vector<std::string>{"/a/b", "c d", "ef gh", "x\"y", "$(rm)", ";|"}));
    // Blanks alone give no arguments at all, not one empty argument.
    EXPECT_TRUE(SplitCommandLine("   ").empty());
}
