// Loading the program's resources by id: the lookup functions, strings,
// menus, accelerator tables, cursors, bitmaps and dialogs (icons and
// bitmaps load through LoadIcon, LoadImage and LoadBitmap of the drawing layer).
//
// A module handle names one resource set (ResourceModule); a null module
// searches every set in the order they were entered. Names are numbers
// (MAKEINTRESOURCE) or "#number" strings. Every failure answers null or 0
// and sets the last error; nothing here crashes on a bad id.
#pragma once

#include <cstddef>

#include "platform/desktop/dialogs.h"
#include "platform/desktop/menus.h"
#include "platform/resources/resource_set.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/cursors.h"

struct HRSRC__;
using HRSRC = HRSRC__*;
struct HACCEL__;
using HACCEL = HACCEL__*;

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_DLGINIT MAKEINTRESOURCE(240)

inline constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// Accelerator entries (fVirt flags).
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;  // kept for the tables that carry it; menus are not inverted here
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;
struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

HRSRC FindResource(HINSTANCE module, const char* name, const char* type);
// The resource's data handle; LockResource gives its first byte (read-only
// memory of the program, never freed).
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
void* LockResource(HGLOBAL data);
DWORD SizeofResource(HINSTANCE module, HRSRC resource);

// Copies string `id` (UTF-8) into the buffer, cut at a character boundary to
// fit with its NUL; answers the bytes copied (0 for a missing string, with
// an empty buffer).
int LoadString(HINSTANCE module, UINT id, char* buffer, int size);
// A new menu (with its sub-menus) from a menu resource; the caller destroys it.
HMENU LoadMenu(HINSTANCE module, const char* name);
HACCEL LoadAccelerators(HINSTANCE module, const char* name);
// A table of `count` entries (at least one), in their order.
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// With `entries` null: the table's entry count. Else copies the first
// `count` entries and answers how many it copied (0 for a bad handle).
int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count);
// A WM_KEYDOWN or WM_SYSKEYDOWN matches the entries with FVIRTKEY of its key
// (Ctrl, Shift and Alt held exactly as the entry asks); a WM_CHAR matches the
// character entries (no FVIRTKEY) of its character without FALT, a
// WM_SYSCHAR those with FALT. The first matching entry in table order sends
// WM_COMMAND (high word 1, the command in the low word) to `hwnd` and the
// answer is 1; anything else answers 0 (so does a null or destroyed table).
// When `hwnd` has a menu bar it gets WM_INITMENU first, and a greyed or
// disabled item of the command there takes the key without a WM_COMMAND.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);

// A system shape (null module and an IDC_ number) or a cursor resource,
// which names a shape (the shape's one handle) or holds a picture (one
// handle per resource, the same on every load; plat::ui::CursorPictureOf
// gives its picture). SetCursor and GetCursor are platform/ui's.
HCURSOR LoadCursor(HINSTANCE module, const char* name);

// Dialogs from a dialog resource, with its dialog-init data when there is one.
INT_PTR DialogBoxParam(HINSTANCE module, const char* name, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogParam(HINSTANCE module, const char* name, HWND owner, DLGPROC proc, LPARAM param);
inline INT_PTR DialogBox(HINSTANCE module, const char* name, HWND owner, DLGPROC proc) {
    return DialogBoxParam(module, name, owner, proc, 0);
}
inline HWND CreateDialog(HINSTANCE module, const char* name, HWND owner, DLGPROC proc) {
    return CreateDialogParam(module, name, owner, proc, 0);
}

namespace plat::res {

// The system shape number of a cursor handle (0 for none).
WORD CursorShape(HCURSOR cursor);

}  // namespace plat::res
