#pragma once
// The painting of a packed bitmap into a preview's device context: the
// program's one DIB drawing handle, the lock every DIB drawing runs under,
// and the paint itself.

#include <cstdint>
#include <mutex>

#include "model/thumbnails/thumbnails_dib.h"
#include "platform/gdi/drawdib.h"

struct ProjektInfo;

// The drawing handle for a media project (null for none). DIB drawing keeps
// no state between calls, so every media project shares the program's one.
HDRAWDIB GetDrawDib(ProjektInfo* project);
// The lock every DIB drawing of the program runs under.
std::recursive_mutex& BitmapDrawingLock();
// Paints the source part of the bitmap into the destination rectangle, or
// dark grey (64, 64, 64) without a bitmap. The vertical-blank wait asked for
// is timed but does not wait: no display offers one here.
void PaintVideo(HDRAWDIB drawDib, HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                BitmapInfoHeader* header, const void* bits, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                int32_t srcBottom, bool waitForVerticalBlank);
