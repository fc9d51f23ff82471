// The storyboard's own layout and style files as the build ships them:
// every control the window uses is placed inside the window, no two
// displays cover each other, every section names a control of the main
// screen's table, and the style file holds every key the storyboard reads.
// The layout is read by the window itself, as the program reads it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/arranger/storyboard/ui/tests/storyboard_window_test_support.h"
#include "layout/project/main_screen_name_table.h"
#include "platform/config/profile.h"

namespace storyboard_layout_lint_test {

struct Named {
    int id;
    const char* name;
};
// The controls the storyboard window uses, by their names in the layout.
const Named kPlaced[] = {
    {1206, "IDC_VIP_MOVIE_TITLE"},
    {1013, "IDC_VIP_PLAY_POSITION"},
    {1016, "IDC_VIP_ZOOM_DISPLAY"},
    {1015, "IDC_VIP_ZOOM_MENU_BUTTON"},
    {482, "eMouseModeIntelli"},
    {8611, "IDC_CUT_MODE_ARROW"},
    {8612, "IDC_INSERT_MODE_ARROW"},
    {6542, "IDC_EDIT_CPU_LOAD_TEXT"},
    {1223, "IDC_EDIT_CPU_LOAD"},
    {6538, "IDC_STC_BKG_ANI"},
    {8245, "IDC_POS_DISPLAY_RANGE_START"},
    {8246, "IDC_POS_DISPLAY_RANGE_END"},
    {8247, "IDC_POS_DISPLAY_RANGE_LENGTH"},
    {8364, "IDC_POS_DISPLAY_RANGE_VIP_LENGTH"},
    {4945, "IDC_FOV_CONTENT"},
    {5701, "IDC_ZOOM_ARRANGEMENT"},
};

// The section names of an INI file, in order.
std::vector<std::string> Sections(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (line.size() > 2 && line.front() == '[' && line.find(']') != std::string::npos)
            out.push_back(line.substr(1, line.find(']') - 1));
    return out;
}

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class StoryboardLayoutLint : public storyboard_window_support::StoryboardWindowFixture {};

TEST_F(StoryboardLayoutLint, EveryControlTheWindowUsesIsPlacedInsideItAndNoneCoversAnother) {
    CMultiLineSBDrawModeWindow& window = Storyboard();
    const HWND hwnd = window.m_hWnd;
    RECT client{};
    ::GetClientRect(hwnd, &client);
    std::vector<std::pair<const char*, RECT>> placed;
    for (const Named& n : kPlaced) {
        const HWND control = ::GetDlgItem(hwnd, n.id);
        ASSERT_NE(control, nullptr) << n.name;
        RECT r{};
        ::GetWindowRect(control, &r);
        ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_LT(r.left, r.right) << n.name;
        EXPECT_LT(r.top, r.bottom) << n.name;
        EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                    r.bottom <= client.bottom)
            << n.name << " stands outside the window";
        for (const auto& [other, rect] : placed)
            EXPECT_FALSE(Overlap(r, rect)) << n.name << " covers " << other;
        placed.emplace_back(n.name, r);
    }
    // The layout names no control outside the main screen's table.
    std::set<std::string> known;
    for (size_t i = 0; i < layout::MainScreenControlNameCount; ++i)
        known.insert(layout::MainScreenControlNames[i].name);
    const std::string folder = VIDCRAFT_STORYBOARD_SKIN_SOURCE;
    for (const std::string& section : Sections(folder + "/CMLStoryBoardDrawModeWindow.ini"))
        if (section != "dialog") EXPECT_TRUE(known.count(section)) << section;
}

TEST_F(StoryboardLayoutLint, TheStyleFileHoldsEveryKeyTheStoryboardReads) {
    const std::string style =
        std::string(VIDCRAFT_SHIPPED_SKIN_FOLDER) + "/qzgui4_0_style_mlsb.ini";
    const char* colours[] = {"qztlc_content_multiline_textcolor",
                             "qztlc_content_multiline_bkgcolor",
                             "qztlc_content_multiline_textcolorselected",
                             "qztlc_content_multiline_framecolorselected",
                             "qztlc_content_frameplaceholder",
                             "qztlc_content_multiline_bkgcolorlines",
                             "qztlc_content_multiline_bkgcoloritem",
                             "qztlc_content_multiline_bkgcoloritemselected",
                             "qztlc_content_multiline_vlines",
                             "qztlc_content_multiline_hlines",
                             "qztlc_content_use_bkg_color"};
    for (const char* key : colours) {
        char text[64] = {};
        EXPECT_GT(
            ::GetPrivateProfileString("storyboard", key, "", text, sizeof text, style.c_str()), 0u)
            << key;
    }
    for (const char* key : {"placementPictureSlide", "thumbBorders", "textBorders"}) {
        char text[64] = {};
        EXPECT_GT(
            ::GetPrivateProfileString("initialization", key, "", text, sizeof text, style.c_str()),
            0u)
            << key;
    }
    // What the window read is what the file says.
    CMultiLineSBDrawModeWindow& window = Storyboard();
    EXPECT_EQ(window.Style().slideWidth, 160);
    EXPECT_EQ(window.Style().slideHeight, 120);
    EXPECT_EQ(window.Style().item, RGB(62, 66, 76));
}

// A style file that lacks the slot colours colours the slots in the
// background colour and the selected ones like the others; rectangles that
// would turn a slot inside out are held at 0.
TEST(StoryboardStyle, MissingSlotColoursFallBackAndNegativeInsetsAreHeld) {
    const std::string path = ::testing::TempDir() + "storyboard_style_lint.ini";
    std::ofstream(path)
        << "[storyboard]\nqztlc_content_multiline_bkgcolor=1 2 3\n"
           "qztlc_content_multiline_vlines=0\n[initialization]\nthumbBorders=-5 4 4 99999999999\n"
           "placementPictureSlide=0 0 5000 120\n";
    const StoryboardStyle s = ReadStoryboardStyle(path);
    EXPECT_EQ(s.background, RGB(1, 2, 3));
    EXPECT_EQ(s.item, RGB(1, 2, 3));
    EXPECT_EQ(s.itemSelected, RGB(1, 2, 3));
    EXPECT_FALSE(s.verticalLines);
    EXPECT_TRUE(s.horizontalLines);
    EXPECT_EQ(s.thumbBorders.left, 0);
    EXPECT_EQ(s.thumbBorders.bottom, 4096);
    EXPECT_EQ(s.slideWidth, 0);  // a slide too wide is none: the picture area is 4:3
    const StoryboardStyle none = ReadStoryboardStyle(::testing::TempDir() + "no_such_style.ini");
    EXPECT_EQ(none.item, none.background);
    // The zoom steps: 80 per cent at the first, 100 at the default, 200 at the last.
    EXPECT_DOUBLE_EQ(StoryboardZoomPercent(1), 80.0);
    EXPECT_DOUBLE_EQ(StoryboardZoomPercent(3), 100.0);
    EXPECT_DOUBLE_EQ(StoryboardZoomPercent(12), 200.0);
}

}  // namespace storyboard_layout_lint_test
