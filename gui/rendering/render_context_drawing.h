#pragma once
// A picture drawn into a control's memory render context instead of a device
// context: each call first tells the context whether the picture carries
// per-pixel alpha, so the drawing manager blends or copies the context as the
// picture needs, then draws into the context's own device context exactly as
// the device-context forms do. Nothing is drawn, and 0 or false is answered,
// without a context or a device context of it.

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/drawing/bitmap_placement.h"
#include "gui/rendering/memory_render_context.h"

int Draw(const CQZ_DIBBase& image, IQZMemoryRC* context, int x, int y, DWORD rop = SRCCOPY);
int DrawPart(const CQZ_DIBBase& image, IQZMemoryRC* context, int x, int y, int w, int h, int srcX, int srcY);
int StretchDraw(const CQZ_DIBBase& image, IQZMemoryRC* context, int x, int y, int w, int h, int srcX, int srcY,
                int srcW, int srcH, DWORD rop = SRCCOPY);
bool DrawPlaced(const CQZ_DIBBase& image, IQZMemoryRC* context, const RECT& destRect,
                const QZBitmapPlacement& placement);
