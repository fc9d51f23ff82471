#pragma once
// The bitmaps of the mixer's simple control kit: records loaded from .bmp
// files or made as screen-compatible copies, kept in pools searched by name,
// and drawn opaque, keyed, grey, AND-stretched or scaled by the panel zoom.
// User-interface thread only (checked in debug builds).

#include <cstdint>
#include <string>

#include "core/memory/node_list.h"
#include "gui/NewStyleMixer/dib_files.h"
#include "platform/gdi/gdi.h"

inline constexpr int32_t NSM_EMPTY = 0;
inline constexpr int32_t NSM_DIB = 1;
inline constexpr int32_t NSM_DIB_KEYED = 2;
inline constexpr int32_t NSM_DEVICE = 3;
inline constexpr int32_t NSM_DIB_AND = 4;

inline constexpr int kNsmUnscaled = 1;
inline constexpr int kNsmKeyed = 2;
inline constexpr int kNsmGrey = 4;

inline constexpr COLORREF kNsmDefaultKey = 0xFF00FF;
inline constexpr size_t kNsmNameBytes = 260;  // 259 bytes and the terminator

struct NsmBitmap {
    ListNode node;  // links of the pool's list
    int32_t kind = NSM_EMPTY;
    int32_t userWord = 0;
    char name[kNsmNameBytes] = {};
    HPALETTE palette = nullptr;
    HGLOBAL dib = nullptr;
    HBITMAP device = nullptr;
    HGLOBAL header = nullptr;
    uint16_t backgroundMode = 1;
    int32_t width = 0;
    int32_t height = 0;
    COLORREF keyColour = kNsmDefaultKey;
};

struct NsmBitmapPool {
    NodeList* head = nullptr;  // points at `list` once initialised
    int32_t count = 0;
    NodeList list{};
    std::string searchPath;  // folders separated by ';'
};

// Zoom of the panel being painted; valid during one panel's paint only.
extern double NsmZoomX;
extern double NsmZoomY;

// Records.
NsmBitmap* NsmBitmapNew();
void NsmBitmapClear(NsmBitmap* bitmap);
// Loads the file into the record: 1, or 0 with the failure shown (see the pool).
int NsmBitmapLoadFile(NsmBitmap* bitmap, const char* path);
NsmBitmap* NsmSetKeyColour(NsmBitmap* bitmap, COLORREF colour);

// Drawing. src: left, top, right, bottom of the part, or null for all.
void NsmDraw(NsmBitmap* bitmap, HDC dc, int x, int y, const RECT* src, int flags);
void NsmDrawPart(NsmBitmap* bitmap, HDC dc, int x, int y, const RECT* src, int flags);
void NsmStretchColumns(NsmBitmap* bitmap, HDC dc, int x, int y, int from, int to, int srcFrom, int srcTo);
void NsmTile(NsmBitmap* bitmap, HDC dc, int fromX, int toX, int y, const RECT* src);

// Scaling into 24-bit buffers.
uint8_t* NsmNewDib24(BITMAPINFOHEADER* header, int width, int height);  // free with CountedFree
void NsmDib24HeaderForRect(const RECT* rect, BITMAPINFOHEADER* header);
int NsmScaleDib24(const BITMAPINFOHEADER* srcHeader, const uint8_t* srcBits, const BITMAPINFOHEADER* dstHeader,
                  uint8_t* dstBits, int dstX, int dstY, int width, int height, int srcRowLength);

// Text between the first pair of double quotes into buffer (at most size − 1
// bytes, terminated); the length consumed: up to and including the closing
// quote, and one separator after it when one follows. An unclosed quote
// consumes the whole text.
int ReadQuotedText(const char* text, char* buffer, int size);

// The dialog item's window rectangle in the dialog's client coordinates: 1,
// or 0 when the item or the rectangle is missing.
int GetDlgItemClientRect(HWND dialog, int id, RECT* rect);
// The list-view item under the cursor position of the current message
// (the position in the list's client coordinates goes to point); −1 when
// the list is missing or no item of its page is there.
int GetListItemUnderCursor(HWND dialog, int id, POINT* point);
// Deletes the image list's handle and object and sets the pointer to null.
class CImageList;
void DestroyImageList(HWND owner, CImageList** list);

// Debug check that the kit runs on the thread that first used it.
void NsmAssertUiThread();
