// The X11 screen: the window tree's top-level windows shown as X windows.
//
// Our own tree stays in-process; each visible top-level window gets one X
// window (without the window manager's decorations: the frame is ours) that
// shows the window composed with its children, presented with shared memory
// (XShm) or XPutImage. The X server's events come back as our input (WM_
// mouse and key messages with virtual-key codes and modifier state), moves,
// sizes and close requests; top-level window regions become X shapes, the
// pointer shape follows SetCursor, monitors and the work area come from
// XRandR. The CLIPBOARD selection and the in-process clipboard follow each
// other for text and file lists, and files dropped from other programs over
// XDND reach the drop target under the pointer.
//
// Everything runs on the thread of the program's message loop: the loop asks
// for input through the desktop's event poller, which pumps the connection.
// A window presented from another thread (plat::desktop::PresentWindow)
// wakes the loop, whose next look for input pushes the changed rows.
// Without a display the program stays headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

namespace plat::x11 {

// Opens the display (null: $DISPLAY) and takes over the screen size and work
// area from it, and its depth and resolution for the display's contexts
// (GetDeviceCaps: 16 bits on a 16-bit visual, else 32; the "Xft.dpi"
// resource, else 96 dpi). False, with the reason in LastMessage(), when there
// is no display or it lacks what the back-end needs (a 24- or 32-bit
// true-colour visual, or a 16-bit one with 5-6-5 pixels, which are converted
// when presented); the program then runs headless as before.
bool Connect(const char* display = nullptr);
bool Connected();
// The depth of the display the last Connect refused because it has fewer
// than 16 bits per pixel; 0 when the last Connect did not refuse for that.
int RefusedDepth();
// Closes the X windows and the connection; our windows stay as they are.
void Disconnect();

// Reads the waiting X events into input and window changes, then brings the
// X windows in line with the tree: created, shown, hidden, placed, shaped,
// painted, the clipboard offered. The message loops call it through the
// event poller (between server events at most every 4 ms, so a busy loop
// does not keep composing); tests call it directly. Only the thread that
// connected pumps: on others, and when not connected, it answers false.
// When the server went away it logs that, disconnects and answers false.
bool Pump();

// The X window showing a top-level window (0: none).
unsigned long XWindowOf(HWND hwnd);
// True when a compositing manager runs: layered windows are shown
// translucent then, and not at all otherwise.
bool CompositorRunning();

struct Monitor {
    RECT area;
    RECT workArea;
    bool primary;
};
// The monitors XRandR reports (the whole screen as one when it reports none).
std::vector<Monitor> Monitors();

// The virtual-key code of an X key symbol (its unshifted form); 0 for none.
int VirtualKeyOf(unsigned long keySym);
// The character an X key symbol types when no input method runs (0: none):
// Latin-1 to -4 and -9, Cyrillic, Greek, the euro sign and symbols made from
// a code point.
char32_t CharacterOfKeysym(unsigned long keySym);

// What the screen has composed since it connected: whole top-level
// windows, and areas of windows where only children were drawn (a video
// picture), with the pixels of each (an area's bounding box). A child
// presenting a frame costs one area of its size, not the whole window.
struct ComposeCounts {
    uint64_t whole = 0;
    uint64_t wholePixels = 0;
    uint64_t areas = 0;
    uint64_t areaPixels = 0;
};
ComposeCounts Composed();

// The last problem the back-end reported (also written to standard error).
std::string LastMessage();

}  // namespace plat::x11
