// Skinned dialog templates: the bytes as the control template file a
// headless skinned dialog's fixed layout names (with a small skin bitmap and
// a bitmap font beside it): its "CQZ_BeautyDialog" template applied to the
// dialog (flags, background, regions, caption font, caption bar, darkening
// surface, close button template), then resized, painted, disabled and
// enabled again (darkened and lightened), activated and closed.

#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "fuzz/fuzz_target.h"
#include "gui/controls/gui_library_object.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/templates/control_templates.h"
#include "platform/desktop/dialogs.h"

namespace fuzz_dialog_skin {

namespace {

class FuzzDialog : public CQZ_BeautyDialog {
public:
    std::string folder;
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        LoadLayout(folder.c_str(), "dialog_skin_layout.ini", this);
        return TRUE;
    }
};

std::vector<uint16_t> DialogWords() {
    std::vector<uint16_t> words;
    auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME);
    dword(0);
    words.push_back(0);
    for (uint16_t v : {0, 0, 100, 80}) words.push_back(v);
    for (int i = 0; i < 3; ++i) words.push_back(0);
    return words;
}

// A 16 × 16 skin with a magenta corner and a three-glyph font ("A" to "C").
void WriteSkinFiles() {
    // These files are the same for every input, so writing them once per process is enough; the
    // temporary folder lasts until the process ends. Only dialog_skin.ini changes between inputs.
    static bool written = false;
    if (written) return;
    written = true;
    const std::string folder = fuzz::TempFolder() + "/";
    CQZ_DIB skin;
    skin.CreateFromParams(16, 16, 24, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = skin.GetBits() + y * skin.GetStride() + x * 3;
            // The 3 by 3 corner gets the bytes 255, 0, 255, in blue, green, red order, which is
            // magenta. No other pixel can match it: red is 90 there, and blue and green reach at
            // most 15 * 16 = 240, which still fits a byte.
            const bool key = x < 3 && y < 3;
            p[0] = key ? 255 : static_cast<uint8_t>(x * 16);
            p[1] = key ? 0 : static_cast<uint8_t>(y * 16);
            p[2] = key ? 255 : 90;
        }
    }
    skin.WriteBMP(folder + "dialog_skin_back.bmp");
    CQZ_DIB font;
    font.CreateFromParams(12, 8, 24, 0);
    // One counter covers all pixels: i = 25 is row 2, column 1, and its grey is 25 * 37 = 925, of
    // which the low byte, 157, is kept. Rows are reached through the stride because bitmap rows
    // may be padded.
    for (int i = 0; i < 12 * 8; ++i) {
        uint8_t* p = font.GetBits() + (i / 12) * font.GetStride() + (i % 12) * 3;
        p[0] = p[1] = p[2] = static_cast<uint8_t>((i * 37) & 0xFF);
    }
    font.WriteBMP(folder + "dialog_skin_font.bmp");
    // The three glyph widths add up to 4 + 4 + 4 = 12, the width of the bitmap written above. A
    // glyph added here needs a wider bitmap too.
    fuzz::WriteTempFile("dialog_skin_font.bmp.description.txt",
                        std::string("font\n8\n8\n8\n8\nA. 65: 4\nB. 66: 4\nC. 67: 4\n"));
    // The layout asks for the template Skin, so an input needs a section of that name to reach the
    // dialog. The text ABC uses just the characters the small font has.
    fuzz::WriteTempFile("dialog_skin_layout.ini",
                        std::string("[dialog]\nname=Fuzz\ntemplate=Skin\ntext=ABC\nposition=0, 0, 80, 60\n"
                                    "controlTemplateFile=dialog_skin.ini\n"));
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    if (!IsGuiLibraryObjectAlive()) InitGuiLibraryObject();
    WriteSkinFiles();
    const std::string path = fuzz::WriteTempFile("dialog_skin.ini", data, size);
    (void)GetCachedIniFileReader(path.c_str(), true);  // the previous input's reader goes
    // Every input is written under the same file name, so templates kept from the previous one
    // have to go before the dialog is created, or they could be used in place of the new bytes.
    ReleaseAllControlTemplateFiles();
    const std::vector<uint16_t> words = DialogWords();
    FuzzDialog dialog;
    dialog.folder = fuzz::TempFolder();
    if (dialog.folder.empty() || dialog.folder.back() != '/') dialog.folder += '/';
    if (!dialog.CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words.data()))) return 0;
    ::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 96, 64, SWP_NOMOVE | SWP_NOZORDER);
    // RDW_UPDATENOW paints during this call. No message loop runs here that would deliver a paint
    // request later.
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 6, 4, SWP_NOMOVE | SWP_NOZORDER);
    // Now painted at a size below what the borders need: with the first seed's borders of 4, a
    // width of 6 leaves 6 - 8 = -2 for the centre.
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    dialog.EnableWindow(FALSE);
    dialog.EnableWindow(TRUE);
    dialog.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    // Nine points in screen coordinates, as the hit test expects. For a 6 by 4 window at the
    // screen origin, (1, 1) lies inside and the other eight outside.
    for (int x : {1, 100, 250})
        for (int y : {1, 10, 200}) ::SendMessage(dialog.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(x, y));
    // Destroyed while the object is still a whole FuzzDialog; in the base class destructor,
    // virtual calls would no longer reach its overrides.
    dialog.DestroyWindow();
    return 0;
}

// Templates using every part of the dialog record, and hostile numbers.
static std::vector<std::string> FuzzSeeds() {
    // The first seed fills most of the record and has an alpha of 300, more than a byte holds. The
    // second gives negative and extreme numbers and names the dialog's own template for its close
    // button. In the third, Skin is its own baseTemplate, a loop that following the bases has to
    // end.
    return {"[general]\ndibStandard=dialog_skin_back.bmp\n[Skin]\ncontrolClass=CQZ_BeautyDialog\n"
            "options=QZBDLG_OPT_INIT|QZBDLG_OPT_PREINITGENERIC|QZBDLG_OPT_BACKGROUNDDIB|QZBDLG_OPT_CAPTIONFONT|"
            "QZBDLG_OPT_CAPTIONBARHEIGHT|QZBDLG_OPT_REGIONDIB|QZBDLG_OPT_DARKEN_SURFACE|QZBDLG_OPT_MOVEWINDOW\n"
            "flags=QZBDLG_FLG_CUSTOMBKGND|QZBDLG_FLG_SOLIDERASEBKGND|QZBDLG_FLG_GENERICDRAWING|"
            "QZBDLG_FLG_ALL_MENU_BUTTONS|QZBDLG_FLG_CREATE_DECORATIONWINDOW|QZBDLG_FLG_NO_NONCLIENT|"
            "QZBDLG_FLG_CACHE_BACKGROUND|QZBDLG_FLG_DRAGNDROP\nbackgroundColor=1 2 3\n"
            "background.borders=4 4 4 4\nbackground.center=QZDIB_IMG_STRETCH\nbackgroundplacement=0 0 16 16\n"
            "regionDIB.source=0 0 16 16\ncaption.flags=QZBDLG_CFM_USEDIALOGTEXT|QZBDLG_CFM_SETBACKGROUND\n"
            "caption.path=dialog_skin_font\ncaption.height=17\ncaption.position=5 3\ncaption.area=0 0 60 20\n"
            "captionbar=20\ndarkensurface.targetAlpha=300\ndarkensurface.blendColor=9 9 9\n"
            "closeButtonTemplate=Close\n[Close]\ncontrolClass=CQZ_UniButton\nextendedFlags=QZB_XFLG_CLOSEBUTTON\n",
            "[Skin]\ncontrolClass=CQZ_BeautyDialog\noptions=QZBDLG_OPT_INIT|QZBDLG_OPT_REGIONPOINTS|"
            "QZBDLG_OPT_REGIONCORNERS|QZBDLG_OPT_CAPTIONBARHEIGHT|QZBDLG_OPT_CAPTIONFONT\n"
            "flags=QZBDLG_FLG_NO_DLGFRAME|QZBDLG_FLG_USE_CONTROL_BLITTING|QZBDLG_FLG_BACKBUFFERERASEBKGND|"
            "QZBDLG_FLG_DRAGNDROP_EVERYWHERE|QZBDLG_FLG_CLOSE_BUTTON\n"
            "regionPoints=(0,0,0,0) (-1,0,5,0) (-1,-1,2147483647,-2147483648) (0,-1,0,9)\nregionCorners=-5 99999\n"
            "captionbar=-7\ncaption.path=missing_font\ncaption.ID=-1\ncaption.height=-3\n"
            "closeButtonTemplate=Skin\n",
            "[Skin]\ncontrolClass=CQZ_BeautyDialog\nbaseTemplate=Skin\noptions=QZBDLG_OPT_INIT\n"
            "flags=QZBDLG_FLG_RESTORE_BUTTON|QZBDLG_FLG_MAXIMIZE_BUTTON\n"};
}

}  // namespace fuzz_dialog_skin

VIDCRAFT_FUZZ_TARGET(dialog_skin)
