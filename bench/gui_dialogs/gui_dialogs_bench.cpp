// Skinned dialogs building themselves against the bare window calls doing
// the same work, over layouts of N created controls (N = 25, 100, 400):
// LoadLayout into a headless dialog (layout and template files cached after
// the first open, as for every later dialog of a class) against creating the
// same N plain child windows; ApplyLayout of N anchored controls on one
// resize against N SetWindowPos calls with the same rectangles; WriteLayout
// against writing, syncing and renaming the same bytes.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/controls/gui_library_object.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/library/ini_reader_cache.h"
#include "platform/desktop/dialogs.h"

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

}  // namespace

BENCHMARK(BM_LoadLayout)->Arg(25)->Arg(100)->Arg(400)->Complexity();
BENCHMARK(BM_PlainChildren)->Arg(25)->Arg(100)->Arg(400)->Complexity();
BENCHMARK(BM_ApplyLayout)->Arg(25)->Arg(100)->Arg(400)->Complexity();
BENCHMARK(BM_BareSetWindowPos)->Arg(25)->Arg(100)->Arg(400)->Complexity();
BENCHMARK(BM_WriteLayout)->Arg(100);
BENCHMARK(BM_PlainWriteSyncRename)->Arg(100);
