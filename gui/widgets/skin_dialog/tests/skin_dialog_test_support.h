#pragma once
// A skin written by the test: a 208 x 160 picture per state as a real JPEG
// (libjpeg-turbo, quality 95, full chroma), in regions that lie on block
// edges so that JPEG keeps their colours: the frame, the client area from
// (16, 32) to (192, 144) and the close box from (176, 0) to (208, 32). The
// "back" picture has a mark in the client area for controls to pick up.
// The INI file's section "test" names the pictures and the areas.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/widgets/skin_dialog/skin_dialog.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/image/jpeg.h"
#include "platform/ui/message_queue.h"

namespace skin_dialog_test {

namespace fs = std::filesystem;

inline constexpr int kSkinWidth = 208;
inline constexpr int kSkinHeight = 160;
inline constexpr RECT kClient{16, 32, 192, 144};
inline constexpr RECT kClose{176, 0, 208, 32};
// The control area of the pictures (skin space): a block of its own colour per state.
inline constexpr RECT kControl{48, 64, 112, 96};

struct StateColours {
    COLORREF frame, client, close, control;
};
// back, focus, on (named "normal" in the skin, so on_focus shows it too) and
// disabled: what each state picture holds.
inline constexpr int kStatePictures = 4;
inline constexpr StateColours kStates[kStatePictures] = {
    {RGB(40, 40, 120), RGB(200, 200, 200), RGB(200, 40, 40), RGB(96, 96, 96)},
    {RGB(40, 120, 120), RGB(180, 220, 180), RGB(220, 120, 40), RGB(40, 200, 40)},
    {RGB(40, 120, 40), RGB(220, 220, 160), RGB(240, 80, 80), RGB(240, 200, 0)},
    {RGB(90, 90, 90), RGB(150, 150, 150), RGB(120, 60, 60), RGB(128, 0, 128)},
};

inline int Red(COLORREF c) { return static_cast<int>(c & 0xFF); }
inline int Green(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int Blue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

inline COLORREF Expected(int state, int x, int y) {
    const StateColours& c = kStates[state];
    if (x >= kClose.left && y < kClose.bottom) return c.close;
    if (x >= kControl.left && x < kControl.right && y >= kControl.top && y < kControl.bottom) return c.control;
    if (x >= kClient.left && x < kClient.right && y >= kClient.top && y < kClient.bottom) return c.client;
    return c.frame;
}

inline std::vector<uint8_t> StateJpeg(int state) {
    vidcraft::image::Picture p;
    p.width = kSkinWidth;
    p.height = kSkinHeight;
    p.layout = vidcraft::image::Layout::Bgr24;
    p.stride = (kSkinWidth * 3 + 3) & ~3u;
    p.pixels.assign(p.stride * kSkinHeight, 0);
    for (int y = 0; y < kSkinHeight; ++y) {
        uint8_t* row = p.Row(y);
        for (int x = 0; x < kSkinWidth; ++x) {
            const COLORREF c = Expected(state, x, y);
            row[x * 3] = static_cast<uint8_t>(Blue(c));
            row[x * 3 + 1] = static_cast<uint8_t>(Green(c));
            row[x * 3 + 2] = static_cast<uint8_t>(Red(c));
        }
    }
    vidcraft::image::JpegSaveOptions options;
    options.quality = 95;
    options.sampling = vidcraft::image::ChromaSampling::S444;
    std::vector<uint8_t> out;
    EXPECT_EQ(vidcraft::image::EncodeJpeg(p, options, out), vidcraft::image::Status::Ok);
    return out;
}

inline bool Near(COLORREF a, COLORREF b, int tolerance = 12) {
    return std::abs(Red(a) - Red(b)) <= tolerance && std::abs(Green(a) - Green(b)) <= tolerance &&
           std::abs(Blue(a) - Blue(b)) <= tolerance;
}

inline std::vector<uint16_t> DialogTemplate(uint32_t style, short cx, short cy) {
    std::vector<uint16_t> words;
    auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(style);
    dword(0);
    words.push_back(0);
    for (short v : {short(0), short(0), cx, cy}) words.push_back(static_cast<uint16_t>(v));
    words.push_back(0);
    words.push_back(0);
    words.push_back(0);
    return words;
}

// A skinned dialog over the test skin, made from an empty template.
class TestSkinDialog : public CSkinDialog {
public:
    explicit TestSkinDialog(uint32_t flags = 7) { SetSkin("bitmaps\\test", flags, "test.ini", "test"); }
    bool Open(uint32_t style = WS_POPUP | WS_VISIBLE, CWnd* parent = nullptr) {
        words_ = DialogTemplate(style, 60, 40);
        return CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data()), parent) != FALSE;
    }
    int closes = 0;
    std::vector<std::pair<WPARAM, LPARAM>> scrolls;  // WM_HSCROLL

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_HSCROLL) scrolls.emplace_back(wParam, lParam);
        if (message == WM_CLOSE) {
            ++closes;
            return 0;
        }
        return CSkinDialog::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<uint16_t> words_;
};

class SkinFixture : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        root_ = (fs::temp_directory_path() / ("vidcraft_skin_dialog_" + std::to_string(::getpid()))).string();
        folder_ = root_ + "/bitmaps/test/";
        fs::create_directories(folder_);
        setenv("VIDCRAFT_DATA_DIR", root_.c_str(), 1);
        for (int s = 0; s < kStatePictures; ++s) {
            const std::vector<uint8_t> bytes = StateJpeg(s);
            WriteBytes(std::string("state") + std::to_string(s) + ".jpg", bytes);
        }
        WriteIni(BaseIni());
    }
    void TearDown() override {
        unsetenv("VIDCRAFT_DATA_DIR");
        plat::desktop::ResetInput();
        fs::remove_all(root_);
    }
    static std::string BaseIni() {
        return "[test]\n"
               "dlg.back=state0.jpg\ndlg.focus=state1.jpg\ndlg.normal=state2.jpg\ndlg.disabled=state3.jpg\n"
               "dlg.dib=16,32,175,111\n"
               "dlg.nc.caption=0,0,175,31\ndlg.nc.close=176,0,31,31\n";
    }
    void WriteIni(const std::string& text) { std::ofstream(folder_ + "test.ini", std::ios::binary) << text; }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder_ + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static void Pump() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }

    std::string root_;
    std::string folder_;
};

}  // namespace skin_dialog_test
