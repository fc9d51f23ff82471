#pragma once
// Small drawing helpers the arranger's drawing shares (its colour mix is
// gui/Spindo/colour_blend.h): frames and fills, lines that include their end point, text fitted to a
// width, and the font records of the skin's fonts. User-interface thread.

#include <cstdint>
#include <string>

#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

// A one-pixel outline of (Left, Top) .. (Left + Width - 1, Top + Height - 1).
void DrawFocusFrame(HDC dc, const ViewRect& rect, COLORREF colour);
// A one-pixel frame around the rectangle when it is visible in the context.
void DrawRectFrame(HDC dc, const RECT& rect, COLORREF colour);
// The rectangle filled and outlined in one colour.
void FillRectSolid(HDC dc, const RECT& rect, COLORREF colour);
// A line from (x0, y0) towards (x1, y1) (the end point left out, as
// LineTo does); two equal points draw that one pixel.
void DrawLineInclusive(HDC dc, int x0, int y0, int x1, int y1);

// The text as DrawTextFitted shows it in `width` pixels: whole characters, then "..." when shortened.
// The answer lives until the thread's next call.
const std::string& FitTextToWidth(HDC dc, const char* text, int width, bool* shortened);

// Writes `text` clipped to *rect; a text wider than the rectangle loses
// characters at its end and gets "..." until it fits. A text that was not
// shortened is centred when `align` has 0x2 or 0x4. Afterwards the
// rectangle's right and bottom are the drawn text's extent. False for a
// missing argument.
bool DrawTextFitted(HDC dc, const char* text, RECT* rect, uint32_t align);

// A font record of the skin: height -size, weight 700 for style 2 and 500
// otherwise, italic for style 1, the program's quality, face `face` or the
// program's default face when empty.
void MakeArrangerSkinLogFont(LOGFONT* out, int size, const char* face, int style);
