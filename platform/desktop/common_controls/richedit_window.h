// The rich edit window class "RichEdit20A": a window around a RichEdit that
// answers the rich edit messages (streams, selection, character and
// paragraph formats, lines, FormatRange) and the text messages, paints the
// text at its formatting rectangle (the client area until EM_SETRECT) and
// takes typed characters unless ES_READONLY. EN_CHANGE goes to the parent
// after a change by typing when the event mask has ENM_CHANGE; EN_UPDATE
// before changed or scrolled text is drawn (ENM_UPDATE), the window's own
// scroll bar values already set; EN_REQUESTRESIZE when the lines' height
// changes (ENM_REQUESTRESIZE). The mouse selects with the capture held;
// WM_VSCROLL and WM_HSCROLL scroll the lines, from the window's own bars
// (WS_VSCROLL, WS_HSCROLL) or from others'. Creating the window fails while
// "RICHED20.DLL" answers as absent.
#pragma once

#include "platform/desktop/controls.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_tree.h"

inline constexpr const char* RICHEDIT_CLASS = "RichEdit20A";
inline constexpr UINT EM_EXGETSEL = WM_USER + 52;      // lParam CHARRANGE*
inline constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;   // lParam the limit
inline constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
inline constexpr UINT EM_EXSETSEL = WM_USER + 55;      // lParam CHARRANGE*; answers the selection's end
inline constexpr UINT EM_FORMATRANGE = WM_USER + 57;   // wParam render, lParam FORMATRANGE* (null frees)
inline constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;  // wParam SCF_, lParam CHARFORMAT2*; answers the mask
inline constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
inline constexpr UINT EM_GETPARAFORMAT = WM_USER + 61;
inline constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;  // wParam: the system colour; answers the old one
inline constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
inline constexpr UINT EM_SETEVENTMASK = WM_USER + 69;  // answers the old mask
inline constexpr UINT EM_SETPARAFORMAT = WM_USER + 71;
inline constexpr UINT EM_SETTARGETDEVICE = WM_USER + 72;  // wParam HDC, lParam the line width
inline constexpr UINT EM_STREAMIN = WM_USER + 73;   // wParam SF_, lParam EDITSTREAM*
inline constexpr UINT EM_STREAMOUT = WM_USER + 74;
inline constexpr UINT EM_GETTEXTRANGE = WM_USER + 75;  // lParam TEXTRANGE*; answers the bytes copied
inline constexpr UINT EM_AUTOURLDETECT = WM_USER + 91;  // kept, links are not marked
inline constexpr UINT EM_REQUESTRESIZE = WM_USER + 65;  // sends EN_REQUESTRESIZE now
inline constexpr DWORD ENM_CHANGE = 0x00000001;
inline constexpr DWORD ENM_UPDATE = 0x00000002;
inline constexpr DWORD ENM_REQUESTRESIZE = 0x00040000;
inline constexpr UINT EN_REQUESTRESIZE = 0x0701;

// EN_REQUESTRESIZE: the window's rectangle in its client coordinates with
// the height the lines need below the formatting rectangle's top.
struct REQRESIZE {
    NMHDR nmhdr;
    RECT rc;
};

// The caller's buffer must hold the range's text and its 0.
struct TEXTRANGE {
    plat::richtext::CHARRANGE chrg;
    char* lpstrText;
};
