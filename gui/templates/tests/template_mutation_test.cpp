// A fixed-seed mutation run over a template file of forty templates of every
// class: keys dropped, values garbled and bases cycled, each form loaded,
// every template read back and the file released (ASan watches).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gui/controls/gui_library_object.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"

namespace template_mutation_test {

namespace fs = std::filesystem;

// Builds the undamaged file as separate lines, so that the test can mutate them one by one. Forty
// templates run twice through a table of twenty classes, which puts a partner of the same class
// twenty places away: T0 and T20 name each other as base, so cycles exist before any mutation.
// Each template takes 24 lines, which with the three of [general] makes 963.
std::vector<std::string> FortyTemplates() {
    const char* classes[] = {"CQZ_UniButton", "CQZ_Static", "CQZ_ColorFrame", "CQZ_ComboBox", "CQZ_Edit",
                             "CQZ_ListBox", "CQZ_ScrollBar", "CQZ_SpinButtonCtrl", "CQZ_RichEditCtrlEx",
                             "CQZ_DateTimeCtrl", "CQZ_Fader", "CQZ_PeakMeterCtrl", "CQZ_Knob", "CQZ_ColorWheel",
                             "CQZ_FarbTafelCtrl", "CQZ_BeautyDialog", "CQZ_Menu", "unknown", "CQZ_Other", "CQZ_Static"};
    std::vector<std::string> lines = {"[general]", "dibStandard=", "dib0=missing.bmp"};
    for (int i = 0; i < 40; ++i) {
        const std::string name = "T" + std::to_string(i);
        lines.push_back("[" + name + "]");
        lines.push_back(std::string("controlClass=") + classes[i % 20]);
        lines.push_back("baseTemplate=T" + std::to_string(i + 20 < 40 ? i + 20 : i - 20));
        lines.push_back("options=0xFFFFFFFF");
        lines.push_back("optionsToAdd=QZB_OPT_SETFONT|QZCOLF_OPT_SETFLAGS");
        lines.push_back("optionsToRemove=QZB_OPT_STYLEEX");
        lines.push_back("flags=QZSB_FLAG_VERTICAL|QZL_FLG_QZ_VSCROLLBAR|QZL_FLG_QZ_HSCROLLBAR");
        for (const char* key : {"scrollBarH.template", "vScrollBar.template", "hScrollBar.template",
                                "buttonLess.template", "faderScroll.template", "dropdown.template", "spin.template",
                                "menuTemplate", "custom.template", "custom.edit"}) {
            // T3 points at (3 * 7 + 3) % 40 = T24, an edit. As 7 and 40 share no factor, each
            // template is the target of exactly one other, and none names itself.
            lines.push_back(std::string(key) + "=T" + std::to_string((i * 7 + 3) % 40));
        }
        lines.push_back("placement=1,2,3,4");
        lines.push_back("font.name=DejaVu Sans");
        lines.push_back("multiFormat01.default.index=3");
        lines.push_back("regionPoints=(1,2,3,4)");
        lines.push_back("generic.source=1 1 5 5");
        lines.push_back("lValue=-7");
        lines.push_back("iconAnimation=1,2,3,4");
    }
    return lines;
}

TEST(TemplateMutation, MutatedFilesLoadAndReleaseCleanly) {
    const std::string folder = (fs::temp_directory_path() / ("vidcraft_gui_mutation_" + std::to_string(::getpid()))).string() + "/";
    fs::create_directories(folder);
    ASSERT_TRUE(InitGuiLibraryObject());
    const std::vector<std::string> original = FortyTemplates();
    // Seeded once for all rounds, so the mutations of a round depend on the draws made before it
    // and a late round cannot be replayed alone.
    std::mt19937 random(89);
    const std::string garbage = "|,;()= -0123456789xQZ_\\/$<";
    int loaded = 0;
    for (int round = 0; round < 60; ++round) {
        // Each round starts from the undamaged lines, so damage does not pile up.
        std::vector<std::string> lines = original;
        for (std::string& line : lines) {
            const unsigned roll = random() % 10;
            if (roll == 0) {
                // When the line is a section header, its keys fall to the section before it.
                line.clear();  // dropped
            } else if (roll == 1 && line.find('=') != std::string::npos) {
                std::string& value = line;
                for (size_t n = random() % 6; n > 0; --n) {
                    // The position runs from just after the first '=' to the end of the line: 7 to
                    // 9 for "lValue=-7". The key thus stays intact, and the divisor is at least 1
                    // even for an empty value.
                    value.insert(value.find('=') + 1 + random() % (value.size() - value.find('=')), 1,
                                 garbage[random() % garbage.size()]);
                }
            } else if (roll == 2 && line.rfind("baseTemplate=", 0) == 0) {
                line = "baseTemplate=T" + std::to_string(random() % 40);  // cycles too
            }
        }
        std::ostringstream text;
        for (const std::string& line : lines) text << line << "\n";
        std::ofstream(folder + "mutated.ini", std::ios::binary) << text.str();
        // The same path is rewritten each round, so this call belongs after the write and before
        // the load.
        GetCachedIniFileReader((folder + "mutated.ini").c_str(), true);
        CQZControlTemplateCacheEntry* entry = GetControlTemplateFile(folder, "mutated.ini");
        // A damaged file may fail to load; the check of the counter after the loop keeps the test
        // from passing without a single load.
        if (entry == nullptr) continue;
        ++loaded;
        for (int i = 0; i < entry->GetTemplateCount(); ++i) {
            const QZControlTemplate t = entry->GetTemplate(i);
            // Headers hold no '=', so they are kept or cleared but never altered. Names stay
            // unique, and each must lead back to its own index.
            EXPECT_EQ(entry->FindTemplateIndex(t.name.c_str()), i);
        }
        // Forty templates allow at most forty passes that resolve something; the limit leaves room
        // for two more.
        EXPECT_LE(entry->Passes(), 42);  // each pass resolves one more or the passes end
        ASSERT_TRUE(ReleaseControlTemplateFile(entry));
    }
    EXPECT_GT(loaded, 0);
    ShutdownGuiLibraryObject();
    ResetGuiLibrarySettings();
    fs::remove_all(folder);
}

}  // namespace template_mutation_test
