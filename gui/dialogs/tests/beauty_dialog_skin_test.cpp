// A skinned dialog dressed by its layout file from a skin the test writes:
// a template file with a "CQZ_BeautyDialog" template (background placement,
// corners, bitmap-font caption, caption bar, darkening surface, close
// button template) and a "CQZ_UniButton" close button, a nine-slice BMP
// and a five-glyph bitmap font. It paints the golden picture with its
// caption in the active and inactive colours, and the glass frame drops
// the skin's background and shape.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/controls/gui_library_object.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/library/library_settings.h"
#include "gui/text/bitmap_font.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/painting.h"

namespace beauty_dialog_skin_test {

namespace fs = std::filesystem;

constexpr COLORREF kCorner = RGB(200, 0, 0);
constexpr COLORREF kEdge = RGB(0, 160, 0);
constexpr COLORREF kCentre = RGB(0, 0, 220);
constexpr COLORREF kActive = RGB(255, 255, 255);
constexpr COLORREF kInactive = RGB(250, 250, 0);

// Rows from the top, colours by pixel.
void WriteBmp(const std::string& path, int w, int h, COLORREF (*colour)(int x, int y, int w, int h)) {
    CQZ_DIB dib;
    ASSERT_NE(dib.CreateFromParams(w, h, 24, 0), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const COLORREF c = colour(x, y, w, h);
            uint8_t* p = dib.GetBits() + (h - 1 - y) * dib.GetStride() + x * 3;
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
        }
    }
    ASSERT_TRUE(dib.WriteBMP(path));
}

COLORREF NineSlice(int x, int y, int w, int h) {
    const bool sideX = x < 10 || x >= w - 10, sideY = y < 10 || y >= h - 10;
    return sideX && sideY ? kCorner : (sideX || sideY ? kEdge : kCentre);
}

// Glyphs 65..69, 5 pixels wide, 10 high: A black, B white, C mid-grey,
// D and E a black left half.
COLORREF Glyphs(int x, int, int, int) {
    const int glyph = x / 5, column = x % 5;
    switch (glyph) {
        case 0: return RGB(0, 0, 0);
        case 1: return RGB(255, 255, 255);
        case 2: return RGB(128, 128, 128);
        default: return column < 2 ? RGB(0, 0, 0) : RGB(255, 255, 255);
    }
}

const char* const kLayout =
    "[DIALOG]\nname=SkinTest\ntemplate=SkinDialog\ntext=ABC\nposition=0, 0, 300, 200\n"
    "controlTemplateFile=templates/skin.ini\n";

const char* const kTemplates =
    "[general]\ndibStandard=back.bmp\n"
    "[SkinDialog]\ncontrolClass=CQZ_BeautyDialog\n"
    "options=QZBDLG_OPT_INIT|QZBDLG_OPT_PREINITGENERIC|QZBDLG_OPT_BACKGROUNDDIB|QZBDLG_OPT_CAPTIONFONT|"
    "QZBDLG_OPT_CAPTIONBARHEIGHT|QZBDLG_OPT_REGIONCORNERS|QZBDLG_OPT_DARKEN_SURFACE\n"
    "flags=QZBDLG_FLG_CUSTOMBKGND|QZBDLG_FLG_SOLIDERASEBKGND|QZBDLG_FLG_GENERICDRAWING|QZBDLG_FLG_CLOSE_BUTTON|"
    "QZBDLG_FLG_CREATE_DECORATIONWINDOW|QZBDLG_FLG_DRAGNDROP\n"
    "backgroundColor=255 0 255\n"
    "background.borders=10 10 10 10\nbackground.left=QZDIB_IMG_STRETCH\nbackground.top=QZDIB_IMG_STRETCH\n"
    "background.right=QZDIB_IMG_STRETCH\nbackground.bottom=QZDIB_IMG_STRETCH\nbackground.center=QZDIB_IMG_STRETCH\n"
    "backgroundplacement=0 0 40 40\nregionCorners=8 8\n"
    "caption.flags=QZBDLG_CFM_USEDIALOGTEXT\ncaption.path=fonts/caption\ncaption.fontcolor=255 255 255\n"
    "caption.inactivecolor=250 250 0\ncaption.background=0 0 220\ncaption.height=10\ncaption.position=100 80\n"
    "captionbar=24\ndarkensurface.targetAlpha=90\ndarkensurface.blendColor=1 2 3\n"
    "closeButtonTemplate=CloseButton\n"
    "[CloseButton]\ncontrolClass=CQZ_UniButton\nextendedFlags=QZB_XFLG_CLOSEBUTTON\n";

class SkinDialog : public CQZ_BeautyDialog {
public:
    std::string folder;
    bool loaded = false;
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        loaded = OnLayoutLoaded(LoadLayout(folder.c_str(), "SkinTest.ini", this), 0, folder.c_str(), "SkinTest.ini");
        return TRUE;
    }
    bool Open(const std::string& f) {
        folder = f;
        words_ = {};
        auto dword = [&](uint32_t v) {
            words_.push_back(static_cast<uint16_t>(v));
            words_.push_back(static_cast<uint16_t>(v >> 16));
        };
        dword(WS_POPUP | WS_VISIBLE);
        dword(0);
        words_.push_back(0);
        for (short v : {short(0), short(0), short(60), short(40)}) words_.push_back(static_cast<uint16_t>(v));
        for (int i = 0; i < 3; ++i) words_.push_back(0);
        return CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data())) != FALSE;
    }
    COLORREF Pixel(int x, int y) {
        HDC dc = ::GetDC(m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(m_hWnd, dc);
        return c;
    }
    void Repaint() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

private:
    std::vector<uint16_t> words_;
};

class BeautyDialogSkin : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = (fs::temp_directory_path() / ("vidcraft_skin_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string() + "/";
        fs::create_directories(root_ + "templates/fonts");
        ASSERT_TRUE(InitGuiLibraryObject());
        Write("SkinTest.ini", kLayout);
        Write("templates/skin.ini", kTemplates);
        WriteBmp(root_ + "templates/back.bmp", 40, 40, NineSlice);
        WriteBmp(root_ + "templates/fonts/caption.bmp", 25, 10, Glyphs);
        Write("templates/fonts/caption.bmp.description.txt",
              "test caption\n10\n0x0A\n012\n10\nA. 65: 5\nB. 66: 5\nC. 67: 5\nD. 68: 5\nE. 69: 5\n");
    }
    void TearDown() override {
        SetGlassFrameMode(false);
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ + name, std::ios::binary) << text;
    }
    std::string root_;
};

bool Near(COLORREF a, COLORREF b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

TEST_F(BeautyDialogSkin, ALayoutDressesTheDialogFromItsTemplate) {
    SkinDialog d;
    ASSERT_TRUE(d.Open(root_));
    ASSERT_TRUE(d.loaded);
    RECT client;
    d.GetClientRect(&client);
    ASSERT_EQ(client.right, 300);  // sized by the layout's position
    ASSERT_EQ(client.bottom, 200);

    // The design: caption bar, caption font, corners, darkening surface, the
    // close button from its template at the designer's offset.
    EXPECT_EQ(d.GetCaptionBarHeight(), 24);
    ASSERT_NE(d.GetCaptionFont(), nullptr);
    EXPECT_EQ(d.GetCaptionFont()->GetLastChar(), 69);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(d.m_hWnd, region), ERROR);
    EXPECT_FALSE(::PtInRegion(region, 0, 0));
    EXPECT_TRUE(::PtInRegion(region, 150, 100));
    ::DeleteObject(region);
    ASSERT_TRUE(d.HasSurface());
    EXPECT_EQ(d.GetTargetAlpha(), 90);
    EXPECT_EQ(d.GetSurface()->GetColor(), (RGBAColor<short>{1, 2, 3, 255}));
    CWnd* close = nullptr;
    ASSERT_TRUE(d.GetCaptionButton(QZBDLG_FLG_CLOSE_BUTTON, &close, nullptr));
    ASSERT_NE(close, nullptr);
    auto* button = static_cast<CQZ_UniButton*>(close);
    EXPECT_EQ(button->GetDesignStyleEx(), QZB_XFLG_CLOSEBUTTON);
    RECT r;
    close->GetWindowRect(&r);
    POINT at{r.left, r.top};
    ::ScreenToClient(d.m_hWnd, &at);
    EXPECT_EQ(at.x, 300 - 3 - 10);
    EXPECT_EQ(at.y, 4);

    // Golden: the background through the placement, the caption "ABC" at
    // (100, 80): A in the text colour, B the caption background, C half way.
    d.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    d.Repaint();
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            if (x >= 100 && x < 115 && y >= 80 && y < 90) continue;  // the caption, checked below
            if (d.Pixel(x, y) != NineSlice(x, y, 300, 200)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(d.Pixel(100, 80), kActive);
    EXPECT_EQ(d.Pixel(104, 89), kActive);
    EXPECT_EQ(d.Pixel(107, 85), kCentre);
    // Mid-grey covers half: a stated tolerance of 2 for the blend's rounding.
    EXPECT_TRUE(Near(d.Pixel(112, 85), RGB(128, 128, 238), 2)) << std::hex << d.Pixel(112, 85);

    d.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    d.Repaint();
    EXPECT_EQ(d.Pixel(102, 84), kInactive);
    d.SendMessage(WM_ACTIVATE, WA_CLICKACTIVE, 0);
    d.Repaint();
    EXPECT_EQ(d.Pixel(102, 84), kActive);

    // A longer title is cut to 127 bytes for the caption, at a character boundary.
    const std::string title = std::string(126, 'A') + "\xC3\xA9" + "B";
    d.SetWindowText(title.c_str());
    d.Repaint();
    EXPECT_EQ(d.Pixel(100, 80), kActive);

    // The caption bar moves the window; below it is the client area.
    RECT w;
    d.GetWindowRect(&w);
    RECT frame;
    d.GetFrameRect(&frame);
    EXPECT_EQ(::SendMessage(d.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(frame.left + 150, frame.top + 20)), HTCAPTION);
    d.DestroyWindow();
}

TEST_F(BeautyDialogSkin, AMissingFontLeavesTheDialogWithoutACaption) {
    fs::remove(root_ + "templates/fonts/caption.bmp.description.txt");
    SkinDialog d;
    ASSERT_TRUE(d.Open(root_));
    ASSERT_TRUE(d.loaded);  // the layout loads, the caption is simply not drawn
    EXPECT_EQ(d.GetCaptionFont(), nullptr);
    EXPECT_EQ(d.DrawCaptionText(nullptr), 0);
    d.Repaint();
    EXPECT_EQ(d.Pixel(100, 80), kCentre);
    d.DestroyWindow();

    // A request naming a caption control that does not exist: false, the font kept.
    SkinDialog other;
    Write("templates/fonts/caption.bmp.description.txt", "t\n10\n10\n10\n10\nA. 65: 5\n");
    ASSERT_TRUE(other.Open(root_));
    QZCaptionFontRequest request{};
    snprintf(request.fontPath, sizeof request.fontPath, "%s", (root_ + "templates/fonts/caption").c_str());
    request.captionId = 4242;
    EXPECT_FALSE(other.ApplyCaptionBitmapFont(&request));
    EXPECT_NE(other.GetCaptionFont(), nullptr);
    EXPECT_FALSE(other.ApplyCaptionBitmapFont(nullptr));
    other.DestroyWindow();
}

TEST_F(BeautyDialogSkin, TheGlassFrameDropsTheSkinsBackgroundAndShape) {
    SetGlassFrameMode(true);
    SkinDialog d;
    ASSERT_TRUE(d.Open(root_));
    ASSERT_TRUE(d.loaded);
    const QZDialogDesignRecord* design = d.GetDesign();
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->mask & (QZBDLG_OPT_BACKGROUNDDIB | QZBDLG_OPT_REGIONDIB | QZBDLG_OPT_REGIONCORNERS), 0u);
    EXPECT_EQ(design->flags & (QZBDLG_FLG_NO_NONCLIENT | QZBDLG_FLG_GENERICDRAWING | QZBDLG_FLG_NO_DLGFRAME), 0u);
    EXPECT_NE(design->flags & QZBDLG_FLG_CUSTOMBKGND, 0u);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(::GetWindowRgn(d.m_hWnd, region), ERROR);  // no shape of its own
    ::DeleteObject(region);
    d.Repaint();
    EXPECT_EQ(d.Pixel(2, 2), RGB(255, 0, 255));  // the plain colour, no bitmap
    d.DestroyWindow();
}

COLORREF Yellow(int, int, int, int) { return RGB(240, 230, 0); }

TEST_F(BeautyDialogSkin, CaptionsFollowTheirControlOrPointCutAt127BytesOverACapturedPicture) {
    SkinDialog d;
    ASSERT_TRUE(d.Open(root_));
    ASSERT_TRUE(d.loaded);
    const std::string font = root_ + "templates/fonts/caption";

    // At height 4 every glyph is two pixels wide: the 127th byte is the last drawn.
    QZCaptionFontRequest request{};
    snprintf(request.fontPath, sizeof request.fontPath, "%s", font.c_str());
    request.mode = QZBDLG_CFM_USEDIALOGTEXT;
    request.activeColor = request.inactiveColor = kActive;
    request.backgroundColor = kCentre;
    request.textHeight = 4;
    request.textX = 20;
    request.textY = 100;
    ASSERT_TRUE(d.ApplyCaptionBitmapFont(&request));
    d.SetWindowText((std::string(126, 'B') + "AA").c_str());
    d.Repaint();
    EXPECT_EQ(d.Pixel(20 + 2 * 125, 101), kCentre);
    EXPECT_EQ(d.Pixel(20 + 2 * 126, 101), kActive);  // byte 127
    EXPECT_EQ(d.Pixel(20 + 2 * 127, 101), kCentre);  // byte 128: cut

    // The caption control gives text and place; its rectangle is erased first.
    CWnd label;
    ASSERT_TRUE(label.CreateEx(0, "Static", "BA", WS_CHILD, 30, 120, 60, 12, d.m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(500))));
    request = QZCaptionFontRequest{};
    snprintf(request.fontPath, sizeof request.fontPath, "%s", font.c_str());
    request.mode = QZBDLG_CFM_ERASECTRLBKGND;
    request.captionId = 500;
    request.activeColor = request.inactiveColor = kActive;
    request.backgroundColor = RGB(0, 90, 0);
    request.textHeight = 10;
    ASSERT_TRUE(d.ApplyCaptionBitmapFont(&request));
    CString title;
    d.GetWindowText(title);
    EXPECT_STREQ(title, "BA");
    d.Repaint();
    EXPECT_EQ(d.Pixel(31, 121), RGB(0, 90, 0));  // B: the caption background
    EXPECT_EQ(d.Pixel(36, 121), kActive);        // A
    EXPECT_EQ(d.Pixel(80, 125), RGB(0, 90, 0));  // the rest of the control's rectangle, erased

    // Over a captured picture: the white glyph shows the picture, not the colour.
    CQZ_DIB yellow;
    WriteBmp(root_ + "yellow.bmp", 8, 8, Yellow);
    ASSERT_NE(yellow.LoadFile(root_ + "yellow.bmp"), 0);
    request.mode = QZBDLG_CFM_SETBACKGROUND;
    request.background = &yellow;
    request.backgroundRect = RECT{20, 110, 120, 140};
    request.backgroundPlacement.centerMode = 1;  // stretched over the area
    ASSERT_TRUE(d.ApplyCaptionBitmapFont(&request));
    d.Repaint();
    EXPECT_EQ(d.Pixel(31, 121), RGB(240, 230, 0));
    EXPECT_EQ(d.Pixel(36, 121), kActive);
    label.DestroyWindow();
    d.DestroyWindow();
}

}  // namespace beauty_dialog_skin_test
