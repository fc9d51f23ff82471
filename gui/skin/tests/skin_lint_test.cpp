// The skin as the build ships it beside the program: every file it names is
// there with its exact name, its templates load and resolve, its option
// words are all known, and the caption font and the factory's sheets are
// usable. The unit tests of the readers never read this data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/symbols/style_names.h"
#include "gui/templates/control_templates.h"
#include "gui/text/bitmap_font.h"
#include "platform/image/picture_file.h"

namespace skin_lint_test {

namespace fs = std::filesystem;

const std::string kFolder = std::string(VIDCRAFT_SHIPPED_SKIN_FOLDER) + "/";

std::vector<std::string> List(const std::vector<char>& buffer) {
    std::vector<std::string> items;
    for (const char* p = buffer.data(); *p != '\0'; p += std::strlen(p) + 1) items.emplace_back(p);
    return items;
}

std::vector<std::string> Sections(CQZIniFileReader& reader) {
    std::vector<char> buffer(65536, '\0');
    reader.GetSectionNames(buffer.data(), static_cast<DWORD>(buffer.size()));
    return List(buffer);
}

std::vector<std::pair<std::string, std::string>> Entries(CQZIniFileReader& reader, const std::string& section) {
    std::vector<char> buffer(65536, '\0');
    reader.GetSection(section.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& entry : List(buffer)) {
        const size_t equals = entry.find('=');
        entries.emplace_back(entry.substr(0, equals), equals == std::string::npos ? "" : entry.substr(equals + 1));
    }
    return entries;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct SkinLint : testing::Test {
    void SetUp() override { ASSERT_TRUE(InitGuiLibraryObject()); }
    void TearDown() override {
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
    }
};

TEST_F(SkinLint, TheControlTemplatesLoadAndEveryTemplateResolves) {
    CQZControlTemplateCacheEntry* entry = GetControlTemplateFile(kFolder, "qzgui4_0_controls.ini");
    ASSERT_NE(entry, nullptr);
    ASSERT_GT(entry->GetTemplateCount(), 0);
    for (int i = 0; i < entry->GetTemplateCount(); ++i) {
        const QZControlTemplate t = entry->GetTemplate(i);
        SCOPED_TRACE(t.name);
        EXPECT_NE(FindTemplateClass(t.className), nullptr) << t.className;
        EXPECT_NE(t.design, nullptr);
        EXPECT_EQ(t.resolved, 1);
    }
    const int dialog = entry->FindTemplateIndex("BeautyDialog");
    ASSERT_GE(dialog, 0);
    EXPECT_EQ(entry->GetTemplate(dialog).className, "CQZ_BeautyDialog");
    // The dialog's close button names a button template of the same file.
    char close[256] = {};
    entry->Reader()->GetString("BeautyDialog", "closeButtonTemplate", "", close, sizeof close);
    const int button = entry->FindTemplateIndex(close);
    ASSERT_GE(button, 0) << close;
    EXPECT_EQ(entry->GetTemplate(button).className, "CQZ_UniButton");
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
                if (section == "general") {
                    // Exact case: the program's lookup without case is only a fall-back.
                    EXPECT_TRUE(fs::is_regular_file(kFolder + value)) << value;
                    continue;
                }
                const bool symbolic = key == "options" || key == "optionsToAdd" || key == "optionsToRemove" ||
                                      key == "flags" || EndsWith(key, ".flags") || key == "generic.Type" ||
                                      key.rfind("generic.Tile", 0) == 0;
                if (!symbolic) continue;
                std::string word;
                for (size_t at = 0; at <= value.size(); ++at) {
                    if (at < value.size() && value[at] != '|') {
                        if (value[at] != ' ') word += value[at];
                        continue;
                    }
                    const bool number = !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
                    EXPECT_TRUE(number || GetStringAndIntTable()->FindValue(word.c_str()) != -1) << word;
                    word.clear();
                }
            }
        }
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
        ASSERT_TRUE(reader.Load(file.path().c_str()));
        const std::vector<std::string> sections = Sections(reader);
        if (std::find(sections.begin(), sections.end(), "dialog") == sections.end()) continue;
        ++layouts;
        SCOPED_TRACE(file.path().string());
        const std::string folder = file.path().parent_path().string() + "/";
        char value[512] = {};
        for (const char* key : {"controlTemplateFile", "dialogControlTemplateFile", "generalControlsFile"}) {
            reader.GetString("dialog", key, "", value, sizeof value);
            if (value[0] != '\0') {
                EXPECT_TRUE(fs::is_regular_file(folder + value)) << key << " " << value;
            }
        }
        reader.GetString("dialog", "controlTemplateFile", "", value, sizeof value);
        CQZControlTemplateCacheEntry* templates = GetControlTemplateFile(folder, value);
        ASSERT_NE(templates, nullptr);
        reader.GetString("dialog", "template", "", value, sizeof value);
        const int index = templates->FindTemplateIndex(value);
        ASSERT_GE(index, 0) << value;
        EXPECT_EQ(templates->GetTemplate(index).className, "CQZ_BeautyDialog");
        ReleaseControlTemplateFile(templates);
    }
    EXPECT_GE(layouts, 1);  // the number entry's
}

TEST_F(SkinLint, TheCaptionFontLoadsAndTheFactorySheetsHoldEveryDefaultPiece) {
    CQZTexFontMapper font;
    ASSERT_TRUE(font.Load((kFolder + "fonts/qzgui4_0_caption").c_str()));
    EXPECT_EQ(font.GetFirstChar(), 32);
    EXPECT_EQ(font.GetLastChar(), 255);
    for (const char* sheet : {"qzgui4_0_default.bmp", "qzgui4_0_default_down.bmp", "qzgui4_0_default_dis.bmp",
                              "qzgui4_0_default_high.bmp"}) {
        SCOPED_TRACE(sheet);
        vidcraft::image::Picture picture;
        ASSERT_EQ(vidcraft::image::LoadPictureFile(kFolder + sheet, {}, picture), vidcraft::image::Status::Ok);
        // "knob_default_placement" reaches x 237, "button_doubleframe_secondplacement" y 378.
        EXPECT_GE(picture.width, 237);
        EXPECT_GE(picture.height, 378);
    }
}

}  // namespace skin_lint_test
