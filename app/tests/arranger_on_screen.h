#pragma once
// The program's arranger as another X client sees it: the pixels of the
// arranger window's tracks (from a top row down) in a screenshot of the main
// window, taken once they stopped changing (two shots alike after `settle`,
// at most 16 tries). The observer is app_test::X11Observer; this header
// comes before its Xlib one.

#include <chrono>
#include <cstdint>
#include <thread>
#include <functional>
#include <vector>

#include "app/frame/main_frame_access.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"
#include "platform/x11/screen.h"

namespace app_test {

// The program's messages and the X server's events for a while of real time.
inline void PumpOnScreen(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        if (plat::x11::Connected()) plat::x11::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

template <typename Observer>
std::vector<uint32_t> StableArrangerShot(Observer& observer, HWND arranger, int top, const std::function<void()>& settle) {
    std::vector<uint32_t> last;
    for (int tries = 0; tries < 16; ++tries) {
        settle();
        HWND main = GetMainFrameHwnd();
        int width = 0, height = 0;
        const std::vector<uint32_t> shot = observer.Screenshot(plat::x11::XWindowOf(main), &width, &height);
        RECT mainRect{}, client{};
        ::GetWindowRect(main, &mainRect);
        ::GetClientRect(arranger, &client);
        POINT origin{0, 0};
        ::ClientToScreen(arranger, &origin);
        std::vector<uint32_t> area;
        for (int y = top; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                const int sx = origin.x - mainRect.left + x, sy = origin.y - mainRect.top + y;
                if (sx >= 0 && sy >= 0 && sx < width && sy < height) area.push_back(shot[static_cast<size_t>(sy) * width + sx]);
            }
        if (!area.empty() && area == last) return area;
        last = area;
    }
    return last;
}

}  // namespace app_test
