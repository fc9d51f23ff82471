// The eleven task kinds, each confined to the program's places.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/tasks/task_script.h"
#include "app/tasks/tests/task_test_support.h"
#include "core/log/logger_registry.h"
#include "platform/config/profile.h"
#include "platform/config/registry.h"
#include "platform/fs/file_info.h"
#include "platform/fs/special_folders.h"

using task_test::Places;
using task_test::Product;
using task_test::ReadFile;
using task_test::RecordingHost;
using task_test::WriteFile;

namespace {

// Runs one task section given as "key|value" lines with a parser of its own
// (a parser keeps its task list between runs); the result of the task.
bool RunTask(const TaskPlaces& places, ITaskHost& host, const std::vector<std::string>& keys,
             const std::vector<std::pair<std::string, std::string>>& defines = {}) {
    // The defines are set before Parse, because the placeholders in the keys may refer to them.
    CTaskIniParser parser(places, host);
    for (const auto& [name, value] : defines) parser.SetDefine(name, value);
    std::vector<std::string> lines = Product({"t"});
    // The first key opens section "t"; the later lines leave the section empty and so belong to
    // the one before them. That is why the "task|..." key comes first in the callers' lists.
    lines.push_back("t|" + keys.front());
    for (size_t i = 1; i < keys.size(); ++i) lines.push_back("|" + keys[i]);
    parser.LoadTaskEntries(lines);
    return parser.Parse();
}

}  // namespace

// The rows share one tree and run in order: "user/new" has to be made by the mkdir row before the
// rmdir row can remove it.
TEST(AppTaskKinds, FileopWorksInsideTheProgramsFoldersOnly) {
    Places p;
    RecordingHost host;
    const std::string c = p.tree / "content";
    WriteFile(c + "/a.txt", "A");
    WriteFile(c + "/pack.mis", "P");
    WriteFile(p.tree / "outside/secret", "S");
    // Paths through this link look as if they were below content but lead to the outside folder,
    // so comparing the text of a path is not enough to refuse them.
    symlink((p.tree / "outside").c_str(), (c + "/escape").c_str());
    struct Case {
        std::vector<std::string> keys;
        bool result;
    } cases[] = {
        {{"task|Fileop", "op|copy", "file|#installdir#\\a.txt", "targetfile|" + (p.tree / "media/b.txt")}, true},
        {{"task|Fileop", "op|copy", "file|" + c + "/missing", "targetfile|" + c + "/x"}, false},
        {{"task|Fileop", "op|copy", "file|" + c + "/a.txt"}, false},  // no target
        {{"task|Fileop", "op|copy", "file|" + c + "/a.txt", "targetfile|" + (p.tree / "outside/a")}, false},
        {{"task|Fileop", "op|copy", "file|" + c + "/../outside/secret", "targetfile|" + c + "/s"}, false},
        {{"task|Fileop", "op|copy", "file|" + c + "/escape/secret", "targetfile|" + c + "/s"}, false},
        {{"task|Fileop", "op|delete", "file|" + c + "/escape/secret"}, false},
        {{"task|Fileop", "op|delete", "file|" + c + "/pack.mis"}, true},  // a package is kept
        {{"task|Fileop", "op|mkdir", "file|" + (p.tree / "user/new")}, true},
        {{"task|Fileop", "op|rmdir", "file|" + (p.tree / "user/new")}, true},
        {{"task|Fileop", "op|move", "file|" + c + "/missing", "targetfile|" + c + "/m"}, false},
        {{"task|Fileop", "op|chmod", "file|" + c + "/a.txt", "targetfile|" + c + "/m"}, false},
        {{"task|Fileop", "op|copy", "file|relative.txt", "targetfile|" + c + "/m"}, false},
    };
    // The message prints keys 1 and 2, so every row needs at least three entries.
    for (const Case& k : cases) EXPECT_EQ(RunTask(p.places, host, k.keys), k.result) << k.keys[1] << " " << k.keys[2];
    EXPECT_EQ(ReadFile(p.tree / "media/b.txt"), "A");
    // Deleting the package reported true although the file stays; the result alone would not show
    // that it was kept.
    EXPECT_TRUE(plat::IsRegularFile(c + "/pack.mis"));
    // The row that deletes through the link must not have reached the real file.
    EXPECT_EQ(ReadFile(p.tree / "outside/secret"), "S");
    EXPECT_FALSE(plat::PathExists(p.tree / "outside/a"));
    // Two copies aimed at this target, one from a path with ".." and one through the link. Its
    // absence shows that outside content cannot be brought in either.
    EXPECT_FALSE(plat::PathExists(c + "/s"));
}

// ConfinedPath answers with an empty string when no root accepts the path. The file exists, so the
// refusal comes from the roots.
TEST(AppTaskKinds, ARootThatIsTooWideConfinesNothing) {
    Places p;
    WriteFile(p.tree / "content/a.txt", "A");
    for (const std::string& wide : {std::string("/"), plat::HomeFolder()}) {
        EXPECT_EQ(CTaskIniParser::ConfinedPath(p.tree / "content/a.txt", {wide}), "") << wide;
    }
    // A root that is too wide is passed over and does not spoil the list: "/" is ignored and the
    // content folder after it still accepts the file.
    EXPECT_NE(CTaskIniParser::ConfinedPath(p.tree / "content/a.txt", {"/", p.tree / "content"}), "");
}

// Both tasks have to run in one parser, because the move's target is kept there for OpenProject.
// RunTask would not do, as it makes a new parser for each section.
TEST(AppTaskKinds, AMoveWithoutOverrideGoesToAFreeNumberedFolderThatOpenProjectUses) {
    Places p;
    RecordingHost host;
    const std::string c = p.tree / "content";
    WriteFile(c + "/in/Movie.zuz", "M");
    // The target has to exist already, for that is what sends the move to a numbered folder.
    plat::CreateFolders(c + "/Target");
    CTaskIniParser parser(p.places, host);
    parser.LoadTaskEntries({"start|count|1", "|item1|p", "p|count|2", "|task1|mv", "|task2|op", "mv|task|Fileop",
                            "|op|move", "|file|" + c + "/in", "|targetfile|" + c + "/Target", "|override|0",
                            "op|task|OpenProject", "|file|C:\\old\\Movie.zuz"});
    EXPECT_TRUE(parser.Parse());
    // "Target" is taken, so the first free name is used, with three digits counted from 000. The
    // kept path ends in a slash.
    EXPECT_EQ(parser.LastMoveTarget(), c + "/Target000/");
    EXPECT_EQ(ReadFile(c + "/Target000/Movie.zuz"), "M");
    // Of the script's "C:\old\Movie.zuz" only the file name is used; the folder comes from the
    // move.
    EXPECT_EQ(host.opened, std::vector<std::string>{c + "/Target000/Movie.zuz"});
    EXPECT_TRUE(parser.ProjectOpened());
}

// Covers a jump backwards, a jump forwards and an action that names no task. The script writes
// FIRST for the task "first", so the names match without regard to case.
TEST(AppTaskKinds, AskUserJumpsToItsActionsAndCountsUnknownOnesFalse) {
    Places p;
    RecordingHost host;
    CTaskIniParser parser(p.places, host);
    // "existing" is set on the first pass, so the ok action jumps back even
    // though the user pressed the second button; on the second pass the
    // define is empty and the cancel action goes on to "last".
    parser.LoadTaskEntries({"start|count|1", "|item1|p", "p|count|5", "|task1|first", "|task2|mark", "|task3|ask",
                            "|task4|gone", "|task5|last", "first|task|Define", "|name|again", "|value|#pass#",
                            "mark|task|Define", "|name|pass", "|value|", "ask|task|AskUser", "|question|Again?",
                            "|name_ok|Yes", "|name_cancel|No", "|existing|#again#", "|action_ok|FIRST",
                            "|action_cancel|last", "gone|task|Cmdid", "|cmdid|2", "last|task|Cmdid", "|cmdid|3"});
    // First pass: "again" takes the value 1 from "pass", then "mark" empties "pass", and the
    // filled "existing" leads to action_ok. Second pass: "again" becomes empty, so the second
    // button counts and the list goes on at "last".
    parser.SetDefine("pass", "1");
    EXPECT_TRUE(parser.Parse());
    // The question is put on both passes, even on the first, where "existing" settles the way.
    EXPECT_EQ(host.questions.size(), 2u);
    // Command 2 belongs to "gone", which the jump to "last" passes over.
    EXPECT_EQ(host.commands, std::vector<unsigned>{3});

    RecordingHost host2;
    CTaskIniParser unknown(p.places, host2);
    unknown.LoadTaskEntries({"start|count|1", "|item1|p", "p|count|2", "|task1|ask", "|task2|next", "ask|task|AskUser",
                             "|existing|1", "|action_ok|nowhere", "next|task|Cmdid", "|cmdid|9"});
    // An action that names no task makes the result false but does not end the list, so the next
    // task still sends its command.
    EXPECT_FALSE(unknown.Parse());
    EXPECT_EQ(host2.commands, std::vector<unsigned>{9});
}

// The rows cover both ways of numbering a list entry: searching for a free key from counterIdx,
// and reading a stored counter.
TEST(AppTaskKinds, IniModifyAddsListsAndStaysInTheProgramsFolders) {
    Places p;
    RecordingHost host;
    const std::string ini = p.tree / "user/list.ini";
    WriteFile(ini, "[L]\nItem1=a\nItem2=b\n[C]\nCount=4\n");
    // The default "-" tells a missing key from one whose value is empty.
    auto read = [&](const char* section, const char* key) {
        char buffer[256];
        GetPrivateProfileStringA(section, key, "-", buffer, sizeof buffer, ini.c_str());
        return std::string(buffer);
    };
    EXPECT_TRUE(RunTask(p.places, host, {"task|IniModify", "file|" + ini, "op|addlist", "section|L", "key|Item%ld",
                                 "counterIdx|1", "value|c"}));
    // The search starts at 1 as counterIdx says, finds Item1 and Item2 taken and uses Item3.
    EXPECT_EQ(read("L", "Item3"), "c");
    EXPECT_TRUE(RunTask(p.places, host, {"task|IniModify", "file|" + ini, "op|addlist", "section|C", "key|Item%d",
                                 "countername|Count", "value|x"}));
    // The stored Count of 4 is used as the number first and then raised to 5, so Count names the
    // next number to use.
    EXPECT_EQ(read("C", "Item4"), "x");
    EXPECT_EQ(read("C", "Count"), "5");
    EXPECT_TRUE(RunTask(p.places, host, {"task|IniModify", "file|" + ini, "op|add", "section|N", "key|k", "value|v"}));
    EXPECT_EQ(read("N", "k"), "v");
    EXPECT_TRUE(RunTask(p.places, host, {"task|IniModify", "file|" + ini, "op|delete", "section|N", "key|k"}));
    EXPECT_EQ(read("N", "k"), "-");

    const std::string outside = p.tree / "outside/o.ini";
    // Each row breaks one rule: a file outside the folders, no section, an unknown op, a key
    // format that is not for a number, and no file. A number given to a printf-style %s would be
    // read as a pointer.
    struct Case {
        std::vector<std::string> keys;
    } refused[] = {
        {{"task|IniModify", "file|" + outside, "op|add", "section|N", "key|k", "value|v"}},
        {{"task|IniModify", "file|" + ini, "op|add", "key|k"}},
        {{"task|IniModify", "file|" + ini, "op|rename", "section|N", "key|k"}},
        {{"task|IniModify", "file|" + ini, "op|addlist", "section|L", "key|Item%s"}},
        {{"task|IniModify", "op|add", "section|N", "key|k"}},
    };
    for (const Case& k : refused) EXPECT_FALSE(RunTask(p.places, host, k.keys)) << k.keys[1] << " " << k.keys[2];
    // A refused add must not create the file either.
    EXPECT_FALSE(plat::PathExists(outside));
}

// The program's own key and the keys below it may be written. The first three calls also show that
// the root name may be in small letters or left out, and that a number may carry a 0x prefix.
TEST(AppTaskKinds, RegModifyWritesBelowTheProgramsKeyOnly) {
    Places p;
    RecordingHost host;
    const std::string own = "Software\\Tovek\\vidcraft";
    EXPECT_TRUE(RunTask(p.places, host, {"task|RegModify", "op|adddword", "keyname|hkey_current_user\\" + own + "\\Pkg",
                                 "valname|Size", "value|ff"}));
    EXPECT_TRUE(RunTask(p.places, host, {"task|RegModify", "op|addstring", "keyname|" + own + "\\Pkg", "valname|@",
                                 "value|hello"}));
    EXPECT_TRUE(RunTask(p.places, host, {"task|RegModify", "op|adddword", "keyname|" + own, "valname|Flags",
                                 "value|0x10"}));
    auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, own + "\\Pkg", false);
    ASSERT_TRUE(key);
    // The value is read as hexadecimal even without a prefix: "ff" is 255.
    EXPECT_EQ(key->GetDword("Size"), 255u);
    // The value name "@" stands for the key's unnamed default value, which is read back with an
    // empty name.
    EXPECT_EQ(key->GetString(""), "hello");

    // The name "vidcraftX" begins with the text of the allowed key but is a sibling of it, so a
    // match has to end at a backslash or at the end of the name. The value "zz" is no hexadecimal
    // number.
    const std::vector<std::vector<std::string>> refused = {
        {"task|RegModify", "op|addstring", "keyname|hkey_local_machine\\" + own, "valname|x", "value|1"},
        {"task|RegModify", "op|addstring", "keyname|Software\\Tovek\\other", "valname|x", "value|1"},
        {"task|RegModify", "op|addstring", "keyname|Software\\Tovek\\vidcraftX", "valname|x", "value|1"},
        {"task|RegModify", "op|addstring", "keyname|HKEY_CLASSES_ROOT\\.zuz", "valname|@", "value|1"},
        {"task|RegModify", "op|adddword", "keyname|" + own, "valname|x", "value|zz"},
        {"task|RegModify", "op|delete", "keyname|" + own},  // the program's key itself stays
        {"task|RegModify", "op|rename", "keyname|" + own, "valname|x"},
    };
    for (const auto& keys : refused) EXPECT_FALSE(RunTask(p.places, host, keys)) << keys[1] << " " << keys[2];
    // Opened again because the refused delete must have left the key in place.
    EXPECT_TRUE(plat::RegistryKey::Open(plat::Hive::CurrentUser, own, false));
    // With a valname only that value goes; without one the whole key goes. The order matters,
    // since the value has to be deleted while its key still exists.
    EXPECT_TRUE(RunTask(p.places, host, {"task|RegModify", "op|delete", "keyname|" + own + "\\Pkg", "valname|Size"}));
    EXPECT_TRUE(RunTask(p.places, host, {"task|RegModify", "op|delete", "keyname|" + own + "\\Pkg"}));
    EXPECT_FALSE(plat::RegistryKey::Open(plat::Hive::CurrentUser, own + "\\Pkg", false));
}

// A program has to lie below the package folder once its links are followed, and that folder has
// to be set.
TEST(AppTaskKinds, ExecuteStartsOnlyProgramsOfThePackageByArgv) {
    Places p;
    RecordingHost host;
    const std::string package = p.tree / "tmp/pkg";
    WriteFile(package + "/setup", "#!/bin/true\n");
    // Sets the execute permission, which a newly written file does not normally have.
    chmod((package + "/setup").c_str(), 0755);
    // The link itself lies in the package but its target does not, so the "shell" line below must
    // be refused.
    symlink("/bin/sh", (package + "/shell").c_str());
    p.places.packageFolder = package;
    // The quoted path and the quoted "a b" each become one argument, which gives three in all.
    EXPECT_TRUE(RunTask(p.places, host, {"task|Execute", "file|\"" + package + "/setup\" --quiet \"a b\"", "wait|0"}));
    ASSERT_EQ(host.started.size(), 1u);
    EXPECT_EQ(host.started[0], (std::vector<std::string>{package + "/setup", "--quiet", "a b"}));
    EXPECT_FALSE(host.lastWait);
    // In turn: an absolute path outside, a bare name that a search of PATH would find, the link, a
    // file that does not exist, a path that climbs out, and an empty line.
    for (const std::string& line : std::vector<std::string>{"/bin/sh -c true", "sh -c true", package + "/shell -c true",
                                    package + "/missing", package + "/../../outside/x", ""}) {
        EXPECT_FALSE(RunTask(p.places, host, {"task|Execute", "file|" + line})) << line;
    }
    // Still the one start from above: no refused line reached the host.
    EXPECT_EQ(host.started.size(), 1u);

    // The same program ran a moment ago; with the package folder empty there is nothing it could
    // belong to, so it is refused.
    p.places.packageFolder.clear();
    EXPECT_FALSE(RunTask(p.places, host, {"task|Execute", "file|" + package + "/setup"}));
}

// Goes from a plain unpack with folders, through a filtered and flattened one, to archives and
// targets that must be refused.
TEST(AppTaskKinds, DeflateUnpacksMatchingFilesAndRefusesEscapingEntries) {
    Places p;
    RecordingHost host;
    const std::string zip = p.tree / "content/in.zip";
    task_test::WriteZip(zip, {{"Styles/a.ini", "A"}, {"b.txt", "B"}, {"sub/c.txt", "C"}});
    // Without a source key every entry is unpacked, and the folders named in the archive are made
    // below the target.
    EXPECT_TRUE(RunTask(p.places, host, {"task|Deflate", "zipfile|" + zip, "target|#installdir#\\Out\\"}));
    EXPECT_EQ(ReadFile(p.tree / "content/Out/Styles/a.ini"), "A");
    EXPECT_EQ(ReadFile(p.tree / "content/Out/sub/c.txt"), "C");
    // The pattern matches "sub/c.txt" by its file name, and createdirs 0 drops the folder, so it
    // arrives as "flat/c.txt".
    EXPECT_TRUE(RunTask(p.places, host, {"task|Deflate", "zipfile|" + zip, "target|" + (p.tree / "media/flat"),
                                 "source|*.txt", "createdirs|0"}));
    EXPECT_EQ(ReadFile(p.tree / "media/flat/c.txt"), "C");
    EXPECT_FALSE(plat::PathExists(p.tree / "media/flat/a.ini"));
    // Unpacking again replaces the files.
    EXPECT_TRUE(RunTask(p.places, host, {"task|Deflate", "zipfile|" + zip, "target|" + (p.tree / "media/flat"),
                                 "source|*.txt", "createdirs|0"}));

    const std::string evil = p.tree / "content/evil.zip";
    // The harmless entry stands first, so unpacking one entry after another without a check
    // beforehand would leave it behind.
    task_test::WriteZip(evil, {{"fine.txt", "F"}, {"../x", "X"}});
    const std::string absolute = p.tree / "content/abs.zip";
    task_test::WriteZip(absolute, {{"/tmp/abs-x", "X"}});
    EXPECT_FALSE(RunTask(p.places, host, {"task|Deflate", "zipfile|" + evil, "target|" + (p.tree / "content/E")}));
    EXPECT_FALSE(RunTask(p.places, host, {"task|Deflate", "zipfile|" + absolute, "target|" + (p.tree / "content/E")}));
    // Where "../x" would have landed, counted from the target content/E.
    EXPECT_FALSE(plat::PathExists(p.tree / "content/x"));
    // One bad name refuses the whole archive, so the good entry before it leaves no file.
    EXPECT_FALSE(plat::PathExists(p.tree / "content/E/fine.txt"));
    EXPECT_FALSE(RunTask(p.places, host, {"task|Deflate", "zipfile|" + zip, "target|" + (p.tree / "outside")}));
    // A link inside the target that leads outside is not followed.
    plat::CreateFolders(p.tree / "content/L");
    // The archive holds "sub/c.txt", so with this link in place the file would be written to
    // outside/c.txt.
    symlink((p.tree / "outside").c_str(), (p.tree / "content/L/sub").c_str());
    EXPECT_FALSE(RunTask(p.places, host, {"task|Deflate", "zipfile|" + zip, "target|" + (p.tree / "content/L")}));
    EXPECT_FALSE(plat::PathExists(p.tree / "outside/c.txt"));
    EXPECT_FALSE(RunTask(p.places, host, {"task|Deflate", "zipfile|" + zip, "source|*.none"}));  // nothing matched
    EXPECT_FALSE(RunTask(p.places, host, {"task|Deflate", "zipfile|"}));                          // no #mtpname#
    // Looks for what the call with the outside folder as its target would have written.
    EXPECT_FALSE(plat::PathExists(p.tree / "outside/b.txt"));
}

// The rows share one host, so the checks after the loop count what all of them sent.
TEST(AppTaskKinds, TheSmallKindsCheckTheirKeys) {
    Places p;
    RecordingHost host;
    WriteFile(p.tree / "media/clip.avi", "v");
    const std::string clip = p.tree / "media/clip.avi";
    struct Case {
        std::vector<std::string> keys;
        bool result;
    } cases[] = {
        {{"task|Cmdid", "cmdid|0"}, false},
        {{"task|Cmdid", "cmdid|x"}, false},
        {{"task|Cmdid", "cmdid|33485"}, true},
        {{"task|SsbModify", "field|SSB_TAKEDIRECTORY", "value|/t/"}, true},
        {{"task|SsbModify", "field|ssb_Unknown", "value|x"}, false},
        {{"task|Define", "value|x"}, false},
        {{"task|Define", "name|Foo", "value|#0a#"}, true},
        {{"task|DropFile", "file|" + clip}, false},  // "#dodropfile#" with the define empty
        {{"task|DropFile", "file|" + clip, "option|#dodropfile#"}, false},
        {{"task|DropFile", "file|" + clip, "option|"}, true},
        {{"task|DropFile", "file|" + clip, "option|0"}, true},
        {{"task|DropFile", "file|" + (p.tree / "outside/x.avi"), "option|"}, false},
        {{"task|DropFile", "option|1"}, false},
        {{"task|OpenProject", "file|"}, false},
    };
    // Every row runs with dodropfile defined as empty. A missing option falls back to that define
    // and imports nothing, while an option written out as empty does import, and so does one of 0.
    for (const Case& k : cases)
        EXPECT_EQ(RunTask(p.places, host, k.keys, {{"dodropfile", ""}}), k.result) << k.keys[0] << " " << k.keys[1];
    // The commands "0" and "x" were refused before they reached the host.
    EXPECT_EQ(host.commands, std::vector<unsigned>{33485});
    // The script wrote the field in capitals; the host receives it in its usual spelling. The
    // unknown field sent nothing.
    EXPECT_EQ(host.settings, (std::vector<std::pair<std::string, std::string>>{{"ssb_TakeDirectory", "/t/"}}));
    // The two imports come from the rows with an empty option and with option 0.
    EXPECT_EQ(host.imported.size(), 2u);
    // The same keys gave false in the table; only the define differs, now 1.
    EXPECT_TRUE(RunTask(p.places, host, {"task|DropFile", "file|" + clip}, {{"dodropfile", "1"}}));
}

TEST(AppTaskKinds, TheProgramsPlacesHoldItsKeyAndNoWideRoot) {
    // These are the places of the real program and not a test tree, so the checks hold relations
    // between values and no fixed paths.
    const TaskPlaces places = ProgramTaskPlaces();
    const std::string logging = GetLoggerCategoriesKey();
    if (logging.empty()) {
        EXPECT_EQ(places.registryKey, "");  // no key known: RegModify writes nothing
    } else {
        // The program's key is not known here, so it is derived: the logger's key is the same key
        // with "\Logging" after it.
        EXPECT_EQ(places.registryKey + "\\Logging", logging);
    }
    EXPECT_EQ(places.packageFolder, "");  // nothing may be started before a package is unpacked
    // A media folder that is not known has to be left out, not listed as an empty root.
    for (const std::string& folder : places.mediaFolders) EXPECT_NE(folder, "");
}
