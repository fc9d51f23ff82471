#include "platform/ui/session_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace plat::ui {

namespace {

constexpr int kSessionSignals[] = {SIGTERM, SIGHUP};
constexpr unsigned char kStopByte = 0;  // no signal has the number 0
constexpr UINT kSessionEndArrived = WM_USER + 1;  // to the watch's own window: wParam the signal

// The pipe is made once and never closed: a handler that runs while the
// watch stops may still write to it.
int g_signalPipe[2] = {-1, -1};

std::mutex g_watchLock;  // guards the watch's set-up and end
struct SessionWatch {
    bool on = false;
    DWORD thread = 0;
    HWND window = nullptr;
    MainWindowSource source = nullptr;
    std::thread reader;
    struct sigaction previous[std::size(kSessionSignals)] = {};
} g_watch;
// An end is waiting or being handled (or was agreed): further signals count as it.
std::atomic<bool> g_endPending{false};

void OnSessionSignal(int sig) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(sig);
    (void)!write(g_signalPipe[1], &byte, 1);  // a full pipe already holds a wake-up
    errno = saved;
}

bool MakeSignalPipe() {
    if (g_signalPipe[0] >= 0) return true;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    // The handler must never block.
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    g_signalPipe[0] = fds[0];
    g_signalPipe[1] = fds[1];
    return true;
}

void ReadSignals(HWND window) {
    for (;;) {
        unsigned char bytes[64];
        const ssize_t n = read(g_signalPipe[0], bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        int sig = 0;
        for (ssize_t i = 0; i < n; ++i) {
            if (bytes[i] == kStopByte) return;
            sig = bytes[i];
        }
        if (!g_endPending.exchange(true)) PostMessage(window, kSessionEndArrived, static_cast<WPARAM>(sig), 0);
    }
}

// On the watching thread, from its message loop.
LRESULT AskMainWindow(int sig) {
    const MainWindowSource source = g_watch.source;
    const HWND main = source ? source() : nullptr;
    if (!main || !IsWindow(main)) {
        std::fprintf(stderr, "vidcraft: %s with no main window to ask: ending at once\n",
                     sig == SIGHUP ? "SIGHUP" : "SIGTERM");
        // What the signal did before the watch (normally: end the program).
        for (size_t i = 0; i < std::size(kSessionSignals); ++i) {
            if (kSessionSignals[i] != sig) continue;
            struct sigaction ours{};
            sigaction(sig, &g_watch.previous[i], &ours);
            raise(sig);
            sigaction(sig, &ours, nullptr);
        }
        g_endPending = false;  // that action let the program go on
        return 0;
    }
    const bool agreed = SendMessage(main, WM_QUERYENDSESSION, 0, 0) != 0;
    SendMessage(main, WM_ENDSESSION, agreed ? TRUE : FALSE, 0);
    if (agreed)
        PostQuitMessage(0);  // g_endPending stays set: the session is ending
    else
        g_endPending = false;
    return 0;
}

}  // namespace

bool WatchSessionEnd(MainWindowSource mainWindow) {
    std::lock_guard lk(g_watchLock);
    if (g_watch.on) {
        std::fprintf(stderr, "vidcraft: the end of the session is watched already\n");
        return false;
    }
    if (!MakeSignalPipe()) {
        std::fprintf(stderr, "vidcraft: no pipe for the end of the session: %s\n", std::strerror(errno));
        return false;
    }
    // Bytes of an earlier watch are not this one's.
    const int flags = fcntl(g_signalPipe[0], F_GETFL);
    fcntl(g_signalPipe[0], F_SETFL, flags | O_NONBLOCK);
    unsigned char old[64];
    while (read(g_signalPipe[0], old, sizeof old) > 0) {
    }
    fcntl(g_signalPipe[0], F_SETFL, flags);
    const HWND window = CreateMessageWindow([](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
        return msg == kSessionEndArrived ? AskMainWindow(static_cast<int>(w)) : 0;
    });
    if (!window) {
        std::fprintf(stderr, "vidcraft: no window for the end of the session\n");
        return false;
    }
    g_endPending = false;
    g_watch.source = mainWindow;
    g_watch.window = window;
    g_watch.thread = CurrentThreadId();
    g_watch.reader = std::thread(ReadSignals, window);
    for (size_t i = 0; i < std::size(kSessionSignals); ++i) {
        sigaction(kSessionSignals[i], nullptr, &g_watch.previous[i]);
        // An ignored signal stays ignored (SIGHUP under nohup: the user asked
        // the program to outlive the terminal).
        if (g_watch.previous[i].sa_handler == SIG_IGN) continue;
        struct sigaction action{};
        action.sa_handler = OnSessionSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(kSessionSignals[i], &action, nullptr);
    }
    g_watch.on = true;
    return true;
}

void StopWatchingSessionEnd() {
    std::lock_guard lk(g_watchLock);
    if (!g_watch.on || g_watch.thread != CurrentThreadId()) return;
    for (size_t i = 0; i < std::size(kSessionSignals); ++i) sigaction(kSessionSignals[i], &g_watch.previous[i], nullptr);
    // The pipe has room: the reader drains it all the time.
    const unsigned char stop = kStopByte;
    while (write(g_signalPipe[1], &stop, 1) < 0 && errno == EAGAIN) std::this_thread::yield();
    g_watch.reader.join();
    DestroyWindow(g_watch.window);  // with any wake-up still posted to it
    g_watch.window = nullptr;
    g_watch.source = nullptr;
    g_watch.thread = 0;
    g_watch.on = false;
    g_endPending = false;
}

bool WatchingSessionEnd() {
    std::lock_guard lk(g_watchLock);
    return g_watch.on;
}

}  // namespace plat::ui
