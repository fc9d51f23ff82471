// The skin as the build ships it beside the program: every file it names is
// there with its exact name, its templates load and resolve, its option
// words are all known, and the caption font and the factory's sheets are
// usable. The unit tests of the readers never read this data.
#include <cstdio>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/tooltip/tool_tip_styles.h"
#include "gui/library/library_settings.h"
#include "gui/symbols/style_names.h"
#include "gui/templates/control_templates.h"
#include "gui/text/bitmap_font.h"
#include "platform/gdi/gdi.h"
#include "platform/image/picture_file.h"

namespace skin_lint_test {

namespace fs = std::filesystem;

// The trailing slash lets the tests append a file name directly, as in kFolder + sheet.
const std::string kFolder = std::string(VIDCRAFT_SHIPPED_SKIN_FOLDER) + "/";

// Walks strings packed one after another, each ended by a NUL, and stops at the first empty one:
// "a\0bc\0\0" gives {"a", "bc"}. The buffer must hold that empty string before its end, or the
// walk runs past it, so both callers start from a zero-filled buffer.
std::vector<std::string> List(const std::vector<char>& buffer) {
    std::vector<std::string> items;
    for (const char* p = buffer.data(); *p != '\0'; p += std::strlen(p) + 1) items.emplace_back(p);
    return items;
}

// Names come back in the order the reader lists them. LintLayouts reports its findings in that
// order, and the exact list expected by the fault test depends on it.
std::vector<std::string> Sections(CQZIniFileReader& reader) {
    std::vector<char> buffer(65536, '\0');
    reader.GetSectionNames(buffer.data(), static_cast<DWORD>(buffer.size()));
    return List(buffer);
}

// Returns a vector of pairs rather than a map, so the reader's order is kept and a key that comes
// twice is checked twice.
std::vector<std::pair<std::string, std::string>> Entries(CQZIniFileReader& reader, const std::string& section) {
    std::vector<char> buffer(65536, '\0');
    reader.GetSection(section.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& entry : List(buffer)) {
        // The split is at the first '=', so "a=b=c" becomes key "a" with value "b=c". A line
        // without '=' becomes a key with an empty value, since substr up to npos takes the whole
        // entry.
        const size_t equals = entry.find('=');
        entries.emplace_back(entry.substr(0, equals), equals == std::string::npos ? "" : entry.substr(equals + 1));
    }
    return entries;
}

// The size test must come first: the sizes are unsigned, and subtracting a longer ending would
// wrap round.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A layout is told from the other .ini files by a section spelled exactly "dialog". The comparison
// heeds case, so a template file with a section "Dialog" is not taken for a layout.
bool IsLayout(CQZIniFileReader& reader) {
    const std::vector<std::string> sections = Sections(reader);
    return std::find(sections.begin(), sections.end(), "dialog") != sections.end();
}

// 9 is the length of "ALIGNMENT", so the bare word is refused and something must follow it. What
// follows is not looked at here; LintLayouts requires digits.
bool IsAlignment(const std::string& section) { return section.rfind("ALIGNMENT", 0) == 0 && section.size() > 9; }

// A missing key and a key with an empty value both come back as "", so callers treat the two
// alike.
std::string Value(CQZIniFileReader& reader, const std::string& section, const char* key) {
    char value[2048] = {};
    reader.GetString(section.c_str(), key, "", value, sizeof value);
    return value;
}

// Each "|"-joined name of a flag list must be in the symbol table; their
// values ORed into *value. False for an empty list or an unknown name.
bool FlagList(const std::string& text, int32_t* value) {
    *value = 0;
    // *value is already 0 here, but on a later failure it may hold the names read so far, so it
    // counts only when the result is true.
    if (text.empty()) return false;
    std::stringstream in(text);
    std::string name;
    while (std::getline(in, name, '|')) {
        // FindValue gives -1 for a name the table lacks, so -1 cannot serve as a flag value here.
        const int32_t v = GetStringAndIntTable()->FindValue(name.c_str());
        if (name.empty() || v == -1) return false;
        *value |= v;
    }
    return true;
}

// Accepts digits with an optional leading minus. "" and "-" fail because no character is left at
// the start position, and "+5" fails because of its sign.
bool IsInteger(const std::string& text) {
    size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    return at < text.size() && text.find_first_not_of("0123456789", at) == std::string::npos;
}

// What is wrong with one anchor line of a layout: the layout manager ignores
// a line of fewer than seven fields or with a code outside its set, and
// takes the four offsets only when all are there.
std::string AlignmentProblem(const std::string& line, const std::vector<std::string>& controls) {
    // Blanks and tabs are dropped everywhere, not just around the commas, so "IDC_OK, 0" and
    // "IDC_OK,0" are judged alike.
    std::string packed;
    for (char c : line)
        if (c != ' ' && c != '\t') packed += c;
    std::vector<std::string> fields;
    std::stringstream in(packed);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    // getline yields no field after a final comma, so the empty one is added by hand. Without
    // this, a line of seven fields ending in a comma would count as six.
    if (!packed.empty() && packed.back() == ',') fields.emplace_back();
    // Seven fields are the control, the control it refers to, four side codes and the options;
    // eleven add the four offsets. A count between them, such as 9, means some offsets are
    // missing. Passing this test also makes the fixed indices up to fields[6] valid below.
    if (fields.size() != 7 && fields.size() != 11) return "has " + std::to_string(fields.size()) + " fields";
    auto known = [&controls](const std::string& name) {
        return std::find(controls.begin(), controls.end(), name) != controls.end();
    };
    if (!known(fields[0])) return "anchors \"" + fields[0] + "\", which is no control of the layout";
    // "0" or an empty second field means that no other control is referred to, so there is no name
    // to look up.
    if (fields[1] != "0" && !fields[1].empty() && !known(fields[1]))
        return "refers to \"" + fields[1] + "\", which is no control of the layout";
    // One set of allowed codes for each of fields[2] to fields[5]. The first and third share the
    // horizontal codes, the second and fourth the vertical ones, and 0 is allowed in all four.
    const std::vector<int32_t> sets[] = {{0, 1, 2, 16}, {0, 4, 8, 32}, {0, 1, 2, 16}, {0, 4, 8, 32}};
    for (int i = 0; i < 4; ++i) {
        int32_t code = 0;
        // The combined value must itself be in the set, so two valid names joined by "|" fail: 1
        // and 2 make 3, which no set holds. The message counts fields from one, so i = 0 is
        // reported as field 3.
        if (!FlagList(fields[2 + i], &code) ||
            std::find(sets[i].begin(), sets[i].end(), code) == sets[i].end())
            return "field " + std::to_string(3 + i) + " \"" + fields[2 + i] + "\" is no code of its side";
    }
    int32_t options = 0;
    // Unlike the side codes, options may be combined freely. The mask clears the four permitted
    // bits, and whatever remains is foreign; a plain 0 passes.
    if (!FlagList(fields[6], &options) || (options & ~(128 | 256 | 512 | 1024)) != 0)
        return "options \"" + fields[6] + "\" are not anchor options";
    // With seven fields this loop does not run; with eleven it checks indices 7 to 10.
    for (size_t i = 7; i < fields.size(); ++i)
        if (!IsInteger(fields[i])) return "offset \"" + fields[i] + "\" is no number";
    // An empty text means the line is accepted. Each check above returns at once, so a line
    // reports its first problem and no others.
    return {};
}

// The problems of every layout under the folder: each control's template is
// a section of its template files whose class is the control's type, and
// every anchor line is one the layout manager takes.
struct LayoutLint {
    // Each entry starts with the layout's file name and the section at fault, in the order found;
    // an empty list means that all layouts passed.
    std::vector<std::string> problems;
    // Counts each section taken as a control, including those of type "unknown" and those with a
    // place only, so that a test can tell a clean result from one where nothing was looked at.
    int controls = 0;
    // Counts the lines put through AlignmentProblem. Lines of an ALIGNMENT section beyond a gap in
    // the numbering are not included.
    int anchors = 0;
};

// Works on one layout at a time: it loads the template files, sorts the sections into controls and
// anchor sections while checking the controls, then checks the anchor lines against the complete
// list of controls.
LayoutLint LintLayouts(const std::string& root) {
    LayoutLint lint;
    std::vector<fs::path> files;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(root))
        if (file.path().extension() == ".ini") files.push_back(file.path());
    // Directory iteration has no fixed order; sorting makes the list of problems the same on each
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        CQZIniFileReader reader;
        // A file that does not load is passed over without a problem here. The test that walks the
        // layouts itself asserts that each .ini file loads.
        if (!reader.Load(path.c_str()) || !IsLayout(reader)) continue;
        const std::string where = path.filename().string() + ": ";
        const std::string folder = path.parent_path().string() + "/";
        std::vector<CQZControlTemplateCacheEntry*> templates;
        // Both keys are optional. The order matters, since the template search below goes through
        // the files in this order and takes the first match.
        for (const char* key : {"controlTemplateFile", "dialogControlTemplateFile"}) {
            const std::string name = Value(reader, "dialog", key);
            if (name.empty()) continue;
            if (CQZControlTemplateCacheEntry* entry = GetControlTemplateFile(folder, name)) templates.push_back(entry);
            else lint.problems.push_back(where + key + " " + name + " does not load");
        }
        std::vector<std::string> controls;
        std::vector<std::string> alignments;
        for (const std::string& section : Sections(reader)) {
            if (section == "dialog") continue;
            // IsAlignment guarantees a tenth character, so the digit search never passes on an
            // empty suffix. "ALIGNMENT0" and names such as "ALIGNMENTX" fall through and are
            // treated as controls.
            if (IsAlignment(section) && section.find_first_not_of("0123456789", 9) == std::string::npos &&
                section != "ALIGNMENT0") {
                // Set aside until all the sections have been seen, because an anchor line may name
                // a control whose section comes later in the file.
                alignments.push_back(section);
                continue;
            }
            // Entered before any check, so a control with a wrong template is still known to the
            // anchor lines and causes one problem instead of several.
            controls.push_back(section);
            ++lint.controls;
            const std::string type = Value(reader, section, "type");
            const std::string name = Value(reader, section, "template");
            // Such a control is counted and may be anchored, but its template name is not looked
            // up, so even a name found in no file passes.
            if (type == "unknown") continue;
            // A section with a place only: the dialog moves its own control there (the
            // designer makes nothing of it), so the place must be a rectangle.
            if (type.empty() && name.empty() && Value(reader, section, "create").empty()) {
                long l = 0, t = 0, r = 0, b = 0;
                const std::string place = Value(reader, section, "position");
                // All four numbers must be read and the edges must not be reversed: "4,20,40,4"
                // fails since bottom 4 is less than top 20. Equal edges pass, so an empty
                // rectangle is allowed.
                if (std::sscanf(place.c_str(), "%ld,%ld,%ld,%ld", &l, &t, &r, &b) != 4 || r < l || b < t)
                    lint.problems.push_back(where + section + ": the place \"" + place + "\" is no rectangle");
                continue;
            }
            int found = -1;
            std::string className;
            for (CQZControlTemplateCacheEntry* entry : templates) {
                // The index belongs to this one template file, so the class name is fetched from
                // the same entry before the loop moves on.
                found = entry->FindTemplateIndex(name.c_str());
                if (found >= 0) {
                    className = entry->GetTemplate(found).className;
                    break;
                }
            }
            // Also reached when no template file was loaded: found then keeps its -1 and the
            // control is reported.
            if (found < 0)
                lint.problems.push_back(where + section + ": template \"" + name + "\" is in no template file");
            else if (className != type)
                lint.problems.push_back(where + section + ": template \"" + name + "\" is a " + className +
                                        ", the control a " + type);
        }
        // The manager reads ALIGNMENT1, 2, … and stops at the first gap.
        size_t chain = 0;
        // Counts how many sections follow one another from 1. With ALIGNMENT1 and ALIGNMENT3, the
        // search for ALIGNMENT2 fails and chain stays 1.
        while (std::find(alignments.begin(), alignments.end(), "ALIGNMENT" + std::to_string(chain + 1)) !=
               alignments.end())
            ++chain;
        for (const std::string& section : alignments) {
            // The suffix was checked to be all digits when the section was set aside, so stoul
            // finds a number. With chain at 1, ALIGNMENT3 gives 3 > 1 and its lines are left
            // unchecked.
            if (std::stoul(section.substr(9)) > chain) {
                lint.problems.push_back(where + section + " is never read");
                continue;
            }
            for (const auto& [key, line] : Entries(reader, section)) {
                ++lint.anchors;
                const std::string problem = AlignmentProblem(line, controls);
                if (!problem.empty()) lint.problems.push_back(where + section + "/" + key + " " + problem);
            }
        }
        // Pairs with each successful GetControlTemplateFile above. The continue statements in
        // between belong to inner loops, so they cannot skip this release.
        for (CQZControlTemplateCacheEntry* entry : templates) ReleaseControlTemplateFile(entry);
    }
    return lint;
}

// The faces the program's alias file maps, to the family it maps each to.
std::map<std::string, std::string> FaceAliases() {
    std::map<std::string, std::string> aliases;
    // If the file cannot be opened the text is empty and so is the map; a face then passes only
    // under its own name.
    std::ifstream in(plat::gdi::FontAliasFile());
    // The extra parentheses round the first iterator keep the line from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Matches a family test followed, with nothing but white space between, by a family edit. The
    // first group is the face asked for, the second the first family the edit lists. Being static,
    // the pattern is compiled once.
    static const std::regex kAlias(
        R"(<test name="family"><string>([^<]+)</string></test>\s*<edit name="family"[^>]*><string>([^<]+)</string>)");
    // The matches point into text, which therefore has to outlive the loop. If a face is mapped
    // twice, the later mapping wins.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kAlias); it != std::sregex_iterator(); ++it)
        aliases[(*it)[1]] = (*it)[2];
    return aliases;
}

// The family of the face a name resolves to through fontconfig and the
// program's aliases, "" when it resolves to nothing.
std::string ResolvedFamily(const std::string& face) {
    LOGFONT lf{};
    lf.lfHeight = -12;
    // snprintf cuts a name too long for the field and still terminates it.
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
    HFONT font = CreateFontIndirect(&lf);
    // The path is copied into a string while the font exists, since the handle is deleted on the
    // next line.
    const std::string file = font != nullptr ? GetFontFile(font) : "";
    if (font != nullptr) DeleteObject(font);
    std::string family;
    FT_Library library = nullptr;
    // An empty path skips FreeType altogether, and because of the short circuit the library is
    // then never initialised and needs no release.
    if (file.empty() || FT_Init_FreeType(&library) != 0) return family;
    FT_Face ft = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &ft) == 0) {
        // FreeType may leave the family name null, and a string must not be assigned from that.
        if (ft->family_name != nullptr) family = ft->family_name;
        FT_Done_Face(ft);
    }
    // The face has to be released before the library that owns it.
    FT_Done_FreeType(library);
    return family;
}

// A face resolves when the installed face of that name is found, or the
// face the program's alias file names for it: never fontconfig's last resort.
std::vector<std::string> FaceProblems(const std::vector<std::string>& faces) {
    const std::map<std::string, std::string> aliases = FaceAliases();
    std::vector<std::string> problems;
    for (const std::string& face : faces) {
        // Fontconfig generally answers with some font even for a name it does not know, so getting
        // a file proves nothing; the family read from that file is what gets compared.
        const std::string family = ResolvedFamily(face);
        // The alias is looked up by exact case, while the two family comparisons below ignore it.
        // An empty family matches neither and is reported.
        const auto alias = aliases.find(face);
        const bool own = strcasecmp(family.c_str(), face.c_str()) == 0;
        const bool aliased = alias != aliases.end() && strcasecmp(family.c_str(), alias->second.c_str()) == 0;
        if (!own && !aliased) problems.push_back("\"" + face + "\" resolves to \"" + family + "\"");
    }
    return problems;
}

// The faces the skin files under the folder name: font families of the
// templates ("….name") and the style file's "…_font" keys.
std::vector<std::string> NamedFaces(const std::string& root) {
    // Faces are kept once per mention, so a face named in two templates appears twice here and, if
    // unresolved, twice among the problems.
    std::vector<std::string> faces;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(root)) {
        if (file.path().extension() != ".ini") continue;
        CQZIniFileReader reader;
        if (!reader.Load(file.path().c_str())) continue;
        for (const std::string& section : Sections(reader)) {
            for (const auto& [key, value] : Entries(reader, section)) {
                // Only this copy of the key is put in lower case, for matching the endings below;
                // the value keeps its spelling because the alias lookup heeds case.
                std::string lower = key;
                std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
                // The ".name" ending alone is not enough: "font.name" counts, while a ".name" key
                // without "font" anywhere in it names something else.
                const bool family = EndsWith(lower, ".name") && lower.find("font") != std::string::npos;
                if ((family || EndsWith(lower, "_font")) && !value.empty()) faces.push_back(value);
            }
        }
    }
    return faces;
}

// The fitting modes of a placement family ("regionDIB.center" …), which are names too.
bool PlacementMode(const std::string& key) {
    // The endings heed case, with ".ROP" in capitals. The option word test uses this to pick the
    // keys whose values must be in the symbol table.
    for (const char* mode : {".center", ".left", ".top", ".right", ".bottom", ".type", ".ROP"})
        if (EndsWith(key, mode)) return true;
    return false;
}

struct SkinLint : testing::Test {
    // A fatal failure here keeps the test body from running, so the tests may rely on the library
    // being set up.
    void SetUp() override { ASSERT_TRUE(InitGuiLibraryObject()); }
    // Runs even when an ASSERT ended a test before its own ReleaseControlTemplateFile, so the
    // template files are let go here, ahead of the library's shutdown.
    void TearDown() override {
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
    }
};

TEST_F(SkinLint, TheControlTemplatesLoadAndEveryTemplateResolves) {
    CQZControlTemplateCacheEntry* entry = GetControlTemplateFile(kFolder, "qzgui4_0_controls.ini");
    ASSERT_NE(entry, nullptr);
    // Without this an empty template file would pass, as the loop below would check nothing.
    ASSERT_GT(entry->GetTemplateCount(), 0);
    for (int i = 0; i < entry->GetTemplateCount(); ++i) {
        const QZControlTemplate t = entry->GetTemplate(i);
        SCOPED_TRACE(t.name);
        EXPECT_NE(FindTemplateClass(t.className), nullptr) << t.className;
        EXPECT_NE(t.design, nullptr);
        EXPECT_EQ(t.resolved, 1);
    }
    const int dialog = entry->FindTemplateIndex("BeautyDialog");
    // Fatal because the index is used for GetTemplate on the next line.
    ASSERT_GE(dialog, 0);
    EXPECT_EQ(entry->GetTemplate(dialog).className, "CQZ_BeautyDialog");
    // The dialog's close button names a button template of the same file.
    char close[256] = {};
    // Read through the entry's own reader, so the button's name is looked up in the same file that
    // defines the dialog.
    entry->Reader()->GetString("BeautyDialog", "closeButtonTemplate", "", close, sizeof close);
    const int button = entry->FindTemplateIndex(close);
    ASSERT_GE(button, 0) << close;
    EXPECT_EQ(entry->GetTemplate(button).className, "CQZ_UniButton");
    // Asks for the sheet of each of the four button states; the trace value tells which one is
    // missing.
    for (int state : {kTemplateDibStandard, kTemplateDibPressed, kTemplateDibHilite, kTemplateDibDisabled})
        EXPECT_NE(entry->GetGeneralDIB(state), nullptr) << state;
    ReleaseControlTemplateFile(entry);
}

TEST_F(SkinLint, EveryNamedFileExistsWithItsExactNameAndEveryOptionWordIsKnown) {
    for (const char* file : {"qzgui4_0_controls.ini", "qzgui4_0_style.ini"}) {
        SCOPED_TRACE(file);
        CQZIniFileReader reader;
        ASSERT_TRUE(reader.Load((kFolder + file).c_str()));
        for (const std::string& section : Sections(reader)) {
            for (const auto& [key, value] : Entries(reader, section)) {
                SCOPED_TRACE(section + "/" + key);
                // The values of this section are file names relative to the skin folder. An empty
                // value fails as well, since the path is then the folder itself.
                if (section == "general") {
                    // Exact case: the program's lookup without case is only a fall-back.
                    EXPECT_TRUE(fs::is_regular_file(kFolder + value)) << value;
                    continue;
                }
                const bool symbolic = key == "options" || key == "optionsToAdd" || key == "optionsToRemove" ||
                                      key == "flags" || EndsWith(key, ".flags") || key == "generic.Type" ||
                                      key.rfind("generic.Tile", 0) == 0 || PlacementMode(key);
                // Values of the remaining keys are not made of option words, so looking them up
                // would report faults that are none.
                if (!symbolic) continue;
                std::string word;
                // Runs one step past the last character so that the end closes a word just as "|"
                // does. For "A|B", the word A is looked up at 1 and B at 3, which equals the size.
                for (size_t at = 0; at <= value.size(); ++at) {
                    if (at < value.size() && value[at] != '|') {
                        if (value[at] != ' ') word += value[at];
                        continue;
                    }
                    // Only names count: a number other than the table's own "0" reads as nothing.
                    EXPECT_NE(GetStringAndIntTable()->FindValue(word.c_str()), -1) << word;
                    word.clear();
                }
            }
        }
        // Only the style file has to hold the default style's section.
        if (std::string(file) == "qzgui4_0_style.ini") {
            const std::vector<std::string> sections = Sections(reader);
            EXPECT_NE(std::find(sections.begin(), sections.end(), "Tuvo-StyleDefault"), sections.end());
        }
    }
}

TEST_F(SkinLint, EveryLayoutNamesTemplateFilesThatExistAndADialogTemplate) {
    int layouts = 0;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(kFolder)) {
        if (file.path().extension() != ".ini") continue;
        CQZIniFileReader reader;
        // Stricter than LintLayouts: any .ini file under the folder that does not load ends the
        // test, layout or not.
        ASSERT_TRUE(reader.Load(file.path().c_str()));
        const std::vector<std::string> sections = Sections(reader);
        if (std::find(sections.begin(), sections.end(), "dialog") == sections.end()) continue;
        ++layouts;
        SCOPED_TRACE(file.path().string());
        // File names in a layout are relative to the layout's own folder, which may lie below
        // kFolder.
        const std::string folder = file.path().parent_path().string() + "/";
        char value[512] = {};
        for (const char* key : {"controlTemplateFile", "dialogControlTemplateFile", "generalControlsFile"}) {
            reader.GetString("dialog", key, "", value, sizeof value);
            // A key may be absent, but a file that is named must exist.
            if (value[0] != '\0') {
                EXPECT_TRUE(fs::is_regular_file(folder + value)) << key << " " << value;
            }
        }
        // Read again because the loop above left the last key's value in the buffer. This key is
        // required, as the dialog's template is looked up in its file.
        reader.GetString("dialog", "controlTemplateFile", "", value, sizeof value);
        CQZControlTemplateCacheEntry* templates = GetControlTemplateFile(folder, value);
        ASSERT_NE(templates, nullptr);
        reader.GetString("dialog", "template", "", value, sizeof value);
        const int index = templates->FindTemplateIndex(value);
        ASSERT_GE(index, 0) << value;
        EXPECT_EQ(templates->GetTemplate(index).className, "CQZ_BeautyDialog");
        ReleaseControlTemplateFile(templates);
    }
    // Guards against a folder in which no layout was found, where the loop would pass without
    // checking one.
    EXPECT_GE(layouts, 1);  // the number entry's
}

TEST_F(SkinLint, TheCaptionFontLoadsAndTheFactorySheetsHoldEveryDefaultPiece) {
    CQZTexFontMapper font;
    // The path is given without an extension, in the same form the generator takes for its caption
    // font output.
    ASSERT_TRUE(font.Load((kFolder + "fonts/qzgui4_0_caption").c_str()));
    EXPECT_EQ(font.GetFirstChar(), 32);
    EXPECT_EQ(font.GetLastChar(), 255);
    for (const char* sheet : {"qzgui4_0_default.bmp", "qzgui4_0_default_down.bmp", "qzgui4_0_default_dis.bmp",
                              "qzgui4_0_default_high.bmp"}) {
        SCOPED_TRACE(sheet);
        vidcraft::image::Picture picture;
        // Fatal because the size below means something only after the picture has loaded.
        ASSERT_EQ(vidcraft::image::LoadPictureFile(kFolder + sheet, {}, picture), vidcraft::image::Status::Ok);
        // "knob_default_placement" reaches x 237, "button_doubleframe_secondplacement" y 378.
        EXPECT_GE(picture.width, 237);
        EXPECT_GE(picture.height, 378);
    }
}

TEST_F(SkinLint, EveryControlsTemplateFitsItsTypeAndEveryAnchorLineIsTaken) {
    const LayoutLint lint = LintLayouts(kFolder);
    EXPECT_TRUE(lint.problems.empty()) << testing::PrintToString(lint.problems);
    // An empty list of problems would also result from finding no controls, so at least one must
    // have been counted.
    EXPECT_GE(lint.controls, 1);  // the renaming's edit
}

TEST_F(SkinLint, EveryFaceTheSkinNamesResolvesThroughFontconfig) {
    // The faces the factory's style file leaves to its built-in values are
    // the factory's own test's.
    const std::vector<std::string> problems = FaceProblems(NamedFaces(kFolder));
    EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
}

// The lint's own checks over a skin the test writes with one fault per line.
TEST_F(SkinLint, TheLayoutAndFaceChecksFindEachFault) {
    // The process id keeps the folders of test runs going on at the same time apart.
    const std::string folder =
        (fs::temp_directory_path() / ("vidcraft_lint_" + std::to_string(::getpid()))).string() + "/";
    fs::create_directories(folder);
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // lint reads it. Its section "[Dialog]" has a capital, so IsLayout does not take the file for
    // a layout.
    std::ofstream(folder + "templates.ini")
        << "[Push]\ncontrolClass=CQZ_UniButton\n[Text]\ncontrolClass=CQZ_Static\n"
           "[Dialog]\ncontrolClass=CQZ_BeautyDialog\n[Label]\ncontrolClass=CQZ_Static\nfont.name=NoSuchFaceVidcraft\n";
    // Not everything here is at fault: IDC_OK, IDC_OWN and IDC_PLACED are valid, and lines a and b
    // are the accepted forms with seven and eleven fields, b with blanks as well. They show that
    // the lint stays silent where it should.
    std::ofstream(folder + "Faulty.ini")
        << "[dialog]\ntemplate=Dialog\ncontrolTemplateFile=templates.ini\n"
           "[IDC_OK]\ntype=CQZ_UniButton\ncreate=subclass\ntemplate=Push\n"
           "[IDC_TEXT]\ntype=CQZ_UniButton\ncreate=subclass\ntemplate=Text\n"
           "[IDC_GONE]\ntype=CQZ_Static\ncreate=subclass\ntemplate=Missing\n"
           "[IDC_OWN]\ntype=unknown\ncreate=subclass\ntemplate=Missing\n"
           "[IDC_PLACED]\nposition=4,4,40,20\n"
           "[IDC_UPSIDE]\nposition=4,20,40,4\n"
           "[ALIGNMENT1]\n"
           "a=IDC_OK,0,QZGUI_LEFT,QZGUI_TOP,QZGUI_RIGHT,QZGUI_BOTTOM,0\n"
           "b=IDC_OK, 0, QZGUI_RIGHT, QZGUI_BOTTOM, QZGUI_RIGHT, QZGUI_BOTTOM, QZGUI_SIZEX, 1, 2, 3, 4\n"
           "c=IDC_OK,0,QZGUI_LEFT,QZGUI_TOP,QZGUI_RIGHT,QZGUI_BOTTOM\n"
           "d=IDC_OK,0,QZGUI_TOP,QZGUI_TOP,QZGUI_RIGHT,QZGUI_BOTTOM,0\n"
           "e=IDC_OK,0,QZGUI_LEFT,QZGUI_TOP,QZGUI_RIGHT,QZGUI_BOTTOM,0,1,2\n"
           "f=IDC_NONE,0,QZGUI_LEFT,QZGUI_TOP,QZGUI_RIGHT,QZGUI_BOTTOM,0\n"
           "g=IDC_OK,IDC_TEXT,QZGUI_LEFT,QZGUI_TOP,QZGUI_RIGHT,QZGUI_BOTTOM,QZGUI_LEFT\n"
           "h=IDC_OK,0,QZGUI_LEFT,QZGUI_TOP,QZGUI_RIGHT,QZGUI_BOTTOM,0,1,2,x,4\n"
           "[ALIGNMENT3]\na=IDC_OK,0,0,0,0,0,0\n";
    const LayoutLint lint = LintLayouts(folder);
    const std::vector<std::string> expected = {
        "Faulty.ini: IDC_TEXT: template \"Text\" is a CQZ_Static, the control a CQZ_UniButton",
        "Faulty.ini: IDC_GONE: template \"Missing\" is in no template file",
        "Faulty.ini: IDC_UPSIDE: the place \"4,20,40,4\" is no rectangle",
        "Faulty.ini: ALIGNMENT1/c has 6 fields",
        "Faulty.ini: ALIGNMENT1/d field 3 \"QZGUI_TOP\" is no code of its side",
        "Faulty.ini: ALIGNMENT1/e has 9 fields",
        "Faulty.ini: ALIGNMENT1/f anchors \"IDC_NONE\", which is no control of the layout",
        "Faulty.ini: ALIGNMENT1/g options \"QZGUI_LEFT\" are not anchor options",
        "Faulty.ini: ALIGNMENT1/h offset \"x\" is no number",
        "Faulty.ini: ALIGNMENT3 is never read",
    };
    // Compares order as well as text: controls in the order of their sections first, then the
    // anchor sections.
    EXPECT_EQ(lint.problems, expected);
    // IDC_OK, IDC_TEXT, IDC_GONE, IDC_OWN, IDC_PLACED and IDC_UPSIDE: the unknown and the
    // place-only ones count too.
    EXPECT_EQ(lint.controls, 6);
    // Lines a to h of ALIGNMENT1. The one line of ALIGNMENT3 is not counted, since the gap at 2
    // keeps that section from being read.
    EXPECT_EQ(lint.anchors, 8);

    const std::vector<std::string> faces = NamedFaces(folder);
    EXPECT_EQ(faces, std::vector<std::string>{"NoSuchFaceVidcraft"});
    // The last two names must resolve, by their own family or through an alias, which shows that
    // the check does not simply report everything.
    const std::vector<std::string> problems = FaceProblems({"NoSuchFaceVidcraft", "Arial", "DejaVu Sans"});
    ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
    // Only the start is compared, because the family that steps in for an unknown name depends on
    // the fonts installed on the machine.
    EXPECT_EQ(problems[0].rfind("\"NoSuchFaceVidcraft\" resolves to", 0), 0u) << problems[0];
    fs::remove_all(folder);
}

// The tooltip's style file and link bitmaps as shipped: every section the
// program's texts name is there, every key is one the readers know, and every
// link and static image is made from the link bitmaps (found as "bitmaps/"
// without regard to case) without being clamped.
TEST(SkinLintToolTip, TheStyleFileHoldsEveryNamedSectionAndItsLinksAndImagesAreMade) {
    const fs::path programFolder = VIDCRAFT_SHIPPED_DATA_FOLDER;
    CQZIniFileReader file;
    ASSERT_TRUE(file.Load((programFolder / "Bitmaps" / "Default" / "surface.ini").c_str()));
    const std::vector<std::string> sections = Sections(file);
    // The complete names the readers know. Keys of the TT_HR_, TT_BR_ and TT_FR_ bands are not
    // listed, as the loop below puts them together from prefix and rest.
    const std::set<std::string> known = {
        "TT_BORDERCOLOR", "TT_BORDERSIZE", "TT_DWSTYLE", "TT_SPACING", "TT_FORCEDWIDTH", "TT_ROUNDED",
        "TT_STATIC_RECT", "TT_STATIC_RGN", "TT_STATIC_START", "TT_STATIC_ALIGNMENT", "TT_STATIC_HSTRETCH",
        "TT_STATIC_VSTRETCH", "LNK_PLAIN", "LNK_PRESS", "LNK_MOVER", "LNK_TEXT", "LNK_ACTIONFLAG", "LNK_ACTION",
        "LNK_FONT", "LNK_PLACEMENT", "LNK_DIBPlain", "LNK_DIBPress", "LNK_DIBMover", "LNK_STRETCH", "FACENAME",
        "ESCAPEMENT", "ORIENTATION", "HEIGHT", "WIDTH", "WEIGHT", "ITALIC", "STRIKEOUT", "UNDERLINE"};
    // The main screen's sections are checked with their readers (app/skin/tests/shipped_skin_test.cpp),
    // the preview window's transport bar with its own (app/preview/ui/tests/transport_bar_test.cpp).
    const std::set<std::string> mainScreen = {"VIDEO_MONITOR", "MAINFRAME", "ARRANGER", "STORYBOARD",
                                              "STORYBOARD_1280x1024", "ARRANGEMENT_OBJECT", "TIMELINE",
                                              "HELP_IMAGE", "MENU_COLORS", "NEWTRAKO:CGRAPH:PLUS"};
    for (const std::string& section : sections) {
        if (mainScreen.count(section) != 0) continue;
        for (const auto& [key, value] : Entries(file, section)) {
            // All three prefixes are six characters long, so "TT_HR_SPACING" leaves the rest
            // "SPACING". The size test rules out a bare prefix with nothing after it.
            const bool band = key.size() > 6 && (key.rfind("TT_HR_", 0) == 0 || key.rfind("TT_BR_", 0) == 0 ||
                                                 key.rfind("TT_FR_", 0) == 0);
            const std::string rest = band ? key.substr(6) : "";
            const bool bandKey = band && (rest == "BGCOLOR" || rest == "FGCOLOR" || rest == "BORDERCOLOR" ||
                                          rest == "ALIGNMENT" || rest == "BORDERSIZE" || rest == "NUMOFLINES" ||
                                          rest == "SPACING");
            EXPECT_TRUE(bandKey || known.count(key) != 0) << section << "/" << key;
        }
    }
    // The bitmaps are shared by the whole process. They are dropped here and again at the end, so
    // this test neither builds on another's images nor leaves its own behind.
    ToolTipLinkBitmaps::Shared().Free();
    ToolTipStyleReader reader(&file, programFolder.string());
    // Fatal because the rectangle checks below read the size of the plain image.
    ASSERT_TRUE(reader.EnsureLinkBitmaps());
    const auto plain = ToolTipLinkBitmaps::Shared().Image(kToolTipLinkPlain);
    // Checks the rectangle as written in the file against the plain link image. Right and bottom
    // may equal the width and height, as they lie just outside the area, but the rectangle must
    // not be empty.
    auto inside = [&](const char* section, const char* key) {
        RECT r{};
        EXPECT_EQ(reader.ReadRect(section, key, &r, false), 1) << section;
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= plain->GetWidth() && r.bottom <= plain->GetHeight() &&
                    r.left < r.right && r.top < r.bottom)
            << section;
    };
    auto has = [&](const char* name) {
        return std::find(sections.begin(), sections.end(), name) != sections.end();
    };
    for (const char* style : {"TT_DEFAULT_STYLE", "TT_ARRANGER_OBJECT_MOVE_STYLE", "TT_SET01", "TT_SET02",
                              "TT_SET05", "TT_SET06"}) {
        EXPECT_TRUE(has(style)) << style;
    }
    ToolTipFontTable fonts;
    // The default font has to come first and take index 0, before any link adds its own.
    ASSERT_EQ(fonts.Add("", ToolTipDefaultFontDescription()), 0);
    // Collects all the static images and links below; the checks look at what each call returns
    // and at the font table.
    ToolTipEntry tool;
    for (const char* name : {"TT_STATIC01", "TT_STATIC02", "TT_STATIC03", "TT_STATIC07", "TT_STATIC08"}) {
        EXPECT_TRUE(reader.AddStaticFromSection(name, tool)) << name;
        inside(name, "TT_STATIC_RECT");
    }
    EXPECT_TRUE(reader.AddTextLinkFromSection("LINK_05", "Heading", tool, fonts));
    for (const char* name : {"LINK_06", "LINK_07", "LINK_09", "LINK_18"}) {
        EXPECT_TRUE(reader.AddGraphicLinkFromSection(name, "Help", tool, fonts)) << name;
        inside(name, "LNK_PLACEMENT");
    }
    // Each named font a link brought into the table must have a section of that name in the style
    // file.
    for (const ToolTipFontTable::Item& item : fonts.Items()) {
        if (!item.name.empty()) {
            EXPECT_TRUE(has(item.name.c_str())) << item.name;
        }
    }
    // The default font and two more. Five links were added, so not every link brings an entry of
    // its own.
    EXPECT_EQ(fonts.Size(), 3u);
    ToolTipLinkBitmaps::Shared().Free();
}

}  // namespace skin_lint_test
