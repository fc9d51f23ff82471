// The object dialogs' layout files as the build ships them: every control a
// dialog or page names in its resource is placed by its layout, inside the
// dialog; and the reader of the places leaves out what is not a rectangle.
#include "app/arranger/dialogs/ui/object_dialog_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace object_dialog_layout_test {

// The named controls of each dialog of the resource description, with the
// dialog's size in dialog units.
struct DialogNames {
    // Zero until a dialog line is matched; the test doubles these to get its pixel bounds.
    int width = 0, height = 0;
    std::set<std::string> names;
};

// Reads the description line by line, with `current` holding the dialog whose items are being
// collected. A file that cannot be opened yields an empty map, which the caller's size check turns
// into a failure.
std::map<std::string, DialogNames> ResourceDialogs() {
    std::ifstream in(VIDCRAFT_OBJECT_DIALOG_RESOURCES);
    std::map<std::string, DialogNames> dialogs;
    // Of the four numbers only the last two are captured: "dialog IDD_X 0 0 200 100 " gives width
    // 200 and height 100.
    const std::regex dialog(R"(^dialog (\w+) \d+ \d+ (\d+) (\d+) )");
    const std::regex item(R"re(^\s+item "\w+" (\w+) ")re");
    std::string line, current;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, dialog)) {
            current = m[1];
            dialogs[current].width = std::stoi(m[2]);
            dialogs[current].height = std::stoi(m[3]);
        } else if (line == "end") {
            // Clearing the name makes item lines be ignored until the next dialog line.
            current.clear();
        } else if (!current.empty() && std::regex_search(line, m, item) && m[1] != "IDC_NO_ID") {
            // The length dialog's caption has an id of its own; storing it under the common name
            // lets the one skip in the test cover it too.
            dialogs[current].names.insert(m[1] == "IDC_OBJLEN_TITLE_CAPTION" ? "IDC_TITLE_CAPTION" : std::string(m[1]));
        }
    }
    return dialogs;
}

TEST(ObjectDialogLayouts, EveryNamedControlIsPlacedInsideItsDialog) {
    const std::map<std::string, std::string> files = {{"IDD_OBJECT_PROPERTIES", "ObjectedDlg.ini"},
                                                      {"IDD_OBJECT_INFORMATION", "ObjectedInformationDlg.ini"},
                                                      {"IDD_OBJECT_TEMPO", "ObjectedAudioDlg.ini"},
                                                      {"IDD_OBJECT_INTERLACE", "ObjectedVideoDlg.ini"},
                                                      {"IDD_OBJECT_LENGTH", "CObjectLengthDlg.ini"}};
    const std::map<std::string, DialogNames> dialogs = ResourceDialogs();
    // Together with the `at` below, this ties the table to the resource: a dialog added there
    // without a layout file listed here fails.
    ASSERT_EQ(dialogs.size(), files.size());
    for (const auto& [dialog, file] : files) {
        const std::string path = std::string(VIDCRAFT_SHIPPED_SKIN_FOLDER) + "/" + file;
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        const DialogNames& wanted = dialogs.at(dialog);
        // Without this, a dialog whose items all failed to match would pass with nothing checked.
        ASSERT_FALSE(wanted.names.empty()) << dialog;
        std::map<std::string, RECT> places;
        for (const LayoutPlace& place : ReadLayoutPlaces(path)) places[place.name] = place.position;
        // Generously: a dialog unit is at most two pixels.
        const int right = wanted.width * 2, bottom = wanted.height * 2;
        for (const std::string& name : wanted.names) {
            if (name == "IDC_TITLE_CAPTION") continue;  // the skin's caption picture, placed by the skin
            auto it = places.find(name);
            // Fatal, because the next lines dereference `it`.
            ASSERT_NE(it, places.end()) << file << " places no " << name;
            EXPECT_LE(it->second.right, right) << file << " " << name;
            EXPECT_LE(it->second.bottom, bottom) << file << " " << name;
        }
    }
}

// GOOD and NEGATIVE alone survive: EMPTY has right equal to left (10), INVERTED has right 1 below
// left 30, and HUGE does not fit a 32-bit coordinate. SKINNED is dropped despite having GOOD's
// numbers; what sets it apart is its type line.
TEST(ObjectDialogLayouts, APlaceThatIsNoRectangleIsLeftOut) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vidcraft_object_layout_test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "layout.ini").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read.
    std::ofstream(path) << "[dialog]\nname=X\n"
                           "[GOOD]\nposition=1,2,30,40\n"
                           "[EMPTY]\nposition=10,10,10,20\n"
                           "[INVERTED]\nposition=30,2,1,40\n"
                           "[SHORT]\nposition=1,2,3\n"
                           "[TRAILING]\nposition=1,2,3,4,5\n"
                           "[WORDS]\nposition=left,top,right,bottom\n"
                           "[HUGE]\nposition=0,0,99999999999,5\n"
                           "[NEGATIVE]\nposition=-5, -4 ,10,\t12\n"
                           "[SKINNED]\ntype=CQZ_UniButton\nposition=1,2,30,40\n";
    const auto places = ReadLayoutPlaces(path);
    // Fatal, since the checks below index both entries; they also expect the places in file order.
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].name, "GOOD");
    EXPECT_EQ(places[0].position.right, 30);
    EXPECT_EQ(places[1].name, "NEGATIVE");
    EXPECT_EQ(places[1].position.top, -4);
    // A missing file gives an empty list rather than an error.
    EXPECT_TRUE(ReadLayoutPlaces((folder / "missing.ini").string()).empty());
    std::filesystem::remove_all(folder);
}

}  // namespace object_dialog_layout_test
