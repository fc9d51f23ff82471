#pragma once
// The one main frame of the program, as every part of the program reaches it.
// The frame registers itself once its window has been created and loaded and
// withdraws in its WM_DESTROY; before, while its window is being made, and
// after, there is none, and every function here answers as "no main frame"
// (null, false, nothing done).
//
// All functions belong to the user-interface thread, except HasMainFrame,
// GetMainFrameHwnd and PostToMainFrame, which any thread may call: other
// threads reach the frame only by posting.

#include <cstddef>
#include <string>

#include "platform/ui/window.h"

class CMainFrame;  // the program's main window, an MDI frame
class CMDIFrameWnd;
class CView;
class CDIB;
class MainFrameHints;
class PlaceHolderIcon;

// What the frame registers: the frame object itself, the same object as the
// framework's MDI frame, and the parts it owns that the functions here use.
struct MainFrameParts {
    CMainFrame* frame = nullptr;
    CMDIFrameWnd* window = nullptr;  // required: without it nothing is registered
    MainFrameHints* hints = nullptr;
    PlaceHolderIcon* placeHolderIcon = nullptr;
};

// Registers the frame (replacing one registered before); false, and none
// registered, without a window object that has a window.
bool SetMainFrame(const MainFrameParts& parts);
// Withdraws the registration.
void ClearMainFrame();

// Whether a main frame is registered (IAppServices::HasMainFrame). Any thread.
bool HasMainFrame();
CMainFrame* GetMainFrame();
// The registered frame as the framework's frame window, or null.
CMDIFrameWnd* GetMainFrameWindow();
// Any thread.
HWND GetMainFrameHwnd();
// Posts to the main frame window; false (nothing posted) without one. Any thread.
bool PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam);
// Gives the main frame window the keyboard focus (message boxes call it before
// they open); nothing without a frame.
void FocusMainFrame();
// The active view of the frame's active child frame; null without a frame, an
// active child or a view in it.
CView* GetMainFrameActiveView();
// The frame's hint line, or null.
MainFrameHints* GetMainFrameHints();
// Shows the text in the frame's hint line (null clears it); nothing without a frame.
void SetMainFrameHintText(const char* text);
// The frame's place-holder picture; null without a frame or without the picture.
CDIB* GetMainFramePlaceHolderIcon();

// The current location of the media explorer's active page; empty while no
// explorer is shown.
std::string GetExplorerFolder();
inline constexpr size_t kExplorerFolderBufSize = 260;
// That location into the buffer (terminated); true when it is not empty. A
// location that does not fit is refused (false, empty buffer), never cut.
bool GetExplorerFolderBuf(char* buffer, size_t size = kExplorerFolderBufSize);

// Does nothing: several parts call it at fixed points of their work.
void EmptyHook();
