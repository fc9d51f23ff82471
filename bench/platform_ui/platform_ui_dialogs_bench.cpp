// Costs of two things the user waits for: the file dialog listing a folder of
// 10,000 files (opened headless and closed at once), against a bare readdir +
// stat loop over the same folder; and TranslateAccelerator on a table of
// 1,000 entries, against a linear search of the same entries.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/afx/app.h"
#include "platform/afx/common_dialogs/file_dialog.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"
#include "platform/resources/resources.h"
#include "platform/ui/input_state.h"

namespace {

constexpr int kFiles = 10000;

// A folder of 10,000 empty files, made once and removed at exit.
const std::string& BigFolder() {
    static const std::string folder = [] {
        const std::string f = plat::TempFolder() + "/vidcraft-bench-files-" + std::to_string(::getpid());
        plat::DeleteFolderTree(f);
        plat::CreateFolders(f);
        for (int i = 0; i < kFiles; ++i) std::ofstream(f + "/take " + std::to_string(i) + ".zuz");
        std::atexit([] { plat::DeleteFolderTree(BigFolder()); });
        return f;
    }();
    return folder;
}

class CClosingFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    size_t listed = 0;
    BOOL OnInitDialog() override {
        const BOOL result = CFileDialog::OnInitDialog();
        listed = static_cast<size_t>(::SendMessage(::GetDlgItem(m_hWnd, IDC_FILES), LB_GETCOUNT, 0, 0));
        EndDialog(IDCANCEL);
        return result;
    }
};

void BM_FileDialogListsTheFolder(benchmark::State& state) {
    const std::string& folder = BigFolder();
    for (auto _ : state) {
        CClosingFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Movies (*.zuz)|*.zuz|All files|*.*||");
        dlg.m_ofn.lpstrInitialDir = folder.c_str();
        dlg.DoModal();
        if (dlg.listed != kFiles + 1) state.SkipWithError("the dialog did not list every file");
        benchmark::DoNotOptimize(dlg.listed);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FileDialogListsTheFolder)->Unit(benchmark::kMillisecond);

// The peer: what any listing must do, reading the names and their kind.
void BM_ReaddirAndStat(benchmark::State& state) {
    const std::string& folder = BigFolder();
    for (auto _ : state) {
        size_t files = 0;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* e = ::readdir(dir)) {
                if (e->d_name[0] == '.') continue;
                struct stat st {};
                if (::stat((folder + "/" + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) ++files;
            }
            ::closedir(dir);
        }
        benchmark::DoNotOptimize(files);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReaddirAndStat)->Unit(benchmark::kMillisecond);

// 1,000 entries of distinct keys and modifiers; the key pressed is the last one's.
std::vector<ACCEL> Entries() {
    std::vector<ACCEL> entries;
    const BYTE mods[] = {0, FSHIFT, FCONTROL, FALT, FSHIFT | FCONTROL, FCONTROL | FALT, FSHIFT | FALT, FSHIFT | FCONTROL | FALT};
    for (int i = 0; entries.size() < 1000; ++i)
        entries.push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | mods[i % 8]), static_cast<WORD>(0x30 + i / 8),
                                static_cast<WORD>(40000 + i)});
    return entries;
}

LRESULT CountCommands(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_COMMAND ? 1 : 0; }

void BM_TranslateAccelerator(benchmark::State& state) {
    const std::vector<ACCEL> entries = Entries();
    HACCEL table = CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
    plat::ui::RegisterWindowClass("BenchAccelTarget", 0, CountCommands);
    HWND hwnd = CreateWindowEx(0, "BenchAccelTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const ACCEL& last = entries.back();
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) plat::ui::SetKeyDown(vk, true);  // the last entry's modifiers
    MSG m{hwnd, WM_KEYDOWN, last.key, 0, 0, {}};
    for (auto _ : state) benchmark::DoNotOptimize(TranslateAccelerator(hwnd, table, &m));
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) plat::ui::SetKeyDown(vk, false);
    DestroyWindow(hwnd);
    DestroyAcceleratorTable(table);
}
BENCHMARK(BM_TranslateAccelerator);

// The peer: the first entry of the key and the held modifiers, found by a walk of the array.
void BM_LinearSearchOfTheEntries(benchmark::State& state) {
    const std::vector<ACCEL> entries = Entries();
    const ACCEL& last = entries.back();
    const auto key = static_cast<WPARAM>(last.key);
    const BYTE held = FSHIFT | FCONTROL | FALT;
    for (auto _ : state) {
        int found = 0;
        for (const ACCEL& e : entries)
            if ((e.fVirt & FVIRTKEY) && e.key == key && (e.fVirt & (FSHIFT | FCONTROL | FALT)) == held) {
                found = e.cmd;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LinearSearchOfTheEntries);

}  // namespace
