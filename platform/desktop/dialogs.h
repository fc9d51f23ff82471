// The dialog manager: dialogs made from in-memory templates, their base
// units from the dialog font, the modal loop and keyboard navigation.
#pragma once

#include <cstdint>

#include "platform/base/dialog_results.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/hooks.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// In-memory templates: the header, then (WORD-aligned) the menu, class and
// title (each 0x0000 for none, 0xFFFF and a number, or a UTF-16 string), with
// DS_SETFONT the point size and face name; then each item DWORD-aligned: its
// header, class (0xFFFF and 0x0080 Button, 0x0081 Edit, 0x0082 Static, 0x0083
// ListBox, 0x0084 ScrollBar, 0x0085 ComboBox, or a name), title, and a WORD
// count of creation data bytes that follow.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);

inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_NOIDLEMSG = 0x100;
inline constexpr WORD BN_CLICKED = 0;
// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;
// The dialog window's extra values: a handled message's answer, and two for the program.
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = 8;
inline constexpr int DWLP_USER = 16;
inline constexpr int DLGWINDOWEXTRA = 24;

// Makes the dialog and its items (a missing item class fails the whole
// dialog: null), sends WM_SETFONT to the items and WM_INITDIALOG to the
// dialog procedure (TRUE: the first tab stop gets the focus), and shows it
// when the template asks for WS_VISIBLE. The dialog class is "#32770";
// DS_MODALFRAME gives the dialog frame.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND owner, DLGPROC proc,
                               LPARAM param);
// The modal form: disables the owner (WM_ENABLE), shows the dialog and runs
// its own message loop (through CallMsgFilter(MSGF_DIALOGBOX) and
// IsDialogMessage) until EndDialog, then enables the owner again before the
// dialog goes, so the owner is active again. An owner destroyed underneath
// takes the dialog with it and the loop ends (-1); WM_QUIT ends it and is
// posted again. -1 when the dialog cannot be made.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND owner, DLGPROC proc,
                               LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
// Dialog-init data: records of a WORD control id, a WORD message, a DWORD
// byte count and that many bytes (a NUL-terminated string), ending in a WORD
// 0. Each record sends its message to the control with the bytes as lParam
// (a missing control is skipped). FALSE for a record that runs past `size`;
// the records before it are applied.
BOOL ExecuteDialogInit(HWND dialog, const void* data, size_t size);

namespace plat::desktop {

// A template whose size is known (a resource) and its dialog-init data
// (null for none), applied after the items are made and before
// WM_INITDIALOG. Otherwise as CreateDialogIndirectParam and
// DialogBoxIndirectParam; a template that runs past its size is refused.
struct DialogSource {
    const DLGTEMPLATE* dialog = nullptr;
    size_t size = 0;
    const void* init = nullptr;
    size_t initSize = 0;
};
HWND CreateDialogFrom(HINSTANCE instance, const DialogSource& source, HWND owner, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxFrom(HINSTANCE instance, const DialogSource& source, HWND owner, DLGPROC proc, LPARAM param);

// Idle work of a modal dialog's loop. When the queue runs empty the owner gets
// WM_ENTERIDLE (MSGF_DIALOGBOX, the dialog) once, unless the dialog has
// DS_NOIDLEMSG; then OnIdle is called with a growing count until it answers
// FALSE or a message arrives. A message for which IsIdleMessage answers TRUE
// starts a new idle period (count 0).
class ModalIdle {
public:
    virtual ~ModalIdle() = default;
    virtual BOOL OnIdle(LONG count) = 0;
    virtual BOOL IsIdleMessage(const MSG& message) = 0;
};
// DialogBoxFrom whose loop also does the idle work (none with a null idle).
INT_PTR DialogBoxFrom(HINSTANCE instance, const DialogSource& source, HWND owner, DLGPROC proc, LPARAM param,
                      ModalIdle* idle);

}  // namespace plat::desktop
// Dialog units to pixels: x by the average character width / 4, y by the
// character height / 8 of the dialog font.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// Handles keys for the dialog: Tab/Shift+Tab over the visible, enabled
// WS_TABSTOP items (a shown child with WS_EX_CONTROLPARENT lends its own
// items, in their place), arrows within a WS_GROUP, Enter to the focused push
// button or the default id (DM_GETDEFID, else IDOK), Escape to IDCANCEL, each
// unless WM_GETDLGCODE asks for the key; other messages for the dialog are
// dispatched. FALSE for messages of other windows.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// The dialog class's procedure: the dialog procedure first (TRUE: handled;
// the answer is then its DWLP_MSGRESULT value, or for WM_INITDIALOG,
// WM_CTLCOLOR*, WM_COMPAREITEM, WM_VKEYTOITEM, WM_CHARTOITEM and
// WM_QUERYDRAGICON the return value itself), then WM_CLOSE as IDCANCEL, the
// focus kept on the dialog's control, WM_GETFONT, DM_GETDEFID/DM_SETDEFID.
LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
