// The transport bar on the head-less window layer: the program's own skin
// section and state pictures written into the test's data folder, a host
// window of the bar's design size, a real play unit (null device, virtual
// clock) and a stand-in main window that carries out the play and stop
// commands as the program's main frame does. The pointer is scripted.

#include "platform/base/tests/allocation_counter.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/preview/play_position_windows.h"
#include "app/preview/tests/preview_test_support.h"
#include "app/preview/transport_commands.h"
#include "app/preview/transport_shuttle.h"
#include "app/preview/ui/tests/shuttle_controls_fixture.h"
#include "app/preview/ui/tests/transport_bar_fixture.h"
#include "app/preview/ui/transport_bar.h"
#include "app/preview/ui/transport_bar_pictures.h"
#include "core/messages/tests/message_box_test_support.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/rv_fader.h"
#include "gui/Spindo/rv_static.h"
#include "gui/Spindo/rv_uni_button.h"
#include "gui/skin/main_screen_skin.h"
#include "gui/Spindo/skin_readers.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/play_cursor.h"
#include "model/records/legacy_skin.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/app.h"
#include "platform/config/profile.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/tests/surface.h"
#include "platform/desktop/input.h"
#include "platform/desktop/tooltips.h"
#include "gui/controls/tooltip/tool_tip.h"
#include "layout/layout_services.h"
#include "model/records/project_services.h"
#include "app/preview/preview_state.h"
#include "model/objects/object_queries.h"
#include "model/insert/insert_mode.h"

namespace transport_bar_test {

namespace fs = std::filesystem;
using shuttle_controls_test::kLeft;
using shuttle_controls_test::kTop;
using shuttle_controls_test::Pump;

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A bar on a plain window, reading the program's skin file from the data folder.
class TestBar : public CNewVovevWindowBase {
public:
    explicit TestBar(CWnd* host) : host_(host) {}
    CWnd* GetHostWindow() override { return host_; }
    void GetIniLocation(std::string* file, std::string* section) override {
        *file = GetSkinIniPath();
        *section = "NEWTRAKO:CGRAPH:PLUS";
    }
    void ReportCreateFailure(const std::string& reason) override { failures.push_back(reason); }
    std::vector<std::string> failures;

private:
    CWnd* host_;
};

// The host: routes its commands to the bar first, as the preview window does.
class HostWindow : public CWnd {
public:
    TestBar* bar = nullptr;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        if (bar != nullptr && bar->OnCmdMsg(id, code, extra, info)) return TRUE;
        return CWnd::OnCmdMsg(id, code, extra, info);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (bar != nullptr && bar->OnFaderMessage(message, wParam, lParam)) return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The main window's transport commands on the project the preview shows.
class MainWindow : public CWnd {
public:
    ProjektInfo* preview = nullptr;
    std::vector<UINT> commands;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        if (code != CN_COMMAND || info != nullptr) return FALSE;
        commands.push_back(id);
        if (id == 52377) TogglePlayback(preview);
        if (id == 52374) StopPreview(preview);
        return TRUE;
    }
};

class TransportBar : public shuttle_controls_test::ShuttleControls {
protected:
    void SetUp() override {
        ShuttleControls::SetUp();
        transport_bar_test_support::WriteBarSkin(data_.Path());
        SetTransportBarExtended(true);
        SetSkinNumber(0);
        ASSERT_TRUE(main_.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        main_.preview = pi_;
        pi_->pi_TimeDisplayFormat = TDF_SMPTE_25;
        app_.m_pMainWnd = &main_;
        ASSERT_TRUE(host_.CreateEx(0, nullptr, "bar", WS_POPUP | WS_VISIBLE, kLeft, kTop + 200, kBarArtWidth, 71,
                                   nullptr, nullptr));
    }
    void TearDown() override {
        if (IsPlaying(nullptr, 0)) StopPreview(pi_);
        bar_.reset();
        host_.DestroyWindow();
        app_.m_pMainWnd = nullptr;
        main_.DestroyWindow();
        SetTransportBarExtended(false);
        ShuttleControls::TearDown();
    }
    // A wave of two seconds at 48 kHz and an empty movie of `tracks` tracks
    // and `size` samples to place its objects in.
    void MakeMovie(const char* name, int tracks, int32_t size, ProjektInfo** media, ProjektInfo** movie) {
        const std::string folder = TempFolder();
        ProjektParams wave = WaveParams("media", folder.c_str(), SI_FLAG_RAM, 1, 96000);
        *media = CreateProjekt(&wave, CPO_NO_OVERVIEWS);
        ASSERT_NE(*media, nullptr);
        ProjektParams params = VirtualParams(name);
        params.pp_TrackCount = tracks;
        *movie = CreateProjekt(&params, 0);
        ASSERT_NE(*movie, nullptr);
        (*movie)->pi_Size = size;
    }
    void WriteSkin(const std::string& text) { transport_bar_test_support::WriteSkinFile(data_.Path(), text); }
    TestBar& MakeBar() {
        bar_ = std::make_unique<TestBar>(&host_);
        host_.bar = bar_.get();
        return *bar_;
    }
    // A control's rectangle in the host's client area.
    RECT Placed(UINT id) const {
        RECT r{};
        CWnd* w = bar_->Control(id);
        if (w == nullptr) return r;
        ::GetWindowRect(w->m_hWnd, &r);
        ::MapWindowPoints(nullptr, host_.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // The pointer pressed and let go at the middle of a control.
    void PressOn(UINT id) {
        const RECT r = Placed(id);
        plat::desktop::MouseMove(kLeft + (r.left + r.right) / 2, kTop + 200 + (r.top + r.bottom) / 2);
        Pump();
        plat::desktop::MouseButton(VK_LBUTTON, true);
        Pump();
    }
    void Click(UINT id) {
        PressOn(id);
        Release();
    }
    bool Shown(UINT id) const {
        CWnd* w = bar_->Control(id);
        return w != nullptr && ::IsWindowVisible(w->m_hWnd);
    }
    // The host's pixels as the screen composes it (0xRRGGBB).
    std::vector<uint32_t> Compose() {
        Pump();
        RECT t{};
        ::GetWindowRect(host_.m_hWnd, &t);
        plat::gdi::testing::Surface surface(t.right - t.left, t.bottom - t.top);
        surface.Fill(0x123456);
        plat::desktop::ComposeTopLevel(host_.m_hWnd, surface.dc());
        std::vector<uint32_t> pixels = surface.Pixels();
        for (uint32_t& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }

    CWinApp app_;
    MainWindow main_;
    HostWindow host_;
    std::unique_ptr<TestBar> bar_;
};

// The colour of a state picture at a point (0xRRGGBB).
uint32_t PicturePixel(const CDIB* picture, int x, int y) {
    const uint8_t* px = picture->GetPixelAddress(x, y);
    return static_cast<uint32_t>(px[2]) << 16 | px[1] << 8 | px[0];
}

TEST(TransportBarSkin, RectanglesAndEdgesReadAsTheSkinWritesThem) {
    const RECT def{1, 2, 3, 4};
    const struct {
        const char* text;
        RECT want;
    } cases[] = {
        {"10, 20, 99, 19", {10, 20, 110, 40}},
        {"10,20,99,19", {10, 20, 110, 40}},
        {"10,  20", {10, 20, 12, 22}},  // the default's size kept
        {"10, 20", def},                // six characters or fewer: the default
        {"", def},
        {"2147483647,0,2147483647,0", {100000, 0, 200001, 1}},  // no overflow
    };
    for (const auto& c : cases) {
        const RECT r = ParseBarRect(c.text, def);
        EXPECT_EQ(Text(r), Text(c.want)) << c.text;
    }
    EXPECT_EQ(MapBarEdge(200, 0, 400, 0, 800), 400);
    EXPECT_EQ(MapBarEdge(1, 0, 3, 0, 10), 3);  // 3.33 rounds down
    EXPECT_EQ(MapBarEdge(2, 0, 3, 0, 10), 7);  // 6.67 rounds up
    EXPECT_EQ(MapBarEdge(5, 3, 3, 9, 20), 9);  // an empty source: the low edge
}

// The artwork's pieces stand where the shipped skin places their controls.
TEST_F(TransportBar, TheShippedSkinPlacesEveryControlWhereItsArtworkIs) {
    TestBar& bar = MakeBar();
    for (const BarArtPiece& piece : TransportBarArtwork()) {
        const RECT r = bar.GetSkinRect(piece.key, RECT{0, 0, 0, 0});
        EXPECT_EQ(Text(r), Text(RECT{piece.x, piece.y, piece.x + piece.a + 1, piece.y + piece.b + 1})) << piece.key;
    }
    for (const char* key : kBarPictureKeys) EXPECT_NE(bar.GetSkinValue(key, ""), "") << key;
}

// Every button of the artwork carries a glyph of its own in every state: a
// piece drawn as a bare face (a glyph the drawing does not know) or two
// buttons drawn alike would leave the user guessing.
TEST(TransportBarArtwork, EveryButtonHasAGlyphOfItsOwnInEveryState) {
    using vidcraft::image::Picture;
    const auto isButton = [](BarGlyph g) {
        return g != BarGlyph::Track && g != BarGlyph::Thumb && g != BarGlyph::Display && g != BarGlyph::Band;
    };
    for (int state = 0; state < 4; ++state) {
        SCOPED_TRACE(state);
        const Picture p = MakeTransportBarPicture(state);
        const auto pixel = [&p](int x, int y) {
            const uint8_t* px = p.Row(y) + static_cast<size_t>(x) * 3;
            return uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
        };
        // Each piece's glyph as the set of its pixels that are not the face's.
        std::vector<std::pair<const BarArtPiece*, std::vector<bool>>> glyphs;
        for (const BarArtPiece& piece : TransportBarArtwork()) {
            if (!isButton(piece.glyph)) continue;
            const uint32_t face = pixel(piece.x + piece.a / 2, piece.y + 1);
            std::vector<bool> mask;
            int marked = 0;
            for (int y = piece.y + 1; y < piece.y + piece.b; ++y)
                for (int x = piece.x + 1; x < piece.x + piece.a; ++x) {
                    mask.push_back(pixel(x, y) != face);
                    marked += mask.back() ? 1 : 0;
                }
            EXPECT_GE(marked, 8) << piece.key << ": no glyph";
            glyphs.emplace_back(&piece, std::move(mask));
        }
        for (size_t i = 0; i < glyphs.size(); ++i)
            for (size_t j = i + 1; j < glyphs.size(); ++j) {
                const BarArtPiece& a = *glyphs[i].first;
                const BarArtPiece& b = *glyphs[j].first;
                if (a.a != b.a || a.b != b.b || a.glyph == b.glyph) continue;
                // In and go to In (and Out) differ by the arrow only; the rest differ more.
                EXPECT_NE(glyphs[i].second, glyphs[j].second) << a.key << " looks like " << b.key;
            }
    }
}

TEST_F(TransportBar, SkinValuesTryTheSkinNumbersSectionFirstAndCacheMisses) {
    std::string text = vidcraft::skin::ShippedSkinFile();
    text += "\n[NEWTRAKO:CGRAPH:PLUS_skin03]\nctrl_play=1,2,3,4\n";
    WriteSkin(text);
    TestBar& bar = MakeBar();
    SetSkinNumber(3);
    EXPECT_EQ(bar.GetSkinValue("ctrl_play", ""), "1,2,3,4");           // the numbered section's
    EXPECT_EQ(bar.GetSkinValue("ctrl_stop", ""), "57,24,21,21");       // only in the plain section
    EXPECT_EQ(bar.GetSkinValue("ctrl_nothing", "none"), "none");        // in neither
    const size_t reads = bar.SkinFileReads();
    EXPECT_EQ(bar.GetSkinValue("ctrl_nothing", "other"), "other");
    EXPECT_EQ(bar.GetSkinValue("ctrl_stop", ""), "57,24,21,21");
    EXPECT_EQ(bar.SkinFileReads(), reads) << "misses and hits are not read again";
    SetSkinNumber(0);
    EXPECT_EQ(bar.GetSkinInt("ctrl_smptestatic.textheight", 0), 14);
    EXPECT_EQ(bar.GetSkinColor("ctrl_smptestatic.textcolor", 0), RGB(120, 230, 140));
    EXPECT_EQ(bar.GetSkinColor("ctrl_absent.textcolor", RGB(1, 2, 3)), RGB(1, 2, 3));
}

// The bar made from the shipped skin shows each button as its picture, the
// fader, the shuttle and jog bands and the time of the position.
TEST_F(TransportBar, MadeFromTheSkinItShowsItsControlsAsTheirPictures) {
    TestBar& bar = MakeBar();
    ASSERT_TRUE(bar.CreateControls());
    EXPECT_TRUE(bar.failures.empty());
    for (UINT id : {52402u, 52406u, 52407u, 52408u, 52410u, 52419u, 52421u, 52422u, 52438u})
        EXPECT_NE(bar.Control(id), nullptr) << id;
    EXPECT_EQ(bar.Control(52412), nullptr) << "no rectangle in the skin: not made";
    EXPECT_EQ(Text(Placed(52407)), "33,24,55,46");
    EXPECT_EQ(Text(Placed(52402)), "9,4,391,18");  // the fader spans the bar less its margins
    EXPECT_TRUE(::IsWindow(bar.Control(52419)->m_hWnd));
    EXPECT_EQ(PlayPositionDependentWindowCount() >= bar.ControlCount(), true);

    // Play and stop share a place; the bar alone shows both, the later on top,
    // so the probe takes go to start, rewind, forward and the record button.
    const std::vector<uint32_t> pixels = Compose();
    const CDIB* standard = bar.StatePicture(0);
    const int width = kBarArtWidth;
    for (const char* key : {"ctrl_windpos1", "ctrl_windreverse", "ctrl_windforward", "ctrl_record", "ctrl_gotoinpoint",
                            "ctrl_selreverse", "ctrl_selforward"}) {
        const RECT r = bar.GetSkinRect(key, RECT{});
        int differ = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (pixels[y * width + x] != PicturePixel(standard, x, y)) ++differ;
        EXPECT_EQ(differ, 0) << key;
    }
    // The bands are drawn inside the jog and the shuttle, the fader's thumb at 0.
    for (const char* key : {"ctrl_jog", "ctrl_shuttle"}) {
        const RECT r = bar.GetSkinRect(key, RECT{});
        const uint32_t centre = pixels[((r.top + r.bottom) / 2) * width + (r.left + r.right) / 2];
        EXPECT_NE(centre, 0x123456u) << key;
        EXPECT_NE(centre, PicturePixel(standard, (r.left + r.right) / 2, (r.top + r.bottom) / 2)) << key;
    }
    auto* fader = dynamic_cast<RV_Fader*>(bar.Control(kBarFader));
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(pixels[11 * width + 9 + fader->CentreOf(0) - 2], 0xDCE0E8u) << "the thumb at the start";

    // The time display follows the position.
    GoToPosition(pi_, 48000);
    NotifyPlayPositionChanged(pi_, 48000, false);
    UpdatePlayPositionDependentWindows();
    EXPECT_EQ(fader->GetPos(), kBarFaderMaximum / 2) << "the fader follows the position";
    Pump();
    const int painted = fader->PaintCount();
    GoToPosition(pi_, 48000 + 100);  // less than a pixel of the fader
    NotifyPlayPositionChanged(pi_, 48100, false);
    UpdatePlayPositionDependentWindows();
    Pump();
    EXPECT_EQ(fader->PaintCount(), painted) << "a thumb that stays on its pixel is not drawn again";
    auto* display = dynamic_cast<RV_Static*>(bar.Control(52422));
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(display->GetText().empty());
    const std::string at1 = display->GetText();
    GoToPosition(pi_, 96000 - 4800);
    NotifyPlayPositionChanged(pi_, 96000 - 4800, false);
    UpdatePlayPositionDependentWindows();
    EXPECT_NE(display->GetText(), at1);
    const std::vector<uint32_t> shown = Compose();
    const RECT t = bar.GetSkinRect("ctrl_smptestatic", RECT{});
    int lit = 0;
    for (int y = t.top; y < t.bottom; ++y)
        for (int x = t.left; x < t.right; ++x)
            lit += (shown[y * width + x] >> 8 & 0xFF) > 160 && (shown[y * width + x] >> 16) < 160;
    EXPECT_GT(lit, 20) << "the time text in the skin's colour";
}

TEST_F(TransportBar, ASkinWithoutABarMakesNoControlsAndNoError) {
    const std::string shipped = vidcraft::skin::ShippedSkinFile();
    for (const char* skin : {"empty value", "no key"}) {
        std::string text = shipped;
        const size_t at = text.find("vovev_rect=0,0,399,70");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string("vovev_rect=0,0,399,70").size(),
                     std::string(skin) == "empty value" ? "vovev_rect=" : "");
        WriteSkin(text);
        TestBar& bar = MakeBar();
        message_box_test::ScopedMessageBoxRecorder boxes;
        EXPECT_TRUE(bar.CreateControls()) << skin;
        EXPECT_EQ(bar.ControlCount(), 0u) << skin;
        EXPECT_TRUE(bar.failures.empty()) << skin;
        EXPECT_TRUE(boxes.ui.shown.empty()) << skin;
    }
}

TEST_F(TransportBar, AMissingStatePictureMakesNoControlsAndTellsTheHost) {
    fs::remove(data_.Path() + "/Bitmaps/newtrako/vovev_disabled.bmp");
    TestBar& bar = MakeBar();
    EXPECT_FALSE(bar.CreateControls());
    EXPECT_EQ(bar.ControlCount(), 0u);
    ASSERT_EQ(bar.failures.size(), 1u);
    EXPECT_NE(bar.failures[0].find("vovev_disabled.bmp"), std::string::npos) << bar.failures[0];

    // A picture that is there but is no picture fails the same way.
    std::ofstream(data_.Path() + "/Bitmaps/newtrako/vovev_disabled.bmp") << "not a picture";
    TestBar& again = MakeBar();
    EXPECT_FALSE(again.CreateControls());
    ASSERT_EQ(again.failures.size(), 1u);
    EXPECT_NE(again.failures[0].find("cannot be read"), std::string::npos) << again.failures[0];
}

// Rewind and fast forward hold the driver in their button mode from the press
// to the release, and leave alone a driver another control took meanwhile.
TEST_F(TransportBar, RewindAndFastForwardHoldTheDriverWhilePressed) {
    TestBar& bar = MakeBar();
    ASSERT_TRUE(bar.CreateControls());
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    const struct {
        UINT button;
        int mode;
        double speed;
    } cases[] = {{52407, kShuttleButtonBackward, -2.0}, {52410, kShuttleButtonForward, 2.0}};
    for (const auto& c : cases) {
        GoToPosition(pi_, 48000);
        PressOn(c.button);
        EXPECT_TRUE(driver.IsActive()) << c.button;
        EXPECT_EQ(driver.ButtonMode(), c.mode) << c.button;
        EXPECT_DOUBLE_EQ(driver.GetSpeed(), c.speed) << c.button;
        const double from = Cursor();
        Tick(200);
        EXPECT_NEAR(Cursor() - from, c.speed * 0.2 * 48000, 48000 * 0.05) << c.button;
        Release();
        EXPECT_FALSE(driver.IsActive()) << c.button;
        EXPECT_EQ(driver.ButtonMode(), kShuttleButtonNone) << c.button;

        // Another button mode taking over meanwhile: the release leaves it alone.
        PressOn(c.button);
        driver.ReleaseButtonMode();
        ASSERT_TRUE(driver.Start(0, 0));
        driver.SetButtonMode(kShuttleButtonJogDrag);
        Release();
        EXPECT_TRUE(driver.IsActive()) << c.button;
        EXPECT_EQ(driver.ButtonMode(), kShuttleButtonJogDrag) << c.button;

        // Pressing while the jog holds the driver ends the jog first.
        PressOn(c.button);
        EXPECT_EQ(driver.ButtonMode(), c.mode) << c.button;
        Release();
        EXPECT_FALSE(driver.IsActive()) << c.button;
    }
}

TEST_F(TransportBar, PlayAndStopCarryOutTheMainWindowsCommandsOnThePlayUnit) {
    TestBar& bar = MakeBar();
    ASSERT_TRUE(bar.CreateControls());
    MarkRange(pi_, 0, 96000);  // the whole project plays, not the fixture's short loop
    // Play and stop share a place: the preview window shows one of them, here the test.
    ::ShowWindow(bar.Control(kBarStop)->m_hWnd, SW_HIDE);
    Click(kBarPlay);
    EXPECT_EQ(main_.commands, std::vector<UINT>{52377});
    EXPECT_TRUE(IsPlaying(pi_, 0));
    auto* display = dynamic_cast<RV_Static*>(bar.Control(kBarTimeDisplay));
    ASSERT_NE(display, nullptr);
    Run(100);
    NotifyPlayPositionChanged(pi_, -1, false);
    UpdatePlayPositionDependentWindows();
    const std::string early = display->GetText();
    Run(500);
    NotifyPlayPositionChanged(pi_, -1, false);
    UpdatePlayPositionDependentWindows();
    EXPECT_NE(display->GetText(), early) << "the time display advances while it plays";
    ::ShowWindow(bar.Control(kBarPlay)->m_hWnd, SW_HIDE);
    ::ShowWindow(bar.Control(kBarStop)->m_hWnd, SW_SHOW);
    Click(kBarStop);
    EXPECT_EQ(main_.commands.back(), 52374u);
    EXPECT_FALSE(IsPlaying(pi_, 0));
    // Record has no command of the main window yet: it says so and sends nothing.
    const size_t sent = main_.commands.size();
    Click(kBarRecord);
    EXPECT_EQ(main_.commands.size(), sent);
    EXPECT_FALSE(IsPlaying(pi_, 0));
}

TEST_F(TransportBar, GoToStartAndThePositionFaderMoveThePlayCursor) {
    TestBar& bar = MakeBar();
    ASSERT_TRUE(bar.CreateControls());
    GoToPosition(pi_, 48000);
    Click(kBarGoToStart);
    EXPECT_NEAR(Cursor(), 0, 1);
    EXPECT_FALSE(TransportShuttleButtons().IsActive());

    // A drag of the fader's thumb from its start to the middle moves the cursor
    // to the middle of the project and lets the driver go at the release.
    const RECT fader = Placed(kBarFader);
    auto* control = dynamic_cast<RV_Fader*>(bar.Control(kBarFader));
    ASSERT_NE(control, nullptr);
    const int y = kTop + 200 + (fader.top + fader.bottom) / 2;
    plat::desktop::MouseMove(kLeft + fader.left + control->CentreOf(0), y);
    Pump();
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    EXPECT_EQ(TransportShuttleButtons().ButtonMode(), kShuttleButtonSpeedDrag);
    plat::desktop::MouseMove(kLeft + fader.left + control->CentreOf(kBarFaderMaximum / 2), y);
    Pump();
    Tick(40);
    EXPECT_NEAR(Cursor(), 48000, 48000 * 0.02);
    Release();
    EXPECT_FALSE(TransportShuttleButtons().IsActive());
    EXPECT_NEAR(Cursor(), 48000, 48000 * 0.02);
}

// The fader follows a movie over the end of the last object on each track,
// and reading that end leaves the objects as they are: a working end the
// edits have not brought up to date yet (the left part of a split keeps the
// whole object's until the arranger's next refresh) stays what it was, so
// the arranger's picture does not change under a playing position.
TEST_F(TransportBar, ThePositionFaderSpansTheMoviesObjectsAndLeavesThemAsTheyAre) {
    ProjektInfo* media = nullptr;
    ProjektInfo* movie = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeMovie("Fader movie", 3, 400000, &media, &movie));
    EXPECT_EQ(TransportBarContentEnd(movie), 400000) << "no objects: the movie's length";
    PlayListEntry* left = projekt_test::AddObjectOfMedia(GetTrack(movie, 0), media, 0, 20000);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(projekt_test::AddObjectOfMedia(GetTrack(movie, 0), media, 20000, 50000), nullptr);
    ASSERT_NE(projekt_test::AddObjectOfMedia(GetTrack(movie, 2), media, 10000, 70000), nullptr);
    left->ple_TempEndZeit = 50000;
    EXPECT_EQ(TransportBarContentEnd(movie), 70000);
    EXPECT_EQ(TransportBarContentEnd(nullptr), 0);

    TestBar& bar = MakeBar();
    ASSERT_TRUE(bar.CreateControls());
    double minimum = -1, maximum = -1;
    bar.GetPositionRange(&minimum, &maximum);
    EXPECT_EQ(maximum, 96000.0) << "the wave project the preview shows: its length";
    host.mainPreview = movie;
    movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = 35000;  // the play cursor
    ASSERT_EQ(GetPlayCursorPosition(movie), 35000);
    ASSERT_EQ(TransportShuttleButtons().GetPosition(), 35000.0);
    bar.GetPositionRange(&minimum, &maximum);
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 70000.0);
    // The published position's update, as the program runs it.
    EXPECT_GT(UpdatePlayPositionDependentWindows(), 0u);
    auto* fader = dynamic_cast<RV_Fader*>(bar.Control(kBarFader));
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->GetPos(), kBarFaderMaximum / 2);
    EXPECT_EQ(left->ple_TempEndZeit, 50000) << "the display brought the working ends up to date";
    host.mainPreview = pi_;
    DeleteProjekt(movie);
}

// Wider than its design the bar keeps its left-aligned buttons, moves the
// right-aligned time display with the right edge and stretches the fader;
// switched to the normal bar the extended-only controls go.
TEST_F(TransportBar, LaysOutByTheAlignmentKeysAndTheExtendedSwitch) {
    TestBar& bar = MakeBar();
    ASSERT_TRUE(bar.CreateControls());
    ::SetWindowPos(host_.m_hWnd, nullptr, 0, 0, kBarArtWidth + 200, 71, SWP_NOMOVE | SWP_NOZORDER);
    bar.RelayoutAll();
    EXPECT_EQ(Text(Placed(52407)), "33,24,55,46");
    EXPECT_EQ(Text(Placed(52422)), "486,24,582,46");
    EXPECT_EQ(Text(Placed(52402)), "9,4,591,18");
    ::SetWindowPos(host_.m_hWnd, nullptr, 0, 0, kBarArtWidth / 2, 71, SWP_NOMOVE | SWP_NOZORDER);
    bar.RelayoutAll();
    EXPECT_EQ(Text(Placed(52407)), "17,24,28,46") << "narrower: scaled";

    EXPECT_TRUE(Shown(52419));
    EXPECT_TRUE(Shown(52414));
    bar.ToggleExtended();
    EXPECT_FALSE(IsTransportBarExtended());
    for (UINT id : {52419u, 52421u, 52414u, 52417u}) EXPECT_FALSE(Shown(id)) << id;
    for (UINT id : {52402u, 52406u, 52407u, 52422u, 52436u}) EXPECT_TRUE(Shown(id)) << id;
    bar.SetVisible(false);
    for (UINT id : {52402u, 52406u, 52422u}) EXPECT_FALSE(Shown(id)) << id;
}


// Laid out and painted once, the bar lays out and paints again from what it
// read (no key strings built, nothing allocated); a skin with its own
// numbered section places the controls anew by that section.
TEST_F(TransportBar, LayingOutAndPaintingAgainTakesNothingNewAndFollowsTheSkinNumber) {
    std::string text = vidcraft::skin::ShippedSkinFile();
    text += "\n[NEWTRAKO:CGRAPH:PLUS_skin04]\nctrl_windreverse.offset=5,0\n";
    WriteSkin(text);
    TestBar& bar = MakeBar();
    ASSERT_TRUE(bar.CreateControls());
    HDC dc = ::GetDC(host_.m_hWnd);
    bar.RelayoutAll();
    bar.PaintBackground(dc);
    const std::string before = Text(Placed(52407));
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (int i = 0; i < 5; ++i) {
        bar.RelayoutAll();
        bar.PaintBackground(dc);
    }
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    EXPECT_EQ(Text(Placed(52407)), before);
    SetSkinNumber(4);
    bar.RelayoutAll();
    EXPECT_NE(Text(Placed(52407)), before) << "the numbered section's offset moves the button";
    SetSkinNumber(0);
    bar.RelayoutAll();
    EXPECT_EQ(Text(Placed(52407)), before);
    ::ReleaseDC(host_.m_hWnd, dc);
}

// The shipped bar (which places the object steps and the explorer buttons)
// with the take button and menu placed in its lower row, where the program's
// preview window has its time line strip.
std::string SkinWithTakeAndObjectButtons() {
    std::string text = vidcraft::skin::ShippedSkinFile();
    const std::string header = "[NEWTRAKO:CGRAPH:PLUS]\n";
    const size_t at = text.find(header);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        text.insert(at + header.size(), "ctrl_takebutton=125,50,39,15\nctrl_takemenu=167,50,11,15\n");
    return text;
}

class CurrentProject : public IProjectServices {
public:
    ProjektInfo* current = nullptr;
    ProjektInfo* GetCurrentPI() override { return current; }
};

// The program's display options with tooltips on or off.
class ToolTipOption : public layout::ILayoutServices {
public:
    explicit ToolTipOption(bool on) : on_(on) {}
    layout::ILayoutWndManager* GetLayoutManager() override { return nullptr; }
    uint32_t DisplayOptionFlags() override { return on_ ? layout::kDisplayOptionToolTips : 0; }

private:
    bool on_;
};

TEST_F(TransportBar, TooltipsAreTheSecondPartOfTheControlsCommandTexts) {
    WriteSkin(SkinWithTakeAndObjectButtons());
    TestBar& bar = MakeBar();
    ASSERT_TRUE(bar.CreateControls());
    struct Case {
        UINT id;
        const char* hint;
        const char* tip;
    };
    // A row with a main window command shows that command's text, others their own id's.
    const Case cases[] = {
        {kBarPlay, "Starts or stops playback", "Play"},
        {kBarStop, "Stops playback", "Stop"},
        {kBarRewind, "Winds back while held", "Rewind"},
        {kBarFader, "Drag to move the play cursor through the movie", "Position"},
        {kBarNextObject, "Selects the next object on the track", "Next object"},
        {kBarTakeButton, "Repeats the last take command", "Take"},
    };
    for (const Case& c : cases) {
        std::string hint, tip;
        ASSERT_TRUE(bar.ToolTipTexts(c.id, &hint, &tip)) << c.id;
        EXPECT_EQ(hint, c.hint) << c.id;
        EXPECT_EQ(tip, c.tip) << c.id;
    }
    std::string hint, tip;
    EXPECT_FALSE(bar.ToolTipTexts(12345, &hint, &tip)) << "not a control of the bar";
    // A text of one part is hint and tip at once.
    ASSERT_TRUE(SplitCommandText(kBarSpeedTipText, &hint, &tip));
    EXPECT_EQ(hint, tip);

    // The tooltip control's request for a control's window gets the tip; a
    // request for another window is left to the host.
    NMTTDISPINFO request{};
    request.hdr.code = TTN_NEEDTEXT;
    request.hdr.idFrom = reinterpret_cast<UINT_PTR>(bar.Control(kBarGoToStart)->m_hWnd);
    ASSERT_TRUE(bar.OnToolTipNeedText(&request.hdr));
    EXPECT_STREQ(request.lpszText, "Go to start");
    EXPECT_EQ(host.hints, std::vector<std::string>{"Moves the play cursor to the start"});
    request.hdr.idFrom = reinterpret_cast<UINT_PTR>(host_.m_hWnd);
    EXPECT_FALSE(bar.OnToolTipNeedText(&request.hdr));
    request.hdr.code = TTN_POP;
    EXPECT_FALSE(bar.OnToolTipNeedText(&request.hdr));

    // Held, the wind buttons show their speed, once the same text stays put twice.
    PressOn(kBarFastForward);
    const std::string speed = bar.RepeatToolTipText();
    EXPECT_EQ(speed.rfind("Speed: ", 0), 0u) << speed;
    EXPECT_FALSE(bar.RepeatToolTipDue(speed, POINT{5, 5}));
    EXPECT_TRUE(bar.RepeatToolTipDue(speed, POINT{5, 5}));
    EXPECT_FALSE(bar.RepeatToolTipDue(speed, POINT{5, 5})) << "shown once";
    EXPECT_FALSE(bar.RepeatToolTipDue(speed, POINT{6, 5})) << "the pointer moved: it starts again";
    bar.EndRepeatToolTip();
    // The bar's command updates run it: the second one with the same speed shows the
    // tip, letting go hides it; with tooltips switched off nothing shows.
    for (const bool tooltipsOn : {true, false}) {
        SCOPED_TRACE(tooltipsOn);
        ToolTipOption option(tooltipsOn);
        layout::InstallLayoutServices(&option);
        host_.UpdateDialogControls(&host_, FALSE);  // the idle updates while it is held
        host_.UpdateDialogControls(&host_, FALSE);
        CQZ_ToolTip* shown = bar.RepeatTip();
        if (tooltipsOn) {
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(::IsWindowVisible(shown->m_hWnd));
            ASSERT_NE(shown->FindTool(0), nullptr);
            EXPECT_EQ(shown->FindTool(0)->text, speed);
        } else {
            EXPECT_TRUE(shown == nullptr || !::IsWindowVisible(shown->m_hWnd));
        }
        Release();
        host_.UpdateDialogControls(&host_, FALSE);
        if (shown != nullptr) EXPECT_FALSE(::IsWindowVisible(shown->m_hWnd));
        layout::InstallLayoutServices(nullptr);
        if (tooltipsOn) PressOn(kBarFastForward);
    }
    EXPECT_EQ(bar.RepeatToolTipText(), "");
    EXPECT_FALSE(bar.RepeatToolTipDue("", POINT{6, 5}));
}

TEST_F(TransportBar, TheTakeButtonRepeatsTheTakeMenusLastChoice) {
    WriteSkin(SkinWithTakeAndObjectButtons());
    TestBar& bar = MakeBar();
    ASSERT_TRUE(bar.CreateControls());
    ASSERT_NE(bar.Control(kBarTakeButton), nullptr);
    EXPECT_EQ(bar.TakeButtonText(), "");
    EXPECT_FALSE(bar.RepeatTake()) << "no take command yet";
    EXPECT_TRUE(main_.commands.empty());

    // The second item of the take menu chosen by keys: it goes to the main window.
    for (int key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
    EXPECT_EQ(bar.OpenTakeMenu(), 33397u);
    EXPECT_EQ(main_.commands, std::vector<UINT>{33397});
    EXPECT_EQ(bar.LastTakeCommand(), 33397u);
    EXPECT_EQ(bar.TakeButtonText(), "Range end");
    std::string hint, tip;
    ASSERT_TRUE(bar.ToolTipTexts(kBarTakeButton, &hint, &tip));
    EXPECT_EQ(tip, "Set range end");
    // Escape leaves the menu with nothing chosen and nothing sent.
    plat::desktop::Key(VK_ESCAPE, true);
    plat::desktop::Key(VK_ESCAPE, false);
    EXPECT_EQ(bar.OpenTakeMenu(), 0u);
    EXPECT_EQ(main_.commands.size(), 1u);

    Click(kBarTakeButton);
    EXPECT_EQ(main_.commands, (std::vector<UINT>{33397, 33397}));
    // Without a main window to carry it out, repeating says so and fails.
    app_.m_pMainWnd = nullptr;
    EXPECT_FALSE(bar.RepeatTake());
    app_.m_pMainWnd = &main_;
}

TEST_F(TransportBar, PreviousAndNextObjectStepTheSelectionWithItsGroupAndThePlayCursor) {
    ProjektInfo* media = nullptr;
    ProjektInfo* movie = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeMovie("Steps movie", 2, 200000, &media, &movie));
    ASSERT_NE(SetCursorEntry(movie, nullptr, MARKER_START, 0, 0), nullptr);
    ASSERT_NE(SetCursorEntry(movie, nullptr, MARKER_END, 10000, 0), nullptr);
    GroupRangeCursors(movie);  // the play cursor: START, with the range's END following it
    PlayListEntry* first = projekt_test::AddObjectOfMedia(GetTrack(movie, 0), media, 0, 20000);
    PlayListEntry* middle = projekt_test::AddObjectOfMedia(GetTrack(movie, 0), media, 30000, 50000);
    PlayListEntry* last = projekt_test::AddObjectOfMedia(GetTrack(movie, 0), media, 60000, 80000);
    PlayListEntry* partner = projekt_test::AddObjectOfMedia(GetTrack(movie, 1), media, 10000, 40000);
    ASSERT_TRUE(first && middle && last && partner);
    last->ple_GroupNumber = partner->ple_GroupNumber = 7;
    middle->ple_Flags |= PLE_SELECTED;
    CurrentProject current;
    current.current = movie;
    SetProjectServices(&current);

    WriteSkin(SkinWithTakeAndObjectButtons());
    TestBar& bar = MakeBar();
    ASSERT_TRUE(bar.CreateControls());
    Click(kBarNextObject);
    EXPECT_FALSE(IsSelectedObject(middle));
    EXPECT_TRUE(IsSelectedObject(last));
    EXPECT_TRUE(IsSelectedObject(partner)) << "the group comes along";
    EXPECT_EQ(GetPlayCursorPosition(movie), 60000);
    EXPECT_EQ(NeighbourObject(movie, true), nullptr) << "the track ends here";
    EXPECT_FALSE(bar.StepObject(true));
    EXPECT_TRUE(IsSelectedObject(last));

    Click(kBarPreviousObject);
    EXPECT_TRUE(IsSelectedObject(middle));
    EXPECT_FALSE(IsSelectedObject(last));
    EXPECT_FALSE(IsSelectedObject(partner));
    EXPECT_EQ(GetPlayCursorPosition(movie), 30000);
    Click(kBarPreviousObject);
    EXPECT_TRUE(IsSelectedObject(first));
    EXPECT_EQ(GetPlayCursorPosition(movie), 0);
    EXPECT_EQ(NeighbourObject(movie, false), nullptr);

    // Nothing selected: no current object, no step.
    first->ple_Flags &= ~PLE_SELECTED;
    EXPECT_FALSE(bar.StepObject(true));
    SetProjectServices(nullptr);
    EXPECT_FALSE(bar.StepObject(true)) << "no current project";
    DeleteProjekt(movie);
}

// The six file-to-arrangement buttons share one place: only the current
// insert mode's shows; the insert-mode button's menu is the document's, which
// this program part does not hold, so it says so and sends nothing.
TEST_F(TransportBar, OnlyTheCurrentInsertModesButtonShows) {
    std::string text = SkinWithTakeAndObjectButtons();
    const std::string header = "[NEWTRAKO:CGRAPH:PLUS]\n";
    std::string rows = "ctrl_file2arr=247,50,11,15\n";
    for (const char* key : {"append", "insert", "insert_track", "insert_range", "replace", "overwrite"})
        rows += std::string("ctrl_file2arr_") + key + "=261,50,19,15\n";
    text.insert(text.find(header) + header.size(), rows);
    WriteSkin(text);
    TestBar& bar = MakeBar();
    ASSERT_TRUE(bar.CreateControls());
    const UINT buttons[] = {52427, 52428, 52429, 52430, 52431, 52432};
    for (int32_t mode : {3, 6, 1}) {
        SCOPED_TRACE(mode);
        SetInsertMode(mode);
        ASSERT_EQ(GetInsertMode(), mode);
        host_.UpdateDialogControls(&host_, FALSE);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Shown(buttons[i]), i + 1 == mode) << buttons[i];
    }
    const size_t sent = main_.commands.size();
    EXPECT_EQ(bar.OpenInsertModeMenu(), 0u);
    EXPECT_EQ(main_.commands.size(), sent);
}

TEST_F(TransportBar, TheExplorerButtonsShareAPlaceByThePreviewStateAndSayWhenNoFileIsChosen) {
    WriteSkin(SkinWithTakeAndObjectButtons());
    TestBar& bar = MakeBar();
    ASSERT_TRUE(bar.CreateControls());
    // With no preview running the arrangement's button takes the shared place.
    host_.UpdateDialogControls(&host_, FALSE);
    EXPECT_TRUE(Shown(kBarExplorerArrangement));
    EXPECT_FALSE(Shown(kBarExplorer));
    // The program has no media explorer yet: the user is told no file is chosen.
    Click(kBarExplorerArrangement);
    EXPECT_EQ(host.messages, std::vector<long>{3632});
    EXPECT_EQ(GetPreviewState(), static_cast<uint32_t>(PREVIEW_STATE_NONE));
    // A preview on its way: the source's button.
    SetCurrentPreviewFile("/media/clip.mov", true);
    SetPendingPreviewFile("/media/clip.mov");
    ASSERT_EQ(GetPreviewState(), static_cast<uint32_t>(PREVIEW_STATE_PREVIEW_PENDING));
    host_.UpdateDialogControls(&host_, FALSE);
    EXPECT_TRUE(Shown(kBarExplorer));
    EXPECT_FALSE(Shown(kBarExplorerArrangement));
    ResetPreviewFileModel();
}

}  // namespace transport_bar_test
