#pragma once
// A headless owner window for the player kit's controls that records the
// messages they send it, scripted mouse input through the desktop layer and
// a message pump.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gui/Spindo/kit_control_base.h"
#include "gui/program/gui_app_services.h"
#include "platform/afx/wnd.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"

namespace spindo_test {

struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Records the kit's messages, the scroll messages and what controls pass on.
class RecordingOwner : public CWnd {
public:
    bool Make(int width = 400, int height = 300) {
        return CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr) != FALSE;
    }
    std::vector<Sent> seen;
    // The recorded messages of one number.
    std::vector<Sent> Of(UINT message) const {
        std::vector<Sent> out;
        std::copy_if(seen.begin(), seen.end(), std::back_inserter(out),
                     [&](const Sent& s) { return s.message == message; });
        return out;
    }
    std::vector<UINT> Numbers() const {
        std::vector<UINT> out;
        for (const Sent& s : seen) out.push_back(s.message);
        return out;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if ((message >= 1186 && message <= 1254) || message == WM_HSCROLL || message == WM_VSCROLL ||
            message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK || message == WM_KEYDOWN || message == WM_KEYUP ||
            message == WM_COMMAND)
            seen.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

inline void Pump() {
    MSG m;
    for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// The colour of a window's client pixel on the screen.
inline COLORREF PixelOf(const CWnd& window, int x, int y) {
    HDC dc = GetDC(window.GetSafeHwnd());
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window.GetSafeHwnd(), dc);
    return colour;
}

// Scripted pointer, in screen coordinates (the owner's client starts at 0,0).
inline void MoveTo(int x, int y) {
    plat::desktop::MouseMove(x, y);
    Pump();
}
inline void Press(int x, int y) {
    MoveTo(x, y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
}
inline void Release() {
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
}

// The application's answers for one test, installed for its life: the
// pre-listen calls are recorded, skin variants come from a table.
class ScopedFakeGuiApp : public IGuiAppServices {
public:
    ScopedFakeGuiApp() { SetGuiAppServices(this); }
    ~ScopedFakeGuiApp() override { SetGuiAppServices(nullptr); }
    ScopedFakeGuiApp(const ScopedFakeGuiApp&) = delete;
    ScopedFakeGuiApp& operator=(const ScopedFakeGuiApp&) = delete;

    bool playWaveAnswer = true;
    std::vector<std::string> playWaveCalls;
    std::map<std::string, std::string> skinVariants;

    bool PlayWave(const std::string& file) override {
        playWaveCalls.push_back(file);
        return playWaveAnswer;
    }
    std::string SelectSkinFile(const std::string& path) const override {
        const auto found = skinVariants.find(path);
        return found != skinVariants.end() ? found->second : path;
    }
    std::string GetDefaultFontName() const override { return "Arial"; }
    int GetFontQuality() const override { return 5; }
    int CurrentSkinNumber() const override { return skinVariants.empty() ? 0 : 1; }
    bool ShowHelp(const std::string&) override { return false; }
    uint32_t ProgramOptionFlags() const override { return 0; }
};

// Virtual time and a clean input state for one test.
class ScopedKitInput {
public:
    ScopedKitInput() {
        plat::desktop::RegisterStandardControls();
        plat::clock::UseVirtual(true);
        plat::desktop::ResetInput();
        plat::ui::ResetKeyState();
    }
    ~ScopedKitInput() {
        plat::desktop::ResetInput();
        plat::ui::ResetKeyState();
        plat::clock::UseVirtual(false);
    }
    ScopedKitInput(const ScopedKitInput&) = delete;
    ScopedKitInput& operator=(const ScopedKitInput&) = delete;
};

}  // namespace spindo_test
