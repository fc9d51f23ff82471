// Skinned dialogs building themselves against the bare window calls doing
// the same work, over layouts of N created controls (N = 25, 100, 400):
// LoadLayout into a headless dialog (layout and template files cached after
// the first open, as for every later dialog of a class) against creating the
// same N plain child windows; ApplyLayout of N anchored controls on one
// resize against N SetWindowPos calls with the same rectangles; WriteLayout
// against writing, syncing and renaming the same bytes. And a full paint of
// an 800 × 600 skinned dialog (background through its placement) plain,
// from its background cache and composed in the control-blitting mode with
// 50 drawing controls, against one BitBlt of 800 × 600 into the same window.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/gui_library_object.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/library/ini_reader_cache.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/painting.h"

namespace {

namespace fs = std::filesystem;

RECT ControlRect(int i) {
    const int x = (i % 20) * 30, y = (i / 20) * 12;
    return RECT{x, y, x + 28, y + 10};
}

// A layout of n statics, each anchored to the dialog's right and bottom edges.
std::string WriteLayoutFiles(int n) {
    char folder[] = "/tmp/vidcraft-gui-dialogs-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return {};
    const std::string root = std::string(folder) + "/";
    std::ofstream(root + "controls.ini", std::ios::binary) << "[Label]\ncontrolClass=CQZ_Static\n";
    std::ofstream out(root + "layout.ini", std::ios::binary);
    out << "[dialog]\nname=Bench\nposition=0, 0, 640, 480\ncontrolTemplateFile=controls.ini\n";
    for (int i = 0; i < n; ++i) {
        const RECT r = ControlRect(i);
        out << "[C" << i << "]\ntype=CQZ_Static\ntemplate=Label\ncreate=create\nstyle=WS_VISIBLE\nposition=" << r.left
            << ", " << r.top << ", " << r.right << ", " << r.bottom << "\ntext=c" << i << "\n";
    }
    out << "[ALIGNMENT1]\n";
    for (int i = 0; i < n; ++i) out << "a" << i << "=C" << i << ",0,0,0,QZGUI_RIGHT,QZGUI_BOTTOM,0,0,0," << i % 50
                                    << "," << i % 40 << "\n";
    return root;
}

std::vector<uint16_t> EmptyDialog() {
    return {static_cast<uint16_t>(WS_POPUP | WS_VISIBLE), static_cast<uint16_t>((WS_POPUP | WS_VISIBLE) >> 16),
            0, 0, 0, 0, 0, 200, 150, 0, 0, 0};
}

class BenchDialog : public CQZ_BeautyDialog {
public:
    std::string folder;
    bool loaded = false;
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        if (!folder.empty()) loaded = LoadLayout(folder.c_str(), "layout.ini", this);
        return TRUE;
    }
};

// A headless dialog built from a layout of n controls, for the length of one benchmark.
struct LoadedDialog {
    explicit LoadedDialog(int n) {
        InitGuiLibraryObject();
        root = WriteLayoutFiles(n);
        dialog.folder = root;
        dialog.CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words.data()));
    }
    ~LoadedDialog() {
        dialog.DestroyWindow();
        ShutdownGuiLibraryObject();
        fs::remove_all(root);
    }
    std::vector<uint16_t> words = EmptyDialog();
    std::string root;
    BenchDialog dialog;
};

void BM_LoadLayout(benchmark::State& state) {
    InitGuiLibraryObject();
    const std::string root = WriteLayoutFiles(static_cast<int>(state.range(0)));
    const std::vector<uint16_t> words = EmptyDialog();
    for (auto _ : state) {
        BenchDialog dialog;
        dialog.folder = root;
        dialog.CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words.data()));
        if (!dialog.loaded) state.SkipWithError("layout not loaded");
        dialog.DestroyWindow();
    }
    state.SetComplexityN(state.range(0));
    ShutdownGuiLibraryObject();
    fs::remove_all(root);
}

// The peer: the same dialog and the same n children made directly.
void BM_PlainChildren(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<uint16_t> words = EmptyDialog();
    for (auto _ : state) {
        BenchDialog dialog;
        dialog.CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words.data()));
        std::vector<CWnd> children(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const RECT r = ControlRect(i);
            const std::string text = "c" + std::to_string(i);
            children[static_cast<size_t>(i)].CreateEx(0, "Static", text.c_str(), WS_CHILD | WS_VISIBLE, r.left,
                                                      r.top, r.right - r.left, r.bottom - r.top, dialog.m_hWnd,
                                                      reinterpret_cast<HMENU>(static_cast<intptr_t>(101 + i)));
        }
        children.clear();
        dialog.DestroyWindow();
    }
    state.SetComplexityN(state.range(0));
}

void BM_ApplyLayout(benchmark::State& state) {
    LoadedDialog loaded(static_cast<int>(state.range(0)));
    BenchDialog& dialog = loaded.dialog;
    for (auto _ : state) dialog.ApplyLayout(0, 0);
    state.SetComplexityN(state.range(0));
}

// The peer: the rectangles the layout gives, set with one SetWindowPos each.
void BM_BareSetWindowPos(benchmark::State& state) {
    LoadedDialog loaded(static_cast<int>(state.range(0)));
    BenchDialog& dialog = loaded.dialog;
    std::vector<std::pair<HWND, RECT>> places;
    for (HWND c = ::GetWindow(dialog.m_hWnd, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        ::GetWindowRect(c, &r);
        POINT a{r.left, r.top};
        ::ScreenToClient(dialog.m_hWnd, &a);
        places.emplace_back(c, RECT{a.x, a.y, a.x + r.right - r.left, a.y + r.bottom - r.top});
    }
    for (auto _ : state) {
        for (const auto& [window, r] : places)
            ::SetWindowPos(window, nullptr, r.left, r.top, 0, 0,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOREDRAW);
        for (const auto& place : places) ::InvalidateRect(place.first, nullptr, FALSE);
    }
    state.SetComplexityN(state.range(0));
}

void BM_WriteLayout(benchmark::State& state) {
    LoadedDialog loaded(static_cast<int>(state.range(0)));
    BenchDialog& dialog = loaded.dialog;
    std::string written, backup;
    for (auto _ : state) {
        if (!dialog.WriteLayout(0, &written, &backup)) state.SkipWithError("not written");
        std::remove(backup.c_str());
    }
    state.SetComplexityN(state.range(0));
}

// The peer: the same bytes written, synced and renamed into place.
void BM_PlainWriteSyncRename(benchmark::State& state) {
    LoadedDialog loaded(static_cast<int>(state.range(0)));
    BenchDialog& dialog = loaded.dialog;
    const std::string bytes = dialog.GenerateLayoutText();
    const std::string path = loaded.root + "plain.ini", temporary = loaded.root + "plain.ini.new";
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            state.SkipWithError("not written");
        ::fdatasync(fd);
        ::close(fd);
        ::rename(temporary.c_str(), path.c_str());
    }
    state.SetComplexityN(state.range(0));
}

// A 200 × 150 skin picture: borders and a centre of their own colours.
void FillSkin(CQZ_DIB* dib) {
    dib->CreateFromParams(200, 150, 24, 0);
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            uint8_t* p = dib->GetBits() + y * dib->GetStride() + x * 3;
            const bool border = x < 20 || x >= 180 || y < 20 || y >= 130;
            p[0] = static_cast<uint8_t>(border ? 40 : x);
            p[1] = static_cast<uint8_t>(border ? 90 : y);
            p[2] = static_cast<uint8_t>(border ? 140 : x + y);
        }
    }
}

// A control that draws one colour through its render context.
class ColourDrawer : public CQZ_ControlBase, public CQZMemoryRCDrawer {
public:
    ColourDrawer(RECT rect, uint32_t argb) : argb_(argb) {
        SetPosition(rect.left, rect.top);
        SetSize(rect.right - rect.left, rect.bottom - rect.top);
        DrawToRC();
    }
    void DrawToRC() override {
        const CQZSize<int> size = GetSize();
        context_.SetSize(size.cx, size.cy);
        context_.BeginDraw(nullptr);
        context_.GetDC();
        if (uint32_t* pixels = context_.Pixels())
            for (int i = 0; i < size.cx * size.cy; ++i) pixels[i] = argb_;
        context_.EndDraw();
    }
    void HandleMouseEvent(DrawerMouseEvent*, bool) override {}
    bool HitTest(const POINT&) override { return false; }

private:
    uint32_t argb_;
    CQZControlRC& context_ = *GetControlRC();
};

// An 800 × 600 dialog painted by its skin in one of the three modes.
struct PaintedDialog {
    explicit PaintedDialog(uint32_t mode) {
        FillSkin(&skin);
        dialog.CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words.data()));
        ::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
        QZDialogDesignRecord d;
        d.mask = QZBDLG_OPT_INIT | QZBDLG_OPT_PREINITGENERIC | QZBDLG_OPT_BACKGROUNDDIB;
        d.flags = QZBDLG_FLG_CUSTOMBKGND | QZBDLG_FLG_SOLIDERASEBKGND | QZBDLG_FLG_GENERICDRAWING | mode;
        d.backgroundColor = RGB(0, 0, 0);
        d.background = &skin;
        d.backgroundRect = RECT{0, 0, 200, 150};
        d.generic.borders = RECT{20, 20, 20, 20};
        d.generic.leftMode = d.generic.topMode = d.generic.rightMode = d.generic.bottomMode = 1;
        d.generic.centerMode = 1;
        dialog.ApplyDesign(&d);
        ::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 801, 600, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        ::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        if ((mode & QZBDLG_FLG_USE_CONTROL_BLITTING) != 0) {
            for (int i = 0; i < 50; ++i) {
                const int x = (i % 10) * 78 + 10, y = (i / 10) * 110 + 20;
                drawers.push_back(std::make_unique<ColourDrawer>(RECT{x, y, x + 70, y + 24}, 0xFF406080u + i));
                RegisterDrawerWithParent(drawers.back().get(), &dialog);
            }
        }
    }
    ~PaintedDialog() {
        for (auto& drawer : drawers) dialog.UnregisterDrawer(drawer.get());
        dialog.DestroyWindow();
    }
    std::vector<uint16_t> words = EmptyDialog();
    CQZ_DIB skin;
    BenchDialog dialog;
    std::vector<std::unique_ptr<ColourDrawer>> drawers;
};

// One full paint per iteration: invalidated (the composition marked dirty), erased and painted now.
// Modes 3 and 4: control blitting over the cached background, and control
// blitting repainted without an invalidation (the composition is copied).
void BM_PaintDialog(benchmark::State& state) {
    const uint32_t blitting = QZBDLG_FLG_USE_CONTROL_BLITTING;
    const uint32_t modes[] = {0, QZBDLG_FLG_CACHE_BACKGROUND, blitting, blitting | QZBDLG_FLG_CACHE_BACKGROUND,
                              blitting};
    const char* labels[] = {"plain", "cached background", "control blitting, 50", "control blitting, 50, cached",
                            "control blitting, 50, not invalidated"};
    const int mode = static_cast<int>(state.range(0));
    PaintedDialog painted(modes[mode]);
    for (auto _ : state) {
        if (painted.dialog.IsActive() && mode != 4) painted.dialog.InvalidateDraw();
        painted.dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    state.SetLabel(labels[mode]);
}

// The peer: one BitBlt of 800 × 600 from a memory picture into the same window.
void BM_BitBlt800x600(benchmark::State& state) {
    PaintedDialog painted(0);
    HDC window = ::GetDC(painted.dialog.m_hWnd);
    HDC memory = ::CreateCompatibleDC(window);
    HBITMAP bitmap = ::CreateCompatibleBitmap(window, 800, 600);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    for (auto _ : state) ::BitBlt(window, 0, 0, 800, 600, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(painted.dialog.m_hWnd, window);
}

}  // namespace

BENCHMARK(BM_PaintDialog)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BitBlt800x600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLayout)->Arg(25)->Arg(100)->Arg(400)->Complexity();
BENCHMARK(BM_PlainChildren)->Arg(25)->Arg(100)->Arg(400)->Complexity();
BENCHMARK(BM_ApplyLayout)->Arg(25)->Arg(100)->Arg(400)->Complexity();
BENCHMARK(BM_BareSetWindowPos)->Arg(25)->Arg(100)->Arg(400)->Complexity();
BENCHMARK(BM_WriteLayout)->Arg(100);
BENCHMARK(BM_PlainWriteSyncRename)->Arg(100);
