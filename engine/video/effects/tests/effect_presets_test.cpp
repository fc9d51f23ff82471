/*
 * Runs the effect preset functions against real files: the tests write small folder trees below
 * the content folder and compare menus, counts, titles and names with fixed expectations.
 * BuildPresetMenu, CountPresetEntries and FindPresetEntry take the same PresetWalk and have to
 * agree on the entries and their order, because an entry is known only by its index. The fixture
 * installs its config manager factory before it asks for the content folder. Describe flattens a
 * menu into one line of text, so order, separators, check marks and popups are compared together.
 */
#include "engine/video/effects/effect_presets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/config/config_manager.h"
#include "core/config/program_folders.h"
#include "core/config/tests/config_manager_test_support.h"

namespace effect_presets_test {

using namespace vidcraft::video::effects;
namespace fs = std::filesystem;

// A user environment whose content folder holds the preset folders.
class EffectPresets : public config_test::ConfigEnvironment {
protected:
    EffectPresets() {
        SetConfigManFactory(&factory);
        content = GetContentPath("", 0);
        // Relative names are appended to this path as they are, so it has to end in a slash.
        if (!content.empty() && content.back() != '/') content += '/';
    }
    // The factory is a member, so its pointer is withdrawn here, before the members are destroyed.
    ~EffectPresets() override { SetConfigManFactory(nullptr); }

    // Writes a file below the content folder, making its folders.
    std::string Put(const std::string& relative, const std::string& text = std::string()) const {
        const std::string path = content + relative;
        fs::create_directories(fs::path(path).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when the path is returned. Binary mode keeps the text byte for byte.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    struct Factory : CConfigManFactory {
        CConfigurationManager* GetConfigManager() override { return &manager; }
        CConfigurationManager manager;
    } factory;
    std::string content;
};

// The menu as one text per item: "-" for a separator, "[x]" before a
// checked entry, "name{...}" for a popup.
std::string Describe(const MenuModelItem& menu) {
    // Popups are described by recursion. The check mark is written for plain entries only, so a
    // checked popup would not show in the text.
    std::string out;
    for (const MenuModelItem& item : menu.mmi_Items) {
        if (!out.empty()) out += ' ';
        if ((item.mmi_Flags & MENU_ITEM_SEPARATOR) != 0) {
            out += '-';
        } else if ((item.mmi_Flags & MENU_ITEM_POPUP) != 0) {
            out += item.mmi_Text + "{" + Describe(item) + "}";
        } else {
            if ((item.mmi_Flags & MENU_ITEM_CHECKED) != 0) out += "[x]";
            out += item.mmi_Text;
        }
    }
    return out;
}

TEST_F(EffectPresets, PatternsAndPassesChooseAndOrderTheEntries) {
    // With an empty content path the files below would be written relative to the working
    // directory.
    ASSERT_FALSE(content.empty());
    // The names cover matches at the start, at the end and in the middle. The expected menus show
    // a separator before Dry__, which ends in two underscores, but none before __Dry, which begins
    // with them.
    for (const char* name : {"Echo_long", "EchoHall_long", "Echo", "Bigroom", "roomy", "Other", "Dry__", "__Dry"})
        Put(std::string("fx-preset/Echo/") + name + ".fxp");
    // The extension is compared without regard to case, so this file appears in the menus as
    // upper.
    Put("fx-preset/Echo/upper.FXP");
    Put("fx-preset/Echo/notes.txt");
    Put("fx-preset/Echo/fxp");  // no extension at all

    // Entries are ordered by byte value: capitals, then the underscore, then small letters. So
    // EchoHall_long comes before Echo_long, and __Dry stands between Other and roomy.
    const struct {
        const char* pattern;
        uint32_t flags;
        const char* menu;
    } cases[] = {
        {"fxp", 0, "Bigroom - Dry__ Echo EchoHall_long Echo_long Other __Dry roomy upper"},
        {"*.fxp", 0, "Bigroom - Dry__ Echo EchoHall_long Echo_long Other __Dry roomy upper"},
        {"Echo*_long.fxp", 0, "EchoHall_long Echo_long"},
        {"*room*.fxp", 0, "Bigroom roomy"},
        {"*_long.fxp", 0, "EchoHall_long Echo_long"},
        {"Echo*_long.fxp", kPresetShowOthers, "Bigroom - Dry__ Echo Other __Dry roomy upper"},
        {"*room*.fxp", kPresetMatchingFirst, "Bigroom roomy - Dry__ Echo EchoHall_long Echo_long Other __Dry upper"},
        {"Echo*_long.fxp", kPresetOthersFirst, "Bigroom - Dry__ Echo Other __Dry roomy upper EchoHall_long Echo_long"},
        {"Echo*_long.fxp", kPresetOthersFirst | kPresetSeparatePasses,
         "Bigroom - Dry__ Echo Other __Dry roomy upper - EchoHall_long Echo_long"},
        // Nothing matches: no separator is left standing alone.
        {"Zz*.fxp", kPresetMatchingFirst | kPresetSeparatePasses,
         "Bigroom - Dry__ Echo EchoHall_long Echo_long Other __Dry roomy upper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        PresetWalk walk{c.pattern, c.flags, "Echo", false};
        MenuModelItem menu;
        const int32_t count = BuildPresetMenu(menu, walk);
        EXPECT_EQ(Describe(menu), c.menu);
        // The count without a menu must equal the number of entries built, separators not
        // included.
        EXPECT_EQ(CountPresetEntries(walk), count);
        int32_t id = kFirstPresetCommand;
        for (const MenuModelItem& item : menu.mmi_Items) {
            if ((item.mmi_Flags & MENU_ITEM_SEPARATOR) == 0) {
                // Ids run without gaps in menu order and separators use none, so an id less
                // kFirstPresetCommand is the index of the entry.
                EXPECT_EQ(item.mmi_Id, id++);
            }
        }
        EXPECT_EQ(id - kFirstPresetCommand, count);
    }
}

TEST_F(EffectPresets, SubFoldersBecomePopupsAndFindAnswersTheirPath) {
    Put("fx-preset/Rack/a.fxp");
    Put("fx-preset/Rack/Sub/b.fxp");
    Put("fx-preset/Rack/Sub/Deeper/c.fxp");
    Put("fx-preset/Rack/.hidden/d.fxp");
    fs::create_directories(content + "fx-preset/Rack/Empty");
    // A link back up would walk forever if it were followed.
    fs::create_directory_symlink("..", content + "fx-preset/Rack/Sub/loop");
    Put("fx-preset/Rack/translation.ini", "[a]\nname=Alpha\n[Sub]\nname=Second shelf\n");

    // The slashes around Rack are accepted and name the same folder as the plain Rack used further
    // down.
    const PresetWalk walk{"fxp", kPresetRecurse, "/Rack/", true};
    MenuModelItem menu;
    // Counted are c, b and a. The hidden folder, the empty folder and the link add neither entries
    // nor popups.
    EXPECT_EQ(BuildPresetMenu(menu, walk), 3);
    EXPECT_EQ(Describe(menu), "Second shelf{Deeper{c} b} Alpha");
    // Numbering goes depth first in menu order, folders before files: c gets 50000, b 50001 and a
    // 50002.
    EXPECT_EQ(menu.mmi_Items[0].mmi_Items[0].mmi_Items[0].mmi_Id, 50000);
    EXPECT_EQ(menu.mmi_Items[1].mmi_Id, 50002);

    const struct {
        int32_t index;
        bool found;
        const char* title;
    } finds[] = {{0, true, "Sub/Deeper/c"}, {1, true, "Sub/b"}, {2, true, "a"}, {3, false, ""}, {-1, false, ""}};
    for (const auto& f : finds) {
        // The old text shows that a failed search empties the title instead of leaving it
        // untouched.
        std::string title = "stale";
        EXPECT_EQ(FindPresetEntry(walk, f.index, title), f.found) << f.index;
        // The path is built from the names on disk: the entry under the popup Second shelf is
        // answered as Sub/b.
        EXPECT_EQ(title, f.title) << f.index;
    }
    std::string cut;
    // The last argument limits the title to 3 bytes, which cuts Sub/b to Sub.
    EXPECT_TRUE(FindPresetEntry(walk, 1, cut, 3));
    EXPECT_EQ(cut, "Sub");

    // The current preset is checked and answered as its index + 1; ids move
    // with the start index.
    MenuModelItem marked;
    // With a name given, the answer is no longer the count: b has index 1 and gives 2. The start
    // index 10 moves the ids, so a becomes 50000 + 10 + 2, but it does not move the answer.
    EXPECT_EQ(BuildPresetMenu(marked, walk, "b", 10), 2);
    EXPECT_EQ(Describe(marked), "Second shelf{Deeper{c} [x]b} Alpha");
    EXPECT_EQ(marked.mmi_Items[1].mmi_Id, 50012);
    MenuModelItem none;
    // 0 means that no entry has the name, which is why found entries are answered as index + 1.
    EXPECT_EQ(BuildPresetMenu(none, walk, "zz"), 0);
    MenuModelItem byPrefix;
    EXPECT_EQ(BuildPresetMenu(byPrefix, PresetWalk{"fxp", kPresetMarkByPrefix, "Rack", false}, "a"), 1);

    // Recursion needs both the argument and the flag.
    EXPECT_EQ(CountPresetEntries(PresetWalk{"fxp", 0, "Rack", true}), 1);
    EXPECT_EQ(CountPresetEntries(PresetWalk{"fxp", kPresetRecurse, "Rack", false}), 1);
}

TEST_F(EffectPresets, NamesComeFromTranslationFilesInsideTheProgramFoldersOnly) {
    const std::string a = Put("fx-preset/Rack/a.fxp");
    const std::string b = Put("fx-preset/Plain/b.fxp");
    const std::string c = Put("fx-preset/Broken/c.fxp");
    Put("fx-preset/Rack/translation.ini", "[a]\nname=Alpha\n");
    // The root also has a section for a, named Wrong. It would show up if the root were asked
    // although the file's own folder has a translation file.
    Put("fx-preset/translation.ini", "[b]\nname=Beta\n[c]\nname=Gamma\n[a]\nname=Wrong\n[Plain]\nname=Plain folder\n");
    fs::create_directories(content + "fx-preset/Broken/translation.ini");  // not a readable file
    // A sibling of the content folder whose name only begins like it.
    std::string outside = content.substr(0, content.size() - 1) + "-other/";
    fs::create_directories(outside);
    std::ofstream(outside + "translation.ini") << "[x]\nname=Foreign\n";
    std::ofstream(outside + "x.fxp");

    const struct {
        std::string path;
        const char* def;
        bool isFile;
        const char* name;
    } cases[] = {
        {a, "a", true, "Alpha"},                      // beside the file
        {b, "b", true, "Beta"},                       // the preset root's file for a folder without one
        {c, "c", true, "Gamma"},                      // an unreadable file falls back the same way
        {content + "fx-preset/Rack/z.fxp", "z", true, "z"},  // a file present, but no section
        {content + "fx-preset/Plain", "Plain", false, "Plain folder"},
        {outside + "x.fxp", "x", true, "x"},
        {content + "fx-preset/../../" + fs::path(content).parent_path().filename().string() + "-other/x.fxp", "x",
         true, "x"},
        {"fx-preset/Rack/a.fxp", "a", true, "a"},     // relative paths are not looked up
        {"", "default", true, "default"},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(TranslatePresetName(t.path, t.def, t.isFile), t.name) << t.path;
    }

    // Long names keep at most 259 bytes and never half a character.
    Put("fx-preset/Long/l.fxp");
    // 258 bytes plus a character of two bytes make 260. The limit of 259 would fall inside that
    // character, so it is dropped whole and 258 bytes remain.
    Put("fx-preset/Long/translation.ini", "[l]\nname=" + std::string(258, 'n') + "\xC3\xA9" + "tail\n");
    EXPECT_EQ(TranslatePresetName(content + "fx-preset/Long/l.fxp", "l", true), std::string(258, 'n'));
}

TEST_F(EffectPresets, DisplayNamesOfPresetFiles) {
    Put("fx-preset/Rack/a.fxp");
    Put("fx-preset/Rack/translation.ini", "[a]\nname=Alpha\n");
    const std::string a = content + "fx-preset/Rack/a.fxp";
    EXPECT_EQ(GetPresetDisplayName(a, "", false, false), "Alpha");
    EXPECT_EQ(GetPresetDisplayName("a.fxp", "Rack", false, false), "Alpha");  // a bare name: the sub-folder's
    EXPECT_EQ(GetPresetDisplayName(content + "elsewhere/a.fxp", "Rack", false, true), "Alpha");
    // The last argument decides for a full path elsewhere: when true the sub-folder's translation
    // is used, as above, and when false the bare title is the answer.
    EXPECT_EQ(GetPresetDisplayName(content + "elsewhere/a.fxp", "Rack", false, false), "a");
    // An empty path has no preset to name, and the third argument chooses between the two fixed
    // texts.
    EXPECT_EQ(GetPresetDisplayName("", "Rack", true, false), "None");
    EXPECT_EQ(GetPresetDisplayName("", "Rack", false, false), "User defined");
    EXPECT_EQ(GetPresetDisplayName(content + "fx-preset/Rack/", "Rack", true, false), "None");  // no title
}

TEST_F(EffectPresets, FoldersOfTheKindsAndTheirSpecialEntries) {
    Put("Synth/Piano.syn");
    // This file is left out of the synth menu below, which holds Piano alone.
    Put("Synth/VSTi.syn");
    // Files of this kind lie directly in the content folder, without a folder of their own.
    Put("song.mid");
    Put("fx-preset/Vocoder/robot.fxp");
    Put("fx-preset/Vocoder/translation.ini", "[robot]\nname=metal voice\n");
    Put("fx-preset/Menu/m.fxp");
    Put("fx-preset/Menu/translation.ini", "[m]\nname=" + std::string(62, 'm') + "\xC3\xA9\n");

    MenuModelItem synth;
    EXPECT_EQ(BuildPresetMenu(synth, PresetWalk{"syn", 0, "", false}), 1);
    EXPECT_EQ(Describe(synth), "Piano");
    EXPECT_EQ(CountPresetEntries(PresetWalk{"mid", 0, "", false}), 1);
    // A missing folder is made.
    EXPECT_EQ(CountPresetEntries(PresetWalk{"mfx", 0, "", false}), 0);
    EXPECT_TRUE(fs::is_directory(content + "AudioEffects"));
    EXPECT_EQ(CountPresetEntries(PresetWalk{"fxp", 0, "New/Folder", false}), 0);
    EXPECT_TRUE(fs::is_directory(content + "fx-preset/New/Folder"));

    MenuModelItem vocoder;
    // Backslashes around the sub-folder are taken like slashes.
    BuildPresetMenu(vocoder, PresetWalk{"fxp", 0, "\\Vocoder\\", false});
    // The first letter comes out as a capital here, whereas roomy in the Echo folder keeps its
    // small one.
    EXPECT_EQ(Describe(vocoder), "Metal voice");

    MenuModelItem dynamic;
    BuildPresetMenu(dynamic, PresetWalk{"fxp", kPresetDynamicMenu, "Menu", false});
    // The name has 62 + 2 = 64 bytes. The limit applies only with kPresetDynamicMenu; the plain
    // menu below shows the name in full.
    EXPECT_EQ(Describe(dynamic), std::string(62, 'm'));  // 63 bytes would split the character
    MenuModelItem plain;
    BuildPresetMenu(plain, PresetWalk{"fxp", 0, "Menu", false});
    EXPECT_EQ(Describe(plain), std::string(62, 'm') + "\xC3\xA9");

    // A sub-folder climbing out of the preset folder names nothing and makes nothing.
    EXPECT_EQ(GetPresetFolder("../../escape"), "");
    EXPECT_EQ(CountPresetEntries(PresetWalk{"fxp", 0, "../../escape", false}), 0);
    // Missing folders are normally created, so it is checked that none appears outside the preset
    // folder.
    EXPECT_FALSE(fs::exists(content + "../escape"));
    // The leading backslash is dropped and a slash is added at the end, so a file name can be
    // appended directly.
    EXPECT_EQ(GetPresetFolder("\\Reverb"), content + "fx-preset/Reverb/");
}

}  // namespace effect_presets_test
