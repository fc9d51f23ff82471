// Drags meet the preview windows: files and projects dropped on the source
// monitor open there (project documents through the loader, other files in
// the transport's preview), the program monitor takes none once the roles
// split, text is refused, and the source monitor's media is dragged out as
// the project bin drags a project, with the program's one drop source.
#include "app/preview/ui/graphics_window_drop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/preview/graphics_window_roles.h"
#include "app/preview/preview_state.h"
#include "app/preview/ui/graphics_window_ex.h"
#include "app/preview/ui/tests/graphics_layout_test_support.h"
#include "gui/program/tuvo_drag_data.h"
#include "layout/calculators/tests/layout_screen_fixture.h"
#include "model/arrangement/project_info.h"
#include "model/insert/dropped_file_services.h"
#include "platform/desktop/input.h"
#include "platform/ui/clipboard.h"

namespace graphics_window_drop_test {

using namespace layout;

constexpr _tLayoutWndID kProgram = LAYOUT_WINDOW_VISIBLE_VIDEO;
constexpr _tLayoutWndID kSource = LAYOUT_WINDOW_VISIBLE_VIDEO2;

class NamedKinds : public IGraphicsProjectKinds {
public:
    bool IsLoaded(const ProjektInfo* pi) override { return loaded.count(pi) != 0; }
    std::set<const ProjektInfo*> loaded;
};

// The loader's answers: which project files it was asked to load.
class RecordingLoader : public IDroppedFileServices {
public:
    bool LoadProjectDefault(const char* path, int mode) override {
        loads.push_back(std::string(path) + " in mode " + std::to_string(mode));
        return loads.size() == 1;  // only the first load succeeds
    }
    std::vector<std::string> loads;
};

// A window of the program that takes dragged projects, as the arranger does.
class ProjectCatcher final : public CQZTuvo_DragDrop {
public:
    HRESULT OnDragEnterEffect(DWORD, IDropData* data, DWORD* effect) override {
        if (data->GetKind() == kDropDataProjects) *effect = DROPEFFECT_MOVE;
        return S_OK;
    }
    bool OnDrop(IDropData* data, POINTL) override {
        if (data->GetKind() != kDropDataProjects) return false;
        auto* projects = static_cast<CDroppedPI*>(data);
        caught = projects->GetProjects();
        code = projects->GetSourceCode();
        return true;
    }
    std::vector<ProjektInfo*> caught;
    int32_t code = 0;
};

class GraphicsWindowDrops : public layout_test::LayoutScreenTest {
protected:
    GraphicsWindowDrops() {
        plat::ui::SetMonitors({layout_test::MonitorAt({0, 0, 1280, 1024}, true, {0, 0, 1280, 984})});
        ground = graphics_layout_test::ProgramAndSourceGround();
        SetGraphicsProjectKinds(&kinds);
        SetDroppedFileServices(&loader);
        for (ProjektInfo* pi : {&arrangement, &media}) kinds.loaded.insert(pi);
        arrangement.pi_View = &view;
        plat::desktop::ResetInput();
    }
    ~GraphicsWindowDrops() override {
        ::ReleaseCapture();
        plat::desktop::ResetInput();
        ReleaseTuvoDropSource();
        ground.reset();
        ResetPreviewFileModel();
        SetDroppedFileServices(nullptr);
        SetGraphicsProjectKinds(nullptr);
    }
    CGraphicsEx* Show(_tLayoutWndID id) {
        ground->manager->ToggleWindow(id);
        return dynamic_cast<CGraphicsEx*>(ground->manager->FindRegisteredWindow(id));
    }
    // What the window's target offers for the data as a drag enters it.
    static DWORD Offered(CGraphicsEx* w, COleDataSource& data) {
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        w->DropTarget()->DragEnter(data.GetDataObject(), 0, POINTL{10, 10}, &effect);
        w->DropTarget()->DragLeave();
        return effect;
    }
    static bool PutFiles(COleDataSource& data, const std::vector<std::string>& files) {
        return data.CacheGlobalData(CF_HDROP, plat::ui::MakeDropFiles(files, POINT{}));
    }
    static POINT CentreOnScreen(HWND w) {
        RECT r{};
        ::GetWindowRect(w, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    std::unique_ptr<graphics_layout_test::LayoutGround> ground;
    NamedKinds kinds;
    RecordingLoader loader;
    int view = 0;
    ProjektInfo arrangement{}, media{};
};

TEST_F(GraphicsWindowDrops, TheSourceMonitorTakesFilesAndProjectsAndRefusesText) {
    COleDataSource files, projects, text;
    ASSERT_TRUE(PutFiles(files, {"/clips/beach.mp4"}));
    std::vector<ProjektInfo*> dragged{&media};
    ASSERT_TRUE(PutProjectsOnDataSource(&dragged, &projects, kTuvoDragFromProjectBin));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(GlobalLock(block), "hello", 6);
    GlobalUnlock(block);
    ASSERT_TRUE(text.CacheGlobalData(CF_TEXT, block));

    CGraphicsEx* program = Show(kProgram);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(program->DropTarget(), nullptr);
    EXPECT_EQ(Offered(program, files), DROPEFFECT_MOVE);  // one window: also the source monitor
    EXPECT_EQ(Offered(program, projects), DROPEFFECT_MOVE);
    EXPECT_EQ(Offered(program, text), DROPEFFECT_NONE);

    CGraphicsEx* source = Show(kSource);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(Offered(program, files), DROPEFFECT_NONE);
    EXPECT_EQ(Offered(program, projects), DROPEFFECT_NONE);
    EXPECT_EQ(Offered(source, files), DROPEFFECT_MOVE);
    EXPECT_EQ(Offered(source, projects), DROPEFFECT_MOVE);

    // A real drop from another program: the program window lets it pass, the
    // source window previews the file (the source hears no effect either way).
    DWORD effect = DROPEFFECT_NONE;
    plat::desktop::DropFromOutside(files.GetDataObject(), CentreOnScreen(program->m_hWnd),
                                   DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    EXPECT_EQ(GetCurrentPreviewFile(), nullptr);
    plat::desktop::DropFromOutside(files.GetDataObject(), CentreOnScreen(source->m_hWnd),
                                   DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    ASSERT_NE(GetCurrentPreviewFile(), nullptr);
    EXPECT_STREQ(GetCurrentPreviewFile(), "/clips/beach.mp4");
}

TEST_F(GraphicsWindowDrops, ADragThatOutlivesTheWindowFindsNoWindowBehindItsTarget) {
    CGraphicsEx* g = Show(kProgram);
    ASSERT_NE(g, nullptr);
    CGraphicsDropTarget* held = g->DropTarget();
    held->AddRef();  // as a running drag holds the target under the pointer
    ::DestroyWindow(g->GetLayoutHwnd());
    ground->manager->ToggleWindow(kProgram);  // the layout lets the window object go
    COleDataSource files;
    ASSERT_TRUE(PutFiles(files, {"/clips/beach.mp4"}));
    DWORD effect = DROPEFFECT_MOVE;
    held->DragEnter(files.GetDataObject(), 0, POINTL{10, 10}, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    held->Drop(files.GetDataObject(), 0, POINTL{10, 10}, &effect);
    EXPECT_EQ(GetCurrentPreviewFile(), nullptr);
    held->Release();
}

TEST_F(GraphicsWindowDrops, TheFirstDroppedFileOpensAsAProjectOrInThePreview) {
    // A movie project is known by its content: a "KTRV" form whose first chunk is "MVPH".
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("graphics_drop_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string trip = (folder / "trip.bin").string();
    {
        std::ofstream out(trip, std::ios::binary);
        const unsigned char form[] = {'R', 'I', 'F', 'F', 12,  0,   0,   0,   'K', 'T',
                                      'R', 'V', 'M', 'V', 'P', 'H', 0, 0, 0, 0};
        out.write(reinterpret_cast<const char*>(form), sizeof form);
    }
    const struct {
        std::string path;
        bool project;
    } cases[] = {
        {"/movies/Holiday.mvm", true}, {"/discs/a.DIP", true},   {"/shows/x.Lms", true},  {"/a/b.ctf", true},
        {"/a/album.alb", true},        {"/a/list.plr", true},    {"/a/e.edl", true},      {"/a/z.zuz", true},
        {"/a/backup.mv_", true},       {trip, true},             {"/a/m.MVP", false},     {"/a/beach.mp4", false},
        {"/a.mvm/clip", false},        {"/a/noext", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPreviewDropProjectFile(c.path), c.project) << c.path;
    std::filesystem::remove_all(folder);

    CGraphicsEx* g = Show(kProgram);
    ASSERT_NE(g, nullptr);
    COleDataSource two;
    ASSERT_TRUE(PutFiles(two, {"/movies/Holiday.mvm", "/clips/beach.mp4"}));
    DWORD effect = DROPEFFECT_MOVE;
    g->DropTarget()->DragEnter(two.GetDataObject(), 0, POINTL{10, 10}, &effect);
    g->DropTarget()->Drop(two.GetDataObject(), 0, POINTL{10, 10}, &effect);
    EXPECT_EQ(loader.loads, std::vector<std::string>{"/movies/Holiday.mvm in mode 5"});
    EXPECT_EQ(GetCurrentPreviewFile(), nullptr);  // only the first file
    // A project that does not load is reported and opens nothing else.
    EXPECT_FALSE(OpenFileDroppedOnPreview("/movies/Broken.mvm"));
    EXPECT_EQ(loader.loads.size(), 2u);
    EXPECT_FALSE(OpenFileDroppedOnPreview(""));
}

TEST_F(GraphicsWindowDrops, ADroppedProjectShowsInTheWindowsThatAcceptIt) {
    CGraphicsEx* program = Show(kProgram);
    CGraphicsEx* source = Show(kSource);
    ASSERT_NE(source, nullptr);
    COleDataSource projects;
    std::vector<ProjektInfo*> dragged{&media, &arrangement};
    ASSERT_TRUE(PutProjectsOnDataSource(&dragged, &projects, kTuvoDragFromProjectBin));
    DWORD effect = DROPEFFECT_MOVE;
    source->DropTarget()->DragEnter(projects.GetDataObject(), 0, POINTL{10, 10}, &effect);
    source->DropTarget()->Drop(projects.GetDataObject(), 0, POINTL{10, 10}, &effect);
    EXPECT_EQ(source->AcceptedProject(), &media);  // the first project only
    EXPECT_NE(program->AcceptedProject(), &arrangement);
}

TEST_F(GraphicsWindowDrops, TheSourceMonitorsMediaIsDraggedOutAsABinProject) {
    CGraphicsEx* program = Show(kProgram);
    CGraphicsEx* source = Show(kSource);
    ASSERT_NE(source, nullptr);
    ShowProjectInGraphicsWindows(&arrangement, false, false);
    EXPECT_FALSE(program->CanDragMedia());  // an arrangement, in the program monitor
    EXPECT_FALSE(source->CanDragMedia());   // nothing shown yet
    EXPECT_EQ(source->StartMediaDrag(), DROPEFFECT_NONE);
    ShowProjectInGraphicsWindows(&media, false, false);
    ASSERT_TRUE(source->CanDragMedia());
    EXPECT_FALSE(source->MonitorEditingAllowed());  // a press in the video area is for the drag
    EXPECT_TRUE(program->MonitorEditingAllowed());

    // A window of the program beside the preview that takes dragged projects.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "Arranger", WS_POPUP | WS_VISIBLE, 700, 600, 300, 200, nullptr, nullptr));
    auto* catcher = new ProjectCatcher();
    ASSERT_EQ(catcher->Register(other.m_hWnd), S_OK);

    // The button goes down in the source window's video area (the monitor
    // hands it on), the pointer moves to the other window and lets go.
    RECT video = source->GetVideoRect();
    POINT down{video.left + 20, video.top + 20};
    ::ClientToScreen(source->m_hWnd, &down);
    plat::desktop::MouseMove(down.x, down.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&m);
    ::ReleaseCapture();
    POINT client = down;
    ::ScreenToClient(source->m_hWnd, &client);
    // A move within the drag distance is no drag.
    ::SendMessage(source->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x + 1, client.y + 1));
    EXPECT_TRUE(catcher->caught.empty());
    const POINT to = CentreOnScreen(other.m_hWnd);
    plat::desktop::MouseMove(to.x, to.y);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    ::SendMessage(source->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x + 30, client.y));
    EXPECT_EQ(catcher->caught, std::vector<ProjektInfo*>{&media});
    EXPECT_EQ(catcher->code, kTuvoDragFromProjectBin);
    EXPECT_EQ(source->DropTarget()->GetDragState(), kTuvoDragStateDragged);
    // The window's own button state ends with a posted button-up.
    bool up = false;
    while (::PeekMessage(&m, source->m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) up = true;
    EXPECT_TRUE(up);

    catcher->Revoke(other.m_hWnd);
    catcher->Release();
    other.DestroyWindow();
}

}  // namespace graphics_window_drop_test
