// Files dropped on a project's view from another program, as a file manager
// drops them: a second X client offers a text/uri-list over XDND on a
// private Xvfb server; the view takes the WM_DROPFILES that the window layer
// makes of it and loads the real WAV files as objects, while a path too long
// for its field is skipped (with its log line), never cut.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/views/tests/view_test_support.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/import/tests/load_file_test_support.h"
#include "platform/desktop/input.h"
#include "platform/ui/clipboard.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"
#include "platform/x11/uri_list.h"

// Xlib after our headers: its macros would reach them.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on

namespace view_test {
namespace {

class ViewDropX11 : public ViewFixture {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no X server for this test: " << server_.error();
        plat::desktop::ResetInput();
        ASSERT_TRUE(plat::x11::Connect(server_.display().c_str())) << plat::x11::LastMessage();
        other_ = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(other_, nullptr);
        ViewFixture::SetUp();
    }
    void TearDown() override {
        if (server_.display().empty()) return;
        ViewFixture::TearDown();
        plat::x11::Disconnect();
        if (other_ != nullptr) XCloseDisplay(other_);
        plat::desktop::ResetInput();
        std::filesystem::remove_all(folder_);
    }
    // Our loop and the other client's events until `done`; false after 5 s.
    bool RunUntil(const std::function<bool()>& done, const std::function<void(XEvent&)>& serve) {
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
                serve(e);
            }
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void SendDnd(::Window ours, ::Window source, const char* type, long l1, long l2, long l3, long l4) {
        XEvent m{};
        m.xclient.type = ClientMessage;
        m.xclient.window = ours;
        m.xclient.message_type = XInternAtom(other_, type, False);
        m.xclient.format = 32;
        m.xclient.data.l[0] = static_cast<long>(source);
        m.xclient.data.l[1] = l1;
        m.xclient.data.l[2] = l2;
        m.xclient.data.l[3] = l3;
        m.xclient.data.l[4] = l4;
        XSendEvent(other_, ours, False, NoEventMask, &m);
        XFlush(other_);
    }

    plat::x11::testing::XvfbServer server_;
    Display* other_ = nullptr;
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("view_drop_x11_" + std::to_string(::getpid()));
};

TEST_F(ViewDropX11, AUriListFromAnotherClientBecomesTwoObjectsAndTheTooLongPathIsSkipped) {
    // Two real WAV files, one with a space in its name, and a third whose path is 300 bytes long.
    load_test::WavSpec spec;
    spec.frames = 22050;
    std::filesystem::create_directories(folder_);
    std::filesystem::path deep = folder_;
    while (deep.string().size() < 250) deep /= std::string(40, 'd');
    std::filesystem::create_directories(deep);
    const std::string longName = std::string(300 - deep.string().size() - 5, 'l') + ".wav";
    const std::vector<std::string> files = {(folder_ / "take 1.wav").string(), (deep / longName).string(),
                                            (folder_ / "two.wav").string()};
    for (const std::string& file : files) load_test::WriteBytes(file, load_test::WavBytes(spec));
    ASSERT_EQ(files[1].size(), 300u);

    CWem4View* view = ShowMovie("Holiday", 2);
    ::DragAcceptFiles(view->m_hWnd, TRUE);  // as its draw-mode windows take files for it
    auto nothing = [](XEvent&) {};
    ASSERT_TRUE(RunUntil([&] { return plat::x11::XWindowOf(parent.m_hWnd) != 0; }, nothing));
    const ::Window ours = plat::x11::XWindowOf(parent.m_hWnd);
    const ::Window source = XCreateSimpleWindow(other_, DefaultRootWindow(other_), 0, 0, 1, 1, 0, 0, 0);
    const Atom uriList = XInternAtom(other_, "text/uri-list", False);
    XSetSelectionOwner(other_, XInternAtom(other_, "XdndSelection", False), source, CurrentTime);
    const std::string list = plat::x11::MakeUriList(files);
    ASSERT_NE(list.find("take%201.wav"), std::string::npos);
    bool finished = false;
    auto serve = [&](XEvent& e) {
        if (e.type == ClientMessage && e.xclient.message_type == XInternAtom(other_, "XdndFinished", False))
            finished = true;
        if (e.type == SelectionRequest) {
            const XSelectionRequestEvent& r = e.xselectionrequest;
            XChangeProperty(other_, r.requestor, r.property, uriList, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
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
    };
    POINT at{120, 140};
    ::ClientToScreen(view->m_hWnd, &at);
    SendDnd(ours, source, "XdndEnter", 5l << 24, static_cast<long>(uriList), 0, 0);
    SendDnd(ours, source, "XdndPosition", 0, (static_cast<long>(at.x) << 16) | at.y, CurrentTime,
            static_cast<long>(XInternAtom(other_, "XdndActionCopy", False)));
    SendDnd(ours, source, "XdndDrop", 0, CurrentTime, 0, 0);
    ASSERT_TRUE(RunUntil([&] { return finished && view->Mouse().droppedObjects > 0; }, serve));

    EXPECT_EQ(view->Mouse().droppedObjects, 2);
    EXPECT_EQ(view->Mouse().droppedPathsSkipped, 1u);
    auto* track = ListFirstAs<SampleInfo>(&view->GetProject()->pi_SampleInfoList);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->si_PlayListEntryCount, 2);
    auto* first = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
    EXPECT_EQ(ListNextAs(first)->ple_StartZeit, first->ple_EndZeit);
    // The decoded names came through whole: the objects' sources are the two short files.
    EXPECT_EQ(std::string(first->ple_SourceFileName), files[0]);
    EXPECT_EQ(std::string(ListNextAs(first)->ple_SourceFileName), files[2]);
}

}  // namespace
}  // namespace view_test
