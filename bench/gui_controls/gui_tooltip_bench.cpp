// The rich tooltip against the plain text drawing it rests on, in one run:
// - ShowTool of a ten-line styled tip (header and footer bands, a rounded
//   outline, a text link and a stretched graphic link, one line wrapped at
//   the forced width) from its markup: the markup parsed into the tool, the
//   text measured and wrapped, the tip placed and shaped, its background
//   composed off-screen and its text and links painted (WM_ERASEBKGND and
//   WM_PAINT through the window);
// - the peer: DrawText of the same ten lines, plain, into a memory surface
//   of the tip's size with the tip's font.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/tooltip/tool_tip.h"
#include "platform/desktop/painting.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMarkup =
    "</TT_STYLE INI=\"TT_BENCH\"><TL INI=\"LINK_TITLE\">Export the movie</TL>\n"
    "Writes the arrangement into one movie file\n"
    "with the chosen video and audio formats.\n"
    "The export runs in the background while you keep editing the project, and the progress "
    "shows in the status bar\n"
    "Effects and transitions are rendered first;\n"
    "titles and subtitles are burnt in.\n"
    "Chapters become marks of the file.\n"
    "Press Escape to stop it at any time.\n"
    "Read more: <GL INI=\"LINK_BUTTON\">Help</GL>";

constexpr const char* kStyle = R"([TT_DEFAULT_STYLE]
TT_BORDERSIZE=1
[TT_BENCH]
TT_DWSTYLE=1
TT_FORCEDWIDTH=360
TT_BORDERCOLOR=40,40,90
TT_HR_NUMOFLINES=1
TT_HR_BGCOLOR=220,225,255
TT_HR_ALIGNMENT=0
TT_BR_ALIGNMENT=0
TT_FR_NUMOFLINES=1
TT_FR_BGCOLOR=235,235,235
TT_FR_ALIGNMENT=2
[LINK_TITLE]
LNK_ACTIONFLAG=0
LNK_FONT=FONT_TITLE
[FONT_TITLE]
WEIGHT=700
[LINK_BUTTON]
LNK_PLACEMENT=0,0,30,16
LNK_ACTIONFLAG=1
LNK_ACTION=help export
LNK_STRETCH=5,5
)";

class BenchTip : public CQZ_ToolTip {
public:
    explicit BenchTip(std::string folder) : folder_(std::move(folder)) {}

protected:
    std::string ProgramFolder() const override { return folder_; }

private:
    std::string folder_;
};

// A program folder with the style file and the three link bitmaps, an owner and a created tip.
struct Fixture {
    fs::path folder;
    CWnd owner;
    std::unique_ptr<BenchTip> tip;

    Fixture() {
        folder = fs::temp_directory_path() / ("vidcraft_tooltip_bench_" + std::to_string(getpid()));
        fs::create_directories(folder / "Bitmaps" / "Default");
        std::ofstream(folder / "Bitmaps" / "Default" / "surface.ini") << kStyle;
        for (const char* name : {"LnkU.bmp", "LnkH.bmp", "LnkD.bmp"}) {
            CQZ_DIB image;
            image.CreateFromParams(30, 16, 24, 0);
            image.Fill(RGB(90, 140, 200));
            image.WriteBMP((folder / "Bitmaps" / name).string());
        }
        owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr);
        tip = std::make_unique<BenchTip>(folder.string());
        tip->Create(&owner, 0x1803, "TT_DEFAULT_STYLE");
    }
    ~Fixture() {
        tip.reset();
        owner.DestroyWindow();
        fs::remove_all(folder);
    }

    // Shows the markup and paints the tip at once.
    void Show() {
        const POINT at{100, 100};
        tip->SetToolText(kMarkup, 0, nullptr);
        tip->ShowTool(0, &at, 0);
        ::UpdateWindow(tip->m_hWnd);
    }
};

void BM_ToolTipShowTool(benchmark::State& state) {
    Fixture f;
    f.Show();
    f.tip->Hide();
    const int before = f.tip->BackgroundCopies();
    for (auto _ : state) {
        f.Show();
        f.tip->Hide();
    }
    const ToolTipEntry* tool = f.tip->FindTool(0);
    state.counters["lines"] = static_cast<double>(tool != nullptr ? tool->lineSizes.size() : 0);
    state.counters["links"] = static_cast<double>(tool != nullptr ? tool->links.size() : 0);
    state.counters["paints"] = benchmark::Counter(static_cast<double>(f.tip->BackgroundCopies() - before),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ToolTipShowTool);

// The peer: the tip's displayed lines (link labels in place of their marks) drawn as plain text.
void BM_PeerDrawTextOfTheSameLines(benchmark::State& state) {
    std::string text;
    SIZE size{0, 0};
    {
        Fixture f;
        f.Show();
        RECT r{0, 0, 0, 0};
        ::GetClientRect(f.tip->m_hWnd, &r);
        size = SIZE{r.right, r.bottom};
        const ToolTipEntry& tool = *f.tip->FindTool(0);
        size_t link = 0;
        for (const char c : tool.text) {
            if ((c == kToolTipGraphicLinkMark || c == kToolTipTextLinkMark) && link < tool.links.size())
                text += tool.links[link++].label;
            else
                text += c;
        }
    }
    LOGFONT description = ToolTipDefaultFontDescription();
    HFONT font = ::CreateFontIndirect(&description);
    HDC screen = ::GetDC(nullptr);
    HDC target = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size.cx, size.cy);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = ::SelectObject(target, bitmap);
    HGDIOBJ oldFont = ::SelectObject(target, font);
    ::SetBkMode(target, TRANSPARENT);
    for (auto _ : state) {
        RECT r{0, 0, size.cx, size.cy};
        ::DrawText(target, text.c_str(), -1, &r, DT_LEFT | DT_NOPREFIX);
        benchmark::ClobberMemory();
    }
    int lines = 1;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    state.counters["lines"] = lines;
    ::SelectObject(target, oldFont);
    ::SelectObject(target, oldBitmap);
    ::DeleteObject(font);
    ::DeleteObject(bitmap);
    ::DeleteDC(target);
}
BENCHMARK(BM_PeerDrawTextOfTheSameLines);

}  // namespace
