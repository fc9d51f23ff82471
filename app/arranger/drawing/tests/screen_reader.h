#pragma once
// The tests' second client of an X server: whether a window of this program
// is shown there, and its pixels as the server shows them (0x00RRGGBB, row
// by row). Kept apart from the tests' sources so that Xlib's macros reach
// none of the program's headers.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace drawing_test {

class ScreenReader {
public:
    explicit ScreenReader(const std::string& display);
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;
    bool ok() const { return display_ != nullptr; }
    // Waits for what the client sent to reach the server.
    void Sync();
    bool Viewable(HWND hwnd);
    // Empty when the window is not shown.
    std::vector<uint32_t> Pixels(HWND hwnd, int w, int h);

private:
    void* display_ = nullptr;
};

}  // namespace drawing_test
