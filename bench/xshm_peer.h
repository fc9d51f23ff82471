#pragma once
// The peer of the benchmarks that put frames on an X screen: a memcpy of the
// frame into a shared-memory image and one XShmPutImage of a plain window,
// waited for. The X headers stay last: their macros clash with the program's
// names.

#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace bench_xshm {

// state.range(0) × state.range(1) pixels on the server `display`; skipped
// without a server or its shared-memory extension.
inline void MemcpyAndXShmPutImage(benchmark::State& state, const std::string& display) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Display* dpy = display.empty() ? nullptr : XOpenDisplay(display.c_str());
    if (!dpy || !XShmQueryExtension(dpy)) {
        if (dpy) XCloseDisplay(dpy);
        state.SkipWithError("no X server with shared memory");
        return;
    }
    const int screen = DefaultScreen(dpy);
    const ::Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, static_cast<unsigned>(w),
                                             static_cast<unsigned>(h), 0, 0, 0);
    XMapWindow(dpy, win);
    XSync(dpy, False);
    XShmSegmentInfo shm{};
    XImage* image = XShmCreateImage(dpy, DefaultVisual(dpy, screen), static_cast<unsigned>(DefaultDepth(dpy, screen)),
                                    ZPixmap, nullptr, &shm, static_cast<unsigned>(w), static_cast<unsigned>(h));
    shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(h),
                       IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(dpy, &shm);
    XSync(dpy, False);
    shmctl(shm.shmid, IPC_RMID, nullptr);
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<uint32_t> frames[2] = {std::vector<uint32_t>(n, 0x203040), std::vector<uint32_t>(n, 0x405060)};
    GC gc = XCreateGC(dpy, win, 0, nullptr);
    int next = 0;
    for (auto _ : state) {
        const uint32_t* from = frames[++next & 1].data();
        for (int y = 0; y < h; ++y)
            std::memcpy(image->data + static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line),
                        from + static_cast<size_t>(y) * static_cast<size_t>(w), static_cast<size_t>(w) * 4);
        XShmPutImage(dpy, win, gc, image, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), False);
        XSync(dpy, False);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n) * 4);
    XFreeGC(dpy, gc);
    XShmDetach(dpy, &shm);
    shmdt(shm.shmaddr);
    image->data = nullptr;  // the segment is gone; the image frees only itself
    XDestroyImage(image);
    XDestroyWindow(dpy, win);
    XCloseDisplay(dpy);
}

}  // namespace bench_xshm
