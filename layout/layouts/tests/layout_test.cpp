/*
 * Checks CLayout from loading to saving: layouts are made from ini text written to disk or from a
 * bare description, changed through their public methods, and compared by record, rectangle,
 * window order or file bytes. The fixture owns the layouts and lists them with a fake manager,
 * with which the test windows are created as well. The configuration factory and the screen are
 * process-wide state that the fixture sets up and puts back. Skin and profile values have to be
 * written before a layout is made, because its default records are taken at that moment. Several
 * tests use random input from fixed seeds and check rules rather than exact results.
 */
#include "layout/layouts/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/config/program_folders.h"
#include "core/config/tests/config_manager_test_support.h"
#include "layout/layouts/tests/layout_fixture.h"
#include "layout/records/layout_files.h"
#include "layout/windows/tests/layout_wnd_test_support.h"
#include "platform/ui/monitors.h"

namespace {

namespace fs = std::filesystem;
using namespace layout_test;

// The entries feed particular cases: the video has sizes and positions by resolution and a maximum
// of zero width, the explorer a negative minimum width, and the bin a saved position but no
// default one. The bin is anchored to the video and the video to the main frame. There is no
// version key.
constexpr const char* kEdit =
    "[LAYOUT]\n"
    "number=LAYOUT_NUM_EDIT\n"
    "flags=LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_BIN\n"
    "options=LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_DOCKING\n"
    "allowedWindows=LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_BIN|"
    "LAYOUT_WINDOW_VISIBLE_EXPLORER\n"
    "defaultFocus=LAYOUT_WINDOW_VISIBLE_PROJECT\n"
    "[LAYOUT:LAYOUT_WINDOW_VISIBLE_MAINFRAME]\n"
    "defaultPosition=0, 0, 1280, 1000\n"
    "[LAYOUT:LAYOUT_WINDOW_VISIBLE_VIDEO]\n"
    "flags=LAYOUT_WND_FLAG_TRY_MAX_SIZE\n"
    "minSize=100, 50\n"
    "maxSize=0, 5\n"
    "minSizeForRes000=200, 100, 1920, 1080\n"
    "maxSizeForRes000=1600, 900, 1920, 1200\n"
    "defaultPosition=0, 0, 640, 480\n"
    "defaultPosForRes000=0, 0, 1280, 800, 1280, 800\n"
    "defaultPosForRes001=10, 10, 500, 500, 1920, 1080\n"
    "align000=LAYOUT_WINDOW_VISIBLE_MAINFRAME, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 4, 4, 0, 0, 0, 0\n"
    "[LAYOUT:LAYOUT_WINDOW_VISIBLE_EXPLORER]\n"
    "flags=LAYOUT_WND_FLAG_DEFAULT_ON_SECONDARY_MONITOR\n"
    "defaultPosition=100, 100, 400, 300\n"
    "minSize=-5, 10\n"
    "[LAYOUT:LAYOUT_WINDOW_VISIBLE_BIN]\n"
    "flags=LAYOUT_WND_FLAG_TRY_MAX_SIZE\n"
    "position=700, 10, 1000, 500\n"
    "minSize=0, 40\n"
    "align000=LAYOUT_WINDOW_VISIBLE_VIDEO, QZGUI_RIGHT, QZGUI_TOP, QZGUI_RIGHT, QZGUI_SIZEY, 0, 0, 0, 0, 0, 0, 0\n";

// The skin's loose defaults shared by every layout.
constexpr const char* kSurface =
    "[LAYOUT:GLOBAL:LAYOUT_WINDOW_VISIBLE_BIN]\n"
    "flags=LAYOUT_WND_FLAG_DONT_SAVE_POS\n"
    "minSize=300, 200\n"
    "maxSize=900, 800\n";

// One bit for each of the 16 window IDs; loops over all windows run from 1 to 0x8000 by shifting.
constexpr _tLayoutWndID kAllWindows = 0xFFFF;

// Without a work area of positive width the whole monitor counts as work area, so most callers can
// leave the argument out.
plat::ui::Monitor MonitorAt(RECT area, bool primary = false, RECT work = RECT{}) {
    plat::ui::Monitor m;
    m.area = area;
    m.work = work.right > work.left ? work : area;
    m.primary = primary;
    return m;
}

// RECT has no comparison of its own, so all four edges are compared here; failing checks print the
// rectangle through Text.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Gives each test its own configuration, manager and layouts on a 1280 x 1024 screen. The helpers
// return bare pointers that stay valid until the layouts vector is cleared.
class LayoutTest : public config_test::ConfigEnvironment {
protected:
    // The factory has to be installed before the first layout is made, since records are also read
    // from the user's profile.
    LayoutTest() {
        SetConfigManFactory(&factory);
        plat::ui::SetVirtualScreen(1280, 1024);
    }
    ~LayoutTest() override {
        // The layouts are destroyed while the factory is still installed and the manager they
        // point to still exists.
        layouts.clear();
        SetConfigManFactory(nullptr);
        // The screen size is shared by the whole process, so it is set back for whatever runs
        // next.
        plat::ui::SetVirtualScreen(1024, 768);
    }

    // Replaces the file and makes its folders when they are missing. Binary mode keeps the line
    // ends exactly as given, which the byte comparisons depend on. The stream is a temporary, so
    // the file is complete and closed before the path is returned.
    static std::string Put(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string PresetFile(const char* file, const std::string& text) {
        return Put(GetLayoutFilePath(LayoutLocationPreset, file), text);
    }
    // Replaces the skin file as a whole, so a second call drops the sections of the first. It has
    // an effect only on layouts made afterwards.
    void Surface(const std::string& text) const { Put(ProgramFolder() + "Bitmaps/Default/surface.ini", text); }

    // A layout made from its file as the list of layouts makes it; null when
    // the file is no layout.
    CLayout* Load(const std::string& path, bool user = false) {
        CQZIniFileReader reader;
        if (!reader.Load(path.c_str())) return nullptr;
        _tLayoutDescription d;
        // The layout is named after its file without the extension: "Edit.pmly" becomes "Edit".
        d.name = fs::path(path).stem().string();
        d.path = path;
        d.isUserLocation = user ? 1 : 0;
        // The location given here has to agree with isUserLocation above; both follow from the
        // same argument.
        if (!ReadLayoutGlobals(user ? LayoutLocationUser : LayoutLocationPreset, d, &reader, 0)) return nullptr;
        return Add(d, &reader);
    }
    // On success the fixture owns the layout and the manager keeps only a bare pointer to it. A
    // refused description destroys the new layout and registers nothing. The address stays the
    // same when the vector grows, because only the unique_ptr is moved.
    CLayout* Add(const _tLayoutDescription& d, CQZIniFileReader* reader) {
        auto layout = std::make_unique<CLayout>(&manager);
        if (!layout->ApplyDescription(d, reader)) return nullptr;
        manager.layouts.push_back(layout.get());
        layouts.push_back(std::move(layout));
        return layouts.back().get();
    }
    // A layout without a file.
    CLayout* Loose(const std::string& name, _tLayoutWndID allowed = kAllWindows, int32_t options = LAYOUT_OPT_EMBEDDED) {
        _tLayoutDescription d;
        d.name = name;
        // Visible and allowed windows start out alike, so each allowed window also counts as
        // shown.
        d.visibleWindows = allowed;
        d.allowedWindows = allowed;
        d.options = options;
        return Add(d, nullptr);
    }
    // Returns a copy, so changing it does not touch the layout. When there is no record the check
    // fails but the test goes on with an empty one.
    static _tLayoutWindowInfo Info(const CLayout* layout, _tLayoutWndID id) {
        _tLayoutWindowInfo w;
        EXPECT_TRUE(layout->GetWindowInfo(id, &w)) << id;
        return w;
    }
    // Reads the whole record, lets the caller alter it and stores it again, which keeps every
    // field the caller leaves alone. The window must already have a record.
    static void Change(CLayout* layout, _tLayoutWndID id, const std::function<void(_tLayoutWindowInfo&)>& change) {
        _tLayoutWindowInfo w = Info(layout, id);
        change(w);
        layout->SetWindowInfo(id, w);
    }
    std::string Profile(const std::string& section, const char* key) {
        return factory.manager.GetUserIni()->GetStringText(section.c_str(), key, "<none>");
    }

    // Hands out the same manager on every call, so values written by a save can be read back
    // through Profile and by layouts made later in the same test.
    struct Factory : CConfigManFactory {
        CConfigurationManager* GetConfigManager() override { return &manager; }
        CConfigurationManager manager;
    } factory;
    // Declared before the layouts, which hold its address, and therefore destroyed after them.
    FakeLayoutManager manager;
    std::vector<std::unique_ptr<CLayout>> layouts;
};

TEST_F(LayoutTest, APresetBecomesALayoutWithTheDefaultsOfFileAndSkin) {
    // The skin has to be in place before the preset is loaded, as its shared section is merged
    // into the default records during creation.
    Surface(kSurface);
    const std::string path = PresetFile("Edit.pmly", kEdit);
    CLayout* edit = Load(path);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetName(), "Edit");
    EXPECT_EQ(edit->GetName(true), "Edit");
    EXPECT_EQ(edit->GetPath(), path);
    EXPECT_TRUE(edit->IsPreset());
    EXPECT_FALSE(edit->GetOptions() & LAYOUT_OPT_PRESET_IN_USER_FOLDER);
    // The preset bit is not in the file's options; it is added while loading and counts as part of
    // the original options.
    EXPECT_EQ(edit->GetOriginalOptions(), LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_DOCKING | LAYOUT_OPT_PRESET);
    EXPECT_NE(edit->GetDock(), nullptr);  // a docking layout has its docking object
    EXPECT_EQ(edit->GetNumber(), LAYOUT_NUM_EDIT);
    // The file has no version key and is read as version 1, although a new CLayout starts out with
    // 2.
    EXPECT_EQ(edit->GetVersion(), 1);
    EXPECT_EQ(edit->GetAllowedWindows(), LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO |
                                             LAYOUT_WINDOW_VISIBLE_BIN | LAYOUT_WINDOW_VISIBLE_EXPLORER);
    EXPECT_GT(edit->GetCreationTime(), 0);

    // The skin's shared section first, then the file's own with its flags ORed.
    const _tLayoutWindowInfo bin = Info(edit, LAYOUT_WINDOW_VISIBLE_BIN);
    EXPECT_EQ(bin.id, LAYOUT_WINDOW_VISIBLE_BIN);
    EXPECT_EQ(bin.flags, LAYOUT_WND_FLAG_DONT_SAVE_POS | LAYOUT_WND_FLAG_TRY_MAX_SIZE);
    // A zero in the file is a value like any other: "0, 40" replaces the skin's "300, 200" as a
    // whole pair.
    EXPECT_EQ(bin.minSize.cx, 0);  // the file's value replaces the skin's
    EXPECT_EQ(bin.minSize.cy, 40);
    EXPECT_EQ(bin.maxSize.cx, 900);  // which stays where the file says nothing
    EXPECT_TRUE(Same(bin.position, RECT{700, 10, 1000, 500}));
    EXPECT_EQ(Info(edit, LAYOUT_WINDOW_VISIBLE_VIDEO).alignCount, 1);
    // An allowed window the files do not mention gets an empty record of its
    // own; one neither allowed nor described gets none.
    EXPECT_EQ(Info(edit, LAYOUT_WINDOW_VISIBLE_EXPLORER).defaultPosition.right, 400);
    _tLayoutWindowInfo none;
    // Asking for a window without a record answers false. ID 0 is no window and is refused by the
    // query and by the reset alike.
    EXPECT_FALSE(edit->GetWindowInfo(LAYOUT_WINDOW_VISIBLE_BURN, &none));
    EXPECT_FALSE(edit->GetWindowInfo(0, &none));
    EXPECT_FALSE(edit->ResetWindowInfo(0));
    // The anchors are in the graph: the bin is placed after the video, which
    // is placed after the main frame.
    EXPECT_TRUE(edit->GetDependencyGraph().Descends(LAYOUT_WINDOW_VISIBLE_BIN, LAYOUT_WINDOW_VISIBLE_MAINFRAME));
    EXPECT_FALSE(edit->GetDependencyGraph().Descends(LAYOUT_WINDOW_VISIBLE_MAINFRAME, LAYOUT_WINDOW_VISIBLE_BIN));

    // A preset found in the user's folder says so; built-in records stay where
    // the files say nothing, and allowed windows default to the visible ones.
    CQZIniFileReader reader;
    // A .pmly file stays a preset in the user's folder, unlike the 0_0.umly working copy that is
    // loaded from the same location further down.
    const std::string userPath = Put(GetLayoutFilePath(LayoutLocationUser, "Mine.pmly"),
                                     "[LAYOUT]\nnumber=LAYOUT_NUM_BURN\nflags=LAYOUT_WINDOW_VISIBLE_SOUNDPOOL\nversion=2\n");
    ASSERT_TRUE(reader.Load(userPath.c_str()));
    _tLayoutDescription d;
    d.name = "Mine";
    d.path = userPath;
    d.isUserLocation = 1;
    ASSERT_TRUE(ReadLayoutGlobals(LayoutLocationUser, d, &reader, 0));
    // The built-in record is put into the description after the globals were read. Neither the
    // file nor the skin has a section for this window, so its right edge of 50 must come through
    // unchanged.
    d.windowCount = 1;
    d.windows[0].id = LAYOUT_WINDOW_VISIBLE_SOUNDPOOL;
    d.windows[0].defaultPosition = RECT{5, 5, 50, 50};
    CLayout* mine = Add(d, &reader);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetOptions() & (LAYOUT_OPT_PRESET | LAYOUT_OPT_PRESET_IN_USER_FOLDER),
              LAYOUT_OPT_PRESET | LAYOUT_OPT_PRESET_IN_USER_FOLDER);
    EXPECT_EQ(mine->GetAllowedWindows(), LAYOUT_WINDOW_VISIBLE_SOUNDPOOL);
    EXPECT_EQ(mine->GetVersion(), 2);
    // The file does not ask for docking, so no docking object is made and GetDock answers null.
    EXPECT_EQ(mine->GetDock(), nullptr);
    EXPECT_EQ(Info(mine, LAYOUT_WINDOW_VISIBLE_SOUNDPOOL).defaultPosition.right, 50);

    // No name, no layout.
    CLayout unnamed(&manager);
    EXPECT_FALSE(unnamed.ApplyDescription(_tLayoutDescription{}, nullptr));
}

TEST_F(LayoutTest, ALayoutWithoutFileTakesTheUsersLooseValues) {
    // The section carries the layout's name in capitals, "MINE" for "Mine"; that is the form in
    // which a layout without a file looks for its values.
    ASSERT_TRUE(WriteInstallSetting(LayoutLocationUser, "LAYOUT:MINE:LAYOUT_WINDOW_VISIBLE_VIDEO", "position", "1, 2, 300, 400"));
    ASSERT_TRUE(WriteInstallSetting(LayoutLocationUser, "LAYOUT:MINE:LAYOUT_WINDOW_VISIBLE_BIN", "position", "1, 2, 300, 400"));
    Surface("[LAYOUT:MINE:LAYOUT_WINDOW_VISIBLE_VIDEO]\nflags=LAYOUT_WND_FLAG_TRY_MAX_SIZE\n");
    // The bin is left out of the allowed windows on purpose: the profile holds a position for it,
    // and still no record may arise.
    CLayout* mine = Loose("Mine", LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO);
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(mine->IsPreset());
    const _tLayoutWindowInfo video = Info(mine, LAYOUT_WINDOW_VISIBLE_VIDEO);
    EXPECT_TRUE(Same(video.position, RECT{1, 2, 300, 400}));
    EXPECT_EQ(video.flags, LAYOUT_WND_FLAG_TRY_MAX_SIZE);  // the skin's section of this layout
    _tLayoutWindowInfo bin;
    EXPECT_FALSE(mine->GetWindowInfo(LAYOUT_WINDOW_VISIBLE_BIN, &bin));  // not allowed here
}

TEST_F(LayoutTest, DefaultPositionsAndSizesFollowTheScreen) {
    CLayout* edit = Load(PresetFile("Edit.pmly", kEdit));
    ASSERT_NE(edit, nullptr);
    // One row: "window" says whether a live window of that ID exists, "inset" is its frame on each
    // side, and "in" is the rectangle handed in, whose ratio matters for the aspect flag.
    struct Case {
        const char* what;
        std::vector<plat::ui::Monitor> monitors;
        _tLayoutWndID id;
        bool window;
        int inset;
        int flags;
        RECT in;
        bool found;
        RECT want;
    };
    const RECT none{0, 0, 0, 0};
    const std::vector<plat::ui::Monitor> one1280{MonitorAt({0, 0, 1280, 1024}, true)};
    const std::vector<plat::ui::Monitor> sideBySide{MonitorAt({0, 0, 1280, 1024}, true), MonitorAt({1280, 0, 2560, 1024})};
    // Two rows worked out: a 640 x 480 default fitted to 160:90 keeps its width, becomes 640 * 90
    // / 160 = 360 high and is centred, (480 - 360) / 2 = 60 from the top. On the second monitor,
    // which starts at x = 1280, the left edge of 100 becomes 1380 and the right edge of 400
    // becomes 1680.
    const Case cases[] = {
        {"1280 wide takes the 1280 x 800 entry", one1280, LAYOUT_WINDOW_VISIBLE_VIDEO, true, 0, 0, none, true, {0, 0, 1280, 800}},
        {"1920 x 1080 takes its own entry", {MonitorAt({0, 0, 1920, 1080}, true)}, LAYOUT_WINDOW_VISIBLE_VIDEO, true, 0, 0, none, true, {10, 10, 500, 500}},
        {"no entry matches 1600 x 1200", {MonitorAt({0, 0, 1600, 1200}, true)}, LAYOUT_WINDOW_VISIBLE_VIDEO, true, 0, 0, none, true, {0, 0, 640, 480}},
        {"entries need the window", one1280, LAYOUT_WINDOW_VISIBLE_VIDEO, false, 0, 0, none, true, {0, 0, 640, 480}},
        {"the window's frame is added", one1280, LAYOUT_WINDOW_VISIBLE_VIDEO, true, 5, 0, none, true, {-5, -5, 1285, 805}},
        {"flag 0x2 leaves the frame off", one1280, LAYOUT_WINDOW_VISIBLE_VIDEO, true, 5, kLayoutPosNoConversion, none, true, {0, 0, 1280, 800}},
        {"the aspect of the rectangle passed in", {MonitorAt({0, 0, 1600, 1200}, true)}, LAYOUT_WINDOW_VISIBLE_VIDEO, true, 0, kLayoutPosKeepAspect, {0, 0, 160, 90}, true, {0, 60, 640, 420}},
        {"the secondary monitor moves it", sideBySide, LAYOUT_WINDOW_VISIBLE_EXPLORER, false, 0, 0, none, true, {1380, 100, 1680, 300}},
        {"without a second monitor it stays", one1280, LAYOUT_WINDOW_VISIBLE_EXPLORER, false, 0, 0, none, true, {100, 100, 400, 300}},
        {"no default position", one1280, LAYOUT_WINDOW_VISIBLE_BIN, false, 0, 0, none, false, none},
        {"no record", one1280, LAYOUT_WINDOW_VISIBLE_BURN, false, 0, 0, none, false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the window is made and the position asked for, since the answer depends on
        // the present monitors.
        plat::ui::SetMonitors(c.monitors);
        std::unique_ptr<CTestLayoutWnd> window;
        if (c.window) {
            // The window lives for one row only, so the next row starts without it.
            window = std::make_unique<CTestLayoutWnd>(&manager, c.id, RECT{0, 0, 200, 100});
            window->inset = c.inset;
        }
        // The rectangle is input and output at once: its ratio goes in and the position comes out.
        // Both queries therefore start from a fresh copy of the row's input.
        RECT r = c.in;
        EXPECT_EQ(edit->GetDefaultPosition(c.id, &r, c.flags), c.found);
        if (c.found) {
            EXPECT_TRUE(Same(r, c.want)) << Text(r);
        }
        // Without a saved position the saved one is the default one.
        RECT saved = c.in;
        // The bin is not compared here: it has no default position, so "found" is false, although
        // the file gives it a saved one.
        if (c.found && c.id != LAYOUT_WINDOW_VISIBLE_BURN) {
            EXPECT_TRUE(edit->GetWindowPosition(c.id, &saved, c.flags));
            EXPECT_TRUE(Same(saved, c.want)) << Text(saved);
        }
    }

    // Minimum and maximum sizes by the monitor of the window; sizes of 0 or
    // less are none.
    struct SizeCase {
        // Each row names the screen, the window and its frame; "minimum" chooses between
        // GetMinSize and GetMaxSize.
        const char* what;
        int width, height;
        _tLayoutWndID id;
        bool minimum;
        int inset;
        bool found;
        LayoutSize want;
    };
    // A frame of 3 on each side turns the minimum of 100 x 50 into 106 x 56. One side of zero or
    // less is enough to void the pair, so "0, 5" gives no maximum and "-5, 10" no minimum.
    const SizeCase sizes[] = {
        {"minimum at 1280 x 1024", 1280, 1024, LAYOUT_WINDOW_VISIBLE_VIDEO, true, 0, true, {100, 50}},
        {"minimum for 1920 x 1080", 1920, 1080, LAYOUT_WINDOW_VISIBLE_VIDEO, true, 0, true, {200, 100}},
        {"the window's frame added", 1280, 1024, LAYOUT_WINDOW_VISIBLE_VIDEO, true, 3, true, {106, 56}},
        {"maximum with a zero width", 1280, 1024, LAYOUT_WINDOW_VISIBLE_VIDEO, false, 0, false, {}},
        {"maximum for 1920 x 1200", 1920, 1200, LAYOUT_WINDOW_VISIBLE_VIDEO, false, 0, true, {1600, 900}},
        {"a negative width", 1280, 1024, LAYOUT_WINDOW_VISIBLE_EXPLORER, true, 0, false, {}},
        {"a zero width", 1280, 1024, LAYOUT_WINDOW_VISIBLE_BIN, true, 0, false, {}},
        {"no record", 1280, 1024, LAYOUT_WINDOW_VISIBLE_BURN, true, 0, false, {}},
    };
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE(c.what);
        // The size entries are chosen by the monitor the window is on, so the screen is set before
        // the window is created.
        plat::ui::SetVirtualScreen(c.width, c.height);
        CTestLayoutWnd window(&manager, c.id, RECT{0, 0, 200, 100});
        window.inset = c.inset;
        // Starts with values no row expects, so a call that answers true without filling the size
        // is noticed.
        LayoutSize size{-1, -1};
        EXPECT_EQ(c.minimum ? edit->GetMinSize(c.id, &size, 0) : edit->GetMaxSize(c.id, &size, 0), c.found);
        if (c.found) {
            EXPECT_EQ(size.cx, c.want.cx);
            EXPECT_EQ(size.cy, c.want.cy);
        }
    }
}

// With POS_VALUE_MIN_SIZE_IS_WINDOW the 400 x 300 in the file includes the frame, so the content
// minimum is smaller by the frame's whole width and height.
TEST_F(LayoutTest, AMinimumSizeGivenAsWindowSizeLosesTheFrame) {
    CLayout* edit = Load(PresetFile("Edit.pmly",
                                    "[LAYOUT]\nallowedWindows=LAYOUT_WINDOW_VISIBLE_VIDEO\n"
                                    "[LAYOUT:LAYOUT_WINDOW_VISIBLE_VIDEO]\nminSize=400, 300\n"
                                    "positionFlags=POS_VALUE_MIN_SIZE_IS_WINDOW\n"));
    ASSERT_NE(edit, nullptr);
    // A caption and a sizing border make sure there is a frame to subtract.
    CTestLayoutWnd window(&manager, LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{0, 0, 500, 400}, WS_POPUP | WS_CAPTION | WS_THICKFRAME);
    RECT frame{0, 0, 0, 0};
    // Applied to an empty rectangle, this yields the frame alone: left and top go negative, right
    // and bottom positive. With edges of -8, -31, 8 and 8 the expected size would be 400 - 16 =
    // 384 by 300 - 39 = 261. The style is read from the window itself so that both sides reckon
    // with the same frame.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)), FALSE, 0);
    LayoutSize size;
    ASSERT_TRUE(edit->GetMinSize(LAYOUT_WINDOW_VISIBLE_VIDEO, &size, 0));
    EXPECT_EQ(size.cx, 400 - (frame.right - frame.left));
    EXPECT_EQ(size.cy, 300 - (frame.bottom - frame.top));
}

// Runs as one sequence on a single layout: each block starts from the position, last rectangle and
// maximised state the block before it left behind.
TEST_F(LayoutTest, SavedPositionsFollowTheirFlags) {
    CLayout* edit = Load(PresetFile("Edit.pmly", kEdit));
    ASSERT_NE(edit, nullptr);
    CTestLayoutWnd video(&manager, LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{0, 0, 200, 100});
    // The window's frame is 5 on each side, so window and content rectangles differ and the
    // conversion can be seen in the numbers.
    video.inset = 5;
    const RECT placed{100, 100, 500, 400};

    // Never calculated: nothing is kept unless asked to (0x200).
    edit->SetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, placed, 0);
    EXPECT_TRUE(IsEmptyRect(Info(edit, LAYOUT_WINDOW_VISIBLE_VIDEO).position));
    edit->SetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, placed, kLayoutPosBeforeCalculated);
    EXPECT_TRUE(Same(Info(edit, LAYOUT_WINDOW_VISIBLE_VIDEO).position, RECT{105, 105, 495, 395}));  // the content is kept
    RECT r{};
    // Reading adds the frame again, 105 - 5 = 100 and 495 + 5 = 500, so the caller gets back
    // exactly what was passed in.
    ASSERT_TRUE(edit->GetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, &r, 0));
    EXPECT_TRUE(Same(r, placed)) << Text(r);
    ASSERT_TRUE(edit->GetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, &r, kLayoutPosNoConversion));
    EXPECT_TRUE(Same(r, RECT{105, 105, 495, 395})) << Text(r);
    // The largest rectangle of the passed-in ratio inside the saved one.
    r = RECT{0, 0, 39, 19};
    // Without a frame the saved rectangle is used as it stands, which keeps the ratio arithmetic
    // below exact.
    video.inset = 0;
    // The saved rectangle is 390 x 290. At 39:19 the full width needs a height of 390 * 19 / 39 =
    // 190, and half of the 100 left over goes above it: 105 + 50 = 155 to 395 - 50 = 345.
    ASSERT_TRUE(edit->GetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, &r, kLayoutPosKeepAspect));
    EXPECT_TRUE(Same(r, RECT{105, 155, 495, 345})) << Text(r);
    // The work area of its monitor.
    plat::ui::SetMonitors({MonitorAt({0, 0, 1280, 1024}, true, {0, 0, 1280, 994})});
    // The saved rectangle now only selects the monitor; the answer is that monitor's work area,
    // here 30 shorter than the screen.
    ASSERT_TRUE(edit->GetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, &r, kLayoutPosWorkArea));
    EXPECT_TRUE(Same(r, RECT{0, 0, 1280, 994})) << Text(r);
    // No last rectangle yet.
    EXPECT_FALSE(edit->GetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, &r, kLayoutPosLastRect));

    // Calculated windows keep what they are given; maximised ones only with 0x80.
    Change(edit, LAYOUT_WINDOW_VISIBLE_VIDEO, [](_tLayoutWindowInfo& w) { w.isFirstCalculated = 1; });
    // Since the record is marked as calculated, the same call with no flags now stores the
    // position.
    edit->SetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{0, 0, 300, 300}, 0);
    EXPECT_TRUE(Same(Info(edit, LAYOUT_WINDOW_VISIBLE_VIDEO).position, RECT{0, 0, 300, 300}));
    edit->SetMaximizedWindows(LAYOUT_WINDOW_VISIBLE_VIDEO);
    // The window is maximised, so this rectangle is dropped and the normal position underneath
    // survives.
    edit->SetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{1, 1, 2, 2}, 0);
    EXPECT_TRUE(Same(Info(edit, LAYOUT_WINDOW_VISIBLE_VIDEO).position, RECT{0, 0, 300, 300}));
    edit->SetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{10, 10, 310, 310}, kLayoutPosEvenMaximized);
    EXPECT_TRUE(Same(Info(edit, LAYOUT_WINDOW_VISIBLE_VIDEO).position, RECT{10, 10, 310, 310}));
    // Ends the maximised state, as the later calls store positions without the 0x80 flag.
    edit->SetMaximizedWindows(0);

    // The live window's rectangle as the last one, and back.
    MoveWindow(video, 40, 50, 200, 100, FALSE);
    // MoveWindow takes a width and a height, so the live rectangle to be stored runs from 40, 50
    // to 240, 150.
    edit->StoreLastRect(LAYOUT_WINDOW_VISIBLE_VIDEO, kLayoutPosLiveRect);
    ASSERT_TRUE(edit->GetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, &r, kLayoutPosLastRect));
    EXPECT_TRUE(Same(r, RECT{40, 50, 240, 150})) << Text(r);
    // Storing every last rectangle first: the saved position becomes the last one.
    edit->SetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{0, 0, 50, 50}, kLayoutPosStoreAllLast);
    // The order inside the call matters: the old position is copied to the last rectangle before
    // 0, 0, 50, 50 replaces it. The other way round both would hold the new one.
    ASSERT_TRUE(edit->GetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, &r, kLayoutPosLastRect));
    EXPECT_TRUE(Same(r, RECT{10, 10, 310, 310})) << Text(r);

    // A window that ignores saved sizes has none and keeps none.
    const int32_t flags = edit->GetWindowFlags(LAYOUT_WINDOW_VISIBLE_VIDEO);
    edit->SetWindowFlags(LAYOUT_WINDOW_VISIBLE_VIDEO, flags | LAYOUT_WND_FLAG_IGNORE_SAVED_SIZE);
    EXPECT_FALSE(edit->GetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, &r, 0));
    // Even the 0x200 flag does not override LAYOUT_WND_FLAG_IGNORE_SAVED_SIZE; the record keeps
    // the 0, 0, 50, 50 from before.
    edit->SetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{7, 7, 70, 70}, kLayoutPosBeforeCalculated);
    EXPECT_TRUE(Same(Info(edit, LAYOUT_WINDOW_VISIBLE_VIDEO).position, RECT{0, 0, 50, 50}));
    edit->SetWindowFlags(LAYOUT_WINDOW_VISIBLE_VIDEO, flags);

    // The window has the last word, even without a record.
    CTestLayoutWnd burn(&manager, LAYOUT_WINDOW_VISIBLE_BURN, RECT{0, 0, 10, 10});
    // With neither a record nor an adjustment by the window there is nothing to answer.
    EXPECT_FALSE(edit->GetWindowPosition(LAYOUT_WINDOW_VISIBLE_BURN, &r, 0));
    // From here the test window supplies a rectangle of its own, which is enough for a true answer
    // although the layout has no record for it.
    burn.adjust = true;
    burn.adjustTo = RECT{3, 4, 5, 6};
    ASSERT_TRUE(edit->GetWindowPosition(LAYOUT_WINDOW_VISIBLE_BURN, &r, 0));
    EXPECT_TRUE(Same(r, burn.adjustTo));
    edit->SetWindowPosition(LAYOUT_WINDOW_VISIBLE_BURN, r, kLayoutPosBeforeCalculated);  // no record: nothing
    // A window without a record reports flags of 0, and the attempt to store a position has not
    // created a record.
    EXPECT_EQ(edit->GetWindowFlags(LAYOUT_WINDOW_VISIBLE_BURN), 0);
}

TEST_F(LayoutTest, AChildWindowsPositionInItsParentsCoordinates) {
    CLayout* edit = Load(PresetFile("Edit.pmly", kEdit));
    ASSERT_NE(edit, nullptr);
    // The frame's corner at 100, 80 is the origin of the child's coordinates: screen position 150,
    // 130 is 50, 50 for the child.
    CTestLayoutWnd frame(&manager, LAYOUT_WINDOW_VISIBLE_MAINFRAME, RECT{100, 80, 900, 700});
    CTestLayoutWnd video(&manager, LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{0, 0, 100, 100}, WS_CHILD | WS_VISIBLE | WS_BORDER, frame);
    // Holds the child's border as signed offsets: negative at left and top, positive at right and
    // bottom.
    RECT border{0, 0, 0, 0};
    AdjustWindowRectEx(&border, WS_CHILD | WS_BORDER, FALSE, 0);
    // Without a real border, adding and removing it would give the same numbers and the two checks
    // below could not tell the directions apart.
    ASSERT_LT(border.left, 0);
    edit->SetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{150, 130, 350, 330}, kLayoutPosBeforeCalculated);
    RECT r{};
    // Two steps on reading: the parent's origin is subtracted, then the border is added outwards.
    // With a border of 1 the result would be 49, 49, 251, 251.
    ASSERT_TRUE(edit->GetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, &r, kLayoutPosChildCoordinates));
    EXPECT_TRUE(Same(r, RECT{50 + border.left, 50 + border.top, 250 + border.right, 250 + border.bottom})) << Text(r);
    // Stored the other way round: parent coordinates, the frame removed.
    edit->SetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{150, 130, 350, 330},
                            kLayoutPosChildCoordinates | kLayoutPosBeforeCalculated);
    // Storing goes the opposite way and takes the border off; with a border of 1 the record would
    // hold 51, 51, 249, 249.
    EXPECT_TRUE(Same(Info(edit, LAYOUT_WINDOW_VISIBLE_VIDEO).position,
                     RECT{50 - border.left, 50 - border.top, 250 - border.right, 250 - border.bottom}));
}

// A layout whose calculator places the given windows where the test says,
// marking them calculated as a real calculator does.
class CPlacedLayout : public CLayout {
public:
    using CLayout::CLayout;
    // Works on a copy of the places and the mask taken when it is created, so changes to the
    // layout's fields reach only calculators made afterwards.
    class CFixedCalculator : public CLayoutCalculator {
    public:
        CFixedCalculator(CLayout* layout, const LayoutResults& places, _tLayoutWndID marked)
            : CLayoutCalculator(layout), places_(places), marked_(marked) {}
        int32_t Calculate(LayoutResults* results, int32_t, const CLayout*, int32_t) override {
            for (const auto& [id, rect] : places_) {
                // The flags are read first and stored with one bit added, so the window's other
                // flags survive. This bit is how the layout learns which windows this run really
                // placed.
                if (id & marked_) m_layout->SetWindowFlags(id, m_layout->GetWindowFlags(id) | LAYOUT_WND_FLAG_CALCULATED);
                (*results)[id] = rect;
            }
            return 0x10105;
        }
        // A rectangle that no placed window has, so the bounds can only have come from the
        // calculator.
        RECT GetBoundingRect() override { return RECT{0, 0, 99, 99}; }

    private:
        LayoutResults places_;
        _tLayoutWndID marked_;
    };
    // The object is made with new because the caller of CreateCalculator deletes it.
    CLayoutCalculator* CreateCalculator() override { return new CFixedCalculator(this, places, marked); }
    LayoutResults places;
    _tLayoutWndID marked = kAllWindows;
};

TEST_F(LayoutTest, TheFirstCalculatedPlaceBecomesTheSavedPosition) {
    // The layout's own calculator places nothing without a registered main
    // frame: one pass that ended, the size check done.
    CLayout* plain = Loose("Plain");
    LayoutResults results;
    EXPECT_EQ(plain->Calculate(&results, 0, nullptr, 0), 0x101);
    EXPECT_TRUE(results.empty());
    // A run that places nothing still counts as a calculation.
    EXPECT_TRUE(plain->WasCalculated());
    EXPECT_TRUE(IsEmptyRect(plain->GetLayoutBounds()));

    // This layout lives on the stack and is not added to the manager's list; it only uses the
    // manager for its windows.
    CPlacedLayout placed(&manager);
    _tLayoutDescription d;
    d.name = "Placed";
    d.allowedWindows = d.visibleWindows = kAllWindows;
    ASSERT_TRUE(placed.ApplyDescription(d, nullptr));
    placed.places = {{LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{10, 20, 330, 260}}, {LAYOUT_WINDOW_VISIBLE_BIN, RECT{1, 1, 9, 9}}};
    placed.marked = LAYOUT_WINDOW_VISIBLE_VIDEO;  // the bin was not placed by this run
    // The calculator's result code is passed on unchanged.
    EXPECT_EQ(placed.Calculate(&results, 0, nullptr, 0), 0x10105);
    EXPECT_TRUE(placed.WasCalculated());
    EXPECT_TRUE(Same(placed.GetLayoutBounds(), RECT{0, 0, 99, 99}));
    _tLayoutWindowInfo video = Info(&placed, LAYOUT_WINDOW_VISIBLE_VIDEO);
    // The marked window's place has become its saved position, and isFirstCalculated records that
    // this has happened. LAYOUT_WND_FLAG_CALCULATED is taken off again, so the next run starts
    // unmarked.
    EXPECT_EQ(video.isFirstCalculated, 1);
    EXPECT_EQ(video.flags & LAYOUT_WND_FLAG_CALCULATED, 0);
    EXPECT_TRUE(Same(video.position, RECT{10, 20, 330, 260}));
    const _tLayoutWindowInfo bin = Info(&placed, LAYOUT_WINDOW_VISIBLE_BIN);
    // The bin had a rectangle in the results but no mark, so its record stays as it was.
    EXPECT_EQ(bin.isFirstCalculated, 0);
    EXPECT_TRUE(IsEmptyRect(bin.position));
    // Later calculations leave the saved position alone.
    placed.places[LAYOUT_WINDOW_VISIBLE_VIDEO] = RECT{0, 0, 50, 50};
    // The calculator marks the video once more, but isFirstCalculated is already 1, so the new 50
    // x 50 place does not overwrite the saved position.
    placed.Calculate(&results, 0, nullptr, 0);
    EXPECT_TRUE(Same(Info(&placed, LAYOUT_WINDOW_VISIBLE_VIDEO).position, RECT{10, 20, 330, 260}));
}

TEST_F(LayoutTest, MaximisedSetsFocusMarksAndTheWindowsHooks) {
    CLayout* edit = Load(PresetFile("Edit.pmly", kEdit));
    ASSERT_NE(edit, nullptr);
    Change(edit, LAYOUT_WINDOW_VISIBLE_VIDEO, [](_tLayoutWindowInfo& w) { w.isMaximized = 1; });
    edit->SetWindowFlags(LAYOUT_WINDOW_VISIBLE_BIN, LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED);
    // A window counts as maximised either through isMaximized in its record, as the video, or
    // through its flag, as the bin.
    EXPECT_EQ(edit->GetMaximizedWindows(), LAYOUT_WINDOW_VISIBLE_VIDEO | LAYOUT_WINDOW_VISIBLE_BIN);
    EXPECT_EQ(edit->GetAlwaysMaximizedWindows(), LAYOUT_WINDOW_VISIBLE_BIN);
    edit->SetMaximizedWindows(LAYOUT_WINDOW_VISIBLE_EXPLORER);
    // The new set replaces the isMaximized states, so the video drops out, while the flagged bin
    // stays maximised without being in the set.
    EXPECT_EQ(edit->GetMaximizedWindows(), LAYOUT_WINDOW_VISIBLE_EXPLORER | LAYOUT_WINDOW_VISIBLE_BIN);

    // "The project" as focus is the main frame.
    EXPECT_EQ(edit->GetDefaultFocusWindow(), nullptr);  // no window registered
    EXPECT_FALSE(edit->FocusDefaultWindow());
    CTestLayoutWnd frame(&manager, LAYOUT_WINDOW_VISIBLE_MAINFRAME, RECT{0, 0, 800, 600});
    CTestLayoutWnd video(&manager, LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{0, 0, 80, 60});
    // The file names LAYOUT_WINDOW_VISIBLE_PROJECT as default focus and no such window was
    // created, yet the main frame is found.
    EXPECT_EQ(edit->GetDefaultFocusWindow(), &frame);
    EXPECT_TRUE(edit->FocusDefaultWindow());
    EXPECT_EQ(GetFocus(), frame.m_hWnd);
    // A layout without a default focus answers null even though windows are registered.
    EXPECT_EQ(Loose("NoFocus")->GetDefaultFocusWindow(), nullptr);

    // The window sees every record stored for it and may change it before a save.
    video.storeFlags = LAYOUT_WND_FLAG_IGNORE_SAVED_SIZE;
    // The counter starts from zero so that only the one record stored by the reset is counted.
    video.stored = 0;
    edit->ResetWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO);
    EXPECT_EQ(video.stored, 1);
    // The flag was added by the window while the default record was being stored, so what ends up
    // in the layout may differ from the default.
    EXPECT_TRUE(edit->GetWindowFlags(LAYOUT_WINDOW_VISIBLE_VIDEO) & LAYOUT_WND_FLAG_IGNORE_SAVED_SIZE);
    Change(edit, LAYOUT_WINDOW_VISIBLE_VIDEO, [](_tLayoutWindowInfo& w) { w.isMaximized = 1; });
    video.clearMaximizedBeforeSave = true;
    // The layout offers the record to the window and keeps what the window makes of it, here a
    // cleared maximised state.
    edit->NotifyWindowBeforeSave(LAYOUT_WINDOW_VISIBLE_VIDEO);
    EXPECT_EQ(Info(edit, LAYOUT_WINDOW_VISIBLE_VIDEO).isMaximized, 0);
    RECT r{0, 0, 300, 10};
    EXPECT_FALSE(edit->CheckWindowRect(LAYOUT_WINDOW_VISIBLE_BIN, &r, 2));  // no window
    // False also means that the rectangle was left alone; true, as below, means that the window
    // changed it.
    EXPECT_FALSE(edit->CheckWindowRect(LAYOUT_WINDOW_VISIBLE_VIDEO, &r, 2));  // acceptable as it is
    video.maxWidth = 200;
    EXPECT_TRUE(edit->CheckWindowRect(LAYOUT_WINDOW_VISIBLE_VIDEO, &r, 2));
    // The rectangle is corrected in place: it starts at 0 and may be 200 wide, so its right edge
    // moves from 300 to 200.
    EXPECT_EQ(r.right, 200);

    EXPECT_FALSE(edit->IsWindowMarked(&video));
    edit->MarkWindow(&video);
    EXPECT_TRUE(edit->IsWindowMarked(&video));

    // Read-only layouts keep their windows; the kind stays with its options.
    CLayout* fixed = Loose("Fixed", kAllWindows, LAYOUT_OPT_FREE | LAYOUT_OPT_READ_ONLY);
    EXPECT_FALSE(fixed->SetVisibleWindows(LAYOUT_WINDOW_VISIBLE_VIDEO));
    EXPECT_EQ(fixed->GetVisibleWindows(), kAllWindows);
    // Only the kind bits are kept: LAYOUT_OPT_FREE stays and the LAYOUT_OPT_EMBEDDED passed in is
    // ignored. All other bits are replaced, so LAYOUT_OPT_READ_ONLY goes too, and the windows can
    // be changed right afterwards.
    fixed->SetOptionsKeepKind(LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_DOCKING);
    EXPECT_EQ(fixed->GetOptions(), LAYOUT_OPT_FREE | LAYOUT_OPT_DOCKING);
    EXPECT_TRUE(fixed->SetVisibleWindows(LAYOUT_WINDOW_VISIBLE_VIDEO));
    EXPECT_EQ(fixed->GetVisibleWindows(), LAYOUT_WINDOW_VISIBLE_VIDEO);
}

TEST_F(LayoutTest, WorkingCopiesForkFromPresetsAndCopiesNeedAFreeName) {
    Surface(kSurface);
    CLayout* edit = Load(PresetFile("Edit.pmly", kEdit));
    // This preset names an OriginalPreset of its own, which the fork takes over instead of the
    // file's name.
    CLayout* free = Load(PresetFile("Free.pmly", "[LAYOUT]\nnumber=LAYOUT_NUM_BURN\noptions=LAYOUT_OPT_FREE\n"
                                                 "OriginalPreset=Classic\n"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(free, nullptr);

    CLayout* working = Loose("scratch");
    ASSERT_TRUE(working->ForkFromPreset(*edit));
    // The name is built from the number and the free state: LAYOUT_NUM_EDIT is 0 and the layout is
    // embedded, hence "0_0". The earlier name "scratch" is gone.
    EXPECT_EQ(working->GetName(), "0_0");
    EXPECT_EQ(working->GetName(true), "0_0");
    EXPECT_FALSE(working->IsPreset());
    EXPECT_EQ(working->GetOptions(), LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_DOCKING);
    EXPECT_EQ(working->GetOriginalOptions(), LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_DOCKING);
    // The preset names no origin of its own, so its own name is recorded.
    EXPECT_EQ(working->GetOriginalPreset(), "Edit");
    // The copy still points at the preset's file, so a save has to be given a different target.
    EXPECT_EQ(working->GetPath(), edit->GetPath());
    EXPECT_NE(working->GetDock(), nullptr);
    // The docking object belongs to one layout and is made anew for the copy, not shared with the
    // preset.
    EXPECT_NE(working->GetDock(), edit->GetDock());
    EXPECT_TRUE(Same(Info(working, LAYOUT_WINDOW_VISIBLE_BIN).position, RECT{700, 10, 1000, 500}));
    EXPECT_TRUE(working->GetDependencyGraph().Descends(LAYOUT_WINDOW_VISIBLE_BIN, LAYOUT_WINDOW_VISIBLE_MAINFRAME));
    // Forking again from the same preset keeps its name; the free kind names it so.
    ASSERT_TRUE(working->ForkFromPreset(*free));
    // The name follows the preset forked last: a number of 1 and the free kind give "1_1".
    EXPECT_EQ(working->GetName(), "1_1");
    EXPECT_EQ(working->GetOriginalPreset(), "Classic");

    EXPECT_FALSE(edit->ForkFromPreset(*free));       // a preset is no working copy
    EXPECT_FALSE(working->ForkFromPreset(*working));  // from a layout that is no preset
    _tLayoutDescription pathless;
    pathless.name = "Pathless";
    pathless.options = LAYOUT_OPT_PRESET;
    CLayout* noPath = Add(pathless, nullptr);
    ASSERT_TRUE(noPath->IsPreset());
    // An otherwise fitting preset is refused as a source when it has no path.
    EXPECT_FALSE(Loose("other")->ForkFromPreset(*noPath));

    // A copy needs a name no other layout has, in any case.
    CLayout* copy = Loose("copy");
    // "EDIT" and "Edit" count as the same name, because the comparison ignores case.
    EXPECT_FALSE(copy->CopyFrom(*edit, "EDIT"));
    EXPECT_FALSE(copy->CopyFrom(*edit, ""));
    // A refused copy leaves the target as it was, its name included.
    EXPECT_EQ(copy->GetName(), "copy");
    // A maximised window keeps the place it had in the layout copied into.
    Change(copy, LAYOUT_WINDOW_VISIBLE_BIN, [](_tLayoutWindowInfo& w) {
        w.isMaximized = 1;
        w.position = RECT{5, 6, 7, 8};
    });
    // "Copy" differs from the layout's present name only in case. That is no clash, since only
    // other layouts count.
    ASSERT_TRUE(copy->CopyFrom(*edit, "Copy", "My copy"));
    EXPECT_EQ(copy->GetName(true), "My copy");
    // The bin was maximised in the target, so the position there wins over the source's 700, 10,
    // 1000, 500.
    EXPECT_TRUE(Same(Info(copy, LAYOUT_WINDOW_VISIBLE_BIN).position, RECT{5, 6, 7, 8}));
    EXPECT_TRUE(Same(Info(edit, LAYOUT_WINDOW_VISIBLE_BIN).position, RECT{700, 10, 1000, 500}));
}

TEST_F(LayoutTest, InsertAfterChainsSortWithoutHangingAndAlikeInAnyOrder) {
    CLayout* layout = Loose("Z");
    // Clears the insertAfter of all 16 windows before setting the given pairs, so nothing of the
    // previous case is left. Each pair reads (window, the window it lies behind).
    const auto chain = [&](const std::vector<std::pair<_tLayoutWndID, _tLayoutWndID>>& behind) {
        for (_tLayoutWndID id = 1; id <= 0x8000; id <<= 1)
            Change(layout, id, [](_tLayoutWindowInfo& w) { w.insertAfter = 0; });
        for (const auto& [id, after] : behind) Change(layout, id, [after](_tLayoutWindowInfo& w) { w.insertAfter = after; });
    };
    const _tLayoutWndID a = LAYOUT_WINDOW_VISIBLE_VIDEO, b = LAYOUT_WINDOW_VISIBLE_BIN, c = LAYOUT_WINDOW_VISIBLE_EXPLORER;

    // Two windows behind each other, a window behind itself, a circle of three:
    // no order where the chains say none, and every sort ends with every window.
    chain({{a, b}, {b, a}});
    EXPECT_FALSE(layout->LiesAfter(a, b));
    EXPECT_FALSE(layout->LiesAfter(b, a));
    // Where the chains contradict each other, the order passed in decides.
    EXPECT_EQ(layout->SortByInsertAfter({a, b, c}), (std::vector<_tLayoutWndID>{a, b, c}));
    chain({{a, a}});
    EXPECT_FALSE(layout->LiesAfter(a, a));
    chain({{a, b}, {b, c}, {c, a}});
    // Only the count is checked: where a circle of three is cut is left open, but no window may
    // get lost.
    EXPECT_EQ(layout->SortByInsertAfter({a, b, c}).size(), 3u);
    chain({{a, b}, {b, c}});
    EXPECT_TRUE(layout->LiesAfter(a, c));  // through b
    EXPECT_FALSE(layout->LiesAfter(c, a));
    // A window comes after the one it lies behind, so the end of the chain, c, is first.
    EXPECT_EQ(layout->SortByInsertAfter({a, b, c}), (std::vector<_tLayoutWndID>{c, b, a}));

    // 16 windows, each behind the one before: one order from any order.
    std::vector<std::pair<_tLayoutWndID, _tLayoutWndID>> line;
    std::vector<_tLayoutWndID> ids;
    for (int i = 0; i < 16; ++i) {
        ids.push_back(1 << i);
        // Each window names its direct predecessor, which leaves exactly one valid order, the one
        // in ids. The longest chain has 15 links and stays below kMaxInsertAfterDepth.
        if (i > 0) line.emplace_back(1 << i, 1 << (i - 1));
    }
    chain(line);
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(122);
    for (int n = 0; n < 1000; ++n) {
        std::vector<_tLayoutWndID> shuffled = ids;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        ASSERT_EQ(layout->SortByInsertAfter(shuffled), ids);
    }
    // Random chains, circles among them: always every window once, and
    // where the chains are consistent every window after the one it lies behind.
    for (int n = 0; n < 1000; ++n) {
        std::vector<std::pair<_tLayoutWndID, _tLayoutWndID>> random_chains;
        // In even rounds a window lies only behind one with a lower bit, so no circle can arise.
        // In odd rounds the target is any of the 16, the window itself included.
        const bool consistent = n % 2 == 0;
        for (int i = 1; i < 16; ++i)
            if (random() % 4 != 0)
                random_chains.emplace_back(1 << i, consistent ? 1 << (random() % i) : 1 << (random() % 16));
        chain(random_chains);
        std::vector<_tLayoutWndID> shuffled = ids;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::vector<_tLayoutWndID> sorted = layout->SortByInsertAfter(shuffled);
        // Sorted by ID and compared with the full list, the copy shows a window that was lost or
        // returned twice, whatever order the sort chose.
        std::vector<_tLayoutWndID> check = sorted;
        std::sort(check.begin(), check.end());
        ASSERT_EQ(check, [&] { auto s = ids; std::sort(s.begin(), s.end()); return s; }());
        // With circles possible not every pair can be satisfied, so the order is checked only in
        // the consistent rounds.
        if (!consistent) continue;
        for (const auto& [id, after] : random_chains)
            ASSERT_LT(std::find(sorted.begin(), sorted.end(), after), std::find(sorted.begin(), sorted.end(), id));
    }
}

TEST_F(LayoutTest, TheZOrderIsRememberedAndRestoredOnce) {
    CLayout* edit = Load(PresetFile("Edit.pmly", kEdit));
    ASSERT_NE(edit, nullptr);
    CLayout* working = Loose("0_0");
    ASSERT_TRUE(working->ForkFromPreset(*edit));
    CTestLayoutWnd frame(&manager, LAYOUT_WINDOW_VISIBLE_MAINFRAME, RECT{0, 0, 800, 600});
    // The creation order matters: a new window goes on top, so the explorer ends up lowest of the
    // three.
    CTestChildLayoutWnd explorer(&manager, LAYOUT_WINDOW_VISIBLE_EXPLORER, RECT{0, 0, 99, 99}, WS_POPUP | WS_VISIBLE, frame);
    CTestChildLayoutWnd video(&manager, LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{0, 0, 99, 99}, WS_POPUP | WS_VISIBLE, frame);
    CTestChildLayoutWnd bin(&manager, LAYOUT_WINDOW_VISIBLE_BIN, RECT{0, 0, 99, 99}, WS_POPUP | WS_VISIBLE, frame);
    // Lists the three child windows from top to bottom by their places in the frame's z-order;
    // other windows are ignored.
    const auto order = [&] {
        std::vector<HWND> mine{explorer, video, bin};
        const std::vector<HWND> all = ZOrderOf(frame);
        std::sort(mine.begin(), mine.end(), [&](HWND x, HWND y) {
            return std::find(all.begin(), all.end(), x) < std::find(all.begin(), all.end(), y);
        });
        return mine;
    };
    ASSERT_EQ(order(), (std::vector<HWND>{bin, video, explorer}));  // the last made is on top

    // The top window is the bin, so the video is recorded behind the bin and the explorer behind
    // the video.
    working->RememberZOrder();
    EXPECT_EQ(Info(working, LAYOUT_WINDOW_VISIBLE_VIDEO).insertAfter, LAYOUT_WINDOW_VISIBLE_BIN);
    EXPECT_EQ(Info(working, LAYOUT_WINDOW_VISIBLE_EXPLORER).insertAfter, LAYOUT_WINDOW_VISIBLE_VIDEO);
    EXPECT_EQ(Info(working, LAYOUT_WINDOW_VISIBLE_MAINFRAME).insertAfter, 0);  // no child layout window

    // Shuffled, then put back; the window the first one lies behind is active.
    explorer.BringToFront();
    video.BringToFront();
    // The window brought forward last is on top, which gives a start that differs from the
    // remembered order at every place.
    ASSERT_EQ(order(), (std::vector<HWND>{video, explorer, bin}));
    edit->RestoreZOrder();  // a preset is never ordered
    EXPECT_EQ(order(), (std::vector<HWND>{video, explorer, bin}));
    working->RestoreZOrder();
    EXPECT_EQ(order(), (std::vector<HWND>{bin, video, explorer}));
    EXPECT_EQ(GetActiveWindow(), bin.m_hWnd);
    // Once per layout.
    explorer.BringToFront();
    // The first restore has set the layout's flag and nothing has called MarkZOrderNotRestored, so
    // this call changes nothing.
    working->RestoreZOrder();
    EXPECT_EQ(order(), (std::vector<HWND>{explorer, bin, video}));
}

TEST_F(LayoutTest, AnchorCirclesAreRefusedOnceAndTheSearchesEnd) {
    // Runs the work on another thread, so a search that never ends shows up as a failure after 5
    // seconds. Leaving normally would not help then, because the future's destructor waits for the
    // thread.
    const auto within5s = [](const std::function<void()>& work) {
        auto done = std::async(std::launch::async, work);
        if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the layout did not load within 5 s";
            std::abort();  // a hung search cannot be left behind
        }
        // Passes on an exception thrown by the work; the result is read only after this point.
        done.get();
    };
    CLayout* loop = nullptr;
    within5s([&] {
        loop = Load(PresetFile("Loop.pmly",
                               "[LAYOUT]\nallowedWindows=LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_BIN\n"
                               "[LAYOUT:LAYOUT_WINDOW_VISIBLE_VIDEO]\n"
                               "align000=LAYOUT_WINDOW_VISIBLE_BIN, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 0, 0, 0, 0, 0, 0\n"
                               "[LAYOUT:LAYOUT_WINDOW_VISIBLE_BIN]\n"
                               "align000=LAYOUT_WINDOW_VISIBLE_VIDEO, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 0, 0, 0, 0, 0, 0\n"
                               "align001=LAYOUT_WINDOW_VISIBLE_VIDEO, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 1, 0, 0, 0, 0, 0\n"));
    });
    ASSERT_NE(loop, nullptr);
    // The video comes first in the table: its anchor stands, the bin's closing one is refused, once.
    const std::set<std::pair<_tLayoutWndID, _tLayoutWndID>> refused{{LAYOUT_WINDOW_VISIBLE_VIDEO, LAYOUT_WINDOW_VISIBLE_BIN}};
    // A pair is (reference, window). The bin has two anchors to the video in the file, but the set
    // holds their refusal once.
    EXPECT_EQ(loop->GetRefusedAnchors(), refused);
    EXPECT_TRUE(loop->GetDependencyGraph().Descends(LAYOUT_WINDOW_VISIBLE_VIDEO, LAYOUT_WINDOW_VISIBLE_BIN));
    EXPECT_FALSE(loop->GetDependencyGraph().Descends(LAYOUT_WINDOW_VISIBLE_BIN, LAYOUT_WINDOW_VISIBLE_VIDEO));
    // Registering the same anchors again must not add a second entry.
    loop->RegisterAnchors(LAYOUT_WINDOW_VISIBLE_BIN);
    EXPECT_EQ(loop->GetRefusedAnchors().size(), 1u);

    // 16 windows anchored at random to each other: every load ends, and no
    // two windows are placed after each other.
    std::mt19937 random(16);
    // The references are drawn from the same table that names the sections, so a window may also
    // be anchored to itself.
    const SymbolTable& names = WindowIdSymbols();
    for (int n = 0; n < 20; ++n) {
        std::string text = "[LAYOUT]\nallowedWindows=LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO|"
                           "LAYOUT_WINDOW_VISIBLE_EXPLORER|LAYOUT_WINDOW_VISIBLE_PROJECT|LAYOUT_WINDOW_VISIBLE_BURN|"
                           "LAYOUT_WINDOW_VISIBLE_CLIPHOLDER|LAYOUT_WINDOW_VISIBLE_BURN_DVDAUDIO|"
                           "LAYOUT_WINDOW_VISIBLE_IMPORT|LAYOUT_WINDOW_VISIBLE_VIP_SELECT|LAYOUT_WINDOW_VISIBLE_SOUNDPOOL|"
                           "LAYOUT_WINDOW_VISIBLE_FTP_EXPLORER|LAYOUT_WINDOW_VISIBLE_EFFECT_EXPLORER|"
                           "LAYOUT_WINDOW_VISIBLE_MDICLIENT|LAYOUT_WINDOW_VISIBLE_PROJECT_FREE|"
                           "LAYOUT_WINDOW_VISIBLE_VIDEO2|LAYOUT_WINDOW_VISIBLE_BIN\n";
        for (size_t i = 0; i < names.count; ++i) {
            text += std::string("[LAYOUT:") + names.symbols[i].name + "]\n";
            for (int k = 0; k < 4; ++k)
                text += "align00" + std::to_string(k) + "=" + names.symbols[random() % names.count].name +
                        ", QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 0, 0, 0, 0, 0, 0\n";
        }
        CLayout* tangle = nullptr;
        within5s([&] { tangle = Load(PresetFile("Tangle.pmly", text)); });
        ASSERT_NE(tangle, nullptr);
        EXPECT_FALSE(tangle->GetRefusedAnchors().empty());
        // One window may descend from the other, but not both from each other; that would be a
        // circle the calculation could not resolve.
        for (_tLayoutWndID x = 1; x <= 0x8000; x <<= 1)
            for (_tLayoutWndID y = 1; y <= 0x8000; y <<= 1)
                if (x != y) {
                    ASSERT_FALSE(tangle->GetDependencyGraph().Descends(x, y) && tangle->GetDependencyGraph().Descends(y, x));
                }
    }
}

TEST_F(LayoutTest, AWorkingCopySavesIntoItsUserFileByteForByte) {
    Surface(kSurface);
    CLayout* edit = Load(PresetFile("Edit.pmly", kEdit));
    ASSERT_NE(edit, nullptr);
    CLayout* working = Loose("scratch");
    ASSERT_TRUE(working->ForkFromPreset(*edit));
    // Makes the copy the manager's actual layout for its number; the saved options then carry
    // LAYOUT_OPT_ACTUAL_SET, which the fork itself does not have.
    manager.actual[LAYOUT_NUM_EDIT] = working;
    Change(working, LAYOUT_WINDOW_VISIBLE_VIDEO, [](_tLayoutWindowInfo& w) {
        w.isFirstCalculated = 1;
        w.position = RECT{8, 8, 648, 368};
        w.insertAfter = LAYOUT_WINDOW_VISIBLE_BIN;
    });
    // The expected section of the bin has no position key, although the record took one over from
    // the preset.
    Change(working, LAYOUT_WINDOW_VISIBLE_BIN, [](_tLayoutWindowInfo& w) { w.isMaximized = 1; });

    // The copy's path is still the preset's. This turns it into the user's file, named by number
    // and kind like the layout itself.
    const std::string target = GetUserLayoutFilePath(working->GetPath().c_str(), LayoutLocationUser,
                                                     working->GetOptions(), working->GetNumber());
    ASSERT_EQ(fs::path(target).filename(), "0_0.umly");
    ASSERT_TRUE(working->Save(target.c_str()));
    // Fixes the format to the byte: CR LF line ends, windows and flag names in an order of their
    // own rather than the preset's, and no sizes or positions by resolution. Sizes and rectangles
    // that are empty are left out, while "-5, 10" is written. The version is 2 although the preset
    // was read as 1.
    EXPECT_EQ(ini_test::ReadAll(target),
              "[LAYOUT]\r\n"
              "flags=LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_BIN\r\n"
              "options=LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_ACTUAL_SET|LAYOUT_OPT_DOCKING\r\n"
              "number=LAYOUT_NUM_EDIT\r\n"
              "allowedWindows=LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_EXPLORER|"
              "LAYOUT_WINDOW_VISIBLE_BIN\r\n"
              "defaultFocus=LAYOUT_WINDOW_VISIBLE_PROJECT\r\n"
              "OriginalPreset=Edit\r\n"
              "version=2\r\n"
              "\r\n"
              "[LAYOUT:LAYOUT_WINDOW_VISIBLE_MAINFRAME]\r\n"
              "flags=0\r\n"
              "isMaximized=0\r\n"
              "isFirstCalculated=0\r\n"
              "userFlags=0\r\n"
              "insertAfter=0\r\n"
              "defaultPosition=0, 0, 1280, 1000\r\n"
              "\r\n"
              "[LAYOUT:LAYOUT_WINDOW_VISIBLE_VIDEO]\r\n"
              "position=8, 8, 648, 368\r\n"
              "flags=LAYOUT_WND_FLAG_TRY_MAX_SIZE\r\n"
              "isMaximized=0\r\n"
              "isFirstCalculated=1\r\n"
              "userFlags=0\r\n"
              "insertAfter=LAYOUT_WINDOW_VISIBLE_BIN\r\n"
              "minSize=100, 50\r\n"
              "maxSize=0, 5\r\n"
              "defaultPosition=0, 0, 640, 480\r\n"
              "align000=LAYOUT_WINDOW_VISIBLE_MAINFRAME, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX, QZGUI_SIZEY, 0, 4, 4, 0, 0, 0, 0\r\n"
              "\r\n"
              "[LAYOUT:LAYOUT_WINDOW_VISIBLE_EXPLORER]\r\n"
              "flags=LAYOUT_WND_FLAG_DEFAULT_ON_SECONDARY_MONITOR\r\n"
              "isMaximized=0\r\n"
              "isFirstCalculated=0\r\n"
              "userFlags=0\r\n"
              "insertAfter=0\r\n"
              "minSize=-5, 10\r\n"
              "defaultPosition=100, 100, 400, 300\r\n"
              "\r\n"
              "[LAYOUT:LAYOUT_WINDOW_VISIBLE_BIN]\r\n"
              "flags=LAYOUT_WND_FLAG_TRY_MAX_SIZE|LAYOUT_WND_FLAG_DONT_SAVE_POS\r\n"
              "isMaximized=1\r\n"
              "isFirstCalculated=0\r\n"
              "userFlags=0\r\n"
              "insertAfter=0\r\n"
              "minSize=0, 40\r\n"
              "maxSize=900, 800\r\n"
              "align000=LAYOUT_WINDOW_VISIBLE_VIDEO, QZGUI_RIGHT, QZGUI_TOP, QZGUI_RIGHT, QZGUI_SIZEY, 0, 0, 0, 0, 0, 0, 0\r\n");
    // The preset is never written; the saved file reads back as the same layout.
    EXPECT_EQ(ini_test::ReadAll(edit->GetPath()), kEdit);
    // Loaded through the user location, so the file takes the same path as any saved working copy.
    CLayout* again = Load(target, true);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsPreset());
    EXPECT_EQ(again->GetNumber(), LAYOUT_NUM_EDIT);
    EXPECT_EQ(again->GetOriginalPreset(), "Edit");
    EXPECT_EQ(again->GetVersion(), 2);
    EXPECT_TRUE(Same(Info(again, LAYOUT_WINDOW_VISIBLE_VIDEO).position, RECT{8, 8, 648, 368}));
    EXPECT_EQ(Info(again, LAYOUT_WINDOW_VISIBLE_VIDEO).insertAfter, LAYOUT_WINDOW_VISIBLE_BIN);
    EXPECT_EQ(again->GetMaximizedWindows(), LAYOUT_WINDOW_VISIBLE_BIN);
}

TEST_F(LayoutTest, LooseValuesGoIntoTheProfileWithoutUnchangedFlags) {
    // The flags in the skin become part of the video's default record, against which the save
    // compares.
    Surface("[LAYOUT:MINE:LAYOUT_WINDOW_VISIBLE_VIDEO]\nflags=LAYOUT_WND_FLAG_TRY_MAX_SIZE\nminSize=10, 10\n");
    CLayout* mine = Loose("Mine", LAYOUT_WINDOW_VISIBLE_VIDEO | LAYOUT_WINDOW_VISIBLE_BIN);
    Change(mine, LAYOUT_WINDOW_VISIBLE_VIDEO, [](_tLayoutWindowInfo& w) { w.position = RECT{1, 2, 3, 4}; });
    Change(mine, LAYOUT_WINDOW_VISIBLE_BIN, [](_tLayoutWindowInfo& w) { w.flags = LAYOUT_WND_FLAG_DONT_SAVE_POS; });
    // A null path selects the user's profile as the target.
    ASSERT_TRUE(mine->Save(nullptr));
    EXPECT_EQ(Profile("LAYOUT:MINE", "number"), "LAYOUT_NUM_EDIT");  // 0 is written by its name
    EXPECT_EQ(Profile("LAYOUT:MINE", "version"), "2");
    EXPECT_EQ(Profile("LAYOUT:MINE:LAYOUT_WINDOW_VISIBLE_VIDEO", "position"), "1, 2, 3, 4");
    // The video's flags equal its default, so the key is not written; the bin's were changed and
    // are.
    EXPECT_EQ(Profile("LAYOUT:MINE:LAYOUT_WINDOW_VISIBLE_VIDEO", "flags"), "<none>");  // as the default
    EXPECT_EQ(Profile("LAYOUT:MINE:LAYOUT_WINDOW_VISIBLE_VIDEO", "minSize"), "<none>");  // only into files
    EXPECT_EQ(Profile("LAYOUT:MINE:LAYOUT_WINDOW_VISIBLE_BIN", "flags"), "LAYOUT_WND_FLAG_DONT_SAVE_POS");
    // Read back as a layout without a file.
    layouts.clear();
    // The manager holds bare pointers to the layouts just destroyed, so its list has to be emptied
    // together with the owners.
    manager.layouts.clear();
    // A new layout of the same name finds the values, because the profile lives in the fixture's
    // configuration and not in the layout.
    CLayout* back = Loose("Mine", LAYOUT_WINDOW_VISIBLE_VIDEO | LAYOUT_WINDOW_VISIBLE_BIN);
    EXPECT_TRUE(Same(Info(back, LAYOUT_WINDOW_VISIBLE_VIDEO).position, RECT{1, 2, 3, 4}));
    EXPECT_EQ(Info(back, LAYOUT_WINDOW_VISIBLE_BIN).flags, LAYOUT_WND_FLAG_DONT_SAVE_POS);
}

TEST_F(LayoutTest, LongNamesKeepTheirOwnSectionsAndTargetsThatFailWriteNothing) {
    // The two names are 300 characters long and differ only in the last one. If a section name
    // were cut short anywhere, both layouts would write to the same section.
    const std::string base(299, 'n');
    CLayout* first = Loose(base + "1", LAYOUT_WINDOW_VISIBLE_VIDEO);
    CLayout* second = Loose(base + "2", LAYOUT_WINDOW_VISIBLE_VIDEO);
    Change(first, LAYOUT_WINDOW_VISIBLE_VIDEO, [](_tLayoutWindowInfo& w) { w.position = RECT{1, 1, 11, 11}; });
    Change(second, LAYOUT_WINDOW_VISIBLE_VIDEO, [](_tLayoutWindowInfo& w) { w.position = RECT{2, 2, 22, 22}; });
    ASSERT_TRUE(first->Save(nullptr));
    ASSERT_TRUE(second->Save(nullptr));
    std::string upper(299, 'N');
    // The sections use the name in capitals, and each must hold the position of its own layout.
    EXPECT_EQ(Profile("LAYOUT:" + upper + "1:LAYOUT_WINDOW_VISIBLE_VIDEO", "position"), "1, 1, 11, 11");
    EXPECT_EQ(Profile("LAYOUT:" + upper + "2:LAYOUT_WINDOW_VISIBLE_VIDEO", "position"), "2, 2, 22, 22");

    // A path beyond what the file system takes, and a folder that is a file.
    const std::string tooLong = dir.Root() + "/" + std::string(5000, 'p') + ".umly";
    // A file name of 5000 characters is far beyond what common file systems accept.
    EXPECT_FALSE(first->Save(tooLong.c_str()));
    const std::string blocker = Put(dir.Root() + "/blocker", "a file");
    const std::string under = blocker + "/0_0.umly";
    // The parent of the target is a plain file, so neither the folder nor the file can be made.
    // The save must answer false and leave the blocking file as it was.
    EXPECT_FALSE(first->Save(under.c_str()));
    EXPECT_EQ(ini_test::ReadAll(blocker), "a file");
    EXPECT_FALSE(ini_test::Exists(under));
    // The shipped presets are never written, nor new files made beside them.
    const std::string preset = PresetFile("Edit.pmly", kEdit);
    EXPECT_FALSE(first->Save(preset.c_str()));
    EXPECT_EQ(ini_test::ReadAll(preset), kEdit);
    // The refusal depends on the folder and not on the file being there: a new name in the preset
    // location is turned down as well.
    const std::string beside = GetLayoutFilePath(LayoutLocationPreset, "New.pmly");
    EXPECT_FALSE(first->Save(beside.c_str()));
    EXPECT_FALSE(ini_test::Exists(beside));
}

TEST_F(LayoutTest, CutAndDamagedSixteenWindowFilesLoadAndSaveWithoutHarm) {
    const std::string text = SixteenWindowPreset();
    {
        CLayout* whole = Load(PresetFile("Sixteen.pmly", text));
        ASSERT_NE(whole, nullptr);
        // Each window refers only to the one before it and to the screen, so the intact file
        // contains no circle.
        EXPECT_TRUE(whole->GetRefusedAnchors().empty());
        EXPECT_TRUE(whole->GetDependencyGraph().Descends(LAYOUT_WINDOW_VISIBLE_BIN, LAYOUT_WINDOW_VISIBLE_MAINFRAME));
        for (_tLayoutWndID id = 1; id <= 0x8000; id <<= 1) EXPECT_EQ(Info(whole, id).alignCount, 4) << id;
    }
    std::vector<std::string> inputs;
    // Adds one cut for every line feed, just before it, so most pieces end in a lone CR. The text
    // has 7 lines at the top and 262 for the windows, which makes 269 pieces.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) inputs.push_back(text.substr(0, at));
    std::mt19937 random(122);
    for (int n = 0; n < 80; ++n) {
        std::string damaged = text;
        // Overwrites 12 bytes at random places without changing the length. Any value may occur,
        // including NUL, line ends and brackets.
        for (int k = 0; k < 12; ++k) damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
        inputs.push_back(damaged);
    }
    // Two monitors of different resolution bring the entries by screen size into play as well.
    plat::ui::SetMonitors({MonitorAt({0, 0, 1280, 1024}, true), MonitorAt({1280, 0, 3200, 1080})});
    int loaded = 0;
    for (const std::string& input : inputs) {
        CLayout* layout = Load(PresetFile("Sixteen.pmly", input));
        // Damage may leave something that is no layout at all; a null answer is then a correct
        // outcome.
        if (layout == nullptr) continue;
        ++loaded;
        // Made without a description and owned by the fixture, but not listed with the manager.
        CLayout* working = layouts.emplace_back(std::make_unique<CLayout>(&manager)).get();
        // The answer is not checked: the calls below have to cope with a refused fork and an empty
        // layout too.
        working->ForkFromPreset(*layout);
        for (_tLayoutWndID id = 1; id <= 0x8000; id <<= 1) {
            RECT r{0, 0, 16, 9};
            // The results do not matter here; with damaged numbers in the records the calls only
            // have to return.
            working->GetWindowPosition(id, &r, kLayoutPosKeepAspect | kLayoutPosWorkArea);
            LayoutSize size;
            working->GetMinSize(id, &size, 0);
            _tLayoutWindowInfo w;
            if (working->GetWindowInfo(id, &w)) {
                // However many align keys the damage leaves, the count must stay within the
                // record's fixed number of entries.
                EXPECT_LE(w.alignCount, kMaxLayoutEntries);
                EXPECT_GE(w.aspectRatio, 0);
            }
        }
        working->RestoreZOrder();
        // Saving costs a synced write: every eighth one is saved.
        if (loaded % 8 == 0) {
            EXPECT_TRUE(working->Save(GetLayoutFilePath(LayoutLocationUser, "0_0.umly").c_str()));
        }
        // Both lists are emptied in every round, so layouts do not pile up and the manager keeps
        // no pointer to a destroyed one.
        layouts.clear();
        manager.layouts.clear();
    }
    // Guards against a run that proves nothing: of the 349 inputs more than 100 must have become
    // layouts.
    EXPECT_GT(loaded, 100);
}

}  // namespace
