// The main window's tool bar layouts: the bytes as "BottomToolbar.ini" and
// "TopToolbar.ini" of a program folder (with a fixed control template file
// beside them), each loaded into its tool bar docked in a headless frame: the
// design size read from the dialog's "position", the controls built, the work
// display and the CPU load drawn, the upper bar reloaded into the other
// layout, the frame resized and closed.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/widgets/toolbars/gui_tool_bar.h"
#include "fuzz/fuzz_target.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/ini_reader_cache.h"

namespace fuzz_tool_bar_layout {

namespace {

constexpr const char* kControls =
    "[ToolbarDialog]\ncontrolClass=CQZ_BeautyDialog\noptions=QZBDLG_OPT_INIT|QZBDLG_OPT_CAPTIONBARHEIGHT\n"
    "flags=QZBDLG_FLG_CUSTOMBKGND|QZBDLG_FLG_SOLIDERASEBKGND\nbackgroundColor=52,56,64\ncaptionbar=14\n"
    "[ToolbarText]\ncontrolClass=CQZ_Static\noptions=QZS_OPT_INIT\n"
    "[ToolbarButton]\ncontrolClass=CQZ_UniButton\n";

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // The cache holds the previous input's reader under this name.
    (void)GetCachedIniFileReader(path.string().c_str(), true);
}

// The program's data folder for the input, in this process's temporary folder.
class DataFolder {
public:
    DataFolder() {
        const char* before = std::getenv("VIDCRAFT_DATA_DIR");
        if (before != nullptr) previous_ = before;
        hadPrevious_ = before != nullptr;
        root_ = std::filesystem::path(fuzz::TempFolder()) / "tool_bar_data";
        std::filesystem::create_directories(root_ / "Bitmaps/qzgui.4.0/mainscreen");
        ::setenv("VIDCRAFT_DATA_DIR", root_.c_str(), 1);
    }
    ~DataFolder() {
        if (hadPrevious_)
            ::setenv("VIDCRAFT_DATA_DIR", previous_.c_str(), 1);
        else
            ::unsetenv("VIDCRAFT_DATA_DIR");
    }
    std::filesystem::path Skin(const char* name) const { return root_ / "Bitmaps/qzgui.4.0/mainscreen" / name; }

private:
    std::filesystem::path root_;
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    if (!IsGuiLibraryObjectAlive()) InitGuiLibraryObject();
    const DataFolder folder;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Write(folder.Skin("MainScreenToolbar_controls.ini"), kControls);
    Write(folder.Skin("BottomToolbar.ini"), bytes);
    Write(folder.Skin("TopToolbar.ini"), bytes);
    Write(folder.Skin("TopToolbarBurn.ini"), "[dialog]\ncontrolTemplateFile=MainScreenToolbar_controls.ini\n"
                                             "template=ToolbarDialog\nposition=0,0,300,30\n");
    CFrameWnd frame;
    if (!frame.CreateEx(0, nullptr, "Tovek fuzz", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 300, nullptr, nullptr))
        return 0;
    {
        CToolDialogBarBottom bottom;
        CQZGUIToolBar top;
        if (bottom.Create("BottomToolbar.ini", &frame, CQZGUIToolBar::kStyleBottom, 0, CQZGUIToolBar::kBottomTemplate)) {
            bottom.SetWorkText("Rendering", true);
            bottom.ShowCPULoad(42.5);
            if (bottom.BeginWorkPaint(true) != nullptr) (void)bottom.EndWorkPaint(true);
        }
        if (top.Create("TopToolbar.ini", &frame, CQZGUIToolBar::kStyleTop, 0, CQZGUIToolBar::kTopTemplate)) {
            top.ReloadDesign("TopToolbarBurn.ini");
            top.ReloadDesign("TopToolbar.ini");
        }
        ::SetWindowPos(frame.m_hWnd, nullptr, 0, 0, 200, 120, SWP_NOMOVE | SWP_NOZORDER);
        bottom.RedrawWorkDisplay(true);
    }
    frame.DestroyWindow();
    return 0;
}

// The shipped kinds of layout: controls made and subclassed, a position with
// and without the design size, none at all.
static std::vector<std::string> FuzzSeeds() {
    return {"[dialog]\nname=CToolDialogBottom\ntemplate=ToolbarDialog\n"
            "controlTemplateFile=MainScreenToolbar_controls.ini\nposition=0,0,640,24\n"
            "[IDC_WORK_DISPLAY]\ntype=CQZ_Static\ntemplate=ToolbarText\ncreate=create\nstyle=WS_CHILD\n"
            "position=2,2,500,22\n[IDC_EDIT_CPU_LOAD]\ntype=CQZ_Static\ntemplate=ToolbarText\ncreate=create\n"
            "style=WS_VISIBLE\nposition=574,5,620,19\n[IDC_EDIT_CPU_LOAD_TEXT]\ntype=CQZ_Static\n"
            "template=ToolbarText\ncreate=create\nstyle=WS_VISIBLE\nposition=540,5,572,19\n"
            "[IDC_PBMENU_DATEI]\ntype=CQZ_UniButton\ntemplate=ToolbarButton\ncreate=subclass\nposition=4,18,52,40\n",
            "[dialog]\ncontrolTemplateFile=MainScreenToolbar_controls.ini\ntemplate=ToolbarDialog\n"
            "position=10 , 20,, 5,-2147483648 tail\n[IDC_WORK_DISPLAY]\ntype=CQZ_Static\ntemplate=ToolbarText\n"
            "create=create\nstyle=WS_CHILD\nposition=-5,-5,2147483647,5\n",
            "[dialog]\ncontrolTemplateFile=missing.ini\nposition=0,0,99999999999,1\n", "not a layout"};
}

}  // namespace fuzz_tool_bar_layout

VIDCRAFT_FUZZ_TARGET(tool_bar_layout)
