/*
 * Drives an X server over a connection of its own: XTest fakes the input, and focus changes are
 * ordinary client requests. Each action ends in XSync, so the server has processed it when the
 * call returns. Usable must have answered true before the other methods are called; only it and
 * the destructor accept a null display.
 */
#include "app/tests/x11_other_client.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace app_test {

struct OtherClient::Connection {
    Display* dpy = nullptr;
    ::Window theirs = 0;
};

OtherClient::OtherClient(const std::string& display) : c_(std::make_unique<Connection>()) {
    c_->dpy = XOpenDisplay(display.c_str());
}

OtherClient::~OtherClient() {
    if (c_->dpy == nullptr) return;
    if (c_->theirs != 0) XDestroyWindow(c_->dpy, c_->theirs);
    XCloseDisplay(c_->dpy);
}

bool OtherClient::Usable() const {
    int event = 0, error = 0, major = 0, minor = 0;
    return c_->dpy != nullptr && XTestQueryExtension(c_->dpy, &event, &error, &major, &minor);
}

void OtherClient::Escape(bool down) {
    // XTest takes the keycode of a physical key, so the symbol is first looked up in the server's
    // current keyboard mapping.
    XTestFakeKeyEvent(c_->dpy, XKeysymToKeycode(c_->dpy, XK_Escape), down ? True : False, CurrentTime);
    XSync(c_->dpy, False);
}

void OtherClient::FocusTo(unsigned long window) {
    XSetInputFocus(c_->dpy, window, RevertToPointerRoot, CurrentTime);
    XSync(c_->dpy, False);
}

void OtherClient::TakeTheKeyboard() {
    c_->theirs = XCreateSimpleWindow(c_->dpy, DefaultRootWindow(c_->dpy), 400, 300, 50, 50, 0, 0, 0);
    // X refuses the focus to a window that is not viewable (BadMatch), so mapping comes before
    // FocusTo.
    XMapWindow(c_->dpy, c_->theirs);
    XSync(c_->dpy, False);
    FocusTo(c_->theirs);
}

void OtherClient::PointerTo(int x, int y) {
    XTestFakeMotionEvent(c_->dpy, DefaultScreen(c_->dpy), x, y, CurrentTime);
    XSync(c_->dpy, False);
}

void OtherClient::LeftButton(bool down) {
    XTestFakeButtonEvent(c_->dpy, 1, down ? True : False, CurrentTime);
    XSync(c_->dpy, False);
}

void OtherClient::Key(unsigned long keysym, bool down) {
    XTestFakeKeyEvent(c_->dpy, XKeysymToKeycode(c_->dpy, static_cast<KeySym>(keysym)), down ? True : False,
                      CurrentTime);
    XSync(c_->dpy, False);
}

}  // namespace app_test
