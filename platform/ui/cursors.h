// The pointer's shape: the system shapes, the program's own pictures, the
// current cursor (the screen shows it; headless it is only recorded) and the
// class cursor that DefWindowProc's WM_SETCURSOR sets.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"

struct HCURSOR__;
using HCURSOR = HCURSOR__*;

// The system cursor shapes (LoadCursor with a null module).
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(id) (reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<WORD>(id))))
#endif
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)

// The previous cursor; null hides the pointer.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

namespace plat::ui {

// The one handle of a system shape (an IDC_ number); null for other numbers.
HCURSOR SystemCursor(WORD shape);
// The system shape number of a cursor handle (0 for none).
WORD CursorShapeOf(HCURSOR cursor);

// A cursor drawn as a picture: its pixels 0xAARRGGBB (alpha not
// premultiplied), top row first, and the hot spot inside it.
struct CursorPicture {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> pixels;
};
// A handle of its own for a picture (kept while the program runs, as loaded
// cursors are); null when the size is not 1..256 by 1..256, the pixels do not
// fill it or the hot spot lies outside.
HCURSOR CreatePictureCursor(CursorPicture picture);
// The picture of a handle CreatePictureCursor gave; null for system shapes
// and anything else.
const CursorPicture* CursorPictureOf(HCURSOR cursor);

}  // namespace plat::ui
