/*
 * Replaces a test X server's monitor layout with named RandR monitors, one per rectangle, and
 * removes them again by the same names. Setting reads the count back from the server before it
 * reports success. Each function opens and closes its own connection, so only the names link the
 * two.
 */
#include "engine/video/modes/tests/xrandr_monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace xrandr_test {

namespace {

// Setting and clearing must build identical names, since a monitor is deleted by its name atom.
std::string MonitorName(size_t i) { return "test-monitor-" + std::to_string(i); }

}  // namespace

bool SetServerMonitors(const std::string& display, const std::vector<RECT>& monitors, std::string* why) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) {
        *why = "the server cannot be reached";
        return false;
    }
    int major = 0, minor = 0;
    // Version 1.5 becomes 105, the lowest accepted.
    if (!XRRQueryVersion(dpy, &major, &minor) || major * 100 + minor < 105) {
        XCloseDisplay(dpy);
        *why = "no RandR 1.5 on this server: no monitors can be set";
        return false;
    }
    const Window root = DefaultRootWindow(dpy);
    XRRScreenResources* resources = XRRGetScreenResources(dpy, root);
    // The id is copied out before the resources are freed; 0 means that there is no output.
    const RROutput output = resources && resources->noutput > 0 ? resources->outputs[0] : 0;
    if (resources) XRRFreeScreenResources(resources);
    for (size_t i = 0; i < monitors.size(); ++i) {
        const bool primary = i == 0;
        XRRMonitorInfo* m = XRRAllocateMonitor(dpy, primary && output ? 1 : 0);
        // Only the first monitor gets the real output; the others have none.
        if (primary && output) m->outputs[0] = output;
        m->name = XInternAtom(dpy, MonitorName(i).c_str(), False);
        m->primary = primary;
        m->x = monitors[i].left;
        m->y = monitors[i].top;
        m->width = monitors[i].right - monitors[i].left;
        m->height = monitors[i].bottom - monitors[i].top;
        m->mwidth = m->width / 4;
        m->mheight = m->height / 4;
        XRRSetMonitor(dpy, root, m);
        XRRFreeMonitors(m);
    }
    // Makes the server process the queued requests before the monitors are counted.
    XSync(dpy, False);
    int count = 0;
    XRRMonitorInfo* have = XRRGetMonitors(dpy, root, False, &count);
    if (have) XRRFreeMonitors(have);
    XCloseDisplay(dpy);
    if (count != static_cast<int>(monitors.size())) {
        *why = "the server keeps " + std::to_string(count) + " monitors, not the " +
               std::to_string(monitors.size()) + " set";
        return false;
    }
    return true;
}

void ClearServerMonitors(const std::string& display, size_t count) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) return;
    // Count must cover the monitors set earlier, as higher indexes stay.
    for (size_t i = 0; i < count; ++i)
        XRRDeleteMonitor(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, MonitorName(i).c_str(), False));
    XSync(dpy, False);
    XCloseDisplay(dpy);
}

}  // namespace xrandr_test
