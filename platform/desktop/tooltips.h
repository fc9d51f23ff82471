// Tooltips, in the form the framework's tool tips use: a "tooltips_class32"
// pop-up that knows tools (a window, or a rectangle of one), watches the
// pointer through relayed mouse messages (TTM_RELAYEVENT) or by subclassing
// the tool window (TTF_SUBCLASS), asks the tool's owner for the text
// (WM_NOTIFY TTN_NEEDTEXT) once the pointer has rested for the initial
// delay, shows it below the pointer and hides it when the pointer leaves
// the tool, a button is pressed, or the pop-up delay has passed (ten times
// the initial delay); moving from one tool to the next while a tip shows
// waits the reshow delay (a fifth of it) only. An empty text shows nothing.
#pragma once

#include <string>

#include "platform/desktop/controls.h"

inline constexpr const char* TOOLTIPS_CLASS = "tooltips_class32";
inline constexpr UINT TTF_IDISHWND = 0x0001;  // uId is the tool window; hwnd its owner
inline constexpr UINT TTF_CENTERTIP = 0x0002;
inline constexpr UINT TTF_SUBCLASS = 0x0010;
inline constexpr UINT TTF_TRANSPARENT = 0x0100;
inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
inline constexpr UINT TTM_ADDTOOL = WM_USER + 4;
inline constexpr UINT TTM_DELTOOL = WM_USER + 5;
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
inline constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 12;
inline constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
inline constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
inline constexpr UINT TTM_POP = WM_USER + 28;
inline constexpr WPARAM TTDT_AUTOMATIC = 0;
inline constexpr WPARAM TTDT_RESHOW = 1;
inline constexpr WPARAM TTDT_AUTOPOP = 2;
inline constexpr WPARAM TTDT_INITIAL = 3;
inline constexpr UINT TTN_NEEDTEXT = static_cast<UINT>(-520);
inline constexpr UINT TTN_NEEDTEXTA = TTN_NEEDTEXT;
inline constexpr UINT TTN_SHOW = static_cast<UINT>(-521);
inline constexpr UINT TTN_POP = static_cast<UINT>(-522);
// The text is asked for with TTN_NEEDTEXT each time the tip shows.
#define LPSTR_TEXTCALLBACK (reinterpret_cast<char*>(static_cast<intptr_t>(-1)))

struct TOOLINFO {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;     // the window that gets TTN_NEEDTEXT (and holds `rect`)
    UINT_PTR uId;  // the tool's id, or with TTF_IDISHWND the tool window
    RECT rect;     // without TTF_IDISHWND: the tool in hwnd's client coordinates
    HINSTANCE hinst;
    char* lpszText;  // the text, or LPSTR_TEXTCALLBACK
    LPARAM lParam;
};

// TTN_NEEDTEXT's record: the owner points lpszText at its text or copies it
// into szText.
struct NMTTDISPINFO {
    NMHDR hdr;
    char* lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};

namespace plat::desktop {
// Loads string resource `id` of `module` (null: any set) for tool texts given
// as numbers (MAKEINTRESOURCE in TOOLINFO or TTN_NEEDTEXT's lpszText with
// hinst); the resource layer installs it. Without one such texts show nothing.
using StringResourceLoader = std::string (*)(HINSTANCE module, UINT id);
void SetStringResourceLoader(StringResourceLoader loader);
}  // namespace plat::desktop
