// What another X client sees of the program's main window: found by its
// WM_CLASS instance among the mapped windows, closed as a window manager's
// close button does (WM_DELETE_WINDOW), read back pixel by pixel, and
// clicked and typed into as a user does (events sent to the window).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace app_test {

class X11Observer {
public:
    explicit X11Observer(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {
        // A window that went away meanwhile (the program ended) is no reason to end the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~X11Observer() {
        if (dpy_ != nullptr) XCloseDisplay(dpy_);
    }
    X11Observer(const X11Observer&) = delete;
    X11Observer& operator=(const X11Observer&) = delete;

    bool Connected() const { return dpy_ != nullptr; }
    Display* display() const { return dpy_; }

    // The first mapped window whose WM_CLASS instance is `instance`, 0 for none.
    Window FindMapped(const char* instance) { return Find(DefaultRootWindow(dpy_), instance); }
    // Waits up to `timeout` for it.
    Window WaitForMapped(const char* instance, std::chrono::milliseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const Window w = FindMapped(instance)) return w;
            if (std::chrono::steady_clock::now() >= until) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::string ClassOf(Window w) {
        XClassHint hint{};
        if (!XGetClassHint(dpy_, w, &hint)) return std::string();
        std::string text = std::string(hint.res_name ? hint.res_name : "") + "/" + (hint.res_class ? hint.res_class : "");
        XFree(hint.res_name);
        XFree(hint.res_class);
        return text;
    }
    // The window manager's close: WM_PROTOCOLS with WM_DELETE_WINDOW.
    void SendDeleteWindow(Window w) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy_, w, False, NoEventMask, &event);
        XFlush(dpy_);
    }
    // How many windows directly below the root are shown (a pop-up menu adds one).
    int ShownTopLevelWindows() {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        int shown = 0;
        if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(dpy_, children[i], &attributes) && attributes.map_state == IsViewable) ++shown;
            }
        }
        if (children != nullptr) XFree(children);
        return shown;
    }
    // Waits up to `timeout` for more than `before` shown top-level windows.
    bool WaitForMoreTopLevelWindows(int before, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (ShownTopLevelWindows() <= before) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // A left click at a point of the window (window coordinates).
    void Click(Window w, int x, int y) {
        for (int type : {MotionNotify, ButtonPress, ButtonRelease}) SendPointer(w, type, x, y, 0);
    }
    // A drag with the left button held from one point of the window to
    // another (window coordinates), in ten steps.
    void Drag(Window w, int x0, int y0, int x1, int y1) {
        SendPointer(w, MotionNotify, x0, y0, 0);
        SendPointer(w, ButtonPress, x0, y0, 0);
        for (int step = 1; step <= 10; ++step)
            SendPointer(w, MotionNotify, x0 + (x1 - x0) * step / 10, y0 + (y1 - y0) * step / 10, Button1Mask);
        SendPointer(w, ButtonRelease, x1, y1, Button1Mask);
    }
    // A key pressed and released (an X key symbol such as XK_Down) on the window.
    void PressKey(Window w, unsigned long keysym) {
        for (int type : {KeyPress, KeyRelease}) {
            XEvent event;
            std::memset(&event, 0, sizeof event);
            event.type = type;
            event.xkey.window = w;
            event.xkey.keycode = XKeysymToKeycode(dpy_, static_cast<KeySym>(keysym));
            event.xkey.same_screen = True;
            XSendEvent(dpy_, w, False, NoEventMask, &event);
            XFlush(dpy_);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // Text typed into the window key by key, with Shift where the keyboard
    // map needs it for a character (capitals, "_").
    void TypeText(Window w, const std::string& text) {
        for (const char c : text) {
            const KeySym sym = KeySymOfCharacter(c);
            const KeyCode code = XKeysymToKeycode(dpy_, sym);
            const bool shifted = code != 0 && XkbKeycodeToKeysymOrZero(code, 0) != sym;
            for (int type : {KeyPress, KeyRelease}) {
                XEvent event;
                std::memset(&event, 0, sizeof event);
                event.type = type;
                event.xkey.window = w;
                event.xkey.keycode = code;
                event.xkey.state = shifted ? ShiftMask : 0;
                event.xkey.same_screen = True;
                XSendEvent(dpy_, w, False, NoEventMask, &event);
            }
            XFlush(dpy_);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The window resized from outside, as a window manager does it.
    void Resize(Window w, int width, int height) {
        XResizeWindow(dpy_, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(dpy_, False);
    }
    // The window's size; false when it is gone.
    bool SizeOf(Window w, int* width, int* height) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(dpy_, w, &attributes)) return false;
        *width = attributes.width, *height = attributes.height;
        return true;
    }
    // The shown windows directly below the root.
    std::vector<Window> ShownTopLevels() {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::vector<Window> shown;
        if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(dpy_, children[i], &attributes) && attributes.map_state == IsViewable)
                    shown.push_back(children[i]);
            }
        }
        if (children != nullptr) XFree(children);
        return shown;
    }
    // Waits up to `timeout` for a shown top-level window not in `before`; 0 for none.
    Window WaitForNewTopLevel(const std::vector<Window>& before, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            for (const Window w : ShownTopLevels())
                if (std::find(before.begin(), before.end(), w) == before.end()) return w;
            if (std::chrono::steady_clock::now() > end) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Waits up to `timeout` until the window is no longer shown.
    bool WaitForGone(Window w, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const std::vector<Window> shown = ShownTopLevels();
            if (std::find(shown.begin(), shown.end(), w) == shown.end()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // The window's pixels as the screen shows them (0x00RRGGBB, row by row).
    std::vector<uint32_t> Screenshot(Window w, int* width, int* height) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(dpy_, w, &attributes)) return {};
        *width = attributes.width;
        *height = attributes.height;
        XImage* image = XGetImage(dpy_, w, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image == nullptr) return {};
        std::vector<uint32_t> pixels(static_cast<size_t>(attributes.width) * attributes.height);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                pixels[static_cast<size_t>(y) * attributes.width + x] =
                    static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
        XDestroyImage(image);
        return pixels;
    }

private:
    // One pointer event of the left button (a motion, press or release) at a
    // point of the window, with the button state given.
    void SendPointer(Window w, int type, int x, int y, unsigned state) {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.type = type;
        if (type == MotionNotify) {
            event.xmotion.window = w;
            event.xmotion.x = x, event.xmotion.y = y;
            event.xmotion.state = state;
        } else {
            event.xbutton.window = w;
            event.xbutton.x = x, event.xbutton.y = y;
            event.xbutton.button = Button1;
            event.xbutton.state = state;
            event.xbutton.same_screen = True;
        }
        XSendEvent(dpy_, w, False, NoEventMask, &event);
        XFlush(dpy_);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    static KeySym KeySymOfCharacter(char c) {
        switch (c) {
            case '/': return XK_slash;
            case '.': return XK_period;
            case '-': return XK_minus;
            case '_': return XK_underscore;
            case ' ': return XK_space;
            default: return static_cast<KeySym>(static_cast<unsigned char>(c));  // Latin-1 keysyms are the characters
        }
    }
    KeySym XkbKeycodeToKeysymOrZero(KeyCode code, int index) {
        int perCode = 0;
        KeySym* syms = XGetKeyboardMapping(dpy_, code, 1, &perCode);
        const KeySym sym = syms != nullptr && index < perCode ? syms[index] : 0;
        if (syms != nullptr) XFree(syms);
        return sym;
    }

    Window Find(Window parent, const char* instance) {
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy_, parent, &root, &up, &children, &count)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(dpy_, children[i], &attributes) && attributes.map_state == IsViewable) {
                XClassHint hint{};
                if (XGetClassHint(dpy_, children[i], &hint)) {
                    if (hint.res_name != nullptr && std::strcmp(hint.res_name, instance) == 0) found = children[i];
                    XFree(hint.res_name);
                    XFree(hint.res_class);
                }
            }
            if (found == 0) found = Find(children[i], instance);
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    Display* dpy_;
};

}  // namespace app_test

// Test files are compiled in batches: Xlib's short macro names must not reach
// the files that follow this one.
#undef Status
#undef Bool
#undef None
#undef True
#undef False
#undef Always
#undef Success
#undef CurrentTime
#undef FocusIn
#undef FocusOut
#undef KeyPress
#undef KeyRelease
#undef DestroyAll
