// The preview window's layout: the bytes as "CGraphics.ini" of a program
// folder (with a fixed control template file and a small frame picture
// beside it), the window made from it headless: the monitor's place and the
// margins, the frame picture and its borders, the caption buttons read; the
// window sized, painted, switched to full screen and back, and closed.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/preview/ui/graphics_window.h"
#include "fuzz/fuzz_target.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/ini_reader_cache.h"

namespace fuzz_graphics_layout {

namespace {

constexpr const char* kControls =
    "[GraphicsWindow]\ncontrolClass=CQZ_BeautyDialog\noptions=QZBDLG_OPT_INIT\nbackgroundColor=48,48,48\n"
    "[GraphicsFullScreenButton]\ncontrolClass=CQZ_UniButton\noptions=QZB_OPT_INIT\nplacement=0,0,14,14\n";

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // The cache holds the previous input's reader under this name.
    (void)GetCachedIniFileReader(path.string().c_str(), true);
}

// A 4 x 4 24-bit picture: the frame picture the layouts may name.
std::string SmallBitmap() {
    std::string b(54 + 4 * 4 * 3, '\0');
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, static_cast<uint32_t>(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 4, 4);
    put(22, 4, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (size_t i = 54; i < b.size(); ++i) b[i] = static_cast<char>(i * 37);
    return b;
}

class DataFolder {
public:
    DataFolder() {
        const char* before = std::getenv("VIDCRAFT_DATA_DIR");
        if (before != nullptr) previous_ = before;
        hadPrevious_ = before != nullptr;
        root_ = std::filesystem::path(fuzz::TempFolder()) / "graphics_data";
        std::filesystem::create_directories(Skin(""));
        ::setenv("VIDCRAFT_DATA_DIR", root_.c_str(), 1);
    }
    ~DataFolder() {
        if (hadPrevious_)
            ::setenv("VIDCRAFT_DATA_DIR", previous_.c_str(), 1);
        else
            ::unsetenv("VIDCRAFT_DATA_DIR");
    }
    std::filesystem::path Skin(const char* name) const {
        return root_ / "Bitmaps/qzgui.4.0/mainscreen/Graphics" / name;
    }

private:
    std::filesystem::path root_;
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    if (!IsGuiLibraryObjectAlive()) InitGuiLibraryObject();
    const DataFolder folder;
    Write(folder.Skin("CGraphics_controls.ini"), kControls);
    std::ofstream(folder.Skin("Frame.bmp"), std::ios::binary | std::ios::trunc) << SmallBitmap();
    Write(folder.Skin("CGraphics.ini"), std::string(reinterpret_cast<const char*>(data), size));
    CGraphics* g = OpenGraphics(nullptr, RECT{0, 0, 400, 300}, "Preview", true);
    if (g == nullptr) return 0;
    for (const SIZE s : {SIZE{640, 480}, SIZE{20, 20}, SIZE{400, 300}}) {
        ::SetWindowPos(g->m_hWnd, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER);
        ::RedrawWindow(g->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    g->SetFullScreen(true);
    g->SetFullScreen(false);
    (void)GraphicsToolTipText(33280, false);
    CloseGraphics();
    return 0;
}

// The shipped layout, one without the monitor, margins and borders beyond
// the window and the picture, a picture that is not a plain name, none.
static std::vector<std::string> FuzzSeeds() {
    return {"[dialog]\nname=CGraphics\ntemplate=GraphicsWindow\ncontrolTemplateFile=CGraphics_controls.ini\n"
            "position=0,0,400,300\nmargins=9,7,6,71\nframeBitmap=Frame.bmp\nframeBorders=1,1,1,1\n"
            "[IDC_GRAPHICS_MONITOR]\ntype=unknown\ncreate=subclass\nposition=9,7,394,229\n"
            "[ID_MAIN_MAXIMIZE]\ntype=CQZ_UniButton\ntemplate=GraphicsFullScreenButton\ncreate=create\n"
            "style=WS_VISIBLE\nposition=374,281,388,295\n",
            "[dialog]\ntemplate=GraphicsWindow\ncontrolTemplateFile=CGraphics_controls.ini\n"
            "position=0,0,0,0\nmargins=-5,2147483647,900,-2147483648\nframeBitmap=Frame.bmp\n"
            "frameBorders=4,4,4,4\n",
            "[dialog]\ntemplate=GraphicsWindow\ncontrolTemplateFile=CGraphics_controls.ini\n"
            "frameBitmap=../../../../etc/passwd\n[IDC_GRAPHICS_MONITOR]\ntype=unknown\ncreate=subclass\n"
            "position=500,500,-20,-20\n",
            "not a layout"};
}

}  // namespace fuzz_graphics_layout

VIDCRAFT_FUZZ_TARGET(graphics_layout)
