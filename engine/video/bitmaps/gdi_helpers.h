#pragma once
// Small helpers that move pictures between device contexts, device bitmaps
// and packed bitmaps, and the colour-keyed blit of the bitmap objects. Every
// helper frees what it made itself; returned bitmaps belong to the caller.

#include <cstddef>
#include <cstdint>

#include "model/thumbnails/thumbnails_dib.h"
#include "platform/gdi/gdi.h"

// The rectangle (the clip box when null) as a new bitmap compatible with the
// context; null for an empty rectangle or an unreadable clip box.
HBITMAP CopyDCToBitmap(HDC dc, const RECT* rect);
// The bitmap's source rectangle into the destination rectangle: a plain copy
// for equal sizes, a COLORONCOLOR stretch otherwise.
BOOL BlitBitmapToDC(HDC dc, const RECT& destination, HBITMAP bitmap, const RECT& source);
// A packed bitmap (pixels apart) blitted like BlitBitmapToDC; the whole picture
// without a source rectangle. 15 bits and fewer show as grey levels.
BOOL DrawPackedDIB(HDC dc, const RECT& destination, const BitmapInfoHeader* header, const void* pixels,
                   const RECT* source);
// A 24-bit DIB section with the bitmap's content; its header goes to *info and
// its pixel address to *bits. Null when an argument is missing or it fails.
HBITMAP BitmapToDIBSection(HBITMAP bitmap, BitmapInfoHeader* info, void** bits);
// Deletes the object when there is one; always true.
bool DeleteGdiObject(HGDIOBJ object);
// The header's width x height of the source bitmap onto the target bitmap.
BOOL CopyBitmapToBitmap(HBITMAP source, const BitmapInfoHeader* header, HBITMAP target);
// The whole bitmap at (x, y), pixels of the transparent colour left out. The
// bitmap is unchanged afterwards.
void DrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent);
// Whole 32-bit words first, then the remaining bytes; the byte count.
size_t CopyWordsAndBytes(void* destination, const void* source, size_t bytes);
// The program-wide fast copy (FastCopy); true when it copied.
bool CopyMemoryFastRoutine(void* destination, const void* source, size_t bytes);
