// Global memory blocks, the in-process clipboard and DROPFILES lists.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ui_errors.h"
#include "platform/ui/ui_types.h"

struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;
using HDROP = HGLOBAL;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_HDROP = 15;

inline constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// A block of `bytes` (zero-filled with GMEM_ZEROINIT); null with
// ERROR_NOT_ENOUGH_MEMORY beyond 1 GiB. The handle is opaque: GlobalLock
// hands out the bytes, which stay in place while the block lives.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
void* GlobalLock(HGLOBAL block);     // null for an unknown handle
BOOL GlobalUnlock(HGLOBAL block);    // TRUE while still locked
size_t GlobalSize(HGLOBAL block);    // 0 for an unknown handle
HGLOBAL GlobalFree(HGLOBAL block);   // null on success, the handle on failure

// Clipboard formats agreed by name share the numbers of RegisterWindowMessage
// (0xC000 and up, equal names without case give equal numbers).
UINT RegisterClipboardFormat(const char* name);
// The name of a registered format; 0 for a predefined or unknown one.
int GetClipboardFormatName(UINT format, char* buffer, int size);

// One thread at a time opens the clipboard (FALSE while another has it).
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Goes up with every change of the clipboard's contents.
DWORD GetClipboardSequenceNumber();
// Frees every block on the clipboard; the clipboard must be open.
BOOL EmptyClipboard();
// The clipboard takes the block over (it frees it when emptied); the
// clipboard must be open and the block real (no delayed rendering).
HGLOBAL SetClipboardData(UINT format, HGLOBAL block);
// The clipboard's block of that format (it stays the clipboard's); the
// clipboard must be open.
HGLOBAL GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
UINT EnumClipboardFormats(UINT format);  // 0 starts; 0 after the last

// The 20-byte header of a CF_HDROP block: the offset of the list of
// zero-terminated names (ended by an empty one), the drop point, whether it
// is in the non-client area, and whether the names are UTF-16.
struct DROPFILES {
    DWORD pFiles;
    POINT pt;
    BOOL fNC;
    BOOL fWide;
};
static_assert(sizeof(DROPFILES) == 20);

// The number of names (index 0xFFFFFFFF), or the name at `index` copied to
// `buffer` (UTF-16 lists become UTF-8): its length without the terminator;
// with a null buffer, the size needed less one. 0 for a bad index or block.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
BOOL DragQueryPoint(HDROP drop, POINT* point);
// Frees a list that came with WM_DROPFILES.
void DragFinish(HDROP drop);
// Whether files dropped on the window (or on a child that does not take
// them itself) come to it as WM_DROPFILES: sets or clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND hwnd, BOOL accept);

namespace plat::ui {

// A CF_HDROP block holding `paths` as a single-byte (UTF-8) list; paths are
// never cut. Null when a path is empty.
HDROP MakeDropFiles(const std::vector<std::string>& paths, POINT pt, bool nonClient = false);
// True while some thread has the clipboard open.
bool ClipboardIsOpen();

}  // namespace plat::ui
