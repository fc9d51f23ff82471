// The video drawing library's DIB drawer: a handle that stretches DIB
// pictures into device contexts. Stretching averages when shrinking and
// interpolates bilinearly when growing (the blits' HALFTONE mode); equal sizes
// copy exactly. Begin only checks its arguments. Asked with DDF_KEEP_BUFFER,
// a handle keeps a buffer of the last plain 24- or 32-bit picture it drew at
// its own size, so a stream of frames of one shape draws without allocating
// (the buffer is a memory context and a bitmap of the handle, freed by
// DrawDibEnd or DrawDibClose); its draws are serialised.
#pragma once

#include "platform/gdi/gdi.h"

struct HDRAWDIB__;
using HDRAWDIB = HDRAWDIB__*;

// Flags are taken and ignored (every draw is a complete one), except:
inline constexpr UINT DDF_KEEP_BUFFER = 0x0040;  // keep the picture's buffer for the next frame
inline constexpr UINT DDF_UPDATE = 0x0002;
inline constexpr UINT DDF_SAME_HDC = 0x0004;
inline constexpr UINT DDF_SAME_DRAW = 0x0008;
inline constexpr UINT DDF_HALFTONE = 0x0200;

HDRAWDIB DrawDibOpen();
BOOL DrawDibClose(HDRAWDIB drawDib);
// The sizes may be -1 (the picture's own); anything else at or below 0 fails.
BOOL DrawDibBegin(HDRAWDIB drawDib, HDC hdc, int destWidth, int destHeight, const BITMAPINFOHEADER* header,
                  int srcWidth, int srcHeight, UINT flags);
BOOL DrawDibEnd(HDRAWDIB drawDib);
// Draws the source rectangle (from the picture's top left; -1 sizes take the
// whole picture) into the destination rectangle (-1 sizes take the source's).
// `header` is followed by its colours or masks as in a BITMAPINFO.
BOOL DrawDibDraw(HDRAWDIB drawDib, HDC hdc, int x, int y, int destWidth, int destHeight,
                 const BITMAPINFOHEADER* header, const void* bits, int srcX, int srcY, int srcWidth, int srcHeight,
                 UINT flags);
