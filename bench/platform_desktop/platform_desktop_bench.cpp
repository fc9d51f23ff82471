// Costs of the window tree and the paint cycle: creating and destroying a
// window with many children, and repainting a dialog of 200 plain child
// windows or of 200 standard controls on a full-HD screen against one BitBlt
// of the whole screen in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/ui/message_queue.h"

namespace {

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, msg, w, l); }

HBRUSH ClassBrush() {
    static HBRUSH brush = CreateSolidBrush(RGB(200, 200, 200));
    return brush;
}

void RegisterOnce() {
    static const bool done = plat::ui::RegisterWindowClass("BenchWindow", 0, PlainProc,
                                                           reinterpret_cast<intptr_t>(ClassBrush()));
    (void)done;
}

// A parent with `count` children, destroyed as a whole.
void BM_CreateDestroyChildren(benchmark::State& state) {
    RegisterOnce();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const HWND parent = CreateWindowEx(0, "BenchWindow", "parent", WS_POPUP, 0, 0, 1000, 1000, nullptr,
                                           nullptr, nullptr, nullptr);
        for (int i = 0; i < count; ++i)
            CreateWindowEx(0, "BenchWindow", "child", WS_CHILD | WS_VISIBLE, (i % 40) * 25, (i / 40) * 20, 24, 19,
                           parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(i + 1)), nullptr, nullptr);
        DestroyWindow(parent);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_CreateDestroyChildren)->Arg(250)->Arg(1000)->Arg(4000)->Complexity(benchmark::oN);

// A full-screen dialog of 200 controls (20 × 10 of 90 × 100 pixels) invalidated
// and painted (WM_NCPAINT, WM_ERASEBKGND with the class brush, WM_PAINT) and
// composed onto the 1920 × 1080 screen.
void BM_RepaintDialogOf200Controls(benchmark::State& state) {
    RegisterOnce();
    plat::ui::SetVirtualScreen(1920, 1080);
    const HWND dialog = CreateWindowEx(0, "BenchWindow", "dialog", WS_POPUP | WS_CAPTION, 0, 0, 1920, 1080, nullptr,
                                       nullptr, nullptr, nullptr);
    for (int i = 0; i < 200; ++i)
        CreateWindowEx(0, "BenchWindow", "control", WS_CHILD | WS_VISIBLE | WS_BORDER, (i % 20) * 95 + 5,
                       (i / 20) * 100 + 5, 90, 95, dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(i + 1)),
                       nullptr, nullptr);
    ShowWindow(dialog, SW_SHOWNA);
    for (auto _ : state) {
        RedrawWindow(dialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        plat::desktop::ComposeScreen();
    }
    DestroyWindow(dialog);
}
BENCHMARK(BM_RepaintDialogOf200Controls)->Unit(benchmark::kMillisecond);

// The same screen with a dialog of 200 standard controls (buttons, check
// boxes, statics, edits and list boxes with rows) made from a template.
std::vector<uint32_t> ControlsTemplate() {
    std::vector<uint8_t> bytes;
    auto word = [&](uint16_t w) {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    };
    auto dword = [&](uint32_t d) {
        word(static_cast<uint16_t>(d));
        word(static_cast<uint16_t>(d >> 16));
    };
    auto text = [&](const char* t) {
        for (; *t; ++t) word(static_cast<uint16_t>(*t));
        word(0);
    };
    dword(WS_POPUP | DS_SETFONT);
    dword(0);
    word(200);
    word(0), word(0), word(1280), word(664);  // 1920 × 1080 at 6 × 13 base units
    word(0), word(0);
    text("controls");
    word(8);
    text("Tahoma");
    const uint16_t atoms[] = {0x80, 0x80, 0x82, 0x81, 0x83};
    const uint32_t styles[] = {BS_PUSHBUTTON, BS_AUTOCHECKBOX, SS_LEFT, ES_AUTOHSCROLL, LBS_NOTIFY};
    for (int i = 0; i < 200; ++i) {
        while (bytes.size() % 4) bytes.push_back(0);
        dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP | styles[i % 5]);
        dword(0);
        word(static_cast<uint16_t>((i % 20) * 64 + 2)), word(static_cast<uint16_t>((i / 20) * 66 + 2));
        word(60), word(62);
        word(static_cast<uint16_t>(100 + i));
        word(0xFFFF), word(atoms[i % 5]);
        text("Control text");
        word(0);
    }
    std::vector<uint32_t> aligned((bytes.size() + 3) / 4);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    return aligned;
}

INT_PTR QuietDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

void BM_RepaintDialogOf200StandardControls(benchmark::State& state) {
    plat::ui::SetVirtualScreen(1920, 1080);
    const std::vector<uint32_t> tmpl = ControlsTemplate();
    const HWND dialog = CreateDialogIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(tmpl.data()), nullptr,
                                                  QuietDialog, 0);
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        for (const char* row : {"first row", "second row", "third row"})
            SendMessage(c, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));  // list boxes only take them
    ShowWindow(dialog, SW_SHOWNA);
    for (auto _ : state) {
        RedrawWindow(dialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        plat::desktop::ComposeScreen();
    }
    DestroyWindow(dialog);
}
BENCHMARK(BM_RepaintDialogOf200StandardControls)->Unit(benchmark::kMillisecond);

// The yardstick: one copy of a whole 1920 × 1080 surface.
void BM_FullScreenBitBlt(benchmark::State& state) {
    plat::ui::SetVirtualScreen(1920, 1080);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1920, 1080);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (auto _ : state) BitBlt(screen, 0, 0, 1920, 1080, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}
BENCHMARK(BM_FullScreenBitBlt)->Unit(benchmark::kMillisecond);

}  // namespace
