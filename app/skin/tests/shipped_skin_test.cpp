// The main screen's skin as the build ships it beside the program: every
// picture the main frame loads is there (one spelling of each name) and
// every builder and reader succeeds on it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "app/skin/frame_skin_elements.h"
#include "app/skin/marker_skin.h"
#include "app/skin/program_data_lookup.h"
#include "app/skin/skin_colours.h"
#include "app/skin/skin_variants.h"
#include "core/messages/tests/message_box_test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs against the data folder of the build, which the tests only read. Nothing is generated here,
// so a failure points at the shipped files or at the code that reads them.
class ShippedSkin : public ::testing::Test {
protected:
    // The skin tables, background count and marker table are read once per process. Without
    // forgetting them, a test could check values left over from another folder.
    void SetUp() override {
        setenv("VIDCRAFT_DATA_DIR", VIDCRAFT_SHIPPED_DATA_FOLDER, 1);
        SetSkinNumber(0);
        ForgetSkinTables();
        ForgetSkinBackgroundCount();
        ForgetMarkerSkin();
    }
    // Forgets again, so that no later test in this process sees values of the shipped skin.
    void TearDown() override {
        ForgetMarkerSkin();
        ForgetSkinTables();
        ForgetSkinBackgroundCount();
        unsetenv("VIDCRAFT_DATA_DIR");
    }
    // A picture the frame names, found as the program finds it.
    static std::unique_ptr<CDIB> Load(const std::string& relative) {
        std::string path;
        // An ambiguous name gives null just as a missing one does.
        if (FindInProgramFolder(relative, &path) != DataFileLookup::Found) return nullptr;
        return LoadBmpFile(path);
    }
};

TEST_F(ShippedSkin, EveryPictureTheFrameLoadsIsThereOnceAndEveryBuilderSucceeds) {
    for (const char* name :
         {"bitmaps/background.bmp", "bitmaps/StoryboardBkg.bmp", "bitmaps/FL_SELECTED_VFX_UP.bmp",
          "bitmaps/FL_UNSELECTED_VFX_UP.bmp", "bitmaps/FL_SELECTED_VFX_DOWN.bmp", "bitmaps/FL_UNSELECTED_VFX_DOWN.bmp",
          "bitmaps/DragObject.bmp", "bitmaps/RulerRange.bmp", "bitmaps/VideoFXPageU.bmp", "bitmaps/VideoFXPageD.bmp",
          "bitmaps/VideoFXPageH.bmp", "install.cfg"}) {
        std::string path;
        // Found rules out both Missing and Ambiguous. The names are spelt in mixed case on purpose
        // of the lookup, which matches them to the spelling on disc.
        EXPECT_EQ(FindInProgramFolder(name, &path), DataFileLookup::Found) << name;
    }
    const std::unique_ptr<CDIB> velocity = Load("Bitmaps/velo_vip_map.bmp");
    ASSERT_NE(velocity, nullptr);
    std::array<COLORREF, kVelocityColours> colours{};
    EXPECT_TRUE(BuildVelocityColours(velocity.get(), colours));  // wide enough and 24-bit: no ramp

    // The four pictures are owned here, while the backgrounds hold bare pointers to them, so this
    // array must outlive every builder call below.
    std::unique_ptr<CDIB> owned[4];
    MainFrameBackgrounds backgrounds;
    const char* const names[] = {"bitmaps/MainFrameBkg.bmp", "bitmaps/MainFrameBkgU.bmp", "bitmaps/MainFrameBkgS.bmp",
                                 "bitmaps/MainFrameBkgH.bmp"};
    // The index ties a name to its state: plain, U, S, H. Reordering the names would hand the
    // builders the wrong picture without any load failing.
    for (int i = 0; i < 4; ++i) {
        owned[i] = Load(names[i]);
        ASSERT_NE(owned[i], nullptr) << names[i];
        backgrounds.states[i] = owned[i].get();
    }
    // Set up before the builders run, so that a message any of them shows is recorded and fails
    // the check further down.
    message_box_test::ScopedMessageBoxRecorder boxes;
    FrameSkin frame;
    EXPECT_TRUE(BuildFrameSkin(backgrounds, frame));
    ArrangerSkin arranger;
    EXPECT_TRUE(BuildArrangerSkin(backgrounds, arranger));
    StoryboardSlideSkin slides;
    EXPECT_TRUE(LoadStoryboardSlideSkin(slides));
    TransitionIcons icons;
    EXPECT_TRUE(LoadTransitionIcons(icons));
    const std::unique_ptr<CDIB> storyboard = Load("bitmaps/StoryboardBkg.bmp");
    ArrangerFrameEdges edges;
    EXPECT_TRUE(LoadArrangerFrameEdges(storyboard.get(), 0, edges));
    EXPECT_EQ(LoadMarkerSkin(), 0);
    EXPECT_TRUE(boxes.ui.shown.empty());
    // One background means that only variant 0 has its main frame picture.
    EXPECT_EQ(GetSkinBackgroundCount(), 1);
    EXPECT_EQ(GetDefaultSkinNumber(), 0);
}

// Every key of the main screen's sections is one a reader asks for (in its
// plain or variant form), so a misspelt key cannot hide behind a default.
TEST_F(ShippedSkin, EveryMainScreenKeyIsOneAReaderKnows) {
    // Maps each section to the keys its readers ask for. The colour and font tables fill it first,
    // then the keys that the elements read by themselves are added.
    std::map<std::string, std::set<std::string>> known;
    for (int i = 0; i < kSkinColorCount; ++i) known[SkinColorDefault(i).section].insert(SkinColorDefault(i).key);
    for (int i = 0; i < kSkinFontCount; ++i) {
        const char* section = nullptr;
        // SkinFontKey also sets the section through its second argument, so it must run before the
        // section is used as an index.
        const char* key = SkinFontKey(i, &section);
        known[section].insert(key);
    }
    for (const std::string& key : ArrangerElementKeys()) known["ARRANGER"].insert(key);
    known["ARRANGER"].insert("trackctrl.source.path");
    // Each track control source has three keys, made of its own prefix and one of these endings.
    for (int n = 0; n < kTrackControlSourceCount; ++n)
        for (const char* part : {".placement.empty", ".placement.full", ".trackoffset"})
            known["ARRANGER"].insert(TrackControlSourceKey(n) + part);
    // Assignment replaces the whole set of a section, where insert keeps what the tables above
    // have put there.
    known["VIDEO_MONITOR"] = {"VIDEO_MONITOR_BKG"};
    known["MAINFRAME"].insert({"ROUND_CORNER", "border.file"});
    for (int i = 0; i < kFrameBorderPieces; ++i) known["MAINFRAME"].insert("border.placement." + std::to_string(i));
    known["STORYBOARD"] = {"LEFTTOPEDGE", "RIGHTTOPEDGE", "RIGHTBOTTOMEDGE", "LEFTBOTTOMEDGE", "TOPEDGE",
                           "RIGHTEDGE",   "BOTTOMEDGE",   "LEFTEDGE",        "TRACKS_BKG"};
    known["ARRANGEMENT_OBJECT"].insert({"SLIDE_FRAME", "AUDIO_BTN", "ROTATE_BTN", "TITLE_BTN", "FX_BTN", "TEXT",
                                        "TIME", "SLIDE_SPACING", "DRAGDROP_OFFSET", "DRAGDROP_SLIDE_FRAME",
                                        "TRANSITION_OFFSET", "TRANSITION_TEXT"});
    // Read by the arranger's drawing (its skin values).
    known["ARRANGEMENT_OBJECT"].insert({"OBJECT_ALPHA_UPPER_BORDER", "OBJECT_ALPHA_UPPER_HALF",
                                        "OBJECT_ALPHA_UPPER_HALF_OFFSET", "OBJECT_ALPHA_LOWER_HALF_OFFSET",
                                        "OBJECT_ALPHA_LOWER_HALF", "OBJECT_ALPHA_LOWER_BORDER",
                                        "OBJECT_BORDER_UPPER_FRACTION", "OBJECT_BORDER_LOWER_FRACTION",
                                        "OBJECT_SHADOW_OFFSET_X", "OBJECT_SHADOW_OFFSET_Y"});
    known["ARRANGER"].insert("TRACK_FRAMEBKG_ALPHA");
    const std::string skinFile = std::string(VIDCRAFT_SHIPPED_DATA_FOLDER) + "/Bitmaps/Default/surface.ini";
    std::ifstream in(skinFile);
    ASSERT_TRUE(in) << skinFile;
    std::string line, section;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // For "[TIMELINE]" the bracket is found at 9, so 8 characters are taken from position
            // 1.
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const auto it = known.find(section);
        if (it == known.end()) continue;  // not a main-screen section
        // A line without an equals sign is taken whole as the key, and so fails below unless a
        // reader knows it.
        std::string key = line.substr(0, line.find('='));
        // A variant ending is "_SKIN" and two more characters, 7 in all.
        // "COMMON_COLOR_TEXT_NORMAL_SKIN02" has 31 characters with the ending at 24, so it is cut
        // back to the plain key of 24.
        if (const size_t variant = key.rfind("_SKIN"); variant != std::string::npos && key.size() == variant + 7)
            key.resize(variant);
        EXPECT_EQ(it->second.count(key), 1u) << section << "/" << line;
        ++checked;
    }
    // Without a lower bound the loop would also pass on a file in which no known section was
    // found.
    EXPECT_GT(checked, 80);  // the sections were found at all
}

// A lookup that ignores case answers Ambiguous when two names match, so such a pair could make a
// shipped picture impossible to find.
TEST_F(ShippedSkin, NoTwoNamesOfTheDataDifferOnlyInCase) {
    std::map<std::string, std::string> seen;
    // Folders are entries too, so two spellings of one folder are caught as well as two of one
    // file.
    for (const auto& entry : fs::recursive_directory_iterator(VIDCRAFT_SHIPPED_DATA_FOLDER)) {
        std::string lower = entry.path().string();
        // The cast comes first because tolower is undefined for a negative char, which a byte
        // above 127 may be.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The lowered path is the key and the real one the value. When the key is already taken,
        // the iterator leads to the earlier entry, and the message can show both spellings.
        const auto [it, inserted] = seen.emplace(lower, entry.path().string());
        EXPECT_TRUE(inserted) << entry.path() << " and " << it->second;
    }
}

}  // namespace
