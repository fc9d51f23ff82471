// The preview's transport bar skin: the bytes as the skin file
// "Bitmaps/Default/surface.ini" of a program folder that also holds the
// bar's state pictures and band pictures; a bar on a plain window made from
// it headless, laid out at several sizes and in both bar modes, its
// background painted, every control's update run, then closed.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/preview/ui/band_pictures.h"
#include "app/preview/ui/transport_bar.h"
#include "app/preview/ui/transport_bar_pictures.h"
#include "fuzz/fuzz_target.h"
#include "gui/Spindo/skin_readers.h"
#include "gui/skin/main_screen_skin.h"
#include "platform/afx/wnd.h"
#include "platform/desktop/controls.h"

namespace fuzz_transport_bar_skin {

namespace {

class FuzzBar : public CNewVovevWindowBase {
public:
    explicit FuzzBar(CWnd* host) : host_(host) {}
    CWnd* GetHostWindow() override { return host_; }
    void GetIniLocation(std::string* file, std::string* section) override {
        *file = GetSkinIniPath();
        *section = "NEWTRAKO:CGRAPH:PLUS";
    }
    void ReportCreateFailure(const std::string&) override {}

private:
    CWnd* host_;
};

// The program data folder of the inputs, its pictures written once.
std::filesystem::path DataRoot() {
    const std::filesystem::path root = std::filesystem::path(fuzz::TempFolder()) / "transport_bar_data";
    if (!std::filesystem::exists(root / "Bitmaps/newtrako/vovev_highlighted.bmp")) {
        std::string error;
        (void)WriteBandPictures(root.string(), &error);
        (void)WriteTransportBarPictures(root.string(), &error);
    }
    std::filesystem::create_directories(root / "Bitmaps/Default");
    return root;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    plat::desktop::RegisterStandardControls();
    const std::filesystem::path root = DataRoot();
    const fuzz::ScopedDataFolder folder(root.string());
    std::ofstream(root / "Bitmaps/Default/surface.ini", std::ios::binary | std::ios::trunc)
        << std::string(reinterpret_cast<const char*>(data), size);
    CWnd host;
    if (!host.CreateEx(0, nullptr, "bar", WS_POPUP | WS_VISIBLE, 0, 0, 400, 71, nullptr, nullptr)) return 0;
    {
        FuzzBar bar(&host);
        const bool extended = IsTransportBarExtended();
        if (bar.CreateControls()) {
            for (const SIZE s : {SIZE{800, 71}, SIZE{30, 10}, SIZE{400, 71}}) {
                ::SetWindowPos(host.m_hWnd, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER);
                bar.RelayoutAll();
                HDC dc = ::GetDC(host.m_hWnd);
                bar.PaintBackground(dc);
                ::ReleaseDC(host.m_hWnd, dc);
            }
            bar.ToggleExtended();
            bar.ToggleExtended();
            for (const TransportBarRow& row : TransportBarTable()) {
                CWnd* control = bar.Control(row.id);
                if (control == nullptr) continue;
                CCmdUI ui;
                ui.m_nID = row.id;
                ui.m_pOther = control;
                (void)bar.OnCmdMsg(row.id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
            }
            (void)bar.PositionText();
        }
        SetTransportBarExtended(extended);
    }
    host.DestroyWindow();
    return 0;
}

// The shipped skin file, one whose bar has no rectangle, rectangles and
// offsets at the ends of the integers, a background that is painted, and
// state pictures that are not plain names or not there.
static std::vector<std::string> FuzzSeeds() {
    const std::string shipped = vidcraft::skin::ShippedSkinFile();
    const std::string section = "[NEWTRAKO:CGRAPH:PLUS]\n";
    const std::string pictures =
        "filename_standard=Bitmaps\\newtrako\\vovev_standard.bmp\nfilename_down=Bitmaps\\newtrako\\vovev_down.bmp\n"
        "filename_disabled=Bitmaps\\newtrako\\vovev_disabled.bmp\n"
        "filename_highlighted=Bitmaps\\newtrako\\vovev_highlighted.bmp\n";
    return {shipped,
            section + "vovev_rect=\n" + pictures + "ctrl_play=57,24,21,21\n",
            section + "vovev_rect=0,0,0,0\nvovev_rect_extended=-2147483648,0,2147483647,-1\n" + pictures +
                "ctrl_play=2147483647,2147483647,2147483647,2147483647\nctrl_play.offset=-2147483648,99999999\n"
                "ctrl_scroll=0,0,-5,-5\nctrl_scroll.fullhoriz=2147483647,-2147483648\n"
                "ctrl_scroll.thumb=0,0,99999,99999\nctrl_jog=1,1,10,10\nctrl_jog.inner=-1,-1,-1,-1\n"
                "ctrl_smptestatic=1,1,50,10\nctrl_smptestatic.textheight=-99\n",
            section + "vovev_rect=0,0,399,70\nvovev_nobkgnd=0\n" + pictures +
                "ctrl_stop=10,10,20,20\nctrl_stop.align_right=1\nctrl_stop.dibrect=390,60,100,100\n",
            section + "vovev_rect=0,0,399,70\nfilename_standard=../../../etc/passwd\nfilename_down=/dev/zero\n"
                      "filename_disabled=Bitmaps\\newtrako\\vovev_disabled.bmp\nfilename_highlighted=\n",
            "not a skin file"};
}

}  // namespace fuzz_transport_bar_skin

VIDCRAFT_FUZZ_TARGET(transport_bar_skin)
