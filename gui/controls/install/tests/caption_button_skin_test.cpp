// A skinned dialog's close button draws its skin: the dialog's layout file
// names a template file whose dialog template asks for a close button from
// a "CQZ_UniButton" template with the file's standard and pressed bitmaps
// (BMP files the test writes); the installed controls give the button its real drawing
// object, and its window shows the standard picture, the pressed one while
// held, and the standard one again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/controls/install/tests/layout_test_support.h"
#include "gui/controls/uni_button.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/library/library_settings.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/painting.h"

namespace caption_button_skin_test {

namespace fs = std::filesystem;

// Differs from kPressed and from the dialog's green background, so one pixel tells which of the
// three is showing.
constexpr COLORREF kStandard = RGB(200, 40, 0);
constexpr COLORREF kPressed = RGB(0, 40, 200);

const char* const kLayout =
    "[DIALOG]\nname=CaptionTest\ntemplate=CaptionDialog\nposition=0, 0, 200, 100\n"
    "controlTemplateFile=templates/skin.ini\n";

// Names are resolved in steps: closeButtonTemplate leads to [CloseButton], its standardButtonDib
// names the key dibStandard, and [general] maps that key to close.bmp. The bitmap names carry no
// folder, and the test writes the files beside skin.ini in templates/.
const char* const kTemplates =
    "[general]\ndibStandard=close.bmp\ndibPressed=close_pressed.bmp\n"
    "[CaptionDialog]\ncontrolClass=CQZ_BeautyDialog\noptions=QZBDLG_OPT_INIT\n"
    "flags=QZBDLG_FLG_CUSTOMBKGND|QZBDLG_FLG_SOLIDERASEBKGND|QZBDLG_FLG_CLOSE_BUTTON\n"
    "backgroundColor=0 160 0\ncloseButtonTemplate=CloseButton\n"
    "[CloseButton]\ncontrolClass=CQZ_UniButton\noptions=QZB_OPT_INIT\nextendedFlags=QZB_XFLG_CLOSEBUTTON\n"
    "standardButtonDib=dibStandard\npressedButtonDib=dibPressed\nplacement=0 0 10 10\n";

// Loads its layout while the window is being created, so a test reads the outcome from `loaded`
// once Open has returned.
class CaptionDialog : public CQZ_BeautyDialog {
public:
    std::string folder;
    bool loaded = false;
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        loaded = OnLayoutLoaded(LoadLayout(folder.c_str(), "CaptionTest.ini", this), 0, folder.c_str(),
                                "CaptionTest.ini");
        return TRUE;
    }
    bool Open(const std::string& f) {
        // Must be set before CreateIndirect, because OnInitDialog runs inside that call and reads
        // the folder.
        folder = f;
        // A dialog template is a run of 16-bit words, so a 32-bit value goes in as two, low half
        // first: 0x80000000 becomes 0x0000, then 0x8000.
        auto dword = [&](uint32_t v) {
            words_.push_back(static_cast<uint16_t>(v));
            words_.push_back(static_cast<uint16_t>(v >> 16));
        };
        dword(WS_POPUP | WS_VISIBLE);
        dword(0);
        // The item count is zero: the template brings no controls, and the close button comes from
        // the skin alone.
        words_.push_back(0);
        for (short v : {short(0), short(0), short(60), short(40)}) words_.push_back(static_cast<uint16_t>(v));
        // Three empty entries in fixed order: no menu, the standard dialog class, no title.
        for (int i = 0; i < 3; ++i) words_.push_back(0);
        return CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data())) != FALSE;
    }

private:
    std::vector<uint16_t> words_;
};

class CaptionButtonSkin : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        // The process id keeps test programs running at the same time out of each other's folders.
        // The closing slash lets file names be appended directly.
        root_ = (fs::temp_directory_path() / ("vidcraft_caption_" + std::to_string(::getpid()))).string() + "/";
        fs::create_directories(root_ + "templates");
        ASSERT_TRUE(InitGuiLibraryObject());
        // InstallGuiControls returns true only when it installs now, so this also fails if an
        // earlier test left the controls installed.
        ASSERT_TRUE(InstallGuiControls());
        std::ofstream(root_ + "CaptionTest.ini", std::ios::binary) << kLayout;
        std::ofstream(root_ + "templates/skin.ini", std::ios::binary) << kTemplates;
        layout_test_support::WriteSolidBmp(root_ + "templates/close.bmp", 10, 10, kStandard);
        layout_test_support::WriteSolidBmp(root_ + "templates/close_pressed.bmp", 10, 10, kPressed);
    }
    void TearDown() override {
        // Undoes SetUp in reverse order: the controls go before the library object they were
        // installed after.
        UninstallGuiControls();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(root_);
    }
    // RDW_UPDATENOW paints before the call returns, so the pixel read shows the button's present
    // state without a message loop.
    static COLORREF Pixel(CWnd* window, int x, int y) {
        ::RedrawWindow(window->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = ::GetDC(window->m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(window->m_hWnd, dc);
        return c;
    }
    std::string root_;
};

TEST_F(CaptionButtonSkin, TheCloseButtonShowsItsTemplatesPictures) {
    CaptionDialog d;
    ASSERT_TRUE(d.Open(root_));
    ASSERT_TRUE(d.loaded);
    CWnd* close = nullptr;
    ASSERT_TRUE(d.GetCaptionButton(QZBDLG_FLG_CLOSE_BUTTON, &close, nullptr));
    ASSERT_NE(close, nullptr);
    // The unchecked cast relies on [CloseButton] naming CQZ_UniButton as its control class.
    auto* button = static_cast<CQZ_UniButton*>(close);
    ASSERT_NE(button->GetDrawingObject(), nullptr);
    RECT r;
    close->GetClientRect(&r);
    ASSERT_EQ(r.right, 10);
    ASSERT_EQ(r.bottom, 10);

    int wrong = 0;
    for (int y = 0; y < 10; ++y) {
        // Each comparison adds 0 or 1, so `wrong` counts the mismatches among all 100 pixels, with
        // a fresh repaint before each read.
        for (int x = 0; x < 10; ++x) wrong += Pixel(close, x, y) != kStandard;
    }
    EXPECT_EQ(wrong, 0) << "the standard picture over the whole button";
    ::SendMessage(close->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // SendMessage returns only after the button has handled the press, so the next repaint already
    // sees it held.
    EXPECT_EQ(Pixel(close, 5, 5), kPressed);
    ::SendMessage(close->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));  // released outside: no close
    EXPECT_EQ(Pixel(close, 5, 5), kStandard);
    EXPECT_TRUE(::IsWindow(d.m_hWnd));
    d.DestroyWindow();
}

}  // namespace caption_button_skin_test
