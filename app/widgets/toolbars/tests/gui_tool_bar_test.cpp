// The main window's tool bars as real control bars under a headless frame
// window, their tool dialogs in the shipped skin: the layouts and the docked
// heights, the design reload of a screen switch, the work display drawn into
// the tool dialog and through the off-screen layer (against a golden strip),
// the CPU display fed from a counter file, the routes of commands, tooltips
// and the caption drag, and the bars that lose their design or never get one.
#include "app/widgets/toolbars/gui_tool_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/widgets/toolbars/toolbar_services.h"
#include "core/config/ini_file_reader.h"
#include "core/messages/tests/message_box_test_support.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/library/library_settings.h"
#include "gui/program/gui_app_services.h"
#include "gui/templates/control_templates.h"
#include "layout/layout_services.h"
#include "platform/base/cpu_load.h"
#include "platform/desktop/input.h"
#include "platform/desktop/tooltips.h"
#include "platform/image/picture_file.h"

// The folder of the golden pictures beside these tests (a generated source).
extern const char kToolBarTestGoldenFolder[];

namespace gui_tool_bar_test {

constexpr COLORREF kTextColour = RGB(250, 250, 250);
constexpr COLORREF kMarkerColour = RGB(255, 160, 0);
constexpr COLORREF kFrameColour = RGB(0, 200, 255);
constexpr COLORREF kBandColour = RGB(52, 56, 64);  // the tool dialogs' background in the skin

// The main frame: logs the commands and tooltip requests the tool dialogs send it.
class FakeMainFrame : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        if (message == WM_NCLBUTTONDOWN && !realMoveLoop) {  // taken here: no move loop of its own
            captionPresses.push_back(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
            return wParam == HTCAPTION ? 0 : -1;
        }
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TTN_NEEDTEXT) {
            ++toolTipRequests;
            if (!toolTipAnswer.empty()) reinterpret_cast<NMTTDISPINFO*>(lParam)->lpszText = toolTipAnswer.data();
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
    std::vector<POINT> captionPresses;
    bool realMoveLoop = false;
    int toolTipRequests = 0;
    std::string toolTipAnswer;
};

struct LayoutHost : layout::ILayoutServices {
    layout::ILayoutWndManager* GetLayoutManager() override { return nullptr; }
    CWnd* GetMainFrame() override { return frame; }
    uint32_t DisplayOptionFlags() override { return layout::kDisplayOptionToolTips; }
    CWnd* frame = nullptr;
};

struct BarHost : IToolBarServices {
    bool IsWorkDisplaySuspended() override { return suspended; }
    COLORREF GetSkinColor(int index) override {
        return index == 10 ? kTextColour : index == 11 ? kMarkerColour : index == 12 ? kFrameColour : RGB(1, 2, 3);
    }
    bool suspended = false;
};

class ToolBars : public testing::Test {
protected:
    void SetUp() override {
        std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
        data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        ASSERT_TRUE(InitGuiLibraryObject());
        SetMessageBoxUi(&boxes);
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Tovek vidcraft - Tovek Studio", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                   700, 300, nullptr, nullptr));
        layoutHost.frame = &frame;
        layout::InstallLayoutServices(&layoutHost);
        InstallToolBarServices(&barHost);
    }
    void TearDown() override {
        top.reset();
        bottom.reset();
        frame.DestroyWindow();
        SetToolTipTextSource(nullptr);
        InstallToolBarServices(nullptr);
        layout::InstallLayoutServices(nullptr);
        SetMessageBoxUi(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ::unsetenv("VIDCRAFT_DATA_DIR");
    }
    void MakeBars() {
        top = std::make_unique<CQZGUIToolBar>();
        ASSERT_TRUE(top->Create(GetTopToolbarIniName(0).c_str(), &frame, CQZGUIToolBar::kStyleTop, 0,
                                CQZGUIToolBar::kTopTemplate));
        bottom = std::make_unique<CToolDialogBarBottom>();
        ASSERT_TRUE(bottom->Create("BottomToolbar.ini", &frame, CQZGUIToolBar::kStyleBottom, 0,
                                   CQZGUIToolBar::kBottomTemplate));
        Pump();
    }
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    // The rectangle of a window in its frame's client coordinates.
    RECT InFrame(HWND window) const {
        RECT r{};
        ::GetWindowRect(window, &r);
        ::MapWindowPoints(nullptr, frame.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static std::string Text(HWND window) {
        char text[256] = {};
        ::GetWindowText(window, text, sizeof text);
        return text;
    }
    // The work display's rectangle as the tool dialog shows it.
    static vidcraft::image::Picture WorkStrip(CQZGUIToolBar& bar) {
        const RECT r = bar.WorkRect();
        vidcraft::image::Picture picture;
        picture.width = r.right - r.left;
        picture.height = r.bottom - r.top;
        picture.layout = vidcraft::image::Layout::Bgra32;
        picture.stride = static_cast<size_t>(picture.width) * 4;
        picture.pixels.assign(picture.stride * static_cast<size_t>(std::max(picture.height, 0)), 255);
        const HWND dialog = bar.GetToolDialog()->m_hWnd;
        HDC dc = ::GetDC(dialog);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const COLORREF c = ::GetPixel(dc, r.left + x, r.top + y);
                uint8_t* p = picture.Row(y) + x * 4;
                p[0] = static_cast<uint8_t>(c >> 16);
                p[1] = static_cast<uint8_t>(c >> 8);
                p[2] = static_cast<uint8_t>(c);
            }
        }
        ::ReleaseDC(dialog, dc);
        return picture;
    }
    static COLORREF PixelOf(const vidcraft::image::Picture& picture, int x, int y) {
        const uint8_t* p = picture.Row(y) + x * 4;
        return RGB(p[2], p[1], p[0]);
    }
    static int Count(const vidcraft::image::Picture& picture, COLORREF colour) {
        int n = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) n += PixelOf(picture, x, y) == colour;
        return n;
    }
    // Pixels of the light text, right of the marker.
    static int TextInk(const vidcraft::image::Picture& picture) {
        int n = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 12; x < picture.width; ++x) {
                const COLORREF c = PixelOf(picture, x, y);
                n += (c & 0xFF) > 160 && ((c >> 8) & 0xFF) > 160 && ((c >> 16) & 0xFF) > 160;
            }
        }
        return n;
    }

    message_box_test::RecordingMessageBoxUi boxes;
    FakeMainFrame frame;
    LayoutHost layoutHost;
    BarHost barHost;
    std::unique_ptr<CQZGUIToolBar> top;
    std::unique_ptr<CToolDialogBarBottom> bottom;
};

TEST_F(ToolBars, BothBarsLoadTheirLayoutsAndDockAtTheFrameEdges) {
    MakeBars();
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_NE(dynamic_cast<CToolDialogTop*>(top->GetToolDialog()), nullptr);
    ASSERT_NE(dynamic_cast<CToolDialogBottom*>(bottom->GetToolDialog()), nullptr);
    EXPECT_TRUE(top->GetToolDialog()->DesignLoaded());
    EXPECT_TRUE(bottom->GetToolDialog()->DesignLoaded());
    EXPECT_EQ(::GetDlgCtrlID(top->m_hWnd), 1692);

    // The designs' "position" gives the heights the frame docks the bars at.
    EXPECT_EQ(top->FixedHeight(), 44);
    EXPECT_EQ(bottom->FixedHeight(), 24);
    RECT client{};
    frame.GetClientRect(&client);
    const RECT t = InFrame(top->m_hWnd), b = InFrame(bottom->m_hWnd);
    EXPECT_EQ(t.top, 0);
    EXPECT_EQ(t.bottom, 44);
    EXPECT_EQ(t.right - t.left, client.right);
    EXPECT_EQ(b.top, client.bottom - 24);
    EXPECT_EQ(b.bottom, client.bottom);
    // The tool dialog fills its bar; the work display lies on control 5830.
    const HWND dialog = bottom->GetToolDialog()->m_hWnd;
    EXPECT_EQ(::GetParent(dialog), bottom->m_hWnd);
    const LONG style = static_cast<LONG>(::GetWindowLongPtr(dialog, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    const RECT d = InFrame(dialog);
    EXPECT_EQ(d.left, b.left);
    EXPECT_EQ(d.right, b.right);
    EXPECT_EQ(d.bottom - d.top, 24);
    EXPECT_EQ(bottom->WorkRect().left, 2);
    EXPECT_EQ(bottom->WorkRect().top, 2);
    EXPECT_EQ(bottom->WorkRect().right, 500);
    EXPECT_EQ(bottom->WorkRect().bottom, 22);
    EXPECT_EQ(top->GetToolDialog()->GetControlId("IDC_WORK_DISPLAY"), 5830);

    // The skinned buttons of the main screen's names went into the
    // application's set (5825 and 5826 have no name there), and the main
    // frame heard of both dialogs.
    EXPECT_EQ(barHost.SkinnedButtons().size(), 8u);
    EXPECT_FALSE(barHost.SkinnedButtons().count(::GetDlgItem(top->GetToolDialog()->m_hWnd, 5826)));
    EXPECT_TRUE(barHost.SkinnedButtons().count(::GetDlgItem(top->GetToolDialog()->m_hWnd, 5819)));
    EXPECT_EQ(barHost.LoadedDialogs(), (std::vector<CWnd*>{top->GetToolDialog(), bottom->GetToolDialog()}));
    // The caption band shows the main window's title without the maker.
    EXPECT_EQ(Text(::GetDlgItem(top->GetToolDialog()->m_hWnd, IDC_GENERALCONTROLS_STC_CAPTION)), "vidcraft - Studio");
    // The CPU display started: labelled, and cleared by the message it posted.
    EXPECT_TRUE(IsCPUDisplayRegistered(bottom.get()));
    EXPECT_EQ(Text(::GetDlgItem(dialog, IDC_EDIT_CPU_LOAD_TEXT)), "CPU:");
    EXPECT_EQ(Text(::GetDlgItem(dialog, IDC_EDIT_CPU_LOAD)), "---");
    // The bar is made by its class record too.
    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CToolDialogBarBottom"));
    EXPECT_NE(dynamic_cast<CToolDialogBarBottom*>(made.get()), nullptr);
}

// The screen tabs are wider than the button template's 48-pixel picture:
// their face stretches over the whole button, so the strip right of the
// picture shows the face's right edge, never the unpainted background.
TEST_F(ToolBars, TheScreenTabsPaintTheirFaceOverTheirWholeWidth) {
    ASSERT_TRUE(InstallGuiControls());  // the skinned buttons, as the program has them
    MakeBars();
    CToolDialogBase* dialog = top->GetToolDialog();
    const HWND menu = ::GetDlgItem(dialog->m_hWnd, static_cast<int>(dialog->GetControlId("IDC_PBMENU_DATEI")));
    ASSERT_NE(menu, nullptr);
    RECT m{};
    ::GetClientRect(menu, &m);
    ASSERT_EQ(m.right, 48);
    for (const char* name : {"IDC_KORVEL_TAB4", "IDC_KORVEL_TAB1", "IDC_KORVEL_TAB2"}) {
        const HWND tab = ::GetDlgItem(dialog->m_hWnd, static_cast<int>(dialog->GetControlId(name)));
        ASSERT_NE(tab, nullptr) << name;
        RECT r{};
        ::GetClientRect(tab, &r);
        ASSERT_EQ(r.right, 60) << name;
        for (HWND w : {tab, menu}) {
            ::InvalidateRect(w, nullptr, TRUE);
            ::UpdateWindow(w);
        }
        HDC tabDc = ::GetDC(tab), menuDc = ::GetDC(menu);
        int black = 0, edgeMismatches = 0;
        for (int y = 0; y < r.bottom; ++y) {
            for (int x = 40; x < r.right; ++x) black += ::GetPixel(tabDc, x, y) == RGB(0, 0, 0);
            // The last columns are the picture's right border, as on a button of the picture's width.
            for (int x = 1; x <= 4; ++x)
                edgeMismatches += ::GetPixel(tabDc, r.right - x, y) != ::GetPixel(menuDc, m.right - x, y);
        }
        ::ReleaseDC(menu, menuDc);
        ::ReleaseDC(tab, tabDc);
        EXPECT_EQ(black, 0) << name;
        EXPECT_EQ(edgeMismatches, 0) << name;
    }
}

TEST_F(ToolBars, AScreenSwitchReloadsTheUpperDesignOnlyWhenItsNameChanges) {
    MakeBars();
    EXPECT_EQ(GetTopToolbarIniName(1), "TopToolbarBurn.ini");
    for (int mode : {0, 2, 3}) EXPECT_EQ(GetTopToolbarIniName(mode), "TopToolbar.ini") << mode;

    EXPECT_EQ(top->ReloadDesign(GetTopToolbarIniName(1).c_str()), 0);
    EXPECT_EQ(top->GetToolDialog()->LayoutIniName(), "TopToolbarBurn.ini");
    EXPECT_TRUE(top->GetToolDialog()->DesignLoaded());
    EXPECT_EQ(top->FixedHeight(), 40);
    EXPECT_EQ(InFrame(top->m_hWnd).bottom, 40);  // the frame laid its bars out again
    EXPECT_TRUE(::IsWindowVisible(top->GetToolDialog()->m_hWnd));
    EXPECT_NE(::GetDlgItem(top->GetToolDialog()->m_hWnd, 5819), nullptr);
    EXPECT_TRUE(boxes.shown.empty());

    // The active skin's variant of the file, by its name only.
    struct SkinVariant : IGuiAppServices {
        std::string GetDefaultFontName() const override { return "Arial"; }
        int GetFontQuality() const override { return 4; }
        std::string SelectSkinFile(const std::string& path) const override {
            asked.push_back(path);
            return path.substr(0, path.size() - 4) + "_skin2.ini";
        }
        int CurrentSkinNumber() const override { return 2; }
        bool ShowHelp(const std::string&) override { return false; }
        uint32_t ProgramOptionFlags() const override { return 0; }
        mutable std::vector<std::string> asked;
    } variant;
    SetGuiAppServices(&variant);
    EXPECT_EQ(GetTopToolbarIniName(1), "TopToolbarBurn_skin2.ini");
    SetGuiAppServices(nullptr);
    ASSERT_EQ(variant.asked.size(), 1u);
    const std::string data = std::getenv("VIDCRAFT_DATA_DIR");
    EXPECT_EQ(variant.asked[0], data + "/Bitmaps/qzgui.4.0/mainscreen/TopToolbarBurn.ini");

    // The same name (in any case) leaves the dialog as it is.
    EXPECT_FALSE(top->GetToolDialog()->ReloadDesign("toptoolbarburn.INI"));
    EXPECT_FALSE(top->GetToolDialog()->ReloadDesign(nullptr));
    EXPECT_EQ(top->GetToolDialog()->LayoutIniName(), "TopToolbarBurn.ini");
    // The bar's reload with that name still has the frame lay its bars out.
    ::SetWindowPos(top->m_hWnd, nullptr, 0, 50, 300, 10, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(top->ReloadDesign("TopToolbarBurn.ini"), 0);
    EXPECT_EQ(InFrame(top->m_hWnd).top, 0);
    EXPECT_EQ(InFrame(top->m_hWnd).bottom, 40);
}

TEST_F(ToolBars, ABarWithoutItsLayoutOrWithAnotherStyleHasNoDesign) {
    CQZGUIToolBar missing;
    ASSERT_TRUE(missing.Create("NoSuchToolbar.ini", &frame, CQZGUIToolBar::kStyleTop, 0, CQZGUIToolBar::kTopTemplate));
    ASSERT_NE(missing.GetToolDialog(), nullptr);  // the bar and its dialog stay
    EXPECT_NE(missing.GetToolDialog()->m_hWnd, nullptr);
    EXPECT_FALSE(missing.GetToolDialog()->DesignLoaded());
    EXPECT_EQ(missing.GetToolDialog()->GetControlEntryCount(), 0);
    EXPECT_EQ(missing.FixedSize().cy, 0);
    EXPECT_GT(missing.FixedHeight(), 0);  // the bar's own template height
    ASSERT_EQ(boxes.shown.size(), 1u);   // the user hears of the broken skin once
    EXPECT_NE(boxes.shown[0].text.find("NoSuchToolbar.ini"), std::string::npos);
    EXPECT_TRUE(barHost.LoadedDialogs().empty());

    // A style neither top nor bottom: no dialog, nothing drawn, no reload.
    CQZGUIToolBar plain;
    ASSERT_TRUE(plain.Create("BottomToolbar.ini", &frame, CBRS_TOP, 0, CQZGUIToolBar::kBottomTemplate));
    EXPECT_EQ(plain.GetToolDialog(), nullptr);
    EXPECT_EQ(plain.ReloadDesign("TopToolbar.ini"), 0);
    EXPECT_EQ(plain.GetToolDialog(), nullptr);
    plain.SetWorkText("nothing to show", false);
    EXPECT_EQ(plain.WorkText(), "nothing to show");
    EXPECT_EQ(plain.WorkRect().right, 0);

    // A lower bar on a layout without control 1223 never enters the CPU display set.
    CToolDialogBarBottom noCpu;
    ASSERT_TRUE(noCpu.Create("TopToolbar.ini", &frame, CQZGUIToolBar::kStyleBottom, 0, CQZGUIToolBar::kBottomTemplate));
    EXPECT_FALSE(IsCPUDisplayRegistered(&noCpu));

    // A bar without a window paints nothing.
    CQZGUIToolBar unmade;
    EXPECT_EQ(unmade.BeginWorkPaint(true), nullptr);
    EXPECT_EQ(unmade.EndWorkPaint(true), 0);
    unmade.SetWorkText("x", true);
    EXPECT_EQ(plain.ReloadDesign(nullptr), 0);
}

// The "position" key of a layout's [dialog] section; what does not give four
// numbers (or gives a size below 0) leaves the size as it was.
TEST_F(ToolBars, TheDesignSizeComesFromTheDialogPosition) {
    const struct {
        const char* position;
        LONG cx, cy;
    } cases[] = {{"0,0,640,24", 640, 24},   {"10 20 30 60", 20, 40},  {" 5 , 5 ,, 9,8 trailing", 4, 3},
                 {"", 7, 7},                {"1,2,3", 7, 7},          {"a,b,c,d", 7, 7},
                 {"0,0,99999999999,1", 7, 7}, {"0,0,-5,10", 7, 7}};
    for (const auto& c : cases) {
        CQZGUIToolBar bar;
        CQZIniFileReader seed;
        ASSERT_TRUE(seed.LoadFromMemory("[dialog]\nposition=0,0,7,7\n", 28));
        bar.qzbddDialogSectionRead(nullptr, "CToolDialogTop", &seed);
        const std::string text = std::string("[dialog]\nname=CToolDialogTop\n") +
                                 (*c.position ? std::string("position=") + c.position + "\n" : std::string());
        CQZIniFileReader reader;
        ASSERT_TRUE(reader.LoadFromMemory(text.c_str(), text.size()));
        bar.qzbddDialogSectionRead(nullptr, "CToolDialogTop", &reader);
        EXPECT_EQ(bar.FixedSize().cx, c.cx) << c.position;
        EXPECT_EQ(bar.FixedSize().cy, c.cy) << c.position;
    }
}

// The hint line as the tool dialog shows it against the golden picture (a
// pixel counts as wrong when a channel is off by more than 48, as glyph edges
// may move between FreeType versions; at most 2 % may be), with the marker's
// four strokes checked pixel by pixel. VIDCRAFT_UPDATE_GOLDEN=1 writes it anew.
TEST_F(ToolBars, TheWorkDisplayMatchesItsGoldenStrip) {
    MakeBars();
    bottom->SetWorkText("Rendering the preview of the movie", false);
    const vidcraft::image::Picture painted = WorkStrip(*bottom);
    ASSERT_EQ(painted.width, 498);
    ASSERT_EQ(painted.height, 20);
    // The marker: strokes of 8, 6, 4 and 2 pixels from x 4, y (20 - 8) / 2, each one lower.
    for (int i = 0; i < 4; ++i) {
        for (int y = 0; y < 20; ++y) {
            const bool stroke = y >= 6 + i && y < 6 + i + 8 - 2 * i;
            EXPECT_EQ(PixelOf(painted, 4 + i, y) == kMarkerColour, stroke) << "stroke " << i << " row " << y;
        }
    }
    EXPECT_EQ(Count(painted, kMarkerColour), 8 + 6 + 4 + 2);
    EXPECT_EQ(PixelOf(painted, 0, 0), kBandColour);

    const std::string golden = std::string(kToolBarTestGoldenFolder) + "work_display_strip.png";
    if (const char* update = std::getenv("VIDCRAFT_UPDATE_GOLDEN"); update != nullptr && *update == '1') {
        ASSERT_EQ(vidcraft::image::SavePngFile(golden, painted), vidcraft::image::Status::Ok);
        GTEST_SKIP() << "wrote " << golden;
    }
    vidcraft::image::Picture expected;
    ASSERT_EQ(vidcraft::image::LoadPictureFile(golden, {}, expected), vidcraft::image::Status::Ok) << golden;
    ASSERT_EQ(expected.width, painted.width);
    ASSERT_EQ(expected.height, painted.height);
    const int bpp = expected.BytesPerPixel();
    ASSERT_GE(bpp, 3);
    int wrong = 0, ink = 0;
    for (int y = 0; y < painted.height; ++y) {
        for (int x = 0; x < painted.width; ++x) {
            const uint8_t* p = painted.Row(y) + x * 4;
            const uint8_t* e = expected.Row(y) + x * bpp;
            int off = 0;
            for (int c = 0; c < 3; ++c) off = std::max(off, std::abs(int(p[c]) - int(e[c])));
            if (off > 48) ++wrong;
            if (p[0] > 160 && p[1] > 160 && p[2] > 160) ++ink;  // the light text
        }
    }
    EXPECT_LE(wrong, painted.width * painted.height / 50) << wrong << " pixels differ";
    EXPECT_GT(ink, 60);  // the text is there at all
}

TEST_F(ToolBars, TheWorkTextIsKeptCutAndDrawnUnlessSuspended) {
    MakeBars();
    // An empty text: no marker, only the band.
    bottom->SetWorkText("", false);
    vidcraft::image::Picture strip = WorkStrip(*bottom);
    EXPECT_EQ(Count(strip, kBandColour), strip.width * strip.height);

    // While suspended the text is kept but not drawn; the next redraw shows it.
    barHost.suspended = true;
    bottom->SetWorkText("Saving", false);
    EXPECT_EQ(bottom->WorkText(), "Saving");
    EXPECT_EQ(Count(WorkStrip(*bottom), kMarkerColour), 0);
    EXPECT_EQ(TextInk(WorkStrip(*bottom)), 0);
    bottom->RedrawWorkDisplay(false);
    EXPECT_EQ(Count(WorkStrip(*bottom), kMarkerColour), 0);
    barHost.suspended = false;
    bottom->RedrawWorkDisplay(true);
    strip = WorkStrip(*bottom);
    EXPECT_EQ(Count(strip, kMarkerColour), 20);
    EXPECT_EQ(PixelOf(strip, 0, 0), kFrameColour);  // the frame around the display
    EXPECT_GT(TextInk(strip), 30);
    // A null text only redraws.
    bottom->SetWorkText(nullptr, false);
    EXPECT_EQ(bottom->WorkText(), "Saving");
    // The tool dialog painting itself anew asks for the display again.
    CToolDialogBase& dialog = *bottom->GetToolDialog();
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    strip = WorkStrip(*bottom);
    EXPECT_EQ(Count(strip, kMarkerColour), 20);
    EXPECT_NE(PixelOf(strip, 0, 0), kFrameColour);  // redrawn without the frame

    // Texts over 1,023 bytes are cut, never inside a character.
    std::string longText(1022, 'a');
    longText += "\xC3\xA9tude";
    bottom->SetWorkText(longText.c_str(), false);
    EXPECT_EQ(bottom->WorkText(), std::string(1022, 'a'));
    bottom->SetWorkText(std::string(2000, 'b').c_str(), false);
    EXPECT_EQ(bottom->WorkText().size(), 1023u);
}

TEST_F(ToolBars, LongOperationsPaintThroughTheLayer) {
    MakeBars();
    bottom->SetWorkText("Exporting", false);
    const HDC layer = bottom->BeginWorkPaint(true);
    ASSERT_NE(layer, nullptr);
    // A progress bar painted into the layer shows once the paint ends.
    const RECT progress{200, 4, 300, 20};
    const HBRUSH brush = ::CreateSolidBrush(RGB(20, 200, 60));
    ::FillRect(layer, &progress, brush);
    ::DeleteObject(brush);
    EXPECT_EQ(Count(WorkStrip(*bottom), RGB(20, 200, 60)), 0);
    EXPECT_EQ(bottom->EndWorkPaint(true), 1);
    const vidcraft::image::Picture strip = WorkStrip(*bottom);
    EXPECT_EQ(Count(strip, RGB(20, 200, 60)), 100 * 16);
    EXPECT_EQ(Count(strip, kMarkerColour), 20);  // drawn into the layer with the text

    // The same size keeps the layer; a new size makes a new one.
    EXPECT_EQ(bottom->BeginWorkPaint(false), layer);
    EXPECT_EQ(bottom->EndWorkPaint(false), 1);
    ::MoveWindow(frame.m_hWnd, 0, 0, 900, 300, TRUE);
    const HDC resized = bottom->BeginWorkPaint(false);
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(bottom->EndWorkPaint(false), 1);
}

TEST_F(ToolBars, TheCpuDisplayShowsTheLoadFromTheCounterFile) {
    MakeBars();
    const HWND value = ::GetDlgItem(bottom->GetToolDialog()->m_hWnd, IDC_EDIT_CPU_LOAD);
    for (const auto& [load, text] : std::vector<std::pair<double, std::string>>{
             {49.5, "50%"}, {0.4, "0%"}, {50.5, "51%"}, {100.0, "100%"}}) {
        BroadcastCPULoad(load);
        EXPECT_EQ(Text(value), text) << load;
    }
    BroadcastCPULoadCleared();
    EXPECT_EQ(Text(value), "---");

    // The counter file read twice: 35 busy ticks of 40.
    const std::filesystem::path stat =
        std::filesystem::temp_directory_path() / ("toolbar_stat_" + std::to_string(::getpid()));
    std::ofstream(stat) << "cpu  130 10 110 850 0 0 0 0 0 0\ncpu0 130 10 110 850 0 0 0 0 0 0\n";
    plat::CpuLoadSampler sampler(stat.string());
    BroadcastCPULoad(sampler.Sample());
    EXPECT_EQ(Text(value), "0%");  // one reading is no load yet
    std::ofstream(stat, std::ios::trunc) << "cpu  160 10 110 850 5 2 2 1 0 0\n";
    BroadcastCPULoad(sampler.Sample());
    EXPECT_EQ(Text(value), "88%");
    std::filesystem::remove(stat);
    BroadcastCPULoad(sampler.Sample());
    EXPECT_EQ(Text(value), "0%");  // unreadable

    // A destroyed bar leaves the set.
    CToolDialogBarBottom* bar = bottom.get();
    bottom->DestroyWindow();
    EXPECT_FALSE(IsCPUDisplayRegistered(bar));
    BroadcastCPULoad(10.0);
}

TEST_F(ToolBars, CommandsAndTooltipsGoToTheMainWindow) {
    MakeBars();
    CToolDialogBase& dialog = *top->GetToolDialog();
    const HWND file = ::GetDlgItem(dialog.m_hWnd, 5819);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(5819, BN_CLICKED), reinterpret_cast<LPARAM>(file));
    EXPECT_EQ(frame.commands, std::vector<UINT>{5819});

    // The main frame gives no text: the command's text with its shortcut names
    // comes from the source set at start-up, none before it is set.
    NMTTDISPINFO info{};
    info.hdr.hwndFrom = nullptr;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(file);
    info.hdr.code = TTN_NEEDTEXT;
    info.uFlags = TTF_IDISHWND;
    dialog.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(frame.toolTipRequests, 1);
    EXPECT_EQ(info.lpszText, nullptr);
    std::vector<UINT> asked;
    SetToolTipTextSource([&asked](UINT id) {
        asked.push_back(id);
        return std::string("Opens the file menu (Alt+F)");
    });
    dialog.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_STREQ(info.lpszText, "Opens the file menu (Alt+F)");
    EXPECT_EQ(asked, std::vector<UINT>{5819});
    // The main frame's own answer stands.
    frame.toolTipAnswer = "File";
    info.lpszText = nullptr;
    dialog.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(info.lpszText, "File");
    EXPECT_EQ(asked.size(), 1u);

    // Moving over a tool dialog clears the hint line.
    layoutHost.ClearRecords();
    bottom->GetToolDialog()->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(layoutHost.HintTexts(), std::vector<std::string>{""});

    // The help hit test: the control under the point, else the dialog.
    RECT r{};
    ::GetWindowRect(file, &r);
    ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(dialog.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(r.left + 2, r.top + 2)), 5819 + 0x10000);
    const int own = ::GetDlgCtrlID(dialog.m_hWnd);
    EXPECT_EQ(dialog.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(400, 2)), own != 0 ? own + 0x50000 : 0);
}

TEST_F(ToolBars, TheCaptionBandDragsAndMaximisesTheMainWindow) {
    MakeBars();
    auto& dialog = *dynamic_cast<CToolDialogTop*>(top->GetToolDialog());
    EXPECT_TRUE(dialog.IsInDragArea(POINT{10, 5}));
    EXPECT_TRUE(dialog.IsInDragArea(POINT{10, 13}));
    EXPECT_FALSE(dialog.IsInDragArea(POINT{10, 14}));  // the design's caption height
    EXPECT_FALSE(dialog.IsInDragArea(POINT{-1, 5}));

    // A double click in the band maximises, or restores the maximised window.
    dialog.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 5));
    EXPECT_EQ(frame.commands, std::vector<UINT>{ID_MAIN_MAXIMIZE});
    frame.ShowWindow(SW_MAXIMIZE);
    dialog.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 5));
    EXPECT_EQ(frame.commands.back(), ID_MAIN_RESTORE);
    frame.ShowWindow(SW_RESTORE);
    dialog.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 30));  // below the band
    EXPECT_EQ(frame.commands.size(), 2u);
    // Without a maximise box nothing happens.
    frame.ModifyStyle(WS_MAXIMIZEBOX, 0);
    dialog.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 5));
    EXPECT_EQ(frame.commands.size(), 2u);

    // Dragging: the press in the band captures and hands the main window its
    // caption press; a move moves the main window by the difference.
    RECT before{};
    frame.GetWindowRect(&before);
    dialog.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 20));  // below the band
    EXPECT_TRUE(frame.captionPresses.empty());
    EXPECT_FALSE(dialog.IsDragging());
    dialog.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 5));
    ASSERT_EQ(frame.captionPresses.size(), 1u);
    POINT screen{30, 5};
    ::ClientToScreen(dialog.m_hWnd, &screen);
    EXPECT_EQ(frame.captionPresses[0].x, screen.x);
    EXPECT_EQ(frame.captionPresses[0].y, screen.y);
    EXPECT_TRUE(dialog.IsDragging());
    EXPECT_EQ(::GetCapture(), dialog.m_hWnd);
    dialog.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(45, 12));
    RECT after{};
    frame.GetWindowRect(&after);
    EXPECT_EQ(after.left - before.left, 15);
    EXPECT_EQ(after.top - before.top, 7);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    dialog.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(45, 12));
    EXPECT_FALSE(dialog.IsDragging());
    EXPECT_NE(::GetCapture(), dialog.m_hWnd);
    // A maximised main window is not dragged.
    frame.ShowWindow(SW_MAXIMIZE);
    dialog.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 5));
    EXPECT_EQ(frame.captionPresses.size(), 1u);
    EXPECT_FALSE(dialog.IsDragging());
}

// The user's drag: a press on the caption text in the band and a move, as
// input the main window's own move loop takes.
TEST_F(ToolBars, ThePointerDragsTheMainWindowByTheCaptionBand) {
    MakeBars();
    frame.realMoveLoop = true;
    plat::desktop::ResetInput();
    const HWND dialog = top->GetToolDialog()->m_hWnd;
    POINT start{150, 6};  // over the caption text
    ::ClientToScreen(dialog, &start);
    RECT before{};
    frame.GetWindowRect(&before);
    plat::desktop::MouseMove(start.x, start.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseMove(start.x + 40, start.y + 25);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    RECT after{};
    frame.GetWindowRect(&after);
    EXPECT_EQ(after.left - before.left, 40);
    EXPECT_EQ(after.top - before.top, 25);
    EXPECT_FALSE(dynamic_cast<CToolDialogTop*>(top->GetToolDialog())->IsDragging());
    EXPECT_EQ(::GetCapture(), nullptr);
    plat::desktop::ResetInput();
}

}  // namespace gui_tool_bar_test
