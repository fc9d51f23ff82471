#pragma once
// The file manager's side of an XDND drag for tests on a private X server: a
// second client with a source window that owns XdndSelection, sends the
// drag's messages to one of our X windows, hands out its text/uri-list when
// asked, and records the XdndStatus answers and the XdndFinished.
// Include after the program's headers (Xlib's macros).

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/ui_types.h"
#include "platform/x11/screen.h"
#include "platform/x11/uri_list.h"

// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on

namespace plat::x11::testing {

class XdndTestSource {
public:
    XdndTestSource(Display* other, const std::vector<std::string>& files)
        : other_(other), list_(plat::x11::MakeUriList(files)) {
        window_ = XCreateSimpleWindow(other_, DefaultRootWindow(other_), 0, 0, 1, 1, 0, 0, 0);
        uriList_ = XInternAtom(other_, "text/uri-list", False);
        copy_ = XInternAtom(other_, "XdndActionCopy", False);
        XSetSelectionOwner(other_, XInternAtom(other_, "XdndSelection", False), window_, CurrentTime);
    }

    struct Answer {
        bool accepted;
        Atom action;
    };
    std::vector<Answer> statuses;
    bool finished = false;

    const std::string& UriList() const { return list_; }
    Atom CopyAction() const { return copy_; }

    void Send(::Window ours, const char* type, long l1, long l2, long l3, long l4) {
        XEvent m{};
        m.xclient.type = ClientMessage;
        m.xclient.window = ours;
        m.xclient.message_type = XInternAtom(other_, type, False);
        m.xclient.format = 32;
        m.xclient.data.l[0] = static_cast<long>(window_);
        m.xclient.data.l[1] = l1;
        m.xclient.data.l[2] = l2;
        m.xclient.data.l[3] = l3;
        m.xclient.data.l[4] = l4;
        XSendEvent(other_, ours, False, NoEventMask, &m);
        XFlush(other_);
    }
    // The drag comes to our window offering a uri-list (protocol version 5).
    void Enter(::Window ours) { Send(ours, "XdndEnter", 5l << 24, static_cast<long>(uriList_), 0, 0); }
    void Position(::Window ours, POINT screen) {
        Send(ours, "XdndPosition", 0, (static_cast<long>(screen.x) << 16) | screen.y, CurrentTime,
             static_cast<long>(copy_));
    }
    void Drop(::Window ours) { Send(ours, "XdndDrop", 0, CurrentTime, 0, 0); }

    // One event of the other client: the answers are recorded, requests for
    // the selection are served with the list.
    void Serve(XEvent& e) {
        if (e.type == ClientMessage && e.xclient.message_type == XInternAtom(other_, "XdndStatus", False))
            statuses.push_back({(e.xclient.data.l[1] & 1) != 0, static_cast<Atom>(e.xclient.data.l[4])});
        if (e.type == ClientMessage && e.xclient.message_type == XInternAtom(other_, "XdndFinished", False))
            finished = true;
        if (e.type != SelectionRequest) return;
        const XSelectionRequestEvent& r = e.xselectionrequest;
        XChangeProperty(other_, r.requestor, r.property, uriList_, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list_.data()), static_cast<int>(list_.size()));
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.time = r.time;
        reply.xselection.property = r.property;
        XSendEvent(other_, r.requestor, False, NoEventMask, &reply);
        XFlush(other_);
    }

    // Our message loop and this client's events until `done`; false after 5 s.
    bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            MSG m;
            while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&m);
                ::DispatchMessage(&m);
            }
            plat::x11::Pump();
            XSync(other_, False);
            while (XPending(other_) > 0) {
                XEvent e;
                XNextEvent(other_, &e);
                Serve(e);
            }
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

private:
    Display* other_;
    std::string list_;
    ::Window window_ = 0;
    Atom uriList_ = 0, copy_ = 0;
};

}  // namespace plat::x11::testing
