// The preview graphics window as a skinned dialog: made from its template in
// the skin the build leaves beside the program, its monitor and caption
// buttons where the layout places them, its frame drawn from the frame
// picture, full screen by the caption buttons, the tips of its controls,
// the margins of a layout without the monitor, and a plain working window
// when the layout is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/preview/ui/graphics_window.h"
#include "app/skin/frame_skin_elements.h"
#include "core/config/ini_file_reader.h"
#include "core/messages/message_box_ui.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "layout/layout_services.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/desktop/tooltips.h"
#include "platform/gdi/tests/surface.h"

namespace graphics_skin_test {

namespace fs = std::filesystem;

class Boxes : public IMessageBoxUi {
public:
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
    std::vector<std::string> texts;
};

std::string ShippedDataFolder() {
    std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
    data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
    return data;
}

void Pump() {
    MSG msg;
    for (int n = 0; n < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) DispatchMessage(&msg);
}

RECT ClientRectOf(HWND child, HWND parent) {
    RECT r{};
    ::GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

void SetClientSize(CGraphics& g, int w, int h) {
    RECT window{}, client{};
    ::GetWindowRect(g.m_hWnd, &window);
    ::GetClientRect(g.m_hWnd, &client);
    const int extraW = (window.right - window.left) - client.right, extraH = (window.bottom - window.top) - client.bottom;
    ::SetWindowPos(g.m_hWnd, nullptr, 0, 0, w + extraW, h + extraH, SWP_NOMOVE | SWP_NOZORDER);
}

// A pixel of the window's client area as the screen composes the window (0xRRGGBB).
uint32_t ClientPixel(HWND top, int x, int y) {
    RECT t{};
    ::GetWindowRect(top, &t);
    POINT origin{0, 0};
    ::ClientToScreen(top, &origin);
    const int w = t.right - t.left, h = t.bottom - t.top;
    plat::gdi::testing::Surface surface(w, h);
    surface.Fill(0x123456);
    plat::desktop::ComposeTopLevel(top, surface.dc());
    return surface.Pixels()[(origin.y - t.top + y) * w + (origin.x - t.left + x)] & 0xFFFFFF;
}

void Click(HWND button) {
    ::SendMessage(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ::SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
}

class GraphicsSkin : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        UseDataFolder(ShippedDataFolder());
        InitGuiLibraryObject();
        InstallGuiControls();
        SetMessageBoxUi(&boxes);
    }
    void TearDown() override {
        CloseGraphics();
        SetMessageBoxUi(nullptr);
        UninstallGuiControls();
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ::unsetenv("VIDCRAFT_DATA_DIR");
        if (!own_.empty()) fs::remove_all(own_);
    }
    static void UseDataFolder(const std::string& folder) { ::setenv("VIDCRAFT_DATA_DIR", folder.c_str(), 1); }
    // A data folder of the test's own with the shipped Graphics folder, its
    // layout's text changed by `edit` (nothing copied when `copy` is false).
    void OwnDataFolder(const std::function<void(std::string&)>& edit, bool copy = true) {
        static int serial = 0;  // the layout reader caches by path
        own_ = (fs::temp_directory_path() /
                ("vidcraft-graphics-skin-" + std::to_string(::getpid()) + "-" + std::to_string(++serial)))
                   .string();
        const fs::path graphics = fs::path(own_) / "Bitmaps/qzgui.4.0/mainscreen/Graphics";
        fs::create_directories(graphics);
        if (copy) {
            fs::copy(fs::path(ShippedDataFolder()) / "Bitmaps/qzgui.4.0/mainscreen/Graphics", graphics,
                     fs::copy_options::overwrite_existing | fs::copy_options::recursive);
            std::ifstream in(graphics / "CGraphics.ini", std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            in.close();
            edit(text);
            std::ofstream(graphics / "CGraphics.ini", std::ios::binary | std::ios::trunc) << text;
        }
        UseDataFolder(own_);
    }
    CGraphics* Open(int w = 400, int h = 300) {
        CGraphics* g = OpenGraphics(nullptr, RECT{20, 20, 20 + w, 20 + h}, "Preview");
        if (g != nullptr) SetClientSize(*g, w, h);
        Pump();
        return g;
    }
    // The video area's size as a plain window's title shows it (the
    // program's windows name their project instead).
    static std::string Title(CGraphics* g) { return GraphicsTitle("Preview", g->GetVideoRect()); }

    Boxes boxes;
    std::string own_;
};

TEST_F(GraphicsSkin, OpensFromItsTemplateWithTheMonitorAndCaptionButtonsWhereTheLayoutPlacesThem) {
    CGraphics* g = Open();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(g->IsSkinned());
    ASSERT_NE(g->FrameBitmap(), nullptr);
    EXPECT_EQ(Title(g), "Preview (385 x 222)");
    EXPECT_EQ(g->GetControlId("IDC_GRAPHICS_MONITOR"), 2267);
    ASSERT_NE(g->GetMonitor(), nullptr);
    EXPECT_EQ(::GetDlgItem(g->m_hWnd, 2267), g->GetMonitor()->m_hWnd);
    EXPECT_EQ(Text(ClientRectOf(g->GetMonitor()->m_hWnd, g->m_hWnd)), "9,7,394,229");
    const HWND on = ::GetDlgItem(g->m_hWnd, kGraphicsFullScreenOnId);
    const HWND off = ::GetDlgItem(g->m_hWnd, kGraphicsFullScreenOffId);
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(Text(ClientRectOf(on, g->m_hWnd)), "374,281,388,295");
    EXPECT_TRUE(::IsWindowVisible(on));
    EXPECT_FALSE(::IsWindowVisible(off));

    // Larger: the video area grows, the buttons keep their corner.
    SetClientSize(*g, 500, 420);
    Pump();
    EXPECT_EQ(Title(g), "Preview (485 x 342)");
    EXPECT_EQ(Text(ClientRectOf(g->GetMonitor()->m_hWnd, g->m_hWnd)), "9,7,494,349");
    EXPECT_EQ(Text(ClientRectOf(on, g->m_hWnd)), "474,401,488,415");
    MINMAXINFO info{};
    ::SendMessage(g->m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 103);
    EXPECT_EQ(info.ptMinTrackSize.y, 146);
}

// Every file the preview window and its time line strip read lies in the
// skin beside the program: the layouts read, the pictures load.
TEST_F(GraphicsSkin, TheShippedSkinHoldsEveryFileThePreviewWindowReads) {
    const fs::path folder = fs::path(ShippedDataFolder()) / "Bitmaps/qzgui.4.0/mainscreen/Graphics";
    struct Layout {
        const char* file;
        const char* name;
    } layouts[] = {{"CGraphics.ini", "CGraphics"}, {"CGraphicsTimeLine.ini", "CGraphicsTimeLine"},
                   {"CGraphics_controls.ini", nullptr}};
    for (const Layout& l : layouts) {
        const std::shared_ptr<CQZIniFileReader> reader = GetCachedIniFileReader((folder / l.file).c_str());
        ASSERT_TRUE(reader && reader->IsLoaded()) << l.file;
        if (l.name == nullptr) continue;
        char name[64] = {};
        reader->GetString("dialog", "name", "", name, sizeof name);
        EXPECT_STREQ(name, l.name) << l.file;
    }
    for (const char* picture : {"GraphicsFrame.bmp", "GraphicsCaptionButtons.bmp", "GraphicsCaptionButtonsDown.bmp",
                                "GraphicsCaptionButtonsHigh.bmp"}) {
        const std::unique_ptr<CDIB> loaded = LoadBmpFile((folder / picture).string());
        ASSERT_NE(loaded, nullptr) << picture;
        EXPECT_GT(loaded->GetWidth(), 0) << picture;
    }
}

// The frame picture's pieces: the accent strip on top, the sides, the band
// along the bottom, the caption button's picture; the video area black.
TEST_F(GraphicsSkin, TheFrameIsDrawnFromTheFramePicture) {
    CGraphics* g = Open();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->IsSkinned());
    ::RedrawWindow(g->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    struct Probe {
        int x, y;
        uint32_t rgb;
        const char* where;
    } probes[] = {
        {200, 3, 0x3A68A8, "top strip"},     {3, 100, 0x464A54, "left side"}, {397, 100, 0x464A54, "right side"},
        {200, 296, 0x60646E, "bottom band"}, {3, 3, 0x3A68A8, "top left corner"},
        {100, 298, 0x60646E, "bottom edge"},
        // The full-screen button's picture: its rim, its face and the glyph.
        {374, 281, 0x282C34, "button rim"},  {375, 290, 0x60646E, "button face"},
        {378, 284, 0xECEEF1, "button glyph"},
    };
    for (const Probe& p : probes) EXPECT_EQ(ClientPixel(g->m_hWnd, p.x, p.y), p.rgb) << p.where;
    // The frame follows a new size: the band stays 71 pixels high.
    SetClientSize(*g, 300, 400);
    ::RedrawWindow(g->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    EXPECT_EQ(ClientPixel(g->m_hWnd, 150, 400 - 71), 0x60646Eu);
    EXPECT_EQ(ClientPixel(g->m_hWnd, 150, 400 - 73), 0u) << "the video area";
}

TEST_F(GraphicsSkin, TheCaptionButtonsSwitchFullScreenAndShowTheOtherButton) {
    CGraphics* g = Open();
    ASSERT_NE(g, nullptr);
    const HWND on = ::GetDlgItem(g->m_hWnd, kGraphicsFullScreenOnId);
    const HWND off = ::GetDlgItem(g->m_hWnd, kGraphicsFullScreenOffId);
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    RECT before{};
    ::GetWindowRect(g->m_hWnd, &before);
    Click(on);
    ASSERT_TRUE(g->IsFullScreen());
    EXPECT_FALSE(::IsWindowVisible(on));
    EXPECT_TRUE(::IsWindowVisible(off));
    // In full screen the off button keeps its corner of the larger window.
    RECT client{};
    ::GetClientRect(g->m_hWnd, &client);
    EXPECT_EQ(Text(ClientRectOf(off, g->m_hWnd)),
              Text(RECT{client.right - 26, client.bottom - 19, client.right - 12, client.bottom - 5}));
    Click(off);
    EXPECT_FALSE(g->IsFullScreen());
    EXPECT_TRUE(::IsWindowVisible(on));
    EXPECT_FALSE(::IsWindowVisible(off));
    RECT after{};
    ::GetWindowRect(g->m_hWnd, &after);
    EXPECT_EQ(Text(after), Text(before));
}

TEST_F(GraphicsSkin, ControlsTakeTheirTipsFromTheTable) {
    struct Case {
        int control;
        bool mediaPreview;
        const char* tip;
    } cases[] = {
        {507, false, "Go to the start position (Home)"},
        {508, true, "1 frame backward (Arrow left)"},
        {508, false, "1 frame backward (Arrow left)"},
        {2906, false, "Play buttons control the Media Pool preview"},
        {static_cast<int>(kGraphicsFullScreenOnId), false, "Full screen"},  // the part after the hint
        {2267, false, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GraphicsToolTipText(c.control, c.mediaPreview), c.tip) << c.control;

    // The window answers a tip request for its caption button's window.
    CGraphics* g = Open();
    ASSERT_NE(g, nullptr);
    const HWND on = ::GetDlgItem(g->m_hWnd, kGraphicsFullScreenOnId);
    ASSERT_NE(on, nullptr);
    NMTTDISPINFO info{};
    info.hdr.hwndFrom = nullptr;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(on);
    info.hdr.code = TTN_NEEDTEXT;
    info.uFlags = TTF_IDISHWND;
    ::SendMessage(g->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_STREQ(info.lpszText, "Full screen");
}

// Without the monitor in the layout the margins come from the layout's own
// key; with it, from the monitor's place.
TEST_F(GraphicsSkin, TheMarginsComeFromTheMonitorsPlaceElseFromTheLayout) {
    struct Case {
        const char* what;
        std::string from, to;
        const char* title;
        const char* monitor;
    } cases[] = {
        {"no monitor", "[IDC_GRAPHICS_MONITOR]", "[IDC_SOMETHING_ELSE]", "Preview (350 x 250)", "20,10,370,260"},
        {"monitor placed", "position=9,7,394,229", "position=12,14,388,250", "Preview (376 x 236)", "12,14,388,250"},
    };
    for (const Case& c : cases) {
        OwnDataFolder([&](std::string& text) {
            text.replace(text.find("margins=9,7,6,71"), 16, "margins=20,10,30,40");
            text.replace(text.find(c.from), c.from.size(), c.to);
        });
        CGraphics* g = Open();
        ASSERT_NE(g, nullptr) << c.what;
        EXPECT_TRUE(g->IsSkinned()) << c.what;
        EXPECT_EQ(Title(g), c.title) << c.what;
        EXPECT_EQ(Text(ClientRectOf(g->GetMonitor()->m_hWnd, g->m_hWnd)), c.monitor) << c.what;
        CloseGraphics();
        fs::remove_all(own_);
        own_.clear();
    }
}

// A missing layout is reported, and the plain window does what the skinned one does.
TEST_F(GraphicsSkin, AMissingLayoutIsReportedAndLeavesAPlainWorkingWindow) {
    OwnDataFolder([](std::string&) {}, false);
    CGraphics* g = Open();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("CGraphics.ini"), std::string::npos) << boxes.texts[0];
    EXPECT_FALSE(g->IsSkinned());
    EXPECT_EQ(g->FrameBitmap(), nullptr);
    EXPECT_EQ(Title(g), "Preview (385 x 222)");
    ASSERT_NE(g->GetMonitor(), nullptr);
    EXPECT_EQ(Text(ClientRectOf(g->GetMonitor()->m_hWnd, g->m_hWnd)), "9,7,394,229");
    EXPECT_EQ(::GetDlgItem(g->m_hWnd, kGraphicsFullScreenOnId), nullptr);
    ::RedrawWindow(g->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    EXPECT_EQ(ClientPixel(g->m_hWnd, 200, 260), 0x303030u);
    // Full screen by a double-click still works.
    ::SendMessage(g->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(100, 100));
    EXPECT_TRUE(g->IsFullScreen());
    ::SendMessage(g->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(100, 100));
    EXPECT_FALSE(g->IsFullScreen());
}

// The window's command controls go to the main frame as its commands; a
// window without a main frame drops them.
TEST_F(GraphicsSkin, CommandControlsGoToTheMainFrame) {
    class Frame : public CWnd {
    public:
        std::vector<UINT> commands;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } frame;
    struct Services : layout::ILayoutServices {
        layout::ILayoutWndManager* GetLayoutManager() override { return nullptr; }
        CWnd* GetMainFrame() override { return frame; }
        CWnd* frame = nullptr;
    } services;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CGraphics* g = Open();
    ASSERT_NE(g, nullptr);
    const auto press = [&](UINT id) { ::SendMessage(g->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
    press(1092);  // without a main frame: nothing
    layout::InstallLayoutServices(&services);
    services.frame = &frame;
    for (const UINT id : {1091u, 1092u, 1093u, 1095u, 1096u, 1097u, 1094u}) press(id);
    layout::InstallLayoutServices(nullptr);
    EXPECT_EQ(frame.commands, (std::vector<UINT>{33114, 33394, 33048, 33192, 33370, 33472}));
    frame.DestroyWindow();
}

}  // namespace graphics_skin_test
