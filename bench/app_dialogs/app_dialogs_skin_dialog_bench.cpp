// One full paint of a skinned dialog (its frame from the active state
// picture, its client area from the back picture, every rectangle read from
// the skin INI file during the paint), with the INI reader cache and with the
// file read on every lookup, against blitting the same two picture areas
// alone into the same window surfaces. The skin is written in the run: a
// 705 x 285 whole-dialog JPEG per state and its INI section.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/library/ini_reader_cache.h"
#include "gui/widgets/skin_dialog/skin_dialog.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/image/jpeg.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 705;
constexpr int kHeight = 285;
constexpr int kCaption = 20;

std::vector<uint8_t> StatePicture(uint32_t caption) {
    vidcraft::image::Picture p;
    p.width = kWidth;
    p.height = kHeight;
    p.stride = (kWidth * 3 + 3) & ~3u;
    p.pixels.assign(p.stride * kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = p.Row(y);
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t c = y < kCaption ? caption : ((x / 16 + y / 16) % 2 != 0 ? 0xC8C8C8u : 0xB0B0B0u);
            row[x * 3] = static_cast<uint8_t>(c);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
    std::vector<uint8_t> out;
    vidcraft::image::EncodeJpeg(p, vidcraft::image::JpegSaveOptions{}, out);
    return out;
}

struct Skin {
    std::string root;
    Skin() {
        root = (fs::temp_directory_path() / ("vidcraft_skin_dialog_bench_" + std::to_string(::getpid()))).string();
        fs::create_directories(root + "/bitmaps/bench");
        for (const auto& [name, caption] : {std::pair{"back.jpg", 0x2050A0u}, std::pair{"on.jpg", 0x3878E0u}}) {
            const std::vector<uint8_t> bytes = StatePicture(caption);
            std::ofstream(root + "/bitmaps/bench/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        std::ofstream ini(root + "/bitmaps/bench/bench.ini", std::ios::binary);
        ini << "[bench]\ndlg.back=back.jpg\ndlg.on=on.jpg\ndlg.normal=back.jpg\n"
            << "dlg.nc.dib=0,0,704,284\ndlg.dib=0,20,704,264\ndlg.nc.caption=0,0,684,19\ndlg.nc.close=685,0,19,19\n";
        // A skin of a real dialog's size: a few hundred keys of its controls.
        for (int i = 0; i < 200; ++i) ini << "control" << i << ".dib=" << i << ",30,40,20\n";
        ::setenv("VIDCRAFT_DATA_DIR", root.c_str(), 1);
        plat::desktop::RegisterStandardControls();
    }
    ~Skin() { fs::remove_all(root); }
};
Skin& TheSkin() {
    static Skin skin;
    return skin;
}

class BenchDialog : public CSkinDialog {
public:
    BenchDialog() { SetSkin("bitmaps\\bench", 7, "bench.ini", "bench"); }
    bool Open() {
        words_ = {static_cast<uint16_t>(WS_POPUP | WS_VISIBLE), static_cast<uint16_t>((WS_POPUP | WS_VISIBLE) >> 16),
                  0, 0, 0, 0, 0, 470, 190, 0, 0, 0};
        return CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data()), nullptr) != FALSE;
    }

private:
    std::vector<uint16_t> words_;
};

void PaintDialog(benchmark::State& state, bool cached) {
    TheSkin();
    if (cached) CreateIniReaderCache();
    {
        BenchDialog dialog;
        if (!dialog.Open()) {
            state.SkipWithError("no dialog");
            return;
        }
        ::SetActiveWindow(dialog.m_hWnd);
        for (auto _ : state) {
            ::RedrawWindow(dialog.m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            benchmark::ClobberMemory();
        }
        dialog.DestroyWindow();
    }
    if (cached) DestroyIniReaderCache();
    state.SetItemsProcessed(state.iterations());
}

void BM_SkinDialogPaintCachedIni(benchmark::State& state) { PaintDialog(state, true); }
void BM_SkinDialogPaintIniFile(benchmark::State& state) { PaintDialog(state, false); }

// The peer: the same two areas of the same pictures blitted into the same surfaces.
void BM_BlitStatePictures(benchmark::State& state) {
    TheSkin();
    BenchDialog dialog;
    if (!dialog.Open()) {
        state.SkipWithError("no dialog");
        return;
    }
    CDIB* back = dialog.GetStateBitmap(CSkinDialog::kBack);
    CDIB* on = dialog.GetStateBitmap(CSkinDialog::kOn);
    if (back == nullptr || on == nullptr) {
        state.SkipWithError("no pictures");
        return;
    }
    for (auto _ : state) {
        HDC frame = ::GetWindowDC(dialog.m_hWnd);
        const int saved = ::SaveDC(frame);
        ::ExcludeClipRect(frame, 0, kCaption, kWidth, kHeight);
        on->StretchDraw(frame, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
        ::RestoreDC(frame, saved);
        ::ReleaseDC(dialog.m_hWnd, frame);
        HDC client = ::GetDC(dialog.m_hWnd);
        back->StretchDraw(client, 0, 0, kWidth, kHeight - kCaption, 0, kCaption, kWidth, kHeight - kCaption);
        ::ReleaseDC(dialog.m_hWnd, client);
        benchmark::ClobberMemory();
    }
    dialog.DestroyWindow();
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SkinDialogPaintCachedIni)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinDialogPaintIniFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitStatePictures)->Unit(benchmark::kMicrosecond);

}  // namespace
