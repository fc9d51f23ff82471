#pragma once
// Another client of a private X server, for tests that type on the server's
// real keyboard: Escape pressed and let go (XTest), and a window of another
// program that takes the keyboard. Xlib stays in the .cpp: its short macro
// names must not reach the test files compiled in one batch with the user.

#include <memory>
#include <string>

namespace app_test {

class OtherClient {
public:
    explicit OtherClient(const std::string& display);
    ~OtherClient();
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;
    // Connected, with XTest.
    bool Usable() const;
    void Escape(bool down);
    // Gives the keyboard to the window (an X window id).
    void FocusTo(unsigned long window);
    // Maps a window of this client and gives it the keyboard.
    void TakeTheKeyboard();
    // The real pointer moved to a point of the screen, its left button
    // pressed or let go, and a key of the keyboard (an X key symbol such as
    // XK_Control_L or XK_c) pressed or let go, as a user's hand does them.
    void PointerTo(int x, int y);
    void LeftButton(bool down);
    void Key(unsigned long keysym, bool down);

private:
    struct Connection;
    std::unique_ptr<Connection> c_;
};

}  // namespace app_test
