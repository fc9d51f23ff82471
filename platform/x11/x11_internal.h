// Internal to platform/x11: the connection's state shared by the window and
// selection parts. Used on the message loop's thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/ui/monitors.h"
#include "platform/ui/ui_types.h"
#include "platform/x11/screen.h"

namespace plat::x11::detail {
// Xlib defines CursorShape as a macro: the lookup is named here, before it.
inline WORD CursorNumber(HCURSOR cursor) { return plat::res::CursorShape(cursor); }
}  // namespace plat::x11::detail

// Xlib last: its macros (None, Bool, Status) must not reach our headers.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

namespace plat::x11::detail {

// One top-level window as the X server shows it.
struct Shown {
    ::Window xid = 0;
    RECT rect{};  // where the X window was last put (screen coordinates)
    bool mapped = false;
    bool argb = false;        // a 32-bit visual with alpha (layered, with a compositor)
    bool opaqueLayer = false;  // layered without a compositor: shown opaque, shaped by `covered`
    std::vector<uint8_t> covered;  // the pixels the shape of an opaque layer holds
    std::vector<uint8_t> nextCovered;  // the coverage being composed (kept between frames)
    bool passThrough = false;      // an empty input shape: the pointer reaches what is below
    bool dirty = true;        // exposed: present even when the pixels did not change
    bool iconic = false;      // iconified through the window manager
    bool unmapAsked = false;  // an unmap of ours is on its way
    std::string title;
    HRGN shape = nullptr;               // the region last applied (window coordinates); owned
    std::vector<uint32_t> shownPixels;  // what the window shows now
    std::vector<uint32_t> nextPixels;   // the frame being composed
    uint32_t generation = 0;            // the painting generation last composed
    std::chrono::steady_clock::time_point composedAt{};
    std::chrono::steady_clock::time_point wholeAt{};  // the last compose of the whole window
    // The image the pixels travel in, at the window's size.
    XImage* image = nullptr;
    GC gc = nullptr;  // the pixels are put with it; made with the image
    XShmSegmentInfo shm{};
    bool shmAttached = false;
    XIC ic = nullptr;  // typing through the input method (none: plain key lookup)
};

struct Atoms {
    Atom protocols, deleteWindow, motifHints, netWmName, utf8, netWorkArea, clipboard, targets,
        incr, uriList, textPlain, string, text, ourText, ourUris, ourDrop, xdndAware, xdndEnter,
        xdndPosition, xdndStatus, xdndLeave, xdndDrop, xdndFinished, xdndSelection, xdndTypeList,
        xdndActionCopy, transientFor, wmCheck, wmState, wmPid, windowType, typeNormal, typeDialog,
        typePopup, compositor, netWmPing;
};

// Incoming selection data we asked for.
struct Incoming {
    int pending = 0;  // conversions still to come
    bool gotText = false;
    bool gotFiles = false;
    std::string text;
    std::vector<std::string> files;
    // An incremental (INCR) transfer under way: its property, target and pieces so far.
    Atom incrProperty = 0;
    Atom incrTarget = 0;
    std::string incrData;
};

// Our clipboard going to another program in pieces (INCR).
struct Outgoing {
    ::Window requestor = 0;
    Atom property = 0;
    Atom type = 0;
    std::string data;
    size_t sent = 0;
    size_t piece = 0;  // bytes per piece
};

// A drag from another program over one of our windows.
struct DragIn {
    ::Window source = 0;
    ::Window over = 0;  // our X window under the pointer
    bool offersFiles = false;
    POINT at{};  // screen point of the last position
    bool dropping = false;
    // The dragged files, asked for at the first position so that the
    // positions can ask our drop target what a drop there would do.
    bool fetching = false;
    bool filesKnown = false;
    std::vector<std::string> files;
};

struct State {
    Display* dpy = nullptr;
    int screen = 0;
    ::Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    bool rgb565 = false;  // a 16-bit visual: our 32-bit pixels are converted when presented
    Visual* argbVisual = nullptr;  // a 32-bit visual, when the server has one
    Colormap argbColormap = 0;
    bool composited = false;  // a compositing manager owns _NET_WM_CM_S<screen> (followed through XFixes)
    bool shm = false;
    bool shape = false;
    bool randr = false;
    int randrEvent = 0;
    bool fixes = false;
    int fixesEvent = 0;
    int shmCompletion = 0;
    Atoms atoms{};
    XIM im = nullptr;  // the input method typed characters come through, when one opened
    ::Window helper = 0;  // unmapped: owns the clipboard, asks for conversions
    std::map<HWND, Shown> windows;
    std::set<HWND> tooLarge;        // windows left off the server for their size
    unsigned long cursorShown = 0;  // the X cursor our windows carry
    HCURSOR cursorHandle = nullptr;
    unsigned int modifiers = 0;  // X modifier masks of the keys queued as held
    HWND focused = nullptr;
    ::Window grabbed = 0;    // the X window holding the pointer grab for our capture
    bool focusLeft = false;  // one of ours lost the X focus: see where it went  // the window we
                             // last gave the X input focus
    std::vector<::Window> stacking;  // our X windows, top first, as last restacked
    // The composing buffer: a top-down 32-bit DIB section.
    HDC composeDc = nullptr;
    HBITMAP composeBitmap = nullptr;
    HGDIOBJ composeOld = nullptr;
    uint32_t* composeBits = nullptr;
    SIZE composeSize{0, 0};
    HRGN changedArea = nullptr;  // where a window's changed children show (kept between frames)
    ComposeCounts composed;
    // Clipboard.
    DWORD clipboardSequence = 0;   // of our clipboard, last looked at
    DWORD importedSequence = ~0u;  // the sequence our own import left
    bool ownSelection = false;
    std::string offeredText;
    std::vector<std::string> offeredFiles;
    Incoming incoming;
    std::vector<Outgoing> outgoing;
    DragIn drag;
    // The screen as it was before connecting, restored when leaving.
    std::vector<plat::ui::Monitor> oldMonitors;  // the headless list, given back on leaving
};

State& S();
void Log(const std::string& message);
HWND WindowOfX(::Window xid);

// Selections (selection.cpp): set up on connecting, torn down on leaving.
void SetUpSelections();
void TearDownSelections();
// Offers our clipboard on CLIPBOARD when it changed.
void SyncClipboard();
// True when the event belonged to the selections or to a drag.
bool HandleSelectionEvent(const XEvent& e);

// The keyboard layout (keyboard_mapping.cpp): read from the server's
// mapping on connecting and whenever it changes, installed as the layout
// of platform/ui; forgotten on leaving (the fixed layout answers again).
void WatchKeyboardMapping(Display* dpy);
void ReadKeyboardMapping(Display* dpy);
// True for the server's notice that the key mapping changed.
bool IsKeyboardMappingEvent(const XEvent& e);
// The repeat delay and period (platform/ui/keyboard_repeat.h), read with the
// mapping and again on the server's notice that its controls changed;
// forgotten with the mapping.
void ReadKeyRepeat(Display* dpy);
bool IsKeyRepeatEvent(const XEvent& e);
void ForgetKeyboardMapping();

// Largest selection data taken from another program; more is refused.
inline constexpr unsigned long kMaxSelectionBytes = 64ul << 20;
// Our own selection data beyond this goes in pieces of this size.
inline constexpr long kPieceBytes = 1l << 20;

}  // namespace plat::x11::detail
